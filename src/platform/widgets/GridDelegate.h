#pragma once

#include <QStyledItemDelegate>

namespace wdg {

class DbGridModel;

// Opens the editor a grid column calls for: text (with its mask and length), number, date,
// coded combo, or lookup list; and moves values between the editor and the dataset's row.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(DbGridModel* model, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    // The cell the focus is on, framed in the colour of its text: seen on any desktop's colours,
    // on a selected row and on a cell of a colour of its own.
    void drawFocusFrame(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    DbGridModel* m_model;
};

} // namespace wdg
