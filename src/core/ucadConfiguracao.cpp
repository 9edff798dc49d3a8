#include "core/ucadConfiguracao.h"

#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbCheckBox.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbNumberEdit.h"
#include "platform/widgets/Guard.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TcadConfiguracao::TcadConfiguracao(QWidget* AOwner) : TmstMaster(AOwner) {
    setWindowTitle(QStringLiteral("Configuração do Drevo"));
    dtsConfiguracao = &dtmDrevo->dtsConfiguracao;
    ds::DataSource* fonte = dtsConfiguracao;

    const auto lista = [fonte](QWidget* pai, const char* nome, const char* campo, ds::Dataset* itens,
                               const char* chave, const char* mostrado) {
        auto* c = new wdg::DbLookupCombo(pai);
        c->setObjectName(QLatin1String(nome));
        c->setListDataset(itens);
        c->setKeyFields(QLatin1String(chave));
        c->setDisplayFields(QLatin1String(mostrado));
        c->setDataSource(fonte);
        c->setDataField(QLatin1String(campo));
        return c;
    };
    const auto combo = [fonte](QWidget* pai, const char* nome, const char* campo) {
        auto* c = wdg::bound<wdg::DbComboBox>(pai, nome, fonte, campo);
        return c;
    };
    const auto numero = [fonte](QWidget* pai, const char* nome, const char* campo) {
        auto* e = wdg::bound<wdg::DbNumberEdit>(pai, nome, fonte, campo);
        e->setDisplayFormat(QStringLiteral("0"));
        e->setDecimals(0);
        e->setMaximumWidth(90);
        return e;
    };
    const auto grupo = [](QWidget* pai, const QString& titulo) {
        auto* g = new QGroupBox(titulo, pai);
        auto* f = new QFormLayout(g);
        f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        return std::pair{g, f};
    };

    pgcConfiguracao = new QTabWidget(this);
    pgcConfiguracao->setObjectName(QStringLiteral("pgcConfiguracao"));
    pgcConfiguracao->setDocumentMode(true);

    // ---- "Padrões"
    auto* padroes = new QWidget(pgcConfiguracao);
    padroes->setObjectName(QStringLiteral("tbsPadroes"));
    auto [grpProdutos, produtos] = grupo(padroes, QStringLiteral("Produtos"));
    cmbOrdemProdutos = combo(grpProdutos, "cmbOrdemProdutos", "TP_ORDEM_PRODUTOS");
    cmbOrdemProdutos->setPairs({{QStringLiteral("Código"), QStringLiteral("C")},
                                {QStringLiteral("Descrição"), QStringLiteral("D")}});
    cmbArredondamento = combo(grpProdutos, "cmbArredondamento", "TP_ARREDONDAMENTO");
    cmbArredondamento->setPairs({{QStringLiteral("Nenhum"), QStringLiteral("0")},
                                 {QStringLiteral("0,05"), QStringLiteral("1")},
                                 {QStringLiteral("0,10"), QStringLiteral("2")},
                                 {QStringLiteral("1,00"), QStringLiteral("3")},
                                 {QStringLiteral("10,00"), QStringLiteral("4")}});
    produtos->addRow(QStringLiteral("Ordem dos Produtos"), cmbOrdemProdutos);
    produtos->addRow(QStringLiteral("Arredondamento nos Preços"), cmbArredondamento);

    auto [grpPedidos, pedidos] = grupo(padroes, QStringLiteral("Pedidos"));
    edtLinhasPedido = numero(grpPedidos, "edtLinhasPedido", "NR_LINHAS_PEDIDO");
    edtEstoquePedido = lista(grpPedidos, "edtEstoquePedido", "ID_ESTOQUE_PEDIDO", &dtmDrevo->tblEstoques,
                             "ID_ESTOQUE", "TX_DESCRICAO");
    pedidos->addRow(QStringLiteral("Nº Máximo de Linhas"), edtLinhasPedido);
    pedidos->addRow(QStringLiteral("Estoque Padrão"), edtEstoquePedido);

    auto [grpVendas, vendas] = grupo(padroes, QStringLiteral("Vendas"));
    edtComissao = lista(grpVendas, "edtComissao", "ID_COMISSAO", &dtmDrevo->tblComissoes, "ID_COMISSAO",
                        "TX_DESCRICAO");
    edtTabela = combo(grpVendas, "edtTabela", "TP_TABELA");
    edtEstoqueVenda = lista(grpVendas, "edtEstoqueVenda", "ID_ESTOQUE_VENDA", &dtmDrevo->tblEstoques,
                            "ID_ESTOQUE", "TX_DESCRICAO");
    edtLinhasVenda = numero(grpVendas, "edtLinhasVenda", "NR_LINHAS_VENDA");
    edtContaReceita = lista(grpVendas, "edtContaReceita", "ID_CONTA_RECEITA", &dtmKalvorin->tblContasReceitas,
                            "ID_PLANOCONTA", "TX_TITULO");
    edtContaCredito = lista(grpVendas, "edtContaCredito", "ID_CONTA_CREDITO", &dtmKalvorin->tblContasCorrente,
                            "ID_PLANOCONTA", "TX_TITULO");
    chkVendasLote = new wdg::DbCheckBox(QStringLiteral("Avisar produtos sem LOTE"), grpVendas);
    chkVendasLote->setObjectName(QStringLiteral("chkVendasLote"));
    chkVendasLote->setDataSource(fonte);
    chkVendasLote->setDataField(QStringLiteral("TP_VENDAS_LOTE"));
    vendas->addRow(QStringLiteral("Comissão Padrão"), edtComissao);
    vendas->addRow(QStringLiteral("Tabela Padrão"), edtTabela);
    vendas->addRow(QStringLiteral("Estoque Padrão"), edtEstoqueVenda);
    vendas->addRow(QStringLiteral("Nº Máximo de Linhas"), edtLinhasVenda);
    vendas->addRow(QStringLiteral("Conta de Receita Padrão"), edtContaReceita);
    vendas->addRow(QStringLiteral("Conta de Recebimento Padrão"), edtContaCredito);
    vendas->addRow(QString(), chkVendasLote);

    auto [grpCompras, compras] = grupo(padroes, QStringLiteral("Compras"));
    edtEstoqueCompra = lista(grpCompras, "edtEstoqueCompra", "ID_ESTOQUE_COMPRA", &dtmDrevo->tblEstoques,
                             "ID_ESTOQUE", "TX_DESCRICAO");
    compras->addRow(QStringLiteral("Estoque de Compra"), edtEstoqueCompra);

    auto* grade = new QGridLayout(padroes);
    grade->addWidget(grpProdutos, 0, 0);
    grade->addWidget(grpPedidos, 1, 0);
    grade->addWidget(grpCompras, 2, 0);
    grade->addWidget(grpVendas, 0, 1, 3, 1);
    grade->setRowStretch(3, 1);
    grade->setColumnStretch(0, 1);
    grade->setColumnStretch(1, 1);
    pgcConfiguracao->addTab(padroes, QStringLiteral("Padrões"));

    // ---- "Tabela de Preços"
    auto* precos = new QWidget(pgcConfiguracao);
    precos->setObjectName(QStringLiteral("tbsTabelaPrecos"));
    auto [grpTabelas, tabelas] = grupo(precos, QStringLiteral(" Descrição das Tabelas "));
    wdg::DbEdit** nomes[] = {&edtTabelaA, &edtTabelaB, &edtTabelaC, &edtTabelaD, &edtTabelaE, &edtTabelaF};
    for (int i = 0; i < 6; ++i) {
        const QChar letra(u'A' + i);
        auto* e = new wdg::DbEdit(grpTabelas);
        e->setObjectName(QStringLiteral("edtTabela") + letra);
        e->setDataSource(fonte);
        e->setDataField(QStringLiteral("TX_TABELA_") + letra);
        tabelas->addRow(QStringLiteral("Tabela ") + letra, e);
        *nomes[i] = e;
    }
    auto* pagina = new QVBoxLayout(precos);
    pagina->addWidget(grpTabelas);
    pagina->addStretch(1);
    pgcConfiguracao->addTab(precos, QStringLiteral("Tabela de Preços"));

    btnConfirmar = new QPushButton(QStringLiteral("Con&firmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    for (QPushButton* b : {btnConfirmar, btnCancelar}) {
        botoes->addWidget(b);
    }
    Layout->addWidget(pgcConfiguracao, 1);
    Layout->addLayout(botoes);
    resize(820, 380);

    wdg::connectGuarded(btnConfirmar, &QPushButton::clicked, this, &TcadConfiguracao::btnConfirmarClick);
    wdg::connectGuarded(btnCancelar, &QPushButton::clicked, this, &TcadConfiguracao::btnCancelarClick);
    edtTabela->installEventFilter(this);
}

void TcadConfiguracao::AbrirListas() {
    for (ds::Dataset* d : {static_cast<ds::Dataset*>(&dtmKalvorin->tblClientes),
                           static_cast<ds::Dataset*>(&dtmKalvorin->tblFormasPagamento),
                           static_cast<ds::Dataset*>(&dtmKalvorin->tblFormasRecebimento),
                           static_cast<ds::Dataset*>(&dtmKalvorin->tblContasReceitas),
                           static_cast<ds::Dataset*>(&dtmKalvorin->tblContasDespesas),
                           static_cast<ds::Dataset*>(&dtmKalvorin->tblContasCredito),
                           static_cast<ds::Dataset*>(&dtmKalvorin->tblContasDebito),
                           static_cast<ds::Dataset*>(&dtmKalvorin->tblContasCorrente),
                           static_cast<ds::Dataset*>(&dtmDrevo->tblConfiguracao),
                           static_cast<ds::Dataset*>(&dtmDrevo->tblEstoques),
                           static_cast<ds::Dataset*>(&dtmDrevo->tblComissoes)})
        if (!d->active()) d->open();
}

// Only the tables that have a name are offered, each saving its letter.
void TcadConfiguracao::MontarTabelas() {
    const ds::Dataset& configuracao = dtmDrevo->tblConfiguracao;
    edtTabela->clearChoices();
    for (char letra = 'A'; letra <= 'F'; ++letra) {
        const QString sufixo(QChar::fromLatin1(letra));
        const ds::Field* nome = configuracao.findField(QStringLiteral("TX_TABELA_") + sufixo);
        if (nome && !nome->asString().isEmpty()) edtTabela->addChoice(nome->asString(), sufixo);
    }
}

