#pragma once

#include <QString>
#include <QVariant>
#include <memory>

class QSettings;

namespace os {

// Where a registry key lives: the current user's settings or the machine's.
enum class SettingsScope { User, Machine };

// One registry key kept in QSettings. A key path such as "Software\Tarvilon\Quindar" names the
// organisation after "Software" ("Tarvilon", the store) and a group inside it ("Quindar"); a path
// without an organisation uses the program's own. '\' and '/' both separate the parts.
class UserSettings {
public:
    UserSettings(SettingsScope scope, const QString& keyPath);
    ~UserSettings();
    UserSettings(const UserSettings&) = delete;
    UserSettings& operator=(const UserSettings&) = delete;

    const QString& organisation() const { return m_organisation; }
    const QString& group() const { return m_group; }

    bool contains(const QString& name) const;
    // An invalid QVariant when the value is missing. Values read back from the store are texts.
    QVariant value(const QString& name) const;
    // Writes at once; false when the store could not be written.
    bool setValue(const QString& name, const QVariant& value);

    // A folder that holds every store instead of the system's places, so that tests never touch
    // the real settings; empty restores the system's places.
    static void setRootFolder(const QString& folder);
    static QString rootFolder();

private:
    QString key(const QString& name) const;

    QString m_organisation;
    QString m_group;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace os
