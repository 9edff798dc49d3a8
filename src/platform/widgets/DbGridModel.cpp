/*
 * Presents the dataset behind a data source as a Qt table model, one column per configured field.
 * Each source signal either rebuilds the model through reset, which reruns resolve to map columns
 * to fields and re-read the row count and current row, or reports a single row inserted, removed
 * or repainted. Rows are shown in batches through canFetchMore and fetchMore, and both are held
 * back while m_changing or a pending row change is set. Writes from the view go through setData,
 * which moves the dataset cursor to the row, starts editing and reports any exception through
 * writeRefused.
 */
#include "platform/widgets/DbGridModel.h"

#include "platform/widgets/FieldLink.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/ValueText.h"

namespace wdg {

DbGridModel::DbGridModel(QObject* parent) : QAbstractTableModel(parent) {}

ds::Dataset* DbGridModel::dataset() const {
    return m_source ? m_source->dataset() : nullptr;
}

// Old connections are cut first, so a previous source can no longer reset or update this model. A
// source's destruction ends in a reset as well, as its other structural signals do.
void DbGridModel::setDataSource(ds::DataSource* source) {
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        m_connections << connect(source, &ds::DataSource::dataSetChanged, this, &DbGridModel::reset);
        m_connections << connect(source, &ds::DataSource::layoutChanged, this, &DbGridModel::reset);
        m_connections << connect(source, &ds::DataSource::rowInserted, this, &DbGridModel::onRowInserted);
        m_connections << connect(source, &ds::DataSource::rowRemoved, this, &DbGridModel::onRowRemoved);
        m_connections << connect(source, &ds::DataSource::rowUpdated, this, &DbGridModel::onRowUpdated);
        m_connections << connect(source, &ds::DataSource::fieldChanged, this, &DbGridModel::onFieldChanged);
        m_connections << connect(source, &ds::DataSource::scrolled, this, &DbGridModel::onMoved);
        m_connections << connect(source, &ds::DataSource::stateChanged, this, &DbGridModel::onMoved);
        m_connections << connect(source, &QObject::destroyed, this, &DbGridModel::reset);
    }
    reset();
}

// An empty list selects automatic columns, which resolve rebuilds from the dataset's visible
// fields at every reset rather than keeping them.
void DbGridModel::setColumns(const std::vector<GridColumn>& columns) {
    beginResetModel();
    m_autoColumns = columns.empty();
    m_columns = columns;
    m_resolvedFor = nullptr;
    resolve();
    endResetModel();
}

// A column whose field name is not found keeps a null field, so it shows no value and cannot be
// edited.
void DbGridModel::resolve() {
    ds::Dataset* d = dataset();
    if (m_autoColumns) {
        m_columns.clear();
        if (d)
            for (int i = 0; i < d->fieldCount(); ++i)
                if (d->field(i).visible) m_columns.push_back(GridColumn::of(d->field(i).fieldName()));
    }
    m_fields.assign(m_columns.size(), nullptr);
    if (d)
        for (size_t i = 0; i < m_columns.size(); ++i)
            m_fields[i] = d->findField(m_columns[i].fieldName);
    m_resolvedFor = d;
    m_rows = d && d->active() ? d->fetchedCount() : 0;
    // recNo is 1-based: recNo 1 is row 0, and -1 means no current row (inactive or empty dataset).
    m_current = d && d->active() && !d->isEmpty() ? d->recNo() - 1 : -1;
}

void DbGridModel::reset() {
    // While m_changing is set, canFetchMore answers false and onMoved returns early, so neither
    // acts on a half-rebuilt model.
    m_changing = true;
    beginResetModel();
    // Any pending insert or remove offset is dropped, so datasetRow maps rows one to one again.
    m_pending = Pending::None;
    resolve();
    endResetModel();
    m_changing = false;
}

ds::Field* DbGridModel::columnField(int index) const {
    if (index < 0 || index >= static_cast<int>(m_fields.size())) return nullptr;
    // A dataset replaced or destroyed behind our back leaves no stale field to read.
    if (m_resolvedFor != dataset()) return nullptr;
    return m_fields[static_cast<size_t>(index)];
}

