#include "tests/schema/FolderDump.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <sqlite3.h>

namespace schematest {

namespace {

QStringList query(sqlite3* db, const QString& sql)
{
    QStringList rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        return {QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db))};
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList values;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
        }
        rows << values.join(QLatin1Char('\t'));
    }
    sqlite3_finalize(stmt);
    return rows;
}

QString quotedName(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QStringList fileDump(const QString& path, bool workgroup)
{
    QStringList lines;
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo::exists(path)) { return {name + QStringLiteral(": missing")}; }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {name + QStringLiteral(": cannot open")};
    }
    // Other test processes read the same shared folders: a reader that finds
    // one of them opening the write-ahead log waits instead of failing.
    sqlite3_busy_timeout(db, 30000);
    for (const QString& mark : query(db, QStringLiteral("SELECT 'application_id ' || application_id, 'user_version ' || "
                                                         "user_version FROM pragma_application_id, pragma_user_version"))) {
        lines << name + QStringLiteral(" mark ") + mark;
    }
    QStringList schema = query(db, QStringLiteral("SELECT type || ' ' || name || ': ' || coalesce(sql, '') FROM "
                                                  "sqlite_master WHERE name NOT LIKE 'sqlite_%'"));
    schema.sort();
    for (const QString& s : schema) { lines << name + QStringLiteral(" schema ") + s; }
    for (const QString& table : query(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name "
                                                         "NOT LIKE 'sqlite_%' ORDER BY name"))) {
        // The workgroup's password hashes are salted anew for each folder.
        const QString columns = workgroup && table == QLatin1String("Users") ? QStringLiteral("Name, PID")
                                                                             : QStringLiteral("*");
        QStringList rows;
        sqlite3_stmt* stmt = nullptr;
        const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns, quotedName(table));
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                QStringList values;
                for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                    switch (sqlite3_column_type(stmt, i)) {
                    case SQLITE_NULL: values << QStringLiteral("Null"); break;
                    case SQLITE_TEXT:
                        values << QLatin1Char('\'') + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)))
                                + QLatin1Char('\'');
                        break;
                    default:
                        values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
                    }
                }
                rows << values.join(QLatin1Char('|'));
            }
        }
        sqlite3_finalize(stmt);
        rows.sort();
        for (const QString& row : rows) { lines << name + QLatin1Char(' ') + table + QStringLiteral(": ") + row; }
    }
    sqlite3_close(db);
    return lines;
}

} // namespace

QString folderDump(const QString& folder)
{
    QStringList lines;
    for (const char* file : {"DATA.MDB", "System.MDB", "Contracts.MDB"}) { lines << fileDump(folder + QLatin1String(file), false); }
    lines << fileDump(folder + QStringLiteral("SECURE.MDW"), true);
    return lines.join(QLatin1Char('\n'));
}

QStringList dumpDifferences(const QString& expected, const QString& actual)
{
    const QStringList a = expected.split(QLatin1Char('\n'));
    const QStringList b = actual.split(QLatin1Char('\n'));
    const QSet<QString> inA(a.begin(), a.end());
    const QSet<QString> inB(b.begin(), b.end());
    QStringList out;
    for (const QString& line : a) {
        if (!inB.contains(line)) { out << QStringLiteral("- ") + line; }
    }
    for (const QString& line : b) {
        if (!inA.contains(line)) { out << QStringLiteral("+ ") + line; }
    }
    return out;
}

} // namespace schematest
