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
// Rows sent to the master in one master transaction (and one statement).
constexpr int kPushBatch = 2000;

bool is(const QString& name, const char* field)
{
    return name.compare(QLatin1String(field), Qt::CaseInsensitive) == 0;
}

// The three fields the replication keeps for itself: never compared, never a conflict.
bool isReplicationField(const QString& name)
{
    return is(name, "InMaster") || is(name, "DateLastChanged") || is(name, "UniqueGUID");
}

// Where a table's fields stand among the columns of one answer (the master
// names its columns in lower case: names are compared without regard to
// case), found once an answer: a page of thousands of rows looks no name up
// for each of its values.
struct Layout {
    QList<int> fields;    // the column of each of the table's fields, -1 where the answer has none
    QList<int> key;       // the column of each of the key's fields
    QList<int> keyTypes;  // the engine's type of each of the key's fields
    QList<int> data;      // the table's fields that are the row's data: every one but the replication's own
    int inMaster = -1;
    int dateLastChanged = -1;
    int uniqueGUID = -1;
    int masterVersion = -1;
};

std::shared_ptr<const Layout> layoutOf(const CarriedTable& t, const QStringList& names)
{
    auto column = [&](const QString& name) {
        for (int i = 0; i < names.size(); ++i) {
            if (names[i].compare(name, Qt::CaseInsensitive) == 0) { return i; }
        }
        return -1;
    };
    auto l = std::make_shared<Layout>();
    for (int i = 0; i < t.fields.size(); ++i) {
        l->fields.append(column(t.fields[i].name));
        if (!isReplicationField(t.fields[i].name)) { l->data.append(i); }
    }
    for (const QString& k : t.key) {
        l->key.append(column(k));
        const schema::CatalogueField* f = t.field(k);
        l->keyTypes.append(f ? f->type : 0);
    }
    l->inMaster = column(QStringLiteral("InMaster"));
    l->dateLastChanged = column(QStringLiteral("DateLastChanged"));
    l->uniqueGUID = column(QStringLiteral("UniqueGUID"));
    l->masterVersion = column(QStringLiteral("masterversion"));
    return l;
}

// One row as read from the store or the master.
struct RowValues {
    std::shared_ptr<const Layout> layout;
    QVariantList values;

    QVariant at(int column) const { return column < 0 ? QVariant() : values.at(column); }
    // The table's field `i` (its place in CarriedTable::fields).
    QVariant field(qsizetype i) const { return at(layout->fields[i]); }
    QVariant key(qsizetype k) const { return at(layout->key[k]); }
};

QList<RowValues> readStore(dao::Database& db, const CarriedTable& t, const QString& sql, const QVariantMap& params)
{
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot, 0, params);
    QStringList names;
    const int count = rs->FieldCount();
    for (int i = 0; i < count; ++i) { names.append(rs->Fields(i).Name()); }
    const auto layout = layoutOf(t, names);
    QList<RowValues> rows;
    while (!rs->EOF_()) {
        RowValues row{layout, {}};
        row.values.reserve(count);
        for (int i = 0; i < count; ++i) { row.values.append(rs->Fields(i).Value()); }
        rows.append(std::move(row));
        rs->MoveNext();
    }
    rs->Close();
    return rows;
}

QList<RowValues> fromMaster(const CarriedTable& t, const std::optional<MasterRows>& rows)
{
    QList<RowValues> out;
    if (!rows) { return out; }
    const auto layout = layoutOf(t, rows->columns);
    out.reserve(rows->rows.size());
    for (const QVariantList& r : rows->rows) { out.append(RowValues{layout, r}); }
    return out;
}

QString bracket(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return u'[' + n + u']';
}

