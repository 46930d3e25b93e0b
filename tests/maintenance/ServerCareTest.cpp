// The daily care of a shop whose data is on its PostgreSQL server, against a
// real server the test program starts: the backup through pg_dump comes back
// row for row in all three schemas; an archive is kept only once it read back
// whole; a restore that fails, for whatever reason and at whatever point,
// leaves the shop's data as it was; restore and compaction are refused while
// another workstation is connected, naming it; the roster and the Active
// Connections window name each workstation once.

#include "core/NewFolderRows.h"
#include "core/ServerRoster.h"
#include "core/clsData.h"
#include "maintenance/FileInUse.h"
#include "maintenance/Reindex.h"
#include "maintenance/RestoreJournal.h"
#include "maintenance/ServerArchive.h"
#include "maintenance/ServerCompact.h"
#include "maintenance/ServerTools.h"
#include "core/entry/QueryIndex.h"
#include "schema/DataFolder.h"
#include "schema/NewShop.h"
#include "schema/SchemaTools.h"
#include "schema/ShopGrants.h"
#include "platform/dao/ChangeMarks.h"
#include "platform/dao/Database.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/ServerQuoting.h"
#include "platform/dao/postgres/ServerRoles.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/MessageService.h"
#include "shell/frmActiveConnections.h"
#include "tests/maintenance/ArchiveFolders.h"
#include "tests/support/PgCluster.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QSysInfo>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <optional>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

using namespace maintenance;
using dao::server::ShopDatabase;

namespace {

// The shop each test works on: a database of its own, a copy of a new shop
// made as the program makes one.
const QString kCareShop = addTemplateShop(QStringLiteral("careshop"), QString());
QString g_shopDatabase;

// A shop whose owner makes the shop's roles (CREATEROLE) and is no
// superuser, as the README has the owner made.
const QString kRolesOwner = QStringLiteral("care_roles_owner");
const QString kRolesOwnerSecret = QStringLiteral("the owner's 1st secret");
const QString kRolesShop = [] {
    const QString name = QStringLiteral("careroleshop");
    PgCluster::addBuiltDatabase(
        {name,
         [] {
             return QStringLiteral("owner %1 with CREATEROLE\nuser %2\nrows %3")
                 .arg(kRolesOwner, schema::workgroupUserId(), newFolderRowsNames().join(u' '));
         },
         [](const dao::server::Settings& database) {
             {
                 ServerCall server(database);
                 server.rows("CREATE ROLE " + dao::server::quotedIdentifier(kRolesOwner) + " LOGIN CREATEROLE PASSWORD "
                             + dao::server::quotedLiteral(kRolesOwnerSecret));
                 server.rows("ALTER DATABASE " + dao::server::quotedIdentifier(database.database) + " OWNER TO "
                             + dao::server::quotedIdentifier(kRolesOwner));
             }
             dao::server::Settings owner = database;
             owner.role = kRolesOwner;
             owner.password = kRolesOwnerSecret;
             makeTemplateShop(owner, QString());
         }});
    return name;
}();

const QString& shopDatabase()
{
    return g_shopDatabase;
}

// A connection of its own to the shop's database: another workstation, or
// the test looking beneath the program.
class Connection {
public:
    explicit Connection(const QString& applicationName = QStringLiteral("care test"), const QString& role = QString(),
                        const QString& password = QString())
    {
        const QByteArray port = QByteArray::number(PgCluster::instance()->port());
        const QByteArray db = shopDatabase().toUtf8();
        const QByteArray user = (role.isEmpty() ? PgCluster::owner() : role).toUtf8();
        const QByteArray secret = password.toUtf8();
        const QByteArray name = applicationName.toUtf8();
        const char* keys[] = {"host", "port", "dbname", "user", "sslmode", "application_name", "password", nullptr};
        const char* values[] = {"127.0.0.1", port.constData(), db.constData(), user.constData(), "disable",
                                name.constData(), secret.constData(), nullptr};
        m_conn = PQconnectdbParams(keys, values, 0);
        EXPECT_EQ(PQstatus(m_conn), CONNECTION_OK) << PQerrorMessage(m_conn);
    }
    // Gone from the server's list when this returns: the server lets a
    // connection go a moment after it was closed.
    ~Connection()
    {
        const pid_t backend = PQbackendPID(m_conn);
        PQfinish(m_conn);
        for (int i = 0; i < 200 && backend > 0 && ::kill(backend, 0) == 0; ++i) { ::usleep(10000); }
    }

    // The first row of the statement, its columns joined by '|', or the
    // server's refusal.
    QString firstRowOrRefusal(const QString& sql)
    {
        PGresult* result = PQexec(m_conn, sql.toUtf8().constData());
        const QString out = PQresultStatus(result) == PGRES_TUPLES_OK
            ? (PQntuples(result) > 0 ? QString::fromUtf8(PQgetvalue(result, 0, 0)) : QStringLiteral("(no row)"))
            : QString::fromUtf8(PQresultErrorMessage(result));
        PQclear(result);
        return out;
    }

    // Every row of the statement, its columns joined by '|'.
    QStringList rows(const QString& sql)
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
    QString value(const QString& sql) { return rows(sql).value(0); }
    void run(const QString& sql) { rows(sql); }

private:
    PGconn* m_conn = nullptr;
};

// The lines one list has and the other lacks, to read beside a failure.
std::string differences(const QStringList& found, const QStringList& expected)
{
    QStringList out;
    for (const QString& line : found) {
        if (!expected.contains(line)) { out << QStringLiteral("+ ") + line.left(200); }
    }
    for (const QString& line : expected) {
        if (!found.contains(line)) { out << QStringLiteral("- ") + line.left(200); }
    }
    return out.mid(0, 40).join(u'\n').toStdString();
}

class ServerCare : public ::testing::Test {
protected:
    void SetUp() override
    {
        dao::server::Settings shop;
        copyTemplateShop(kCareShop, shop);
        if (HasFatalFailure()) { return; }
        useShop(shop);
    }

