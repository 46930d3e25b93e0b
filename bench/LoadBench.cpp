// Many workstations on one shop server for a given time, each a process of
// its own through the engine layer, doing a shop's day: orders saved with
// their lines, each line taking a unit from stock; units received by scan;
// units checked out to installers and back; installer payouts that stamp
// their candidates; provider statements imported and reconciled against the
// orders; listings and searches. Each workstation writes down every save it
// was told was made. When the time is up the store is checked against what
// they wrote down: every number of a counter given to one save only, every
// unit on at most one order, every payout candidate on one payout, every order
// whole (its header and all its lines), no save lost. Then actions per second
// and the 50th and 99th percentiles of saves and of listings are reported.
//
// The server is one of the program's own, started as the tests start theirs,
// on the loopback address; with --delay the workstations reach it through
// the tests' delaying proxy (that many milliseconds each way per packet).
//
// Run: build/bench/quenzar_load_bench [--workstations 8] [--seconds 600] [--delay 0]
// Exit status 1 when an invariant is broken (the CI's short run relies on it).
//
// With --latency, one workstation instead, through the proxy at 0 and 5 ms
// each way per packet: the time and the waits for the server's answer (the
// layer's count and the proxy's) of an order listing's first screen, of the
// opening of a stored order as the order window reads it (its sixteen lists,
// the order and its lines) and of an order's save.

#include "platform/dao/Counter.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/PostgresStore.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "tests/support/DelayProxy.h"
#include "tests/support/PgCluster.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <algorithm>
#include <functional>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

using dao::server::Settings;
using dao::server::ShopDatabase;

// Stock and deliveries keep pace with the orders, as in a shop: a delivery
// brings about as many units as the orders between two deliveries take.
// The units in stock at the start (--units); every workstation is told.
int g_unitsInStock = 100000;
constexpr int kUnitsPerDelivery = 10;
constexpr int kInstallers = 20;
constexpr int kCandidates = 20000;
constexpr int kScreen = 40;

QVariantMap values(std::initializer_list<std::pair<const char*, QVariant>> pairs)
{
    QVariantMap map;
    for (const auto& [name, value] : pairs) { map.insert(QString::fromLatin1(name), value); }
    return map;
}

void exec(dao::Database& db, const QString& sql) { db.Execute(sql, dao::dbFailOnError); }

// The shop's tables of the run, and their rows before it.
void makeStore(const Settings& settings)
{
    dao::server::PostgresConnection::prepareShopDatabase(settings);
    auto db = dao::Database::openServer(settings, ShopDatabase::Data);
    exec(*db, QStringLiteral("CREATE TABLE tblCounters (CounterName TEXT(20) PRIMARY KEY, LastNum LONG)"));
    for (const char* name : {"Order", "Payout", "Batch"}) {
        db->Execute(QStringLiteral("INSERT INTO tblCounters (CounterName, LastNum) VALUES (:n, 0)"), values({{"n", name}}));
    }
    exec(*db, QStringLiteral("CREATE TABLE tblOrders (OrderNum LONG PRIMARY KEY, Station LONG, CustName TEXT(40), "
                             "OrderDate DATETIME, LineCount LONG, Total CURRENCY)"));
    exec(*db, QStringLiteral("CREATE INDEX tblOrders_Cust ON tblOrders (CustName)"));
    exec(*db, QStringLiteral("CREATE TABLE tblOrderDetail (DetailID COUNTER PRIMARY KEY, OrderNum LONG, UnitID LONG, "
                             "Price CURRENCY)"));
    exec(*db, QStringLiteral("CREATE INDEX tblOrderDetail_Order ON tblOrderDetail (OrderNum)"));
    exec(*db, QStringLiteral("CREATE TABLE tblInventory (UnitID COUNTER PRIMARY KEY, SerialNum TEXT(30) NOT NULL, "
                             "Status TEXT(20), OrderNum LONG, InstallerID LONG, Received DATETIME, Cost CURRENCY)"));
    exec(*db, QStringLiteral("CREATE UNIQUE INDEX tblInventory_Serial ON tblInventory (SerialNum)"));
    exec(*db, QStringLiteral("CREATE INDEX tblInventory_Status ON tblInventory (Status)"));
    exec(*db, QStringLiteral("CREATE TABLE tblPayoutCandidates (CandidateID LONG PRIMARY KEY, InstallerID LONG, "
                             "Amount CURRENCY, PayoutNum LONG)"));
    exec(*db, QStringLiteral("CREATE INDEX tblPayoutCandidates_Installer ON tblPayoutCandidates (InstallerID, PayoutNum)"));
    exec(*db, QStringLiteral("CREATE TABLE tblPayouts (PayoutNum LONG PRIMARY KEY, InstallerID LONG, Station LONG, "
                             "Lines LONG, Total CURRENCY)"));
    exec(*db, QStringLiteral("CREATE TABLE tblPaymentBatches (BatchNum LONG PRIMARY KEY, Station LONG, Lines LONG)"));
    exec(*db, QStringLiteral("CREATE TABLE tblStatementLines (LineID COUNTER PRIMARY KEY, BatchNum LONG, CustName TEXT(40), "
                             "Amount CURRENCY, OrderNum LONG, Reconciled YESNO)"));
    exec(*db, QStringLiteral("CREATE INDEX tblStatementLines_Batch ON tblStatementLines (BatchNum)"));
    QList<QVariantList> units;
    for (int i = 1; i <= g_unitsInStock; ++i) {
        units.append({QStringLiteral("SN%1").arg(i, 9, 10, QLatin1Char('0')), QStringLiteral("In stock"),
                      QVariant::fromValue(Currency::fromRaw(995000))});
    }
    db->ExecuteEachByPosition(QStringLiteral("INSERT INTO tblInventory (SerialNum, Status, Received, Cost) "
                                             "VALUES (?, ?, #2026-01-05#, ?)"),
                              units);
    QList<QVariantList> candidates;
    for (int i = 1; i <= kCandidates; ++i) {
        candidates.append({i, i % kInstallers + 1, QVariant::fromValue(Currency::fromRaw(250000 + (i % 7) * 1000))});
    }
    db->ExecuteEachByPosition(QStringLiteral("INSERT INTO tblPayoutCandidates (CandidateID, InstallerID, Amount) "
                                             "VALUES (?, ?, ?)"),
                              candidates);
    db->Close();
}

