#include "core/CardNumbers.h"

#include "core/Globals.h"

#include <QtCore/QStringList>

namespace cardNumbers {

bool isLastFourField(const QString& field)
{
    static const QStringList fields = {QStringLiteral("CreditCardNumber"), QStringLiteral("SocialSecurityNumber"),
                                       QStringLiteral("DriversLicenseNumber")};
    return fields.contains(field, Qt::CaseInsensitive);
}

bool isSecurityCodeField(const QString& field)
{
    return field.compare(QLatin1String("CCSecurityCode"), Qt::CaseInsensitive) == 0;
}

bool isMaskedField(const QString& field) { return isLastFourField(field) || isSecurityCodeField(field); }

QString lastFour(const QString& number)
{
    return number.isEmpty() ? number : QStringLiteral("****") + number.right(4);
}

QString maskedValue(const QString& field, const QString& value)
{
    if (value.isEmpty()) { return value; }
    if (isSecurityCodeField(field)) { return QStringLiteral("****"); }
    return isLastFourField(field) ? lastFour(value) : value;
}

bool shownInClear() { return gbIncomePayout; }

} // namespace cardNumbers
