#include "core/controls/DateCombo.h"

#include "core/controls/ValueFormat.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/DateText.h"

#include <QtCore/QEvent>
#include <QtCore/QRegularExpression>
#include <optional>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

namespace {

const QString UsDatePattern = QStringLiteral("MM/dd/yyyy");

// A typed date: the US forms, or the digits alone as they spell one,
// mmddyyyy ("01012026") or mmddyy ("010126").
std::optional<QDate> typedDate(const QString& text)
{
    if (auto d = ValueFormat::parseUsDate(text)) { return d; }
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d{2})(\\d{2})(\\d{4}|\\d{2})\\s*$"));
    const auto m = digits.match(text);
    if (!m.hasMatch()) { return std::nullopt; }
    return ValueFormat::parseUsDate(m.captured(1) + u'/' + m.captured(2) + u'/' + m.captured(3));
}

[[noreturn]] void invalidPropertyValue()
{
    throw AppError(380, QStringLiteral("DateCombo"), QStringLiteral("Invalid property value"));
}

} // namespace

DateCombo::DateCombo(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    layout->addWidget(m_button);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_edit->setPlaceholderText(QStringLiteral("__/__/____"));
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_edit, &QLineEdit::textEdited, this, &DateCombo::onTextEdited);
    connect(m_edit, &QLineEdit::editingFinished, this, &DateCombo::onEditingFinished);
    connect(m_button, &QToolButton::clicked, this, &DateCombo::showPopup);
}

DateCombo::~DateCombo() = default;

QVariant DateCombo::Date() const
{
    if (!m_date.isValid()) { return QVariant(QString()); }
    return QVariant(DateText::makeDateTime(m_date));
}

void DateCombo::setDate(const QVariant& value)
{
    const bool empty = !value.isValid() || value.isNull()
        || (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty());
    if (empty) {
        if (!m_allowNull) { return; }
        commit(QDate());
        showValue();
        return;
    }
    QDate date;
    if (auto dt = ValueFormat::toDate(value)) {
        date = dt->date();
    } else if (value.metaType().id() != QMetaType::QString) {
        if (auto serial = ValueFormat::toNumber(value)) { date = DateText::fromSerial(*serial).date(); }
    }
    if (!date.isValid()) { invalidPropertyValue(); }
    commit(date);
    showValue();
}

QString DateCombo::NullDateLabel() const { return m_edit->placeholderText(); }

void DateCombo::setNullDateLabel(const QString& label) { m_edit->setPlaceholderText(label); }

QString DateCombo::Text() const
{
    if (m_edit->text().isEmpty() && !m_date.isValid()) { return NullDateLabel(); }
    return m_edit->text();
}

void DateCombo::commit(const QDate& date)
{
    if (date == m_date) { return; }
    m_date = date;
    Q_EMIT valueChanged(Date());
}

void DateCombo::showValue()
{
    m_edit->setText(m_date.isValid() ? m_date.toString(UsDatePattern) : QString());
}

void DateCombo::onTextEdited(const QString& text)
{
    // The value follows the typing as soon as the text reads as a date, so a
    // save started from the keyboard sees what the user sees.
    if (text.trimmed().isEmpty()) {
        if (m_allowNull) { commit(QDate()); }
        return;
    }
    // A two-digit year is only taken when the box is left: while the user
    // types a four-digit year, its first two digits are no year of their own.
    static const QRegularExpression fourDigitYear(QStringLiteral("([/-]\\d{4}|^\\s*\\d{8})\\s*$"));
    if (!fourDigitYear.match(text).hasMatch()) { return; }
    if (auto d = typedDate(text)) { commit(*d); }
}

void DateCombo::onEditingFinished()
{
    // Text that reads as no date stays as typed, for the person to mend: the
    // entry framework says so when the box is left, and a save refuses it.
    if (hasInvalidText()) { return; }
    if (auto d = typedDate(m_edit->text())) { commit(*d); }
    const QString shown = m_date.isValid() ? m_date.toString(UsDatePattern) : QString();
    if (m_edit->text() != shown) { m_edit->setText(shown); }
}

bool DateCombo::hasInvalidText() const
{
    const QString text = m_edit->text();
    return !text.trimmed().isEmpty() && !typedDate(text);
}

void DateCombo::showPopup()
{
    if (!m_popup) {
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QHBoxLayout(m_popup);
        layout->setContentsMargins(0, 0, 0, 0);
        // The pop-up also closes by a click outside it; every way of closing reports.
        m_popup->installEventFilter(this);
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setGridVisible(true);
        layout->addWidget(m_calendar);
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate& d) {
            commit(d);
            showValue();
            hidePopup();
        });
        connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate& d) {
            commit(d);
            showValue();
            hidePopup();
        });
    }
    Q_EMIT dropDown();
    m_calendar->setSelectedDate(m_date.isValid() ? m_date : DateText::today());
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus();
}

void DateCombo::hidePopup()
{
    if (m_popup && m_popup->isVisible()) { m_popup->hide(); }
}

bool DateCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_popup && event->type() == QEvent::Hide) { Q_EMIT closeUp(); }
    return QWidget::eventFilter(watched, event);
}
