#include "schema/SchemaTools.h"

#include "core/DataAdministration.h"
#include "core/ItemExists.h"
#include "core/MessageBoxes.h"
#include "core/NewFolderRows.h"
#include "core/ProgramEnd.h"
#include "core/ReportsFolder.h"
#include "core/ShopServer.h"
#include "core/clsData.h"
#include "platform/dao/ChangeMarks.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Schema.h"
#include "platform/dao/postgres/ServerLogon.h"
#include "platform/dao/StoreIndexes.h"
#include "platform/dao/TableDef.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/FailureLog.h"
#include "platform/runtime/MessageService.h"
#include "schema/Catalogue.h"
#include "schema/FolderState.h"
#include "schema/QueryIndexes.h"
#include "schema/QueryViews.h"
#include "schema/MissingTables.h"
#include "schema/NewShop.h"
#include "schema/ShopGrants.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace schema {

namespace {

const QString kVersionTable = QStringLiteral("DBVersion");
const QString kVersionField = QStringLiteral("DBVersion");
const QString kUpgradeWaitKey = QStringLiteral("Database/UpgradeWaitSeconds");
constexpr int kDefaultUpgradeWaitSeconds = 60;
// The engine's "unrecognized database format", for files whose versions cannot be reconciled.
constexpr long kUnrecognizedFormat = 3343;

StepCommitHook g_commitHook;

// One open file of the data object and which of the three it is.
struct OpenFile {
    std::shared_ptr<dao::Database> db;
    Db which;
};

// The open databases of the data object, each once (in "ODBC" mode the system
// database is the data database), in the order a step commits them: the
// system database, which holds the version row, last.
std::vector<OpenFile> openFiles(const clsData& data)
{
    std::vector<OpenFile> result;
    const std::pair<std::shared_ptr<dao::Database>, Db> candidates[] = {
        {data.dbContracts(), Db::Contracts}, {data.dbData(), Db::Data}, {data.dbSystem(), Db::System}};
    for (const auto& [db, which] : candidates) {
        if (!db || !db->isOpen()) { continue; }
        const auto same = std::find_if(result.begin(), result.end(), [&](const OpenFile& f) { return f.db == db; });
        if (same != result.end()) {
            same->which = which;
            continue;
        }
        result.push_back({db, which});
    }
    return result;
}

std::vector<std::shared_ptr<dao::Database>> databasesOf(const std::vector<OpenFile>& files)
{
    std::vector<std::shared_ptr<dao::Database>> result;
    for (const OpenFile& f : files) { result.push_back(f.db); }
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

// The version table of the system database; made with its two Integer fields
// when missing. It is found under any letter case, as the engine's own lookup
// of names does. Looked for before it is read: this runs inside the step's
// transaction, which on the shop's server a statement that fails ends.
std::shared_ptr<dao::Recordset> openVersionTable(dao::Database& system)
{
    const QString sql = QStringLiteral("SELECT * FROM [DBVersion]");
    if (system.objectName(kVersionTable)) { return system.OpenRecordset(sql, dao::dbOpenDynaset); }
    dao::TableDef table = system.CreateTableDef(kVersionTable);
    table.Fields().Append(table.CreateField(QStringLiteral("RecordNum"), dao::dbInteger));
    table.Fields().Append(table.CreateField(kVersionField, dao::dbInteger));
    system.TableDefs().Append(table);
    return system.OpenRecordset(sql, dao::dbOpenDynaset);
}

// Writes the version into the first row, made as (1, version) when the table
// is empty.
void writeStoredVersion(dao::Database& system, int version)
{
    auto rs = openVersionTable(system);
    if (rs->EOF_()) {
        rs->AddNew();
        rs->Fields(QStringLiteral("RecordNum")).setValue(1);
    } else {
        rs->MoveFirst();
        rs->Edit();
    }
    rs->Fields(kVersionField).setValue(version);
    rs->Update();
    rs->Close();
}

// The stored version as one statement, without writing anything: nothing
// when the table is missing or empty, a null QVariant for a Null.
std::optional<QVariant> readStoredVersion(dao::Database& system)
{
    try {
        const std::optional<QVariant> stored = system.firstValue(QStringLiteral("SELECT TOP 1 DBVersion FROM DBVersion"));
        if (!stored) { return std::nullopt; }
        return stored->isNull() ? QVariant() : QVariant(stored->toInt());
    } catch (const AppError& error) {
        // Read as a missing table: the version is worked out from the files.
        // Anything but a missing table goes to the log as well.
        if (error.number() != dao::Err::NoSuchObject) { logFailure(QStringLiteral("clsData.CheckDatabaseVersion"), error); }
        return std::nullopt;
    }
}

std::optional<int> storedNumber(dao::Database& system)
{
    const std::optional<QVariant> stored = readStoredVersion(system);
    if (!stored || !stored->isValid() || stored->isNull()) { return std::nullopt; }
    return stored->toInt();
}

// Files newer than this program: it tells the person to update the
// workstation and ends, before anything of it writes into them. A program
// that wrote there would write by a schema it does not know.
[[noreturn]] void refuseNewerFiles()
{
    MsgBox(QStringLiteral("A New Executable has been released.\n\n"
                          "Please update this workstation with the New Executable"),
           MsgButtons::Information, QStringLiteral("New Executable Exists"));
    EndProgram();
}

// Where an upgrade starts: the version every file is brought up from, and the
// files that an interrupted run already took through the next step.
struct UpgradeStart {
    int version = 0;
    std::vector<dao::Database*> ahead;
    // The version row does not say `version` and is to be written.
    bool correctStoredVersion = false;
};

[[noreturn]] void refuse(const QString& description)
{
    throw AppError(kUnrecognizedFormat, QStringLiteral("DAO.Database"), description);
}

QString versionsText(const QList<int>& versions)
{
    if (versions.isEmpty()) { return QStringLiteral("no version"); }
    if (versions.size() == 1) { return QStringLiteral("version %1").arg(versions.front()); }
    return QStringLiteral("versions %1 to %2").arg(versions.front()).arg(versions.back());
}

// What a file says of its version: the one it was marked with, or else the
// versions its schema matches.
struct FileVersion {
    const OpenFile* file;
    std::optional<int> marked;
    QList<int> matching;  // read only for a file without a mark
};

std::vector<FileVersion> fileVersions(const std::vector<OpenFile>& files, bool readSchemaOfUnmarked)
{
    std::vector<FileVersion> result;
    for (const OpenFile& f : files) {
        FileVersion v{&f, markedVersion(*f.db), {}};
        if (!v.marked && readSchemaOfUnmarked) { v.matching = versionsMatchingSchema(*f.db, f.which); }
        result.push_back(v);
    }
    return result;
}

// Files marked with their versions: the same version, or one step apart
// where a run stopped between the commits of a step.
UpgradeStart startFromMarks(const clsData& data, const std::vector<FileVersion>& versions)
{
    QStringList told;
    int lowest = std::numeric_limits<int>::max();
    int highest = -1;
    for (const FileVersion& v : versions) {
        told << QStringLiteral("%1 version %2").arg(databaseFileName(v.file->which)).arg(*v.marked);
        lowest = std::min(lowest, *v.marked);
        highest = std::max(highest, *v.marked);
    }
    UpgradeStart start{lowest, {}, true};
    for (const FileVersion& v : versions) {
        if (*v.marked == lowest) { continue; }
        // Only a step interrupted between the commits of its files leaves them
        // one step apart, and the system database always commits last.
        if (*v.marked > lowest + 1 || v.file->which == Db::System) {
            refuse(QStringLiteral("The database files in '%1' are not of one version (%2). Nothing was changed; "
                                  "restore the three files from one backup.")
                       .arg(data.DBPath(), told.join(QLatin1String(", "))));
        }
        start.ahead.push_back(v.file->db.get());
    }
    return start;
}

// Some file carries no mark (made before files were marked): the version is
// the one that every file's schema (or mark) allows, when there is exactly one.
UpgradeStart startFromSchema(const clsData& data, const std::vector<FileVersion>& versions, const QString& storedText)
{
    QSet<int> common;
    bool first = true;
    QStringList told;
    for (const FileVersion& v : versions) {
        const QList<int> possible = v.marked ? QList<int>{*v.marked} : v.matching;
        told << QStringLiteral("%1 %2").arg(databaseFileName(v.file->which), versionsText(possible));
        const QSet<int> set(possible.begin(), possible.end());
        common = first ? set : common.intersect(set);
        first = false;
    }
    if (common.size() == 1) { return {*common.begin(), {}, true}; }
    if (common.isEmpty()) {
        refuse(QStringLiteral("The database files in '%1' are not of one version (%2). Nothing was changed; restore "
                              "the three files from one backup.")
                   .arg(data.DBPath(), told.join(QLatin1String(", "))));
    }
    refuse(QStringLiteral("The version of the database files in '%1' cannot be told: the version row of System.MDB "
                          "%2, and the files match %3. Nothing was changed; restore the files from a backup.")
               .arg(data.DBPath(), storedText, told.join(QLatin1String(", "))));
}

// Works out where the upgrade stands. The stored version decides, as it always
// did, unless a file holds more than it says (or it is missing or Null): then
// the files' own versions decide, and files that cannot be told, or that are
// not of one version, are refused before anything is written.
UpgradeStart workOutStart(const clsData& data, const std::vector<OpenFile>& files, const std::optional<int>& stored)
{
    const std::vector<FileVersion> marks = fileVersions(files, false);
    bool unmarked = false;
    bool storedTooLow = !stored;
    for (const FileVersion& v : marks) {
        unmarked = unmarked || !v.marked;
        if (stored && v.marked && *v.marked > *stored) { storedTooLow = true; }
    }
    std::vector<FileVersion> versions = marks;
    if (unmarked) {
        versions = fileVersions(files, true);
        for (const FileVersion& v : versions) {
            if (stored && !v.marked && !v.matching.isEmpty() && v.matching.front() > *stored) { storedTooLow = true; }
        }
    }
    if (!storedTooLow) { return {*stored, {}, false}; }

    const QString storedText = stored ? QStringLiteral("says %1").arg(*stored) : QStringLiteral("is missing");
    if (unmarked) { return startFromSchema(data, versions, storedText); }
    return startFromMarks(data, versions);
}

// One upgrade at a time on a store (a lock file in the folder's roster, or a
// lock of the shop's database on its server): the other programs wait for
// it, and are told plainly when it takes longer than they wait.
std::unique_ptr<DataHold> upgradeLock(const clsData& data)
{
    const int waitMs = std::max(0, QSettings().value(kUpgradeWaitKey, kDefaultUpgradeWaitSeconds).toInt()) * 1000;
    if (auto hold = administrationOf(data)->holdForUpgrade(waitMs)) { return hold; }
    MsgBox(QStringLiteral("The Database is being updated from another workstation.\n\n"
                          "Please wait until the update has finished, then start the system again."),
           MsgButtons::Information, QStringLiteral("Update In Progress"));
    EndProgram();
}

// Files of a folder made before files were marked get the version the run
// starts from, so that a run stopped half-way can be told apart from the
// version it started at.
void markUnmarkedFiles(const std::vector<OpenFile>& files, int version)
{
    for (const OpenFile& f : files) {
        if (markedVersion(*f.db)) { continue; }
        dao::Transaction transaction(*f.db);
        markVersion(*f.db, version);
        transaction.commit();
    }
}

void correctStoredVersion(dao::Database& system, int version)
{
    dao::Transaction transaction(system);
    writeStoredVersion(system, version);
    transaction.commit();
}

// One step as one transaction on each open file, committed with the file's
// new version; the system database, with the version row, commits last. A
// file that an interrupted run already took through this step keeps what it
// has: its part of the run is rolled back.
bool runStep(clsData& data, const std::vector<OpenFile>& files, int number, const UpgradeStep& step,
             const std::vector<dao::Database*>& ahead, bool last)
{
    std::vector<std::unique_ptr<dao::Transaction>> transactions;
    for (const OpenFile& f : files) { transactions.push_back(std::make_unique<dao::Transaction>(*f.db)); }
    if (!step(data)) { return false; }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const OpenFile& f = files[i];
        if (std::find(ahead.begin(), ahead.end(), f.db.get()) != ahead.end()) { continue; }
        markVersion(*f.db, number);
        if (f.which == Db::System) { writeStoredVersion(*f.db, number); }
        // The views come back with the last step, so that files at the
        // current version always have them.
        if (last) { f.db->schema().materializeViews(); }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const OpenFile& f = files[i];
        if (std::find(ahead.begin(), ahead.end(), f.db.get()) != ahead.end()) {
            transactions[i]->rollback();
            continue;
        }
        transactions[i]->commit();
        if (g_commitHook) { g_commitHook(number, f.which); }
    }
    return true;
}

bool runSteps(clsData& data, const std::vector<OpenFile>& files, int& currentVersion, int targetVersion,
              const StepTable& steps, std::vector<dao::Database*> ahead)
{
    while (currentVersion != targetVersion) {
        const int n = currentVersion + 1;
        if (n >= 1 && n <= kSystemDBVersion) {
            const UpgradeStep& step = steps.steps[static_cast<std::size_t>(n)];
            // A step missing from the table cannot have its version claimed.
            if (!step || !runStep(data, files, n, step, ahead, n == targetVersion)) { return false; }
        }
        ahead.clear();
        currentVersion = n;
    }
    return true;
}

// The upgrade of a shop on its server that the person logged on may not
// make: run as the shop's owner, whose password is asked, and the grants
// of the tables it made given; then the person's databases are opened
// again. False when the person may make it himself (or on a folder).
bool upgradedAsOwner(clsData& data, dao::Database& system, const StepTable& steps)
{
    const dao::server::Settings* person = data.serverSettings();
    if (!person) { return false; }
    const auto endWith = [](const QString& text) {
        MsgBox(QStringLiteral("A New Executable has been installed, the Database needs to be updated.\n\n") + text,
               MsgButtons::Information, QStringLiteral("Update Attempt Failed!"));
        EndProgram();
    };
    std::optional<dao::server::Settings> owner;
    try {
        owner = shopServer::ownerLogin(*person, system);
    } catch (const AppError& error) {
        if (error.number() != dao::server::kLogonFailed) { throw; }
        endWith(QStringLiteral("The shop's server refused the shop's owner:\n\n") + error.description());
    }
    if (owner && owner->role == person->role) { return false; }
    if (!owner) {
        endWith(QStringLiteral("Only the shop's owner may update the shop's data on its server. Start the system again "
                               "when the owner's password can be typed."));
    }
    {
        clsData ownerData;
        ownerData.useServer(*owner);
        try {
            ownerData.openServerSchemas();
        } catch (const AppError& error) {
            if (error.number() != dao::server::kLogonFailed) { throw; }
            endWith(QStringLiteral("The shop's server refused the shop's owner:\n\n") + error.description());
        }
        CheckDatabaseVersion(ownerData, steps);
        finishOpenedSchema(ownerData);
    }
    establishShopRoles(*owner);
    data.openServerSchemas();
    return true;
}

} // namespace

