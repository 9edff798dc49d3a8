#include "platform/os/UserSettings.h"

#include <BuildInfo.h>

#include <QDir>
#include <QRegularExpression>
#include <QSettings>

namespace os {

namespace {

QString& rootFolderSetting() {
    static QString folder;
    return folder;
}

} // namespace

UserSettings::UserSettings(SettingsScope scope, const QString& keyPath) {
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    QStringList parts = keyPath.split(separators, Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    m_organisation = parts.isEmpty() ? QStringLiteral(QUINDAR_COMPANY_NAME) : parts.takeFirst();
    m_group = parts.join(QLatin1Char('/'));

    const QString root = rootFolderSetting();
    if (root.isEmpty()) {
        m_settings = std::make_unique<QSettings>(
            QSettings::NativeFormat,
            scope == SettingsScope::User ? QSettings::UserScope : QSettings::SystemScope, m_organisation);
    } else {
        const QString folder = QDir(root).filePath(scope == SettingsScope::User ? QStringLiteral("user")
                                                                                : QStringLiteral("machine"));
        m_settings = std::make_unique<QSettings>(
            QDir(folder).filePath(m_organisation + QStringLiteral(".conf")), QSettings::IniFormat);
    }
    // A key of the user's is not looked up in the machine's store, as in the registry.
    m_settings->setFallbacksEnabled(false);
}

UserSettings::~UserSettings() = default;

QString UserSettings::key(const QString& name) const {
    return m_group.isEmpty() ? name : m_group + QLatin1Char('/') + name;
}

bool UserSettings::contains(const QString& name) const {
    return m_settings->contains(key(name));
}

QVariant UserSettings::value(const QString& name) const {
    return m_settings->value(key(name));
}

bool UserSettings::setValue(const QString& name, const QVariant& value) {
    m_settings->setValue(key(name), value);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

void UserSettings::setRootFolder(const QString& folder) {
    rootFolderSetting() = folder;
}

QString UserSettings::rootFolder() {
    return rootFolderSetting();
}

} // namespace os