// One workstation's day, until `until`. Every save the server confirmed is
// written to `log`, with the time each action took.
class Workstation {
public:
    Workstation(int station, const Settings& settings, QTextStream& log)
        : m_station(station), m_log(log), m_random(quint32(station) * 7919u + 17u)
    {
        m_db = dao::Database::openServer(settings, ShopDatabase::Data);
    }

    void run(qint64 until)
    {
        while (QDateTime::currentMSecsSinceEpoch() < until) {
            const int pick = int(m_random.bounded(100));
            QElapsedTimer timer;
            timer.start();
            const char* kind = "";
            try {
                if (pick < 30) {
                    kind = "save:order";
                    saveOrder();
                } else if (pick < 40) {
                    kind = "save:receiving";
                    receive();
                } else if (pick < 50) {
                    kind = "save:check-out";
                    checkOutAndBack();
                } else if (pick < 57) {
                    kind = "save:payout";
                    payout();
                } else if (pick < 62) {
                    kind = "save:statement";
                    importAndReconcile();
                } else if (pick < 85) {
                    kind = "list:listing";
                    listing();
                } else {
                    kind = "list:search";
                    search();
                }
                m_log << "time " << kind << ' ' << timer.nsecsElapsed() / 1000 << '\n';
            } catch (const AppError& e) {
                // A lock not had in time, a row taken by another workstation
                // meanwhile: the person is told and does it again; nothing was saved.
                m_log << "refused " << e.number() << ' ' << e.description().left(120).simplified() << '\n';
            }
        }
        m_log.flush();
        m_db->Close();
    }

    // The time and waits of an order's save of four lines, the best of five.
    template<typename Taken, typename Proxy>
    void measureSave(Taken& best, Proxy& proxy)
    {
        for (int round = 0; round < 5; ++round) {
            const quint64 layer = m_db->serverRoundTrips();
            const quint64 network = proxy.exchanges();
            QElapsedTimer timer;
            timer.start();
            saveOrder(4);
            const Taken t{double(timer.nsecsElapsed()) / 1e6, m_db->serverRoundTrips() - layer, proxy.exchanges() - network};
            if (round == 0 || t.ms < best.ms) { best = t; }
        }
        m_db->Close();
    }

private:
    qint64 draw(const char* counter)
    {
        return m_db->DrawNumbers(dao::Counter::row(QStringLiteral("tblCounters"), QStringLiteral("LastNum"),
                                                   QStringLiteral("CounterName"), QString::fromLatin1(counter)));
    }

    // An order with two to four lines (or as many as told), each taking a unit in stock.
    void saveOrder(int lines = 0)
    {
        if (lines == 0) { lines = 2 + int(m_random.bounded(3)); }
        dao::Transaction transaction(*m_db);
        const qint64 order = draw("Order");
        const QString customer = QStringLiteral("Customer %1-%2").arg(m_station).arg(order);
        QList<qint64> units;
        Currency total;
        for (int i = 0; i < lines; ++i) {
            // The first unit in stock from a place of the list of the station's own,
            // taken by a write that finds it still in stock.
            const qint64 from = m_random.bounded(g_unitsInStock);
            auto unit = m_db->firstValue(QStringLiteral("SELECT TOP 1 UnitID FROM tblInventory WHERE Status = 'In stock' "
                                                        "AND UnitID >= :from ORDER BY UnitID"),
                                         values({{"from", from}}));
            if (!unit) { continue; }
            const long taken = m_db->Execute(QStringLiteral("UPDATE tblInventory SET Status = 'Sold', OrderNum = :o "
                                                            "WHERE UnitID = :u AND Status = 'In stock'"),
                                             values({{"o", order}, {"u", unit->toLongLong()}}));
            if (taken != 1) { continue; }
            const Currency price = Currency::fromRaw(1999900 + 10000 * qint64(m_random.bounded(50)));
            m_db->Execute(QStringLiteral("INSERT INTO tblOrderDetail (OrderNum, UnitID, Price) VALUES (:o, :u, :p)"),
                          values({{"o", order}, {"u", unit->toLongLong()}, {"p", QVariant::fromValue(price)}}));
            units.append(unit->toLongLong());
            total += price;
        }
        m_db->Execute(QStringLiteral("INSERT INTO tblOrders (OrderNum, Station, CustName, OrderDate, LineCount, Total) "
                                     "VALUES (:o, :s, :c, Now(), :n, :t)"),
                      values({{"o", order}, {"s", m_station}, {"c", customer}, {"n", units.size()},
                              {"t", QVariant::fromValue(total)}}));
        transaction.commit();
        m_log << "order " << order << ' ' << units.size();
        for (qint64 u : units) { m_log << ' ' << u; }
        m_log << '\n';
    }

