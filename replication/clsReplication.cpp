#include "replication/clsReplication.h"

#include "core/Globals.h"
#include "core/clsData.h"
#include "platform/dao/ChangeMarks.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/DateText.h"
#include "replication/MasterSchema.h"
#include "replication/ReplicationSet.h"
#include "replication/StoreBook.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSaveFile>
#include <QtCore/QXmlStreamWriter>

namespace replication {

namespace {

// Rows read from the master a page at a time, each page one store transaction.
constexpr int kPullPage = 1000;
// Rows sent to the master in one master transaction.
constexpr int kPushBatch = 200;

// One row as read from the store or the master (the master names its
// columns in lower case: names are compared without regard to case).
struct RowValues {
    QStringList names;
    QVariantList values;

    int indexOf(const QString& name) const
    {
        for (int i = 0; i < names.size(); ++i) {
            if (names[i].compare(name, Qt::CaseInsensitive) == 0) { return i; }
        }
        return -1;
    }
    QVariant value(const QString& name) const
    {
        const int i = indexOf(name);
        return i < 0 ? QVariant() : values[i];
    }
    bool has(const QString& name) const { return indexOf(name) >= 0; }
};

QList<RowValues> readStore(dao::Database& db, const QString& sql, const QVariantMap& params)
{
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot, 0, params);
    QStringList names;
    for (int i = 0; i < rs->FieldCount(); ++i) { names.append(rs->Fields(i).Name()); }
    QList<RowValues> rows;
    while (!rs->EOF_()) {
        RowValues row;
        row.names = names;
        for (int i = 0; i < names.size(); ++i) { row.values.append(rs->Fields(i).Value()); }
        rows.append(row);
        rs->MoveNext();
    }
    rs->Close();
    return rows;
}

QList<RowValues> fromMaster(const std::optional<MasterRows>& rows)
{
    QList<RowValues> out;
    if (!rows) { return out; }
    for (const QVariantList& r : rows->rows) { out.append(RowValues{rows->columns, r}); }
    return out;
}

QString bracket(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return u'[' + n + u']';
}

bool is(const QString& name, const char* field)
{
    return name.compare(QLatin1String(field), Qt::CaseInsensitive) == 0;
}

// The three fields the replication keeps for itself: never compared, never a conflict.
bool isReplicationField(const QString& name)
{
    return is(name, "InMaster") || is(name, "DateLastChanged") || is(name, "UniqueGUID");
}

// The row's key as the store keeps it in its bookkeeping.
QString rowKeyOf(const CarriedTable& t, const RowValues& row)
{
    QJsonArray key;
    for (const QString& f : t.key) {
        const schema::CatalogueField* field = t.field(f);
        const auto text = canonicalValue(row.value(f), field ? field->type : 0);
        key.append(text ? QJsonValue(*text) : QJsonValue());
    }
    return QString::fromUtf8(QJsonDocument(key).toJson(QJsonDocument::Compact));
}

// The store's rows that the given rows' keys name, by row key: a few
// statements for a page rather than one a row.
QHash<QString, RowValues> storeRowsByKey(dao::Database& db, const CarriedTable& t, const QList<RowValues>& rows)
{
    QHash<QString, RowValues> out;
    constexpr qsizetype kChunk = 100;
    for (qsizetype start = 0; start < rows.size(); start += kChunk) {
        QVariantMap values;
        QStringList alternatives;
        const qsizetype end = std::min(rows.size(), start + kChunk);
        for (qsizetype r = start; r < end; ++r) {
            QStringList terms;
            for (int k = 0; k < t.key.size(); ++k) {
                const QString p = QStringLiteral("r%1k%2").arg(r - start).arg(k);
                terms.append(bracket(t.key[k]) + QStringLiteral(" = :") + p);
                values.insert(p, rows[r].value(t.key[k]));
            }
            alternatives.append(u'(' + terms.join(QStringLiteral(" AND ")) + u')');
        }
        for (const RowValues& row :
             readStore(db, QStringLiteral("SELECT * FROM %1 WHERE %2").arg(bracket(t.name), alternatives.join(QStringLiteral(" OR "))),
                       values)) {
            out.insert(rowKeyOf(t, row), row);
        }
    }
    return out;
}

// The row's data (every field but the replication's own) in its one text form.
QJsonObject imageOf(const CarriedTable& t, const RowValues& row)
{
    QJsonObject out;
    for (const schema::CatalogueField& f : t.fields) {
        if (isReplicationField(f.name)) { continue; }
        const auto text = canonicalValue(row.value(f.name), f.type);
        out.insert(f.name, text ? QJsonValue(*text) : QJsonValue());
    }
    return out;
}

// "[a] = :k0 AND [b] = :k1" over the table's key, values from the row.
QString keyCondition(const CarriedTable& t, const RowValues& row, QVariantMap& values)
{
    QStringList terms;
    for (int i = 0; i < t.key.size(); ++i) {
        const QString p = QStringLiteral("k%1").arg(i);
        terms.append(bracket(t.key[i]) + QStringLiteral(" = :") + p);
        values.insert(p, row.value(t.key[i]));
    }
    return terms.join(QStringLiteral(" AND "));
}

QString textOf(const QJsonValue& v)
{
    return v.isNull() || v.isUndefined() ? QStringLiteral("NULL") : v.toString();
}

// The conflict log keeps one row per row and run: several fields are named
// in it one after the other ("City: Denton; Phone: 555"), one alone plainly.
QString conflictText(const QList<std::pair<QString, QString>>& fields)
{
    if (fields.size() == 1) { return fields.first().second.left(255); }
    QStringList parts;
    for (const auto& [name, value] : fields) { parts.append(name + QStringLiteral(": ") + value); }
    return parts.join(QStringLiteral("; ")).left(255);
}

// A conflict row, the same at the store and at the master.
const QString kLogConflict = QStringLiteral("INSERT INTO tblConflicts (SyncNum, TableName, UniqueGUID, DateOverWritten, "
                                            "OriginalValue, NewValue) VALUES (:n, :t, :g, :d, :o, :v)");

QVariantMap conflictValues(const ConflictRow& c, const QString& stamp)
{
    return {{QStringLiteral("n"), qlonglong(c.syncNum)}, {QStringLiteral("t"), c.tableName},
            {QStringLiteral("g"), c.uniqueGUID},         {QStringLiteral("d"), stamp},
            {QStringLiteral("o"), c.originalValue},      {QStringLiteral("v"), c.newValue}};
}

struct Sent {
    RowValues row;
    QString rowKey;
    QJsonObject image;
    qlonglong version = 0;
};

} // namespace