// The row's key as the store keeps it in its bookkeeping: its fields' texts
// as a compact JSON array.
QString rowKeyOf(const RowValues& row)
{
    QList<std::optional<QString>> texts;
    texts.reserve(row.layout->key.size());
    // Plain printable text is written as is (a key is mostly numbers); any
    // other goes through the JSON writer, whose form the book already holds.
    bool plain = true;
    for (qsizetype k = 0; k < row.layout->key.size(); ++k) {
        texts.append(canonicalValue(row.key(k), row.layout->keyTypes[k]));
        for (const QChar ch : texts.last().value_or(QString())) {
            plain = plain && ch.unicode() >= 0x20 && ch.unicode() < 0x7f && ch != u'"' && ch != u'\\';
        }
    }
    if (!plain) {
        QJsonArray key;
        for (const auto& text : texts) { key.append(text ? QJsonValue(*text) : QJsonValue()); }
        return QString::fromUtf8(QJsonDocument(key).toJson(QJsonDocument::Compact));
    }
    QString out(u'[');
    for (qsizetype k = 0; k < texts.size(); ++k) {
        if (k > 0) { out += u','; }
        if (texts[k]) {
            out += u'"' + *texts[k] + u'"';
        } else {
            out += QLatin1String("null");
        }
    }
    out += u']';
    return out;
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
                values.insert(p, rows[r].key(k));
            }
            alternatives.append(u'(' + terms.join(QStringLiteral(" AND ")) + u')');
        }
        for (const RowValues& row :
             readStore(db, t, QStringLiteral("SELECT * FROM %1 WHERE %2").arg(bracket(t.name), alternatives.join(QStringLiteral(" OR "))),
                       values)) {
            out.insert(rowKeyOf(row), row);
        }
    }
    return out;
}

// The row's data (every field but the replication's own) in its one text form.
RowImage imageOf(const CarriedTable& t, const RowValues& row)
{
    RowImage out;
    out.reserve(row.layout->data.size());
    for (const int i : row.layout->data) { out.append(FieldText{canonicalValue(row.field(i), t.fields[i].type), true}); }
    return out;
}

// The names of the fields of a table's row images, in their order.
QStringList imageFields(const CarriedTable& t)
{
    QStringList out;
    for (const schema::CatalogueField& f : t.fields) {
        if (!isReplicationField(f.name)) { out.append(f.name); }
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
        values.insert(p, row.key(i));
    }
    return terms.join(QStringLiteral(" AND "));
}

QString textOf(const FieldText& v)
{
    return v.value ? *v.value : QStringLiteral("NULL");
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
                                            "OriginalValue, NewValue, FieldName) VALUES (:n, :t, :g, :d, :o, :v, :f)");

QVariantMap conflictValues(const ConflictRow& c, const QString& stamp)
{
    return {{QStringLiteral("n"), qlonglong(c.syncNum)}, {QStringLiteral("t"), c.tableName},
            {QStringLiteral("g"), c.uniqueGUID},         {QStringLiteral("d"), stamp},
            {QStringLiteral("o"), c.originalValue},      {QStringLiteral("v"), c.newValue},
            {QStringLiteral("f"), conflictFieldNames(c.fields)}};
}

struct Sent {
    RowValues row;
    QString rowKey;
    RowImage image;
    qlonglong version = 0;
};

} // namespace

QString conflictFieldNames(const QList<ConflictField>& fields)
{
    QStringList names;
    for (const ConflictField& f : fields) { names.append(f.name); }
    return names.join(QStringLiteral("; ")).left(255);
}

QString readableRow(const QStringList& key, const std::function<QVariant(const QString& field)>& valueOf)
{
    const auto text = [&](const QString& field) {
        const QVariant v = valueOf(field);
        return v.isValid() && !v.isNull() ? v.toString().trimmed() : QString();
    };
    // The fields the tables keep a row's name in, the first one filled naming it.
    static const QStringList names = {
        QStringLiteral("SalesmanFullName"), QStringLiteral("Installer"), QStringLiteral("CompanyName"),
        QStringLiteral("PromoName"), QStringLiteral("Name"), QStringLiteral("Description"),
        QStringLiteral("AdTrackerDescription"), QStringLiteral("ScaleDescription"),
        QStringLiteral("ProgrammingProviderDescription"), QStringLiteral("ModelDesc"), QStringLiteral("InstallDesc"),
        QStringLiteral("CountyDesc")};
    QString name = (text(QStringLiteral("FirstName")) + u' ' + text(QStringLiteral("LastName"))).trimmed();
    for (qsizetype i = 0; name.isEmpty() && i < names.size(); ++i) { name = text(names[i]); }
    QStringList keys;
    for (const QString& k : key) {
        const QString value = text(k);
        keys.append(k + u' ' + (value.isEmpty() ? QStringLiteral("(empty)") : value));
    }
    const QString keyText = keys.join(QStringLiteral(", "));
    return name.isEmpty() ? keyText : name + QStringLiteral(" (") + keyText + u')';
}