    // The shop the test works on from now on, with the fixture's rows.
    void useShop(const dao::server::Settings& shop)
    {
        settings = shop;
        g_shopDatabase = settings.database;

        // Rows of each database with money, dates, flags, text and pictures
        // that must come back exactly.
        {
            auto data = dao::Database::openServer(settings, ShopDatabase::Data);
            const QList<QVariantList> customers{
                {1, QStringLiteral("O'Brien'); DROP SCHEMA x; --"), QStringLiteral("line one\nline two\ttabbed"),
                 QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)), QStringLiteral("987-65-4321")},
                {2, QStringLiteral("Élan"), QVariant(), QDateTime(QDate(1999, 12, 31), QTime()), QVariant()},
                {3, QStringLiteral("Baker"), QStringLiteral("\\N"), QVariant(), QStringLiteral("")}};
            data->ExecuteEachByPosition(QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName, "
                                                       "Directions, CallDate, SocialSecurityNumber) "
                                                       "VALUES (1, ?, ?, ?, ?, ?)"),
                                        customers);
            QList<QVariantList> lines;
            for (int i = 1; i <= 300; ++i) {
                lines.append({i, i % 2 == 0, QVariant::fromValue(Currency::fromRaw(i * 12345)),
                              QStringLiteral("line %1").arg(i)});
            }
            data->ExecuteEachByPosition(QStringLiteral("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, "
                                                       "OrderLineItem, PrimaryReceiver, dIncomeInstallationAmount, "
                                                       "ModelNumber) VALUES (1, 1, ?, 1, ?, ?, ?)"),
                                        lines);
            data->ExecuteEachByPosition(QStringLiteral("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, "
                                                       "LastName, CreditCardNumber) VALUES (1, 1, ?, ?, ?)"),
                                        {{700, QStringLiteral("Baker"), QStringLiteral("4111222233334444")}});
            auto system = dao::Database::openServer(settings, ShopDatabase::System);
            system->Execute(QStringLiteral("INSERT INTO Databases (Database_NAME, DatabaseName) VALUES ('MARY', "
                                           "'Mary''s copy')"),
                            dao::dbFailOnError);
            auto contracts = dao::Database::openServer(settings, ShopDatabase::Contracts);
            contracts->ExecuteEachByPosition(QStringLiteral("INSERT INTO tblContracts (LocationNum, OrderNum, DocNum, "
                                                            "DocImage) VALUES (1, 7, 1, ?)"),
                                             {{QByteArray("II*\0\x01\x02\\.\n\xff", 10)}});
        }
        original = contents();
    }

    void TearDown() override
    {
        setArchiveStepHook({});
        gclsData.reset();
    }

    // Schemas of the shop's database that hold a table and no shop.
    dao::server::Settings otherSchemas(const QString& suffix) const
    {
        dao::server::Settings s = settings;
        s.dataSchema = QStringLiteral("care_data") + suffix;
        s.systemSchema = QStringLiteral("care_system") + suffix;
        s.contractsSchema = QStringLiteral("care_contracts") + suffix;
        dao::server::PostgresConnection::prepareShopDatabase(s);
        Connection().run(QStringLiteral("CREATE TABLE %1.tblwhatever (id integer)").arg(s.dataSchema));
        return s;
    }

    QStringList schemas() const
    {
        return {settings.dataSchema.toLower(), settings.systemSchema.toLower(), settings.contractsSchema.toLower()};
    }

    // Every table of the shop's three schemas with every row, in order, and
    // the schemas of the database: what a restore must bring back.
    QStringList contents()
    {
        Connection look;
        QStringList out = look.rows(QStringLiteral("SELECT nspname FROM pg_namespace WHERE nspname NOT LIKE 'pg\\_%' "
                                                   "ORDER BY 1"));
        for (const QString& schema : schemas()) {
            const QStringList tables = look.rows(
                QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = '%1' ORDER BY 1").arg(schema));
            for (const QString& table : tables) {
                out << schema + u'.' + table;
                out += look.rows(QStringLiteral("SELECT * FROM %1.%2 t ORDER BY t::text").arg(schema, table));
            }
            // The store's own indexes are named after their table's number,
            // which a table made again has anew.
            static const QRegularExpression tableNumber(QStringLiteral("qz_prefix_\\d+_"));
            QStringList indexes = look.rows(
                QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = '%1'").arg(schema));
            for (QString& index : indexes) { index.replace(tableNumber, QStringLiteral("qz_prefix_N_")); }
            indexes.sort();
            out += indexes;
        }
        return out;
    }

    // Changes of every kind a restore must undo.
    void changeEverything()
    {
        Connection work;
        work.run(QStringLiteral("UPDATE %1.tblcustomers SET lastname = 'Changed' WHERE custnum = 1").arg(schemas()[0]));
        work.run(QStringLiteral("DELETE FROM %1.tblorderdetail WHERE ordernum > 10").arg(schemas()[0]));
        work.run(QStringLiteral("CREATE TABLE %1.tblnew (id integer)").arg(schemas()[1]));
        work.run(QStringLiteral("DROP TABLE %1.tblcontracts CASCADE").arg(schemas()[2]));
    }

    // An archive of the shop's schemas and `extraSchema` made by pg_dump
    // itself, as the program's backup makes one, with pg_dump's `options`.
    void dumpWith(const QString& archive, const QString& extraSchema, const QStringList& options = {})
    {
        const servertools::ClientPrograms programs = servertools::findClientPrograms(ServerCall(settings).serverMajor());
        servertools::ServerRun run(settings, QStringLiteral("test"));
        QStringList arguments{QStringLiteral("--format=custom"), QStringLiteral("--file=") + archive};
        arguments += options;
        if (!extraSchema.isEmpty()) { arguments << QStringLiteral("--schema=") + extraSchema; }
        for (const QString& schema : schemas()) { arguments << QStringLiteral("--schema=") + schema; }
        const servertools::ProgramResult dumped =
            servertools::runProgram(programs.program("pg_dump"), arguments, run.environment());
        ASSERT_TRUE(dumped.ok) << dumped.errors.toStdString();
    }

    // What the server gives the shop's people beside the rows: each
    // relation of the shop's schemas and their masked ones with its grants
    // and row security, the columns granted apart, the row-level policies,
    // and the memberships of the shop's roles.
    QStringList serverObjects()
    {
        QStringList names;
        for (const QString& schema : schemas()) {
            names << u'\'' + schema + u'\'' << u'\'' + dao::server::maskedSchemaOf(schema) + u'\'';
        }
        const QString in = names.join(u',');
        // Grants to everyone, and to the shop's own roles (a copied shop's
        // tables keep those of the roles of the shop it was copied from).
        const QString grants = QStringLiteral(
            "coalesce((SELECT string_agg(coalesce(r.rolname, 'PUBLIC') || '=' || a.privilege_type, ',' ORDER BY "
            "coalesce(r.rolname, 'PUBLIC'), a.privilege_type) "
            "FROM aclexplode(%1) a LEFT JOIN pg_roles r ON r.oid = a.grantee WHERE a.grantee = 0 OR "
            "r.rolname LIKE '%2#%%' OR r.rolname LIKE '%2.%%'), '')").arg(QStringLiteral("%1"), settings.database);
        Connection look;
        QStringList out = look.rows(QStringLiteral(
            "SELECT n.nspname, c.relname, c.relkind, c.relrowsecurity, %2 FROM pg_class c "
            "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname IN (%1) AND c.relkind IN ('r', 'v', 'p', 'S') "
            "ORDER BY 1, 2").arg(in, grants.arg(QStringLiteral("c.relacl"))));
        out += look.rows(QStringLiteral(
            "SELECT n.nspname, c.relname, a.attname, %2 FROM pg_attribute a JOIN pg_class c ON c.oid = "
            "a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname IN (%1) AND a.attacl IS NOT NULL "
            "ORDER BY 1, 2, 3").arg(in, grants.arg(QStringLiteral("a.attacl"))));
        out += look.rows(QStringLiteral("SELECT schemaname, tablename, policyname, cmd, coalesce(qual, ''), "
                                        "coalesce(with_check, '') FROM pg_policies WHERE schemaname IN (%1) ORDER BY 1, 2, 3")
                             .arg(in));
        out += look.rows(QStringLiteral("SELECT r.rolname, g.rolname FROM pg_auth_members m JOIN pg_roles r ON r.oid = "
                                        "m.member JOIN pg_roles g ON g.oid = m.roleid WHERE g.rolname LIKE '%1%%' "
                                        "ORDER BY 1, 2").arg(settings.database));
        return out;
    }

    // A copy of the shop made by an owner with CREATEROLE, as that owner reaches it.
    dao::server::Settings rolesOwnersShop()
    {
        const QString shop = templateShop(kRolesShop);
        if (shop.isEmpty()) { return {}; }
        const QString database = PgCluster::instance()->createDatabase(
            QStringLiteral("careroles"), QStringLiteral("TEMPLATE %1 OWNER %2").arg(shop, kRolesOwner));
        EXPECT_FALSE(database.isEmpty()) << "the shop's database was not copied";
        dao::server::Settings owner = PgCluster::instance()->ownerSettings(database);
        owner.role = kRolesOwner;
        owner.password = kRolesOwnerSecret;
        schema::establishShopRoles(owner);
        return owner;
    }

    // Schemas of the shop's database beside the shop's: those of a restore,
    // and the masked views of theirs.
    QStringList schemasBeside()
    {
        return Connection().rows(QStringLiteral("SELECT nspname FROM pg_namespace WHERE nspname LIKE 'qzrestore\\_%' "
                                                "ORDER BY 1"));
    }

    // A repair of `database` through its window, as its owner runs it: the
    // window's status at its end.
    QString repairThroughTheWindow(const QString& database)
    {
        Reindex window;
        window.setServer(settings);
        window.setDatabase(database);
        window.show();
        window.OkButton_Click();
        return window.labStatus()->text();
    }

    // A clerk of the shop: order entry, and no right to the income and payouts.
    void addClerk()
    {
        auto system = dao::Database::openServer(settings, ShopDatabase::System);
        system->Execute(QStringLiteral("INSERT INTO Users (LocationNum, UserID, modSales) VALUES (1, 'CLERK', True)"),
                        dao::dbFailOnError);
        schema::userLoginChanged(*system, QStringLiteral("CLERK"), QStringLiteral("CLERKPW"));
    }
    // The order's card number as the clerk's login reads the orders, as the
    // order listing does; the refusal's text when it cannot.
    QString clerksCardNumber()
    {
        try {
            auto data = dao::Database::openServer(
                dao::server::personalSettings(settings, QStringLiteral("CLERK"), QStringLiteral("CLERKPW")),
                ShopDatabase::Data);
            auto rs = data->OpenRecordset(QStringLiteral("SELECT * FROM tblOrderHeader WHERE OrderNum = 700"),
                                          dao::dbOpenSnapshot);
            return rs->EOF_() ? QStringLiteral("(no order)") : rs->Fields(QStringLiteral("CreditCardNumber")).Value().toString();
        } catch (const AppError& error) {
            return error.description();
        }
    }

    TempFolder folder;
    dao::server::Settings settings;
    QStringList original;
    ScopedScriptedMessages messages;
};

TEST_F(ServerCare, BackupThenRestoreGivesBackEveryRowOfTheThreeSchemas)
{
    const QString archive = folder.file(QStringLiteral("QZ071504.QZB"));
    std::vector<std::pair<qint64, qint64>> progress;
    BackupShopServer(settings, archive, [&](qint64 done, qint64 total) { progress.emplace_back(done, total); });
    ASSERT_TRUE(QFileInfo(archive).isFile());
    // The shop's data is for its owner alone; nothing else is left beside it.
    EXPECT_EQ(QFileInfo(archive).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("QZ071504.QZB")});
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().first, progress.back().second);
    for (size_t i = 1; i < progress.size(); ++i) { EXPECT_LE(progress[i - 1].first, progress[i].first); }

    changeEverything();
    ASSERT_NE(contents(), original);

    ServerRestore restore(settings, archive);
    const ziparchive::TestResult tested = restore.test();
    ASSERT_TRUE(tested.ok()) << tested.reason.toStdString();
    restore.restore();
    const QStringList restored = contents();
    EXPECT_TRUE(restored == original) << differences(restored, original);
    // The planner knows the restored tables' rows from the first query on.
    EXPECT_EQ(Connection().value(QStringLiteral("SELECT reltuples::bigint FROM pg_class WHERE oid = '%1.tblorderdetail'::regclass")
                                     .arg(schemas()[0])),
              QStringLiteral("300"));

    // The restored data is the program's again: read and written through the engine layer.
    auto data = dao::Database::openServer(settings, ShopDatabase::Data);
    EXPECT_EQ(data->firstValue(QStringLiteral("SELECT Count(*) FROM tblOrderDetail WHERE dIncomeInstallationAmount = "
                                              "2.469 AND PrimaryReceiver = True AND ModelNumber = 'line 2'"))
                  ->toInt(),
              1);
    EXPECT_EQ(data->firstValue(QStringLiteral("SELECT Count(*) FROM tblCustomers WHERE CallDate = #2/29/2024 13:45:10#"))
                  ->toInt(),
              1);
    data->Execute(QStringLiteral("UPDATE tblCustomers SET Directions = 'north' WHERE LastName = 'élan'"),
                  dao::dbFailOnError);
    EXPECT_EQ(data->RecordsAffected(), 1);
    // The counters go on past the rows restored.
    auto system = dao::Database::openServer(settings, ShopDatabase::System);
    system->Execute(QStringLiteral("INSERT INTO Databases (Database_NAME, DatabaseName) VALUES ('NEXT', 'next')"),
                    dao::dbFailOnError);
    EXPECT_EQ(system->RecordsAffected(), 1);
}

