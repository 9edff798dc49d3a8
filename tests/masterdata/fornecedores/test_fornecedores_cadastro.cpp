// The supplier record: its window, the Adicionar / Modificar / Confirmar / Cancelar / Apagar
// lifecycle, the ledger-account switch, person or company, duplicate names, documents, the
// places that grow and the e-mail button.

#include "masterdata/fornecedores/test_fornecedores_apoio.h"
#include "masterdata/fornecedores/ucadFornecedoresControles.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/IncrementalSearch.h"

#include <QAction>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QUrl>

using namespace fornecedores_teste;

namespace {

// Expected text when Adicionar is pressed while another record has unsaved changes. It is compared
// whole, so any change to the window's wording breaks the test that uses it.
const QString kPendentes = QStringLiteral("Existem alterações pendentes, clique em CONFIRMAR ou CANCELAR.");

// Receives what the desktop would open.
class Navegador : public QObject {
    Q_OBJECT
public:
    // URLs in the order they were handed over; the e-mail test reads only the size and the first
    // entry.
    QList<QUrl> abertos;
public slots:
    // The slot is named by string in QDesktopServices::setUrlHandler, so its name and its const
    // QUrl& parameter must stay as they are or Qt cannot find the handler.
    void abrir(const QUrl& url) { abertos << url; }
};

// Adds two fixed patterns to compare with partesHabilitadas. janela, sistema, kalvorin and
// mensagens come from the base fixture.
class FornecedoresCadastroTest : public FornecedoresTest {
protected:
    // Whether each part of the record can be edited now: heading, Cadastro, Informações,
    // Financeiro.
    QList<bool> partesHabilitadas() {
        // The list is compared element by element with todas and nenhuma, so the heading,
        // Cadastro, Informações, Financeiro order must stay fixed.
        return {janela->pnlCabecalho->isEnabled(), janela->TabSheet1->isEnabled(),
                janela->tabInformacoes->isEnabled(), janela->tabFinanceiro->isEnabled()};
    }
    // All four parts editable, as expected in Insert or Edit state.
    const QList<bool> todas{true, true, true, true};
    // All four parts locked, as expected right after opening and after each Confirmar, Cancelar or
    // Apagar that succeeds.
    const QList<bool> nenhuma{false, false, false, false};
};

// Seeds one company in São Paulo with one contact so the tabs have rows to draw, photographs the
// record tab and two others, then checks the structure.
TEST_F(FornecedoresCadastroTest, TheWindowShowsItsTabsPanelsAndMenusAndStartsBrowsing) {
    fornecedor(1, QStringLiteral("ACME TOOLS"), {{"TP_FORNECEDOR", "J"}, {"TX_CIDADE", "São Paulo"}});
    executar(QStringLiteral(
        "INSERT INTO KLV_FORNECEDORES_CONTATOS (ID_CONTATO, ID_FORNECEDOR, TX_NOME, TX_SETOR, "
        "TX_EMAIL, TP_IMPRESSAO) VALUES (1, 1, 'JOANA SILVA', 'COMPRAS', 'joana@acme.com', 'S')"));
    abrir();
    fotografar(janela, QStringLiteral("cadastro"));
    // Each tab is brought to the front before its snapshot, which is named after the tab widget's
    // object name.
    for (QWidget* aba : {janela->tabInformacoes, janela->tabFinanceiro}) {
        janela->pcClientes->setCurrentWidget(aba);
        fotografar(janela, aba->objectName());
    }
    // Puts the first tab back so the later currentIndex check expects 0 after the snapshots.
    janela->pcClientes->setCurrentIndex(0);
    EXPECT_EQ(janela->windowTitle(), "Fornecedores");
    EXPECT_EQ(sistema->FormularioAtual, "cadFornecedores");

    // abas gets every tab text and visiveis only those shown; a hidden tab still counts in
    // count().
    QStringList abas, visiveis;
    for (int i = 0; i < janela->pcClientes->count(); ++i) {
        abas << janela->pcClientes->tabText(i);
        if (janela->pcClientes->isTabVisible(i)) visiveis << janela->pcClientes->tabText(i);
    }
    // The ampersands mark mnemonic letters and are part of the compared text.
    EXPECT_EQ(abas, (QStringList{"&Cadastro", "Informações", "Financeiro", "Produtos", "Descrição",
                                 "&Histórico", "Selecionar", "&Procurar"}));
    EXPECT_FALSE(visiveis.contains("&Histórico")) << "the history is not this program's";
    EXPECT_EQ(janela->pcClientes->currentIndex(), 0);

    // The window opens in Browse, so the heading and three record tabs are locked while Produtos,
    // Descrição, Selecionar and TabSheet2 stay enabled.
    EXPECT_EQ(partesHabilitadas(), nenhuma);
    EXPECT_FALSE(janela->tabHistorico->isEnabled());
    for (QWidget* sempre :
         {janela->tabProdutos, janela->tabDescricao, janela->tabSelecionar, janela->TabSheet2})
        EXPECT_TRUE(sempre->isEnabled()) << sempre->objectName().toStdString();

    // Six status panels; painelSelecao reads the one naming the active filter, which must agree
    // with the checked menu entry.
    EXPECT_EQ(janela->stbStatus->panelCount(), 6);
    EXPECT_EQ(painelSelecao(), "Ativos");
    EXPECT_TRUE(janela->mnuAtivos->isChecked());
    EXPECT_EQ(janela->mnuBuscarCep->shortcut(), QKeySequence(Qt::Key_F2));
    // ASSERT stops the test before front() and back() are read on a list of the wrong size; the
    // buttons run A to Z.
    ASSERT_EQ(janela->btnLetras.size(), 26);
    EXPECT_EQ(janela->btnLetras.front()->text(), "A");
    EXPECT_EQ(janela->btnLetras.back()->text(), "Z");
    // The extranet secrets are typed blind.
    EXPECT_EQ(janela->edtSenha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(janela->edtLembrete->echoMode(), QLineEdit::Password);
}

// The supplier number comes from its series: typed only when the series is manual.
TEST_F(FornecedoresCadastroTest, TheCodeEditIsTypedOnlyUnderAManualSeries) {
    // Each case pairs the series' TP_AUTOMATICO flag with whether the code edit should accept
    // typing.
    struct Caso {
        const char* automatica;
        bool editavel;
    };
    // The series table is emptied on each pass so only one KLV_FORNECEDORES row exists when the
    // window opens. The window is closed at the end so the next pass opens a new one that reads
    // the new flag.
    for (const Caso c : {Caso{"S", false}, Caso{"N", true}}) {
        executar(QStringLiteral("DELETE FROM SIS_NUMERACAO"));
        executar(QStringLiteral("INSERT INTO SIS_NUMERACAO (TX_TABELA, TP_AUTOMATICO, CD_NUMERACAO) "
                                "VALUES ('KLV_FORNECEDORES', :A, '00007')"),
                 {{"A", QString::fromLatin1(c.automatica)}});
        abrir();
        // Three signs must agree: read-only, strong focus policy and white base colour. 'S' gives
        // none of them and 'N' gives all three.
        EXPECT_EQ(janela->edtCodigo->readOnly(), !c.editavel) << c.automatica;
        EXPECT_EQ(janela->edtCodigo->focusPolicy() == Qt::StrongFocus, c.editavel) << c.automatica;
        // Under 'S' only inequality with white is checked, not any particular colour.
        EXPECT_EQ(janela->edtCodigo->palette().color(QPalette::Active, QPalette::Base) == QColor(Qt::white),
                  c.editavel)
            << c.automatica;
        fechar();
    }
}

// From each activation until the close, supplier posts keep their ledger accounts in step.
TEST_F(FornecedoresCadastroTest, TheLedgerSwitchIsOnFromActivationUntilClose) {
    // Seeded with another value so the test can see opening overwrite it with "C".
    kalvorin->TelaOrigem = QStringLiteral("P");
    abrir();
    EXPECT_EQ(kalvorin->TelaOrigem, "C");
    // Overwritten again to mimic another window changing it, so only a new activation of this
    // window can restore "C".
    kalvorin->TelaOrigem = QStringLiteral("P"); // a chart window was made meanwhile
    QWidget outra;
    outra.show();
    // Another shown window is made active first, so activating janela afterwards is a real change
    // of active window.
    QApplication::setActiveWindow(&outra);
    QApplication::setActiveWindow(janela);
    EXPECT_EQ(kalvorin->TelaOrigem, "C") << "every activation sets it again";
    fechar();
    // After closing, the value is empty, not the "P" it held before opening.
    EXPECT_TRUE(kalvorin->TelaOrigem.isEmpty());
}

// Full insert path: Insert opens every part and puts focus on the name, and Post saves the record
// and locks the parts again.
TEST_F(FornecedoresCadastroTest, AdicionarAndConfirmarCreateTheSupplierWithItsNumberAndAccount) {
    abrir();
    clicar(wdg::NavButton::Insert);
    EXPECT_EQ(fornecedores().state(), ds::DataSetState::Insert);
    EXPECT_EQ(partesHabilitadas(), todas);
    EXPECT_EQ(janela->focusWidget(), janela->edtNome);
    QTest::keyClicks(janela->edtNome, QStringLiteral("NOVA DISTRIBUIDORA"));
    clicar(wdg::NavButton::Post);

    EXPECT_EQ(fornecedores().state(), ds::DataSetState::Browse);
    EXPECT_EQ(partesHabilitadas(), nenhuma);
    // With an empty series the first supplier gets "00001", five digits padded with zeros.
    EXPECT_EQ(
        valor("SELECT CD_FORNECEDOR FROM KLV_FORNECEDORES WHERE TX_NOME = 'NOVA DISTRIBUIDORA'").toString(),
        "00001");
    // The account is reached through the supplier's ID_PLANOCONTA. Its title is the supplier's
    // name and its classification is "2.1.01".
    EXPECT_EQ(valor("SELECT P.CD_CLASSIFICACAO || ' ' || P.TX_TITULO FROM KLV_PLANOCONTAS P "
                    "JOIN KLV_FORNECEDORES F ON F.ID_PLANOCONTA = P.ID_PLANOCONTA")
                  .toString(),
              "2.1.01 NOVA DISTRIBUIDORA");
    // A clean save shows no message at all.
    EXPECT_TRUE(mensagens.texts().isEmpty());
}

// Three spaces count as no name, so the name check must trim before testing.
TEST_F(FornecedoresCadastroTest, ConfirmarWithoutANameIsRefusedAndTheRecordStaysOpen) {
    abrir();
    clicar(wdg::NavButton::Insert);
    QTest::keyClicks(janela->edtNome, QStringLiteral("   "));
    clicar(wdg::NavButton::Post);
    // Exactly one message. The record stays in Insert with focus on the name, and no row reaches
    // the table.
    EXPECT_EQ(mensagens.texts(), QStringList{"Não é possível cadastrar um fornecedor sem o NOME"});
    EXPECT_EQ(fornecedores().state(), ds::DataSetState::Insert);
    EXPECT_EQ(partesHabilitadas(), todas);
    EXPECT_EQ(janela->focusWidget(), janela->edtNome);
    EXPECT_EQ(contar("KLV_FORNECEDORES"), 0);
}

// A post the database refuses leaves the record open for the user to mend.
TEST_F(FornecedoresCadastroTest, APostTheDatabaseRefusesLeavesTheRecordOpen) {
    // A database exception and a trigger refuse only the name RECUSADO, so the window's own checks
    // pass and the refusal comes from the database.
    executar(QStringLiteral("CREATE EXCEPTION E_FORNECEDOR_RECUSADO 'Fornecedor recusado'"));
    executar(QStringLiteral("CREATE TRIGGER TR_FORNECEDOR_RECUSADO FOR KLV_FORNECEDORES BEFORE INSERT AS "
                            "BEGIN IF (NEW.TX_NOME = 'RECUSADO') THEN EXCEPTION E_FORNECEDOR_RECUSADO; END"));
    abrir();
    clicar(wdg::NavButton::Insert);
    QTest::keyClicks(janela->edtNome, QStringLiteral("RECUSADO"));
    clicar(wdg::NavButton::Post);
    // Only that some message appears is checked, because the database words the error.
    EXPECT_FALSE(mensagens.texts().isEmpty()) << "the database error is shown";
    EXPECT_EQ(fornecedores().state(), ds::DataSetState::Insert);
    EXPECT_EQ(partesHabilitadas(), todas);
    // atual() with no argument is compared with the supplier's name throughout this file.
    EXPECT_EQ(atual(), "RECUSADO") << "what was typed is kept";
}

// The stored name is replaced by selecting all of it and typing over it.
TEST_F(FornecedoresCadastroTest, CancelarAsksFirstAndNoGoesOnEditing) {
    fornecedor(1, QStringLiteral("ACME TOOLS"));
    abrir();
    clicar(wdg::NavButton::Edit);
    EXPECT_EQ(partesHabilitadas(), todas);
    janela->edtNome->setFocus();
    janela->edtNome->selectAll();
    QTest::keyClicks(janela->edtNome, QStringLiteral("ACME MUDADA"));

    // The answer is queued before the click because the question is asked during the click.
    mensagens.answer(os::MessageButton::No);
    clicar(wdg::NavButton::Cancel);
    // No leaves the record in Edit with every part open.
    EXPECT_EQ(mensagens.texts(), QStringList{"Deseja cancelar as modificações?"});
    EXPECT_EQ(fornecedores().state(), ds::DataSetState::Edit);
    EXPECT_EQ(partesHabilitadas(), todas);

    // Yes reverts both the record on screen and the table row to the stored name.
    mensagens.answer(os::MessageButton::Yes);
    clicar(wdg::NavButton::Cancel);
    EXPECT_EQ(fornecedores().state(), ds::DataSetState::Browse);
    EXPECT_EQ(partesHabilitadas(), nenhuma);
    EXPECT_EQ(atual(), "ACME TOOLS");
    EXPECT_EQ(valor("SELECT TX_NOME FROM KLV_FORNECEDORES").toString(), "ACME TOOLS");
}

// Adding while another record has changes would save them without the name check.
TEST_F(FornecedoresCadastroTest, AdicionarWhileEditingIsRefused) {
    // The name is emptied, which is the case the comment above describes: a save here would skip
    // the name check.
    fornecedor(1, QStringLiteral("ACME TOOLS"));
    abrir();
    clicar(wdg::NavButton::Edit);
    janela->edtNome->setFocus();
    janela->edtNome->selectAll();
    QTest::keyClick(janela->edtNome, Qt::Key_Delete);
    clicar(wdg::NavButton::Insert);
    // The refusal leaves Edit state and the stored name untouched.
    EXPECT_EQ(mensagens.texts(), QStringList{kPendentes});
    EXPECT_EQ(fornecedores().state(), ds::DataSetState::Edit);
    EXPECT_EQ(valor("SELECT TX_NOME FROM KLV_FORNECEDORES").toString(), "ACME TOOLS");
}

// The contact being typed belongs to the record: it is confirmed or dropped with it.
TEST_F(FornecedoresCadastroTest, ConfirmarAndCancelarTakeTheContactBeingTypedAlong) {
    fornecedor(1, QStringLiteral("ACME TOOLS"));
    abrir();
    // The contacts dataset is reached through kalvorin, so its state is checked along with the
    // supplier's.
    ds::Dataset& contatos = kalvorin->tblFornecedoresContatos;
    struct Caso {
        wdg::NavButton botao;
        const char* nome;
        int gravados;
    };
    // Post must keep JOANA as one row of supplier 1, and Cancel must drop PEDRO, leaving zero
    // rows.
    for (const Caso c : {Caso{wdg::NavButton::Post, "JOANA", 1}, Caso{wdg::NavButton::Cancel, "PEDRO", 0}}) {
        clicar(wdg::NavButton::Edit);
        // A contact row is opened through the contacts' own navigator and its name set directly on
        // the field, so it is still in Insert when the main button is clicked.
        janela->navContatos->button(wdg::NavButton::Insert)->click();
        contatos.fieldByName("TX_NOME").setAsString(QString::fromLatin1(c.nome));
        clicar(c.botao);
        EXPECT_EQ(fornecedores().state(), ds::DataSetState::Browse) << c.nome;
        EXPECT_EQ(contatos.state(), ds::DataSetState::Browse) << c.nome;
        EXPECT_EQ(
            contar("KLV_FORNECEDORES_CONTATOS",
                   QStringLiteral("TX_NOME = '%1' AND ID_FORNECEDOR = 1").arg(QString::fromLatin1(c.nome))),
            c.gravados)
            << c.nome;
    }
    // janela tests false after fechar, which the test reads as the window having closed with
    // nothing pending.
    fechar();
    EXPECT_FALSE(janela) << "nothing is left pending";
}

// Company unless 'F': three edits, their captions and masks follow the type at once.
TEST_F(FornecedoresCadastroTest, PersonOrCompanyRebindsTheDocumentIdentityAndDateEdits) {
    // Each case lists what a type letter gives: the label and field for the document, identity and
    // date, plus the document mask.
    struct Caso {
        const char* tipo;
        const char* documento;
        const char* campoDocumento;
        const char* mascara;
        const char* identidade;
        const char* campoIdentidade;
        const char* data;
        const char* campoData;
    };
    // An empty type behaves like "J". In Qt mask terms, 9 is a required digit, N a required letter
    // or digit, > raises to capitals and ;_ shows blanks as underscores.
    const Caso casos[] = {
        {"F", "CPF", "TX_CPF", "999.999.999-99;_", "Carteira Identidade", "TX_CI", "Data de Nascimento",
         "DT_NASCIMENTO"},
        {"J", "CNPJ", "TX_CNPJ", ">NN.NNN.NNN/NNNN-99;_", "Inscrição Estadual", "TX_IE", "Data de Fundação",
         "DT_FUNDACAO"},
        {"", "CNPJ", "TX_CNPJ", ">NN.NNN.NNN/NNNN-99;_", "Inscrição Estadual", "TX_IE", "Data de Fundação",
         "DT_FUNDACAO"},
    };
    // Ids 1, 2 and 3 follow the order of casos, so the supplier with the empty type is id 3.
    int id = 0;
    for (const Caso& c : casos) {
        ++id;
        fornecedor(id, QStringLiteral("FORNECEDOR %1").arg(id),
                   {{"TP_FORNECEDOR", QString::fromLatin1(c.tipo)}});
    }
    abrir();
    for (const Caso& c : casos) {
        ASSERT_TRUE(fornecedores().locate("TP_FORNECEDOR", QString::fromLatin1(c.tipo))) << c.tipo;
        // For the empty type the record is then found by id 3, so the checks do not depend on
        // where a search for an empty type lands.
        if (!*c.tipo) fornecedores().locate("ID_FORNECEDOR", 3);
        EXPECT_EQ(janela->lblCnpjcpf->text(), QString::fromUtf8(c.documento)) << c.tipo;
        EXPECT_EQ(janela->edtCnpjcpf->dataField(), c.campoDocumento) << c.tipo;
        EXPECT_EQ(janela->edtCnpjcpf->inputMask(), c.mascara) << c.tipo;
        EXPECT_EQ(janela->lblCiIe->text(), QString::fromUtf8(c.identidade)) << c.tipo;
        EXPECT_EQ(janela->edtCiIe->dataField(), c.campoIdentidade) << c.tipo;
        EXPECT_EQ(janela->lblDtNascDtFund->text(), QString::fromUtf8(c.data)) << c.tipo;
        EXPECT_EQ(janela->edtDtNascDtFund->dataField(), c.campoData) << c.tipo;
    }
}

// The CNPJ stays in TX_CNPJ while the edit is rebound to TX_CPF, and both columns are saved.
TEST_F(FornecedoresCadastroTest, SwitchingACompanyToAPersonKeepsItsCnpj) {
    fornecedor(1, QStringLiteral("ACME TOOLS"), {{"TP_FORNECEDOR", "J"}, {"TX_CNPJ", "11.222.333/0001-81"}});
    abrir();
    EXPECT_EQ(janela->edtCnpjcpf->text(), "11.222.333/0001-81");
    clicar(wdg::NavButton::Edit);
    janela->cbxTipoFornecedor->setFocus();
    // Home picks the first entry of the type combo and End the last; the tests rely on that order.
    QTest::keyClick(janela->cbxTipoFornecedor, Qt::Key_Home); // "Física"
    EXPECT_EQ(atual("TP_FORNECEDOR"), "F");
    EXPECT_EQ(janela->lblCnpjcpf->text(), "CPF");
    EXPECT_EQ(janela->edtCnpjcpf->dataField(), "TX_CPF");
    // "..-" is the CPF mask's punctuation over an empty field.
    EXPECT_EQ(janela->edtCnpjcpf->text(), "..-") << "the person has no CPF yet";
    digitar(janela->edtCnpjcpf, QStringLiteral("52998224725"));
    clicar(wdg::NavButton::Post);
    // Both documents are saved side by side: the new CPF formatted by its mask and the CNPJ as it
    // was.
    EXPECT_EQ(valor("SELECT TX_CPF || ' ' || TX_CNPJ FROM KLV_FORNECEDORES").toString(),
              "529.982.247-25 11.222.333/0001-81");
}

// A CNPJ with letters is typed key by key under the mask AA.AAA.AAA/AAAA-DD, lower case raised to
// capitals, checked by the program's CNPJ rule and saved with its letters; a letter offered where
// a check digit goes is not taken.
TEST_F(FornecedoresCadastroTest, AnAlphanumericCnpjIsTypedCheckedAndSavedWithItsLetters) {
    abrir();
    clicar(wdg::NavButton::Insert);
    QTest::keyClicks(janela->edtNome, QStringLiteral("OFICINA QUATRO VENTOS"));
    janela->cbxTipoFornecedor->setFocus();
    // The type is set to J before typing, so the edit already holds the company mask.
    QTest::keyClick(janela->cbxTipoFornecedor, Qt::Key_End); // "Jurídica"
    ASSERT_EQ(atual("TP_FORNECEDOR"), "J");
    EXPECT_EQ(janela->lblCnpjcpf->text(), "CNPJ");
    // Cleared so only what the CNPJ entry raises is counted.
    mensagens.clear();
    // Sixteen keys are offered. K3, M5P, 7R9 and 0001 fill the letter positions in capitals, then
    // x and y are refused at the check-digit positions while 9 and 1 are taken, giving -91.
    digitar(janela->edtCnpjcpf, QStringLiteral("k3m5p7r90001x9y1"));
    EXPECT_EQ(janela->edtCnpjcpf->text(), "K3.M5P.7R9/0001-91");
    EXPECT_EQ(mensagens.texts(), QStringList());
    clicar(wdg::NavButton::Post);
    EXPECT_EQ(fornecedores().state(), ds::DataSetState::Browse);
    EXPECT_EQ(valor("SELECT TX_CNPJ FROM KLV_FORNECEDORES").toString(), "K3.M5P.7R9/0001-91");

    // Wrong check digits get the window's message, whatever the alphabet.
    clicar(wdg::NavButton::Edit);
    // The same CNPJ with its check digits swapped to 19 is refused on leaving, and focus returns
    // to the edit.
    digitar(janela->edtCnpjcpf, QStringLiteral("K3M5P7R9000119"));
    EXPECT_EQ(mensagens.texts(), QStringList{"CNPJ Inválido"});
    EXPECT_EQ(janela->focusWidget(), janela->edtCnpjcpf);
}

// A masked edit left blank writes no value, not the mask's punctuation.
TEST_F(FornecedoresCadastroTest, AMaskedEditLeftBlankWritesNothing) {
    // A stored CEP is erased and the field left by Tab before saving.
    fornecedor(1, QStringLiteral("ACME TOOLS"), {{"TP_FORNECEDOR", "J"}, {"TX_CEP", "01001-000"}});
    abrir();
    clicar(wdg::NavButton::Edit);
    janela->edtCep->setFocus();
    janela->edtCep->selectAll();
    QTest::keyClick(janela->edtCep, Qt::Key_Delete);
    QTest::keyClick(janela->edtCep, Qt::Key_Tab);
    clicar(wdg::NavButton::Post);
    // The column reads NULL, not an empty string and not the mask's punctuation.
    EXPECT_TRUE(valor("SELECT TX_CEP FROM KLV_FORNECEDORES").isNull());
}

TEST_F(FornecedoresCadastroTest, ANameOrTradeNameThatBeginsAnExistingOneIsWarnedOfWhileAdding) {
    // The names cover accented letters, an apostrophe and a trade name. Each case adds a record,
    // types, checks the messages and cancels.
    fornecedor(1, QStringLiteral("ACME TOOLS"), {{"TX_FANTASIA", "FERRAMENTAS ACME"}});
    fornecedor(2, QStringLiteral("AÇÚCAR UNIÃO"));
    fornecedor(3, QStringLiteral("O'BRIEN IMPORTS"));
    struct Caso {
        const char* edit;
        const char* digitado;
        QStringList avisos;
    };
    // The match is at the start of the name and ignores case, also for accented letters. % and _
    // are matched literally, and an apostrophe does not break the search.
    const Caso casos[] = {
        {"edtNome", "ACME", {"Nome em DUPLICIDADE: ACME TOOLS"}},
        {"edtNome", "acme t", {"Nome em DUPLICIDADE: ACME TOOLS"}},
        {"edtNome", "açúcar", {"Nome em DUPLICIDADE: AÇÚCAR UNIÃO"}},
        {"edtNome", "O'BRIEN", {"Nome em DUPLICIDADE: O'BRIEN IMPORTS"}},
        {"edtNome", "TOOLS", {}},  // the match is at the start only
        {"edtNome", "ACME%S", {}}, // what is typed is text, not a pattern
        {"edtNome", "AC_E", {}},
        {"edtFantasia", "ferramentas", {"Nome Fantasia em DUPLICIDADE: FERRAMENTAS ACME"}},
    };
    abrir();
    for (const Caso& c : casos) {
        clicar(wdg::NavButton::Insert);
        mensagens.clear();
        // componente looks up the edit by its object name.
        digitar(componente(c.edit), QString::fromUtf8(c.digitado));
        EXPECT_EQ(mensagens.texts(), c.avisos) << c.digitado;
        EXPECT_EQ(fornecedores().state(), ds::DataSetState::Insert) << "a warning only";
        // Yes answers the cancel question so each case starts again from Browse.
        mensagens.answer(os::MessageButton::Yes);
        clicar(wdg::NavButton::Cancel);
    }

    // An existing supplier renamed is not checked.
    fornecedores().locate("ID_FORNECEDOR", 2);
    clicar(wdg::NavButton::Edit);
    mensagens.clear();
    janela->edtNome->setFocus();
    janela->edtNome->selectAll();
    digitar(janela->edtNome, QStringLiteral("ACME"));
    EXPECT_TRUE(mensagens.texts().isEmpty());
}

// The documents are checked on leaving their edits, the CNPJ or CPF by what is typed (14
// characters a CNPJ, 11 a CPF) whatever the type; a wrong CNPJ or CPF is refused by Confirmar, a
// wrong state registration only warned of.
TEST_F(FornecedoresCadastroTest, DocumentsAreCheckedOnLeavingAndAWrongCnpjOrCpfIsNotSaved) {
    // Each case sets the type, the state, which edit is typed into, the text and the expected
    // warning.
    struct Caso {
        const char* tipo;
        const char* edit;
        const char* estado;
        const char* digitado;
        const char* aviso; // empty: none
    };
    // Valid and refused entries differ only in their last digits, so the check digits decide.
    // Lower-case letters in a CNPJ pass like capitals. The same registration passes under SP,
    // fails under RJ and asks for a state when none is set.
    const Caso casos[] = {
        {"F", "edtCnpjcpf", "", "52998224725", ""},
        {"F", "edtCnpjcpf", "", "52998224724", "CPF Inválido"},
        {"J", "edtCnpjcpf", "", "11222333000181", ""},
        {"J", "edtCnpjcpf", "", "11222333000182", "CNPJ Inválido"},
        {"J", "edtCnpjcpf", "", "ab1cd2ef3g4h71", ""},
        {"J", "edtCnpjcpf", "", "AB1CD2EF3G4H17", "CNPJ Inválido"},
        {"J", "edtCiIe", "SP", "110.042.490.114", ""},
        {"J", "edtCiIe", "RJ", "110.042.490.114", "Inscrição Estadual Inválida"},
        {"J", "edtCiIe", "SP", "ISENTO", ""},
        {"J", "edtCiIe", "", "110.042.490.114", "Informe o ESTADO para conferir a Inscrição Estadual."},
        {"F", "edtCiIe", "SP", "12.345.678-X", ""}, // a person's identity card is not checked
        // By length, under the company's mask or with no type at all.
        {"", "edtCnpjcpf", "", "11222333000182", "CNPJ Inválido"},
        {"", "edtCnpjcpf", "", "52998224725", ""},
        {"J", "edtCnpjcpf", "", "52998224724", "CPF Inválido"},
        {"J", "edtCnpjcpf", "", "1122233300", "CNPJ Inválido"},
    };
    abrir();
    int id = 0;
    for (const Caso& c : casos) {
        ++id;
        // A new supplier per case, named CASO 01 to CASO 15 with two digits, so the names stay
        // distinct.
        fornecedor(
            id, QStringLiteral("CASO %1").arg(id, 2, 10, QLatin1Char('0')),
            {{"TP_FORNECEDOR", QString::fromLatin1(c.tipo)}, {"TX_ESTADO", QString::fromLatin1(c.estado)}});
        // Refreshed so the dataset sees the row inserted after the window opened.
        fornecedores().refresh();
        ASSERT_TRUE(fornecedores().locate("ID_FORNECEDOR", id));
        clicar(wdg::NavButton::Edit);
        mensagens.clear();
        QWidget* edit = componente(c.edit);
        digitar(edit, QString::fromUtf8(c.digitado));
        const QStringList esperado = *c.aviso ? QStringList{QString::fromUtf8(c.aviso)} : QStringList{};
        EXPECT_EQ(mensagens.texts(), esperado) << c.digitado << " " << c.estado;
        // Of the expected texts only "Inscrição Estadual Inválida" ends in lida, so focus is
        // checked here only for that case. A bad CNPJ or CPF has its focus checked after Confirmar
        // instead.
        if (*c.aviso && QString::fromUtf8(c.aviso).endsWith(QStringLiteral("lida"))) {
            EXPECT_EQ(janela->focusWidget(), edit) << "back to the edit: " << c.digitado;
        }
        mensagens.clear();
        clicar(wdg::NavButton::Post);
        // For a bad CNPJ or CPF, Confirmar repeats the warning, keeps editing and puts focus on
        // the edit, and the test then cancels with Yes. A registration that was only warned of is
        // saved.
        const bool documento = QLatin1String(c.edit) == QLatin1String("edtCnpjcpf");
        if (documento && *c.aviso) {
            EXPECT_EQ(mensagens.texts(), esperado) << "Confirmar names the field: " << c.digitado;
            EXPECT_TRUE(fornecedores().isEditing()) << "not saved: " << c.digitado;
            EXPECT_EQ(janela->focusWidget(), edit);
            mensagens.answer(os::MessageButton::Yes);
            clicar(wdg::NavButton::Cancel);
        }
        // Every case must end in Browse, whether it was saved or cancelled.
        EXPECT_EQ(fornecedores().state(), ds::DataSetState::Browse) << c.digitado;
    }
    // Neither refused document reached the table in its formatted form.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KLV_FORNECEDORES WHERE TX_CPF = '529.982.247-24' OR "
                    "TX_CNPJ = '11.222.333/0001-82'")
                  .toInt(),
              0);
}

