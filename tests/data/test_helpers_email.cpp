#include "data/uFuncoes.h"

#include "platform/os/Mail.h"
#include "support/ScriptedMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A mail client stand-in: records each argument it receives, NUL-terminated, and ends with the
// given exit code.
class EnviarEmailTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        useClient(0);
    }
    void TearDown() override { os::setMailCommand({}); }

    void useClient(int exitCode) {
        const QString script = dir.filePath("cliente-email");
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("#!/bin/sh\n"
                               ": > '%1'\n"
                               "for a in \"$@\"; do printf '%s\\0' \"$a\" >> '%1'; done\n"
                               "exit %2\n")
                    .arg(argsFile(), QString::number(exitCode))
                    .toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        os::setMailCommand(script);
    }

    QString argsFile() const { return dir.filePath("argumentos"); }

    // What the client received; empty when it was not run.
    QStringList received() const {
        QFile f(argsFile());
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList args;
        for (const QByteArray& a : f.readAll().split('\0'))
            args << QString::fromUtf8(a);
        args.removeLast(); // after the last terminator
        return args;
    }

    QString makeFile(const QString& name) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4");
        return QFileInfo(f).absoluteFilePath();
    }

    QTemporaryDir dir;
    testing_support::ScriptedMessages boxes;
};

} // namespace

TEST_F(EnviarEmailTest, SendsOnlyTheAttachmentsThatExistAndPrunesTheCallersList) {
    const QString ausente = dir.filePath("ausente.pdf");
    const QString relatorio = makeFile("relatório.pdf");
    QStringList anexos{ausente, relatorio};
    QString erro = "anterior";

    EXPECT_TRUE(EnviarEmail("compras@exemplo.com.br", QString::fromUtf8("Relatório de compras"),
                            QString::fromUtf8("Segue o relatório.\nAtt."), anexos, true, &erro));

    EXPECT_EQ(anexos, QStringList{relatorio});
    EXPECT_EQ(received(), (QStringList{"--utf8", "--subject", QString::fromUtf8("Relatório de compras"),
                                       "--body", QString::fromUtf8("Segue o relatório.\nAtt."), "--attach",
                                       relatorio, "compras@exemplo.com.br"}));
    EXPECT_TRUE(erro.isEmpty());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(EnviarEmailTest, PassesEveryTextAsOneArgumentThatNoShellReads) {
    const QString marca = dir.filePath("executado");
    const QString perigoso = QStringLiteral("$(touch %1) `touch %1`; touch %1 | & > \"' *").arg(marca);
    const QString pasta = dir.filePath("uma pasta");
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString anexo = makeFile("uma pasta/a b;c.pdf");
    QStringList anexos{anexo, pasta}; // a folder is no file to attach

    EXPECT_TRUE(EnviarEmail("a@b.com", perigoso, perigoso, anexos, false));

    EXPECT_EQ(received(), (QStringList{"--utf8", "--subject", perigoso, "--body", perigoso, "--attach", anexo,
                                       "a@b.com"}));
    EXPECT_EQ(anexos, QStringList{anexo});
    EXPECT_FALSE(QFile::exists(marca));
}

TEST_F(EnviarEmailTest, LeavesOutAnEmptySubjectAndBodyAndWorksWithoutAList) {
    EXPECT_TRUE(EnviarEmail("a@b.com", "", "", true));
    EXPECT_EQ(received(), (QStringList{"--utf8", "a@b.com"}));
}

TEST_F(EnviarEmailTest, AttachmentsAreSentWithTheirFullPath) {
    const QString anexo = makeFile("relatorio.pdf");
    const QString anterior = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QStringList anexos{"relatorio.pdf"};
    const bool ok = EnviarEmail("a@b.com", "x", "y", anexos, true);
    QDir::setCurrent(anterior);
    EXPECT_TRUE(ok);
    EXPECT_EQ(anexos, QStringList{"relatorio.pdf"});
    EXPECT_EQ(received().mid(5, 2), (QStringList{"--attach", anexo}));
}

TEST_F(EnviarEmailTest, AFailingClientGivesFalseAndTheUnexpectedErrorText) {
    useClient(4);
    QString erro;
    EXPECT_FALSE(EnviarEmail("a@b.com", "x", "y", true, &erro));
    const QString esperado = QString::fromUtf8("Ocorreu um erro inesperado!\rCódigo: 4");
    EXPECT_EQ(erro, esperado);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, os::MessageKind::Error);
    EXPECT_EQ(boxes.boxes[0].text, esperado);
}

TEST_F(EnviarEmailTest, AMissingClientGivesFalseWithCode127) {
    os::setMailCommand(dir.filePath("nao-existe"));
    QString erro;
    EXPECT_FALSE(EnviarEmail("a@b.com", "x", "y", true, &erro));
    EXPECT_EQ(erro, QString::fromUtf8("Ocorreu um erro inesperado!\rCódigo: 127"));
    EXPECT_EQ(boxes.texts(), QStringList{erro});
}

TEST_F(EnviarEmailTest, RefusesWhatIsNotAnAddressWithoutRunningTheClient) {
    const char* enderecos[] = {"",
                               "compras",
                               "-x@b.com",
                               "--attach=/etc/passwd@x",
                               "mailto:a@b.com?attach=/etc/passwd",
                               "MAILTO:a@b.com"};
    for (const char* endereco : enderecos) {
        boxes.clear();
        QString erro;
        EXPECT_FALSE(EnviarEmail(endereco, "x", "y", true, &erro)) << endereco;
        EXPECT_EQ(erro, QString::fromUtf8("Endereço de e-mail inválido: \"%1\"").arg(endereco));
        EXPECT_EQ(boxes.texts(), QStringList{erro});
    }
    EXPECT_FALSE(QFile::exists(argsFile()));
}
