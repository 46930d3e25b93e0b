#include "core/SqlLiterals.h"

#include "platform/dao/Counter.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QLocale>
#include <cmath>

namespace {

// A double as SQLite reads it back: whole numbers without a fraction or an
// exponent, others in their shortest exact form.
QString numberText(double value)
{
    if (!std::isfinite(value)) { return QStringLiteral("0"); }
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0) {
        return QString::number(static_cast<qlonglong>(value));
    }
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

bool isWholeNumberType(const QVariant& value)
{
    return vb::kindOf(value) == vb::ValueKind::Integer;
}

} // namespace

QVariant SQLDateValue(const QVariant& value)
{
    try {
        std::optional<QDateTime> date = vb::asDate(value);
        if (!date && value.typeId() == QMetaType::QString) { date = vb::parseDate(value.toString()); }
        if (!date || !date->isValid()) { return QVariant(); }
        return *date;
    } catch (const std::exception&) {
        // A value that does not convert is no date: Null, as the literal says.
        return QVariant();
    }
}

QString SQLDate(const QVariant& value)
{
    const QVariant date = SQLDateValue(value);
    if (date.isNull()) { return QStringLiteral("NULL"); }
    return QLatin1Char('#') + DateText::toCanonical(date.toDateTime()) + QLatin1Char('#');
}

QString SQLNumber(const QVariant& value)
{
    try {
        if (vb::IsNull(value) || vb::IsEmpty(value)) { return QStringLiteral("0"); }
        if (value.typeId() == QMetaType::Bool) { return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0"); }
        if (value.metaType() == QMetaType::fromType<Currency>()) { return value.value<Currency>().toString(); }
        if (isWholeNumberType(value)) { return QString::number(value.toLongLong()); }
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            return numberText(value.toDouble());
        }
        if (value.typeId() == QMetaType::QString) {
            // Written as one plain number: the text "1,000" left as it is would
            // be two values in a VALUES list.
            if (const auto number = vb::parseNumber(value.toString())) { return numberText(*number); }
        }
        return QStringLiteral("0");
    } catch (const std::exception&) {
        // A value that does not convert is no number: 0, as for any other.
        return QStringLiteral("0");
    }
}

QVariant SQLNumberValue(const QVariant& value)
{
    // Read back from the literal itself, so that both ways give one number.
    const QString text = SQLNumber(value);
    bool whole = false;
    const qlonglong n = text.toLongLong(&whole);
    if (whole) { return n; }
    return text.toDouble();
}

QVariant SQLTextValue(const QVariant& value)
{
    try {
        if (vb::IsNull(value) || vb::IsEmpty(value)) { return QVariant(); }
        const QString text = vb::CStr(value);
        if (text.isEmpty()) { return QVariant(); }
        return text;
    } catch (const std::exception&) {
        // A value with no text: Null, as the literal says.
        return QVariant();
    }
}

QString SQLText(const QVariant& value)
{
    const QVariant bound = SQLTextValue(value);
    if (bound.isNull()) { return QStringLiteral("NULL"); }
    QString text = bound.toString();
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QVariant GetMaxPlusOne(dao::Database& db, const QString& TableName, const QString& FieldName,
                       const QString& Criteria, const QVariantMap& values)
{
    auto rs = db.OpenRecordset(QStringLiteral("SELECT Max(") + FieldName + QStringLiteral(") FROM ") + TableName
                                   + QLatin1Char(' ') + Criteria,
                               dao::dbOpenSnapshot, 0, values);
    const QVariant highest = rs->EOF_() ? QVariant() : rs->Fields(0).Value();
    rs->Close();
    if (vb::IsNull(highest) || vb::IsEmpty(highest)) { return QVariant(1); }
    if (isWholeNumberType(highest)) { return QVariant(highest.toLongLong() + 1); }
    if (highest.metaType() == QMetaType::fromType<Currency>()) {
        return QVariant::fromValue(highest.value<Currency>() + Currency::fromInteger(1));
    }
    return QVariant(vb::CDbl(highest) + 1);
}

long GetNextID(dao::Database& db, const QString& TableName, const QString& Code)
{
    return static_cast<long>(
        db.DrawNumbers(dao::Counter::row(TableName, QStringLiteral("LastID"), QStringLiteral("UniqueIDCode"), Code)));
}