// A restore gives back each row as it was backed up, its replication marks
// included (the restore's own writes are no changes of the shop's), and the
// shop marks its changes again afterwards.
TEST_F(ServerCare, ARestoredRowKeepsItsReplicationMarksAndChangesAreMarkedAgain)
{
    QStringList heldByMaster;
    {
        auto data = dao::Database::openServer(settings, ShopDatabase::Data);
        dao::Transaction transaction(*data);
        dao::UnmarkedWrites unmarked(*data);
        data->Execute(QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, City, InMaster, DateLastChanged, "
                                     "UniqueGUID) VALUES (1, 10, 'Keller', True, #5/4/2019 10:11:12#, '{OLD-1}')"),
                      dao::dbFailOnError);
        unmarked.end();
        transaction.commit();
        heldByMaster = Connection().rows(QStringLiteral("SELECT inmaster::text || '|' || datelastchanged::text || '|' || "
                                                        "uniqueguid FROM %1.tblcustomers WHERE custnum = 10").arg(schemas()[0]));
        ASSERT_EQ(heldByMaster, QStringList{QStringLiteral("-1|2019-05-04 10:11:12|{OLD-1}")});
    }
    original = contents();
    const QString archive = folder.file(QStringLiteral("QZ071504.QZB"));
    BackupShopServer(settings, archive, {});
    {
        auto data = dao::Database::openServer(settings, ShopDatabase::Data);
        data->Execute(QStringLiteral("UPDATE tblCustomers SET City = 'Denton' WHERE CustNum = 10"), dao::dbFailOnError);
    }
    ASSERT_NE(contents(), original);

    ServerRestore restore(settings, archive);
    ASSERT_TRUE(restore.test().ok());
    restore.restore();
    EXPECT_EQ(contents(), original);

    auto data = dao::Database::openServer(settings, ShopDatabase::Data);
    data->Execute(QStringLiteral("UPDATE tblCustomers SET City = 'Arlington' WHERE CustNum = 10"), dao::dbFailOnError);
    EXPECT_EQ(data->firstValue(QStringLiteral("SELECT IIf(InMaster = 0 AND UniqueGUID = '{OLD-1}' AND "
                                              "DateLastChanged > #5/4/2019 10:11:12#, 'marked', 'not marked') "
                                              "FROM tblCustomers WHERE CustNum = 10"))
                  .value_or(QVariant())
                  .toString(),
              QStringLiteral("marked"));
}