    // A delivery of units scanned in.
    void receive()
    {
        QList<QVariantList> scanned;
        QStringList serials;
        for (int i = 0; i < kUnitsPerDelivery; ++i) {
            const QString serial = QStringLiteral("R%1-%2").arg(m_station).arg(++m_received);
            serials << serial;
            scanned.append({serial, QStringLiteral("In stock"), QVariant::fromValue(Currency::fromRaw(995000))});
        }
        dao::Transaction transaction(*m_db);
        m_db->ExecuteEachByPosition(QStringLiteral("INSERT INTO tblInventory (SerialNum, Status, Received, Cost) "
                                                   "VALUES (?, ?, Date(), ?)"),
                                    scanned);
        transaction.commit();
        m_log << "received " << serials.join(u' ') << '\n';
    }

    // A unit scanned out to an installer, and one of his scanned back in.
    void checkOutAndBack()
    {
        const int installer = 1 + int(m_random.bounded(kInstallers));
        const QString serial = QStringLiteral("SN%1").arg(1 + m_random.bounded(g_unitsInStock), 9, 10, QLatin1Char('0'));
        dao::Transaction transaction(*m_db);
        m_db->Execute(QStringLiteral("UPDATE tblInventory SET Status = 'Checked out', InstallerID = :i "
                                     "WHERE SerialNum = :s AND Status = 'In stock'"),
                      values({{"i", installer}, {"s", serial}}));
        m_db->Execute(QStringLiteral("UPDATE tblInventory SET Status = 'In stock', InstallerID = Null WHERE UnitID = "
                                     "(SELECT TOP 1 UnitID FROM tblInventory WHERE Status = 'Checked out' AND InstallerID = :i "
                                     "AND SerialNum <> :s ORDER BY UnitID)"),
                      values({{"i", installer}, {"s", serial}}));
        transaction.commit();
    }

    // An installer's payout: his unpaid candidates (up to 25) stamped with
    // the payout's number, and the payout with their total.
    void payout()
    {
        const int installer = 1 + int(m_random.bounded(kInstallers));
        dao::Transaction transaction(*m_db);
        QList<qint64> stamped;
        Currency total;
        auto candidates = m_db->OpenRecordset(QStringLiteral("SELECT TOP 25 CandidateID, Amount FROM tblPayoutCandidates "
                                                             "WHERE InstallerID = :i AND PayoutNum IS NULL ORDER BY CandidateID"),
                                              dao::dbOpenSnapshot, 0, values({{"i", installer}}));
        QList<std::pair<qint64, Currency>> open;
        for (; !candidates->EOF_(); candidates->MoveNext()) {
            open.append({candidates->Fields(0).Value().toLongLong(), candidates->Fields(1).Value().value<Currency>()});
        }
        candidates->Close();
        if (open.isEmpty()) { return; }
        const qint64 payout = draw("Payout");
        for (const auto& [id, amount] : open) {
            // Another workstation's payout may have stamped it meanwhile.
            if (m_db->Execute(QStringLiteral("UPDATE tblPayoutCandidates SET PayoutNum = :p WHERE CandidateID = :c "
                                             "AND PayoutNum IS NULL"),
                              values({{"p", payout}, {"c", id}}))
                == 1) {
                stamped.append(id);
                total += amount;
            }
        }
        m_db->Execute(QStringLiteral("INSERT INTO tblPayouts (PayoutNum, InstallerID, Station, Lines, Total) "
                                     "VALUES (:p, :i, :s, :n, :t)"),
                      values({{"p", payout}, {"i", installer}, {"s", m_station}, {"n", stamped.size()},
                              {"t", QVariant::fromValue(total)}}));
        transaction.commit();
        m_log << "payout " << payout << ' ' << stamped.size();
        for (qint64 id : stamped) { m_log << ' ' << id; }
        m_log << '\n';
    }

    // A provider's statement of ten lines, five naming orders this station
    // saved; then the reconciliation matches the lines to orders by name.
    void importAndReconcile()
    {
        dao::Transaction transaction(*m_db);
        const qint64 batch = draw("Batch");
        QList<QVariantList> lines;
        for (int i = 0; i < 10; ++i) {
            const QString name = i < 5 && !m_orders.isEmpty()
                                     ? m_orders.at(int(m_random.bounded(m_orders.size())))
                                     : QStringLiteral("Unknown %1-%2").arg(batch).arg(i);
            lines.append({batch, name, QVariant::fromValue(Currency::fromRaw(150000))});
        }
        m_db->ExecuteEachByPosition(QStringLiteral("INSERT INTO tblStatementLines (BatchNum, CustName, Amount, Reconciled) "
                                                   "VALUES (?, ?, ?, 0)"),
                                    lines);
        m_db->Execute(QStringLiteral("INSERT INTO tblPaymentBatches (BatchNum, Station, Lines) VALUES (:b, :s, 10)"),
                      values({{"b", batch}, {"s", m_station}}));
        m_db->Execute(QStringLiteral("UPDATE tblStatementLines SET OrderNum = (SELECT TOP 1 o.OrderNum FROM tblOrders o "
                                     "WHERE o.CustName = tblStatementLines.CustName), Reconciled = True "
                                     "WHERE BatchNum = :b AND EXISTS (SELECT 1 FROM tblOrders o "
                                     "WHERE o.CustName = tblStatementLines.CustName)"),
                      values({{"b", batch}}));
        transaction.commit();
        m_log << "batch " << batch << '\n';
    }

