#pragma once

#include "platform/widgets/FieldLink.h"

#include <QComboBox>
#include <QStringList>

namespace wdg {

// A list of texts for a coded field: each shown text stands for a stored value ("Aguardando" for
// 'A'). Without values the text itself is stored (a list of units). A choice is written at once;
// an editable combo also takes typed text, written on leaving, on Enter and before a post.
class DbComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit DbComboBox(QWidget* parent = nullptr);

    void setDataSource(ds::DataSource* source) { m_link->setDataSource(source); }
    ds::DataSource* dataSource() const { return m_link->dataSource(); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    const QString& dataField() const { return m_link->fieldName(); }
    FieldLink& link() const { return *m_link; }

    // Pairs of shown text and stored value: {{"Aguardando", "A"}, {"Cancelada", "X"}}.
    void setPairs(const QList<QPair<QString, QString>>& pairs);
    // Texts stored as they are shown.
    void setItems(const QStringList& items);
    void addChoice(const QString& text, const QString& stored = {});
    void clearChoices();
    QString storedValue(int index) const;
    // The shown text of a stored value; empty when the list does not have it.
    QString textOf(const QString& stored) const;

    void setEditable(bool on);
    void setReadOnly(bool on) { m_link->setReadOnly(on); }
    bool readOnly() const { return m_link->readOnly(); }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    bool commit();
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void applyState();
    void chosen(int index);
    void writeText();
    bool blocked() const;

    FieldLink* m_link;
    QStringList m_stored;
    int m_tag = 0;
    bool m_loading = false;
};

} // namespace wdg
