// Moving a store's data folder to the shop's server, against a real server
// the test program starts: every table of the three databases arrives with
// the folder's row count and values (money, dates, Null, binary pages, text
// with accents and quotes), the workgroup's accounts log on with their
// passwords, the counters number on past the numbers moved, the stored
// queries are views there; a move cut short anywhere leaves the server's
// shop as it was and the next move is whole without doubling a row; the
// folder's files are left byte for byte as they were.

#include "core/DataFolderRoster.h"
#include "core/ProgramEnd.h"
#include "core/ServerRoster.h"
#include "core/clsData.h"
#include "core/controls/ServerSettingsBox.h"
#include "core/SqlLiterals.h"
#include "maintenance/FolderMove.h"
#include "maintenance/frmMoveToServer.h"
#include "platform/dao/ChangeMarks.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/PostgresValues.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/postgres/ServerLogon.h"
#include "platform/dao/postgres/ServerRoles.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/Workgroup.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/MessageService.h"
#include "schema/Catalogue.h"
#include "schema/DataFolder.h"
#include "schema/NewShop.h"
#include "schema/SchemaTools.h"
#include "schema/ShopGrants.h"
#include "shell/frmLogin.h"
#include "tests/shell/StoreFolder.h"
#include "tests/maintenance/ArchiveFolders.h"
#include "tests/maintenance/ProbeRuns.h"
#include "tests/support/PgCluster.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QSettings>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <optional>

using namespace maintenance;
using dao::server::ShopDatabase;

namespace {

const QString kData = QStringLiteral("DATA.MDB");
const QString kSystem = QStringLiteral("System.MDB");
const QString kContracts = QStringLiteral("Contracts.MDB");
const QString kWorkgroup = QStringLiteral("SECURE.MDW");

// Every value of a statement's rows as the server is sent it, so that a
// value read from the folder and one read from the server compare by what
// they hold (a Currency to the ten-thousandth, a date to the second).
QStringList rowsAsText(dao::Database& db, const QString& sql)
{
    QStringList out;
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly);
    while (!rs->EOF_()) {
        QStringList cells;
        for (int c = 0; c < rs->FieldCount(); ++c) {
            bool isNull = false;
            const QByteArray text = dao::postgres::parameterText(rs->Fields(c).Value(), &isNull);
            cells << (isNull ? QStringLiteral("<null>") : QString::fromUtf8(text));
        }
        out << cells.join(u'|');
        rs->MoveNext();
    }
    return out;
}

qint64 countOf(dao::Database& db, const QString& table)
{
    return db.firstValue(QStringLiteral("SELECT Count(*) FROM [%1]").arg(table)).value_or(QVariant(-1)).toLongLong();
}

// A contract page: every byte value, and the ones COPY's text escapes.
QByteArray page(int n)
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i) { bytes += char((i + n) % 256); }
    return bytes + QByteArray("\\N\t\r\n\0end", 10) + QByteArray::number(n);
}

class FolderMove : public ::testing::Test {
protected:
    void SetUp() override
    {
        PgCluster* pg = PgCluster::instance();
        ASSERT_NE(pg, nullptr) << PgCluster::failure().toStdString();
        const QString database = pg->createShopDatabase(QStringLiteral("move"));
        ASSERT_FALSE(database.isEmpty());
        settings = pg->ownerSettings(database);
        addRows(1, 120);
    }

    void TearDown() override { setFolderMoveHook({}); }

