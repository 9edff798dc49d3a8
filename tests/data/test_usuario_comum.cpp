#include "support/TestDatabase.h"

#include <BuildInfo.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kUsuario = "qdcomum";

// An ordinary user (not root, not in the firebird group) for the start below, made once before
// these tests by the suite (usuario_comum.sh). Empty with the reason when there is none.
QString usuarioComum(uid_t& uid, gid_t& gid) {
    const passwd* pw = getpwnam(kUsuario);
    if (!pw)
        return QStringLiteral("o usuário %1 não existe: o ctest o cria antes destes testes")
            .arg(QString::fromLatin1(kUsuario));
    uid = pw->pw_uid;
    gid = pw->pw_gid;
    return {};
}

QSet<QString> pastasPrivadas() {
    const QStringList nomes =
        QDir(QDir::tempPath())
            .entryList({QStringLiteral("quindar-firebird-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    return {nomes.begin(), nomes.end()};
}

class UsuarioComumTest : public testing_support::DatabaseTest {
protected:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "o teste precisa de root para rodar o programa como outro usuário";
        if (!QFileInfo::exists(QStringLiteral("/usr/sbin/runuser")))
            GTEST_SKIP() << "runuser não está instalado";
        const QString motivo = usuarioComum(uid, gid);
        if (!motivo.isEmpty()) GTEST_SKIP() << motivo.toStdString();
        ASSERT_TRUE(pasta.isValid());
        banco = pasta.filePath(QStringLiteral("banco.fdb"));
        ASSERT_TRUE(QFile::copy(db.path(), banco));
        dono(pasta.path());
        dono(banco);
    }
    void dono(const QString& caminho) {
        ASSERT_EQ(chown(QFile::encodeName(caminho).constData(), uid, gid), 0) << caminho.toStdString();
    }
    // The embedded default as the user starts it: no Firebird settings of root's in the way.
    QProcess* iniciar(const QString& home) {
        auto* p = new QProcess;
        p->start(QStringLiteral("/usr/sbin/runuser"),
                 {"-u",           QString::fromLatin1(kUsuario),
                  "--",           "/usr/bin/env",
                  "-u",           "FIREBIRD",
                  "-u",           "FIREBIRD_LOCK",
                  "-u",           "XDG_CACHE_HOME",
                  "-u",           "ISC_USER",
                  "-u",           "ISC_PASSWORD",
                  "HOME=" + home, QStringLiteral(QUINDAR_BINARY_DIR "/tests/qdcontador"),
                  banco,          QStringLiteral("SYSDBA"),
                  QString(),      QStringLiteral("3")});
        return p;
    }
    void conferir(QProcess& p) {
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString erro = QString::fromLocal8Bit(p.readAllStandardError());
        ASSERT_EQ(p.exitCode(), 0) << erro.toStdString();
        EXPECT_EQ(QString::fromLatin1(p.readAllStandardOutput()),
                  QStringLiteral("C 1\nN 00001\nC 2\nN 00002\nC 3\nN 00003\n"));
    }
    QTemporaryDir pasta;
    QString banco;
    uid_t uid = 0;
    gid_t gid = 0;
};

// With a home: the engine's configuration and lock folder lie in the user's cache, private.
TEST_F(UsuarioComumTest, TheEmbeddedDefaultRunsWithALockFolderOfItsOwn) {
    const QString home = pasta.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    dono(home);
    std::unique_ptr<QProcess> p(iniciar(home));
    conferir(*p);
    const QString lock = home + QStringLiteral("/.cache/quindar/firebird-root/lock");
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(lock).constData(), &st), 0) << lock.toStdString();
    EXPECT_EQ(st.st_uid, uid);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Without a usable home: a private folder of a random name, mode 0700, never a fixed one.
TEST_F(UsuarioComumTest, WithoutACacheFolderTheFallbackIsPrivate) {
    const QSet<QString> antes = pastasPrivadas();
    std::unique_ptr<QProcess> p(iniciar(QStringLiteral("/nonexistent")));
    conferir(*p);
    EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + QStringLiteral("/quindar")));
    const QSet<QString> novas = pastasPrivadas() - antes;
    bool achou = false;
    for (const QString& nome : novas) {
        const QString caminho = QDir::tempPath() + '/' + nome;
        struct stat st {};
        if (stat(QFile::encodeName(caminho).constData(), &st) != 0 || st.st_uid != uid) continue;
        achou = true;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << caminho.toStdString();
        QDir(caminho).removeRecursively();
    }
    EXPECT_TRUE(achou) << "no private folder of the user's in " << QDir::tempPath().toStdString();
}

} // namespace
