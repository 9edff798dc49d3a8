#include "WidgetTest.h"

#include "platform/widgets/DbEdit.h"
#include "platform/widgets/Navigator.h"

#include <QPushButton>

using namespace wdg;
using widgets_test::WidgetTest;

namespace {

class Nav : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        nav = new Navigator(form.get());
        nav->setObjectName(QStringLiteral("navPrincipal"));
        layout->addWidget(nav);
        edt = new DbEdit(form.get());
        edt->setObjectName(QStringLiteral("edtDescricao"));
        edt->setDataSource(dtsProdutos.get());
        edt->setDataField(QStringLiteral("TX_DESCRICAO"));
        layout->addWidget(edt);
    }
    QPushButton* btn(const char* name) { return form->findChild<QPushButton*>(name); }
    // The enabled buttons, by object name.
    QStringList enabled() {
        QStringList out;
        for (NavButton b :
             {NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last, NavButton::Insert,
              NavButton::Edit, NavButton::Post, NavButton::Cancel, NavButton::Delete, NavButton::Refresh})
            if (nav->button(b)->isEnabled()) out << nav->button(b)->objectName();
        return out;
    }
    Navigator* nav = nullptr;
    DbEdit* edt = nullptr;
};

TEST_F(Nav, ButtonsCarryTheirNamesCaptionsAndHints) {
    const QStringList expected[] = {
        {"btnPrimeiro", "Primeiro"},   {"btnAnterior", "Anterior"}, {"btnProximo", "Próximo"},
        {"btnUltimo", "Último"},       {"btnNovo", "Adicionar"},    {"btnModificar", "Modificar"},
        {"btnConfirmar", "Confirmar"}, {"btnCancelar", "Cancelar"}, {"btnApagar", "Apagar"},
        {"btnAtualizar", "Atualizar"},
    };
    for (const QStringList& e : expected) {
        QPushButton* b = btn(e[0].toUtf8().constData());
        ASSERT_TRUE(b) << e[0].toStdString();
        EXPECT_EQ(b->text(), e[1]);
        EXPECT_EQ(b->toolTip(), e[1]);
        EXPECT_FALSE(b->isEnabled()) << "nothing works before a dataset is bound";
        EXPECT_TRUE(b->autoDefault()); // Enter presses the one that has the focus
    }
    nav->setVisibleButtons({NavButton::Insert, NavButton::Delete, NavButton::Post, NavButton::Cancel});
    nav->setCaption(NavButton::Insert, QStringLiteral("Inserir"));
    EXPECT_EQ(nav->visibleButtons(),
              (QList<NavButton>{NavButton::Insert, NavButton::Post, NavButton::Cancel, NavButton::Delete}));
    EXPECT_EQ(btn("btnNovo")->text(), QStringLiteral("Inserir"));
    EXPECT_EQ(btn("btnNovo")->toolTip(), QStringLiteral("Inserir"));
    EXPECT_TRUE(btn("btnPrimeiro")->isHidden());
}

TEST_F(Nav, ButtonsAreEnabledByTheDatasetState) {
    nav->setDataSource(dtsProdutos.get());
    EXPECT_EQ(enabled(), QStringList{});
    produtos->open();
    const QStringList browseFirst{"btnProximo",   "btnUltimo", "btnNovo",
                                  "btnModificar", "btnApagar", "btnAtualizar"};
    EXPECT_EQ(enabled(), browseFirst);
    produtos->next();
    EXPECT_EQ(enabled(), (QStringList{"btnPrimeiro", "btnAnterior", "btnProximo", "btnUltimo", "btnNovo",
                                      "btnModificar", "btnApagar", "btnAtualizar"}));
    produtos->last();
    EXPECT_EQ(enabled(), (QStringList{"btnPrimeiro", "btnAnterior", "btnNovo", "btnModificar", "btnApagar",
                                      "btnAtualizar"}));
    produtos->edit();
    EXPECT_EQ(enabled(), (QStringList{"btnPrimeiro", "btnAnterior", "btnNovo", "btnConfirmar", "btnCancelar",
                                      "btnApagar", "btnAtualizar"}));
    produtos->cancel();
    produtos->close();
    EXPECT_EQ(enabled(), QStringList{});
    produtos->setSQL(QStringLiteral("SELECT * FROM T_PRODUTOS WHERE 1 = 2"));
    produtos->open();
    EXPECT_EQ(enabled(), (QStringList{"btnNovo", "btnAtualizar"}));
    produtos->close();
    produtos->setReadOnly(true);
    produtos->setSQL(QStringLiteral("SELECT * FROM T_PRODUTOS"));
    produtos->open();
    EXPECT_EQ(enabled(), (QStringList{"btnProximo", "btnUltimo", "btnAtualizar"}));
}

