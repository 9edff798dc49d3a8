#include "WidgetTest.h"

#include "platform/widgets/DbGrid.h"
#include "platform/widgets/FieldLink.h"
#include "platform/widgets/GridDelegate.h"
#include "platform/widgets/LookupBox.h"
#include "platform/widgets/Navigator.h"
#include "support/AreaDeTrabalho.h"
#include "support/Contraste.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <optional>
#include <set>

using namespace wdg;
using widgets_test::WidgetTest;

namespace {

// Model checks report through qWarning: collect them so a broken promise fails the test.
class TesterWarnings {
public:
    TesterWarnings() {
        s_messages.clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) {
            if (msg.contains(QLatin1String("FAIL"))) s_messages << msg;
        });
    }
    ~TesterWarnings() { qInstallMessageHandler(m_previous); }
    const QStringList& messages() const { return s_messages; }

private:
    static inline QStringList s_messages;
    QtMessageHandler m_previous;
};

class Grid : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        grid = new DbGrid(form.get());
        grid->setObjectName(QStringLiteral("grdItens"));
        layout->addWidget(grid);
        form->resize(700, 400);
        grid->setDataSource(dtsItens.get());
        grid->setColumns({
            GridColumn::of("ID_ITEM", "Item", 5).setReadOnly(),
            GridColumn::of("ID_GRUPO", "Grupo", 14).setLookup(grupos.get(), "ID_GRUPO", "TX_DESCRICAO"),
            GridColumn::of("NR_QUANTIDADE", "Quant.", 8).setFormat("#,##0.000"),
            GridColumn::of("VL_UNITARIO", "Valor Unitário", 10).setFormat("#,##0.00"),
            GridColumn::of("TX_UNIDADE", "Unid.", 5).setItems({"UN", "CX", "PC"}),
            GridColumn::of("DT_ENTREGA", "Entrega", 10),
            GridColumn::of("TP_APROVADO", "Apr").setCheck(),
        });
        grupos->open();
        produtos->open();
        itens->open();
    }
    QString cell(int row, int col) { return grid->model()->index(row, col).data().toString(); }
    // A table of `n` rows (ID 0 to n - 1) named by an expression of :I.
    void criarLinhas(const char* tabela, int n, const char* nome) {
        fb::ScriptRunner(conn()).run(
            QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, TX_NOME VARCHAR(30));\n"
                           "SET TERM ^ ;\n"
                           "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %2) DO BEGIN "
                           "INSERT INTO %1 VALUES (:I, %3); I = I + 1; END END^\n"
                           "SET TERM ; ^\n")
                .arg(QLatin1String(tabela))
                .arg(n)
                .arg(QLatin1String(nome)));
    }
    QModelIndex at(int row, int col) { return grid->model()->index(row, col); }
    void editCell(int row, int col, const QString& text) {
        grid->setFocus();
        grid->setCurrentIndex(at(row, col));
        QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_TRUE(grid->cellEditor()) << "no editor at " << row << "," << col;
        QTest::keyClick(grid->cellEditor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(grid->cellEditor(), text);
    }
    void tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
    DbGrid* grid = nullptr;
};

