#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace wdg {

// "Aguarde, processando": a message (txtMensagem) and a gauge (Gauge), shown without waiting
// while a long task runs on the same thread. Each change is painted at once.
class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProgressDialog(QWidget* parent = nullptr);

    // Shows the dialog without waiting for it and paints it.
    void start();
    void setMaximum(int maximum);
    void setProgress(int value);
    void setMessage(const QString& text);
    int maximum() const;
    int progress() const;
    QString message() const;

    QLabel* messageLabel() const { return m_message; }
    QProgressBar* gauge() const { return m_gauge; }

private:
    void paintNow();

    QLabel* m_message;
    QProgressBar* m_gauge;
};

} // namespace wdg