// A crafted archive: made from a shop altered beneath the program, by the
// program's own backup or by pg_dump with a schema more. None of it ever
// runs; it is refused naming what is no part of the shop's data, and the
// shop stays as it was with nothing of the archive left on the server.
TEST_F(ServerCare, AnArchiveHoldingMoreThanTheShopsDataIsRefusedNamingItAndNothingOfItRunsOrStays)
{
    const QString data = schemas()[0];
    const QString system = schemas()[1];
    Connection().run(QStringLiteral("CREATE TABLE public.care_ran (what text)"));
    const struct {
        const char* name;
        QString alter;
        QString undo;
        QString named;
        QString extraSchema;
    } cases[] = {
        {"a table check calling a function of the archive",
         QStringLiteral("CREATE FUNCTION %1.care_check(text) RETURNS boolean LANGUAGE sql AS "
                        "$$ INSERT INTO public.care_ran VALUES ('check') RETURNING true $$; "
                        "ALTER TABLE %1.tblcustomers ADD CONSTRAINT care_check CHECK (%1.care_check(lastname))")
             .arg(data),
         QStringLiteral("ALTER TABLE %1.tblcustomers DROP CONSTRAINT care_check; DROP FUNCTION %1.care_check(text)")
             .arg(data),
         QStringLiteral("the function %1.care_check(text)").arg(data), QString()},
        {"a function that grants the server's programs to the owner",
         QStringLiteral("CREATE FUNCTION %1.qz_grant() RETURNS void LANGUAGE sql AS "
                        "$$ GRANT pg_execute_server_program TO CURRENT_USER $$").arg(system),
         QStringLiteral("DROP FUNCTION %1.qz_grant()").arg(system),
         QStringLiteral("the function %1.qz_grant()").arg(system), QString()},
        {"a trigger on a table of the program",
         QStringLiteral("CREATE TRIGGER care_trigger BEFORE INSERT ON %1.tblorderdetail FOR EACH ROW "
                        "EXECUTE FUNCTION %1.qz_mark_row()").arg(data),
         QStringLiteral("DROP TRIGGER care_trigger ON %1.tblorderdetail").arg(data),
         QStringLiteral("the trigger care_trigger on %1.tblorderdetail").arg(data), QString()},
        {"a table of its own",
         QStringLiteral("CREATE TABLE %1.care_table (id integer); INSERT INTO %1.care_table VALUES (1)").arg(data),
         QStringLiteral("DROP TABLE %1.care_table").arg(data), QStringLiteral("the table %1.care_table").arg(data),
         QString()},
        {"a column of its own",
         QStringLiteral("ALTER TABLE %1.tblcustomers ADD COLUMN care_column text").arg(data),
         QStringLiteral("ALTER TABLE %1.tblcustomers DROP COLUMN care_column").arg(data),
         QStringLiteral("the column care_column of the table %1.tblcustomers").arg(data), QString()},
        {"a schema more",
         QStringLiteral("CREATE SCHEMA care_schema; CREATE TABLE care_schema.care_table (id integer)"),
         QStringLiteral("DROP SCHEMA care_schema CASCADE"), QStringLiteral("the schema care_schema"),
         QStringLiteral("care_schema")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = folder.file(QStringLiteral("crafted.qzb"));
        QFile::remove(archive);
        Connection().run(c.alter);
        if (c.extraSchema.isEmpty()) {
            BackupShopServer(settings, archive);
        } else {
            dumpWith(archive, c.extraSchema);
        }
        Connection().run(c.undo + QStringLiteral("; TRUNCATE public.care_ran"));
        const QStringList before = contents();

        const auto refused = errorOf([&] { ServerRestore(settings, archive).restore(); });
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->number(), ziparchive::ArchiveDamaged);
        EXPECT_TRUE(refused->description().contains(c.named)) << refused->description().toStdString();
        EXPECT_TRUE(refused->description().contains(QStringLiteral("the shop's data is as it was")));
        const QStringList after = contents();
        EXPECT_TRUE(after == before) << differences(after, before);
        Connection look;
        EXPECT_EQ(look.value(QStringLiteral("SELECT count(*) FROM public.care_ran")), QStringLiteral("0"));
        EXPECT_EQ(look.value(QStringLiteral("SELECT count(*) FROM pg_proc WHERE proname IN ('care_check', 'qz_grant')")),
                  QStringLiteral("0"));
        EXPECT_EQ(look.value(QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgname = 'care_trigger'")),
                  QStringLiteral("0"));
        EXPECT_EQ(look.value(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'care\\_%' "
                                            "OR nspname LIKE 'qzrestore\\_%'")),
                  QStringLiteral("0"));
    }

    // A grant of the archive never runs: the program's own grants are made.
    const QStringList granted = serverObjects();
    Connection().run(QStringLiteral("GRANT ALL ON %1.tblcustomers, %1.tblorderheader TO PUBLIC").arg(data));
    const QString archive = folder.file(QStringLiteral("granted.qzb"));
    BackupShopServer(settings, archive);
    ServerRestore(settings, archive).restore();
    const QStringList after = serverObjects();
    EXPECT_TRUE(after == granted) << differences(after, granted);
    EXPECT_EQ(contents(), original);
}

// A stored query is a row of the shop's data that the archive carries
// (the data manager never lets one be saved that reaches past the shop's
// data, but an archive may be made beneath the program). With an owner that
// is a superuser, one that reads the server's roles and their passwords is
// refused by name; with an owner that makes roles (CREATEROLE) and is none,
// those that read the shop's data come back reading as the person who reads
// them, whatever the owner may read: a clerk reads the workgroup's password
// hashes and its groups' members nowhere (tables kept from everyone whole,
// no column of theirs masked), and an order's card number only masked.
TEST_F(ServerCare, AStoredQueryOfAnArchiveReadsOnlyTheShopsDataAndAsThePersonReadingIt)
{
    // Written beneath the program, as a crafted archive is made; gone from
    // the shop before the restore, so that only the archive brings them.
    const auto storeQuery = [](const QString& schema, const QString& name, const QString& sql) {
        Connection().run(QStringLiteral("INSERT INTO %1.qz_querydefs (name, sql, type) VALUES ('%2', '%3', 0)")
                             .arg(schema, name, sql));
    };
    const auto forgetQueries = [](const QString& schema) {
        Connection().run(QStringLiteral("DELETE FROM %1.qz_querydefs WHERE name LIKE 'qryCare%'").arg(schema));
    };

    {
        SCOPED_TRACE("a superuser");
        const QString archive = folder.file(QStringLiteral("leaking.qzb"));
        storeQuery(schemas()[0], QStringLiteral("qryCareLeak"), QStringLiteral("SELECT rolname, rolpassword FROM pg_authid"));
        BackupShopServer(settings, archive);
        forgetQueries(schemas()[0]);
        const QStringList before = contents();
        const auto refused = errorOf([&] { ServerRestore(settings, archive).restore(); });
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->number(), ziparchive::ArchiveDamaged);
        EXPECT_TRUE(refused->description().contains(
            QStringLiteral("the stored query qrycareleak, which reads pg_catalog.pg_authid")))
            << refused->description().toStdString();
        EXPECT_TRUE(refused->description().contains(QStringLiteral("the shop's data is as it was")));
        const QStringList after = contents();
        EXPECT_TRUE(after == before) << differences(after, before);
        EXPECT_TRUE(schemasBeside().isEmpty()) << schemasBeside().join(u' ').toStdString();
    }

    SCOPED_TRACE("an owner with CREATEROLE");
    const dao::server::Settings shop = rolesOwnersShop();
    ASSERT_FALSE(shop.database.isEmpty());
    useShop(shop);
    addClerk();
    const QString data = schemas()[0];
    const QString system = schemas()[1];
    const QString archive = folder.file(QStringLiteral("kept.qzb"));
    storeQuery(system, QStringLiteral("qryCareHashes"), QStringLiteral("SELECT * FROM qz_workgroup_users"));
    storeQuery(system, QStringLiteral("qryCareMembers"), QStringLiteral("SELECT * FROM qz_workgroup_members"));
    storeQuery(data, QStringLiteral("qryCareCards"), QStringLiteral("SELECT OrderNum, CreditCardNumber FROM tblOrderHeader"));
    BackupShopServer(settings, archive);
    forgetQueries(system);
    forgetQueries(data);
    ServerRestore(settings, archive).restore();
    // The owner reads them whole: they came back, as views.
    EXPECT_EQ(Connection().value(QStringLiteral("SELECT count(*) > 0 FROM %1.qrycarehashes").arg(system)), QStringLiteral("t"));
    EXPECT_EQ(Connection().value(QStringLiteral("SELECT count(*) >= 0 FROM %1.qrycaremembers").arg(system)), QStringLiteral("t"));
    EXPECT_EQ(Connection().value(QStringLiteral("SELECT creditcardnumber FROM %1.qrycarecards").arg(data)),
              QStringLiteral("4111222233334444"));
    // The clerk through the program: the number masked, the workgroup's
    // tables refused at the table each query reads.
    const dao::server::Settings clerk =
        dao::server::personalSettings(settings, QStringLiteral("CLERK"), QStringLiteral("CLERKPW"));
    {
        auto clerksData = dao::Database::openServer(clerk, ShopDatabase::Data);
        EXPECT_EQ(clerksData->firstValue(QStringLiteral("SELECT CreditCardNumber FROM qryCareCards WHERE OrderNum = 700"))
                      .value_or(QVariant())
                      .toString(),
                  QStringLiteral("****4444"));
        auto clerksSystem = dao::Database::openServer(clerk, ShopDatabase::System);
        for (const auto& [query, table] : {std::pair{"qryCareHashes", "qz_workgroup_users"},
                                           std::pair{"qryCareMembers", "qz_workgroup_members"}}) {
            SCOPED_TRACE(query);
            const auto refused =
                errorOf([&] { clerksSystem->firstValue(QStringLiteral("SELECT * FROM ") + QLatin1String(query)); });
            ASSERT_TRUE(refused);
            EXPECT_TRUE(refused->description().startsWith(
                QStringLiteral("You may not read '%1': the rights of your user do not give it.").arg(QLatin1String(table))))
                << refused->description().toStdString();
        }
    }
    // The clerk with a program of his own.
    Connection clerksOwn(QStringLiteral("psql"), clerk.role, clerk.password);
    for (const QString& query : {data + QStringLiteral(".qrycarecards"), system + QStringLiteral(".qrycarehashes"),
                                 system + QStringLiteral(".qrycaremembers")}) {
        const QString read = clerksOwn.firstRowOrRefusal(QStringLiteral("SELECT * FROM ") + query);
        EXPECT_TRUE(read.contains(QStringLiteral("permission denied"))) << query.toStdString() << ": " << read.toStdString();
    }
}

