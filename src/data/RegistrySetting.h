#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <stdexcept>

namespace os {
class UserSettings;
}

enum TRootRegistryKey { rHKEY_CLASSES_ROOT, rHKEY_CURRENT_USER, rHKEY_LOCAL_MACHINE, rHKEY_CURRENT_CONFIG };
enum TKeyType { vtDateTime, vtFloat, vtInteger, vtString };

// A registry value that cannot be read as its type, or that could not be written. The message is
// the one the user sees.
class ERegistryException : public std::runtime_error {
public:
    explicit ERegistryException(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// One registry value bound to a property. The key `Path` ("Software\Tarvilon\Quindar") lives in
// the program's user settings (os::UserSettings): the current user's for rHKEY_CURRENT_USER, the
// machine's for the other roots.
//
// Activating loads the value, creating it first from the current property when it is missing.
// While active, assigning the property of `ValueType` writes it at once; other assignments and
// deactivating write nothing. Reading a value that is not of `ValueType`, or a failed write,
// throws ERegistryException and leaves the property and the stored value as they were.
//
// Date-times are stored as "yyyy-MM-ddTHH:mm:ss.zzz" (wall-clock time, no zone), floats as their
// shortest exact text, integers and strings as they are.
class TRegistrySetting : public QObject {
    Q_OBJECT

public:
    explicit TRegistrySetting(QObject* AOwner = nullptr);

    bool Active() const { return FActive; }
    void setActive(bool Value);

    const QDateTime& AsDateTime() const { return FAsDateTime; }
    double AsFloat() const { return FAsFloat; }
    int AsInteger() const { return FAsInteger; }
    const QString& AsString() const { return FAsString; }
    void setAsDateTime(const QDateTime& Value);
    void setAsFloat(double Value);
    void setAsInteger(int Value);
    void setAsString(const QString& Value);

    const QString& Path() const { return FPath; }
    void setPath(const QString& Value) { FPath = Value; }
    TRootRegistryKey RootKey() const { return FRootKey; }
    void setRootKey(TRootRegistryKey Value) { FRootKey = Value; }
    const QString& ValueName() const { return FValueName; }
    void setValueName(const QString& Value) { FValueName = Value; }
    TKeyType ValueType() const { return FValueType; }
    // Makes the component inactive.
    void setValueType(TKeyType Value);

    void LoadValue();
    void SaveValue();

private:
    void Save(os::UserSettings& Settings);

    bool FActive = false;
    // The zero of a date-time: 30/12/1899 00:00.
    QDateTime FAsDateTime{QDate(1899, 12, 30), QTime(0, 0)};
    double FAsFloat = 0;
    int FAsInteger = 0;
    QString FAsString;
    QString FPath;
    TRootRegistryKey FRootKey = rHKEY_CURRENT_USER;
    QString FValueName;
    TKeyType FValueType = vtDateTime;
};
