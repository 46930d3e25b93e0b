#include "replication/clsJRO.h"

#include "platform/dao/ChangeMarks.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/sqlite/DatabaseFile.h"
#include "platform/dao/SqlDialect.h"
#include "platform/dao/sqlite/SqliteFile.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/DateText.h"
#include "replication/ReplicationSet.h"
#include "replication/clsReplication.h"
#include "schema/Catalogue.h"
#include "platform/dao/Database.h"
#include "platform/dao/ServerSettings.h"
#include "core/DataAdministration.h"
#include "core/Globals.h"
#include "core/clsData.h"

#include <QtCore/QSet>
#include <algorithm>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QUuid>

namespace replication {

namespace {

// Error number of a replica operation that failed (the engine's "operation is not supported" family).
constexpr long kReplicaError = 3251;

[[noreturn]] void failReplica(const QString& what)
{
    dao::raiseWith(kReplicaError, what);
}

QString quoteName(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

// One connection on a database file for a replica operation; its failures
// are the replica operation's error with SQLite's message and the statement.
class ReplicaFile {
public:
    explicit ReplicaFile(const QString& path, bool create = false) : m_path(path)
    {
        if (!create && !QFile::exists(path)) { failReplica(QStringLiteral("Could not find file '%1'.").arg(path)); }
        QString message;
        m_file = dao::SqliteFile::tryOpen(path, create ? dao::SqliteFile::Mode::Create : dao::SqliteFile::Mode::ReadWrite,
                                          10000, &message);
        if (!m_file) { failReplica(QStringLiteral("Cannot open '%1': %2").arg(path, message)); }
    }
    ReplicaFile(const ReplicaFile&) = delete;
    ReplicaFile& operator=(const ReplicaFile&) = delete;

    const QString& path() const { return m_path; }

    void exec(const QString& sql, const QVariantList& values = {}) { query(sql, values, nullptr); }

    // Runs a statement; `row` receives each result row.
    void query(const QString& sql, const QVariantList& values, const std::function<void(const QVariantList&)>& row)
    {
        // A failure of the caller's own while it takes a row is not the file's.
        bool rowFailed = false;
        std::function<void(const QVariantList&)> take;
        if (row) {
            take = [&](const QVariantList& r) {
                try {
                    row(r);
                } catch (...) {
                    rowFailed = true;
                    throw;
                }
            };
        }
        try {
            m_file->each(sql, values, take);
        } catch (const AppError&) {
            if (rowFailed) { throw; }
            failReplica(QStringLiteral("%1 (%2)").arg(m_file->lastMessage(), sql.left(200)));
        }
    }

    // The file's connection, for its transactions.
    dao::SqliteFile& file() { return *m_file; }

    QVariant scalar(const QString& sql, const QVariantList& values = {})
    {
        QVariant out;
        query(sql, values, [&](const QVariantList& r) {
            if (!out.isValid()) { out = r.value(0); }
        });
        return out;
    }

    bool hasTable(const QString& name) { return m_file->hasTable(name); }
    QStringList columns(const QString& table) { return m_file->columns(table); }
    // The file's tables, the engine's own left out, in name order.
    QStringList tables() { return m_file->tableNames(); }

private:
    QString m_path;
    std::unique_ptr<dao::SqliteFile> m_file;
};

schema::Db dbOfFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName().toLower();
    if (name.startsWith(QLatin1String("system"))) { return schema::Db::System; }
    if (name.startsWith(QLatin1String("contracts"))) { return schema::Db::Contracts; }
    return schema::Db::Data;
}

// The primary key fields of a catalogue table; empty when it has none.
QStringList primaryKeyOf(schema::Db db, const QString& table)
{
    const schema::CatalogueTable* t = schema::findTable(db, table);
    if (!t) { return {}; }
    for (const schema::CatalogueIndex& ix : t->indexes) {
        if (ix.primary && ix.removedInStep == 0 && !ix.fields.isEmpty()) {
            QStringList out;
            for (const QString& f : ix.fields) { out.append(f.startsWith(u'-') ? f.mid(1) : f); }
            return out;
        }
    }
    return {};
}

// The catalogue's tables of a file that are in it and have a primary key:
// the tables changes are captured and exchanged for.
QStringList replicableTables(ReplicaFile& f, schema::Db db)
{
    QStringList locals;
    f.query(QStringLiteral("SELECT TableName FROM qzLocalTables"), {},
            [&](const QVariantList& r) { locals.append(r.value(0).toString().toLower()); });
    QStringList out;
    QStringList names = f.tables();
    std::sort(names.begin(), names.end());
    for (const QString& name : names) {
        // The replica's own tables and the catalogue's are not the data's.
        if (name.startsWith(QLatin1String("qz"), Qt::CaseInsensitive)
            || name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive)) {
            continue;
        }
        // The conflict log belongs to its own site.
        const bool siteLog = name.compare(QLatin1String("tblConflicts"), Qt::CaseInsensitive) == 0;
        if (!siteLog && !locals.contains(name.toLower()) && !primaryKeyOf(db, name).isEmpty()) { out.append(name); }
    }
    return out;
}

void ensureReplicaTables(ReplicaFile& f)
{
    f.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS qzLocalTables (TableName TEXT PRIMARY KEY COLLATE NOCASE);"
        "CREATE TABLE IF NOT EXISTS qzReplica (ReplicaId TEXT, Role INTEGER, Description TEXT, ApplyingFrom TEXT DEFAULT '', "
        "LocationNum INTEGER DEFAULT 0, LastInternetSync TEXT, SyncCount INTEGER DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS qzReplicaLog (Seq INTEGER PRIMARY KEY AUTOINCREMENT, TableName TEXT, RowKey TEXT, Origin TEXT);"
        "CREATE TABLE IF NOT EXISTS qzReplicaPartners (PartnerId TEXT PRIMARY KEY, LastSeq INTEGER);"
        "CREATE TABLE IF NOT EXISTS qzReplicaFilters (Position INTEGER PRIMARY KEY, TableName TEXT, Criteria TEXT);"));
}