    // The order listing's first screen, newest first.
    void listing()
    {
        auto rs = m_db->OpenRecordset(QStringLiteral("SELECT * FROM tblOrders ORDER BY OrderNum DESC"), dao::dbOpenDynaset);
        for (int i = 0; i < kScreen && !rs->EOF_(); ++i, rs->MoveNext()) {
            if (i < 3 && m_orders.size() < 200) { m_orders.append(rs->Fields(QStringLiteral("CustName")).Value().toString()); }
        }
    }

    // A search of the orders by the customer's name, as typed.
    void search()
    {
        auto rs = m_db->OpenRecordset(QStringLiteral("SELECT * FROM tblOrders WHERE CustName Like :p ORDER BY CustName"),
                                      dao::dbOpenDynaset, 0,
                                      values({{"p", QStringLiteral("Customer %1-1*").arg(1 + m_random.bounded(8))}}));
        for (int i = 0; i < kScreen && !rs->EOF_(); ++i, rs->MoveNext()) {}
    }

    int m_station;
    QTextStream& m_log;
    QRandomGenerator m_random;
    std::shared_ptr<dao::Database> m_db;
    int m_received = 0;
    QStringList m_orders;
};

struct Figures {
    std::map<QString, std::vector<qint64>> micros;
    long refused = 0;
    std::map<long, long> refusedBy;
};

double percentile(std::vector<qint64> v, double p)
{
    if (v.empty()) { return 0; }
    std::sort(v.begin(), v.end());
    const std::size_t at = std::min(v.size() - 1, std::size_t(p * double(v.size())));
    return double(v[at]) / 1000.0;
}

