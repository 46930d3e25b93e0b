// Many workstations on one shop server for a given time, each a process of
// its own that opens the shop as the program does at start (the global data
// object on the shop's server, the user) and does a shop's day through the
// program's own windows and rules: new orders of new customers saved in the
// order window, each with receiver lines entered in the equipment line window
// that take units from stock; deliveries received by scan through the
// receiving pass; units checked out to installers and back in by scan; the
// order listing's first screen and a search of it; installers' orders paid
// in the payout window (Select All, Pay), several workstations paying the
// same installer's orders at once; the provider's statement of receivers
// sold imported with the shop's template and reconciled as the payment
// batch's Auto Rex does, two statements often paying the same receivers.
// The serial and card numbers the workstations scan and type are drawn from
// ranges they share, so two of them often want the same unit at once. Each workstation writes down
// every save it was told was made. When the time is up the shop's own tables
// are checked against what they wrote down: every number of a counter given
// to one save only and none skipped, every unit on at most one order line and
// assigned to that line's order, every order whole (its header and its
// customer), every unit received there once, no save lost; every payout
// told saved there with the count it showed and the orders it listed, each
// order stamped by one payout only and none stamped untold; every statement
// there with each of its lines once; one income payment of a provider,
// period and category, whose count and sum are those of the statement lines
// paying the receivers it stamped, no receiver stamped paid without a
// statement line or by a payment not there. Then actions per
// second and the 50th and 99th percentiles of saves and of listings are
// reported.
//
// The server is one of the program's own, started as the tests start theirs,
// on the loopback address, and the shop is made on it as a new shop is made;
// with --delay the workstations reach it through the tests' delaying proxy
// (that many milliseconds each way per packet).
//
// Run: build/bench/quenzar_load_bench [--workstations 8] [--seconds 600] [--delay 0] [--units 3000]
//      [--statements-at-one]
// With --statements-at-one only the first workstation takes statements in,
// so that no two reconciliations run at once. --benchmark_filter REGEX runs
// it only when the expression finds "BM_Workstations" ("BM_Latency" with
// --latency), as Google Benchmark's programs take it.
// Exit status 1 when an invariant is broken (the CI's short run relies on it).
//
// With --latency, one workstation instead, through the proxy at 0 and 5 ms
// each way per packet: the time and the waits for the server's answer (the
// layer's count and the proxy's) of an order listing's first screen, of the
// opening of a stored order as the order window reads it (its sixteen lists,
// the order and its lines; the first on a new connection, once, and again)
// and of an order's save, over tables of the engine layer's own.

#include "bench/EquipmentLine.h"
#include "core/Globals.h"
#include "core/SqlLiterals.h"
#include "core/clsData.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/LongEdit.h"
#include "core/controls/NumericEdit.h"
#include "core/entry/ListingWindow.h"
#include "core/entry/RecordGrid.h"
#include "core/search/frmSearch.h"
#include "downloads/PaymentImport.h"
#include "inventory/CheckScanPass.h"
#include "inventory/ReceivingPass.h"
#include "inventory/ScanLayouts.h"
#include "inventory/UnitStatus.h"
#include "orders/frmEquipmentAdd.h"
#include "orders/frmOrderLst.h"
#include "orders/frmOrderNew.h"
#include "payouts/PayoutStore.h"
#include "payouts/frmPayInstallerAdd.h"
#include "platform/dao/Counter.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/ListsTogether.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/MessageService.h"
#include "reconciliation/AutoRexRun.h"
#include "schema/NewShop.h"
#include "schema/SchemaTools.h"
#include "tests/support/DelayProxy.h"
#include "tests/support/PgCluster.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using dao::server::Settings;
using dao::server::ShopDatabase;

// Stock and deliveries keep pace with the orders, as in a shop: a delivery
// brings about as many units as the orders between two deliveries take.
// The units in stock at the start (--units); every workstation is told.
int g_unitsInStock = 3000;
// With --statements-at-one only the first workstation takes statements in
// (one reconciliation at a time); otherwise every workstation does.
bool g_statementsAtOne = false;
constexpr int kUnitsPerDelivery = 10;
constexpr int kUnitsPerCheckOut = 3;
constexpr int kInstallers = 20;
// The orders are installed by the first few installers, who are paid by every
// workstation: two of them often pay the same installer's orders at once.
constexpr int kPaidInstallers = 3;
// The installers of the day are numbered from here on, past those a new shop has.
constexpr int kFirstInstaller = 100;
constexpr int kScreen = 40;
// The new shop's one location, where every workstation takes its orders.
constexpr int kLocation = 1;
constexpr int kPromotion = 4;
constexpr int kProvider = 1;
constexpr int kProductLine = 1;
// The serial numbers of deliveries come from one range all workstations share
// (the same delivery scanned at two of them), larger than the run receives.
constexpr int kDeliverySerials = 20000;
const QDate kToday(2026, 12, 15);

QVariantMap values(std::initializer_list<std::pair<const char*, QVariant>> pairs)
{
    QVariantMap map;
    for (const auto& [name, value] : pairs) { map.insert(QString::fromLatin1(name), value); }
    return map;
}

// A statement run whole or not at all; its failure names it.
void exec(dao::Database& db, const QString& sql)
{
    try {
        db.Execute(sql, dao::dbFailOnError);
    } catch (const AppError& e) {
        throw AppError(e.number(), e.source(), e.description() + QStringLiteral(" (") + sql.left(80) + u')');
    }
}

QString stockSerial(int i) { return QStringLiteral("SN%1").arg(i, 7, 10, QLatin1Char('0')); }
QString stockCard(int i) { return QStringLiteral("CD%1").arg(i, 7, 10, QLatin1Char('0')); }
QString deliverySerial(int i) { return QStringLiteral("DL%1").arg(i, 7, 10, QLatin1Char('0')); }
QString deliveryCard(int i) { return QStringLiteral("DC%1").arg(i, 7, 10, QLatin1Char('0')); }

const inventory::ReceivingModel& receiverModel()
{
    static const inventory::ReceivingModel model{QStringLiteral("DX-1"), QStringLiteral("REC"), 2, QString()};
    return model;
}

inventory::ReceivingOrder purchaseOrder(int number)
{
    inventory::ReceivingOrder order;
    order.purchaseOrderNum = number;
    order.dateReceived = kToday;
    order.productLineID = kProductLine;
    order.locationNum = kLocation;
    order.enteredBy = gsUserID;
    return order;
}

// Layout 2: the serial and the card number of each unit.
inventory::ScanRow scanned(const QString& serial, const QString& card)
{
    return {{inventory::kSerialNumberColumn, serial}, {inventory::kCardNumberColumn, card}};
}

