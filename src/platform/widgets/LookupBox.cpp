#include "platform/widgets/LookupBox.h"

#include "platform/widgets/DbGridModel.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/TypedEdit.h"
#include "platform/widgets/ValueText.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace wdg {

LookupBox::LookupBox(QWidget* parent)
    : QComboBox(parent), m_listSource(new ds::DataSource(nullptr, this)), m_model(new DbGridModel(this)) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    setMaxVisibleItems(12);
    m_model->setReadOnly(true);
    m_model->setDataSource(m_listSource);
    setModel(m_model);

    auto* view = new QTableView(this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    view->horizontalHeader()->setStretchLastSection(true);
    setView(view);

    connect(lineEdit(), &QLineEdit::textEdited, this, &LookupBox::typed);
    connect(this, &QComboBox::activated, this, &LookupBox::picked);
    // The list changing (a filter, a new statement) makes the combo forget its text: show it again.
    connect(m_model, &QAbstractItemModel::modelReset, this, &LookupBox::showKeys);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (!m_typed) showKeys();
    });
}

LookupBox::~LookupBox() {
    // Children die after the combo: nothing of the list may reach it by then.
    disconnect(m_model, nullptr, this, nullptr);
    m_model->setDataSource(nullptr);
    delete m_listSource;
}

void LookupBox::setListDataset(ds::Dataset* list) {
    m_listSource->setDataset(list);
    applyColumns();
    showKeys();
}

ds::Dataset* LookupBox::listDataset() const {
    return m_listSource->dataset();
}

void LookupBox::setKeyFields(const QString& fields) {
    m_keyFields = fields.split(u';', Qt::SkipEmptyParts);
    for (QString& f : m_keyFields)
        f = f.trimmed();
    showKeys();
}

void LookupBox::setDisplayFields(const QString& fields) {
    m_displayFields = fields.split(u';', Qt::SkipEmptyParts);
    for (QString& f : m_displayFields)
        f = f.trimmed();
    applyColumns();
    showKeys();
}

void LookupBox::applyColumns() {
    std::vector<GridColumn> columns;
    for (const QString& f : m_displayFields)
        columns.push_back(GridColumn::of(f));
    if (columns.empty()) columns.push_back(GridColumn::of(QStringLiteral("?")));
    m_model->setColumns(columns);
    setModelColumn(0);
}

QVariantList LookupBox::keysAt(int row) const {
    QVariantList keys;
    const ds::Dataset* list = listDataset();
    // A position among the rows the list holds: counting them all would read the rest, and the
    // rows read before would move the position off its row.
    if (!list || row < 0 || row >= list->fetchedCount()) return keys;
    for (const QString& k : m_keyFields) {
        const ds::Field* f = list->findField(k);
        keys << (f ? list->valueAt(row, *f) : QVariant());
    }
    return keys;
}

int LookupBox::rowOfKeys(const QVariantList& keys) const {
    const ds::Dataset* list = listDataset();
    if (!list || !list->active() || keys.isEmpty()) return -1;
    for (int row = 0; row < list->fetchedCount(); ++row) {
        const QVariantList k = keysAt(row);
        bool same = k.size() == keys.size();
        for (int i = 0; same && i < k.size(); ++i)
            same = ds::Condition::compare(k[i], keys[i]) == 0;
        if (same) return row;
    }
    return -1;
}

QString LookupBox::displayOf(const QVariantList& keys) const {
    ds::Dataset* list = listDataset();
    if (!list || !list->active() || keys.isEmpty() || m_displayFields.isEmpty()) return {};
    for (const QVariant& k : keys)
        if (k.isNull()) return {};
    const QVariant v = list->lookup(m_keyFields.join(u';'), keys, m_displayFields.first());
    const ds::Field* f = list->findField(m_displayFields.first());
    return f ? wdg::displayText(*f, v) : v.toString();
}

void LookupBox::setKeyValues(const QVariantList& keys) {
    m_keys = keys;
    for (const QVariant& k : keys)
        if (k.isNull()) m_keys.clear();
    m_typed = false;
    showKeys();
}

void LookupBox::showKeys() {
    if (m_typed) return;
    m_loading = true;
    if (currentIndex() != -1) setCurrentIndex(-1);
    const QString shown = displayOf(m_keys);
    if (currentText() != shown) setEditText(shown);
    // A name longer than the box shows its beginning, not its end.
    if (!hasFocus() && !lineEdit()->hasFocus()) lineEdit()->setCursorPosition(0);
    m_loading = false;
}

void LookupBox::setReadOnly(bool on) {
    m_readOnly = on;
    lineEdit()->setReadOnly(on);
}

void LookupBox::typed(const QString& text) {
    if (m_loading) return;
    m_typed = true;
    m_matched = false;
    ds::Dataset* list = listDataset();
    if (text.isEmpty() || !list || !list->active() || m_displayFields.isEmpty()) return;
    bool found = false;
    runGuarded([&] { found = list->locate(m_displayFields.first(), text, ds::LocateOptions{true, true}); });
    if (!found) return;
    const int row = list->recNo() - 1;
    // The rest of the found text follows what was typed, selected, so typing on replaces it.
    const ds::Field* f = list->findField(m_displayFields.first());
    const QString whole = f ? wdg::displayText(*f, list->valueAt(row, *f)) : QString();
    if (f && f->dataType() == ds::FieldType::String && !whole.startsWith(text, Qt::CaseInsensitive)) return;
    // Kept by key: the list's rows may be read again or move before the choice is taken.
    m_matchKeys = keysAt(row);
    m_matched = true;
    if (whole.length() > text.length()) {
        m_loading = true;
        lineEdit()->setText(text + whole.mid(text.length()));
        lineEdit()->setSelection(whole.length(), text.length() - whole.length());
        m_loading = false;
    }
}