// Checks the store against what the workstations wrote down; the broken
// invariants, one a line.
QStringList check(const Settings& settings, const QStringList& logs, Figures* figures)
{
    QStringList broken;
    QHash<qint64, int> orderSaves;                // order number -> times told saved
    QHash<qint64, int> orderLines;                // order number -> lines told
    QHash<qint64, qint64> unitOrder;              // unit -> order told
    QHash<qint64, qint64> candidatePayout;        // candidate -> payout told
    QHash<qint64, int> payoutSaves;
    QHash<qint64, int> batchSaves;
    QStringList receivedSerials;
    for (const QString& path : logs) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            broken << QStringLiteral("no log %1").arg(path);
            continue;
        }
        QTextStream in(&file);
        for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
            const QStringList f = line.split(u' ');
            if (f[0] == QLatin1String("time")) {
                // Each kind of action, and saves and listings as a whole.
                figures->micros[f[1]].push_back(f[2].toLongLong());
                figures->micros[f[1].section(u':', 0, 0)].push_back(f[2].toLongLong());
            } else if (f[0] == QLatin1String("refused")) {
                ++figures->refused;
                ++figures->refusedBy[f[1].toLong()];
            } else if (f[0] == QLatin1String("order")) {
                const qint64 order = f[1].toLongLong();
                ++orderSaves[order];
                orderLines[order] = f[2].toInt();
                for (int i = 3; i < f.size(); ++i) {
                    const qint64 unit = f[i].toLongLong();
                    if (unitOrder.contains(unit)) { broken << QStringLiteral("unit %1 told on two orders").arg(unit); }
                    unitOrder[unit] = order;
                }
            } else if (f[0] == QLatin1String("payout")) {
                const qint64 payout = f[1].toLongLong();
                ++payoutSaves[payout];
                for (int i = 3; i < f.size(); ++i) {
                    const qint64 candidate = f[i].toLongLong();
                    if (candidatePayout.contains(candidate)) {
                        broken << QStringLiteral("candidate %1 told on two payouts").arg(candidate);
                    }
                    candidatePayout[candidate] = payout;
                }
            } else if (f[0] == QLatin1String("batch")) {
                ++batchSaves[f[1].toLongLong()];
            } else if (f[0] == QLatin1String("received")) {
                receivedSerials += f.mid(1);
            }
        }
    }
    for (auto* told : {&orderSaves, &payoutSaves, &batchSaves}) {
        for (auto it = told->cbegin(); it != told->cend(); ++it) {
            if (it.value() > 1) { broken << QStringLiteral("number %1 given to %2 saves").arg(it.key()).arg(it.value()); }
        }
    }

    auto db = dao::Database::openServer(settings, ShopDatabase::Data);
    const auto scalar = [&](const QString& sql) { return db->firstValue(sql).value_or(QVariant()).toLongLong(); };
    // Every order whole, and each one told saved there with the lines told.
    QHash<qint64, int> ordersThere;
    auto orders = db->OpenRecordset(QStringLiteral("SELECT o.OrderNum, o.LineCount, (SELECT COUNT(*) FROM tblOrderDetail d "
                                                   "WHERE d.OrderNum = o.OrderNum) AS Found FROM tblOrders o"),
                                    dao::dbOpenSnapshot);
    for (; !orders->EOF_(); orders->MoveNext()) {
        const qint64 order = orders->Fields(0).Value().toLongLong();
        const int count = orders->Fields(1).Value().toInt();
        const int found = orders->Fields(2).Value().toInt();
        ordersThere[order] = found;
        if (count != found) { broken << QStringLiteral("order %1 has %2 lines of %3").arg(order).arg(found).arg(count); }
        if (!orderSaves.contains(order)) { broken << QStringLiteral("order %1 there but never told saved").arg(order); }
    }
    for (auto it = orderSaves.cbegin(); it != orderSaves.cend(); ++it) {
        if (!ordersThere.contains(it.key())) { broken << QStringLiteral("order %1 lost").arg(it.key()); }
        else if (ordersThere[it.key()] != orderLines[it.key()]) {
            broken << QStringLiteral("order %1 told with %2 lines").arg(it.key()).arg(orderLines[it.key()]);
        }
    }
    if (const qint64 lonely = scalar(QStringLiteral("SELECT COUNT(*) FROM tblOrderDetail WHERE OrderNum NOT IN "
                                                    "(SELECT OrderNum FROM tblOrders)"))) {
        broken << QStringLiteral("%1 order lines without their order").arg(lonely);
    }
    // Every unit on at most one order, the one its line names.
    if (const qint64 twice = scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT UnitID FROM tblOrderDetail GROUP BY UnitID "
                                                   "HAVING COUNT(*) > 1) AS t"))) {
        broken << QStringLiteral("%1 units on more than one order line").arg(twice);
    }
    if (const qint64 astray = scalar(QStringLiteral("SELECT COUNT(*) FROM tblOrderDetail d INNER JOIN tblInventory i ON "
                                                    "i.UnitID = d.UnitID WHERE i.OrderNum <> d.OrderNum OR i.Status <> 'Sold'"))) {
        broken << QStringLiteral("%1 units sold on one order and marked for another").arg(astray);
    }
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM tblOrderDetail")) != unitOrder.size()) {
        broken << QStringLiteral("order lines there: %1, told saved: %2")
                      .arg(scalar(QStringLiteral("SELECT COUNT(*) FROM tblOrderDetail")))
                      .arg(unitOrder.size());
    }
    // Every payout candidate on one payout, the one told; each payout's total its candidates'.
    auto stamps = db->OpenRecordset(QStringLiteral("SELECT CandidateID, PayoutNum FROM tblPayoutCandidates "
                                                   "WHERE PayoutNum IS NOT NULL"),
                                    dao::dbOpenSnapshot);
    long stamped = 0;
    for (; !stamps->EOF_(); stamps->MoveNext()) {
        ++stamped;
        const qint64 candidate = stamps->Fields(0).Value().toLongLong();
        if (candidatePayout.value(candidate, -1) != stamps->Fields(1).Value().toLongLong()) {
            broken << QStringLiteral("candidate %1 stamped on payout %2, told %3")
                          .arg(candidate)
                          .arg(stamps->Fields(1).Value().toLongLong())
                          .arg(candidatePayout.value(candidate, -1));
        }
    }
    if (stamped != candidatePayout.size()) {
        broken << QStringLiteral("%1 candidates stamped, %2 told").arg(stamped).arg(candidatePayout.size());
    }
    if (const qint64 wrong = scalar(QStringLiteral("SELECT COUNT(*) FROM tblPayouts p WHERE p.Total <> (SELECT Nz(Sum(c.Amount), 0) "
                                                   "FROM tblPayoutCandidates c WHERE c.PayoutNum = p.PayoutNum) OR p.Lines <> "
                                                   "(SELECT COUNT(*) FROM tblPayoutCandidates c WHERE c.PayoutNum = p.PayoutNum)"))) {
        broken << QStringLiteral("%1 payouts whose total or lines are not their candidates'").arg(wrong);
    }
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM tblPayouts")) != payoutSaves.size()) {
        broken << QStringLiteral("payouts there: %1, told saved: %2")
                      .arg(scalar(QStringLiteral("SELECT COUNT(*) FROM tblPayouts")))
                      .arg(payoutSaves.size());
    }
    // Every statement whole; every received unit there once.
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM tblPaymentBatches")) != batchSaves.size()
        || scalar(QStringLiteral("SELECT COUNT(*) FROM tblStatementLines")) != 10 * batchSaves.size()) {
        broken << QStringLiteral("statements there do not match the %1 told saved").arg(batchSaves.size());
    }
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM tblInventory WHERE SerialNum Like 'R*'")) != receivedSerials.size()) {
        broken << QStringLiteral("received units there: %1, told: %2")
                      .arg(scalar(QStringLiteral("SELECT COUNT(*) FROM tblInventory WHERE SerialNum Like 'R*'")))
                      .arg(receivedSerials.size());
    }
    db->Close();
    return broken;
}


