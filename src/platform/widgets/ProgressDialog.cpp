#include "platform/widgets/ProgressDialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace wdg {

ProgressDialog::ProgressDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_message(new QLabel(QStringLiteral("Aguarde, processando"), this)), m_gauge(new QProgressBar(this)) {
    setWindowTitle(QStringLiteral("Aguarde"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_message->setObjectName(QStringLiteral("txtMensagem"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_gauge->setObjectName(QStringLiteral("Gauge"));
    m_gauge->setRange(0, 100);
    m_gauge->setValue(0);
    m_gauge->setTextVisible(true);
    QPalette pal = m_gauge->palette();
    pal.setColor(QPalette::Highlight, QColor(0, 0, 128)); // navy
    m_gauge->setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    layout->addWidget(m_message);
    layout->addWidget(m_gauge);
    setMinimumWidth(320);
}

void ProgressDialog::start() {
    show();
    raise();
    paintNow();
}

void ProgressDialog::setMaximum(int maximum) {
    m_gauge->setMaximum(std::max(maximum, 0));
    paintNow();
}

void ProgressDialog::setProgress(int value) {
    m_gauge->setValue(std::clamp(value, m_gauge->minimum(), m_gauge->maximum()));
    paintNow();
}

void ProgressDialog::setMessage(const QString& text) {
    m_message->setText(text);
    paintNow();
}

int ProgressDialog::maximum() const {
    return m_gauge->maximum();
}
int ProgressDialog::progress() const {
    return m_gauge->value();
}
QString ProgressDialog::message() const {
    return m_message->text();
}

void ProgressDialog::paintNow() {
    if (!isVisible()) return;
    repaint();
    // The task runs on this thread: let the window system show the change, but take no input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace wdg
