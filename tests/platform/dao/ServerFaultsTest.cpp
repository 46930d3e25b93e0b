// A workstation on the shop's server when the server or the network fails
// it: the server stopped and started, its connection ended from the server,
// the server full, a wrong secret, a slow network, a commit whose answer
// never came back, a network gone silent. Each failure is told to the person as what happened and
// what to do next; the next action connects again; a save is reported saved
// only when the server confirmed it, and none is lost or made twice.
//
// The server is one of the suite's own (it is stopped and started, and takes
// few connections); the workstation reaches it directly or through a proxy
// of the tests that delays or cuts what passes.

#include "platform/dao/Counter.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/postgres/ServerLogon.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "tests/support/DelayProxy.h"
#include "tests/support/PgCluster.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QtCore/QSet>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using dao::server::Settings;
using dao::server::ShopDatabase;

// How many connections the suite's server takes in all.
constexpr int kMostConnections = 12;
constexpr int kLinesPerOrder = 2;
// How long the workstations wait in silence before they look (Settings::answerWait).
constexpr int kAnswerWait = 2;
const QString kClerk = QStringLiteral("clerk");
const QString kClerkSecret = QStringLiteral("Right-Secret-42");

// The suite's server, its shop database with the tables of an order, and the
// proxy in front of it.
struct Rig {
    std::unique_ptr<PgCluster> pg;
    QString database;
    Settings owner;
    std::unique_ptr<DelayProxy> proxy;
    // The orders the workstations were told were saved, and those whose
    // save the server may have made without confirming it.
    QSet<qint64> saved;
    QSet<qint64> unconfirmed;
};

Rig* g_rig = nullptr;
QString g_failure;

// Bare connections that hold the server's free places, until they go.
struct Fillers {
    std::vector<PGconn*> held;
    ~Fillers() { release(); }
    void release()
    {
        for (PGconn* c : held) { PQfinish(c); }
        held.clear();
    }
};

// What happens to the workstation's connection or its server, and when.
enum class When { BeforeTheSave, MidSave, AtTheCommit };
// What the workstation does: saves an order, or logs on.
enum class Action { Save, Logon };

struct FaultCase {
    const char* name;
    Action action;
    When when;
    bool throughProxy;
    // The fault, and what undoes it before the next action.
    std::function<void(Rig&, Fillers&)> fault;
    std::function<void(Rig&, Fillers&)> heal;
    // The error the action gives (0: none, the fault is got over without
    // a word) and words its description holds.
    long number;
    QStringList words;
    // The server may have made the save it never confirmed.
    bool mayHaveBeenSaved = false;
    // The settings the workstation logs on with (the owner's otherwise).
    std::function<Settings(const Rig&)> logon;
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c) { return out << c.name; }

QString terminateWorkstations(Rig& rig)
{
    // The program's connections name themselves "Quenzar ..." (connectionName).
    return rig.pg->runAsOwner(rig.database, QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                                           "WHERE application_name LIKE 'Quenzar %'"));
}

// A bare connection of the owner's, straight to the server; null when the
// server takes no more.
PGconn* ownerConnection(Rig& rig)
{
    const QByteArray port = QByteArray::number(rig.pg->port());
    const char* keys[] = {"host", "port", "dbname", "user", "sslmode", nullptr};
    const QByteArray db = rig.database.toUtf8();
    const QByteArray user = PgCluster::owner().toUtf8();
    const char* values[] = {"127.0.0.1", port.constData(), db.constData(), user.constData(), "disable", nullptr};
    PGconn* c = PQconnectdbParams(keys, values, 0);
    if (PQstatus(c) == CONNECTION_OK) { return c; }
    PQfinish(c);
    return nullptr;
}

void fillServer(Rig& rig, Fillers& fillers)
{
    for (int i = 0; i <= kMostConnections; ++i) {
        PGconn* c = ownerConnection(rig);
        if (!c) { return; }
        fillers.held.push_back(c);
    }
}