void ReplicationResult::add(const ReplicationResult& other)
{
    if (ok && !other.ok) {
        ok = false;
        error = other.error;
        procedure = other.procedure;
    }
    inserted += other.inserted;
    updated += other.updated;
    merged += other.merged;
    conflicts += other.conflicts;
    failed += other.failed;
    waiting += other.waiting;
}

clsReplication::clsReplication(MasterSettings settings) : m_settings(std::move(settings)) {}
clsReplication::~clsReplication() = default;

bool clsReplication::OpenConnectionToRemote(const QString& folder)
{
    if (m_localOpened) { return false; }
    QString path = folder;
    if (path.isEmpty() && gclsData) { path = gclsData->DBPath(); }
    if (!path.isEmpty() && !path.endsWith(u'/')) { path += u'/'; }
    m_data = dao::Database::open(path + QStringLiteral("DATA.MDB"));
    m_system = dao::Database::open(path + QStringLiteral("System.MDB"));
    m_localOpened = true;
    return false;
}

void clsReplication::useRemote(std::shared_ptr<dao::Database> data, std::shared_ptr<dao::Database> system)
{
    m_data = std::move(data);
    m_system = std::move(system);
    m_localOpened = true;
}

bool clsReplication::OpenConnectionToMaster()
{
    if (m_masterOpened) { return false; }
    m_masterOpened = true;
    m_master = std::make_unique<MasterLink>(m_settings);
    return false;
}

std::shared_ptr<dao::Database> clsReplication::localOf(const QString& odbcSource) const
{
    return odbcSource == QLatin1String("dbData") ? m_data : m_system;
}

long clsReplication::nextSyncNum()
{
    if (!m_data) { return 1; }
    auto rs = m_data->OpenRecordset(QStringLiteral("SELECT Max(SyncNum) FROM tblConflicts"), dao::dbOpenSnapshot);
    const long last = rs->EOF_() ? 0 : rs->Fields(0).Value().toLongLong();
    rs->Close();
    return last + 1;
}

