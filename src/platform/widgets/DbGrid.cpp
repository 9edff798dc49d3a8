#include "platform/widgets/DbGrid.h"

#include "platform/dataset/Errors.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/FieldLink.h"
#include "platform/widgets/GridDelegate.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/LookupBox.h"
#include "platform/widgets/ValueText.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

namespace wdg {

DbGrid::DbGrid(QWidget* parent)
    : QTableView(parent), m_model(new DbGridModel(this)), m_delegate(new GridDelegate(m_model, this)) {
    setModel(m_model);
    setItemDelegate(m_delegate);
    keepLegibleWhenLocked(this);
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("▶")) + 10);
    verticalHeader()->setHighlightSections(false);
    connect(m_model, &DbGridModel::writeRefused, this, &DbGrid::refused);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyWidths();
        syncFromDataset();
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) emit rowDoubleClicked(i.row());
    });
    // Scrolled up to the first row held of a list read in a window: the rows before it are read,
    // and the rows on screen stay where they were.
    // Only the buyer's scrolling counts (wheel, bar, arrows): a reset of the rows moves the bar too.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (verticalScrollBar()->value() == verticalScrollBar()->minimum()) readBefore();
        });
    });
}

int DbGrid::readBefore() {
    ds::Dataset* d = dataset();
    if (!d || !d->active() || !d->moreBefore() || d->isEditing() || m_readingBefore) return 0;
    const int top = std::max(0, rowAt(0));
    int added = 0;
    m_readingBefore = true;
    runGuarded([&] { added = d->fetchMoreBefore(); });
    m_readingBefore = false;
    if (added > 0 && top + added < m_model->rowCount())
        scrollTo(m_model->index(top + added, 0), QAbstractItemView::PositionAtTop);
    return added;
}

void DbGrid::setDataSource(ds::DataSource* source) {
    untie(m_source, m_connections, m_updateHandler);
    m_source = source;
    m_model->setDataSource(source);
    if (source) {
        // Connected after the model's own handlers: the rows are in place when these run.
        auto follow = [this] { syncFromDataset(); };
        m_connections << connect(source, &ds::DataSource::scrolled, this, follow);
        m_connections << connect(source, &ds::DataSource::rowInserted, this, follow);
        m_connections << connect(source, &ds::DataSource::rowRemoved, this, follow);
        m_updateHandler = source->onUpdateRecord(this, [this] {
            if (!m_editor) return;
            m_collecting = true;
            m_refusal.clear();
            const bool ok = commitEditor();
            m_collecting = false;
            if (!ok) {
                if (m_refusal.isEmpty()) ds::Abort();
                throw ds::DatasetError(m_refusal);
            }
        });
    }
    applyWidths();
    syncFromDataset();
}

void DbGrid::setColumns(const std::vector<GridColumn>& columns) {
    m_model->setColumns(columns);
    applyWidths();
    syncFromDataset();
}

void DbGrid::setReadOnly(bool on) {
    m_model->setReadOnly(on);
}

void DbGrid::setRowSelect(bool on) {
    m_rowSelect = on;
    if (on) {
        setReadOnly(true);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_allowInsert = false;
    } else {
        setSelectionBehavior(QAbstractItemView::SelectItems);
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                        QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    }
    syncFromDataset();
}

// A digit's width: dates and amounts, the widest common cells, fit their counted characters.
int DbGrid::charWidth() const {
    return fontMetrics().horizontalAdvance(QLatin1Char('0'));
}

