#include "platform/widgets/DateEdit.h"
#include "platform/widgets/ValueText.h"

#include "platform/dataset/Errors.h"
#include "platform/money/Formats.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QHash>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

namespace wdg {

namespace {

// A small calendar sheet drawn in the palette's text colour.
QIcon drawCalendarIcon(const QPalette& palette) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink = palette.color(QPalette::Text);
    p.setPen(ink);
    p.setBrush(palette.color(QPalette::Base));
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(0x2f, 0x5d, 0x9a));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            p.drawRect(3 + c * 3, 7 + r * 2, 1, 1);
    return QIcon(pm);
}

// Drawn once per pair of colours: an icon of its own per field would give the icon caches new
// names with every window.
class CalendarIcons : public QObject {
public:
    using QObject::QObject;
    QHash<QPair<QRgb, QRgb>, QIcon> icons;
};

QIcon calendarIcon(const QPalette& palette) {
    static QPointer<CalendarIcons> drawn;
    if (!drawn) drawn = new CalendarIcons(qApp);
    const QPair<QRgb, QRgb> colours{palette.color(QPalette::Text).rgba(),
                                    palette.color(QPalette::Base).rgba()};
    auto it = drawn->icons.find(colours);
    if (it == drawn->icons.end()) it = drawn->icons.insert(colours, drawCalendarIcon(palette));
    return *it;
}

} // namespace

DateLineEdit::DateLineEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(19);
    setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    QAction* pick = addAction(calendarIcon(palette()), QLineEdit::TrailingPosition);
    pick->setToolTip(QStringLiteral("Calendário"));
    pick->setObjectName(QStringLiteral("actCalendario"));
    connect(pick, &QAction::triggered, this, &DateLineEdit::showCalendar);
    setWidthSample(QStringLiteral("00/00/0000"));
    // Digits and the separators of a date and a time: a letter is refused as it is typed.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/.\\- :]*")), this));
}

void DateLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason r = event->reason();
    if (r != Qt::MouseFocusReason && r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason)
        selectAll();
}

void DateLineEdit::setShowsTime(bool on) {
    setWidthSample(on ? QStringLiteral("00/00/0000 00:00:00") : QStringLiteral("00/00/0000"));
}

void DateLineEdit::setWidthSample(const QString& sample) {
    if (sample == m_sample) return;
    m_sample = sample;
    fitWidth();
}

// Room for the sample, a digit to spare, and the calendar button with its margins.
void DateLineEdit::fitWidth() {
    const QFontMetrics fm = fontMetrics();
    const QMargins margens = textMargins();
    const int texto = fm.horizontalAdvance(m_sample + u'0') + 4 + margens.left() + margens.right();
    const int botao = style()->pixelMetric(QStyle::PM_LineEditIconSize, nullptr, this) + 6 +
                      2 * style()->pixelMetric(QStyle::PM_LineEditIconMargin, nullptr, this);
    QStyleOptionFrame opcao;
    initStyleOption(&opcao);
    setFixedWidth(style()
                      ->sizeFromContents(QStyle::CT_LineEdit, &opcao, QSize(texto + botao, fm.height()), this)
                      .width());
}

void DateLineEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fitWidth();
}

QDate DateLineEdit::date() const {
    const QString t = dateWithSlashes(text()).trimmed();
    if (t.isEmpty()) return {};
    try {
        return money::StrToDate(t);
    } catch (const money::ConvertError& e) {
        throw ds::DatasetError(e.message());
    }
}

void DateLineEdit::setDate(const QDate& date) {
    setText(date.isValid() ? money::DateToStr(date) : QString());
}

void DateLineEdit::showCalendar() {
    if (!beginChange()) return;
    auto* popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    auto* calendar = new QCalendarWidget(popup);
    calendar->setObjectName(QStringLiteral("calCalendario"));
    calendar->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    calendar->setGridVisible(true);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    QDate current;
    try {
        current = date();
    } catch (const ds::DatasetError&) {
    }
    calendar->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    layout->addWidget(calendar);
    connect(calendar, &QCalendarWidget::activated, popup, [this, popup](const QDate& d) {
        setDate(d);
        popup->close();
        emit datePicked(d);
    });
    connect(calendar, &QCalendarWidget::clicked, popup, [this, popup](const QDate& d) {
        setDate(d);
        popup->close();
        emit datePicked(d);
    });
    popup->adjustSize();
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    calendar->setFocus();
}

DbDateEdit::DbDateEdit(QWidget* parent) : TypedEdit(parent) {
    connect(this, &DateLineEdit::datePicked, this, [this] {
        m_link->setModified(true);
        commit();
    });
    applyState();
}

void DbDateEdit::showField() {
    const ds::Field* f = m_link->field();
    m_loading = true;
    if (!f || f->isNull())
        showText(this, QString());
    else if (f->dataType() == ds::FieldType::DateTime && f->value().toDateTime().time() != QTime(0, 0))
        showText(this, money::DateTimeToStr(f->value().toDateTime()));
    else
        showText(this, money::DateToStr(f->value().toDateTime()));
    m_loading = false;
}

bool DbDateEdit::beginChange() {
    return m_link->canModify() && m_link->edit();
}

void DbDateEdit::revert() {
    m_link->setModified(false);
    showField();
}

void DbDateEdit::write() {
    ds::Field* f = m_link->field();
    if (!f) return;
    const QString t = dateWithSlashes(text()).trimmed();
    if (t.contains(u':') || t.isEmpty()) {
        TypedEdit::write();
        return;
    }
    try {
        f->setValue(money::StrToDate(t).startOfDay());
    } catch (const money::ConvertError& e) {
        throw ds::DatasetError(e.message());
    }
}

bool DbDateEdit::ownKey(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) ||
        event->key() == Qt::Key_F4) {
        showCalendar();
        event->accept();
        return true;
    }
    return false;
}

} // namespace wdg