    // Orders first..last with two lines each and a customer, their contract
    // pages, the order counter at `last`, and an account in the workgroup.
    void addRows(int first, int last)
    {
        dao::ScopedCheapWorkgroupHashing cheap;
        auto data = dao::Database::open(store.file(kData));
        QList<QVariantList> orders;
        QList<QVariantList> lines;
        QList<QVariantList> customers;
        for (int i = first; i <= last; ++i) {
            const QVariant date = i % 7 == 0 ? QVariant() : QVariant(QDateTime(QDate(2020, 1, 1).addDays(i), QTime(i % 24, 5, 9)));
            orders.append({1 + i % 3, i, i, QStringLiteral("O'Brien \"%1\" Ünal ñ; DROP TABLE x; --").arg(i),
                           i % 5 == 0 ? QVariant() : QVariant(QStringLiteral("Zoë\ttab\nline\\%1").arg(i)), date,
                           QVariant::fromValue(Currency::fromRaw(qint64(i) * 123457 - 5000)),
                           8.25 + i / 100.0});
            for (int line = 1; line <= 2; ++line) {
                lines.append({1 + i % 3, i, i, line, QStringLiteral("REC"), QStringLiteral("S%1-%2").arg(i).arg(line),
                              line == 1 ? -1 : 0});
            }
            customers.append({1, i, QStringLiteral("Café %1").arg(i), QStringLiteral("D'Arcy")});
        }
        data->ExecuteEachByPosition(QStringLiteral("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, "
                                                   "FirstName, OrderDate, DueFromCustomerSystem, TaxRate) "
                                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                                    orders);
        data->ExecuteEachByPosition(QStringLiteral("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, "
                                                   "OrderLineItem, ProductTypeCode, SerialNumber, PrimaryReceiver) "
                                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                    lines);
        data->ExecuteEachByPosition(QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName, FirstName) VALUES (?, ?, ?, ?)"),
                                    customers);
        data->Execute(QStringLiteral("UPDATE tblUniqueID SET LastID = :last WHERE UniqueIDCode = 'OrderNum'"),
                      {{QStringLiteral("last"), last}});
        data->Close();

        auto contracts = dao::Database::open(store.file(kContracts));
        QList<QVariantList> pages;
        for (int i = first; i <= last; i += 10) { pages.append({1, i, 1, page(i)}); }
        contracts->ExecuteEachByPosition(
            QStringLiteral("INSERT INTO tblContracts (LocationNum, OrderNum, DocNum, DocImage) VALUES (?, ?, ?, ?)"), pages);
        contracts->Close();

        auto system = dao::Database::open(store.file(kSystem));
        system->Execute(QStringLiteral("UPDATE Company_Info SET CompanyName = :name"),
                        {{QStringLiteral("name"), QStringLiteral("Dish & Co. 'Österreich' %1").arg(last)}});
        system->Close();

        const QString account = QStringLiteral("CLERK%1").arg(last);
        dao::UserCollection(store.file(kWorkgroup)).Append(dao::User(account, QStringLiteral("pid"), QStringLiteral("s3cret ") + account));
        dao::GroupCollection(store.file(kWorkgroup)).Item(QStringLiteral("Users")).Users().Append(dao::User(account));
    }

    // The folder's files are byte for byte as they were.
    void expectUnchanged(const QMap<QString, QByteArray>& before) const
    {
        const QMap<QString, QByteArray> after = contentsOf(store.path());
        EXPECT_EQ(after.keys(), before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            EXPECT_TRUE(after.value(it.key()) == it.value()) << it.key().toStdString() << " changed";
        }
    }

    // Every table of every database of the folder has on the server the
    // rows it has in the folder, each counted on its own.
    void expectEveryTableMoved()
    {
        for (const auto& [file, which] : {std::pair{kData, ShopDatabase::Data}, std::pair{kSystem, ShopDatabase::System},
                                          std::pair{kContracts, ShopDatabase::Contracts}}) {
            auto folder = dao::Database::openUnchanged(store.file(file));
            auto server = dao::Database::openServer(settings, which);
            const QStringList tables = folder->objectNames(dao::Database::ObjectKind::Table);
            ASSERT_FALSE(tables.isEmpty());
            for (const QString& table : tables) {
                EXPECT_EQ(countOf(*server, table), countOf(*folder, table)) << file.toStdString() << ' ' << table.toStdString();
            }
            // Every stored query of the folder is one on the server, and a view
            // there where it is one in the folder.
            for (const dao::QueryDef& query : folder->QueryDefs()) {
                const dao::QueryDef there = server->QueryDefs().Item(query.Name());
                EXPECT_EQ(there.hasView(), query.hasView()) << query.Name().toStdString();
            }
        }
    }

    StoreFolder store;
    dao::server::Settings settings;
};

// The rows of `sql` on the server's database, as the test's owner (the
// server's superuser), each its columns joined by " | ".
QStringList serverRows(const dao::server::Settings& server, const QString& sql)
{
    QStringList found;
    QString why;
    PGconn* conn = dao::server::connectLibpq(server, QByteArray(), &why);
    if (!conn) {
        ADD_FAILURE() << why.toStdString();
        return found;
    }
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
    for (int row = 0; row < PQntuples(r); ++row) {
        QStringList cells;
        for (int column = 0; column < PQnfields(r); ++column) { cells << QString::fromUtf8(PQgetvalue(r, row, column)); }
        found << cells.join(QStringLiteral(" | "));
    }
    PQclear(r);
    PQfinish(conn);
    return found;
}

// The schemas of the server's database, the server's own left out.
QStringList schemasOf(const dao::server::Settings& server)
{
    return serverRows(server, QStringLiteral("SELECT nspname FROM pg_namespace WHERE nspname NOT LIKE 'pg\\_%' "
                                             "AND nspname NOT IN ('information_schema', 'public') ORDER BY 1"));
}

// The schemas a shop has on the server: its three and those of their masked views.
QStringList shopSchemas(const dao::server::Settings& server)
{
    QStringList names;
    for (const QString& schema : {server.dataSchema, server.systemSchema, server.contractsSchema}) {
        names << schema.toLower() << dao::server::maskedSchemaOf(schema);
    }
    names.sort();
    return names;
}

// What a shop on the server is, as a move must leave it when it fails: its
// schemas, some of its rows, its logins (whether each may log on, and the
// verifier of its password), their rights, the registry of its logins, and
// the grants of every table and view.
QStringList shopState(const dao::server::Settings& server)
{
    const QString data = server.dataSchema.toLower();
    const QString system = server.systemSchema.toLower();
    const QString ownRole = QStringLiteral("left(%1.rolname, length(current_database()) + 1) IN "
                                           "(current_database() || '.', current_database() || '#')");
    QStringList state = schemasOf(server);
    for (const QString& sql :
         {QStringLiteral("SELECT count(*) FROM %1.tblorderheader").arg(data),
          QStringLiteral("SELECT count(*) FROM %1.tblcustomers").arg(data),
          QStringLiteral("SELECT userid FROM %1.users ORDER BY 1").arg(system),
          QStringLiteral("SELECT account, rolename FROM %1.qz_logins ORDER BY 1").arg(system),
          QStringLiteral("SELECT r.rolname, r.rolcanlogin, coalesce(r.rolpassword, '-') FROM pg_authid r WHERE %1 "
                         "ORDER BY 1")
              .arg(ownRole.arg(QStringLiteral("r"))),
          QStringLiteral("SELECT g.rolname, m.rolname FROM pg_auth_members x JOIN pg_roles g ON g.oid = x.roleid "
                         "JOIN pg_roles m ON m.oid = x.member WHERE %1 ORDER BY 1, 2")
              .arg(ownRole.arg(QStringLiteral("m"))),
          QStringLiteral("SELECT n.nspname, c.relname, coalesce(c.relacl::text, '') FROM pg_class c "
                         "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = ANY ('{%1}') "
                         "AND c.relkind IN ('r', 'v') ORDER BY 1, 2")
              .arg(shopSchemas(server).join(u','))}) {
        state << sql << serverRows(server, sql);
    }
    return state;
}

// The shop's rights its login of `userID` holds.
QStringList rightsOfLogin(const dao::server::Settings& server, const QString& userID)
{
    return serverRows(server, QStringLiteral("SELECT g.rolname FROM pg_auth_members x JOIN pg_roles g ON g.oid = x.roleid "
                                             "JOIN pg_roles m ON m.oid = x.member WHERE m.rolname = '%1' ORDER BY 1")
                                  .arg(dao::server::shopRoleName(server.database, dao::server::RoleKind::Login, userID)));
}

// The user maintenance on the server, as the shop's owner: the user's row
// made when `rights` are given, and the login given `password`.
void serverUserChanged(const dao::server::Settings& server, const QString& userID, const QString& password,
                       const std::optional<UserRights>& rights = std::nullopt)
{
    auto system = dao::Database::openServer(server, ShopDatabase::System);
    dao::Transaction transaction(*system);
    if (rights) {
        system->Execute(QStringLiteral("INSERT INTO Users (LocationNum, UserID, modSales, modIncomePayout) "
                                       "VALUES (1, :user, :sales, :income)"),
                        {{QStringLiteral("user"), userID},
                         {QStringLiteral("sales"), rights->sales ? -1 : 0},
                         {QStringLiteral("income"), rights->incomePayout ? -1 : 0}});
    }
    schema::userLoginChanged(*system, userID, password);
    transaction.commit();
    system->Close();
}

bool logsOnWith(const dao::server::Settings& server, const QString& userID, const QString& password)
{
    try {
        dao::server::checkLogon(dao::server::personalSettings(server, userID, password));
        return true;
    } catch (const AppError&) {
        return false;
    }
}

TEST_F(FolderMove, EveryTableArrivesWithItsRowsAndValuesAndTheFolderStaysAsItWas)
{
    const auto before = contentsOf(store.path());
    QStringList stagesTold;
    QList<int> doneTold;
    const QList<MovedTable> counts = MoveFolderToServer(store.path(), settings, [&](const QString& stage, int done, int) {
        stagesTold << stage;
        doneTold << done;
    });
    expectUnchanged(before);

    ASSERT_FALSE(counts.isEmpty());
    for (const MovedTable& count : counts) {
        EXPECT_EQ(count.onServer, count.inFolder) << count.database.toStdString() << ' ' << count.table.toStdString();
    }
    // Each stage told once as it begins, the tables among them.
    EXPECT_FALSE(stagesTold.filter(QStringLiteral(": tblOrderHeader of DATA.MDB...")).isEmpty()) << stagesTold.join(u'\n').toStdString();
    EXPECT_FALSE(stagesTold.filter(QStringLiteral(": tblContracts of Contracts.MDB...")).isEmpty());
    for (qsizetype i = 0; i < doneTold.size(); ++i) { EXPECT_EQ(doneTold[i], i) << stagesTold[i].toStdString(); }
    expectEveryTableMoved();

    // Value for value, where the folder's rows hold every kind of value.
    const struct {
        QString file;
        ShopDatabase which;
        QString sql;
    } samples[] = {
        {kData, ShopDatabase::Data,
         QStringLiteral("SELECT LocationNum, CustNum, OrderNum, LastName, FirstName, OrderDate, DueFromCustomerSystem, "
                        "TaxRate FROM tblOrderHeader ORDER BY OrderNum")},
        {kData, ShopDatabase::Data,
         QStringLiteral("SELECT OrderNum, OrderLineItem, SerialNumber, PrimaryReceiver FROM tblOrderDetail "
                        "ORDER BY OrderNum, OrderLineItem")},
        {kData, ShopDatabase::Data, QStringLiteral("SELECT UniqueIDCode, LastID FROM tblUniqueID ORDER BY UniqueIDCode")},
        {kData, ShopDatabase::Data, QStringLiteral("SELECT [Table], SearchBy, OrderBy FROM tlkpSearchBy ORDER BY [Table], OrderBy")},
        {kData, ShopDatabase::Data, QStringLiteral("SELECT LocationNum, CustNum, LastName, FirstName FROM tblCustomers ORDER BY CustNum")},
        {kSystem, ShopDatabase::System, QStringLiteral("SELECT RecordNum, CompanyName FROM Company_Info ORDER BY RecordNum")},
        {kSystem, ShopDatabase::System, QStringLiteral("SELECT DBVersion FROM DBVersion")},
        {kContracts, ShopDatabase::Contracts,
         QStringLiteral("SELECT OrderNum, DocNum, DocImage FROM tblContracts ORDER BY OrderNum, DocNum")},
    };
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.sql.toStdString());
        auto folder = dao::Database::openUnchanged(store.file(sample.file));
        auto server = dao::Database::openServer(settings, sample.which);
        const QStringList expected = rowsAsText(*folder, sample.sql);
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(rowsAsText(*server, sample.sql), expected);
    }

    // The workgroup's accounts log on with their passwords on the server.
    const dao::WorkgroupPlace onServer = dao::WorkgroupPlace::onServer(settings);
    EXPECT_TRUE(dao::checkWorkgroupAccount(onServer, QStringLiteral("CLERK120"), QStringLiteral("s3cret CLERK120")));
    EXPECT_FALSE(dao::checkWorkgroupAccount(onServer, QStringLiteral("CLERK120"), QStringLiteral("wrong")));
    EXPECT_TRUE(dao::UserCollection(onServer, QStringLiteral("Users")).contains(QStringLiteral("CLERK120")));
    EXPECT_EQ(dao::UserCollection(onServer).names(), dao::UserCollection(store.file(kWorkgroup)).names());
}