// Another session takes the order counter's row and keeps it for twice the
// workstations' wait in silence, then lets it go; the statement is sent
// without waiting for its end.
void holdTheCounter(Rig& rig, Fillers& fillers)
{
    PGconn* holder = ownerConnection(rig);
    ASSERT_NE(holder, nullptr);
    fillers.held.push_back(holder);
    const QByteArray script = "BEGIN; UPDATE " + rig.owner.dataSchema.toLower().toUtf8()
                              + ".counters SET lastnum = lastnum WHERE countername = 'Order'; SELECT pg_sleep("
                              + QByteArray::number(2 * kAnswerWait + 1) + "); COMMIT";
    // Sent now; the lock is taken before the workstation's save begins.
    ASSERT_EQ(PQsendQuery(holder, script.constData()), 1);
    ASSERT_EQ(rig.pg->runAsOwner(rig.database,
                                 QStringLiteral("DO $$ BEGIN WHILE NOT EXISTS (SELECT 1 FROM pg_locks l JOIN pg_class c "
                                                "ON c.oid = l.relation WHERE c.relname = 'counters' AND l.mode = "
                                                "'RowExclusiveLock' AND l.pid <> pg_backend_pid()) LOOP "
                                                "PERFORM pg_sleep(0.01); END LOOP; END $$")),
              QString());
}

Settings clerkWith(const Rig& rig, const QString& secret)
{
    Settings s = rig.owner;
    s.role = kClerk;
    s.password = secret;
    return s;
}

