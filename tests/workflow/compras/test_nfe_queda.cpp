// A server lost inside "Importar Nota de Compra", killed or stopped at points from the import's
// first call to the one after its commit and started again before the buyer answers "Sim": the
// database and the archive hold nothing of the note, said so, or the whole note; importing it
// again afterwards stores it once.

#include "test_nfe_apoio.h"

#include "platform/firebird/TempoBanco.h"
#include "support/NoServidor.h"

#include <cstdio>

using namespace nfe_teste;

namespace {

const QString& kPergunta = testing_support::kPerguntaReconectar;

class NFeQueda : public testing_support::NoServidor<NFeTest> {
protected:
    NFeQueda() : NoServidor(QStringLiteral("nfe.fdb")) {}
    // What the note left: invoices, items, instalments, suppliers, carriers, products, archive.
    QString gravado() {
        return QStringLiteral(
                   "compras=%1 itens=%2 parcelas=%3 fornecedores=%4 transportadoras=%5 produtos=%6 "
                   "arquivos=%7")
            .arg(contar("DVO_COMPRAS"))
            .arg(contar("DVO_COMPRAS_PRODUTOS"))
            .arg(contar("KLV_PAGAMENTOS"))
            .arg(contar("KLV_FORNECEDORES"))
            .arg(contar("DVO_TRANSPORTADORAS"))
            .arg(contar("DVO_PRODUTOS"))
            .arg(arquivos().size());
    }
    // Takes the imported note away again, rows and archive, and the lists read it so.
    void desfazer() {
        for (const char* sql :
             {"DELETE FROM KLV_PAGAMENTOS", "DELETE FROM DVO_COMPRAS_PRODUTOS", "DELETE FROM DVO_COMPRAS",
              "DELETE FROM DVO_PRODUTOS_FORNECEDORES", "DELETE FROM DVO_PRODUTOS WHERE ID_PRODUTO > 6",
              "DELETE FROM KLV_FORNECEDORES", "DELETE FROM KLV_PLANOCONTAS WHERE ID_PLANOCONTA >= 1000",
              "DELETE FROM DVO_TRANSPORTADORAS"})
            exec(QLatin1String(sql));
        QDir(pastaPrograma() + "NFe").removeRecursively();
        for (ds::Dataset* d : std::initializer_list<ds::Dataset*>{
                 &drevo->tblCompras, &drevo->tblComprasProdutos, &drevo->tblComprasPagamentos,
                 &drevo->tblProdutos, &drevo->tblTransportadoras, &kalvorin->tblFornecedores,
                 &kalvorin->tblPlanoContas})
            if (d->active()) d->refresh();
        pdfs.clear();
        modelos.clear();
    }
};

TEST_F(NFeQueda, AnImportCutAnywhereLeavesNothingOrTheWholeNoteAfterYes) {
    const QString nada = gravado();
    // Imported with the server up: the calls of one, and its last commit.
    testing_support::ContaChamadas conta;
    conta.contar();
    const bool importou = importar(fixture("nfe-autorizada.xml"));
    conta.parar();
    const int chamadas = conta.chamadas, commit = conta.commit;
    ASSERT_TRUE(importou) << mensagens.texts().join(" | ").toStdString();
    ASSERT_GT(commit, 2) << "no commit seen in " << chamadas << " calls";
    ASSERT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    const QString inteira = gravado();
    ASSERT_NE(inteira, nada);
    std::printf("[ measured ] an import makes %d calls, its commit the %dth\n", chamadas, commit);

    const struct Ponto {
        const char* nome;
        int chamada;
    } pontos[] = {
        {"na primeira chamada", 1}, {"no meio da importação", commit / 2}, {"antes do commit", commit - 1},
        {"no commit", commit},      {"depois do commit", commit + 1},
    };
    for (const Ponto& ponto : pontos) {
        for (const bool derrubar : {true, false}) {
            SCOPED_TRACE(std::string(ponto.nome) + (derrubar ? ", kill -9" : ", parada limpa"));
            desfazer();
            ASSERT_EQ(gravado(), nada);
            bool caiu = false;
            cairNaChamada(ponto.chamada, derrubar, caiu);
            mensagens.clear();
            const bool ok = importar(fixture("nfe-autorizada.xml"));
            fb::Connection::callStarted = nullptr;
            const QStringList caixas = mensagens.texts();
            EXPECT_EQ(caixas.count(kPergunta), caiu ? 1 : 0) << caixas.join(" | ").toStdString();
            // Not imported: said so, and nothing of it anywhere; imported: whole.
            if (!ok) {
                EXPECT_EQ(caixas, (QStringList{kPergunta, kNaoImportada}));
                EXPECT_EQ(gravado(), nada);
                mensagens.clear();
                EXPECT_TRUE(importar(fixture("nfe-autorizada.xml")));
                EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
            } else {
                for (const QString& c : caixas)
                    EXPECT_EQ(c, kPergunta);
            }
            EXPECT_EQ(gravado(), inteira);
            mensagens.clear();
            EXPECT_FALSE(importar(fixture("nfe-autorizada.xml"))) << "stored once";
            EXPECT_EQ(
                mensagens.texts(),
                QStringList{QStringLiteral("A NFe \"%1\" já se encontra registrada no sistema").arg(kChave)});
        }
    }
}

} // namespace