QString keyArray(const QString& prefix, const QStringList& keys)
{
    QStringList parts;
    for (const QString& k : keys) { parts.append(prefix + quoteName(k)); }
    return QStringLiteral("json_array(%1)").arg(parts.join(QStringLiteral(", ")));
}

QString keyMatch(const QStringList& keys)
{
    QStringList parts;
    for (int i = 0; i < keys.size(); ++i) {
        parts.append(QStringLiteral("%1 IS json_extract(?1, '$[%2]')").arg(quoteName(keys[i])).arg(i));
    }
    return parts.join(QStringLiteral(" AND "));
}

void installCapture(ReplicaFile& f, schema::Db db)
{
    for (const QString& table : replicableTables(f, db)) {
        const QStringList keys = primaryKeyOf(db, table);
        const QString base = QStringLiteral("qzrep_") + table;
        const QString log = QStringLiteral("INSERT INTO qzReplicaLog (TableName, RowKey, Origin) VALUES ('%1', %2, "
                                           "(SELECT ApplyingFrom FROM qzReplica));")
                                .arg(table);
        f.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 BEGIN %3 END;")
                   .arg(quoteName(base + QStringLiteral("_i")), quoteName(table), log.arg(keyArray(QStringLiteral("NEW."), keys))));
        f.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE ON %2 BEGIN %3 %4 END;")
                   .arg(quoteName(base + QStringLiteral("_u")), quoteName(table),
                        log.arg(keyArray(QStringLiteral("NEW."), keys)),
                        // A changed key also removes the row under its old key.
                        QStringLiteral("INSERT INTO qzReplicaLog (TableName, RowKey, Origin) SELECT '%1', %2, "
                                       "(SELECT ApplyingFrom FROM qzReplica) WHERE %2 IS NOT %3;")
                            .arg(table, keyArray(QStringLiteral("OLD."), keys), keyArray(QStringLiteral("NEW."), keys))));
        f.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER DELETE ON %2 BEGIN %3 END;")
                   .arg(quoteName(base + QStringLiteral("_d")), quoteName(table), log.arg(keyArray(QStringLiteral("OLD."), keys))));
    }
}

void dropCapture(ReplicaFile& f, const QString& table)
{
    for (const char* s : {"_i", "_u", "_d"}) {
        f.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoteName(QStringLiteral("qzrep_") + table + QString::fromLatin1(s))));
    }
}

int roleOf(ReplicaFile& f)
{
    if (!f.hasTable(QStringLiteral("qzReplica"))) { return 0; }
    return f.scalar(QStringLiteral("SELECT Role FROM qzReplica")).toInt();
}

