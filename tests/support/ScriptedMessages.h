#pragma once

#include "platform/os/Messages.h"

#include <QString>
#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

namespace testing_support {

// The program halted (a scripted halt throws this so no code after it runs).
using HaltException = os::HaltRequested;

// Records every message box and answers from a queue (Yes/OK by default when the queue is empty).
class ScriptedMessages : public os::MessageService {
public:
    struct Box {
        os::MessageKind kind;
        QString text;
        std::vector<os::MessageButton> buttons;
        QString caption;
        // The button Enter answers: None for the first offered.
        os::MessageButton defaultButton = os::MessageButton::None;
    };
    ScriptedMessages();
    ~ScriptedMessages() override;

    os::MessageButton show(os::MessageKind kind, const QString& text,
                           const std::vector<os::MessageButton>& buttons, const QString& caption,
                           os::MessageButton defaultButton = os::MessageButton::None) override;
    [[noreturn]] void halt(int exitCode) override;

    void answer(os::MessageButton b) { answers.push_back(b); }
    // Runs as each box is shown, before it is answered (a test acting while a box is up).
    std::function<void(const Box&)> onShow;
    std::deque<os::MessageButton> answers;
    std::vector<Box> boxes;
    bool halted = false;
    os::MessageService* previous = nullptr;
    int haltCode = 0;
    QStringList texts() const;
    void clear() { boxes.clear(); }
};

} // namespace testing_support
