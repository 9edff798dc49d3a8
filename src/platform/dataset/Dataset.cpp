/*
 * Holds a dataset's rows in memory as read from its source, together with a filtered view over
 * them, a cursor and an edit buffer, and tells the attached data sources of every change. m_rows
 * holds the rows read, in list order. m_view holds, for each position the user sees, the index of
 * a kept row in m_rows, or -1 for the row being inserted, whose values live in m_buffer until post
 * writes them into m_rows. Rows are read in batches on demand (m_moreRows), and a list with a
 * window order may hold only a stretch around the cursor (m_moreBefore), reading again from an
 * order value or from its end when the cursor leaves it. Searches and lookups go through caches
 * keyed by m_version, m_content and Indexes::structure, which every change of rows or view moves.
 * Cursor moves and searches first call settle() and checkBrowseMode(), which posts or cancels a
 * pending edit, and every event passes through notify, which holds events back while controls are
 * disabled.
 */
#include "platform/dataset/Dataset.h"

#include "platform/os/TextCodec.h"

#include "platform/dataset/DataSource.h"

#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <limits>

namespace ds {

namespace {

// Joins the values into one hash key, each followed by the 0x1F separator, with a null marked by
// the 0x01 character so it differs from an empty text: [7, null] becomes "7", separator, 0x01,
// separator. Used by lookup and by the set of posted keys.
QString keyText(const QVariantList& values) {
    QString out;
    for (const QVariant& v : values) {
        out += v.isNull() ? QStringLiteral("\x01") : v.toString();
        out += QChar(0x1F);
    }
    return out;
}

// Guards a flag for the duration of a scope.
template <class T> class Restore {
public:
    // Sets the reference for the scope and puts the old value back in the destructor, also when a
    // handler throws, so m_evalRow, m_calcRow and m_fetching are not left pointing at a row or
    // left set after an exception.
    Restore(T& ref, T value) : m_ref(ref), m_old(ref) { ref = value; }
    ~Restore() { m_ref = m_old; }

private:
    T& m_ref;
    T m_old;
};

} // namespace

// Where rows are found without walking the view: positions by row id, and per list of key fields
// the rows of each key (exact) or the keys in order (the beginning of a text).
struct Dataset::Indexes {
    // Row id to view position; indexedLocate or findInView rebuild it in full whenever
    // positionValid is false.
    QHash<quint64, int> position;
    bool positionValid = false;
    quint64 structure = 0; // moves when rows leave, are reordered or are read in
    // The structure the exact and prefix indexes were built for. It starts at the largest value,
    // so it differs from structure until the first search builds them.
    quint64 builtFor = ~0ull;
    struct Exact {
        std::vector<const Field*> fields;
        // Whether the keys were case-folded, as for a search that ignores case.
        bool fold = false;
        // Maps the key text indexKey makes, field after field, to the ids of the rows holding it.
        QHash<QString, std::vector<quint64>> rows;
    };
    QHash<QString, Exact> exact; // kept up to date as rows are posted
    // The texts side by side in one buffer, in order: the last steps of a search over a long list
    // read neighbouring memory instead of a string apiece.
    struct Prefix {
        struct Entry {
            // Where the text begins in texts, in UTF-16 units; quint32 bounds the buffer.
            quint32 offset = 0;
            quint32 length = 0;
            // The row id, turned into a view position through position.
            quint64 id = 0;
        };
        QString texts;
        // Sorted by text, so a lower bound finds the first entry not before a prefix.
        std::vector<Entry> entries;
        QStringView text(const Entry& e) const { return QStringView(texts).mid(e.offset, e.length); }
    };
    QHash<QString, Prefix> prefix;
    // Whether the view already runs in the order of a text (a list ordered by it): the beginning
    // of a text is then found by halving the view, with nothing to sort. Per field and case rule,
    // as of a version of the rows; the texts copied side by side in view order, so the last
    // steps of a search read neighbouring memory.
    struct Ordered {
        // Starts matching no version, so the first search builds it.
        quint64 version = ~0ull;
        // False when any row breaks the order; the texts are then dropped and the hash indexes
        // answer instead.
        bool sorted = false;
        int first = 0; // rows before it have no value
        QString texts;
        std::vector<quint32> offsets; // where each row's text begins; one more for the end
    };
    // Keyed by the upper-case field name followed by ";i" when case is ignored, ";s" otherwise.
    QHash<QString, Ordered> ordered;
    // rows posted since the beginnings of texts were put in order: looked at one by one
    std::vector<quint64> touched;
    // keys of rows inserted while rows remained unread, so the cursor does not give them twice
    QSet<QString> posted;
};

Dataset::Dataset(const QString& name) : m_name(name), m_indexes(std::make_unique<Indexes>()) {}

// Tells each source the dataset is gone, so a source destroyed later does not try to detach from
// it.
Dataset::~Dataset() {
    for (DataSource* s : m_sources)
        s->datasetDestroyed();
}

// ---------------------------------------------------------------------------------------------
// fields

Field& Dataset::addField(const QString& name, FieldType type, int size) {
    // The check goes through findField, so a name that differs only in case is a duplicate too.
    // Each data or calculated field takes the next slot, its index in Row::values. Rows read
    // before the field was added hold fewer values, and readValue answers those with null.
    if (findField(name)) throw DatasetError(QStringLiteral("Campo duplicado: %1").arg(name));
    Field& f = keepField(std::make_unique<Field>(*this, name, type, size, FieldKind::Data));
    f.m_slot = m_slotCount++;
    if (active()) notify(DataEvent::LayoutChanged);
    return f;
}

// A calculated field keeps the slot addField gave it, so each row holds its value and
// computeCalcFields fills it.
Field& Dataset::addCalculatedField(const QString& name, FieldType type, int size) {
    Field& f = addField(name, type, size);
    f.m_kind = FieldKind::Calculated;
    return f;
}

Field& Dataset::addLookupField(const QString& name, FieldType type, int size, const QString& keyFields,
                               Dataset& lookupDataset, const QString& lookupKeyFields,
                               const QString& resultField) {
    // A lookup field takes no slot from m_slotCount: readValue finds its value in the other
    // dataset on each read. Its key lists are split on ';' without trimming, unlike resolveFields.
    if (findField(name)) throw DatasetError(QStringLiteral("Campo duplicado: %1").arg(name));
    Field& f = keepField(std::make_unique<Field>(*this, name, type, size, FieldKind::Lookup));
    f.lookup.keyFields = keyFields.split(';', Qt::SkipEmptyParts);
    f.lookup.dataset = &lookupDataset;
    f.lookup.lookupKeyFields = lookupKeyFields.split(';', Qt::SkipEmptyParts);
    f.lookup.resultField = resultField;
    return f;
}

Field& Dataset::keepField(std::unique_ptr<Field> field) {
    Field* f = field.get();
    m_fields.push_back(std::move(field));
    // Indexed by the name in capitals, the form findField tries second.
    m_fieldIndex.insert(f->fieldName().toUpper(), f);
    return *f;
}

// A name given exactly as indexed is found by the first lookup, without building another string.
Field* Dataset::findField(const QString& name) const {
    if (const auto it = m_fieldIndex.constFind(name); it != m_fieldIndex.cend()) return it.value();
    const QString upper = name.toUpper();
    if (const auto it = m_fieldIndex.constFind(upper); it != m_fieldIndex.cend()) return it.value();
    // Letters beyond ASCII compare as Qt folds them, which capitals alone may not match.
    bool ascii = true;
    for (QChar c : name)
        ascii = ascii && c.unicode() < 0x80;
    // A name with letters beyond ASCII may fold differently under toUpper than under Qt's
    // case-insensitive comparison; only this walk over every field finds it then.
    if (!ascii)
        for (const auto& f : m_fields)
            if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

Field& Dataset::fieldByName(const QString& name) const {
    Field* f = findField(name);
    if (!f) throw DatasetError(QStringLiteral("%1: campo '%2' não encontrado").arg(m_name, name));
    return *f;
}

Field& Dataset::bindDataField(const QString& name, FieldType type, int size) {
    // A field of another kind under the same name falls through to addField, which throws it out
    // as a duplicate.
    if (Field* f = findField(name)) {
        if (f->kind() == FieldKind::Data) {
            // A declared field keeps its properties; its type follows the column's.
            f->m_type = type;
            // A declared non-text size other than 0 is kept; a text field always takes the
            // column's size.
            if (f->m_size == 0 || f->isText()) f->m_size = size;
            return *f;
        }
    }
    return addField(name, type, size);
}

int Dataset::dataFieldSlot(const QString& name) const {
    const Field* f = findField(name);
    // -1 when there is no such field.
    return f ? f->m_slot : -1;
}

std::vector<Field*> Dataset::dataFields() const {
    std::vector<Field*> out;
    for (const auto& f : m_fields)
        if (f->kind() == FieldKind::Data) out.push_back(f.get());
    return out;
}

Dataset::Row Dataset::newRow() const {
    Row r;
    // Every value starts null, calculated slots included.
    r.values.resize(static_cast<size_t>(m_slotCount));
    return r;
}

std::vector<Field*> Dataset::resolveFields(const QString& names) const {
    std::vector<Field*> out;
    // Names are trimmed, and an unknown one throws through fieldByName, so the result holds one
    // field per name.
    for (const QString& n : names.split(';', Qt::SkipEmptyParts))
        out.push_back(&fieldByName(n.trimmed()));
    return out;
}

void Dataset::setKeyFields(const QString& fields) {
    m_keyFields = fields.split(';', Qt::SkipEmptyParts);
}

// ---------------------------------------------------------------------------------------------
// values

const Dataset::Row* Dataset::activeRow() const {
    // The row being evaluated (by valueAt, a filter, a calc handler or valuesMatch) comes first,
    // so field values read inside those calls see that row and not the cursor's.
    if (m_evalRow) return m_evalRow;
    settle();
    // While editing or inserting, controls see the buffer, not the stored row.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) return &m_buffer;
    if (m_cursor >= 0 && m_cursor < static_cast<int>(m_view.size()))
        return &m_rows[static_cast<size_t>(m_view[static_cast<size_t>(m_cursor)])];
    return nullptr;
}

Dataset::Row* Dataset::activeRowForWrite() {
    // The row computeCalcFields is filling, so writes made in onCalcFields land in it.
    if (m_calcRow) return m_calcRow;
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) return &m_buffer;
    return nullptr;
}

QVariant Dataset::readValue(const Field& field) const {
    const Row* row = activeRow();
    if (!row) return {};
    // Each key value is taken from the same row. A missing key field or a null key makes the
    // result null without asking the other dataset, which might otherwise read rows to answer.
    if (field.kind() == FieldKind::Lookup) {
        const LookupDef& lk = field.lookup;
        if (!lk.dataset) return {};
        QVariantList keys;
        for (const QString& k : lk.keyFields) {
            const Field* kf = findField(k);
            if (!kf) return {};
            const QVariant v = kf->m_slot >= 0 ? row->values[static_cast<size_t>(kf->m_slot)] : QVariant();
            if (v.isNull()) return {};
            keys << v;
        }
        return lk.dataset->lookup(lk.lookupKeyFields.join(';'), keys, lk.resultField);
    }
    // Null for a row holding fewer values than the field's slot, and for a field with no slot.
    if (field.m_slot < 0 || static_cast<size_t>(field.m_slot) >= row->values.size()) return {};
    return storedValue(*row, field.m_slot);
}

void Dataset::setPartialSlots(std::vector<char> held) {
    // An unchanged set returns at once, so repeating the call reads nothing.
    if (held == m_partialSlots) return;
    // No row may be read in part under two sets of slots: those read under the old one go whole.
    for (Row& r : m_rows)
        if (r.partial) completeRow(r);
    m_partialSlots = std::move(held);
}

// Called from const readers, hence the casts; clearing partial makes storedValue read the row only
// once.
void Dataset::completeRow(const Row& row) const {
    // The row's other values are read in place: the values already given out stay where they are.
    auto& whole = const_cast<Row&>(row);
    const_cast<Dataset*>(this)->readWhole(whole);
    whole.partial = false;
}

const QVariant& Dataset::storedValue(const Row& row, int slot) const {
    // A slot a partial row lacks completes the whole row before the value is read.
    if (row.partial && !partialHolds(slot)) completeRow(row);
    const QVariant& v = row.values[static_cast<size_t>(slot)];
    // A value of a user type is deferred; resolveDeferred turns it into a plain value, and when it
    // fails the stored value is returned unchanged. The reference returned points into the row and
    // stays valid until m_rows changes.
    if (v.userType() >= QMetaType::User) {
        // Read once, then kept in the row like any other value.
        QVariant resolved = v;
        if (resolveDeferred(resolved)) const_cast<QVariant&>(v) = std::move(resolved);
    }
    return v;
}

QVariant Dataset::valueAt(int index, const Field& field) const {
    settle();
    if (index >= static_cast<int>(m_view.size()) && m_moreRows)
        const_cast<Dataset*>(this)->ensureRows(index + 1);
    if (index < 0 || index >= static_cast<int>(m_view.size())) return {};
    // The cursor's row while editing, and the insertion point while inserting, are read from the
    // buffer, so a grid shows what is being typed.
    const Row* row = (isEditing() && index == m_cursor)
                         ? &m_buffer
                         : &m_rows[static_cast<size_t>(m_view[static_cast<size_t>(index)])];
    if (m_state == DataSetState::Insert && index == m_insertAt) row = &m_buffer;
    auto* self = const_cast<Dataset*>(this);
    // Evaluated through readValue with m_evalRow set, so lookups and calculated fields resolve for
    // that row; the old m_evalRow comes back on return, which nested calls rely on.
    Restore<const Row*> r(self->m_evalRow, row);
    return readValue(field);
}

void Dataset::writeValue(Field& field, const QVariant& raw) {
    if (field.kind() == FieldKind::Lookup) {
        // Choosing a looked-up text sets the key fields of the row it came from.
        const LookupDef& lk = field.lookup;
        // Without a lookup dataset nothing is written.
        if (!lk.dataset) return;
        if (!isEditing()) {
            if (!active())
                throw DatasetError(QStringLiteral("%1: o conjunto de dados está fechado").arg(m_name));
            edit();
        }
        // A null choice clears every key field, each clear going through this dataset's own write
        // path.
        if (raw.isNull()) {
            for (const QString& k : lk.keyFields)
                fieldByName(k).clear();
            return;
        }
        Dataset& src = *lk.dataset;
        if (!src.active()) src.open();
        const Field& result = src.fieldByName(lk.resultField);
        // recordCount reads every row of the source. The first row whose result equals the choice
        // under Condition::compare supplies the keys, paired in order; extra names on the longer
        // list are ignored.
        for (int i = 0; i < src.recordCount(); ++i) {
            if (Condition::compare(src.valueAt(i, result), raw) == 0) {
                for (int k = 0; k < lk.keyFields.size() && k < lk.lookupKeyFields.size(); ++k)
                    fieldByName(lk.keyFields[k])
                        .setValue(src.valueAt(i, src.fieldByName(lk.lookupKeyFields[k])));
                return;
            }
        }
        // When nothing matches, the row stays in edit with its key fields as they were.
        throw DatasetError(QStringLiteral("Valor não encontrado na lista: %1").arg(raw.toString()));
    }
    // Inside onCalcFields only calculated fields may be set, directly in the row being computed
    // and with no event.
    if (m_calcRow) {
        if (field.kind() != FieldKind::Calculated)
            throw DatasetError(
                QStringLiteral("%1: só campos calculados podem ser escritos aqui").arg(m_name));
        m_calcRow->values[static_cast<size_t>(field.m_slot)] = field.convert(raw);
        return;
    }
    // readOnly is enforced for data fields only; calculated and lookup fields ignore it.
    if (field.readOnly && field.kind() == FieldKind::Data)
        throw DatasetError(QStringLiteral("O campo '%1' não pode ser modificado").arg(field.fieldName()));
    if (!isEditing()) {
        if (field.kind() == FieldKind::Calculated && active()) {
            // A calculated value set outside the calc handler belongs to the current row only.
            if (m_cursor >= 0) {
                Row& row = m_rows[static_cast<size_t>(m_view[static_cast<size_t>(m_cursor)])];
                row.values[static_cast<size_t>(field.m_slot)] = field.convert(raw);
                notify(DataEvent::FieldChanged, &field);
            }
            return;
        }
        throw DatasetError(QStringLiteral("%1: o registro não está em edição").arg(m_name));
    }
    const QVariant value = field.convert(raw);
    QVariant& slot = m_buffer.values[static_cast<size_t>(field.m_slot)];
    // A write is skipped only when the value, its nullness and its type all match. A null replaced
    // by an empty text, or a number replaced by the same number in another type, still counts as a
    // change.
    if (slot == value && slot.isNull() == value.isNull() && slot.typeId() == value.typeId()) return;
    if (field.onValidate) {
        // The handler sees the new value; a refusal (exception) restores the old one.
        const QVariant old = slot;
        slot = value;
        try {
            field.onValidate(field);
        } catch (...) {
            slot = old;
            throw;
        }
    } else {
        slot = value;
    }
    // m_modified decides in checkBrowseMode whether to post; m_touched is cleared again after the
    // new-record handlers in startInsert. ++m_version invalidates the ordered and lookup caches,
    // which may still hold the old value.
    m_modified = true;
    m_touched = true;
    ++m_version;
    // onChange runs after the value is stored and before the calculated fields are recomputed, so
    // the FieldChanged event comes with calculated values that include anything onChange wrote.
    if (field.onChange) field.onChange(field);
    computeCalcFields(m_buffer);
    notify(DataEvent::FieldChanged, &field);
}

void Dataset::computeCalcFields(Row& row) {
    // Without a handler the calculated slots keep what they held.
    if (!onCalcFields) return;
    bool any = false;
    for (const auto& f : m_fields)
        if (f->kind() == FieldKind::Calculated) {
            // Cleared first, so a calculated field the handler leaves unset reads null rather than
            // the value of an earlier computation.
            row.values[static_cast<size_t>(f->m_slot)] = QVariant();
            any = true;
        }
    // With no calculated field the handler is not called at all.
    if (!any) return;
    // Both pointers are set on the row: reads inside the handler see it, and writes go into it.
    Restore<const Row*> r1(m_evalRow, &row);
    Restore<Row*> r2(m_calcRow, &row);
    onCalcFields(*this);
}

void Dataset::computeAllCalcFields() {
    if (!onCalcFields) return;
    // Every row held is computed, including rows the filter hides, since a filter may test
    // calculated values.
    for (Row& row : m_rows)
        computeCalcFields(row);
}

// ---------------------------------------------------------------------------------------------
// open and close

void Dataset::openLookupSources() {
    // Opened before the calculated fields are computed, so a calc handler that reads a lookup
    // field finds its rows.
    for (const auto& f : m_fields)
        if (f->kind() == FieldKind::Lookup && f->lookup.dataset && f->lookup.dataset != this &&
            !f->lookup.dataset->active())
            f->lookup.dataset->open();
}

void Dataset::open() {
    if (active()) return;
    // beforeOpen may throw to leave the dataset closed with nothing changed.
    if (beforeOpen) beforeOpen(*this);
    std::vector<Row> rows;
    m_moreRows = false;
    m_moreBefore = false;
    m_keptNoneBefore = false;
    doOpen(rows);
    // Stamps m_lastRead with the next global read number.
    noteRead();
    m_rows = std::move(rows);
    // Each row read gets a new id, which is what a bookmark holds, and is widened to every slot,
    // calculated ones included.
    for (Row& r : m_rows) {
        r.id = m_nextRowId++;
        r.values.resize(static_cast<size_t>(m_slotCount));
    }
    m_state = DataSetState::Browse;
    m_modified = false;
    ++m_version;
    ++m_content;
    m_indexes->posted.clear();
    openLookupSources();
    // Calculated values exist before rebuildView, so a filter may test them.
    computeAllCalcFields();
    rebuildView();
    // When the filter kept none of the first batch, this may jump to where the filter keeps rows,
    // or read on, before the cursor is placed.
    readToFirstKept();
    m_cursor = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    // Layout goes first, so controls know the fields before they read rows.
    notify(DataEvent::LayoutChanged);
    notify(DataEvent::StateChanged);
    notify(DataEvent::DataSetChanged);
    if (afterOpen) afterOpen(*this);
    if (afterScroll) afterScroll(*this);
}

void Dataset::close() {
    if (!active()) return;
    // beforeClose may throw to keep the dataset open.
    if (beforeClose) beforeClose(*this);
    m_state = DataSetState::Inactive;
    m_stale = false;
    m_refreshPending = false;
    m_rows = {};
    m_view = {};
    m_moreRows = false;
    m_moreBefore = false;
    m_keptNoneBefore = false;
    m_indexes->posted.clear();
    // Moves the index structure, so cached positions and indexes are rebuilt for the next rows.
    viewChanged();
    m_buffer = Row();
    m_cursor = -1;
    m_bof = m_eof = true;
    m_modified = false;
    // Both counters move, so caches and the last prefix search made against the old rows are not
    // reused.
    ++m_version;
    ++m_content;
    // doClose runs once the state is Inactive and the rows are gone.
    doClose();
    notify(DataEvent::StateChanged);
    notify(DataEvent::DataSetChanged);
    if (afterClose) afterClose(*this);
}

void Dataset::refresh() {
    reload(true);
}

void Dataset::refreshWhenUsed() {
    // A closed dataset, or one being edited, is not marked.
    if (!active() || isEditing()) return;
    // Only marked here; settlePending does the read later. Bumping the counters makes every cache
    // and the last prefix search miss until then.
    m_refreshPending = true;
    ++m_version;
    ++m_content;
}

void Dataset::refreshRecord() {
    settle();
    // Nothing to do during an edit or without a stored current row.
    if (!active() || isEditing() || m_cursor < 0 || static_cast<size_t>(m_cursor) >= m_view.size()) return;
    Row& current = m_rows[static_cast<size_t>(m_view[static_cast<size_t>(m_cursor)])];
    // Every column is read again, also those a search read of it.
    std::vector<char> parte;
    // An empty slot set means no row is partial, so readAgain reads every column; the guard swaps
    // the set back even if the read throws.
    std::swap(parte, m_partialSlots);
    const auto devolver = qScopeGuard([&] { std::swap(parte, m_partialSlots); });
    readAgain(current);
    current.partial = false;
    computeCalcFields(current);
    // Keeps the exact indexes right for the row's new values.
    touchRow(current.id);
    ++m_version;
    ++m_content;
    // RowUpdated at the cursor, then Scrolled, so controls bound to the current row show it again.
    notify(DataEvent::RowUpdated, nullptr, m_cursor);
    notify(DataEvent::Scrolled);
}

void Dataset::settlePending() {
    // Cleared before any read, so a call made during the read does not reload a second time.
    const bool refresh = m_refreshPending;
    m_refreshPending = false;
    // If settleStale moves m_version, the rows were already read anew there, and a second reload
    // would read them for nothing.
    const quint64 version = m_version;
    if (m_stale) settleStale();
    // A detail read again for its master has just read the rows anew.
    if (refresh && active() && m_version == version) reload(true);
}

bool Dataset::observed() const {
    if (afterScroll) return true; // code that follows its current row
    // Any source with live handlers or connected signals counts; shown below asks whether they are
    // in view.
    return std::any_of(m_sources.begin(), m_sources.end(), [](const DataSource* s) { return s->observed(); });
}

bool Dataset::shown() const {
    if (afterScroll) return true;
    return std::any_of(m_sources.begin(), m_sources.end(), [](const DataSource* s) { return s->shown(); });
}

namespace {
quint64 g_reads = 0; // the window thread's datasets only
} // namespace

// A value taken before a commit and passed to Database::commitAndRefresh spares the datasets read
// after it: with readCount() at 40, a dataset whose m_lastRead is 41 is not read again.
quint64 Dataset::readCount() {
    return g_reads;
}

// Every full read (open, reload, first from the start) takes the next number, so later reads carry
// larger ones.
void Dataset::noteRead() {
    m_lastRead = ++g_reads;
}

void Dataset::requery() {
    reload(false);
}

// reload(true) is refresh and reload(false) is requery; requery lands on the first row.
void Dataset::reload(bool keepPosition) {
    if (!active()) return;
    m_stale = false; // read again here
    m_refreshPending = false;
    // A pending edit is posted or cancelled first; a refused post throws, and nothing is read.
    checkBrowseMode();
    if (keepPosition && beforeRefresh) beforeRefresh(*this);
    const QStringList keys = keyFields();
    QVariantList keyValues;
    const int oldCursor = m_cursor;
    // The current row's key values, read before the rows are replaced, are used to find it again.
    // A key field missing from the dataset makes the two lists differ in size, and the search is
    // then skipped.
    for (const QString& k : keys)
        if (const Field* f = findField(k)) keyValues << f->value();
    // A list held in a window far from its start is read again from the current row's order.
    const Field* order = keepPosition ? windowOrder() : nullptr;
    // An anchor is used only when rows before the window are unread or the cursor sits at least a
    // batch in; a null order value also reads from the start.
    const QVariant anchor = order && (m_moreBefore || oldCursor >= kFetchBatch) ? order->value() : QVariant();
    std::vector<Row> rows;
    m_moreRows = false;
    m_moreBefore = false;
    // When the source can read from the order value, the rows before it are left unread; otherwise
    // the list is read from its start.
    if (!anchor.isNull() && doOpenFrom(anchor, rows, kFetchBatch)) {
        m_moreBefore = true;
    } else {
        rows.clear();
        m_moreRows = false;
        doOpen(rows);
    }
    noteRead();
    replaceRows(rows);
    // Read from the start, enough rows are read to reach the old cursor; read from the anchor, one
    // row is enough because the anchor row comes first.
    ensureRows(keepPosition && !m_moreBefore ? oldCursor + 1 : 1);
    // Without a key match the old position is kept, clamped to the rows there are now: an old
    // cursor of 7 with 5 rows left lands on 4.
    int target = keepPosition && !m_moreBefore ? std::min(oldCursor, static_cast<int>(m_view.size()) - 1) : 0;
    if (keepPosition && !keys.isEmpty() && keyValues.size() == keys.size()) {
        std::vector<int> slotList;
        std::vector<Field*> fields = resolveFields(keys.join(';'));
        for (Field* f : fields)
            slotList.push_back(f->m_slot);
        // The row is looked for among the rows read, reading on until it shows up.
        for (int i = 0;; ++i) {
            // Reads on batch by batch; when the source is exhausted the search stops and target
            // stays.
            if (i >= static_cast<int>(m_view.size())) {
                if (!m_moreRows) break;
                ensureRows(i + 1);
                if (i >= static_cast<int>(m_view.size())) break;
            }
            // Compared exactly, with case counting and no partial key.
            if (valuesMatch(m_rows[static_cast<size_t>(m_view[static_cast<size_t>(i)])], slotList, keyValues,
                            fields, {})) {
                target = i;
                break;
            }
        }
    }
    // -1 for an empty view.
    m_cursor = m_view.empty() ? -1 : std::max(target, 0);
    m_bof = m_cursor <= 0;
    m_eof = m_view.empty();
    // DataSetChanged rather than Scrolled, since every row may differ.
    notify(DataEvent::DataSetChanged);
    if (keepPosition && afterRefresh) afterRefresh(*this);
    if (afterScroll) afterScroll(*this);
}

// ---------------------------------------------------------------------------------------------
// cursor

void Dataset::setCursor(int index, bool notifyScroll) {
    // With notifyScroll false the caller sends its own event, as landAt does.
    m_cursor = index;
    if (notifyScroll) {
        notify(DataEvent::Scrolled);
        if (afterScroll) afterScroll(*this);
    }
}

void Dataset::landAt(int index) {
    // After rows are replaced the controls need DataSetChanged, which already covers the move, so
    // no Scrolled is sent.
    setCursor(index, false);
    notify(DataEvent::DataSetChanged);
    if (afterScroll) afterScroll(*this);
}

void Dataset::scrollTo(int index) {
    // An empty view sets both flags and sends no event.
    if (m_view.empty()) {
        m_bof = m_eof = true;
        return;
    }
    index = std::clamp(index, 0, static_cast<int>(m_view.size()) - 1);
    // A clamped index equal to the cursor fires neither beforeScroll nor any event.
    if (index == m_cursor) return;
    // beforeScroll may throw to keep the cursor where it is.
    if (beforeScroll) beforeScroll(*this);
    setCursor(index, true);
}

void Dataset::first() {
    if (!active()) throw DatasetError(QStringLiteral("%1: o conjunto de dados está fechado").arg(m_name));
    settle();
    checkBrowseMode();
    // m_keptNoneBefore means the rows before the window hold no row the filter keeps, so the first
    // row held is already the first kept row and nothing is read again.
    if (m_moreBefore && !m_keptNoneBefore) {
        // The list's first rows were not held: read from its start again.
        std::vector<Row> rows;
        m_moreRows = false;
        m_moreBefore = false;
        doOpen(rows);
        noteRead();
        replaceRows(rows);
        readToFirstKept();
        m_bof = true;
        m_eof = m_view.empty();
        // landAt, not scrollTo, because the rows themselves were replaced.
        landAt(m_view.empty() ? -1 : 0);
        return;
    }
    // The flags are set before anyone hears of the move.
    m_bof = true;
    m_eof = m_view.empty();
    if (m_view.empty()) return;
    if (m_cursor != 0) {
        scrollTo(0);
    } else {
        // Delphi-style datasets report the move even when the row stays.
        notify(DataEvent::Scrolled);
        if (afterScroll) afterScroll(*this);
    }
}

void Dataset::last() {
    if (!active()) throw DatasetError(QStringLiteral("%1: o conjunto de dados está fechado").arg(m_name));
    settle();
    checkBrowseMode();
    // Without a window order, or with every row already read, last reads all remaining rows
    // instead.
    if (m_moreRows && windowOrder()) {
        // Only the list's last rows, asked of its source in the order reversed.
        std::vector<Row> rows;
        // doOpenAtEnd gives the last batch last row first; reversed, the rows run in list order
        // with nothing after them.
        if (doOpenAtEnd(rows, kFetchBatch)) {
            std::reverse(rows.begin(), rows.end());
            m_moreRows = false;
            replaceRows(rows);
            // A filter may keep none of the last rows: back to the last one it keeps.
            if (m_view.empty()) fetchBefore(1);
            m_eof = true;
            m_bof = m_view.empty();
            // beforeScroll runs once the last rows are in place, before landing on the last one.
            if (beforeScroll) beforeScroll(*this);
            landAt(static_cast<int>(m_view.size()) - 1);
            return;
        }
    }
    // fetchAll reads every remaining row; scrollTo then fires beforeScroll and Scrolled only if
    // the cursor moves.
    fetchAll();
    m_eof = true;
    m_bof = m_view.empty();
    if (!m_view.empty()) scrollTo(static_cast<int>(m_view.size()) - 1);
}

void Dataset::next() {
    moveBy(1);
}
void Dataset::prior() {
    moveBy(-1);
}

// Returns how many positions the cursor really moved, which is 0 at either end.
int Dataset::moveBy(int distance) {
    if (!active()) throw DatasetError(QStringLiteral("%1: o conjunto de dados está fechado").arg(m_name));
    settle();
    checkBrowseMode();
    if (m_view.empty()) {
        m_bof = m_eof = true;
        return 0;
    }
    int target = m_cursor + distance;
    // fetchBefore shifts m_cursor by the kept rows it puts ahead, so target is worked out again:
    // cursor 0, distance -1 and 20 rows kept ahead give cursor 20 and target 19.
    if (target < 0 && m_moreBefore) {
        fetchBefore(-target);
        target = m_cursor + distance;
    }
    // Reads on until the target exists or the source ends.
    if (target >= static_cast<int>(m_view.size())) ensureRows(target + 1);
    const int last = static_cast<int>(m_view.size()) - 1;
    int clamped = std::clamp(target, 0, last);
    const int moved = clamped - m_cursor;
    // Rows are let go only in a list with a window order holding more than kHeldRows rows.
    if (moved != 0 && static_cast<int>(m_rows.size()) > kHeldRows && windowOrder()) {
        // Rows far behind the cursor are let go: read again when it comes back to them.
        m_cursor = clamped;
        letGoFar();
        clamped = m_cursor;
        m_cursor = std::max(clamped - moved, -1); // where the row left stands now
    }
    // The flags follow the unclamped target: next on the last row gives target last + 1, so eof is
    // set while moved is 0.
    if (distance > 0) {
        m_bof = false;
        m_eof = target > last;
    } else if (distance < 0) {
        m_eof = false;
        m_bof = target < 0;
    }
    // No move, no event.
    if (moved != 0) scrollTo(clamped);
    return moved;
}

// recNo counts from 1; ensureRows(recNo) reads enough rows for position recNo - 1, which scrollTo
// clamps to the rows there are.
void Dataset::setRecNo(int recNo) {
    checkBrowseMode();
    settle();
    ensureRows(recNo);
    m_bof = recNo <= 1;
    m_eof = false;
    scrollTo(recNo - 1);
}

// ---------------------------------------------------------------------------------------------
// editing

void Dataset::setState(DataSetState s) {
    // Only a real change is announced.
    if (m_state == s) return;
    m_state = s;
    notify(DataEvent::StateChanged);
}

void Dataset::checkBrowseMode() {
    if (!isEditing()) return;
    // Sent first so handlers write pending control text into the buffer, which may set m_modified.
    notify(DataEvent::UpdateRecord);
    // A post that throws leaves the dataset in edit; a new row insertUntouched reports as
    // untouched is cancelled instead of posted.
    if (m_modified && !insertUntouched())
        post();
    else
        cancel();
}

void Dataset::startInsert(bool atEnd) {
    if (!active()) throw DatasetError(QStringLiteral("%1: o conjunto de dados está fechado").arg(m_name));
    settle();
    checkBrowseMode();
    // Both handlers run before anything changes, so either may throw to stop the insert.
    if (beforeInsert) beforeInsert(*this);
    if (beforeScroll) beforeScroll(*this);
    m_buffer = newRow();
    m_buffer.id = m_nextRowId++;
    // insert goes at the cursor and pushes the current row down; append, or an empty cursor, goes
    // after the last row held.
    m_insertAt = atEnd || m_cursor < 0 ? static_cast<int>(m_view.size()) : m_cursor;
    m_modified = false;
    m_state = DataSetState::Insert;
    // The new row shows in the view at once, as a grid expects.
    if (m_insertAt < static_cast<int>(m_view.size())) m_indexes->positionValid = false;
    // -1 marks the insertion point: readers of m_view skip it or read m_buffer there, and post
    // later replaces it with the row's index.
    m_view.insert(m_view.begin() + m_insertAt, -1);
    // Lookups index the view by position: the rows after the new one have moved.
    m_lookupIndexVersion = ~0ull;
    m_cursor = m_insertAt;
    m_bof = m_eof = false;
    // RowInserted and StateChanged go out before onNewRecord, so controls already show the new row
    // while its defaults are set.
    notify(DataEvent::RowInserted, nullptr, m_insertAt);
    notify(DataEvent::StateChanged);
    try {
        if (onNewRecord) onNewRecord(*this);
        computeCalcFields(m_buffer);
        // Values set by onNewRecord and by the calc fields do not count as a modification, so
        // checkBrowseMode cancels a new row nobody changed.
        m_modified = false;
        notify(DataEvent::Scrolled);
        if (afterInsert) afterInsert(*this);
        if (afterScroll) afterScroll(*this);
        // What the new-record handlers put in the row is not the user's typing.
        m_touched = false;
    } catch (...) {
        // A refused new row leaves nothing behind.
        if (m_state == DataSetState::Insert) {
            m_view.erase(m_view.begin() + m_insertAt);
            m_lookupIndexVersion = ~0ull;
            m_indexes->positionValid = false;
            m_state = DataSetState::Browse;
            m_cursor = m_view.empty() ? -1 : std::min(m_insertAt, static_cast<int>(m_view.size()) - 1);
            notify(DataEvent::RowRemoved, nullptr, m_insertAt);
            notify(DataEvent::StateChanged);
            notify(DataEvent::Scrolled);
        }
        throw;
    }
}

void Dataset::insert() {
    startInsert(false);
}
void Dataset::append() {
    startInsert(true);
}

void Dataset::edit() {
    if (!active()) throw DatasetError(QStringLiteral("%1: o conjunto de dados está fechado").arg(m_name));
    settle();
    // Already editing: nothing happens, not even beforeEdit.
    if (isEditing()) return;
    // An empty list is edited by appending a row.
    if (m_view.empty()) {
        append();
        return;
    }
    if (beforeEdit) beforeEdit(*this);
    const Row& current = m_rows[static_cast<size_t>(m_view[static_cast<size_t>(m_cursor)])];
    // An edit writes and compares every column: the row is read whole first.
    if (current.partial) completeRow(current);
    // The buffer starts as a copy; the stored row stays untouched until post writes the buffer
    // back, or cancel drops it.
    m_buffer = current;
    m_modified = false;
    // setState announces StateChanged; afterEdit runs with the buffer already filled.
    setState(DataSetState::Edit);
    if (afterEdit) afterEdit(*this);
}

namespace {

// Text the database would refuse (WIN1252 columns) is refused here, naming the field, so the
// row stays in edit with what the user typed.
void conferirTexto(const Field& f) {
    const QVariant v = f.value();
    if (v.isNull()) return;
    const QString texto = v.toString();
    const QString nome = f.displayLabel.isEmpty() ? f.fieldName() : f.displayLabel;
    // A non-empty result lists the characters that are shown in the message.
    const QString fora = os::outsideWindows1252(texto);
    if (!fora.isEmpty())
        throw DatasetError(
            QStringLiteral("O campo '%1' contém caracteres que o banco de dados não aceita: %2\r\r"
                           "Corrija o texto e confirme novamente.")
                .arg(nome, fora));
    // Only String fields with a size are checked. The length is counted in UTF-16 units: with size
    // 10, a 12-unit text is refused, naming 10 and 12.
    if (f.dataType() == FieldType::String && f.size() > 0 && texto.size() > f.size())
        throw DatasetError(
            QStringLiteral("O campo '%1' aceita no máximo %2 caracteres; o texto informado tem %3."
                           "\r\rCorrija o texto e confirme novamente.")
                .arg(nome)
                .arg(f.size())
                .arg(texto.size()));
}

} // namespace

void Dataset::post() {
    if (!isEditing()) return;
    // Control text reaches the buffer before beforePost runs and before the checks below.
    notify(DataEvent::UpdateRecord);
    if (beforePost) beforePost(*this);
    if (!isEditing()) return; // the handler cancelled
    for (const auto& f : m_fields) {
        // Only data fields can be required; a refusal throws with the row still in edit and names
        // the display label when there is one.
        if (f->kind() == FieldKind::Data && f->required && f->value().isNull())
            throw DatasetError(QStringLiteral("O campo '%1' precisa ser preenchido.")
                                   .arg(f->displayLabel.isEmpty() ? f->fieldName() : f->displayLabel));
        // Only text data fields with a non-empty origin are checked against the code page and
        // size.
        if (f->kind() == FieldKind::Data && f->isText() && !f->origin.isEmpty()) conferirTexto(*f);
    }
    const bool inserting = m_state == DataSetState::Insert;
    if (inserting) {
        // If the write throws, nothing below runs and the row stays in insert with what was typed.
        runWrite([&] { doPost(m_buffer, nullptr, true); });
        // Only while unread rows remain: a later fetch that returns this row is skipped by
        // appendFetched.
        if (m_moreRows) {
            // The unread rows may hold this one too: it is not taken twice.
            const QStringList keys = keyFields();
            QVariantList key;
            for (const QString& k : keys)
                if (const Field* f = findField(k); f && f->m_slot >= 0)
                    key << m_buffer.values[static_cast<size_t>(f->m_slot)];
            if (!key.isEmpty()) m_indexes->posted.insert(keyText(key));
        }
        // rowsPos is where the row goes in m_rows: before the stored row of the next view
        // position, so m_rows stays in list order, or at the end when the insert is the last
        // position. Example: view [0, 1, -1, 2] with m_insertAt 2 gives rowsPos 2; stored indexes
        // from 2 shift to 3, the view becomes [0, 1, -1, 3], and the placeholder becomes 2: [0, 1,
        // 2, 3].
        const int rowsPos = m_insertAt < static_cast<int>(m_view.size()) - 1
                                ? m_view[static_cast<size_t>(m_insertAt + 1)]
                                : static_cast<int>(m_rows.size());
        // Rows after the insertion point move up one index.
        if (rowsPos == static_cast<int>(m_rows.size())) {
            m_rows.push_back(m_buffer); // appended: nothing after it moves
        } else {
            m_rows.insert(m_rows.begin() + rowsPos, m_buffer);
            for (int& v : m_view)
                if (v >= rowsPos) ++v;
        }
        m_view[static_cast<size_t>(m_insertAt)] = rowsPos;
        m_cursor = m_insertAt;
        // The new position is added only to a valid index; startInsert already invalidated it if
        // rows after the new one moved.
        if (m_indexes->positionValid) m_indexes->position.insert(m_buffer.id, m_insertAt);
        touchRow(m_buffer.id);
    } else {
        Row& current = m_rows[static_cast<size_t>(m_view[static_cast<size_t>(m_cursor)])];
        // The stored row is replaced by the buffer only after the write returned.
        runWrite([&] { doPost(m_buffer, &current, false); });
        current = m_buffer;
        touchRow(current.id);
    }
    // Both counters move: text orders and lookups may differ, and the last prefix search no longer
    // applies.
    ++m_version;
    ++m_content;
    m_modified = false;
    m_buffer = Row();
    setState(DataSetState::Browse);
    // RowUpdated at the cursor, then Scrolled, then afterPost, all with the dataset in browse.
    notify(DataEvent::RowUpdated, nullptr, m_cursor);
    notify(DataEvent::Scrolled);
    if (afterPost) afterPost(*this);
}

void Dataset::cancel() {
    if (!isEditing()) return;
    if (beforeCancel) beforeCancel(*this);
    // beforeCancel may itself post or cancel, leaving nothing to cancel.
    if (!isEditing()) return;
    const bool inserting = m_state == DataSetState::Insert;
    m_buffer = Row();
    m_modified = false;
    m_state = DataSetState::Browse;
    if (inserting) {
        // The placeholder leaves the view; the cursor goes to the row that followed it, or to the
        // new last row.
        m_view.erase(m_view.begin() + m_insertAt);
        m_lookupIndexVersion = ~0ull;
        if (m_insertAt < static_cast<int>(m_view.size())) m_indexes->positionValid = false;
        notify(DataEvent::RowRemoved, nullptr, m_insertAt);
        m_cursor = m_view.empty() ? -1 : std::min(m_insertAt, static_cast<int>(m_view.size()) - 1);
        m_bof = m_cursor <= 0;
        m_eof = m_view.empty();
    }
    // Sent for an edit too, so controls show the stored values again.
    notify(DataEvent::StateChanged);
    notify(DataEvent::Scrolled);
    if (afterCancel) afterCancel(*this);
}

void Dataset::remove() {
    if (!active()) throw DatasetError(QStringLiteral("%1: o conjunto de dados está fechado").arg(m_name));
    settle();
    // Deleting an unposted insert just drops it.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_view.empty())
        throw DatasetError(QStringLiteral("Não é possível apagar: não há registros em %1").arg(m_name));
    // An edit in progress is dropped unsaved before the delete, and beforeDelete may throw to stop
    // it.
    if (m_state == DataSetState::Edit) cancel();
    if (beforeDelete) beforeDelete(*this);
    const int pos = m_cursor;
    const int rowIndex = m_view[static_cast<size_t>(pos)];
    // A refused delete throws from here with the row still held and the view unchanged.
    runWrite([&] { doDelete(m_rows[static_cast<size_t>(rowIndex)]); });
    m_rows.erase(m_rows.begin() + rowIndex);
    m_view.erase(m_view.begin() + pos);
    // Stored rows after the removed one move down one index.
    for (int& v : m_view)
        if (v > rowIndex) --v;
    m_indexes->positionValid = false;
    ++m_version;
    ++m_content;
    // The cursor keeps its position, now on the next row, or on the last row when the removed one
    // was last.
    m_cursor = m_view.empty() ? -1 : std::min(pos, static_cast<int>(m_view.size()) - 1);
    m_bof = m_cursor <= 0;
    m_eof = m_view.empty();
    notify(DataEvent::RowRemoved, nullptr, pos);
    notify(DataEvent::Scrolled);
    if (afterDelete) afterDelete(*this);
    if (afterScroll) afterScroll(*this);
}

// ---------------------------------------------------------------------------------------------
// search

bool Dataset::valuesMatch(const Row& row, const std::vector<int>& slotList, const QVariantList& values,
                          const std::vector<Field*>& fields, LocateOptions options) {
    // slotList gives, per field, its slot or -1 for a lookup field, whose value is then worked out
    // through readValue on this row.
    for (size_t i = 0; i < fields.size(); ++i) {
        QVariant v;
        if (slotList[i] >= 0) {
            v = storedValue(row, slotList[i]);
        } else {
            Restore<const Row*> r(m_evalRow, &row);
            v = readValue(*fields[i]);
        }
        const QVariant& want = values[static_cast<qsizetype>(i)];
        // Null matches only null.
        if (v.isNull() || want.isNull()) {
            if (v.isNull() != want.isNull()) return false;
            continue;
        }
        // Text compares as text, from the start when partialKey is set; for a numeric field whose
        // texts differ, Condition::compare may still find the values equal.
        if (fields[i]->isText() || want.typeId() == QMetaType::QString) {
            const QString a = v.toString(), b = want.toString();
            const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            if (options.partialKey ? !a.startsWith(b, cs) : a.compare(b, cs) != 0) {
                if (!(fields[i]->isNumeric() && Condition::compare(v, want) == 0)) return false;
            }
            continue;
        }
        // Any other type goes to Condition::compare, which is told whether case counts.
        if (Condition::compare(v, want, options.caseInsensitive) != 0) return false;
    }
    return true;
}

bool Dataset::locate(const QString& keyFields, const QVariantList& values, LocateOptions options) {
    // A closed dataset finds nothing, without an error.
    if (!active()) return false;
    settle();
    checkBrowseMode();
    const std::vector<Field*> fields = resolveFields(keyFields);
    // There must be one value per field, or it throws.
    if (fields.size() != static_cast<size_t>(values.size()))
        throw DatasetError(QStringLiteral("Locate: número de valores diferente do de campos"));
    bool answered = false;
    // A longer beginning typed after a prefix hit continues from that hit; answered says the
    // result is final.
    const int onward = prefixLocateOnward(fields, values, options, answered);
    if (answered) {
        if (onward < 0) return false;
        m_bof = m_eof = false;
        if (onward != m_cursor) scrollTo(onward);
        return true;
    }
    // Whether the hit found is the list's first match: a record for the next, longer text.
    bool first = !m_moreBefore;
    bool usable = true;
    // usable false means the fields cannot be indexed, and the rows are walked one by one further
    // down.
    int hit = indexedLocate(fields, values, options, usable);
    // In a list read in a window, the first match is asked of the source when the rows held may
    // not hold it, and the window moves there.
    if ((hit < 0 || m_moreBefore) && (m_moreRows || m_moreBefore) && windowOrder()) {
        int windowHit = -1;
        if (windowLocate(fields, values, options, windowHit)) {
            hit = windowHit;
            usable = true;
            first = true;
        }
    }
    if (usable && hit < 0 && m_moreRows && !m_moreBefore) {
        // Not among the rows read: the first match may be among the rest, read until it shows up
        // (unless their source knows there is none).
        if (!options.partialKey && !options.caseInsensitive && !unreadMayHold(fields, values)) return false;
        if (options.partialKey && !unreadMayBegin(*fields[0], values[0].toString(), options.caseInsensitive))
            return false;
        while (hit < 0 && m_moreRows) {
            // Reads in growing amounts, at least eight batches or as many rows as already held, so
            // a long list is read in few round trips.
            fetchMore(std::max(kFetchBatch * 8, static_cast<int>(m_view.size())));
            hit = indexedLocate(fields, values, options, usable);
        }
    }
    // Walks the view from its start, reading on, with the same matching rules.
    if (!usable) {
        std::vector<int> slotList;
        for (Field* f : fields)
            slotList.push_back(f->kind() == FieldKind::Lookup ? -1 : f->m_slot);
        for (int i = 0;; ++i) {
            if (i >= static_cast<int>(m_view.size())) {
                if (!m_moreRows) break;
                ensureRows(i + 1);
                if (i >= static_cast<int>(m_view.size())) break;
            }
            if (valuesMatch(m_rows[static_cast<size_t>(m_view[static_cast<size_t>(i)])], slotList, values,
                            fields, options)) {
                hit = i;
                break;
            }
        }
    }
    if (hit < 0) return false;
    m_bof = m_eof = false;
    // Remembered only for a single text field searched by its beginning, when the hit is the
    // list's first match and a stored row, together with the m_content of that moment.
    if (options.partialKey && fields.size() == 1 && first && values[0].typeId() == QMetaType::QString &&
        m_view[static_cast<size_t>(hit)] >= 0)
        m_lastPrefix = {fields[0], values[0].toString(), options,
                        m_rows[static_cast<size_t>(m_view[static_cast<size_t>(hit)])].id, m_content};
    if (hit != m_cursor) scrollTo(hit);
    return true;
}

int Dataset::prefixLocateOnward(const std::vector<Field*>& fields, const QVariantList& values,
                                LocateOptions options, bool& answered) {
    answered = false;
    const LastPrefix last = m_lastPrefix;
    m_lastPrefix = {};
    // m_lastPrefix was cleared above, so only a hit here or in locate keeps one. The shortcut
    // needs the same field and case rule, rows unchanged since, and a new text that extends the
    // old one.
    if (!options.partialKey || fields.size() != 1 || last.field != fields[0] || last.content != m_content ||
        last.options.caseInsensitive != options.caseInsensitive || values[0].typeId() != QMetaType::QString)
        return -1;
    const QString text = values[0].toString();
    // Example: "SIL" hit view position 120 as the first match; no row before it begins with "SIL",
    // so none begins with "SILV", and the walk for "SILV" starts at 120.
    if (!text.startsWith(last.text)) return -1;
    const int from = findInView(last.row);
    // The row was let go or filtered out.
    if (from < 0) return -1;
    std::vector<int> slotList{fields[0]->kind() == FieldKind::Lookup ? -1 : fields[0]->m_slot};
    for (int i = from; i < static_cast<int>(m_view.size()); ++i) {
        const int v = m_view[static_cast<size_t>(i)];
        if (v >= 0 && valuesMatch(m_rows[static_cast<size_t>(v)], slotList, values, fields, options)) {
            answered = true;
            m_lastPrefix = {fields[0], text, options, m_rows[static_cast<size_t>(v)].id, m_content};
            return i;
        }
    }
    // Past the rows held: only the rows still unread may hold it.
    answered = !m_moreRows;
    return -1;
}

namespace {

// The text a value is indexed by; false when the value cannot be indexed for the field.
bool indexKey(const Field& f, const QVariant& v, bool fold, QString& out) {
    // Null gets its own marker, so it never matches a value.
    if (v.isNull()) {
        out += QStringLiteral("\x01");
    } else if (f.dataType() == FieldType::String) {
        // A deferred value cannot be indexed without resolving it.
        if (v.userType() >= QMetaType::User) return false;
        out += fold ? v.toString().toCaseFolded() : v.toString();
    } else {
        // Numbers are keyed by their integer text, so 5, 5.0 and "5" share a key; 5.5 or a text
        // that is not an integer cannot be indexed.
        bool ok = false;
        qint64 n = 0;
        if (v.typeId() == QMetaType::QString) {
            n = v.toString().toLongLong(&ok);
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            const double d = v.toDouble();
            ok = d == static_cast<double>(static_cast<qint64>(d));
            n = static_cast<qint64>(d);
        } else if (v.canConvert<qint64>()) {
            n = v.toLongLong(&ok);
        }
        if (!ok) return false;
        out += QString::number(n);
    }
    // Each part ends with the separator, so ["AB", "C"] and ["A", "BC"] give different keys.
    out += QChar(0x1F);
    return true;
}

// The text of a stored value, without a copy when it holds one.
const QString* storedText(const QVariant& v) {
    // Points into the variant's own storage, so it is valid only while that value is not changed.
    return v.typeId() == QMetaType::QString ? static_cast<const QString*>(v.constData()) : nullptr;
}

// A text folded one unit at a time, as a comparison that ignores case folds it; false for a
// text outside one unit per character.
bool appendFolded(QString& out, const QString& text) {
    // Folded one unit for one unit, so offsets into the folded text match the original's. A
    // surrogate stops it with out partly filled, and the callers then discard out.
    const qsizetype at = out.size();
    out.resize(at + text.size());
    QChar* to = out.data() + at;
    for (QChar c : text) {
        if (c.isSurrogate()) return false;
        *to++ = c.toCaseFolded();
    }
    return true;
}

} // namespace

int Dataset::orderedPrefixLocate(const Field& field, const QString& wanted, bool fold, bool& usable) {
    usable = false;
    if (field.kind() != FieldKind::Data) return -1;
    const int slot = field.m_slot;
    // Kept apart per case rule, since folding can change the order.
    const QString name = field.fieldName().toUpper() + (fold ? QStringLiteral(";i") : QStringLiteral(";s"));
    Indexes::Ordered& o = m_indexes->ordered[name];
    // Rebuilt only when m_version has moved, as after any post, fetch or reload.
    if (o.version != m_version) {
        o.version = m_version;
        o.sorted = true;
        o.first = 0;
        o.texts.clear();
        o.offsets.clear();
        o.offsets.reserve(m_view.size() + 1);
        qsizetype previous = -1; // where the last text begins
        for (int v : m_view) {
            // The row being inserted has no stored text.
            if (v < 0) {
                o.sorted = false;
                break;
            }
            const QVariant& value = storedValue(m_rows[static_cast<size_t>(v)], slot);
            if (value.isNull()) {
                // Empty values come first, as the server gives them.
                if (previous >= 0) o.sorted = false;
                if (!o.sorted) break;
                ++o.first;
                o.offsets.push_back(0);
                continue;
            }
            const QString* text = storedText(value);
            const qsizetype at = o.texts.size();
            // A value that is not a stored text, or a buffer that would pass quint32, gives up the
            // order.
            if (!text || at + text->size() > std::numeric_limits<quint32>::max()) {
                o.sorted = false;
                break;
            }
            if (!fold) {
                o.texts += *text;
            } else if (!appendFolded(o.texts, *text)) {
                o.sorted = false;
                break;
            }
            const QStringView texts(o.texts);
            // Each text is compared with the previous one by UTF-16 units, so a view the source
            // ordered by another rule is found unsorted here.
            if (previous >= 0 && texts.mid(previous, at - previous).compare(texts.mid(at)) > 0) {
                o.sorted = false;
                break;
            }
            o.offsets.push_back(static_cast<quint32>(at));
            previous = at;
        }
        // The closing offset lets text(i) take the length of the last row too.
        o.offsets.push_back(static_cast<quint32>(o.texts.size()));
        if (!o.sorted) {
            o.texts = QString();
            o.offsets = {};
        }
    }
    // Not sorted: usable stays false and the caller turns to the hash indexes.
    if (!o.sorted) return -1;
    usable = true;
    QString key;
    if (fold) {
        if (!appendFolded(key, wanted)) {
            usable = false;
            return -1;
        }
    } else {
        key = wanted;
    }
    const auto text = [&o](int i) {
        const quint32 from = o.offsets[static_cast<size_t>(i)];
        return QStringView(o.texts).mid(from, o.offsets[static_cast<size_t>(i) + 1] - from);
    };
    // The first row not before the text: the rows that begin with it follow one another from there.
    int low = o.first, high = static_cast<int>(o.offsets.size()) - 1;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (text(mid).compare(key) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low < static_cast<int>(o.offsets.size()) - 1 && text(low).startsWith(key) ? low : -1;
}

void Dataset::touchRow(quint64 id) {
    // The row just posted is the current one.
    Indexes& ix = *m_indexes;
    if (ix.builtFor != ix.structure) return; // every index is made again at the next search
    // Prefix indexes are sorted once; posted rows are listed in touched and checked by each prefix
    // search instead.
    if (!ix.prefix.isEmpty()) ix.touched.push_back(id);
    if (ix.exact.isEmpty() || m_cursor < 0 || m_view[static_cast<size_t>(m_cursor)] < 0) return;
    const Row& row = m_rows[static_cast<size_t>(m_view[static_cast<size_t>(m_cursor)])];
    // The posted row is expected at the cursor; if it is elsewhere, the exact indexes are dropped
    // and the next search builds them again.
    if (row.id != id) {
        ix.exact.clear();
        return;
    }
    for (auto it = ix.exact.begin(); it != ix.exact.end(); ++it) {
        QString key;
        bool ok = true;
        for (const Field* f : it->fields)
            ok = ok && indexKey(*f, storedValue(row, f->m_slot), it->fold, key);
        if (!ok) continue;
        // The old key's entry stays: a search checks each row it finds.
        std::vector<quint64>& ids = it->rows[key];
        // No id is listed twice under one key.
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
}

// Every cached exact and prefix index and every position becomes stale.
void Dataset::viewChanged() {
    ++m_indexes->structure;
    m_indexes->positionValid = false;
}

int Dataset::indexedLocate(const std::vector<Field*>& fields, const QVariantList& values,
                           LocateOptions options, bool& usable) {
    // usable false tells the caller to walk the rows; -1 with usable true is a real "not found".
    usable = false;
    if (fields.empty()) return -1;
    const bool prefix = options.partialKey;
    for (const Field* f : fields) {
        if (f->kind() == FieldKind::Lookup || f->m_slot < 0) return -1;
        // Only text and integer data fields are indexed.
        if (f->dataType() != FieldType::String && f->dataType() != FieldType::Integer &&
            f->dataType() != FieldType::LargeInt)
            return -1;
    }
    // A beginning is searched for only on a single text field.
    if (prefix && (fields.size() != 1 || fields[0]->dataType() != FieldType::String)) return -1;
    const bool fold = options.caseInsensitive;
    QString wanted;
    for (size_t i = 0; i < fields.size(); ++i) {
        const QVariant& w = values[static_cast<qsizetype>(i)];
        // A null beginning cannot be searched by index.
        if (prefix && w.isNull()) return -1;
        if (!indexKey(*fields[i], w, fold, wanted)) return -1;
    }
    if (prefix) {
        // Drops the trailing separator, so the key is a beginning of the row texts.
        wanted.chop(1);
        // Tried first: when the view already runs in text order, nothing has to be sorted.
        const int hit = orderedPrefixLocate(*fields[0], values[0].toString(), fold, usable);
        if (usable) return hit;
    }
    Indexes& ix = *m_indexes;
    // Built for the rows as they stand; rows posted since are looked at one by one.
    if (ix.builtFor != ix.structure) {
        ix.exact.clear();
        ix.prefix.clear();
        ix.touched.clear();
        ix.builtFor = ix.structure;
    } else if (ix.touched.size() > 64 + m_view.size() / 16) {
        ix.prefix.clear();
        ix.touched.clear();
    }
    if (!ix.positionValid) {
        ix.position.clear();
        ix.position.reserve(static_cast<qsizetype>(m_view.size()));
        for (int i = 0; i < static_cast<int>(m_view.size()); ++i)
            if (m_view[static_cast<size_t>(i)] >= 0)
                ix.position.insert(m_rows[static_cast<size_t>(m_view[static_cast<size_t>(i)])].id, i);
        ix.positionValid = true;
    }
    QString name;
    for (const Field* f : fields)
        name += f->fieldName().toUpper() + ';';
    name += fold ? QStringLiteral("i") : QStringLiteral("s");
    auto rowKey = [&](const Row& row, QString& out) {
        for (const Field* f : fields)
            if (!indexKey(*f, storedValue(row, f->m_slot), fold, out)) return false;
        return true;
    };
    std::vector<quint64> candidates;
    // The prefix index sorts every stored non-null text, folded or not, by UTF-16 order, packs
    // them into one buffer, and is kept until the structure changes.
    if (prefix) {
        auto it = ix.prefix.find(name);
        if (it == ix.prefix.end()) {
            std::vector<std::pair<QString, quint64>> sorted;
            sorted.reserve(m_view.size());
            qsizetype total = 0;
            for (int v : m_view) {
                if (v < 0) continue;
                const Row& row = m_rows[static_cast<size_t>(v)];
                const QVariant& value = storedValue(row, fields[0]->m_slot);
                if (value.isNull()) continue;
                sorted.emplace_back(fold ? value.toString().toCaseFolded() : value.toString(), row.id);
                total += sorted.back().first.size();
            }
            // Sorted by text, then id; the lower_bound below compares in the same UTF-16 order.
            std::sort(sorted.begin(), sorted.end());
            Indexes::Prefix index;
            index.texts.reserve(total);
            index.entries.reserve(sorted.size());
            for (const auto& [text, id] : sorted) {
                index.entries.push_back(
                    {static_cast<quint32>(index.texts.size()), static_cast<quint32>(text.size()), id});
                index.texts += text;
            }
            it = ix.prefix.insert(name, std::move(index));
        }
        const Indexes::Prefix& index = *it;
        const QStringView key(wanted);
        auto e = std::lower_bound(index.entries.begin(), index.entries.end(), key,
                                  [&index](const Indexes::Prefix::Entry& entry, QStringView k) {
                                      return index.text(entry).compare(k) < 0;
                                  });
        // Entries beginning with the key follow one another from the lower bound.
        for (; e != index.entries.end() && index.text(*e).startsWith(key); ++e)
            candidates.push_back(e->id);
    } else {
        auto it = ix.exact.find(name);
        if (it == ix.exact.end()) {
            Indexes::Exact index;
            index.fields.assign(fields.begin(), fields.end());
            index.fold = fold;
            index.rows.reserve(static_cast<qsizetype>(m_view.size()));
            QString key;
            for (int v : m_view) {
                if (v < 0) continue;
                const Row& row = m_rows[static_cast<size_t>(v)];
                key.clear();
                // A row whose key cannot be indexed makes the whole index unusable: -1 with usable
                // false, and nothing is cached.
                if (!rowKey(row, key)) return -1;
                index.rows[key].push_back(row.id);
            }
            it = ix.exact.insert(name, std::move(index));
        }
        const auto hit = it->rows.constFind(wanted);
        if (hit != it->rows.constEnd()) candidates = *hit;
    }
    // Rows posted since the index was sorted may hold the key under texts the index does not have.
    if (prefix) candidates.insert(candidates.end(), ix.touched.begin(), ix.touched.end());
    usable = true;
    std::vector<int> slotList;
    for (const Field* f : fields)
        slotList.push_back(f->m_slot);
    int best = -1;
    // Each candidate is checked again on its row, since an entry may carry a row's old key. The
    // smallest view position wins, so candidates at or after the best are skipped unchecked.
    for (quint64 id : candidates) {
        const auto p = ix.position.constFind(id);
        if (p == ix.position.constEnd()) continue;
        const int pos = p.value();
        if (best >= 0 && pos >= best) continue;
        const int v = m_view[static_cast<size_t>(pos)];
        if (v < 0) continue;
        if (valuesMatch(m_rows[static_cast<size_t>(v)], slotList, values, fields, options)) best = pos;
    }
    return best;
}

QVariant Dataset::lookup(const QString& keyFields, const QVariantList& values, const QString& resultField) {
    // A closed dataset gives null.
    if (!active()) return {};
    settle();
    const Field* result = findField(resultField);
    if (!result) return {};
    const std::vector<Field*> fields = resolveFields(keyFields);
    if (fields.size() != static_cast<size_t>(values.size())) return {};
    // An index per key list, rebuilt after any change of the rows.
    if (m_lookupIndexVersion != m_version) {
        m_lookupIndex.clear();
        m_lookupIndexVersion = m_version;
    }
    const QString indexName = keyFields.toUpper();
    auto it = m_lookupIndex.find(indexName);
    if (it == m_lookupIndex.end()) {
        QHash<QString, int> index;
        // Walked from the end, so for a repeated key the earliest position is the one kept.
        for (int i = static_cast<int>(m_view.size()) - 1; i >= 0; --i) {
            // The row being inserted holds its place in the view but is no row yet.
            const int v = m_view[static_cast<size_t>(i)];
            if (v < 0) continue;
            const Row& row = m_rows[static_cast<size_t>(v)];
            QVariantList key;
            for (Field* f : fields)
                key << storedValue(row, f->m_slot);
            index.insert(keyText(key), i); // the first row of a repeated key wins
        }
        it = m_lookupIndex.insert(indexName, index);
    }
    // Each value is converted by its field, so a key given in another type matches the stored one.
    QVariantList normalised;
    for (size_t i = 0; i < fields.size(); ++i)
        normalised << fields[i]->convert(values[static_cast<qsizetype>(i)]);
    const auto hit = it->constFind(keyText(normalised));
    if (hit == it->constEnd()) {
        // All rows held: not found is final.
        if (!m_moreRows && !m_moreBefore) return {};
        // The key may be among the rows not read yet: asked of their source, else read.
        QVariant answer;
        // lookupUnread may answer without reading; otherwise every remaining row is read and the
        // lookup runs again. With m_moreRows then false, the second call ends at one of the
        // returns above.
        if (lookupUnread(fields, normalised, *result, answer)) return answer;
        if (!m_moreRows) return {};
        fetchAll();
        return lookup(keyFields, values, resultField);
    }
    // The index holds view positions, and valueAt reads the value there.
    return valueAt(hit.value(), *result);
}

// ---------------------------------------------------------------------------------------------
// bookmarks

Bookmark Dataset::bookmark() const {
    settle();
    // 0 means no row: an empty view, no cursor, or the insert placeholder.
    const Row* r = (m_cursor >= 0 && m_cursor < static_cast<int>(m_view.size()) &&
                    m_view[static_cast<size_t>(m_cursor)] >= 0)
                       ? &m_rows[static_cast<size_t>(m_view[static_cast<size_t>(m_cursor)])]
                       : nullptr;
    return r ? r->id : 0;
}

int Dataset::findInView(Bookmark id) const {
    // Rebuilds the position index from the view as it stands when it is invalid; m_indexes points
    // outside the object, so a const call may refresh it.
    settle();
    Indexes& ix = *m_indexes;
    if (!ix.positionValid) {
        ix.position.clear();
        ix.position.reserve(static_cast<qsizetype>(m_view.size()));
        for (int i = 0; i < static_cast<int>(m_view.size()); ++i)
            if (m_view[static_cast<size_t>(i)] >= 0)
                ix.position.insert(m_rows[static_cast<size_t>(m_view[static_cast<size_t>(i)])].id, i);
        ix.positionValid = true;
    }
    // -1 for a row that was let go, filtered out or no longer read.
    return ix.position.value(id, -1);
}

bool Dataset::bookmarkValid(Bookmark b) const {
    // 0 is taken as no row.
    return b != 0 && findInView(b) >= 0;
}

bool Dataset::gotoBookmark(Bookmark b) {
    // An edit is posted or cancelled before moving; a refused post throws.
    checkBrowseMode();
    const int i = findInView(b);
    if (i < 0) return false;
    m_bof = m_eof = false;
    scrollTo(i);
    return true;
}

// ---------------------------------------------------------------------------------------------
// filter

bool Dataset::rowMatchesFilter(Row& row) {
    // Unfiltered: every row is kept.
    if (!m_filtered) return true;
    // Field values read while filtering come from this row.
    Restore<const Row*> r(m_evalRow, &row);
    if (!m_filter.isEmpty() && !m_filter.matches([this](const QString& name) {
            const Field* f = findField(name);
            return f ? readValue(*f) : QVariant();
        }))
        return false;
    // The condition is tested first; onFilterRecord sees only the rows it kept.
    return !onFilterRecord || onFilterRecord(*this);
}

void Dataset::rebuildView() {
    m_view.clear();
    m_view.reserve(m_rows.size());
    // View positions follow m_rows order.
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (rowMatchesFilter(m_rows[i])) m_view.push_back(static_cast<int>(i));
    viewChanged();
}

// ---------------------------------------------------------------------------------------------
// rows read on demand

int Dataset::recordCount() const {
    settle();
    // Reads every row before and after the window, so counting a large list reads all of it.
    if (m_moreBefore) const_cast<Dataset*>(this)->fetchBefore(std::numeric_limits<int>::max());
    if (m_moreRows) const_cast<Dataset*>(this)->fetchAll();
    return static_cast<int>(m_view.size());
}

void Dataset::appendFetched(std::vector<Row>& rows) {
    // Posted keys are checked only when there are some.
    const QStringList keys = m_indexes->posted.isEmpty() ? QStringList() : keyFields();
    std::vector<int> keySlots;
    for (const QString& k : keys)
        if (const Field* f = findField(k); f && f->m_slot >= 0) keySlots.push_back(f->m_slot);
    // When capacity must grow it at least doubles, so batch after batch does not copy the whole
    // list each time.
    if (m_rows.capacity() < m_rows.size() + rows.size())
        m_rows.reserve(std::max(m_rows.size() + rows.size(), m_rows.capacity() * 2));
    if (m_view.capacity() < m_view.size() + rows.size())
        m_view.reserve(std::max(m_view.size() + rows.size(), m_view.capacity() * 2));
    for (Row& r : rows) {
        r.values.resize(static_cast<size_t>(m_slotCount));
        if (!keySlots.empty()) {
            QVariantList key;
            for (int slot : keySlots)
                key << r.values[static_cast<size_t>(slot)];
            if (m_indexes->posted.contains(keyText(key))) continue; // already here: posted by us
        }
        // A new id and calculated values come before the filter, which may test them.
        r.id = m_nextRowId++;
        computeCalcFields(r);
        m_rows.push_back(std::move(r));
        if (rowMatchesFilter(m_rows.back())) {
            m_view.push_back(static_cast<int>(m_rows.size()) - 1);
            // Appended rows come after every position held, so the position index only gains
            // entries.
            if (m_indexes->positionValid)
                m_indexes->position.insert(m_rows.back().id, static_cast<int>(m_view.size()) - 1);
        }
    }
    ++m_version;
    ++m_indexes->structure; // the positions of the rows already there stay
}

int Dataset::fetchMore(int count) {
    settle();
    // m_fetching refuses a read started from inside a read, as from a filter or calc handler that
    // reads this dataset.
    if (!m_moreRows || m_fetching || !active()) return 0;
    Restore<bool> busy(m_fetching, true);
    const size_t before = m_view.size();
    std::vector<Row> rows;
    // A count of 0 or less reads one batch.
    doFetch(rows, count > 0 ? count : kFetchBatch);
    appendFetched(rows);
    // Returns the rows the filter kept, which may be 0 even when rows were read.
    return static_cast<int>(m_view.size() - before);
}

void Dataset::replaceRows(std::vector<Row>& rows) {
    // Every row gets a new id, so bookmarks to the old rows no longer find anything.
    m_rows = std::move(rows);
    // Nothing is known yet of the rows before the new ones.
    m_keptNoneBefore = false;
    for (Row& r : m_rows) {
        r.id = m_nextRowId++;
        r.values.resize(static_cast<size_t>(m_slotCount));
    }
    ++m_version;
    // Keys posted earlier belong to the old read.
    m_indexes->posted.clear();
    computeAllCalcFields();
    rebuildView();
    m_lookupIndex.clear();
    m_lookupIndexVersion = ~0ull;
}

int Dataset::fetchBefore(int count) {
    // Not while editing or reading, nor when the rows before are known to hold no kept row.
    if (!m_moreBefore || m_keptNoneBefore || m_fetching || !active() || m_rows.empty() || isEditing())
        return 0;
    Restore<bool> busy(m_fetching, true);
    int added = 0;
    while (added < count && m_moreBefore) {
        std::vector<Row> rows;
        // Reads back from the first row held, asking for at least a batch each round.
        doFetchBefore(m_rows.front(), rows, std::max(kFetchBatch, count - added));
        // An empty read means the list's start is reached.
        if (rows.empty()) {
            m_moreBefore = false;
            break;
        }
        // Nearest first: put in the list's order ahead of the rows held.
        std::reverse(rows.begin(), rows.end());
        const int n = static_cast<int>(rows.size());
        std::vector<int> ahead;
        for (Row& r : rows) {
            r.id = m_nextRowId++;
            r.values.resize(static_cast<size_t>(m_slotCount));
            computeCalcFields(r);
        }
        m_rows.insert(m_rows.begin(), std::make_move_iterator(rows.begin()),
                      std::make_move_iterator(rows.end()));
        // Positions 0 to n-1 are the new rows; only the kept ones enter the view.
        for (int i = 0; i < n; ++i)
            if (rowMatchesFilter(m_rows[static_cast<size_t>(i)])) ahead.push_back(i);
        // Every old row moves up by n, the number of rows read, kept or not. Example: view [0, 1]
        // and three rows read ahead, of which the first and third are kept: the view becomes [0,
        // 2, 3, 4] and the cursor moves up by 2.
        for (int& v : m_view)
            if (v >= 0) v += n;
        m_view.insert(m_view.begin(), ahead.begin(), ahead.end());
        m_cursor += static_cast<int>(ahead.size());
        added += static_cast<int>(ahead.size());
    }
    // Bumped once after all batches; DataSetChanged tells controls that positions moved.
    ++m_version;
    viewChanged();
    notify(DataEvent::DataSetChanged);
    // The count of kept rows added, which may pass count since each batch is taken whole.
    return added;
}

int Dataset::cutBefore(int cut) {
    const Field* order = windowOrder();
    // Nothing is cut at position 0, at the end, or without a window order.
    if (!order || cut <= 0 || cut >= static_cast<int>(m_view.size())) return 0;
    const int slot = order->m_slot;
    const auto value = [&](int viewPos) -> const QVariant& {
        return storedValue(m_rows[static_cast<size_t>(m_view[static_cast<size_t>(viewPos)])], slot);
    };
    const auto same = [](const QVariant& a, const QVariant& b) {
        return a.isNull() || b.isNull() ? a.isNull() == b.isNull() : Condition::compare(a, b) == 0;
    };
    // Cut where the order value changes: the rows before are read again from that value down.
    while (cut > 0 && (value(cut).isNull() || same(value(cut - 1), value(cut))))
        --cut;
    // The cut moves back while the row at it has no value or shares its value with the row before,
    // so reading from that value again neither skips nor repeats rows. Example: order values 10,
    // 10, 12 at positions 3 to 5 and cut 4: position 4 equals position 3, so the cut moves to 3
    // and keeps going while values repeat; reaching 0 cuts nothing.
    if (cut <= 0 || m_view[static_cast<size_t>(cut)] < 0) return 0;
    const int firstKept = m_view[static_cast<size_t>(cut)];
    // Every stored row before the first kept one goes, filtered-out rows included, so stored
    // indexes shift by firstKept.
    m_rows.erase(m_rows.begin(), m_rows.begin() + firstKept);
    m_view.erase(m_view.begin(), m_view.begin() + cut);
    for (int& v : m_view)
        if (v >= 0) v -= firstKept;
    // The cursor moves back by the positions cut; a cursor among the cut rows goes to 0.
    m_cursor = std::max(m_cursor - cut, 0);
    m_moreBefore = true;
    m_keptNoneBefore = false; // the rows let go may be kept ones
    // Returns the number of view positions cut.
    return cut;
}

int Dataset::letGoBefore(int viewPos) {
    settle();
    // Only in browse, not during a read, and only when nothing observes the dataset.
    if (m_state != DataSetState::Browse || m_fetching || observed()) return 0;
    const int cut = cutBefore(viewPos);
    if (cut == 0) return 0;
    // shrink_to_fit gives the freed memory back.
    m_rows.shrink_to_fit();
    m_view.shrink_to_fit();
    ++m_version;
    viewChanged();
    notify(DataEvent::DataSetChanged);
    return cut;
}

void Dataset::letGoFar() {
    const Field* order = windowOrder();
    if (!order || m_state != DataSetState::Browse || m_cursor < 0 || m_fetching) return;
    const int slot = order->m_slot;
    const auto value = [&](int viewPos) -> const QVariant& {
        return storedValue(m_rows[static_cast<size_t>(m_view[static_cast<size_t>(viewPos)])], slot);
    };
    const auto same = [](const QVariant& a, const QVariant& b) {
        return a.isNull() || b.isNull() ? a.isNull() == b.isNull() : Condition::compare(a, b) == 0;
    };
    // Ahead of the cursor: the rows before a batch above it.
    bool changed = cutBefore(m_cursor - kFetchBatch) > 0;
    // Past the cursor: the rows after a batch below it.
    const int held = static_cast<int>(m_view.size());
    // keep is the first position let go: a batch past the cursor, moved on past rows that share
    // the order value of the row before, so reading resumes right after the last kept value.
    int keep = m_cursor + kFetchBatch;
    while (keep < held && keep > 0 && same(value(keep - 1), value(keep)))
        ++keep;
    // Only above kHeldRows, with rows left past keep, and with a last kept row that has a value to
    // resume from.
    if (static_cast<int>(m_rows.size()) > kHeldRows && keep < held && !value(keep - 1).isNull()) {
        const int lastKept = m_view[static_cast<size_t>(keep - 1)];
        m_rows.erase(m_rows.begin() + lastKept + 1, m_rows.end());
        m_view.erase(m_view.begin() + keep, m_view.end());
        // The source is told of the new last row and m_moreRows is set, so the rows let go are
        // read again when the cursor comes back to them.
        forgetAfter(m_rows.back());
        m_moreRows = true;
        changed = true;
    }
    if (!changed) return;
    m_rows.shrink_to_fit();
    m_view.shrink_to_fit();
    ++m_version;
    viewChanged();
    notify(DataEvent::DataSetChanged);
}

bool Dataset::windowLocate(const std::vector<Field*>& fields, const QVariantList& values,
                           LocateOptions options, int& hit) {
    // The window order decides where a read from a value starts.
    const Field* order = windowOrder();
    QVariant wanted;
    // A negative answer returns false and locate goes on with the rows held; 0 means no row
    // matches; 2 hands over to openAtMatch; any other answer has filled wanted with the order
    // value of the first match.
    const int answer = firstMatch(fields, values, options, wanted);
    if (answer < 0) return false;
    hit = -1;
    if (answer == 0) return true;
    std::vector<int> slotList;
    for (Field* f : fields)
        slotList.push_back(f->kind() == FieldKind::Lookup ? -1 : f->m_slot);
    if (answer == 2) return openAtMatch(fields, values, options, slotList, wanted, hit);
    // Walks from a position while the order value is not past wanted, so only rows sharing that
    // value are tested.
    const auto matchFrom = [&](int from) {
        for (int i = from; i < static_cast<int>(m_view.size()); ++i) {
            const QVariant& o = valueAtSlot(i, order->m_slot);
            if (!o.isNull() && Condition::compare(o, wanted) > 0) break;
            const int v = m_view[static_cast<size_t>(i)];
            if (v >= 0 && valuesMatch(m_rows[static_cast<size_t>(v)], slotList, values, fields, options))
                return i;
        }
        return -1;
    };
    // Among the rows held when they hold that order value past their first row.
    for (int i = 0; i < static_cast<int>(m_view.size()); ++i) {
        const QVariant& o = valueAtSlot(i, order->m_slot);
        if (o.isNull() || Condition::compare(o, wanted) < 0) continue;
        // The first held row at or past wanted decides. An equal value starts the walk, unless it
        // is the first held row with rows before it unread, which may not be the first of that
        // value; a greater value leaves hit at -1.
        if (Condition::compare(o, wanted) == 0 && (i > 0 || !m_moreBefore)) hit = matchFrom(i);
        break;
    }
    if (hit >= 0) return true;
    std::vector<Row> rows;
    // Otherwise the list is read again from wanted, kLocateBatch rows, with the rows before left
    // unread; false when the source cannot do that.
    if (!doOpenFrom(wanted, rows, kLocateBatch)) return false;
    if (beforeScroll) beforeScroll(*this);
    m_moreBefore = true;
    replaceRows(rows);
    hit = matchFrom(0);
    m_bof = m_eof = m_view.empty(); // set before anyone hears of the move
    // Lands on the match, else on the first row.
    landAt(hit >= 0 ? hit : m_view.empty() ? -1 : 0);
    return true;
}

bool Dataset::openAtMatch(const std::vector<Field*>& fields, const QVariantList& values,
                          LocateOptions options, const std::vector<int>& slotList, const QVariant& wanted,
                          int& hit) {
    // The first row at or after `wanted` is the match, when it is one.
    const Field* order = windowOrder();
    const auto matches = [&](const Row& r) { return valuesMatch(r, slotList, values, fields, options); };
    bool past = false;
    // The first held row at or past wanted decides, unless it is the first held row with rows
    // before it unread.
    for (int i = 0; i < static_cast<int>(m_view.size()); ++i) {
        const QVariant& o = valueAtSlot(i, order->m_slot);
        if (o.isNull() || Condition::compare(o, wanted) < 0) continue;
        if (i == 0 && m_moreBefore) break;
        const int v = m_view[static_cast<size_t>(i)];
        // That row must match itself; otherwise there is no match and hit is -1.
        hit = v >= 0 && matches(m_rows[static_cast<size_t>(v)]) ? i : -1;
        past = true;
        break;
    }
    if (past) return true;
    if (!m_moreRows && !m_view.empty() && !m_moreBefore) return true; // every row is held, none at or after
    // Saved so it can be restored after forgetAfter when the rows held stay.
    const bool moreRows = m_moreRows;
    std::vector<Row> rows;
    if (!doOpenFrom(wanted, rows, kLocateBatch)) return false;
    if (rows.empty() || !matches(rows.front())) {
        // None in the list: the rows held stay, read on after their last as before.
        if (!m_rows.empty() && !storedValue(m_rows.back(), order->m_slot).isNull()) {
            forgetAfter(m_rows.back());
            setMoreRows(moreRows);
            hit = -1;
            return true;
        }
    }
    // The rows read replace the held ones, with the rows before left unread, and the cursor lands
    // on the first.
    if (beforeScroll) beforeScroll(*this);
    m_moreBefore = true;
    replaceRows(rows);
    hit = !m_view.empty() && m_view[0] >= 0 && matches(m_rows[static_cast<size_t>(m_view[0])]) ? 0 : -1;
    m_bof = m_eof = m_view.empty(); // set before anyone hears of the move
    landAt(m_view.empty() ? -1 : 0);
    return true;
}

const QVariant& Dataset::valueAtSlot(int viewPos, int slot) const {
    // A shared null for the placeholder row, so the reference stays valid after the call.
    static const QVariant none;
    const int v = m_view[static_cast<size_t>(viewPos)];
    return v < 0 ? none : storedValue(m_rows[static_cast<size_t>(v)], slot);
}

void Dataset::ensureRows(int viewCount) {
    // Stops when the source is exhausted or a read is in progress; each round asks for at least a
    // batch.
    while (m_moreRows && static_cast<int>(m_view.size()) < viewCount && !m_fetching)
        fetchMore(std::max(kFetchBatch, viewCount - static_cast<int>(m_view.size())));
}

void Dataset::readToFirstKept() {
    QVariant from;
    std::vector<Row> rows;
    // Only for a filtered list with a window order whose first rows kept nothing, while rows
    // remain and the list's start is held or known to hold no kept row.
    if (m_filtered && m_view.empty() && m_moreRows && (!m_moreBefore || m_keptNoneBefore) && windowOrder()) {
        // An answer of 1 has filled from with where the first kept row is; 0 means no row is kept.
        const int answer = firstKept(from);
        // Read from there: the rows before are unread, but known to hold no kept row.
        if (answer == 1 && doOpenFrom(from, rows, kFetchBatch)) {
            replaceRows(rows);
            m_moreBefore = m_keptNoneBefore = true;
        } else if (answer == 0 && doOpenAtEnd(rows, 1)) {
            // None kept: the list holds its last row, with nothing after it to read.
            m_moreRows = false;
            replaceRows(rows);
            m_moreBefore = m_keptNoneBefore = true;
        }
    }
    // Reads on until one kept row exists or the source ends.
    ensureRows(1);
}

void Dataset::fetchAll() {
    settle();
    // Each round reads at least eight batches or as many rows as are held.
    while (m_moreRows && !m_fetching)
        fetchMore(std::max<int>(kFetchBatch * 8, static_cast<int>(m_view.size())));
}

void Dataset::setFilter(const Condition& condition) {
    // Applied at once only when the filter is on and the dataset open.
    m_filter = condition;
    if (m_filtered && active()) setFiltered(true);
}

void Dataset::setFiltered(bool on) {
    if (!active()) {
        // Closed: only the flag changes, and open applies it.
        m_filtered = on;
        return;
    }
    // A pending edit is posted or cancelled first.
    checkBrowseMode();
    settle();
    m_filtered = on;
    // Rows the last filter kept none of may hold some of this one's.
    m_keptNoneBefore = false;
    rebuildView();
    readToFirstKept();
    ++m_version;
    ++m_content;
    // Back at the first row.
    m_cursor = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    notify(DataEvent::DataSetChanged);
    if (afterScroll) afterScroll(*this);
}

// ---------------------------------------------------------------------------------------------
// data sources

void Dataset::attach(DataSource* source) {
    // No duplicates, so each source hears an event once.
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end()) m_sources.push_back(source);
}

void Dataset::detach(DataSource* source) {
    std::erase(m_sources, source);
}

void Dataset::disableControls() {
    // Counts nested calls; each disable needs its own enable.
    ++m_disableCount;
}

void Dataset::enableControls() {
    // Extra enables are ignored.
    if (m_disableCount == 0) return;
    // Only the outermost enable replays, and only if something was held back: one DataSetChanged
    // and one StateChanged stand for all the events missed.
    if (--m_disableCount == 0 && m_pendingChange) {
        m_pendingChange = false;
        notify(DataEvent::DataSetChanged);
        notify(DataEvent::StateChanged);
    }
}

void Dataset::notify(DataEvent event, Field* field, int index) {
    // UpdateRecord goes out even while disabled, so pending text still reaches the row before a
    // post.
    if (m_disableCount > 0 && event != DataEvent::UpdateRecord) {
        m_pendingChange = true;
        return;
    }
    // A source may detach itself (a detail closing) while we walk the list.
    const std::vector<DataSource*> sources = m_sources;
    // A source detached meanwhile is skipped.
    for (DataSource* s : sources)
        if (std::find(m_sources.begin(), m_sources.end(), s) != m_sources.end())
            s->dataEvent(event, field, index);
}

} // namespace ds