QString idOf(ReplicaFile& f)
{
    return f.scalar(QStringLiteral("SELECT ReplicaId FROM qzReplica")).toString();
}

void makeReplica(const QString& master, const QString& replica, const QString& description, int role)
{
    {
        ReplicaFile m(master);
        if (roleOf(m) == 0) { failReplica(QStringLiteral("'%1' is not a design master or replica.").arg(master)); }
        if (QFile::exists(replica)) { failReplica(QStringLiteral("The replica '%1' already exists.").arg(replica)); }
        try {
            dao::file::snapshot(master, replica, 10000);
        } catch (const AppError& e) {
            failReplica(e.description());
        }
    }
    ReplicaFile r(replica);
    ReplicaFile m(master);
    const QString masterId = idOf(m);
    const qlonglong masterSeq = m.scalar(QStringLiteral("SELECT coalesce(max(Seq), 0) FROM qzReplicaLog")).toLongLong();
    dao::Transaction making(r.file());
    r.exec(QStringLiteral("UPDATE qzReplica SET ReplicaId = ?1, Role = ?2, Description = ?3, ApplyingFrom = '', SyncCount = 0"),
           {QUuid::createUuid().toString(QUuid::WithBraces).toUpper(), role, description});
    r.exec(QStringLiteral("DELETE FROM qzReplicaPartners"));
    r.exec(QStringLiteral("INSERT INTO qzReplicaPartners (PartnerId, LastSeq) VALUES (?1, ?2)"), {masterId, masterSeq});
    // The local-only tables keep nothing of the master's site.
    QStringList locals;
    r.query(QStringLiteral("SELECT TableName FROM qzLocalTables"), {},
            [&](const QVariantList& r) { locals.append(r.value(0).toString()); });
    for (const QString& t : locals) {
        if (r.hasTable(t)) { r.exec(QStringLiteral("DELETE FROM %1").arg(quoteName(t))); }
    }
    r.exec(QStringLiteral("DELETE FROM qzReplicaLog"));
    making.commit();
}

struct Change {
    QString table;
    QString key;
    qlonglong seq = 0;
};

// The partner's changes this side has not taken yet (the last entry of each row).
QList<Change> pendingChanges(ReplicaFile& from, const QString& forPartner, qlonglong after, qlonglong* highest)
{
    QList<Change> out;
    *highest = after;
    from.query(QStringLiteral("SELECT TableName, RowKey, max(Seq) FROM qzReplicaLog WHERE Seq > ?1 AND Origin IS NOT ?2 "
                              "GROUP BY TableName, RowKey ORDER BY max(Seq)"),
               {after, forPartner}, [&](const QVariantList& r) {
                   Change c;
                   c.table = r.value(0).toString();
                   c.key = r.value(1).toString();
                   c.seq = r.value(2).toLongLong();
                   out.append(c);
               });
    const qlonglong top = from.scalar(QStringLiteral("SELECT coalesce(max(Seq), 0) FROM qzReplicaLog")).toLongLong();
    *highest = std::max(after, top);
    return out;
}

// A row of `table` by its key as text, or an empty list when there is none.
QVariantList rowOf(ReplicaFile& f, const QString& table, const QStringList& columns, const QStringList& keys,
                   const QString& key)
{
    QStringList cols;
    for (const QString& c : columns) { cols.append(quoteName(c)); }
    QVariantList out;
    f.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(cols.join(QStringLiteral(", ")), quoteName(table), keyMatch(keys)),
            {key}, [&](const QVariantList& r) {
                if (out.isEmpty()) { out = r; }
            });
    return out;
}

// The fields a replica keeps for its own bookkeeping, no part of a row's data.
bool isBookkeeping(const QString& column)
{
    return column == QLatin1String("InMaster") || column == QLatin1String("DateLastChanged");
}

QString rowText(const QStringList& columns, const QVariantList& row)
{
    if (row.isEmpty()) { return QStringLiteral("(deleted)"); }
    QStringList parts;
    for (int i = 0; i < columns.size(); ++i) {
        if (isBookkeeping(columns[i]) || !showsValuesOf(columns[i])) { continue; }
        if (row[i].isNull()) { continue; }
        parts.append(columns[i] + QStringLiteral(": ") + row[i].toString());
    }
    return parts.join(QStringLiteral("; ")).left(255);
}

