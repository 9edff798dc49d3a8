#include "reports/urelComprasProdutos.h"

#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "platform/money/Currency.h"

#include <QCheckBox>
#include <QGroupBox>

namespace {

const QString PplSintetico = QStringLiteral("pplComprasSintetico");
const QString PplAnalitico = QStringLiteral("pplComprasAnalitico");
const QString PplAplSintetico = QStringLiteral("pplAplicacaoSintetico");
const QString PplAplAnalitico = QStringLiteral("pplAplicacaoAnalitico");

const QString Itens =
    QStringLiteral("FROM DVO_COMPRAS\n"
                   "JOIN DVO_COMPRAS_PRODUTOS ON DVO_COMPRAS.ID_COMPRA = "
                   "DVO_COMPRAS_PRODUTOS.ID_COMPRA\n"
                   "JOIN DVO_PRODUTOS ON DVO_COMPRAS_PRODUTOS.ID_PRODUTO = DVO_PRODUTOS.ID_PRODUTO");

report::ReportObject negrito(report::ReportObject o) {
    o.font.bold = true;
    o.font.size = 8.5;
    return o;
}

} // namespace

TrelComprasProdutos::TrelComprasProdutos(QWidget* AOwner)
    : TrelBase(AOwner), qryComprasSintetico(dtmSistema->IBODatabase, QStringLiteral("qryComprasSintetico")),
      qryComprasAnalitico(dtmSistema->IBODatabase, QStringLiteral("qryComprasAnalitico")),
      qryAplicacaoSintetico(dtmSistema->IBODatabase, QStringLiteral("qryAplicacaoSintetico")),
      qryAplicacaoAnalitico(dtmSistema->IBODatabase, QStringLiteral("qryAplicacaoAnalitico")),
      pplComprasSintetico(qryComprasSintetico), pplComprasAnalitico(qryComprasAnalitico),
      pplAplicacaoSintetico(qryAplicacaoSintetico), pplAplicacaoAnalitico(qryAplicacaoAnalitico),
      repComprasSintetico(QStringLiteral("Relatório de Produtos Comprados Sintético"), LayoutSintetico()),
      repComprasAnalitico(QStringLiteral("Relatório de Produtos Comprados Analítico"), LayoutAnalitico()),
      repComprasConsignatario(QStringLiteral("Relatório de Produtos Comprados por Consignatário"),
                              LayoutConsignatario()),
      repAplicacaoSintetico(QStringLiteral("Aplicação Sintético"), LayoutAplicacaoSintetico()),
      repAplicacaoAnalitico(QStringLiteral("Aplicação Analítico"), LayoutAplicacaoAnalitico()) {
    setWindowTitle(QStringLiteral("Relatório de Produtos Comprados"));
    TdtmKalvorin& k = *dtmKalvorin;
    TdtmDrevo& d = *dtmDrevo;
    for (ds::Query* q :
         {&qryComprasSintetico, &qryComprasAnalitico, &qryAplicacaoSintetico, &qryAplicacaoAnalitico})
        q->setReadOnly(true);
    qryComprasSintetico.addCalculatedField(QStringLiteral("VL_UNITARIO"), ds::FieldType::Float);
    qryComprasSintetico.onCalcFields = [this](ds::Dataset& ds) { qryComprasSinteticoCalcFields(ds); };
    qryComprasAnalitico.addLookupField(QStringLiteral("TX_CONSIGNATARIO"), ds::FieldType::String, 60,
                                       QStringLiteral("ID_CONSIGNATARIO"), k.tblFornecedores,
                                       QStringLiteral("ID_FORNECEDOR"), QStringLiteral("TX_NOME"));
    qryComprasAnalitico.addLookupField(QStringLiteral("TX_CONSIGNATARIO2"), ds::FieldType::String, 60,
                                       QStringLiteral("ID_FORNECEDOR"), k.tblFornecedores,
                                       QStringLiteral("ID_FORNECEDOR"), QStringLiteral("TX_NOME"));
    qryComprasAnalitico.addLookupField(QStringLiteral("CD_ORDEMCOMPRA"), ds::FieldType::String, 10,
                                       QStringLiteral("ID_ORDEMCOMPRA"), d.tblOrdensCompra,
                                       QStringLiteral("ID_ORDEMCOMPRA"), QStringLiteral("CD_ORDEMCOMPRA"));

    criarPeriodo(0, 0);
    rgpTipo = criarOpcoes("rgpTipo", QStringLiteral(" Tipo "),
                          {QStringLiteral("Sintético"), QStringLiteral("Analítico"),
                           QStringLiteral("por Consignatário"), QStringLiteral("por Aplicação Sintético"),
                           QStringLiteral("por Aplicação Analítico")},
                          0, 1, 1, 2);
    rgpOrdem = criarOpcoes("rgpOrdem", QStringLiteral(" Ordem "),
                           {QStringLiteral("Código"), QStringLiteral("Descrição")}, 1, 0);
    m_fornecedor =
        &criarPar(QStringLiteral("Fornecedor"), "edtFornecedor", "chkFornecedor", k.tblFornecedores,
                  QStringLiteral("ID_FORNECEDOR"), QStringLiteral("TX_NOME"), 2, 0);
    m_consignatario =
        &criarPar(QStringLiteral("Consignatário"), "edtConsignatario", "chkConsignatario", k.tblFornecedores,
                  QStringLiteral("ID_FORNECEDOR"), QStringLiteral("TX_NOME"), 2, 1);
    m_centroCusto =
        &criarPar(QStringLiteral("Centro de Custo"), "edtCentroCusto", "chkCentroCusto", k.tblCentrosCusto,
                  QStringLiteral("ID_CENTROCUSTO"), QStringLiteral("TX_TITULO"), 3, 0);
    m_estoque = &criarPar(QStringLiteral("Estoque"), "edtEstoque", "chkEstoque", d.tblEstoques,
                          QStringLiteral("ID_ESTOQUE"), QStringLiteral("TX_DESCRICAO"), 3, 1);
    m_classe = &criarPar(QStringLiteral("Classe"), "edtClasse", "chkClasse", d.tblClasses,
                         QStringLiteral("ID_CLASSE"), QStringLiteral("TX_DESCRICAO"), 4, 0);
    m_grupo = &criarPar(QStringLiteral("Grupo"), "edtGrupo", "chkGrupo", d.tblClassesGrupos,
                        QStringLiteral("ID_GRUPO"), QStringLiteral("TX_DESCRICAO"), 4, 1);
    m_fabricante = &criarPar(QStringLiteral("Fabricante"), "edtFabricante", "chkFabricante", d.tblFabricantes,
                             QStringLiteral("ID_FABRICANTE"), QStringLiteral("TX_NOME"), 5, 0);
    m_produto = &criarPar(QStringLiteral("Produto"), "edtProduto", "chkProduto", d.tblProdutos,
                          QStringLiteral("ID_PRODUTO"), QStringLiteral("TX_DESCRICAO"), 5, 1);
    m_aplicacao = &criarPar(QStringLiteral("Aplicação"), "edtAplicacao", "chkAplicacao", d.tblAplicacoes,
                            QStringLiteral("ID_APLICACAO"), QStringLiteral("TX_DESCRICAO"), 6, 0);
    m_aplicacoes =
        &criarMulti(QStringLiteral("Aplicação"), "chkMultiAplicacoes", "lstAplicacoes", d.tblAplicacoes,
                    QStringLiteral("ID_APLICACAO"), QStringLiteral("TX_DESCRICAO"), 6, 1);
    criarBotao();
    LigarRelatorio(repComprasSintetico, PplSintetico, pplComprasSintetico);
    LigarRelatorio(repComprasAnalitico, PplAnalitico, pplComprasAnalitico);
    LigarRelatorio(repComprasConsignatario, PplAnalitico, pplComprasAnalitico);
    LigarRelatorio(repAplicacaoSintetico, PplAplSintetico, pplAplicacaoSintetico);
    LigarRelatorio(repAplicacaoAnalitico, PplAplAnalitico, pplAplicacaoAnalitico);
    resize(720, 0);
}