LookupBox::Typed LookupBox::resolveTyped(QVariantList& keys) {
    keys.clear();
    if (!m_typed) return Typed::Unchanged;
    const QString text = currentText();
    if (text.trimmed().isEmpty()) return Typed::Chosen;
    if (m_matched) {
        keys = m_matchKeys;
        return Typed::Chosen;
    }
    ds::Dataset* list = listDataset();
    // Not among the rows read: one saved since, here or at another workstation, is there once the
    // list is read again. Only the whole text names it.
    if (list && list->active() && !list->isEditing() && !m_displayFields.isEmpty()) {
        // The combo shows a row of the list read again: the text typed stays.
        m_loading = true;
        struct Devolver {
            LookupBox& box;
            const QString& text;
            ~Devolver() {
                if (box.currentText() != text) box.setEditText(text);
                box.m_loading = false;
            }
        } devolver{*this, text};
        list->refresh();
        if (list->locate(m_displayFields.first(), text, ds::LocateOptions{true, false})) {
            keys = keysAt(list->recNo() - 1);
            return Typed::Chosen;
        }
    }
    if (onNotInList && list && onNotInList(text) && list->active() &&
        list->locate(m_displayFields.first(), text, ds::LocateOptions{true, false})) {
        keys = keysAt(list->recNo() - 1);
        return Typed::Chosen;
    }
    return Typed::NotFound;
}

QString LookupBox::notInListMessage() const {
    return QStringLiteral("'%1' não foi encontrado na lista.").arg(currentText());
}

bool LookupBox::pendingChoice(QVariantList& keys, QString& message) {
    switch (resolveTyped(keys)) {
    case Typed::Unchanged:
        keys = m_keys;
        return true;
    case Typed::NotFound:
        message = notInListMessage();
        return false;
    case Typed::Chosen:
        return true;
    }
    return true;
}

bool LookupBox::commitText() {
    QVariantList keys;
    Typed result = Typed::Unchanged;
    if (!runGuarded([&] { result = resolveTyped(keys); })) {
        setFocus(Qt::OtherFocusReason);
        return false;
    }
    switch (result) {
    case Typed::Unchanged:
        return true;
    case Typed::NotFound:
        Dialogs::error(notInListMessage());
        if (isVisible()) setFocus(Qt::OtherFocusReason);
        return false;
    case Typed::Chosen:
        break;
    }
    return choose(keys);
}

bool LookupBox::choose(const QVariantList& keys) {
    m_keys = keys;
    m_typed = false;
    showKeys();
    emit keyChosen(keys);
    return true;
}

void LookupBox::picked(int row) {
    if (m_loading || row < 0) return;
    ds::Dataset* list = listDataset();
    if (!list) return;
    const QVariantList keys = keysAt(row);
    // Qt picks the shown row again when the text box loses focus: passing through is no choice.
    if (!m_typed && !m_keys.isEmpty() && keys == m_keys) return;
    if (!runGuarded([&] { list->setRecNo(row + 1); })) return;
    m_typed = false;
    choose(keys);
}

void LookupBox::showPopup() {
    if (!beginChange()) return;
    const int row = rowOfKeys(m_keys);
    m_loading = true;
    const QString text = currentText();
    setCurrentIndex(row);
    setEditText(text);
    m_loading = false;
    // Wide enough for every shown field.
    if (auto* table = qobject_cast<QTableView*>(view())) {
        table->resizeColumnsToContents();
        int width = 0;
        for (int c = 0; c < m_model->columnCount(); ++c)
            width += table->columnWidth(c);
        view()->setMinimumWidth(std::max(width + 24, this->width()));
    }
    QComboBox::showPopup();
}

void LookupBox::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (m_selfCommit) commitText();
        event->ignore();
        return;
    }
    if (key == Qt::Key_Backspace && m_typed && beginChange() && backspaceOverMatch(lineEdit())) {
        typed(lineEdit()->text());
        event->accept();
        return;
    }
    if (key == Qt::Key_Escape && m_typed) {
        m_typed = false;
        showKeys();
        event->accept();
        return;
    }
    const bool changes = isEditingKey(event) || key == Qt::Key_Up || key == Qt::Key_Down ||
                         key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_F4;
    if (changes && !beginChange()) {
        event->accept();
        return;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // Stepping through the list without opening it picks the neighbour row.
        ds::Dataset* list = listDataset();
        if (!(event->modifiers() & Qt::AltModifier) && list && list->active() && !list->isEmpty()) {
            // Counted first: the count reads every row, which moves the positions of those held.
            const int rows = list->recordCount();
            int row = rowOfKeys(m_keys);
            row = row < 0 ? 0 : std::clamp(row + (key == Qt::Key_Down ? 1 : -1), 0, rows - 1);
            picked(row);
            event->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

void LookupBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    if (m_typed && m_selfCommit) commitText();
    // Left, the box shows the beginning of its text (unless a refusal brought the focus back).
    if (!hasFocus() && !lineEdit()->hasFocus()) lineEdit()->setCursorPosition(0);
}

} // namespace wdg