// The lists the order window fills when it opens (frmOrderNew::fillLists),
// each over a table of the columns it reads.
struct WindowList {
    const char* table;
    const char* columns;
    const char* sql;
};
const WindowList kWindowLists[] = {
    {"tlkpOrderStatusCodes", "OrderStatusID LONG PRIMARY KEY, Description TEXT(50)",
     "SELECT OrderStatusID, Description FROM [tlkpOrderStatusCodes]"},
    {"tlkpDepartments", "DepartmentID LONG PRIMARY KEY, Description TEXT(50)",
     "SELECT DepartmentID, Description FROM [tlkpDepartments]"},
    {"tlkpSalesman", "SALESMANCODE TEXT(10) PRIMARY KEY, SALESMANFULLNAME TEXT(50), ACTIVE YESNO",
     "SELECT SALESMANCODE, SALESMANFULLNAME FROM [tlkpSalesman] WHERE [ACTIVE] = TRUE ORDER BY SALESMANFULLNAME"},
    {"tlkpAdTracker", "ADTRACKERID LONG PRIMARY KEY, ADTRACKERDESCRIPTION TEXT(50), SaleType LONG",
     "SELECT ADTRACKERID, ADTRACKERDESCRIPTION, SaleType FROM [tlkpAdTracker] ORDER BY [ADTRACKERDESCRIPTION]"},
    {"tlkpInstallTime", "InstallTimeID LONG PRIMARY KEY, InstallDesc TEXT(50)",
     "SELECT InstallTimeID, InstallDesc FROM [tlkpInstallTime] ORDER BY [InstallTimeID]"},
    {"tlkpInstaller", "InstallerID LONG PRIMARY KEY, Installer TEXT(50), ACTIVE YESNO",
     "SELECT InstallerID, Installer FROM [tlkpInstaller] WHERE [ACTIVE] = TRUE ORDER BY [Installer]"},
    {"tlkpState", "StateCode TEXT(12) PRIMARY KEY, Name TEXT(50)", "SELECT StateCode, Name FROM [tlkpState] ORDER BY [Name]"},
    {nullptr, nullptr, "SELECT StateCode, Name FROM [tlkpState] ORDER BY [Name]"},
    {nullptr, nullptr, "SELECT StateCode, Name FROM [tlkpState] ORDER BY [Name]"},
    {"tlkpTypeOfDwelling", "TypeofDwellingID LONG PRIMARY KEY, Description TEXT(50)",
     "SELECT TypeofDwellingID, Description FROM [tlkpTypeOfDwelling] ORDER BY [Description]"},
    {"tlkpProgrammingProviders", "ProgrammingProviderID LONG PRIMARY KEY, ProgrammingProviderDescription TEXT(50)",
     "SELECT ProgrammingProviderID, ProgrammingProviderDescription FROM [tlkpProgrammingProviders] "
     "ORDER BY [ProgrammingProviderDescription]"},
    {"tlkpPymtType", "PaymentTypeID LONG PRIMARY KEY, Description TEXT(50), CreditCardValidation YESNO",
     "SELECT PaymentTypeID, Description, CreditCardValidation FROM [tlkpPymtType] ORDER BY [Description]"},
    {"tlkpCreditCardType", "CCTypeID LONG PRIMARY KEY, Description TEXT(50)",
     "SELECT CCTypeID, Description FROM [tlkpCreditCardType] ORDER BY [Description]"},
    {"tlkpInstallCode", "InstallationCode TEXT(12) PRIMARY KEY, Description TEXT(50)",
     "SELECT InstallationCode, Description FROM [tlkpInstallCode] ORDER BY [Description]"},
    {"tlkpTaxGroup", "TaxGroupCode TEXT(12) PRIMARY KEY, Description TEXT(50), TotalTaxRate DOUBLE",
     "SELECT TaxGroupCode, Description, TotalTaxRate FROM [tlkpTaxGroup]"},
    {"tlkpTaxCodes", "TaxCode TEXT(12) PRIMARY KEY, Description TEXT(50), Taxable YESNO",
     "SELECT TaxCode, Description, Taxable FROM [tlkpTaxCodes]"},
};

// The window's list tables with a dozen rows each.
void makeWindowLists(dao::Database& db)
{
    for (const WindowList& list : kWindowLists) {
        if (!list.table) { continue; }
        const QString table = QLatin1String(list.table);
        exec(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(table, QLatin1String(list.columns)));
        QStringList names;
        QStringList types;
        for (const QString& column : QString::fromLatin1(list.columns).split(QStringLiteral(", "))) {
            names << column.section(u' ', 0, 0);
            types << column.section(u' ', 1, 1);
        }
        QList<QVariantList> rows;
        for (int i = 1; i <= 12; ++i) {
            QVariantList row;
            for (const QString& type : types) {
                if (type == QLatin1String("LONG")) { row << i; }
                else if (type == QLatin1String("YESNO")) { row << -1; }
                else if (type == QLatin1String("DOUBLE")) { row << 0.07; }
                else { row << QStringLiteral("Item %1").arg(i); }
            }
            rows << row;
        }
        QStringList marks;
        for (int i = 0; i < names.size(); ++i) { marks << QStringLiteral("?"); }
        db.ExecuteEachByPosition(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')),
                                 rows);
    }
}

struct Taken {
    double ms = 0;
    quint64 layer = 0;
    quint64 network = 0;
};