// Applies the changes of `from` to `to` in one transaction with the note of
// how far `to` has taken `from`'s log. `skip` holds the changes not to apply
// (rows the other side won). Answers the rows applied.
int applyChanges(ReplicaFile& from, ReplicaFile& to, schema::Db db, const QList<Change>& changes,
                 const QSet<QString>& skip, const QString& fromId, qlonglong upTo)
{
    // The filters of a partial replica: which tables and rows it holds.
    const bool partial = roleOf(to) == 3;
    QHash<QString, QStringList> filters;
    if (partial) {
        to.query(QStringLiteral("SELECT TableName, Criteria FROM qzReplicaFilters ORDER BY Position"), {}, [&](const QVariantList& r) {
            filters[r.value(0).toString().toLower()].append(r.value(1).toString());
        });
    }
    const QStringList targetTables = replicableTables(to, db);
    int applied = 0;
    {
        dao::Transaction applying(to.file());
        // The partner's rows come as they are: not this file's own changes.
        dao::setUnmarkedWrites(to.file(), true);
        to.exec(QStringLiteral("UPDATE qzReplica SET ApplyingFrom = ?1"), {fromId});
        QHash<QString, QStringList> columnsOf;
        for (const Change& c : changes) {
            if (skip.contains(c.table + u'\n' + c.key)) { continue; }
            if (!targetTables.contains(c.table, Qt::CaseInsensitive)) { continue; } // local-only or unknown there
            if (partial && !filters.contains(c.table.toLower())) { continue; }
            const QStringList keys = primaryKeyOf(db, c.table);
            if (!columnsOf.contains(c.table)) {
                const QStringList theirs = to.columns(c.table);
                QStringList both;
                for (const QString& col : from.columns(c.table)) {
                    if (theirs.contains(col, Qt::CaseInsensitive)) { both.append(col); }
                }
                columnsOf.insert(c.table, both);
            }
            const QStringList& cols = columnsOf[c.table];
            const QVariantList row = rowOf(from, c.table, cols, keys, c.key);
            if (row.isEmpty()) {
                to.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteName(c.table), keyMatch(keys)), {c.key});
            } else {
                QStringList names, marks;
                for (int i = 0; i < cols.size(); ++i) {
                    names.append(quoteName(cols[i]));
                    marks.append(QStringLiteral("?%1").arg(i + 1));
                }
                to.exec(QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
                            .arg(quoteName(c.table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                        row);
                if (partial) {
                    // A row its filters do not select leaves the partial replica.
                    QStringList conditions;
                    bool whole = false;
                    for (const QString& crit : filters.value(c.table.toLower())) {
                        if (crit.trimmed().isEmpty()) { whole = true; }
                        else { conditions.append(u'(' + dao::dialect::conditionToSqlite(crit) + u')'); }
                    }
                    if (!whole && !conditions.isEmpty()) {
                        to.exec(QStringLiteral("DELETE FROM %1 WHERE %2 AND NOT (%3)")
                                    .arg(quoteName(c.table), keyMatch(keys), conditions.join(QStringLiteral(" OR "))),
                                {c.key});
                    }
                }
            }
            ++applied;
        }
        to.exec(QStringLiteral("INSERT OR REPLACE INTO qzReplicaPartners (PartnerId, LastSeq) VALUES (?1, ?2)"), {fromId, upTo});
        to.exec(QStringLiteral("UPDATE qzReplica SET ApplyingFrom = '', SyncCount = SyncCount + 1"));
        dao::setUnmarkedWrites(to.file(), false);
        applying.commit();
    }
    return applied;
}

// A hook for tests: called between the two halves of an exchange.
std::function<void()>& betweenHalves()
{
    static std::function<void()> hook;
    return hook;
}