const FaultCase kCases[] = {
    {"ServerStoppedBetweenSaves", Action::Save, When::BeforeTheSave, false,
     [](Rig& rig, Fillers&) { rig.pg->stop(); }, [](Rig& rig, Fillers&) { rig.pg->resume(); },
     dao::server::kConnectionLost, {QStringLiteral("cannot be made again"), QStringLiteral("the save was not made"),
                                    QStringLiteral("does not answer"), QStringLiteral("next action tries again")}},
    {"ServerRestartedBetweenSaves", Action::Save, When::BeforeTheSave, false,
     [](Rig& rig, Fillers&) {
         rig.pg->stop();
         rig.pg->resume();
     },
     {}, 0, {}},
    {"ServerStoppedInTheMiddleOfASave", Action::Save, When::MidSave, false,
     [](Rig& rig, Fillers&) { rig.pg->stop(); }, [](Rig& rig, Fillers&) { rig.pg->resume(); },
     dao::server::kConnectionLost, {QStringLiteral("in the middle of the save"), QStringLiteral("Nothing of it was saved"),
                                    QStringLiteral("next action connects again")}},
    // The commit's answer never came: whether the server had it is not known here.
    {"ServerStoppedAtTheCommit", Action::Save, When::AtTheCommit, false,
     [](Rig& rig, Fillers&) { rig.pg->stop(); }, [](Rig& rig, Fillers&) { rig.pg->resume(); },
     dao::server::kConnectionLost, {QStringLiteral("before the server confirmed the save"),
                                    QStringLiteral("may or may not have been made")},
     true},
    {"ConnectionEndedFromTheServerMidSave", Action::Save, When::MidSave, false,
     [](Rig& rig, Fillers&) { ASSERT_EQ(terminateWorkstations(rig), QString()); }, {},
     dao::server::kConnectionLost, {QStringLiteral("in the middle of the save"), QStringLiteral("Nothing of it was saved")}},
    {"ConnectionEndedFromTheServerBetweenSaves", Action::Save, When::BeforeTheSave, false,
     [](Rig& rig, Fillers&) { ASSERT_EQ(terminateWorkstations(rig), QString()); }, {}, 0, {}},
    {"ServerFullWhenTheConnectionIsMadeAgain", Action::Save, When::BeforeTheSave, false,
     [](Rig& rig, Fillers& fillers) {
         ASSERT_EQ(terminateWorkstations(rig), QString());
         fillServer(rig, fillers);
     },
     [](Rig&, Fillers& fillers) { fillers.release(); },
     dao::server::kConnectionLost, {QStringLiteral("takes no more connections"), QStringLiteral("the save was not made"),
                                    QStringLiteral("then try again")}},
    {"ServerFullAtLogon", Action::Logon, When::BeforeTheSave, false, fillServer,
     [](Rig&, Fillers& fillers) { fillers.release(); },
     dao::server::kLogonFailed, {QStringLiteral("takes no more connections"), QStringLiteral("then try again")}},
    {"WrongSecretAtLogon", Action::Logon, When::BeforeTheSave, false, {}, {}, dao::server::kLogonFailed,
     {QStringLiteral("refused the role \"clerk\""), QStringLiteral("password")}, false,
     [](const Rig& rig) { return clerkWith(rig, QStringLiteral("Wrong-Secret-17")); }},
    {"ConnectionCutOnTheNetworkMidSave", Action::Save, When::MidSave, true,
     [](Rig& rig, Fillers&) { rig.proxy->cutAll(); }, {},
     dao::server::kConnectionLost, {QStringLiteral("in the middle of the save"), QStringLiteral("Nothing of it was saved")}},
    {"CommitAnswerLostOnTheNetwork", Action::Save, When::BeforeTheSave, true,
     [](Rig& rig, Fillers&) { rig.proxy->cutAfterNextCommit(); }, {},
     dao::server::kConnectionLost, {QStringLiteral("before the server confirmed the save"),
                                    QStringLiteral("may or may not have been made"), QStringLiteral("look for it")},
     true},
    {"SlowNetwork", Action::Save, When::BeforeTheSave, true,
     [](Rig& rig, Fillers&) { rig.proxy->setDelay(25); }, [](Rig& rig, Fillers&) { rig.proxy->setDelay(0); }, 0, {}},
    {"ConnectionCutOnASlowNetworkMidSave", Action::Save, When::MidSave, true,
     [](Rig& rig, Fillers&) {
         rig.proxy->setDelay(25);
         rig.proxy->cutAll();
     },
     [](Rig& rig, Fillers&) { rig.proxy->setDelay(0); },
     dao::server::kConnectionLost, {QStringLiteral("in the middle of the save"), QStringLiteral("Nothing of it was saved")}},
    // Nothing passes any more, and neither end is told: the wait for the
    // answer ends after the workstation's wait in silence, as when the
    // connection ended.
    {"NetworkSilentMidSave", Action::Save, When::MidSave, true,
     [](Rig& rig, Fillers&) { rig.proxy->setSilent(true); }, [](Rig& rig, Fillers&) { rig.proxy->setSilent(false); },
     dao::server::kConnectionLost, {QStringLiteral("in the middle of the save"), QStringLiteral("Nothing of it was saved"),
                                    QStringLiteral("no answer came from the shop's server for 2 seconds"),
                                    QStringLiteral("could not be reached")}},
    {"NetworkSilentBetweenSaves", Action::Save, When::BeforeTheSave, true,
     [](Rig& rig, Fillers&) { rig.proxy->setSilent(true); }, [](Rig& rig, Fillers&) { rig.proxy->setSilent(false); },
     dao::server::kConnectionLost, {QStringLiteral("cannot be made again"), QStringLiteral("the save was not made"),
                                    QStringLiteral("does not answer"), QStringLiteral("next action tries again")}},
    // The workstation's connections go silent, new ones pass: the session
    // left on the server, holding the counter's row, is ended, or the next
    // save would wait for it.
    {"OpenConnectionsSilentMidSave", Action::Save, When::MidSave, true,
     [](Rig& rig, Fillers&) { rig.proxy->silenceOpenConnections(); }, {},
     dao::server::kConnectionLost, {QStringLiteral("in the middle of the save"), QStringLiteral("Nothing of it was saved"),
                                    QStringLiteral("no longer working on the request")}},
    // A statement that waits longer than that for a lock is no silent
    // network: it is waited for.
    {"SaveWaitsForALockLongerThanTheWaitInSilence", Action::Save, When::BeforeTheSave, false, holdTheCounter,
     [](Rig&, Fillers& fillers) { fillers.release(); }, 0, {}},
};