// A new supplier nobody gave a type becomes a company when a CNPJ is typed.
TEST_F(FornecedoresCadastroTest, ANewSupplierTypedACnpjIsACompany) {
    // Adding leaves the type empty, and typing a valid 14-digit CNPJ sets it to J with no message.
    abrir();
    clicar(wdg::NavButton::Insert);
    QTest::keyClicks(janela->edtNome, QStringLiteral("OFICINA"));
    ASSERT_EQ(atual("TP_FORNECEDOR"), "");
    digitar(janela->edtCnpjcpf, QStringLiteral("11222333000181"));
    EXPECT_EQ(atual("TP_FORNECEDOR"), "J");
    EXPECT_TRUE(mensagens.texts().isEmpty());
    clicar(wdg::NavButton::Post);
    // The CNPJ is saved formatted by the company mask.
    EXPECT_EQ(valor("SELECT TP_FORNECEDOR || ' ' || TX_CNPJ FROM KLV_FORNECEDORES").toString(),
              "J 11.222.333/0001-81");
}

// Changing the state after the registration does not check it again.
TEST_F(FornecedoresCadastroTest, ChangingTheStateDoesNotCheckTheRegistrationAgain) {
    // Both states are listed so RJ can be picked in the combo.
    lugar("BRN_ESTADOS", "ID_ESTADO", 1, "SP");
    lugar("BRN_ESTADOS", "ID_ESTADO", 2, "RJ");
    fornecedor(1, QStringLiteral("ACME TOOLS"), {{"TP_FORNECEDOR", "J"}, {"TX_ESTADO", "SP"}});
    abrir();
    clicar(wdg::NavButton::Edit);
    // This number passes under SP; moving to RJ, where the same number was refused earlier, raises
    // no message.
    digitar(janela->edtCiIe, QStringLiteral("110.042.490.114"));
    digitar(janela->cbxEstado, QStringLiteral("RJ"));
    EXPECT_EQ(atual("TX_ESTADO"), "RJ");
    EXPECT_TRUE(mensagens.texts().isEmpty());
}