TrelComprasProdutos::~TrelComprasProdutos() {
    FormDestroy();
}

void TrelComprasProdutos::FormCreate() {
    TrelBase::FormCreate();
    AbrirSistema();
    TdtmKalvorin& k = *dtmKalvorin;
    TdtmDrevo& d = *dtmDrevo;
    abrirListas({&k.tblFornecedores, &k.tblCentrosCusto, &d.tblClasses, &d.tblClassesGrupos,
                 &d.tblFabricantes, &d.tblProdutos, &d.tblEstoques});
    // Applications and orders stay open: the check list stands for the applications' rows.
    if (!d.tblAplicacoes.active()) d.tblAplicacoes.open();
    if (!d.tblOrdensCompra.active()) d.tblOrdensCompra.open();
    preencherMultis();
}

void TrelComprasProdutos::FormDestroy() {
    for (ds::Query* q :
         {&qryComprasSintetico, &qryComprasAnalitico, &qryAplicacaoSintetico, &qryAplicacaoAnalitico})
        q->close();
    FecharListas();
}

void TrelComprasProdutos::qryComprasSinteticoCalcFields(ds::Dataset& DataSet) {
    ds::Field& unitario = DataSet.fieldByName(QStringLiteral("VL_UNITARIO"));
    const double quantidade = DataSet.fieldByName(QStringLiteral("NR_QUANTIDADE")).asFloat();
    if (quantidade == 0.0) {
        unitario.clear();
        return;
    }
    unitario.setAsCurrency(DataSet.fieldByName(QStringLiteral("VL_TOTAL")).asCurrency() / quantidade);
}

