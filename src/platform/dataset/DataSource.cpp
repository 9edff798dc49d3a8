#include "platform/dataset/DataSource.h"

namespace ds {

DataSource::DataSource(Dataset* dataset, QObject* parent) : QObject(parent) {
    setDataset(dataset);
}

DataSource::~DataSource() {
    if (m_dataset) m_dataset->detach(this);
}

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

void DataSource::dataEvent(DataEvent event, Field* field, int index) {
    if (!enabled && event != DataEvent::UpdateRecord) return;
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