TEST_F(FolderMove, CountersNumberOnPastTheNumbersMoved)
{
    MoveFolderToServer(store.path(), settings);
    auto data = dao::Database::openServer(settings, ShopDatabase::Data);
    EXPECT_EQ(GetNextID(*data, QStringLiteral("tblUniqueID"), QStringLiteral("OrderNum")), 121);
    // A table keyed by the server's own numbering takes a new row after the
    // rows moved, whatever it is.
    data->Execute(QStringLiteral("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, SerialNumber) "
                                 "VALUES (1, 121, 121, 1, 'NEW')"),
                  dao::dbFailOnError);
    EXPECT_EQ(countOf(*data, QStringLiteral("tblOrderDetail")), 241);
}

// The rows arrive with the replication's marks the folder gave them (the
// move's copy is no change of the shop's), and on the server the shop marks
// its changes from then on and writes through its stored query as the
// folder did.
TEST_F(FolderMove, RowsKeepTheirMarksAndTheShopMarksAndWritesThroughOnTheServer)
{
    const QString marks = QStringLiteral("SELECT CustNum, InMaster, DateLastChanged, UniqueGUID FROM tblCustomers ORDER BY CustNum");
    QStringList inFolder;
    {
        auto data = dao::Database::open(store.file(kData));
        // Half the customers as a replication run left them: held by the master since long ago.
        dao::Transaction transaction(*data);
        dao::UnmarkedWrites unmarked(*data);
        data->Execute(QStringLiteral("UPDATE tblCustomers SET InMaster = -1, DateLastChanged = '2019-05-04 10:11:12' "
                                     "WHERE CustNum <= 60"),
                      dao::dbFailOnError);
        unmarked.end();
        transaction.commit();
        data->Execute(QStringLiteral("INSERT INTO tblPromotion (PromoID, PromoName, IncomeBestFlex) VALUES (7, 'SEVEN', 25)"),
                      dao::dbFailOnError);
        data->Execute(QStringLiteral("INSERT INTO tblPromotionDetail (PromoID, ReceiverNum, PaysInstallation) VALUES (7, 1, 0)"),
                      dao::dbFailOnError);
        inFolder = rowsAsText(*data, marks);
        data->Close();
    }
    ASSERT_EQ(inFolder.size(), 120);

    MoveFolderToServer(store.path(), settings);
    auto data = dao::Database::openServer(settings, ShopDatabase::Data);
    EXPECT_EQ(rowsAsText(*data, marks), inFolder);

    // Opened as a workstation opens the shop: a change is marked for the master.
    {
        clsData shop;
        shop.useServer(settings);
        schema::installSchemaCheck();
        shop.dbOpenODBC();
        const QDateTime before = DateText::now();
        shop.dbData()->Execute(QStringLiteral("UPDATE tblCustomers SET City = 'Moved' WHERE CustNum = 1"), dao::dbFailOnError);
        shop.dbData()->Execute(QStringLiteral("UPDATE sysQuery_PromotionLink SET PaysInstallation = -1, IncomeBestFlex = 30 "
                                              "WHERE PromoID = 7 AND ReceiverNum = 1"),
                               dao::dbFailOnError);
        EXPECT_EQ(rowsAsText(*shop.dbData(), QStringLiteral("SELECT InMaster, UniqueGUID FROM tblCustomers WHERE CustNum = 1")),
                  rowsAsText(*data, QStringLiteral("SELECT 0, UniqueGUID FROM tblCustomers WHERE CustNum = 1")));
        EXPECT_GE(shop.dbData()->firstValue(QStringLiteral("SELECT DateLastChanged FROM tblCustomers WHERE CustNum = 1"))
                      .value_or(QVariant())
                      .toDateTime(),
                  before);
    }
    EXPECT_EQ(rowsAsText(*data, QStringLiteral("SELECT PaysInstallation FROM tblPromotionDetail WHERE PromoID = 7")),
              QStringList{QStringLiteral("-1")});
    EXPECT_EQ(rowsAsText(*data, QStringLiteral("SELECT IncomeBestFlex FROM tblPromotion WHERE PromoID = 7")),
              QStringList{QStringLiteral("30")});
}