TEST_F(Grid, ShowsTheRowsWithTitlesFormatsAndCodes) {
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Valor Unitário"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("FERRAGENS"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("ELETRICOS"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("2,000"));
    EXPECT_EQ(cell(1, 3), QStringLiteral("1,25"));
    EXPECT_EQ(cell(0, 4), QStringLiteral("UN"));
    EXPECT_EQ(cell(0, 5), QStringLiteral("01/04/2024"));
    EXPECT_EQ(cell(1, 5), QString());
    EXPECT_EQ(at(0, 6).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(at(1, 6).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(at(0, 3).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_FALSE(at(0, 0).flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(at(0, 3).flags() & Qt::ItemIsEditable);
    // Widths are counted in characters of the grid's font.
    EXPECT_EQ(grid->columnWidth(1), 14 * grid->charWidth() + 10);
    // ...and a title is never cut.
    EXPECT_GE(grid->columnWidth(4), grid->horizontalHeader()->fontMetrics().horizontalAdvance("Unid.") + 14);
    // The detail follows its master.
    produtos->next();
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(cell(0, 3), QStringLiteral("7,00"));
}

TEST_F(Grid, NewRowsKeepTheColumnWidthsAndTheOnesTheBuyerSet) {
    form->show();
    QApplication::processEvents();
    const int unidade = grid->columnWidth(4);
    // The buyer widens "Quant."; the list then reads new rows twice (its master moves).
    grid->horizontalHeader()->resizeSection(2, 200);
    produtos->next();
    produtos->first();
    EXPECT_EQ(grid->columnWidth(2), 200);
    EXPECT_EQ(grid->columnWidth(1), 14 * grid->charWidth() + 10);
    EXPECT_EQ(grid->columnWidth(4), unidade);
    // New columns are measured anew.
    grid->setColumns({GridColumn::of("ID_ITEM", "Item", 5), GridColumn::of("NR_QUANTIDADE", "Quant.", 8)});
    EXPECT_EQ(grid->columnWidth(1),
              std::max(8 * grid->charWidth() + 10,
                       grid->horizontalHeader()->fontMetrics().horizontalAdvance("Quant.") + 14));
}

TEST_F(Grid, ModelKeepsItsPromisesThroughEveryDatasetChange) {
    TesterWarnings warnings;
    QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    itens->append();
    itens->fieldByName("VL_UNITARIO").setValue(3.5);
    itens->post();
    itens->insert();
    itens->cancel();
    itens->first();
    itens->insert(); // in the middle
    itens->fieldByName("TX_UNIDADE").setValue(QStringLiteral("PC"));
    itens->post();
    itens->remove();
    produtos->next(); // the detail reads again
    itens->setFilter(ds::Condition::eq("TX_UNIDADE", "XX"));
    itens->setFiltered(true);
    itens->setFiltered(false);
    produtos->first();
    itens->close();
    itens->open();
    itens->last();
    itens->remove();
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST_F(Grid, RowChangesArriveAsRowsNotAsAReset) {
    QSignalSpy inserted(grid->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(grid->model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(grid->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(grid->model(), &QAbstractItemModel::modelReset);
    itens->first();
    itens->insert();
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    itens->fieldByName("VL_UNITARIO").setValue(9);
    EXPECT_EQ(cell(0, 3), QStringLiteral("9,00"));
    EXPECT_FALSE(changed.isEmpty());
    itens->post();
    EXPECT_EQ(cell(1, 3), QStringLiteral("10,50"));
    itens->remove();
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 0);
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(cell(0, 3), QStringLiteral("10,50"));
}

TEST_F(Grid, CurrentRowFollowsTheDatasetBothWays) {
    showForm();
    EXPECT_EQ(grid->currentIndex().row(), 0);
    itens->next();
    EXPECT_EQ(grid->currentIndex().row(), 1);
    // The grid moves the dataset: mouse and keys.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at(0, 2)).center());
    EXPECT_EQ(itens->recNo(), 1);
    EXPECT_EQ(grid->currentIndex().column(), 2);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(itens->recNo(), 2);
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(itens->recNo(), 1);
    // Clicking below an untouched new row drops it, and lands on the row that was clicked.
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_EQ(grid->model()->rowCount(), 3);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at(2, 2)).center());
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(itens->fieldByName("ID_ITEM").asInteger(), 2);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    itens->first();
    // Leaving an edited row posts it; a refused post keeps the grid on the row.
    itens->edit();
    itens->fieldByName("TX_UNIDADE").setValue(QStringLiteral("PC"));
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(itens->recNo(), 2);
    EXPECT_EQ(stored("SELECT TX_UNIDADE FROM T_ITENS WHERE ID_ITEM = 1").toString(), QStringLiteral("PC"));
    itens->fieldByName("TX_UNIDADE").required = true;
    itens->edit();
    itens->fieldByName("TX_UNIDADE").clear();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at(0, 1)).center());
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_EQ(answers.last().box.text, QStringLiteral("O campo 'TX_UNIDADE' precisa ser preenchido."));
    EXPECT_EQ(itens->recNo(), 2);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_TRUE(itens->isEditing());
}

TEST_F(Grid, CellsAreEditedInPlaceAndEnterMovesOnLikeTab) {
    showForm();
    editCell(0, 3, QStringLiteral("12,5"));
    EXPECT_EQ(itens->state(), ds::DataSetState::Edit); // opening the editor started the edit
    tab();
    EXPECT_DOUBLE_EQ(itens->fieldByName("VL_UNITARIO").asFloat(), 12.5);
    EXPECT_EQ(grid->currentIndex(), at(0, 4));
    // Enter without an editor moves on as Tab does, row after row.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex(), at(0, 5));
    editCell(0, 5, QStringLiteral("9/10/24"));
    QTest::keyClick(grid->cellEditor(), Qt::Key_Return);
    QCoreApplication::processEvents(); // an editor's Enter is delivered after the key
    EXPECT_EQ(itens->fieldByName("DT_ENTREGA").asDateTime().date(), QDate(2024, 10, 9));
    EXPECT_EQ(grid->currentIndex(), at(0, 6));
    QTest::keyClick(grid, Qt::Key_Return); // past the last column: next row, which posts this one
    EXPECT_EQ(grid->currentIndex(), at(1, 0));
    EXPECT_EQ(itens->recNo(), 2);
    EXPECT_DOUBLE_EQ(stored("SELECT VL_UNITARIO FROM T_ITENS WHERE ID_ITEM = 1").toDouble(), 12.5);
    EXPECT_TRUE(answers.empty());
}

TEST_F(Grid, CodedLookupAndTickColumnsWriteTheirValues) {
    showForm();
    // Unit: a list of texts.
    editCell(0, 4, QStringLiteral("CX"));
    tab();
    EXPECT_EQ(itens->fieldByName("TX_UNIDADE").asString(), QStringLiteral("CX"));
    // Group: typed text finds the list row; its key is written.
    grid->setCurrentIndex(at(0, 1));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* box = qobject_cast<LookupBox*>(grid->cellEditor());
    ASSERT_TRUE(box);
    QTest::keyClicks(box, QStringLiteral("hid"));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(itens->fieldByName("ID_GRUPO").asInteger(), 3);
    EXPECT_EQ(cell(0, 1), QStringLiteral("HIDRAULICOS"));
    // Tick: one click anywhere in the cell toggles, even on another row.
    const QRect tick = grid->visualRect(at(1, 6));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, tick.topLeft() + QPoint(3, 3));
    EXPECT_EQ(itens->recNo(), 2);
    EXPECT_EQ(itens->fieldByName("TP_APROVADO").asString(), QStringLiteral("S"));
    EXPECT_EQ(stored("SELECT TX_UNIDADE || ID_GRUPO FROM T_ITENS WHERE ID_ITEM = 1").toString(),
              QStringLiteral("CX3"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, tick.center());
    EXPECT_EQ(itens->fieldByName("TP_APROVADO").asString(), QStringLiteral("N"));
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(itens->fieldByName("TP_APROVADO").asString(), QStringLiteral("S"));
    itens->post();
    EXPECT_EQ(stored("SELECT TP_APROVADO FROM T_ITENS WHERE ID_ITEM = 2").toString(), QStringLiteral("S"));
    EXPECT_TRUE(answers.empty());
}

TEST_F(Grid, ARefusedValueKeepsItsCellItsTextAndTheRow) {
    showForm();
    editCell(0, 2, QStringLiteral("1,2,3"));
    tab();
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_EQ(answers.last().box.text, QStringLiteral("'1,2,3' não é um valor numérico válido"));
    ASSERT_TRUE(grid->cellEditor());
    EXPECT_EQ(qobject_cast<QLineEdit*>(grid->cellEditor())->text(), QStringLiteral("1,2,3"));
    EXPECT_EQ(grid->currentIndex(), at(0, 2));
    // Clicking another row does not leave it either.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at(1, 3)).center());
    EXPECT_EQ(itens->recNo(), 1);
    EXPECT_EQ(grid->currentIndex(), at(0, 2));
    // A text in no list row is refused the same way.
    answers.clear();
    QTest::keyClick(grid->cellEditor(), Qt::Key_Escape);
    EXPECT_FALSE(grid->cellEditor());
    grid->setCurrentIndex(at(0, 1));
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClicks(grid->cellEditor(), QStringLiteral("MADEIRA"));
    tab();
    EXPECT_EQ(answers.texts(), QStringList{"'MADEIRA' não foi encontrado na lista."});
    EXPECT_TRUE(grid->cellEditor());
    // Confirming meanwhile stops with the message: nothing is lost.
    answers.clear();
    EXPECT_THROW(itens->post(), ds::DatasetError);
    EXPECT_TRUE(itens->isEditing());
    EXPECT_EQ(qobject_cast<QComboBox*>(grid->cellEditor())->currentText(), QStringLiteral("MADEIRA"));
}

TEST_F(Grid, EscAsksBeforeDiscardingAnEditedRow) {
    showForm();
    const QString antes = cell(1, 3);
    editCell(1, 3, QStringLiteral("4,75"));
    tab();
    ASSERT_TRUE(itens->modified());
    grid->setFocus();
    answers.enqueue(Button::No);
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(answers.texts(), QStringList{"Abandona as alterações nesse registro?"});
    EXPECT_TRUE(itens->isEditing()) << "No keeps the row in edit";
    EXPECT_EQ(cell(1, 3), QStringLiteral("4,75"));
    answers.clear();
    answers.enqueue(Button::Yes);
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(answers.texts(), QStringList{"Abandona as alterações nesse registro?"});
    EXPECT_FALSE(itens->isEditing());
    EXPECT_EQ(cell(1, 3), antes);
    // Nothing typed: nothing to ask.
    answers.clear();
    itens->edit();
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_FALSE(itens->isEditing());
    EXPECT_TRUE(answers.empty());
}

TEST_F(Grid, PostTakesTheCellBeingTyped) {
    showForm();
    editCell(1, 3, QStringLiteral("4,75"));
    itens->post(); // "Confirmar" of a navigator: the editor still has the focus
    EXPECT_DOUBLE_EQ(stored("SELECT VL_UNITARIO FROM T_ITENS WHERE ID_ITEM = 2").toDouble(), 4.75);
    EXPECT_EQ(cell(1, 3), QStringLiteral("4,75"));
}

TEST_F(Grid, MovingDownFromTheLastRowAppendsWhenInsertionIsAllowed) {
    showForm();
    grid->setFocus();
    itens->last();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(itens->state(), ds::DataSetState::Insert);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->currentIndex(), at(2, 0));
    // An untouched new row is not followed by another; stepping up drops it.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(itens->state(), ds::DataSetState::Browse);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(itens->recNo(), 2);
    // Enter past the very last cell appends too; a typed row is posted when the next one starts.
    QTest::keyClick(grid, Qt::Key_Down);
    editCell(2, 3, QStringLiteral("8"));
    tab();
    grid->setCurrentIndex(at(2, 6));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(stored("SELECT COUNT(*) FROM T_ITENS WHERE ID_PRODUTO = 1").toInt(), 3);
    // Not allowed: nothing is appended.
    itens->cancel();
    grid->setAllowInsert(false);
    itens->last();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(itens->state(), ds::DataSetState::Browse);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_TRUE(answers.empty());
}

// Tab goes through the cells and out of the grid at its end, Shift+Tab out at its start, both with
// or without a cell editor open; Ctrl+Tab is the window's. A new row nobody typed in goes with the
// focus; a typed one stays to be posted.
TEST_F(Grid, TabLeavesTheGridAtItsEndsAndTakesNoBlankRowAlong) {
    auto* after = new QLineEdit(form.get());
    after->setObjectName(QStringLiteral("after"));
    layout->addWidget(after);
    struct Case {
        const char* what;
        int row, col;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool editor;      // the cell's editor open, typed in (the tick column then hidden)
        bool appendFirst; // on a new row appended by Down
        const char* focus;
        int rows; // rows the grid shows afterwards
    };
    const Case cases[] = {
        {"Tab at the last cell", 1, 6, Qt::Key_Tab, Qt::NoModifier, false, false, "after", 2},
        {"Tab out of an editor", 1, 5, Qt::Key_Tab, Qt::NoModifier, true, false, "after", 2},
        {"Tab within a row", 1, 2, Qt::Key_Tab, Qt::NoModifier, false, false, "grdItens", 2},
        {"Tab at the end of a row", 0, 6, Qt::Key_Tab, Qt::NoModifier, false, false, "grdItens", 2},
        {"Shift+Tab at the first cell", 0, 0, Qt::Key_Backtab, Qt::ShiftModifier, false, false, "edtOutro",
         2},
        {"Shift+Tab at a row's start", 1, 0, Qt::Key_Backtab, Qt::ShiftModifier, false, false, "grdItens", 2},
        {"untouched new row", 2, 6, Qt::Key_Tab, Qt::NoModifier, false, true, "after", 2},
        {"typed new row", 2, 5, Qt::Key_Tab, Qt::NoModifier, true, true, "after", 3},
    };
    showForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        itens->cancel();
        grid->setFocus();
        itens->last();
        if (c.appendFirst) QTest::keyClick(grid, Qt::Key_Down);
        grid->setColumnHidden(6, c.editor);
        if (c.editor) {
            editCell(c.row, c.col, QStringLiteral("1/2/25"));
            QTest::keyClick(grid->cellEditor(), c.key, c.modifiers);
        } else {
            grid->setCurrentIndex(at(c.row, c.col));
            QTest::keyClick(grid, c.key, c.modifiers);
        }
        QCoreApplication::processEvents();
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(c.focus));
        EXPECT_EQ(grid->model()->rowCount(), c.rows);
    }
    itens->cancel();
    grid->setColumnHidden(6, false);
    EXPECT_EQ(stored("SELECT COUNT(*) FROM T_ITENS").toInt(), 3);

    // Ctrl+Tab passes the grid by, to whatever takes it around the grid.
    bool reached = false;
    struct Catcher : QObject {
        bool* reached;
        explicit Catcher(bool* r) : reached(r) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab)
                *reached = true;
            return false;
        }
    } catcher(&reached);
    form->installEventFilter(&catcher);
    grid->setFocus();
    grid->setCurrentIndex(at(0, 2));
    QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(grid->currentIndex(), at(0, 2));
    EXPECT_TRUE(reached);
    form->removeEventFilter(&catcher);
    EXPECT_TRUE(answers.empty());
}

