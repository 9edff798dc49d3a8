#include "data/RegistrySetting.h"

#include "platform/os/UserSettings.h"

#include <QLocale>
#include <limits>

namespace {

const QString DateTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

os::SettingsScope scopeOf(TRootRegistryKey root) {
    return root == rHKEY_CURRENT_USER ? os::SettingsScope::User : os::SettingsScope::Machine;
}

bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

bool readDateTime(const QVariant& v, QDateTime& out) {
    if (v.typeId() == QMetaType::QDateTime) {
        out = v.toDateTime();
        return true;
    }
    if (!isText(v)) return false;
    const QString text = v.toString().trimmed();
    if (text.isEmpty()) {
        out = QDateTime();
        return true;
    }
    QDateTime dt = QDateTime::fromString(text, DateTimeFormat);
    if (!dt.isValid()) dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!dt.isValid()) return false;
    out = dt;
    return true;
}

bool readFloat(const QVariant& v, double& out) {
    bool ok = false;
    if (isText(v))
        out = v.toString().trimmed().toDouble(&ok);
    else if (v.canConvert<double>() && v.typeId() != QMetaType::QDateTime)
        out = v.toDouble(&ok);
    return ok;
}

bool readInteger(const QVariant& v, int& out) {
    bool ok = false;
    qlonglong value = 0;
    if (isText(v))
        value = v.toString().trimmed().toLongLong(&ok);
    else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
             v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::ULongLong)
        value = v.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(value);
    return true;
}

} // namespace

TRegistrySetting::TRegistrySetting(QObject* AOwner) : QObject(AOwner) {}

void TRegistrySetting::setActive(bool Value) {
    FActive = false;
    if (!Value) return;
    LoadValue();
    FActive = true;
}

void TRegistrySetting::setValueType(TKeyType Value) {
    FValueType = Value;
    FActive = false;
}

void TRegistrySetting::setAsDateTime(const QDateTime& Value) {
    FAsDateTime = Value;
    if (FActive && FValueType == vtDateTime) SaveValue();
}

void TRegistrySetting::setAsFloat(double Value) {
    FAsFloat = Value;
    if (FActive && FValueType == vtFloat) SaveValue();
}

void TRegistrySetting::setAsInteger(int Value) {
    FAsInteger = Value;
    if (FActive && FValueType == vtInteger) SaveValue();
}

void TRegistrySetting::setAsString(const QString& Value) {
    FAsString = Value;
    if (FActive && FValueType == vtString) SaveValue();
}

void TRegistrySetting::LoadValue() {
    os::UserSettings settings(scopeOf(FRootKey), FPath);
    if (!settings.contains(FValueName)) Save(settings);

    const QVariant value = settings.value(FValueName);
    bool ok = false;
    switch (FValueType) {
    case vtDateTime: {
        QDateTime dt;
        ok = readDateTime(value, dt);
        if (ok) FAsDateTime = dt;
        break;
    }
    case vtFloat: {
        double d = 0;
        ok = readFloat(value, d);
        if (ok) FAsFloat = d;
        break;
    }
    case vtInteger: {
        int i = 0;
        ok = readInteger(value, i);
        if (ok) FAsInteger = i;
        break;
    }
    case vtString:
        ok = value.canConvert<QString>();
        if (ok) FAsString = value.toString();
        break;
    }
    if (!ok) throw ERegistryException(QStringLiteral("Tipo de dado inválido para '%1'").arg(FValueName));
}

void TRegistrySetting::SaveValue() {
    os::UserSettings settings(scopeOf(FRootKey), FPath);
    Save(settings);
}

void TRegistrySetting::Save(os::UserSettings& Settings) {
    QVariant value;
    switch (FValueType) {
    case vtDateTime:
        value = FAsDateTime.isValid() ? FAsDateTime.toString(DateTimeFormat) : QString();
        break;
    case vtFloat:
        value = QString::number(FAsFloat, 'g', QLocale::FloatingPointShortest);
        break;
    case vtInteger:
        value = FAsInteger;
        break;
    case vtString:
        value = FAsString;
        break;
    }
    if (!Settings.setValue(FValueName, value))
        throw ERegistryException(
            QStringLiteral("Não foi possível gravar o valor '%1' em '%2'").arg(FValueName, FPath));
}
