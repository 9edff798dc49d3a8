#pragma once

#include "platform/widgets/Dialogs.h"

#include <QList>
#include <QStringList>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>

namespace wdg {

// Stands in for the person in front of the boxes: records every box and answers the ones that
// offer a choice from a queue. A box with OK alone is answered OK without using the queue.
// Installs itself for its lifetime. A halt is recorded and raised as HaltRequested.
class ScriptedAnswerer : public os::MessageService {
public:
    struct Record {
        Box box;
        Button answer = Button::None;
    };

    ScriptedAnswerer();
    ~ScriptedAnswerer() override;
    ScriptedAnswerer(const ScriptedAnswerer&) = delete;
    ScriptedAnswerer& operator=(const ScriptedAnswerer&) = delete;

    void enqueue(Button answer) { m_queue.push_back(answer); }
    void enqueue(std::initializer_list<Button> answers) { m_queue.insert(m_queue.end(), answers); }
    int pendingAnswers() const { return static_cast<int>(m_queue.size()); }

    const QList<Record>& records() const { return m_records; }
    QStringList texts() const;
    bool empty() const { return m_records.isEmpty(); }
    // The last box; a default record when none was shown.
    Record last() const { return m_records.isEmpty() ? Record{} : m_records.last(); }
    void clear();

    bool halted() const { return m_halt.has_value(); }
    int haltCode() const { return m_halt.value_or(0); }

    // A choice with nothing queued for it, or an answer the box does not offer: the box is then
    // answered with its most cautious button (Cancel, else No) and this is called with a reason.
    std::function<void(const QString& reason)> onScriptError;

    Button answer(const Box& box);
    os::MessageButton show(os::MessageKind kind, const QString& text,
                           const std::vector<os::MessageButton>& buttons, const QString& caption,
                           os::MessageButton defaultButton = os::MessageButton::None) override;
    [[noreturn]] void halt(int code) override;

private:
    os::MessageService* m_previous = nullptr;
    std::deque<Button> m_queue;
    QList<Record> m_records;
    std::optional<int> m_halt;
};

} // namespace wdg
