#include "core/controls/NumericEdit.h"

#include "core/controls/PatternValidator.h"
#include "core/controls/ValueFormat.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"

#include <QtCore/QLocale>
#include <QtGui/QFontMetrics>
#include <algorithm>
#include <cmath>

NumericEdit::NumericEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    updateValidator();
    connect(this, &QLineEdit::textChanged, this, [this] {
        const QVariant now = Value();
        // Typing "12." after "12" changes the text, not the value.
        if (now == m_lastValue && now.isNull() == m_lastValue.isNull()) { return; }
        m_lastValue = now;
        Q_EMIT valueChanged(now);
    });
}

QSize NumericEdit::minimumSizeHint() const
{
    QSize hint = QLineEdit::minimumSizeHint();
    const QFontMetrics metrics = fontMetrics();
    // What the box adds around its text: the frame and the text margins.
    const int around = hint.width() - metrics.maxWidth();
    const QString widest = m_decimals > 0 ? QStringLiteral("-000,000.") + QString(m_decimals, u'0') : QStringLiteral("-000000");
    hint.setWidth(std::max(hint.width(), around + metrics.horizontalAdvance(widest) + 2));
    return hint;
}

QVariant NumericEdit::Value() const
{
    const QString t = text().trimmed();
    bool ok = false;
    if (m_decimals == 0) {
        const qlonglong n = QLocale::c().toLongLong(t, &ok);
        if (ok) { return QVariant(n); }
    } else {
        const double d = QLocale::c().toDouble(t, &ok);
        if (ok) { return QVariant(d); }
    }
    return QVariant();
}

void NumericEdit::setValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull()
        || (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty())) {
        setText(QString());
        return;
    }
    if (value.metaType() == QMetaType::fromType<Currency>()) {
        setText(value.value<Currency>().toFixed(m_decimals));
        return;
    }
    if (value.metaType().id() == QMetaType::QString) {
        // Numeric text goes through Currency when it fits, so that "12.345"
        // rounds as the amount it stands for, not as its nearest double.
        if (auto c = Currency::parse(value.toString())) {
            setText(c->toFixed(m_decimals));
            return;
        }
    }
    const auto number = ValueFormat::toNumber(value);
    if (!number || !std::isfinite(*number)) {
        throw AppError(380, QStringLiteral("NumericEdit"), QStringLiteral("Invalid property value"));
    }
    setText(QString::number(*number, 'f', m_decimals));
}

void NumericEdit::setDecimalPlaces(int decimals)
{
    const QVariant value = Value();
    m_decimals = qBound(0, decimals, 4);
    updateValidator();
    if (value.isValid()) { setValue(value); }
}

void NumericEdit::updateValidator()
{
    const QString pattern = m_decimals == 0 ? QStringLiteral("-?\\d{0,15}")
                                            : QStringLiteral("-?\\d{0,15}(\\.\\d{0,%1})?").arg(m_decimals);
    setValidator(patternValidator(pattern));
}
