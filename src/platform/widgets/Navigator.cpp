/*
 * A row of push buttons, one per NavButton, that moves through and changes the dataset of a data
 * source. setDataSource connects the source's change signals to updateButtons, which enables each
 * button from the dataset's state: active, editing, writable, empty, at its first or last row. A
 * click runs the button's handler first when one is set, and the dataset action only if that
 * handler succeeds, both under runGuarded; the buttons are recomputed after every click. After an
 * insert, the focus moves to a grid beside the navigator that shows the same source.
 */
#include "platform/widgets/Navigator.h"
#include "platform/widgets/DbGrid.h"

#include "platform/widgets/Dialogs.h"
#include "platform/widgets/FieldLink.h"
#include "platform/widgets/Guard.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace wdg {

namespace {

// The order of the buttons in the row and in visibleButtons; every loop over the buttons goes
// through this array.
constexpr NavButton allButtons[] = {NavButton::First,  NavButton::Prior,  NavButton::Next, NavButton::Last,
                                    NavButton::Insert, NavButton::Edit,   NavButton::Post, NavButton::Cancel,
                                    NavButton::Delete, NavButton::Refresh};

} // namespace

// Each caption is also the button's tooltip until setCaption replaces both.
QString Navigator::defaultCaption(NavButton which) {
    switch (which) {
    case NavButton::First:
        return QStringLiteral("Primeiro");
    case NavButton::Prior:
        return QStringLiteral("Anterior");
    case NavButton::Next:
        return QStringLiteral("Próximo");
    case NavButton::Last:
        return QStringLiteral("Último");
    case NavButton::Insert:
        return QStringLiteral("Adicionar");
    case NavButton::Edit:
        return QStringLiteral("Modificar");
    case NavButton::Post:
        return QStringLiteral("Confirmar");
    case NavButton::Cancel:
        return QStringLiteral("Cancelar");
    case NavButton::Delete:
        return QStringLiteral("Apagar");
    case NavButton::Refresh:
        return QStringLiteral("Atualizar");
    }
    return {};
}

// These object names differ from the captions: they have no accents, and Insert is btnNovo.
QString Navigator::objectNameOf(NavButton which) {
    switch (which) {
    case NavButton::First:
        return QStringLiteral("btnPrimeiro");
    case NavButton::Prior:
        return QStringLiteral("btnAnterior");
    case NavButton::Next:
        return QStringLiteral("btnProximo");
    case NavButton::Last:
        return QStringLiteral("btnUltimo");
    case NavButton::Insert:
        return QStringLiteral("btnNovo");
    case NavButton::Edit:
        return QStringLiteral("btnModificar");
    case NavButton::Post:
        return QStringLiteral("btnConfirmar");
    case NavButton::Cancel:
        return QStringLiteral("btnCancelar");
    case NavButton::Delete:
        return QStringLiteral("btnApagar");
    case NavButton::Refresh:
        return QStringLiteral("btnAtualizar");
    }
    return {};
}

Navigator::Navigator(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (NavButton b : allButtons) {
        auto* button = new QPushButton(defaultCaption(b), this);
        button->setObjectName(objectNameOf(b));
        button->setToolTip(defaultCaption(b));
        // Clicking leaves the focus where it is (the control being edited, which writes on post);
        // Enter presses the one that has the focus.
        button->setFocusPolicy(Qt::TabFocus);
        button->setAutoDefault(true);
        // Disabled until updateButtons runs with an active dataset.
        button->setEnabled(false);
        layout->addWidget(button);
        m_buttons[index(b)] = button;
        // `b` is captured by value, so each button's lambda clicks its own action.
        connect(button, &QPushButton::clicked, this, [this, b] { click(b); });
    }
    layout->addStretch(1);
}

void Navigator::setDataSource(ds::DataSource* source) {
    // The previous source's connections are dropped, so its signals no longer recompute these
    // buttons.
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        for (auto signal : {&ds::DataSource::dataSetChanged, &ds::DataSource::scrolled,
                            &ds::DataSource::stateChanged, &ds::DataSource::layoutChanged})
            m_connections << connect(source, signal, this, &Navigator::updateButtons);
        m_connections << connect(source, &ds::DataSource::rowInserted, this, &Navigator::updateButtons);
        m_connections << connect(source, &ds::DataSource::rowRemoved, this, &Navigator::updateButtons);
        // The source's destruction also triggers a recompute.
        m_connections << connect(source, &QObject::destroyed, this, &Navigator::updateButtons);
    }
    updateButtons();
}

void Navigator::setVisibleButtons(const QList<NavButton>& buttons) {
    for (NavButton b : allButtons)
        m_buttons[index(b)]->setVisible(buttons.contains(b));
}