// Where a move stops, at each of its stages in turn: the shop on the server
// is the one moved before, the folder is as it was, and nothing of the move
// stays; so each stop leaves what the next one starts from, and the move
// after the last carries the folder whole, nothing doubled.
TEST_F(FolderMove, AMoveCutShortAtAnyStageLeavesTheServerAsItWasAndTheNextMoveIsWhole)
{
    UserRights clerk;
    clerk.sales = true;
    store.addUser(QStringLiteral("ANNA"), QStringLiteral("FOLDER-PW"), 1, clerk);
    MoveFolderToServer(store.path(), settings);
    // Nothing of the move stays beside the shop's schemas.
    EXPECT_EQ(schemasOf(settings), shopSchemas(settings));
    serverUserChanged(settings, QStringLiteral("ANNA"), QStringLiteral("ANNA-PW"));
    addRows(121, 150);
    store.addUser(QStringLiteral("BOB"), QStringLiteral("FOLDER-PW"), 1, clerk);
    const QStringList serverBefore = shopState(settings);
    const auto before = contentsOf(store.path());

    for (const char* stage : {"shop made", "copy DATA.MDB tblOrderDetail", "copy Contracts.MDB tblContracts", "counted",
                              "swapped"}) {
        SCOPED_TRACE(stage);
        const QString stop = QLatin1String(stage);
        setFolderMoveHook([&](const QString& reached) {
            if (reached == stop) { throw AppError(3146, QStringLiteral("test"), QStringLiteral("cut short at ") + reached); }
        });
        const auto error = errorOf([&] { MoveFolderToServer(store.path(), settings); });
        setFolderMoveHook({});
        ASSERT_TRUE(error.has_value()) << "the move did not reach " << stop.toStdString();
        EXPECT_EQ(error->description(), QStringLiteral("cut short at ") + stop);
        {
            auto data = dao::Database::openServer(settings, ShopDatabase::Data);
            EXPECT_EQ(countOf(*data, QStringLiteral("tblOrderHeader")), 120);
            EXPECT_EQ(countOf(*data, QStringLiteral("tblOrderDetail")), 240);
            EXPECT_FALSE(dao::UserCollection(dao::WorkgroupPlace::onServer(settings)).contains(QStringLiteral("CLERK150")));
        }
        // The logins too are as they were, and nothing of the move stays.
        EXPECT_EQ(shopState(settings), serverBefore);
        EXPECT_EQ(schemasOf(settings), shopSchemas(settings));
        expectUnchanged(before);
    }

    const QList<MovedTable> counts = MoveFolderToServer(store.path(), settings);
    for (const MovedTable& count : counts) {
        EXPECT_EQ(count.onServer, count.inFolder) << count.database.toStdString() << ' ' << count.table.toStdString();
    }
    expectEveryTableMoved();
    auto data = dao::Database::openServer(settings, ShopDatabase::Data);
    EXPECT_EQ(countOf(*data, QStringLiteral("tblOrderHeader")), 150);
    EXPECT_EQ(countOf(*data, QStringLiteral("tblOrderDetail")), 300);
    EXPECT_TRUE(dao::UserCollection(dao::WorkgroupPlace::onServer(settings)).contains(QStringLiteral("CLERK150")));
}

// A second move onto the shop's server after work there: the data is the
// folder's again, while each login the shop made stays its person's, with the
// password given on the server and the rights the folder's rows give now; the
// login of a user only the server had goes with that user's row; nothing of
// the move stays beside the shop's schemas.
TEST_F(FolderMove, ASecondMoveKeepsTheLoginsOfTheFoldersUsersWithTheirPasswords)
{
    UserRights clerk;
    clerk.sales = true;
    store.addUser(QStringLiteral("ANNA"), QStringLiteral("FOLDER-PW"), 1, clerk);
    store.addUser(QStringLiteral("BOB"), QStringLiteral("FOLDER-PW"), 1, clerk);
    MoveFolderToServer(store.path(), settings);
    serverUserChanged(settings, QStringLiteral("ANNA"), QStringLiteral("ANNA-PW"));
    serverUserChanged(settings, QStringLiteral("CAROL"), QStringLiteral("CAROL-PW"), clerk);
    ASSERT_TRUE(logsOnWith(settings, QStringLiteral("CAROL"), QStringLiteral("CAROL-PW")));
    // Meanwhile the folder gives ANNA the income and payout right.
    store.execute(kSystem, QStringLiteral("UPDATE Users SET modIncomePayout = -1 WHERE UserID = 'ANNA'"));
    addRows(121, 130);

    const auto error = errorOf([&] { MoveFolderToServer(store.path(), settings); });
    ASSERT_FALSE(error.has_value()) << error->description().toStdString();
    expectEveryTableMoved();
    EXPECT_TRUE(logsOnWith(settings, QStringLiteral("ANNA"), QStringLiteral("ANNA-PW")));
    const auto right = [&](const char* name) {
        return dao::server::shopRoleName(settings.database, dao::server::RoleKind::Right, QLatin1String(name));
    };
    const QStringList annasRights = rightsOfLogin(settings, QStringLiteral("ANNA"));
    EXPECT_TRUE(annasRights.contains(right("modIncomePayout"))) << annasRights.join(u',').toStdString();
    EXPECT_TRUE(annasRights.contains(right("modSales"))) << annasRights.join(u',').toStdString();
    // BOB's login is there still, without a password until he is given one.
    EXPECT_TRUE(rightsOfLogin(settings, QStringLiteral("BOB")).contains(right("modSales")));
    EXPECT_FALSE(logsOnWith(settings, QStringLiteral("BOB"), QStringLiteral("FOLDER-PW")));
    // CAROL is no user of the shop any more, and logs on no more.
    EXPECT_FALSE(logsOnWith(settings, QStringLiteral("CAROL"), QStringLiteral("CAROL-PW")));
    EXPECT_TRUE(serverRows(settings, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = '%1'")
                                         .arg(dao::server::shopRoleName(settings.database, dao::server::RoleKind::Login,
                                                                        QStringLiteral("CAROL"))))
                    .isEmpty());
    EXPECT_EQ(schemasOf(settings), shopSchemas(settings));
}

