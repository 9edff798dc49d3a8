#include "platform/report/Layout.h"

namespace report {

QSizeF PageSetup::size() const {
    QSizeF s;
    switch (paper) {
    case Paper::A4:
        s = QSizeF(210.0, 297.0);
        break;
    case Paper::Letter:
        s = QSizeF(215.9, 279.4);
        break;
    case Paper::Custom:
        s = QSizeF(width, height);
        break;
    }
    if (orientation == Orientation::Landscape) s.transpose();
    return s;
}

PageSetup PageSetup::a4(Orientation orientation, double margin) {
    PageSetup p;
    p.paper = Paper::A4;
    p.orientation = orientation;
    p.width = 210.0;
    p.height = 297.0;
    p.marginTop = p.marginBottom = p.marginLeft = p.marginRight = margin;
    return p;
}

PageSetup PageSetup::letter(Orientation orientation, double margin) {
    PageSetup p = a4(orientation, margin);
    p.paper = Paper::Letter;
    p.width = 215.9;
    p.height = 279.4;
    return p;
}

PageSetup PageSetup::custom(double width, double height, double margin) {
    PageSetup p = a4(Orientation::Portrait, margin);
    p.paper = Paper::Custom;
    p.width = width;
    p.height = height;
    return p;
}

QStringList fieldsRead(const Layout& layout, const QString& pipeline) {
    QStringList fields;
    const auto add = [&](const QString& field) {
        if (!field.isEmpty() && !fields.contains(field, Qt::CaseInsensitive)) fields << field;
    };
    const auto band = [&](const Band& b, const QString& own) {
        for (const ReportObject& o : b.objects)
            if (o.isDataBound() && (o.pipeline.isEmpty() ? own : o.pipeline) == pipeline) add(o.field);
    };
    for (const BandRef& ref : bandOrder(layout)) {
        const bool sub = ref.kind == BandKind::SubHeader || ref.kind == BandKind::SubDetail ||
                         ref.kind == BandKind::SubFooter;
        band(*findBand(layout, ref), sub ? layout.subReports[ref.index].pipeline : layout.pipeline);
    }
    if (layout.pipeline == pipeline)
        for (const Group& g : layout.groups)
            add(g.field);
    return fields;
}

bool ReportObject::isDataBound() const {
    switch (kind) {
    case ObjectKind::Field:
    case ObjectKind::Memo:
    case ObjectKind::Calc:
    case ObjectKind::BarCode:
        return !field.isEmpty();
    case ObjectKind::Image:
        return imageSource == ImageSource::Field && !field.isEmpty();
    default:
        return false;
    }
}

QVector<BandRef> bandOrder(const Layout& layout) {
    QVector<BandRef> order;
    if (layout.pageHeader) order.append({BandKind::PageHeader, 0});
    if (layout.title) order.append({BandKind::Title, 0});
    for (int i = 0; i < layout.groups.size(); ++i)
        order.append({BandKind::GroupHeader, i});
    order.append({BandKind::Detail, 0});
    for (int i = 0; i < layout.subReports.size(); ++i) {
        if (layout.subReports[i].header) order.append({BandKind::SubHeader, i});
        order.append({BandKind::SubDetail, i});
        if (layout.subReports[i].footer) order.append({BandKind::SubFooter, i});
    }
    for (int i = static_cast<int>(layout.groups.size()) - 1; i >= 0; --i)
        order.append({BandKind::GroupFooter, i});
    if (layout.summary) order.append({BandKind::Summary, 0});
    if (layout.pageFooter) order.append({BandKind::PageFooter, 0});
    return order;
}

const Band* findBand(const Layout& layout, BandRef ref) {
    auto opt = [](const std::optional<Band>& b) { return b ? &*b : nullptr; };
    const int i = ref.index;
    switch (ref.kind) {
    case BandKind::PageHeader:
        return opt(layout.pageHeader);
    case BandKind::Title:
        return opt(layout.title);
    case BandKind::Detail:
        return &layout.detail;
    case BandKind::Summary:
        return opt(layout.summary);
    case BandKind::PageFooter:
        return opt(layout.pageFooter);
    case BandKind::GroupHeader:
        return i >= 0 && i < layout.groups.size() ? &layout.groups[i].header : nullptr;
    case BandKind::GroupFooter:
        return i >= 0 && i < layout.groups.size() ? &layout.groups[i].footer : nullptr;
    case BandKind::SubHeader:
        return i >= 0 && i < layout.subReports.size() ? opt(layout.subReports[i].header) : nullptr;
    case BandKind::SubDetail:
        return i >= 0 && i < layout.subReports.size() ? &layout.subReports[i].detail : nullptr;
    case BandKind::SubFooter:
        return i >= 0 && i < layout.subReports.size() ? opt(layout.subReports[i].footer) : nullptr;
    }
    return nullptr;
}

Band* findBand(Layout& layout, BandRef ref) {
    return const_cast<Band*>(findBand(static_cast<const Layout&>(layout), ref));
}

QString bandCaption(const Layout& layout, BandRef ref) {
    const int i = ref.index;
    auto groupField = [&] { return i < layout.groups.size() ? layout.groups[i].field : QString(); };
    auto subPipeline = [&] {
        return i < layout.subReports.size() ? layout.subReports[i].pipeline : QString();
    };
    switch (ref.kind) {
    case BandKind::PageHeader:
        return QStringLiteral("Cabeçalho da Página");
    case BandKind::Title:
        return QStringLiteral("Título");
    case BandKind::GroupHeader:
        return QStringLiteral("Cabeçalho do Grupo: %1").arg(groupField());
    case BandKind::Detail:
        return QStringLiteral("Detalhe");
    case BandKind::SubHeader:
        return QStringLiteral("Cabeçalho do Sub-relatório: %1").arg(subPipeline());
    case BandKind::SubDetail:
        return QStringLiteral("Detalhe do Sub-relatório: %1").arg(subPipeline());
    case BandKind::SubFooter:
        return QStringLiteral("Rodapé do Sub-relatório: %1").arg(subPipeline());
    case BandKind::GroupFooter:
        return QStringLiteral("Rodapé do Grupo: %1").arg(groupField());
    case BandKind::Summary:
        return QStringLiteral("Sumário");
    case BandKind::PageFooter:
        return QStringLiteral("Rodapé da Página");
    }
    return {};
}

QString objectKindCaption(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::Text:
        return QStringLiteral("Texto");
    case ObjectKind::Field:
        return QStringLiteral("Campo");
    case ObjectKind::Memo:
        return QStringLiteral("Memo");
    case ObjectKind::SystemVariable:
        return QStringLiteral("Variável do Sistema");
    case ObjectKind::Calc:
        return QStringLiteral("Soma/Contagem");
    case ObjectKind::Line:
        return QStringLiteral("Linha");
    case ObjectKind::Box:
        return QStringLiteral("Retângulo");
    case ObjectKind::Image:
        return QStringLiteral("Imagem");
    case ObjectKind::BarCode:
        return QStringLiteral("Código de Barras");
    }
    return {};
}

} // namespace report
