#include "schema/DataFolder.h"

#include "core/NewFolderRows.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/Schema.h"
#include "platform/dao/TableDef.h"
#include "platform/dao/Workgroup.h"
#include "core/FileFunctions.h"
#include "core/PrivateFiles.h"
#include "core/WorkgroupPassword.h"
#include "platform/dao/Transaction.h"
#include "schema/Catalogue.h"
#include "schema/FolderState.h"
#include "schema/StoredQueries.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QUuid>
#include <cerrno>
#include <cstdio>

namespace schema {

namespace {

std::function<void(const QString&)> g_buildHook;

void stage(const QString& name)
{
    if (g_buildHook) { g_buildHook(name); }
}

// A new folder is made in a folder of this name beside its place.
const QString kBuildPrefix = QStringLiteral(".quenzar-new-");
// Lies in a data folder while its files are being moved in.
const QString kUnfinishedSign = QStringLiteral("NEW-FOLDER.UNFINISHED");
const QString kUserIdKey = QStringLiteral("Database/DBUserID");
const QString kPasswordKey = QStringLiteral("Database/DBPassword");
const QString kDefaultUserId = QStringLiteral("QuenzarAdmin");
const QString kWorkgroupFile = QStringLiteral("SECURE.MDW");

// A password nobody has to type: the program reads it from the settings.
QString randomPassword()
{
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    constexpr int kAlphabetSize = sizeof(alphabet) - 1;
    QString password;
    for (int i = 0; i < 24; ++i) {
        password += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(kAlphabetSize)]);
    }
    return password;
}

// The files a new folder is made of, the system database last: start-up
// takes a folder with a system database for a finished one.
QStringList folderFileNames()
{
    return {QStringLiteral("SECURE.KEY"), kWorkgroupFile, databaseFileName(Db::Data), databaseFileName(Db::Contracts),
            databaseFileName(Db::System)};
}

void removeUnfinishedFiles(const QString& folder)
{
    for (const QString& name : folderFileNames()) {
        const QString file = funcFile::ResolvedPath(folder + name);
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) { QFile::remove(file + QLatin1String(suffix)); }
    }
    QFile::remove(folder + kUnfinishedSign);
    funcFile::SyncToDisk(folder);
}

// Build folders of this place left by runs that were cut short.
void removeLeftBuildFolders(const QString& parent, const QString& placeName)
{
    const QStringList left = QDir(parent).entryList({kBuildPrefix + placeName + QStringLiteral("-*")},
                                                   QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : left) { QDir(parent + name).removeRecursively(); }
}

// Renames the whole build folder into its place, which must be missing or
// empty; false when the place holds other things.
bool moveIntoPlace(const QString& build, const QString& folder)
{
    const QString place = folder.chopped(1);
    if (::rename(QFile::encodeName(build.chopped(1)).constData(), QFile::encodeName(place).constData()) == 0) {
        funcFile::SyncToDisk(QFileInfo(place).absolutePath());
        return true;
    }
    if (errno == ENOTEMPTY || errno == EEXIST) { return false; }
    dao::raise(dao::Err::CannotOpenFile, folder);
}

void moveFilesInto(const QString& build, const QString& folder)
{
    {
        QFile sign(folder + kUnfinishedSign);
        if (!sign.open(QIODevice::WriteOnly)) { dao::raise(dao::Err::CannotOpenFile, sign.fileName()); }
    }
    funcFile::SyncToDisk(folder);
    stage(QStringLiteral("unfinished sign"));
    for (const QString& name : folderFileNames()) {
        if (::rename(QFile::encodeName(build + name).constData(), QFile::encodeName(folder + name).constData()) != 0) {
            dao::raise(dao::Err::CannotOpenFile, folder + name);
        }
        stage(QStringLiteral("moved ") + name);
    }
    funcFile::SyncToDisk(folder);
    QFile::remove(folder + kUnfinishedSign);
    funcFile::SyncToDisk(folder);
    QDir(build).removeRecursively();
}

