// A server lost inside an invoice's "Confirmar", killed or stopped at points from its first call
// to the one after its commit, and started again before the buyer answers "Sim": the invoice is
// stored once and whole after a repeated "Confirmar", and where nothing was kept the window says
// so and stays in edit.

#include "test_compras_apoio.h"

#include "platform/firebird/TempoBanco.h"
#include "support/AoAbrirModal.h"
#include "support/NoServidor.h"

#include <QFile>
#include <cstdio>

using namespace compras_teste;

namespace {

const QString& kPergunta = testing_support::kPerguntaReconectar;
const QString kNadaGravado = QStringLiteral("A conexão com o banco de dados foi perdida ao confirmar a nota");

class ComprasQueda : public testing_support::NoServidor<ComprasTest> {
protected:
    ComprasQueda() : NoServidor(QStringLiteral("queda.fdb")) {}
    void SetUp() override {
        NoServidor::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        exec("UPDATE DVO_PRODUTOS SET NR_FATOR_COMPRA = 12, TP_FATOR_COMPRA = 'X', TP_CALCULO = 'S', "
             "PR_MARGEM_A = 100 WHERE ID_PRODUTO = 1");
    }
    // An invoice of two items, its freight and discounts: 9,90 a box of screws and 5,60 a pair of
    // gloves once confirmed.
    void notaDeDoisItens(int id, int fornecedor, int d) {
        compra(id, QByteArray::number(4700 + id).constData(), fornecedor, dia(d), "A",
               {{"PR_DESCONTO", 10}, {"VL_DESCONTO", 4}, {"VL_FRETE", 14}, {"TP_RATEIO", "Q"}});
        itemCompra(id * 10, id, PARAFUSO, "CX", 2, 10, {{"PR_IPI", 10}});
        itemCompra(id * 10 + 1, id, LUVA, "PAR", 5, 4);
    }
    void confirmar(TmovCompras* w) {
        clicar(w, "btnModificar");
        clicar(w, "btnConfirmar");
    }
    // The buyer's next action, a search of the invoices: its boxes.
    QStringList proximaAcao(TmovCompras* w) {
        w->pcClientes->setCurrentWidget(w->TabSheet2);
        clicar(w, "btnSelecionar");
        w->pcClientes->setCurrentWidget(w->TabSheet1);
        return mensagens.texts();
    }
    // What a confirmed invoice leaves: its header's sums, its items and instalments.
    QString gravado(int id) {
        return QStringLiteral("compras=%1 itens=%2 total=%3 parcelas=%4")
            .arg(contar("DVO_COMPRAS", QStringLiteral("ID_COMPRA = %1").arg(id)))
            .arg(contar("DVO_COMPRAS_PRODUTOS", QStringLiteral("ID_COMPRA = %1").arg(id)))
            .arg(valor(QStringLiteral("SELECT VL_TOTAL FROM DVO_COMPRAS WHERE ID_COMPRA = %1").arg(id))
                     .toString())
            .arg(parcelas(id).size());
    }
};

TEST_F(ComprasQueda, AConfirmationCutAnywhereIsStoredOnceAndWholeAfterYes) {
    // An invoice confirmed with the server up, twice: the second confirmation, its statements
    // prepared, counts the calls of one and finds its commit.
    notaDeDoisItens(9, SILVA, 10);
    TmovCompras* w = naCompra(9);
    confirmar(w);
    // The calls are counted from Confirmar: Modificar reads what the invoice's costs come from.
    clicar(w, "btnModificar");
    testing_support::ContaChamadas conta;
    conta.contar();
    clicar(w, "btnConfirmar");
    conta.parar();
    const int chamadas = conta.chamadas, commit = conta.commit;
    ASSERT_GT(commit, 2) << "no commit seen in " << chamadas << " calls";
    ASSERT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    const QString inteira = gravado(9);

    // A point near the commit is counted from the commit of a twin invoice confirmed just before,
    // in the state the one cut meets: how many calls come before it depends on the data.
    const struct Ponto {
        const char* nome;
        int chamada;
        bool doCommit;
    } pontos[] = {
        {"na primeira chamada", 1, false},
        {"depois de gravar o cabeçalho e os custos", -1, true},
        {"no commit", 0, true},
        {"depois do commit", 1, true},
    };
    const int precosQuimica = contar("DVO_PRODUTOS_FORNECEDORES", "ID_FORNECEDOR = 2");
    int id = 20;
    for (const Ponto& ponto : pontos) {
        for (const bool derrubar : {true, false}) {
            SCOPED_TRACE(std::string(ponto.nome) + (derrubar ? ", kill -9" : ", parada limpa"));
            ++id;
            int chamada = ponto.chamada;
            if (ponto.doCommit) {
                notaDeDoisItens(id + 100, QUIMICA, 15);
                w = naCompra(id + 100);
                clicar(w, "btnModificar");
                testing_support::ContaChamadas gemea;
                gemea.contar();
                clicar(w, "btnConfirmar");
                gemea.parar();
                ASSERT_GT(gemea.commit, 2) << "no commit seen in the twin of " << id;
                chamada += gemea.commit;
                w->close();
                liberarPendentes();
            }
            notaDeDoisItens(id, QUIMICA, 15);
            w = naCompra(id);
            clicar(w, "btnModificar");
            bool caiu = false;
            cairNaChamada(chamada, derrubar, caiu);
            mensagens.clear();
            clicar(w, "btnConfirmar");
            fb::Connection::callStarted = nullptr;
            QStringList caixas = mensagens.texts();
            // Cut after the confirmation's last exchange with the server (a row the client held
            // already), the confirmation ended whole without meeting the loss: the buyer's next
            // action meets it.
            if (caiu && caixas.isEmpty() && !w->EmEdicao()) caixas = proximaAcao(w);
            // A confirmation that ended before the point was reached is whole and said nothing.
            EXPECT_EQ(caixas.count(kPergunta), caiu ? 1 : 0) << caixas.join(" | ").toStdString();
            for (const QString& c : caixas)
                EXPECT_TRUE(c == kPergunta || c.startsWith(kNadaGravado)) << c.toStdString();
            // Said to have saved nothing, it stays in edit, as typed, and is confirmed again; a
            // loss before anything was written leaves it in edit too.
            if (caixas.size() == 2) {
                EXPECT_TRUE(w->EmEdicao());
            }
            if (w->EmEdicao()) {
                mensagens.clear();
                clicar(w, "btnConfirmar");
                EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
                EXPECT_FALSE(w->EmEdicao());
            }
            EXPECT_EQ(gravado(id), inteira);
            EXPECT_DOUBLE_EQ(custo(PARAFUSO), 0.9917);
            EXPECT_DOUBLE_EQ(custo(LUVA), 5.6);
            EXPECT_EQ(contar("DVO_PRODUTOS_FORNECEDORES", "ID_FORNECEDOR = 2"), precosQuimica + 2)
                << "one row of each product's price for the supplier";
            w->close();
            liberarPendentes();
        }
    }
    std::printf("[ measured ] a confirmation makes %d calls, its commit the %dth\n", chamadas, commit);
}

// A server lost inside "Faturar Ordem" (an order of two open items billed into a new invoice),
// killed or stopped at points from the button's first call to the one after its commit: the
// database holds none of the order on the invoice or all of it, a loss that kept nothing is said
// and leaves the dialog open, and billing again stores each item once.
TEST_F(ComprasQueda, BillingAnOrderCutAnywhereLeavesNothingOrTheWholeAfterYes) {
    const QString nadaFaturado = QStringLiteral("A conexão com o banco de dados foi perdida ao faturar a "
                                                "ordem de compra: nada foi gravado.\r\rFature a "
                                                "ordem novamente.");
    // What the database holds of the billing.
    const auto faturado = [&](int n, int compraId) {
        return QStringLiteral("itens=%1 ligados=%2 situação=%3")
            .arg(contar("DVO_COMPRAS_PRODUTOS",
                        QStringLiteral("ID_COMPRA = %1 AND ID_ORDEMCOMPRA = %2").arg(compraId).arg(n)))
            .arg(contar("DVO_ORDENSCOMPRA_PRODUTOS",
                        QStringLiteral("ID_ORDEMCOMPRA = %1 AND ID_COMPRA = %2").arg(n).arg(compraId)))
            .arg(valor(QStringLiteral("SELECT TP_SITUACAO FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = %1")
                           .arg(n))
                     .toString());
    };

    struct Faturamento {
        QStringList caixas;   // the boxes of the first click
        bool aberto = false;  // the dialog still open after it
        int itensDepois = -1; // the invoice's items in the database then
        QStringList segunda;  // the boxes of the buyer's second click, if any
        bool fechou = true;   // the dialog closed in the end
        QString gravado;      // what the database holds of the billing in the end
    };
    // A new invoice of SILVA's, its order billed through the dialog with `armar` set for the first
    // click (`desarmar` right after it), and clicked again while the dialog stays open.
    const auto faturar = [&](int n, const std::function<void()>& armar, const std::function<void()>& desarmar,
                             int& compraId) {
        const QByteArray numero = QByteArray::number(n).rightJustified(5, '0');
        ordem(n, numero.constData(), SILVA, dia(1), 150, {}, "A", {{"ID_ESTOQUE", int(FILIAL)}});
        itemOrdem(n * 10, n, PARAFUSO, "CX", 10, 10);
        itemOrdem(n * 10 + 1, n, LUVA, "PAR", 10, 5);
        // Each run on a connection of its own, as after a reconnection, so that its click makes
        // the same calls as every other.
        dtmSistema->IBODatabase.reconnect();
        QCoreApplication::processEvents();
        TmovCompras* w = novaCompra(SILVA, QByteArray::number(6000 + n).constData());
        compraId = drevo->tblCompras.fieldByName("ID_COMPRA").asInteger();
        Faturamento f;
        testing_support::AoMostrar<TmovComprasOrdens> dialogo([&](TmovComprasOrdens* d) {
            EXPECT_TRUE(drevo->tblOrdensCompra.locate("ID_ORDEMCOMPRA", n));
            mensagens.clear();
            armar();
            d->btnFaturarOrdem->click();
            fb::Connection::callStarted = nullptr;
            desarmar();
            f.caixas = mensagens.texts();
            f.aberto = d->isVisible();
            f.itensDepois = contar("DVO_COMPRAS_PRODUTOS", QStringLiteral("ID_COMPRA = %1").arg(compraId));
            if (!f.aberto) return;
            mensagens.clear();
            EXPECT_TRUE(drevo->tblOrdensCompra.locate("ID_ORDEMCOMPRA", n));
            d->btnFaturarOrdem->click();
            f.segunda = mensagens.texts();
            f.fechou = !d->isVisible();
        });
        clicar(w, "RxSpeedButton2");
        EXPECT_TRUE(dialogo.mostrado);
        f.gravado = faturado(n, compraId);
        // The invoice's edit is left, so that the window closes.
        mensagens.answer(os::MessageButton::Yes);
        clicar(w, "btnCancelar");
        w->close();
        liberarPendentes();
        return f;
    };
    // Billed with the server up: the calls of the click, and its last commit.
    int compraId = 0;
    testing_support::ContaChamadas conta;
    const Faturamento inteiro = faturar(
        30, [&] { conta.contar(); }, [&] { conta.parar(); }, compraId);
    const int chamadas = conta.chamadas, commit = conta.commit;
    ASSERT_GT(commit, 2) << "no commit seen in " << chamadas << " calls";
    ASSERT_TRUE(inteiro.caixas.isEmpty()) << inteiro.caixas.join(" | ").toStdString();
    ASSERT_FALSE(inteiro.aberto);
    const QString tudo = inteiro.gravado;
    ASSERT_EQ(tudo, "itens=2 ligados=2 situação=T");
    std::printf("[ measured ] \"Faturar Ordem\" makes %d calls, its commit the %dth\n", chamadas, commit);

    const struct Ponto {
        const char* nome;
        int chamada;
    } pontos[] = {
        {"na primeira chamada", 1},
        {"depois de gravar os itens", commit - 1},
        {"no commit", commit},
    };
    int n = 30;
    for (const Ponto& ponto : pontos) {
        for (const bool derrubar : {true, false}) {
            SCOPED_TRACE(std::string(ponto.nome) + (derrubar ? ", kill -9" : ", parada limpa"));
            ++n;
            bool caiu = false;
            const Faturamento f = faturar(
                n, [&] { cairNaChamada(ponto.chamada, derrubar, caiu); }, [] {}, compraId);
            EXPECT_EQ(f.caixas.count(kPergunta), caiu ? 1 : 0) << f.caixas.join(" | ").toStdString();
            for (const QString& c : f.caixas)
                EXPECT_TRUE(c == kPergunta || c == nadaFaturado) << c.toStdString();
            // Nothing kept is said, the dialog stays for another click; the whole closes it.
            EXPECT_EQ(f.caixas.contains(nadaFaturado), f.aberto);
            EXPECT_EQ(f.itensDepois, f.aberto ? 0 : 2);
            EXPECT_TRUE(f.segunda.isEmpty()) << f.segunda.join(" | ").toStdString();
            EXPECT_TRUE(f.fechou);
            EXPECT_EQ(f.gravado, tudo);
        }
    }
}

} // namespace