void DbGrid::applyWidths() {
    const int cw = charWidth();
    struct Width {
        int chars;
        QString title;
        bool text;
    };
    std::vector<Width> columns;
    QStringList from{horizontalHeader()->font().key(), QString::number(cw)};
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const GridColumn& col = m_model->column(c);
        const ds::Field* f = m_model->columnField(c);
        int chars = col.width;
        if (chars <= 0) {
            if (f && f->displayWidth > 0)
                chars = f->displayWidth;
            else if (f && isDateType(f->dataType()))
                chars = 10;
            else if (f && isNumericType(f->dataType()))
                chars = 10;
            else if (f && f->dataType() == ds::FieldType::String)
                chars = std::clamp(f->size(), 4, 30);
            else
                chars = 12;
        }
        const bool text = col.editor != ColumnEditor::Check && f && f->dataType() == ds::FieldType::String;
        columns.push_back({chars, m_model->headerData(c, Qt::Horizontal).toString(), text});
        from << QStringLiteral("%1%2%3").arg(chars).arg(text ? u'T' : u'-').arg(columns.back().title);
    }
    // Each move of a list resets its rows: measuring every title again would cost each move.
    if (from == m_widthsFrom) return;
    m_widthsFrom = from;
    m_elastic = -1;
    int widestText = 0;
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        // A title is never cut; one of two lines is as wide as its longer line.
        int titleWidth = 0;
        for (const QString& line : columns[static_cast<size_t>(c)].title.split(u'\n'))
            titleWidth = std::max(titleWidth, horizontalHeader()->fontMetrics().horizontalAdvance(line) + 14);
        const int width = std::max(columns[static_cast<size_t>(c)].chars * cw + 10, titleWidth);
        setColumnWidth(c, width);
        if (columns[static_cast<size_t>(c)].text && width > widestText) {
            widestText = width;
            m_elastic = c;
            m_elasticMinimum = std::max(titleWidth, 6 * cw + 10);
        }
    }
    fitWidth(true);
}

// The elastic column makes the columns as wide as the rows: all of them are seen without
// scrolling sideways (unless even its minimum is too much), and no blank strip is left. A column
// the user widened stays so until the grid itself changes width; a stretched column the window
// set leaves the fitting to the header.
void DbGrid::fitWidth(bool always) {
    const int available = viewport()->width();
    if (!m_fillWidth || m_fitting || m_elastic < 0 || m_elastic >= m_model->columnCount()) return;
    if (!always && available == m_fittedWidth) return;
    QHeaderView* header = horizontalHeader();
    int others = 0;
    for (int c = 0; c < header->count(); ++c) {
        if (header->sectionResizeMode(c) == QHeaderView::Stretch) return;
        if (c != m_elastic && !isColumnHidden(c)) others += columnWidth(c);
    }
    m_fittedWidth = available;
    const int width = std::max(m_elasticMinimum, available - others);
    if (width == columnWidth(m_elastic)) return;
    m_fitting = true;
    setColumnWidth(m_elastic, width);
    m_fitting = false;
}

void DbGrid::updateGeometries() {
    QTableView::updateGeometries();
    fitWidth(false);
}

int DbGrid::datasetRow() const {
    const ds::Dataset* d = dataset();
    if (!d || !d->active() || d->isEmpty()) return -1;
    return d->recNo() - 1;
}

void DbGrid::syncFromDataset() {
    const int row = datasetRow();
    if (row < 0 || row >= m_model->rowCount() || m_model->columnCount() == 0) return;
    int col = currentIndex().isValid() ? currentIndex().column() : 0;
    col = std::clamp(col, 0, m_model->columnCount() - 1);
    const QModelIndex target = m_model->index(row, col);
    if (currentIndex() != target) {
        m_syncing = true;
        const auto flags = m_rowSelect ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                       : QItemSelectionModel::ClearAndSelect;
        selectionModel()->setCurrentIndex(target, flags);
        m_syncing = false;
    }
    scrollTo(target);
}

bool DbGrid::moveDataset(int row) {
    ds::Dataset* d = dataset();
    if (!d || !d->active()) return false;
    const bool ok = runGuarded([&] {
        int target = row;
        const int before = d->fetchedCount();
        const int cur = d->recNo() - 1;
        // Leaving a row posts it, or drops an untouched new one (which moves the rows below it).
        d->checkBrowseMode();
        if (d->fetchedCount() < before && target > cur) --target;
        if (target >= 0 && target < d->fetchedCount()) d->setRecNo(target + 1);
    });
    syncFromDataset();
    return ok;
}

bool DbGrid::canAppend() const {
    const ds::Dataset* d = dataset();
    if (!m_allowInsert || readOnly() || !d || !d->active() || !m_model->dataSource()) return false;
    if (!m_model->dataSource()->autoEdit && !d->isEditing()) return false;
    // An untouched new row is not followed by another.
    return !d->insertUntouched();
}

bool DbGrid::appendRow() {
    ds::Dataset* d = dataset();
    if (!canAppend()) return false;
    const bool ok = runGuarded([d] { d->append(); });
    syncFromDataset();
    if (ok && datasetRow() >= 0) {
        // A new row starts at its first column.
        m_syncing = true;
        setCurrentIndex(m_model->index(datasetRow(), 0));
        m_syncing = false;
    }
    return ok;
}