TEST_F(Grid, ReadOnlyRowSelectGridReportsDoubleClicks) {
    showForm();
    grid->setRowSelect(true);
    QSignalSpy clicked(grid, &DbGrid::rowDoubleClicked);
    const QPoint p = grid->visualRect(at(1, 3)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, p);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 1);
    EXPECT_EQ(itens->recNo(), 2);
    EXPECT_FALSE(grid->cellEditor());
    EXPECT_EQ(itens->state(), ds::DataSetState::Browse);
    EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 1);
    EXPECT_FALSE(at(1, 3).flags() & Qt::ItemIsEditable);
}

// A model that notes which rows a view asked for.
class WatchedModel : public DbGridModel {
public:
    using DbGridModel::DbGridModel;
    QVariant data(const QModelIndex& index, int role) const override {
        rows.insert(index.row());
        return DbGridModel::data(index, role);
    }
    mutable std::set<int> rows;
};

TEST_F(Grid, ALongDatasetShowsItsFirstPageWithoutReadingEveryRow) {
    criarLinhas("T_MUITOS", 100000, "'LINHA ' || :I");
    ds::Query muitos(database);
    muitos.setSQL(QStringLiteral("SELECT * FROM T_MUITOS ORDER BY ID"));
    ds::DataSource source(&muitos);
    muitos.open();
    ASSERT_EQ(muitos.recordCount(), 100000);

    WatchedModel model;
    model.setDataSource(&source);
    QTableView view;
    view.setModel(&model);
    view.resize(500, 300);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.grab().isNull());
    EXPECT_EQ(model.rowCount(), 100000);
    ASSERT_FALSE(model.rows.empty());
    EXPECT_LT(*model.rows.rbegin(), 100);

    // The grid itself goes to the last row at once.
    DbGrid big;
    big.setDataSource(&source);
    big.resize(500, 300);
    big.show();
    muitos.last();
    EXPECT_EQ(big.currentIndex().row(), 99999);
    EXPECT_EQ(big.model()->index(99999, 1).data().toString(), QStringLiteral("LINHA 99999"));
}

} // namespace

