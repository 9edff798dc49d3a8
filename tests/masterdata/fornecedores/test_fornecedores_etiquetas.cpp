// Mailing labels of the marked suppliers (or of their contacts marked for print): Letter paper,
// three across, starting at the position the user gives.

#include "masterdata/fornecedores/test_fornecedores_apoio.h"
#include "platform/widgets/DbGridModel.h"

#include <QAction>

using namespace fornecedores_teste;

namespace {

// Tolerance for every position check, in the same units as DrawItem::rect.
constexpr double kTol = 0.05;

class FornecedoresEtiquetasTest : public FornecedoresTest {
protected:
    // Suppliers 1 and 2 are marked 'S', and supplier 1 also has a contact and a neighbourhood.
    // Supplier 3 is marked 'N', so it must never reach a label.
    void SetUp() override {
        FornecedoresTest::SetUp();
        fornecedor(1, QStringLiteral("ACME TOOLS"),
                   {{"TP_SELECIONADO", "S"},
                    {"TX_CONTATO", "SR. CARLOS"},
                    {"TX_ENDERECO", "RUA DAS FLORES, 100"},
                    {"TX_BAIRRO", "Centro"},
                    {"TX_CIDADE", "São Paulo"},
                    {"TX_ESTADO", "SP"},
                    {"TX_CEP", "01001-000"}});
        fornecedor(2, QStringLiteral("BETA COMERCIAL"),
                   {{"TP_SELECIONADO", "S"},
                    {"TX_ENDERECO", "AV. BRASIL, 2000"},
                    {"TX_CIDADE", "Campinas"},
                    {"TX_ESTADO", "SP"},
                    {"TX_CEP", "13010-000"}});
        fornecedor(3, QStringLiteral("GAMA DESMARCADA"), {{"TP_SELECIONADO", "N"}});
    }
    // The position box's answer, or a cancel, is set before the menu action runs, so it is ready
    // when the action asks.
    void imprimir(QAction* item, const std::optional<QString>& posicao) {
        if (posicao)
            caixas.responder(*posicao);
        else
            caixas.cancelar();
        item->trigger();
    }
    // Returns the first text item on page pagina whose text is exactly t, or nullptr when none
    // matches. pagina must be a valid page index.
    const report::DrawItem* texto(int pagina, const QString& t) {
        for (const report::DrawItem& it : documento.pages[static_cast<size_t>(pagina)].items)
            if (it.kind == report::DrawItem::Kind::Text && it.text == t) return &it;
        return nullptr;
    }
    // Reads the label table in its stored order as "name/contact", one string per label, blank
    // labels included.
    QStringList contatosImpressos() {
        QStringList nomes;
        ds::MemTable& e = janela->tblEtiquetas;
        for (int i = 0; i < e.recordCount(); ++i)
            nomes << e.valueAt(i, e.fieldByName("TX_NOME")).toString() + '/' +
                         e.valueAt(i, e.fieldByName("TX_CONTATO")).toString();
        return nomes;
    }
    Caixas caixas;
};

// Position 4 leaves the sheet's first row empty: the two labels stand in the second row.
TEST_F(FornecedoresEtiquetasTest, TheLabelsStartAtTheGivenPosition) {
    abrir();
    // Position 4 is the first label of the sheet's second row.
    imprimir(janela->mnuEtiquetasNome, QStringLiteral("4"));
    ASSERT_EQ(caixas.perguntas.size(), 1u);
    EXPECT_EQ(caixas.perguntas[0].titulo, "Impressão de Etiquetas");
    EXPECT_EQ(caixas.perguntas[0].texto, "Posição de Impressão");
    // The box offers "1" as its default position.
    EXPECT_EQ(caixas.perguntas[0].padrao, "1");
    EXPECT_EQ(modelos, QStringList{"Etiquetas de Fornecedores"});
    // Three blank records fill positions 1 to 3, so the first real label lands on position 4.
    EXPECT_EQ(janela->tblEtiquetas.recordCount(), 5) << "three blank labels, then two";

    ASSERT_EQ(documento.pageCount(), 1);
    const report::DrawItem* acme = texto(0, QStringLiteral("ACME TOOLS"));
    const report::DrawItem* beta = texto(0, QStringLiteral("BETA COMERCIAL"));
    ASSERT_TRUE(acme && beta);
    // Supplier 2's label is 73.666 - 5.000 = 68.666 to the right, one column over, in the same
    // row. Both tops sit 25.4 below the position-1 top checked in the cancel case, 12 + 2.381,
    // which is one row down.
    EXPECT_NEAR(acme->rect.left(), 5.000 + 3.440, kTol);
    EXPECT_NEAR(acme->rect.top(), 12 + 25.4 + 2.381, kTol);
    EXPECT_NEAR(beta->rect.left(), 73.666 + 3.440, kTol);
    EXPECT_NEAR(beta->rect.top(), acme->rect.top(), kTol);
    EXPECT_TRUE(acme->font.bold());
    // The name is bold at 8 points. The postal code below it is not bold and sits 19.050 - 2.381
    // lower within the label.
    EXPECT_DOUBLE_EQ(acme->font.pointSizeF(), 8);
    const report::DrawItem* cep = texto(0, QStringLiteral("01001-000"));
    ASSERT_TRUE(cep);
    EXPECT_NEAR(cep->rect.top(), 12 + 25.4 + 19.050, kTol);
    EXPECT_FALSE(cep->font.bold());
    // No item of any kind starts above the second row, allowing for the tolerance.
    for (const report::DrawItem& it : documento.pages[0].items)
        EXPECT_GE(it.rect.top(), 12 + 25.4 - kTol) << "nothing in the first row: " << it.text.toStdString();

    // 612 x 792 points is the Letter page size.
    EXPECT_TRUE(pdfInfo(pdf).contains(QStringLiteral("612 x 792"))) << "Letter paper";
    const QString lido = pdfTexto(pdf);
    for (const char* t : {"ACME TOOLS", "SR. CARLOS", "RUA DAS FLORES, 100", "Centro", "São Paulo",
                          "01001-000", "BETA COMERCIAL", "AV. BRASIL, 2000", "Campinas", "13010-000"})
        EXPECT_TRUE(lido.contains(QString::fromUtf8(t))) << t;
    // The unmarked supplier 3 is absent from the printed text.
    EXPECT_FALSE(lido.contains(QStringLiteral("GAMA")));
    fotografarPdf(pdf, QStringLiteral("etiquetas"));

    // The list then shows the marked suppliers only, until another selection.
    EXPECT_EQ(nomesVisiveis(), (QStringList{"ACME TOOLS", "BETA COMERCIAL"}));
    // Printing also switches the list's selection, and the panel names that selection.
    EXPECT_EQ(painelSelecao(), "Selecionados");
}

// Contacts 1 and 2 of supplier 1 start unmarked. Contact 3 is marked and main. Supplier 2's only
// contact, 4, is unmarked, so supplier 2 must yield no label.
TEST_F(FornecedoresEtiquetasTest, ContactLabelsPrintTheContactsMarkedForPrint) {
    executar(QStringLiteral(
        "INSERT INTO KLV_FORNECEDORES_CONTATOS (ID_CONTATO, ID_FORNECEDOR, TX_NOME, TP_IMPRESSAO, "
        "TP_PRINCIPAL) VALUES (1, 1, 'PEDRO', 'N', 'N')"));
    executar(QStringLiteral(
        "INSERT INTO KLV_FORNECEDORES_CONTATOS (ID_CONTATO, ID_FORNECEDOR, TX_NOME, TP_IMPRESSAO, "
        "TP_PRINCIPAL) VALUES (2, 1, 'ANA', 'N', 'N')"));
    executar(QStringLiteral(
        "INSERT INTO KLV_FORNECEDORES_CONTATOS (ID_CONTATO, ID_FORNECEDOR, TX_NOME, TP_IMPRESSAO, "
        "TP_PRINCIPAL) VALUES (3, 1, 'JOANA', 'S', 'S')"));
    executar(QStringLiteral(
        "INSERT INTO KLV_FORNECEDORES_CONTATOS (ID_CONTATO, ID_FORNECEDOR, TX_NOME, TP_IMPRESSAO) "
        "VALUES (4, 2, 'SEM MARCA', 'N')"));
    abrir();
    // Ana is marked for print in the contacts grid.
    clicar(wdg::NavButton::Edit);
    ds::Dataset& contatos = kalvorin->tblFornecedoresContatos;
    ASSERT_TRUE(contatos.locate("TX_NOME", "ANA"));
    wdg::DbGridModel* modelo = janela->grdContatos->gridModel();
    // The check box column is found by its field rather than a fixed index. The model row is
    // recNo() - 1 because recNo counts from 1 while model rows count from 0.
    const int coluna = modelo->columnOfField("TP_IMPRESSAO");
    ASSERT_GE(coluna, 0);
    EXPECT_EQ(modelo->headerData(coluna, Qt::Horizontal).toString(), "Etiqueta");
    ASSERT_TRUE(
        modelo->setData(modelo->index(contatos.recNo() - 1, coluna), Qt::Checked, Qt::CheckStateRole));
    // The contacts navigator posts the contact first, then the main navigator posts the supplier.
    janela->navContatos->button(wdg::NavButton::Post)->click();
    clicar(wdg::NavButton::Post);
    // The cursor is left on supplier 2 before printing, so the check at 310 shows that printing
    // restores the user's row.
    fornecedores().locate("ID_FORNECEDOR", 2);

    imprimir(janela->mnuEtiquetasContatos, QStringLiteral("1"));
    // The main contact comes first. Contact 1, still unmarked, is left out.
    EXPECT_EQ(contatosImpressos(), (QStringList{"ACME TOOLS/JOANA", "ACME TOOLS/ANA"}))
        << "the main contact first; a supplier without marked contacts gives none";
    EXPECT_EQ(atual(), "BETA COMERCIAL") << "the user's row comes back";
    const QString lido = pdfTexto(pdf);
    EXPECT_TRUE(lido.contains(QStringLiteral("JOANA")));
    EXPECT_FALSE(lido.contains(QStringLiteral("PEDRO")));
}

// A start position must be one of the sheet's labels: anything else prints nothing and changes
// nothing; Cancel starts at the first.
TEST_F(FornecedoresEtiquetasTest, APositionOutsideTheSheetPrintsNothing) {
    abrir();
    // With 30 labels per sheet, the only positions accepted are whole numbers from 1 to 30.
    EXPECT_EQ(janela->EtiquetasPorFolha(), 30);
    // Letters, zero, one past the end, a negative, a decimal comma, and an empty answer are each
    // refused with the same message.
    for (const char* posicao : {"abc", "0", "31", "-2", "2,5", ""}) {
        mensagens.clear();
        imprimir(janela->mnuEtiquetasNome, QString::fromLatin1(posicao));
        EXPECT_EQ(mensagens.texts(),
                  QStringList{"Posição de Impressão inválida: informe um número de 1 a 30."})
            << posicao;
        // No report is built, and the selection and visible list stay as they were.
        EXPECT_TRUE(modelos.isEmpty()) << posicao;
        EXPECT_EQ(painelSelecao(), "Ativos") << posicao;
        EXPECT_EQ(nomesVisiveis().size(), 3) << posicao;
    }
    // Cancel counts as position 1: there are no blank labels, and the top carries no row offset.
    imprimir(janela->mnuEtiquetasNome, std::nullopt);
    EXPECT_EQ(modelos, QStringList{"Etiquetas de Fornecedores"});
    EXPECT_EQ(janela->tblEtiquetas.recordCount(), 2) << "Cancel is position 1";
    ASSERT_TRUE(texto(0, QStringLiteral("ACME TOOLS")));
    EXPECT_NEAR(texto(0, QStringLiteral("ACME TOOLS"))->rect.top(), 12 + 2.381, kTol);
}

TEST_F(FornecedoresEtiquetasTest, WithNoMarkedSupplierTheSheetIsBlank) {
    // Every supplier is unmarked, yet one page is still produced, with no text on it.
    executar(QStringLiteral("UPDATE KLV_FORNECEDORES SET TP_SELECIONADO = 'N'"));
    abrir();
    imprimir(janela->mnuEtiquetasNome, QStringLiteral("1"));
    ASSERT_EQ(documento.pageCount(), 1);
    EXPECT_TRUE(documento.texts(0).isEmpty());
}

} // namespace
