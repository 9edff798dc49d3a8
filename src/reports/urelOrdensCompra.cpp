#include "reports/urelOrdensCompra.h"

#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"

#include <QHash>

namespace {

const QString Pipeline = QStringLiteral("pplOrdensCompra");

} // namespace

TrelOrdensCompra::TrelOrdensCompra(QWidget* AOwner)
    : TrelBase(AOwner), qryOrdensCompra(dtmSistema->IBODatabase, QStringLiteral("qryOrdensCompra")),
      pplOrdensCompra(qryOrdensCompra),
      repOrdensCompra(QStringLiteral("Relatório de Ordens de Compra"), LayoutPadrao()) {
    setWindowTitle(QStringLiteral("Relatório de Ordens de Compra"));
    TdtmKalvorin& k = *dtmKalvorin;
    TdtmDrevo& d = *dtmDrevo;
    qryOrdensCompra.setReadOnly(true);
    AdicionarConsulta(qryOrdensCompra, "TX_PRAZOPAGAMENTO", "ID_PRAZOPAGAMENTO", k.tblPrazosPagamento,
                      "ID_PRAZOPAGAMENTO", "TX_DESCRICAO");
    AdicionarConsulta(qryOrdensCompra, "TX_FORMAPAGAMENTO", "ID_FORMAPAGAMENTO", k.tblFormasPagamento,
                      "ID_FORMAPAGAMENTO", "TX_DESCRICAO");
    AdicionarConsulta(qryOrdensCompra, "TX_FORNECEDOR", "ID_FORNECEDOR", k.tblFornecedores, "ID_FORNECEDOR",
                      "TX_NOME");
    AdicionarConsulta(qryOrdensCompra, "TX_TRANSPORTADORA", "ID_TRANSPORTADORA", d.tblTransportadoras,
                      "ID_TRANSPORTADORA", "TX_NOME");
    AdicionarConsulta(qryOrdensCompra, "TX_CENTROCUSTO", "ID_CENTROCUSTO", k.tblCentrosCusto,
                      "ID_CENTROCUSTO", "TX_TITULO");
    AdicionarConsulta(qryOrdensCompra, "CD_COTACAO", "ID_COTACAO", d.tblCotacoes, "ID_COTACAO", "CD_COTACAO",
                      10);
    AdicionarConsulta(qryOrdensCompra, "CD_REQUISICAO", "ID_REQUISICAO", d.tblRequisicoes, "ID_REQUISICAO",
                      "CD_REQUISICAO", 10);
    // The situation as the order window names it, for the printed list.
    qryOrdensCompra.addCalculatedField(QStringLiteral("TX_SITUACAO"), ds::FieldType::String, 40);
    qryOrdensCompra.onCalcFields = [this](ds::Dataset& ds) { qryOrdensCompraCalcFields(ds); };

    criarPeriodo(0, 0);
    criarSituacao({{QStringLiteral("Aguardando"), {QStringLiteral("A")}},
                   {QStringLiteral("Cancelada"), {QStringLiteral("X")}},
                   {QStringLiteral("Entregue Parcial"), {QStringLiteral("P")}},
                   {QStringLiteral("Entregue Total"), {QStringLiteral("T")}}},
                  0, 1);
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
    m_produto = &criarPar(QStringLiteral("Produto"), "edtProduto", "chkProduto", d.tblProdutos,
                          QStringLiteral("ID_PRODUTO"), QStringLiteral("TX_DESCRICAO"), 3, 0);
    criarBotao();
    LigarRelatorio(repOrdensCompra, Pipeline, pplOrdensCompra);
    resize(680, 0);
}

TrelOrdensCompra::~TrelOrdensCompra() = default;

void TrelOrdensCompra::FormCreate() {
    TrelBase::FormCreate();
    AbrirSistema();
    TdtmKalvorin& k = *dtmKalvorin;
    abrirListas({&k.tblFornecedores, &k.tblContasDespesas, &k.tblTiposDocumentos, &k.tblCentrosCusto,
                 &dtmDrevo->tblProdutos});
}

void TrelOrdensCompra::qryOrdensCompraCalcFields(ds::Dataset& DataSet) {
    static const QHash<QString, QString> textos{{QStringLiteral("A"), QStringLiteral("Aguardando")},
                                                {QStringLiteral("X"), QStringLiteral("Cancelada")},
                                                {QStringLiteral("P"), QStringLiteral("Entregue Parcial")},
                                                {QStringLiteral("T"), QStringLiteral("Entregue Total")}};
    DataSet.fieldByName(QStringLiteral("TX_SITUACAO"))
        .setAsString(textos.value(DataSet.fieldByName(QStringLiteral("TP_SITUACAO")).asString()));
}

