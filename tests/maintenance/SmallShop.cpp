#include "tests/maintenance/SmallShop.h"

#include <QtCore/QRegularExpression>

#include "core/DataFolderRoster.h"
#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/TableDef.h"
#include "platform/dao/Workgroup.h"
#include "tests/support/PgCluster.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <signal.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kAdmin = QStringLiteral("QuenzarAdmin");
const QString kPassword = QStringLiteral("4321QWERTY");

// The tables of each database, defined through the engine as the shop's
// schema defines its tables (their names kept as written on both stores).
struct ShopColumn {
    const char* name;
    int type;
    int size = 0;
};
struct ShopTable {
    ShopDatabase which;
    const char* name;
    std::vector<ShopColumn> columns;
    const char* key = nullptr;
};
const ShopTable kShopTables[] = {
    {ShopDatabase::Data, "tblUniqueID", {{"UniqueIDCode", dao::dbText, 50}, {"LastID", dao::dbLong}}, "UniqueIDCode"},
    {ShopDatabase::Data,
     "tblOrderDetail",
     {{"LocationNum", dao::dbInteger},
      {"CustNum", dao::dbLong},
      {"OrderNum", dao::dbLong},
      {"OrderLineItem", dao::dbInteger},
      {"ModelNumber", dao::dbText, 50}}},
    {ShopDatabase::System,
     "DEFAULTS",
     {{"GeneratePayoutsAfterIncomeIn", dao::dbBoolean},
      {"CheckOutInInvScan", dao::dbInteger},
      {"DefaultProvider", dao::dbInteger},
      {"PrintInvoicesToScreen", dao::dbInteger},
      {"PrintErrorReportsToScreen", dao::dbBoolean},
      {"UseShipToAddress", dao::dbBoolean},
      {"AccountingSystem", dao::dbInteger},
      {"UseSameNameonBackup", dao::dbBoolean},
      {"DefaultModule", dao::dbInteger},
      {"ReplicationServer", dao::dbText, 50},
      {"MatchOnID", dao::dbInteger}}},
    {ShopDatabase::System, "Databases", {{"Database_NAME", dao::dbText, 50}, {"DatabaseName", dao::dbText, 50}}},
    {ShopDatabase::Contracts, "tblContracts", {{"OrderNum", dao::dbLong}}, "OrderNum"},
};

void defineShopTable(dao::Database& db, const ShopTable& t)
{
    dao::TableDef table = db.CreateTableDef(QLatin1String(t.name));
    for (const ShopColumn& c : t.columns) { table.Fields().Append(table.CreateField(QLatin1String(c.name), c.type, c.size)); }
    db.TableDefs().Append(table);
    if (t.key) {
        dao::Index key = table.CreateIndex(QStringLiteral("PrimaryKey"));
        key.setFields(QLatin1String(t.key));
        key.setPrimary(true);
        key.setUnique(true);
        table.Indexes().Append(key);
    }
}

pg_conn* connectAsOwner(const QString& database, const QString& applicationName)
{
    const QByteArray port = QByteArray::number(PgCluster::instance()->port());
    const QByteArray db = database.toUtf8();
    const QByteArray user = PgCluster::owner().toUtf8();
    const QByteArray name = applicationName.toUtf8();
    const char* keys[] = {"host", "port", "dbname", "user", "sslmode", "application_name", nullptr};
    const char* values[] = {"127.0.0.1", port.constData(), db.constData(), user.constData(), "disable",
                            name.constData(), nullptr};
    pg_conn* conn = PQconnectdbParams(keys, values, 0);
    EXPECT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
    return conn;
}

// Closes a connection and waits until the server has let it go: it does so
// a moment after the close, and meanwhile lists it.
void disconnect(pg_conn* conn)
{
    if (!conn) { return; }
    const pid_t backend = PQbackendPID(conn);
    PQfinish(conn);
    for (int i = 0; i < 200 && backend > 0 && ::kill(backend, 0) == 0; ++i) { ::usleep(10000); }
}

} // namespace

SmallShop::SmallShop(Store store) : m_store(store)
{
    if (onServer()) {
        makeOwnServerSchemas(m_server);
        if (::testing::Test::HasFatalFailure()) { return; }
    } else {
        dao::ScopedCheapWorkgroupHashing cheap;
        const QString workgroup = file(QStringLiteral("SECURE.MDW"));
        dao::createWorkgroupFile(workgroup, kAdmin, kPassword);
        dao::GroupCollection(workgroup).Append(dao::Group(workgroup, QStringLiteral("sysUsers")));
    }
    for (const ShopTable& t : kShopTables) {
        auto db = open(t.which);
        defineShopTable(*db, t);
        db->Close();
    }
    execute(ShopDatabase::System,
            QStringLiteral("INSERT INTO DEFAULTS (GeneratePayoutsAfterIncomeIn, CheckOutInInvScan, DefaultProvider, "
                           "PrintInvoicesToScreen, PrintErrorReportsToScreen, UseShipToAddress, AccountingSystem, "
                           "UseSameNameonBackup, DefaultModule, MatchOnID) VALUES (0, 0, 0, 0, 0, 0, 0, 0, 1, 0)"));
    QSettings settings;
    settings.setValue(QStringLiteral("Database/DBPassword"), kPassword);
}

SmallShop::~SmallShop()
{
    gclsData.reset();
    QSettings settings;
    settings.remove(QStringLiteral("Database"));
    settings.remove(QStringLiteral("Server"));
}

