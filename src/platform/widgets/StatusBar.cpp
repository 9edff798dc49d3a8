#include "platform/widgets/StatusBar.h"

#include <QLabel>

namespace wdg {

StatusBar::StatusBar(const QList<int>& widths, QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    setPanels(widths);
}

void StatusBar::setPanels(const QList<int>& widths) {
    for (QLabel* l : m_panels) {
        removeWidget(l);
        delete l;
    }
    m_panels.clear();
    for (int i = 0; i < widths.size(); ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("panel%1").arg(i));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setContentsMargins(3, 0, 3, 0);
        label->setTextFormat(Qt::PlainText);
        if (widths[i] > 0) {
            label->setFixedWidth(widths[i]);
            addWidget(label, 0);
        } else {
            label->setMinimumWidth(20);
            addWidget(label, 1);
        }
        m_panels << label;
    }
}

QString StatusBar::panelText(int index) const {
    const QLabel* l = m_panels.value(index);
    return l ? l->text() : QString();
}

void StatusBar::setPanelText(int index, const QString& text) {
    if (QLabel* l = m_panels.value(index)) l->setText(text);
}

} // namespace wdg
