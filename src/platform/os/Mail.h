#pragma once

#include <QString>
#include <QStringList>

namespace os {

// A message handed to the desktop's mail client, which opens it for the user to send.
struct MailMessage {
    QString to;
    QString subject;
    QString body;
    QStringList attachments; // absolute paths of existing files
};

// sendMail's answer when the command could not be started (the shell's "not found" number), and
// when it died of a signal.
constexpr int MailCommandNotStarted = 127;
constexpr int MailCommandCrashed = -1;

// The command that takes the message: "xdg-email" unless the installation names another. It is
// split into a program and leading arguments the way QProcess splits a command line (quotes
// group, nothing else is interpreted); no shell ever sees it.
QString mailCommand();
// An empty command restores "xdg-email".
void setMailCommand(const QString& command);

// Runs the mail command with xdg-email's arguments: --utf8, --subject and --body (each left out
// when empty, as xdg-email refuses empty ones), --attach for each file, then the address. Waits
// for the command to end while the program keeps painting but takes no input, as the modal mail
// dialog did. Answers the command's exit code: 0 when the client took the message.
int sendMail(const MailMessage& message);

} // namespace os
