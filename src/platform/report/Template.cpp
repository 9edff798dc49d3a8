#include "platform/report/Template.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace report {

namespace {

const QString kFormat = QStringLiteral("quindar-relatorio");

// Enum <-> text tables: the names written in the template.
template <typename E> struct Names {
    E value;
    const char* name;
};

const Names<Paper> kPapers[] = {
    {Paper::A4, "A4"}, {Paper::Letter, "Carta"}, {Paper::Custom, "Personalizado"}};
const Names<Orientation> kOrientations[] = {{Orientation::Portrait, "Retrato"},
                                            {Orientation::Landscape, "Paisagem"}};
const Names<ObjectKind> kKinds[] = {
    {ObjectKind::Text, "Texto"},          {ObjectKind::Field, "Campo"},
    {ObjectKind::Memo, "Memo"},           {ObjectKind::SystemVariable, "Variavel"},
    {ObjectKind::Calc, "Calculo"},        {ObjectKind::Line, "Linha"},
    {ObjectKind::Box, "Retangulo"},       {ObjectKind::Image, "Imagem"},
    {ObjectKind::BarCode, "CodigoBarras"}};
const Names<HAlign> kHAligns[] = {
    {HAlign::Left, "Esquerda"}, {HAlign::Center, "Centro"}, {HAlign::Right, "Direita"}};
const Names<VAlign> kVAligns[] = {
    {VAlign::Top, "Topo"}, {VAlign::Center, "Centro"}, {VAlign::Bottom, "Base"}};
const Names<SystemVariable> kVariables[] = {
    {SystemVariable::PrintDate, "DataImpressao"},         {SystemVariable::PrintTime, "HoraImpressao"},
    {SystemVariable::PrintDateTime, "DataHoraImpressao"}, {SystemVariable::PageNumber, "Pagina"},
    {SystemVariable::PageCount, "TotalPaginas"},          {SystemVariable::PageOfPages, "PaginaDeTotal"}};
const Names<CalcFunction> kFunctions[] = {{CalcFunction::Sum, "Soma"}, {CalcFunction::Count, "Contagem"}};
const Names<LineDirection> kDirections[] = {{LineDirection::Horizontal, "Horizontal"},
                                            {LineDirection::Vertical, "Vertical"}};
const Names<ImageSource> kSources[] = {{ImageSource::Field, "Campo"}, {ImageSource::File, "Arquivo"}};

template <typename E, size_t N> QString nameOf(const Names<E> (&table)[N], E value) {
    for (const auto& entry : table)
        if (entry.value == value) return QString::fromLatin1(entry.name);
    return {};
}

QString colorText(const QColor& c) {
    return c.isValid() ? c.name(QColor::HexArgb) : QString();
}

QJsonObject fontJson(const FontStyle& f) {
    return QJsonObject{{"familia", f.family},
                       {"tamanho", f.size},
                       {"negrito", f.bold},
                       {"italico", f.italic},
                       {"sublinhado", f.underline}};
}

QJsonObject objectJson(const ReportObject& o) {
    QJsonObject j;
    j["tipo"] = nameOf(kKinds, o.kind);
    j["nome"] = o.name;
    j["esquerda"] = o.left;
    j["topo"] = o.top;
    j["largura"] = o.width;
    j["altura"] = o.height;
    j["texto"] = o.text;
    j["pipeline"] = o.pipeline;
    j["campo"] = o.field;
    j["formato"] = o.displayFormat;
    j["brancoSeZero"] = o.blankWhenZero;
    j["fonte"] = fontJson(o.font);
    j["cor"] = colorText(o.color);
    j["fundo"] = colorText(o.fill);
    j["alinhamento"] = nameOf(kHAligns, o.hAlign);
    j["alinhamentoVertical"] = nameOf(kVAligns, o.vAlign);
    j["rotacao"] = o.rotation;
    j["quebraLinha"] = o.wordWrap;
    j["recortar"] = o.clip;
    j["esticar"] = o.stretch;
    j["variavel"] = nameOf(kVariables, o.variable);
    j["funcao"] = nameOf(kFunctions, o.function);
    j["direcao"] = nameOf(kDirections, o.lineDirection);
    j["espessura"] = o.lineWidth;
    j["origemImagem"] = nameOf(kSources, o.imageSource);
    j["arquivo"] = o.imageFile;
    j["manterProporcao"] = o.keepAspect;
    j["modulo"] = o.barModule;
    j["proporcao"] = o.barRatio;
    j["mostrarTexto"] = o.barShowText;
    return j;
}

QJsonObject bandJson(const Band& b) {
    QJsonArray objects;
    for (const ReportObject& o : b.objects)
        objects.append(objectJson(o));
    QJsonArray columns;
    for (double x : b.columnPositions)
        columns.append(x);
    return QJsonObject{{"altura", b.height},
                       {"imprimirNaPrimeiraPagina", b.printOnFirstPage},
                       {"colunas", columns},
                       {"larguraColuna", b.columnWidth},
                       {"novaPaginaPorLinha", b.newPagePerRow},
                       {"objetos", objects}};
}

// Reads the template, remembering the first thing wrong with it.
class Reader {
public:
    QString error;

