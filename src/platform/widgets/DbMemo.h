#pragma once

#include "platform/widgets/FieldLink.h"

#include <QPlainTextEdit>

namespace wdg {

// A multi-line text of a field (observations); Enter starts a new line.
class DbMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit DbMemo(QWidget* parent = nullptr);

    void setDataSource(ds::DataSource* source) { m_link->setDataSource(source); }
    ds::DataSource* dataSource() const { return m_link->dataSource(); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    const QString& dataField() const { return m_link->fieldName(); }
    FieldLink& link() const { return *m_link; }
    void setReadOnly(bool on) { m_link->setReadOnly(on); }
    bool readOnly() const { return m_link->readOnly(); }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    QString text() const { return toPlainText(); }
    bool commit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void showField();
    void applyState();
    void write();

    FieldLink* m_link;
    int m_tag = 0;
    bool m_loading = false;
};

} // namespace wdg