SyncOutcome exchange(const QString& masterPath, const QString& replicaPath)
{
    SyncOutcome outcome;
    ReplicaFile master(masterPath);
    ReplicaFile replica(replicaPath);
    if (roleOf(master) == 0 || roleOf(replica) == 0) {
        failReplica(QStringLiteral("'%1' and '%2' are not both members of a replica set.").arg(masterPath, replicaPath));
    }
    const schema::Db db = dbOfFile(replicaPath);
    const QString masterId = idOf(master), replicaId = idOf(replica);
    const qlonglong masterTook =
        master.scalar(QStringLiteral("SELECT LastSeq FROM qzReplicaPartners WHERE PartnerId = ?1"), {replicaId}).toLongLong();
    const qlonglong replicaTook =
        replica.scalar(QStringLiteral("SELECT LastSeq FROM qzReplicaPartners WHERE PartnerId = ?1"), {masterId}).toLongLong();
    qlonglong replicaTop = 0, masterTop = 0;
    const QList<Change> fromReplica = pendingChanges(replica, masterId, masterTook, &replicaTop);
    const QList<Change> fromMaster = pendingChanges(master, replicaId, replicaTook, &masterTop);

    // Rows both changed: the design master's version wins; the replica's is logged.
    QSet<QString> masterKeys, lost;
    for (const Change& c : fromMaster) { masterKeys.insert(c.table + u'\n' + c.key); }
    const bool logsConflicts = replica.hasTable(QStringLiteral("tblConflicts"));
    // A row both changed, as logged, and as the person is told of it.
    struct Lost {
        Change change;
        QString here, master;
        QString rowName;
        QList<ConflictField> fields;
    };
    QList<Lost> conflictRows;
    for (const Change& c : fromReplica) {
        const QString k = c.table + u'\n' + c.key;
        if (!masterKeys.contains(k)) { continue; }
        lost.insert(k);
        const QStringList cols = replica.columns(c.table);
        const QStringList keys = primaryKeyOf(db, c.table);
        const QVariantList mine = rowOf(replica, c.table, cols, keys, c.key);
        const QVariantList theirs = rowOf(master, c.table, cols, keys, c.key);
        Lost row{c, rowText(cols, mine), rowText(cols, theirs), {}, {}};
        const QVariantList& named = theirs.isEmpty() ? mine : theirs;
        row.rowName = readableRow(keys, [&](const QString& field) {
            for (qsizetype i = 0; i < cols.size() && i < named.size(); ++i) {
                if (cols[i].compare(field, Qt::CaseInsensitive) == 0) { return named[i]; }
            }
            return QVariant();
        });
        // A row deleted on one side has no fields to set against the other's.
        for (qsizetype i = 0; !mine.isEmpty() && !theirs.isEmpty() && i < cols.size(); ++i) {
            if (isBookkeeping(cols[i])) { continue; }
            const QVariant& a = mine[i];
            const QVariant& b = theirs[i];
            if (a.isNull() == b.isNull() && a.toString() == b.toString()) { continue; }
            row.fields.append({cols[i], a.isNull() ? QString() : a.toString(), b.isNull() ? QString() : b.toString()});
        }
        conflictRows.append(row);
    }
    outcome.sent = applyChanges(replica, master, db, fromReplica, lost, replicaId, replicaTop);
    if (betweenHalves()) { betweenHalves()(); }
    outcome.received = applyChanges(master, replica, db, fromMaster, {}, masterId, masterTop);
    if (logsConflicts) {
        const long syncNum = replica.scalar(QStringLiteral("SELECT SyncCount FROM qzReplica")).toLongLong();
        const QString when = DateText::toCanonical(QDateTime::currentDateTime());
        const bool logsFieldNames =
            replica.columns(QStringLiteral("tblConflicts")).contains(QStringLiteral("FieldName"), Qt::CaseInsensitive);
        for (const Lost& row : conflictRows) {
            const Change& c = row.change;
            const QStringList cols = replica.columns(c.table);
            QString guid = c.key;
            if (cols.contains(QStringLiteral("UniqueGUID"), Qt::CaseInsensitive)) {
                const QVariantList found = rowOf(replica, c.table, {QStringLiteral("UniqueGUID")}, primaryKeyOf(db, c.table), c.key);
                if (!found.isEmpty() && !found[0].isNull()) { guid = found[0].toString(); }
            }
            // A replica made before the log named its fields logs them unnamed.
            if (logsFieldNames) {
                replica.exec(QStringLiteral("INSERT OR IGNORE INTO tblConflicts (SyncNum, TableName, UniqueGUID, "
                                            "DateOverWritten, OriginalValue, NewValue, FieldName) VALUES (?1, ?2, ?3, ?4, "
                                            "?5, ?6, ?7)"),
                             {qlonglong(syncNum), c.table, guid.left(50), when, row.here, row.master,
                              conflictFieldNames(row.fields)});
            } else {
                replica.exec(QStringLiteral("INSERT OR IGNORE INTO tblConflicts (SyncNum, TableName, UniqueGUID, "
                                            "DateOverWritten, OriginalValue, NewValue) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
                             {qlonglong(syncNum), c.table, guid.left(50), when, row.here, row.master});
            }
            outcome.conflictRows.append({syncNum, c.table, guid.left(50), row.here, row.master, row.rowName, row.fields});
        }
    }
    outcome.conflicts = int(conflictRows.size());
    return outcome;
}

} // namespace