QString quoted(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// Executes each statement so that a row refused by a key fails the whole file:
// the base rows are fixed data, and a refusal means a fault in them.
void insertRows(dao::Database& db, const QString& table, const QString& columns, const QStringList& valueLists)
{
    for (const QString& values : valueLists) {
        db.Execute(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)").arg(table, columns, values),
                   dao::dbFailOnError);
    }
}

// Counters of tblUniqueID that the program draws from and no upgrade step
// creates. Without its row a counter hands out 0 to every new record of its
// kind. "LocationNum", "BarcodeID", "QBBatchNum", "InventoryBulkNum" and
// "DeptNum" are left to the steps that add them with their own starting
// values: a row here would be kept in place of theirs.
const char* const kCounterCodes[] = {
    "SessionNum",      "PromoID",           "AdTrackerID",         "CustNum",
    "TypeofDwellingID", "PaymentTypeID",    "InstallTimeID",       "OrderStatusID",
    "SalesManTypeID",  "InstallerID",       "ProgrammingProviderID", "ManufacturerID",
    "DistributorID",   "ModelID",           "ItemNum",             "InvCheckOutNum",
    "PurchaseOrderNum", "OrderNum",         "IncomePaymentNum",    "BatchPaymentNum",
    "UniqueID",        "PayoutSalesRepNum", "PayoutInstallerNum",  "PaySalesRepOtherNum",
    "PayoutInstallerOtherNum", "ScaleID",   "CCTypeID",
};

