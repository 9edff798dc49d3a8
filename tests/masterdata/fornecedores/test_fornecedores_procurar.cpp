// How the supplier list is narrowed and searched: the "Selecionar" menu, the search tab with its
// radio groups and titles, and the letter buttons.

#include "masterdata/fornecedores/test_fornecedores_apoio.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/IncrementalSearch.h"

#include <QAction>
#include <QHeaderView>
#include <QRadioButton>
#include <QToolButton>

using namespace fornecedores_teste;

namespace {

class FornecedoresProcurarTest : public FornecedoresTest {
protected:
    // Suppliers 3 and 4 are inactive ('I'). Suppliers 2 and 3 have no e-mail, one as an empty
    // string and one never set. Supplier 4 has no code and no trade name.
    void SetUp() override {
        FornecedoresTest::SetUp();
        fornecedor(1, QStringLiteral("ACME TOOLS"),
                   {{"TX_FANTASIA", "ZETA"},
                    {"CD_FORNECEDOR", "00030"},
                    {"TX_EMAIL", "acme@acme.com"},
                    {"TX_CNPJ", "11.222.333/0001-81"}});
        fornecedor(2, QStringLiteral("BETA COMERCIAL"),
                   {{"TX_FANTASIA", "ALFA"}, {"CD_FORNECEDOR", "00010"}, {"TX_EMAIL", ""}});
        fornecedor(3, QStringLiteral("Casa do Parafuso"),
                   {{"TX_FANTASIA", "MEIO"},
                    {"CD_FORNECEDOR", "00020"},
                    {"TP_SITUACAO", "I"},
                    {"TX_CPF", "529.982.247-25"}});
        fornecedor(4, QStringLiteral("DELTA ACESSÓRIOS"), {{"TP_SITUACAO", "I"}, {"TX_EMAIL", "d@d.com"}});
    }
    // Clicks the radio button found by its object name.
    void procurarPor(const char* radio) { componente<QRadioButton>(radio)->click(); }
};

TEST_F(FornecedoresProcurarTest, TheSelecionarMenuFiltersTheListAndNamesTheSelection) {
    struct Caso {
        QAction* TcadFornecedores::*item;
        QStringList nomes;
        const char* painel;
    };
    // Sem E-Mail lists both supplier 2 (empty e-mail) and supplier 3 (no e-mail at all). Ending on
    // Ativos proves the list can return to its opening selection.
    const Caso casos[] = {
        {&TcadFornecedores::mnuInativos, {"Casa do Parafuso", "DELTA ACESSÓRIOS"}, "Inativos"},
        {&TcadFornecedores::mnuTodos,
         {"ACME TOOLS", "BETA COMERCIAL", "Casa do Parafuso", "DELTA ACESSÓRIOS"},
         "Todos"},
        {&TcadFornecedores::mnuSemEmail, {"BETA COMERCIAL", "Casa do Parafuso"}, "Sem E-Mail"},
        {&TcadFornecedores::mnuAtivos, {"ACME TOOLS", "BETA COMERCIAL"}, "Ativos"},
    };
    abrir();
    EXPECT_EQ(nomesVisiveis(), (QStringList{"ACME TOOLS", "BETA COMERCIAL"}))
        << "the window opens on the active ones";
    for (const Caso& c : casos) {
        QAction* item = janela->*(c.item);
        item->trigger();
        EXPECT_EQ(nomesVisiveis(), c.nomes) << c.painel;
        EXPECT_EQ(painelSelecao(), c.painel);
        // The chosen action shows as checked.
        EXPECT_TRUE(item->isChecked()) << c.painel;
    }
}

// "Exata" orders and searches by the chosen column; the title of the order is drawn bold.
TEST_F(FornecedoresProcurarTest, ProcurarPorOrdersTheListAndSetsTheSearchField) {
    struct Caso {
        const char* radio;
        const char* busca;
        QStringList ordem;
        // Index of the header section drawn bold, read from the header's "secaoNegrito" property.
        // 0 is the name column, which is bold whenever the order is by name.
        int negrito;
    };
    const QStringList porNome{"ACME TOOLS", "BETA COMERCIAL", "Casa do Parafuso", "DELTA ACESSÓRIOS"};
    // Ordering by trade name puts supplier 4, which has none, first. Ordering by code gives the
    // same sequence because of the code set at 433. CPF and CNPJ leave the order by name.
    const Caso casos[] = {
        {"rbtProcurarFantasia",
         "TX_FANTASIA",
         {"DELTA ACESSÓRIOS", "BETA COMERCIAL", "Casa do Parafuso", "ACME TOOLS"},
         1},
        {"rbtProcurarCodigo",
         "CD_FORNECEDOR",
         {"DELTA ACESSÓRIOS", "BETA COMERCIAL", "Casa do Parafuso", "ACME TOOLS"},
         2},
        {"rbtProcurarCPF", "TX_CPF", porNome, 0},
        {"rbtProcurarCNPJ", "TX_CNPJ", porNome, 0},
        {"rbtProcurarNome", "TX_NOME", porNome, 0},
    };
    // Supplier 4 gets the smallest code, 00005, so it leads the code order.
    executar(QStringLiteral("UPDATE KLV_FORNECEDORES SET CD_FORNECEDOR = '00005' WHERE ID_FORNECEDOR = 4"));
    abrir();
    janela->mnuTodos->trigger();
    // Switching to the search tab puts the focus on the search box.
    janela->pcClientes->setCurrentWidget(janela->TabSheet2);
    EXPECT_EQ(janela->focusWidget(), janela->edtProcurar);
    const auto* cabecalho = janela->grdProcurar->horizontalHeader();
    for (const Caso& c : casos) {
        procurarPor(c.radio);
        EXPECT_EQ(janela->edtProcurar->searchField(), c.busca) << c.radio;
        EXPECT_EQ(nomesVisiveis(), c.ordem) << c.radio;
        // Each reorder leaves the cursor on the first record.
        EXPECT_EQ(fornecedores().recNo(), 1) << c.radio;
        EXPECT_EQ(cabecalho->property("secaoNegrito").toInt(), c.negrito) << c.radio;
        EXPECT_EQ(janela->focusWidget(), janela->edtProcurar) << c.radio;
    }
    fotografar(janela, QStringLiteral("procurar"));
}

TEST_F(FornecedoresProcurarTest, TheIncrementalSearchFindsByTheChosenField) {
    abrir();
    janela->mnuTodos->trigger();
    janela->pcClientes->setCurrentWidget(janela->TabSheet2);
    procurarPor("rbtProcurarCodigo");
    // "0002" is a prefix of supplier 3's code, 00020.
    QTest::keyClicks(janela->edtProcurar, QStringLiteral("0002"));
    EXPECT_EQ(atual(), "Casa do Parafuso");
    // Enter opens the record found.
    QTest::keyClick(janela->edtProcurar, Qt::Key_Return);
    EXPECT_EQ(janela->pcClientes->currentWidget(), janela->TabSheet1);
    EXPECT_EQ(atual(), "Casa do Parafuso");
}

// By CNPJ, what is typed is laid on the CNPJ's mask in capitals: a CNPJ with letters is found
// whether it is typed with or without its punctuation, in any case; the box shows it as kept.
TEST_F(FornecedoresProcurarTest, ACnpjWithLettersIsFoundHoweverItIsTyped) {
    // The two CNPJs share their first seven mask characters and differ only in the eighth, 9
    // against 8.
    fornecedor(5, QStringLiteral("OFICINA QUATRO VENTOS"), {{"TX_CNPJ", "K3.M5P.7R9/0001-91"}});
    fornecedor(6, QStringLiteral("OFICINA QUATRO ESTRELAS"), {{"TX_CNPJ", "K3.M5P.7R8/0001-47"}});
    abrir();
    janela->mnuTodos->trigger();
    janela->pcClientes->setCurrentWidget(janela->TabSheet2);
    procurarPor("rbtProcurarCNPJ");
    // Lower case without punctuation, upper case with part of the mask, lower case in full, and
    // digits only. Before each typing, the cursor goes back to the first record under the name
    // order, so each match has to be found anew.
    for (const char* digitado : {"k3m5p7r9", "K3.M5P.7R9/", "k3.m5p.7r9/0001-91", "K3M5P7R9000191"}) {
        procurarPor("rbtProcurarNome");
        fornecedores().first();
        procurarPor("rbtProcurarCNPJ");
        janela->edtProcurar->clear();
        QTest::keyClicks(janela->edtProcurar, QString::fromLatin1(digitado));
        EXPECT_EQ(atual(), "OFICINA QUATRO VENTOS") << digitado;
        EXPECT_EQ(janela->edtProcurar->text(), "K3.M5P.7R9/0001-91") << digitado;
    }
    janela->edtProcurar->clear();
    // Changing only the eighth character reaches the other supplier.
    QTest::keyClicks(janela->edtProcurar, QStringLiteral("k3m5p7r8"));
    EXPECT_EQ(atual(), "OFICINA QUATRO ESTRELAS");

    // Other fields are searched as typed.
    procurarPor("rbtProcurarNome");
    janela->edtProcurar->clear();
    QTest::keyClicks(janela->edtProcurar, QStringLiteral("oficina q"));
    // typedText keeps the lower case that was typed, since no mask applies to names.
    EXPECT_EQ(janela->edtProcurar->typedText(), "oficina q");
}

// "Aproximada" filters by any part of the name, over the whole register; "Exata" lifts it.
TEST_F(FornecedoresProcurarTest, AproximadaFiltersByAnyPartOfTheNameAndExataLiftsIt) {
    abrir();
    janela->pcClientes->setCurrentWidget(janela->TabSheet2);
    procurarPor("rbtProcurarFantasia");
    // Choosing Aproximada clears the search field and keeps the focus in the box.
    componente<QRadioButton>("rbtAproximada")->click();
    EXPECT_TRUE(janela->edtProcurar->searchField().isEmpty());
    EXPECT_EQ(janela->focusWidget(), janela->edtProcurar);
    QTest::keyClicks(janela->edtProcurar, QStringLiteral("ac"));
    // "ac" matches inside "ACESSÓRIOS" as well as at the start of "ACME". Supplier 4 comes first
    // because it has no trade name.
    EXPECT_EQ(nomesVisiveis(), (QStringList{"DELTA ACESSÓRIOS", "ACME TOOLS"}))
        << "any case, inactive ones too, in the order of the trade name";
    // "ace" leaves only supplier 4.
    QTest::keyClicks(janela->edtProcurar, QStringLiteral("e"));
    EXPECT_EQ(nomesVisiveis(), QStringList{"DELTA ACESSÓRIOS"});
    janela->edtProcurar->clear();
    QTest::keyClicks(janela->edtProcurar, QStringLiteral("%"));
    EXPECT_TRUE(nomesVisiveis().isEmpty()) << "'%' is a character, not a pattern";

    // Exata brings back all four suppliers, empties the box, and restores the last chosen field,
    // TX_FANTASIA.
    componente<QRadioButton>("rbtExata")->click();
    EXPECT_EQ(nomesVisiveis().size(), 4) << "every supplier, unfiltered";
    EXPECT_TRUE(janela->edtProcurar->text().isEmpty());
    EXPECT_EQ(painelSelecao(), "Todos");
    EXPECT_EQ(janela->edtProcurar->searchField(), "TX_FANTASIA");
}

// The list is left on its opening selection, so only the two active suppliers show.
TEST_F(FornecedoresProcurarTest, ClickingATitleOrdersByItAndSearchesIt) {
    abrir();
    janela->pcClientes->setCurrentWidget(janela->TabSheet2);
    QHeaderView* cabecalho = janela->grdProcurar->horizontalHeader();
    struct Caso {
        int coluna;
        const char* busca;
        QStringList ordem;
        int negrito;
    };
    const Caso casos[] = {{1, "TX_FANTASIA", {"BETA COMERCIAL", "ACME TOOLS"}, 1},
                          {2, "CD_FORNECEDOR", {"BETA COMERCIAL", "ACME TOOLS"}, 1}, // searched, not ordered
                          {0, "TX_NOME", {"ACME TOOLS", "BETA COMERCIAL"}, 0}};
    for (const Caso& c : casos) {
        // Clicking a title emits sectionClicked, which is the same signal a click on the header
        // sends.
        emit cabecalho->sectionClicked(c.coluna);
        EXPECT_EQ(janela->edtProcurar->searchField(), c.busca) << c.coluna;
        EXPECT_EQ(nomesVisiveis(), c.ordem) << c.coluna;
        EXPECT_EQ(cabecalho->property("secaoNegrito").toInt(), c.negrito) << c.coluna;
    }
}

// In a long list, a supplier typed by name or by code lands far down: its whole record shows, the
// rows around it show in the grid, and the next one is itself too.
TEST_F(FornecedoresProcurarTest, ASupplierFoundFarDownShowsItsWholeRecordByNameOrCode) {
    {
        fb::Transaction tr(conn());
        conn().executeImmediate(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 101; BEGIN WHILE (I <= 3100) DO BEGIN "
                "INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, TX_NOME, CD_FORNECEDOR, TX_FANTASIA, "
                "TX_EMAIL, TP_SITUACAO) VALUES (:I, 'FORNECEDOR ' || LPAD(:I, 5, '0'), "
                "LPAD(CAST(CAST(4000 - :I AS INTEGER) AS VARCHAR(5)), 5, '0'), 'F' || :I, 'f' || :I || "
                "'@f.com', 'A'); I = I + 1; END END"),
            &tr);
        tr.commit();
    }
    abrir();
    janela->mnuTodos->trigger();
    janela->pcClientes->setCurrentWidget(janela->TabSheet2);
    QTest::keyClicks(janela->edtProcurar, QStringLiteral("FORNECEDOR 02500"));
    EXPECT_EQ(atual("CD_FORNECEDOR"), "01500");
    // The rows before the match were not read yet, so the list begins at the match.
    EXPECT_TRUE(fornecedores().moreBefore()) << "the list was read from the match";
    EXPECT_EQ(janela->edtEmail->text(), QStringLiteral("f2500@f.com"));
    ds::Dataset& d = fornecedores();
    // valueAt at index recNo() reads the row after the current one. That row already holds id
    // 2501.
    EXPECT_EQ(d.valueAt(d.recNo(), d.fieldByName(QStringLiteral("TX_FANTASIA"))).toString(), "F2501");
    janela->navPrincipal->button(wdg::NavButton::Next)->click();
    EXPECT_EQ(atual("TX_EMAIL"), QStringLiteral("f2501@f.com"));

