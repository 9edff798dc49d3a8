#include "platform/report/DatasetPipeline.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Dataset.h"

namespace report {

DatasetPipeline::DatasetPipeline(ds::DataSource& source, Range range) : m_source(&source), m_range(range) {}

DatasetPipeline::DatasetPipeline(ds::Dataset& dataset, Range range) : m_dataset(&dataset), m_range(range) {}

DatasetPipeline::~DatasetPipeline() = default;

ds::Dataset* DatasetPipeline::dataset() const {
    if (m_dataset) return m_dataset;
    return m_source ? m_source->dataset() : nullptr;
}

void DatasetPipeline::first() {
    // A walk left unfinished (an aborted print) still owes the user the cursor.
    restoreCursor();
    ds::Dataset* d = dataset();
    // A master whose display is paused sends its detail no scroll: the detail is then read
    // again by hand, with the parameters of the row now current.
    if (m_master && m_master->placeCursorForDetail() && m_master->dataset()->controlsDisabled() && d &&
        d->active())
        d->requery();
    m_index = -1;
    // Every row of a list held in a window: read from its start.
    if (m_range == Range::AllRows && d && d->active() && d->moreBefore()) d->first();
    if (d && d->active() && !d->isEmpty()) m_index = m_range == Range::CurrentRow ? d->recNo() - 1 : 0;
    m_state = m_index >= 0 ? State::Walking : State::Ended;
}

void DatasetPipeline::next() {
    if (m_state != State::Walking) return;
    ds::Dataset* d = dataset();
    // Rows are read as the pages are laid out, not counted first.
    if (m_range == Range::AllRows && d && d->hasRowAt(m_index + 1)) {
        ++m_index;
        // A long list walked once: the rows far behind go (read again when walked again), unless
        // a detail's cursor was placed in it.
        if (m_index >= 4 * ds::Dataset::kFetchBatch && m_restoreRecNo == 0)
            m_index -= d->letGoBefore(m_index - ds::Dataset::kFetchBatch);
        return;
    }
    m_state = State::Ended;
    m_index = -1;
    restoreCursor();
}

bool DatasetPipeline::eof() const {
    if (m_state != State::Walking) return true;
    ds::Dataset* d = dataset();
    return !d || !d->active() || !d->hasRowAt(m_index);
}

int DatasetPipeline::currentIndex() const {
    const ds::Dataset* d = dataset();
    if (!d || !d->active() || d->isEmpty()) return -1;
    switch (m_state) {
    case State::Following:
        return d->recNo() - 1;
    case State::Walking:
        return m_index < d->fetchedCount() ? m_index : -1;
    case State::Ended:
        break;
    }
    return -1;
}

QVariant DatasetPipeline::value(const QString& field) const {
    const ds::Dataset* d = dataset();
    if (!d) return {};
    const int index = currentIndex();
    if (index < 0) return {};
    const ds::Field* f = d->findField(field);
    if (!f) return {};
    // The row being edited answers from its edit buffer, as typed.
    return d->valueAt(index, *f);
}

QStringList DatasetPipeline::fieldNames() const {
    QStringList names;
    if (const ds::Dataset* d = dataset())
        for (int i = 0; i < d->fieldCount(); ++i)
            names << d->field(i).fieldName();
    for (const QString& f : m_offered)
        if (!names.contains(f, Qt::CaseInsensitive)) names << f;
    return names;
}

int DatasetPipeline::fieldLength(const QString& field) const {
    const ds::Dataset* d = dataset();
    const ds::Field* f = d ? d->findField(field) : nullptr;
    return f && f->isText() ? f->size() : 0;
}

bool DatasetPipeline::placeCursorForDetail() {
    ds::Dataset* d = dataset();
    const int index = currentIndex();
    if (!d || index < 0 || index == d->recNo() - 1) return false;
    if (d->isEditing())
        throw ds::DatasetError(
            QStringLiteral("%1: grave ou cancele a alteração do registro antes de imprimir.").arg(d->name()));
    if (m_restoreRecNo == 0) m_restoreRecNo = d->recNo();
    d->setRecNo(index + 1);
    return true;
}

void DatasetPipeline::restoreCursor() {
    if (m_restoreRecNo == 0) return;
    ds::Dataset* d = dataset();
    const int recNo = m_restoreRecNo;
    m_restoreRecNo = 0;
    if (d && d->active() && !d->isEmpty() && recNo != d->recNo()) d->setRecNo(recNo);
}

} // namespace report