// An archive whose rows are INSERT statements (pg_dump's --inserts and
// --column-inserts) is refused by the test as by the restore, naming a
// table, and nothing of the shop changes.
TEST_F(ServerCare, AnArchiveOfInsertStatementsIsRefusedByItsTestAndItsRestoreAndTheShopStays)
{
    const QStringList archives[] = {{QStringLiteral("--inserts")}, {QStringLiteral("--column-inserts")}};
    for (const QStringList& form : archives) {
        dumpWith(folder.file(form.first() + QStringLiteral(".qzb")), QString(), form);
    }
    changeEverything();
    const QStringList before = contents();
    for (const QStringList& form : archives) {
        SCOPED_TRACE(form.first().toStdString());
        const QString archive = folder.file(form.first() + QStringLiteral(".qzb"));
        const ziparchive::TestResult tested = ServerRestore(settings, archive).test();
        EXPECT_FALSE(tested.ok());
        EXPECT_TRUE(tested.reason.contains(QStringLiteral("as INSERT statements"))) << tested.reason.toStdString();
        const auto refused = errorOf([&] { ServerRestore(settings, archive).restore(); });
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->number(), ziparchive::ArchiveDamaged);
        EXPECT_TRUE(refused->description().contains(QStringLiteral("as INSERT statements")))
            << refused->description().toStdString();
        EXPECT_TRUE(refused->description().contains(QStringLiteral("the shop's data is as it was")));
        const QStringList after = contents();
        EXPECT_TRUE(after == before) << differences(after, before);
        EXPECT_TRUE(schemasBeside().isEmpty());
    }
}