void DbGrid::moveToNextCell() {
    nextCell(true);
}

void DbGrid::moveToPreviousCell() {
    previousCell();
}

bool DbGrid::nextCell(bool append) {
    const QModelIndex cur = currentIndex();
    const int cols = m_model->columnCount();
    if (cols == 0) return false;
    if (!cur.isValid()) {
        if (m_model->rowCount() > 0) {
            setCurrentIndex(m_model->index(0, 0));
            return true;
        }
        return append && appendRow();
    }
    int col = cur.column() + 1;
    while (col < cols && isColumnHidden(col))
        ++col;
    if (col < cols) {
        setCurrentIndex(m_model->index(cur.row(), col));
        return true;
    }
    int first = 0;
    while (first < cols && isColumnHidden(first))
        ++first;
    if (cur.row() + 1 < m_model->rowCount()) {
        if (moveDataset(cur.row() + 1)) setCurrentIndex(m_model->index(datasetRow(), first));
        return true;
    }
    return append && appendRow();
}

bool DbGrid::previousCell() {
    const QModelIndex cur = currentIndex();
    if (!cur.isValid()) return false;
    int col = cur.column() - 1;
    while (col >= 0 && isColumnHidden(col))
        --col;
    if (col >= 0) {
        setCurrentIndex(m_model->index(cur.row(), col));
        return true;
    }
    if (cur.row() == 0) return false;
    if (moveDataset(cur.row() - 1)) {
        int last = m_model->columnCount() - 1;
        while (last > 0 && isColumnHidden(last))
            --last;
        setCurrentIndex(m_model->index(datasetRow(), last));
    }
    return true;
}

// Tab past the last cell (Shift+Tab before the first) goes on to the window's next control; a new
// row nobody typed in is not kept.
void DbGrid::dropUntouchedRow() {
    ds::Dataset* d = dataset();
    if (d && d->insertUntouched()) runGuarded([d] { d->cancel(); });
}

bool DbGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (!index.isValid()) return false;
    const bool opens = (m_model->flags(index) & Qt::ItemIsEditable) && state() != EditingState &&
                       !indexWidget(index) && (trigger == AllEditTriggers || (editTriggers() & trigger)) &&
                       !(trigger == SelectedClicked && !selectionModel()->isSelected(index));
    if (!opens || trigger == SelectedClicked) return QTableView::edit(index, trigger, event);
    if (trigger == AnyKeyPressed) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key || key->text().isEmpty() || !key->text().at(0).isPrint()) return false;
    }
    ds::Dataset* d = dataset();
    if (!d || !m_model->dataSource()) return false;
    if (index.row() != datasetRow() && !moveDataset(index.row())) return false;
    if (!d->isEditing()) {
        if (!m_model->dataSource()->autoEdit) return false;
        if (!runGuarded([d] { d->edit(); }) || !d->isEditing()) return false;
    }
    const QModelIndex target = m_model->index(datasetRow(), index.column());
    if (!QTableView::edit(target, trigger, event)) return false;
    m_editor = indexWidget(target);
    return true;
}

bool DbGrid::commitEditor() {
    if (!m_editor) return true;
    commitData(m_editor);
    return !m_refused;
}

void DbGrid::refused(const QString& message) {
    m_refused = true;
    if (m_collecting) {
        m_refusal = message;
        return;
    }
    if (!message.isEmpty()) Dialogs::error(message);
}

void DbGrid::commitData(QWidget* editor) {
    m_refused = false;
    if (auto* box = qobject_cast<LookupBox*>(editor)) {
        QVariantList keys;
        QString message;
        bool ok = true;
        runGuarded([&] { ok = box->pendingChoice(keys, message); });
        if (!ok) {
            refused(message);
            return;
        }
    }
    QTableView::commitData(editor);
}

void DbGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (m_refused && editor == m_editor && hint != QAbstractItemDelegate::RevertModelCache) {
        // A refused value keeps its cell and its text.
        editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_refused = false;
    if (editor == m_editor) m_editor = nullptr;
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    switch (hint) {
    case QAbstractItemDelegate::EditNextItem:
        if (!nextCell(false)) {
            dropUntouchedRow();
            QAbstractScrollArea::focusNextPrevChild(true);
        }
        break;
    case QAbstractItemDelegate::EditPreviousItem:
        if (!previousCell()) {
            dropUntouchedRow();
            QAbstractScrollArea::focusNextPrevChild(false);
        }
        break;
    case QAbstractItemDelegate::SubmitModelCache:
        if (m_enterAsTab) moveToNextCell();
        break;
    default:
        break;
    }
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (m_syncing || m_model->changing()) {
        QTableView::currentChanged(current, previous);
        return;
    }
    if (m_refused && m_editor) {
        // The cell with the refused value holds the cursor until it is put right or undone.
        m_syncing = true;
        selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
        m_syncing = false;
        m_editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    QTableView::currentChanged(current, previous);
    if (m_refused && m_editor) {
        m_syncing = true;
        selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
        m_syncing = false;
        return;
    }
    if (current.isValid() && current.row() != datasetRow()) moveDataset(current.row());
}

void DbGrid::keyPressEvent(QKeyEvent* event) {
    ds::Dataset* d = dataset();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (state() == EditingState && !hasFocus()) {
            // An editor passes its Enter on; the delegate closes it and we move on from there.
            event->ignore();
            return;
        }
        if (m_enterAsTab && !m_rowSelect) {
            moveToNextCell();
            event->accept();
            return;
        }
        event->ignore();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Ctrl+Tab is the window's (the tab widget's), as in any other control.
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
            event->ignore();
            return;
        }
        const bool next = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
        if (!m_rowSelect && (next ? nextCell(false) : previousCell())) {
            event->accept();
            return;
        }
        // Ignored: the focus goes on to the control before or after the grid.
        if (!m_rowSelect) dropUntouchedRow();
        event->ignore();
        return;
    }
    case Qt::Key_Down:
        if (plain && (m_model->rowCount() == 0 || currentIndex().row() == m_model->rowCount() - 1)) {
            if (canAppend()) appendRow();
            event->accept();
            return;
        }
        if (plain && currentIndex().isValid()) {
            moveDataset(currentIndex().row() + 1);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Up:
        if (plain && currentIndex().isValid() && currentIndex().row() == 0 && d && d->moreBefore()) {
            readBefore();
            syncFromDataset();
        }
        if (plain && currentIndex().isValid() && currentIndex().row() > 0) {
            moveDataset(currentIndex().row() - 1);
            event->accept();
            return;
        }
        if (plain && d && d->insertUntouched()) {
            // Stepping up off an untouched new first row drops it.
            runGuarded([d] { d->cancel(); });
            event->accept();
            return;
        }
        break;
    case Qt::Key_PageUp:
        // A page up from near the top of the rows held reads those before them first.
        if (plain && d && d->moreBefore() && currentIndex().isValid() &&
            currentIndex().row() <= std::max(1, viewport()->height() / std::max(1, rowHeight(0)))) {
            readBefore();
            syncFromDataset();
        }
        break;
    case Qt::Key_Escape:
        if (d && d->isEditing()) {
            // Typed values are not thrown away without the user's word.
            if (!d->modified() || d->insertUntouched() ||
                Dialogs::askDestructive(QStringLiteral("Abandona as alterações nesse registro?")))
                runGuarded([d] { d->cancel(); });
            event->accept();
            return;
        }
        event->ignore();
        return;
    case Qt::Key_Insert:
        if (plain && m_allowInsert && !readOnly() && d && d->active()) {
            runGuarded([d] { d->insert(); });
            event->accept();
            return;
        }
        break;
    case Qt::Key_Delete:
        if ((event->modifiers() & Qt::ControlModifier) && m_allowDelete && d && d->active() &&
            !d->isEmpty()) {
            if (!m_confirmDelete || Dialogs::askDestructive(QStringLiteral("Deseja apagar esse registro?")))
                runGuarded([d] { d->remove(); });
            event->accept();
            return;
        }
        break;
    default:
        // Typing into an empty grid starts its first row.
        if (plain && m_model->rowCount() == 0 && !event->text().isEmpty() && event->text().at(0).isPrint() &&
            canAppend()) {
            if (!appendRow()) return;
        }
        break;
    }
    QTableView::keyPressEvent(event);
}

} // namespace wdg
