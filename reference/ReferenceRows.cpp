#include "reference/ReferenceRows.h"

#include "core/NewFolderRows.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/TableDef.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/ValueConvert.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <memory>
#include <zlib.h>

namespace reference {

namespace {

const QString kResourceFolder = QStringLiteral(":/reference/data/");

[[noreturn]] void damaged(const QString& name, const QString& what)
{
    dao::raiseWith(dao::Err::ReservedError, QStringLiteral("The reference data file %1 %2.").arg(name, what));
}

QByteArray gunzip(const QByteArray& packed, const QString& name)
{
    z_stream stream{};
    // 16 + window bits: a gzip header and trailer around the deflate data.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) { damaged(name, QStringLiteral("cannot be unpacked")); }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = static_cast<uInt>(packed.size());
    QByteArray out;
    char buffer[1 << 16];
    int rc = Z_OK;
    do {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        rc = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - stream.avail_out));
    } while (rc == Z_OK);
    inflateEnd(&stream);
    if (rc != Z_STREAM_END) { damaged(name, QStringLiteral("is damaged")); }
    return out;
}

struct Column {
    QString name;
    int type = 0;
    int size = 0;
};

QList<Column> columnsOf(dao::Database& db, const QString& table, const QByteArray& header)
{
    const dao::FieldDefs fields = db.TableDefs().Item(table).Fields();
    QList<Column> columns;
    for (const QByteArray& name : header.split('\t')) {
        const dao::FieldDef field = fields.Item(QString::fromUtf8(name));
        columns.append({field.Name(), field.Type(), field.Size()});
    }
    return columns;
}

// The INSERT of one row into `table`, its values bound in the order of the columns.
QString rowInsert(const QString& table, const QList<Column>& columns)
{
    QStringList names;
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        names << QLatin1Char('[') + columns[i].name + QLatin1Char(']');
        marks << QStringLiteral(":c%1").arg(i);
    }
    return QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
        .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

} // namespace

void insertTabSeparatedRows(dao::Database& db, const QString& table, const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty()) { lines.removeLast(); }
    if (lines.isEmpty()) { return; }
    const QList<Column> columns = columnsOf(db, table, lines.first());
    // Every row through one statement, prepared once.
    QList<QVariantList> rows;
    rows.reserve(lines.size() - 1);
    for (qsizetype line = 1; line < lines.size(); ++line) {
        const QList<QByteArray> values = lines[line].split('\t');
        if (values.size() != columns.size()) {
            dao::raiseWith(dao::Err::ReservedError,
                           QStringLiteral("Line %1 of the rows of %2 has %3 values for %4 columns.")
                               .arg(line + 1)
                               .arg(table)
                               .arg(values.size())
                               .arg(columns.size()));
        }
        QVariantList row;
        row.reserve(columns.size());
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const Column& column = columns[i];
            const QVariant value = values[i].isEmpty() ? vb::Null() : QVariant(QString::fromUtf8(values[i]));
            row.append(dao::normalizeForField(column.type, column.size, value));
        }
        rows.append(std::move(row));
    }
    db.ExecuteEachByPosition(rowInsert(table, columns), rows);
}

QByteArray referenceDataFile(const QString& name)
{
    const bool packed = name.endsWith(QLatin1String(".tsv")) && !QFile::exists(kResourceFolder + name);
    QFile file(kResourceFolder + name + (packed ? QStringLiteral(".gz") : QString()));
    if (!file.open(QIODevice::ReadOnly)) { damaged(name, QStringLiteral("is missing")); }
    const QByteArray bytes = file.readAll();
    return packed ? gunzip(bytes, name) : bytes;
}

void loadReferenceRows(dao::Database& data)
{
    dao::Transaction transaction(data);
    insertTabSeparatedRows(data, QStringLiteral("tlkpState"), referenceDataFile(QStringLiteral("states.tsv")));
    insertTabSeparatedRows(data, QStringLiteral("tlkpCounty"), referenceDataFile(QStringLiteral("counties.tsv")));
    insertTabSeparatedRows(data, QStringLiteral("tblZipCode"), referenceDataFile(QStringLiteral("zipcodes.tsv")));
    transaction.commit();
}

