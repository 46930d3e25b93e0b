// A shop with ten years of data on its PostgreSQL server (a server of the
// program's own, started as the tests start theirs; the shop made on it as a
// new shop is made, then filled on the server itself): by default 300,000
// orders (6,000 when brief), QZ_BIG_ORDERS=3000000 for the full ten years. Each order has two
// receiver lines whose units are in the inventory, the customers are two for
// every three orders, and the years before the last weeks are paid: the
// installers' payouts written and their orders stamped, every month's
// provider statement imported and reconciled. What is measured, each beside
// bare libpq doing the same reads and writes on a connection of its own:
// - the order listing's opening (its first screen and its row count);
// - searches: the listing's Search for a customer's name, the customers
//   whose name starts with what was typed, a receiver line by its serial
//   number, a unit by its card number, an order by its number;
// - the order window opening an old and a new order;
// - the Auto Rex of the last month's statement;
// - an installer's payout: its candidates opened in the payout window, and
//   Pay of every one of them.
// The server's work is in its own processes: the CPU column counts only this
// program's side, the wall time both; compare pairs by both.
// Needs the PostgreSQL server programs (scripts/install-deps.sh); without them
// every benchmark is skipped.
// Making the 3,000,000 orders takes about twenty minutes on a busy machine,
// the 300,000 about two. QZ_BIG_LOG_MS=n has the server log every statement
// slower than n ms (the log's folder is told once the shop is made);
// QZ_BIG_HOLD=s waits s seconds before the runs, for a look at the server.
// Run: [QZ_BIG_ORDERS=3000000] build/bench/quenzar_big_store_bench

#include "bench/MadeOnce.h"
#include "bench/RunBenchmarks.h"
#include "core/ListingWindows.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/entry/RecordGrid.h"
#include "core/search/SearchCriterion.h"
#include "orders/frmOrderLst.h"
#include "orders/frmOrderNew.h"
#include "payouts/frmPayInstallerAdd.h"
#include "platform/dao/Database.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/runtime/AppError.h"
#include "reconciliation/AutoRexRun.h"
#include "schema/NewShop.h"
#include "tests/support/PgCluster.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QDate>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtWidgets/QPushButton>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>
#include <string>

namespace {

// The rows a listing shows on its first screen.
constexpr int kScreenRows = 30;
// The installer paid and the location of the orders.
constexpr int kInstaller = 7;
constexpr int kPayLocation = 2;
// The days before the last order whose orders are not paid yet: two years
// when brief, so that the installer has orders to pay among the few.
const int kUnpaidDays = bench::sized(56, 730);
// The statement reconciled: the last month's, a batch of its own.
constexpr int kRexBatch = 1000000;
const char* const kRexPeriod = "2026-11-30";
const char* const kRexMonthStart = "2026-11-01";
const QDate kPeriodEnd(2026, 12, 12);

int orderCount()
{
    const int fromEnv = qEnvironmentVariableIntValue("QZ_BIG_ORDERS");
    return fromEnv > 0 ? fromEnv : bench::sized(300000, 6000);
}

struct Shop {
    dao::server::Settings settings;
    std::shared_ptr<dao::Database> db;
    PGconn* bare = nullptr;
    int orders = 0;
    // An old order (the tenth) and the newest, with their locations.
    int oldOrder = 10;
    int newOrder = 0;
    // The payout counter's value and the last statement line before the runs.
    qint64 payoutsBefore = 0;
};

// Runs `sql` on the bare connection; the server's message when it fails.
QString runBare(PGconn* conn, const QString& sql)
{
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(r);
    QString error;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        error = QString::fromUtf8(PQresultErrorMessage(r)) + u'\n' + sql.left(300);
    }
    PQclear(r);
    return error;
}

qint64 bareNumber(PGconn* conn, const char* sql)
{
    PGresult* r = PQexec(conn, sql);
    const qint64 n = PQntuples(r) > 0 ? QByteArray(PQgetvalue(r, 0, 0)).toLongLong() : -1;
    PQclear(r);
    return n;
}

