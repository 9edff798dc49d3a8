// The "Selecionar" tab: the active suppliers narrowed by its filters, and the marks kept per
// supplier in the database.

#include "masterdata/fornecedores/test_fornecedores_apoio.h"
#include "masterdata/fornecedores/ucadFornecedoresControles.h"
#include "platform/widgets/LookupBox.h"

#include <QAction>
#include <QLineEdit>
#include <QRadioButton>

using namespace fornecedores_teste;

namespace {

// The fixture seeds one cost centre, segment and activity, one city and one state in the place
// lists, and five suppliers, of which only 5 is inactive. It then opens the window on the
// Selecionar tab.
class FornecedoresSelecaoTest : public FornecedoresTest {
protected:
    void SetUp() override {
        FornecedoresTest::SetUp();
        executar(QStringLiteral("INSERT INTO KLV_CENTROSCUSTO (ID_CENTROCUSTO, TX_TITULO, TP_SITUACAO) "
                                "VALUES (10, 'OBRAS', 'A')"));
        executar(
            QStringLiteral("INSERT INTO BRN_SEGMENTOS (ID_SEGMENTO, TX_DESCRICAO) VALUES (20, 'INDÚSTRIA')"));
        executar(
            QStringLiteral("INSERT INTO BRN_ATIVIDADES (ID_ATIVIDADE, TX_DESCRICAO) VALUES (30, 'REVENDA')"));
        // The place lists start with one city and one state and no neighbourhood. The place tests
        // count their rows from these values: 1 city, 0 neighbourhoods, 1 state.
        lugar("BRN_CIDADES", "ID_CIDADE", 1, "São Paulo");
        lugar("BRN_ESTADOS", "ID_ESTADO", 1, "SP");
        fornecedor(1, QStringLiteral("ACME TOOLS"),
                   {{"TX_BAIRRO", "Centro"},
                    {"TX_CIDADE", "São Paulo"},
                    {"TX_ESTADO", "SP"},
                    {"TX_CNPJ", "11.222.333/0001-81"},
                    {"ID_CENTROCUSTO", 10},
                    {"ID_SEGMENTO", 20},
                    {"TL_DESCRICAO", "Ferramentas, parafusos e porcas"}});
        // BETA has a CPF instead of a CNPJ and its state in lower case, "sp", so the state filter
        // must ignore case to find it.
        fornecedor(2, QStringLiteral("BETA COMERCIAL"),
                   {{"TX_BAIRRO", "Vila Nova"},
                    {"TX_CIDADE", "São José dos Campos"},
                    {"TX_ESTADO", "sp"},
                    {"TX_CPF", "529.982.247-25"},
                    {"ID_ATIVIDADE", 30},
                    {"TL_DESCRICAO", "Tintas"}});
        // The accents in the name and city exercise accent-insensitive matching. Casa and O'BRIEN
        // have neither CNPJ nor CPF, and the test expects them under "sem classificação".
        fornecedor(3, QStringLiteral("Casa Ação Ltda"), {{"TX_CIDADE", "Niterói"}, {"TX_ESTADO", "RJ"}});
        // The apostrophe would end a literal pasted into SQL, so this name is found only if the
        // typed text goes in as a bound value.
        fornecedor(4, QStringLiteral("O'BRIEN IMPORTS"), {{"TX_CIDADE", "Santos"}, {"TX_ESTADO", "SP"}});
        // This supplier is inactive, so no selection result may include it, even for "acme" or
        // "são".
        fornecedor(5, QStringLiteral("ACME ANTIGA"), {{"TP_SITUACAO", "I"}, {"TX_CIDADE", "São Paulo"}});
        abrir();
        janela->pcClientes->setCurrentWidget(janela->tabSelecionar);
    }
    void limpar() {
        for (QLineEdit* e : {janela->edtSelNome, janela->edtSelDescricao})
            e->clear();
        for (TComboFiltro* c : {janela->cbxSelBairro, janela->cbxSelCidade, janela->cbxSelEstado})
            c->setEditText({});
        for (wdg::LookupBox* c : {janela->cbxSelCentroCusto, janela->cbxSelSegmento, janela->cbxSelAtividade})
            c->setKey({});
        componente<QRadioButton>("rbtTipoTodos")->click();
    }
    // The lookup is chosen the way a user chooses it: typing a prefix and then leaving with Tab.
    void escolher(wdg::LookupBox* combo, const QString& texto) {
        combo->setFocus();
        QTest::keyClicks(combo, texto);
        QTest::keyClick(combo, Qt::Key_Tab);
    }
    // Each supplier's mark as the database holds it ('-' for none), by id.
    void marcas(const QString& esperado) {
        // COALESCE turns NULL into '-', so each entry reads like "2S" or "3-", for ids 1 to 5 in
        // order.
        QStringList lidas;
        for (int id = 1; id <= 5; ++id)
            lidas << QString::number(id) +
                         valor(QStringLiteral("SELECT COALESCE(TP_SELECIONADO, '-') FROM KLV_FORNECEDORES "
                                              "WHERE ID_FORNECEDOR = :ID"),
                               {{"ID", id}})
                             .toString();
        EXPECT_EQ(lidas.join(' '), esperado);
    }
};

// Each filter narrows the active suppliers; text is matched in any case and accent, and never
// becomes part of the statement.
TEST_F(FornecedoresSelecaoTest, EachFilterNarrowsTheActiveSuppliers) {
    struct Caso {
        const char* descricao;
        std::function<void()> preencher;
        QStringList nomes;
    };
    // Each case lists the active names expected, in window order. For example, "são" matches São
    // Paulo and São José dos Campos but not Niterói. "sp" matches both SP and sp as whole values.
    // "acme" leaves out ACME ANTIGA because it is inactive.
    const std::vector<Caso> casos = {
        {"nome", [&] { janela->edtSelNome->setText("acme"); }, {"ACME TOOLS"}},
        {"nome com acento", [&] { janela->edtSelNome->setText("AÇÃO"); }, {"Casa Ação Ltda"}},
        {"nome com apóstrofo", [&] { janela->edtSelNome->setText("o'brien"); }, {"O'BRIEN IMPORTS"}},
        {"bairro", [&] { janela->cbxSelBairro->setEditText("centr"); }, {"ACME TOOLS"}},
        {"cidade contém",
         [&] { janela->cbxSelCidade->setEditText("são"); },
         {"ACME TOOLS", "BETA COMERCIAL"}},
        {"estado igual",
         [&] { janela->cbxSelEstado->setEditText("sp"); },
         {"ACME TOOLS", "BETA COMERCIAL", "O'BRIEN IMPORTS"}},
        {"descrição", [&] { janela->edtSelDescricao->setText("PARAFUSO"); }, {"ACME TOOLS"}},
        {"centro de custo", [&] { escolher(janela->cbxSelCentroCusto, "OBR"); }, {"ACME TOOLS"}},
        {"segmento", [&] { escolher(janela->cbxSelSegmento, "IND"); }, {"ACME TOOLS"}},
        {"atividade", [&] { escolher(janela->cbxSelAtividade, "REV"); }, {"BETA COMERCIAL"}},
        {"jurídica", [&] { componente<QRadioButton>("rbtTipoJuridica")->click(); }, {"ACME TOOLS"}},
        {"física", [&] { componente<QRadioButton>("rbtTipoFisica")->click(); }, {"BETA COMERCIAL"}},
        {"sem classificação",
         [&] { componente<QRadioButton>("rbtTipoSemClassif")->click(); },
         {"Casa Ação Ltda", "O'BRIEN IMPORTS"}},
        {"cidade e física",
         [&] {
             // The filters combine with AND: "SÃO" leaves ACME and BETA, and física keeps BETA.
             janela->cbxSelCidade->setEditText("SÃO");
             componente<QRadioButton>("rbtTipoFisica")->click();
         },
         {"BETA COMERCIAL"}},
    };
    for (const Caso& c : casos) {
        limpar();
        c.preencher();
        // Messages are cleared just before the click, so any message the fill step raised is not
        // checked.
        mensagens.clear();
        botao("btnSelecionar")->click();
        EXPECT_EQ(nomesVisiveis(), c.nomes) << c.descricao;
        EXPECT_TRUE(mensagens.texts().isEmpty()) << c.descricao;
        // A filtered selection labels the panel "Selecionados". btnSelecionarAtivos labels it
        // "Ativos".
        EXPECT_EQ(painelSelecao(), "Selecionados") << c.descricao;
    }
    fotografar(janela, QStringLiteral("selecionar"));
}

// A search word is not a place: the lists are left as they were.
TEST_F(FornecedoresSelecaoTest, SearchingByAPlaceAddsNothingToTheLists) {
    // These are partial names typed without leaving the boxes. Searching with them must not add
    // "Paulo" or "Nova" to the lists, so the counts stay at their seeded 1 and 0.
    janela->cbxSelCidade->setEditText("Paulo");
    janela->cbxSelBairro->setEditText("Nova");
    botao("btnSelecionar")->click();
    EXPECT_EQ(contar("BRN_CIDADES"), 1);
    EXPECT_EQ(contar("BRN_BAIRROS"), 0);
}

// Leaving a place filter with a name its list lacks adds the name to the list, as the record's own
// place lists do; a name the list has in another case, or nothing typed, adds nothing.
TEST_F(FornecedoresSelecaoTest, LeavingAPlaceFilterWithANewNameAddsItToTheList) {
    // The cases run in order and their effects add up. Campinas brings cities from 1 to 2. Blank
    // text adds nothing. "Vila Nova" brings neighbourhoods from 0 to 1. "sp" matches the existing
    // SP and adds nothing. RJ brings states from 1 to 2.
    struct Caso {
        TComboFiltro* combo;
        const char* digitado;
        const char* tabela;
        int linhas; // rows of the list afterwards
    };
    const Caso casos[] = {
        {janela->cbxSelCidade, "Campinas", "BRN_CIDADES", 2},
        {janela->cbxSelCidade, "   ", "BRN_CIDADES", 2},
        {janela->cbxSelBairro, "Vila Nova", "BRN_BAIRROS", 1},
        {janela->cbxSelEstado, "sp", "BRN_ESTADOS", 1},
        {janela->cbxSelEstado, "RJ", "BRN_ESTADOS", 2},
    };
    for (const Caso& c : casos) {
        limpar();
        // Adding happens on leaving the box, so the text is typed as keystrokes followed by Tab,
        // not set directly.
        c.combo->setFocus();
        QTest::keyClicks(c.combo, QString::fromUtf8(c.digitado));
        QTest::keyClick(c.combo, Qt::Key_Tab);
        EXPECT_NE(janela->focusWidget(), c.combo) << c.digitado;
        EXPECT_EQ(contar(QString::fromLatin1(c.tabela)), c.linhas) << c.digitado;
        // The box keeps the text exactly as typed; for example "sp" is not replaced by the list's
        // "SP".
        EXPECT_EQ(c.combo->currentText(), QString::fromUtf8(c.digitado)) << "what was typed stays";
    }
    EXPECT_EQ(contar("BRN_CIDADES", "TX_NOME = 'Campinas'"), 1);
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join("/").toStdString();

    // The name added is searched like any other.
    limpar();
    // With Campinas now in the list, a contains search for "Paulo" still finds only ACME's São
    // Paulo.
    janela->cbxSelCidade->setEditText("Paulo");
    botao("btnSelecionar")->click();
    EXPECT_EQ(nomesVisiveis(), QStringList{"ACME TOOLS"});
}

TEST_F(FornecedoresSelecaoTest, AnEmptySelectionSaysSoAndShowsTheActiveSuppliersAgain) {
    // OBRAS narrows the selection to ACME. "%" is then matched literally rather than as a
    // wildcard, so nothing matches and the empty-selection message follows.
    escolher(janela->cbxSelCentroCusto, "OBR");
    janela->edtSelNome->setText("%");
    botao("btnSelecionar")->click();
    EXPECT_EQ(mensagens.texts(), QStringList{"NÃO EXISTEM REGISTROS PARA ESTA SELEÇÃO"});
    // After an empty result, the four active suppliers come back and the cost-centre lookup is
    // cleared.
    EXPECT_EQ(nomesVisiveis(),
              (QStringList{"ACME TOOLS", "BETA COMERCIAL", "Casa Ação Ltda", "O'BRIEN IMPORTS"}));
    EXPECT_TRUE(janela->cbxSelCentroCusto->currentText().isEmpty());
    EXPECT_EQ(painelSelecao(), "Selecionados");

    // A state is matched whole: a letter is no state.
    mensagens.clear();
    janela->cbxSelEstado->setEditText("s");
    botao("btnSelecionar")->click();
    EXPECT_EQ(mensagens.texts(), QStringList{"NÃO EXISTEM REGISTROS PARA ESTA SELEÇÃO"});
}

// Selecionar Ativos sets the statement back to every active supplier.
TEST_F(FornecedoresSelecaoTest, SelecionarAtivosShowsEveryActiveSupplierAgain) {
    janela->edtSelNome->setText("acme");
    botao("btnSelecionar")->click();
    // ASSERT stops here if the filter failed, so the count of 4 below really comes from
    // btnSelecionarAtivos.
    ASSERT_EQ(nomesVisiveis(), QStringList{"ACME TOOLS"});
    botao("btnSelecionarAtivos")->click();
    // 4 is suppliers 1 to 4; supplier 5 is inactive.
    EXPECT_EQ(nomesVisiveis().size(), 4);
    EXPECT_EQ(painelSelecao(), "Ativos");
}

// The selection narrows the shared supplier list while the window is open; other windows get
// the whole register back when it closes.
TEST_F(FornecedoresSelecaoTest, TheSelectionGoesWithTheWindow) {
    janela->edtSelNome->setText("acme");
    botao("btnSelecionar")->click();
    fechar();
    fornecedores().open();
    // Reopened after the window closes, the shared dataset shows all 5 suppliers, the inactive one
    // included, not the "acme" selection.
    EXPECT_EQ(nomesVisiveis().size(), 5);
}

TEST_F(FornecedoresSelecaoTest, ATypedListItemThatIsNotInTheListStopsTheSelection) {
    // Text typed but never chosen from the lookup has no key, so the selection stops with a
    // message that names the field.
    janela->cbxSelSegmento->setEditText("NADA");
    botao("btnSelecionar")->click();
    EXPECT_EQ(mensagens.texts().back(), "Escolha o Segmento na lista.");
    EXPECT_EQ(nomesVisiveis().size(), 4) << "the list stays as it was";
}

// Marks live in the database, one per supplier, over the rows the list shows.
TEST_F(FornecedoresSelecaoTest, MarksAreSetOverTheRowsShownAndToggledOneByOne) {
    janela->mnuInativos->trigger();
    botao("btnMarcarTodos")->click();
    marcas("1- 2- 3- 4- 5S");
    janela->mnuTodos->trigger();
    botao("btnMarcarTodos")->click();
    marcas("1S 2S 3S 4S 5S");
    janela->mnuAtivos->trigger();
    botao("btnDesmarcarTodos")->click();
    marcas("1N 2N 3N 4N 5S");

    ASSERT_TRUE(fornecedores().locate("ID_FORNECEDOR", 2));
    // With supplier 2 current, a double-click turns its mark from N to S, and a second
    // double-click turns it back to N.
    emit janela->grdSelecionar->rowDoubleClicked(1);
    marcas("1N 2S 3N 4N 5S");
    emit janela->grdSelecionar->rowDoubleClicked(1);
    marcas("1N 2N 3N 4N 5S");
    // Writing marks leaves the supplier dataset in Browse, not in Edit.
    EXPECT_EQ(fornecedores().state(), ds::DataSetState::Browse);
}

// Nothing that replaces the list or writes marks runs over a record with unsaved changes.
TEST_F(FornecedoresSelecaoTest, NothingRunsWhileTheRecordHasChanges) {
    clicar(wdg::NavButton::Edit);
    fornecedores().fieldByName("TX_NOME").setAsString("ACME MUDADA");
    for (const char* nome : {"btnSelecionar", "btnSelecionarAtivos", "btnMarcarTodos", "btnDesmarcarTodos"}) {
        mensagens.clear();
        botao(nome)->click();
        EXPECT_EQ(mensagens.texts(),
                  QStringList{"Existem alterações pendentes, clique em CONFIRMAR ou CANCELAR."})
            << nome;
        EXPECT_EQ(fornecedores().state(), ds::DataSetState::Edit) << nome;
        EXPECT_EQ(atual(), "ACME MUDADA") << nome;
    }
    // Every mark is still NULL, so neither mark button wrote while the edit was pending.
    marcas("1- 2- 3- 4- 5-");
}

} // namespace
