#pragma once

#include "platform/dataset/Dataset.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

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
    bool enabled() const { return m_enabled; }
    // Switching a disabled source back on tells its controls to show the dataset again.
    void setEnabled(bool on);
    // Editing a control puts the dataset into edit mode by itself.
    bool autoEdit = true;

    // Called by the dataset.
    void dataEvent(DataEvent event, Field* field, int index);
    void datasetDestroyed() { m_dataset = nullptr; }

    // Handlers that write pending text into the fields before a post. They are called directly,
    // not through a Qt signal, so one may throw to stop the post. A handler goes with its context.
    int onUpdateRecord(QObject* context, std::function<void()> handler);
    void removeUpdateRecord(int id);
    // Whether anything listens: controls, detail datasets, a window's handlers.
    bool observed() const;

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
    struct UpdateHandler {
        int id;
        QPointer<QObject> context;
        std::function<void()> handler;
    };
    Dataset* m_dataset = nullptr;
    bool m_enabled = true;
    std::vector<UpdateHandler> m_updateHandlers;
    int m_nextHandler = 1;
};

} // namespace ds
