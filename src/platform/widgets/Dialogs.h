#pragma once

#include <QFlags>
#include <QString>

#include "platform/os/Messages.h"

namespace wdg {

enum class BoxKind {
    Information,
    Warning,
    Error,
    Confirmation,
    Plain, // no icon, the application's title as caption
};

enum class Button { None = 0, Yes = 0x1, No = 0x2, Ok = 0x4, Cancel = 0x8 };
Q_DECLARE_FLAGS(Buttons, Button)

// One message box as it was asked for.
struct Box {
    BoxKind kind = BoxKind::Plain;
    QString text; // as given: "\r" stands for a line break
    Buttons buttons;
    QString caption;
    Button defaultButton = Button::None; // the one Enter presses; None: the first
};

// Raised in place of ending the process while a scripted service is installed.
using HaltRequested = os::HaltRequested;

// The real boxes: modal QMessageBoxes with Portuguese buttons. The program installs it at start;
// while no service is installed the boxes are shown this way too.
class MessageBoxService : public os::MessageService {
public:
    os::MessageButton show(os::MessageKind kind, const QString& text,
                           const std::vector<os::MessageButton>& buttons, const QString& caption,
                           os::MessageButton defaultButton = os::MessageButton::None) override;
    [[noreturn]] void halt(int exitCode) override;
};
void installMessageBoxes();

// The windows' way to show a message box or halt. Every box goes through the program's message
// service (os::messages()), which the data modules use too, so a test scripts them all at once.
class Dialogs {
public:
    static void information(const QString& text);
    static void warning(const QString& text);
    static void error(const QString& text);
    // Yes/No by default; Yes/No/Cancel or OK alone where a window asks for them.
    static Button confirm(const QString& text, Buttons buttons = Buttons(Button::Yes) | Button::No);
    static bool ask(const QString& text) { return confirm(text) == Button::Yes; }
    // A question whose Yes deletes, cancels or overwrites: Enter answers No.
    static bool askDestructive(const QString& text) {
        return messageBox(BoxKind::Confirmation, text, Buttons(Button::Yes) | Button::No, {}, Button::No) ==
               Button::Yes;
    }
    // The plain box (caption: the application's title, OK only).
    static void showMessage(const QString& text);
    // Any box; an empty caption takes the caption of the kind.
    static Button messageBox(BoxKind kind, const QString& text, Buttons buttons, const QString& caption = {},
                             Button defaultButton = Button::None);

    // Ends the process at once: no close handlers, nothing saved.
    [[noreturn]] static void halt(int code = 0);

    static QString applicationTitle();
    static void setApplicationTitle(const QString& title);
    static QString kindCaption(BoxKind kind);
    // "\r\n" and "\r" become line breaks.
    static QString displayText(const QString& text);

    static BoxKind kindOf(os::MessageKind kind);
    static os::MessageKind kindOf(BoxKind kind);
    static Button buttonOf(os::MessageButton b);
    static os::MessageButton buttonOf(Button b);
    // The box a message service is asked for: OK when no button is named, the kind's caption
    // when none is given.
    static Box boxOf(os::MessageKind kind, const QString& text, const std::vector<os::MessageButton>& buttons,
                     const QString& caption, os::MessageButton defaultButton = os::MessageButton::None);
};

} // namespace wdg

Q_DECLARE_OPERATORS_FOR_FLAGS(wdg::Buttons)
