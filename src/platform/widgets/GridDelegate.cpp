#include "platform/widgets/GridDelegate.h"

#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DbGridModel.h"
#include "platform/widgets/LookupBox.h"
#include "platform/widgets/ValueText.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace wdg {

GridDelegate::GridDelegate(DbGridModel* model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const int col = index.column();
    const GridColumn& c = m_model->column(col);
    const ds::Field* f = m_model->columnField(col);
    QWidget* editor = nullptr;
    switch (m_model->editorOf(col)) {
    case ColumnEditor::Check:
        return nullptr;
    case ColumnEditor::Combo: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(c.comboEditable);
        if (c.comboEditable) {
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setCompleter(nullptr);
            if (f && f->dataType() == ds::FieldType::String && f->size() > 0)
                combo->lineEdit()->setMaxLength(f->size());
        }
        for (const auto& p : c.pairs)
            combo->addItem(p.first, p.second);
        editor = combo;
        break;
    }
    case ColumnEditor::Lookup: {
        const DbGridModel::LookupInfo info = m_model->lookupOf(col);
        auto* box = new LookupBox(parent);
        box->setCommitsItself(false);
        box->setListDataset(info.list);
        box->setKeyFields(info.listKeys.join(u';'));
        box->setDisplayFields(info.display);
        editor = box;
        break;
    }
    case ColumnEditor::Date: {
        auto* date = new DateLineEdit(parent);
        date->setPlaceholderText(QString());
        editor = date;
        break;
    }
    case ColumnEditor::Number: {
        auto* edit = new QLineEdit(parent);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        editor = edit;
        break;
    }
    default: {
        auto* edit = new QLineEdit(parent);
        if (f && f->dataType() == ds::FieldType::String && f->size() > 0) edit->setMaxLength(f->size());
        if (!c.editMask.isEmpty()) edit->setInputMask(c.editMask);
        editor = edit;
        break;
    }
    }
    editor->setObjectName(QStringLiteral("grdEditor"));
    editor->setFont(option.font);
    editor->setAutoFillBackground(true);
    return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const int col = index.column();
    if (auto* box = qobject_cast<LookupBox*>(editor)) {
        if (box->typing()) return;
        ds::Dataset* d = m_model->dataset();
        const ds::Field* f = m_model->columnField(col);
        QVariantList keys;
        if (d && f) {
            const QStringList names =
                f->kind() == ds::FieldKind::Lookup ? f->lookup.keyFields : QStringList{f->fieldName()};
            for (const QString& n : names)
                if (const ds::Field* kf = d->findField(n)) keys << d->valueAt(index.row(), *kf);
        }
        box->setKeyValues(keys);
        box->lineEdit()->selectAll(); // typing replaces the shown text
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const QString stored = index.data(Qt::EditRole).toString();
        const int i = combo->findData(stored);
        combo->setCurrentIndex(i);
        if (combo->isEditable()) combo->setEditText(i >= 0 ? combo->itemText(i) : stored);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // Text being typed is never overwritten by a repaint of the row.
        if (edit->isModified()) return;
        edit->setText(index.data(Qt::EditRole).toString());
        edit->selectAll();
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* box = qobject_cast<LookupBox*>(editor)) {
        QVariantList keys;
        QString message;
        if (!box->pendingChoice(keys, message)) return; // the grid refused it before this
        model->setData(index, keys, DbGridModel::KeyRole);
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const int i = combo->findText(combo->currentText(), Qt::MatchFixedString);
        QString stored = i >= 0 ? combo->itemData(i).toString() : combo->currentText();
        if (!combo->isEditable() && i < 0) stored.clear();
        model->setData(index, stored, Qt::EditRole);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        if (!edit->isModified()) return; // nothing typed: the row stays as it is
        if (model->setData(index, edit->text(), Qt::EditRole)) edit->setModified(false);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex&) const {
    editor->setGeometry(option.rect);
}

void GridDelegate::drawFocusFrame(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    if (!(option.state & QStyle::State_HasFocus)) return;
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const bool selected = cell.state & QStyle::State_Selected;
    const QColor ink = cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(ink, 1, Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
    painter->restore();
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    if (m_model->editorOf(index.column()) != ColumnEditor::Check) {
        QStyledItemDelegate::paint(painter, option, index);
        drawFocusFrame(painter, option, index);
        return;
    }
    // A tick box in the middle of its cell, over the row's usual background.
    QStyleOptionViewItem bg = option;
    initStyleOption(&bg, index);
    bg.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    bg.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &bg, painter, widget);
    QStyleOptionViewItem tick = option;
    const int size = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget);
    tick.rect = QRect(option.rect.center().x() - size / 2, option.rect.center().y() - size / 2, size, size);
    tick.state = option.state & ~QStyle::State_HasFocus;
    tick.state |=
        index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    if (!(index.flags() & Qt::ItemIsUserCheckable)) tick.state &= ~QStyle::State_Enabled;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &tick, painter, widget);
    drawFocusFrame(painter, option, index);
}

bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index) {
    if (m_model->editorOf(index.column()) != ColumnEditor::Check)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled)) return false;
    // One click anywhere in the cell (or Space) turns the tick over.
    bool toggle = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        toggle = me->button() == Qt::LeftButton && option.rect.contains(me->position().toPoint());
    } else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        return event->type() == QEvent::MouseButtonDblClick; // a double click is two toggles, not an edit
    } else if (event->type() == QEvent::KeyPress) {
        toggle = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
    }
    if (!toggle) return false;
    const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    return true;
}

} // namespace wdg
