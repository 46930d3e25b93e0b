#include "core/CardNumbers.h"

#include "core/Globals.h"

#include <QtCore/QStringList>

namespace cardNumbers {

const QStringList& lastFourFields()
{
    static const QStringList fields = {QStringLiteral("CreditCardNumber"), QStringLiteral("SocialSecurityNumber"),
                                       QStringLiteral("DriversLicenseNumber"), QStringLiteral("EIN_SSN")};
    return fields;
}

bool isLastFourField(const QString& field) { return lastFourFields().contains(field, Qt::CaseInsensitive); }

QString securityCodeField() { return QStringLiteral("CCSecurityCode"); }

bool isSecurityCodeField(const QString& field)
{
    return field.compare(securityCodeField(), Qt::CaseInsensitive) == 0;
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
