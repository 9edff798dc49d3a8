#include "platform/widgets/Dialogs.h"

#include "platform/os/TerminationSignals.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <cstdio>
#include <cstdlib>

namespace wdg {

namespace {

QString g_title;

QMessageBox::Icon iconOf(BoxKind kind) {
    switch (kind) {
    case BoxKind::Information:
        return QMessageBox::Information;
    case BoxKind::Warning:
        return QMessageBox::Warning;
    case BoxKind::Error:
        return QMessageBox::Critical;
    case BoxKind::Confirmation:
        return QMessageBox::Question;
    case BoxKind::Plain:
        break;
    }
    return QMessageBox::NoIcon;
}

Button showBox(const Box& box) {
    QMessageBox mb(iconOf(box.kind), box.caption, Dialogs::displayText(box.text), QMessageBox::NoButton,
                   QApplication::activeWindow());
    struct Choice {
        Button button;
        QString text;
        QMessageBox::ButtonRole role;
    };
    const Choice choices[] = {
        {Button::Yes, QStringLiteral("&Sim"), QMessageBox::YesRole},
        {Button::No, QStringLiteral("&Não"), QMessageBox::NoRole},
        {Button::Ok, QStringLiteral("OK"), QMessageBox::AcceptRole},
        {Button::Cancel, QStringLiteral("Cancelar"), QMessageBox::RejectRole},
    };
    QList<QPair<QAbstractButton*, Button>> made;
    QPushButton* first = nullptr;
    for (const Choice& c : choices) {
        if (!box.buttons.testFlag(c.button)) continue;
        QPushButton* b = mb.addButton(c.text, c.role);
        if (!first) first = b;
        made.append({b, c.button});
    }
    QPushButton* preferred = first;
    for (const auto& m : made)
        if (m.second == box.defaultButton) preferred = static_cast<QPushButton*>(m.first);
    if (preferred) mb.setDefaultButton(preferred);
    // Esc answers Cancel, else No, else OK: never the answer that does something.
    for (Button esc : {Button::Cancel, Button::No, Button::Ok})
        if (box.buttons.testFlag(esc)) {
            for (const auto& m : made)
                if (m.second == esc) mb.setEscapeButton(m.first);
            break;
        }
    mb.exec();
    for (const auto& m : made)
        if (m.first == mb.clickedButton()) return m.second;
    return box.buttons.testFlag(Button::Cancel) ? Button::Cancel
           : box.buttons.testFlag(Button::No)   ? Button::No
                                                : Button::Ok;
}

} // namespace

os::MessageButton MessageBoxService::show(os::MessageKind kind, const QString& text,
                                          const std::vector<os::MessageButton>& buttons,
                                          const QString& caption, os::MessageButton defaultButton) {
    // Before the main loop runs, a termination signal ends the start: the box (open or about to
    // open) is left and the start unwinds to the program block, which ends in order.
    const auto naPartida = [] {
        return os::terminationRequested() && QThread::currentThread()->loopLevel() == 0;
    };
    os::retakeTerminationSignals();
    if (naPartida()) throw os::HaltRequested{0};
    const os::MessageButton answer =
        Dialogs::buttonOf(showBox(Dialogs::boxOf(kind, text, buttons, caption, defaultButton)));
    if (naPartida()) throw os::HaltRequested{0};
    return answer;
}

void MessageBoxService::halt(int exitCode) {
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

void installMessageBoxes() {
    static MessageBoxService service;
    os::setMessageService(&service);
}

Button Dialogs::messageBox(BoxKind kind, const QString& text, Buttons buttons, const QString& caption,
                           Button defaultButton) {
    if (!buttons) buttons = Button::Ok;
    const QString title = caption.isEmpty() ? kindCaption(kind) : caption;
    if (!os::currentMessageService()) return showBox(Box{kind, text, buttons, title, defaultButton});
    std::vector<os::MessageButton> list;
    for (Button b : {Button::Yes, Button::No, Button::Ok, Button::Cancel})
        if (buttons.testFlag(b)) list.push_back(buttonOf(b));
    return buttonOf(os::messages().show(kindOf(kind), text, list, title, buttonOf(defaultButton)));
}

void Dialogs::information(const QString& text) {
    messageBox(BoxKind::Information, text, Button::Ok);
}
void Dialogs::warning(const QString& text) {
    messageBox(BoxKind::Warning, text, Button::Ok);
}
void Dialogs::error(const QString& text) {
    messageBox(BoxKind::Error, text, Button::Ok);
}
void Dialogs::showMessage(const QString& text) {
    messageBox(BoxKind::Plain, text, Button::Ok);
}

Button Dialogs::confirm(const QString& text, Buttons buttons) {
    return messageBox(BoxKind::Confirmation, text, buttons);
}

void Dialogs::halt(int code) {
    if (os::currentMessageService()) os::messages().halt(code);
    std::fflush(nullptr);
    std::_Exit(code);
}

QString Dialogs::applicationTitle() {
    if (!g_title.isEmpty()) return g_title;
    const QString display = QGuiApplication::applicationDisplayName();
    return display.isEmpty() ? QCoreApplication::applicationName() : display;
}

void Dialogs::setApplicationTitle(const QString& title) {
    g_title = title;
}

QString Dialogs::kindCaption(BoxKind kind) {
    switch (kind) {
    case BoxKind::Information:
        return QStringLiteral("Informação");
    case BoxKind::Warning:
        return QStringLiteral("Aviso");
    case BoxKind::Error:
        return QStringLiteral("Erro");
    case BoxKind::Confirmation:
        return QStringLiteral("Confirmação");
    case BoxKind::Plain:
        break;
    }
    return applicationTitle();
}

QString Dialogs::displayText(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar(u'\r'), QChar(u'\n'));
    return t;
}

BoxKind Dialogs::kindOf(os::MessageKind kind) {
    switch (kind) {
    case os::MessageKind::Information:
        return BoxKind::Information;
    case os::MessageKind::Warning:
        return BoxKind::Warning;
    case os::MessageKind::Error:
        return BoxKind::Error;
    case os::MessageKind::Confirmation:
        return BoxKind::Confirmation;
    case os::MessageKind::Plain:
        break;
    }
    return BoxKind::Plain;
}

os::MessageKind Dialogs::kindOf(BoxKind kind) {
    switch (kind) {
    case BoxKind::Information:
        return os::MessageKind::Information;
    case BoxKind::Warning:
        return os::MessageKind::Warning;
    case BoxKind::Error:
        return os::MessageKind::Error;
    case BoxKind::Confirmation:
        return os::MessageKind::Confirmation;
    case BoxKind::Plain:
        break;
    }
    return os::MessageKind::Plain;
}

Button Dialogs::buttonOf(os::MessageButton b) {
    switch (b) {
    case os::MessageButton::Ok:
        return Button::Ok;
    case os::MessageButton::Yes:
        return Button::Yes;
    case os::MessageButton::No:
        return Button::No;
    case os::MessageButton::Cancel:
        return Button::Cancel;
    case os::MessageButton::None:
        break;
    }
    return Button::None;
}

os::MessageButton Dialogs::buttonOf(Button b) {
    switch (b) {
    case Button::Ok:
        return os::MessageButton::Ok;
    case Button::Yes:
        return os::MessageButton::Yes;
    case Button::No:
        return os::MessageButton::No;
    case Button::Cancel:
        return os::MessageButton::Cancel;
    case Button::None:
        break;
    }
    return os::MessageButton::None;
}

Box Dialogs::boxOf(os::MessageKind kind, const QString& text, const std::vector<os::MessageButton>& buttons,
                   const QString& caption, os::MessageButton defaultButton) {
    Buttons flags;
    for (os::MessageButton b : buttons)
        flags |= buttonOf(b);
    const BoxKind k = kindOf(kind);
    return Box{k, text, flags ? flags : Buttons(Button::Ok), caption.isEmpty() ? kindCaption(k) : caption,
               buttonOf(defaultButton)};
}

} // namespace wdg