// The rows of ten years, put in on the server itself (filling is not what is
// measured). Order i of n is taken on day (i - 1) * 3650 / n after 2016-12-01,
// by customer 1 + (i - 1) % (2n / 3) of location 1 + customer % 3, installed
// two days later and activated three days later by installer 1 + i % 100.
// Its lines are 2i - 1 (the primary receiver) and 2i, serial number "R" and
// card number "C" followed by the line's number, each a unit of the
// inventory assigned to it. Orders older than kUnpaidDays before the last one
// are paid to their installer, one payout a location, installer and month;
// every month's primary receivers are on that month's statement, reconciled
// and stamped with the month's income payment, except the last month's
// (kRexPeriod), which is a statement of its own not reconciled yet.
QStringList fillStatements(int n)
{
    const int customers = std::max(1, n * 2 / 3);
    const QString day = QStringLiteral("(date '2016-12-01' + ((i - 1)::bigint * 3650 / %1)::int)").arg(n);
    const QString cust = QStringLiteral("(1 + (i - 1) % %1)").arg(customers);
    const QString location = QStringLiteral("(1 + %1 % 3)").arg(cust);
    const QString lastDay = QStringLiteral("(date '2016-12-01' + ((%1 - 1)::bigint * 3650 / %1)::int)").arg(n);
    // The month of an activation as a number: 1 is December 2016.
    const QString month = QStringLiteral("((extract(year from a) - 2016) * 12 + extract(month from a) - 11)::int");
    QStringList sql;
    sql << QStringLiteral(
               "INSERT INTO tblcustomers (locationnum, custnum, lastname, firstname, address1, city, statecode, zipcode, "
               "countyid, homephonenumber, salesmancode, enteredby, socialsecuritynumber, driverslicensenumber) "
               "SELECT 1 + i % 3, i, 'Name' || (i::bigint * 7919 % 20000), 'First' || (i % 300), i || ' Main St', "
               "'City' || (i % 60), 'NY', lpad((i % 99999)::text, 5, '0'), 1 + i % 60, "
               "'(212) 555-' || lpad((i % 10000)::text, 4, '0'), 'S' || (i % 40), 'CLERK', lpad(i::text, 9, '0'), "
               "'D' || i FROM generate_series(1, %1) i")
               .arg(customers);
    sql << QStringLiteral(
               "INSERT INTO tblorderheader (locationnum, custnum, ordernum, lastname, firstname, address1, city, statecode, "
               "zipcode, countyid, homephonenumber, salesmancode, installerid, enteredby, promoid, promoname, "
               "programmingproviderid, promotiontypeid, orderstatusid, orderdate, calldate, calltime, taxcode, "
               "taxgroupcode, taxrate, duefromcustomerinstallation, duefromcustomersystem, incomeinstallationprimary, "
               "creditcardnumber, commissionpayingorder, installationcompleted, installationdate, activationcompleted, "
               "activationdate, receivers, incomecommissionscalculated, incomepaymentpaid, "
               "primaryreceiverserialnumber, primaryreceivercardnumber, comments, "
               "payoutinstallationpossibleprimary, payoutinstallationpossiblesecondary, payoutinstallationpossiblethird, "
               "payoutinstallationpossiblefourth, payoutinstallationpossibleadditional, payoutinstallationtripcharge, "
               "payoutinstallationadjustment, payoutinstallationprimary, payoutinstallationsecondary, "
               "payoutinstallationtotalpaid, payoutinstallationcalculated, payoutinstallerpaid, payoutinstallernum) "
               "SELECT %1, %2, i, 'Name' || (%2::bigint * 7919 % 20000), 'First' || (%2 % 300), %2 || ' Main St', "
               "'City' || (%2 % 60), 'NY', lpad((%2 % 99999)::text, 5, '0'), 1 + %2 % 60, '(212) 555-0100', "
               "'S' || (i % 40), 1 + i % 100, 'CLERK', 4, 'PROMO4', 1, 1, (i * 37) % 100, %3, %3, "
               "timestamp '1899-12-30 10:30:00', 'T', 'NYC', 8.25, 99.99, 49.5, 25, '4111' || lpad(i::text, 12, '0'), "
               "-1, -1, %3 + 2, -1, %3 + 3, 2, -1, -1, 'R' || (2 * i - 1), 'C' || (2 * i - 1), 'Order comment ' || i, "
               "50, 25, 15, 10, 20, 5, 0, 50, 25, 75, "
               "CASE WHEN %3 > %4 - %5 THEN 0 ELSE -1 END, CASE WHEN %3 > %4 - %5 THEN 0 ELSE -1 END, "
               "CASE WHEN %3 > %4 - %5 THEN NULL ELSE ((%3 - date '2016-12-01') / 30) * 300 + (%1 - 1) * 100 + i % 100 + 1 "
               "END FROM generate_series(1, %6) i")
               .arg(location, cust, day, lastDay)
               .arg(kUnpaidDays)
               .arg(n);
    // The lines, each paid by the statement of its activation's month unless
    // that is the last month.
    sql << QStringLiteral(
               "INSERT INTO tblorderdetail (locationnum, custnum, ordernum, orderlineitem, receiverlinenumber, "
               "producttypecode, modelnumber, serialnumber, cardnumber, receivernumber, primaryreceiver, activated, "
               "activationdate, paysinstallation, dincomeinstallationamount, dincomeinstallationnum, "
               "dincomeinstallationpaid, productlineid) "
               "SELECT o.locationnum, o.custnum, o.ordernum, k, k, 'REC', 'DX-' || (j % 40), 'R' || j, 'C' || j, "
               "'B' || j, CASE WHEN k = 1 THEN -1 ELSE 0 END, -1, o.activationdate, -1, 25, "
               "CASE WHEN k = 2 OR o.activationdate >= timestamp '%1' THEN NULL ELSE %2 END, "
               "CASE WHEN k = 2 OR o.activationdate >= timestamp '%1' THEN 0 ELSE -1 END, 1 "
               "FROM tblorderheader o, LATERAL (SELECT o.activationdate AS a) act, "
               "LATERAL (VALUES (1, 2 * o.ordernum - 1), (2, 2 * o.ordernum)) AS l(k, j)")
               .arg(QLatin1String(kRexMonthStart), month);
    // The units, one for every line, assigned to its order.
    sql << QStringLiteral(
        "INSERT INTO tblinventory (locationnum, itemnum, productlineid, producttypecode, modelnumber, serialnumber, "
        "cardnumber, assignedtocustomer, checkedouttoinstaller, checkedin, ordernum, purchaseordernum) "
        "SELECT d.locationnum, 2 * d.ordernum - 2 + d.orderlineitem, 1, 'REC', d.modelnumber, d.serialnumber, d.cardnumber, "
        "-1, 0, 0, d.ordernum, 1 + d.ordernum / 500 FROM tblorderdetail d");
    // Every month's primary receivers on its statement: the months before
    // the last reconciled (their income payment a number of the month), the
    // last one a batch of its own.
    sql << QStringLiteral(
               "INSERT INTO tblpaymentsdishnetwork (uniqueid, batchpaymentnum, forperiodending, paymenttype, "
               "receiverserialnum, canum, totalpaid, paymentdate) "
               "SELECT row_number() OVER (ORDER BY d.ordernum), "
               "CASE WHEN mend = date '%1' THEN %2 ELSE %3 END, mend, 'QFPI', d.serialnumber, d.cardnumber, 25, mend + 5 "
               "FROM tblorderdetail d, LATERAL (SELECT d.activationdate AS a) act, "
               "LATERAL (SELECT (date_trunc('month', d.activationdate) + interval '1 month - 1 day')::date AS mend) m "
               "WHERE d.orderlineitem = 1 AND d.activationdate <= timestamp '%1'")
               .arg(QLatin1String(kRexPeriod))
               .arg(kRexBatch)
               .arg(month);
    sql << QStringLiteral(
               "INSERT INTO tblincomepayments (incomepaymentnum, programmingproviderid, programmingproviderdescription, "
               "categorycode, periodendingdate, datepaid, numberofinstallations, commission, chargeback, netamount, "
               "reconciliationcompleted) "
               "SELECT d.dincomeinstallationnum, 1, 'Dish Network', 'QFPI', "
               "(date_trunc('month', min(d.activationdate)) + interval '1 month - 1 day')::date, "
               "(date_trunc('month', min(d.activationdate)) + interval '1 month + 4 days')::date, count(*), sum(25), 0, "
               "sum(25), -1 FROM tblorderdetail d WHERE d.dincomeinstallationnum IS NOT NULL GROUP BY d.dincomeinstallationnum");
    sql << QStringLiteral(
        "INSERT INTO tblpayoutinstaller (locationnum, payoutinstallernum, installerid, installer, periodendingdate, datepaid, "
        "paid, numberofinstallations, installationpayout, installationchargeback) "
        "SELECT o.locationnum, o.payoutinstallernum, min(o.installerid), 'Installer ' || min(o.installerid), "
        "max(o.installationdate)::date, max(o.installationdate)::date + 3, -1, count(*), sum(o.payoutinstallationtotalpaid), 0 "
        "FROM tblorderheader o WHERE o.payoutinstallernum IS NOT NULL GROUP BY o.locationnum, o.payoutinstallernum");
    sql << QStringLiteral(
        "INSERT INTO tbluniqueid (uniqueidcode, lastid) "
        "SELECT 'PayoutInstallerNum', coalesce(max(payoutinstallernum), 0) FROM tblpayoutinstaller "
        "UNION ALL SELECT 'IncomePaymentNum', coalesce(max(incomepaymentnum), 0) FROM tblincomepayments "
        "ON CONFLICT (uniqueidcode) DO UPDATE SET lastid = excluded.lastid");
    return sql;
}