qlonglong clsReplication::masterHighWater(const QString& odbcSource)
{
    // Every change the master takes holds the version lock (shared) until it
    // commits: with the lock held alone for a moment, every version up to the
    // sequence's last one is committed or gone, and every later one is higher.
    m_master->begin(odbcSource);
    std::optional<MasterRows> rows;
    try {
        m_master->QueryMaster(odbcSource, QStringLiteral("SELECT pg_advisory_xact_lock(:k)"),
                              {{QStringLiteral("k"), masterVersionLock(dbOfSource(odbcSource))}});
        rows = m_master->QueryMaster(odbcSource, QStringLiteral("SELECT last_value, is_called FROM qz_version"));
        m_master->commit(odbcSource);
    } catch (...) {
        m_master->rollback(odbcSource);
        throw;
    }
    if (!rows) { return 0; }
    const qlonglong last = rows->value(0, QStringLiteral("last_value")).toLongLong();
    return rows->value(0, QStringLiteral("is_called")).toInt() != 0 ? last : last - 1;
}

void clsReplication::sendConflicts(const QString& odbcSource, const QList<ConflictRow>& rows)
{
    Q_UNUSED(odbcSource); // the master's conflict log is the data source's, as the store's is
    const QString source = QStringLiteral("dbData");
    const QString stamp = DateText::toCanonical(m_replicationDate);
    m_master->begin(source);
    try {
        for (const ConflictRow& c : rows) {
            // Sent again by a rerun, it is there already.
            m_master->ExecuteOnMaster(source, kLogConflict + QStringLiteral(" ON CONFLICT DO NOTHING"), conflictValues(c, stamp));
        }
        m_master->commit(source);
    } catch (...) {
        m_master->rollback(source);
        throw;
    }
}