// The comparison ignores case, and the first matching column wins.
int DbGridModel::columnOfField(const QString& fieldName) const {
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// An explicit editor always wins. Otherwise the field decides, checked in this order: lookup kind,
// Boolean, numeric, date. An unresolved field gets Text.
ColumnEditor DbGridModel::editorOf(int column) const {
    const GridColumn& c = m_columns[static_cast<size_t>(column)];
    if (c.editor != ColumnEditor::Auto) return c.editor;
    const ds::Field* f = columnField(column);
    if (!f) return ColumnEditor::Text;
    if (f->kind() == ds::FieldKind::Lookup) return ColumnEditor::Lookup;
    if (f->dataType() == ds::FieldType::Boolean) return ColumnEditor::Check;
    if (isNumericType(f->dataType())) return ColumnEditor::Number;
    if (isDateType(f->dataType())) return ColumnEditor::Date;
    return ColumnEditor::Text;
}

// A lookup field's own definition, which may have several key fields, takes precedence. Otherwise
// the column's single key field and its list dataset are used.
DbGridModel::LookupInfo DbGridModel::lookupOf(int column) const {
    LookupInfo info;
    const ds::Field* f = columnField(column);
    if (f && f->kind() == ds::FieldKind::Lookup) {
        info.list = f->lookup.dataset;
        info.listKeys = f->lookup.lookupKeyFields;
        info.display = f->lookup.resultField;
        return info;
    }
    const GridColumn& c = m_columns[static_cast<size_t>(column)];
    info.list = c.lookupDataset;
    info.listKeys = QStringList{c.lookupKeyField};
    info.display = c.lookupDisplayField;
    return info;
}

// Every check must pass: the grid is not read-only, neither the column nor the field is read-only,
// the field is not calculated, a lookup field has a list, the field is not a Blob, and the dataset
// is writable.
bool DbGridModel::columnEditable(int column) const {
    if (m_readOnly || column < 0 || column >= columnCount()) return false;
    if (m_columns[static_cast<size_t>(column)].readOnly) return false;
    const ds::Field* f = columnField(column);
    if (!f || f->readOnly || f->kind() == ds::FieldKind::Calculated) return false;
    if (f->kind() == ds::FieldKind::Lookup && !f->lookup.dataset) return false;
    if (f->dataType() == ds::FieldType::Blob) return false;
    return datasetWritable(dataset());
}

int DbGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

bool DbGridModel::canFetchMore(const QModelIndex& parent) const {
    const ds::Dataset* d = dataset();
    // More is offered while the dataset still has unfetched rows, or while it has fetched more
    // rows than the model shows.
    return !parent.isValid() && !m_changing && m_pending == Pending::None && d && d->active() &&
           !d->readPending() && (!d->allFetched() || d->fetchedCount() > m_rows);
}

void DbGridModel::fetchMore(const QModelIndex& parent) {
    ds::Dataset* d = dataset();
    if (!canFetchMore(parent)) return;
    // The dataset is asked for more rows only when the model already shows everything it has
    // fetched. Otherwise the rows it already holds are exposed first. For example, with 50 shown
    // and 100 fetched, rows 50 to 99 are inserted without any new read.
    if (d->fetchedCount() == m_rows) runGuarded([&] { d->fetchMore(); });
    const int now = d->fetchedCount();
    if (now <= m_rows) return;
    m_changing = true;
    beginInsertRows({}, m_rows, now - 1);
    m_rows = now;
    endInsertRows();
    m_changing = false;
}

int DbGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

// Maps a view row to a dataset row during a notification. The dataset has already changed, but the
// view still counts the old rows. With an insert pending at 3, view row 3 reads dataset row 4.
// With a remove pending at 3, row 3 reads nothing (-1) and row 5 reads row 4.
int DbGridModel::datasetRow(int row) const {
    switch (m_pending) {
    case Pending::Insert:
        return row >= m_pendingIndex ? row + 1 : row;
    case Pending::Remove:
        return row == m_pendingIndex ? -1 : (row > m_pendingIndex ? row - 1 : row);
    case Pending::None:
        break;
    }
    return row;
}

QVariant DbGridModel::cellValue(int row, int column) const {
    const ds::Dataset* d = dataset();
    const ds::Field* f = columnField(column);
    const int r = datasetRow(row);
    if (!d || !f || r < 0 || !d->active()) return {};
    return d->valueAt(r, *f);
}

QVariant DbGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows || index.column() >= columnCount()) return {};
    const int col = index.column();
    const GridColumn& c = m_columns[static_cast<size_t>(col)];
    const ds::Field* f = columnField(col);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        if (!f) return {};
        const QVariant v = cellValue(index.row(), col);
        switch (editorOf(col)) {
        // Check columns show no text; their state comes only from CheckStateRole.
        case ColumnEditor::Check:
            return {};
        case ColumnEditor::Combo:
            // The edit role gives the stored value. The display role shows the label (first) of
            // the first pair whose stored value (second) matches. An unmatched value is shown as
            // it is only when the combo is editable.
            if (role == Qt::EditRole) return v.isNull() ? QString() : v.toString();
            for (const auto& p : c.pairs)
                if (!v.isNull() && p.second == v.toString()) return p.first;
            return c.comboEditable && !v.isNull() ? v.toString() : QString();
        case ColumnEditor::Lookup:
            if (f->kind() == ds::FieldKind::Lookup) return wdg::displayText(*f, v, c.displayFormat);
            // A column-level lookup edits the raw key, while the display looks that key up in the
            // column's list dataset and formats it by the display field when that field exists.
            if (role == Qt::EditRole) return v;
            if (c.lookupDataset && !v.isNull()) {
                const QVariant shown = c.lookupDataset->lookup(c.lookupKeyField, v, c.lookupDisplayField);
                if (const ds::Field* sf = c.lookupDataset->findField(c.lookupDisplayField))
                    return wdg::displayText(*sf, shown);
                return shown.toString();
            }
            return QString();
        default:
            return role == Qt::EditRole ? wdg::editText(*f, v) : wdg::displayText(*f, v, c.displayFormat);
        }
    }
    case Qt::CheckStateRole: {
        if (!f || editorOf(col) != ColumnEditor::Check) return {};
        const QVariant v = cellValue(index.row(), col);
        bool on = false;
        if (f->dataType() == ds::FieldType::Boolean)
            on = v.toBool();
        else
            on = !v.isNull() && v.toString().trimmed().compare(c.checkedValue, Qt::CaseInsensitive) == 0;
        return on ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole: {
        if (c.alignment) return c.alignment;
        if (f && editorOf(col) == ColumnEditor::Check) return int(Qt::AlignCenter);
        if (f && isNumericType(f->dataType()) && editorOf(col) == ColumnEditor::Number)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    case ListRole:
        // The list dataset pointer travels as an integer inside the variant; it is null when the
        // column has no list.
        return QVariant::fromValue(reinterpret_cast<quintptr>(lookupOf(col).list));
    default:
        return {};
    }
}

