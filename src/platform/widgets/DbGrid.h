#pragma once

#include "platform/widgets/DbGridModel.h"

#include <QPointer>
#include <QTableView>

namespace wdg {

class GridDelegate;

// A grid over a dataset: its current row is the dataset's current row, both ways; cells are
// edited in place with the editor each column calls for; Tab and Shift+Tab go through the cells
// and on out of the grid; Enter moves on like Tab but, as moving down from the last row does,
// appends a row past the last cell when insertion is allowed.
class DbGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit DbGrid(QWidget* parent = nullptr);

    void setDataSource(ds::DataSource* source);
    ds::DataSource* dataSource() const { return m_model->dataSource(); }
    ds::Dataset* dataset() const { return m_model->dataset(); }
    void setColumns(const std::vector<GridColumn>& columns);
    DbGridModel* gridModel() const { return m_model; }

    void setReadOnly(bool on);
    bool readOnly() const { return m_model->readOnly(); }
    // A read-only grid that selects whole rows (search results).
    void setRowSelect(bool on);
    bool rowSelect() const { return m_rowSelect; }
    void setAllowInsert(bool on) { m_allowInsert = on; }
    bool allowInsert() const { return m_allowInsert; }
    // Ctrl+Del deletes the current row, asking first when confirmDelete.
    void setAllowDelete(bool on, bool confirm = true) {
        m_allowDelete = on;
        m_confirmDelete = confirm;
    }
    // Off: the columns keep the widths given, whatever room is left at the right; on (as it
    // starts): the widest text column takes up or gives back the spare width.
    void setFillWidth(bool on) { m_fillWidth = on; }
    void setEnterAsTab(bool on) { m_enterAsTab = on; }
    bool enterAsTab() const { return m_enterAsTab; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Moves to the next cell as Enter does (appending at the very end when allowed).
    void moveToNextCell();
    void moveToPreviousCell();
    // Writes what the open cell editor holds; false when refused (the editor stays open).
    bool commitEditor();
    QWidget* cellEditor() const { return m_editor; }
    // Column widths are given in characters of the grid's font: this is one character.
    int charWidth() const;

signals:
    void rowDoubleClicked(int row);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void updateGeometries() override;

private:
    // Reads the rows before the first held of a list read in a window; returns how many.
    int readBefore();
    bool m_readingBefore = false;
    void syncFromDataset();
    bool moveDataset(int row);
    bool appendRow();
    // False at the end (start) of the grid, where nothing moves.
    bool nextCell(bool append);
    bool previousCell();
    void dropUntouchedRow();
    bool canAppend() const;
    void applyWidths();
    void fitWidth(bool always);
    void refused(const QString& message);
    int datasetRow() const;

    DbGridModel* m_model;
    GridDelegate* m_delegate;
    QPointer<QWidget> m_editor;
    QPointer<ds::DataSource> m_source;
    QList<QMetaObject::Connection> m_connections;
    int m_updateHandler = 0;
    bool m_rowSelect = false;
    bool m_allowInsert = true;
    bool m_allowDelete = false;
    bool m_confirmDelete = true;
    bool m_enterAsTab = true;
    bool m_fillWidth = true;
    bool m_syncing = false;
    bool m_refused = false;
    bool m_collecting = false; // refusals are kept, not shown (a post will raise them)
    QString m_refusal;
    int m_tag = 0;
    int m_elastic = -1;       // the widest text column: it takes up or gives back the spare width
    int m_elasticMinimum = 0; // ... down to its title or a few characters
    int m_fittedWidth = -1;   // the width of rows it was fitted to
    // What the widths were worked out from: new rows of the same columns keep them.
    QStringList m_widthsFrom;
    bool m_fitting = false;
};

} // namespace wdg