// A list longer than one read: the grid asks for rows as it scrolls, and shows each one once.
TEST_F(Grid, ScrolledToTheEndShowsEveryRowOnce) {
    fb::Transaction tr(database.connection());
    database.connection().executeImmediate(
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 100; BEGIN WHILE (I < 1100) DO BEGIN "
                       "INSERT INTO T_GRUPOS VALUES (:I, 'GRUPO ' || :I, 'A'); I = I + 1; END END"),
        &tr);
    tr.commit();
    grupos->close();
    grupos->open();
    ds::DataSource dtsGrupos(grupos.get());
    DbGrid lista(form.get());
    layout->addWidget(&lista);
    lista.setDataSource(&dtsGrupos);
    lista.setColumns(
        {GridColumn::of("ID_GRUPO", "Grupo", 6), GridColumn::of("TX_DESCRICAO", "Descrição", 20)});
    TesterWarnings warnings;
    QAbstractItemModelTester tester(lista.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    form->show();
    EXPECT_LT(lista.model()->rowCount(), 1003) << "only the rows the grid needs are read at first";
    lista.setFocus();
    for (int i = 0; i < 200 && lista.model()->canFetchMore({}); ++i) {
        QTest::keyClick(&lista, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(lista.model()->rowCount(), 1003);
    std::set<int> vistos;
    for (int r = 0; r < lista.model()->rowCount(); ++r)
        vistos.insert(lista.model()->index(r, 0).data().toInt());
    EXPECT_EQ(vistos.size(), 1003u);
    EXPECT_EQ(grupos->recordCount(), 1003);
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

// A long list read in a window of its order, moved far down by a search: the grid and the
// navigator go on up past the first row held, reading the rows before it.
TEST_F(Grid, ADetailOnAHiddenPageShowsItsMastersRowAsThePageComesIntoView) {
    grid->setDataSource(nullptr);
    auto* paginas = new QTabWidget(form.get());
    auto* primeira = new QWidget;
    auto* segunda = new QWidget;
    auto* itensDaPagina = new DbGrid(segunda);
    itensDaPagina->setDataSource(dtsItens.get());
    itensDaPagina->setColumns({GridColumn::of("ID_ITEM", "Item", 5)});
    (new QVBoxLayout(segunda))->addWidget(itensDaPagina);
    paginas->addTab(primeira, QStringLiteral("Cadastro"));
    paginas->addTab(segunda, QStringLiteral("Itens"));
    layout->addWidget(paginas);
    followWhenShown(dtsItens.get(), segunda);
    showForm();
    int leituras = 0;
    QObject::connect(dtsItens.get(), &ds::DataSource::dataSetChanged, form.get(), [&] { ++leituras; });
    const auto mostrados = [&] {
        QList<int> ids;
        for (int r = 0; r < itensDaPagina->model()->rowCount(); ++r)
            ids << itensDaPagina->model()->index(r, 0).data().toInt();
        return ids;
    };

    produtos->next();
    produtos->next();
    produtos->prior();
    QCoreApplication::processEvents();
    EXPECT_EQ(leituras, 0) << "the page is out of view";
    paginas->setCurrentWidget(segunda);
    EXPECT_EQ(leituras, 1);
    EXPECT_EQ(mostrados(), QList<int>{3}) << "the current product's items as the page shows";

    // In view: each move shows at once.
    produtos->first();
    EXPECT_EQ(mostrados(), (QList<int>{1, 2}));

    // Out of view again: a product without items shows none when the page comes back.
    paginas->setCurrentWidget(primeira);
    leituras = 0;
    produtos->last();
    QCoreApplication::processEvents();
    EXPECT_EQ(leituras, 0) << "not read while out of view";
    paginas->setCurrentWidget(segunda);
    EXPECT_EQ(mostrados(), QList<int>{});
    EXPECT_TRUE(itens->isEmpty());
}

TEST_F(Grid, AListMovedFarDownGoesOnUpPastItsFirstRowHeld) {
    criarLinhas("T_LONGA", 3000, "'LINHA ' || LPAD(:I, 5, '0')");
    ds::Query longa(database);
    longa.setSQL(QStringLiteral("SELECT * FROM T_LONGA ORDER BY TX_NOME"));
    ds::DataSource source(&longa);
    DbGrid lista(form.get());
    layout->addWidget(&lista);
    lista.setDataSource(&source);
    lista.setColumns({GridColumn::of("ID", "Id", 6), GridColumn::of("TX_NOME", "Nome", 20)});
    Navigator nav(form.get());
    nav.setDataSource(&source);
    layout->addWidget(&nav);
    longa.open();
    form->show();
    const auto id = [&] { return longa.fieldByName(QStringLiteral("ID")).asInteger(); };

    ASSERT_TRUE(longa.locate(QStringLiteral("TX_NOME"), QStringLiteral("linha 02000"),
                             ds::LocateOptions{true, true}));
    ASSERT_TRUE(longa.moreBefore()) << "the search moved the window";
    QCoreApplication::processEvents();
    EXPECT_EQ(lista.currentIndex().row(), longa.recNo() - 1);
    EXPECT_TRUE(nav.button(NavButton::Prior)->isEnabled());
    EXPECT_TRUE(nav.button(NavButton::First)->isEnabled());

    // Up from the first row held: the row before it in the list.
    for (int i = 0; i < longa.recNo() - 1; ++i)
        longa.prior();
    ASSERT_EQ(lista.currentIndex().row(), 0);
    const int antes = id();
    lista.setFocus();
    QTest::keyClick(&lista, Qt::Key_Up);
    EXPECT_EQ(id(), antes - 1);
    EXPECT_EQ(lista.model()->index(lista.currentIndex().row(), 0).data().toInt(), antes - 1);

    // Scrolled to the top of the rows held: the rows before come in and the screen stays put.
    longa.locate(QStringLiteral("TX_NOME"), QStringLiteral("linha 01500"), ds::LocateOptions{true, true});
    QCoreApplication::processEvents();
    QScrollBar* barra = lista.verticalScrollBar();
    barra->setValue(barra->minimum() + 3);
    QCoreApplication::processEvents();
    barra->triggerAction(QAbstractSlider::SliderToMinimum);
    QCoreApplication::processEvents();
    const int topo = lista.model()->index(lista.rowAt(0), 0).data().toInt();
    EXPECT_GT(barra->value(), barra->minimum()) << "rows were read before the first held";
    EXPECT_GE(topo, 1400);
    EXPECT_LE(topo, 1503);
    // Page up goes on too, and every row above comes in order.
    int anterior = topo;
    for (int i = 0; i < 400 && lista.model()->index(0, 0).data().toInt() > 0; ++i)
        QTest::keyClick(&lista, Qt::Key_PageUp);
    EXPECT_EQ(lista.model()->index(0, 0).data().toInt(), 0);
    for (int r = 1; r < lista.model()->rowCount() && r < 2000; ++r) {
        const int atual = lista.model()->index(r, 0).data().toInt();
        ASSERT_EQ(atual, lista.model()->index(r - 1, 0).data().toInt() + 1) << "row " << r;
        anterior = atual;
    }
    EXPECT_GE(anterior, topo);
    longa.first();
    QCoreApplication::processEvents();
    EXPECT_FALSE(nav.button(NavButton::Prior)->isEnabled());
}

namespace {

// A delegate that colours a cell of its own, as the price map and the invoices' list do.
class CelulaColorida : public GridDelegate {
public:
    using GridDelegate::GridDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        GridDelegate::initStyleOption(option, index);
        if (index.column() != 2) return;
        option->backgroundBrush = QColor(0, 255, 255);
        option->state &= ~QStyle::State_Selected;
        option->palette.setColor(QPalette::Text, Qt::black);
    }
};

// The cell the focus is on shows a frame that stands out from the cell, whether the grid is of a
// light or dark desktop, the cell selected, or of a colour of its own.
TEST_F(Grid, TheCellWithTheFocusIsFramedOnAnyColours) {
    grid->setItemDelegate(new CelulaColorida(grid->gridModel(), grid));
    showForm();
    // The pixel one inside the cell's left edge, with the focus on the grid against without it.
    const auto moldura = [&](int coluna) {
        const auto pixel = [&] {
            QCoreApplication::processEvents();
            const QRect celula = grid->visualRect(grid->currentIndex());
            const QImage imagem = grid->viewport()->grab().toImage();
            return imagem.pixelColor(QPoint(celula.left() + 1, celula.center().y()) *
                                     imagem.devicePixelRatio());
        };
        grid->setFocus(Qt::TabFocusReason);
        grid->setCurrentIndex(grid->model()->index(0, coluna));
        const QColor comFoco = pixel();
        other->setFocus(Qt::TabFocusReason);
        return testing_support::contraste(comFoco, pixel());
    };
    for (const bool escura : {false, true}) {
        std::optional<testing_support::PaletaDaAreaDeTrabalho> paleta;
        if (escura) paleta.emplace(testing_support::paletaEscura());
        for (const int coluna : {1, 2}) {
            grid->setSelectionBehavior(QAbstractItemView::SelectItems);
            EXPECT_GE(moldura(coluna), 3.0) << (escura ? "escura" : "clara") << ", coluna " << coluna;
            grid->setSelectionBehavior(QAbstractItemView::SelectRows);
            EXPECT_GE(moldura(coluna), 3.0) << (escura ? "escura" : "clara") << ", linha, coluna " << coluna;
        }
    }
}

} // namespace