void TrelComprasProdutos::Executar() {
    const Periodo periodo = LerPeriodo(false);
    const int tipo = Opcao(rgpTipo);
    const bool porDescricao = Opcao(rgpOrdem) == 1;

    QString selecao;
    switch (tipo) {
    case Sintetico:
        selecao = QStringLiteral("SELECT\nDVO_COMPRAS.DT_COMPRA,\nDVO_PRODUTOS.CD_PRODUTO,\n"
                                 "DVO_PRODUTOS.TX_DESCRICAO,\n"
                                 "SUM(DVO_COMPRAS_PRODUTOS.NR_QUANTIDADE) AS NR_QUANTIDADE,\n"
                                 "SUM(DVO_COMPRAS_PRODUTOS.VL_TOTAL) AS VL_TOTAL\n") +
                  Itens;
        break;
    case Analitico:
    case PorConsignatario:
        // Invoices without a cost centre are purchases all the same: the centre is only shown.
        selecao = QStringLiteral("SELECT\nDVO_COMPRAS.CD_DOCUMENTO,\nDVO_COMPRAS.DT_COMPRA,\n"
                                 "DVO_COMPRAS.ID_FORNECEDOR,\nDVO_COMPRAS_PRODUTOS.ID_ORDEMCOMPRA,\n"
                                 "DVO_COMPRAS_PRODUTOS.NR_QUANTIDADE,\nDVO_COMPRAS_PRODUTOS.VL_UNITARIO,\n"
                                 "DVO_COMPRAS_PRODUTOS.VL_TOTAL,\nDVO_PRODUTOS.CD_PRODUTO,\n"
                                 "DVO_PRODUTOS.TX_DESCRICAO,\nDVO_PRODUTOS.ID_CONSIGNATARIO,\n"
                                 "KLV_CENTROSCUSTO.TX_TITULO AS TX_CENTROCUSTO\n") +
                  Itens +
                  QStringLiteral("\nLEFT JOIN KLV_CENTROSCUSTO ON DVO_COMPRAS.ID_CENTROCUSTO = "
                                 "KLV_CENTROSCUSTO.ID_CENTROCUSTO");
        break;
    case AplicacaoSintetico:
        selecao = QStringLiteral("SELECT\nDVO_APLICACOES.TX_DESCRICAO AS TX_APLICACAO,\n"
                                 "SUM(DVO_COMPRAS_PRODUTOS.VL_TOTAL) AS VL_TOTAL\n") +
                  Itens +
                  QStringLiteral("\nJOIN DVO_APLICACOES ON DVO_COMPRAS_PRODUTOS.ID_APLICACAO = "
                                 "DVO_APLICACOES.ID_APLICACAO");
        break;
    default:
        selecao = QStringLiteral("SELECT\nDVO_APLICACOES.TX_DESCRICAO AS TX_APLICACAO,\n"
                                 "DVO_PRODUTOS.CD_PRODUTO,\nDVO_PRODUTOS.TX_DESCRICAO,\n"
                                 "SUM(DVO_COMPRAS_PRODUTOS.NR_QUANTIDADE) AS NR_QUANTIDADE,\n"
                                 "SUM(DVO_COMPRAS_PRODUTOS.VL_TOTAL) AS VL_TOTAL\n") +
                  Itens +
                  QStringLiteral("\nJOIN DVO_APLICACOES ON DVO_COMPRAS_PRODUTOS.ID_APLICACAO = "
                                 "DVO_APLICACOES.ID_APLICACAO");
        break;
    }

    SqlRelatorio sql(selecao);
    sql.onde(periodo.condicao(QStringLiteral("DVO_COMPRAS.DT_COMPRA")));
    QStringList titulo;
    // Each pair reads its own choice: supplier and consignee share one list.
    const auto filtro = [&](Par* par, const char* coluna, const QString& rotulo) {
        if (!par->aplica()) return;
        const Escolha e = Ler(*par);
        sql.onde(ds::Condition::eq(QLatin1String(coluna), e.chave));
        titulo << rotulo + QStringLiteral(": ") + e.texto;
    };
    filtro(m_fornecedor, "DVO_COMPRAS.ID_FORNECEDOR", QStringLiteral("Fornecedor"));
    filtro(m_centroCusto, "DVO_COMPRAS.ID_CENTROCUSTO", QStringLiteral("Centro de Custo"));
    filtro(m_estoque, "DVO_COMPRAS.ID_ESTOQUE", QStringLiteral("Estoque"));
    filtro(m_classe, "DVO_PRODUTOS.ID_CLASSE", QStringLiteral("Classe"));
    filtro(m_grupo, "DVO_PRODUTOS.ID_GRUPO", QStringLiteral("Grupo"));
    filtro(m_fabricante, "DVO_PRODUTOS.ID_FABRICANTE", QStringLiteral("Fabricante"));
    filtro(m_consignatario, "DVO_PRODUTOS.ID_CONSIGNATARIO", QStringLiteral("Consignatário"));
    filtro(m_produto, "DVO_PRODUTOS.ID_PRODUTO", QStringLiteral("Produto"));
    filtro(m_aplicacao, "DVO_COMPRAS_PRODUTOS.ID_APLICACAO", QStringLiteral("Aplicação"));
    QStringList aplicacoes;
    const QVariantList ids = LerMulti(*m_aplicacoes, &aplicacoes);
    if (!ids.isEmpty()) {
        sql.onde(ds::Condition::in(QStringLiteral("DVO_COMPRAS_PRODUTOS.ID_APLICACAO"), ids));
        titulo << QStringLiteral("Aplicações: ") + aplicacoes.join(QStringLiteral(", "));
    }

    const QString ordem = porDescricao ? QStringLiteral("DVO_PRODUTOS.TX_DESCRICAO, DVO_PRODUTOS.CD_PRODUTO")
                                       : QStringLiteral("DVO_PRODUTOS.CD_PRODUTO");
    ds::Query* q = nullptr;
    report::Report* r = nullptr;
    switch (tipo) {
    case Sintetico:
        sql.depois(QStringLiteral(
            "GROUP BY DVO_PRODUTOS.CD_PRODUTO, DVO_PRODUTOS.TX_DESCRICAO, DVO_COMPRAS.DT_COMPRA"));
        sql.depois(QStringLiteral("ORDER BY %1, DVO_COMPRAS.DT_COMPRA").arg(ordem));
        q = &qryComprasSintetico;
        r = &repComprasSintetico;
        break;
    case Analitico:
        sql.depois(QStringLiteral("ORDER BY %1, DVO_COMPRAS.DT_COMPRA, DVO_COMPRAS.CD_DOCUMENTO").arg(ordem));
        q = &qryComprasAnalitico;
        r = &repComprasAnalitico;
        break;
    case PorConsignatario:
        // One line per product under each consignee: the product comes before the date.
        sql.depois(
            QStringLiteral("ORDER BY DVO_PRODUTOS.ID_CONSIGNATARIO, %1, DVO_COMPRAS.DT_COMPRA").arg(ordem));
        q = &qryComprasAnalitico;
        r = &repComprasConsignatario;
        break;
    case AplicacaoSintetico:
        sql.depois(QStringLiteral("GROUP BY DVO_APLICACOES.TX_DESCRICAO"));
        sql.depois(QStringLiteral("ORDER BY DVO_APLICACOES.TX_DESCRICAO"));
        q = &qryAplicacaoSintetico;
        r = &repAplicacaoSintetico;
        break;
    default:
        sql.depois(QStringLiteral("GROUP BY DVO_APLICACOES.TX_DESCRICAO, DVO_PRODUTOS.CD_PRODUTO, "
                                  "DVO_PRODUTOS.TX_DESCRICAO"));
        sql.depois(QStringLiteral("ORDER BY DVO_APLICACOES.TX_DESCRICAO, DVO_PRODUTOS.TX_DESCRICAO"));
        q = &qryAplicacaoAnalitico;
        r = &repAplicacaoAnalitico;
        break;
    }

    QString textoPeriodo;
    if (!periodo.inicial.isValid() && !periodo.final.isValid())
        textoPeriodo = QStringLiteral("Período: Todos");
    else if (!periodo.final.isValid())
        textoPeriodo = QStringLiteral("Período: Desde %1").arg(TextoData(periodo.inicial));
    else if (!periodo.inicial.isValid())
        textoPeriodo = QStringLiteral("Período: Até %1").arg(TextoData(periodo.final));
    else
        textoPeriodo =
            QStringLiteral("Período: %1 a %2").arg(TextoData(periodo.inicial), TextoData(periodo.final));
    DefinirTextos(titulo, QStringLiteral(" "), textoPeriodo);

    VisualizarConsulta(*q, sql, *r);
}