// The rows a new shop lacks for the day: the promotion, the sales rep, the
// installers, the receiver model and its provider's words; then the units in
// stock, received as a delivery is.
void makeShop(const Settings& settings)
{
    shopServer::makeNewShop(settings);
    auto db = dao::Database::openServer(settings, ShopDatabase::Data);
    // A row a new shop has already is kept as it is.
    const auto unlessThere = [&db](const QString& sql) {
        try {
            db->Execute(sql, dao::dbFailOnError);
        } catch (const AppError& e) {
            if (e.number() != 3022) { throw; }
        }
    };
    unlessThere(QStringLiteral("INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, "
                               "ProgrammingProviderDescription) VALUES (1, 'Skyward')"));
    unlessThere(QStringLiteral("INSERT INTO tlkpTypeofDwelling (TypeofDwellingID, Description) VALUES (2, 'Apartment')"));
    unlessThere(QStringLiteral("INSERT INTO tlkpProductTypeCode (ProductTypeCode, Description) VALUES ('REC', 'Receiver')"));
    exec(*db, QStringLiteral("INSERT INTO tblPromotion (PromoID, PromoName, ProgrammingProviderID, "
                             "IncomeInstallationPrimary, PaysatReceiverLevel, PaysInstallation, PaysActivation, "
                             "PaysBestFlex, PaysEquipmentReinbursement, PaysQuadLandB) "
                             "VALUES (4, 'PROMO4', 1, 20, 0, -1, -1, 0, -1, 0)"));
    exec(*db, QStringLiteral("INSERT INTO tlkpSalesman (LocationNum, SalesmanCode, SalesmanFullName, Active) "
                             "VALUES (1, 'S1', 'Sam One', -1)"));
    unlessThere(QStringLiteral("INSERT INTO tlkpScreenTranslation (ProgrammingProviderID, SerialNum, CardNum, ReceiverNum) "
                               "VALUES (1, 'Receiver ID', 'Access Card', 'Box Num')"));
    exec(*db, QStringLiteral("INSERT INTO tlkpModel (ModelID, ModelNumber, ModelDesc, ProgrammingProviderID, "
                             "ProductTypeCode, ACTIVE, ProductLineID, BarCodeScanNum) "
                             "VALUES (1, 'DX-1', 'Receiver DX-1', 1, 'REC', -1, 1, 2)"));
    // The provider pays installations by statement, line by line; its
    // statements are read with the shop's own template for them.
    exec(*db, QStringLiteral("UPDATE tlkpProgrammingProviders SET IncomeInPaymentType = 5, OverRidePayments = 0 "
                             "WHERE ProgrammingProviderID = 1"));
    exec(*db, QStringLiteral("DELETE FROM tlkpIncomeInCategoryCodes WHERE ProgrammingProviderID = 1"));
    exec(*db, QStringLiteral("INSERT INTO tlkpIncomeInCategoryCodes (ProgrammingProviderID, IncomeInPaymentTypeID, "
                             "CategoryCode, NumField, PaidField, AmountField, FieldCaption, PaysField, SortOrderNum, "
                             "ReceiverCount, OverRideReceiverLineNumber, ReceiverCountLevel) VALUES (1, 5, 'QFPI', "
                             "'dIncomeInstallationNum', 'dIncomeInstallationPaid', 'dIncomeInstallationAmount', 'QFPI', "
                             "'PaysInstallation', 1, 1, 0, 0)"));
    QList<QVariantList> installers;
    for (int i = 1; i <= kInstallers; ++i) {
        installers.append({kLocation, kFirstInstaller + i, QStringLiteral("Installer %1").arg(i), -1});
    }
    db->ExecuteEachByPosition(QStringLiteral("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, Active) "
                                             "VALUES (?, ?, ?, ?)"),
                              installers);
    QList<inventory::ScanRow> units;
    for (int i = 1; i <= g_unitsInStock; ++i) { units.append(scanned(stockSerial(i), stockCard(i))); }
    const inventory::ReceivingOutcome stocked =
        inventory::receiveScannedRows(*db, purchaseOrder(1), receiverModel(), 2, units, kToday);
    if (stocked.saved != g_unitsInStock) {
        throw AppError(5, QStringLiteral("LoadBench"),
                       QStringLiteral("%1 units of %2 stocked").arg(stocked.saved).arg(g_unitsInStock));
    }
    db->Close();
}
// The latency run's tables of the engine layer's own, and their rows before it.
void makeEngineStore(const Settings& settings)
{
    dao::server::PostgresConnection::prepareShopDatabase(settings);
    auto db = dao::Database::openServer(settings, ShopDatabase::Data);
    exec(*db, QStringLiteral("CREATE TABLE tblCounters (CounterName TEXT(20) PRIMARY KEY, LastNum LONG)"));
    for (const char* name : {"Order"}) {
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
    QList<QVariantList> units;
    for (int i = 1; i <= g_unitsInStock; ++i) {
        units.append({QStringLiteral("SN%1").arg(i, 9, 10, QLatin1Char('0')), QStringLiteral("In stock"),
                      QVariant::fromValue(Currency::fromRaw(995000))});
    }
    db->ExecuteEachByPosition(QStringLiteral("INSERT INTO tblInventory (SerialNum, Status, Received, Cost) "
                                             "VALUES (?, ?, #2026-01-05#, ?)"),
                              units);
    db->Close();
}

// An order's save through the engine layer alone, for the latency run: the
// number drawn, two to four units taken from stock with their lines, the order.
class EngineOrders {
public:
    EngineOrders(int station, const Settings& settings, QTextStream& log)
        : m_station(station), m_log(log), m_random(quint32(station) * 7919u + 17u)
    {
        m_db = dao::Database::openServer(settings, ShopDatabase::Data);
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

    int m_station;
    QTextStream& m_log;
    QRandomGenerator m_random;
    std::shared_ptr<dao::Database> m_db;
};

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
    const auto measure = [&](const QString& what, const std::function<void()>& action, int rounds = 5) {
        // The best of five: a moment of the machine's own is not the network's.
        Taken best;
        for (int round = 0; round < rounds; ++round) {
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
    const qint64 stored = db->firstValue(QStringLiteral("SELECT Max(OrderNum) FROM tblOrders"))->toLongLong();
    const auto openOrder = [&] {
        auto header = db->OpenRecordset(QStringLiteral("SELECT * FROM tblOrders WHERE OrderNum = :o"), dao::dbOpenDynaset, 0,
                                        values({{"o", stored}}));
        header->Fields(QStringLiteral("CustName")).Value();
        auto lines = db->OpenRecordset(QStringLiteral("SELECT * FROM tblOrderDetail WHERE OrderNum = :o ORDER BY DetailID"),
                                       dao::dbOpenDynaset, dao::dbSeeChanges, values({{"o", stored}}));
        for (; !lines->EOF_(); lines->MoveNext()) { lines->Fields(QStringLiteral("Price")).Value(); }
        // As the window fills them: read together, then each opened in its turn.
        QStringList statements;
        for (const WindowList& list : kWindowLists) { statements.append(QString::fromLatin1(list.sql)); }
        const dao::ListsTogether together(db, statements);
        for (const WindowList& list : kWindowLists) {
            auto rs = db->OpenRecordset(QString::fromLatin1(list.sql), dao::dbOpenSnapshot);
            for (; !rs->EOF_(); rs->MoveNext()) { rs->Fields(1).Value(); }
        }
    };
    // The first opening on the connection, which reads what it learns of the tables.
    measure(QStringLiteral("order window's first"), openOrder, 1);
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
    measure(QStringLiteral("order window's opening"), openOrder);
    db->Close();
    EngineOrders station(1, through, log);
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
        makeEngineStore(settings);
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


// One workstation's day, until `until`, through the windows and the rules of
// the program on the shop its global data object opened. Every save the
// program told as made is written to `log`, with the time each action took;
// a save refused (a message shown, a lock not had in time, a unit another
// workstation took meanwhile) is written down as refused: the person is told
// and does it again, and nothing of it was saved.
class Workstation {
public:
    Workstation(int station, QTextStream& log)
        : m_station(station), m_log(log), m_random(quint32(station) * 7919u + 17u),
          m_data(gclsData->dbData()), m_system(gclsData->dbSystem())
    {
    }

    void run(qint64 until)
    {
        while (QDateTime::currentMSecsSinceEpoch() < until) {
            const int pick = int(m_random.bounded(100));
            QElapsedTimer timer;
            timer.start();
            const char* kind = "";
            m_messages.clear();
            try {
                if (pick < 35) {
                    kind = "save:order";
                    saveOrder();
                } else if (pick < 43) {
                    kind = "save:payout";
                    payInstaller();
                } else if (pick < 46 && (!g_statementsAtOne || m_station == 1)) {
                    kind = "save:statement";
                    reconcileStatement();
                } else if (pick < 50) {
                    kind = "save:receiving";
                    receive();
                } else if (pick < 65) {
                    kind = "save:check-out";
                    checkOutAndBack();
                } else if (pick < 85) {
                    kind = "list:listing";
                    listing();
                } else {
                    kind = "list:search";
                    search();
                }
                m_log << "time " << kind << ' ' << timer.nsecsElapsed() / 1000 << '\n';
            } catch (const AppError& e) {
                m_log << "refused " << e.number() << ' ' << e.description().left(120).simplified() << '\n';
            } catch (const std::exception& e) {
                m_log << "refused 0 " << QString::fromUtf8(e.what()).left(120).simplified() << '\n';
            }
            // What the windows told the person: an error box is a refusal of its own.
            for (const ShownMessage& m : m_messages.shown()) {
                m_log << "told " << m.text.left(120).simplified() << '\n';
            }
        }
        m_log.flush();
    }

private:
    // A new order of a new customer, saved in the order window, then one to
    // three receiver lines, each in an equipment line window of its own that
    // takes a unit of the stock by its card number.
    void saveOrder()
    {
        frmOrderNew order;
        order.setDataDatabase(m_data);
        order.setSystemDatabase(m_system);
        order.setLocationNum(kLocation);
        order.setOrderNum(-1);
        order.setCustomerType(0);
        order.setPushedButton(0);
        order.Display();
        const int n = ++m_orders;
        order.customerPage().txtLastName->setText(QStringLiteral("Station%1").arg(m_station));
        order.customerPage().txtFirstName->setText(QStringLiteral("Ann%1").arg(n));
        order.customerPage().txtAddr1->setText(QStringLiteral("%1 Oak Ave").arg(n));
        order.customerPage().txtCity->setText(QStringLiteral("Brooklyn"));
        order.customerPage().txtZip->setText(QStringLiteral("11201"));
        order.customerPage().cboState->setValue(QStringLiteral("NY"));
        order.customerPage().cboCounty->setValue(1);
        order.customerPage().txtHomePhone->setText(QStringLiteral("(718) 555-0101"));
        order.customerPage().cboDwellingType->setValue(2);
        order.customerPage().cboSalesmanCode->setValue(QStringLiteral("S1"));
        order.customerPage().txtComments->setPlainText(QStringLiteral("Call first"));
        order.infoPage().txtPromoID->setText(QString::number(kPromotion));
        order.infoPage().txtPromoName->setText(QStringLiteral("PROMO4"));
        order.infoPage().cboProgrammingProviderID->setValue(kProvider);
        // Installed today by one of the installers paid in the day, as the
        // promotion's lookup marks an installation.
        order.dbPromotionTypeID->setText(QStringLiteral("3"));
        order.installationPage().cboInstaller->setValue(kFirstInstaller + 1 + int(m_random.bounded(kPaidInstallers)));
        order.installationPage().datInstallationDate->setDate(kToday);
        order.installationPage().chkInstallationCompleted->setChecked(true);
        // Activated today, and the provider pays for it.
        order.installationPage().chkActivationCompleted->setChecked(true);
        order.installationPage().datActivationDate->setDate(kToday);
        order.incomePage().chkCommissionPayingOrder->setChecked(true);
        // The provider's income for the installation, as the promotion's pick fills it in.
        order.amountBox(QStringLiteral("IncomeInstallationPrimary"))
            ->setValue(QVariant::fromValue(*Currency::parse(QStringLiteral("20.00"))));
        // The receivers the person sells, as typed on the order before their lines.
        const int lines = 1 + int(m_random.bounded(3));
        order.infoPage().txtReceivers->setText(QString::number(lines));
        QElapsedTimer saving;
        saving.start();
        order.cmdNew()->click();
        // The order window's save alone (its customer and header), beside the whole order with its lines.
        m_log << "time part:order-window-save " << saving.nsecsElapsed() / 1000 << '\n';
        if (order.PushedButton() != 1) { throw AppError(0, QStringLiteral("order"), QStringLiteral("not saved")); }
        const qint32 orderNum = order.OrderNum();
        const qint32 custNum = order.customerPage().txtCustNum->text().toInt();
        m_log << "order " << orderNum << ' ' << custNum << '\n';
        int saved = 0;
        for (int i = 0; i < lines; ++i) { saved += addLine(custNum, orderNum); }
        // The provider's income of the receivers, worked out in the order
        // window once every receiver typed is on the order.
        if (saved == lines) {
            // Asked whether to work it out again (the first save worked it out with no receiver yet): yes.
            m_messages.queueAnswer(MsgAnswer::Yes);
            order.cmdCalcIncomeIn_Click();
        }
    }

    // A unit of the stock at the start or of a delivery, by its card number,
    // on a line of the order; told saved when the window saved it.
    bool addLine(qint32 custNum, qint32 orderNum)
    {
        const int item = 1 + int(m_random.bounded(g_unitsInStock));
        const QString card = stockCard(item);
        qsizetype told = 0;
        const bool saved = bench::addEquipmentLine(
            m_data, {kLocation, custNum, orderNum, kPromotion, kProvider}, card, kToday, [&](frmEquipmentAdd& line) {
                told = m_messages.shown().size();
                // A receiver of the shop's model, picked as the person picks it.
                line.cboProductTypeCode->setValue(QStringLiteral("REC"));
                line.cboProductTypeCode_Click();
                line.cboModelNumber->setValue(QStringLiteral("DX-1"));
            });
        if (saved && m_messages.shown().size() == told) {
            m_log << "line " << orderNum << ' ' << card << '\n';
            return true;
        }
        return false;
    }

    // An installer's orders installed by today paid in the payout window: the
    // installer picked, the period's end set, every order listed ticked with
    // Select All, Pay pressed. Another workstation may be paying the same
    // orders: the window then refuses the payout and tells the person. A
    // payout told saved is written down with the orders the window shows it
    // holds and the count it shows.
    void payInstaller()
    {
        frmPayInstallerAdd w;
        w.setDataDatabase(m_data);
        w.setKeyValue(QStringLiteral("LocationNum"), kLocation);
        w.setKeyValue(QStringLiteral("PayoutInstallerNum"), -1);
        w.setPushedButton(0);
        w.Display();
        w.cboPayee->setValue(kFirstInstaller + 1 + int(m_random.bounded(kPaidInstallers)));
        w.datPeriodEndingDate->setDate(kToday);
        if (!w.gridTable()->hasRows()) { return; }
        w.cmdSelectAll->click();
        const qsizetype told = m_messages.shown().size();
        w.cmdNew()->click();
        if (m_messages.shown().size() != told || w.PushedButton() != 1) { return; }
        m_log << "payout " << w.payoutNumber() << ' ' << w.dbNumberofInstallations->text();
        if (const auto rows = w.gridTable()->recordset()) {
            for (const payouts::OrderKey& key : payouts::orderKeys(*rows)) { m_log << ' ' << key.order; }
        }
        m_log << '\n';
    }

    // The provider's statement of installations paid, as its file comes: the
    // primary receivers of up to eight orders saved so far (from a place of
    // the list of the workstation's own, so that two statements often pay the
    // same receivers) and one receiver the shop never sold. Imported with the
    // shop's template into a payment batch, then reconciled as the batch's
    // Auto Rex does. Each statement is told with its batch and its lines, and
    // each pass of the reconciliation with what it paid.
    void reconcileStatement()
    {
        const qint64 last = m_data->firstValue(QStringLiteral("SELECT Max(OrderNum) FROM tblOrderDetail"))
                                .value_or(QVariant()).toLongLong();
        const qint64 from = 1 + qint64(m_random.bounded(quint32(std::max<qint64>(1, last))));
        auto paid = m_data->OpenRecordset(QStringLiteral("SELECT TOP 8 SerialNumber, CardNumber FROM tblOrderDetail "
                                                         "WHERE OrderNum >= :from AND ReceiverLineNumber = 1 "
                                                         "AND CardNumber Is Not Null ORDER BY OrderNum"),
                                          dao::dbOpenSnapshot, 0, values({{"from", from}}));
        const QString day = kToday.toString(QStringLiteral("MM/dd/yyyy"));
        QStringList lines{QStringLiteral("CA Number,Receiver,Payment Type,Period Ending,Total Paid,Payment Date")};
        for (; !paid->EOF_(); paid->MoveNext()) {
            lines << QStringLiteral("%1,%2,QFPI,%3,20.00,%3")
                         .arg(paid->Fields(1).Value().toString(), paid->Fields(0).Value().toString(), day);
        }
        const int statement = ++m_statements;
        lines << QStringLiteral("XC%1-%2,XS%1-%2,QFPI,%3,20.00,%3").arg(m_station).arg(statement).arg(day);
        const QString path = m_files.filePath(QStringLiteral("statement%1.csv").arg(statement));
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly)) { throw AppError(53, QStringLiteral("statement"), path); }
            file.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
        }
        downloads::ImportRequest request;
        request.templateName = QStringLiteral("MIDSTATE");
        request.fileName = path;
        request.providerId = kProvider;
        request.providerDescription = QStringLiteral("Skyward");
        request.enteredBy = gsUserID;
        const downloads::ImportResult imported = downloads::PaymentImport(*m_data).Import(request);
        if (!imported.imported) {
            throw AppError(0, QStringLiteral("statement"), QStringLiteral("not imported: %1 bad lines").arg(imported.badLines.size()));
        }
        m_log << "statement " << imported.batchPaymentNum << ' ' << imported.rows << '\n';
        reconciliation::AutoRexRun rex(m_data, {});
        const qsizetype told = m_messages.shown().size();
        // A run that another workstation held up too long says so; the person
        // runs the batch again, as told (the passes it did stay done).
        for (int attempt = 1;; ++attempt) {
            try {
                rex.run(kProvider, QVariant(), double(imported.batchPaymentNum), QStringLiteral("Skyward"), 5);
                break;
            } catch (const reconciliation::AutoRexHeldElsewhere& e) {
                if (attempt == 5) { throw; }
                m_log << "refused " << e.number() << ' ' << e.description().left(120).simplified() << '\n';
            }
        }
        for (const reconciliation::AutoRexPass& pass : rex.passes()) {
            m_log << "rex " << imported.batchPaymentNum << ' ' << pass.incomePaymentNum << ' ' << pass.installations << ' '
                  << pass.statementRows << ' ' << pass.unmatchedRows << '\n';
        }
        // The run's closing summary is what the person reads; any other box is kept.
        const QList<ShownMessage> shown = m_messages.shown();
        if (shown.size() == told + 1 && (shown.last().title == QLatin1String("Automatic Reconciliation:")
                                        || shown.last().title == QLatin1String("Missing Equipment Report Generated:"))) {
            m_messages.clear();
        }
    }

    // A delivery scanned in through the receiving pass: ten units whose
    // numbers other workstations may be scanning from the same delivery.
    void receive()
    {
        QList<inventory::ScanRow> rows;
        const int first = 1 + int(m_random.bounded(kDeliverySerials - kUnitsPerDelivery));
        for (int i = first; i < first + kUnitsPerDelivery; ++i) { rows.append(scanned(deliverySerial(i), deliveryCard(i))); }
        const inventory::ReceivingOutcome outcome =
            inventory::receiveScannedRows(*m_data, purchaseOrder(100 + m_station), receiverModel(), 2, rows, kToday);
        QSet<QString> refused;
        for (const inventory::ErrorLine& e : outcome.refused) { refused.insert(e.serial); }
        m_log << "received";
        for (const inventory::ScanRow& row : rows) {
            const QString serial = row.value(inventory::kSerialNumberColumn);
            if (!refused.contains(serial)) { m_log << ' ' << serial; }
        }
        m_log << '\n';
    }

    // Units of the stock scanned out to an installer on a batch of the
    // counter's, then scanned back in: the same units other workstations may
    // be scanning or selling.
    void checkOutAndBack()
    {
        qint32 batch = 0;
        {
            dao::Transaction numbering(*m_data);
            batch = static_cast<qint32>(GetNextID(*m_data, QStringLiteral("tblUniqueID"), QStringLiteral("InvCheckOutNum")));
            numbering.commit();
        }
        m_log << "batch " << batch << '\n';
        QList<inventory::ScanRow> rows;
        for (int i = 0; i < kUnitsPerCheckOut; ++i) {
            rows.append({{inventory::kSerialNumberColumn, stockSerial(1 + int(m_random.bounded(g_unitsInStock)))}});
        }
        const inventory::CheckOutBatch out{batch, kFirstInstaller + 1 + int(m_random.bounded(kInstallers)), kToday};
        inventory::checkOutScannedRows(*m_data, 3, out, rows);
        inventory::checkInScannedRows(*m_data, 3, kToday, rows);
    }

    // The order listing as it opens: its first screen.
    void listing()
    {
        frmOrderLst w;
        w.setDataDatabase(m_data);
        w.Load();
        auto* model = w.model();
        for (int r = 0; r < std::min(kScreen, model->rowCount()); ++r) { model->index(r, 3).data(); }
    }

    // The order listing searched by the customer's last name, as typed.
    void search()
    {
        frmOrderLst w;
        w.setDataDatabase(m_data);
        w.Load();
        const QString typed = QStringLiteral("Station%1").arg(1 + m_random.bounded(8));
        ListingWindow::setSearchRunner([&typed](frmSearch& dialog) {
            dialog.cboSearchBy()->setValue(QStringLiteral("LastName"));
            dialog.txtSearchValue()->setText(typed);
            dialog.findChild<QPushButton*>(QStringLiteral("cmdFilter"))->click();
        });
        w.cmdSearch_Click();
        ListingWindow::setSearchRunner({});
        auto* model = w.model();
        for (int r = 0; r < std::min(kScreen, model->rowCount()); ++r) { model->index(r, 3).data(); }
    }

    int m_station;
    QTextStream& m_log;
    QRandomGenerator m_random;
    std::shared_ptr<dao::Database> m_data;
    std::shared_ptr<dao::Database> m_system;
    ScopedScriptedMessages m_messages;
    int m_orders = 0;
    int m_statements = 0;
    QTemporaryDir m_files;
};

struct Figures {
    std::map<QString, std::vector<qint64>> micros;
    long refused = 0;
    std::map<long, long> refusedBy;
    long told = 0;
    std::map<QString, long> toldBy;
    qsizetype payouts = 0;
    qsizetype paidOrders = 0;
    qsizetype statements = 0;
    qint64 linesPaid = 0;
    // What the reconciliation passes told: statement lines read, paid, found no receiver.
    qint64 rexRead = 0;
    qint64 rexPaid = 0;
    qint64 rexUnmatched = 0;
};

double percentile(std::vector<qint64> v, double p)
{
    if (v.empty()) { return 0; }
    std::sort(v.begin(), v.end());
    const std::size_t at = std::min(v.size() - 1, std::size_t(p * double(v.size())));
    return double(v[at]) / 1000.0;
}

// Checks the shop's tables against what the workstations wrote down; the
// broken invariants, one a line. `counters`: the counters' last numbers
// before the day.
QStringList check(const Settings& settings, const QStringList& logs, const QHash<QString, qint64>& counters,
                  Figures* figures)
{
    QStringList broken;
    QHash<qint64, int> orderSaves;      // order number -> times told saved
    QHash<qint64, qint64> orderCustomer;
    QHash<qint64, int> customerOrders;  // customer number -> orders told
    QHash<QString, qint64> cardOrder;   // card number -> order told
    QHash<qint64, int> batches;
    QSet<QString> received;
    QHash<qint64, int> payoutSaves;               // payout number -> times told saved
    QHash<qint64, QSet<qint64>> payoutOrders;     // payout number -> the orders it showed
    QHash<qint64, qint64> payoutCount;            // payout number -> "# of Installs" shown
    QHash<qint64, qint64> orderPayout;            // order number -> the payout told paying it
    QHash<qint64, int> statementSaves;            // payment batch -> times told imported
    QHash<qint64, qint64> statementRows;          // payment batch -> its lines told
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
            } else if (f[0] == QLatin1String("told")) {
                ++figures->told;
                ++figures->toldBy[line.mid(5).left(70)];
            } else if (f[0] == QLatin1String("order")) {
                const qint64 order = f[1].toLongLong();
                ++orderSaves[order];
                orderCustomer[order] = f[2].toLongLong();
                ++customerOrders[f[2].toLongLong()];
            } else if (f[0] == QLatin1String("line")) {
                if (cardOrder.contains(f[2])) {
                    broken << QStringLiteral("unit %1 told on orders %2 and %3").arg(f[2]).arg(cardOrder[f[2]]).arg(f[1]);
                }
                cardOrder[f[2]] = f[1].toLongLong();
            } else if (f[0] == QLatin1String("payout")) {
                const qint64 payout = f[1].toLongLong();
                ++payoutSaves[payout];
                payoutCount[payout] = f[2].toLongLong();
                for (const QString& o : f.mid(3)) {
                    const qint64 order = o.toLongLong();
                    if (orderPayout.contains(order)) {
                        broken << QStringLiteral("order %1 told paid by payouts %2 and %3")
                                      .arg(order).arg(orderPayout[order]).arg(payout);
                    }
                    orderPayout[order] = payout;
                    payoutOrders[payout].insert(order);
                }
            } else if (f[0] == QLatin1String("statement")) {
                ++statementSaves[f[1].toLongLong()];
                statementRows[f[1].toLongLong()] = f[2].toLongLong();
            } else if (f[0] == QLatin1String("rex")) {
                figures->rexPaid += f[3].toLongLong();
                figures->rexRead += f[4].toLongLong();
                figures->rexUnmatched += f[5].toLongLong();
            } else if (f[0] == QLatin1String("batch")) {
                ++batches[f[1].toLongLong()];
            } else if (f[0] == QLatin1String("received")) {
                for (const QString& serial : f.mid(1)) {
                    if (received.contains(serial)) { broken << QStringLiteral("unit %1 told received twice").arg(serial); }
                    received.insert(serial);
                }
            }
        }
    }
    for (auto* told : {&orderSaves, &customerOrders, &batches, &payoutSaves, &statementSaves}) {
        for (auto it = told->cbegin(); it != told->cend(); ++it) {
            if (it.value() > 1) { broken << QStringLiteral("number %1 given to %2 saves").arg(it.key()).arg(it.value()); }
        }
    }

    auto db = dao::Database::openServer(settings, ShopDatabase::Data);
    const auto scalar = [&](const QString& sql, const QVariantMap& params = {}) {
        return db->firstValue(sql, params).value_or(QVariant()).toLongLong();
    };
    // Each counter's numbers: one to each save told, none skipped.
    const auto counterNow = [&](const char* code) {
        return scalar(QStringLiteral("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = :c"), values({{"c", code}}));
    };
    const std::pair<const char*, qsizetype> drawn[] = {
        {"OrderNum", orderSaves.size()}, {"CustNum", customerOrders.size()}, {"InvCheckOutNum", batches.size()},
        {"PayoutInstallerNum", payoutSaves.size()}};
    for (const auto& [code, saves] : drawn) {
        const qint64 used = counterNow(code) - counters.value(QString::fromLatin1(code));
        if (used != saves) {
            broken << QStringLiteral("counter %1 moved by %2 for %3 saves told").arg(QLatin1String(code)).arg(used).arg(saves);
        }
    }
    // Every order told saved there once, with its customer; none there untold.
    QHash<qint64, qint64> ordersThere;
    auto orders = db->OpenRecordset(QStringLiteral("SELECT h.OrderNum, h.CustNum, (SELECT Count(*) FROM tblCustomers c "
                                                   "WHERE c.LocationNum = h.LocationNum AND c.CustNum = h.CustNum) "
                                                   "FROM tblOrderHeader h WHERE h.LocationNum = :l"),
                                    dao::dbOpenSnapshot, 0, values({{"l", kLocation}}));
    for (; !orders->EOF_(); orders->MoveNext()) {
        const qint64 order = orders->Fields(0).Value().toLongLong();
        ordersThere[order] = orders->Fields(1).Value().toLongLong();
        if (orders->Fields(2).Value().toInt() != 1) { broken << QStringLiteral("order %1 without its one customer").arg(order); }
        if (!orderSaves.contains(order)) { broken << QStringLiteral("order %1 there but never told saved").arg(order); }
    }
    for (auto it = orderSaves.cbegin(); it != orderSaves.cend(); ++it) {
        if (!ordersThere.contains(it.key())) { broken << QStringLiteral("order %1 lost").arg(it.key()); }
        else if (ordersThere[it.key()] != orderCustomer[it.key()]) {
            broken << QStringLiteral("order %1 told for customer %2, there for %3")
                          .arg(it.key()).arg(orderCustomer[it.key()]).arg(ordersThere[it.key()]);
        }
    }
    // Every unit on at most one line, assigned to that line's order; every
    // line told saved there.
    if (const qint64 twice = scalar(QStringLiteral("SELECT Count(*) FROM (SELECT CardNumber FROM tblOrderDetail "
                                                   "WHERE CardNumber Is Not Null GROUP BY CardNumber HAVING Count(*) > 1) AS t"))) {
        broken << QStringLiteral("%1 units on more than one order line").arg(twice);
    }
    QHash<QString, qint64> linesThere;
    auto lines = db->OpenRecordset(QStringLiteral("SELECT d.CardNumber, d.OrderNum, i.OrderNum, i.AssignedToCustomer "
                                                  "FROM tblOrderDetail d LEFT JOIN tblInventory i ON i.CardNumber = d.CardNumber "
                                                  "WHERE d.CardNumber Is Not Null"),
                                   dao::dbOpenSnapshot);
    for (; !lines->EOF_(); lines->MoveNext()) {
        const QString card = lines->Fields(0).Value().toString();
        const qint64 order = lines->Fields(1).Value().toLongLong();
        linesThere[card] = order;
        if (lines->Fields(2).Value().toLongLong() != order || lines->Fields(3).Value().toInt() == 0) {
            broken << QStringLiteral("unit %1 on a line of order %2 but assigned to %3").arg(card).arg(order)
                          .arg(lines->Fields(2).Value().toLongLong());
        }
        if (cardOrder.value(card, -1) != order) {
            broken << QStringLiteral("unit %1 on order %2, told %3").arg(card).arg(order).arg(cardOrder.value(card, -1));
        }
    }
    for (auto it = cardOrder.cbegin(); it != cardOrder.cend(); ++it) {
        if (!linesThere.contains(it.key())) { broken << QStringLiteral("line of unit %1 lost").arg(it.key()); }
    }
    if (const qint64 assigned = scalar(QStringLiteral("SELECT Count(*) FROM tblInventory WHERE AssignedToCustomer <> 0"));
        assigned != linesThere.size()) {
        broken << QStringLiteral("%1 units assigned, %2 on lines").arg(assigned).arg(linesThere.size());
    }
    // Every payout told saved there with the count it showed and the orders it
    // listed, each order stamped by it alone; no payout and no stamp untold.
    QHash<qint64, qint64> payoutsThere;
    auto payouts = db->OpenRecordset(QStringLiteral("SELECT PayoutInstallerNum, NumberofInstallations FROM tblPayoutInstaller "
                                                    "WHERE LocationNum = :l"),
                                     dao::dbOpenSnapshot, 0, values({{"l", kLocation}}));
    for (; !payouts->EOF_(); payouts->MoveNext()) {
        const qint64 payout = payouts->Fields(0).Value().toLongLong();
        payoutsThere[payout] = payouts->Fields(1).Value().toLongLong();
        if (!payoutSaves.contains(payout)) { broken << QStringLiteral("payout %1 there but never told saved").arg(payout); }
    }
    QHash<qint64, QSet<qint64>> stampedThere;
    auto stamped = db->OpenRecordset(QStringLiteral("SELECT OrderNum, PayoutInstallerNum FROM tblOrderHeader "
                                                    "WHERE LocationNum = :l AND PayoutInstallerNum >= 1"),
                                     dao::dbOpenSnapshot, 0, values({{"l", kLocation}}));
    for (; !stamped->EOF_(); stamped->MoveNext()) {
        const qint64 order = stamped->Fields(0).Value().toLongLong();
        const qint64 payout = stamped->Fields(1).Value().toLongLong();
        stampedThere[payout].insert(order);
        if (orderPayout.value(order, -1) != payout) {
            broken << QStringLiteral("order %1 stamped by payout %2, told %3").arg(order).arg(payout).arg(orderPayout.value(order, -1));
        }
    }
    for (auto it = payoutSaves.cbegin(); it != payoutSaves.cend(); ++it) {
        const qint64 payout = it.key();
        if (!payoutsThere.contains(payout)) {
            broken << QStringLiteral("payout %1 lost").arg(payout);
            continue;
        }
        if (payoutsThere[payout] != payoutCount[payout] || payoutCount[payout] != payoutOrders[payout].size()) {
            broken << QStringLiteral("payout %1 showed %2 orders of %3 listed, holds %4")
                          .arg(payout).arg(payoutCount[payout]).arg(payoutOrders[payout].size()).arg(payoutsThere[payout]);
        }
        if (stampedThere.value(payout) != payoutOrders.value(payout)) {
            broken << QStringLiteral("payout %1 stamps %2 orders, told %3")
                          .arg(payout).arg(stampedThere.value(payout).size()).arg(payoutOrders.value(payout).size());
        }
    }
    // Every statement told imported there with each of its lines once, and
    // no batch untold.
    QHash<qint64, qint64> batchesThere;
    auto batchRows = db->OpenRecordset(QStringLiteral("SELECT p.BatchPaymentNum, (SELECT Count(*) FROM tblPaymentsDishNetwork s "
                                                      "WHERE s.BatchPaymentNum = p.BatchPaymentNum) FROM tblPayments p"),
                                       dao::dbOpenSnapshot);
    for (; !batchRows->EOF_(); batchRows->MoveNext()) {
        const qint64 batch = batchRows->Fields(0).Value().toLongLong();
        batchesThere[batch] = batchRows->Fields(1).Value().toLongLong();
        if (!statementSaves.contains(batch)) { broken << QStringLiteral("payment batch %1 there but never told imported").arg(batch); }
    }
    for (auto it = statementRows.cbegin(); it != statementRows.cend(); ++it) {
        if (!batchesThere.contains(it.key())) {
            broken << QStringLiteral("statement of batch %1 lost").arg(it.key());
        } else if (batchesThere[it.key()] != it.value()) {
            broken << QStringLiteral("statement of batch %1: %2 lines there, %3 told").arg(it.key()).arg(batchesThere[it.key()]).arg(it.value());
        }
    }
    // The reconciliation: one income payment of the provider, period and
    // category; each holding the count and the sum of the statement lines
    // that pay the receiver lines stamped paid by it; every line stamped paid
    // by a payment that is there, for a receiver a statement paid.
    if (const qint64 twice = scalar(QStringLiteral("SELECT Count(*) FROM (SELECT ProgrammingProviderID, PeriodEndingDate, "
                                                   "CategoryCode FROM tblIncomePayments GROUP BY ProgrammingProviderID, "
                                                   "PeriodEndingDate, CategoryCode HAVING Count(*) > 1) AS t"))) {
        broken << QStringLiteral("%1 income payments of one provider, period and category stored twice").arg(twice);
    }
    qint64 linesPaid = 0;
    auto incomePayments = db->OpenRecordset(QStringLiteral("SELECT IncomePaymentNum, NumberofInstallations FROM tblIncomePayments"),
                                            dao::dbOpenSnapshot);
    for (; !incomePayments->EOF_(); incomePayments->MoveNext()) {
        const qint64 payment = incomePayments->Fields(0).Value().toLongLong();
        const qint64 counted = incomePayments->Fields(1).Value().toLongLong();
        const QVariantMap n = values({{"n", payment}});
        const qint64 stamped = scalar(QStringLiteral("SELECT Count(*) FROM tblOrderDetail WHERE dIncomeInstallationNum = :n "
                                                     "AND dIncomeInstallationPaid = True"), n);
        linesPaid += stamped;
        // A receiver the provider paid on two statements of the period is paid twice.
        const QString matched = QStringLiteral("FROM tblPaymentsDishNetwork s INNER JOIN tblOrderDetail d ON s.CANum = d.CardNumber "
                                               "AND s.ReceiverSerialNum = d.SerialNumber WHERE d.dIncomeInstallationNum = :n "
                                               "AND d.dIncomeInstallationPaid = True AND s.PaymentType = 'QFPI'");
        const qint64 statementLines = scalar(QStringLiteral("SELECT Count(*) ") + matched, n);
        if (statementLines != counted) {
            broken << QStringLiteral("income payment %1 counts %2 statement lines, %3 pay the lines stamped by it")
                          .arg(payment).arg(counted).arg(statementLines);
        }
        if (stamped > 0 && scalar(QStringLiteral("SELECT Count(*) FROM tblIncomePayments p WHERE p.IncomePaymentNum = :n AND "
                                                 "p.Commission = (SELECT Sum(s.TotalPaid) ") + matched + u')', n) != 1) {
            broken << QStringLiteral("income payment %1: its commission is not the sum of the statement lines paying its lines")
                          .arg(payment);
        }
    }
    if (const qint64 stray = scalar(QStringLiteral("SELECT Count(*) FROM tblOrderDetail d WHERE d.dIncomeInstallationPaid = True "
                                                   "AND NOT EXISTS (SELECT 1 FROM tblIncomePayments p "
                                                   "WHERE p.IncomePaymentNum = d.dIncomeInstallationNum)"))) {
        broken << QStringLiteral("%1 receiver lines stamped paid by no income payment there").arg(stray);
    }
    if (const qint64 unpaid = scalar(QStringLiteral("SELECT Count(*) FROM tblOrderDetail d WHERE d.dIncomeInstallationPaid = True "
                                                    "AND NOT EXISTS (SELECT 1 FROM tblPaymentsDishNetwork s "
                                                    "WHERE s.CANum = d.CardNumber AND s.ReceiverSerialNum = d.SerialNumber)"))) {
        broken << QStringLiteral("%1 receiver lines stamped paid that no statement pays").arg(unpaid);
    }
    figures->statements = statementSaves.size();
    figures->linesPaid = linesPaid;
    figures->payouts = payoutSaves.size();
    figures->paidOrders = orderPayout.size();
    // Every unit received there once, and only those.
    if (const qint64 twice = scalar(QStringLiteral("SELECT Count(*) FROM (SELECT SerialNumber FROM tblInventory "
                                                   "GROUP BY SerialNumber HAVING Count(*) > 1) AS t"))) {
        broken << QStringLiteral("%1 serial numbers stored twice").arg(twice);
    }
    const qint64 deliveredThere = scalar(QStringLiteral("SELECT Count(*) FROM tblInventory WHERE SerialNumber Like 'DL*'"));
    if (deliveredThere != received.size()) {
        broken << QStringLiteral("received units there: %1, told: %2").arg(deliveredThere).arg(received.size());
    }
    for (const QString& serial : received) {
        if (scalar(QStringLiteral("SELECT Count(*) FROM tblInventory WHERE SerialNumber = :s"), values({{"s", serial}})) != 1) {
            broken << QStringLiteral("received unit %1 lost").arg(serial);
        }
    }
    db->Close();
    return broken;
}

