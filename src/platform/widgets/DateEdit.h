#pragma once

#include "platform/widgets/TypedEdit.h"

#include <QDate>

class QCalendarWidget;

namespace wdg {

// A date typed day first ("05/03/2024", "5/3/24", "05/03"), empty allowed, with a calendar behind
// the button at its right.
class DateLineEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit DateLineEdit(QWidget* parent = nullptr);

    // The typed date; an invalid QDate when empty. A text that is no date raises a
    // ds::DatasetError ("'31/02/2024' não é uma data válida").
    QDate date() const;
    void setDate(const QDate& date);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    void showCalendar();
    // Room for a date and its time ("31/12/2026 12:32:45"), not for a date alone.
    void setShowsTime(bool on);

signals:
    // A date was picked on the calendar.
    void datePicked(const QDate& date);

protected:
    // Whether the user may change the text now (a bound edit puts its dataset into edit first).
    virtual bool beginChange() { return !isReadOnly(); }
    // The edit is as wide as this text and the button, in its font, whatever that becomes.
    void setWidthSample(const QString& sample);
    void changeEvent(QEvent* event) override;
    // Entered by keys or by the program (a new record), the date is selected whole: what is typed
    // replaces it.
    void focusInEvent(QFocusEvent* event) override;

private:
    void fitWidth();

    int m_tag = 0;
    QString m_sample;
};

// The date edit bound to a date field.
class DbDateEdit : public TypedEdit<DateLineEdit> {
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget* parent = nullptr);

protected:
    bool beginChange() override;
    // The text does not change with the focus; and a date picked on the calendar is in the text,
    // not yet written, when the focus comes back from the calendar.
    void focusInEvent(QFocusEvent* event) override { DateLineEdit::focusInEvent(event); }

private:
    void showField() override;
    void revert() override;
    bool ownKey(QKeyEvent* event) override;
    // A text with no time is read as a date, and refused as one.
    void write() override;
};

} // namespace wdg
