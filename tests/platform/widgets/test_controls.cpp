#include "WidgetTest.h"

#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DbCheckBox.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbMemo.h"
#include "platform/widgets/DbNumberEdit.h"
#include "platform/widgets/Guard.h"

#include <QToolButton>

using namespace wdg;
using widgets_test::WidgetTest;

namespace {

class Controls : public WidgetTest {
protected:
    template <class T> T* add(const QString& name, const QString& field, ds::DataSource* source = nullptr) {
        auto* w = new T(form.get());
        w->setObjectName(name);
        w->setDataSource(source ? source : dtsProdutos.get());
        w->setDataField(field);
        layout->addWidget(w);
        return w;
    }
    // Types into a control the way a person does: focus, keys.
    void type(QWidget* w, const QString& text) {
        w->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(w, text);
    }
    void retype(QWidget* w, const QString& text) {
        w->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, text);
    }
    QVariant value(const QString& field) { return produtos->fieldByName(field).value(); }
};

TEST_F(Controls, EditShowsTheFieldAndWritesTypedTextBack) {
    auto* edt = add<DbEdit>("edtDescricao", "TX_DESCRICAO");
    produtos->open();
    showForm();
    EXPECT_EQ(edt->text(), QStringLiteral("PARAFUSO"));
    EXPECT_EQ(edt->maxLength(), 20);
    EXPECT_FALSE(edt->isReadOnly());

    // Typing puts the dataset into edit by itself; leaving writes the text into the field.
    retype(edt, QStringLiteral("PARAFUSO SEXTAVADO"));
    EXPECT_EQ(produtos->state(), ds::DataSetState::Edit);
    EXPECT_EQ(value("TX_DESCRICAO").toString(), QStringLiteral("PARAFUSO")); // not yet
    leave();
    EXPECT_EQ(value("TX_DESCRICAO").toString(), QStringLiteral("PARAFUSO SEXTAVADO"));
    produtos->post();
    EXPECT_EQ(stored("SELECT TX_DESCRICAO FROM T_PRODUTOS WHERE ID_PRODUTO = 1").toString(),
              QStringLiteral("PARAFUSO SEXTAVADO"));

    // It follows the row.
    produtos->next();
    EXPECT_EQ(edt->text(), QStringLiteral("PORCA"));
    // Enter writes too, and goes on to the window.
    retype(edt, QStringLiteral("PORCA M8"));
    QTest::keyClick(edt, Qt::Key_Return);
    EXPECT_EQ(value("TX_DESCRICAO").toString(), QStringLiteral("PORCA M8"));
    EXPECT_TRUE(answers.empty());
}