// For tests: runs `hook` between the exchange's two halves.
void setExchangeHookForTests(std::function<void()> hook)
{
    betweenHalves() = std::move(hook);
}

QList<ReplicaFilter> dataFilters(int locationNum)
{
    static const char* const whole[] = {
        "tblFileStructureHeader", "tblFileStructureDetail", "tblPromotion", "tblPromotionDetail", "tlkpAdTracker",
        "tlkpCommissionScaleHeader", "tlkpCommissionScale", "tlkpCommissionType", "tlkpCreditCardType", "tlkpDistributor",
        "tlkpInstallCode", "tlkpInstallTime", "tlkpLocations", "tlkpManufacturer", "tlkpModel", "tlkpOrderStatusCodes",
        "tlkpProductLine", "tlkpProductTypeCode", "tlkpProgrammingProviders", "tlkpPromotionType", "tlkpPymtType",
        "tlkpSalesmanType", "tlkpScreenTranslation", "tlkpSearchBy", "tlkpSearchType", "tlkpStartofWeekID", "tlkpTaxCodes",
        "tlkpTypeofDwelling", "tlkpState", "tlkpCounty", "tblZipCode"};
    static const char* const located[] = {
        "tblCustomers", "tblOrderHeader", "tblOrderDetail", "tblInventory", "tblInventoryActivity", "tblInvCheckOut",
        "tblPurchases", "tblPayoutInstaller", "tblPayoutInstallerOther", "tblPayoutSalesRep", "tblPayoutSalesRepOther",
        "tblPromotionInstaller", "tblPromotionSalesReps", "tlkpInstaller", "tlkpInstallerZipCodes", "tlkpSalesman",
        "tlkpTaxGroup", "tlkpTaxGroupItems", "tlkpTaxItem"};
    QList<ReplicaFilter> out;
    for (const char* t : whole) { out.append({QString::fromLatin1(t), QString()}); }
    const QString criteria = QStringLiteral("LocationNum = ") + QString::number(qint16(locationNum));
    for (const char* t : located) { out.append({QString::fromLatin1(t), criteria}); }
    return out;
}

QList<ReplicaFilter> systemFilters(int locationNum)
{
    const QString n = QString::number(qint16(locationNum));
    QList<ReplicaFilter> out;
    for (const char* t : {"Databases", "Date_Range", "DBVersion", "MergeDocumentType", "Modules", "Month", "OutputType", "Reports"}) {
        out.append({QString::fromLatin1(t), QString()});
    }
    out.append({QStringLiteral("Company_Info"), QStringLiteral("RecordNum = ") + n});
    out.append({QStringLiteral("Defaults"), QStringLiteral("DefaultModule = ") + n});
    out.append({QStringLiteral("Users"), QStringLiteral("LocationNum = ") + n});
    return out;
}

const QStringList& localDataTables()
{
    static const QStringList tables{
        QStringLiteral("qbQuickBooksCustomers"), QStringLiteral("tblIncomePayments"), QStringLiteral("tblPayments"),
        QStringLiteral("tblPaymentsDirectTV"), QStringLiteral("tblPaymentsDishNetwork"), QStringLiteral("tblPaymentsPegasus"),
        QStringLiteral("tblQBPostBatches"), QStringLiteral("tblUniqueID"), QStringLiteral("tlkpIncomeInCategoryCodes"),
        QStringLiteral("tlkpIncomeInPaymentType"), QStringLiteral("tmpLoadInventory"), QStringLiteral("tblLoginLog")};
    return tables;
}

const QStringList& localSystemTables()
{
    static const QStringList tables{QStringLiteral("Org_Labels"), QStringLiteral("SetupCheckList"),
                                    QStringLiteral("tlkpBarcodeLabel"), QStringLiteral("tmpGenerateBarCodeLabels")};
    return tables;
}

clsJRO::clsJRO() : m_store(gclsData ? administrationOf(*gclsData) : folderAdministration(QString())) {}

