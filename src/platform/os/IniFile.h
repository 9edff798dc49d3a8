#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace os {

// An INI file as the program's configuration uses it: sections and keys compared ignoring case
// (accented names included), values trimmed, read as UTF-8 or Windows-1252, written as UTF-8.
// Every write goes to the disk at once, as the system's profile functions do.
class IniFile {
public:
    explicit IniFile(const QString& path);
    // Reads also the files of `below`, the last the strongest, for what `path` does not set
    // (a machine's settings under a user's); writes go to `path` alone.
    IniFile(const QString& path, const QStringList& below);

    const QString& path() const { return m_path; }
    bool exists() const;
    void reload();

    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    int readInteger(const QString& section, const QString& key, int def) const;
    // A number is true when not zero; "true"/"false" are read as such; anything else is the default.
    bool readBool(const QString& section, const QString& key, bool def) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // Each returns false when the file could not be written; a missing folder is made, private.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);
    bool deleteKey(const QString& section, const QString& key);
    bool eraseSection(const QString& section);

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };
    const Section* find(const QString& section) const;
    Section* find(const QString& section);
    bool save() const;

    QString m_path;
    QList<Section> m_sections;
    std::vector<IniFile> m_below; // the strongest first
};

} // namespace os