void TrelOrdensCompra::Executar() {
    const Periodo periodo = LerPeriodo(true);
    QString situacao;
    const QStringList codigos = LerSituacao(&situacao);

    SqlRelatorio sql(QStringLiteral("SELECT %1 FROM DVO_ORDENSCOMPRA"));
    // What the layout prints, with the key, the order and the situation its text comes from.
    sql.colunas(QStringLiteral("DVO_ORDENSCOMPRA"),
                {QStringLiteral("ID_ORDEMCOMPRA"), QStringLiteral("DT_ORDEMCOMPRA"),
                 QStringLiteral("CD_ORDEMCOMPRA"), QStringLiteral("TP_SITUACAO")});
    sql.onde(periodo.condicao(QStringLiteral("DVO_ORDENSCOMPRA.DT_ORDEMCOMPRA")));
    QStringList titulo;
    if (!codigos.isEmpty()) titulo << QStringLiteral("Situação: ") + situacao;
    QStringList depois; // the parts that follow the cost centre's in the title
    if (m_fornecedor->aplica()) {
        const Escolha e = Ler(*m_fornecedor);
        sql.onde(ds::Condition::eq(QStringLiteral("DVO_ORDENSCOMPRA.ID_FORNECEDOR"), e.chave));
        titulo << QStringLiteral("Fornecedor: ") + e.texto;
    }
    if (m_tipoCompra->aplica()) {
        const Escolha e = Ler(*m_tipoCompra);
        sql.onde(ds::Condition::eq(QStringLiteral("DVO_ORDENSCOMPRA.ID_CONTA_DESPESA"), e.chave));
        depois << QStringLiteral("Tipo de Compra: ") + e.texto;
    }
    if (m_tipoDocumento->aplica()) {
        const Escolha e = Ler(*m_tipoDocumento);
        sql.onde(ds::Condition::eq(QStringLiteral("DVO_ORDENSCOMPRA.ID_TIPODOCUMENTO"), e.chave));
        depois << QStringLiteral("Tipo de Documento: ") + e.texto;
    }
    if (m_centroCusto->aplica()) {
        const Escolha e = Ler(*m_centroCusto);
        sql.onde(ds::Condition::eq(QStringLiteral("DVO_ORDENSCOMPRA.ID_CENTROCUSTO"), e.chave));
        titulo << QStringLiteral("Centro de Custo: ") + e.texto;
    }
    titulo << depois;
    if (m_produto->aplica()) {
        const Escolha e = Ler(*m_produto);
        sql.onde(QStringLiteral("DVO_ORDENSCOMPRA.ID_ORDEMCOMPRA IN (SELECT ID_ORDEMCOMPRA FROM "
                                "DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_PRODUTO = %1)"),
                 e.chave);
        titulo << QStringLiteral("Produto: ") + e.texto;
    }
    sql.onde(CondicaoCodigos(QStringLiteral("DVO_ORDENSCOMPRA.TP_SITUACAO"), codigos));
    sql.depois(QStringLiteral("ORDER BY DVO_ORDENSCOMPRA.DT_ORDEMCOMPRA, DVO_ORDENSCOMPRA.CD_ORDEMCOMPRA"));
    DefinirTextos(titulo, QStringLiteral("  "),
                  QStringLiteral("Emissão: ") + TextoData(periodo.inicial) + QStringLiteral(" a ") +
                      TextoData(periodo.final));

    VisualizarConsulta(qryOrdensCompra, sql, repOrdensCompra);
}

report::Layout TrelOrdensCompra::LayoutPadrao() {
    using modelo::Coluna;
    const QVector<Coluna> colunas{
        {QStringLiteral("Emissão"), QStringLiteral("DT_ORDEMCOMPRA"), 22, report::HAlign::Left,
         QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("Ordem Compra"), QStringLiteral("CD_ORDEMCOMPRA"), 24},
        {QStringLiteral("Fornecedor"), QStringLiteral("TX_FORNECEDOR"), 83},
        {QStringLiteral("Vlr. Total"), QStringLiteral("VL_TOTAL"), 28, report::HAlign::Right,
         modelo::FormatoValor},
        {QStringLiteral("Situação"), QStringLiteral("TX_SITUACAO"), 33},
    };
    report::Layout l = modelo::Moldura(QStringLiteral("Relatório de Ordens de Compra"), Pipeline, colunas);
    l.summary = modelo::Totais(QStringLiteral("Total"), Pipeline, colunas, {QStringLiteral("VL_TOTAL")});
    return l;
}
