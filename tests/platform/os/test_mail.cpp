#include "platform/os/Mail.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MailTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { os::setMailCommand({}); }

    // A stand-in mail client: records its arguments one per NUL and runs `tail`.
    QString client(const QString& name, const QString& tail) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral(
                    "#!/bin/sh\n: > '%1'\nfor a in \"$@\"; do printf '%s\\0' \"$a\" >> '%1'; done\n%2\n")
                    .arg(dir.filePath("argumentos"), tail)
                    .toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    QStringList received() const {
        QFile f(dir.filePath("argumentos"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList args;
        for (const QByteArray& a : f.readAll().split('\0'))
            args << QString::fromUtf8(a);
        args.removeLast();
        return args;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(MailTest, TheDesktopsComposerIsTheDefault) {
    EXPECT_EQ(os::mailCommand(), "xdg-email");
    os::setMailCommand("meu-cliente");
    EXPECT_EQ(os::mailCommand(), "meu-cliente");
    os::setMailCommand("  ");
    EXPECT_EQ(os::mailCommand(), "xdg-email");
}

TEST_F(MailTest, ACommandWithItsOwnArgumentsAndBlanksInItsPath) {
    ASSERT_TRUE(QDir().mkpath(dir.filePath("meu cliente")));
    const QString path = client("meu cliente/enviar", "exit 0");
    os::setMailCommand(QStringLiteral("\"%1\" --perfil \"Compras Matriz\"").arg(path));
    EXPECT_EQ(os::sendMail({"a@b.com", "Assunto", "", {"/tmp/x.pdf"}}), 0);
    EXPECT_EQ(received(), (QStringList{"--perfil", "Compras Matriz", "--utf8", "--subject", "Assunto",
                                       "--attach", "/tmp/x.pdf", "a@b.com"}));
}

TEST_F(MailTest, AnswersTheCommandsExitCode) {
    const struct {
        const char* tail;
        int code;
    } cases[] = {{"exit 0", 0}, {"exit 2", 2}, {"exit 5", 5}, {"kill -9 $$", os::MailCommandCrashed}};
    for (const auto& c : cases) {
        os::setMailCommand(client("cliente", c.tail));
        EXPECT_EQ(os::sendMail({"a@b.com", "x", "y", {}}), c.code) << c.tail;
    }
    os::setMailCommand(dir.filePath("nao-existe"));
    EXPECT_EQ(os::sendMail({"a@b.com", "x", "y", {}}), os::MailCommandNotStarted);
    const QString notExecutable = dir.filePath("texto");
    QFile(notExecutable).open(QIODevice::WriteOnly);
    os::setMailCommand(notExecutable);
    EXPECT_EQ(os::sendMail({"a@b.com", "x", "y", {}}), os::MailCommandNotStarted);
}
