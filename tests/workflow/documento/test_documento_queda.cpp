// A server lost inside the "Confirmar" of each document window, killed or stopped at points from
// its first call to the one after its commit and started again before the buyer answers "Sim":
// where nothing was kept the window says so and stays in edit as typed, and a repeated
// "Confirmar" stores the document once and whole.

#include "workflow/compras/test_compras_apoio.h"

#include "workflow/consultas/umovConsultas.h"
#include "workflow/cotacoes/umovCotacoes.h"
#include "workflow/ordens/umovOrdensCompra.h"
#include "workflow/requisicoes/umovRequisicoes.h"
#include "workflow/retorno/umovRetorno.h"

#include "data/Contadores.h"
#include "platform/firebird/TempoBanco.h"
#include "support/NoServidor.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

using namespace compras_teste;

namespace {

const QString& kPergunta = testing_support::kPerguntaReconectar;
const QString kNadaGravado = QStringLiteral("A conexão com o banco de dados foi perdida ao confirmar a ");

class DocumentoQueda : public testing_support::NoServidor<ComprasTest> {
protected:
    DocumentoQueda() : NoServidor(QStringLiteral("documentos.fdb")) {}

    struct Janela {
        const char* nome;
        const char* tabela; // the header's table
        std::function<TmovDocumento*()> abrir;
    };
    template <class T> Janela janela(const char* nome, const char* tabela) {
        return {nome, tabela, [this]() -> TmovDocumento* { return abrir<T>(); }};
    }