// A second move that fails at the logins it makes (the server has a role of
// the name a user's login takes, which is no login of this shop) leaves the
// shop on the server as it was: the rows worked on there, its logins with
// their passwords and rights, the registry of its logins and the grants of
// its tables; nothing of the move stays beside it.
TEST_F(FolderMove, ASecondMoveThatFailsAtItsLoginsLeavesTheServerAsItWas)
{
    UserRights clerk;
    clerk.sales = true;
    store.addUser(QStringLiteral("ANNA"), QStringLiteral("FOLDER-PW"), 1, clerk);
    MoveFolderToServer(store.path(), settings);
    // Work on the server since: a password, a customer.
    serverUserChanged(settings, QStringLiteral("ANNA"), QStringLiteral("ANNA-PW"));
    {
        auto data = dao::Database::openServer(settings, ShopDatabase::Data);
        data->Execute(QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName) VALUES (1, 9001, 'Server')"),
                      dao::dbFailOnError);
        data->Close();
    }
    const QString strangerRole =
        dao::server::shopRoleName(settings.database, dao::server::RoleKind::Login, QStringLiteral("DAVE"));
    ASSERT_EQ(PgCluster::instance()->runAsOwner(settings.database, QStringLiteral("CREATE ROLE \"%1\" NOLOGIN").arg(strangerRole)),
              QString());
    store.addUser(QStringLiteral("DAVE"), QStringLiteral("FOLDER-PW"), 1, clerk);
    const QStringList before = shopState(settings);

    const auto error = errorOf([&] { MoveFolderToServer(store.path(), settings); });
    ASSERT_TRUE(error.has_value()) << "the move went through";
    EXPECT_TRUE(error->description().contains(strangerRole)) << error->description().toStdString();
    EXPECT_EQ(shopState(settings), before);
    EXPECT_EQ(schemasOf(settings), shopSchemas(settings));
    EXPECT_TRUE(logsOnWith(settings, QStringLiteral("ANNA"), QStringLiteral("ANNA-PW")));
}

// The server's definitions of the indexes and the keys between tables of a
// shop's three schemas, each with its table.
QStringList indexesAndKeys(const dao::server::Settings& server)
{
    const QString sql =
        QStringLiteral("SELECT n.nspname || ' ' || c.relname || ' ' || x.relname || ' ' || pg_get_indexdef(i.indexrelid) "
                       "FROM pg_index i JOIN pg_class x ON x.oid = i.indexrelid JOIN pg_class c ON c.oid = i.indrelid "
                       "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname IN ('%1', '%2', '%3') "
                       "UNION ALL SELECT n.nspname || ' ' || c.relname || ' ' || k.conname || ' ' || pg_get_constraintdef(k.oid) "
                       "FROM pg_constraint k JOIN pg_class c ON c.oid = k.conrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE n.nspname IN ('%1', '%2', '%3')")
            .arg(server.dataSchema.toLower(), server.systemSchema.toLower(), server.contractsSchema.toLower());
    // The store's own prefix indexes are named after their table's number
    // on the server, which differs from shop to shop.
    static const QRegularExpression tableNumber(QStringLiteral("qz_prefix_[0-9]+_"));
    QStringList found;
    for (QString row : serverRows(server, sql)) { found << row.replace(tableNumber, QStringLiteral("qz_prefix_#_")); }
    found.sort();
    return found;
}

// A table of many rows has its indexes and the keys between tables built
// after its rows arrive: the moved shop has every index and key a new shop
// has, each as it is there, and they hold (a key refuses a row it does not
// name, a unique index a second row of the same key).
TEST_F(FolderMove, ATableOfManyRowsEndsWithEveryIndexAndKeyOfANewShop)
{
    addRows(121, 10120);
    MoveFolderToServer(store.path(), settings);
    expectEveryTableMoved();

    PgCluster* pg = PgCluster::instance();
    const dao::server::Settings fresh = pg->ownerSettings(pg->createShopDatabase(QStringLiteral("fresh")));
    shopServer::makeNewShop(fresh);
    const QStringList expected = indexesAndKeys(fresh);
    ASSERT_GT(expected.size(), 100);
    EXPECT_EQ(indexesAndKeys(settings), expected);

    auto data = dao::Database::openServer(settings, ShopDatabase::Data);
    ASSERT_EQ(countOf(*data, QStringLiteral("tblOrderDetail")), 20240);
    const auto error = errorOf([&] {
        data->Execute(QStringLiteral("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, "
                                     "SerialNumber) SELECT LocationNum, CustNum, OrderNum, OrderLineItem, SerialNumber "
                                     "FROM tblOrderDetail WHERE OrderNum = 5000"),
                      dao::dbFailOnError);
    });
    EXPECT_TRUE(error.has_value()) << "a line of the same order and line number went in twice";
}