void insertDataRows(dao::Database& db)
{
    // Every counter starts at 0, so the first record of each kind is number 1.
    QStringList counters;
    for (const char* code : kCounterCodes) { counters << quoted(QLatin1String(code)) + QStringLiteral(", 0"); }
    insertRows(db, QStringLiteral("tblUniqueID"), QStringLiteral("[UniqueIDCode], [LastID]"), counters);

    // The income payment types keep the codes the reconciliation matches by:
    // 1 and 2 are paid per order, 3 and 5 per receiver line. No window writes
    // the table. The payment type list is shown for every type.
    insertRows(db, QStringLiteral("tlkpIncomeInPaymentType"),
               QStringLiteral("[IncomeInPaymentTypeID], [Description], [DisplayPaymentTypeCBO]"),
               {QStringLiteral("1, 'Order Total', -1"), QStringLiteral("2, 'Order Category', -1"),
                QStringLiteral("3, 'Receiver Activation', -1"), QStringLiteral("5, 'Receiver Category', -1")});

    // The first day of a provider's payment week, numbered as the date
    // picker numbers its first day of the week: 1 Sunday to 7 Saturday. No
    // window writes the table.
    insertRows(db, QStringLiteral("tlkpStartofWeekID"), QStringLiteral("[StartOfWeekID], [Description]"),
               {QStringLiteral("1, 'Sunday'"), QStringLiteral("2, 'Monday'"), QStringLiteral("3, 'Tuesday'"),
                QStringLiteral("4, 'Wednesday'"), QStringLiteral("5, 'Thursday'"), QStringLiteral("6, 'Friday'"),
                QStringLiteral("7, 'Saturday'")});

    // The upgrade sets the captions of provider 1 by an UPDATE of its row, so
    // the row must be there; no window writes the table.
    insertRows(db, QStringLiteral("tlkpScreenTranslation"), QStringLiteral("[ProgrammingProviderID]"),
               {QStringLiteral("1")});

    // "REC" is the product type the order and inventory windows treat as a
    // receiver; no window writes the table.
    insertRows(db, QStringLiteral("tlkpProductTypeCode"), QStringLiteral("[ProductTypeCode], [Description]"),
               {QStringLiteral("'REC', 'Receiver'")});

    // Order entry takes its units only from product line 1, and models and
    // units start in it; line 2 is for stock that no order line takes. No
    // window writes the table.
    insertRows(db, QStringLiteral("tlkpProductLine"), QStringLiteral("[ProductLineID], [Description]"),
               {QStringLiteral("1, 'Satellite Equipment'"), QStringLiteral("2, 'Other Equipment'")});

    // The kinds of promotion: 1 a sale paid at activation, 2 a service call;
    // the upgrade adds 3, the service call paid through the sales-rep payout.
    // No window writes the table.
    insertRows(db, QStringLiteral("tlkpPromotionType"), QStringLiteral("[PromotionTypeID], [Description]"),
               {QStringLiteral("1, 'Sale'"), QStringLiteral("2, 'Service Call'")});

    // What the search dialog of the listings offers before the upgrade adds
    // its own order fields (from position 10 on); each names a column of the
    // listing's rows. SearchTypeID: 1 text, 2 telephone number.
    insertRows(db, QStringLiteral("tlkpSearchBy"), QStringLiteral("[Table], [SearchBy], [OrderBy], [SearchTypeID]"),
               {QStringLiteral("'Customer', 'LastName', 1, 1"), QStringLiteral("'Customer', 'FirstName', 2, 1"),
                QStringLiteral("'Customer', 'HomePhoneNumber', 3, 2"), QStringLiteral("'Customer', 'ZipCode', 4, 1"),
                QStringLiteral("'OrderHeader', 'LastName', 1, 1"), QStringLiteral("'OrderHeader', 'FirstName', 2, 1"),
                QStringLiteral("'Inventory', 'SerialNumber', 1, 1"), QStringLiteral("'Inventory', 'CardNumber', 2, 1"),
                QStringLiteral("'Inventory', 'ModelNumber', 3, 1"), QStringLiteral("'ZipCode', 'ZipCode', 1, 1"),
                QStringLiteral("'ZipCode', 'City', 2, 1"), QStringLiteral("'ZipCode', 'StateCode', 3, 1"),
                // The providers' payment listings: the numbers their lines are
                // found by, the payment type and the period (4: a date).
                QStringLiteral("'DishPayments', 'ReceiverSerialNum', 1, 1"),
                QStringLiteral("'DishPayments', 'CANum', 2, 1"), QStringLiteral("'DishPayments', 'PaymentType', 3, 1"),
                QStringLiteral("'DishPayments', 'ForPeriodEnding', 4, 4"),
                QStringLiteral("'PegasusPayments', 'SmartCard', 1, 1"),
                QStringLiteral("'PegasusPayments', 'AccountNumber', 2, 1"),
                QStringLiteral("'PegasusPayments', 'SubscriberName', 3, 1"),
                QStringLiteral("'PegasusPayments', 'PaymentType', 4, 1"),
                QStringLiteral("'PegasusPayments', 'ForPeriodEnding', 5, 4"),
                QStringLiteral("'DirectTVPayments', 'AccessCard', 1, 1"),
                QStringLiteral("'DirectTVPayments', 'Account', 2, 1"),
                QStringLiteral("'DirectTVPayments', 'Subscriber', 3, 1"),
                QStringLiteral("'DirectTVPayments', 'PaymentType', 4, 1"),
                QStringLiteral("'DirectTVPayments', 'ForPeriodEnding', 5, 4")});
}