TEST_F(FornecedoresCadastroTest, ApagarRemovesTheSupplierWithEverythingItOwns) {
    // A second supplier and a product, so the test can show that rows belonging to others survive.
    fornecedor(1, QStringLiteral("ACME TOOLS"));
    fornecedor(2, QStringLiteral("BETA"));
    executar(QStringLiteral(
        "INSERT INTO DVO_PRODUTOS (ID_PRODUTO, CD_PRODUTO, TX_DESCRICAO) VALUES (7, '7', 'PARAFUSO')"));
    abrir();
    // Its ledger account comes with its first post from this window.
    clicar(wdg::NavButton::Edit);
    clicar(wdg::NavButton::Post);
    ASSERT_EQ(contar("KLV_PLANOCONTAS"), 1);
    // Rows owned by supplier 1 in five tables, plus one contact of supplier 2.
    for (const char* sql :
         {"INSERT INTO KLV_FORNECEDORES_CONTATOS (ID_CONTATO, ID_FORNECEDOR, TX_NOME) VALUES (1, 1, 'JOANA')",
          "INSERT INTO KLV_FORNECEDORES_CONTATOS (ID_CONTATO, ID_FORNECEDOR, TX_NOME) VALUES (2, 1, 'PEDRO')",
          "INSERT INTO KLV_FORNECEDORES_CONTATOS (ID_CONTATO, ID_FORNECEDOR, TX_NOME) VALUES (3, 2, 'OUTRO')",
          "INSERT INTO KLV_FORNECEDORES_BANCOS (ID_REFERENCIA, ID_FORNECEDOR, TX_BANCO) VALUES (1, 1, "
          "'BANCO')",
          "INSERT INTO KLV_FORNECEDORES_COMERCIAIS (ID_REFERENCIA, ID_FORNECEDOR, TX_EMPRESA) VALUES (1, 1, "
          "'X')",
          "INSERT INTO BRN_FORNECEDORES_HISTORICO (ID_HISTORICO, ID_FORNECEDOR) VALUES (1, 1)",
          "INSERT INTO DVO_PRODUTOS_FORNECEDORES (ID_PRODUTO, ID_FORNECEDOR) VALUES (7, 1)"})
        executar(QString::fromLatin1(sql));
    // Refresh so the contacts dataset shows the two rows inserted without it.
    clicar(wdg::NavButton::Refresh);
    ASSERT_EQ(kalvorin->tblFornecedoresContatos.recordCount(), 2);

    // With No the question is still asked and nothing is removed.
    mensagens.answer(os::MessageButton::No);
    clicar(wdg::NavButton::Delete);
    EXPECT_EQ(mensagens.texts(), QStringList{"Todos dados desse FORNECEDOR serão apagados. Confirma?"});
    EXPECT_EQ(contar("KLV_FORNECEDORES_CONTATOS"), 3) << "Não deletes nothing";

    // After clear no No is queued, and the test expects this second Delete to go through.
    mensagens.clear();
    clicar(wdg::NavButton::Delete);
    EXPECT_EQ(mensagens.texts(), QStringList{"Todos dados desse FORNECEDOR serão apagados. Confirma?"});
    EXPECT_EQ(contar("KLV_FORNECEDORES"), 1);
    // Only supplier 1's rows go: three contacts become one, and its other owned rows and its
    // account are removed.
    EXPECT_EQ(contar("KLV_FORNECEDORES_CONTATOS"), 1) << "another supplier's contact stays";
    for (const char* tabela : {"KLV_FORNECEDORES_BANCOS", "KLV_FORNECEDORES_COMERCIAIS",
                               "BRN_FORNECEDORES_HISTORICO", "DVO_PRODUTOS_FORNECEDORES", "KLV_PLANOCONTAS"})
        EXPECT_EQ(contar(QString::fromLatin1(tabela)), 0) << tabela;
    EXPECT_EQ(fornecedores().state(), ds::DataSetState::Browse);
    // The window moves to the remaining supplier, BETA, and locks every part.
    EXPECT_EQ(atual(), "BETA");
    EXPECT_EQ(partesHabilitadas(), nenhuma);
}

