#include "reports/urelComprasFinanceiro.h"

#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"

namespace {

const QString Pipeline = QStringLiteral("pplComprasFinanceiro");

QVector<modelo::Coluna> colunas() {
    using modelo::Coluna;
    const auto valor = [](const char* titulo, const char* campo) {
        return Coluna{QString::fromUtf8(titulo), QLatin1String(campo), 21, report::HAlign::Right,
                      modelo::FormatoValor};
    };
    return {
        {QStringLiteral("Emissão"), QStringLiteral("DT_COMPRA"), 17, report::HAlign::Left,
         QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("Lançamento"), QStringLiteral("DT_LANCAMENTO"), 19, report::HAlign::Left,
         QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("Nota Fiscal"), QStringLiteral("CD_DOCUMENTO"), 17},
        {QStringLiteral("Fornecedor"), QStringLiteral("TX_FORNECEDOR"), 36},
        {QStringLiteral("Forma de Pagamento"), QStringLiteral("TX_FORMAPAGAMENTO"), 31},
        {QStringLiteral("Prazo de Pagamento"), QStringLiteral("TX_PRAZOPAGAMENTO"), 31},
        {QStringLiteral("O.C."),
         QStringLiteral("TX_ORDENSCOMPRA"),
         21,
         report::HAlign::Left,
         {},
         QStringLiteral("pplConfiguracao"),
         true},
        valor("Vlr. Produtos", "VL_SUBTOTAL"),
        valor("Vlr. ICMS", "VL_ICMS"),
        valor("Vlr. IPI", "VL_IPI"),
        valor("Vlr. Frete", "VL_FRETE"),
        valor("Valor Total", "VL_TOTAL"),
    };
}

const QStringList Somas{QStringLiteral("VL_SUBTOTAL"), QStringLiteral("VL_ICMS"), QStringLiteral("VL_IPI"),
                        QStringLiteral("VL_FRETE"), QStringLiteral("VL_TOTAL")};

} // namespace