ReplicationResult clsReplication::pull(const CarriedTable& t, const QString& odbcSource, int location)
{
    ReplicationResult result;
    result.procedure = QStringLiteral("clsReplication.ReplicateChangesFromMaster");
    const auto local = localOf(odbcSource);
    const bool ownLocation = location >= 1 && !t.sharedByAllStores();
    const int bookLocation = ownLocation ? location : 0;
    const QString stamp = DateText::toCanonical(m_replicationDate);
    try {
        if (!m_master || !local || !m_data) {
            dao::raiseWith(dao::Err::ObjectClosed, QStringLiteral("The replication is not open."));
        }
        StoreBook book(local);
        book.ensure();
        qlonglong from = book.seen(t.name, bookLocation);
        const qlonglong upTo = masterHighWater(odbcSource);
        if (upTo <= from) { return result; }
        QStringList fieldNames;
        for (const schema::CatalogueField& f : t.fields) { fieldNames.append(f.name); }
        for (;;) {
            QVariantMap window{{QStringLiteral("from"), from}, {QStringLiteral("upto"), upTo}};
            QString sql = QStringLiteral("SELECT * FROM %1 WHERE masterversion > :from AND masterversion <= :upto")
                              .arg(bracket(t.name));
            if (ownLocation) {
                sql += QStringLiteral(" AND %1 = :loc").arg(bracket(t.locationField));
                window.insert(QStringLiteral("loc"), location);
            }
            sql += QStringLiteral(" ORDER BY masterversion LIMIT %1").arg(kPullPage);
            const QList<RowValues> page = fromMaster(m_master->QueryMaster(odbcSource, sql, window));
            const bool last = page.size() < kPullPage;
            QList<ConflictRow> pageConflicts;
            QList<std::pair<QString, BaseRow>> bases;
            ReplicationResult counted;
            {
                // The page is written whole or not at all; the pull's own
                // writes are no changes of this store to send back.
                dao::Transaction transaction(*local);
                dao::UnmarkedWrites unmarked(*local);
                std::optional<dao::Transaction> logTransaction;
                if (m_data != local) { logTransaction.emplace(*m_data); }
                // The page's rows as the store has them, and as last exchanged,
                // read under the store's write lock.
                QStringList pageKeys;
                for (const RowValues& m : page) { pageKeys.append(rowKeyOf(t, m)); }
                const QHash<QString, BaseRow> pageBases = book.bases(t.name, pageKeys);
                const QHash<QString, RowValues> pageRows = storeRowsByKey(*local, t, page);
                for (const RowValues& m : page) {
                    const qlonglong version = m.value(QStringLiteral("masterversion")).toLongLong();
                    from = std::max(from, version);
                    const QString rowKey = rowKeyOf(t, m);
                    std::optional<BaseRow> base;
                    if (const auto b = pageBases.constFind(rowKey); b != pageBases.cend()) { base = *b; }
                    if (base && base->version == version) { continue; } // this store has that version
                    QVariantMap keyValues;
                    const QString criteria = keyCondition(t, m, keyValues);
                    std::optional<RowValues> found;
                    if (const auto r = pageRows.constFind(rowKey); r != pageRows.cend()) { found = *r; }
                    const QJsonObject theirs = imageOf(t, m);
                    bases.append({rowKey, BaseRow{version, theirs}});
                    if (!found) {
                        QStringList names, params;
                        QVariantMap values;
                        for (int i = 0; i < fieldNames.size(); ++i) {
                            const QString p = QStringLiteral("c%1").arg(i);
                            names.append(bracket(fieldNames[i]));
                            params.append(u':' + p);
                            values.insert(p, is(fieldNames[i], "InMaster") ? QVariant(-1) : m.value(fieldNames[i]));
                        }
                        local->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(bracket(t.name), names.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
                                       values);
                        ++counted.inserted;
                        continue;
                    }
                    const RowValues& s = *found;
                    const QJsonObject mine = imageOf(t, s);
                    const bool pending = t.marked ? s.value(QStringLiteral("InMaster")).toInt() == 0
                                                  : mine != (base ? base->values : theirs);
                    if (!t.marked && mine == theirs) { continue; } // the same row on both sides
                    QStringList sets;
                    QVariantMap values = keyValues;
                    int n = 0;
                    auto assign = [&](const QString& field, const QVariant& value) {
                        const QString p = QStringLiteral("c%1").arg(n++);
                        sets.append(bracket(field) + QStringLiteral(" = :") + p);
                        values.insert(p, value);
                    };
                    bool stillPending = false;
                    QList<std::pair<QString, QString>> mineLost, theirsKept;
                    for (const schema::CatalogueField& f : t.fields) {
                        if (t.key.contains(f.name, Qt::CaseInsensitive) || isReplicationField(f.name)) { continue; }
                        if (!pending) {
                            assign(f.name, m.value(f.name));
                            continue;
                        }
                        const QJsonValue b = base ? base->values.value(f.name) : QJsonValue(QJsonValue::Undefined);
                        const QJsonValue sv = mine.value(f.name), mv = theirs.value(f.name);
                        if (sv == mv) { continue; }
                        if (base && sv == b) {
                            assign(f.name, m.value(f.name)); // only the master changed it
                        } else if (base && mv == b) {
                            stillPending = true;             // only this store changed it: the push sends it
                        } else {
                            // Both changed it: the master's value stands, this store's is logged.
                            assign(f.name, m.value(f.name));
                            mineLost.append({f.name, textOf(sv)});
                            theirsKept.append({f.name, textOf(mv)});
                        }
                    }
                    if (t.marked) {
                        if (!pending) {
                            assign(QStringLiteral("DateLastChanged"), m.value(QStringLiteral("DateLastChanged")));
                            assign(QStringLiteral("UniqueGUID"), m.value(QStringLiteral("UniqueGUID")));
                            assign(QStringLiteral("InMaster"), -1);
                        } else {
                            assign(QStringLiteral("DateLastChanged"), stamp);
                            assign(QStringLiteral("InMaster"), stillPending ? 0 : -1);
                        }
                    }
                    if (!sets.isEmpty()) {
                        local->Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                           .arg(bracket(t.name), sets.join(QStringLiteral(", ")), criteria),
                                       values);
                    }
                    ++(pending ? counted.merged : counted.updated);
                    if (!mineLost.isEmpty()) {
                        ConflictRow c;
                        c.syncNum = m_syncNum;
                        c.tableName = t.name;
                        const QVariant guid = m.value(QStringLiteral("UniqueGUID"));
                        c.uniqueGUID = (guid.isNull() || guid.toString().isEmpty() ? rowKey : guid.toString()).left(50);
                        c.originalValue = conflictText(mineLost);
                        c.newValue = conflictText(theirsKept);
                        m_data->Execute(kLogConflict, conflictValues(c, stamp));
                        pageConflicts.append(c);
                        ++counted.conflicts;
                    }
                }
                book.setBases(t.name, bases);
                book.setSeen(t.name, bookLocation, last ? upTo : from);
                unmarked.end();
                if (logTransaction) { logTransaction->commit(); }
                transaction.commit();
            }
            result.add(counted);
            m_conflicts.append(pageConflicts);
            // What this store lost goes to the master's conflict log as well,
            // once the store's side stands.
            if (!pageConflicts.isEmpty()) { sendConflicts(odbcSource, pageConflicts); }
            if (last) { break; }
        }
    } catch (const AppError& e) {
        result.ok = false;
        result.error = e.description();
    } catch (const std::exception& e) {
        result.ok = false;
        result.error = QString::fromUtf8(e.what());
    }
    return result;
}