    bool failed() const { return !error.isEmpty(); }
    void fail(const QString& what) {
        if (error.isEmpty()) error = what;
    }

    double number(const QJsonObject& o, const char* key, double def, double min, double max,
                  const QString& where) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return def;
        if (!v.isDouble() || !std::isfinite(v.toDouble())) {
            fail(QStringLiteral("%1: \"%2\" não é um número.").arg(where, QLatin1String(key)));
            return def;
        }
        const double d = v.toDouble();
        if (d < min || d > max) {
            fail(QStringLiteral("%1: \"%2\" fora dos limites.").arg(where, QLatin1String(key)));
            return def;
        }
        return d;
    }
    bool boolean(const QJsonObject& o, const char* key, bool def, const QString& where) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return def;
        if (!v.isBool())
            fail(QStringLiteral("%1: \"%2\" não é verdadeiro nem falso.").arg(where, QLatin1String(key)));
        return v.toBool(def);
    }
    QString text(const QJsonObject& o, const char* key, const QString& where) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return {};
        if (!v.isString()) fail(QStringLiteral("%1: \"%2\" não é um texto.").arg(where, QLatin1String(key)));
        return v.toString();
    }
    QColor color(const QJsonObject& o, const char* key, const QColor& def, const QString& where) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return def;
        const QString s = text(o, key, where);
        if (s.isEmpty()) return {};
        QColor c = QColor::fromString(s);
        if (!c.isValid()) fail(QStringLiteral("%1: cor \"%2\" inválida.").arg(where, s));
        return c;
    }
    template <typename E, size_t N>
    E choice(const QJsonObject& o, const char* key, const Names<E> (&table)[N], E def, const QString& where) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return def;
        const QString s = v.toString();
        for (const auto& entry : table)
            if (s == QLatin1String(entry.name)) return entry.value;
        fail(QStringLiteral("%1: \"%2\" não aceita o valor \"%3\".").arg(where, QLatin1String(key), s));
        return def;
    }
    QJsonObject child(const QJsonObject& o, const char* key, const QString& where) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return {};
        if (!v.isObject())
            fail(QStringLiteral("%1: \"%2\" não é um grupo de valores.").arg(where, QLatin1String(key)));
        return v.toObject();
    }
    QJsonArray list(const QJsonObject& o, const char* key, const QString& where) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return {};
        if (!v.isArray()) fail(QStringLiteral("%1: \"%2\" não é uma lista.").arg(where, QLatin1String(key)));
        return v.toArray();
    }

    FontStyle font(const QJsonObject& j, const QString& where) {
        FontStyle f;
        if (j.isEmpty()) return f;
        const QString family = text(j, "familia", where);
        if (!family.isEmpty()) f.family = family;
        f.size = number(j, "tamanho", f.size, 1.0, 500.0, where);
        f.bold = boolean(j, "negrito", false, where);
        f.italic = boolean(j, "italico", false, where);
        f.underline = boolean(j, "sublinhado", false, where);
        return f;
    }

    ReportObject object(const QJsonObject& j, const QString& where) {
        ReportObject o;
        o.kind = choice(j, "tipo", kKinds, ObjectKind::Text, where);
        o.name = text(j, "nome", where);
        const QString here = o.name.isEmpty() ? where : QStringLiteral("%1, objeto %2").arg(where, o.name);
        o.left = number(j, "esquerda", 0.0, -1000.0, 1000.0, here);
        o.top = number(j, "topo", 0.0, -1000.0, 1000.0, here);
        o.width = number(j, "largura", o.width, 0.0, 1000.0, here);
        o.height = number(j, "altura", o.height, 0.0, 1000.0, here);
        o.text = text(j, "texto", here);
        o.pipeline = text(j, "pipeline", here);
        o.field = text(j, "campo", here);
        o.displayFormat = text(j, "formato", here);
        o.blankWhenZero = boolean(j, "brancoSeZero", false, here);
        o.font = font(child(j, "fonte", here), here);
        o.color = color(j, "cor", o.color, here);
        o.fill = color(j, "fundo", QColor(), here);
        o.hAlign = choice(j, "alinhamento", kHAligns, HAlign::Left, here);
        o.vAlign = choice(j, "alinhamentoVertical", kVAligns, VAlign::Top, here);
        o.rotation = static_cast<int>(number(j, "rotacao", 0, 0, 270, here));
        if (o.rotation % 90 != 0) fail(QStringLiteral("%1: rotação de %2 graus.").arg(here).arg(o.rotation));
        o.wordWrap = boolean(j, "quebraLinha", false, here);
        o.clip = boolean(j, "recortar", true, here);
        o.stretch = boolean(j, "esticar", false, here);
        o.variable = choice(j, "variavel", kVariables, SystemVariable::PrintDate, here);
        o.function = choice(j, "funcao", kFunctions, CalcFunction::Sum, here);
        o.lineDirection = choice(j, "direcao", kDirections, LineDirection::Horizontal, here);
        o.lineWidth = number(j, "espessura", o.lineWidth, 0.0, 50.0, here);
        o.imageSource = choice(j, "origemImagem", kSources, ImageSource::Field, here);
        o.imageFile = text(j, "arquivo", here);
        o.keepAspect = boolean(j, "manterProporcao", true, here);
        o.barModule = number(j, "modulo", o.barModule, 0.05, 5.0, here);
        o.barRatio = number(j, "proporcao", o.barRatio, 2.0, 3.5, here);
        o.barShowText = boolean(j, "mostrarTexto", true, here);
        return o;
    }

    Band band(const QJsonObject& j, const QString& where) {
        Band b;
        b.height = number(j, "altura", b.height, 0.0, 2000.0, where);
        b.printOnFirstPage = boolean(j, "imprimirNaPrimeiraPagina", true, where);
        for (const QJsonValue& v : list(j, "colunas", where)) {
            if (!v.isDouble() || !std::isfinite(v.toDouble()))
                fail(QStringLiteral("%1: coluna inválida.").arg(where));
            else
                b.columnPositions.append(v.toDouble());
        }
        b.columnWidth = number(j, "larguraColuna", 0.0, 0.0, 2000.0, where);
        b.newPagePerRow = boolean(j, "novaPaginaPorLinha", false, where);
        for (const QJsonValue& v : list(j, "objetos", where)) {
            if (!v.isObject()) {
                fail(QStringLiteral("%1: objeto inválido.").arg(where));
                continue;
            }
            b.objects.append(object(v.toObject(), where));
        }
        return b;
    }

    std::optional<Band> optionalBand(const QJsonObject& parent, const char* key, const QString& where) {
        if (!parent.contains(QLatin1String(key)) || parent.value(QLatin1String(key)).isNull())
            return std::nullopt;
        return band(child(parent, key, where), where);
    }
};

} // namespace