// The rows a new shop lacks: the provider paying installations line by line
// on its statements, the window's lists, the installers.
void addShopRows(dao::Database& db)
{
    const auto exec = [&db](const QString& sql) { db.Execute(sql, dao::dbFailOnError); };
    // A row a new shop has already is replaced.
    exec(QStringLiteral("DELETE FROM tlkpProgrammingProviders WHERE ProgrammingProviderID = 1"));
    exec(QStringLiteral("INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, ProgrammingProviderDescription, "
                        "IncomeInPaymentType, OverRidePayments) VALUES (1, 'Dish Network', 5, 0)"));
    exec(QStringLiteral("DELETE FROM tlkpIncomeInCategoryCodes WHERE ProgrammingProviderID = 1"));
    exec(QStringLiteral("INSERT INTO tlkpIncomeInCategoryCodes (ProgrammingProviderID, IncomeInPaymentTypeID, "
                        "CategoryCode, NumField, PaidField, AmountField, FieldCaption, PaysField, SortOrderNum, "
                        "ReceiverCount, OverRideReceiverLineNumber, ReceiverCountLevel) VALUES (1, 5, 'QFPI', "
                        "'dIncomeInstallationNum', 'dIncomeInstallationPaid', 'dIncomeInstallationAmount', 'QFPI', "
                        "'PaysInstallation', 1, 1, 0, 0)"));
    exec(QStringLiteral("INSERT INTO tblPromotion (PromoID, PromoName, ProgrammingProviderID, IncomeInstallationPrimary, "
                        "PaysatReceiverLevel, PaysInstallation, PaysActivation, PaysBestFlex, PaysEquipmentReinbursement, "
                        "PaysQuadLandB) VALUES (4, 'PROMO4', 1, 25, 0, -1, 0, 0, 0, 0)"));
    for (int location = 1; location <= 3; ++location) {
        exec(QStringLiteral("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, Active, StateCode, "
                            "CommissionRate, OverridePromotion, UseCommissionScale) "
                            "SELECT %1, i, 'Installer ' & i, -1, 'NY', 0, 0, 0 FROM (SELECT DISTINCT InstallerID AS i "
                            "FROM tblOrderHeader WHERE OrderNum <= 1000) AS installers")
                 .arg(location));
    }
}

