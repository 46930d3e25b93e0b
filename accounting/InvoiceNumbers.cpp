#include "accounting/InvoiceNumbers.h"

#include "platform/runtime/VbValue.h"

namespace accounting {

namespace {

std::optional<int> ruleOf(const QVariant& type)
{
    if (vb::IsNull(type) || vb::IsEmpty(type)) { return std::nullopt; }
    bool ok = false;
    const int rule = vb::Trim(type.toString()).toInt(&ok);
    return ok ? std::optional<int>(rule) : std::nullopt;
}

QString counterText(qint64 counter) { return QStringLiteral("%1").arg(counter, 3, 10, QLatin1Char('0')); }

QString fiscalYearText(const QVariant& year)
{
    if (vb::IsNull(year) || vb::IsEmpty(year)) { return QString(); }
    if (year.typeId() != QMetaType::QString) {
        bool ok = false;
        const qint64 value = year.toLongLong(&ok);
        if (ok && value >= 0 && value < 100) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }
    }
    return year.toString();
}

} // namespace

bool ruleUsesCounter(const InvoiceNumberRule& rule)
{
    const auto kind = ruleOf(rule.type);
    return kind == 1 || kind == 2;
}

InvoiceNumber invoiceNumberByRule(const InvoiceNumberRule& rule, qint64 counter, const QString& orderNumber)
{
    switch (ruleOf(rule.type).value_or(-1)) {
    case 0: return {QString(), true};
    case 1: {
        const QString year = fiscalYearText(rule.fiscalYear);
        if (year.size() == 2) { return {year + u'-' + counterText(counter), false}; }
        if (year.size() == 4) { return {year.mid(2, 2) + u'-' + counterText(counter), false}; }
        return {QString(), false};
    }
    case 2: return {counterText(counter), false};
    case 3: return {orderNumber, false};
    default: return {QString(), std::nullopt};
    }
}

} // namespace accounting
