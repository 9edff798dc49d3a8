// The supplier list and the supplier's form: what they print, and what they never print.

#include "masterdata/fornecedores/test_fornecedores_apoio.h"

#include <QAction>

using namespace fornecedores_teste;

namespace {

// The fixture's rows cover both reports. ACME is a legal entity whose columns match the list's
// headings and also holds the extranet login, password and hint. BETA is an individual with a
// birth date and a password. GAMA is inactive.
class FornecedoresRelatoriosTest : public FornecedoresTest {
protected:
    void SetUp() override {
        FornecedoresTest::SetUp();
        // UPDATE OR INSERT ... MATCHING leaves exactly one company row 1, whether or not the base
        // SetUp already made it. Its name is the heading the list must print.
        executar(QStringLiteral("UPDATE OR INSERT INTO SIS_EMPRESA (ID_EMPRESA, TX_NOME) "
                                "VALUES (1, 'COMERCIAL BOA VISTA LTDA') MATCHING (ID_EMPRESA)"));
        // TX_LOGIN sits beside TX_SENHA and TX_LEMBRETE, so the secrets test can tell a column
        // that reaches the reports from the two that must not.
        fornecedor(1, QStringLiteral("ACME TOOLS"),
                   {{"TP_FORNECEDOR", "J"},
                    {"TX_CNPJ", "11.222.333/0001-81"},
                    {"TX_ENDERECO", "RUA DAS FLORES, 100"},
                    {"TX_CIDADE", "São Paulo"},
                    {"TX_ESTADO", "SP"},
                    {"TX_TELEFONE", "(11) 3333-4444"},
                    {"TX_EMAIL", "compras@acme.com.br"},
                    {"TX_SENHA", "SEGREDO-ACME"},
                    {"TX_LEMBRETE", "LEMBRETE-ACME"},
                    {"TX_LOGIN", "acme"}});
        fornecedor(
            2, QStringLiteral("BETA COMERCIAL"),
            {{"TP_FORNECEDOR", "F"}, {"DT_NASCIMENTO", QDate(1980, 5, 17)}, {"TX_SENHA", "SEGREDO-BETA"}});
        // The window opens on active suppliers only, so this name must be missing from the list
        // report.
        fornecedor(3, QStringLiteral("GAMA INATIVA"), {{"TP_SITUACAO", "I"}});
    }
};

// The list prints the suppliers the window shows, in its order.
TEST_F(FornecedoresRelatoriosTest, TheSupplierListPrintsTheRowsShown) {
    abrir();
    janela->mnuRelacao->trigger();
    EXPECT_EQ(modelos, QStringList{"Relação de Fornecedores"});
    // 842 x 595 points is A4 (297 x 210 mm at 72 points per inch) with the long side across.
    EXPECT_TRUE(pdfInfo(pdf).contains(QStringLiteral("842 x 595"))) << "A4 landscape";
    const QString lido = pdfTexto(pdf);
    for (const char* t :
         {"COMERCIAL BOA VISTA LTDA", "Relação de Fornecedores", "Varnoque", "Código", "Nome", "CNPJ",
          "Endereço", "Bairro", "Cidade", "Estado", "Telefone", "Contato", "ACME TOOLS", "11.222.333/0001-81",
          "RUA DAS FLORES, 100", "(11) 3333-4444", "BETA COMERCIAL", "Página 1 de 1"})
        EXPECT_TRUE(lido.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(lido.contains(QStringLiteral("GAMA INATIVA"))) << "the window lists the active ones";
    // The first occurrence of ACME (id 1) must come before BETA's (id 2), the order in which the
    // window shows them.
    EXPECT_LT(lido.indexOf(QStringLiteral("ACME TOOLS")), lido.indexOf(QStringLiteral("BETA COMERCIAL")));
    fotografarPdf(pdf, QStringLiteral("relacao"));
}

// A CNPJ with letters prints as it is kept.
TEST_F(FornecedoresRelatoriosTest, ACnpjWithLettersIsPrintedWithThem) {
    // A CNPJ with letters in it must come out exactly as stored, neither reformatted nor dropped.
    fornecedor(4, QStringLiteral("DELTA ALFANUMERICA"),
               {{"TP_FORNECEDOR", "J"}, {"TX_CNPJ", "ZZ.9XY.8WV/0001-94"}});
    abrir();
    janela->mnuRelacao->trigger();
    const QString lido = pdfTexto(pdf);
    EXPECT_TRUE(lido.contains(QStringLiteral("DELTA ALFANUMERICA")));
    EXPECT_TRUE(lido.contains(QStringLiteral("ZZ.9XY.8WV/0001-94")));
}

TEST_F(FornecedoresRelatoriosTest, TheFormPrintsTheCurrentSupplierOnly) {
    abrir();
    // Moving the cursor to supplier 2 makes BETA the record the form prints.
    fornecedores().locate("ID_FORNECEDOR", 2);
    janela->mnuFicha->trigger();
    EXPECT_EQ(modelos, QStringList{"Formulário de Fornecedores"});
    EXPECT_TRUE(pdfInfo(pdf).contains(QStringLiteral("595 x 842"))) << "A4 portrait";
    const QString lido = pdfTexto(pdf);
    // "Física" is how TP_FORNECEDOR 'F' prints, and "17/05/1980" is DT_NASCIMENTO in
    // day/month/year. The labels are expected even where BETA has no value.
    for (const char* t : {"Ficha de Fornecedor", "BETA COMERCIAL", "Física", "17/05/1980", "CNPJ/CPF",
                          "IE/CI", "Classificação", "Celular", "Contatos", "Complemento"})
        EXPECT_TRUE(lido.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(lido.contains(QStringLiteral("ACME TOOLS")));
    fotografarPdf(pdf, QStringLiteral("ficha"));

    // Everything goes back as it was for the window.
    EXPECT_FALSE(fornecedores().controlsDisabled());
    // Printing the form must hand the window's datasets back enabled. The history table must not
    // stay filtered, and the pipeline must return to AllRows rather than the single current row.
    EXPECT_FALSE(kalvorin->tblFornecedoresContatos.controlsDisabled());
    EXPECT_FALSE(brenmolt->tblFornecedoresHistorico.controlsDisabled());
    EXPECT_FALSE(brenmolt->tblFornecedoresHistorico.filtered());
    EXPECT_EQ(janela->pplFornecedores.linhas().range(), report::DatasetPipeline::Range::AllRows);
    EXPECT_EQ(atual(), "BETA COMERCIAL");
}

// The extranet password and its hint reach no report, not even a layout redesigned to ask.
TEST_F(FornecedoresRelatoriosTest, TheSecretsReachNoReport) {
    abrir();
    // The secrets are kept out by field name: TX_LOGIN, which lives in the same record, is still
    // offered to the reports.
    const QStringList campos = janela->pplFornecedores.fieldNames();
    EXPECT_TRUE(campos.contains("TX_LOGIN"));
    EXPECT_FALSE(campos.contains("TX_SENHA"));
    EXPECT_FALSE(campos.contains("TX_LEMBRETE"));
    janela->pplFornecedores.first();
    // Asking the pipeline for an excluded field returns an invalid QVariant, not the stored text.
    EXPECT_FALSE(janela->pplFornecedores.value("TX_SENHA").isValid());
    EXPECT_FALSE(janela->pplFornecedores.value("TX_LEMBRETE").isValid());

    // A layout that names them prints nothing there.
    report::Layout l = janela->repRelacao.layout();
    // Copying an object from the detail band gives the new fields that band's geometry and font.
    // Only the field and left edge change. The layout needs at least one detail object for this to
    // work.
    report::ReportObject senha = l.detail.objects.front();
    senha.field = QStringLiteral("TX_SENHA");
    senha.left = 0;
    report::ReportObject lembrete = senha;
    lembrete.field = QStringLiteral("TX_LEMBRETE");
    lembrete.left = 50;
    l.detail.objects << senha << lembrete;
    janela->repRelacao.setLayout(l);
    for (QAction* item : {janela->mnuRelacao, janela->mnuFicha}) {
        item->trigger();
        const QString lido = pdfTexto(pdf, false);
        // ACME being present shows the report printed data, so the absence checks after it mean
        // something.
        EXPECT_TRUE(lido.contains(QStringLiteral("ACME TOOLS"))) << item->text().toStdString();
        // "SEGREDO" matches both stored passwords, and "LEMBRETE-" matches the stored hint value
        // "LEMBRETE-ACME".
        EXPECT_FALSE(lido.contains(QStringLiteral("SEGREDO"))) << item->text().toStdString();
        EXPECT_FALSE(lido.contains(QStringLiteral("LEMBRETE-"))) << item->text().toStdString();
    }
    // One model name is recorded per print, so the two triggers give two.
    EXPECT_EQ(modelos.size(), 2);
}

} // namespace
