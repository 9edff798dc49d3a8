#pragma once

#include <QList>
#include <QStatusBar>

class QLabel;

namespace wdg {

// A status bar of fixed-width text panels; a width of 0 (or less) takes the rest of the bar.
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(const QList<int>& widths = {0}, QWidget* parent = nullptr);

    void setPanels(const QList<int>& widths);
    int panelCount() const { return static_cast<int>(m_panels.size()); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    QLabel* panel(int index) const { return m_panels.value(index); }

private:
    QList<QLabel*> m_panels;
};

} // namespace wdg