TrelComprasFinanceiro::TrelComprasFinanceiro(QWidget* AOwner)
    : TrelBase(AOwner, {QStringLiteral("TX_ORDENSCOMPRA")}),
      qryComprasFinanceiro(dtmSistema->IBODatabase, QStringLiteral("qryComprasFinanceiro")),
      qryComprasOrdens(dtmSistema->IBODatabase, QStringLiteral("qryComprasOrdens")),
      pplComprasFinanceiro(qryComprasFinanceiro),
      repComprasFinanceiroData(QStringLiteral("Relatório Financeiro de Compras por Data"), LayoutData()),
      repComprasFinanceiroCFOP(QStringLiteral("Relatório Financeiro de Compras por CFOP"), LayoutCFOP()) {
    setWindowTitle(QStringLiteral("Relatório de Notas de Compra"));
    TdtmKalvorin& k = *dtmKalvorin;
    TdtmDrevo& d = *dtmDrevo;
    qryComprasFinanceiro.setReadOnly(true);
    AdicionarConsulta(qryComprasFinanceiro, "TX_CONTA_RECEITA", "ID_CONTA_DESPESA", k.tblPlanoContas,
                      "ID_PLANOCONTA", "TX_TITULO", 60);
    AdicionarConsulta(qryComprasFinanceiro, "TX_FORMAPAGAMENTO", "ID_FORMAPAGAMENTO", k.tblFormasPagamento,
                      "ID_FORMAPAGAMENTO", "TX_DESCRICAO");
    AdicionarConsulta(qryComprasFinanceiro, "TX_PRAZOPAGAMENTO", "ID_PRAZOPAGAMENTO", k.tblPrazosPagamento,
                      "ID_PRAZOPAGAMENTO", "TX_DESCRICAO");
    AdicionarConsulta(qryComprasFinanceiro, "TX_FORNECEDOR", "ID_FORNECEDOR", k.tblFornecedores,
                      "ID_FORNECEDOR", "TX_NOME");
    AdicionarConsulta(qryComprasFinanceiro, "TX_ESTOQUE", "ID_ESTOQUE", d.tblEstoques, "ID_ESTOQUE",
                      "TX_DESCRICAO");
    AdicionarConsulta(qryComprasFinanceiro, "TX_CENTROCUSTO", "ID_CENTROCUSTO", k.tblCentrosCusto,
                      "ID_CENTROCUSTO", "TX_TITULO");
    AdicionarConsulta(qryComprasFinanceiro, "CD_CFOP", "ID_CFOP", d.tblCFOP, "ID_CFOP", "CD_CFOP", 20);
    AdicionarConsulta(qryComprasFinanceiro, "TX_CFOP", "ID_CFOP", d.tblCFOP, "ID_CFOP", "TX_TITULO", 100);
    qryComprasOrdens.setReadOnly(true);
    qryComprasOrdens.setSQL(
        QStringLiteral("SELECT DISTINCT\nDVO_ORDENSCOMPRA.CD_ORDEMCOMPRA,\n"
                       "DVO_ORDENSCOMPRA.DT_ORDEMCOMPRA,\nDVO_ORDENSCOMPRA.TP_SITUACAO\n"
                       "FROM\nDVO_COMPRAS_PRODUTOS, DVO_ORDENSCOMPRA\nWHERE\n"
                       "DVO_COMPRAS_PRODUTOS.ID_COMPRA = :ID_COMPRA\nAND\n"
                       "DVO_COMPRAS_PRODUTOS.ID_ORDEMCOMPRA = DVO_ORDENSCOMPRA.ID_ORDEMCOMPRA\n"
                       "ORDER BY DVO_ORDENSCOMPRA.CD_ORDEMCOMPRA"));

    criarPeriodo(0, 0);
    rgpReferencia = criarOpcoes("rgpReferencia", QStringLiteral(" Referência "),
                                {QStringLiteral("Lançamento"), QStringLiteral("Emissão")}, 0, 1);
    m_fornecedor =
        &criarPar(QStringLiteral("Fornecedor"), "edtFornecedor", "chkFornecedor", k.tblFornecedores,
                  QStringLiteral("ID_FORNECEDOR"), QStringLiteral("TX_NOME"), 1, 0);
    m_tipoCompra =
        &criarPar(QStringLiteral("Tipo de Compra"), "edtTipoCompra", "chkTipoCompra", k.tblContasDespesas,
                  QStringLiteral("ID_PLANOCONTA"), QStringLiteral("TX_TITULO"), 1, 1);
    m_tipoDocumento = &criarPar(QStringLiteral("Tipo de Documento"), "edtTipoDocumento", "chkTipoDocumento",
                                k.tblTiposDocumentos, QStringLiteral("ID_TIPODOCUMENTO"),
                                QStringLiteral("TX_DESCRICAO"), 2, 0);
    m_centroCusto =
        &criarPar(QStringLiteral("Centro de Custo"), "edtCentroCusto", "chkCentroCusto", k.tblCentrosCusto,
                  QStringLiteral("ID_CENTROCUSTO"), QStringLiteral("TX_TITULO"), 2, 1);
    rgpFormato = criarOpcoes("rgpFormato", QStringLiteral(" Formato "),
                             {QStringLiteral("Relação por Data"), QStringLiteral("Agrupado por CFOP")}, 3, 0);
    criarBotao();
    LigarRelatorio(repComprasFinanceiroData, Pipeline, pplComprasFinanceiro);
    LigarRelatorio(repComprasFinanceiroCFOP, Pipeline, pplComprasFinanceiro);
    resize(700, 0);
}

TrelComprasFinanceiro::~TrelComprasFinanceiro() {
    FormDestroy();
}

void TrelComprasFinanceiro::FormCreate() {
    TrelBase::FormCreate();
    AbrirSistema();
    TdtmKalvorin& k = *dtmKalvorin;
    TdtmDrevo& d = *dtmDrevo;
    abrirListas({&k.tblFornecedores, &k.tblFormasPagamento, &k.tblPrazosPagamento, &k.tblContasDespesas,
                 &k.tblTiposDocumentos, &k.tblCentrosCusto, &d.tblEstoques, &d.tblCFOP});
}

void TrelComprasFinanceiro::FormDestroy() {
    qryComprasFinanceiro.close();
    FecharListas();
}

QString TrelComprasFinanceiro::OrdensDaCompra(const QVariant& idCompra) {
    if (idCompra.isNull() || !idCompra.isValid()) return {};
    const int id = idCompra.toInt();
    const auto achada = m_ordens.constFind(id);
    if (achada != m_ordens.constEnd()) return *achada;
    QStringList numeros;
    qryComprasOrdens.close();
    qryComprasOrdens.setParam(QStringLiteral("ID_COMPRA"), id);
    qryComprasOrdens.open();
    const ds::Field& numero = qryComprasOrdens.fieldByName(QStringLiteral("CD_ORDEMCOMPRA"));
    for (int i = 0; i < qryComprasOrdens.recordCount(); ++i)
        numeros << qryComprasOrdens.valueAt(i, numero).toString();
    qryComprasOrdens.close();
    const QString texto = numeros.join(QStringLiteral(" | "));
    m_ordens.insert(id, texto);
    return texto;
}