void insertSystemRows(dao::Database& db)
{
    // Version 0: the base files with no step applied.
    insertRows(db, QStringLiteral("DBVersion"), QStringLiteral("[RecordNum], [DBVersion]"), {QStringLiteral("1, 0")});

    // Location 1. Start-up reads the first DEFAULTS row for the location's
    // settings, and the organisation window edits the location's
    // Company_Info row joined with it; both rows must be there to edit.
    insertRows(db, QStringLiteral("DEFAULTS"),
               QStringLiteral("[DefaultModule], [EquipmentPickedupbyInstaller], [PrintInstallerWorksheet]"),
               {QStringLiteral("1, 0, 0")});
    insertRows(db, QStringLiteral("Company_Info"), QStringLiteral("[RecordNum]"), {QStringLiteral("1")});

    // The databases a report, the repair window and the query builder can name:
    // the file is the name followed by ".MDB", the database object "db" and the
    // name. No window writes the table.
    insertRows(db, QStringLiteral("Databases"), QStringLiteral("[Database_Name], [DatabaseName]"),
               {QStringLiteral("'Data', 'Data'"), QStringLiteral("'System', 'System'"),
                QStringLiteral("'Contracts', 'Contracts'")});

    // Date kinds of a report: 0 takes no date; any other code makes the print
    // window offer a single date or a range, and the reports use 3.
    insertRows(db, QStringLiteral("Date_Range"), QStringLiteral("[Range_Code], [Range_Description]"),
               {QStringLiteral("0, 'None'"), QStringLiteral("3, 'Date Range'")});

    // The report groups that no step adds: the daily reports of the Reporting
    // menu and the invoice and work-order report files.
    insertRows(db, QStringLiteral("Modules"), QStringLiteral("[Modules]"),
               {QStringLiteral("'DailyReports'"), QStringLiteral("'Sales'")});
}

} // namespace

void createCatalogueTable(dao::Database& db, const CatalogueTable& table)
{
    dao::TableDef def = db.CreateTableDef(table.name);
    for (const CatalogueField& field : table.fields) {
        dao::FieldDef f = def.CreateField(field.name, field.type);
        if (field.type == dao::dbText && field.size > 0) { f.setSize(field.size); }
        if (field.type == dao::dbText || field.type == dao::dbMemo) { f.setAllowZeroLength(field.allowZeroLength); }
        f.setRequired(field.required);
        def.Fields().Append(f);
    }
    db.TableDefs().Append(def);

    for (const CatalogueField& field : table.fields) {
        if (field.format.isEmpty()) { continue; }
        dao::FieldDef f = def.Fields().Item(field.name);
        f.Properties().Append(f.CreateProperty(QStringLiteral("Format"), dao::dbText, field.format));
    }
    for (const CatalogueIndex& index : table.indexes) {
        // An index of the base files known only by the name a step removes it by
        // covers fields nobody knows; the step that removes it tests for it first.
        if (index.fields.isEmpty()) { continue; }
        dao::Index ix = def.CreateIndex(index.name);
        ix.setFields(index.fields.join(QLatin1Char(';')));
        ix.setPrimary(index.primary);
        ix.setUnique(index.unique || index.primary);
        ix.setIgnoreNulls(index.ignoreNulls);
        ix.setRequired(index.required);
        def.Indexes().Append(ix);
    }
}

QString defaultDataFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!folder.endsWith(QLatin1Char('/'))) { folder += QLatin1Char('/'); }
    return folder + QStringLiteral("data/");
}

void createBaseSchema(dao::Database& db, Db which)
{
    // Queries of the base files hold the text of the step that first writes
    // them; the steps replace it. They stay text until the upgrade makes
    // them views, because that text reads columns the base tables lack.
    db.schema().setViewsDeferred(true);
    for (const CatalogueTable& table : schemaAtVersion(0)) {
        if (table.db == which) { createCatalogueTable(db, table); }
    }
    for (const CatalogueQuery& query : queriesAtVersion(0)) {
        const CatalogueQuery* full = findQuery(query.db, query.name);
        if (query.db != which || !full || full->sqlSetInSteps.isEmpty()) { continue; }
        const QString sql = storedQuerySql(query.name, full->sqlSetInSteps.first());
        if (!sql.isEmpty()) { db.CreateQueryDef(query.name, sql); }
    }
}

void insertBaseRows(dao::Database& db, Db which)
{
    switch (which) {
    case Db::Data: insertDataRows(db); break;
    case Db::System: insertSystemRows(db); break;
    case Db::Contracts: break;
    }
}