// One workstation through the proxy at `delay` ms each way: what a listing's
// first screen, the opening of a stored order and an order's save take.
std::map<QString, Taken> measureLatency(const Settings& settings, DelayProxy& proxy, int delay)
{
    proxy.setDelay(delay);
    Settings through = settings;
    through.port = proxy.port();
    std::map<QString, Taken> taken;
    QTemporaryDir logs;
    QFile file(logs.filePath(QStringLiteral("latency.log")));
    file.open(QIODevice::WriteOnly);
    QTextStream log(&file);
    auto db = dao::Database::openServer(through, ShopDatabase::Data);
    // What the workstation's logon and first look at the data cost is not counted.
    db->firstValue(QStringLiteral("SELECT COUNT(*) FROM tblOrders"));
    const auto measure = [&](const QString& what, const std::function<void()>& action) {
        // The best of five: a moment of the machine's own is not the network's.
        Taken best;
        for (int round = 0; round < 5; ++round) {
            const quint64 layer = db->serverRoundTrips();
            const quint64 network = proxy.exchanges();
            QElapsedTimer timer;
            timer.start();
            action();
            const Taken t{double(timer.nsecsElapsed()) / 1e6, db->serverRoundTrips() - layer, proxy.exchanges() - network};
            if (round == 0 || t.ms < best.ms) { best = t; }
        }
        taken[what] = best;
    };
    measure(QStringLiteral("listing's first screen"), [&] {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM tblOrders ORDER BY OrderNum DESC"), dao::dbOpenDynaset);
        for (int i = 0; i < kScreen && !rs->EOF_(); ++i, rs->MoveNext()) { rs->Fields(QStringLiteral("CustName")).Value(); }
    });
    measure(QStringLiteral("search by name"), [&] {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM tblOrders WHERE CustName Like 'Customer 0-777*' "
                                                   "ORDER BY CustName"),
                                    dao::dbOpenDynaset);
        for (int i = 0; i < kScreen && !rs->EOF_(); ++i, rs->MoveNext()) { rs->Fields(QStringLiteral("OrderNum")).Value(); }
    });
    const qint64 stored = db->firstValue(QStringLiteral("SELECT Max(OrderNum) FROM tblOrders"))->toLongLong();
    measure(QStringLiteral("order window's opening"), [&] {
        auto header = db->OpenRecordset(QStringLiteral("SELECT * FROM tblOrders WHERE OrderNum = :o"), dao::dbOpenDynaset, 0,
                                        values({{"o", stored}}));
        header->Fields(QStringLiteral("CustName")).Value();
        auto lines = db->OpenRecordset(QStringLiteral("SELECT * FROM tblOrderDetail WHERE OrderNum = :o ORDER BY DetailID"),
                                       dao::dbOpenDynaset, dao::dbSeeChanges, values({{"o", stored}}));
        for (; !lines->EOF_(); lines->MoveNext()) { lines->Fields(QStringLiteral("Price")).Value(); }
        for (const WindowList& list : kWindowLists) {
            auto rs = db->OpenRecordset(QString::fromLatin1(list.sql), dao::dbOpenSnapshot);
            for (; !rs->EOF_(); rs->MoveNext()) { rs->Fields(1).Value(); }
        }
    });
    db->Close();
    Workstation station(1, through, log);
    station.measureSave(taken[QStringLiteral("order's save")], proxy);
    return taken;
}

int runLatency(int orders)
{
    QString why;
    auto pg = PgCluster::startOwn(qEnvironmentVariable("QZ_LOAD_PG_OPTIONS"), &why);
    if (!pg) {
        std::fprintf(stderr, "no PostgreSQL server: %s\n", qPrintable(why));
        return 2;
    }
    const Settings settings = pg->ownerSettings(pg->createShopDatabase(QStringLiteral("latency")));
    try {
        makeStore(settings);
        auto db = dao::Database::openServer(settings, ShopDatabase::Data);
        makeWindowLists(*db);
        // The orders of the years before, of four lines each, put in on the
        // server itself (filling is not what is measured).
        const QString schema = settings.dataSchema.toLower();
        const QString filled = pg->runAsOwner(
            settings.database,
            QStringLiteral("SET search_path = %1, public; "
                           "INSERT INTO tblorders (ordernum, station, custname, orderdate, linecount, total) "
                           "SELECT i, 0, 'Customer 0-' || i, timestamp '2016-01-01' + (i %% 3650) * interval '1 day', 4, 79.96 "
                           "FROM generate_series(1, %2) i; "
                           "INSERT INTO tblorderdetail (ordernum, unitid, price) SELECT i / 4 + 1, i, 19.99 "
                           "FROM generate_series(0, 4 * %2 - 1) i; "
                           "UPDATE tblcounters SET lastnum = %2 WHERE countername = 'Order'; ANALYZE")
                .arg(schema)
                .arg(orders)
                .replace(QStringLiteral("%%"), QStringLiteral("%")));
        if (!filled.isEmpty()) {
            std::fprintf(stderr, "the orders could not be put in: %s\n", qPrintable(filled));
            return 2;
        }
        db->Close();
        std::printf("%d orders of four lines before\n", orders);
        DelayProxy proxy(pg->port());
        std::printf("%-24s %28s %28s\n", "", "0 ms each way", "5 ms each way");
        std::printf("%-24s %9s %9s %9s %9s %9s %9s\n", "", "ms", "layer", "network", "ms", "layer", "network");
        const auto at0 = measureLatency(settings, proxy, 0);
        const auto at5 = measureLatency(settings, proxy, 5);
        for (const auto& [what, t0] : at0) {
            const Taken& t5 = at5.at(what);
            std::printf("%-24s %9.1f %9llu %9llu %9.1f %9llu %9llu\n", qPrintable(what), t0.ms,
                        static_cast<unsigned long long>(t0.layer), static_cast<unsigned long long>(t0.network), t5.ms,
                        static_cast<unsigned long long>(t5.layer), static_cast<unsigned long long>(t5.network));
        }
    } catch (const AppError& e) {
        std::fprintf(stderr, "%ld %s\n", e.number(), qPrintable(e.description()));
        return 2;
    }
    return 0;
}

