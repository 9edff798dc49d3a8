// A server lost inside an invoice's "Confirmar", killed or stopped at points from its first call
// to the one after its commit, and started again before the buyer answers "Sim": the invoice is
// stored once and whole after a repeated "Confirmar", and where nothing was kept the window says
// so and stays in edit.

#include "test_compras_apoio.h"

#include "platform/firebird/TempoBanco.h"
#include "support/ServidorFirebird.h"

#include <QFile>
#include <cstdio>

using namespace compras_teste;

namespace {

const QString kPergunta = QStringLiteral("A conexão com o banco de dados foi perdida. Deseja reconectar?");
const QString kNadaGravado = QStringLiteral("A conexão com o banco de dados foi perdida ao confirmar a nota");

class ComprasQueda : public ComprasTest {
protected:
    testing_support::ServidorFirebird servidor;
    const QString banco = QStringLiteral("queda.fdb");

    void SetUp() override {
        if (!testing_support::ServidorFirebird::instalado())
            GTEST_SKIP() << "Firebird server not installed (firebird3.0-server, firebird3.0-utils)";
        QString erro;
        ASSERT_TRUE(servidor.iniciar(banco, db.path(), erro)) << erro.toStdString();
        servidor.apontarPrograma(programDir.path(), banco, 5);
        ComprasTest::SetUp();
        exec("UPDATE DVO_PRODUTOS SET NR_FATOR_COMPRA = 12, TP_FATOR_COMPRA = 'X', TP_CALCULO = 'S', "
             "PR_MARGEM_A = 100 WHERE ID_PRODUTO = 1");
    }
    void TearDown() override {
        fb::Connection::callStarted = nullptr;
        ComprasTest::TearDown();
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
    int chamadas = 0, commit = 0;
    qint64 commits = fb::commitsNoBanco();
    fb::Connection::callStarted = [&] {
        ++chamadas;
        if (fb::commitsNoBanco() != commits) commit = chamadas - 1;
        commits = fb::commitsNoBanco();
    };
    clicar(w, "btnConfirmar");
    fb::Connection::callStarted = nullptr;
    if (fb::commitsNoBanco() != commits) commit = chamadas;
    ASSERT_GT(commit, 2) << "no commit seen in " << chamadas << " calls";
    ASSERT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    const QString inteira = gravado(9);

    const struct Ponto {
        const char* nome;
        int chamada;
    } pontos[] = {
        {"na primeira chamada", 1},
        {"depois de gravar o cabeçalho e os custos", commit - 1},
        {"no commit", commit},
        {"depois do commit", commit + 1},
    };
    const int precosQuimica = contar("DVO_PRODUTOS_FORNECEDORES", "ID_FORNECEDOR = 2");
    int id = 20;
    for (const Ponto& ponto : pontos) {
        for (const bool derrubar : {true, false}) {
            SCOPED_TRACE(std::string(ponto.nome) + (derrubar ? ", kill -9" : ", parada limpa"));
            ++id;
            notaDeDoisItens(id, QUIMICA, 15);
            w = naCompra(id);
            clicar(w, "btnModificar");
            int contadas = 0;
            bool caiu = false;
            fb::Connection::callStarted = [&] {
                if (caiu || ++contadas < ponto.chamada) return;
                caiu = true;
                if (derrubar)
                    servidor.derrubar();
                else
                    servidor.parar();
                QString erro;
                ASSERT_TRUE(servidor.reiniciar(banco, erro)) << erro.toStdString();
            };
            mensagens.clear();
            clicar(w, "btnConfirmar");
            fb::Connection::callStarted = nullptr;
            const QStringList caixas = mensagens.texts();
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

} // namespace
