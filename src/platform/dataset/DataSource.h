#pragma once

#include "platform/dataset/Dataset.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <utility>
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
    // Where what listens to it stands: while `shown` says it is out of view, the dataset may wait
    // to read for its master's new row (what listens is then told when it comes into view, see
    // wdg::followWhenShown). Unset, any listener but a detail dataset counts as in view.
    void setShownWhen(std::function<bool()> shown) { m_shownWhen = std::move(shown); }
    const std::function<bool()>& shownWhen() const { return m_shownWhen; }
    bool shown() const;
    // The detail datasets following its current row, with the connections each made to it.
    void addFollower(Dataset* follower, int connections);
    void removeFollower(Dataset* follower);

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
    std::function<bool()> m_shownWhen;
    std::vector<std::pair<Dataset*, int>> m_followers;
};

} // namespace ds
