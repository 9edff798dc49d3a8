#include "core/test_base_apoio.h"
#include "core/umstCadastro.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbNumberEdit.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/Navigator.h"
#include "platform/widgets/StatusBar.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using teste_base::BaseTest;
using teste_base::liberarPendentes;

namespace {

// A registration window as the program's are built on the base.
class TcadFabricantes : public TmstCadastro {
    Q_OBJECT
public:
    TcadFabricantes(QWidget* owner, ds::Dataset* dataset) : TmstCadastro(owner), m_dataset(dataset) {
        setWindowTitle(QStringLiteral("Fabricantes"));
        auto* grupo = new QGroupBox(QStringLiteral(" Identificação "), TabSheet1);
        auto* campos = new QFormLayout(grupo);
        campos->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edtCodigo = new wdg::DbEdit(grupo);
        edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
        edtCodigo->setMaximumWidth(110);
        edtNome = new wdg::DbEdit(grupo);
        edtNome->setObjectName(QStringLiteral("edtNome"));
        edtRepresentante = new wdg::DbNumberEdit(grupo);
        edtRepresentante->setObjectName(QStringLiteral("edtRepresentante"));
        edtRepresentante->setMaximumWidth(110);
        edtSituacao = new wdg::DbComboBox(grupo);
        edtSituacao->setObjectName(QStringLiteral("edtSituacao"));
        edtSituacao->setPairs({{QStringLiteral("Ativo"), QStringLiteral("A")},
                               {QStringLiteral("Inativo"), QStringLiteral("I")}});
        edtSituacao->setMaximumWidth(160);
        campos->addRow(QStringLiteral("Código"), edtCodigo);
        campos->addRow(QStringLiteral("Nome"), edtNome);
        campos->addRow(QStringLiteral("Representante (%)"), edtRepresentante);
        campos->addRow(QStringLiteral("Situação"), edtSituacao);
        auto* pagina = new QVBoxLayout(TabSheet1);
        pagina->addWidget(grupo);
        pagina->addStretch(1);
        edtCodigo->setDataSource(dtsDB);
        edtCodigo->setDataField(QStringLiteral("CD_FABRICANTE"));
        edtNome->setDataSource(dtsDB);
        edtNome->setDataField(QStringLiteral("TX_NOME"));
        edtRepresentante->setDataSource(dtsDB);
        edtRepresentante->setDataField(QStringLiteral("PR_REPRESENTANTE"));
        edtSituacao->setDataSource(dtsDB);
        edtSituacao->setDataField(QStringLiteral("TP_SITUACAO"));
    }
    void FormCreate() override {
        TmstCadastro::FormCreate();
        if (!m_dataset->active()) m_dataset->open();
        dtsDB->setDataset(m_dataset);
    }
    wdg::DbEdit* edtCodigo = nullptr;
    wdg::DbEdit* edtNome = nullptr;
    wdg::DbNumberEdit* edtRepresentante = nullptr;
    wdg::DbComboBox* edtSituacao = nullptr;

private:
    ds::Dataset* m_dataset;
};

const QString kPendentes = QStringLiteral("Existem alterações pendentes, clique em CONFIRMAR ou CANCELAR.");

class CadastroTest : public BaseTest {
protected:
    void SetUp() override {
        BaseTest::SetUp();
        fabricante(1, QStringLiteral("ACME"));
        fabricante(2, QStringLiteral("BETA"));
        fabricante(3, QStringLiteral("GAMA"));
    }
    TcadFabricantes* abrir() {
        auto* frm = TJanela::Nova<TcadFabricantes>(nullptr, fabricantes.get());
        frm->show();
        QApplication::setActiveWindow(frm);
        return frm;
    }
    QPushButton* botao(TmstCadastro* frm, const char* nome) { return frm->findChild<QPushButton*>(nome); }
    QString nomeAtual() { return fabricantes->fieldByName(QStringLiteral("TX_NOME")).asString(); }
};

TEST_F(CadastroTest, TheWindowHasItsTabsNavigatorAndPanels) {
    TcadFabricantes* frm = abrir();
    EXPECT_EQ(frm->pcClientes->count(), 2);
    EXPECT_EQ(frm->pcClientes->tabText(0), "&Cadastro");
    EXPECT_EQ(frm->pcClientes->tabText(1), "&Procurar");
    EXPECT_GE(frm->pcClientes->tabBar()->tabRect(0).width(), 130);
    EXPECT_EQ(frm->pcClientes->currentWidget(), frm->TabSheet1);
    EXPECT_EQ(frm->stbStatus->panelCount(), 5);
    const QList<int> larguras{200, 200, 100, 100};
    for (int i = 0; i < larguras.size(); ++i)
        EXPECT_EQ(frm->stbStatus->panel(i)->width(), larguras[i]) << i;
    EXPECT_EQ(frm->navPrincipal->visibleButtons().size(), 10);
    EXPECT_EQ(frm->edtProcurar->searchField(), "TX_NOME");
    EXPECT_TRUE(frm->grdProcurar->rowSelect());
    EXPECT_EQ(sistema->FormularioAtual, "cadFabricantes");

    frm->pcClientes->setCurrentWidget(frm->TabSheet2);
    EXPECT_EQ(frm->focusWidget(), frm->edtProcurar) << "the search tab focuses the search box";
    frm->hide();
    frm->show();
    EXPECT_EQ(frm->pcClientes->currentWidget(), frm->TabSheet1) << "each showing starts on Cadastro";
    frm->close();
}

// Moving, adding, deleting, refreshing and closing are refused while the record has changes.
TEST_F(CadastroTest, PendingChangesRefuseEveryWayOut) {
    const char* botoes[] = {"btnPrimeiro", "btnAnterior", "btnProximo",  "btnUltimo",
                            "btnNovo",     "btnApagar",   "btnAtualizar"};
    for (const char* nome : botoes) {
        QPointer<TcadFabricantes> frm = abrir();
        fabricantes->setRecNo(2);
        botao(frm, "btnModificar")->click();
        frm->edtNome->setFocus();
        frm->edtNome->setText(QStringLiteral("BETA ALTERADO"));
        mensagens.clear();
        botao(frm, nome)->click();
        ASSERT_EQ(mensagens.texts(), QStringList{kPendentes}) << nome;
        EXPECT_EQ(mensagens.boxes.front().kind, os::MessageKind::Confirmation) << nome;
        EXPECT_EQ(mensagens.boxes.front().buttons, std::vector<os::MessageButton>{os::MessageButton::Ok})
            << nome;
        EXPECT_EQ(fabricantes->state(), ds::DataSetState::Edit) << nome << ": still editing";
        EXPECT_EQ(fabricantes->recNo(), 2) << nome;
        EXPECT_EQ(contarFabricantes(), 3) << nome;
        EXPECT_EQ(valor("SELECT TX_NOME FROM DVO_FABRICANTES WHERE ID_FABRICANTE = 2").toString(), "BETA")
            << nome;
        fabricantes->cancel();
        frm->close();
        liberarPendentes();
    }
}

TEST_F(CadastroTest, ClosingWhileInsertingIsRefusedUntilCancelarYes) {
    QPointer<TcadFabricantes> frm = abrir();
    botao(frm, "btnNovo")->click();
    ASSERT_EQ(fabricantes->state(), ds::DataSetState::Insert);
    frm->close();
    EXPECT_TRUE(frm->isVisible());
    EXPECT_EQ(mensagens.texts(), QStringList{kPendentes});

    mensagens.clear();
    mensagens.answer(os::MessageButton::No);
    botao(frm, "btnCancelar")->click();
    EXPECT_EQ(mensagens.texts(), QStringList{"Deseja cancelar as modificações?"});
    EXPECT_EQ(fabricantes->state(), ds::DataSetState::Insert) << "Não: editing goes on";

    mensagens.answer(os::MessageButton::Yes);
    botao(frm, "btnCancelar")->click();
    EXPECT_EQ(fabricantes->state(), ds::DataSetState::Browse);
    mensagens.clear();
    frm->close();
    liberarPendentes();
    EXPECT_TRUE(frm.isNull());
    EXPECT_TRUE(mensagens.texts().isEmpty());
    EXPECT_EQ(contarFabricantes(), 3);
}

TEST_F(CadastroTest, ConfirmarWritesWhatIsBeingTyped) {
    TcadFabricantes* frm = abrir();
    botao(frm, "btnNovo")->click();
    frm->edtNome->setFocus();
    QTest::keyClicks(frm->edtNome, QStringLiteral("DELTA"));
    botao(frm, "btnConfirmar")->click();
    EXPECT_EQ(fabricantes->state(), ds::DataSetState::Browse);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM DVO_FABRICANTES WHERE TX_NOME = 'DELTA'").toInt(), 1);
    frm->close();
}

// Pasted text the database cannot store, or longer than its column, never halts: the save is
// refused naming the field and the record stays in edit with the user's text.
TEST_F(CadastroTest, TextTheDatabaseCannotStoreIsRefusedNamingTheFieldAndKeptInEdit) {
    struct Caso {
        const char* nome;
        QString texto;
        QString trecho;
    };
    const Caso casos[] = {
        {"emoji", QStringLiteral("ACME \U0001F600 LTDA"),
         QStringLiteral("caracteres que o banco de dados não aceita: \U0001F600")},
        {"CJK", QStringLiteral("東京 COMERCIAL"), QStringLiteral("não aceita: 東京")},
        {"maior ou igual", QStringLiteral("PESO ≥ 10"), QStringLiteral("não aceita: ≥")},
        {"longo demais", QString(41, QChar('X')),
         QStringLiteral("no máximo 40 caracteres; o texto informado tem 41")},
    };
    for (const Caso& caso : casos) {
        QPointer<TcadFabricantes> frm = abrir();
        EXPECT_EQ(frm->edtNome->maxLength(), 40) << "the edit holds the column's length";
        fabricantes->locate(QStringLiteral("ID_FABRICANTE"), 2);
        const QString antes = nomeAtual();
        botao(frm, "btnModificar")->click();
        fabricantes->fieldByName(QStringLiteral("TX_NOME")).setAsString(caso.texto); // as a paste would
        mensagens.clear();
        botao(frm, "btnConfirmar")->click();
        ASSERT_EQ(mensagens.boxes.size(), 1u) << caso.nome;
        EXPECT_TRUE(mensagens.boxes[0].text.startsWith(QStringLiteral("O campo 'TX_NOME' ")))
            << caso.nome << ": " << mensagens.boxes[0].text.toStdString();
        EXPECT_TRUE(mensagens.boxes[0].text.contains(caso.trecho))
            << caso.nome << ": " << mensagens.boxes[0].text.toStdString();
        EXPECT_FALSE(mensagens.halted) << caso.nome;
        EXPECT_EQ(fabricantes->state(), ds::DataSetState::Edit) << caso.nome;
        EXPECT_EQ(nomeAtual(), caso.texto) << caso.nome << ": the user's text is kept";
        EXPECT_EQ(valor("SELECT TX_NOME FROM DVO_FABRICANTES WHERE ID_FABRICANTE = 2").toString(), antes);
        // Corrected, it is saved: the code page's own letters and signs are welcome.
        const QString corrigido = QStringLiteral("BETA AÇÃO € %1").arg(caso.nome).left(40);
        fabricantes->fieldByName(QStringLiteral("TX_NOME")).setAsString(corrigido);
        botao(frm, "btnConfirmar")->click();
        EXPECT_EQ(fabricantes->state(), ds::DataSetState::Browse) << caso.nome;
        EXPECT_EQ(valor("SELECT TX_NOME FROM DVO_FABRICANTES WHERE ID_FABRICANTE = 2").toString(), corrigido);
        frm->close();
        liberarPendentes();
    }
}

TEST_F(CadastroTest, ApagarDeletesOnlyOnYes) {
    TcadFabricantes* frm = abrir();
    fabricantes->setRecNo(2);
    mensagens.answer(os::MessageButton::No);
    botao(frm, "btnApagar")->click();
    EXPECT_EQ(mensagens.texts(), QStringList{"Deseja apagar este registro?"});
    EXPECT_EQ(contarFabricantes(), 3);

    mensagens.clear();
    mensagens.answer(os::MessageButton::Yes);
    botao(frm, "btnApagar")->click();
    EXPECT_EQ(mensagens.texts(), QStringList{"Deseja apagar este registro?"}) << "the navigator asks nothing";
    EXPECT_EQ(valor("SELECT COUNT(*) FROM DVO_FABRICANTES WHERE ID_FABRICANTE = 2").toInt(), 0);

    mensagens.clear();
    fabricantes->beforeDelete = [](ds::Dataset&) { throw ds::DatasetError(QStringLiteral("em uso")); };
    mensagens.answer(os::MessageButton::Yes);
    botao(frm, "btnApagar")->click();
    ASSERT_EQ(mensagens.boxes.size(), 2u);
    EXPECT_EQ(mensagens.boxes[1].kind, os::MessageKind::Warning);
    EXPECT_EQ(
        mensagens.boxes[1].text,
        "Este registro está sendo utilizado pelo sistema ou contém dependências e não pode ser apagado");
    EXPECT_EQ(contarFabricantes(), 2);
    frm->close();
}

TEST_F(CadastroTest, TheLastEditorShowsTwelveCharactersOfTheName) {
    usuario(7, QStringLiteral("JOSE CARLOS DA SILVA"));
    usuario(8, QStringLiteral("ANA"));
    const QDateTime quando(QDate(2024, 3, 5), QTime(9, 5, 0));
    fabricante(10, QStringLiteral("X1"), 7, quando);
    fabricante(11, QStringLiteral("X2"), 8, quando);
    fabricante(12, QStringLiteral("X3"), 999, quando);
    TcadFabricantes* frm = abrir();
    const struct {
        int id;
        const char* painel;
    } casos[] = {
        {10, "JOSE CARLOS - 05/03/2024 09:05:00"},
        {11, "ANA - 05/03/2024 09:05:00"},
        {12, "05/03/2024 09:05:00"},
    };
    for (const auto& c : casos) {
        ASSERT_TRUE(fabricantes->locate(QStringLiteral("ID_FABRICANTE"), c.id));
        EXPECT_EQ(frm->stbStatus->panelText(1), c.painel) << c.id;
    }
    frm->close();
}

TEST_F(CadastroTest, ActivationShowsTheDocumentIdentificationOfTheCaption) {
    executar(
        QStringLiteral("INSERT INTO SMV_IDENTIFICACOES (ID_IDENTIFICACAO, TX_FORMULARIO, TX_IDENTIFICACAO) "
                       "VALUES (1, 'Fabricantes', 'FQ-07 rev. 2')"));
    executar(
        QStringLiteral("INSERT INTO SMV_IDENTIFICACOES (ID_IDENTIFICACAO, TX_FORMULARIO, TX_IDENTIFICACAO) "
                       "VALUES (2, 'fabricantes', 'errado')"));
    TcadFabricantes* frm = abrir();
    frm->FormActivate();
    EXPECT_EQ(frm->stbStatus->panelText(4), "FQ-07 rev. 2");
    EXPECT_FALSE(sistema->tblIdentificacaoISO.active());
    frm->close();
}

TEST_F(CadastroTest, ActivationAndAtualizarShowOtherWorkstationsRowsButKeepAnEdit) {
    TcadFabricantes* frm = abrir();
    fabricante(4, QStringLiteral("DELTA"));
    frm->FormActivate();
    EXPECT_EQ(fabricantes->recordCount(), 4);

    fabricante(5, QStringLiteral("EPSILON"));
    botao(frm, "btnAtualizar")->click();
    EXPECT_EQ(fabricantes->recordCount(), 5);
    EXPECT_TRUE(mensagens.texts().isEmpty());
    frm->close();
}

// Opening a window reads its list once: the activation that ends the opening does not read again
// what the window's making has just read. Every later activation reads it again.
TEST_F(CadastroTest, OpeningReadsTheListOnceAndEachLaterActivationAgain) {
    int lidas = 0;
    fabricantes->afterOpen = [&lidas](ds::Dataset&) { ++lidas; };
    fabricantes->beforeRefresh = [&lidas](ds::Dataset&) { ++lidas; };
    TcadFabricantes* frm = abrir();
    ASSERT_TRUE(frm->isActiveWindow());
    EXPECT_EQ(lidas, 1);
    EXPECT_EQ(fabricantes->recordCount(), 3);

    fabricante(4, QStringLiteral("DELTA"));
    QEvent desativar(QEvent::WindowDeactivate), ativar(QEvent::WindowActivate);
    QApplication::sendEvent(frm, &desativar);
    QApplication::sendEvent(frm, &ativar);
    EXPECT_EQ(lidas, 2);
    EXPECT_EQ(fabricantes->recordCount(), 4);
    frm->close();
}

TEST_F(CadastroTest, EnterMovesOnEscDoesNothing) {
    QPointer<TcadFabricantes> frm = abrir();
    frm->edtCodigo->setFocus();
    QTest::keyClick(frm->edtCodigo, Qt::Key_Return);
    EXPECT_EQ(frm->focusWidget(), frm->edtNome);
    QTest::keyClick(frm->edtNome, Qt::Key_Escape);
    EXPECT_TRUE(frm->isVisible()) << "Esc does not close a record window";
    frm->edtNome->setProperty("tag", 1);
    QTest::keyClick(frm->edtNome, Qt::Key_Return);
    EXPECT_EQ(frm->focusWidget(), frm->edtNome) << "a control tagged 1 keeps its Enter";
    frm->close();
}

TEST_F(CadastroTest, ClosingSwitchesTheFilterOffAndCommits) {
    QPointer<TcadFabricantes> frm = abrir();
    fabricantes->setFilter(ds::Condition::eq(QStringLiteral("TX_NOME"), QStringLiteral("ACME")));
    fabricantes->setFiltered(true);
    ASSERT_EQ(fabricantes->recordCount(), 1);
    frm->close();
    EXPECT_FALSE(fabricantes->filtered());
    EXPECT_EQ(fabricantes->recordCount(), 3);
}

// The record window as a user sees it (QUINDAR_CAPTURAS names a folder to save the picture in).
TEST_F(CadastroTest, TheFormIsLaidOutTidily) {
    TcadFabricantes* frm = abrir();
    frm->resize(760, 480);
    QCoreApplication::processEvents();
    const int direita = frm->edtCodigo->geometry().left();
    for (QWidget* w : std::initializer_list<QWidget*>{frm->edtNome, frm->edtRepresentante, frm->edtSituacao})
        EXPECT_EQ(w->geometry().left(), direita) << w->objectName().toStdString() << ": the fields line up";
    for (QPushButton* b : frm->navPrincipal->findChildren<QPushButton*>())
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->objectName().toStdString();
    const QString pasta = qEnvironmentVariable("QUINDAR_CAPTURAS");
    if (!pasta.isEmpty()) frm->grab().save(QDir(pasta).filePath(QStringLiteral("cadastro.png")));
    frm->close();
}

} // namespace

#include "test_base_cadastro.moc"