QString workgroupUserId()
{
    return QSettings().value(kUserIdKey, kDefaultUserId).toString();
}

QString workgroupSecret(const QString& password)
{
    if (!password.isEmpty()) { return password; }
    const QString set = QSettings().value(kPasswordKey).toString();
    return set.isEmpty() ? randomPassword() : set;
}

void setFolderBuildHook(std::function<void(const QString& stage)> hook)
{
    g_buildHook = std::move(hook);
}

QString tablesStage(Db which)
{
    return QStringLiteral("Making the shop's tables: %1...").arg(databaseFileName(which));
}

QString upgradeStage()
{
    return QStringLiteral("Bringing the shop's data to this version of the program...");
}

void createNewDataFolder(const QString& folderIn, const QString& password, const StageProgress& progress)
{
    const auto tell = [&progress](const QString& what, int done) {
        if (progress) { progress(what, done, kNewFolderStages); }
    };
    const QString folder = folderIn.endsWith(QLatin1Char('/')) ? folderIn : folderIn + QLatin1Char('/');
    const QFileInfo place(folder.chopped(1));
    const QString parent = place.absolutePath() + QLatin1Char('/');

    // A folder whose making was cut short holds the sign of it: what was made
    // there is taken away and the folder is made again.
    if (QFileInfo::exists(folder + kUnfinishedSign)) { removeUnfinishedFiles(folder); }
    for (const QString& name : folderFileNames()) {
        const QString file = funcFile::ResolvedPath(folder + name);
        if (QFileInfo::exists(file)) { dao::raise(dao::Err::DatabaseExists, file); }
    }
    if (!QDir().mkpath(parent)) { dao::raise(dao::Err::CannotOpenFile, parent); }
    removeLeftBuildFolders(parent, place.fileName());

    const unsigned group = PrivateFiles::shopGroupId();
    const QString build = parent + kBuildPrefix + place.fileName() + QLatin1Char('-')
        + QUuid::createUuid().toString(QUuid::Id128).left(12) + QLatin1Char('/');
    try {
        PrivateFiles::makePrivateFolder(build, group);
        // The password first: a folder that is whole can always be opened.
        const QString secret = workgroupSecret(password);
        WorkgroupPassword::writeKeyFile(build, secret, group);
        stage(QStringLiteral("key"));

        const Db databases[] = {Db::Data, Db::System, Db::Contracts};
        int done = 0;
        for (Db which : databases) {
            tell(tablesStage(which), done++);
            const QString path = build + databaseFileName(which);
            auto db = dao::Database::open(path, false, true);
            dao::Transaction transaction(*db);
            createBaseSchema(*db, which);
            insertBaseRows(*db, which);
            if (which == Db::Data) { insertNewFolderRows(*db); }
            markVersion(*db, 0);
            transaction.commit();
            db->Close();
            PrivateFiles::makePrivateFile(path, group);
            stage(databaseFileName(which));
        }
        tell(QStringLiteral("Making the workgroup file..."), 3);
        dao::createWorkgroupFile(build + kWorkgroupFile, workgroupUserId(), secret);
        PrivateFiles::makePrivateFile(build + kWorkgroupFile, group);
        funcFile::SyncToDisk(build);
        stage(kWorkgroupFile);

        tell(QStringLiteral("Putting the files in the data folder..."), 4);
        if (!moveIntoPlace(build, folder)) {
            // The place is a folder with other things in it: the files are moved
            // in one by one, under the sign that the folder is not finished.
            moveFilesInto(build, folder);
        }
        // The files the program ships for a folder (its report files); a
        // folder that holds its own of the same name keeps them.
        tell(QStringLiteral("Copying the report files into the data folder..."), 5);
        copyNewFolderFiles(folder);
    } catch (...) {
        QDir(build).removeRecursively();
        throw;
    }
}

} // namespace schema