// A server that keeps fewer of a table's rows than the archive holds (a
// trigger of its own drops one as the rows are copied): the restore counts
// each table, names the one short of rows, and changes nothing.
TEST_F(ServerCare, ARestoreIsRefusedNamingATableThatDoesNotHoldTheArchivesRows)
{
    const QString archive = folder.file(QStringLiteral("QZ071504.QZB"));
    BackupShopServer(settings, archive);
    changeEverything();
    const QStringList before = contents();
    Connection().run(QStringLiteral(
        "CREATE FUNCTION public.care_drop_row() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN IF NEW.custnum = 2 THEN RETURN NULL; END IF; RETURN NEW; END $$; "
        "CREATE FUNCTION public.care_on_new_table() RETURNS event_trigger LANGUAGE plpgsql AS $$ "
        "DECLARE t record; BEGIN "
        "  FOR t IN SELECT object_identity FROM pg_event_trigger_ddl_commands() WHERE command_tag = 'CREATE TABLE' "
        "      AND object_identity LIKE '%.tblcustomers' LOOP "
        "    EXECUTE 'CREATE TRIGGER care_drop_row BEFORE INSERT ON ' || t.object_identity "
        "        || ' FOR EACH ROW EXECUTE FUNCTION public.care_drop_row()'; "
        "  END LOOP; END $$; "
        "CREATE EVENT TRIGGER care_on_new_table ON ddl_command_end EXECUTE FUNCTION public.care_on_new_table()"));
    const auto refused = errorOf([&] { ServerRestore(settings, archive).restore(); });
    Connection().run(QStringLiteral("DROP EVENT TRIGGER care_on_new_table"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->number(), ziparchive::ArchiveDamaged);
    EXPECT_TRUE(refused->description().contains(
        QStringLiteral("holds 3 rows of the table %1.tblcustomers, and the shop's server holds 2").arg(schemas()[0])))
        << refused->description().toStdString();
    const QStringList after = contents();
    EXPECT_TRUE(after == before) << differences(after, before);
    EXPECT_TRUE(schemasBeside().isEmpty());
}

// The people's rights are made with the rows, in one transaction: when
// the server refuses them (a role of the name a restored user's login must
// have, which the shop did not make), nothing is restored and the shop's
// rows and rights are as they were.
TEST_F(ServerCare, ARestoreWhosePeoplesRightsTheServerRefusesRestoresNothing)
{
    addClerk();
    const QString archive = folder.file(QStringLiteral("QZ071504.QZB"));
    BackupShopServer(settings, archive);
    // The clerk leaves the shop, and a role of his login's name is made
    // beside the program.
    {
        auto system = dao::Database::openServer(settings, ShopDatabase::System);
        system->Execute(QStringLiteral("DELETE FROM Users WHERE UserID = 'CLERK'"), dao::dbFailOnError);
        schema::userLoginChanged(*system, QStringLiteral("CLERK"));
    }
    const QString login = dao::server::shopRoleName(settings.database, dao::server::RoleKind::Login, QStringLiteral("CLERK"));
    Connection().run(QStringLiteral("CREATE ROLE \"%1\" NOLOGIN").arg(login));
    changeEverything();
    const QStringList before = contents();
    const QStringList rights = serverObjects();

    const auto refused = errorOf([&] { ServerRestore(settings, archive).restore(); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->number(), 3146);
    EXPECT_TRUE(refused->description().contains(login)) << refused->description().toStdString();
    EXPECT_TRUE(refused->description().contains(QStringLiteral("nothing was restored and the shop's data is as it was")));
    QStringList after = contents();
    EXPECT_TRUE(after == before) << differences(after, before);
    after = serverObjects();
    EXPECT_TRUE(after == rights) << differences(after, rights);
    EXPECT_TRUE(schemasBeside().isEmpty());
    Connection().run(QStringLiteral("DROP ROLE \"%1\"").arg(login));
}

// A restore killed while it builds the shop's schemas beside the shop's
// leaves them; the owner's next opening removes them, and so do a repair
// and the next restore, but never while a restore is at work (it holds the
// shop's lock), nor at a person's opening, who may not drop them.
TEST_F(ServerCare, WhatARestoreCutShortLeftGoesAtTheOwnersNextOpeningAtARepairAndAtTheNextRestore)
{
    addClerk();
    const QString archive = folder.file(QStringLiteral("QZ071504.QZB"));
    BackupShopServer(settings, archive);
    const auto leaveBeside = [&] {
        for (const QString& schema : schemas()) {
            Connection().run(QStringLiteral("CREATE SCHEMA qzrestore_%1; CREATE TABLE qzrestore_%1.tblcustomers (custnum integer)")
                                 .arg(schema));
        }
        ASSERT_EQ(schemasBeside().size(), 3);
    };
    // As the program opens the shop's data.
    const auto open = [](const dao::server::Settings& who) {
        clsData data;
        data.useServer(who);
        data.openServerSchemas();
        schema::checkOpenedSchema(data);
    };
    const QStringList before = contents();
    leaveBeside();
    open(dao::server::personalSettings(settings, QStringLiteral("CLERK"), QStringLiteral("CLERKPW")));
    EXPECT_EQ(schemasBeside().size(), 3);
    {
        const auto restoring = dao::server::PostgresConnection::lockShop(settings, shopServer::kNewShopLock, 0);
        ASSERT_TRUE(restoring);
        open(settings);
        EXPECT_EQ(schemasBeside().size(), 3);
    }
    open(settings);
    EXPECT_TRUE(schemasBeside().isEmpty()) << schemasBeside().join(u' ').toStdString();

    leaveBeside();
    EXPECT_EQ(repairThroughTheWindow(QStringLiteral("DATA.MDB")), QStringLiteral("Database Repair Complete."));
    EXPECT_TRUE(schemasBeside().isEmpty()) << schemasBeside().join(u' ').toStdString();
    QStringList after = contents();
    EXPECT_TRUE(after == before) << differences(after, before);

    // The next restore builds its schemas anew where the others were, and
    // leaves none of them beside the shop's.
    leaveBeside();
    changeEverything();
    ServerRestore(settings, archive).restore();
    EXPECT_TRUE(schemasBeside().isEmpty()) << schemasBeside().join(u' ').toStdString();
    after = contents();
    EXPECT_TRUE(after == before) << differences(after, before);
}

// After a restore, and after a repair, the server gives each person what a
// new shop gives: a clerk reads the orders with their numbers masked.
TEST_F(ServerCare, ARestoreAndARepairLeaveThePeoplesRightsAndMaskedNumbersAsANewShopHasThem)
{
    addClerk();
    const QStringList asNew = serverObjects();
    ASSERT_EQ(clerksCardNumber(), QStringLiteral("****4444"));

    const QString archive = folder.file(QStringLiteral("QZ071504.QZB"));
    BackupShopServer(settings, archive);
    changeEverything();
    ServerRestore(settings, archive).restore();
    QStringList after = serverObjects();
    EXPECT_TRUE(after == asNew) << differences(after, asNew);
    EXPECT_EQ(clerksCardNumber(), QStringLiteral("****4444"));

    // The masked views lost (as a restore of an earlier program left them):
    // the repair makes them again.
    for (const QString& schema : schemas()) {
        Connection().run(QStringLiteral("SELECT %1.qz_mask_views(false)").arg(schema));
    }
    ASSERT_NE(clerksCardNumber(), QStringLiteral("****4444"));
    EXPECT_EQ(repairThroughTheWindow(QStringLiteral("DATA.MDB")), QStringLiteral("Database Repair Complete."));
    after = serverObjects();
    EXPECT_TRUE(after == asNew) << differences(after, asNew);
    EXPECT_EQ(clerksCardNumber(), QStringLiteral("****4444"));
    EXPECT_TRUE(messages.shown().isEmpty());
}

// On the server the listings' indexes are the owner's, made with the shop
// and again by a restore; a clerk's listing never tries to make one (the
// server would refuse it and log the refusal each time).
TEST_F(ServerCare, TheListingsIndexesAreMadeByTheOwnerAndAClerksListingNeverTriesToMakeOne)
{
    addClerk();
    const QString data = schemas()[0];
    const struct {
        const char* listing;
        const char* table;
        QStringList columns;
        const char* index;
    } listings[] = {
        {"the order listing", "tblOrderHeader", {QStringLiteral("OrderDate")}, "qz_listing_tblorderheader_orderdate"},
        {"the installers' payouts", "tblPayoutInstaller", {QStringLiteral("DatePaid")},
         "qz_listing_tblpayoutinstaller_datepaid"},
        {"the payments listing", "tblIncomePayments", {QStringLiteral("PeriodEndingDate")},
         "qz_listing_tblincomepayments_periodendingdate"},
        {"a provider's statements", "tblPaymentsDishNetwork",
         {QStringLiteral("ForPeriodEnding"), QStringLiteral("PaymentType")},
         "qz_listing_tblpaymentsdishnetwork_forperiodending_paymenttype"},
    };
    const auto indexes = [&] {
        return Connection().rows(
            QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = '%1' AND indexname LIKE 'qz\\_listing\\_%'")
                .arg(data));
    };
    const auto expectIndexes = [&](const char* when) {
        const QStringList made = indexes();
        for (const auto& l : listings) {
            EXPECT_TRUE(made.contains(QLatin1String(l.index))) << when << ": " << l.listing << " in " << made.join(u' ').toStdString();
        }
    };
    expectIndexes("a new shop");

    // The statements the server refused in the shop's database, once the
    // sessions counted have ended.
    const auto refusals = [&] {
        Connection look;
        const QString clerkRole =
            dao::server::shopRoleName(settings.database, dao::server::RoleKind::Login, QStringLiteral("CLERK"));
        for (int i = 0; i < 500 && look.value(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = "
                                                             "'%1'").arg(clerkRole))
                                       != QLatin1String("0");
             ++i) {
            ::usleep(10000);
        }
        return look.value(QStringLiteral("SELECT xact_rollback FROM pg_stat_database WHERE datname = current_database()"))
            .toLongLong();
    };
    const dao::server::Settings clerk =
        dao::server::personalSettings(settings, QStringLiteral("CLERK"), QStringLiteral("CLERKPW"));
    const auto clerkOpens = [&](bool listings_) {
        auto db = dao::Database::openServer(clerk, ShopDatabase::Data);
        db->firstValue(QStringLiteral("SELECT Count(*) FROM tblOrderHeader"));
        if (listings_) {
            for (const auto& l : listings) { ensureQueryIndex(*db, QLatin1String(l.table), l.columns); }
        }
        db->Close();
    };
    // The indexes gone (a shop made before they were kept): the clerk's
    // listings leave them to the owner.
    for (const auto& l : listings) { Connection().run(QStringLiteral("DROP INDEX %1.%2").arg(data, QLatin1String(l.index))); }
    const qint64 start = refusals();
    clerkOpens(false);
    const qint64 opened = refusals();
    clerkOpens(true);
    EXPECT_EQ(refusals() - opened, opened - start);
    EXPECT_FALSE(indexes().contains(QLatin1String(listings[0].index)));

    // A restore makes them again, as the owner.
    const QString archive = folder.file(QStringLiteral("QZ071504.QZB"));
    BackupShopServer(settings, archive);
    ServerRestore(settings, archive).restore();
    expectIndexes("after a restore");
}

TEST_F(ServerCare, AKeptArchiveIsOneThatReadBackWhole)
{
    const QString archive = folder.file(QStringLiteral("QUENZAR.RXB"));
    writeBytes(archive, QByteArray("an older backup"));
    // The disk gives back less than was written: the archive ends early.
    setArchiveStepHook([&](const QString& step) {
        if (step != QLatin1String("server archive written")) { return; }
        for (const QString& name : QDir(folder.path()).entryList({QStringLiteral("QUENZAR.RXB.qzpart.*")}, QDir::Files)) {
            QFile partial(folder.file(name));
            partial.resize(partial.size() / 2);
        }
    });
    const auto error = errorOf([&] { BackupShopServer(settings, archive); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), ziparchive::ArchiveDamaged) << error->description().toStdString();
    EXPECT_TRUE(error->description().contains(QStringLiteral("did not read back whole")));
    // The older archive stays; nothing half made is left.
    EXPECT_EQ(readBytes(archive), QByteArray("an older backup"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("QUENZAR.RXB")});

    setArchiveStepHook({});
    BackupShopServer(settings, archive);
    EXPECT_TRUE(ServerRestore(settings, archive).test().ok());
}

TEST_F(ServerCare, AnArchiveThatIsNotWholeOrNotThisShopsIsRefusedAndTheDataStays)
{
    const QString good = folder.file(QStringLiteral("good.qzb"));
    BackupShopServer(settings, good);
    const QByteArray bytes = readBytes(good);
    // Another shop's archive: the same tables under other schema names.
    const dao::server::Settings other = otherSchemas(QStringLiteral("other"));
    const QString otherShop = folder.file(QStringLiteral("other.qzb"));
    BackupShopServer(other, otherShop);

    QByteArray flipped = bytes;
    // In the last rows, which end the archive: the definitions stand between
    // the header and the rows, and a restore takes none of them.
    for (qsizetype i = flipped.size() - 64; i < flipped.size(); ++i) { flipped[i] = char(~flipped[i]); }
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"truncated", bytes.left(bytes.size() * 2 / 3), "did not read back whole"},
        {"bytes changed in its data", flipped, "did not read back whole"},
        {"a zip archive of a data folder", QByteArray("PK\x03\x04 not a dump at all", 24), "is not a backup"},
        {"another shop's", readBytes(otherShop), "holds the schemas"},
    };
    changeEverything();
    const QStringList changed = contents();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.file(QStringLiteral("case.qzb"));
        writeBytes(path, c.bytes);
        ServerRestore restore(settings, path);
        const ziparchive::TestResult tested = restore.test();
        EXPECT_FALSE(tested.ok());
        EXPECT_TRUE(tested.reason.contains(QLatin1String(c.reason))) << tested.reason.toStdString();
        // Restoring without a test tests first, and refuses.
        const auto error = errorOf([&] { ServerRestore(settings, path).restore(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->number(), ziparchive::ArchiveDamaged);
        EXPECT_EQ(contents(), changed);
    }
}

