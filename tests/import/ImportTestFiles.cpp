#include "tests/import/ImportTestFiles.h"

#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryFile>
#include <gtest/gtest.h>

namespace {

const char* const kWriter = R"(
import json, sys, datetime, xlwt
workbook = json.load(open(sys.argv[1]))
book = xlwt.Workbook()
dates = xlwt.easyxf(num_format_str='YYYY-MM-DD')
stamps = xlwt.easyxf(num_format_str='YYYY-MM-DD hh:mm:ss')
for sheet in workbook['sheets']:
    ws = book.add_sheet(sheet['name'])
    for r, row in enumerate(sheet['rows']):
        for c, cell in enumerate(row):
            if cell is None:
                continue
            kind, value = cell
            if kind == 'date':
                ws.write(r, c, datetime.datetime.strptime(value, '%Y-%m-%d'), dates)
            elif kind == 'stamp':
                ws.write(r, c, datetime.datetime.strptime(value, '%Y-%m-%d %H:%M:%S'), stamps)
            else:
                ws.write(r, c, value)
book.save(sys.argv[2])
)";

QJsonValue cellJson(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) { return QJsonValue(); }
    switch (value.typeId()) {
    case QMetaType::QString: return QJsonArray{QStringLiteral("text"), value.toString()};
    case QMetaType::QDate: return QJsonArray{QStringLiteral("date"), value.toDate().toString(Qt::ISODate)};
    case QMetaType::QDateTime:
        return QJsonArray{QStringLiteral("stamp"), value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
    default: return QJsonArray{QStringLiteral("number"), value.toDouble()};
    }
}

} // namespace

void writeWorkbook(const QString& path, const QList<Sheet>& sheets)
{
    QJsonArray sheetArray;
    for (const Sheet& sheet : sheets) {
        QJsonArray rows;
        for (const QVariantList& row : sheet.rows) {
            QJsonArray cells;
            for (const QVariant& v : row) { cells.append(cellJson(v)); }
            rows.append(cells);
        }
        sheetArray.append(QJsonObject{{QStringLiteral("name"), sheet.name}, {QStringLiteral("rows"), rows}});
    }
    QTemporaryFile layout, script;
    ASSERT_TRUE(layout.open() && script.open());
    layout.write(QJsonDocument(QJsonObject{{QStringLiteral("sheets"), sheetArray}}).toJson());
    layout.flush();
    script.write(kWriter);
    script.flush();
    QProcess python;
    // The packaged writer belongs to the system interpreter.
    python.start(QStringLiteral("/usr/bin/python3"), {script.fileName(), layout.fileName(), path});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

void writeSqliteFile(const QString& path, const QStringList& statements)
{
    auto db = dao::Database::open(path, false, true);
    for (const QString& sql : statements) { db->Execute(sql, dao::dbFailOnError); }
    db->Close();
}

QStringList queryRows(const QString& databasePath, const QString& sql)
{
    auto db = dao::Database::open(databasePath, true);
    const QStringList out = queryRows(*db, sql);
    db->Close();
    return out;
}

QStringList queryRows(dao::Database& db, const QString& sql)
{
    QStringList out;
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
    for (; !rs->EOF_(); rs->MoveNext()) {
        QStringList values;
        for (int i = 0; i < rs->FieldCount(); ++i) {
            const QVariant v = rs->Fields(i).Value();
            values.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        out.append(values.join(u'|'));
    }
    return out;
}