// ---------------------------------------------------------------------------------------------
// built-in layouts

report::Layout TrelComprasProdutos::LayoutSintetico() {
    using modelo::Coluna;
    const QVector<Coluna> c{
        {QStringLiteral("Data"), QStringLiteral("DT_COMPRA"), 22, report::HAlign::Left,
         QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("Descrição"), QStringLiteral("TX_DESCRICAO"), 90},
        {QStringLiteral("Quantidade"), QStringLiteral("NR_QUANTIDADE"), 25, report::HAlign::Right,
         modelo::FormatoQuantidade},
        {QStringLiteral("Valor Unit. *"), QStringLiteral("VL_UNITARIO"), 26, report::HAlign::Right,
         QStringLiteral("#,0.00##;-#,0.00##")},
        {QStringLiteral("Valor Total"), QStringLiteral("VL_TOTAL"), 27, report::HAlign::Right,
         modelo::FormatoValor},
    };
    report::Layout l =
        modelo::Moldura(QStringLiteral("Relatório de Compras de Produtos Sintético"), PplSintetico, c);
    report::Group g;
    g.field = QStringLiteral("TX_DESCRICAO");
    g.header.height = 0.8;
    g.footer = modelo::Totais(QString(), PplSintetico, c,
                              {QStringLiteral("NR_QUANTIDADE"), QStringLiteral("VL_TOTAL")});
    g.footer.height = 8;
    l.groups << g;
    report::Band s = modelo::Totais(QStringLiteral("Total"), PplSintetico, c, {QStringLiteral("VL_TOTAL")});
    s.height = 13;
    s.objects << modelo::Texto(QStringLiteral("* Valor unitário = último valor de compra"), 0.5, 7.5, 120,
                               4.5, 7.5);
    l.summary = s;
    return l;
}