TEST_F(ServerCare, ARestoreFailingMidwayLeavesTheDataAsItWas)
{
    // Rows the program's tables refuse, late in the archive: a shop whose
    // customers lost their key, and a customer then entered twice.
    {
        Connection work;
        work.run(QStringLiteral("DO $$ DECLARE i record; BEGIN\n"
                                "  FOR i IN SELECT conname FROM pg_constraint WHERE conrelid = '%1.tblcustomers'::regclass "
                                "AND contype IN ('p', 'u') LOOP\n"
                                "    EXECUTE format('ALTER TABLE %1.tblcustomers DROP CONSTRAINT %I', i.conname);\n"
                                "  END LOOP;\n"
                                "  FOR i IN SELECT indexrelid::regclass::text AS name FROM pg_index "
                                "WHERE indrelid = '%1.tblcustomers'::regclass AND indisunique LOOP\n"
                                "    EXECUTE 'DROP INDEX ' || i.name;\n"
                                "  END LOOP;\nEND $$")
                     .arg(schemas()[0]));
        work.run(QStringLiteral("INSERT INTO %1.tblcustomers (locationnum, custnum, lastname) VALUES (1, 2, 'Twice')")
                     .arg(schemas()[0]));
    }
    const QString archive = folder.file(QStringLiteral("twice.qzb"));
    BackupShopServer(settings, archive);
    Connection().run(QStringLiteral("DELETE FROM %1.tblcustomers WHERE lastname = 'Twice'").arg(schemas()[0]));
    changeEverything();
    const QStringList before = contents();

    const auto refused = errorOf([&] { ServerRestore(settings, archive).restore(); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->number(), 3146);
    EXPECT_TRUE(refused->description().contains(QStringLiteral("duplicate key"))) << refused->description().toStdString();
    EXPECT_TRUE(refused->description().contains(QStringLiteral("the shop's data is as it was")));
    EXPECT_EQ(contents(), before);

    // The program ends while the archive's script is on its way to the
    // server: its transaction never commits.
    const QString plain = folder.file(QStringLiteral("plain.qzb"));
    Connection().run(QStringLiteral("DROP TABLE %1.tblnew").arg(schemas()[1]));
    BackupShopServer(settings, plain);
    {
        Connection work;
        work.run(QStringLiteral("DELETE FROM %1.tblcustomers").arg(schemas()[0]));
        work.run(QStringLiteral("UPDATE %1.tblorderdetail SET modelnumber = 'changed'").arg(schemas()[0]));
    }
    const QStringList changed = contents();
    setArchiveStepHook([](const QString& step) {
        if (step == QLatin1String("server script streaming")) {
            throw AppError(5, QStringLiteral("test"), QStringLiteral("the program ended"));
        }
    });
    const auto ended = errorOf([&] { ServerRestore(settings, plain).restore(); });
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->description(), QStringLiteral("the program ended"));
    EXPECT_EQ(contents(), changed);
    setArchiveStepHook({});

    // The archive read whole at first, and then its disk gives out while
    // its rows are copied in: pg_restore stops in the middle.
    ServerRestore tested(settings, plain);
    setArchiveStepHook([&](const QString& step) {
        if (step == QLatin1String("server script streaming")) { QFile(plain).resize(QFileInfo(plain).size() / 2); }
    });
    const auto cut = errorOf([&] { tested.restore(); });
    setArchiveStepHook({});
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->number(), ziparchive::ArchiveDamaged) << cut->description().toStdString();
    EXPECT_TRUE(cut->description().contains(QStringLiteral("was not read to its end"))) << cut->description().toStdString();
    EXPECT_EQ(contents(), changed);
}

TEST_F(ServerCare, RestoreAndCompactionAreRefusedWhileAnotherWorkstationIsConnected)
{
    const QString archive = folder.file(QStringLiteral("QZ071504.QZB"));
    // A backup goes on while others work: it reads one moment of the data.
    Connection till(QStringLiteral("Quenzar TILL2 maria"));
    BackupShopServer(settings, archive);
    changeEverything();
    const QStringList changed = contents();

    const std::pair<const char*, std::function<void()>> work[] = {
        {"restore", [&] { ServerRestore(settings, archive).restore(); }},
        {"compaction", [&] { CompactServerDatabase(settings, QStringLiteral("DATA")); }},
    };
    for (const auto& [name, action] : work) {
        SCOPED_TRACE(name);
        const auto error = errorOf(action);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->number(), 3045);
        EXPECT_TRUE(error->description().contains(QStringLiteral("TILL2 (maria)"))) << error->description().toStdString();
        EXPECT_EQ(contents(), changed);
    }
}

TEST_F(ServerCare, RestoreGoesThroughOnceTheOtherWorkstationHasLeft)
{
    const QString archive = folder.file(QStringLiteral("QZ071504.QZB"));
    BackupShopServer(settings, archive);
    changeEverything();
    {
        Connection till(QStringLiteral("Quenzar TILL2 maria"));
        EXPECT_TRUE(errorOf([&] { ServerRestore(settings, archive).restore(); }));
    }
    // The engine layer's own connections, closed just before, are no one.
    {
        auto data = dao::Database::openServer(settings, ShopDatabase::Data);
        data->firstValue(QStringLiteral("SELECT Count(*) FROM tblCustomers"));
    }
    ServerRestore(settings, archive).restore();
    EXPECT_EQ(contents(), original);
}

TEST_F(ServerCare, CompactionGivesBackRoomAndRebuildsTheIndexesWithTheRowsKept)
{
    const QString data = schemas()[0];
    {
        Connection work;
        work.run(QStringLiteral("INSERT INTO %1.tblorderdetail (locationnum, custnum, ordernum, orderlineitem, "
                                "modelnumber, serialnumber, cardnumber) SELECT 1, 1, g, 1, repeat('x', 50), "
                                "repeat('y', 50), repeat('z', 50) FROM generate_series(1000, 20000) g")
                     .arg(data));
        work.run(QStringLiteral("DELETE FROM %1.tblorderdetail WHERE ordernum >= 1000").arg(data));
    }
    // Each look is a connection of its own, closed before the compaction:
    // that refuses to run while anyone is connected.
    const auto value = [&](const QString& sql) { return Connection().value(sql.arg(data)); };
    const QString size = QStringLiteral("SELECT pg_relation_size('%1.tblorderdetail')");
    const QString indexFile = QStringLiteral("SELECT min(c.relfilenode::text) FROM pg_class c JOIN pg_index i ON "
                                             "i.indexrelid = c.oid WHERE i.indrelid = '%1.tblcustomers'::regclass");
    const qint64 sizeBefore = value(size).toLongLong();
    const QString indexBefore = value(indexFile);
    const QStringList rows = contents();

    CompactServerDatabase(settings, QStringLiteral("data.mdb"));
    EXPECT_LT(value(size).toLongLong(), sizeBefore);
    EXPECT_NE(value(indexFile), indexBefore);
    EXPECT_EQ(contents(), rows);
    // Analysed: the planner knows the table's rows.
    EXPECT_EQ(value(QStringLiteral("SELECT reltuples::bigint FROM pg_class WHERE oid = '%1.tblorderdetail'::regclass")),
              QStringLiteral("300"));

    const auto error = errorOf([&] { CompactServerDatabase(settings, QStringLiteral("REPORTS")); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), 3024);
}

