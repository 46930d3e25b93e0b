#include "core/search/SearchCriterion.h"

#include "core/SqlLiterals.h"
#include "core/funcString.h"
#include "core/entry/RowWriter.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/VbValue.h"

namespace SearchCriterion {

namespace {

// The value as a Like pattern that matches it literally somewhere in the
// field: a wildcard character of the pattern stands for itself in brackets.
QString containsPattern(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size() + 2);
    for (const QChar c : value) {
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[') {
            escaped += u'[' + QString(c) + u']';
        } else {
            escaped += c;
        }
    }
    return u'*' + escaped + u'*';
}

} // namespace

QString build(const QString& field, int searchType, const QString& value)
{
    funcString::RejectUnstorableText(value);
    const QString name = RowWriter::sqlName(field);
    if (searchType == Date) {
        const auto date = vb::parseDate(value);
        if (!date) {
            throw AppError(DateSyntaxError, QStringLiteral("DAO.Recordset"),
                           QStringLiteral("Syntax error in date in query expression '") + field + QStringLiteral(" = #")
                               + funcString::ShortenedForMessage(value) + QStringLiteral("#'."));
        }
        return name + QStringLiteral(" = ") + SQLDate(*date);
    }
    return name + QStringLiteral(" LIKE ") + SQLText(containsPattern(value));
}

QString BuildPhoneSearchValue(const QString& areaCode, const QString& prefix, const QString& number)
{
    const QString area = areaCode.trimmed();
    QString areaPart;
    if (area.size() == 3) { areaPart = u'(' + areaCode + QStringLiteral(") "); }
    else if (!area.isEmpty()) {
        throw AppError(InvalidPhoneError, QStringLiteral("Phone.AreaCode"), QStringLiteral("Invalid AreaCode"));
    }
    const QString pre = prefix.trimmed();
    QString prefixPart;
    if (pre.size() == 3) { prefixPart = prefix; }
    else if (!pre.isEmpty()) {
        throw AppError(InvalidPhoneError, QStringLiteral("Phone.Prefix"), QStringLiteral("Invalid Prefix"));
    }
    const bool hasNumber = !number.trimmed().isEmpty();
    if (hasNumber && !prefixPart.isEmpty()) { return areaPart + prefixPart + u'-' + number; }
    if (!prefixPart.isEmpty()) { return areaPart + prefixPart; }
    if (!hasNumber) { return areaPart; }
    return number;
}

} // namespace SearchCriterion