class ServerFaults : public ::testing::TestWithParam<FaultCase> {
public:
    static void SetUpTestSuite()
    {
        if (g_rig) { return; }
        auto rig = std::make_unique<Rig>();
        // A commit the server confirmed survives its sudden stop, as on a shop's server.
        rig->pg = PgCluster::startOwn(QStringLiteral("-c max_connections=%1 -c superuser_reserved_connections=0 "
                                                     "-c synchronous_commit=on")
                                          .arg(kMostConnections),
                                      &g_failure);
        if (!rig->pg) { return; }
        rig->database = rig->pg->createShopDatabase(QStringLiteral("faults"));
        rig->owner = rig->pg->ownerSettings(rig->database);
        try {
            dao::server::PostgresConnection::prepareShopDatabase(rig->owner);
            auto db = dao::Database::openServer(rig->owner, ShopDatabase::Data);
            db->Execute(QStringLiteral("CREATE TABLE Counters (CounterName TEXT(20) PRIMARY KEY, LastNum LONG)"),
                        dao::dbFailOnError);
            db->Execute(QStringLiteral("INSERT INTO Counters (CounterName, LastNum) VALUES ('Order', 0)"), dao::dbFailOnError);
            db->Execute(QStringLiteral("CREATE TABLE Orders (OrderNum LONG PRIMARY KEY, Customer TEXT(30))"), dao::dbFailOnError);
            db->Execute(QStringLiteral("CREATE TABLE OrderLines (OrderNum LONG, LineNum LONG, Item TEXT(30), "
                                       "CONSTRAINT PrimaryKey PRIMARY KEY (OrderNum, LineNum))"),
                        dao::dbFailOnError);
            db->Close();
        } catch (const AppError& e) {
            g_failure = e.description();
            return;
        }
        const QString schema = rig->owner.dataSchema.toLower();
        const QString granted = rig->pg->runAsOwner(
            rig->database,
            QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'; GRANT USAGE ON SCHEMA %3 TO %1; "
                           "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %3 TO %1")
                .arg(kClerk, kClerkSecret, schema));
        if (!granted.isEmpty()) {
            g_failure = granted;
            return;
        }
        rig->proxy = std::make_unique<DelayProxy>(rig->pg->port());
        g_rig = rig.release();
    }
    static void TearDownTestSuite()
    {
        delete g_rig;
        g_rig = nullptr;
    }

protected:
    void SetUp() override { ASSERT_NE(g_rig, nullptr) << g_failure.toStdString(); }

    Settings settingsFor(const FaultCase& c) const
    {
        Settings s = c.logon ? c.logon(*g_rig) : g_rig->owner;
        if (c.throughProxy) { s.port = g_rig->proxy->port(); }
        s.answerWait = kAnswerWait;
        return s;
    }

    // An order as a window saves it: its number drawn from the counter,
    // the header and its lines, in one transaction; then the listing of
    // its lines read back. `midway` runs between the header and its lines,
    // `atCommit` just before the commit.
    static qint64 saveOrder(dao::Database& db, const std::function<void()>& midway, const std::function<void()>& atCommit,
                            qint64* drawn)
    {
        dao::Transaction transaction(db);
        const qint64 number = db.DrawNumbers(dao::Counter::row(QStringLiteral("Counters"), QStringLiteral("LastNum"),
                                                               QStringLiteral("CounterName"), QStringLiteral("Order")));
        *drawn = number;
        db.Execute(QStringLiteral("INSERT INTO Orders (OrderNum, Customer) VALUES (:n, :c)"),
                   {{QStringLiteral("n"), number}, {QStringLiteral("c"), QStringLiteral("Customer %1").arg(number)}});
        if (midway) { midway(); }
        for (int line = 1; line <= kLinesPerOrder; ++line) {
            db.Execute(QStringLiteral("INSERT INTO OrderLines (OrderNum, LineNum, Item) VALUES (:n, :l, 'Receiver')"),
                       {{QStringLiteral("n"), number}, {QStringLiteral("l"), line}});
        }
        if (atCommit) { atCommit(); }
        transaction.commit();
        auto lines = db.OpenRecordset(QStringLiteral("SELECT * FROM OrderLines WHERE OrderNum = :n ORDER BY LineNum"),
                                      dao::dbOpenDynaset, 0, {{QStringLiteral("n"), number}});
        int read = 0;
        for (; !lines->EOF_(); lines->MoveNext()) { ++read; }
        EXPECT_EQ(read, kLinesPerOrder);
        return number;
    }

    static bool orderThere(qint64 number)
    {
        auto db = dao::Database::openServer(g_rig->owner, ShopDatabase::Data);
        return db->firstValue(QStringLiteral("SELECT OrderNum FROM Orders WHERE OrderNum = :n"), {{QStringLiteral("n"), number}})
            .has_value();
    }

    // A save confirmed: its number was given to no other.
    static void tellSaved(qint64 number)
    {
        EXPECT_FALSE(g_rig->saved.contains(number)) << "order number " << number << " told saved twice";
        g_rig->saved.insert(number);
    }

    // Every order told saved is there whole, once; an unconfirmed one is
    // there whole or not at all; nothing else is there.
    static void expectOrdersAsTold()
    {
        auto db = dao::Database::openServer(g_rig->owner, ShopDatabase::Data);
        QSet<qint64> there;
        auto orders = db->OpenRecordset(QStringLiteral("SELECT o.OrderNum, (SELECT COUNT(*) FROM OrderLines l WHERE "
                                                       "l.OrderNum = o.OrderNum) AS Lines FROM Orders o"),
                                        dao::dbOpenSnapshot);
        for (; !orders->EOF_(); orders->MoveNext()) {
            const qint64 number = orders->Fields(0).Value().toLongLong();
            there.insert(number);
            EXPECT_EQ(orders->Fields(1).Value().toInt(), kLinesPerOrder) << "order " << number << " is not whole";
        }
        EXPECT_EQ(db->firstValue(QStringLiteral("SELECT COUNT(*) FROM OrderLines WHERE OrderNum NOT IN "
                                                "(SELECT OrderNum FROM Orders)"))
                      ->toInt(),
                  0);
        for (qint64 number : g_rig->saved) { EXPECT_TRUE(there.contains(number)) << "order " << number << " was lost"; }
        for (qint64 number : there) {
            EXPECT_TRUE(g_rig->saved.contains(number) || g_rig->unconfirmed.contains(number))
                << "order " << number << " is there but was never told saved";
        }
        db->Close();
    }
};

} // namespace