    // A new document of SILVA's: one item saved, a second one typed and left in the entry line,
    // and its date typed over; its id.
    int digitar(TmovDocumento* w) {
        clicar(w, "btnNovo");
        const TDocumento& d = w->Documento();
        if (ds::Field* f = d.Cabecalho->findField("ID_FORNECEDOR")) f->setAsInteger(SILVA);
        umItem(w, PARAFUSO);
        clicar(w, "btnProdConfirmar");
        umItem(w, LUVA);
        d.Cabecalho->fieldByName(d.CampoData).setAsDateTime(dia(20));
        return d.Cabecalho->fieldByName(d.Chave).asInteger();
    }
    // What the database keeps of the document: its header rows, date and products.
    QString gravado(const Janela& j, const TDocumento& d, int id) {
        const QString onde = QStringLiteral("%1 = %2").arg(d.Chave).arg(id);
        QStringList produtos;
        ds::Query q(dtmSistema->IBODatabase);
        q.setSQL(QStringLiteral("SELECT ID_PRODUTO FROM %1 WHERE %2 ORDER BY ID_PRODUTO")
                     .arg(d.TabelaItens, onde));
        q.open();
        for (; !q.eof(); q.next())
            produtos << q.field(0).asString();
        return QStringLiteral("cabeçalhos=%1 data=%2 itens=%3")
            .arg(contar(QLatin1String(j.tabela), onde))
            .arg(valor(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                           .arg(d.CampoData, QLatin1String(j.tabela), onde))
                     .toDateTime()
                     .toString("dd/MM/yyyy"))
            .arg(produtos.join(' '));
    }
};

TEST_F(DocumentoQueda, EveryDocumentsConfirmationCutAnywhereIsStoredOnceAndWholeAfterYes) {
    const Janela janelas[] = {
        janela<TmovRequisicoes>("requisição", "DVO_REQUISICOES"),
        janela<TmovConsultas>("consulta", "QDR_CONSULTAS"),
        janela<TmovCotacoes>("cotação", "DVO_COTACOES"),
        janela<TmovOrdensCompra>("ordem de compra", "DVO_ORDENSCOMPRA"),
        janela<TmovRetorno>("devolução", "DVO_RETORNO"),
    };
    const bool todos = qEnvironmentVariableIntValue("QUINDAR_CORTES_LONGOS") == 1;
    const QString inteira =
        QStringLiteral("cabeçalhos=1 data=20/03/2024 itens=%1 %2").arg(PARAFUSO).arg(LUVA);
    for (const Janela& j : janelas) {
        SCOPED_TRACE(j.nome);
        // Each run types its document on a connection of its own, as after a reconnection, so
        // that its Confirmar makes the same calls as every other.
        const auto digitarDoInicio = [&](TmovDocumento*& w) {
            dtmSistema->IBODatabase.reconnect();
            QCoreApplication::processEvents();
            w = j.abrir();
            return digitar(w);
        };
        // Confirmed with the server up: the calls of one, and its last commit.
        TmovDocumento* w = nullptr;
        int id = digitarDoInicio(w);
        testing_support::ContaChamadas conta;
        mensagens.clear();
        conta.contar();
        clicar(w, "btnConfirmar");
        conta.parar();
        const int chamadas = conta.chamadas, commit = conta.commit;
        ASSERT_GT(commit, 1) << "no commit seen in " << chamadas << " calls";
        ASSERT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
        ASSERT_FALSE(w->EmEdicao());
        ASSERT_EQ(gravado(j, w->Documento(), id), inteira);
        w->close();
        liberarPendentes();
        std::printf("[ measured ] %s: Confirmar makes %d calls, its last commit the %dth\n", j.nome, chamadas,
                    commit);

        // The first call, the last post before the last commit, that commit and the call after it,
        // killed or stopped in turn; with the long cuts, every call both ways.
        struct Ponto {
            int chamada;
            bool derrubar;
        };
        std::vector<Ponto> pontos{{1, true}, {commit - 1, false}, {commit, true}, {commit + 1, false}};
        if (todos) {
            pontos.clear();
            for (int c = 1; c <= chamadas + 1; ++c)
                for (const bool derrubar : {true, false})
                    pontos.push_back({c, derrubar});
        }
        for (const Ponto& ponto : pontos) {
            SCOPED_TRACE(QStringLiteral("na chamada %1 de %2, %3")
                             .arg(ponto.chamada)
                             .arg(chamadas)
                             .arg(ponto.derrubar ? "kill -9" : "parada limpa")
                             .toStdString());
            id = digitarDoInicio(w);
            bool caiu = false;
            cairNaChamada(ponto.chamada, ponto.derrubar, caiu);
            mensagens.clear();
            clicar(w, "btnConfirmar");
            fb::Connection::callStarted = nullptr;
            EXPECT_EQ(caiu, ponto.chamada <= chamadas);
            const QStringList caixas = mensagens.texts();
            EXPECT_EQ(caixas.count(kPergunta), caiu ? 1 : 0) << caixas.join(" | ").toStdString();
            for (const QString& c : caixas)
                EXPECT_TRUE(c == kPergunta || c.startsWith(kNadaGravado)) << c.toStdString();
            const TDocumento& d = w->Documento();
            if (caixas.size() == 2) {
                // Said to have saved nothing: in edit, as typed.
                EXPECT_TRUE(w->EmEdicao());
                EXPECT_EQ(d.Cabecalho->fieldByName(d.CampoData).asDateTime(), dia(20));
                EXPECT_EQ(d.Cabecalho->fieldByName(d.Chave).asInteger(), id);
            } else {
                // Not said so: saved, and the window out of edit.
                EXPECT_FALSE(w->EmEdicao());
            }
            if (w->EmEdicao()) {
                mensagens.clear();
                clicar(w, "btnConfirmar");
                EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
                EXPECT_FALSE(w->EmEdicao());
            }
            EXPECT_EQ(gravado(j, d, id), inteira);
            w->close();
            liberarPendentes();
        }
    }
}

// A workstation as one is at a desk on the server: logged in, an order confirmed, the orders,
// invoices and requisitions windows open on their lists. Idle while another workstation draws
// ids, it holds back none of the server's cleaning of old row versions: its idle commit counts
// from its transaction's real start. 2,000 ids; 20,000 with QUINDAR_CORTES_LONGOS=1.
TEST_F(DocumentoQueda, AnIdleWorkstationHoldsNoOldRowVersionsBackOnTheServer) {
    dtmSistema->IBODatabase.setIdleCommit(std::chrono::milliseconds(300));
    ASSERT_TRUE(dtmSistema->tblUsuarios.locate("TX_USUARIO", "ADMIN"));
    dtmSistema->DefinirUsuario();
    dtmSistema->CarregarAcessos();
    const Janela ordens = janela<TmovOrdensCompra>("ordem de compra", "DVO_ORDENSCOMPRA");
    TmovDocumento* w = ordens.abrir();
    const int id = digitar(w);
    clicar(w, "btnConfirmar");
    ASSERT_FALSE(w->EmEdicao());
    abrir<TmovCompras>();
    abrir<TmovRequisicoes>();
    ASSERT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    // Nobody at the desk.
    QTest::qWait(1000);

    fb::Connection outra;
    outra.open(servidor.parametros(banco));
    const auto retidas = [&] {
        const int n = fb::selectValue(outra, "SELECT MAXVALUE(MON$NEXT_TRANSACTION - MON$OLDEST_ACTIVE, "
                                             "MON$NEXT_TRANSACTION - MON$OLDEST_SNAPSHOT) FROM MON$DATABASE")
                          .toInt();
        outra.transaction().commit();
        return n;
    };
    const int ids = qEnvironmentVariableIntValue("QUINDAR_CORTES_LONGOS") == 1 ? 20000 : 2000;
    QElapsedTimer relogio;
    relogio.start();
    int maior = 0;
    for (int i = 1; i <= ids; ++i) {
        contadores::proximoCodigo(outra, QStringLiteral("TST_IDS"));
        if (i % 500 == 0) {
            // The workstation's timers run between the rounds, as its event loop would.
            QTest::qWait(20);
            maior = std::max(maior, retidas());
        }
    }
    std::printf(
        "[ measured ] %d ids drawn on the server in %lld ms beside an idle workstation: next - oldest "
        "transaction at most %d\n",
        ids, static_cast<long long>(relogio.elapsed()), maior);
    EXPECT_LE(maior, 100) << "the idle workstation holds back the cleaning of old versions";

    // The workstation goes on as it was.
    EXPECT_TRUE(w->Documento().Cabecalho->locate("ID_ORDEMCOMPRA", id));
    clicar(w, "btnModificar");
    w->Documento().Cabecalho->fieldByName("DT_ORDEMCOMPRA").setAsDateTime(dia(21));
    clicar(w, "btnConfirmar");
    EXPECT_FALSE(w->EmEdicao());
    EXPECT_EQ(
        valor(QStringLiteral("SELECT DT_ORDEMCOMPRA FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = %1").arg(id))
            .toDateTime(),
        dia(21));
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
}

} // namespace