    // Searched by code, from its title: the list keeps its order by name.
    emit janela->grdProcurar->horizontalHeader()->sectionClicked(2);
    // Ctrl+A selects the text typed earlier, so the new typing replaces it.
    QTest::keyClick(janela->edtProcurar, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(janela->edtProcurar, QStringLiteral("03700"));
    EXPECT_EQ(atual(), QStringLiteral("FORNECEDOR 00300"));
    EXPECT_EQ(janela->edtEmail->text(), QStringLiteral("f300@f.com"));
    // The row after id 300 is id 301 by name, not the next code, because clicking the code title
    // searched by code without reordering.
    EXPECT_EQ(d.valueAt(d.recNo(), d.fieldByName(QStringLiteral("TX_NOME"))).toString(), "FORNECEDOR 00301");
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(u'|').toStdString();
}

TEST_F(FornecedoresProcurarTest, ALetterFindsTheFirstNameBeginningWithIt) {
    // A second name starting with C, in lower case. Button C must still land on "Casa do
    // Parafuso".
    fornecedor(6, QStringLiteral("casa nova"));
    abrir();
    janela->mnuTodos->trigger();
    struct Caso {
        const char* letra;
        const char* nome;
    };
    for (const Caso c :
         {Caso{"C", "Casa do Parafuso"}, Caso{"D", "DELTA ACESSÓRIOS"}, Caso{"A", "ACME TOOLS"}}) {
        componente<QToolButton>((QByteArray("btnLetra") + c.letra).constData())->click();
        EXPECT_EQ(atual(), QString::fromUtf8(c.nome)) << c.letra;
    }
    // Nothing beginning with Z: the list stays where it was.
    componente<QToolButton>("btnLetraZ")->click();
    // Z matches no name, so the cursor stays on the record found by A.
    EXPECT_EQ(atual(), "ACME TOOLS");
    // In the current order and filter.
    janela->mnuInativos->trigger();
    componente<QToolButton>("btnLetraA")->click();
    // ACME TOOLS is filtered out under Inativos, so A finds nothing and the cursor stays on the
    // inactive list's current record.
    EXPECT_EQ(atual(), "Casa do Parafuso");
}

// The order chosen stays on the shared list after the window closes.
TEST_F(FornecedoresProcurarTest, TheOrderChosenOutlivesTheWindow) {
    abrir();
    janela->pcClientes->setCurrentWidget(janela->TabSheet2);
    procurarPor("rbtProcurarCodigo");
    fechar();
    // The dataset's SQL keeps the code order after the window closes, but its filter is removed.
    EXPECT_TRUE(fornecedores().sql().endsWith(QStringLiteral("ORDER BY CD_FORNECEDOR")));
    EXPECT_FALSE(fornecedores().filtered()) << "the filter goes with the window";
}

} // namespace