void setStepCommitHook(StepCommitHook hook)
{
    g_commitHook = std::move(hook);
}

void CheckDatabaseVersion(clsData& data, const StepTable& steps)
{
    const auto system = data.dbSystem();
    if (!system) { dao::raise(dao::Err::ObjectClosed); }

    // Current files cost this one statement at every opening.
    const std::optional<int> stored = storedNumber(*system);
    if (stored && *stored > kSystemDBVersion) { refuseNewerFiles(); }
    // While steps are still missing from the table, only the ones that run
    // without a gap from step 1 can bring the files forward.
    const int target = highestContiguousStep(steps);
    if (stored && *stored >= target) { return; }

    // An upgrade (or a correction of the version row) is due. On the shop's
    // server a person's own login makes no definitions: the shop's owner
    // does it, over connections of its own, then the person's read them.
    if (upgradedAsOwner(data, *system, steps)) { return; }
    // The state is read again under the lock: another program may have done
    // it meanwhile.
    const auto lock = upgradeLock(data);
    const std::vector<OpenFile> files = openFiles(data);
    const UpgradeStart start = workOutStart(data, files, storedNumber(*system));
    if (start.version > kSystemDBVersion) { refuseNewerFiles(); }
    if (start.version >= target) {
        if (start.correctStoredVersion) { correctStoredVersion(*system, start.version); }
        return;
    }
    markUnmarkedFiles(files, start.version);

    int version = start.version;
    bool upgraded = false;
    {
        DeferredViews deferred(databasesOf(files));
        upgraded = runSteps(data, files, version, target, steps, start.ahead);
    }
    if (upgraded) { return; }
    MsgBox(QStringLiteral("A New Executable has been installed, the Database needs to be updated.\n\n"
                          "Please have all users exit the system, then Retype your login attempt\n\n"
                          "Once you have successfully logged in, the Database will be updated."),
           MsgButtons::Information, QStringLiteral("Update Attempt Failed!"));
    EndProgram();
}