void clsJRO::setShopServer(const dao::server::Settings& settings)
{
    m_store = serverAdministration(settings);
}

void clsJRO::requireFolderStore() const
{
    if (m_store->hasReplicaFiles()) { return; }
    failReplica(QStringLiteral("This store's data is on the shop's server %1: replicas of database files and their "
                               "direct synchronisation are for a store whose data is in a folder. Exchange the "
                               "store's changes with the stores' master (Internet Sync) instead.")
                    .arg(m_store->describe()));
}

int clsJRO::replicaType(const QString& path)
{
    ReplicaFile f(path);
    return roleOf(f);
}

void clsJRO::MakeRecordLevelDesignMaster(const QString& sDBPath)
{
    MakeColumnLevelDesignMaster(sDBPath);
}

void clsJRO::MakeColumnLevelDesignMaster(const QString& sDBPath)
{
    requireFolderStore();
    ReplicaFile f(sDBPath);
    if (roleOf(f) != 0) { return; } // already a design master or a replica
    {
        dao::Transaction making(f.file());
        ensureReplicaTables(f);
        f.exec(QStringLiteral("INSERT INTO qzReplica (ReplicaId, Role, Description) VALUES (?1, 1, 'Design Master')"),
               {QUuid::createUuid().toString(QUuid::WithBraces).toUpper()});
        installCapture(f, dbOfFile(sDBPath));
        making.commit();
    }
}

void clsJRO::MakeNewFullReplica(const QString& sDesignMasterNameDBPath, const QString& sReplicaNameDBPath,
                                const QString& sDescription)
{
    requireFolderStore();
    makeReplica(sDesignMasterNameDBPath, sReplicaNameDBPath, sDescription, 2);
}

void clsJRO::CreatePartial(const QString& sDesignMasterNameDBPath, const QString& sReplicaNameDBPath,
                           const QString& sDescription)
{
    requireFolderStore();
    makeReplica(sDesignMasterNameDBPath, sReplicaNameDBPath, sDescription, 3);
}

void clsJRO::AddDataFiltersData(const QString& sDesignMasterNameDBPath, const QString& sReplicaNameDBPath, int iLocationNum)
{
    requireFolderStore();
    addFilters(sDesignMasterNameDBPath, sReplicaNameDBPath, dataFilters(iLocationNum));
    ReplicaFile r(sReplicaNameDBPath);
    r.exec(QStringLiteral("UPDATE qzReplica SET LocationNum = ?1"), {iLocationNum});
}

void clsJRO::AddDataFiltersSystem(const QString& sDesignMasterNameDBPath, const QString& sReplicaNameDBPath,
                                  int iLocationNum)
{
    requireFolderStore();
    addFilters(sDesignMasterNameDBPath, sReplicaNameDBPath, systemFilters(iLocationNum));
    ReplicaFile r(sReplicaNameDBPath);
    r.exec(QStringLiteral("UPDATE qzReplica SET LocationNum = ?1"), {iLocationNum});
}

void clsJRO::addFilters(const QString& sDesignMasterNameDBPath, const QString& sReplicaNameDBPath,
                        const QList<ReplicaFilter>& filters)
{
    requireFolderStore();
    Q_UNUSED(sDesignMasterNameDBPath); // the partial replica was made from it and holds its rows
    ReplicaFile r(sReplicaNameDBPath);
    if (roleOf(r) != 3) { failReplica(QStringLiteral("'%1' is not a partial replica.").arg(sReplicaNameDBPath)); }
    const schema::Db db = dbOfFile(sReplicaNameDBPath);
    {
        dao::Transaction filling(r.file());
        for (const ReplicaFilter& f : filters) {
            r.exec(QStringLiteral("INSERT INTO qzReplicaFilters (TableName, Criteria) VALUES (?1, ?2)"), {f.tableName, f.criteria});
        }
        // Populate: each table keeps the rows its filters select; a table
        // without a filter keeps none.
        QHash<QString, QStringList> byTable;
        r.query(QStringLiteral("SELECT TableName, Criteria FROM qzReplicaFilters ORDER BY Position"), {}, [&](const QVariantList& r) {
            byTable[r.value(0).toString().toLower()].append(r.value(1).toString());
        });
        for (const QString& table : replicableTables(r, db)) {
            const QStringList crits = byTable.value(table.toLower());
            if (crits.isEmpty()) {
                r.exec(QStringLiteral("DELETE FROM %1").arg(quoteName(table)));
                continue;
            }
            QStringList conditions;
            bool whole = false;
            for (const QString& c : crits) {
                if (c.trimmed().isEmpty()) { whole = true; }
                else { conditions.append(u'(' + dao::dialect::conditionToSqlite(c) + u')'); }
            }
            if (!whole) {
                r.exec(QStringLiteral("DELETE FROM %1 WHERE NOT (%2)").arg(quoteName(table), conditions.join(QStringLiteral(" OR "))));
            }
        }
        // Filling the replica is no change of its own to send anywhere.
        r.exec(QStringLiteral("DELETE FROM qzReplicaLog"));
        filling.commit();
    }
}

