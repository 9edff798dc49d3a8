// A workstation killed in the middle of a document, on an embedded database file: the workstation
// tool (qdestacao) stops itself at a scripted point, as a crash or a halt would, and the next start
// of the program finds the document it left. Such a document shows the totals its items make (its
// own total is empty: it was never confirmed), and it can be confirmed, to the figures an
// uninterrupted day gives, or deleted, giving back the order items it took.

#include "workflow/documento/documentos_apoio.h"

#include "platform/firebird/ScriptRunner.h"
#include "platform/money/Formats.h"
#include "workflow/compras/umovCompras.h"
#include "workflow/cotacoes/umovCotacoes.h"

#include <BuildInfo.h>
#include <QFile>
#include <QProcess>

using namespace documentos_teste;

namespace {

class Interrompida : public DocumentosTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(registro.isValid());
        os::UserSettings::setRootFolder(registro.path());
        // The day's world, then the workstation alone on the file.
        {
            fb::Connection c;
            c.open(db.params());
            QFile f(QStringLiteral(QUINDAR_FIXTURES "/compras/dia.sql"));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            fb::ScriptRunner runner(c);
            ASSERT_TRUE(runner.run(QString::fromUtf8(f.readAll())));
            c.autoCommit();
            c.close();
        }
    }

    // The workstation works one cycle of the day and is killed at `ponto`; then the program
    // starts again on the same file.
    void interromperEm(const char* ponto) {
        QTemporaryDir pasta;
        ASSERT_TRUE(pasta.isValid());
        QFile ini(pasta.filePath(QStringLiteral("sistema.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Dados]\nDir=%1\n[Sistema]\nAjustarDataHora=0\n").arg(db.path()).toUtf8());
        ini.close();
        QProcess estacao;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("QD_INTERROMPER"), QLatin1String(ponto));
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        estacao.setProcessEnvironment(ambiente);
        estacao.start(QStringLiteral(QUINDAR_BINARY_DIR "/tests/qdestacao"),
                      {pasta.path(), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("-")});
        ASSERT_TRUE(estacao.waitForStarted(30000));
        estacao.write("VAI\n");
        ASSERT_TRUE(estacao.waitForFinished(240000));
        const QString saida = QString::fromUtf8(estacao.readAllStandardOutput());
        ASSERT_TRUE(saida.contains(QStringLiteral("INTERROMPIDA %1").arg(QLatin1String(ponto))))
            << saida.toStdString() << estacao.readAllStandardError().toStdString();
        EXPECT_EQ(estacao.exitStatus(), QProcess::CrashExit);

        // The next start.
        SistemaTest::SetUp();
        modulos.criarDemais();
        mensagens.clear();
    }

    // The window on every document of its list, on the one the database keeps without a total.
    template <class T> T* noInterrompido(const char* tabela, const char* chave) {
        T* w = abrir<T>();
        w->pcClientes->setCurrentWidget(w->TabSheet2);
        clicar(w, "btnSelecionar");
        w->pcClientes->setCurrentWidget(w->TabSheet1);
        const QVariant id =
            valor(QStringLiteral("SELECT MIN(%1) FROM %2 WHERE VL_TOTAL IS NULL").arg(chave, tabela));
        EXPECT_FALSE(id.isNull()) << "the workstation left no document without its total";
        EXPECT_TRUE(w->Documento().Cabecalho->locate(QLatin1String(chave), id));
        return w;
    }
    static QString dinheiro(double v) { return money::FormatFloat(QStringLiteral("#,##0.00"), v); }
    double somaItens(const char* tabela, const char* chave, const QVariant& id) {
        return valor(QStringLiteral("SELECT SUM(VL_TOTAL) FROM %1 WHERE %2 = :ID").arg(tabela, chave),
                     {{"ID", id}})
            .toDouble();
    }
    void confirmar(TmovDocumento* w) {
        mensagens.clear();
        clicar(w, "btnModificar");
        ASSERT_TRUE(w->EmEdicao());
        clicar(w, "btnConfirmar");
        EXPECT_FALSE(w->EmEdicao()) << mensagens.texts().join(" | ").toStdString();
    }
    // Order items an invoice took, and the invoices holding them.
    int itensTomados() {
        return valor("SELECT COUNT(*) FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE COALESCE(ID_COMPRA, 0) <> 0")
            .toInt();
    }
};

// Killed after the requisition's header and two items were saved: it shows in its window with
// them, and deleting it (the last of its series) gives its number back.
TEST_F(Interrompida, ARequisitionLeftHalfTypedShowsAndIsDeletedWithItsNumber) {
    ASSERT_NO_FATAL_FAILURE(interromperEm("requisicao"));
    auto* w = abrirRequisicoes();
    ds::Query& r = drevo->tblRequisicoes;
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.fieldByName("CD_REQUISICAO").asString(), "00001");
    EXPECT_EQ(drevo->tblRequisicoesProdutos.recordCount(), 2);
    mensagens.clear();
    clicar(w, "btnApagar");
    EXPECT_EQ(mensagens.texts(), QStringList{"Todos os produtos lançados serão apagados. Confirma?"});
    EXPECT_EQ(contar("DVO_REQUISICOES"), 0);
    EXPECT_EQ(contar("DVO_REQUISICOES_PRODUTOS"), 0);
    EXPECT_EQ(valor("SELECT CD_NUMERACAO FROM SIS_NUMERACAO WHERE TX_TABELA = 'DVO_REQUISICOES'").toString(),
              "00000")
        << "the next requisition is 00001 again";
}