// A move killed at random moments (at one of its steps, or after a random
// time) in a program of its own, as a power cut or a kill ends a
// workstation: each time the server's shop is as it was, none on a server
// that held none, the shop moved before on one that held it, and the folder
// as it was; the next move run to its end is whole, nothing doubled.
TEST_F(FolderMove, AMoveKilledAtRandomLeavesTheServerAsItWasAndTheNextMoveIsWhole)
{
    // The shop moved before: its move's steps and time.
    int steps = 0;
    setFolderMoveHook([&](const QString&) { ++steps; });
    QElapsedTimer clock;
    clock.start();
    MoveFolderToServer(store.path(), settings);
    const int wholeMs = int(clock.elapsed());
    setFolderMoveHook({});
    ASSERT_GT(steps, 10);
    addRows(121, 150);
    const auto before = contentsOf(store.path());

    // The server holds `orders` of the folder's, its accounts with them.
    const auto expectServerHolds = [&](const dao::server::Settings& server, int orders) {
        // The killed program's connections are gone a moment after it.
        EXPECT_TRUE(ServerRoster::entries(server, 10000).isEmpty());
        if (orders == 0) {
            EXPECT_FALSE(serverHoldsShop(server));
            return;
        }
        auto data = dao::Database::openServer(server, ShopDatabase::Data);
        EXPECT_EQ(countOf(*data, QStringLiteral("tblOrderHeader")), orders);
        EXPECT_EQ(countOf(*data, QStringLiteral("tblOrderDetail")), 2 * orders);
        data->Close();
        EXPECT_EQ(dao::UserCollection(dao::WorkgroupPlace::onServer(server)).contains(QStringLiteral("CLERK150")),
                  orders == 150);
    };
    RandomSteps moments(steps);
    SCOPED_TRACE(moments.seed());
    int killed = 0;
    // A move to `server`, which holds `orders`, killed at one of its steps
    // and after a time (within the making of the shop or a table's rows,
    // say); one that ends before its time is up is a whole move.
    const auto killRounds = [&](const dao::server::Settings& server, int orders) {
        {
            QSettings qsettings;
            server.save(qsettings);
        }
        for (const bool atStep : {true, false}) {
            const int moment = atStep ? moments.next() : moments.between(50, wholeMs);
            SCOPED_TRACE((atStep ? "killed at step " : "killed after ms ") + std::to_string(moment));
            const ProbeRun run = runProbe({QStringLiteral("move"), store.path()}, atStep ? moment : 0, atStep ? 0 : moment);
            if (run.killed) {
                ++killed;
                // A kill after a time may land once the move has committed,
                // while the program still lets go of its connections: the
                // shop is then moved whole, which is checked as such.
                if (!atStep && serverHoldsShop(server)) {
                    auto data = dao::Database::openServer(server, ShopDatabase::Data);
                    if (countOf(*data, QStringLiteral("tblOrderHeader")) == 150) { orders = 150; }
                    data->Close();
                }
            } else {
                ASSERT_EQ(run.steps, steps) << run.output.toStdString();
                orders = 150;
            }
            expectServerHolds(server, orders);
            expectUnchanged(before);
        }
    };
    PgCluster* pg = PgCluster::instance();
    killRounds(pg->ownerSettings(pg->createShopDatabase(QStringLiteral("none"))), 0);
    killRounds(settings, 120);
    EXPECT_GE(killed, 2);

    const ProbeRun last = runProbe({QStringLiteral("move"), store.path()}, 0);
    ASSERT_FALSE(last.killed) << last.output.toStdString();
    ASSERT_EQ(last.steps, steps) << last.output.toStdString();
    expectServerHolds(settings, 150);
    expectEveryTableMoved();
    expectUnchanged(before);
}

// One workstation at a time moves a folder to the server or makes a new
// shop there. A move while another workstation makes a shop, or while
// another move is under way, is refused at once saying so, and the server
// keeps what it held; a shop is not made while a move is under way; the move
// that was first finishes whole.
TEST_F(FolderMove, OneWorkstationAtATimeMovesAFolderOrMakesAShop)
{
    MoveFolderToServer(store.path(), settings);
    addRows(121, 150);
    const auto expectOrdersOnServer = [&](qint64 orders) {
        auto data = dao::Database::openServer(settings, ShopDatabase::Data);
        EXPECT_EQ(countOf(*data, QStringLiteral("tblOrderHeader")), orders);
        EXPECT_EQ(countOf(*data, QStringLiteral("tblOrderDetail")), 2 * orders);
    };
    const auto expectRefusedForAnother = [](const std::optional<AppError>& error) {
        ASSERT_TRUE(error.has_value()) << "not refused";
        EXPECT_EQ(error->number(), 3260);
        EXPECT_TRUE(error->description().contains(QStringLiteral("Another workstation"))) << error->description().toStdString();
    };

    // Another workstation is making a new shop's data there.
    {
        auto other = dao::server::PostgresConnection::lockShop(settings, shopServer::kNewShopLock, 1000);
        ASSERT_NE(other, nullptr);
        const auto error = errorOf([&] { MoveFolderToServer(store.path(), settings); });
        expectRefusedForAnother(error);
        EXPECT_TRUE(error->description().contains(QStringLiteral("moving a data folder")));
        expectOrdersOnServer(120);
    }

    // Another workstation's move has made its shop beside the shop's and is
    // about to fill it.
    QSettings().setValue(QStringLiteral("Database/UpgradeWaitSeconds"), 1);
    std::optional<AppError> secondMove;
    std::optional<AppError> newShop;
    bool asked = false;
    setFolderMoveHook([&](const QString& stage) {
        if (stage != QLatin1String("shop made") || asked) { return; }
        asked = true;
        secondMove = errorOf([&] { MoveFolderToServer(store.path(), settings); });
        newShop = errorOf([&] { shopServer::makeNewShop(settings); });
    });
    const QList<MovedTable> counts = MoveFolderToServer(store.path(), settings);
    setFolderMoveHook({});
    QSettings().remove(QStringLiteral("Database/UpgradeWaitSeconds"));
    ASSERT_TRUE(asked);
    expectRefusedForAnother(secondMove);
    expectRefusedForAnother(newShop);
    for (const MovedTable& count : counts) {
        EXPECT_EQ(count.onServer, count.inFolder) << count.database.toStdString() << ' ' << count.table.toStdString();
    }
    expectEveryTableMoved();
    expectOrdersOnServer(150);
}

