#include "core/controls/LongEdit.h"

#include "core/controls/ValueFormat.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QLocale>
#include <QtGui/QIntValidator>

LongEdit::LongEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* validator = new QIntValidator(this);
    validator->setLocale(QLocale::c());
    setValidator(validator);
    connect(this, &QLineEdit::textChanged, this, [this] {
        const QVariant now = Value();
        if (now == m_lastValue && now.isNull() == m_lastValue.isNull()) { return; }
        m_lastValue = now;
        Q_EMIT valueChanged(now);
    });
}

QVariant LongEdit::Value() const
{
    bool ok = false;
    const int n = QLocale::c().toInt(text().trimmed(), &ok);
    return ok ? QVariant(n) : QVariant();
}

void LongEdit::setValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull()
        || (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty())) {
        setText(QString());
        return;
    }
    if (!ValueFormat::toNumber(value)) {
        throw AppError(380, QStringLiteral("LongEdit"), QStringLiteral("Invalid property value"));
    }
    setText(QString::number(ValueFormat::toLong(value)));
}
