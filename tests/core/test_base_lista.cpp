#include "core/test_base_apoio.h"
#include "core/umstLista.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemTable.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Navigator.h"
#include "platform/widgets/StatusBar.h"

#include <QPushButton>

using teste_base::BaseTest;
using teste_base::liberarPendentes;

namespace {

class TlstFabricantes : public TmstLista {
    Q_OBJECT
public:
    TlstFabricantes(QWidget* owner, ds::Dataset* dataset) : TmstLista(owner), m_dataset(dataset) {
        setWindowTitle(QStringLiteral("Fabricantes"));
    }
    void FormCreate() override {
        TmstLista::FormCreate();
        if (!m_dataset->active()) m_dataset->open();
        dtsDB->setDataset(m_dataset);
        grdLista->setColumns({wdg::GridColumn::of(QStringLiteral("TX_NOME"), QStringLiteral("Nome"), 40)});
    }

private:
    ds::Dataset* m_dataset;
};

class ListaTest : public BaseTest {
protected:
    TlstFabricantes* abrir() {
        auto* frm = TJanela::Nova<TlstFabricantes>(nullptr, fabricantes.get());
        frm->show();
        QApplication::setActiveWindow(frm);
        return frm;
    }
    QString painel(TmstLista* frm, int i) { return frm->stbStatus->panelText(i); }
    QPushButton* botao(TmstLista* frm, const char* nome) { return frm->findChild<QPushButton*>(nome); }
};

TEST_F(ListaTest, TheNavigatorHasTheListsButtonsAndNothingWorksBeforeADataset) {
    QPointer<TmstLista> frm = TJanela::Nova<TmstLista>(nullptr);
    EXPECT_EQ(frm->windowTitle(), "Lista");
    EXPECT_EQ(frm->navPrincipal->visibleButtons(),
              (QList<wdg::NavButton>{wdg::NavButton::First, wdg::NavButton::Last, wdg::NavButton::Insert,
                                     wdg::NavButton::Edit, wdg::NavButton::Post, wdg::NavButton::Cancel,
                                     wdg::NavButton::Delete, wdg::NavButton::Refresh}));
    for (QPushButton* b : frm->navPrincipal->findChildren<QPushButton*>())
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(frm->stbStatus->panelCount(), 3);
    EXPECT_EQ(painel(frm, 2), "USUARIO - DATA HORA");
    EXPECT_FALSE(frm->grdLista->readOnly());
    EXPECT_TRUE(frm->grdLista->allowInsert());
    EXPECT_TRUE(frm->grdLista->enterAsTab());
    delete frm;
}

TEST_F(ListaTest, TheRecordCountUsesTheProgramsThousandsSeparator) {
    fb::Statement inserir(conn());
    inserir.prepare(
        QStringLiteral("INSERT INTO DVO_FABRICANTES (ID_FABRICANTE, TX_NOME) VALUES (:ID, :NOME)"));
    for (int i = 1; i <= 1234; ++i) {
        inserir.setParam(QStringLiteral("ID"), i);
        inserir.setParam(QStringLiteral("NOME"), QStringLiteral("FABRICANTE %1").arg(i, 4, 10, QChar('0')));
        inserir.execute();
    }
    conn().autoCommit();
    TlstFabricantes* frm = abrir();
    EXPECT_EQ(painel(frm, 0), "Registros: 1.234");
    fabricantes->last();
    fabricantes->remove();
    EXPECT_EQ(painel(frm, 0), "Registros: 1.233") << "follows every change";
    frm->close();
}

TEST_F(ListaTest, TheLastEditorShowsTheWholeNameOrTheTimeAlone) {
    usuario(7, QStringLiteral("JOSE CARLOS DA SILVA"));
    const QDateTime quando(QDate(2024, 3, 5), QTime(14, 30, 15));
    fabricante(1, QStringLiteral("A - CONHECIDO"), 7, quando);
    fabricante(2, QStringLiteral("B - DESCONHECIDO"), 999, quando);
    fabricante(3, QStringLiteral("C - SEM USUARIO"), QVariant(), quando);
    const QVariant logado = sistema->tblUsuarios.fieldByName(QStringLiteral("ID_USUARIO")).value();
    TlstFabricantes* frm = abrir();
    const QString esperado[] = {QStringLiteral("JOSE CARLOS DA SILVA - 05/03/2024 14:30:15"),
                                QStringLiteral("05/03/2024 14:30:15"), QStringLiteral("05/03/2024 14:30:15")};
    for (int i = 0; i < 3; ++i) {
        fabricantes->setRecNo(i + 1);
        EXPECT_EQ(painel(frm, 2), esperado[i]) << i;
    }
    EXPECT_EQ(sistema->tblUsuarios.fieldByName(QStringLiteral("ID_USUARIO")).value(), logado)
        << "the logged user's row stays current";
    frm->close();
}

TEST_F(ListaTest, ADatasetWithoutAuditColumnsKeepsThePanel) {
    ds::MemTable tabela;
    tabela.addField(QStringLiteral("TX_NOME"), ds::FieldType::String, 20);
    tabela.open();
    tabela.append();
    tabela.post();
    TlstFabricantes* frm = TJanela::Nova<TlstFabricantes>(nullptr, &tabela);
    EXPECT_EQ(painel(frm, 2), "USUARIO - DATA HORA");
    EXPECT_EQ(painel(frm, 0), "Registros: 1");
    delete frm;
}

TEST_F(ListaTest, ApagarDeletesOnlyOnYesAndNeverThroughTheNavigator) {
    fabricante(1, QStringLiteral("ACME"));
    fabricante(2, QStringLiteral("BETA"));
    TlstFabricantes* frm = abrir();
    mensagens.answer(os::MessageButton::No);
    botao(frm, "btnApagar")->click();
    EXPECT_EQ(mensagens.texts(), QStringList{"Deseja apagar este registro?"});
    EXPECT_EQ(contarFabricantes(), 2);

    mensagens.clear();
    mensagens.answer(os::MessageButton::Yes);
    botao(frm, "btnApagar")->click();
    EXPECT_EQ(mensagens.texts(), QStringList{"Deseja apagar este registro?"}) << "one question only";
    EXPECT_EQ(contarFabricantes(), 1);

    mensagens.clear();
    fabricantes->beforeDelete = [](ds::Dataset&) { throw ds::DatasetError(QStringLiteral("em uso")); };
    mensagens.answer(os::MessageButton::Yes);
    botao(frm, "btnApagar")->click();
    EXPECT_EQ(mensagens.texts(),
              (QStringList{"Deseja apagar este registro?",
                           "Este registro está sendo utilizado pelo sistema e não pode ser apagado"}));
    EXPECT_EQ(contarFabricantes(), 1);
    frm->close();
}

TEST_F(ListaTest, ClosingWithPendingChangesIsRefused) {
    fabricante(1, QStringLiteral("ACME"));
    QPointer<TlstFabricantes> frm = abrir();
    botao(frm, "btnModificar")->click();
    frm->close();
    EXPECT_TRUE(frm->isVisible());
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Existem alterações pendendes, clique em CONFIRMAR ou CANCELAR"});
    EXPECT_EQ(mensagens.boxes.front().kind, os::MessageKind::Plain);
    botao(frm, "btnCancelar")->click();
    frm->close();
    liberarPendentes();
    EXPECT_TRUE(frm.isNull());
}

TEST_F(ListaTest, ActivationAndAtualizarShowWhatOtherWorkstationsCommitted) {
    fabricante(1, QStringLiteral("ACME"));
    TlstFabricantes* frm = abrir();
    fabricante(2, QStringLiteral("BETA"));
    EXPECT_EQ(fabricantes->recordCount(), 1);
    frm->FormActivate();
    EXPECT_EQ(fabricantes->recordCount(), 2);
    fabricante(3, QStringLiteral("GAMA"));
    botao(frm, "btnAtualizar")->click();
    EXPECT_EQ(fabricantes->recordCount(), 3);
    EXPECT_EQ(painel(frm, 0), "Registros: 3");
    frm->close();
}

// Enter stays with the grid; Esc gives up a row being typed and, with nothing pending, closes the
// list, as a desktop's lists do.
TEST_F(ListaTest, EscClosesAListOnlyWithNothingPending) {
    fabricante(1, QStringLiteral("ACME"));
    QPointer<TlstFabricantes> frm = abrir();
    frm->grdLista->setFocus();
    fabricantes->edit();
    QTest::keyClick(frm->focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(frm->isVisible()) << "Esc gives up the row, the list stays";
    EXPECT_FALSE(fabricantes->isEditing());
    QTest::keyClick(frm->focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(frm->grdLista->isAncestorOf(frm->focusWidget()) || frm->focusWidget() == frm->grdLista)
        << "Enter stays with the grid";
    if (fabricantes->isEditing()) fabricantes->cancel();
    QTest::keyClick(frm->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(frm && frm->isVisible()) << "nothing pending: Esc closes the list";
    if (frm) frm->close();
}

} // namespace

#include "test_base_lista.moc"