report::Layout TrelComprasProdutos::LayoutAnalitico() {
    using modelo::Coluna;
    const QVector<Coluna> c{
        {QStringLiteral("Data Compra"), QStringLiteral("DT_COMPRA"), 22, report::HAlign::Left,
         QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("Fornecedor"), QStringLiteral("TX_CONSIGNATARIO2"), 62},
        {QStringLiteral("Nº Nota Fiscal"), QStringLiteral("CD_DOCUMENTO"), 22},
        {QStringLiteral("Nº O.C."), QStringLiteral("CD_ORDEMCOMPRA"), 18},
        {QStringLiteral("Quant."), QStringLiteral("NR_QUANTIDADE"), 20, report::HAlign::Right,
         modelo::FormatoQuantidade},
        {QStringLiteral("Vlr.Unitário"), QStringLiteral("VL_UNITARIO"), 22, report::HAlign::Right,
         QStringLiteral("#,0.00##;-#,0.00##")},
        {QStringLiteral("Vlr.Total"), QStringLiteral("VL_TOTAL"), 24, report::HAlign::Right,
         modelo::FormatoValor},
    };
    report::Layout l =
        modelo::Moldura(QStringLiteral("Relatório de Compras de Produtos - Analítico"), PplAnalitico, c);
    report::Group g;
    g.field = QStringLiteral("CD_PRODUTO");
    g.reprintHeader = true;
    g.header.height = 6.5;
    g.header.objects << negrito(modelo::Texto(QStringLiteral("Código:"), 0.5, 1.5, 14))
                     << negrito(modelo::Campo(PplAnalitico, QStringLiteral("CD_PRODUTO"), 14.5, 1.5, 30))
                     << negrito(modelo::Texto(QStringLiteral("Descrição:"), 46, 1.5, 18))
                     << negrito(modelo::Campo(PplAnalitico, QStringLiteral("TX_DESCRICAO"), 64, 1.5, 125));
    g.footer = modelo::Totais(QStringLiteral("Total do Produto"), PplAnalitico, c,
                              {QStringLiteral("NR_QUANTIDADE"), QStringLiteral("VL_TOTAL")});
    g.footer.height = 8;
    l.groups << g;
    l.summary = modelo::Totais(QStringLiteral("Total Geral"), PplAnalitico, c, {QStringLiteral("VL_TOTAL")});
    return l;
}