QVariant TrelComprasFinanceiro::pplConfiguracaoGetFieldValue(const QString& campo) {
    if (campo == QLatin1String("TX_ORDENSCOMPRA"))
        return OrdensDaCompra(pplComprasFinanceiro.value(QStringLiteral("ID_COMPRA")));
    return TrelBase::pplConfiguracaoGetFieldValue(campo);
}

void TrelComprasFinanceiro::Executar() {
    const Periodo periodo = LerPeriodo(true);
    const bool emissao = Opcao(rgpReferencia) == 1;
    const bool porCfop = Opcao(rgpFormato) == 1;
    const QString referencia = emissao ? QStringLiteral("DT_COMPRA") : QStringLiteral("DT_LANCAMENTO");

    // Every invoice counts, whatever its situation.
    SqlRelatorio sql(QStringLiteral("SELECT %1 FROM DVO_COMPRAS"));
    // What the layout prints, with the key the orders' text is read by, the orders and the break.
    sql.colunas(QStringLiteral("DVO_COMPRAS"),
                {QStringLiteral("ID_COMPRA"), QStringLiteral("ID_CFOP"), QStringLiteral("DT_COMPRA"),
                 QStringLiteral("DT_LANCAMENTO")});
    periodo.parametros(sql, QStringLiteral("DVO_COMPRAS.") + referencia);
    QStringList titulo;
    const auto filtro = [&](Par* par, const char* coluna, const char* rotulo) {
        if (!par->aplica()) return;
        const Escolha e = Ler(*par);
        sql.onde(ds::Condition::eq(QStringLiteral("DVO_COMPRAS.") + QLatin1String(coluna), e.chave));
        titulo << QString::fromUtf8(rotulo).arg(e.texto);
    };
    filtro(m_fornecedor, "ID_FORNECEDOR", "Fornecedor: %1");
    filtro(m_centroCusto, "ID_CENTROCUSTO", "Centro de Custo: %1");
    filtro(m_tipoCompra, "ID_CONTA_DESPESA", "Tipo de Compra: %1");
    filtro(m_tipoDocumento, "ID_TIPODOCUMENTO", "Tipo de Documento: %1");
    sql.depois(QStringLiteral("ORDER BY %1 DVO_COMPRAS.%2, DVO_COMPRAS.ID_COMPRA")
                   .arg(porCfop ? QStringLiteral("DVO_COMPRAS.ID_CFOP,") : QString(), referencia));
    DefinirTextos(titulo, QStringLiteral("  "),
                  QStringLiteral("%1: %2 a %3")
                      .arg(emissao ? QStringLiteral("Emissão") : QStringLiteral("Lançamento"),
                           TextoData(periodo.inicial), TextoData(periodo.final)));

    m_ordens.clear();
    VisualizarConsulta(qryComprasFinanceiro, sql,
                       porCfop ? repComprasFinanceiroCFOP : repComprasFinanceiroData);
}

report::Layout TrelComprasFinanceiro::LayoutData() {
    const QVector<modelo::Coluna> c = colunas();
    report::Layout l = modelo::Moldura(QStringLiteral("Relatório Financeiro de Compras"), Pipeline, c,
                                       report::Orientation::Landscape);
    l.summary = modelo::Totais(QStringLiteral("Total"), Pipeline, c, Somas);
    return l;
}

report::Layout TrelComprasFinanceiro::LayoutCFOP() {
    const QVector<modelo::Coluna> c = colunas();
    report::Layout l = modelo::Moldura(QStringLiteral("Relatório Financeiro de Compras por CFOP"), Pipeline,
                                       c, report::Orientation::Landscape);
    report::Group g;
    g.field = QStringLiteral("ID_CFOP");
    g.header.height = 7;
    g.header.objects << modelo::Texto(QStringLiteral("CFOP"), 0.5, 2.0, 12, 4.5, 8.5, true);
    report::ReportObject codigo = modelo::Campo(Pipeline, QStringLiteral("CD_CFOP"), 13, 2.0, 20, 4.5);
    codigo.font.size = 8.5;
    codigo.font.bold = true;
    report::ReportObject nome = modelo::Campo(Pipeline, QStringLiteral("TX_CFOP"), 34, 2.0, 200, 4.5);
    nome.font.size = 8.5;
    nome.font.bold = true;
    g.header.objects << codigo << nome;
    g.footer = modelo::Totais(QStringLiteral("Total CFOP"), Pipeline, c, Somas);
    g.footer.height = 8;
    l.groups << g;
    l.summary = modelo::Totais(QStringLiteral("Total"), Pipeline, c, Somas);
    return l;
}