TEST_F(Nav, ButtonsDoTheirActions) {
    nav->setDataSource(dtsProdutos.get());
    produtos->open();
    showForm();
    btn("btnUltimo")->click();
    EXPECT_EQ(produtos->recNo(), 3);
    btn("btnAnterior")->click();
    EXPECT_EQ(produtos->recNo(), 2);
    btn("btnPrimeiro")->click();
    EXPECT_EQ(produtos->recNo(), 1);
    btn("btnProximo")->click();
    EXPECT_EQ(produtos->recNo(), 2);

    // Adicionar, type, Confirmar: the edit's pending text goes in although it kept the focus.
    btn("btnNovo")->click();
    EXPECT_EQ(produtos->state(), ds::DataSetState::Insert);
    edt->setFocus();
    QTest::keyClicks(edt, QStringLiteral("ARRUELA"));
    btn("btnConfirmar")->click();
    EXPECT_TRUE(edt->hasFocus());
    EXPECT_EQ(produtos->state(), ds::DataSetState::Browse);
    EXPECT_EQ(stored("SELECT TX_DESCRICAO FROM T_PRODUTOS WHERE ID_PRODUTO = 101").toString(),
              QStringLiteral("ARRUELA"));

    // Modificar and Cancelar.
    btn("btnModificar")->click();
    EXPECT_EQ(produtos->state(), ds::DataSetState::Edit);
    QTest::keyClicks(edt, QStringLiteral(" LISA"));
    btn("btnCancelar")->click();
    EXPECT_EQ(edt->text(), QStringLiteral("ARRUELA"));

    // Apagar asks first: No keeps the row, Yes deletes it.
    const int rows = produtos->recordCount();
    answers.enqueue(Button::No);
    btn("btnApagar")->click();
    EXPECT_EQ(produtos->recordCount(), rows);
    answers.enqueue(Button::Yes);
    btn("btnApagar")->click();
    EXPECT_EQ(produtos->recordCount(), rows - 1);
    EXPECT_EQ(answers.texts(), (QStringList{"Deseja apagar esse registro?", "Deseja apagar esse registro?"}));
    EXPECT_EQ(stored("SELECT COUNT(*) FROM T_PRODUTOS WHERE ID_PRODUTO = 101").toInt(), 0);

    // Atualizar reads rows committed elsewhere.
    fb::execute(conn(),
                QStringLiteral("UPDATE T_PRODUTOS SET TX_DESCRICAO = 'OUTRA ESTACAO' WHERE ID_PRODUTO = 1"));
    conn().autoCommit();
    produtos->first();
    btn("btnAtualizar")->click();
    EXPECT_EQ(edt->text(), QStringLiteral("OUTRA ESTACAO"));
}

TEST_F(Nav, AWindowsHandlerRunsFirstAndMayStopTheAction) {
    nav->setDataSource(dtsProdutos.get());
    produtos->open();
    showForm();
    // The base window's rule: no navigation while the record has unsaved changes.
    QList<ds::DataSetState> seen;
    nav->setHandler(NavButton::Next, [&] {
        seen << produtos->state();
        if (produtos->isEditing()) {
            Dialogs::confirm(QStringLiteral("Existem alterações pendentes, clique em CONFIRMAR ou CANCELAR."),
                             Button::Ok);
            ds::Abort();
        }
    });
    produtos->edit();
    btn("btnProximo")->click();
    EXPECT_EQ(produtos->recNo(), 1);
    EXPECT_TRUE(produtos->isEditing()); // the navigator's own move (which would post) never ran
    EXPECT_EQ(answers.texts(), QStringList{"Existem alterações pendentes, clique em CONFIRMAR ou CANCELAR."});
    produtos->cancel();
    btn("btnProximo")->click();
    EXPECT_EQ(produtos->recNo(), 2);
    EXPECT_EQ(seen, (QList<ds::DataSetState>{ds::DataSetState::Edit, ds::DataSetState::Browse}));

    // A handler that does the deletion itself and aborts: no question of the navigator, one row gone.
    answers.clear();
    const int rows = produtos->recordCount();
    nav->setHandler(NavButton::Delete, [&] {
        if (Dialogs::ask(QStringLiteral("Deseja apagar este registro?"))) produtos->remove();
        ds::Abort();
    });
    answers.enqueue(Button::Yes);
    btn("btnApagar")->click();
    EXPECT_EQ(produtos->recordCount(), rows - 1);
    EXPECT_EQ(answers.texts(), QStringList{"Deseja apagar este registro?"});
    answers.enqueue(Button::No);
    btn("btnApagar")->click();
    EXPECT_EQ(produtos->recordCount(), rows - 1);

    // A handler that fails: its message, and no action.
    answers.clear();
    nav->setHandler(NavButton::Insert,
                    [] { throw ds::DatasetError(QStringLiteral("Sem direito de inclusão")); });
    btn("btnNovo")->click();
    EXPECT_EQ(produtos->state(), ds::DataSetState::Browse);
    EXPECT_EQ(answers.texts(), QStringList{"Sem direito de inclusão"});
}

TEST_F(Nav, AFailedPostShowsItsMessageAndKeepsEditing) {
    nav->setDataSource(dtsProdutos.get());
    produtos->open();
    produtos->fieldByName("TX_DESCRICAO").required = true;
    showForm();
    btn("btnNovo")->click();
    btn("btnConfirmar")->click();
    EXPECT_EQ(answers.texts(), QStringList{"O campo 'TX_DESCRICAO' precisa ser preenchido."});
    EXPECT_EQ(produtos->state(), ds::DataSetState::Insert);
    EXPECT_TRUE(btn("btnConfirmar")->isEnabled());
}

} // namespace