QList<NavButton> Navigator::visibleButtons() const {
    QList<NavButton> out;
    for (NavButton b : allButtons)
        if (!m_buttons[index(b)]->isHidden()) out << b;
    return out;
}

void Navigator::setCaption(NavButton which, const QString& caption) {
    m_buttons[index(which)]->setText(caption);
    m_buttons[index(which)]->setToolTip(caption);
}

// Example: an active, writable dataset, not editing, on row 1 with nothing before it has First and
// Prior off, Insert, Edit and Delete on, and Post and Cancel off.
void Navigator::updateButtons() {
    ds::Dataset* d = m_source ? m_source->dataset() : nullptr;
    const bool active = d && d->active();
    const bool editing = active && d->isEditing();
    const bool canModify = active && datasetWritable(d);
    const bool empty = !active || d->isEmpty();
    // By position as well: the dataset may tell of a move before it sets its bof/eof flags.
    const bool atFirst = empty || d->bof() || (d->recNo() <= 1 && !d->moreBefore());
    // Position alone means last only when every row is fetched; otherwise the last fetched row may
    // still have rows after it.
    const bool atLast = empty || d->eof() || (d->allFetched() && d->recNo() >= d->fetchedCount());
    auto set = [this](NavButton b, bool on) { m_buttons[index(b)]->setEnabled(on); };
    set(NavButton::First, active && !atFirst);
    set(NavButton::Prior, active && !atFirst);
    set(NavButton::Next, active && !atLast);
    set(NavButton::Last, active && !atLast);
    set(NavButton::Insert, canModify);
    set(NavButton::Edit, canModify && !editing && !empty);
    set(NavButton::Post, canModify && editing);
    set(NavButton::Cancel, canModify && editing);
    set(NavButton::Delete, canModify && !empty);
    set(NavButton::Refresh, active);
}

// Returns whether the dataset action ran without error. A failed handler skips the action, so
// actionDone is not emitted.
bool Navigator::click(NavButton which) {
    bool done = false;
    const auto& handler = m_handlers[index(which)];
    if (!handler || runGuarded(handler)) {
        done = runGuarded([this, which] { act(which); });
        // Focus moves only after a successful insert, so a refused insert leaves the focus where
        // it was.
        if (done && which == NavButton::Insert) focusNewRow();
        if (done) emit actionDone(which);
    }
    updateButtons();
    return done;
}

// A new row of a grid typed in beside this navigator is typed in its first cell, wherever the
// button was pressed from.
void Navigator::focusNewRow() {
    // Only the parent's direct children are searched; the first visible, enabled, editable grid on
    // this source takes the focus.
    if (!parentWidget()) return;
    for (DbGrid* grid : parentWidget()->findChildren<DbGrid*>(Qt::FindDirectChildrenOnly)) {
        if (grid->dataSource() != m_source || !grid->isVisible() || grid->readOnly() || !grid->isEnabled())
            continue;
        grid->setFocus(Qt::OtherFocusReason);
        const QModelIndex current = grid->currentIndex();
        for (int col = 0; col < grid->model()->columnCount(); ++col)
            if (!grid->isColumnHidden(col)) {
                // The first column not hidden, on the current row, or on row 0 when the grid has
                // no current index.
                grid->setCurrentIndex(grid->model()->index(current.isValid() ? current.row() : 0, col));
                break;
            }
        return;
    }
}

void Navigator::act(NavButton which) {
    ds::Dataset* d = m_source ? m_source->dataset() : nullptr;
    if (!d) return;
    switch (which) {
    case NavButton::First:
        d->first();
        break;
    case NavButton::Prior:
        d->prior();
        break;
    case NavButton::Next:
        d->next();
        break;
    case NavButton::Last:
        d->last();
        break;
    case NavButton::Insert:
        // m_insertAppends picks between append and insert.
        m_insertAppends ? d->append() : d->insert();
        break;
    case NavButton::Edit:
        d->edit();
        break;
    case NavButton::Post:
        d->post();
        break;
    case NavButton::Cancel:
        d->cancel();
        break;
    case NavButton::Delete:
        // The question is asked only when m_confirmDelete is on and no Delete handler is set; a
        // refusal calls ds::Abort() before remove.
        if (m_confirmDelete && !hasHandler(NavButton::Delete) &&
            !Dialogs::askDestructive(QStringLiteral("Deseja apagar esse registro?")))
            ds::Abort();
        d->remove();
        break;
    case NavButton::Refresh:
        d->refresh();
        break;
    }
}

} // namespace wdg
