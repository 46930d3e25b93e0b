#include "schema/SchemaTools.h"

#include "core/ItemExists.h"
#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Schema.h"
#include "platform/dao/TableDef.h"
#include "platform/dao/Workspace.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "schema/QueryViews.h"

#include <optional>
#include <sqlite3.h>
#include <vector>

namespace schema {

namespace {

const QString kVersionTable = QStringLiteral("DBVersion");
const QString kVersionField = QStringLiteral("DBVersion");

// The open databases of the data object, each once (in "ODBC" mode the system
// database is the data database).
std::vector<std::shared_ptr<dao::Database>> openDatabases(const clsData& data)
{
    std::vector<std::shared_ptr<dao::Database>> result;
    for (const auto& db : {data.dbData(), data.dbSystem(), data.dbContracts()}) {
        if (!db || !db->isOpen()) { continue; }
        bool seen = false;
        for (const auto& other : result) { seen = seen || other == db; }
        if (!seen) { result.push_back(db); }
    }
    return result;
}

// Stored queries stay text while the steps run, so that a step can rename,
// drop or retype a column a query reads; they become views again when the
// run ends, whether it finished or not.
class DeferredViews {
public:
    explicit DeferredViews(std::vector<std::shared_ptr<dao::Database>> databases) : m_databases(std::move(databases))
    {
        for (const auto& db : m_databases) { db->schema().setViewsDeferred(true); }
    }
    ~DeferredViews()
    {
        for (const auto& db : m_databases) {
            try {
                if (db->isOpen()) { db->schema().materializeViews(); }
            } catch (...) {
                // A query whose text does not compile stays text only; nothing
                // else can fail here that the run itself did not report.
            }
        }
    }
    DeferredViews(const DeferredViews&) = delete;
    DeferredViews& operator=(const DeferredViews&) = delete;

private:
    std::vector<std::shared_ptr<dao::Database>> m_databases;
};

// One step as one transaction over every open database: a step that changes two
// files changes both or neither.
bool runStepInTransaction(clsData& data, const UpgradeStep& step)
{
    const auto ws = data.wsKVR();
    if (!ws) { return step(data); }
    ws->BeginTrans();
    bool done = false;
    try {
        done = step(data);
    } catch (...) {
        ws->Rollback();
        throw;
    }
    if (done) {
        ws->CommitTrans();
    } else {
        ws->Rollback();
    }
    return done;
}

// The version table of the system database; made with its two Integer fields
// when missing. SQLite finds the table under any letter case, as the engine's
// own lookup of names does.
std::shared_ptr<dao::Recordset> openVersionTable(dao::Database& system)
{
    const QString sql = QStringLiteral("SELECT * FROM [DBVersion]");
    try {
        return system.OpenRecordset(sql, dao::dbOpenDynaset);
    } catch (const AppError& error) {
        if (error.number() != dao::Err::NoSuchObject || system.objectName(kVersionTable)) { throw; }
    }
    dao::TableDef table = system.CreateTableDef(kVersionTable);
    table.Fields().Append(table.CreateField(QStringLiteral("RecordNum"), dao::dbInteger));
    table.Fields().Append(table.CreateField(kVersionField, dao::dbInteger));
    system.TableDefs().Append(table);
    return system.OpenRecordset(sql, dao::dbOpenDynaset);
}

void writeStoredVersion(dao::Database& system, int version)
{
    auto rs = openVersionTable(system);
    rs->MoveFirst();
    rs->Edit();
    rs->Fields(kVersionField).setValue(version);
    rs->Update();
    rs->Close();
}

bool isNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// The check runs at every opening of the files, and on files that are current
// it is this one statement. Nothing when the table is missing or empty (or
// cannot be read now): the full path then makes, fills or reports it.
std::optional<QVariant> quickStoredVersion(dao::Database& system)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(system.handle(), "SELECT DBVersion FROM DBVersion LIMIT 1", -1, &stmt, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return std::nullopt;
    }
    std::optional<QVariant> version;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        version = sqlite3_column_type(stmt, 0) == SQLITE_NULL ? QVariant() : QVariant(sqlite3_column_int(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return version;
}

QVariant storedVersion(dao::Database& system)
{
    if (auto quick = quickStoredVersion(system)) { return *quick; }
    auto rs = openVersionTable(system);
    if (rs->EOF_()) {
        rs->AddNew();
        rs->Fields(QStringLiteral("RecordNum")).setValue(1);
        rs->Fields(kVersionField).setValue(0);
        rs->Update();
    }
    rs->MoveFirst();
    const QVariant stored = rs->Fields(kVersionField).Value();
    rs->Close();
    return stored;
}

} // namespace

void CheckDatabaseVersion(clsData& data, const StepTable& steps)
{
    const auto system = data.dbSystem();
    if (!system) { dao::raise(dao::Err::ObjectClosed); }

    const QVariant stored = storedVersion(*system);
    if (isNull(stored)) { return; }
    int version = stored.toInt();

    if (version > kSystemDBVersion) {
        MsgBox(QStringLiteral("A New Executable has been released.\n\n"
                              "Please update this workstation with the New Executable"),
               MsgButtons::Information, QStringLiteral("New Executable Exists\""));
        return;
    }

    // While steps are still missing from the table, only the ones that run
    // without a gap from step 1 can bring the files forward.
    const int target = highestContiguousStep(steps);
    if (version >= target) { return; }

    bool upgraded = false;
    {
        DeferredViews deferred(openDatabases(data));
        upgraded = UpdateDatabase(data, version, target, steps);
    }
    if (upgraded) {
        writeStoredVersion(*system, target);
        return;
    }
    MsgBox(QStringLiteral("A New Executable has been installed, the Database needs to be updated.\n\n"
                          "Please have all users exit the system, then Retype your login attempt\n\n"
                          "Once you have successfully logged in, the Database will be updated."),
           MsgButtons::Information, QStringLiteral("Update Attempt Failed!"));
    EndProgram();
}

bool UpdateDatabase(clsData& data, int& currentVersion, int targetVersion, const StepTable& steps)
{
    while (currentVersion != targetVersion) {
        const int n = currentVersion + 1;
        if (n >= 1 && n <= kSystemDBVersion) {
            const UpgradeStep& step = steps.steps[static_cast<std::size_t>(n)];
            // A step missing from the table cannot have its version claimed.
            if (!step || !runStepInTransaction(data, step)) { return false; }
        }
        currentVersion = n;
    }
    return true;
}

void installSchemaCheck()
{
    setSchemaCheck([](clsData& data) {
        CheckDatabaseVersion(data);
        // The views are made by now; the ones that windows write through get
        // their write triggers (a view made again has lost its trigger).
        if (const auto dataDb = data.dbData()) { makeQueryViewsWritable(*dataDb); }
    });
}

void CreateTableField(dao::TableDef& table, const QString& name, int fieldType, int fieldSize,
                      bool allowZeroLength)
{
    dao::FieldDef field = table.CreateField(name);
    if (fieldType == dao::dbBoolean) {
        field.setType(dao::dbBoolean);
    } else if (fieldType == dao::dbText) {
        field.setType(dao::dbText);
        field.setSize(fieldSize);
        field.setAllowZeroLength(allowZeroLength);
    } else {
        field.setType(fieldType);
    }
    if (!ItemExists(table.Fields(), name)) { table.Fields().Append(field); }
}

namespace {

template <class Object>
bool setAccessProperty(Object& object, const QString& name, int type, const QVariant& setting)
{
    try {
        try {
            object.Properties().Item(name).setValue(setting);
            object.Properties().Refresh();
            return true;
        } catch (const AppError& error) {
            if (error.number() != dao::Err::PropertyNotFound) { throw; }
        }
        object.Properties().Append(object.CreateProperty(name, type, setting));
        object.Properties().Refresh();
        return true;
    } catch (const AppError& error) {
        MsgBox(QString::number(error.number()) + QStringLiteral(": \r\n") + error.description());
        return false;
    }
}

} // namespace

bool SetAccessProperty(dao::TableDef& object, const QString& name, int type, const QVariant& setting)
{
    return setAccessProperty(object, name, type, setting);
}

bool SetAccessProperty(dao::FieldDef& object, const QString& name, int type, const QVariant& setting)
{
    return setAccessProperty(object, name, type, setting);
}

} // namespace schema