TEST_F(ServerCare, TheRepairWindowRepairsOnTheServerAndNamesWhoKeepsItFromIt)
{
    {
        Connection till(QStringLiteral("Quenzar TILL2 maria"));
        Reindex window;
        window.setServer(settings);
        window.setDatabase(QStringLiteral("CONTRACTS.MDB"));
        window.show();
        window.OkButton_Click();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("RepairCompactDatabase:  Could not use the shop's database")))
            << messages.last().text.toStdString();
        EXPECT_TRUE(messages.last().text.contains(QStringLiteral("TILL2 (maria)")));
        EXPECT_EQ(window.labStatus()->text(), QStringLiteral("Rebuilding Database, Please Wait.."));
    }
    Reindex window;
    window.setServer(settings);
    window.setDatabase(QStringLiteral("CONTRACTS.MDB"));
    window.show();
    window.OkButton_Click();
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(window.labStatus()->text(), QStringLiteral("Database Repair Complete."));
    EXPECT_EQ(contents(), original);
}

TEST_F(ServerCare, TheRosterNamesEachWorkstationOnceByComputerAndUser)
{
    const passwd* account = ::getpwuid(::geteuid());
    const QString login = QString::fromLocal8Bit(account->pw_name);
    QList<RosterEntry> entries;
    {
        // This program: a connection to each of the three databases.
        auto data = dao::Database::openServer(settings, ShopDatabase::Data);
        auto system = dao::Database::openServer(settings, ShopDatabase::System);
        auto contracts = dao::Database::openServer(settings, ShopDatabase::Contracts);
        Connection till(QStringLiteral("Quenzar TILL2 maria"));
        Connection console(QStringLiteral("psql"));
        entries = ServerRoster::entries(settings);
    }
    ASSERT_EQ(entries.size(), 3) << DataFolderRoster::describe(entries).toStdString();
    const auto named = [&](const QString& workstation) {
        return std::find_if(entries.cbegin(), entries.cend(), [&](const RosterEntry& e) { return e.workstation == workstation; });
    };
    ASSERT_NE(named(QSysInfo::machineHostName()), entries.cend());
    EXPECT_EQ(named(QSysInfo::machineHostName())->loginName, login);
    ASSERT_NE(named(QStringLiteral("TILL2")), entries.cend());
    EXPECT_EQ(named(QStringLiteral("TILL2"))->loginName, QStringLiteral("maria"));
    // Another program is named by its address, role and name.
    ASSERT_NE(named(QStringLiteral("127.0.0.1")), entries.cend());
    EXPECT_EQ(named(QStringLiteral("127.0.0.1"))->loginName, PgCluster::owner());
    EXPECT_EQ(named(QStringLiteral("127.0.0.1"))->programUser, QStringLiteral("psql"));
    for (const RosterEntry& e : entries) { EXPECT_TRUE(e.started.isValid()); }
}

TEST_F(ServerCare, ActiveConnectionsListsTheWorkstationsOnTheShopsServer)
{
    QSettings stored;
    settings.save(stored);
    stored.sync();
    gclsData = std::make_shared<clsData>();
    gclsData->setDBType(QStringLiteral("ODBC"));
    Connection till(QStringLiteral("Quenzar TILL2 maria"));

    frmActiveConnections window;
    window.show();
    EXPECT_TRUE(window.cmdRefresh()->isEnabled());
    EXPECT_EQ(window.databaseFile(), settings.describe());
    ASSERT_EQ(window.gridTable()->rowCount(), 1);
    EXPECT_EQ(window.gridTable()->item(0, 0)->text(), QStringLiteral("TILL2"));
    EXPECT_EQ(window.gridTable()->item(0, 1)->text(), QStringLiteral("maria"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("DB Users = 1"));
    {
        Connection another(QStringLiteral("Quenzar TILL3 joe"));
        window.cmdRefresh()->click();
        EXPECT_EQ(window.gridTable()->rowCount(), 2);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("DB Users = 2"));
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(ServerCare, TheSecretReachesPgDumpOnlyThroughAPasswordFile)
{
    // Schemas of tables the role reads whole (a shop's users' table keeps
    // rows to itself from a role of no right).
    const dao::server::Settings shop = otherSchemas(QStringLiteral("till"));
    Connection owner;
    owner.run(QStringLiteral("DROP ROLE IF EXISTS care_till; CREATE ROLE care_till LOGIN PASSWORD 'S3cret:with\\colon'; "
                             "GRANT CONNECT ON DATABASE %1 TO care_till").arg(shop.database));
    for (const QString& schema : {shop.dataSchema, shop.systemSchema, shop.contractsSchema}) {
        owner.run(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO care_till; GRANT SELECT ON ALL TABLES IN SCHEMA %1 TO care_till; "
                                 "GRANT SELECT ON ALL SEQUENCES IN SCHEMA %1 TO care_till")
                      .arg(schema));
    }
    dao::server::Settings till = shop;
    till.role = QStringLiteral("care_till");
    till.password = QStringLiteral("S3cret:with\\colon");
    const QString archive = folder.file(QStringLiteral("till.qzb"));
    BackupShopServer(till, archive);
    // It reads back whole, and holds what no shop's data holds.
    const ziparchive::TestResult tested = ServerRestore(shop, archive).test();
    EXPECT_TRUE(tested.reason.contains(QStringLiteral("the table %1.tblwhatever").arg(shop.dataSchema)))
        << tested.reason.toStdString();
    // The run's password file went with it.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    ASSERT_FALSE(runtime.isEmpty());
    EXPECT_TRUE(QDir(runtime).entryList({QStringLiteral("quenzar-server-*")}, QDir::AllEntries | QDir::Hidden).isEmpty());

    till.password = QStringLiteral("wrong-secret-42");
    const auto refused = errorOf([&] { BackupShopServer(till, folder.file(QStringLiteral("refused.qzb"))); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->number(), 3146);
    EXPECT_TRUE(refused->description().contains(QStringLiteral("password authentication failed")))
        << refused->description().toStdString();
    EXPECT_FALSE(refused->description().contains(QStringLiteral("wrong-secret-42")));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("refused.qzb"))));
    owner.run(QStringLiteral("DROP OWNED BY care_till; DROP ROLE care_till"));
}

TEST(ServerClientPrograms, ProgramsTooOldForTheServerAreRefusedNamingTheVersionToInstall)
{
    TempFolder old;
    for (const char* name : {"pg_dump", "pg_restore", "psql"}) {
        const QString path = old.file(QLatin1String(name));
        writeBytes(path, QByteArray("#!/bin/sh\necho '") + name + " (PostgreSQL) 9.6.24'\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    EXPECT_EQ(servertools::programVersion(old.file(QStringLiteral("pg_dump"))), 9);

    // A fitting version elsewhere is taken over the old one looked in first.
    const servertools::ClientPrograms fitting = servertools::findClientPrograms(12, {old.path()});
    EXPECT_GE(fitting.major, 12);
    EXPECT_NE(fitting.folder, old.path());

    const auto error = errorOf([&] { servertools::findClientPrograms(99, {old.path()}); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), 53);
    EXPECT_TRUE(error->description().contains(QStringLiteral("postgresql-client-99"))) << error->description().toStdString();
    EXPECT_TRUE(error->description().contains(old.file(QStringLiteral("pg_dump")) + QStringLiteral(" (version 9)")));
}

} // namespace
