#include "WidgetTest.h"

#include "platform/widgets/CheckListBox.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/ProgressDialog.h"
#include "platform/widgets/StatusBar.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

using namespace wdg;
using widgets_test::WidgetTest;

namespace {

class Search : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        ds::executeSql(
            database,
            QStringLiteral("INSERT INTO T_PRODUTOS (ID_PRODUTO, TX_DESCRICAO) VALUES (4, 'AÇÚCAR')"));
        ds::executeSql(
            database,
            QStringLiteral("INSERT INTO T_PRODUTOS (ID_PRODUTO, TX_DESCRICAO) VALUES (5, 'PORTA')"));
        search = new IncrementalSearch(form.get());
        search->setObjectName(QStringLiteral("edtProcurar"));
        search->setDataSource(dtsProdutos.get());
        search->setSearchField(QStringLiteral("TX_DESCRICAO"));
        layout->addWidget(search);
        produtos->open();
        showForm();
        search->setFocus();
    }
    QString current() { return produtos->fieldByName("TX_DESCRICAO").asString(); }
    IncrementalSearch* search = nullptr;
};

TEST_F(Search, TypingMovesToTheFirstRowThatBeginsWithTheText) {
    const struct {
        QString keys;
        QString row;
        QString shown;
        QString selected;
    } steps[] = {
        {QStringLiteral("p"), QStringLiteral("PARAFUSO"), QStringLiteral("pARAFUSO"),
         QStringLiteral("ARAFUSO")},
        {QStringLiteral("o"), QStringLiteral("PORCA"), QStringLiteral("poRCA"), QStringLiteral("RCA")},
        {QStringLiteral("rt"), QStringLiteral("PORTA"), QStringLiteral("portA"), QStringLiteral("A")},
        {QStringLiteral("x"), QStringLiteral("PORTA"), QStringLiteral("portx"), QString()}, // no match: stays
    };
    for (const auto& s : steps) {
        QTest::keyClicks(search, s.keys);
        EXPECT_EQ(current(), s.row) << s.keys.toStdString();
        EXPECT_EQ(search->text(), s.shown);
        EXPECT_EQ(search->selectedText(), s.selected);
    }
    EXPECT_EQ(search->typedText(), QStringLiteral("portx"));
    EXPECT_EQ(produtos->state(), ds::DataSetState::Browse);
}

TEST_F(Search, CaseAndAccentedLettersMatchAndBackspaceCorrects) {
    // Letters beyond ASCII come as text, as a keyboard layout sends them.
    for (QChar c : QStringLiteral("aç")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(search, &press);
    }
    EXPECT_EQ(current(), QStringLiteral("AÇÚCAR"));
    EXPECT_EQ(search->text(), QStringLiteral("açÚCAR"));
    search->clear();
    QTest::keyClicks(search, QStringLiteral("TOM"));
    EXPECT_EQ(current(), QStringLiteral("TOMADA"));
    // Backspace takes the suggestion and the last letter: "TO" still finds TOMADA.
    QTest::keyClick(search, Qt::Key_Backspace);
    EXPECT_EQ(search->typedText(), QStringLiteral("TO"));
    EXPECT_EQ(search->text(), QStringLiteral("TOMADA"));
    QTest::keyClick(search, Qt::Key_Backspace);
    EXPECT_EQ(search->typedText(), QStringLiteral("T"));
    QTest::keyClick(search, Qt::Key_Backspace);
    EXPECT_EQ(search->text(), QString());
    EXPECT_EQ(current(), QStringLiteral("TOMADA")); // an empty search moves nothing
}

class Lists : public WidgetTest {};

TEST_F(Lists, CheckListItemsStandForTheDatasetRowsInOrder) {
    CheckListBox lista(form.get());
    lista.setObjectName(QStringLiteral("chkProdutos"));
    produtos->open();
    produtos->last();
    lista.fillFrom(*produtos, QStringLiteral("TX_DESCRICAO"));
    EXPECT_EQ(produtos->recNo(), 3); // the cursor stays
    ASSERT_EQ(lista.count(), 3);
    EXPECT_EQ(lista.item(0)->text(), QStringLiteral("PARAFUSO"));
    EXPECT_EQ(lista.item(2)->text(), QStringLiteral("TOMADA"));
    EXPECT_FALSE(lista.checked(0));
    lista.setChecked(0, true);
    lista.setChecked(2, true);
    // The user's space bar on the current item.
    lista.show();
    lista.setCurrentRow(1);
    lista.setFocus();
    QTest::keyClick(&lista, Qt::Key_Space);
    EXPECT_TRUE(lista.checked(1));
    QTest::keyClick(&lista, Qt::Key_Space);
    EXPECT_EQ(lista.checkedIndexes(), (QList<int>{0, 2}));
    EXPECT_FALSE(lista.checked(7));
    lista.fillFrom(*produtos, QStringLiteral("TX_DESCRICAO"));
    EXPECT_EQ(lista.checkedIndexes(), QList<int>{});
}

TEST_F(Lists, StatusBarPanelsKeepTheirWidthsAndTexts) {
    StatusBar status({200, 200, 100, 100, 0}, form.get());
    status.setObjectName(QStringLiteral("stbStatus"));
    layout->addWidget(&status);
    form->resize(900, 300);
    showForm();
    ASSERT_EQ(status.panelCount(), 5);
    status.setPanelText(0, QStringLiteral("Registros: 1.234"));
    status.setPanelText(4, QStringLiteral("FORM-001 Rev.02"));
    status.setPanelText(9, QStringLiteral("ignorado"));
    EXPECT_EQ(status.panelText(0), QStringLiteral("Registros: 1.234"));
    EXPECT_EQ(status.panelText(4), QStringLiteral("FORM-001 Rev.02"));
    EXPECT_EQ(status.panelText(9), QString());
    EXPECT_EQ(status.panel(0)->width(), 200);
    EXPECT_EQ(status.panel(2)->width(), 100);
    // The last one takes the rest of the bar.
    EXPECT_GT(status.panel(4)->width(), 150);
    EXPECT_EQ(status.panel(0)->objectName(), QStringLiteral("panel0"));
}

TEST_F(Lists, ProgressDialogShowsAtOnceAndFollowsTheTask) {
    QPointer<ProgressDialog> gauge = new ProgressDialog;
    gauge->start(); // returns at once: the task goes on
    EXPECT_TRUE(gauge->isVisible());
    auto* label = gauge->findChild<QLabel*>(QStringLiteral("txtMensagem"));
    auto* bar = gauge->findChild<QProgressBar*>(QStringLiteral("Gauge"));
    ASSERT_TRUE(label && bar);
    EXPECT_EQ(label->text(), QStringLiteral("Aguarde, processando"));
    EXPECT_EQ(bar->value(), 0);
    gauge->setMaximum(250);
    for (int i = 1; i <= 250; ++i)
        gauge->setProgress(i);
    EXPECT_EQ(bar->value(), 250);
    gauge->setProgress(999);
    EXPECT_EQ(bar->value(), 250);
    gauge->setMessage(QStringLiteral("Importando contas"));
    EXPECT_EQ(label->text(), QStringLiteral("Importando contas"));
    // It frees itself when closed.
    gauge->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gauge.isNull());
}

} // namespace
