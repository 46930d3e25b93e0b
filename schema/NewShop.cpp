#include "schema/NewShop.h"

#include "core/NewFolderRows.h"
#include "core/clsData.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Schema.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/ServerLogon.h"
#include "platform/dao/postgres/ServerQuoting.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/postgres/UnansweredWrites.h"
#include "platform/dao/Workgroup.h"
#include "schema/Catalogue.h"
#include "schema/DataFolder.h"
#include "schema/FolderState.h"
#include "schema/SchemaTools.h"
#include "schema/ShopGrants.h"

#include <QtCore/QSettings>
#include <algorithm>

namespace shopServer {

namespace {

using dao::server::PostgresConnection;
using dao::server::ShopDatabase;

std::function<void(const QString&)> g_hook;

void stage(const QString& name)
{
    if (g_hook) { g_hook(name); }
}

// The account the global data object uses, a member of "Admins" and "Users"
// as in a new folder's workgroup file.
void makeWorkgroup(const dao::server::Settings& build, const QString& password)
{
    dao::prepareServerWorkgroup(build);
    const dao::WorkgroupPlace place = dao::WorkgroupPlace::onServer(build);
    const QString user = schema::workgroupUserId();
    dao::UserCollection(place).Append(dao::User(user, QString(), schema::workgroupSecret(password)));
    dao::GroupCollection groups(place);
    for (const char* group : {"Admins", "Users"}) {
        groups.Item(QLatin1String(group)).Users().Append(dao::User(user));
    }
    stage(QStringLiteral("workgroup"));
}

// The upgrade steps and the schema check, as the first opening of a new
// folder runs them.
void upgrade(const dao::server::Settings& build)
{
    clsData data;
    data.useServer(build);
    data.openServerSchemas();
    schema::checkOpenedSchema(data);
    stage(QStringLiteral("upgraded"));
}

} // namespace

void makeBaseSchemas(const dao::server::Settings& build, const StageProgress& progress)
{
    int done = 0;
    for (const schema::Db which : {schema::Db::Data, schema::Db::System, schema::Db::Contracts}) {
        if (progress) { progress(schema::tablesStage(which), done++, 3); }
        auto db = dao::Database::openServer(build, schema::shopDatabaseOf(which));
        dao::Transaction transaction(*db);
        schema::createBaseSchema(*db, which);
        schema::insertBaseRows(*db, which);
        if (which == schema::Db::Data) { insertNewFolderRows(*db); }
        schema::markVersion(*db, 0);
        transaction.commit();
        db->Close();
        stage(schema::databaseFileName(which));
    }
}

void setNewShopHook(std::function<void(const QString& stage)> hook)
{
    g_hook = std::move(hook);
}

void makeNewShop(const dao::server::Settings& settings, const QString& password, const StageProgress& progress)
{
    const auto tell = [&progress](const QString& what, int done) {
        if (progress) { progress(what, done, kNewShopStages); }
    };
    dao::server::checkLogon(settings);
    const int waitMs = std::max(0, QSettings().value(QStringLiteral("Database/UpgradeWaitSeconds"), 60).toInt()) * 1000;
    const auto lock = PostgresConnection::lockShop(settings, kNewShopLock, waitMs);
    if (!lock) {
        dao::raiseWith(dao::Err::RecordLocked,
                       QStringLiteral("Another workstation is making the shop's data in the database \"%1\" on the "
                                      "shop's server. Wait until it has finished, then try again.")
                           .arg(settings.database));
    }
    if (!PostgresConnection::shopSchemasEmpty(settings)) {
        dao::raiseWith(dao::Err::DatabaseExists,
                       QStringLiteral("The database \"%1\" on the shop's server holds data in its schemas %2, %3 or "
                                      "%4 already; no new shop's data was made there.")
                           .arg(settings.database, settings.dataSchema, settings.systemSchema,
                                settings.contractsSchema));
    }
    const dao::server::Settings build = buildSettings(settings, QStringLiteral("qznew_"));
    try {
        buildShopSchemas(build, password, progress);
        tell(QStringLiteral("Putting the new shop's data in place..."), 6);
        PostgresConnection::putShopSchemasInPlace(build, settings);
    } catch (...) {
        dropBuiltSchemas(build);
        throw;
    }
    // The people of the shop log on as roles of their own, with the rights
    // the server grants; made once the schemas are in their place, whose
    // names the grants and the functions carry.
    schema::establishShopRoles(settings);
}

dao::server::Settings buildSettings(const dao::server::Settings& settings, const QString& prefix)
{
    dao::server::Settings build = settings;
    build.dataSchema = prefix + settings.dataSchema;
    build.systemSchema = prefix + settings.systemSchema;
    build.contractsSchema = prefix + settings.contractsSchema;
    return build;
}

void buildShopSchemas(const dao::server::Settings& build, const QString& password, const StageProgress& progress)
{
    const auto tell = [&progress](const QString& what, int done) {
        if (progress) { progress(what, done, kNewShopStages); }
    };
    // The definitions and metadata rows go to the server with the next
    // statement waited for: a failure fails the whole making as before.
    const dao::server::UnansweredWrites unanswered;
    // What a run cut short left (no other run can be making it: the lock).
    PostgresConnection::dropShopSchemas(build);
    tell(QStringLiteral("Preparing the shop's database on the server..."), 0);
    PostgresConnection::prepareShopDatabase(build);
    stage(QStringLiteral("schemas"));
    makeBaseSchemas(build, nestedStages(progress, 1, kNewShopStages));
    tell(QStringLiteral("Making the workgroup's account..."), 4);
    makeWorkgroup(build, password);
    tell(schema::upgradeStage(), 5);
    upgrade(build);
}

void remakeShopViews(const dao::server::Settings& settings)
{
    clsData data;
    data.useServer(settings);
    data.openServerSchemas();
    for (const auto& db : {data.dbData(), data.dbSystem(), data.dbContracts()}) {
        if (db) { db->schema().materializeViews(); }
    }
    schema::checkOpenedSchema(data);
}

void dropLeftRestoreSchemas(PostgresConnection& conn)
{
    const dao::server::Settings left = buildSettings(conn.settings(), QLatin1String(kRestorePrefix));
    QByteArrayList names;
    for (const QString& schema : {left.dataSchema, left.systemSchema, left.contractsSchema}) {
        names << schema.toLower().toUtf8();
    }
    // One question at every opening: are any there that this session may drop?
    const QList<QStringList> found = conn.catalogueRows(
        "SELECT n.nspname::text FROM pg_catalog.pg_namespace n WHERE n.nspname = ANY (string_to_array($1, chr(1))) "
        "AND pg_catalog.pg_has_role(n.nspowner, 'USAGE')",
        {names.join('\1')});
    if (found.isEmpty()) { return; }
    // A restore at work holds the lock, and its schemas are its own.
    const auto lock = PostgresConnection::lockShop(conn.settings(), kNewShopLock, 0);
    if (!lock) { return; }
    QByteArray drops = "BEGIN;";
    for (const QStringList& row : found) {
        for (const QString& schema : {row.value(0), dao::server::maskedSchemaOf(row.value(0))}) {
            drops += "DROP SCHEMA IF EXISTS " + dao::server::quotedIdentifier(schema) + " CASCADE;";
        }
    }
    lock->runNative((drops + "COMMIT").constData());
}

void dropBuiltSchemas(const dao::server::Settings& build) noexcept
{
    try {
        PostgresConnection::dropShopSchemas(build);
    } catch (const std::exception&) {
        // The first failure is the one to report; the next run drops them.
    }
}

} // namespace shopServer
