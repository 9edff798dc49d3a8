#include "platform/widgets/FieldLink.h"

#include "platform/dataset/Query.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/Look.h"

#include <QEvent>

namespace wdg {

namespace {

// Brings a source's dataset up to date as its page comes into view, before anything on it paints.
class ShownPage : public QObject {
public:
    ShownPage(ds::DataSource* source, QWidget* page) : QObject(page), m_source(source) {
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && m_source && m_source->dataset())
            runGuarded([this] { m_source->dataset()->settle(); });
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<ds::DataSource> m_source;
};

} // namespace

void followWhenShown(ds::DataSource* source, QWidget* page) {
    if (!source || !page) return;
    // Shown on several pages: in view when any of them is.
    source->setShownWhen([p = QPointer<QWidget>(page), other = source->shownWhen()] {
        return (p && p->isVisible()) || (other && other());
    });
    new ShownPage(source, page);
}

bool datasetWritable(const ds::Dataset* dataset) {
    if (!dataset) return false;
    return dataset->canModify();
}

void untie(ds::DataSource* source, QList<QMetaObject::Connection>& connections, int& updateHandler) {
    for (const auto& c : connections)
        QObject::disconnect(c);
    connections.clear();
    if (source && updateHandler) source->removeUpdateRecord(updateHandler);
    updateHandler = 0;
}

FieldLink::FieldLink(QWidget* control) : QObject(control), m_control(control) {
    keepLegibleWhenLocked(control);
}

void FieldLink::setDataSource(ds::DataSource* source) {
    if (m_source == source) return;
    untie(m_source, m_connections, m_updateHandler);
    m_source = source;
    m_modified = false;
    if (source) {
        auto reset = [this] {
            m_modified = false;
            emit dataChanged();
        };
        m_connections << connect(source, &ds::DataSource::dataSetChanged, this, [this, reset] {
            reset();
            emit stateChanged();
        });
        m_connections << connect(source, &ds::DataSource::layoutChanged, this, [this, reset] {
            reset();
            emit stateChanged();
        });
        m_connections << connect(source, &ds::DataSource::scrolled, this, reset);
        m_connections << connect(source, &ds::DataSource::stateChanged, this, &FieldLink::stateChanged);
        m_connections << connect(source, &ds::DataSource::fieldChanged, this, &FieldLink::fieldEvent);
        m_updateHandler = source->onUpdateRecord(this, [this] {
            if (writePending) writePending();
        });
        m_connections << connect(source, &QObject::destroyed, this, [this, reset] {
            reset();
            emit stateChanged();
        });
    }
    emit dataChanged();
    emit stateChanged();
}

void FieldLink::setFieldName(const QString& name) {
    if (m_fieldName == name) return;
    m_fieldName = name;
    m_modified = false;
    emit dataChanged();
    emit stateChanged();
}

ds::Field* FieldLink::field() const {
    ds::Dataset* d = dataset();
    if (!d || !d->active() || m_fieldName.isEmpty()) return nullptr;
    return d->findField(m_fieldName);
}

bool FieldLink::active() const {
    ds::Dataset* d = dataset();
    return d && d->active();
}

bool FieldLink::editing() const {
    ds::Dataset* d = dataset();
    return d && d->isEditing();
}

bool FieldLink::canModify() const {
    const ds::Field* f = field();
    if (!f || m_readOnly || f->readOnly || f->kind() == ds::FieldKind::Calculated) return false;
    return datasetWritable(dataset());
}

void FieldLink::setReadOnly(bool on) {
    if (m_readOnly == on) return;
    m_readOnly = on;
    emit stateChanged();
}

bool FieldLink::edit() {
    ds::Dataset* d = dataset();
    if (!canModify()) return false;
    if (d->isEditing()) return true;
    if (!m_source->autoEdit) return false;
    return runGuarded([d] { d->edit(); }) && d->isEditing();
}

bool FieldLink::commit(const std::function<void()>& write, bool rethrow) {
    try {
        if (!editing() && !edit()) {
            // Nothing can be written: the field's value comes back.
            m_modified = false;
            emit dataChanged();
            return false;
        }
        write();
        // Shown again as the field now has it ("5/3/24" becomes "05/03/2024").
        m_modified = false;
        emit dataChanged();
        return true;
    } catch (...) {
        if (rethrow) {
            refocus();
            throw;
        }
        reportException(std::current_exception());
        refocus();
        return false;
    }
}

void FieldLink::setWriter(std::function<void()> write) {
    m_writer = std::move(write);
    writePending = [this] {
        if (m_modified) commit(m_writer, true);
    };
}

bool FieldLink::commitPending() {
    if (!m_modified) return true;
    return commit(m_writer);
}

void FieldLink::fieldEvent(ds::Field* f) {
    ds::Field* mine = field();
    if (!mine) return;
    // Calculated and looked-up values follow other fields; a control's own field always wins.
    if (f == nullptr || f == mine) {
        m_modified = false;
        emit dataChanged();
    } else if (mine->kind() != ds::FieldKind::Data && !m_modified) {
        emit dataChanged();
    }
}

void FieldLink::refocus() {
    if (!m_control || !m_control->isVisible()) return;
    m_control->setFocus(Qt::OtherFocusReason);
}

} // namespace wdg
