#pragma once

#include "platform/widgets/DataControl.h"

#include <QPlainTextEdit>

namespace wdg {

// A multi-line text of a field (observations); Enter starts a new line.
class DbMemo : public DataControl<QPlainTextEdit> {
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit DbMemo(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    bool commit() { return m_link->commitPending(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void showField();
    void applyState();
    void write();

    bool m_loading = false;
};

} // namespace wdg