TEST_F(Controls, PostTakesTheTextStillBeingTyped) {
    auto* edt = add<DbEdit>("edtDescricao", "TX_DESCRICAO");
    auto* memo = add<DbMemo>("edtObservacoes", "TL_OBSERVACOES");
    auto* data = add<DbDateEdit>("edtData", "DT_CADASTRO");
    auto* custo = add<DbNumberEdit>("edtCusto", "VL_CUSTO");
    produtos->open();
    showForm();
    type(memo, QStringLiteral("linha 1"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("linha 2"));
    retype(data, QStringLiteral("7/8/24"));
    retype(custo, QStringLiteral("99,9"));
    retype(edt, QStringLiteral("ARRUELA")); // the focus stays here: nothing written yet
    EXPECT_EQ(value("TX_DESCRICAO").toString(), QStringLiteral("PARAFUSO"));
    produtos->post(); // "Confirmar" with the focus still in the edit
    EXPECT_EQ(stored("SELECT TX_DESCRICAO FROM T_PRODUTOS WHERE ID_PRODUTO = 1").toString(),
              QStringLiteral("ARRUELA"));
    EXPECT_EQ(
        stored("SELECT CAST(TL_OBSERVACOES AS VARCHAR(100)) FROM T_PRODUTOS WHERE ID_PRODUTO = 1").toString(),
        QStringLiteral("linha 1\nlinha 2"));
    EXPECT_EQ(stored("SELECT DT_CADASTRO FROM T_PRODUTOS WHERE ID_PRODUTO = 1").toDateTime().date(),
              QDate(2024, 8, 7));
    EXPECT_DOUBLE_EQ(stored("SELECT VL_CUSTO FROM T_PRODUTOS WHERE ID_PRODUTO = 1").toDouble(), 99.9);
    EXPECT_EQ(data->text(), QStringLiteral("07/08/2024"));
    EXPECT_TRUE(answers.empty());
}

struct Refusal {
    const char* control;
    const char* field;
    QString typed;
    QString message;
};

TEST_F(Controls, AValueThatCannotBeReadIsRefusedWithItsMessageAndTheTextStays) {
    add<DbEdit>("edtEstoque", "NR_ESTOQUE");
    add<DbEdit>("edtCustoTexto", "VL_CUSTO");
    add<DbNumberEdit>("edtCusto", "VL_CUSTO");
    add<DbDateEdit>("edtData", "DT_CADASTRO");
    produtos->open();
    showForm();
    const Refusal cases[] = {
        {"edtEstoque", "NR_ESTOQUE", QStringLiteral("12a"),
         QStringLiteral("'12a' não é um valor inteiro válido")},
        {"edtCustoTexto", "VL_CUSTO", QStringLiteral("1,2,3"),
         QStringLiteral("'1,2,3' não é um valor numérico válido")},
        {"edtCusto", "VL_CUSTO", QStringLiteral("1.2.3,4"),
         QStringLiteral("'1.2.3,4' não é um valor numérico válido")},
        {"edtData", "DT_CADASTRO", QStringLiteral("31/02/2024"),
         QStringLiteral("'31/02/2024' não é uma data válida")},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.control);
        auto* w = form->findChild<QLineEdit*>(c.control);
        ASSERT_TRUE(w);
        const QVariant before = value(c.field);
        answers.clear();
        retype(w, c.typed);
        leave();
        ASSERT_EQ(answers.records().size(), 1);
        EXPECT_EQ(answers.last().box.kind, BoxKind::Error);
        EXPECT_EQ(answers.last().box.text, c.message);
        EXPECT_EQ(w->text(), c.typed); // nothing the user typed is lost
        EXPECT_TRUE(w->hasFocus());    // and the control keeps the focus
        EXPECT_EQ(value(c.field), before);

        // A post meanwhile stops with the same message; the row stays in edit.
        answers.clear();
        EXPECT_FALSE(runGuarded([&] { produtos->post(); }));
        EXPECT_EQ(answers.texts(), QStringList{c.message});
        EXPECT_TRUE(produtos->isEditing());
        EXPECT_EQ(w->text(), c.typed);
        produtos->cancel();
        EXPECT_NE(w->text(), c.typed); // cancelling brings the field's value back
    }
    EXPECT_EQ(stored("SELECT NR_ESTOQUE FROM T_PRODUTOS WHERE ID_PRODUTO = 1").toInt(), 10);
}

