// The daily care of a shop whose data is on its PostgreSQL server, against a
// real server the test program starts: the backup through pg_dump comes back
// row for row in all three schemas; an archive is kept only once it read back
// whole; a restore that fails, for whatever reason and at whatever point,
// leaves the shop's data as it was; restore and compaction are refused while
// another workstation is connected, naming it; the roster and the Active
// Connections window name each workstation once.

#include "core/ServerRoster.h"
#include "core/clsData.h"
#include "maintenance/FileInUse.h"
#include "maintenance/Reindex.h"
#include "maintenance/RestoreJournal.h"
#include "maintenance/ServerArchive.h"
#include "maintenance/ServerCompact.h"
#include "maintenance/ServerTools.h"
#include "platform/dao/ChangeMarks.h"
#include "platform/dao/Database.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/MessageService.h"
#include "shell/frmActiveConnections.h"
#include "tests/maintenance/ArchiveFolders.h"
#include "tests/support/PgCluster.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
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

// A database of the shop's server as a new shop gets it.
const QString& shopDatabase()
{
    static const QString name = [] {
        PgCluster* pg = PgCluster::instance();
        if (!pg) { return QString(); }
        return pg->createShopDatabase(QStringLiteral("care"));
    }();
    return name;
}

// A connection of its own to the shop's database: another workstation, or
// the test looking beneath the program.
class Connection {
public:
    explicit Connection(const QString& applicationName = QStringLiteral("care test"))
    {
        const QByteArray port = QByteArray::number(PgCluster::instance()->port());
        const QByteArray db = shopDatabase().toUtf8();
        const QByteArray user = PgCluster::owner().toUtf8();
        const QByteArray name = applicationName.toUtf8();
        const char* keys[] = {"host", "port", "dbname", "user", "sslmode", "application_name", nullptr};
        const char* values[] = {"127.0.0.1", port.constData(), db.constData(), user.constData(), "disable",
                                name.constData(), nullptr};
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

class ServerCare : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(PgCluster::instance(), nullptr) << PgCluster::failure().toStdString();
        ASSERT_FALSE(shopDatabase().isEmpty());
        static int tests = 0;
        settings = shopSettings(QString::number(++tests));
        dao::server::PostgresConnection::prepareShopDatabase(settings);

        // A few tables of each database with money, dates, flags and text
        // that must come back exactly.
        {
            auto data = dao::Database::openServer(settings, ShopDatabase::Data);
            data->Execute(QStringLiteral("CREATE TABLE Customers (CustNum LONG PRIMARY KEY, LastName TEXT(40) NOT NULL, "
                                         "Active YESNO, Balance CURRENCY, Since DATETIME, Notes MEMO)"),
                          dao::dbFailOnError);
            data->Execute(QStringLiteral("CREATE INDEX Customers_LastName ON Customers (LastName)"), dao::dbFailOnError);
            data->Execute(QStringLiteral("CREATE TABLE tblOrderDetail (OrderNum LONG, OrderLineItem INTEGER, "
                                         "Price CURRENCY, Description TEXT(50))"),
                          dao::dbFailOnError);
            const QList<QVariantList> customers{
                {1, QStringLiteral("O'Brien'); DROP SCHEMA x; --"), true, QVariant::fromValue(Currency::fromRaw(123456789)),
                 QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)), QStringLiteral("line one\nline two\ttabbed")},
                {2, QStringLiteral("Élan"), false, QVariant::fromValue(Currency::fromRaw(-5)), QDateTime(QDate(1999, 12, 31), QTime()),
                 QVariant()},
                {3, QStringLiteral("Baker"), true, QVariant::fromValue(Currency::fromRaw(0)), QVariant(), QStringLiteral("\\N")}};
            data->ExecuteEachByPosition(QStringLiteral("INSERT INTO Customers (CustNum, LastName, Active, Balance, Since, "
                                                       "Notes) VALUES (?, ?, ?, ?, ?, ?)"),
                                        customers);
            QList<QVariantList> lines;
            for (int i = 1; i <= 300; ++i) {
                lines.append({i, 1, QVariant::fromValue(Currency::fromRaw(i * 12345)), QStringLiteral("line %1").arg(i)});
            }
            data->ExecuteEachByPosition(QStringLiteral("INSERT INTO tblOrderDetail (OrderNum, OrderLineItem, Price, "
                                                       "Description) VALUES (?, ?, ?, ?)"),
                                        lines);
            auto system = dao::Database::openServer(settings, ShopDatabase::System);
            system->Execute(QStringLiteral("CREATE TABLE tblUsers (UserID TEXT(20) PRIMARY KEY, LastLogin DATETIME)"),
                            dao::dbFailOnError);
            system->Execute(QStringLiteral("INSERT INTO tblUsers VALUES ('MARY', #7/15/2004 08:30:00#)"), dao::dbFailOnError);
            auto contracts = dao::Database::openServer(settings, ShopDatabase::Contracts);
            contracts->Execute(QStringLiteral("CREATE TABLE tblContracts (ContractNum LONG PRIMARY KEY, Amount CURRENCY, "
                                              "Signed DATETIME)"),
                               dao::dbFailOnError);
            contracts->Execute(QStringLiteral("INSERT INTO tblContracts VALUES (7, 19.9900, #1/2/2003#)"), dao::dbFailOnError);
        }
        original = contents();
    }

    void TearDown() override
    {
        setArchiveStepHook({});
        gclsData.reset();
    }

    static dao::server::Settings shopSettings(const QString& suffix)
    {
        dao::server::Settings s = PgCluster::instance()->ownerSettings(shopDatabase());
        s.dataSchema = QStringLiteral("care_data") + suffix;
        s.systemSchema = QStringLiteral("care_system") + suffix;
        s.contractsSchema = QStringLiteral("care_contracts") + suffix;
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
            out += look.rows(QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = '%1' "
                                            "ORDER BY 1").arg(schema));
        }
        return out;
    }

    // Changes of every kind a restore must undo.
    void changeEverything()
    {
        Connection work;
        work.run(QStringLiteral("UPDATE %1.customers SET balance = balance + 1, lastname = 'Changed' WHERE custnum = 1")
                     .arg(schemas()[0]));
        work.run(QStringLiteral("DELETE FROM %1.tblorderdetail WHERE ordernum > 10").arg(schemas()[0]));
        work.run(QStringLiteral("CREATE TABLE %1.tblnew (id integer)").arg(schemas()[1]));
        work.run(QStringLiteral("DROP TABLE %1.tblcontracts").arg(schemas()[2]));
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
    EXPECT_EQ(contents(), original);
    // The planner knows the restored tables' rows from the first query on.
    EXPECT_EQ(Connection().value(QStringLiteral("SELECT reltuples::bigint FROM pg_class WHERE oid = '%1.tblorderdetail'::regclass")
                                     .arg(schemas()[0])),
              QStringLiteral("300"));

    // The restored data is the program's again: read and written through the engine layer.
    auto data = dao::Database::openServer(settings, ShopDatabase::Data);
    EXPECT_EQ(data->firstValue(QStringLiteral("SELECT Count(*) FROM Customers WHERE Balance = 12345.6789 AND "
                                              "Since = #2/29/2024 13:45:10# AND Active = True"))
                  ->toInt(),
              1);
    data->Execute(QStringLiteral("UPDATE Customers SET Balance = Balance + 0.0001 WHERE LastName = 'élan'"),
                  dao::dbFailOnError);
    EXPECT_EQ(data->RecordsAffected(), 1);
}

