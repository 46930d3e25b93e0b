#include "platform/dao/Metadata.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/SchemaPrivate.h"

#include <QtCore/QRegularExpression>

namespace dao {

QHash<QString, FieldMeta> readTableFieldMeta(detail::SchemaStore& store, const QString& table)
{
    QHash<QString, FieldMeta> result;
    if (!store.hasTables({QStringLiteral("qz_fields")})) { return result; }
    // The store's catalogue tells each column's type, size and place.
    const std::vector<detail::StoredColumn> columns = store.columns(table);
    if (columns.empty()) { return result; }
    QHash<QString, int> position;
    for (std::size_t i = 0; i < columns.size(); ++i) { position.insert(columns[i].name.toLower(), int(i)); }

    detail::Rows q = store.exec(QStringLiteral("SELECT name, required, allowZeroLength, attributes FROM qz_fields WHERE tbl = ?"),
                                {table});
    while (q.next()) {
        const QString key = q.value(0).toString().toLower();
        const auto at = position.constFind(key);
        if (at == position.constEnd()) { continue; }
        const detail::StoredColumn& column = columns[std::size_t(*at)];
        FieldMeta meta;
        meta.type = column.type;
        meta.size = column.size;
        meta.required = q.value(1).toInt() != 0;
        meta.allowZeroLength = q.value(2).toInt() != 0;
        meta.attributes = q.value(3).toInt();
        meta.ordinalPosition = *at;
        result.insert(key, meta);
    }

    if (store.hasTables({QStringLiteral("qz_properties")})) {
        detail::Rows p = store.exec(
            QStringLiteral("SELECT sub, name, type, value FROM qz_properties WHERE kind = 'field' AND owner = ? ORDER BY rowid"),
            {table});
        while (p.next()) {
            const auto it = result.find(p.value(0).toString().toLower());
            if (it == result.end()) { continue; }
            it->properties.insert(p.value(1).toString(), detail::decodePropertyValue(p.value(3), p.value(2).toInt()));
        }
    }
    return result;
}

std::optional<ConstraintFailure> constraintFailure(const QString& message)
{
    if (message.contains(QLatin1String("UNIQUE constraint failed"))
        || message.contains(QLatin1String("PRIMARY KEY constraint failed"))) {
        return ConstraintFailure{Err::DuplicateKey, QString()};
    }
    static const QRegularExpression notNull(QStringLiteral("NOT NULL constraint failed: (?:[^.]*\\.)?(.+)$"));
    if (const auto m = notNull.match(message); m.hasMatch()) {
        return ConstraintFailure{Err::FieldRequired, m.captured(1).trimmed()};
    }
    static const QRegularExpression check(QStringLiteral("CHECK constraint failed: (.*)$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const auto c = check.match(message);
    if (!c.hasMatch()) { return std::nullopt; }
    const QString expr = c.captured(1).trimmed();
    // The checks written for a field's rules (see columnSql) name it quoted.
    static const QRegularExpression zeroLength(QStringLiteral("^length\\(\"((?:[^\"]|\"\")*)\"\\) > 0$"));
    static const QRegularExpression tooLong(QStringLiteral("^length\\(\"((?:[^\"]|\"\")*)\"\\) <= \\d+$"));
    static const QRegularExpression notNumber(QStringLiteral("^typeof\\(\"((?:[^\"]|\"\")*)\"\\) IN "));
    auto field = [](const QRegularExpressionMatch& m) { return m.captured(1).replace(QLatin1String("\"\""), QLatin1String("\"")); };
    if (const auto m = zeroLength.match(expr); m.hasMatch()) { return ConstraintFailure{Err::ZeroLengthString, field(m)}; }
    if (const auto m = tooLong.match(expr); m.hasMatch()) { return ConstraintFailure{Err::FieldTooSmall, field(m)}; }
    if (const auto m = notNumber.match(expr); m.hasMatch()) {
        return ConstraintFailure{Err::DataTypeConversion, field(m)};
    }
    return ConstraintFailure{Err::ValidationRule, expr};
}

} // namespace dao