// The counters' last numbers.
QHash<QString, qint64> countersNow(const Settings& settings)
{
    auto db = dao::Database::openServer(settings, ShopDatabase::Data);
    QHash<QString, qint64> out;
    for (auto rs = db->OpenRecordset(QStringLiteral("SELECT UniqueIDCode, LastID FROM tblUniqueID"), dao::dbOpenSnapshot);
         !rs->EOF_(); rs->MoveNext()) {
        out.insert(rs->Fields(0).Value().toString(), rs->Fields(1).Value().toLongLong());
    }
    db->Close();
    return out;
}

int runWorkstation(const QStringList& args)
{
    // station host port database role data system contracts until log units
    Settings s;
    s.host = args[1];
    s.port = args[2].toInt();
    s.database = args[3];
    s.role = args[4];
    s.sslMode = QStringLiteral("disable");
    s.dataSchema = args[5];
    s.systemSchema = args[6];
    s.contractsSchema = args[7];
    g_unitsInStock = args[10].toInt();
    g_statementsAtOne = args.value(11) == QLatin1String("1");
    QFile file(args[9]);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) { return 2; }
    QTextStream log(&file);
    // As the program starts: the schema check installed, the shop's data
    // opened by the global data object, the user logged in.
    schema::installSchemaCheck();
    gsUserID = QStringLiteral("STATION%1").arg(args[0]);
    gsDefaultStateCode = QStringLiteral("NY");
    try {
        gclsData = std::make_shared<clsData>();
        gclsData->useServer(s);
        gclsData->dbOpenODBC();
        Workstation station(args[0].toInt(), log);
        station.run(args[8].toLongLong());
    } catch (const AppError& e) {
        std::fprintf(stderr, "workstation %s: %ld %s\n", qPrintable(args[0]), e.number(), qPrintable(e.description()));
        gclsData.reset();
        return 3;
    }
    gclsData.reset();
    return 0;
}

