#pragma once

#include "platform/widgets/TypedEdit.h"

#include <optional>

namespace wdg {

// A number or money value of a field, right-aligned: shown with the display format
// ("#,##0.00": "1.234,50") while not focused, as plain text ("1234,50") while being edited.
class DbNumberEdit : public TypedEdit<QLineEdit> {
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit DbNumberEdit(QWidget* parent = nullptr);

    // Empty: the field's display format, else "#,##0.00" for fractional fields.
    void setDisplayFormat(const QString& pattern);
    const QString& displayFormat() const { return m_format; }
    // Decimals of the text while editing; -1 shows as many as the value has.
    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }
    // A value shown, formatted, while the field is empty (nothing: the field shows empty).
    void setValueWhenNull(std::optional<double> value);
    std::optional<double> valueWhenNull() const { return m_whenNull; }

private:
    void showField() override;
    void write() override;
    bool ownKey(QKeyEvent* event) override;
    QString pattern() const;

    QString m_format;
    int m_decimals = 2;
    std::optional<double> m_whenNull;
};

} // namespace wdg
