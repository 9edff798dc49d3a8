#include "platform/os/Messages.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace os {

namespace {

// Used when no window layer is there (tools): texts go to the error output, questions say No.
class ConsoleMessages : public MessageService {
public:
    MessageButton show(MessageKind, const QString& text, const std::vector<MessageButton>& buttons,
                       const QString&, MessageButton = MessageButton::None) override {
        std::fprintf(stderr, "%s\n", qPrintable(QString(text).replace('\r', '\n')));
        for (MessageButton b : buttons)
            if (b == MessageButton::No || b == MessageButton::Cancel) return b;
        return buttons.empty() ? MessageButton::Ok : buttons.front();
    }
    [[noreturn]] void halt(int exitCode) override { std::_Exit(exitCode); }
};

ConsoleMessages& console() {
    static ConsoleMessages instance;
    return instance;
}

MessageService* g_service = nullptr;

} // namespace

void setMessageService(MessageService* service) {
    g_service = service;
}

MessageService& messages() {
    return g_service ? *g_service : console();
}

MessageService* currentMessageService() {
    return g_service;
}

void information(const QString& text) {
    messages().show(MessageKind::Information, text, {MessageButton::Ok}, {});
}
void warning(const QString& text) {
    messages().show(MessageKind::Warning, text, {MessageButton::Ok}, {});
}
void error(const QString& text) {
    messages().show(MessageKind::Error, text, {MessageButton::Ok}, {});
}
void showMessage(const QString& text) {
    messages().show(MessageKind::Plain, text, {MessageButton::Ok}, QCoreApplication::applicationName());
}
bool confirm(const QString& text) {
    return messages().show(MessageKind::Confirmation, text, {MessageButton::Yes, MessageButton::No}, {}) ==
           MessageButton::Yes;
}
bool confirmDestructive(const QString& text) {
    return messages().show(MessageKind::Confirmation, text, {MessageButton::Yes, MessageButton::No}, {},
                           MessageButton::No) == MessageButton::Yes;
}
void halt(int exitCode) {
    messages().halt(exitCode);
    std::abort(); // a service that returns from halt is broken
}

} // namespace os