QVariant DbGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount()) return {};
        const GridColumn& c = m_columns[static_cast<size_t>(section)];
        if (role == Qt::DisplayRole) {
            if (!c.title.isEmpty() || c.fixedTitle) return c.title;
            const ds::Field* f = columnField(section);
            if (f && !f->displayLabel.isEmpty()) return f->displayLabel;
            return c.fieldName;
        }
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    // Vertical header sections are rows, and only the current row shows a marker.
    if (section < 0 || section >= m_rows) return {};
    if (role == Qt::DisplayRole) {
        // The row marker: the current row, and whether it is being edited (I) or inserted (*).
        if (section != m_current) return QString();
        const ds::Dataset* d = dataset();
        if (d && d->state() == ds::DataSetState::Insert) return QStringLiteral("*");
        if (d && d->state() == ds::DataSetState::Edit) return QStringLiteral("I");
        return QStringLiteral("▶");
    }
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags DbGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (columnEditable(index.column())) {
        // Check cells are made user-checkable rather than editable, so toggling writes through
        // CheckStateRole and opens no editor.
        if (editorOf(index.column()) == ColumnEditor::Check)
            f |= Qt::ItemIsUserCheckable;
        else
            f |= Qt::ItemIsEditable;
    }
    return f;
}

bool DbGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= m_rows || !columnEditable(index.column())) return false;
    ds::Dataset* d = dataset();
    ds::Field* f = columnField(index.column());
    const GridColumn& c = m_columns[static_cast<size_t>(index.column())];
    try {
        // Compares the 0-based view row with the 1-based recNo.
        if (d->recNo() - 1 != index.row()) {
            // Writing goes through the current row; a cell of another row takes the cursor there.
            d->checkBrowseMode();
            // Rows the model shows beyond what the dataset has fetched are refused.
            if (index.row() >= d->fetchedCount()) return false;
            d->setRecNo(index.row() + 1);
        }
        if (!d->isEditing()) {
            // Without autoEdit on the source, a write to a browsing row is refused silently, with
            // no writeRefused message.
            if (!m_source->autoEdit) return false;
            d->edit();
        }
        if (role == Qt::CheckStateRole) {
            // Non-Boolean fields store the column's checkedValue or uncheckedValue strings.
            const bool on = value.toInt() == Qt::Checked;
            if (f->dataType() == ds::FieldType::Boolean)
                f->setValue(on);
            else
                f->setValue(on ? c.checkedValue : c.uncheckedValue);
        } else if (role == KeyRole) {
            // Each key value goes to the lookup field's key field in the same position. A missing
            // value arrives as an invalid QVariant.
            const QVariantList keys = value.toList();
            if (f->kind() == ds::FieldKind::Lookup) {
                const QStringList& names = f->lookup.keyFields;
                for (int i = 0; i < names.size(); ++i)
                    d->fieldByName(names[i]).setValue(keys.value(i));
            } else {
                f->setValue(keys.value(0));
            }
        } else if (role == Qt::EditRole) {
            // Combo values and values that are not strings are stored as given, with empty text
            // stored as null. Other text is parsed by parseText for the field's type.
            if (editorOf(index.column()) == ColumnEditor::Combo || value.typeId() != QMetaType::QString)
                f->setValue(value.toString().isEmpty() ? QVariant() : value);
            else
                f->setValue(parseText(*f, value.toString()));
        } else {
            return false;
        }
        return true;
    } catch (...) {
        emit writeRefused(exceptionMessage(std::current_exception()));
        return false;
    }
}

