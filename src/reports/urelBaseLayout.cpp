// The frame the built-in layouts of the report windows share: company, system text, title, the
// filter and period texts and the column captions on every page; the printing moment and the
// page count at the foot.

#include "reports/urelBase.h"

#include <QRectF>

namespace modelo {

namespace {

constexpr double AlturaDetalhe = 4.6;
constexpr double TamanhoDetalhe = 8.0;

double larguraUtil(report::Orientation orientacao) {
    return report::PageSetup::a4(orientacao, 10).printableWidth();
}

// Where a column's text goes: a little in from its left edge, and well before its right edge
// when it is right-aligned, so that a number never touches the next column's text.
QRectF caixa(const QVector<Coluna>& colunas, int i, double top, double altura) {
    const Coluna& c = colunas[i];
    const double direita = c.alinhamento == report::HAlign::Right ? 2.5 : 0.5;
    return QRectF(Esquerda(colunas, i) + 0.5, top, c.largura - 0.5 - direita, altura);
}

} // namespace

report::ReportObject Texto(const QString& texto, double left, double top, double width, double height,
                           double tamanho, bool negrito) {
    report::ReportObject o;
    o.kind = report::ObjectKind::Text;
    o.text = texto;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    o.font.size = tamanho;
    o.font.bold = negrito;
    return o;
}

report::ReportObject Campo(const QString& pipeline, const QString& campo, double left, double top,
                           double width, double height, const QString& formato) {
    report::ReportObject o = Texto(QString(), left, top, width, height, TamanhoDetalhe);
    o.kind = report::ObjectKind::Field;
    o.pipeline = pipeline;
    o.field = campo;
    o.displayFormat = formato;
    return o;
}

report::ReportObject Soma(const QString& pipeline, const QString& campo, double left, double top,
                          double width, const QString& formato) {
    report::ReportObject o = Campo(pipeline, campo, left, top, width, AlturaDetalhe, formato);
    o.kind = report::ObjectKind::Calc;
    o.function = report::CalcFunction::Sum;
    o.hAlign = report::HAlign::Right;
    o.font.bold = true;
    return o;
}

report::ReportObject Linha(double left, double top, double width, double espessura) {
    report::ReportObject o;
    o.kind = report::ObjectKind::Line;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = 0.4;
    o.lineWidth = espessura;
    o.color = QColor(90, 90, 90);
    return o;
}

double Esquerda(const QVector<Coluna>& colunas, int indice) {
    double x = 0.0;
    for (int i = 0; i < indice && i < colunas.size(); ++i)
        x += colunas[i].largura;
    return x;
}

double Largura(const QVector<Coluna>& colunas) {
    return Esquerda(colunas, static_cast<int>(colunas.size()));
}

report::Layout Moldura(const QString& titulo, const QString& pipeline, const QVector<Coluna>& colunas,
                       report::Orientation orientacao, bool periodo) {
    report::Layout l;
    l.page = report::PageSetup::a4(orientacao, 10);
    l.pipeline = pipeline;
    const double w = larguraUtil(orientacao);

    report::Band cab;
    report::ReportObject empresa =
        Campo(QStringLiteral("pplEmpresa"), QStringLiteral("TX_NOME"), 0, 0, w - 60, 5.5);
    empresa.font.size = 11;
    empresa.font.bold = true;
    report::ReportObject sistema =
        Campo(QStringLiteral("pplSistema"), QStringLiteral("TX_SISTEMA"), w - 60, 0.8, 60, 4.0);
    sistema.font.size = 7;
    sistema.hAlign = report::HAlign::Right;
    sistema.color = QColor(100, 100, 100);
    report::ReportObject nome = Texto(titulo, 0, 6.5, w, 7, 13, true);
    nome.hAlign = report::HAlign::Center;
    cab.objects << empresa << sistema << nome;

    double y = 14.5;
    report::ReportObject filtros =
        Campo(QStringLiteral("pplConfiguracao"), QStringLiteral("TX_TITULO"), 0, y, w, 4.5);
    filtros.font.size = 8.5;
    filtros.hAlign = report::HAlign::Center;
    // Many filters take more than a line; what stands below moves down.
    filtros.kind = report::ObjectKind::Memo;
    filtros.stretch = true;
    cab.objects << filtros;
    y += 4.5;
    if (periodo) {
        report::ReportObject p = filtros;
        p.kind = report::ObjectKind::Field;
        p.stretch = false;
        p.field = QStringLiteral("TX_PERIODO");
        p.top = y;
        cab.objects << p;
        y += 4.5;
    }
    y += 1.0;
    cab.objects << Linha(0, y, w, 0.4);
    y += 1.0;
    for (int i = 0; i < colunas.size(); ++i) {
        const Coluna& c = colunas[i];
        // Over its values: a right-aligned caption ends where its numbers end.
        const QRectF r = caixa(colunas, i, y, 4.5);
        report::ReportObject t = Texto(c.titulo, r.left(), y, r.width(), 4.5, 8, true);
        if (!c.tituloCampo.isEmpty()) {
            t.kind = report::ObjectKind::Field;
            t.pipeline = QStringLiteral("pplConfiguracao");
            t.field = c.tituloCampo;
        }
        t.hAlign = c.alinhamento;
        cab.objects << t;
    }
    y += 5.0;
    cab.objects << Linha(0, y, w, 0.4);
    cab.height = y + 1.5;
    l.pageHeader = cab;

    report::Band det;
    det.height = AlturaDetalhe;
    for (int i = 0; i < colunas.size(); ++i) {
        const Coluna& c = colunas[i];
        if (c.campo.isEmpty()) continue;
        const QRectF r = caixa(colunas, i, 0.2, 4.2);
        report::ReportObject f = Campo(c.pipeline.isEmpty() ? pipeline : c.pipeline, c.campo, r.left(), 0.2,
                                       r.width(), 4.2, c.formato);
        f.hAlign = c.alinhamento;
        if (c.quebra) {
            f.kind = report::ObjectKind::Memo;
            f.stretch = true;
        }
        det.objects << f;
    }
    l.detail = det;

    report::Band rod;
    rod.height = 7;
    rod.objects << Linha(0, 1.0, w, 0.3);
    report::ReportObject quando;
    quando.kind = report::ObjectKind::SystemVariable;
    quando.variable = report::SystemVariable::PrintDateTime;
    quando.displayFormat = QStringLiteral("'Impresso em' dd/mm/yyyy 'às' hh:nn");
    quando.left = 0;
    quando.top = 2.0;
    quando.width = 80;
    quando.height = 4.5;
    quando.font.size = 7.5;
    report::ReportObject pagina = quando;
    pagina.variable = report::SystemVariable::PageOfPages;
    pagina.displayFormat.clear();
    pagina.text = QStringLiteral("Página %1 de %2");
    pagina.left = w - 60;
    pagina.width = 60;
    pagina.hAlign = report::HAlign::Right;
    rod.objects << quando << pagina;
    l.pageFooter = rod;
    return l;
}

report::Band Totais(const QString& rotulo, const QString& pipeline, const QVector<Coluna>& colunas,
                    const QStringList& campos, bool linhaAcima) {
    report::Band b;
    b.height = 6.5;
    double primeira = -1.0;
    double ultima = 0.0;
    for (int i = 0; i < colunas.size(); ++i) {
        const Coluna& c = colunas[i];
        if (!campos.contains(c.campo)) continue;
        const double x = Esquerda(colunas, i);
        if (primeira < 0) primeira = x;
        ultima = x + c.largura;
        const QRectF r = caixa(colunas, i, 1.3, 4.5);
        b.objects << Soma(pipeline, c.campo, r.left(), 1.3, r.width(),
                          c.formato.isEmpty() ? FormatoValor : c.formato);
    }
    if (primeira < 0) primeira = Largura(colunas);
    if (linhaAcima) b.objects << Linha(primeira, 0.4, ultima - primeira, 0.3);
    report::ReportObject t = Texto(rotulo, 0.5, 1.3, std::max(20.0, primeira - 2.0), 4.5, 8, true);
    b.objects << t;
    return b;
}

} // namespace modelo
