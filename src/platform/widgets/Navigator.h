#pragma once

#include "platform/dataset/DataSource.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

class QPushButton;

namespace wdg {

enum class NavButton { First, Prior, Next, Last, Insert, Edit, Post, Cancel, Delete, Refresh };

// The row of text buttons that moves through and edits a dataset. A window's handler for a
// button runs first and may stop the button's own action with ds::Abort(); "Apagar" asks its own
// question only when no handler of the window takes the button.
class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);

    void setDataSource(ds::DataSource* source);
    ds::DataSource* dataSource() const { return m_source; }

    // The buttons shown, always in the navigator's own order.
    void setVisibleButtons(const QList<NavButton>& buttons);
    QList<NavButton> visibleButtons() const;
    QPushButton* button(NavButton which) const { return m_buttons[index(which)]; }
    // A caption of the window's own ("Inserir"); the hint repeats it.
    void setCaption(NavButton which, const QString& caption);

    void setHandler(NavButton which, std::function<void()> handler) {
        m_handlers[index(which)] = std::move(handler);
    }
    bool hasHandler(NavButton which) const { return bool(m_handlers[index(which)]); }

    void setConfirmDelete(bool on) { m_confirmDelete = on; }
    bool confirmDelete() const { return m_confirmDelete; }
    // "Adicionar" appends at the end instead of inserting before the current row.
    void setInsertAppends(bool on) { m_insertAppends = on; }

    // What a click does: the handler, then (unless it stopped) the action. False when stopped.
    bool click(NavButton which);

    static QString defaultCaption(NavButton which);
    static QString objectNameOf(NavButton which);

signals:
    // After a button's action ran.
    void actionDone(wdg::NavButton which);

public slots:
    void updateButtons();

private:
    static constexpr size_t Count = 10;
    static size_t index(NavButton b) { return static_cast<size_t>(b); }
    void act(NavButton which);
    void focusNewRow();

    QPointer<ds::DataSource> m_source;
    QList<QMetaObject::Connection> m_connections;
    std::array<QPushButton*, Count> m_buttons{};
    std::array<std::function<void()>, Count> m_handlers;
    bool m_confirmDelete = true;
    bool m_insertAppends = false;
};

} // namespace wdg