// The supplier and what it owns go together: a refused delete keeps every row.
TEST_F(FornecedoresCadastroTest, AnApagarTheDatabaseRefusesKeepsEveryRow) {
    fornecedor(1, QStringLiteral("ACME TOOLS"));
    executar(QStringLiteral(
        "INSERT INTO KLV_FORNECEDORES_CONTATOS (ID_CONTATO, ID_FORNECEDOR, TX_NOME) VALUES (1, 1, 'JOANA')"));
    executar(QStringLiteral("CREATE EXCEPTION E_FORNECEDOR_EM_USO 'Fornecedor em uso'"));
    // The trigger refuses every supplier delete, so the contact removal must be undone along with
    // it.
    executar(QStringLiteral("CREATE TRIGGER TR_FORNECEDOR_EM_USO FOR KLV_FORNECEDORES BEFORE DELETE AS "
                            "BEGIN EXCEPTION E_FORNECEDOR_EM_USO; END"));
    abrir();
    clicar(wdg::NavButton::Delete);
    // At least two messages, the question and the refusal; the exact count is not fixed.
    EXPECT_GE(mensagens.texts().size(), 2) << "the question, then the database's refusal";
    EXPECT_EQ(contar("KLV_FORNECEDORES"), 1);
    EXPECT_EQ(contar("KLV_FORNECEDORES_CONTATOS"), 1);
    // After the refusal, the contacts dataset shows JOANA again.
    EXPECT_EQ(kalvorin->tblFornecedoresContatos.recordCount(), 1) << "the contact shows again";
    EXPECT_EQ(atual(), "ACME TOOLS");
}