// A restore gives back each row as it was backed up, its replication marks
// included (the restore's own writes are no changes of the shop's), and the
// shop marks its changes again afterwards.
TEST_F(ServerCare, ARestoredRowKeepsItsReplicationMarksAndChangesAreMarkedAgain)
{
    QStringList heldByMaster;
    {
        auto data = dao::Database::openServer(settings, ShopDatabase::Data);
        data->Execute(QStringLiteral("CREATE TABLE tblCustomers (CustNum LONG PRIMARY KEY, City TEXT(40), InMaster YESNO, "
                                     "DateLastChanged DATETIME, UniqueGUID TEXT(50))"),
                      dao::dbFailOnError);
        dao::ensureChangeMarks(*data);
        dao::Transaction transaction(*data);
        dao::UnmarkedWrites unmarked(*data);
        data->Execute(QStringLiteral("INSERT INTO tblCustomers VALUES (1, 'Keller', True, #5/4/2019 10:11:12#, '{OLD-1}')"),
                      dao::dbFailOnError);
        unmarked.end();
        transaction.commit();
        heldByMaster = Connection().rows(QStringLiteral("SELECT inmaster::text || '|' || datelastchanged::text || '|' || "
                                                        "uniqueguid FROM %1.tblcustomers").arg(schemas()[0]));
        ASSERT_EQ(heldByMaster, QStringList{QStringLiteral("-1|2019-05-04 10:11:12|{OLD-1}")});
    }
    original = contents();
    const QString archive = folder.file(QStringLiteral("QZ071504.QZB"));
    BackupShopServer(settings, archive, {});
    {
        auto data = dao::Database::openServer(settings, ShopDatabase::Data);
        data->Execute(QStringLiteral("UPDATE tblCustomers SET City = 'Denton'"), dao::dbFailOnError);
    }
    ASSERT_NE(contents(), original);

    ServerRestore restore(settings, archive);
    ASSERT_TRUE(restore.test().ok());
    restore.restore();
    EXPECT_EQ(contents(), original);

    auto data = dao::Database::openServer(settings, ShopDatabase::Data);
    data->Execute(QStringLiteral("UPDATE tblCustomers SET City = 'Arlington'"), dao::dbFailOnError);
    EXPECT_EQ(data->firstValue(QStringLiteral("SELECT IIf(InMaster = 0 AND UniqueGUID = '{OLD-1}' AND "
                                              "DateLastChanged > #5/4/2019 10:11:12#, 'marked', 'not marked') "
                                              "FROM tblCustomers"))
                  .value_or(QVariant())
                  .toString(),
              QStringLiteral("marked"));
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
    const dao::server::Settings other = shopSettings(QStringLiteral("other"));
    dao::server::PostgresConnection::prepareShopDatabase(other);
    const QString otherShop = folder.file(QStringLiteral("other.qzb"));
    BackupShopServer(other, otherShop);

    QByteArray flipped = bytes;
    for (qsizetype i = flipped.size() / 2; i < flipped.size() / 2 + 64; ++i) { flipped[i] = char(~flipped[i]); }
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
    // A table whose key refers to a table outside the shop's schemas: the
    // archive's rows all load, and then its last statement fails when that
    // table has gone.
    {
        Connection work;
        work.run(QStringLiteral("CREATE TABLE public.care_outside%1 (id integer PRIMARY KEY); "
                                "INSERT INTO public.care_outside%1 VALUES (1); "
                                "CREATE TABLE %2.tbllinked (id integer REFERENCES public.care_outside%1 (id)); "
                                "INSERT INTO %2.tbllinked VALUES (1)")
                     .arg(schemas()[2], schemas()[2]));
    }
    const QString archive = folder.file(QStringLiteral("linked.qzb"));
    BackupShopServer(settings, archive);
    {
        Connection work;
        work.run(QStringLiteral("DROP TABLE public.care_outside%1 CASCADE").arg(schemas()[2]));
    }
    changeEverything();
    const QStringList before = contents();

    const auto refused = errorOf([&] { ServerRestore(settings, archive).restore(); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->number(), 3146);
    EXPECT_TRUE(refused->description().contains(QStringLiteral("care_outside"))) << refused->description().toStdString();
    EXPECT_TRUE(refused->description().contains(QStringLiteral("the shop's data is as it was")));
    EXPECT_EQ(contents(), before);

    // The program ends while the archive's script is on its way to the
    // server: its transaction never commits.
    const QString plain = folder.file(QStringLiteral("plain.qzb"));
    {
        Connection work;
        work.run(QStringLiteral("DROP TABLE %1.tbllinked").arg(schemas()[2]));
    }
    BackupShopServer(settings, plain);
    {
        Connection work;
        work.run(QStringLiteral("DELETE FROM %1.customers").arg(schemas()[0]));
        work.run(QStringLiteral("INSERT INTO %1.tblnew VALUES (5)").arg(schemas()[1]));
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

    // The archive tested whole, and then its disk gives out: pg_restore
    // stops in the middle of the script it writes.
    ServerRestore tested(settings, plain);
    ASSERT_TRUE(tested.test().ok());
    QFile file(plain);
    ASSERT_TRUE(file.resize(file.size() * 2 / 3));
    const auto cut = errorOf([&] { tested.restore(); });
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
        data->firstValue(QStringLiteral("SELECT Count(*) FROM Customers"));
    }
    ServerRestore(settings, archive).restore();
    EXPECT_EQ(contents(), original);
}

TEST_F(ServerCare, CompactionGivesBackRoomAndRebuildsTheIndexesWithTheRowsKept)
{
    const QString data = schemas()[0];
    {
        Connection work;
        work.run(QStringLiteral("INSERT INTO %1.tblorderdetail SELECT g, 1, g, repeat('x', 200) "
                                "FROM generate_series(1000, 20000) g")
                     .arg(data));
        work.run(QStringLiteral("DELETE FROM %1.tblorderdetail WHERE ordernum >= 1000").arg(data));
    }
    // Each look is a connection of its own, closed before the compaction:
    // that refuses to run while anyone is connected.
    const auto value = [&](const QString& sql) { return Connection().value(sql.arg(data)); };
    const QString size = QStringLiteral("SELECT pg_relation_size('%1.tblorderdetail')");
    const QString indexFile = QStringLiteral("SELECT relfilenode FROM pg_class WHERE oid = '%1.customers_lastname'::regclass");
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
    Connection owner;
    owner.run(QStringLiteral("DROP ROLE IF EXISTS care_till; CREATE ROLE care_till LOGIN PASSWORD 'S3cret:with\\colon'"));
    for (const QString& schema : schemas()) {
        owner.run(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO care_till; GRANT SELECT ON ALL TABLES IN SCHEMA %1 TO care_till; "
                                 "GRANT SELECT ON ALL SEQUENCES IN SCHEMA %1 TO care_till")
                      .arg(schema));
    }
    dao::server::Settings till = settings;
    till.role = QStringLiteral("care_till");
    till.password = QStringLiteral("S3cret:with\\colon");
    const QString archive = folder.file(QStringLiteral("till.qzb"));
    BackupShopServer(till, archive);
    EXPECT_TRUE(ServerRestore(settings, archive).test().ok());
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