TEST_F(FolderMove, IsRefusedWhileAnotherProgramHasTheFolderOpen)
{
    const auto other = DataFolderRoster::registerProgram(store.path(), QStringLiteral("MARY"));
    const auto error = errorOf([&] { MoveFolderToServer(store.path(), settings); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number(), 3045);
    EXPECT_TRUE(error->description().contains(QStringLiteral("MARY"))) << error->description().toStdString();
    EXPECT_FALSE(serverHoldsShop(settings));
}

TEST_F(FolderMove, AFolderAtAnOlderVersionIsRefusedAndLeftAsItWas)
{
    store.execute(kSystem, QStringLiteral("UPDATE DBVersion SET DBVersion = 20"));
    const auto before = contentsOf(store.path());
    const auto error = errorOf([&] { MoveFolderToServer(store.path(), settings); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number(), 3343);
    EXPECT_TRUE(error->description().contains(QStringLiteral("version 20"))) << error->description().toStdString();
    expectUnchanged(before);
    EXPECT_FALSE(serverHoldsShop(settings));
}

// The window, as Database Maintenance opens it over the open folder: the
// server the settings name, each table told, the two counts of every table
// shown, and the workstation switched to the server when the person says so.
class MoveWindow : public FolderMove {
protected:
    void SetUp() override
    {
        FolderMove::SetUp();
        clearSettings();
        QSettings qsettings;
        settings.save(qsettings);
        store.open();
        ASSERT_TRUE(gclsData);
        frmMoveToServer::setServerSwitch([this](const dao::server::Settings& server) {
            switchedTo = server.describe();
            QSettings qs;
            server.save(qs);
        });
        // The person logged in at the folder moves it, and chooses his
        // password on the server when asked.
        store.addUser(QStringLiteral("MOVER"), QStringLiteral("FOLDER-PW"), 1, moverRights());
        gsUserID = QStringLiteral("MOVER");
        frmMoveToServer::setPasswordAsker([this](const QString& userID, frmMoveToServer::PasswordQuestion question) {
            askedFor << userID;
            questions << question;
            return question == frmMoveToServer::PasswordQuestion::Choose ? serverPassword : std::nullopt;
        });
    }
    static UserRights moverRights()
    {
        UserRights rights;
        rights.systemAccess = true;
        rights.sales = true;
        return rights;
    }
    void TearDown() override
    {
        frmMoveToServer::setPasswordAsker({});
        gsUserID.clear();
        frmMoveToServer::setServerSwitch({});
        gclsData.reset();
        clearSettings();
        // The other tests of this program open folders without the schema's check.
        setSchemaCheck({});
        setRequiredTables({});
        FolderMove::TearDown();
    }
    QString switchedTo;
    QStringList askedFor;
    QList<frmMoveToServer::PasswordQuestion> questions;
    // What the mover answers when asked to choose his password.
    std::optional<QString> serverPassword = QStringLiteral("SERVER-PW");
    // The server's place as a workstation keeps it: no role.
    QString placeKept() const
    {
        dao::server::Settings kept = settings;
        kept.role.clear();
        return kept.describe();
    }
};

TEST_F(MoveWindow, MovesTheOpenFolderShowsEveryCountAndSwitchesToTheServer)
{
    ScopedScriptedMessages messages;
    ScopedEndProgramThrows ends;
    frmMoveToServer window;
    window.show();
    EXPECT_EQ(window.txtDirectory()->text(), store.path());
    EXPECT_EQ(window.fraServer()->settings().describe(), settings.describe());

    messages.queueAnswers({MsgAnswer::Yes, MsgAnswer::Yes});
    window.cmdMove()->click();
    ASSERT_EQ(messages.shown().size(), 2) << messages.last().text.toStdString();
    EXPECT_TRUE(messages.shown()[0].text.contains(store.path()));
    EXPECT_TRUE(messages.shown()[1].text.contains(QStringLiteral("counted equal")));

    ASSERT_GT(window.grdCounts()->rowCount(), 50);
    for (int row = 0; row < window.grdCounts()->rowCount(); ++row) {
        EXPECT_EQ(window.grdCounts()->item(row, 2)->text(), window.grdCounts()->item(row, 3)->text())
            << window.grdCounts()->item(row, 1)->text().toStdString();
    }
    EXPECT_EQ(window.prbTables()->value(), window.prbTables()->maximum());
    EXPECT_EQ(switchedTo, placeKept());
    // The program works on the server now, as the mover's own login with the
    // password he chose; the folder's password is not the server's.
    EXPECT_EQ(askedFor, QStringList{QStringLiteral("MOVER")});
    ASSERT_TRUE(gclsData);
    EXPECT_TRUE(dataOnServer());
    ASSERT_TRUE(gclsData->dbData());
    EXPECT_EQ(countOf(*gclsData->dbData(), QStringLiteral("tblOrderHeader")), 120);
    EXPECT_EQ(gclsData->serverSettings()->role,
              dao::server::shopRoleName(settings.database, dao::server::RoleKind::Login, QStringLiteral("MOVER")));
    EXPECT_NO_THROW(dao::server::checkLogon(
        dao::server::personalSettings(settings, QStringLiteral("MOVER"), QStringLiteral("SERVER-PW"))));
    EXPECT_THROW(dao::server::checkLogon(
                     dao::server::personalSettings(settings, QStringLiteral("MOVER"), QStringLiteral("FOLDER-PW"))),
                 AppError);
}

// A second move: the server had the mover's login, which the move keeps
// with its password. Switching the workstation asks him that password, tried
// on the server (again after a wrong one), not to choose one anew; the other
// users' logins keep theirs.
TEST_F(MoveWindow, AfterASecondMoveTheMoverLogsOnWithThePasswordHisLoginKept)
{
    ScopedScriptedMessages messages;
    ScopedEndProgramThrows ends;
    store.addUser(QStringLiteral("CLERK"), QStringLiteral("FOLDER-PW"), 1, {.sales = true});
    // The first move, and the passwords the mover chose and the manager
    // gave the clerk on the server; then back on the folder.
    gclsData.reset();
    MoveFolderToServer(store.path(), settings);
    serverUserChanged(settings, QStringLiteral("MOVER"), QStringLiteral("SERVER-PW"));
    serverUserChanged(settings, QStringLiteral("CLERK"), QStringLiteral("CLERK-PW"));
    store.open();
    gsUserID = QStringLiteral("MOVER");
    frmMoveToServer window;
    window.show();
    messages.queueAnswers({MsgAnswer::Yes, MsgAnswer::Yes});
    messages.queueAnswer(MsgAnswer::OK);
    int tries = 0;
    frmMoveToServer::setPasswordAsker([&](const QString& userID, frmMoveToServer::PasswordQuestion question) {
        askedFor << userID;
        questions << question;
        // He will not choose a password anew: he knows his, and mistypes it first.
        if (question == frmMoveToServer::PasswordQuestion::Choose) { return std::optional<QString>(); }
        return std::optional<QString>(++tries == 1 ? QStringLiteral("WRONG-PW") : QStringLiteral("server-pw"));
    });
    window.cmdMove()->click();
    EXPECT_EQ(questions, (QList<frmMoveToServer::PasswordQuestion>{frmMoveToServer::PasswordQuestion::KeptOnServer,
                                                                  frmMoveToServer::PasswordQuestion::KeptOnServer}));
    ASSERT_EQ(messages.shown().size(), 3) << messages.last().text.toStdString();
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("does not take that password for MOVER")))
        << messages.last().text.toStdString();
    EXPECT_EQ(switchedTo, placeKept());
    ASSERT_TRUE(gclsData);
    EXPECT_TRUE(dataOnServer());
    ASSERT_TRUE(gclsData->dbData());
    EXPECT_EQ(gclsData->serverSettings()->role,
              dao::server::shopRoleName(settings.database, dao::server::RoleKind::Login, QStringLiteral("MOVER")));
    EXPECT_TRUE(logsOnWith(settings, QStringLiteral("MOVER"), QStringLiteral("SERVER-PW")));
    EXPECT_TRUE(logsOnWith(settings, QStringLiteral("CLERK"), QStringLiteral("CLERK-PW")));
}

