#pragma once

#include <QListWidget>

namespace ds {
class Dataset;
}

namespace wdg {

// A list of texts with a tick box each; item i stands for row i of the dataset it was filled from.
class CheckListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CheckListBox(QWidget* parent = nullptr);

    void setItems(const QStringList& texts);
    // One item per row of the dataset (in its order), showing the field; ticks are cleared. The
    // dataset's cursor does not move.
    void fillFrom(const ds::Dataset& dataset, const QString& field);
    void addCheckItem(const QString& text, bool checked = false);

    bool checked(int index) const;
    void setChecked(int index, bool on);
    void setAllChecked(bool on);
    QList<int> checkedIndexes() const;
};

} // namespace wdg