void DbGridModel::onRowInserted(int index) {
    // An insert into another dataset than the one resolved, or at a position outside 0..m_rows, is
    // handled by a full reset instead.
    if (m_resolvedFor != dataset() || index < 0 || index > m_rows) {
        reset();
        return;
    }
    m_changing = true;
    // m_pending is set only around beginInsertRows, so views querying at that moment get the
    // shifted mapping from datasetRow.
    m_pending = Pending::Insert;
    m_pendingIndex = index;
    beginInsertRows({}, index, index);
    m_pending = Pending::None;
    ++m_rows;
    if (m_current >= index) ++m_current;
    endInsertRows();
    m_changing = false;
}

void DbGridModel::onRowRemoved(int index) {
    if (m_resolvedFor != dataset() || index < 0 || index >= m_rows) {
        reset();
        return;
    }
    m_changing = true;
    m_pending = Pending::Remove;
    m_pendingIndex = index;
    beginRemoveRows({}, index, index);
    m_pending = Pending::None;
    --m_rows;
    // The current row shifts down when it lies after the removed row, or when it was the last row.
    // For example, with 5 rows, current 4 and row 4 removed, 4 rows remain and current becomes 3.
    // Removing the only row leaves current at -1.
    if (m_current > index || m_current >= m_rows) --m_current;
    endRemoveRows();
    m_changing = false;
}

void DbGridModel::onRowUpdated(int index) {
    // The whole row is repainted, since the change may touch any column.
    if (index < 0 || index >= m_rows || columnCount() == 0) return;
    emit dataChanged(this->index(index, 0), this->index(index, columnCount() - 1));
}

void DbGridModel::onFieldChanged(ds::Field*) {
    const ds::Dataset* d = dataset();
    if (!d || d->isEmpty()) return;
    // A field change is taken to belong to the current row.
    onRowUpdated(d->recNo() - 1);
}

void DbGridModel::onMoved() {
    // Moves that happen during the model's own resets or inserts are ignored here.
    if (m_changing) return;
    const ds::Dataset* d = dataset();
    const int now = d && d->active() && !d->isEmpty() ? d->recNo() - 1 : -1;
    // When the fetched row count no longer matches the model's count, a full reset is done.
    // Otherwise only the old and the new row markers are repainted.
    if (d && d->active() && d->fetchedCount() != m_rows) {
        reset();
        return;
    }
    const int old = m_current;
    m_current = now;
    if (old >= 0 && old < m_rows) emit headerDataChanged(Qt::Vertical, old, old);
    if (now >= 0 && now < m_rows) emit headerDataChanged(Qt::Vertical, now, now);
}

} // namespace wdg