// Whether --benchmark_filter names the run `name`, as Google Benchmark reads
// it: "all" (or nothing) names every run, a leading "-" names every run the
// rest does not find.
bool filterNames(QString filter, const QString& name)
{
    if (filter.isEmpty() || filter == QLatin1String("all")) { return true; }
    const bool negative = filter.startsWith(QLatin1Char('-'));
    if (negative) { filter.remove(0, 1); }
    const QRegularExpression expression(filter);
    if (!expression.isValid()) {
        std::fprintf(stderr, "Could not compile benchmark re: %s\n", qPrintable(expression.errorString()));
        std::exit(1);
    }
    return expression.match(name).hasMatch() != negative;
}

} // namespace

int main(int argc, char** argv)
{
    // A workstation shows its windows on no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VessamarConsulting"));
    QCoreApplication::setApplicationName(QStringLiteral("Quenzar"));
    registerCurrencyMetaType();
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
                      QStringLiteral("3000")});
    parser.addOption({QStringLiteral("statements-at-one"), QStringLiteral("Only the first workstation takes statements in.")});
    parser.addOption({QStringLiteral("latency"), QStringLiteral("One workstation's waits at 0 and 5 ms instead.")});
    parser.addOption({QStringLiteral("orders"), QStringLiteral("With --latency, the orders stored before."),
                      QStringLiteral("n"), QStringLiteral("1000")});
    // As every benchmark program takes it: the run is "BM_Workstations", or
    // "BM_Latency" with --latency, and one the filter does not name makes
    // no server and no shop.
    parser.addOption({QStringLiteral("benchmark_filter"),
                      QStringLiteral("Runs the run only when this regular expression (or \"all\") finds its name; "
                                     "with a leading \"-\", only when it does not."),
                      QStringLiteral("regex"), QStringLiteral("all")});
    parser.process(app);
    const QString run = parser.isSet(QStringLiteral("latency")) ? QStringLiteral("BM_Latency") : QStringLiteral("BM_Workstations");
    if (!filterNames(parser.value(QStringLiteral("benchmark_filter")), run)) {
        std::fprintf(stderr, "Failed to match any benchmarks against regex: %s\n",
                     qPrintable(parser.value(QStringLiteral("benchmark_filter"))));
        return 0;
    }
    if (parser.isSet(QStringLiteral("latency"))) {
        // The latency run's own tables hold the stock it always held.
        g_unitsInStock = parser.isSet(QStringLiteral("units")) ? parser.value(QStringLiteral("units")).toInt() : 100000;
        return runLatency(parser.value(QStringLiteral("orders")).toInt());
    }
    const int stations = parser.value(QStringLiteral("workstations")).toInt();
    const int seconds = parser.value(QStringLiteral("seconds")).toInt();
    const int delay = parser.value(QStringLiteral("delay")).toInt();
    g_unitsInStock = parser.value(QStringLiteral("units")).toInt();
    g_statementsAtOne = parser.isSet(QStringLiteral("statements-at-one"));

    QString why;
    auto pg = PgCluster::startOwn(QStringLiteral("-c max_connections=%1 %2")
                                      .arg(std::max(40, 4 * stations + 10))
                                      .arg(qEnvironmentVariable("QZ_LOAD_PG_OPTIONS")),
                                  &why);
    if (!pg) {
        std::fprintf(stderr, "no PostgreSQL server: %s\n", qPrintable(why));
        return 2;
    }
    Settings settings = pg->ownerSettings(pg->createShopDatabase(QStringLiteral("load")));
    QHash<QString, qint64> counters;
    QElapsedTimer making;
    making.start();
    try {
        schema::installSchemaCheck();
        gsUserID = QStringLiteral("MANAGER");
        makeShop(settings);
        counters = countersNow(settings);
    } catch (const AppError& e) {
        std::fprintf(stderr, "the shop could not be made: %ld %s\n", e.number(), qPrintable(e.description()));
        return 2;
    }
    std::printf("a new shop with %d units in stock made in %.1f s\n", g_unitsInStock, double(making.elapsed()) / 1000.0);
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
    // The workstations start working together, once each has opened the shop.
    const qint64 until = QDateTime::currentMSecsSinceEpoch() + 1000LL * seconds;
    for (int i = 1; i <= stations; ++i) {
        logFiles << logs.filePath(QStringLiteral("station%1.log").arg(i));
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--workstation"), QString::number(i), reach.host, QString::number(reach.port),
                  reach.database, reach.role, reach.dataSchema, reach.systemSchema, reach.contractsSchema,
                  QString::number(until), logFiles.last(), QString::number(g_unitsInStock),
                  QString::number(int(g_statementsAtOne))});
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
    try {
        broken += check(settings, logFiles, counters, &figures);
    } catch (const AppError& e) {
        broken << QStringLiteral("the check failed: %1 %2").arg(e.number()).arg(e.description());
    }

    const qint64 actions = qint64(figures.micros[QStringLiteral("save")].size() + figures.micros[QStringLiteral("list")].size());
    std::printf("%d workstations, %d s, %d ms each way per packet\n", stations, seconds, delay);
    std::printf("actions: %lld (%.1f per second), refused and done again: %ld, messages shown: %ld\n",
                static_cast<long long>(actions), double(actions) / seconds, figures.refused, figures.told);
    std::printf("payouts saved: %lld, paying %lld orders\n", static_cast<long long>(figures.payouts),
                static_cast<long long>(figures.paidOrders));
    std::printf("statements imported and reconciled: %lld, receiver lines paid: %lld\n",
                static_cast<long long>(figures.statements), static_cast<long long>(figures.linesPaid));
    std::printf("reconciliation passes: statement lines read %lld, paid %lld, matching no receiver %lld\n",
                static_cast<long long>(figures.rexRead), static_cast<long long>(figures.rexPaid),
                static_cast<long long>(figures.rexUnmatched));
    for (const auto& [number, count] : figures.refusedBy) { std::printf("  refused with %ld: %ld\n", number, count); }
    for (const auto& [text, count] : figures.toldBy) { std::printf("  told %ld times: %s\n", count, qPrintable(text)); }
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