// The mover chooses his password on the server as the login takes every
// password, in capitals: typed the same at the login, it logs him in there.
TEST_F(MoveWindow, TheMoversPasswordIsTakenAsTheLoginTakesIt)
{
    ScopedScriptedMessages messages;
    ScopedEndProgramThrows ends;
    frmMoveToServer window;
    window.show();
    serverPassword = QStringLiteral("server-pw");
    messages.queueAnswers({MsgAnswer::Yes, MsgAnswer::Yes});
    window.cmdMove()->click();
    ASSERT_EQ(messages.shown().size(), 2) << messages.last().text.toStdString();
    ASSERT_TRUE(gclsData && dataOnServer());

    messages.clear();
    frmLogin login(*gclsData);
    login.show();
    QTest::keyClicks(login.txtUserID(), QStringLiteral("mover"));
    QTest::keyClicks(login.txtPassword(), QStringLiteral("server-pw"));
    login.okButton()->click();
    EXPECT_TRUE(login.loggedIn()) << (messages.shown().isEmpty() ? std::string() : messages.last().text.toStdString());
    EXPECT_TRUE(logsOnWith(settings, QStringLiteral("MOVER"), QStringLiteral("SERVER-PW")));
}

// A mover who chooses no password on the server stays on the folder: the
// workstation could not log on there as him.
TEST_F(MoveWindow, WithoutTheMoversPasswordOnTheServerTheWorkstationStaysOnTheFolder)
{
    ScopedScriptedMessages messages;
    ScopedEndProgramThrows ends;
    frmMoveToServer window;
    window.show();
    serverPassword.reset();
    messages.queueAnswers({MsgAnswer::Yes, MsgAnswer::Yes});
    window.cmdMove()->click();
    ASSERT_EQ(messages.shown().size(), 3) << messages.last().text.toStdString();
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("stays on the folder"))) << messages.last().text.toStdString();
    EXPECT_TRUE(switchedTo.isEmpty());
    EXPECT_TRUE(serverHoldsShop(settings)) << "the move itself is done";
    ASSERT_TRUE(gclsData);
    EXPECT_FALSE(dataOnServer());
    EXPECT_EQ(gclsData->DBPath(), store.path());
}

// The window names each stage of the move as it runs, the new shop's that
// come before the first table included, and its bar fills as they end.
TEST_F(MoveWindow, NamesEachStageAsItRunsAndTheBarFillsAsTheyEnd)
{
    ScopedScriptedMessages messages;
    ScopedEndProgramThrows ends;
    frmMoveToServer window;
    window.show();

    struct Seen {
        QString stage;
        QString label;
        int value;
        int maximum;
    };
    QList<Seen> seen;
    const auto look = [&](const QString& stage) {
        seen.append({stage, window.lblTable()->text(), window.prbTables()->value(), window.prbTables()->maximum()});
    };
    shopServer::setNewShopHook(look);
    setFolderMoveHook(look);
    const auto unhook = qScopeGuard([] { shopServer::setNewShopHook({}); });
    messages.queueAnswers({MsgAnswer::Yes, MsgAnswer::No});
    window.cmdMove()->click();
    ASSERT_EQ(messages.shown().size(), 2) << messages.last().text.toStdString();
    ASSERT_GT(seen.size(), 10);

    const int maximum = seen.first().maximum;
    const QStringList newShop = {
        QStringLiteral("Preparing the shop's database on the server..."),
        QStringLiteral("Making the shop's tables: DATA.MDB..."),
        QStringLiteral("Making the shop's tables: System.MDB..."),
        QStringLiteral("Making the shop's tables: Contracts.MDB..."),
        QStringLiteral("Making the workgroup's account..."),
        schema::upgradeStage(),
        QStringLiteral("Putting the new shop's data in place..."),
    };
    const QRegularExpression copy(QStringLiteral("^copy (\\S+) (\\S+)$"));
    for (qsizetype i = 0; i < seen.size(); ++i) {
        const Seen& s = seen[i];
        SCOPED_TRACE(s.stage.toStdString() + " / " + s.label.toStdString());
        EXPECT_EQ(s.maximum, maximum);
        if (i > 0) { EXPECT_GT(s.value, seen[i - 1].value) << "the bar moves as each stage ends"; }
        if (i < newShop.size()) {
            EXPECT_EQ(s.label, newShop[i]);
            EXPECT_EQ(s.value, i);
        } else if (const auto m = copy.match(s.stage); m.hasMatch()) {
            EXPECT_TRUE(s.label.startsWith(QStringLiteral("Copying table ")));
            EXPECT_TRUE(s.label.endsWith(QStringLiteral(": %1 of %2...").arg(m.captured(2), m.captured(1))));
        }
    }
    const auto labelAt = [&](const char* stage) {
        for (const Seen& s : seen) {
            if (s.stage == QLatin1String(stage)) { return s.label; }
        }
        return QStringLiteral("<not seen>");
    };
    EXPECT_EQ(labelAt("counted"), QStringLiteral("Counting the rows in the folder and on the server..."));
    EXPECT_EQ(labelAt("swapped"), QStringLiteral("Putting the moved data in place..."));
    EXPECT_EQ(window.prbTables()->value(), window.prbTables()->maximum());
}

TEST_F(MoveWindow, IsRefusedWhileAnotherWorkstationHasTheFolderOpenAndTheFolderOpensAgain)
{
    ScopedScriptedMessages messages;
    ScopedEndProgramThrows ends;
    frmMoveToServer window;
    window.show();
    const auto other = DataFolderRoster::registerProgram(store.path(), QStringLiteral("MARY"));
    messages.queueAnswer(MsgAnswer::Yes);
    window.cmdMove()->click();
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("MARY"))) << messages.last().text.toStdString();
    EXPECT_EQ(window.grdCounts()->rowCount(), 0);
    EXPECT_TRUE(switchedTo.isEmpty());
    ASSERT_TRUE(gclsData);
    EXPECT_FALSE(dataOnServer());
    EXPECT_EQ(gclsData->DBPath(), store.path());
    EXPECT_FALSE(serverHoldsShop(settings));
    EXPECT_TRUE(window.cmdMove()->isEnabled());
}

} // namespace
