#include "platform/firebird/EmbeddedRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <mutex>

#ifndef QUINDAR_FIREBIRD_ROOT
#define QUINDAR_FIREBIRD_ROOT ""
#endif

namespace fb {

namespace {

QString systemRoot() {
    const QStringList candidates{
        qEnvironmentVariable("QUINDAR_FIREBIRD_SYSTEM_ROOT"), QStringLiteral(QUINDAR_FIREBIRD_ROOT),
        QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0"),
        QStringLiteral("/usr/lib/aarch64-linux-gnu/firebird/3.0"), QStringLiteral("/opt/firebird")};
    for (const QString& c : candidates)
        if (!c.isEmpty() && QFileInfo::exists(c + "/firebird.msg") && QFileInfo::exists(c + "/plugins"))
            return c;
    return {};
}

bool writeIfDifferent(const QString& path, const QByteArray& content) {
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == content) return true;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(content);
    return out.commit();
}

QString makeRoot() {
#ifdef Q_OS_WIN
    return {};
#else
    if (qEnvironmentVariableIsSet("FIREBIRD")) return qEnvironmentVariable("FIREBIRD");
    const QString sys = systemRoot();
    if (sys.isEmpty()) return {};
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QString root = base.isEmpty() ? QString() : base + QStringLiteral("/quindar/firebird-root");
    if (root.isEmpty() || !QDir().mkpath(root)) {
        // No cache folder: one of this process's own, never a fixed name others could take first.
        QTemporaryDir own(QDir::tempPath() + QStringLiteral("/quindar-firebird-XXXXXX"));
        if (!own.isValid()) return {};
        own.setAutoRemove(false);
        root = own.path();
    }
    // The engine's lock files beside its configuration: the system's lock folder belongs to the
    // firebird group, which an ordinary user is not in.
    const QString lock = root + QStringLiteral("/lock");
    if (!QDir().mkpath(lock)) return {};
    QFile::setPermissions(lock, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The character sets are found only when their module really lies under the root: copied.
    const QString intl = root + QStringLiteral("/intl");
    QFileInfo intlInfo(intl);
    if (intlInfo.isSymLink()) QFile::remove(intl);
    QDir().mkpath(intl);
    for (const QFileInfo& f : QDir(sys + QStringLiteral("/intl")).entryInfoList(QDir::Files)) {
        const QString copy = intl + '/' + f.fileName();
        const QFileInfo existing(copy);
        if (existing.exists() && !existing.isSymLink() && existing.size() == f.size() &&
            existing.lastModified() >= f.lastModified())
            continue;
        QFile::remove(copy);
        const QString tmp =
            copy + QStringLiteral(".tmp") + QString::number(QCoreApplication::applicationPid());
        if (QFile::copy(f.absoluteFilePath(), tmp)) QFile::rename(tmp, copy);
    }
    static const char* const links[] = {"plugins", "firebird.msg", "plugins.conf", "UDF", "lib"};
    for (const char* name : links) {
        const QString target = sys + '/' + name;
        const QString link = root + '/' + name;
        if (!QFileInfo::exists(target)) continue;
        QFileInfo info(link);
        if (info.isSymLink() && info.symLinkTarget() == QFileInfo(target).absoluteFilePath()) continue;
        QFile::remove(link);
        QFile::link(target, link);
    }
    if (!writeIfDifferent(root + "/firebird.conf", "ServerMode = SuperClassic\n")) return {};
    qputenv("FIREBIRD", QFile::encodeName(root));
    if (!qEnvironmentVariableIsSet("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    return root;
#endif
}

} // namespace

QString prepareEmbeddedRoot() {
    static std::once_flag once;
    static QString root;
    std::call_once(once, [] { root = makeRoot(); });
    return root;
}

} // namespace fb