TEST_F(FornecedoresCadastroTest, TheEmailButtonOpensTheAddressOnlyWhenThereIsOne) {
    Navegador navegador;
    // Qt hands every mailto URL to navegador.abrir instead of the desktop; the handler is removed
    // at the end so later tests use the default again.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &navegador, "abrir");
    fornecedor(1, QStringLiteral("ACME TOOLS"), {{"TX_EMAIL", "compras@acme.com.br"}});
    fornecedor(2, QStringLiteral("BETA"));
    abrir();
    clicar(wdg::NavButton::Edit);
    EXPECT_TRUE(janela->btnEmail->isEnabled());
    // One click gives exactly one URL, built as mailto: followed by the stored address.
    janela->btnEmail->click();
    ASSERT_EQ(navegador.abertos.size(), 1);
    EXPECT_EQ(navegador.abertos.front(), QUrl(QStringLiteral("mailto:compras@acme.com.br")));
    clicar(wdg::NavButton::Post);
    fornecedores().locate("ID_FORNECEDOR", 2);
    // BETA has no address, so the button is disabled.
    EXPECT_FALSE(janela->btnEmail->isEnabled());
    clicar(wdg::NavButton::Edit);
    // Mixed case is stored in lower case, and the button turns on while still editing.
    digitar(janela->edtEmail, QStringLiteral("Vendas@Beta.COM"));
    EXPECT_EQ(atual("TX_EMAIL"), "vendas@beta.com") << "typed in lower case";
    EXPECT_TRUE(janela->btnEmail->isEnabled());
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

// The profile, segment and activity buttons open their list windows over this one.
TEST_F(FornecedoresCadastroTest, TheListButtonsOpenTheirListWindows) {
    fornecedor(1, QStringLiteral("ACME TOOLS"));
    abrir();
    // Caixas catches the dialogs: janelas records their names and outras receives each dialog so
    // its parent can be recorded.
    Caixas caixas;
    QList<QWidget*> donos;
    caixas.outras = [&](QDialog* lista) { donos << lista->parentWidget(); };
    clicar(wdg::NavButton::Edit);
    for (QToolButton* b : {janela->btnPerfil, janela->btnSegmento, janela->btnAtividade})
        b->click();
    // The names follow the order of the clicks.
    EXPECT_EQ(caixas.janelas, (QStringList{"cadPerfisFornecedores", "cadSegmentos", "cadAtividades"}));
    EXPECT_EQ(donos, (QList<QWidget*>{janela, janela, janela}));
}

// The payables credited to the supplier's own ledger account, with the form of payment by name.
TEST_F(FornecedoresCadastroTest, FinanceiroListsThePayablesOfTheSuppliersAccount) {
    // The suppliers are linked to accounts 50 and 51; only payments with ID_CONTA_CREDITO 50
    // belong to ACME.
    fornecedor(1, QStringLiteral("ACME TOOLS"), {{"ID_PLANOCONTA", 50}});
    fornecedor(2, QStringLiteral("BETA"), {{"ID_PLANOCONTA", 51}});
    executar(QStringLiteral(
        "INSERT INTO KLV_FORMASPAGAMENTO (ID_FORMAPAGAMENTO, TX_DESCRICAO) VALUES (3, 'BOLETO')"));
    // Payment 1 fills every shown column except the payment date. Payment 2 is credited to BETA
    // and must not appear.
    for (const char* sql : {"INSERT INTO KLV_PAGAMENTOS (ID_PAGAMENTO, CD_DEBITO, TX_DESCRICAO, "
                            "DT_VENCIMENTO, CD_CREDITO, VL_DOCUMENTO, "
                            "ID_CONTA_CREDITO, ID_FORMA_CREDITO) VALUES (1, 'NF 10', 'PARCELA 1/2', "
                            "'2024-04-10', 'BOL 7', 1234.5, 50, 3)",
                            "INSERT INTO KLV_PAGAMENTOS (ID_PAGAMENTO, CD_DEBITO, TX_DESCRICAO, "
                            "VL_DOCUMENTO, ID_CONTA_CREDITO) "
                            "VALUES (2, 'NF 99', 'DE OUTRO', 10, 51)"})
        executar(QString::fromLatin1(sql));
    abrir();
    const QAbstractItemModel* m = janela->grdPagamentos->model();
    QStringList titulos, celulas;
    for (int c = 0; c < m->columnCount(); ++c) {
        titulos << m->headerData(c, Qt::Horizontal).toString();
        celulas << m->index(0, c).data().toString();
    }
    EXPECT_EQ(titulos, (QStringList{"Doc. Débito", "Descrição", "Dt. Vencimento", "Doc. Crédito",
                                    "Dt. Pagamento", "Vl. Documento", "Forma de Crédito"}));
    EXPECT_EQ(m->rowCount(), 1);
    // The due date is shown day first, 1234.5 as 1.234,50 and form 3 by its description BOLETO.
    // The missing payment date is shown as an empty cell.
    EXPECT_EQ(celulas,
              (QStringList{"NF 10", "PARCELA 1/2", "10/04/2024", "BOL 7", "", "1.234,50", "BOLETO"}));
    EXPECT_TRUE(janela->grdPagamentos->readOnly());
}

// A place typed that its list lacks joins the list; the list's own spelling is kept.
TEST_F(FornecedoresCadastroTest, PlacesTypedThatTheListsLackAreAdded) {
    // The lists start with only Centro and SP; the city and country lists are empty.
    lugar("BRN_BAIRROS", "ID_BAIRRO", 1, "Centro");
    lugar("BRN_ESTADOS", "ID_ESTADO", 1, "SP");
    fornecedor(1, QStringLiteral("ACME TOOLS"));
    struct Caso {
        const char* combo;
        const char* digitado;
        const char* campo;
        const char* gravado; // null: the field is cleared
        const char* tabela;
        int linhas; // rows of the list afterwards
        bool aviso;
    };
    // The cases run in order on one record, so later cases see what earlier ones added. Vila Nova
    // is added, making 2 neighbourhoods. centro matches Centro and keeps the list's spelling,
    // still 2. Campinas and Brasil each become the first row of their list, and rj adds RJ, making
    // 2 states.
    const Caso casos[] = {
        {"cbxBairro", "Vila Nova", "TX_BAIRRO", "Vila Nova", "BRN_BAIRROS", 2, false},
        {"cbxBairro", "centro", "TX_BAIRRO", "Centro", "BRN_BAIRROS", 2, false},
        {"cbxCidade", "Campinas", "TX_CIDADE", "Campinas", "BRN_CIDADES", 1, false},
        {"cbxPais", "Brasil", "TX_PAIS", "Brasil", "BRN_PAISES", 1, false},
        {"cbxEstado", "rj", "TX_ESTADO", "RJ", "BRN_ESTADOS", 2, false},
        // The combo holds its field's two letters: a third one is not taken.
        {"cbxEstado", "rjo", "TX_ESTADO", "RJ", "BRN_ESTADOS", 2, false},
    };
    abrir();
    clicar(wdg::NavButton::Edit);
    for (const Caso& c : casos) {
        mensagens.clear();
        auto* combo = componente<TComboLugar>(c.combo);
        combo->setFocus();
        combo->lineEdit()->selectAll();
        // Typing over the selected text replaces the field's value, and Tab leaves the combo.
        QTest::keyClicks(combo, QString::fromUtf8(c.digitado));
        QTest::keyClick(combo, Qt::Key_Tab);
        EXPECT_EQ(atual(c.campo), QString::fromUtf8(c.gravado)) << c.digitado;
        EXPECT_EQ(contar(QString::fromLatin1(c.tabela)), c.linhas) << c.digitado;
        EXPECT_EQ(!mensagens.texts().isEmpty(), c.aviso)
            << c.digitado << ": " << mensagens.texts().join("/").toStdString();
        if (c.aviso) {
            EXPECT_EQ(janela->focusWidget(), combo) << "the text stays to be mended";
            combo->lineEdit()->setText(QStringLiteral("RJ"));
        }
    }
    clicar(wdg::NavButton::Post);
    // The saved values are the last ones each field got: Centro, Campinas, RJ and Brasil.
    EXPECT_EQ(valor("SELECT TX_BAIRRO || '/' || TX_CIDADE || '/' || TX_ESTADO || '/' || TX_PAIS FROM "
                    "KLV_FORNECEDORES")
                  .toString(),
              "Centro/Campinas/RJ/Brasil");
}

// A place the record holds shows even when the list does not have it.
TEST_F(FornecedoresCadastroTest, APlaceTheListLacksStillShows) {
    // Sé and São Paulo are on the record but in no list; they show as stored, and opening does not
    // add Sé to BRN_BAIRROS.
    fornecedor(1, QStringLiteral("ACME TOOLS"), {{"TX_BAIRRO", "Sé"}, {"TX_CIDADE", "São Paulo"}});
    abrir();
    EXPECT_EQ(janela->cbxBairro->currentText(), "Sé");
    EXPECT_EQ(janela->cbxCidade->currentText(), "São Paulo");
    EXPECT_EQ(contar("BRN_BAIRROS"), 0);
}

} // namespace

#include "test_fornecedores_cadastro.moc"