SyncOutcome clsJRO::TwoWayDirectSync(const QString& sDesignMaster, const QString& sReplica)
{
    requireFolderStore();
    return exchange(sDesignMaster, sReplica);
}

SyncOutcome clsJRO::TwoWayInDirectSync(const QString& sDesignMaster, const QString& sReplica)
{
    requireFolderStore();
    return exchange(sDesignMaster, sReplica);
}

SyncOutcome clsJRO::InternetSync(const QString& sDesignMasterURL, const QString& sReplica)
{
    SyncOutcome outcome;
    try {
        const schema::Db db = dbOfFile(sReplica);
        if (db == schema::Db::Contracts) { return outcome; } // the scanned pages stay at each store
        int location = m_location;
        if (location <= 0 && m_store->hasReplicaFiles()) {
            ReplicaFile r(sReplica);
            if (roleOf(r) == 3) { location = r.scalar(QStringLiteral("SELECT LocationNum FROM qzReplica")).toInt(); }
        }
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime stamp(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
        clsReplication rep(m_masterSet ? m_master : MasterSettings::fromSettings());
        // The replica's file and the other beside it, or on the shop's
        // server the schemas they name.
        const QString folder = QFileInfo(sReplica).absolutePath() + u'/';
        const ExchangeDatabases opened =
            m_store->exchangeDatabases(db == schema::Db::Data ? sReplica : folder + QStringLiteral("DATA.MDB"),
                                       db == schema::Db::System ? sReplica : folder + QStringLiteral("System.MDB"));
        const std::shared_ptr<dao::Database> data = opened.data;
        const std::shared_ptr<dao::Database> system = opened.system;
        rep.useRemote(data, system);
        rep.OpenConnectionToMaster();
        rep.setReplicationDate(stamp);
        rep.setSyncNum(rep.nextSyncNum());
        const auto [pulled, pushed] = rep.synchronise(sourceOf(db), location);
        outcome.received = pulled.inserted + pulled.updated + pulled.merged;
        outcome.sent = pushed.inserted + pushed.updated;
        outcome.conflicts = pulled.conflicts;
        outcome.waiting = pushed.waiting;
        outcome.syncNum = rep.SyncNum();
        outcome.conflictRows = rep.conflicts();
        for (const ReplicationResult* r : {&pulled, &pushed}) {
            if (!r->ok && outcome.ok) {
                outcome.ok = false;
                outcome.error = r->error;
            }
        }
        data->Close();
        system->Close();
    } catch (const AppError& e) {
        outcome.ok = false;
        outcome.error = e.description();
    }
    if (!outcome.ok) { outcome.error = QStringLiteral("%1 (%2)").arg(outcome.error, sDesignMasterURL); }
    return outcome;
}

void clsJRO::SetLocalData(const QString& sDesignMasterNameDBPath)
{
    requireFolderStore();
    ReplicaFile f(sDesignMasterNameDBPath);
    ensureReplicaTables(f);
    for (const QString& t : localDataTables()) {
        f.exec(QStringLiteral("INSERT OR IGNORE INTO qzLocalTables (TableName) VALUES (?1)"), {t});
        dropCapture(f, t);
    }
}

void clsJRO::SetLocalSystem(const QString& sDesignMasterNameDBPath)
{
    requireFolderStore();
    ReplicaFile f(sDesignMasterNameDBPath);
    ensureReplicaTables(f);
    for (const QString& t : localSystemTables()) {
        f.exec(QStringLiteral("INSERT OR IGNORE INTO qzLocalTables (TableName) VALUES (?1)"), {t});
        dropCapture(f, t);
    }
}

} // namespace replication