std::shared_ptr<dao::Database> SmallShop::open(ShopDatabase which) const
{
    return openShopDatabase(m_store, path(), m_server, which);
}

void SmallShop::execute(ShopDatabase which, const QString& sql) const
{
    auto db = open(which);
    db->Execute(sql, dao::dbFailOnError);
    db->Close();
}

QVariant SmallShop::scalar(ShopDatabase which, const QString& sql) const
{
    auto db = open(which);
    const QVariant value = db->firstValue(sql).value_or(QVariant());
    db->Close();
    return value;
}

void SmallShop::addOrderLines(int count, int firstOrder) const
{
    QList<QVariantList> lines;
    for (int i = 1; i <= count; ++i) {
        lines.append({1, i, firstOrder + i, 1 + i % 3, QStringLiteral("line %1 of a long description").arg(i, 5, 10, QLatin1Char('0'))});
    }
    auto db = open(ShopDatabase::Data);
    db->ExecuteEachByPosition(QStringLiteral("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, "
                                             "ModelNumber) VALUES (?, ?, ?, ?, ?)"),
                              lines);
    db->Close();
}

qint64 SmallShop::orderLines() const
{
    return scalar(ShopDatabase::Data, QStringLiteral("SELECT Count(*) FROM tblOrderDetail")).toLongLong();
}

void SmallShop::addCounter(const QString& code, int lastId) const
{
    auto db = open(ShopDatabase::Data);
    db->Execute(QStringLiteral("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES (:code, :last)"),
                {{QStringLiteral("code"), code}, {QStringLiteral("last"), lastId}});
    db->Close();
}

void SmallShop::addDatabaseName(const QString& name) const
{
    auto db = open(ShopDatabase::System);
    db->Execute(QStringLiteral("INSERT INTO Databases (Database_NAME, DatabaseName) VALUES (:name, :bare)"),
                {{QStringLiteral("name"), name}, {QStringLiteral("bare"), QString(name).remove(QLatin1Char(' '))}});
    db->Close();
}

void SmallShop::setDefault(const QString& column, const QVariant& value) const
{
    auto db = open(ShopDatabase::System);
    db->Execute(QStringLiteral("UPDATE DEFAULTS SET [%1] = :value").arg(column), {{QStringLiteral("value"), value}});
    db->Close();
}

void SmallShop::openGlobal() const
{
    // A small shop has no schema version to check nor a whole shop's tables:
    // the checks a case before installed (a whole shop's) are not this shop's.
    setSchemaCheck({});
    setRequiredTables({});
    gclsData = std::make_shared<clsData>();
    if (onServer()) {
        QSettings settings;
        m_server.save(settings);
        settings.sync();
        gclsData->setDBType(QStringLiteral("ODBC"));
        gclsData->dbOpenODBC();
        return;
    }
    gclsData->setDBPath(path());
    gclsData->setDBType(QStringLiteral("ACCESS"));
    gclsData->dbOpenAccess();
}

AnotherWorkstation::AnotherWorkstation(const SmallShop& shop, const QString& user)
{
    if (shop.onServer()) {
        m_conn = connectAsOwner(shop.server().database, QStringLiteral("Quenzar TILL2 ") + user);
    } else {
        m_roster = DataFolderRoster::registerProgram(shop.path(), user);
    }
}

AnotherWorkstation::~AnotherWorkstation()
{
    disconnect(m_conn);
}

ServerLook::ServerLook(const QString& database, const QString& applicationName)
    : m_conn(connectAsOwner(database, applicationName))
{
}

ServerLook::~ServerLook()
{
    disconnect(m_conn);
}

QStringList ServerLook::rows(const QString& sql)
{
    PGresult* result = PQexec(m_conn, sql.toUtf8().constData());
    QStringList out;
    EXPECT_TRUE(PQresultStatus(result) == PGRES_TUPLES_OK || PQresultStatus(result) == PGRES_COMMAND_OK)
        << sql.toStdString() << ": " << PQresultErrorMessage(result);
    for (int row = 0; row < PQntuples(result); ++row) {
        QStringList cells;
        for (int column = 0; column < PQnfields(result); ++column) {
            cells << (PQgetisnull(result, row, column) ? QStringLiteral("<null>")
                                                       : QString::fromUtf8(PQgetvalue(result, row, column)));
        }
        out << cells.join(u'|');
    }
    PQclear(result);
    return out;
}

QStringList serverContents(const dao::server::Settings& settings)
{
    ServerLook look(settings.database);
    QStringList out;
    for (const QString& schema : {settings.dataSchema.toLower(), settings.systemSchema.toLower(),
                                  settings.contractsSchema.toLower()}) {
        const QStringList tables =
            look.rows(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = '%1' ORDER BY 1").arg(schema));
        for (const QString& table : tables) {
            out << schema + u'.' + table;
            out += look.rows(QStringLiteral("SELECT * FROM %1.%2 t ORDER BY t::text").arg(schema, table));
        }
        // A prefix index is named after its table's number in the server's
        // catalogue, which a restore's new tables change: it counts by what
        // it indexes.
        static const QRegularExpression tableNumber(QStringLiteral("qz_prefix_[0-9]+_"));
        QStringList indexes = look.rows(
            QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = '%1' ORDER BY 1").arg(schema));
        for (QString& index : indexes) { index.replace(tableNumber, QStringLiteral("qz_prefix_#_")); }
        indexes.sort();
        out += indexes;
    }
    return out;
}