QByteArray writeTemplate(const Layout& layout) {
    const PageSetup& p = layout.page;
    QJsonObject page{{"papel", nameOf(kPapers, p.paper)},
                     {"orientacao", nameOf(kOrientations, p.orientation)},
                     {"largura", p.width},
                     {"altura", p.height},
                     {"margens", QJsonObject{{"superior", p.marginTop},
                                             {"inferior", p.marginBottom},
                                             {"esquerda", p.marginLeft},
                                             {"direita", p.marginRight}}}};
    QJsonObject bands;
    auto putOptional = [&](const char* key, const std::optional<Band>& b) {
        if (b) bands[QLatin1String(key)] = bandJson(*b);
    };
    putOptional("cabecalhoPagina", layout.pageHeader);
    putOptional("titulo", layout.title);
    bands["detalhe"] = bandJson(layout.detail);
    putOptional("sumario", layout.summary);
    putOptional("rodapePagina", layout.pageFooter);

    QJsonArray groups;
    for (const Group& g : layout.groups)
        groups.append(QJsonObject{{"campo", g.field},
                                  {"novaPagina", g.newPage},
                                  {"repetirCabecalho", g.reprintHeader},
                                  {"cabecalho", bandJson(g.header)},
                                  {"rodape", bandJson(g.footer)}});
    QJsonArray subs;
    for (const SubReport& s : layout.subReports) {
        QJsonObject j{{"pipeline", s.pipeline}, {"detalhe", bandJson(s.detail)}};
        if (s.header) j["cabecalho"] = bandJson(*s.header);
        if (s.footer) j["rodape"] = bandJson(*s.footer);
        subs.append(j);
    }
    const QJsonObject root{{"pagina", page},
                           {"pipeline", layout.pipeline},
                           {"bandas", bands},
                           {"grupos", groups},
                           {"subRelatorios", subs}};
    // The marker goes first (QJsonObject sorts its keys), so that even a cut template is known
    // as ours.
    const QByteArray body = QJsonDocument(root).toJson(QJsonDocument::Indented);
    return QByteArrayLiteral("{\n    \"formato\": \"") + kFormat.toLatin1() +
           QByteArrayLiteral("\",\n    \"versao\": ") + QByteArray::number(kTemplateVersion) +
           QByteArrayLiteral(",\n") + body.mid(2);
}