void loadSalesTableRows(dao::Database& data)
{
    struct LookupRows {
        const char* file;
        const char* table;
        const char* key;
        const char* counter;
    };
    static const LookupRows lookups[] = {
        {"paymenttypes.tsv", "tlkpPymtType", "PaymentTypeID", "PaymentTypeID"},
        {"cardtypes.tsv", "tlkpCreditCardType", "CCTypeID", "CCTypeID"},
        {"dwellingtypes.tsv", "tlkpTypeofDwelling", "TypeofDwellingID", "TypeofDwellingID"},
        {"installtimes.tsv", "tlkpInstallTime", "InstallTimeID", "InstallTimeID"},
        {"orderstatus.tsv", "tlkpOrderStatusCodes", "OrderStatusID", "OrderStatusID"},
        {"salesreptypes.tsv", "tlkpSalesmanType", "SalesManTypeID", "SalesManTypeID"},
        // An installation completed cannot be saved without its code; the
        // codes are typed keys, with no counter.
        {"installcodes.tsv", "tlkpInstallCode", "InstallationCode", nullptr},
    };
    dao::Transaction transaction(data);
    for (const LookupRows& lookup : lookups) {
        const QString table = QLatin1String(lookup.table);
        insertTabSeparatedRows(data, table, referenceDataFile(QLatin1String(lookup.file)));
        if (!lookup.counter) { continue; }
        // The next row added through the lookup's window takes the next number.
        data.Execute(QStringLiteral("UPDATE [tblUniqueID] SET [LastID] = (SELECT Max([%1]) FROM [%2]) "
                                    "WHERE [UniqueIDCode] = '%3' AND [LastID] < (SELECT Max([%1]) FROM [%2])")
                         .arg(QLatin1String(lookup.key), table, QLatin1String(lookup.counter)),
                     dao::dbFailOnError);
    }
    transaction.commit();
}

int addMissingCounties(dao::Database& data)
{
    if (!data.objectName(QStringLiteral("tlkpCounty"))) { return 0; }
    QSet<qint64> present;
    for (auto rs = data.OpenRecordset(QStringLiteral("SELECT [CountyID] FROM [tlkpCounty]"), dao::dbOpenSnapshot);
         !rs->EOF_(); rs->MoveNext()) {
        const QVariant id = rs->Fields(0).Value();
        if (!id.isNull()) { present.insert(id.toLongLong()); }
    }
    const QByteArray shipped = referenceDataFile(QStringLiteral("counties.tsv"));
    QList<QByteArray> lines = shipped.split('\n');
    QByteArray missing = lines.takeFirst() + '\n';
    int count = 0;
    for (const QByteArray& line : std::as_const(lines)) {
        if (line.isEmpty() || present.contains(line.left(line.indexOf('\t')).toLongLong())) { continue; }
        missing += line + '\n';
        ++count;
    }
    if (count == 0) { return 0; }
    dao::Transaction transaction(data);
    insertTabSeparatedRows(data, QStringLiteral("tlkpCounty"), missing);
    transaction.commit();
    return count;
}

int addMissingSalesRepTypes(dao::Database& data)
{
    // The table is one of every data database's own, on either store.
    const auto count = [&data] {
        return data.firstValue(QStringLiteral("SELECT Count(*) FROM [tlkpSalesmanType]"), {}).value_or(0).toInt();
    };
    if (count() > 0) { return 0; }
    dao::Transaction transaction(data);
    insertTabSeparatedRows(data, QStringLiteral("tlkpSalesmanType"),
                           referenceDataFile(QStringLiteral("salesreptypes.tsv")));
    // The next type made in the sales-rep type window takes the next number.
    const QVariantMap counter{{QStringLiteral("code"), QStringLiteral("SalesManTypeID")}};
    const bool counted =
        data.firstValue(QStringLiteral("SELECT [LastID] FROM [tblUniqueID] WHERE [UniqueIDCode] = :code"), counter)
            .has_value();
    data.Execute(counted ? QStringLiteral("UPDATE [tblUniqueID] SET [LastID] = (SELECT Max([SalesManTypeID]) FROM "
                                          "[tlkpSalesmanType]) WHERE [UniqueIDCode] = :code AND [LastID] < "
                                          "(SELECT Max([SalesManTypeID]) FROM [tlkpSalesmanType])")
                         : QStringLiteral("INSERT INTO [tblUniqueID] ([UniqueIDCode], [LastID]) SELECT :code, "
                                          "Max([SalesManTypeID]) FROM [tlkpSalesmanType]"),
                 counter);
    const int added = count();
    transaction.commit();
    return added;
}

void installReferenceRows()
{
    registerNewFolderRows(QStringLiteral("reference"), [](dao::Database& data) {
        loadReferenceRows(data);
        loadSalesTableRows(data);
    });
    registerFolderRowsUpdate(QStringLiteral("reference"), [](dao::Database& data) { addMissingCounties(data); });
    registerFolderRowsUpdate(QStringLiteral("salesRepTypes"), [](dao::Database& data) { addMissingSalesRepTypes(data); });
}

} // namespace reference