int runWorkstation(const QStringList& args)
{
    // station host port database role schema until log units
    Settings s;
    s.host = args[1];
    s.port = args[2].toInt();
    s.database = args[3];
    s.role = args[4];
    s.sslMode = QStringLiteral("disable");
    s.dataSchema = args[5];
    g_unitsInStock = args[8].toInt();
    QFile file(args[7]);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) { return 2; }
    QTextStream log(&file);
    try {
        Workstation station(args[0].toInt(), s, log);
        station.run(args[6].toLongLong());
    } catch (const AppError& e) {
        std::fprintf(stderr, "workstation %s: %ld %s\n", qPrintable(args[0]), e.number(), qPrintable(e.description()));
        return 3;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() > 1 && arguments[1] == QLatin1String("--workstation")) {
        return runWorkstation(arguments.mid(2));
    }
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("workstations"), QStringLiteral("Workstations (processes)."), QStringLiteral("n"),
                      QStringLiteral("8")});
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("How long they work."), QStringLiteral("s"),
                      QStringLiteral("600")});
    parser.addOption({QStringLiteral("delay"), QStringLiteral("Milliseconds each packet waits, each way."),
                      QStringLiteral("ms"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("units"), QStringLiteral("Units in stock at the start."), QStringLiteral("n"),
                      QStringLiteral("100000")});
    parser.addOption({QStringLiteral("latency"), QStringLiteral("One workstation's waits at 0 and 5 ms instead.")});
    parser.addOption({QStringLiteral("orders"), QStringLiteral("With --latency, the orders stored before."),
                      QStringLiteral("n"), QStringLiteral("1000")});
    parser.process(app);
    if (parser.isSet(QStringLiteral("latency"))) { return runLatency(parser.value(QStringLiteral("orders")).toInt()); }
    const int stations = parser.value(QStringLiteral("workstations")).toInt();
    const int seconds = parser.value(QStringLiteral("seconds")).toInt();
    const int delay = parser.value(QStringLiteral("delay")).toInt();
    g_unitsInStock = parser.value(QStringLiteral("units")).toInt();

    QString why;
    auto pg = PgCluster::startOwn(QStringLiteral("-c max_connections=%1 %2")
                                      .arg(std::max(40, 3 * stations + 10))
                                      .arg(qEnvironmentVariable("QZ_LOAD_PG_OPTIONS")),
                                  &why);
    if (!pg) {
        std::fprintf(stderr, "no PostgreSQL server: %s\n", qPrintable(why));
        return 2;
    }
    Settings settings = pg->ownerSettings(pg->createShopDatabase(QStringLiteral("load")));
    try {
        makeStore(settings);
    } catch (const AppError& e) {
        std::fprintf(stderr, "the store could not be made: %ld %s\n", e.number(), qPrintable(e.description()));
        return 2;
    }
    std::unique_ptr<DelayProxy> proxy;
    Settings reach = settings;
    if (delay > 0) {
        proxy = std::make_unique<DelayProxy>(pg->port());
        proxy->setDelay(delay);
        reach.port = proxy->port();
    }

    QTemporaryDir logs;
    QStringList logFiles;
    std::vector<std::unique_ptr<QProcess>> processes;
    const qint64 until = QDateTime::currentMSecsSinceEpoch() + 1000LL * seconds;
    for (int i = 1; i <= stations; ++i) {
        logFiles << logs.filePath(QStringLiteral("station%1.log").arg(i));
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--workstation"), QString::number(i), reach.host, QString::number(reach.port),
                  reach.database, reach.role, reach.dataSchema, QString::number(until), logFiles.last(),
                  QString::number(g_unitsInStock)});
        processes.push_back(std::move(p));
    }
    QStringList broken;
    for (std::size_t i = 0; i < processes.size(); ++i) {
        QProcess& p = *processes[i];
        if (!p.waitForFinished(1000 * (seconds + 120)) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            broken << QStringLiteral("workstation %1 did not end well (exit %2)").arg(i + 1).arg(p.exitCode());
            p.kill();
            p.waitForFinished(5000);
        }
    }
    Figures figures;
    broken += check(settings, logFiles, &figures);

    const qint64 actions = qint64(figures.micros[QStringLiteral("save")].size() + figures.micros[QStringLiteral("list")].size());
    std::printf("%d workstations, %d s, %d ms each way per packet\n", stations, seconds, delay);
    std::printf("actions: %lld (%.1f per second), refused and done again: %ld\n", static_cast<long long>(actions),
                double(actions) / seconds, figures.refused);
    for (const auto& [number, count] : figures.refusedBy) { std::printf("  refused with %ld: %ld\n", number, count); }
    for (const auto& [kind, samples] : figures.micros) {
        std::printf("%-16s n=%-7zu p50 %.1f ms p99 %.1f ms max %.1f ms\n", qPrintable(kind), samples.size(),
                    percentile(samples, 0.50), percentile(samples, 0.99), percentile(samples, 1.0));
    }
    if (!broken.isEmpty()) {
        std::printf("BROKEN (%lld):\n", static_cast<long long>(broken.size()));
        for (const QString& b : broken.mid(0, 50)) { std::printf("  %s\n", qPrintable(b)); }
        return 1;
    }
    std::printf("every invariant holds\n");
    return 0;
}
