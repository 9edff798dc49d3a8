#include "reports/urelRequisicoes.h"

#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "platform/dataset/Query.h"

#include <QGroupBox>

namespace {
const QString Pipeline = QStringLiteral("pplRequisicoes");
}

TrelRequisicoes::TrelRequisicoes(QWidget* AOwner)
    : TrelBase(AOwner), pplRequisicoes(dtmDrevo->tblRequisicoes),
      repRequisicoes(QStringLiteral("Relatório de Requisições de Preços"), LayoutPadrao()) {
    setWindowTitle(QStringLiteral("Relatório de Requisições de Preços"));
    criarPeriodo(0, 0);
    criarSituacao({{QStringLiteral("Aguardando"), {QStringLiteral("A")}},
                   {QStringLiteral("Cancelada"), {QStringLiteral("X")}},
                   {QStringLiteral("Encerrada"), {QStringLiteral("E")}}},
                  0, 1);
    m_centroCusto = &criarPar(QStringLiteral("Centro de Custo"), "edtCentroCusto", "chkCentroCusto",
                              dtmKalvorin->tblCentrosCusto, QStringLiteral("ID_CENTROCUSTO"),
                              QStringLiteral("TX_TITULO"), 1, 0);
    m_produto = &criarPar(QStringLiteral("Produto"), "edtProduto", "chkProduto", dtmDrevo->tblProdutos,
                          QStringLiteral("ID_PRODUTO"), QStringLiteral("TX_DESCRICAO"), 1, 1);
    criarBotao();
    LigarRelatorio(repRequisicoes, Pipeline, pplRequisicoes);
    resize(680, 0);
}

TrelRequisicoes::~TrelRequisicoes() = default;

void TrelRequisicoes::FormCreate() {
    TrelBase::FormCreate();
    AbrirSistema();
    abrirListas({&dtmKalvorin->tblCentrosCusto, &dtmDrevo->tblProdutos});
}

void TrelRequisicoes::Executar() {
    const Periodo periodo = LerPeriodo(true);
    QString situacao;
    const QStringList codigos = LerSituacao(&situacao);

    SqlRelatorio sql(QStringLiteral("SELECT * FROM DVO_REQUISICOES"));
    sql.onde(periodo.condicao(QStringLiteral("DVO_REQUISICOES.DT_REQUISICAO")));
    QStringList titulo;
    if (!codigos.isEmpty()) titulo << QStringLiteral("Situação: ") + situacao;
    if (m_centroCusto->aplica()) {
        const Escolha e = Ler(*m_centroCusto);
        sql.onde(ds::Condition::eq(QStringLiteral("DVO_REQUISICOES.ID_CENTROCUSTO"), e.chave));
        titulo << QStringLiteral("Centro de Custo: ") + e.texto;
    }
    if (m_produto->aplica()) {
        const Escolha e = Ler(*m_produto);
        sql.onde(QStringLiteral("DVO_REQUISICOES.ID_REQUISICAO IN (SELECT ID_REQUISICAO FROM "
                                "DVO_REQUISICOES_PRODUTOS WHERE ID_PRODUTO = %1)"),
                 e.chave);
        titulo << QStringLiteral("Produto: ") + e.texto;
    }
    sql.onde(CondicaoCodigos(QStringLiteral("DVO_REQUISICOES.TP_SITUACAO"), codigos));
    sql.depois(QStringLiteral("ORDER BY DVO_REQUISICOES.DT_REQUISICAO, DVO_REQUISICOES.CD_REQUISICAO"));
    DefinirTextos(titulo, QStringLiteral("  "),
                  QStringLiteral("Emissão: ") + TextoData(periodo.inicial) + QStringLiteral(" a ") +
                      TextoData(periodo.final));

    VisualizarEmDataset(dtmDrevo->tblRequisicoes, sql, repRequisicoes);
}

report::Layout TrelRequisicoes::LayoutPadrao() {
    using modelo::Coluna;
    const QVector<Coluna> colunas{
        {QStringLiteral("Emissão"), QStringLiteral("DT_REQUISICAO"), 24, report::HAlign::Left,
         QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("Requisição"), QStringLiteral("CD_REQUISICAO"), 24},
        {QStringLiteral("Centro de Custo"), QStringLiteral("TX_CENTROCUSTO"), 142},
    };
    return modelo::Moldura(QStringLiteral("Relatório de Requisições de Compras"), Pipeline, colunas);
}