TemplateResult readTemplate(const QByteArray& blob, Layout& out) {
    TemplateResult result;
    if (blob.trimmed().isEmpty()) {
        result.status = TemplateStatus::Empty;
        result.message = QStringLiteral("O modelo gravado do relatório está vazio.");
        return result;
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(blob, &parseError);
    const bool looksOurs = blob.contains(kFormat.toLatin1());
    if (doc.isNull() || !doc.isObject()) {
        result.status = looksOurs ? TemplateStatus::Damaged : TemplateStatus::Foreign;
        result.message = looksOurs ? QStringLiteral("O modelo gravado do relatório está danificado (%1).")
                                         .arg(parseError.errorString())
                                   : QStringLiteral("O modelo gravado do relatório não está no formato deste "
                                                    "programa.");
        return result;
    }
    const QJsonObject root = doc.object();
    if (root.value(QLatin1String("formato")).toString() != kFormat) {
        result.status = TemplateStatus::Foreign;
        result.message = QStringLiteral("O modelo gravado do relatório não está no formato deste programa.");
        return result;
    }
    const QJsonValue version = root.value(QLatin1String("versao"));
    if (!version.isDouble() || version.toDouble() < 1 ||
        version.toDouble() != std::floor(version.toDouble())) {
        result.status = TemplateStatus::Damaged;
        result.message = QStringLiteral("O modelo gravado do relatório está danificado (versão ausente).");
        return result;
    }
    // Compared as the number it is: toInt() gives 0 for anything beyond the int range.
    if (version.toDouble() > kTemplateVersion) {
        result.status = TemplateStatus::NewerVersion;
        result.message = QStringLiteral("O modelo gravado do relatório é de uma versão mais nova do programa "
                                        "(formato %1; esta versão lê até o %2).")
                             .arg(QString::number(version.toDouble(), 'g', 17))
                             .arg(kTemplateVersion);
        return result;
    }

    Reader r;
    Layout layout;
    const QString pageWhere = QStringLiteral("Página");
    const QJsonObject page = r.child(root, "pagina", pageWhere);
    PageSetup& p = layout.page;
    p.paper = r.choice(page, "papel", kPapers, Paper::A4, pageWhere);
    p.orientation = r.choice(page, "orientacao", kOrientations, Orientation::Portrait, pageWhere);
    p.width = r.number(page, "largura", p.width, 10.0, 5000.0, pageWhere);
    p.height = r.number(page, "altura", p.height, 10.0, 5000.0, pageWhere);
    const QJsonObject margins = r.child(page, "margens", pageWhere);
    p.marginTop = r.number(margins, "superior", p.marginTop, 0.0, 1000.0, pageWhere);
    p.marginBottom = r.number(margins, "inferior", p.marginBottom, 0.0, 1000.0, pageWhere);
    p.marginLeft = r.number(margins, "esquerda", p.marginLeft, 0.0, 1000.0, pageWhere);
    p.marginRight = r.number(margins, "direita", p.marginRight, 0.0, 1000.0, pageWhere);
    if (p.printableWidth() <= 0 || p.printableHeight() <= 0)
        r.fail(QStringLiteral("Página: as margens não deixam espaço para imprimir."));
    layout.pipeline = r.text(root, "pipeline", QStringLiteral("Relatório"));

    const QJsonObject bands = r.child(root, "bandas", QStringLiteral("Bandas"));
    layout.pageHeader = r.optionalBand(bands, "cabecalhoPagina", QStringLiteral("Cabeçalho da Página"));
    layout.title = r.optionalBand(bands, "titulo", QStringLiteral("Título"));
    layout.detail = r.band(r.child(bands, "detalhe", QStringLiteral("Detalhe")), QStringLiteral("Detalhe"));
    layout.summary = r.optionalBand(bands, "sumario", QStringLiteral("Sumário"));
    layout.pageFooter = r.optionalBand(bands, "rodapePagina", QStringLiteral("Rodapé da Página"));
    for (const QJsonValue& v : r.list(root, "grupos", QStringLiteral("Grupos"))) {
        const QJsonObject j = v.toObject();
        Group g;
        const QString where = QStringLiteral("Grupo %1").arg(layout.groups.size() + 1);
        g.field = r.text(j, "campo", where);
        g.newPage = r.boolean(j, "novaPagina", false, where);
        g.reprintHeader = r.boolean(j, "repetirCabecalho", false, where);
        g.header = r.band(r.child(j, "cabecalho", where), where);
        g.footer = r.band(r.child(j, "rodape", where), where);
        layout.groups.append(g);
    }
    for (const QJsonValue& v : r.list(root, "subRelatorios", QStringLiteral("Sub-relatórios"))) {
        const QJsonObject j = v.toObject();
        SubReport s;
        const QString where = QStringLiteral("Sub-relatório %1").arg(layout.subReports.size() + 1);
        s.pipeline = r.text(j, "pipeline", where);
        s.header = r.optionalBand(j, "cabecalho", where);
        s.detail = r.band(r.child(j, "detalhe", where), where);
        s.footer = r.optionalBand(j, "rodape", where);
        layout.subReports.append(s);
    }
    if (r.failed()) {
        result.status = TemplateStatus::Damaged;
        result.message = QStringLiteral("O modelo gravado do relatório está danificado (%1)").arg(r.error);
        return result;
    }
    out = std::move(layout);
    result.status = TemplateStatus::Loaded;
    return result;
}

} // namespace report
