#pragma once

#include "platform/widgets/FieldLink.h"

#include <QDate>
#include <QLineEdit>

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

signals:
    // A date was picked on the calendar.
    void datePicked(const QDate& date);

protected:
    // Whether the user may change the text now (a bound edit puts its dataset into edit first).
    virtual bool beginChange() { return !isReadOnly(); }

private:
    int m_tag = 0;
};

// The date edit bound to a date field.
class DbDateEdit : public DateLineEdit {
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget* parent = nullptr);

    void setDataSource(ds::DataSource* source) { m_link->setDataSource(source); }
    ds::DataSource* dataSource() const { return m_link->dataSource(); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    const QString& dataField() const { return m_link->fieldName(); }
    FieldLink& link() const { return *m_link; }
    void setReadOnly(bool on) { m_link->setReadOnly(on); }
    bool readOnly() const { return m_link->readOnly(); }

    bool commit();

protected:
    bool beginChange() override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void applyState();
    void write();

    FieldLink* m_link;
    bool m_loading = false;
};

} // namespace wdg