report::Layout TrelComprasProdutos::LayoutConsignatario() {
    using modelo::Coluna;
    const QVector<Coluna> c{
        {QStringLiteral("Código"), QStringLiteral("CD_PRODUTO"), 30},
        {QStringLiteral("Descrição"), QStringLiteral("TX_DESCRICAO"), 100},
        {QStringLiteral("Quantidade"), QStringLiteral("NR_QUANTIDADE"), 28, report::HAlign::Right,
         modelo::FormatoQuantidade},
        {QStringLiteral("Valor Total"), QStringLiteral("VL_TOTAL"), 32, report::HAlign::Right,
         modelo::FormatoValor},
    };
    report::Layout l =
        modelo::Moldura(QStringLiteral("Relatório de Produtos Comprados por Consignatário"), PplAnalitico, c);
    // The product's line is its group's footer: one line per product, summed.
    report::Band linha = l.detail;
    for (report::ReportObject& o : linha.objects)
        if (o.field == QLatin1String("NR_QUANTIDADE") || o.field == QLatin1String("VL_TOTAL")) {
            o.kind = report::ObjectKind::Calc;
            o.function = report::CalcFunction::Sum;
        }
    l.detail = report::Band{};
    l.detail.height = 0;

    report::Group consignatario;
    consignatario.field = QStringLiteral("ID_CONSIGNATARIO");
    consignatario.header.height = 7;
    consignatario.header.objects << negrito(modelo::Texto(QStringLiteral("Consignatário:"), 0.5, 2, 25))
                                 << negrito(modelo::Campo(PplAnalitico, QStringLiteral("TX_CONSIGNATARIO"),
                                                          25.5, 2, 160));
    // Quantities of different products do not add up: only values are summed across them.
    consignatario.footer =
        modelo::Totais(QStringLiteral("Subtotal"), PplAnalitico, c, {QStringLiteral("VL_TOTAL")});
    consignatario.footer.height = 8;
    report::Group produto;
    produto.field = QStringLiteral("CD_PRODUTO");
    produto.header.height = 0;
    produto.footer = linha;
    l.groups << consignatario << produto;
    l.summary = modelo::Totais(QStringLiteral("Total Geral"), PplAnalitico, c, {QStringLiteral("VL_TOTAL")});
    return l;
}

