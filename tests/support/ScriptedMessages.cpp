/*
 * Records each message box and answers it from a queue: the constructor installs this object as
 * the message service, and the destructor removes it.
 */
#include "support/ScriptedMessages.h"

#include <QStringList>

namespace testing_support {

ScriptedMessages::ScriptedMessages() {
    os::setMessageService(this);
}

ScriptedMessages::~ScriptedMessages() {
    os::setMessageService(nullptr);
}

os::MessageButton ScriptedMessages::show(os::MessageKind kind, const QString& text,
                                         const std::vector<os::MessageButton>& buttons,
                                         const QString& caption, os::MessageButton defaultButton) {
    boxes.push_back({kind, text, buttons, caption, defaultButton});
    // onShow runs before an answer is taken, so it can still queue one for this box.
    if (onShow) onShow(boxes.back());
    // A box with OK alone answers itself; only choices take answers from the queue.
    if (buttons.size() <= 1) return buttons.empty() ? os::MessageButton::Ok : buttons.front();
    // The queue is used only for boxes with two or more buttons; once it is empty the first
    // offered button answers, whatever defaultButton is.
    if (!answers.empty()) {
        const os::MessageButton b = answers.front();
        answers.pop_front();
        return b;
    }
    return buttons.empty() ? os::MessageButton::Ok : buttons.front();
}

void ScriptedMessages::halt(int exitCode) {
    halted = true;
    haltCode = exitCode;
    // Throws, so no code after the program's halt call runs; the test catches it as HaltException.
    throw os::HaltRequested{exitCode};
}

QStringList ScriptedMessages::texts() const {
    QStringList out;
    for (const Box& b : boxes)
        out << b.text;
    return out;
}

} // namespace testing_support
