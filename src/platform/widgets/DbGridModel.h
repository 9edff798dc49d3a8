#pragma once

#include "platform/dataset/DataSource.h"
#include "platform/widgets/GridColumn.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

namespace wdg {

// A table model over the rows of a dataset, read through its data source. Cells are read by
// view position on demand (a long dataset costs nothing until its rows are painted); the
// dataset's row events become row insertions, removals and updates.
class DbGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // setData with this role takes the key values of a list row for a lookup column.
    static constexpr int KeyRole = Qt::UserRole + 1;
    // The column's lookup list (as a ds::Dataset* in a quintptr), for the editor.
    static constexpr int ListRole = Qt::UserRole + 2;

    explicit DbGridModel(QObject* parent = nullptr);

    void setDataSource(ds::DataSource* source);
    ds::DataSource* dataSource() const { return m_source; }
    ds::Dataset* dataset() const;

    // Without columns, every visible field of the dataset makes one.
    void setColumns(const std::vector<GridColumn>& columns);
    const std::vector<GridColumn>& columns() const { return m_columns; }
    const GridColumn& column(int index) const { return m_columns[static_cast<size_t>(index)]; }
    ds::Field* columnField(int index) const;
    int columnOfField(const QString& fieldName) const;
    ColumnEditor editorOf(int column) const;
    bool columnEditable(int column) const;

    void setReadOnly(bool on) { m_readOnly = on; }
    bool readOnly() const { return m_readOnly; }

    // Where the lookup of a column reads: the list, its key fields and the field shown.
    struct LookupInfo {
        ds::Dataset* list = nullptr;
        QStringList listKeys;
        QString display;
    };
    LookupInfo lookupOf(int column) const;
    // True while rows are being announced: a view moving its current cell meanwhile is only
    // making room, not the user choosing a row.
    bool changing() const { return m_changing; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Rows the dataset has not read yet come when the view reaches the end.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // A value written to a cell was refused: the message (empty for the silent abort).
    void writeRefused(const QString& message);

private:
    enum class Pending { None, Insert, Remove };
    void reset();
    void resolve();
    int datasetRow(int row) const;
    QVariant cellValue(int row, int column) const;
    void onRowInserted(int index);
    void onRowRemoved(int index);
    void onRowUpdated(int index);
    void onFieldChanged(ds::Field* field);
    void onMoved();

    QPointer<ds::DataSource> m_source;
    QList<QMetaObject::Connection> m_connections;
    std::vector<GridColumn> m_columns;
    bool m_autoColumns = true;
    std::vector<ds::Field*> m_fields;
    ds::Dataset* m_resolvedFor = nullptr;
    int m_rows = 0;
    int m_current = -1;
    Pending m_pending = Pending::None;
    int m_pendingIndex = -1;
    bool m_readOnly = false;
    bool m_changing = false;
};

} // namespace wdg