Shop* shop(QString* why)
{
    static bench::MadeOnce<Shop> made([](PgCluster& pg, QString& failure) -> std::unique_ptr<Shop> {
        auto s = std::make_unique<Shop>();
        s->orders = orderCount();
        s->newOrder = s->orders;
        QElapsedTimer timer;
        timer.start();
        try {
            s->settings = pg.ownerSettings(pg.createShopDatabase(QStringLiteral("big")));
            shopServer::makeNewShop(s->settings);
            s->bare = dao::server::connectLibpq(s->settings, "-c client_min_messages=warning", &failure);
            if (!s->bare) { return nullptr; }
            QString error = runBare(s->bare, QStringLiteral("SET search_path = %1, public")
                                                 .arg(s->settings.dataSchema.toLower()));
            std::fprintf(stderr, "new shop made in %.0f s\n", double(timer.elapsed()) / 1000.0);
            for (const QString& sql : fillStatements(s->orders)) {
                if (error.isEmpty()) { error = runBare(s->bare, sql); }
                std::fprintf(stderr, "%.0f s: %s\n", double(timer.elapsed()) / 1000.0, qPrintable(sql.left(40)));
            }
            if (!error.isEmpty()) {
                failure = error;
                return nullptr;
            }
            s->db = dao::Database::openServer(s->settings, dao::server::ShopDatabase::Data);
            addShopRows(*s->db);
            // The listing and the order window made their indexes on their
            // first opening, as in a shop that has used them.
            frmOrderLst listing;
            listing.setDataDatabase(s->db);
            listing.Load();
            frmOrderNew order;
            order.setDataDatabase(s->db);
            // Order 1 is customer 1's, of location 2.
            order.setLocationNum(2);
            order.setOrderNum(1);
            order.setPushedButton(1);
            order.Display();
        } catch (const AppError& e) {
            failure = QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
            return nullptr;
        }
        if (const QString error = runBare(s->bare, QStringLiteral("VACUUM ANALYZE")); !error.isEmpty()) {
            failure = error;
            return nullptr;
        }
        s->payoutsBefore = bareNumber(s->bare, "SELECT lastid FROM tbluniqueid WHERE uniqueidcode = 'PayoutInstallerNum'");
        std::fprintf(stderr, "%d orders made and filled in %.0f s (the server's log in %s)\n", s->orders,
                     double(timer.elapsed()) / 1000.0, qPrintable(pg.socketFolder()));
        // The server's log names each statement slower than this many milliseconds.
        if (const int slow = qEnvironmentVariableIntValue("QZ_BIG_LOG_MS"); slow > 0) {
            runBare(s->bare, QStringLiteral("ALTER SYSTEM SET log_min_duration_statement = %1").arg(slow));
            runBare(s->bare, QStringLiteral("SELECT pg_reload_conf()"));
        }
        // For a look at the server's plans: its address, and a wait before the runs.
        if (const int hold = qEnvironmentVariableIntValue("QZ_BIG_HOLD"); hold > 0) {
            std::fprintf(stderr, "psql -h 127.0.0.1 -p %d -U %s %s (schema %s; log in %s), for %d s\n", pg.port(),
                         qPrintable(PgCluster::owner()), qPrintable(s->settings.database),
                         qPrintable(s->settings.dataSchema.toLower()), qPrintable(pg.socketFolder()), hold);
            QThread::sleep(hold);
        }
        return s;
    });
    return made.get(why);
}

Shop* shopOrSkip(benchmark::State& state)
{
    QString why;
    Shop* s = shop(&why);
    if (!s) {
        const std::string message = ("no shop on a PostgreSQL server: " + why).toStdString();
        state.SkipWithError(message.c_str());
    }
    return s;
}

// Every column of the first rows of a bare result, made into Qt's types as
// a field gives them.
int readResult(PGresult* r, int rows = -1)
{
    const int n = rows < 0 ? PQntuples(r) : std::min(rows, PQntuples(r));
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < PQnfields(r); ++c) {
            benchmark::DoNotOptimize(QVariant(QString::fromUtf8(PQgetvalue(r, i, c), PQgetlength(r, i, c))));
        }
    }
    return n;
}

// A bare statement with its values, every row read; the rows read.
int bareRead(PGconn* conn, const QByteArray& sql, const QList<QByteArray>& values = {}, int rows = -1)
{
    std::vector<const char*> v;
    for (const QByteArray& value : values) { v.push_back(value.constData()); }
    PGresult* r = PQexecParams(conn, sql.constData(), int(v.size()), nullptr, v.data(), nullptr, nullptr, 0);
    const int n = readResult(r, rows);
    PQclear(r);
    return n;
}

void bareExec(benchmark::State& state, PGconn* conn, const QString& sql)
{
    if (const QString error = runBare(conn, sql); !error.isEmpty()) { state.SkipWithError(error.toStdString().c_str()); }
}

// --- The order listing -------------------------------------------------------

void readScreen(ListingWindow& w)
{
    dao::RecordsetModel* model = w.model();
    for (int r = 0; r < std::min(kScreenRows, model->rowCount()); ++r) {
        for (int c = 0; c < model->columnCount(); ++c) { benchmark::DoNotOptimize(model->index(r, c).data()); }
    }
}

std::unique_ptr<frmOrderLst> openOrderListing(Shop& s)
{
    auto w = std::make_unique<frmOrderLst>();
    w->setDataDatabase(s.db);
    w->Load();
    readScreen(*w);
    return w;
}

void BM_OpenOrderListing(benchmark::State& state)
{
    Shop* s = shopOrSkip(state);
    if (!s) { return; }
    for (auto _ : state) { benchmark::DoNotOptimize(openOrderListing(*s)); }
}
BENCHMARK(BM_OpenOrderListing)->Unit(benchmark::kMillisecond)->UseRealTime();

const char* const kOrderColumns =
    "locationnum, custnum, ordernum, lastname, firstname, middleinitial, address1, address2, city, statecode, "
    "zipcode, homephonenumber, workphonenumber, salesmancode, enteredby, promoname, activationdate, claimidnum, "
    "primaryreceivercardnumber, primaryreceiverserialnumber, '****' || right(creditcardnumber, 4), comments";

void BM_BareOrderListing(benchmark::State& state)
{
    Shop* s = shopOrSkip(state);
    if (!s) { return; }
    const QByteArray screen = QByteArray("SELECT ") + kOrderColumns
                              + " FROM tblorderheader WHERE orderstatusid < 90 ORDER BY orderdate DESC LIMIT 30";
    for (auto _ : state) {
        bareRead(s->bare, screen);
        bareRead(s->bare, "SELECT count(*) FROM tblorderheader WHERE orderstatusid < 90");
    }
}
BENCHMARK(BM_BareOrderListing)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- Searches ----------------------------------------------------------------

