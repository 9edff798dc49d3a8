// A workstation that met a lost server and answered Yes: every window opened afterwards is as at a
// fresh start, and what the buyer typed is saved once or said to be unsaved.

#include "workflow/compras/umovCompras.h"
#include "workflow/consultas/umovConsultas.h"
#include "workflow/cotacoes/umovCotacoes.h"
#include "workflow/documento/documentos_apoio.h"
#include "workflow/ordens/umovOrdensCompra.h"
#include "workflow/retorno/umovRetorno.h"

#include "support/NoServidor.h"

#include <QFile>

using namespace documentos_teste;

namespace {

class DocumentoReconexao : public DocumentosTest {
protected:
    // The connection lost and taken again with Yes, as a call meeting a restarted server does.
    void reconectar() {
        mensagens.answer(os::MessageButton::Yes);
        const fb::FirebirdError perdida({fb::isc::network_error, fb::isc::net_read_err},
                                        {"Error reading data"});
        EXPECT_THROW(dtmSistema->IBODatabase.handleError(perdida), ds::AbortException);
        ASSERT_EQ(mensagens.texts(),
                  QStringList{"A conexão com o banco de dados foi perdida. Deseja reconectar?"});
        mensagens.clear();
        QCoreApplication::processEvents();
    }
};

// Idle with no window open, or with the window open, across the reconnection: each document
// window opens (or goes on) on its rows, with no box.
TEST_F(DocumentoReconexao, EveryDocumentWindowOpensAsAtAFreshStartAfterAReconnection) {
    const struct Janela {
        const char* nome;
        std::function<QWidget*()> abrir;
        ds::Query* cabecalho;
    } janelas[] = {
        {"requisições", [&] { return abrir<TmovRequisicoes>(); }, &drevo->tblRequisicoes},
        {"consultas", [&] { return abrir<TmovConsultas>(); }, &drevo->tblConsultas},
        {"cotações", [&] { return abrir<TmovCotacoes>(); }, &drevo->tblCotacoes},
        {"ordens de compra", [&] { return abrir<TmovOrdensCompra>(); }, &drevo->tblOrdensCompra},
        {"notas de compra", [&] { return abrir<TmovCompras>(); }, &drevo->tblCompras},
        {"retorno", [&] { return abrir<TmovRetorno>(); }, &drevo->tblRetorno},
    };
    for (const bool aberta : {false, true}) {
        for (const Janela& j : janelas) {
            SCOPED_TRACE(std::string(j.nome) + (aberta ? ", aberta" : ", fechada"));
            QPointer<QWidget> w = aberta ? j.abrir() : nullptr;
            reconectar();
            if (!w) w = j.abrir();
            QCoreApplication::processEvents();
            EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
            EXPECT_TRUE(j.cabecalho->active());
            for (int i = 0; i < j.cabecalho->fieldCount(); ++i)
                EXPECT_NO_THROW(j.cabecalho->field(i).value())
                    << j.cabecalho->field(i).fieldName().toStdString();
            j.cabecalho->first();
            j.cabecalho->last();
            EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
            w->close();
            liberarPendentes();
        }
    }
}

// The same on a private server killed or stopped while a buyer types a new requisition.
class RequisicaoQueda : public testing_support::NoServidor<DocumentosTest> {
protected:
    RequisicaoQueda() : NoServidor(QStringLiteral("requisicao.fdb")) {}
    // The server goes at the next call to it and is back before the question is answered.
    void cairNaProximaChamada(bool derrubar) {
        auto caiu = std::make_shared<bool>(false);
        fb::Connection::callStarted = [this, derrubar, caiu] {
            if (*caiu) return;
            *caiu = true;
            if (derrubar)
                servidor.derrubar();
            else
                servidor.parar();
            QString erro;
            EXPECT_TRUE(servidor.reiniciar(banco, erro)) << erro.toStdString();
        };
    }
};

// An idle workstation across a server's restart: the window whose opening meets the loss opens
// whole after Yes, and works.
TEST_F(RequisicaoQueda, TheWindowWhoseOpeningMeetsTheLossOpensWholeAfterYes) {
    for (const bool derrubar : {true, false}) {
        SCOPED_TRACE(derrubar ? "kill -9" : "parada limpa");
        mensagens.clear();
        cairNaProximaChamada(derrubar);
        TmovRequisicoes* w = abrirRequisicoes();
        fb::Connection::callStarted = nullptr;
        QCoreApplication::processEvents();
        EXPECT_EQ(mensagens.texts(),
                  QStringList{"A conexão com o banco de dados foi perdida. Deseja reconectar?"});
        mensagens.clear();
        ASSERT_TRUE(drevo->tblRequisicoes.active());
        for (const char* campo : {"ID_CENTROCUSTO", "CD_REQUISICAO", "TX_CENTROCUSTO"})
            EXPECT_NO_THROW(drevo->tblRequisicoes.fieldByName(QLatin1String(campo)).value()) << campo;
        EXPECT_EQ(drevo->tblRequisicoes.fieldByName("CD_REQUISICAO").asString(), "00003") << "the last row";
        clicar(w, "btnNovo");
        lancarItem(w, "P0001", "3");
        clicar(w, "btnConfirmar");
        EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
        EXPECT_FALSE(w->EmEdicao());
        EXPECT_EQ(itensGravados(drevo->tblRequisicoes.fieldByName("ID_REQUISICAO").asInteger()),
                  QStringList{"1:3"});
        w->close();
        liberarPendentes();
        exec("DELETE FROM DVO_REQUISICOES_PRODUTOS WHERE ID_REQUISICAO > 3");
        exec("DELETE FROM DVO_REQUISICOES WHERE ID_REQUISICAO > 3");
        drevo->tblRequisicoes.refresh();
    }
}

// Four items typed, the server lost as the fourth is saved or as the requisition is confirmed
// with it still in the entry line: after Yes nothing typed is gone, and the requisition is
// stored with its four items.
TEST_F(RequisicaoQueda, NoTypedItemIsLostAcrossAKilledOrStoppedServer) {
    const QString pergunta = QStringLiteral("A conexão com o banco de dados foi perdida. Deseja reconectar?");
    for (const char* ponto : {"btnProdConfirmar", "btnConfirmar"}) {
        for (const bool derrubar : {true, false}) {
            SCOPED_TRACE(std::string(ponto) + (derrubar ? ", kill -9" : ", parada limpa"));
            TmovRequisicoes* w = abrirRequisicoes();
            clicar(w, "btnNovo");
            for (const char* codigo : {"P0001", "P0002", "P0003"})
                lancarItem(w, QString::fromLatin1(codigo), "2");
            clicar(w, "btnProdInserir");
            escolher(w->edtProdutoCodigo, "P0004", w->edtUnidade);
            digitar(w->edtQuantidade, "7", w->edtObservacao);
            const int id = drevo->tblRequisicoes.fieldByName("ID_REQUISICAO").asInteger();
            mensagens.clear();
            cairNaProximaChamada(derrubar);
            clicar(w, ponto);
            fb::Connection::callStarted = nullptr;
            // A Confirmar that met it and stopped also says that nothing was saved.
            QStringList esperadas{pergunta};
            if (qstrcmp(ponto, "btnConfirmar") == 0 && w->EmEdicao())
                esperadas
                    << "A conexão com o banco de dados foi perdida ao confirmar a requisição de compras: "
                       "nada foi gravado.\r\rA requisição de compras continua em edição como foi "
                       "digitada; clique em Confirmar novamente.";
            EXPECT_EQ(mensagens.texts(), esperadas);
            EXPECT_EQ(drevo->tblRequisicoesProdutos.fieldByName("NR_QUANTIDADE").asFloat(), 7)
                << "the fourth item is still as typed";
            // The buyer does again what met the loss, then confirms.
            mensagens.clear();
            if (drevo->tblRequisicoesProdutos.isEditing()) clicar(w, "btnProdConfirmar");
            if (w->EmEdicao()) clicar(w, "btnConfirmar");
            EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
            EXPECT_FALSE(w->EmEdicao());
            EXPECT_EQ(itensGravados(id), (QStringList{"1:2", "2:2", "3:2", "4:7"}));
            EXPECT_EQ(contar("DVO_REQUISICOES", QStringLiteral("ID_REQUISICAO = %1").arg(id)), 1);
            w->close();
            liberarPendentes();
        }
    }
}

} // namespace
