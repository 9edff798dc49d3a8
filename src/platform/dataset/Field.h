#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace money {
class Currency;
}

namespace ds {

class Dataset;

enum class FieldType { Integer, LargeInt, Float, String, DateTime, Date, Time, Memo, Blob, Boolean };
enum class FieldKind { Data, Calculated, Lookup };

// Where a lookup field takes its value: the row of `dataset` whose `lookupKeyFields` equal this
// row's `keyFields` gives `resultField`.
struct LookupDef {
    QStringList keyFields;
    Dataset* dataset = nullptr;
    QStringList lookupKeyFields;
    QString resultField;
};

// One column of a dataset, read and written through the dataset's active row.
class Field {
public:
    Field(Dataset& dataset, const QString& name, FieldType type, int size, FieldKind kind);

    Dataset& dataset() const { return m_dataset; }
    const QString& fieldName() const { return m_name; }
    FieldType dataType() const { return m_type; }
    FieldKind kind() const { return m_kind; }
    int size() const { return m_size; } // characters, for strings
    bool isNumeric() const;
    bool isText() const { return m_type == FieldType::String || m_type == FieldType::Memo; }

    // Properties
    bool required = false;
    bool readOnly = false;
    QString displayLabel;
    QString displayFormat; // FormatFloat / FormatDateTime pattern
    int displayWidth = 0;
    bool visible = true;
    LookupDef lookup;
    // Set by the query: the column this field writes to; empty when it is not written back.
    QString origin;

    // Events
    std::function<void(Field&)> onChange;
    std::function<void(Field&)> onValidate;

    // Values of the active row
    QVariant value() const;
    void setValue(const QVariant& value);
    bool isNull() const { return value().isNull(); }
    void clear() { setValue(QVariant()); }

    QString asString() const;
    void setAsString(const QString& text);
    int asInteger() const;
    void setAsInteger(int v) { setValue(v); }
    qint64 asLargeInt() const;
    double asFloat() const;
    void setAsFloat(double v) { setValue(v); }
    money::Currency asCurrency() const;
    void setAsCurrency(const money::Currency& v);
    QDateTime asDateTime() const;
    void setAsDateTime(const QDateTime& v) { setValue(v); }
    QByteArray asBytes() const;
    bool asBoolean() const;

    // The value as a control shows it: with the display format, or empty when null.
    QString displayText() const;
    static QString displayTextOf(const Field& field, const QVariant& value);

    // Position of the value in a row (data and calculated fields); -1 for lookups.
    int slot() const { return m_slot; }

    // Turns a value into this field's own type; a text that cannot be read raises a DatasetError.
    QVariant convert(const QVariant& v) const;

private:
    friend class Dataset;
    Dataset& m_dataset;
    QString m_name;
    FieldType m_type;
    int m_size;
    FieldKind m_kind;
    int m_slot = -1; // position in the row's values (data and calculated fields)
};

} // namespace ds