// The listing's Search for a customer's name: the listing moved to the
// first order whose name holds what was typed, and its place in the listing.
void BM_SearchOrderListing(benchmark::State& state)
{
    Shop* s = shopOrSkip(state);
    if (!s) { return; }
    auto w = openOrderListing(*s);
    for (auto _ : state) {
        dao::Recordset& rs = *w->recordset();
        rs.FindFirst(SearchCriterion::build(QStringLiteral("LastName"), 1, QStringLiteral("Name4321")));
        benchmark::DoNotOptimize(rs.AbsolutePosition());
        benchmark::DoNotOptimize(rs.Fields(0).Value());
    }
}
BENCHMARK(BM_SearchOrderListing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareSearchOrderListing(benchmark::State& state)
{
    Shop* s = shopOrSkip(state);
    if (!s) { return; }
    for (auto _ : state) {
        PGresult* r = PQexec(s->bare, "SELECT orderdate, locationnum, ordernum FROM tblorderheader WHERE orderstatusid < 90 "
                                      "AND lastname LIKE '%Name4321%' ORDER BY orderdate DESC, locationnum DESC, "
                                      "ordernum DESC LIMIT 1");
        if (PQntuples(r) == 1) {
            const char* const values[] = {PQgetvalue(r, 0, 0), PQgetvalue(r, 0, 1), PQgetvalue(r, 0, 2)};
            PGresult* before = PQexecParams(s->bare,
                                            "SELECT count(*) FROM tblorderheader WHERE orderstatusid < 90 AND "
                                            "(orderdate, locationnum, ordernum) > ($1, $2, $3)",
                                            3, nullptr, values, nullptr, nullptr, 0);
            readResult(before);
            PQclear(before);
        }
        PQclear(r);
    }
}
BENCHMARK(BM_BareSearchOrderListing)->Unit(benchmark::kMillisecond)->UseRealTime();

// A look-up through the engine: its first screen of rows, every column.
int engineScreen(Shop& s, const QString& sql, const QVariantMap& values, int rows = kScreenRows)
{
    auto rs = s.db->OpenRecordset(sql, dao::dbOpenDynaset, 0, values);
    int n = 0;
    for (; n < rows && !rs->EOF_(); ++n, rs->MoveNext()) {
        for (int c = 0; c < rs->FieldCount(); ++c) { benchmark::DoNotOptimize(rs->Fields(c).Value()); }
    }
    return n;
}

struct Lookup {
    const char* name;
    const char* engineSql;
    const char* bareSql;
    const char* value;
};

// The look-ups by what a person types: the start of a customer's name, a
// receiver's serial number, a unit's card number, an order's number.
const Lookup kLookups[] = {
    {"name start", "SELECT * FROM tblCustomers WHERE LastName Like :v ORDER BY LastName, FirstName",
     "SELECT * FROM tblcustomers WHERE lower(lastname::text) LIKE lower($1) ORDER BY lastname, firstname LIMIT 30",
     "nAME1234"},
    {"serial number", "SELECT * FROM tblOrderDetail WHERE SerialNumber = :v",
     "SELECT * FROM tblorderdetail WHERE serialnumber = $1", "r4001"},
    {"card number", "SELECT * FROM tblInventory WHERE CardNumber = :v", "SELECT * FROM tblinventory WHERE cardnumber = $1",
     "c4002"},
    // The order listing's keys: the location and the order's number.
    {"order number", "SELECT * FROM tblOrderHeader WHERE LocationNum = 1 AND OrderNum = :v",
     "SELECT * FROM tblorderheader WHERE locationnum = 1 AND ordernum = $1", "2001"},
};

void lookupNames(benchmark::internal::Benchmark* b)
{
    for (std::size_t i = 0; i < std::size(kLookups); ++i) { b->Arg(int(i)); }
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_Lookup(benchmark::State& state)
{
    Shop* s = shopOrSkip(state);
    if (!s) { return; }
    const Lookup& lookup = kLookups[state.range(0)];
    state.SetLabel(lookup.name);
    QString value = QString::fromLatin1(lookup.value);
    // The name's start as typed, followed by the engine's wildcard.
    if (QByteArray(lookup.engineSql).contains("Like")) { value += u'*'; }
    const QVariant bound = QByteArray(lookup.name) == "order number" ? QVariant(value.toInt()) : QVariant(value);
    int found = 0;
    for (auto _ : state) { found = engineScreen(*s, QString::fromLatin1(lookup.engineSql), {{QStringLiteral("v"), bound}}); }
    state.counters["rows"] = found;
}
BENCHMARK(BM_Lookup)->Apply(lookupNames);

void BM_BareLookup(benchmark::State& state)
{
    Shop* s = shopOrSkip(state);
    if (!s) { return; }
    const Lookup& lookup = kLookups[state.range(0)];
    state.SetLabel(lookup.name);
    QByteArray value(lookup.value);
    if (QByteArray(lookup.bareSql).contains("LIKE")) { value += '%'; }
    int found = 0;
    for (auto _ : state) { found = bareRead(s->bare, lookup.bareSql, {value}); }
    state.counters["rows"] = found;
}
BENCHMARK(BM_BareLookup)->Apply(lookupNames);

// --- The order window --------------------------------------------------------

int orderOf(const Shop& s, int which) { return which == 0 ? s.oldOrder : s.newOrder; }
int locationOf(const Shop& s, int order)
{
    const int customers = std::max(1, s.orders * 2 / 3);
    return 1 + (1 + (order - 1) % customers) % 3;
}

// The window as the order listing opens a stored order: an old one (0) and
// the newest (1).
void BM_OpenOrderWindow(benchmark::State& state)
{
    Shop* s = shopOrSkip(state);
    if (!s) { return; }
    const int order = orderOf(*s, int(state.range(0)));
    for (auto _ : state) {
        auto w = std::make_unique<frmOrderNew>();
        w->setDataDatabase(s->db);
        w->setLocationNum(locationOf(*s, order));
        w->setOrderNum(order);
        w->setPushedButton(1);
        w->Display();
        if (w->orderLines()->rowCount() != 2) { state.SkipWithError("the order's lines were not read"); }
    }
}
BENCHMARK(BM_OpenOrderWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareOrderWindow(benchmark::State& state)
{
    Shop* s = shopOrSkip(state);
    if (!s) { return; }
    const int order = orderOf(*s, int(state.range(0)));
    const QList<QByteArray> key{QByteArray::number(locationOf(*s, order)), QByteArray::number(order)};
    const char* const lists[] = {
        "SELECT orderstatusid, description FROM tlkporderstatuscodes",
        "SELECT departmentid, description FROM tlkpdepartments",
        "SELECT salesmancode, salesmanfullname FROM tlkpsalesman WHERE active = -1 ORDER BY salesmanfullname",
        "SELECT adtrackerid, adtrackerdescription, saletype FROM tlkpadtracker ORDER BY adtrackerdescription",
        "SELECT installtimeid, installdesc FROM tlkpinstalltime ORDER BY installtimeid",
        "SELECT installerid, installer FROM tlkpinstaller WHERE active = -1 ORDER BY installer",
        "SELECT statecode, name FROM tlkpstate ORDER BY name",
        "SELECT statecode, name FROM tlkpstate ORDER BY name",
        "SELECT statecode, name FROM tlkpstate ORDER BY name",
        "SELECT typeofdwellingid, description FROM tlkptypeofdwelling ORDER BY description",
        "SELECT programmingproviderid, programmingproviderdescription FROM tlkpprogrammingproviders "
        "ORDER BY programmingproviderdescription",
        "SELECT paymenttypeid, description, creditcardvalidation FROM tlkppymttype ORDER BY description",
        "SELECT cctypeid, description FROM tlkpcreditcardtype ORDER BY description",
        "SELECT installationcode, description FROM tlkpinstallcode ORDER BY description",
        "SELECT taxgroupcode, description, totaltaxrate FROM tlkptaxgroup",
        "SELECT taxcode, description, taxable FROM tlkptaxcodes",
        "SELECT countyid, countydesc FROM tlkpcounty WHERE statecode = 'NY' ORDER BY countydesc",
    };
    for (auto _ : state) {
        bareRead(s->bare, "SELECT * FROM tblorderheader WHERE locationnum = $1 AND ordernum = $2", key);
        if (bareRead(s->bare, "SELECT * FROM tblorderdetail WHERE locationnum = $1 AND ordernum = $2 "
                              "ORDER BY receiverlinenumber",
                     key)
            != 2) {
            state.SkipWithError("the order's lines were not read");
        }
        for (const char* list : lists) { bareRead(s->bare, list); }
    }
}
BENCHMARK(BM_BareOrderWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- Auto Rex of the last month's statement -----------------------------------

// The last month's lines unpaid again and its income payment gone.
void resetRex(benchmark::State& state, Shop& s)
{
    bareExec(state, s.bare,
             QStringLiteral("BEGIN; UPDATE tblorderdetail SET dincomeinstallationnum = NULL, dincomeinstallationpaid = 0 "
                            "WHERE dincomeinstallationnum IN (SELECT incomepaymentnum FROM tblincomepayments "
                            "WHERE periodendingdate = '%1'); DELETE FROM tblincomepayments WHERE periodendingdate = '%1'; "
                            "COMMIT")
                 .arg(QLatin1String(kRexPeriod)));
}

qint64 rexStatementRows(Shop& s)
{
    return bareNumber(s.bare, QStringLiteral("SELECT count(*) FROM tblpaymentsdishnetwork WHERE batchpaymentnum = %1")
                                  .arg(kRexBatch)
                                  .toUtf8()
                                  .constData());
}

void rexSizes(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(bench::runs(3))->ReportAggregatesOnly(true);
}

void BM_AutoRexLastMonth(benchmark::State& state)
{
    Shop* s = shopOrSkip(state);
    if (!s) { return; }
    const qint64 rows = rexStatementRows(*s);
    for (auto _ : state) {
        state.PauseTiming();
        resetRex(state, *s);
        state.ResumeTiming();
        reconciliation::AutoRexRun rex(s->db, {});
        rex.run(1, QVariant(), double(kRexBatch), QStringLiteral("Dish Network"), 5);
        state.PauseTiming();
        if (rex.passes().size() != 1 || rex.passes().first().installations != rows) {
            state.SkipWithError("the statement's lines were not all paid");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["lines"] = double(rows);
}
BENCHMARK(BM_AutoRexLastMonth)->Apply(rexSizes);

// The same by hand: the number drawn, the income payment row written, the
// candidate lines whose serial and card numbers and amount a statement row of
// the category and period carries stamped, and the row's totals written.
void BM_BareAutoRexLastMonth(benchmark::State& state)
{
    Shop* s = shopOrSkip(state);
    if (!s) { return; }
    const qint64 rows = rexStatementRows(*s);
    const QString period = QLatin1String(kRexPeriod);
    const QString sql = QStringLiteral(
        "BEGIN; "
        "UPDATE tbluniqueid SET lastid = lastid + 1 WHERE uniqueidcode = 'IncomePaymentNum'; "
        "INSERT INTO tblincomepayments (incomepaymentnum, programmingproviderid, programmingproviderdescription, "
        "categorycode, periodendingdate, datepaid) SELECT lastid, 1, 'Dish Network', 'QFPI', '%1', "
        "(SELECT min(paymentdate) FROM tblpaymentsdishnetwork WHERE batchpaymentnum = %2) "
        "FROM tbluniqueid WHERE uniqueidcode = 'IncomePaymentNum'; "
        "UPDATE tblorderdetail d SET dincomeinstallationnum = (SELECT lastid FROM tbluniqueid WHERE uniqueidcode = "
        "'IncomePaymentNum'), dincomeinstallationpaid = -1 FROM tblpaymentsdishnetwork p, tblorderheader o "
        "WHERE p.paymenttype = 'QFPI' AND p.forperiodending = '%1' AND p.totalpaid > 0 "
        "AND d.serialnumber = p.receiverserialnum AND d.cardnumber = p.canum AND d.dincomeinstallationamount = p.totalpaid "
        "AND d.paysinstallation <> 0 AND o.locationnum = d.locationnum AND o.custnum = d.custnum "
        "AND o.ordernum = d.ordernum AND o.commissionpayingorder <> 0 AND o.installationcompleted <> 0 "
        "AND o.activationcompleted <> 0 AND o.activationdate <= '%1'; "
        "UPDATE tblincomepayments i SET (numberofinstallations, commission, chargeback, netamount, reconciliationcompleted) "
        "= (SELECT count(*), sum(dincomeinstallationamount), 0, sum(dincomeinstallationamount), -1 FROM tblorderdetail "
        "WHERE dincomeinstallationnum = i.incomepaymentnum) WHERE i.periodendingdate = '%1'; "
        "COMMIT")
                            .arg(period)
                            .arg(kRexBatch);
    for (auto _ : state) {
        state.PauseTiming();
        resetRex(state, *s);
        state.ResumeTiming();
        bareExec(state, s->bare, sql);
        state.PauseTiming();
        if (bareNumber(s->bare, QStringLiteral("SELECT numberofinstallations FROM tblincomepayments WHERE "
                                               "periodendingdate = '%1'")
                                    .arg(period)
                                    .toUtf8()
                                    .constData())
            != rows) {
            state.SkipWithError("the statement's lines were not all paid");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["lines"] = double(rows);
}
BENCHMARK(BM_BareAutoRexLastMonth)->Apply(rexSizes);

// --- An installer's payout ----------------------------------------------------

// Installer 7's unpaid orders at location 2 worked out afresh, unticked and
// unpaid; no payout of the runs left.
void resetCandidates(benchmark::State& state, Shop& s)
{
    bareExec(state, s.bare,
             QStringLiteral("BEGIN; UPDATE tblorderheader SET payoutinstallationcalculated = 0, payoutinstallerpaid = 0, "
                            "payoutinstallernum = NULL WHERE locationnum = %1 AND installerid = %2 AND "
                            "(payoutinstallernum IS NULL OR payoutinstallernum > %3); "
                            "DELETE FROM tblpayoutinstaller WHERE payoutinstallernum > %3; COMMIT")
                 .arg(kPayLocation)
                 .arg(kInstaller)
                 .arg(s.payoutsBefore));
}

qint64 candidateCount(Shop& s)
{
    return bareNumber(s.bare, QStringLiteral("SELECT count(*) FROM tblorderheader WHERE locationnum = %1 AND "
                                             "installerid = %2 AND payoutinstallernum IS NULL")
                                  .arg(kPayLocation)
                                  .arg(kInstaller)
                                  .toUtf8()
                                  .constData());
}

frmPayInstallerAdd* newPayout(Shop& s)
{
    auto* w = new frmPayInstallerAdd;
    w->setKeyValue(QStringLiteral("LocationNum"), kPayLocation);
    w->setKeyValue(QStringLiteral("PayoutInstallerNum"), -1);
    w->setPushedButton(0);
    w->setDataDatabase(s.db);
    w->Display();
    return w;
}

bool openCandidates(frmPayInstallerAdd& w, qint64 candidates)
{
    w.cboPayee->setValue(kInstaller);
    w.datPeriodEndingDate->setDate(kPeriodEnd);
    return w.gridTable()->rows()->rowCount() == candidates;
}

void payoutSizes(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(bench::runs(5))->ReportAggregatesOnly(true);
}

void BM_OpenPayoutCandidates(benchmark::State& state)
{
    Shop* s = shopOrSkip(state);
    if (!s) { return; }
    resetCandidates(state, *s);
    const qint64 candidates = candidateCount(*s);
    for (auto _ : state) {
        state.PauseTiming();
        resetCandidates(state, *s);
        auto* w = newPayout(*s);
        state.ResumeTiming();
        const bool listed = openCandidates(*w, candidates);
        state.PauseTiming();
        delete w;
        if (!listed) {
            state.SkipWithError("not every candidate listed");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["orders"] = double(candidates);
}
BENCHMARK(BM_OpenPayoutCandidates)->Apply(payoutSizes);

// The same by hand: the slots of the orders not worked out yet, their totals
// and flags in one UPDATE, then the candidates read with the grid's columns.
void BM_BarePayoutCandidates(benchmark::State& state)
{
    Shop* s = shopOrSkip(state);
    if (!s) { return; }
    resetCandidates(state, *s);
    const qint64 candidates = candidateCount(*s);
    const QString fill = QStringLiteral(
        "BEGIN; UPDATE tblorderheader SET "
        "payoutinstallationprimary = CASE WHEN receivers >= 1 THEN payoutinstallationpossibleprimary ELSE 0 END, "
        "payoutinstallationsecondary = CASE WHEN receivers >= 2 THEN payoutinstallationpossiblesecondary ELSE 0 END, "
        "payoutinstallationthird = CASE WHEN receivers >= 3 THEN CASE WHEN payoutinstallationpossiblethird = 0 THEN "
        "payoutinstallationpossibleadditional ELSE payoutinstallationpossiblethird END ELSE 0 END, "
        "payoutinstallationfourth = CASE WHEN receivers >= 4 THEN CASE WHEN payoutinstallationpossiblethird = 0 THEN "
        "payoutinstallationpossibleadditional ELSE payoutinstallationpossiblefourth END ELSE 0 END, "
        "payoutinstallationadditional = CASE WHEN receivers >= 5 THEN payoutinstallationpossibleadditional * "
        "(receivers - 4) ELSE 0 END, payoutinstallationcalculated = -1 "
        "WHERE locationnum = %1 AND installerid = %2 AND (payoutinstallernum < 1 OR payoutinstallernum IS NULL) "
        "AND payoutinstallationcalculated = 0 AND activationcompleted = -1 AND activationdate < '2026-12-13' "
        "AND promotiontypeid IN (1); "
        "UPDATE tblorderheader SET payoutinstallationtotalpaid = payoutinstallationprimary + payoutinstallationsecondary + "
        "payoutinstallationthird + payoutinstallationfourth + payoutinstallationadditional + payoutinstallationtripcharge + "
        "payoutinstallationadjustment WHERE locationnum = %1 AND installerid = %2 AND payoutinstallernum IS NULL; COMMIT")
                             .arg(kPayLocation)
                             .arg(kInstaller);
    const QByteArray list = QStringLiteral(
        "SELECT o.payoutinstallerpaid, o.incomepaymentpaid, o.custnum, o.ordernum, o.lastname, o.firstname, "
        "o.activationdate, o.installationdate, o.payoutinstallationtotalpaid, o.promoname, "
        "p.programmingproviderdescription, o.receivers, o.locationnum FROM tblorderheader o LEFT JOIN "
        "tlkpprogrammingproviders p ON o.programmingproviderid = p.programmingproviderid "
        "WHERE o.locationnum = %1 AND o.installerid = %2 AND (o.payoutinstallernum < 1 OR o.payoutinstallernum IS NULL) "
        "AND ((o.activationcompleted = -1 AND o.activationdate < '2026-12-13' AND o.promotiontypeid IN (1)) OR "
        "(o.installationcompleted = -1 AND o.installationdate < '2026-12-13' AND o.promotiontypeid IN (2,3))) "
        "ORDER BY o.installationdate, o.ordernum")
                                .arg(kPayLocation)
                                .arg(kInstaller)
                                .toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        resetCandidates(state, *s);
        state.ResumeTiming();
        bareExec(state, s->bare, fill);
        if (bareRead(s->bare, list) != candidates) { state.SkipWithError("not every candidate listed"); }
    }
    state.counters["orders"] = double(candidates);
}
BENCHMARK(BM_BarePayoutCandidates)->Apply(payoutSizes);

void BM_PayTickedOrders(benchmark::State& state)
{
    Shop* s = shopOrSkip(state);
    if (!s) { return; }
    resetCandidates(state, *s);
    const qint64 candidates = candidateCount(*s);
    for (auto _ : state) {
        state.PauseTiming();
        resetCandidates(state, *s);
        auto* w = newPayout(*s);
        if (!openCandidates(*w, candidates)) {
            delete w;
            state.SkipWithError("not every candidate listed");
            break;
        }
        w->cmdSelectAll->click();
        state.ResumeTiming();
        w->cmdNew()->click();
        state.PauseTiming();
        const bool saved = w->PushedButton() == 1;
        delete w;
        if (!saved) {
            state.SkipWithError("the payout was not saved");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["orders"] = double(candidates);
}
BENCHMARK(BM_PayTickedOrders)->Apply(payoutSizes);

// The same by hand: the number drawn, the payout row written, the ticked
// orders stamped and the payout's count and sum written, in one transaction.
void BM_BarePayTickedOrders(benchmark::State& state)
{
    Shop* s = shopOrSkip(state);
    if (!s) { return; }
    resetCandidates(state, *s);
    const qint64 candidates = candidateCount(*s);
    const QString pay = QStringLiteral(
        "BEGIN; "
        "UPDATE tbluniqueid SET lastid = lastid + 1 WHERE uniqueidcode = 'PayoutInstallerNum'; "
        "INSERT INTO tblpayoutinstaller (locationnum, payoutinstallernum, installerid, installer, periodendingdate, "
        "datepaid, paid) SELECT %1, lastid, %2, 'Installer %2', '2026-12-12', '2026-12-14', -1 FROM tbluniqueid "
        "WHERE uniqueidcode = 'PayoutInstallerNum'; "
        "UPDATE tblorderheader SET payoutinstallernum = (SELECT lastid FROM tbluniqueid WHERE uniqueidcode = "
        "'PayoutInstallerNum') WHERE locationnum = %1 AND installerid = %2 AND payoutinstallerpaid <> 0 "
        "AND (payoutinstallernum IS NULL OR payoutinstallernum < 1); "
        "UPDATE tblpayoutinstaller p SET (numberofinstallations, installationpayout, installationchargeback) = "
        "(SELECT count(*), sum(payoutinstallationtotalpaid), 0 FROM tblorderheader WHERE locationnum = %1 "
        "AND payoutinstallernum = p.payoutinstallernum) WHERE p.payoutinstallernum = (SELECT lastid FROM tbluniqueid "
        "WHERE uniqueidcode = 'PayoutInstallerNum'); "
        "COMMIT")
                            .arg(kPayLocation)
                            .arg(kInstaller);
    for (auto _ : state) {
        state.PauseTiming();
        resetCandidates(state, *s);
        bareExec(state, s->bare,
                 QStringLiteral("UPDATE tblorderheader SET payoutinstallerpaid = -1, payoutinstallationtotalpaid = 75 "
                                "WHERE locationnum = %1 AND installerid = %2 AND payoutinstallernum IS NULL")
                     .arg(kPayLocation)
                     .arg(kInstaller));
        state.ResumeTiming();
        bareExec(state, s->bare, pay);
    }
    state.counters["orders"] = double(candidates);
}
BENCHMARK(BM_BarePayTickedOrders)->Apply(payoutSizes);

} // namespace
