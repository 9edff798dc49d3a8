#include "reports/urelCotacoes.h"

#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "platform/dataset/Query.h"

namespace {
const QString Pipeline = QStringLiteral("pplCotacoes");
}

TrelCotacoes::TrelCotacoes(QWidget* AOwner)
    : TrelBase(AOwner), pplCotacoes(dtmDrevo->tblCotacoes),
      repCotacoes(QStringLiteral("Relatório de Cotações de Preços"), LayoutPadrao()) {
    setWindowTitle(QStringLiteral("Relatório de Cotações de Preços"));
    criarPeriodo(0, 0);
    // The price map approves a quotation with 'P'; 'V' is the older letter of the same state.
    criarSituacao({{QStringLiteral("Aguardando"), {QStringLiteral("A")}},
                   {QStringLiteral("Cancelada"), {QStringLiteral("X")}},
                   {QStringLiteral("Aprovada"), {QStringLiteral("P"), QStringLiteral("V")}}},
                  0, 1);
    m_fornecedor = &criarPar(QStringLiteral("Fornecedor"), "edtFornecedor", "chkFornecedor",
                             dtmKalvorin->tblFornecedores, QStringLiteral("ID_FORNECEDOR"),
                             QStringLiteral("TX_NOME"), 1, 0);
    m_centroCusto = &criarPar(QStringLiteral("Centro de Custo"), "edtCentroCusto", "chkCentroCusto",
                              dtmKalvorin->tblCentrosCusto, QStringLiteral("ID_CENTROCUSTO"),
                              QStringLiteral("TX_TITULO"), 1, 1);
    m_produto = &criarPar(QStringLiteral("Produto"), "edtProduto", "chkProduto", dtmDrevo->tblProdutos,
                          QStringLiteral("ID_PRODUTO"), QStringLiteral("TX_DESCRICAO"), 2, 0);
    criarBotao();
    LigarRelatorio(repCotacoes, Pipeline, pplCotacoes);
    resize(680, 0);
}

TrelCotacoes::~TrelCotacoes() = default;

void TrelCotacoes::FormCreate() {
    TrelBase::FormCreate();
    AbrirSistema();
    abrirListas({&dtmKalvorin->tblFornecedores, &dtmKalvorin->tblCentrosCusto, &dtmDrevo->tblProdutos});
}

void TrelCotacoes::Executar() {
    const Periodo periodo = LerPeriodo(true);
    QString situacao;
    const QStringList codigos = LerSituacao(&situacao);

    SqlRelatorio sql(QStringLiteral("SELECT * FROM DVO_COTACOES"));
    periodo.parametros(sql, QStringLiteral("DVO_COTACOES.DT_COTACAO"));
    QStringList titulo;
    if (!codigos.isEmpty()) titulo << QStringLiteral("Situação: %1").arg(situacao);
    if (m_fornecedor->aplica()) {
        const Escolha e = Ler(*m_fornecedor);
        sql.onde(ds::Condition::eq(QStringLiteral("DVO_COTACOES.ID_FORNECEDOR"), e.chave));
        titulo << QStringLiteral("Fornecedor: %1").arg(e.texto);
    }
    if (m_centroCusto->aplica()) {
        const Escolha e = Ler(*m_centroCusto);
        sql.onde(ds::Condition::eq(QStringLiteral("DVO_COTACOES.ID_CENTROCUSTO"), e.chave));
        titulo << QStringLiteral("Centro de Custo: %1").arg(e.texto);
    }
    if (m_produto->aplica()) {
        const Escolha e = Ler(*m_produto);
        sql.onde(
            QStringLiteral("DVO_COTACOES.ID_COTACAO IN (\n  SELECT ID_COTACAO FROM DVO_COTACOES_PRODUTOS "
                           "WHERE ID_PRODUTO = %1\n)"),
            e.chave);
        titulo << QStringLiteral("Produto: %1").arg(e.texto);
    }
    sql.onde(CondicaoCodigos(QStringLiteral("DVO_COTACOES.TP_SITUACAO"), codigos));
    sql.depois(QStringLiteral("ORDER BY DVO_COTACOES.DT_COTACAO, DVO_COTACOES.CD_COTACAO"));
    DefinirTextos(
        titulo, QStringLiteral("  "),
        QStringLiteral("Emissão: %1 a %2").arg(TextoData(periodo.inicial), TextoData(periodo.final)));

    VisualizarEmDataset(dtmDrevo->tblCotacoes, sql, repCotacoes);
}

report::Layout TrelCotacoes::LayoutPadrao() {
    using modelo::Coluna;
    const QVector<Coluna> colunas{
        {QStringLiteral("Emissão"), QStringLiteral("DT_COTACAO"), 22, report::HAlign::Left,
         QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("Cotação"), QStringLiteral("CD_COTACAO"), 20},
        {QStringLiteral("Fornecedor"), QStringLiteral("TX_FORNECEDOR"), 85},
        {QStringLiteral("Vlr. Total"), QStringLiteral("VL_TOTAL"), 28, report::HAlign::Right,
         modelo::FormatoValor},
        {QStringLiteral("Situação"), QStringLiteral("TX_SITUACAO"), 35},
    };
    return modelo::Moldura(QStringLiteral("Relatório de Cotações de Preços"), Pipeline, colunas);
}