report::Layout TrelComprasProdutos::LayoutAplicacaoSintetico() {
    using modelo::Coluna;
    const QVector<Coluna> c{
        {QStringLiteral("Aplicação"), QStringLiteral("TX_APLICACAO"), 150},
        {QStringLiteral("Vlr. Total"), QStringLiteral("VL_TOTAL"), 40, report::HAlign::Right,
         modelo::FormatoValor},
    };
    report::Layout l =
        modelo::Moldura(QStringLiteral("Relatório de Produtos Comprados por Aplicação"), PplAplSintetico, c);
    l.summary = modelo::Totais(QStringLiteral("Total"), PplAplSintetico, c, {QStringLiteral("VL_TOTAL")});
    return l;
}

report::Layout TrelComprasProdutos::LayoutAplicacaoAnalitico() {
    using modelo::Coluna;
    const QVector<Coluna> c{
        {QStringLiteral("Código"), QStringLiteral("CD_PRODUTO"), 30},
        {QStringLiteral("Descrição"), QStringLiteral("TX_DESCRICAO"), 100},
        {QStringLiteral("Quantidade"), QStringLiteral("NR_QUANTIDADE"), 28, report::HAlign::Right,
         modelo::FormatoQuantidade},
        {QStringLiteral("Vlr. Total"), QStringLiteral("VL_TOTAL"), 32, report::HAlign::Right,
         modelo::FormatoValor},
    };
    report::Layout l =
        modelo::Moldura(QStringLiteral("Relatório de Produtos Comprados por Aplicação"), PplAplAnalitico, c);
    report::Group g;
    g.field = QStringLiteral("TX_APLICACAO");
    g.reprintHeader = true;
    g.header.height = 7;
    g.header.objects << negrito(modelo::Texto(QStringLiteral("Aplicação:"), 0.5, 2, 20))
                     << negrito(modelo::Campo(PplAplAnalitico, QStringLiteral("TX_APLICACAO"), 20.5, 2, 165));
    g.footer = modelo::Totais(QStringLiteral("Total"), PplAplAnalitico, c, {QStringLiteral("VL_TOTAL")});
    g.footer.height = 8;
    l.groups << g;
    l.summary =
        modelo::Totais(QStringLiteral("Total Geral"), PplAplAnalitico, c, {QStringLiteral("VL_TOTAL")});
    return l;
}