bool showsValuesOf(const QString& field)
{
    return !field.contains(QLatin1String("Password"), Qt::CaseInsensitive);
}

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
        // A store's first pull of a table: a row the store holds under a key
        // the master holds too, and never exchanged, is what the store's own
        // first run made (its organisation's row, its first user). The store
        // starts from the master's rows, as a replica does from its design
        // master: the master's row takes its place, and no one changed it
        // against anyone, so no conflict is logged.
        const bool firstPull = !book.hasRead(t.name, bookLocation);
        const qlonglong upTo = masterHighWater(odbcSource);
        if (upTo <= from) {
            if (firstPull) { book.setSeen(t.name, bookLocation, from); }
            return result;
        }
        const QStringList fields = imageFields(t);
        // A new row, and a row the store has not changed since, are written
        // through one statement each for the whole page, bound by position.
        QStringList names, params, sets;
        QList<int> setFields;
        for (int i = 0; i < t.fields.size(); ++i) {
            const QString& f = t.fields[i].name;
            names.append(bracket(f));
            params.append(QStringLiteral(":c%1").arg(i));
            if (t.key.contains(f, Qt::CaseInsensitive)) { continue; }
            if (!t.marked && isReplicationField(f)) { continue; }
            sets.append(bracket(f) + QStringLiteral(" = :c%1").arg(i));
            setFields.append(i);
        }
        const QString insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(bracket(t.name), names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
        QStringList keyTerms;
        for (int k = 0; k < t.key.size(); ++k) { keyTerms.append(bracket(t.key[k]) + QStringLiteral(" = :k%1").arg(k)); }
        const QString overwriteSql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                         .arg(bracket(t.name), sets.join(QStringLiteral(", ")), keyTerms.join(QStringLiteral(" AND ")));
        // The master's row as the store takes it whole: the master's values,
        // held by the master.
        auto asTaken = [&](const RowValues& m) {
            QVariantList values;
            values.reserve(t.fields.size());
            for (int i = 0; i < t.fields.size(); ++i) {
                values.append(is(t.fields[i].name, "InMaster") ? QVariant(-1) : m.field(i));
            }
            return values;
        };
        for (;;) {
            QVariantMap window{{QStringLiteral("from"), from}, {QStringLiteral("upto"), upTo}};
            QString sql = QStringLiteral("SELECT * FROM %1 WHERE masterversion > :from AND masterversion <= :upto")
                              .arg(bracket(t.name));
            if (ownLocation) {
                sql += QStringLiteral(" AND %1 = :loc").arg(bracket(t.locationField));
                window.insert(QStringLiteral("loc"), location);
            }
            sql += QStringLiteral(" ORDER BY masterversion LIMIT %1").arg(kPullPage);
            const QList<RowValues> page = fromMaster(t, m_master->QueryMaster(odbcSource, sql, window));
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
                pageKeys.reserve(page.size());
                for (const RowValues& m : page) { pageKeys.append(rowKeyOf(m)); }
                const QHash<QString, BaseRow> pageBases = book.bases(t.name, fields, pageKeys);
                const QHash<QString, RowValues> pageRows = storeRowsByKey(*local, t, page);
                QList<QVariantList> inserts, overwrites;
                for (qsizetype n = 0; n < page.size(); ++n) {
                    const RowValues& m = page[n];
                    const qlonglong version = m.at(m.layout->masterVersion).toLongLong();
                    from = std::max(from, version);
                    const QString& rowKey = pageKeys[n];
                    std::optional<BaseRow> base;
                    if (const auto b = pageBases.constFind(rowKey); b != pageBases.cend()) { base = *b; }
                    if (base && base->version == version) { continue; } // this store has that version
                    const auto found = pageRows.constFind(rowKey);
                    const RowImage theirs = imageOf(t, m);
                    bases.append({rowKey, BaseRow{version, theirs}});
                    if (found == pageRows.cend()) {
                        inserts.append(asTaken(m));
                        ++counted.inserted;
                        continue;
                    }
                    const RowValues& s = *found;
                    const RowImage mine = imageOf(t, s);
                    const bool takenAsItIs = firstPull && !base; // a row of the store's first run
                    const bool pending = !takenAsItIs
                        && (t.marked ? s.at(s.layout->inMaster).toInt() == 0 : mine != (base ? base->values : theirs));
                    if (!t.marked && mine == theirs) { continue; } // the same row on both sides
                    if (!pending) {
                        // Nothing of this store's to keep: the master's row as it stands.
                        if (!sets.isEmpty()) {
                            const QVariantList taken = asTaken(m);
                            QVariantList values;
                            for (const int i : setFields) { values.append(taken[i]); }
                            for (int k = 0; k < t.key.size(); ++k) { values.append(m.key(k)); }
                            overwrites.append(values);
                        }
                        ++counted.updated;
                        continue;
                    }
                    QVariantMap keyValues;
                    const QString criteria = keyCondition(t, m, keyValues);
                    QStringList merged;
                    QVariantMap values = keyValues;
                    int p = 0;
                    auto assign = [&](const QString& field, const QVariant& value) {
                        const QString name = QStringLiteral("c%1").arg(p++);
                        merged.append(bracket(field) + QStringLiteral(" = :") + name);
                        values.insert(name, value);
                    };
                    bool stillPending = false;
                    QList<std::pair<QString, QString>> mineLost, theirsKept;
                    QList<ConflictField> bothChanged;
                    for (qsizetype j = 0; j < m.layout->data.size(); ++j) {
                        const int i = m.layout->data[j];
                        const QString& f = t.fields[i].name;
                        if (t.key.contains(f, Qt::CaseInsensitive)) { continue; }
                        const FieldText b = base ? base->values.value(j, FieldText{std::nullopt, false}) : FieldText{std::nullopt, false};
                        const FieldText& sv = mine[j];
                        const FieldText& mv = theirs[j];
                        if (sv == mv) { continue; }
                        if (base && sv == b) {
                            assign(f, m.field(i)); // only the master changed it
                        } else if (base && mv == b) {
                            stillPending = true;   // only this store changed it: the push sends it
                        } else {
                            // Both changed it: the master's value stands, this store's is logged.
                            assign(f, m.field(i));
                            mineLost.append({f, textOf(sv)});
                            theirsKept.append({f, textOf(mv)});
                            bothChanged.append({f, sv.value.value_or(QString()), mv.value.value_or(QString())});
                        }
                    }
                    if (t.marked) {
                        assign(QStringLiteral("DateLastChanged"), stamp);
                        assign(QStringLiteral("InMaster"), stillPending ? 0 : -1);
                    }
                    if (!merged.isEmpty()) {
                        local->Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                           .arg(bracket(t.name), merged.join(QStringLiteral(", ")), criteria),
                                       values);
                    }
                    ++counted.merged;
                    if (!mineLost.isEmpty()) {
                        ConflictRow c;
                        c.syncNum = m_syncNum;
                        c.tableName = t.name;
                        const QVariant guid = m.at(m.layout->uniqueGUID);
                        c.uniqueGUID = (guid.isNull() || guid.toString().isEmpty() ? rowKey : guid.toString()).left(50);
                        c.originalValue = conflictText(mineLost);
                        c.newValue = conflictText(theirsKept);
                        c.rowName = readableRow(t.key, [&](const QString& field) {
                            for (qsizetype i = 0; i < t.fields.size(); ++i) {
                                if (t.fields[i].name.compare(field, Qt::CaseInsensitive) == 0) { return m.field(i); }
                            }
                            return QVariant();
                        });
                        c.fields = bothChanged;
                        m_data->Execute(kLogConflict, conflictValues(c, stamp));
                        pageConflicts.append(c);
                        ++counted.conflicts;
                    }
                }
                if (!inserts.isEmpty()) { local->ExecuteEachByPosition(insertSql, inserts); }
                if (!overwrites.isEmpty()) { local->ExecuteEachByPosition(overwriteSql, overwrites); }
                book.setBases(t.name, fields, bases);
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
    QStringList pendingKeys;
    QHash<QString, BaseRow> bases;
    const QStringList fields = imageFields(t);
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
        const QList<RowValues> rows = readStore(*local, t, sql, params);
        QStringList keys;
        keys.reserve(rows.size());
        for (const RowValues& row : rows) { keys.append(rowKeyOf(row)); }
        if (t.marked) {
            bases = book.bases(t.name, fields, keys);
            pending = rows;
            pendingKeys = keys;
        } else {
            // Without the database's mark: a row differs from the row as last exchanged.
            bases = book.bases(t.name, fields);
            for (qsizetype r = 0; r < rows.size(); ++r) {
                const auto b = bases.constFind(keys[r]);
                if (b == bases.cend() || b->values != imageOf(t, rows[r])) {
                    pending.append(rows[r]);
                    pendingKeys.append(keys[r]);
                }
            }
        }
    } catch (const AppError& e) {
        result.ok = false;
        result.error = e.description();
        return result;
    }
    // The master's statements for a batch, in its own terms: each field's
    // values travel as one array, a batch of rows in one statement.
    QStringList columns, arrays, keyColumns, keyReturned;
    for (int i = 0; i < t.fields.size(); ++i) {
        columns.append(quotedMasterName(t.fields[i].name));
        arrays.append(QStringLiteral("$%1::%2[]").arg(i + 1).arg(masterElementType(t.fields[i].type)));
    }
    for (const QString& k : t.key) {
        keyColumns.append(quotedMasterName(k));
        keyReturned.append(QStringLiteral("m.") + quotedMasterName(k));
    }
    const QString insertSql = QStringLiteral("INSERT INTO %1 (%2) SELECT * FROM unnest(%3) ON CONFLICT DO NOTHING "
                                             "RETURNING %4, masterversion")
                                  .arg(quotedMasterName(t.name), columns.join(QStringLiteral(", ")),
                                       arrays.join(QStringLiteral(", ")), keyColumns.join(QStringLiteral(", ")));
    // A row the master holds changes only while it still is the version this
    // store started from; the key, the row's GUID and InMaster stay as they are.
    QList<int> updated;
    QStringList sets, updateArrays, updateNames, updateWhere;
    for (int i = 0; i < t.fields.size(); ++i) {
        const QString& f = t.fields[i].name;
        if (t.key.contains(f, Qt::CaseInsensitive) || is(f, "InMaster") || is(f, "UniqueGUID")) { continue; }
        const QString u = QStringLiteral("c%1").arg(updated.size());
        sets.append(QStringLiteral("%1 = u.%2").arg(quotedMasterName(f), u));
        updateArrays.append(QStringLiteral("$%1::%2[]").arg(updateArrays.size() + 1).arg(masterElementType(t.fields[i].type)));
        updateNames.append(u);
        updated.append(i);
    }
    for (int k = 0; k < t.key.size(); ++k) {
        const schema::CatalogueField* f = t.field(t.key[k]);
        const QString u = QStringLiteral("k%1").arg(k);
        updateArrays.append(QStringLiteral("$%1::%2[]").arg(updateArrays.size() + 1).arg(masterElementType(f ? f->type : 0)));
        updateNames.append(u);
        updateWhere.append(QStringLiteral("m.%1 = u.%2").arg(quotedMasterName(t.key[k]), u));
    }
    updateArrays.append(QStringLiteral("$%1::bigint[]").arg(updateArrays.size() + 1));
    updateNames.append(QStringLiteral("base"));
    const QString updateSql = QStringLiteral("UPDATE %1 AS m SET %2 FROM unnest(%3) AS u(%4) WHERE %5 AND m.masterversion = "
                                             "u.base RETURNING %6, m.masterversion")
                                  .arg(quotedMasterName(t.name), sets.join(QStringLiteral(", ")),
                                       updateArrays.join(QStringLiteral(", ")), updateNames.join(QStringLiteral(", ")),
                                       updateWhere.join(QStringLiteral(" AND ")), keyReturned.join(QStringLiteral(", ")));
    // A new row as the master takes it: the row as the store has it, InMaster false.
    auto insertValues = [&](const RowValues& row) {
        QVariantList values;
        values.reserve(t.fields.size());
        for (int i = 0; i < t.fields.size(); ++i) { values.append(is(t.fields[i].name, "InMaster") ? QVariant(0) : row.field(i)); }
        return values;
    };
    auto updateValues = [&](const RowValues& row, qlonglong baseVersion) {
        QVariantList values;
        values.reserve(updated.size() + t.key.size() + 1);
        for (const int i : updated) { values.append(row.field(i)); }
        for (int k = 0; k < t.key.size(); ++k) { values.append(row.key(k)); }
        values.append(baseVersion);
        return values;
    };
    for (qsizetype start = 0; start < pending.size(); start += kPushBatch) {
        const qsizetype end = std::min(pending.size(), start + kPushBatch);
        QList<Sent> sent;
        ReplicationResult counted;
        counted.procedure = result.procedure;
        bool unknownAtMaster = false; // the master holds a row this store never had from it
        QList<qsizetype> fresh, known;
        for (qsizetype r = start; r < end; ++r) { (bases.contains(pendingKeys[r]) ? known : fresh).append(r); }
        // The rows the master answered for, by key; the others of `asked` it
        // held already (a new row) or had changed since (a row it held).
        auto took = [&](const std::optional<MasterRows>& answer, const QList<qsizetype>& asked, bool adding) {
            QHash<QString, qlonglong> versions;
            for (const RowValues& r : fromMaster(t, answer)) { versions.insert(rowKeyOf(r), r.at(r.layout->masterVersion).toLongLong()); }
            for (const qsizetype n : asked) {
                const auto v = versions.constFind(pendingKeys[n]);
                if (v == versions.cend()) {
                    if (adding) { unknownAtMaster = true; }
                    ++counted.waiting; // a changed row: the next pull merges it
                    continue;
                }
                sent.append(Sent{pending[n], pendingKeys[n], imageOf(t, pending[n]), *v});
                ++(adding ? counted.inserted : counted.updated);
            }
        };
        auto failedRow = [&](const AppError& e) {
            ++counted.failed;
            if (counted.ok) {
                counted.ok = false;
                counted.error = e.description();
            }
        };
        // The rows of a batch in one statement; when the master refuses it,
        // each row on its own, so that the others go and the refused one is named.
        auto send = [&](const QString& sql, const QList<qsizetype>& rows, int columnCount, bool adding,
                        const std::function<QVariantList(qsizetype)>& valuesOf) {
            if (rows.isEmpty()) { return; }
            QList<QVariantList> values;
            values.reserve(rows.size());
            for (const qsizetype n : rows) { values.append(valuesOf(n)); }
            m_master->ExecuteOnMaster(odbcSource, QStringLiteral("SAVEPOINT qz_rows"));
            try {
                took(m_master->queryForRows(odbcSource, sql, values, columnCount), rows, adding);
                m_master->ExecuteOnMaster(odbcSource, QStringLiteral("RELEASE SAVEPOINT qz_rows"));
                return;
            } catch (const AppError&) {
                m_master->ExecuteOnMaster(odbcSource, QStringLiteral("ROLLBACK TO SAVEPOINT qz_rows"));
            }
            for (qsizetype i = 0; i < rows.size(); ++i) {
                m_master->ExecuteOnMaster(odbcSource, QStringLiteral("SAVEPOINT qz_row"));
                try {
                    took(m_master->queryForRows(odbcSource, sql, {values[i]}, columnCount), {rows[i]}, adding);
                    m_master->ExecuteOnMaster(odbcSource, QStringLiteral("RELEASE SAVEPOINT qz_row"));
                } catch (const AppError& e) {
                    // This row stays pending; the others of the batch go on.
                    m_master->ExecuteOnMaster(odbcSource, QStringLiteral("ROLLBACK TO SAVEPOINT qz_row"));
                    failedRow(e);
                }
            }
        };
        try {
            m_master->begin(odbcSource);
            try {
                send(insertSql, fresh, int(t.fields.size()), true, [&](qsizetype n) { return insertValues(pending[n]); });
                send(updateSql, known, int(updateNames.size()), false,
                     [&](qsizetype n) { return updateValues(pending[n], bases.value(pendingKeys[n]).version); });
                m_master->commit(odbcSource);
            } catch (...) {
                m_master->rollback(odbcSource);
                throw;
            }
        } catch (const AppError& e) {
            // Nothing of the batch reached the master: every row stays pending.
            result.failed += int(end - start);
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
                    && canonicalValue(row->at(row->layout->dateLastChanged), dao::dbDate)
                        == canonicalValue(s.row.at(s.row.layout->dateLastChanged), dao::dbDate);
                if (!unchanged) { continue; }
                QVariantList key;
                for (int k = 0; k < t.key.size(); ++k) { key.append(s.row.key(k)); }
                held.append(key);
            }
            if (!held.isEmpty()) {
                QStringList terms;
                for (int k = 0; k < t.key.size(); ++k) { terms.append(bracket(t.key[k]) + QStringLiteral(" = :k%1").arg(k)); }
                local->ExecuteEachByPosition(QStringLiteral("UPDATE %1 SET InMaster = -1 WHERE %2")
                                                 .arg(bracket(t.name), terms.join(QStringLiteral(" AND "))),
                                             held);
            }
            book.setBases(t.name, fields, sentBases);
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