bool UpdateDatabase(clsData& data, int& currentVersion, int targetVersion, const StepTable& steps)
{
    return runSteps(data, openFiles(data), currentVersion, targetVersion, steps, {});
}

void installSchemaCheck()
{
    QHash<QString, QStringList> required;
    for (Db which : {Db::Data, Db::System, Db::Contracts}) { required.insert(databaseFileName(which), requiredTables(which)); }
    setRequiredTables(std::move(required));
    setSchemaCheck(checkOpenedSchema);
}

void checkOpenedSchema(clsData& data)
{
    // A table a file lacks is named, and made again if the person wants it.
    offerMissingTables(data);
    CheckDatabaseVersion(data);
    finishOpenedSchema(data);
}

void finishOpenedSchema(clsData& data)
{
    // The views are made by now; the ones that windows write through get
    // their write triggers (a view made again has lost its trigger).
    // The indexes the stored queries' joins need, on a folder made or
    // upgraded before they were made.
    if (const auto dataDb = data.dbData()) {
        makeQueryViewsWritable(*dataDb);
        makeStoredQueryIndexes(*dataDb);
        // Rows later lists brought, for a folder made before them.
        if (dataDb->Updatable()) { updateFolderRows(*dataDb); }
    }
    // A folder made before a report file shipped gets it now, and so does
    // the reports folder of a shop on its server (a new shop's has none
    // yet); a file of the shop's own of that name stays. A folder the files
    // cannot be written into still opens: the box says which file is missing.
    if (const QString files = reachableReportsFolder(data); !files.isEmpty()) {
        try {
            copyNewFolderFiles(files);
        } catch (const AppError& error) {
            ShowErrorBox(QStringLiteral("clsData.CheckDatabaseVersion"), error);
        }
    }
    // The replicated tables at the current version: whatever changes one
    // of their rows from now on marks it for the next synchronisation,
    // whichever window, statement or workstation writes it.
    // On the server, the store's own indexes that serve a search by the
    // start of a name, for a shop made before they were kept.
    for (const auto& db : {data.dbData(), data.dbSystem()}) {
        if (db) {
            dao::ensureChangeMarks(*db);
            dao::ensureStoreIndexes(*db);
        }
    }
    // The schemas a restore cut short left beside the shop's go at the
    // owner's opening (a person's login may not drop them).
    if (const auto system = data.dbSystem()) {
        if (dao::server::PostgresConnection* server = dao::server::serverOf(*system)) {
            shopServer::dropLeftRestoreSchemas(*server);
        }
    }
}