TEST_P(ServerFaults, ThePersonIsToldWhatHappenedAndTheNextActionWorks)
{
    const FaultCase& c = GetParam();
    Rig& rig = *g_rig;
    Fillers fillers;
    std::shared_ptr<dao::Database> station;
    if (c.action == Action::Save) {
        station = dao::Database::openServer(settingsFor(c), ShopDatabase::Data);
        // A first save, and a listing, before anything goes wrong: both connections are up.
        qint64 drawn = 0;
        tellSaved(saveOrder(*station, {}, {}, &drawn));
    }
    const auto applyFault = [&] { c.fault(rig, fillers); };

    std::optional<AppError> error;
    qint64 drawn = 0;
    try {
        if (c.when == When::BeforeTheSave && c.fault) { applyFault(); }
        if (c.action == Action::Logon) {
            station = dao::Database::openServer(settingsFor(c), ShopDatabase::Data);
        } else {
            const qint64 number = saveOrder(*station, c.when == When::MidSave ? std::function<void()>(applyFault) : nullptr,
                                            c.when == When::AtTheCommit ? std::function<void()>(applyFault) : nullptr,
                                            &drawn);
            tellSaved(number);
        }
    } catch (const AppError& e) {
        error = e;
    }
    if (c.number == 0) {
        EXPECT_FALSE(error.has_value()) << error->number() << ' ' << error->description().toStdString();
    } else {
        ASSERT_TRUE(error.has_value()) << "the fault went unnoticed";
        EXPECT_EQ(error->number(), c.number) << error->description().toStdString();
        for (const QString& word : c.words) {
            EXPECT_TRUE(error->description().contains(word))
                << "'" << word.toStdString() << "' missing from: " << error->description().toStdString();
        }
        EXPECT_FALSE(error->description().contains(QStringLiteral("Secret"))) << "the message names a secret";
        if (c.mayHaveBeenSaved) { rig.unconfirmed.insert(drawn); }
    }
    if (c.heal) { c.heal(rig, fillers); }

    // The next action works: a logon with the right secret, or the next save
    // on the same workstation, which connects again.
    if (c.action == Action::Logon) {
        Settings right = settingsFor(c);
        if (c.logon) { right = clerkWith(rig, kClerkSecret); }
        ASSERT_NO_THROW(station = dao::Database::openServer(right, ShopDatabase::Data));
    }
    try {
        qint64 next = 0;
        tellSaved(saveOrder(*station, {}, {}, &next));

    } catch (const AppError& e) {
        ADD_FAILURE() << "the next save failed: " << e.number() << ' ' << e.description().toStdString();
    }
    station->Close();
    expectOrdersAsTold();
    if (c.throughProxy && c.mayHaveBeenSaved) {
        // The cut came after the server committed: the order is there once.
        EXPECT_EQ(rig.proxy->commitsCut(), 1);
        EXPECT_TRUE(orderThere(drawn));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, ServerFaults, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });
