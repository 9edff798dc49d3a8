// Deleting a document (only the last number of its series; items and header together; the
// number given back only once the header is gone), cancelling it, and printing refused while it
// is being edited.

#include "documentos_apoio.h"

#include <QAction>

using namespace documentos_teste;

namespace {

const QString kConfirmaApagar = QStringLiteral("Todos os produtos lançados serão apagados. Confirma?");
const QString kSomenteCancelar =
    QStringLiteral("Esta REQUISIÇÃO DE COMPRAS não pode mais ser apagada, somente CANCELADA.");
const QString kCancelada = QStringLiteral("Esta REQUISIÇÃO DE COMPRAS foi CANCELADA e não pode ser APAGADA.");
const QString kPendencias = QStringLiteral("Existem alterações pendentes, clique em CONFIRMAR ou CANCELAR.");

class Apagar : public DocumentosTest {
protected:
    // The fixture's quotations name the requisitions, which would refuse them all.
    void SetUp() override {
        DocumentosTest::SetUp();
        if (!HasFatalFailure()) exec("DELETE FROM DVO_COTACOES");
    }
    TmovRequisicoes* naRequisicao(const char* numero) {
        TmovRequisicoes* w = abrirRequisicoes();
        EXPECT_TRUE(drevo->tblRequisicoes.locate("CD_REQUISICAO", QString::fromLatin1(numero)));
        mensagens.clear();
        return w;
    }
};

struct CasoRecusa {
    const char* numero;
    QString mensagem;
};

// An older number can only be cancelled; a cancelled one cannot go at all. Nothing is deleted.
TEST_F(Apagar, OlderAndCancelledRequisitionsAreRefused) {
    for (const CasoRecusa& c : {CasoRecusa{"00001", kSomenteCancelar}, CasoRecusa{"00002", kCancelada}}) {
        TmovRequisicoes* w = naRequisicao(c.numero);
        clicar(w, "btnApagar");
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem}) << c.numero;
        EXPECT_EQ(contar("DVO_REQUISICOES"), 3) << c.numero;
        EXPECT_EQ(contar("DVO_REQUISICOES_PRODUTOS"), 4) << c.numero;
        EXPECT_EQ(numeracao(), "00003") << c.numero;
        w->close();
    }
}

TEST_F(Apagar, PendingChangesComeFirst) {
    TmovRequisicoes* w = naRequisicao("00003");
    clicar(w, "btnModificar");
    clicar(w, "btnApagar");
    EXPECT_EQ(mensagens.texts(), QStringList{kPendencias});
    EXPECT_EQ(contar("DVO_REQUISICOES"), 3);
}

// The last requisition goes with its items after the question, and its number comes back: the
// next new requisition takes it again.
TEST_F(Apagar, TheLastRequisitionGoesAndItsNumberComesBack) {
    TmovRequisicoes* w = naRequisicao("00003");
    mensagens.answer(os::MessageButton::No);
    clicar(w, "btnApagar");
    EXPECT_EQ(mensagens.texts(), QStringList{kConfirmaApagar});
    EXPECT_EQ(mensagens.boxes.front().kind, os::MessageKind::Confirmation);
    EXPECT_EQ(contar("DVO_REQUISICOES"), 3) << "No keeps it";

    mensagens.clear();
    clicar(w, "btnApagar");
    EXPECT_EQ(mensagens.texts(), QStringList{kConfirmaApagar});
    EXPECT_EQ(contar("DVO_REQUISICOES", "ID_REQUISICAO = 3"), 0);
    EXPECT_EQ(contar("DVO_REQUISICOES_PRODUTOS", "ID_REQUISICAO = 3"), 0);
    EXPECT_EQ(contar("DVO_REQUISICOES_PRODUTOS"), 3) << "the other requisitions keep theirs";
    EXPECT_EQ(numeracao(), "00002");
    EXPECT_EQ(drevo->tblRequisicoes.recordCount(), 2);

    clicar(w, "btnNovo");
    umItem(w);
    clicar(w, "btnConfirmar");
    EXPECT_EQ(valor("SELECT MAX(CD_REQUISICAO) FROM DVO_REQUISICOES").toString(), "00003");
    EXPECT_EQ(numeracao(), "00003");
}

// The last requisition that a quotation or an order was made of stays: Apagar says which, asks
// nothing and deletes nothing.
TEST_F(Apagar, ARequisitionAQuotationOrAnOrderNamesIsRefused) {
    struct Caso {
        const char* tabela;
        const char* insere;
        QString mensagem;
    };
    const Caso casos[] = {
        {"DVO_COTACOES",
         "INSERT INTO DVO_COTACOES (ID_COTACAO, CD_COTACAO, ID_REQUISICAO, TP_SITUACAO) VALUES (9, '00009', "
         "3, "
         "'X')",
         "Esta REQUISIÇÃO DE COMPRAS foi cotada na COTAÇÃO DE PREÇOS 00009 e não pode ser APAGADA."},
        {"DVO_ORDENSCOMPRA",
         "INSERT INTO DVO_ORDENSCOMPRA (ID_ORDEMCOMPRA, CD_ORDEMCOMPRA, ID_REQUISICAO, TP_SITUACAO) VALUES "
         "(9, "
         "'00009', 3, 'A')",
         "Esta REQUISIÇÃO DE COMPRAS foi comprada na ORDEM DE COMPRA 00009 e não pode ser APAGADA."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        exec(c.insere);
        TmovRequisicoes* w = naRequisicao("00003");
        clicar(w, "btnApagar");
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem});
        EXPECT_EQ(contar("DVO_REQUISICOES", "ID_REQUISICAO = 3"), 1);
        EXPECT_EQ(contar("DVO_REQUISICOES_PRODUTOS"), 4);
        EXPECT_EQ(numeracao(), "00003");
        w->close();
        exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(c.tabela)));
    }
}

// A header that cannot be deleted (another table still points at it) leaves the whole
// requisition as it was, items included, and keeps its number.
class ApagarComVinculo : public Apagar {
protected:
    void antesDosModulos() override {
        exec("CREATE TABLE TST_VINCULOS (ID INTEGER NOT NULL PRIMARY KEY, ID_REQUISICAO INTEGER "
             "REFERENCES DVO_REQUISICOES (ID_REQUISICAO))");
    }
};

TEST_F(ApagarComVinculo, AFailedDeleteLeavesTheRequisitionWhole) {
    exec("INSERT INTO TST_VINCULOS (ID, ID_REQUISICAO) VALUES (1, 3)");
    TmovRequisicoes* w = naRequisicao("00003");
    clicar(w, "btnApagar");
    ASSERT_EQ(mensagens.texts().size(), 3) << mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(mensagens.texts().front(), kConfirmaApagar);
    EXPECT_TRUE(mensagens.texts()[1].contains("integridade"))
        << "the database's refusal, as the system shows it";
    EXPECT_EQ(mensagens.texts().back(), "Não foi possível APAGAR completamente esta REQUISIÇÃO DE COMPRAS.");
    EXPECT_EQ(contar("DVO_REQUISICOES", "ID_REQUISICAO = 3"), 1);
    EXPECT_EQ(itensGravados(3), QStringList{"1:1"}) << "its items are back";
    EXPECT_EQ(numeracao(), "00003") << "the number stays taken";
    EXPECT_EQ(drevo->tblRequisicoes.fieldByName("CD_REQUISICAO").asString(), "00003");
    EXPECT_EQ(drevo->tblRequisicoesProdutos.recordCount(), 1) << "and the window shows them";
    EXPECT_EQ(w->stbStatus->panelText(2), "Linhas: 1");
}

// Cancelling asks nothing and can be done again; not while the requisition is being edited.
TEST_F(Apagar, CancellingSetsXAgainAndAgain) {
    TmovRequisicoes* w = naRequisicao("00001");
    for (int vez = 1; vez <= 2; ++vez) {
        componente<QAction>(w, "Cancelada1")->trigger();
        EXPECT_TRUE(mensagens.texts().isEmpty()) << vez;
        EXPECT_EQ(valor("SELECT TP_SITUACAO FROM DVO_REQUISICOES WHERE ID_REQUISICAO = 1").toString(), "X")
            << vez;
        EXPECT_EQ(w->cbxSituacao->currentText(), "Cancelada") << vez;
    }
    EXPECT_EQ(contar("DVO_REQUISICOES_PRODUTOS", "ID_REQUISICAO = 1"), 2) << "items stay";

    ASSERT_TRUE(drevo->tblRequisicoes.locate("CD_REQUISICAO", QStringLiteral("00003")));
    clicar(w, "btnModificar");
    componente<QAction>(w, "Cancelada1")->trigger();
    EXPECT_EQ(mensagens.texts(),
              QStringList{"A REQUISIÇÃO DE COMPRA deve ser confirmada antes do CANCELAMENTO"});
    EXPECT_EQ(valor("SELECT TP_SITUACAO FROM DVO_REQUISICOES WHERE ID_REQUISICAO = 3").toString(), "E");
    EXPECT_TRUE(w->EmEdicao());
}

TEST_F(Apagar, PrintingIsRefusedWhileEditingAndTheItemsKeepShowing) {
    int mostrados = 0;
    sistema->visualizador = [&](report::Report&) { ++mostrados; };
    TmovRequisicoes* w = naRequisicao("00001");
    clicar(w, "btnModificar");
    for (const char* caminho : {"btnImprimir", "mnuRelOrdemCompra"}) {
        mensagens.clear();
        if (auto* acao = w->findChild<QAction*>(QString::fromLatin1(caminho)))
            acao->trigger();
        else
            clicar(w, caminho);
        EXPECT_EQ(mensagens.texts(),
                  QStringList{"A REQUISIÇÃO DE COMPRAS deve ser confirmada antes da impressão"})
            << caminho;
        EXPECT_EQ(mostrados, 0) << caminho;
        EXPECT_FALSE(drevo->tblRequisicoesProdutos.controlsDisabled()) << caminho;
    }
    // The grid goes on following the items.
    lancarItem(w, "P0003", "2");
    EXPECT_EQ(w->grdProdutos->model()->rowCount(), 3);
    EXPECT_EQ(w->stbStatus->panelText(2), "Linhas: 3");
}

} // namespace
