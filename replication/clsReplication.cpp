#include "replication/clsReplication.h"

#include "core/Globals.h"
#include "core/clsData.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/VbValue.h"
#include "replication/KeyCriteria.h"
#include "replication/ReplicationLiterals.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QXmlStreamWriter>

namespace replication {

namespace {

// One row as read from the store or the master.
struct RowValues {
    QStringList names;
    QVariantList values;

    QVariant value(const QString& name) const
    {
        for (int i = 0; i < names.size(); ++i) {
            if (names[i].compare(name, Qt::CaseInsensitive) == 0) { return values[i]; }
        }
        return QVariant();
    }
    bool has(const QString& name) const
    {
        for (const QString& n : names) {
            if (n.compare(name, Qt::CaseInsensitive) == 0) { return true; }
        }
        return false;
    }
};

QList<RowValues> readStore(const std::shared_ptr<dao::Database>& db, const QString& sql, const QVariantMap& params,
                           QStringList* columns = nullptr)
{
    auto rs = db->OpenRecordset(sql, dao::dbOpenSnapshot, 0, params);
    QStringList names;
    for (int i = 0; i < rs->FieldCount(); ++i) { names.append(rs->Fields(i).Name()); }
    if (columns) { *columns = names; }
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

std::optional<QDateTime> dateOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) { return std::nullopt; }
    if (v.metaType().id() == QMetaType::QDateTime) { return v.toDateTime(); }
    return vb::parseDate(v.toString());
}

bool isReplicationField(const QString& name)
{
    return name.compare(QLatin1String("DateLastChanged"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("InMaster"), Qt::CaseInsensitive) == 0;
}

QString bracket(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return u'[' + n + u']';
}

// "SET a = :c0, b = :c1" over the given columns, values taken from `row`.
QString assignments(const QStringList& columns, const RowValues& row, QVariantMap& values, const QString& prefix)
{
    QStringList parts;
    for (int i = 0; i < columns.size(); ++i) {
        const QString p = prefix + QString::number(i);
        parts.append(bracket(columns[i]) + QStringLiteral(" = :") + p);
        values.insert(p, row.value(columns[i]));
    }
    return parts.join(QStringLiteral(", "));
}

QString insertStatement(const QString& table, const QStringList& columns, const RowValues& row, QVariantMap& values)
{
    QStringList names, params;
    for (int i = 0; i < columns.size(); ++i) {
        const QString p = QStringLiteral("c%1").arg(i);
        names.append(bracket(columns[i]));
        params.append(u':' + p);
        values.insert(p, row.value(columns[i]));
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(bracket(table), names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

// The change list of one row: one entry per changed field with the values of
// its last logged change since `since`.
const char* const kChangeList =
    "SELECT tblChanges.TableName, tblChanges.LocationNum, tblChanges.FieldName, "
    "Last(tblChanges.DateLastChanged) AS DateLastChanged, tblChanges.FieldType, Last(tblChanges.OldValue) AS OldValue, "
    "Last(tblChanges.NewValue) AS NewValue, Last(tblChanges.ChangedBy) AS ChangedBy, tblChanges.UniqueGUID"
    " From tblChanges where UniqueGUID = (:guid) AND (tblChanges.DateLastChanged >= :since)"
    " GROUP BY tblChanges.TableName, tblChanges.LocationNum, tblChanges.FieldName, tblChanges.FieldType, "
    "tblChanges.UniqueGUID;";

QString cut255(const QString& s)
{
    return s.left(255);
}

QString textOf(const QVariant& v)
{
    return (!v.isValid() || v.isNull()) ? QStringLiteral("NULL") : v.toString();
}

const RowValues* changeFor(const QList<RowValues>& list, const QString& fieldName)
{
    for (const RowValues& r : list) {
        if (r.value(QStringLiteral("FieldName")).toString().compare(fieldName, Qt::CaseInsensitive) == 0) { return &r; }
    }
    return nullptr;
}

} // namespace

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

ReplicationResult clsReplication::ReplicateChangesFromMaster(const QString& odbcSource, const QString& sTableName,
                                                             bool bMultiFiltered, int iLocationNum,
                                                             const QDateTime& dDateLastReplicated)
{
    Q_UNUSED(bMultiFiltered); // every look-up goes by the row's key
    ReplicationResult result;
    result.procedure = QStringLiteral("clsReplication.ReplicateChangesFromMaster");
    if (keyFieldsOf(sTableName).isEmpty()) {
        result.ok = false;
        result.error = QStringLiteral("The table %1 has no key criteria; it is not replicated record by record.")
                           .arg(sTableName);
        return result;
    }
    const auto local = localOf(odbcSource);
    const QString since = DateText::toCanonical(dDateLastReplicated);
    const QString stamp = DateText::toCanonical(m_replicationDate);
    try {
        if (!m_master || !local) { dao::raiseWith(dao::Err::ObjectClosed, QStringLiteral("The replication is not open.")); }
        QVariantMap window{{QStringLiteral("since"), since}};
        QString sql = QStringLiteral("SELECT * FROM %1 WHERE ").arg(bracket(sTableName));
        if (iLocationNum >= 1) {
            sql += QStringLiteral("LocationNum = :loc AND ");
            window.insert(QStringLiteral("loc"), iLocationNum);
        }
        // Also the rows that reached the master since then, changed earlier at
        // another store: the window of change times alone would miss them.
        sql += QStringLiteral("(DateLastChanged > :since OR MasterChanged > :since)");
        const QList<RowValues> masterRows = fromMaster(m_master->QueryMaster(odbcSource, sql, window));
        QStringList storeColumns;
        readStore(local, QStringLiteral("SELECT * FROM %1 WHERE 0 = 1").arg(bracket(sTableName)), {}, &storeColumns);

        // The rows are written inside one transaction of the store, each row a
        // step of its own that a failure undoes alone; a pull that ends before
        // its commit changes nothing and is done again by the next one.
        dao::Transaction outer(*local);
        for (const RowValues& m : masterRows) {
            QVariantMap keyValues;
            const QString criteria =
                boundKeyCriteria(sTableName, [&](const QString& f) { return m.value(f); }, keyValues);
            const QList<RowValues> found = readStore(
                local, QStringLiteral("SELECT * FROM %1 WHERE %2").arg(bracket(sTableName), criteria), keyValues);
            QStringList copied;
            for (const QString& c : storeColumns) {
                if (m.has(c)) { copied.append(c); }
            }
            {
                dao::Transaction row(*local);
                // A row that came from the master is held by the master, whatever
                // the master's copy of the flag says: the push does not send it back.
                RowValues taken = m;
                for (int i = 0; i < taken.names.size(); ++i) {
                    if (taken.names[i].compare(QLatin1String("InMaster"), Qt::CaseInsensitive) == 0) { taken.values[i] = -1; }
                }
                if (found.isEmpty()) {
                    QVariantMap values;
                    local->Execute(insertStatement(sTableName, copied, taken, values), values);
                    ++result.inserted;
                } else {
                    const RowValues& s = found.first();
                    const auto changed = dateOf(s.value(QStringLiteral("DateLastChanged")));
                    QVariantMap values{{QStringLiteral("guid"), s.value(QStringLiteral("UniqueGUID"))}};
                    if (!changed || *changed <= dDateLastReplicated) {
                        // The store's row is selected by its key, which its index serves.
                        values.insert(keyValues);
                        local->Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                           .arg(bracket(sTableName), assignments(copied, taken, values, QStringLiteral("c")),
                                                criteria),
                                       values);
                        ++result.updated;
                    } else {
                        // Changed on both sides since the last replication.
                        ++result.merged;
                        const QVariantMap listParams{{QStringLiteral("guid"), m.value(QStringLiteral("UniqueGUID"))},
                                                     {QStringLiteral("since"), since}};
                        const QList<RowValues> masterChanges = fromMaster(
                            m_master->QueryMaster(QStringLiteral("dbData"), QString::fromLatin1(kChangeList), listParams));
                        const QVariantMap storeParams{{QStringLiteral("guid"), s.value(QStringLiteral("UniqueGUID"))},
                                                      {QStringLiteral("since"), since}};
                        const QList<RowValues> storeChanges =
                            readStore(logsOf(), QString::fromLatin1(kChangeList), storeParams);
                        QStringList originals, replacements;
                        QVariantMap setValues{{QStringLiteral("guid"), s.value(QStringLiteral("UniqueGUID"))},
                                              {QStringLiteral("stamp"), stamp}};
                        QStringList sets{QStringLiteral("[DateLastChanged] = :stamp")};
                        if (masterChanges.isEmpty() || storeChanges.isEmpty()) {
                            // No field-by-field record of the changes: the master's row
                            // wins and the store's differing values go to the conflict log.
                            int i = 0;
                            for (const QString& c : copied) {
                                if (isReplicationField(c)) { continue; }
                                const QVariant mine = s.value(c), theirs = m.value(c);
                                if (textOf(mine) == textOf(theirs)) { continue; }
                                originals.append(c + QStringLiteral(": ") + textOf(mine));
                                replacements.append(c + QStringLiteral(": ") + textOf(theirs));
                                const QString p = QStringLiteral("m%1").arg(i++);
                                sets.append(bracket(c) + QStringLiteral(" = :") + p);
                                setValues.insert(p, theirs);
                            }
                        } else {
                            int i = 0;
                            for (const RowValues& mc : masterChanges) {
                                const QString field = mc.value(QStringLiteral("FieldName")).toString();
                                const int type = mc.value(QStringLiteral("FieldType")).toInt();
                                if (const RowValues* sc = changeFor(storeChanges, field)) {
                                    originals.append(field + QStringLiteral(": ") + textOf(sc->value(QStringLiteral("NewValue"))));
                                    replacements.append(field + QStringLiteral(": ") + textOf(mc.value(QStringLiteral("NewValue"))));
                                }
                                const QString p = QStringLiteral("m%1").arg(i++);
                                sets.append(bracket(field) + QStringLiteral(" = :") + p);
                                setValues.insert(p, valueFromLogged(mc.value(QStringLiteral("NewValue")), type));
                            }
                            // The fields only the store changed go to the master.
                            QStringList masterSets{QStringLiteral("[DateLastChanged] = :stamp"),
                                                   QStringLiteral("MasterChanged = :stamp")};
                            QVariantMap masterValues{{QStringLiteral("guid"), s.value(QStringLiteral("UniqueGUID"))},
                                                     {QStringLiteral("stamp"), stamp}};
                            int j = 0;
                            for (const RowValues& sc : storeChanges) {
                                const QString field = sc.value(QStringLiteral("FieldName")).toString();
                                if (changeFor(masterChanges, field)) { continue; }
                                const QString p = QStringLiteral("s%1").arg(j++);
                                masterSets.append(bracket(field) + QStringLiteral(" = :") + p);
                                masterValues.insert(p, valueFromLogged(sc.value(QStringLiteral("NewValue")),
                                                                       sc.value(QStringLiteral("FieldType")).toInt()));
                            }
                            if (j > 0) {
                                m_master->ExecuteOnMaster(odbcSource,
                                                          QStringLiteral("UPDATE %1 SET %2 where UniqueGUID = :guid;")
                                                              .arg(bracket(sTableName), masterSets.join(QStringLiteral(", "))),
                                                          masterValues);
                            }
                        }
                        setValues.insert(keyValues);
                        local->Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3;")
                                           .arg(bracket(sTableName), sets.join(QStringLiteral(", ")), criteria),
                                       setValues);
                        if (!originals.isEmpty()) {
                            // The conflict log keeps one row per row and moment: several
                            // fields are named in it one after the other.
                            const bool one = originals.size() == 1;
                            auto plain = [&](const QStringList& list) {
                                if (!one) { return cut255(list.join(QStringLiteral("; "))); }
                                const QString only = list.first();
                                return cut255(only.mid(only.indexOf(QStringLiteral(": ")) + 2));
                            };
                            logsOf()->Execute(
                                QStringLiteral("INSERT INTO tblConflicts (SyncNum, TableName, UniqueGUID, DateOverWritten, "
                                               "OriginalValue, NewValue) VALUES (:n, :t, :g, :d, :o, :v)"),
                                {{QStringLiteral("n"), qlonglong(m_syncNum)},
                                 {QStringLiteral("t"), sTableName},
                                 {QStringLiteral("g"), m.value(QStringLiteral("UniqueGUID"))},
                                 {QStringLiteral("d"), stamp},
                                 {QStringLiteral("o"), plain(originals)},
                                 {QStringLiteral("v"), plain(replacements)}},
                                0);
                            ++result.conflicts;
                        }
                    }
                }
                row.commit();
            }
        }
        outer.commit();
    } catch (const AppError& e) {
        result.ok = false;
        result.error = e.description();
    } catch (const std::exception& e) {
        result.ok = false;
        result.error = QString::fromUtf8(e.what());
    }
    return result;
}

ReplicationResult clsReplication::ReplicateChangesFromRemote(const QString& odbcSource, const QString& sTableName,
                                                             bool bMultiFiltered, int iLocationNum,
                                                             const QDateTime& dDateLastReplicated)
{
    Q_UNUSED(bMultiFiltered);
    ReplicationResult result;
    result.procedure = QStringLiteral("clsReplication.ReplicateChangesFromRemote");
    if (keyFieldsOf(sTableName).isEmpty()) {
        result.ok = false;
        result.error = QStringLiteral("The table %1 has no key criteria; it is not replicated record by record.")
                           .arg(sTableName);
        return result;
    }
    const auto local = localOf(odbcSource);
    QList<RowValues> rows;
    QStringList columns;
    try {
        if (!m_master || !local) { dao::raiseWith(dao::Err::ObjectClosed, QStringLiteral("The replication is not open.")); }
        QVariantMap window{{QStringLiteral("since"), DateText::toCanonical(dDateLastReplicated)},
                           {QStringLiteral("now"), DateText::toCanonical(m_replicationDate)}};
        QString sql = QStringLiteral("SELECT * FROM %1 WHERE ").arg(bracket(sTableName));
        if (iLocationNum >= 1) {
            sql += QStringLiteral("LocationNum = :loc AND ");
            window.insert(QStringLiteral("loc"), iLocationNum);
        }
        // A row the master does not hold yet is sent whatever its change time,
        // so a push that failed is tried again.
        sql += QStringLiteral("((DateLastChanged > :since AND DateLastChanged < :now) OR InMaster = 0)");
        rows = readStore(local, sql, window, &columns);
    } catch (const AppError& e) {
        result.ok = false;
        result.error = e.description();
        return result;
    }
    // The master notes which replication brought each row (see the pull).
    const QString taken = DateText::toCanonical(m_replicationDate);
    // The rows the master took, marked together at the end: a push that ends
    // before then sends them again, and the master updates them, never adds them twice.
    QList<QVariantMap> takenRows;
    QString takenCriteria; // the same text for every row of the table
    for (const RowValues& row : rows) {
        const QVariant guid = row.value(QStringLiteral("UniqueGUID"));
        const bool inMaster = row.value(QStringLiteral("InMaster")).toInt() != 0;
        try {
            m_master->begin(odbcSource);
            try {
                bool held = inMaster;
                if (!held) {
                    // The master may hold it already: sent by a run that ended before
                    // the store could mark it, or made with the same key elsewhere.
                    QVariantMap probe{{QStringLiteral("g"), guid}};
                    const QString criteria =
                        boundKeyCriteria(sTableName, [&](const QString& f) { return row.value(f); }, probe);
                    held = m_master
                               ->QueryMaster(odbcSource,
                                             QStringLiteral("SELECT 1 FROM %1 WHERE UniqueGUID = :g OR (%2)")
                                                 .arg(bracket(sTableName), criteria),
                                             probe)
                               .has_value();
                }
                long changed = 0;
                if (held) {
                    QVariantMap values{{QStringLiteral("taken"), taken}};
                    const QString set =
                        assignments(columns, row, values, QStringLiteral("c")) + QStringLiteral(", MasterChanged = :taken");
                    const QString criteria =
                        boundKeyCriteria(sTableName, [&](const QString& f) { return row.value(f); }, values);
                    changed = m_master->ExecuteOnMaster(
                        odbcSource, QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(bracket(sTableName), set, criteria),
                        values);
                    if (changed > 0) { ++result.updated; }
                }
                if (changed == 0) {
                    // The INSERT carries the row as the store had it, InMaster false.
                    RowValues sent = row;
                    for (int i = 0; i < sent.names.size(); ++i) {
                        if (isReplicationField(sent.names[i]) && sent.names[i].compare(QLatin1String("InMaster"), Qt::CaseInsensitive) == 0) {
                            sent.values[i] = 0;
                        }
                    }
                    sent.names.append(QStringLiteral("MasterChanged"));
                    sent.values.append(taken);
                    QVariantMap values;
                    m_master->ExecuteOnMaster(odbcSource, insertStatement(sTableName, sent.names, sent, values), values);
                    ++result.inserted;
                }
                m_master->commit(odbcSource);
            } catch (...) {
                m_master->rollback(odbcSource);
                throw;
            }
            if (!inMaster) {
                QVariantMap key;
                const QString criteria = boundKeyCriteria(sTableName, [&](const QString& f) { return row.value(f); }, key);
                takenRows.append(key);
                takenCriteria = criteria;
            }
        } catch (const AppError& e) {
            // The row stays pending: the next push sends it again.
            ++result.failed;
            if (result.ok) {
                result.ok = false;
                result.error = e.description();
            }
        }
    }
    if (!takenRows.isEmpty()) {
        try {
            dao::Transaction marking(*local);
            for (const QVariantMap& key : takenRows) {
                local->Execute(QStringLiteral("UPDATE %1 SET InMaster = -1 WHERE %2").arg(bracket(sTableName), takenCriteria), key);
            }
            marking.commit();
        } catch (const AppError& e) {
            result.ok = false;
            result.error = e.description();
        }
    }
    return result;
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