TEST_F(Controls, NumberEditShowsTheDisplayFormatAndEditsPlainText) {
    auto* custo = add<DbNumberEdit>("edtCusto", "VL_CUSTO");
    auto* estoque = add<DbNumberEdit>("edtEstoque", "NR_ESTOQUE");
    estoque->setDisplayFormat(QStringLiteral("#,##0"));
    produtos->open();
    showForm();
    EXPECT_EQ(custo->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(custo->alignment() & Qt::AlignRight, Qt::AlignRight);
    custo->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(custo->text(), QStringLiteral("1234,50"));
    retype(custo, QStringLiteral("2.500,755"));
    leave();
    EXPECT_DOUBLE_EQ(value("VL_CUSTO").toDouble(), 2500.755);
    EXPECT_EQ(custo->text(), QStringLiteral("2.500,76"));
    // Letters never get in; an empty text clears the value.
    retype(custo, QStringLiteral("x"));
    EXPECT_EQ(custo->text(), QString());
    leave();
    EXPECT_TRUE(value("VL_CUSTO").isNull());
    retype(estoque, QStringLiteral("12345"));
    leave();
    EXPECT_EQ(value("NR_ESTOQUE").toInt(), 12345);
    EXPECT_EQ(estoque->text(), QStringLiteral("12.345"));
    EXPECT_TRUE(answers.empty());
}

// A date and time is seen whole, left of the calendar button, at the default font and a larger one.
TEST_F(Controls, ADateAndTimeFitsItsEditAtAnyFontSize) {
    ds::Query horas(database, QStringLiteral("tblHoras"));
    horas.setSQL(QStringLiteral("SELECT ID_PRODUTO, CAST('2026-12-31 12:32:45' AS TIMESTAMP) AS DT_HORA "
                                "FROM T_PRODUTOS ORDER BY ID_PRODUTO"));
    ds::DataSource fonte(&horas);
    auto* data = add<DbDateEdit>("edtDataHora", "DT_HORA", &fonte);
    data->setShowsTime(true);
    horas.open();
    showForm();
    ASSERT_EQ(data->text(), QStringLiteral("31/12/2026 12:32:45"));
    const int padrao = data->font().pointSize();
    for (const int pontos : {padrao, padrao * 2}) {
        QFont fonteMaior = data->font();
        fonteMaior.setPointSize(pontos);
        data->setFont(fonteMaior);
        QCoreApplication::processEvents();
        data->setCursorPosition(0);
        const int inicio = data->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        data->setCursorPosition(static_cast<int>(data->text().size()));
        const int fim = data->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        // Scrolled, the text would be cut at its start.
        EXPECT_GE(fim - inicio, data->fontMetrics().horizontalAdvance(data->text()) - 1) << pontos << " pt";
        const auto* botao = data->findChild<QToolButton*>();
        ASSERT_TRUE(botao);
        EXPECT_LE(fim, botao->geometry().left()) << pontos << " pt";
    }
    delete data;
}

TEST_F(Controls, DateEditReadsBrazilianDatesAndAllowsEmpty) {
    auto* data = add<DbDateEdit>("edtData", "DT_CADASTRO");
    produtos->open();
    showForm();
    EXPECT_EQ(data->text(), QStringLiteral("05/03/2024"));
    const struct {
        QString typed;
        QDate date;
        QString shown;
    } cases[] = {
        {QStringLiteral("5/3/24"), QDate(2024, 3, 5), QStringLiteral("05/03/2024")},
        {QStringLiteral("29/02/2028"), QDate(2028, 2, 29), QStringLiteral("29/02/2028")},
        {QStringLiteral("1/12/1999"), QDate(1999, 12, 1), QStringLiteral("01/12/1999")},
        // Digits alone: ddmmaaaa and ddmmaa.
        {QStringLiteral("15032020"), QDate(2020, 3, 15), QStringLiteral("15/03/2020")},
        {QStringLiteral("150320"), QDate(2020, 3, 15), QStringLiteral("15/03/2020")},
        {QStringLiteral("01121999"), QDate(1999, 12, 1), QStringLiteral("01/12/1999")},
        {QString(), QDate(), QString()},
    };
    for (const auto& c : cases) {
        retype(data, c.typed);
        leave();
        EXPECT_EQ(value("DT_CADASTRO").toDateTime().date(), c.date) << c.typed.toStdString();
        EXPECT_EQ(value("DT_CADASTRO").isNull(), !c.date.isValid());
        EXPECT_EQ(data->text(), c.shown);
    }
    EXPECT_TRUE(answers.empty());
}

// A date field entered any way but by the mouse (Tab, or the program after "Adicionar") is
// selected whole, so the digits typed replace the date shown; letters never get in; a text that is
// no date is refused as a date, also in a date-and-time field.
TEST_F(Controls, ADateIsSelectedOnEntryRefusesLettersAndIsRefusedAsADate) {
    ds::Query horas(database, QStringLiteral("tblHoras"));
    horas.setSQL(QStringLiteral("SELECT ID_PRODUTO, CAST('2026-12-13 00:00:00' AS TIMESTAMP) AS DT_HORA "
                                "FROM T_PRODUTOS ORDER BY ID_PRODUTO"));
    ds::DataSource fonte(&horas);
    auto* data = add<DbDateEdit>("edtData", "DT_CADASTRO");
    auto* hora = add<DbDateEdit>("edtDataHora", "DT_HORA", &fonte);
    produtos->open();
    horas.open();
    showForm();
    for (const Qt::FocusReason razao : {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::OtherFocusReason}) {
        leave();
        data->setFocus(razao);
        EXPECT_EQ(data->selectedText(), data->text()) << razao;
    }
    QTest::keyClicks(data, QStringLiteral("131226"));
    EXPECT_EQ(data->text(), QStringLiteral("131226"));
    QTest::keyClick(data, Qt::Key_Escape);

    const struct {
        QWidget* campo;
        QString digitado, mostrado, mensagem;
    } casos[] = {
        {data, QStringLiteral("1a2/b03/2024x"), QStringLiteral("12/03/2024"), {}},
        {hora, QStringLiteral("13/12/2026 abc"), QStringLiteral("13/12/2026 "), {}},
        {data, QStringLiteral("99/99/2024"), QStringLiteral("99/99/2024"),
         QStringLiteral("'99/99/2024' não é uma data válida")},
        {hora, QStringLiteral("13/12/2026131226"), QStringLiteral("13/12/2026131226"),
         QStringLiteral("'13/12/2026131226' não é uma data válida")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        answers.clear();
        retype(c.campo, c.digitado);
        EXPECT_EQ(static_cast<QLineEdit*>(c.campo)->text(), c.mostrado);
        leave();
        EXPECT_EQ(answers.texts(), c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem});
        produtos->cancel();
        horas.cancel();
    }
}

TEST_F(Controls, ControlsFollowTheDatasetState) {
    auto* edt = add<DbEdit>("edtDescricao", "TX_DESCRICAO");
    auto* custo = add<DbNumberEdit>("edtCusto", "VL_CUSTO");
    auto* chk = add<DbCheckBox>("chkCompras", "TP_COMPRAS");
    showForm();
    // Closed: empty and nothing can be typed.
    EXPECT_TRUE(edt->isReadOnly());
    EXPECT_EQ(edt->text(), QString());
    type(edt, QStringLiteral("abc"));
    EXPECT_EQ(edt->text(), QString());
    chk->click();
    EXPECT_FALSE(chk->isChecked());

    produtos->open();
    EXPECT_FALSE(edt->isReadOnly());
    EXPECT_TRUE(chk->isChecked());
    // A read-only field makes a read-only control.
    produtos->fieldByName("VL_CUSTO").readOnly = true;
    produtos->close();
    produtos->open();
    EXPECT_TRUE(custo->isReadOnly());
    EXPECT_FALSE(edt->isReadOnly());

    // Without automatic edit, typing in browse mode does nothing.
    dtsProdutos->autoEdit = false;
    type(edt, QStringLiteral("X"));
    EXPECT_EQ(edt->text(), QStringLiteral("PARAFUSO"));
    EXPECT_EQ(produtos->state(), ds::DataSetState::Browse);
    produtos->edit();
    type(edt, QStringLiteral("X"));
    EXPECT_TRUE(edt->link().modified());

    // A refusal to edit (the window's handler aborts) leaves the text alone and shows nothing.
    produtos->cancel();
    dtsProdutos->autoEdit = true;
    produtos->beforeEdit = [](ds::Dataset&) { ds::Abort(); };
    retype(edt, QStringLiteral("NOVO"));
    EXPECT_EQ(edt->text(), QStringLiteral("PARAFUSO"));
    EXPECT_EQ(produtos->state(), ds::DataSetState::Browse);
    EXPECT_TRUE(answers.empty());

    // A read-only query.
    produtos->beforeEdit = nullptr;
    produtos->close();
    produtos->setReadOnly(true);
    produtos->open();
    EXPECT_TRUE(edt->isReadOnly());
}

TEST_F(Controls, EscapeAndCancelBringTheFieldBack) {
    auto* edt = add<DbEdit>("edtDescricao", "TX_DESCRICAO");
    produtos->open();
    showForm();
    retype(edt, QStringLiteral("OUTRO"));
    QTest::keyClick(edt, Qt::Key_Escape);
    EXPECT_EQ(edt->text(), QStringLiteral("PARAFUSO"));
    retype(edt, QStringLiteral("OUTRO"));
    produtos->cancel();
    EXPECT_EQ(edt->text(), QStringLiteral("PARAFUSO"));
    EXPECT_FALSE(edt->link().modified());
    // A value set by code shows at once, even over pending text.
    retype(edt, QStringLiteral("DIGITADO"));
    produtos->fieldByName("TX_DESCRICAO").setValue(QStringLiteral("DO CODIGO"));
    EXPECT_EQ(edt->text(), QStringLiteral("DO CODIGO"));
}

TEST_F(Controls, CheckBoxWritesItsValuesAtOnce) {
    auto* chk = add<DbCheckBox>("chkCompras", "TP_COMPRAS");
    auto* sit = add<DbCheckBox>("chkAtivo", "TP_SITUACAO");
    sit->setValues(QStringLiteral("A"), QStringLiteral("I"));
    produtos->open();
    showForm();
    EXPECT_TRUE(chk->isChecked());
    EXPECT_TRUE(sit->isChecked());
    chk->click();
    EXPECT_EQ(produtos->state(), ds::DataSetState::Edit);
    EXPECT_EQ(value("TP_COMPRAS").toString(), QStringLiteral("N"));
    sit->click();
    EXPECT_EQ(value("TP_SITUACAO").toString(), QStringLiteral("I"));
    QTest::keyClick(chk, Qt::Key_Space);
    EXPECT_EQ(value("TP_COMPRAS").toString(), QStringLiteral("S"));
    produtos->post();
    EXPECT_EQ(stored("SELECT TP_SITUACAO || TP_COMPRAS FROM T_PRODUTOS WHERE ID_PRODUTO = 1").toString(),
              QStringLiteral("IS"));
    produtos->next(); // 'X' is neither: unticked
    EXPECT_FALSE(sit->isChecked());
}

TEST_F(Controls, ComboShowsTheTextOfTheStoredCodeAndWritesTheCodeChosen) {
    auto* sit = add<DbComboBox>("edtSituacao", "TP_SITUACAO");
    sit->setPairs({{"Aguardando", "A"}, {"Cancelada", "X"}, {"Entregue Parcial", "P"}});
    auto* unidade = add<DbComboBox>("edtUnidade", "TX_UNIDADE", dtsItens.get());
    unidade->setEditable(true);
    produtos->open();
    itens->open();
    showForm();
    EXPECT_EQ(sit->currentText(), QStringLiteral("Aguardando"));
    produtos->next();
    EXPECT_EQ(sit->currentText(), QStringLiteral("Cancelada"));
    sit->setFocus();
    QTest::keyClick(sit, Qt::Key_Down);
    EXPECT_EQ(value("TP_SITUACAO").toString(), QStringLiteral("P"));
    sit->activated(0); // a choice in the list
    EXPECT_EQ(value("TP_SITUACAO").toString(), QStringLiteral("A"));
    produtos->post();
    EXPECT_EQ(stored("SELECT TP_SITUACAO FROM T_PRODUTOS WHERE ID_PRODUTO = 2").toString(),
              QStringLiteral("A"));
    // An unknown code shows nothing.
    ds::executeSql(database, QStringLiteral("UPDATE T_PRODUTOS SET TP_SITUACAO = 'Z' WHERE ID_PRODUTO = 2"));
    produtos->refresh();
    EXPECT_EQ(sit->currentText(), QString());

    // The unit list is refilled on the fly and keeps showing the row's unit; typed units are taken.
    produtos->first();
    EXPECT_EQ(unidade->currentText(), QStringLiteral("UN"));
    unidade->clearChoices();
    EXPECT_EQ(unidade->currentText(), QStringLiteral("UN"));
    unidade->setItems({"CX", "PC"});
    EXPECT_EQ(unidade->currentText(), QStringLiteral("UN"));
    retype(unidade, QStringLiteral("KG"));
    leave();
    EXPECT_EQ(itens->fieldByName("TX_UNIDADE").asString(), QStringLiteral("KG"));
    // Read-only: no list, no key changes.
    sit->setReadOnly(true);
    produtos->first();
    sit->setFocus();
    QTest::keyClick(sit, Qt::Key_Down);
    EXPECT_EQ(value("TP_SITUACAO").toString(), QStringLiteral("A"));
    EXPECT_EQ(produtos->state(), ds::DataSetState::Browse);
    EXPECT_TRUE(answers.empty());
}

} // namespace
