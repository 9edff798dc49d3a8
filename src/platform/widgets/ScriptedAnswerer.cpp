#include "platform/widgets/ScriptedAnswerer.h"

namespace wdg {

namespace {

Button cautious(Buttons buttons) {
    if (buttons.testFlag(Button::Cancel)) return Button::Cancel;
    if (buttons.testFlag(Button::No)) return Button::No;
    return Button::Ok;
}

} // namespace

ScriptedAnswerer::ScriptedAnswerer() : m_previous(os::currentMessageService()) {
    os::setMessageService(this);
}

ScriptedAnswerer::~ScriptedAnswerer() {
    os::setMessageService(m_previous);
}

os::MessageButton ScriptedAnswerer::show(os::MessageKind kind, const QString& text,
                                         const std::vector<os::MessageButton>& buttons,
                                         const QString& caption, os::MessageButton defaultButton) {
    return Dialogs::buttonOf(answer(Dialogs::boxOf(kind, text, buttons, caption, defaultButton)));
}

QStringList ScriptedAnswerer::texts() const {
    QStringList out;
    for (const Record& r : m_records)
        out << r.box.text;
    return out;
}

void ScriptedAnswerer::clear() {
    m_records.clear();
    m_queue.clear();
    m_halt.reset();
}

Button ScriptedAnswerer::answer(const Box& box) {
    Button a = Button::Ok;
    if (box.buttons != Buttons(Button::Ok)) {
        if (m_queue.empty()) {
            a = cautious(box.buttons);
            if (onScriptError) onScriptError(QStringLiteral("pergunta sem resposta: %1").arg(box.text));
        } else {
            a = m_queue.front();
            m_queue.pop_front();
            if (!box.buttons.testFlag(a)) {
                a = cautious(box.buttons);
                if (onScriptError)
                    onScriptError(QStringLiteral("resposta que a caixa não oferece: %1").arg(box.text));
            }
        }
    }
    m_records.append({box, a});
    return a;
}

void ScriptedAnswerer::halt(int code) {
    m_halt = code;
    throw HaltRequested{code};
}

} // namespace wdg
