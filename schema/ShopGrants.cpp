#include "schema/ShopGrants.h"

#include "core/CardNumbers.h"
#include "platform/dao/Database.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/ServerQuoting.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/StoreIndexes.h"
#include "platform/runtime/VbValue.h"
#include "schema/CatalogueBuilder.h"
#include "schema/QueryIndexes.h"
#include "schema/QueryViews.h"

namespace schema {

namespace {

const QString kSales = QStringLiteral("modSales");
const QString kInventory = QStringLiteral("modInventory");
const QString kCommissions = QStringLiteral("modCommissions");
const QString kReporting = QStringLiteral("modReporting");
const QString kUtilities = QStringLiteral("modUtilities");
const QString kSystemAccess = QStringLiteral("modSystemAccess");
const QString kUserSetup = QStringLiteral("modUserSetup");
const QString kDeleteAuthority = QStringLiteral("modDeleteAuthority");
const QString kIncomePayout = QStringLiteral("modIncomePayout");

using Adder = void (*)(QList<CatalogueTable>&);

// Tables a right's menus and windows write beyond its own area of the
// catalogue, and those whose rows they delete without Delete Authority.
struct Reached {
    const char* table;
    QStringList writers;
    QStringList deleters;
};
const Reached kReached[] = {
    // The report catalogue is kept by who designs reports (the utilities
    // menu's Report Writer and Report Listing among them); the accounting
    // menu keeps its Word invoice documents, whose listing deletes for
    // everyone who reaches it.
    {"Reports", {kReporting, kCommissions, kUtilities}, {kCommissions}},
    // The order window removes an equipment line at once; the accounting
    // menu's payment reconciliation and payouts mark the orders and their
    // lines paid.
    {"tblOrderDetail", {kCommissions}, {kSales}},
    {"tblOrderHeader", {kCommissions}, {}},
    // The accounting menu keeps the sales tax tables (their listings delete
    // for everyone who reaches them, a tax group its members) and the
    // programming providers.
    {"tlkpTaxCodes", {kCommissions}, {kCommissions}},
    {"tlkpTaxGroup", {kCommissions}, {kCommissions}},
    {"tlkpTaxItem", {kCommissions}, {kCommissions}},
    {"tlkpTaxGroupItems", {kCommissions}, {kCommissions}},
    {"tlkpProgrammingProviders", {kCommissions}, {}},
    // The utilities menu's data import loads customers and units (an
    // Overwrite empties the table first, which stays Delete Authority's).
    {"tblCustomers", {kUtilities}, {}},
    {"tblInventory", {kUtilities}, {}},
    // The inventory menu's bar code labels keep their definitions and
    // number on from each one's last number.
    {"tlkpBarcodeLabel", {kInventory}, {}},
    // The utilities menu's support tables: the equipment models, their
    // distributors and manufacturers, and the sales rep types.
    {"tlkpModel", {kUtilities}, {}},
    {"tlkpDistributor", {kUtilities}, {}},
    {"tlkpManufacturer", {kUtilities}, {}},
    {"tlkpSalesmanType", {kUtilities}, {}},
};

// Work tables (their names begin with "tmp") are filled and emptied by
// whoever runs the report or the load that uses them.
bool isWorkTable(const QString& name)
{
    return name.startsWith(QLatin1String("tmp"), Qt::CaseInsensitive);
}

} // namespace

const QStringList& serverRights()
{
    static const QStringList rights{kSales,        kInventory, kCommissions,     kReporting,    kUtilities,
                                    kSystemAccess, kUserSetup, kDeleteAuthority, kIncomePayout};
    return rights;
}

dao::server::ShopGrants shopGrants()
{
    dao::server::ShopGrants grants;
    grants.rights = serverRights();
    grants.deleteRight = kDeleteAuthority;
    grants.userSetupRights = {kSystemAccess, kUserSetup};
    grants.usersTable = QStringLiteral("Users");
    grants.usersIdColumn = QStringLiteral("UserID");
    grants.usersHashColumn = QStringLiteral("Password");
    // The numbers the program shows whole only to who keeps the store's
    // income and payouts; the server gives everyone else the same mask.
    grants.lastFourColumns = cardNumbers::lastFourFields();
    grants.hiddenColumns = {cardNumbers::securityCodeField()};
    grants.clearRight = kIncomePayout;
    grants.ownRowColumns = {QStringLiteral("LocationNum"),         QStringLiteral("DefaultPrinterActive"),
                            QStringLiteral("ReportPrinterName"),   QStringLiteral("ReportPrinterDriver"),
                            QStringLiteral("ReportPrinterPort"),   QStringLiteral("LabelPrinterActive"),
                            QStringLiteral("LabelPrinterName"),    QStringLiteral("LabelPrinterDriver"),
                            QStringLiteral("LabelPrinterPort")};

    // Each area of the catalogue and the rights whose windows write it: an
    // order's save draws its units from the stock, a payment's reconciliation
    // and the commission payouts write the payouts, the accounting menu
    // receives and reconciles the providers' payments, the reference lists
    // are the utilities'.
    const std::pair<Adder, QStringList> areas[] = {
        {detail::addOrderTables, {kSales}},
        {detail::addContractsTables, {kSales}},
        {detail::addInventoryTables, {kInventory, kSales}},
        {detail::addProviderTables, {kIncomePayout, kUtilities, kCommissions}},
        {detail::addPayoutTables, {kCommissions, kIncomePayout}},
        {detail::addLookupTables, {kUtilities}},
        {detail::addSystemTables, {kSystemAccess}},
    };
    for (const auto& [add, rights] : areas) {
        QList<CatalogueTable> tables;
        add(tables);
        for (const CatalogueTable& table : tables) {
            if (table.engineOwned || table.name.compare(grants.usersTable, Qt::CaseInsensitive) == 0) { continue; }
            const auto db = shopDatabaseOf(table.db);
            if (isWorkTable(table.name)) {
                grants.everyoneWrites.append({db, table.name});
                continue;
            }
            QStringList writers = rights;
            QStringList deleters;
            for (const Reached& reached : kReached) {
                if (table.name.compare(QLatin1String(reached.table), Qt::CaseInsensitive) != 0) { continue; }
                writers << reached.writers;
                deleters << reached.deleters;
            }
            grants.writers.append({db, table.name, writers});
            if (!deleters.isEmpty()) { grants.deleters.append({db, table.name, deleters}); }
        }
    }
    // The stored queries that windows write through: each is written by the
    // rights that write every table its writes reach.
    const auto data = shopDatabaseOf(Db::Data);
    for (const dao::WritableView& view : writableQueryViews()) {
        QStringList rights = serverRights();
        QList<const char*> tables{view.rows.table};
        for (const dao::ViewTable& joined : view.joined) { tables << joined.table; }
        for (const char* table : tables) {
            const auto it = std::find_if(grants.writers.cbegin(), grants.writers.cend(), [&](const auto& w) {
                return w.db == data && w.table.compare(QLatin1String(table), Qt::CaseInsensitive) == 0;
            });
            const QStringList tableRights = it == grants.writers.cend() ? QStringList() : it->rights;
            rights.removeIf([&](const QString& right) { return !tableRights.contains(right); });
        }
        if (!rights.isEmpty()) {
            grants.writers.append({data, QLatin1String(view.view), rights});
        }
    }
    // The logs and the counters: every save and every login writes them.
    QList<CatalogueTable> logs;
    detail::addLogTables(logs);
    for (const CatalogueTable& table : logs) {
        if (!table.engineOwned) { grants.everyoneWrites.append({shopDatabaseOf(table.db), table.name}); }
    }
    for (const auto& [db, table] : {std::pair{Db::Data, "tblUniqueID"}, std::pair{Db::System, "UniqueID"}}) {
        grants.everyoneWrites.append({shopDatabaseOf(db), QLatin1String(table)});
    }
    return grants;
}

void establishShopRoles(const dao::server::Settings& owner)
{
    dao::server::establishShopRoles(owner, shopGrants());
    makeOwnersIndexes(owner);
}

void makeOwnersIndexes(const dao::server::Settings& owner)
{
    const auto data = dao::Database::openServer(owner, dao::server::ShopDatabase::Data);
    makeListingIndexes(*data);
    dao::ensureStoreIndexes(*data);
    data->Close();
}

void establishShopRoles(dao::server::PostgresConnection& conn, const dao::server::Settings& owner)
{
    dao::server::establishShopRoles(conn, owner, shopGrants());
}

void carryShopLogins(dao::server::PostgresConnection& conn, const dao::server::Settings& from,
                     const dao::server::Settings& to)
{
    dao::server::carryShopLogins(conn, from, to, shopGrants());
}

void grantTablesMadeByHand(const dao::server::Settings& owner, dao::server::ShopDatabase which,
                           const QStringList& tables)
{
    if (tables.isEmpty()) { return; }
    const dao::server::ShopGrants grants = shopGrants();
    const auto role = [&](dao::server::RoleKind kind, const QString& right = QString()) {
        return dao::server::shopRoleName(owner.database, kind, right);
    };
    dao::server::PostgresConnection conn(owner, which);
    const QString schema = owner.schemaOf(which).toLower();
    QByteArray script;
    for (const QString& table : tables) {
        const QByteArray name = dao::server::quotedIdentifier(schema) + '.' + dao::server::quotedIdentifier(table.toLower());
        bool numbers = false;
        for (const QStringList& column : conn.catalogueRows(
                 "SELECT a.attname::text FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                 "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = $1 AND c.relname = $2 "
                 "AND a.attnum > 0 AND NOT a.attisdropped",
                 {schema.toUtf8(), table.toLower().toUtf8()})) {
            numbers = numbers || cardNumbers::isMaskedField(column.value(0));
        }
        const QString reader = numbers ? role(dao::server::RoleKind::Right, grants.clearRight)
                                       : role(dao::server::RoleKind::Everyone);
        script += "GRANT SELECT ON " + name + " TO " + dao::server::quotedIdentifier(reader) + ";";
        script += "GRANT DELETE ON " + name + " TO "
                  + dao::server::quotedIdentifier(role(dao::server::RoleKind::Right, grants.deleteRight)) + ";";
    }
    conn.runNative(script.constData());
}

void userLoginChanged(dao::Database& system, const QString& userID, const QString& password)
{
    if (!system.hasFeature(dao::store::Feature::KeepsLogins)) { return; }
    const QStringList& rights = serverRights();
    QStringList held;
    bool anyRow = false;
    auto rs = system.OpenRecordset(QStringLiteral("SELECT * FROM [Users] WHERE [UserID] = :user"), dao::dbOpenSnapshot,
                                   0, {{QStringLiteral("user"), userID}});
    for (; !rs->EOF_(); rs->MoveNext()) {
        anyRow = true;
        for (const QString& right : rights) {
            const QVariant value = rs->Fields(right).Value();
            if (value.isValid() && !vb::IsNull(value) && vb::CBool(value) && !held.contains(right)) { held << right; }
        }
    }
    rs->Close();
    if (!anyRow) {
        dao::server::dropShopLogin(system, userID);
        return;
    }
    dao::server::setShopLogin(system, userID, password, held);
}

bool keepsPasswordHashes(const dao::Database& system)
{
    return !system.hasFeature(dao::store::Feature::KeepsLogins);
}

} // namespace schema
