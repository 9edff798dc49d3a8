#include "platform/os/Mail.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

namespace os {

namespace {

const QString DefaultMailCommand = QStringLiteral("xdg-email");

QString& configuredCommand() {
    static QString command;
    return command;
}

} // namespace

QString mailCommand() {
    const QString& command = configuredCommand();
    return command.trimmed().isEmpty() ? DefaultMailCommand : command;
}

void setMailCommand(const QString& command) {
    configuredCommand() = command;
}

int sendMail(const MailMessage& message) {
    QStringList arguments = QProcess::splitCommand(mailCommand());
    if (arguments.isEmpty()) return MailCommandNotStarted;
    const QString program = arguments.takeFirst();

    arguments << QStringLiteral("--utf8");
    if (!message.subject.isEmpty()) arguments << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty()) arguments << QStringLiteral("--body") << message.body;
    for (const QString& file : message.attachments)
        arguments << QStringLiteral("--attach") << file;
    arguments << message.to;

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedChannels);

    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start();
    if (!process.waitForStarted(-1)) return MailCommandNotStarted;
    if (process.state() != QProcess::NotRunning) {
        if (QCoreApplication::instance())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        else
            process.waitForFinished(-1);
    }
    if (process.exitStatus() == QProcess::CrashExit) return MailCommandCrashed;
    return process.exitCode();
}

} // namespace os