void TcadConfiguracao::FormCreate() {
    TmstMaster::FormCreate();
    AbrirListas();
    MontarTabelas();
}

void TcadConfiguracao::FormActivate() {
    TmstMaster::FormActivate();
    // Without a row, the edit starts it.
    dtmDrevo->tblConfiguracao.edit();
}

void TcadConfiguracao::edtTabelaEnter() {
    // A name still being typed counts.
    if (dtmDrevo->tblConfiguracao.isEditing()) dtmDrevo->tblConfiguracao.notify(ds::DataEvent::UpdateRecord);
    AbrirListas();
    MontarTabelas();
}

bool TcadConfiguracao::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtTabela && event->type() == QEvent::FocusIn)
        wdg::runGuarded([this] { edtTabelaEnter(); });
    return TmstMaster::eventFilter(watched, event);
}

void TcadConfiguracao::btnConfirmarClick() {
    dtmDrevo->tblConfiguracao.post();
    close();
}

void TcadConfiguracao::btnCancelarClick() {
    dtmDrevo->tblConfiguracao.cancel();
    close();
}

// Esc or the close box give the changes up as "&Cancelar" does: a row left in edit would lend its
// unsaved values (the rounding of prices) to every routine that reads the configuration.
void TcadConfiguracao::FormClose() {
    TmstMaster::FormClose();
    if (dtmDrevo->tblConfiguracao.isEditing()) dtmDrevo->tblConfiguracao.cancel();
}