// Killed with the first quotation's items priced: the quotation shows their sum; Confirmar saves
// it as its subtotal and total, as a quotation confirmed at once does.
TEST_F(Interrompida, AQuotationLeftBeforeConfirmarShowsAndSavesTheSumOfItsItems) {
    ASSERT_NO_FATAL_FAILURE(interromperEm("cotacao"));
    auto* w = noInterrompido<TmovCotacoes>("DVO_COTACOES", "ID_COTACAO");
    const QVariant id = drevo->tblCotacoes.fieldByName("ID_COTACAO").value();
    const double soma = somaItens("DVO_COTACOES_PRODUTOS", "ID_COTACAO", id);
    EXPECT_GT(soma, 0) << "the prices were saved with the items";
    EXPECT_EQ(w->edtTotal->text(), dinheiro(soma)) << "never an empty total";
    EXPECT_TRUE(valor("SELECT VL_TOTAL FROM DVO_COTACOES WHERE ID_COTACAO = :ID", {{"ID", id}}).isNull())
        << "shown, not saved";

    ASSERT_NO_FATAL_FAILURE(confirmar(w));
    EXPECT_DOUBLE_EQ(
        valor("SELECT VL_SUBTOTAL FROM DVO_COTACOES WHERE ID_COTACAO = :ID", {{"ID", id}}).toDouble(), soma);
    EXPECT_DOUBLE_EQ(
        valor("SELECT VL_TOTAL FROM DVO_COTACOES WHERE ID_COTACAO = :ID", {{"ID", id}}).toDouble(), soma);
    EXPECT_EQ(w->edtTotal->text(), dinheiro(soma));
}

// Killed after "Faturar Ordem" or inside Confirmar (nothing of the cost update kept): the invoice
// holds the order's items with an empty total. It shows the total its items make; deleting it
// gives the order its items back, confirming it sets the costs as an uninterrupted day does.
struct CasoNota {
    const char* ponto;
    bool apagar;
};

class InterrompidaNota : public Interrompida, public ::testing::WithParamInterface<CasoNota> {};

TEST_P(InterrompidaNota, TheInvoiceIsShownWithItsTotalThenDeletedOrConfirmed) {
    const CasoNota& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(interromperEm(c.ponto));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM DVO_PRODUTOS WHERE VL_CUSTO <> 10").toInt(), 0)
        << "no cost of an invoice never confirmed";
    const int tomados = itensTomados();
    EXPECT_GT(tomados, 0);
    auto* w = noInterrompido<TmovCompras>("DVO_COMPRAS", "ID_COMPRA");
    const QVariant id = drevo->tblCompras.fieldByName("ID_COMPRA").value();
    EXPECT_EQ(
        valor("SELECT COUNT(*) FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_COMPRA = :ID", {{"ID", id}}).toInt(),
        tomados);
    const double soma = somaItens("DVO_COMPRAS_PRODUTOS", "ID_COMPRA", id);
    EXPECT_GT(soma, 0);
    EXPECT_EQ(w->edtValorTotal->text(), dinheiro(soma)) << "never an empty total";
    EXPECT_EQ(w->edtSubtotal->text(), dinheiro(soma));

    if (c.apagar) {
        mensagens.clear();
        clicar(w, "btnApagar");
        EXPECT_EQ(mensagens.texts(),
                  QStringList{"Todos os produtos e pagamentos lançados serão apagados. Confirma?"});
        EXPECT_EQ(contar("DVO_COMPRAS", "ID_COMPRA = " + id.toString()), 0);
        EXPECT_EQ(itensTomados(), 0) << "the order's items are open again";
        EXPECT_EQ(contar("DVO_ORDENSCOMPRA", "TP_SITUACAO <> 'A'"), 0);
    } else {
        ASSERT_NO_FATAL_FAILURE(confirmar(w));
        EXPECT_DOUBLE_EQ(
            valor("SELECT VL_TOTAL FROM DVO_COMPRAS WHERE ID_COMPRA = :ID", {{"ID", id}}).toDouble(), soma);
        EXPECT_DOUBLE_EQ(
            valor("SELECT VL_SUBTOTAL FROM DVO_COMPRAS WHERE ID_COMPRA = :ID", {{"ID", id}}).toDouble(),
            soma);
        // Each product's cost is its unit price on this invoice, as after an uninterrupted day.
        EXPECT_EQ(valor("SELECT COUNT(*) FROM DVO_COMPRAS_PRODUTOS I JOIN DVO_PRODUTOS P ON P.ID_PRODUTO = "
                        "I.ID_PRODUTO WHERE I.ID_COMPRA = :ID AND ABS(P.VL_CUSTO - I.VL_UNITARIO) >= 0.00005",
                        {{"ID", id}})
                      .toInt(),
                  0);
        EXPECT_EQ(itensTomados(), tomados);
    }
}

INSTANTIATE_TEST_SUITE_P(Pontos, InterrompidaNota,
                         ::testing::Values(CasoNota{"fatura", true}, CasoNota{"fatura", false},
                                           CasoNota{"confirmar", true}, CasoNota{"confirmar", false}),
                         [](const ::testing::TestParamInfo<CasoNota>& i) {
                             return std::string(i.param.ponto) + (i.param.apagar ? "_Apagar" : "_Confirmar");
                         });

} // namespace
