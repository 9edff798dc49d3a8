#include "platform/os/IniFile.h"

#include "platform/os/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace os {

IniFile::IniFile(const QString& path) : m_path(path) {
    reload();
}

IniFile::IniFile(const QString& path, const QStringList& below) : m_path(path) {
    for (auto it = below.rbegin(); it != below.rend(); ++it)
        m_below.emplace_back(*it);
    reload();
}

bool IniFile::exists() const {
    return QFileInfo::exists(m_path);
}

void IniFile::reload() {
    m_sections.clear();
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QString text = decodeText(f.readAll());
    Section* current = nullptr;
    for (QString line : text.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';')) continue;
        if (line.startsWith('[')) {
            const int end = static_cast<int>(line.indexOf(']'));
            const QString name = line.mid(1, end < 0 ? -1 : end - 1).trimmed();
            current = find(name);
            if (!current) {
                m_sections.append({name, {}});
                current = &m_sections.last();
            }
            continue;
        }
        if (!current) continue;
        const int eq = static_cast<int>(line.indexOf('='));
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        bool seen = false;
        for (const Entry& e : current->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) seen = true;
        if (!seen) current->entries.append({key, value}); // the first of a repeated key wins
    }
}

const IniFile::Section* IniFile::find(const QString& section) const {
    for (const Section& s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

IniFile::Section* IniFile::find(const QString& section) {
    for (Section& s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    if (const Section* s = find(section))
        for (const Entry& e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) return e.value;
    for (const IniFile& f : m_below)
        if (f.valueExists(section, key)) return f.readString(section, key);
    return def;
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
    if (const Section* s = find(section))
        for (const Entry& e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) return true;
    for (const IniFile& f : m_below)
        if (f.valueExists(section, key)) return true;
    return false;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    const QString v = readString(section, key);
    bool ok = false;
    const int n =
        v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? v.mid(2).toInt(&ok, 16) : v.toInt(&ok);
    return ok ? n : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
    const QString v = readString(section, key).trimmed();
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n != 0 : def;
}

QStringList IniFile::sections() const {
    QStringList out;
    for (const Section& s : m_sections)
        out << s.name;
    for (const IniFile& f : m_below)
        for (const QString& nome : f.sections())
            if (!out.contains(nome, Qt::CaseInsensitive)) out << nome;
    return out;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList out;
    if (const Section* s = find(section))
        for (const Entry& e : s->entries)
            out << e.key;
    for (const IniFile& f : m_below)
        for (const QString& chave : f.keys(section))
            if (!out.contains(chave, Qt::CaseInsensitive)) out << chave;
    return out;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    Section* s = find(section);
    if (!s) {
        m_sections.append({section, {}});
        s = &m_sections.last();
    }
    bool done = false;
    for (Entry& e : s->entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = value;
            done = true;
        }
    if (!done) s->entries.append({key, value});
    return save();
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value) {
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::deleteKey(const QString& section, const QString& key) {
    if (Section* s = find(section))
        s->entries.removeIf([&](const Entry& e) { return e.key.compare(key, Qt::CaseInsensitive) == 0; });
    return save();
}

bool IniFile::eraseSection(const QString& section) {
    m_sections.removeIf([&](const Section& s) { return s.name.compare(section, Qt::CaseInsensitive) == 0; });
    return save();
}

bool IniFile::save() const {
    QString text;
    for (const Section& s : m_sections) {
        if (!text.isEmpty()) text += '\n';
        text += '[' + s.name + "]\n";
        for (const Entry& e : s.entries)
            text += e.key + '=' + e.value + '\n';
    }
    // A user's settings folder made here may come to hold an installation's token: private.
    const QString pasta = QFileInfo(m_path).path();
    if (!QFileInfo::exists(pasta) && QDir().mkpath(pasta))
        QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(text.toUtf8());
    return out.commit();
}

} // namespace os
