#pragma once

#include "platform/dataset/Dataset.h"

#include <QObject>
#include <QPointer>

namespace ds {

// Connects a dataset to the controls and detail datasets that follow it.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(Dataset* dataset = nullptr, QObject* parent = nullptr);
    ~DataSource() override;

    Dataset* dataset() const { return m_dataset; }
    void setDataset(Dataset* dataset);
    DataSetState state() const { return m_dataset ? m_dataset->state() : DataSetState::Inactive; }
    bool enabled = true;
    // Editing a control puts the dataset into edit mode by itself.
    bool autoEdit = true;

    // Called by the dataset.
    void dataEvent(DataEvent event, Field* field, int index);
    void datasetDestroyed() { m_dataset = nullptr; }

signals:
    void dataSetChanged();
    void scrolled();
    void stateChanged();
    void fieldChanged(ds::Field* field);
    void rowInserted(int index);
    void rowRemoved(int index);
    void rowUpdated(int index);
    void updateRecord();
    void layoutChanged();
    // Every event but UpdateRecord, as the form's OnDataChange sees it (field null for a scroll).
    void dataChange(ds::Field* field);

private:
    Dataset* m_dataset = nullptr;
};

} // namespace ds
