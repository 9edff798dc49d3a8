/*
 * Relays one dataset's events to Qt signals for controls, detail datasets and form handlers, and
 * answers for the dataset whether anything listens or is in view. setDataset attaches the source
 * to the new dataset's list and detaches it from the old one; the destructor detaches as well. The
 * dataset calls dataEvent. For UpdateRecord it runs the registered update handlers directly; for
 * any other event it emits the matching signal, but only while enabled. observed and shown count
 * live handlers, signal connections and followers, and shown subtracts the connections the
 * followers declared from the total.
 */
#include "platform/dataset/DataSource.h"

#include <QMetaMethod>
#include <algorithm>
#include <vector>

namespace ds {

DataSource::DataSource(Dataset* dataset, QObject* parent) : QObject(parent) {
    setDataset(dataset);
}

DataSource::~DataSource() {
    if (m_dataset) m_dataset->detach(this);
}

// Emitted even when the new dataset is null, so controls clear what they showed;
// dataChange(nullptr) is the form's view of a whole-dataset change.
void DataSource::setDataset(Dataset* dataset) {
    if (m_dataset == dataset) return;
    if (m_dataset) m_dataset->detach(this);
    m_dataset = dataset;
    if (m_dataset) m_dataset->attach(this);
    emit layoutChanged();
    emit dataSetChanged();
    emit stateChanged();
    emit dataChange(nullptr);
}

// Events met while disabled are dropped in dataEvent, not queued, so switching back on sends the
// same four signals as a new dataset would.
void DataSource::setEnabled(bool on) {
    if (m_enabled == on) return;
    m_enabled = on;
    if (on) {
        emit layoutChanged();
        emit dataSetChanged();
        emit stateChanged();
        emit dataChange(nullptr);
    }
}

// Ids start at 1 and only increase, so a removed id is not given to another handler of this
// source.
int DataSource::onUpdateRecord(QObject* context, std::function<void()> handler) {
    const int id = m_nextHandler++;
    m_updateHandlers.push_back({id, context, std::move(handler)});
    return id;
}

// An unknown id removes nothing.
void DataSource::removeUpdateRecord(int id) {
    std::erase_if(m_updateHandlers, [id](const UpdateHandler& h) { return h.id == id; });
}

namespace {

// The signals a control, a detail or a handler listens to.
const std::vector<QMetaMethod>& avisos() {
    // Built once on first call; it lists every signal the class declares, so a connection to any
    // of them counts in observed and shown.
    static const std::vector<QMetaMethod> todos{QMetaMethod::fromSignal(&DataSource::dataSetChanged),
                                                QMetaMethod::fromSignal(&DataSource::scrolled),
                                                QMetaMethod::fromSignal(&DataSource::stateChanged),
                                                QMetaMethod::fromSignal(&DataSource::fieldChanged),
                                                QMetaMethod::fromSignal(&DataSource::rowInserted),
                                                QMetaMethod::fromSignal(&DataSource::rowRemoved),
                                                QMetaMethod::fromSignal(&DataSource::rowUpdated),
                                                QMetaMethod::fromSignal(&DataSource::updateRecord),
                                                QMetaMethod::fromSignal(&DataSource::layoutChanged),
                                                QMetaMethod::fromSignal(&DataSource::dataChange)};
    return todos;
}

} // namespace

// A handler whose context was destroyed but not yet pruned does not count.
bool DataSource::observed() const {
    for (const UpdateHandler& h : m_updateHandlers)
        if (!h.context.isNull()) return true;
    return std::any_of(avisos().begin(), avisos().end(),
                       [this](const QMetaMethod& m) { return isSignalConnected(m); });
}

// Removing first keeps one entry per follower; a second call replaces its connection count instead
// of adding to it.
void DataSource::addFollower(Dataset* follower, int connections) {
    removeFollower(follower);
    m_followers.emplace_back(follower, connections);
}

void DataSource::removeFollower(Dataset* follower) {
    std::erase_if(m_followers, [follower](const auto& f) { return f.first == follower; });
}

// Example: two followers, neither shown, that declared 3 connections each make 6; with 7 receivers
// over all signals, one is a control and the source counts as shown; with 6 it does not. A set
// shownWhen that answers false decides before handlers and connections are looked at.
bool DataSource::shown() const {
    if (m_shownWhen && m_shownWhen()) return true;
    if (std::any_of(m_followers.begin(), m_followers.end(), [](const auto& f) { return f.first->shown(); }))
        return true;
    if (m_shownWhen) return false;
    for (const UpdateHandler& h : m_updateHandlers)
        if (!h.context.isNull()) return true;
    // Connections beyond those the followers made are controls or handlers: taken as in view.
    int connections = 0;
    // receivers takes the signal in the text form SIGNAL() builds: the signal code followed by the
    // signature.
    for (const QMetaMethod& m : avisos())
        connections +=
            receivers(QByteArray(QByteArray::number(QSIGNAL_CODE) + m.methodSignature()).constData());
    int ofFollowers = 0;
    for (const auto& f : m_followers)
        ofFollowers += f.second;
    return connections > ofFollowers;
}

// UpdateRecord bypasses the enabled flag, so pending text reaches the fields before a post even
// with the source switched off. Handlers run from a copy, so one may add or remove handlers
// meanwhile; each context is checked again because a handler may have destroyed another's. An
// exception from a handler skips the rest and the updateRecord signal.
void DataSource::dataEvent(DataEvent event, Field* field, int index) {
    if (event == DataEvent::UpdateRecord) {
        std::erase_if(m_updateHandlers, [](const UpdateHandler& h) { return h.context.isNull(); });
        const std::vector<UpdateHandler> handlers = m_updateHandlers;
        for (const UpdateHandler& h : handlers)
            if (!h.context.isNull()) h.handler();
        emit updateRecord();
        return;
    }
    if (!m_enabled) return;
    // dataChange follows only DataSetChanged, Scrolled and FieldChanged here.
    switch (event) {
    case DataEvent::DataSetChanged:
        emit dataSetChanged();
        emit dataChange(nullptr);
        break;
    case DataEvent::Scrolled:
        emit scrolled();
        emit dataChange(nullptr);
        break;
    case DataEvent::StateChanged:
        emit stateChanged();
        break;
    case DataEvent::FieldChanged:
        emit fieldChanged(field);
        emit dataChange(field);
        break;
    case DataEvent::RowInserted:
        emit rowInserted(index);
        break;
    case DataEvent::RowRemoved:
        emit rowRemoved(index);
        break;
    case DataEvent::RowUpdated:
        emit rowUpdated(index);
        break;
    case DataEvent::UpdateRecord:
        emit updateRecord();
        break;
    case DataEvent::LayoutChanged:
        emit layoutChanged();
        break;
    }
}

} // namespace ds
