#include "platform/dao/Metadata.h"

#include "platform/dao/Catalogue.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/SchemaPrivate.h"
#include "platform/dao/TableDef.h"

#include <QtCore/QRegularExpression>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

namespace dao {

namespace {

// Readers never create the metadata tables and never raise: a database this
// layer has not written to simply has no metadata.
bool hasTable(const QSqlDatabase& db, const char* name)
{
    return detail::catalogue::hasTables(detail::catalogue::handleOf(db), {QLatin1String(name)});
}

} // namespace

QHash<QString, FieldMeta> readTableFieldMeta(const QSqlDatabase& db, const QString& table)
{
    QHash<QString, FieldMeta> result;
    if (!hasTable(db, "qz_fields")) { return result; }

    struct Column { int cid; QString declared; };
    QHash<QString, Column> columns;
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT cid, name, type FROM pragma_table_info(?)"));
        q.addBindValue(table);
        if (!q.exec()) { return result; }
        while (q.next()) { columns.insert(q.value(1).toString().toLower(), {q.value(0).toInt(), q.value(2).toString()}); }
    }
    if (columns.isEmpty()) { return result; }

    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT name, required, allowZeroLength, attributes FROM qz_fields WHERE tbl = ?"));
    q.addBindValue(table);
    if (!q.exec()) { return result; }
    while (q.next()) {
        const QString key = q.value(0).toString().toLower();
        const auto column = columns.constFind(key);
        if (column == columns.constEnd()) { continue; }
        FieldMeta meta;
        meta.type = typeFromDeclared(column->declared, &meta.size);
        meta.required = q.value(1).toInt() != 0;
        meta.allowZeroLength = q.value(2).toInt() != 0;
        meta.attributes = q.value(3).toInt();
        meta.ordinalPosition = column->cid;
        result.insert(key, meta);
    }

    if (hasTable(db, "qz_properties")) {
        QSqlQuery p(db);
        p.prepare(QStringLiteral("SELECT sub, name, type, value FROM qz_properties WHERE kind = 'field' AND owner = ?"));
        p.addBindValue(table);
        if (p.exec()) {
            while (p.next()) {
                const auto it = result.find(p.value(0).toString().toLower());
                if (it == result.end()) { continue; }
                it->properties.insert(p.value(1).toString(), detail::decodePropertyValue(p.value(3), p.value(2).toInt()));
            }
        }
    }
    return result;
}

QHash<QString, FieldMeta> readTableFieldMeta(Database& db, const QString& table)
{
    QHash<QString, FieldMeta> result;
    const std::optional<TableDef> def = db.TableDefs().find(table);
    if (!def) { return result; }
    for (const FieldDef& field : def->Fields()) {
        FieldMeta meta;
        meta.type = field.Type();
        meta.size = field.Size();
        meta.attributes = field.Attributes();
        meta.required = field.Required();
        meta.allowZeroLength = field.AllowZeroLength();
        meta.ordinalPosition = field.OrdinalPosition();
        for (const Property& property : field.Properties()) {
            if (!property.isBuiltIn()) { meta.properties.insert(property.Name(), property.Value()); }
        }
        result.insert(field.Name().toLower(), meta);
    }
    return result;
}

std::optional<FieldMeta> readFieldMeta(const QSqlDatabase& db, const QString& table, const QString& field)
{
    const auto all = readTableFieldMeta(db, table);
    const auto it = all.constFind(field.toLower());
    if (it == all.constEnd()) { return std::nullopt; }
    return *it;
}

std::optional<QString> readQueryDefSql(const QSqlDatabase& db, const QString& name)
{
    if (hasTable(db, "qz_querydefs")) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT sql FROM qz_querydefs WHERE name = ?"));
        q.addBindValue(name);
        if (q.exec() && q.next()) { return q.value(0).toString(); }
    }
    // A view made by plain SQL is a query definition too.
    if (const auto view = detail::catalogue::find(detail::catalogue::handleOf(db), name, {detail::catalogue::Kind::View})) {
        return detail::viewBody(view->sql);
    }
    return std::nullopt;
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