void CreateTableField(dao::TableDef& table, const QString& name, int fieldType, int fieldSize,
                      bool allowZeroLength)
{
    dao::FieldDef field = table.CreateField(name);
    if (fieldType == dao::dbBoolean) {
        field.setType(dao::dbBoolean);
        // A Yes/No field of the original engine is never Null: the rows already
        // in the table read False, as do rows added without a value. Start-up
        // and the windows read these flags with CBool, which refuses a Null.
        field.setDefaultValue(QStringLiteral("0"));
    } else if (fieldType == dao::dbText) {
        field.setType(dao::dbText);
        field.setSize(fieldSize);
        field.setAllowZeroLength(allowZeroLength);
    } else {
        field.setType(fieldType);
    }
    // The definition's fields as read: a field of that name there is left as
    // it is. Else the field is appended; should the stored table have the
    // field all the same (added since the definition was read), the append
    // fails, and the fields read again say so. A missing field costs the
    // append alone, not a reading of the table's fields before it as well:
    // an upgrade adds hundreds.
    for (const dao::FieldDef& present : table.Fields()) {
        if (present.Name().compare(name, Qt::CaseInsensitive) == 0) { return; }
    }
    try {
        table.Fields().Append(field);
    } catch (const AppError&) {
        if (ItemExists(table.Fields(), name)) { return; }
        throw;
    }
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