ReplicationResult clsReplication::push(const CarriedTable& t, const QString& odbcSource, int location)
{
    ReplicationResult result;
    result.procedure = QStringLiteral("clsReplication.ReplicateChangesFromRemote");
    const auto local = localOf(odbcSource);
    const bool ownLocation = location >= 1 && !t.sharedByAllStores();
    const int bookLocation = ownLocation ? location : 0;
    QList<RowValues> pending;
    QHash<QString, BaseRow> bases;
    try {
        if (!m_master || !local) { dao::raiseWith(dao::Err::ObjectClosed, QStringLiteral("The replication is not open.")); }
        StoreBook book(local);
        book.ensure();
        QVariantMap params;
        QStringList conditions;
        if (ownLocation) {
            conditions.append(bracket(t.locationField) + QStringLiteral(" = :loc"));
            params.insert(QStringLiteral("loc"), location);
        }
        if (t.marked) { conditions.append(QStringLiteral("(InMaster = 0 OR InMaster Is Null)")); }
        QString sql = QStringLiteral("SELECT * FROM %1").arg(bracket(t.name));
        if (!conditions.isEmpty()) { sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND ")); }
        const QList<RowValues> rows = readStore(*local, sql, params);
        if (t.marked) {
            QStringList keys;
            for (const RowValues& row : rows) { keys.append(rowKeyOf(t, row)); }
            bases = book.bases(t.name, keys);
            pending = rows;
        } else {
            // Without the database's mark: a row differs from the row as last exchanged.
            bases = book.bases(t.name);
            for (const RowValues& row : rows) {
                const auto b = bases.constFind(rowKeyOf(t, row));
                if (b == bases.cend() || b->values != imageOf(t, row)) { pending.append(row); }
            }
        }
    } catch (const AppError& e) {
        result.ok = false;
        result.error = e.description();
        return result;
    }
    QStringList fieldNames;
    for (const schema::CatalogueField& f : t.fields) { fieldNames.append(f.name); }
    QStringList keyNames;
    for (const QString& k : t.key) { keyNames.append(bracket(k)); }
    // The values of a new row as the master takes it: the row as the store has
    // it, InMaster false.
    auto insertValues = [&](const RowValues& row, int n, QVariantMap& values) {
        QStringList params;
        for (int i = 0; i < fieldNames.size(); ++i) {
            const QString p = QStringLiteral("r%1c%2").arg(n).arg(i);
            params.append(u':' + p);
            values.insert(p, is(fieldNames[i], "InMaster") ? QVariant(0) : row.value(fieldNames[i]));
        }
        return u'(' + params.join(QStringLiteral(", ")) + u')';
    };
    auto insertSql = [&](const QStringList& rows) {
        QStringList names;
        for (const QString& f : fieldNames) { names.append(bracket(f)); }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3 ON CONFLICT DO NOTHING RETURNING %4, masterversion")
            .arg(bracket(t.name), names.join(QStringLiteral(", ")), rows.join(QStringLiteral(", ")),
                 keyNames.join(QStringLiteral(", ")));
    };
    // New rows go in one statement a batch, within the master's limit of bound values.
    const int batchSize = int(std::clamp<qsizetype>(30000 / std::max<qsizetype>(1, fieldNames.size()), 1, kPushBatch));
    for (qsizetype start = 0; start < pending.size(); start += batchSize) {
        const QList<RowValues> batch = pending.mid(start, batchSize);
        QList<Sent> sent;
        ReplicationResult counted;
        counted.procedure = result.procedure;
        bool unknownAtMaster = false; // the master holds a row this store never had from it
        QList<const RowValues*> fresh, known;
        for (const RowValues& row : batch) {
            (bases.contains(rowKeyOf(t, row)) ? known : fresh).append(&row);
        }
        // The rows the master answered for, by key; the others of `asked` it held already.
        auto took = [&](const std::optional<MasterRows>& answer, const QList<const RowValues*>& asked) {
            QHash<QString, qlonglong> versions;
            for (const RowValues& r : fromMaster(answer)) {
                versions.insert(rowKeyOf(t, r), r.value(QStringLiteral("masterversion")).toLongLong());
            }
            for (const RowValues* row : asked) {
                const QString rowKey = rowKeyOf(t, *row);
                const auto v = versions.constFind(rowKey);
                if (v == versions.cend()) {
                    unknownAtMaster = true;
                    ++counted.waiting;
                    continue;
                }
                sent.append(Sent{*row, rowKey, imageOf(t, *row), *v});
                ++counted.inserted;
            }
        };
        auto failedRow = [&](const AppError& e) {
            ++counted.failed;
            if (counted.ok) {
                counted.ok = false;
                counted.error = e.description();
            }
        };
        try {
            m_master->begin(odbcSource);
            try {
                if (!fresh.isEmpty()) {
                    bool together = true;
                    m_master->ExecuteOnMaster(odbcSource, QStringLiteral("SAVEPOINT qz_rows"));
                    try {
                        QVariantMap values;
                        QStringList rows;
                        for (int n = 0; n < fresh.size(); ++n) { rows.append(insertValues(*fresh[n], n, values)); }
                        took(m_master->QueryMaster(odbcSource, insertSql(rows), values), fresh);
                        m_master->ExecuteOnMaster(odbcSource, QStringLiteral("RELEASE SAVEPOINT qz_rows"));
                    } catch (const AppError&) {
                        together = false;
                        m_master->ExecuteOnMaster(odbcSource, QStringLiteral("ROLLBACK TO SAVEPOINT qz_rows"));
                    }
                    // A row the master refuses: each row on its own, so that the
                    // others go and the refused one is named.
                    for (int n = 0; !together && n < fresh.size(); ++n) {
                        m_master->ExecuteOnMaster(odbcSource, QStringLiteral("SAVEPOINT qz_row"));
                        try {
                            QVariantMap values;
                            const QString row = insertValues(*fresh[n], 0, values);
                            took(m_master->QueryMaster(odbcSource, insertSql({row}), values), {fresh[n]});
                            m_master->ExecuteOnMaster(odbcSource, QStringLiteral("RELEASE SAVEPOINT qz_row"));
                        } catch (const AppError& e) {
                            m_master->ExecuteOnMaster(odbcSource, QStringLiteral("ROLLBACK TO SAVEPOINT qz_row"));
                            failedRow(e);
                        }
                    }
                }
                for (const RowValues* row : known) {
                    const QString rowKey = rowKeyOf(t, *row);
                    const BaseRow& b = bases[rowKey];
                    m_master->ExecuteOnMaster(odbcSource, QStringLiteral("SAVEPOINT qz_row"));
                    try {
                        // Only over the version this store started from.
                        QVariantMap values;
                        QStringList sets;
                        for (int i = 0; i < fieldNames.size(); ++i) {
                            const QString& f = fieldNames[i];
                            if (t.key.contains(f, Qt::CaseInsensitive) || is(f, "InMaster") || is(f, "UniqueGUID")) { continue; }
                            const QString p = QStringLiteral("c%1").arg(i);
                            sets.append(bracket(f) + QStringLiteral(" = :") + p);
                            values.insert(p, row->value(f));
                        }
                        const QString criteria = keyCondition(t, *row, values);
                        values.insert(QStringLiteral("v"), b.version);
                        const std::optional<MasterRows> taken = m_master->QueryMaster(
                            odbcSource,
                            QStringLiteral("UPDATE %1 SET %2 WHERE %3 AND masterversion = :v RETURNING masterversion")
                                .arg(bracket(t.name), sets.join(QStringLiteral(", ")), criteria),
                            values);
                        m_master->ExecuteOnMaster(odbcSource, QStringLiteral("RELEASE SAVEPOINT qz_row"));
                        if (taken) {
                            sent.append(Sent{*row, rowKey, imageOf(t, *row), taken->rows.first().first().toLongLong()});
                            ++counted.updated;
                        } else {
                            ++counted.waiting; // changed at the master since: the next pull merges it
                        }
                    } catch (const AppError& e) {
                        // This row stays pending; the others of the batch go on.
                        m_master->ExecuteOnMaster(odbcSource, QStringLiteral("ROLLBACK TO SAVEPOINT qz_row"));
                        failedRow(e);
                    }
                }
                m_master->commit(odbcSource);
            } catch (...) {
                m_master->rollback(odbcSource);
                throw;
            }
        } catch (const AppError& e) {
            // Nothing of the batch reached the master: every row stays pending.
            result.failed += int(batch.size());
            result.ok = false;
            result.error = e.description();
            return result;
        }
        result.add(counted);
        // The master has taken them: this store notes the version it sent, and
        // a row still as it was sent is held by the master. A row changed again
        // meanwhile stays pending for the next run.
        try {
            StoreBook book(local);
            dao::Transaction transaction(*local);
            dao::UnmarkedWrites unmarked(*local);
            QList<RowValues> sentRows;
            for (const Sent& s : sent) { sentRows.append(s.row); }
            // Read again under the store's write lock: what was sent is what stands.
            const QHash<QString, RowValues> now = t.marked ? storeRowsByKey(*local, t, sentRows) : QHash<QString, RowValues>{};
            QList<QVariantList> held;
            QList<std::pair<QString, BaseRow>> sentBases;
            for (const Sent& s : sent) {
                sentBases.append({s.rowKey, BaseRow{s.version, s.image}});
                if (!t.marked) { continue; } // a later change shows against the base
                const auto row = now.constFind(s.rowKey);
                const bool unchanged = row != now.cend() && imageOf(t, *row) == s.image
                    && canonicalValue(row->value(QStringLiteral("DateLastChanged")), dao::dbDate)
                        == canonicalValue(s.row.value(QStringLiteral("DateLastChanged")), dao::dbDate);
                if (!unchanged) { continue; }
                QVariantList key;
                for (const QString& k : t.key) { key.append(s.row.value(k)); }
                held.append(key);
            }
            if (!held.isEmpty()) {
                QStringList terms;
                for (int k = 0; k < t.key.size(); ++k) { terms.append(bracket(t.key[k]) + QStringLiteral(" = :k%1").arg(k)); }
                local->ExecuteEachByPosition(QStringLiteral("UPDATE %1 SET InMaster = -1 WHERE %2")
                                                 .arg(bracket(t.name), terms.join(QStringLiteral(" AND "))),
                                             held);
            }
            book.setBases(t.name, sentBases);
            // The next pull reads the table again from the start, to take up
            // the rows the master turned out to hold already.
            if (unknownAtMaster) { book.setSeen(t.name, bookLocation, 0); }
            unmarked.end();
            transaction.commit();
        } catch (const AppError& e) {
            // The master holds the rows; the next run finds them its own again.
            result.ok = false;
            result.error = e.description();
            return result;
        }
    }
    return result;
}

namespace {

// What a run answers for a table synchronisation does not carry: refused
// before anything changes.
ReplicationResult notCarried(const QString& procedure, const QString& table)
{
    ReplicationResult result;
    result.procedure = procedure;
    result.ok = false;
    result.error =
        QStringLiteral("The table %1 is not carried between the stores; it is not replicated record by record.").arg(table);
    return result;
}

} // namespace

ReplicationResult clsReplication::ReplicateChangesFromMaster(const QString& odbcSource, const QString& sTableName,
                                                             bool bMultiFiltered, int iLocationNum,
                                                             const QDateTime& dDateLastReplicated)
{
    Q_UNUSED(bMultiFiltered); // every look-up goes by the row's key
    Q_UNUSED(dDateLastReplicated);
    const CarriedTable* t = carriedTable(odbcSource, sTableName);
    if (!t) { return notCarried(QStringLiteral("clsReplication.ReplicateChangesFromMaster"), sTableName); }
    return pull(*t, odbcSource, iLocationNum);
}

ReplicationResult clsReplication::ReplicateChangesFromRemote(const QString& odbcSource, const QString& sTableName,
                                                             bool bMultiFiltered, int iLocationNum,
                                                             const QDateTime& dDateLastReplicated)
{
    Q_UNUSED(bMultiFiltered);
    Q_UNUSED(dDateLastReplicated);
    const CarriedTable* t = carriedTable(odbcSource, sTableName);
    if (!t) { return notCarried(QStringLiteral("clsReplication.ReplicateChangesFromRemote"), sTableName); }
    return push(*t, odbcSource, iLocationNum);
}

std::pair<ReplicationResult, ReplicationResult> clsReplication::synchronise(const QString& odbcSource, int iLocationNum)
{
    ReplicationResult pulled, pushed;
    pulled.procedure = QStringLiteral("clsReplication.ReplicateChangesFromMaster");
    pushed.procedure = QStringLiteral("clsReplication.ReplicateChangesFromRemote");
    for (const CarriedTable& t : carriedTables(dbOfSource(odbcSource))) {
        ReplicationResult in = pull(t, odbcSource, iLocationNum);
        if (!in.ok) { in.error = QStringLiteral("%1: %2").arg(t.name, in.error); }
        pulled.add(in);
        ReplicationResult out = push(t, odbcSource, iLocationNum);
        if (!out.ok) { out.error = QStringLiteral("%1: %2").arg(t.name, out.error); }
        pushed.add(out);
    }
    return {pulled, pushed};
}

void clsReplication::CreateXMLFile(const QString& odbcSource, const QString& sSql, const QString& sXMLFile)
{
    const auto local = localOf(odbcSource);
    if (!local) { dao::raiseWith(dao::Err::ObjectClosed, QStringLiteral("The store's database is not open.")); }
    auto rs = local->OpenRecordset(sSql, dao::dbOpenSnapshot);
    QSaveFile file(sXMLFile);
    if (!file.open(QIODevice::WriteOnly)) {
        raiseRuntimeError(RuntimeError::PathNotFound, QStringLiteral("clsReplication.CreateXMLFile"));
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartElement(QStringLiteral("xml"));
    xml.writeNamespace(QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"), QStringLiteral("s"));
    xml.writeNamespace(QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882"), QStringLiteral("dt"));
    xml.writeNamespace(QStringLiteral("urn:schemas-microsoft-com:rowset"), QStringLiteral("rs"));
    xml.writeNamespace(QStringLiteral("#RowsetSchema"), QStringLiteral("z"));
    xml.writeStartElement(QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"), QStringLiteral("Schema"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("RowsetSchema"));
    xml.writeStartElement(QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"), QStringLiteral("ElementType"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("row"));
    xml.writeAttribute(QStringLiteral("content"), QStringLiteral("eltOnly"));
    const int count = rs->FieldCount();
    for (int i = 0; i < count; ++i) {
        dao::Field& f = rs->Fields(i);
        xml.writeStartElement(QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"), QStringLiteral("AttributeType"));
        xml.writeAttribute(QStringLiteral("name"), f.Name());
        xml.writeAttribute(QStringLiteral("urn:schemas-microsoft-com:rowset"), QStringLiteral("number"), QString::number(i + 1));
        xml.writeEmptyElement(QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"), QStringLiteral("datatype"));
        QString type;
        switch (f.Type()) {
        case dao::dbBoolean: type = QStringLiteral("boolean"); break;
        case dao::dbByte: type = QStringLiteral("ui1"); break;
        case dao::dbInteger: type = QStringLiteral("i2"); break;
        case dao::dbLong: type = QStringLiteral("int"); break;
        case dao::dbCurrency: type = QStringLiteral("number"); break;
        case dao::dbSingle:
        case dao::dbDouble: type = QStringLiteral("float"); break;
        case dao::dbDate: type = QStringLiteral("dateTime"); break;
        case dao::dbBinary:
        case dao::dbLongBinary: type = QStringLiteral("bin.hex"); break;
        default: type = QStringLiteral("string"); break;
        }
        xml.writeAttribute(QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882"), QStringLiteral("type"), type);
        xml.writeEndElement();
    }
    xml.writeEmptyElement(QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"), QStringLiteral("extends"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("rs:rowbase"));
    xml.writeEndElement(); // ElementType
    xml.writeEndElement(); // Schema
    xml.writeStartElement(QStringLiteral("urn:schemas-microsoft-com:rowset"), QStringLiteral("data"));
    while (!rs->EOF_()) {
        xml.writeEmptyElement(QStringLiteral("#RowsetSchema"), QStringLiteral("row"));
        for (int i = 0; i < count; ++i) {
            const QVariant v = rs->Fields(i).Value();
            if (!v.isValid() || v.isNull()) { continue; } // a Null is left out
            const QString text = v.metaType().id() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                          : v.toString();
            xml.writeAttribute(rs->Fields(i).Name(), text);
        }
        rs->MoveNext();
    }
    rs->Close();
    xml.writeEndElement(); // data
    xml.writeEndElement(); // xml
    xml.writeEndDocument();
    if (!file.commit()) { raiseRuntimeError(RuntimeError::PathNotFound, QStringLiteral("clsReplication.CreateXMLFile")); }
}

} // namespace replication
