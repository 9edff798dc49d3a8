#pragma once

#include <QString>
#include <exception>
#include <vector>

namespace os {

enum class MessageKind { Information, Warning, Error, Confirmation, Plain };
enum class MessageButton { None, Ok, Yes, No, Cancel };

// What a scripted (test) service throws for a halt, so no code after it runs. Deliberately not a
// std::exception: handlers that show errors must not swallow it.
struct HaltRequested {
    int code = 0;
};

// Where the program's message boxes and its halt go. The window layer installs the real boxes;
// tests install a scripted one. Layers below the windows (the data modules) speak only to this.
class MessageService {
public:
    virtual ~MessageService() = default;
    // `defaultButton`: the one Enter answers; None for the first offered.
    virtual MessageButton show(MessageKind kind, const QString& text,
                               const std::vector<MessageButton>& buttons, const QString& caption,
                               MessageButton defaultButton = MessageButton::None) = 0;
    // Ends the program at once (no close handlers). A scripted service may throw instead.
    [[noreturn]] virtual void halt(int exitCode) = 0;
};

void setMessageService(MessageService* service);
MessageService& messages();
// The installed service, or null when none is (the console stands in).
MessageService* currentMessageService();

// The usual boxes. "\r" in a text is a line break.
void information(const QString& text);
void warning(const QString& text);
void error(const QString& text);
// A plain box with the program's title.
void showMessage(const QString& text);
// Yes/No question: true for Yes.
bool confirm(const QString& text);
// A question whose Yes deletes, cancels or overwrites: Enter answers No.
bool confirmDestructive(const QString& text);
[[noreturn]] void halt(int exitCode = 0);

} // namespace os
