// Saving a new order of a new customer with four receiver lines, each of which
// assigns a unit of the inventory, in a store of 300,000 orders and 200,000
// units: through the order window and the equipment line window as a person
// saves them (the whole of it, and its presses of Save alone), beside the
// bare SQLite statements that write the same rows through the C API on the
// same connection.
//
// Run: build/bench/quenzar_order_save_bench

#include "bench/EquipmentLine.h"
#include "bench/LargeStore.h"
#include "bench/RunBenchmarks.h"
#include "core/Globals.h"
#include "core/clsData.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "orders/frmEquipmentAdd.h"
#include "orders/frmOrderNew.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/MessageService.h"
#include "tests/orders/CatalogueTables.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>
#include <variant>

namespace {

// A hundredth of them when brief.
const int kOrders = bench::sized(300000, 3000);
const int kUnits = bench::sized(200000, 2000);
constexpr int kLinesPerOrder = 4;
// The workstation's location, where the new orders are taken.
constexpr int kLocation = 2;
constexpr int kPromotion = 4;
constexpr int kProvider = 1;

void exec(dao::Database& db, const char* sql) { db.Execute(QString::fromUtf8(sql), dao::dbFailOnError); }

struct Store {
    QTemporaryDir dir;
    std::shared_ptr<dao::Database> data;
    std::shared_ptr<dao::Database> system;
};

Store& store()
{
    static Store made = [] {
        Store s;
        s.data = dao::Database::open(s.dir.filePath(QStringLiteral("DATA.MDB")), false, true);
        dao::Database& db = *s.data;
        createCatalogueTables(db, bench::orderWindowTables()
                                      + QStringList{QStringLiteral("tblCustomers"), QStringLiteral("tblInventory"),
                                                    QStringLiteral("tblUniqueID"), QStringLiteral("tblZipCode"),
                                                    QStringLiteral("tblPromotion"), QStringLiteral("tblPromotionDetail"),
                                                    QStringLiteral("tlkpProductTypeCode"), QStringLiteral("tlkpModel"),
                                                    QStringLiteral("tlkpScreenTranslation"),
                                                    QStringLiteral("tlkpInstallerZipCodes")});
        bench::addOrders(db, kOrders);
        bench::addTwoLinesPerOrder(db, kOrders);
        bench::addOrderWindowLists(db);
        bench::addInventoryUnits(db, kUnits, kOrders);
        exec(db, "INSERT INTO tblCustomers (LocationNum, CustNum, LastName, FirstName) "
                 "SELECT LocationNum, CustNum, LastName, FirstName FROM tblOrderHeader");
        db.Execute(QStringLiteral("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('CustNum', %1), ('OrderNum', %1)")
                       .arg(kOrders),
                   dao::dbFailOnError);
        exec(db, "INSERT INTO tblZipCode (ZipCode, City, StateCode, CountyID) VALUES ('11201', 'Brooklyn', 'NY', 1)");
        exec(db, "INSERT INTO tblPromotion (PromoID, PromoName, ProgrammingProviderID, IncomeInstallationPrimary, "
                 "PaysatReceiverLevel, PaysInstallation, PaysActivation, PaysBestFlex, PaysEquipmentReinbursement, "
                 "PaysQuadLandB) VALUES (4, 'PROMO4', 1, 20, 0, -1, -1, 0, -1, 0)");
        exec(db, "INSERT INTO tlkpScreenTranslation (ProgrammingProviderID, SerialNum, CardNum, ReceiverNum) VALUES "
                 "(1, 'Receiver ID', 'Access Card', 'Box Num')");
        exec(db, "INSERT INTO tlkpProductTypeCode (ProductTypeCode, Description) VALUES ('REC', 'Receiver'), "
                 "('DISH', 'Dish')");
        exec(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 39) "
                 "INSERT INTO tlkpModel (ModelID, ModelNumber, ModelDesc, ProgrammingProviderID, ProductTypeCode, ACTIVE, "
                 "ProductLineID) SELECT i + 1, 'DX-' || i, 'Receiver DX-' || i, 1, 'REC', -1, 1 FROM n");
        exec(db, "ANALYZE");

        s.system = dao::Database::open(s.dir.filePath(QStringLiteral("System.MDB")), false, true);
        createSystemCatalogueTables(*s.system, {QStringLiteral("Defaults")});

        gsUserID = QStringLiteral("CLERK");
        gsDefaultStateCode = QStringLiteral("NY");
        gclsData = std::make_shared<clsData>();
        gclsData->setLocationNum(kLocation);
        return s;
    }();
    return made;
}

// The free units in the order of their numbers, shared by both benchmarks so
// that no unit is assigned twice.
QString nextFreeCardNumber()
{
    static int item = 0;
    do { ++item; } while (!bench::isFreeUnit(item));
    if (item > kUnits) { throw std::runtime_error("no free unit left"); }
    return QStringLiteral("C%1").arg(9000000 + item);
}

// Reports, for the last order saved, whether its four lines were written and
// their units assigned to it.
void checkLastOrder(benchmark::State& state, dao::Database& db, qint32 orderNum)
{
    const QString counts = QStringLiteral("SELECT (SELECT count(*) FROM tblOrderDetail WHERE LocationNum = %1 AND "
                                          "OrderNum = %2), (SELECT count(*) FROM tblInventory WHERE OrderNum = %2 AND "
                                          "LocationNum = %1 AND AssignedToCustomer <> 0)")
                               .arg(kLocation)
                               .arg(orderNum);
    auto rs = db.OpenRecordset(counts, dao::dbOpenSnapshot);
    if (rs->Fields(0).Value().toInt() != kLinesPerOrder || rs->Fields(1).Value().toInt() != kLinesPerOrder) {
        state.SkipWithError("the order's lines or units were not written");
    }
}

// One new order saved an iteration by `save` (given the iteration's number,
// it answers the order's number). A save that fails or shows a message ends
// the run with an error, as does a last order without its lines.
void runSaves(benchmark::State& state, const std::function<qint64(int)>& save)
{
    ScopedScriptedMessages messages;
    qint64 orderNum = 0;
    int n = 0;
    for (auto _ : state) {
        try {
            orderNum = save(++n);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        if (!messages.shown().isEmpty()) {
            state.SkipWithError(("a message was shown: " + messages.last().text).toStdString().c_str());
            return;
        }
    }
    checkLastOrder(state, *store().data, static_cast<qint32>(orderNum));
}

// --- Through the windows ------------------------------------------------------

// Every box of a new customer that the save asks for, and the order's
// promotion and provider.
void fillNewOrder(frmOrderNew& w, int n)
{
    w.customerPage().txtLastName->setText(QStringLiteral("BENCH%1").arg(n));
    w.customerPage().txtFirstName->setText(QStringLiteral("Ann"));
    w.customerPage().txtAddr1->setText(QStringLiteral("%1 Oak Ave").arg(n));
    w.customerPage().txtCity->setText(QStringLiteral("Brooklyn"));
    w.customerPage().txtZip->setText(QStringLiteral("11201"));
    w.customerPage().cboCounty->setValue(1);
    w.customerPage().txtHomePhone->setText(QStringLiteral("(718) 555-0101"));
    w.customerPage().cboDwellingType->setValue(2);
    w.customerPage().cboSalesmanCode->setValue(QStringLiteral("S1"));
    w.customerPage().cboAdTracker->setValue(1);
    w.customerPage().txtComments->setPlainText(QStringLiteral("Call first"));
    w.infoPage().txtPromoID->setText(QString::number(kPromotion));
    w.infoPage().txtPromoName->setText(QStringLiteral("PROMO4"));
    w.infoPage().cboProgrammingProviderID->setValue(kProvider);
}

// Times only the presses of Save when `presses` is given: the rest of an
// iteration (the windows made, filled and let go) is left out.
class PressTimer {
public:
    explicit PressTimer(benchmark::State* presses) : m_state(presses)
    {
        if (m_state) { m_state->PauseTiming(); }
    }
    ~PressTimer()
    {
        if (m_state) { m_state->ResumeTiming(); }
    }
    PressTimer(const PressTimer&) = delete;
    PressTimer& operator=(const PressTimer&) = delete;
    void pressing(bool now)
    {
        if (!m_state) { return; }
        if (now) {
            m_state->ResumeTiming();
        } else {
            m_state->PauseTiming();
        }
    }

private:
    benchmark::State* m_state;
};

void addLineThroughWindow(const std::shared_ptr<dao::Database>& db, qint32 custNum, qint32 orderNum, PressTimer& timer)
{
    bench::addEquipmentLine(db, {kLocation, custNum, orderNum, kPromotion, kProvider}, nextFreeCardNumber(),
                            QDate(2026, 12, 1), {}, [&timer](bool now) { timer.pressing(now); });
}

// The order window's save of a new order, then its four lines, each through
// its own equipment line window. Answers the order's number.
qint32 saveThroughWindows(const std::shared_ptr<dao::Database>& db, int n, benchmark::State* presses = nullptr)
{
    PressTimer timer(presses);
    auto order = std::make_unique<frmOrderNew>();
    order->setDataDatabase(db);
    order->setSystemDatabase(store().system);
    order->setLocationNum(kLocation);
    order->setOrderNum(-1);
    order->setCustomerType(0);
    order->setPushedButton(0);
    order->Display();
    fillNewOrder(*order, n);
    timer.pressing(true);
    order->cmdNew()->click();
    timer.pressing(false);
    if (order->PushedButton() != 1) { throw std::runtime_error("the order was not saved"); }
    const qint32 orderNum = order->OrderNum();
    const qint32 custNum = order->customerPage().txtCustNum->text().toInt();
    for (int i = 0; i < kLinesPerOrder; ++i) { addLineThroughWindow(db, custNum, orderNum, timer); }
    order.reset();
    return orderNum;
}

void BM_SaveNewOrderThroughWindows(benchmark::State& state)
{
    const std::shared_ptr<dao::Database> db = store().data;
    runSaves(state, [&db](int n) { return saveThroughWindows(db, n); });
}
BENCHMARK(BM_SaveNewOrderThroughWindows)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(5));

// The same, timing only the five presses of Save (the order's and its four
// lines'): what the save itself costs once the windows stand filled in.
void BM_SaveNewOrderPressesThroughWindows(benchmark::State& state)
{
    const std::shared_ptr<dao::Database> db = store().data;
    runSaves(state, [&db, &state](int n) { return saveThroughWindows(db, n, &state); });
}
BENCHMARK(BM_SaveNewOrderPressesThroughWindows)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(5));

// --- Bare statements ----------------------------------------------------------

using Bound = std::variant<std::monostate, qint64, double, QByteArray>;

// One statement, prepared, bound and stepped; the rows it gives go to `row`.
class Statement {
public:
    Statement(sqlite3* h, const char* sql) : m_h(h)
    {
        if (sqlite3_prepare_v2(h, sql, -1, &m_st, nullptr) != SQLITE_OK) { fail(); }
    }
    ~Statement() { sqlite3_finalize(m_st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(std::initializer_list<Bound> values)
    {
        int i = 0;
        for (const Bound& v : values) {
            ++i;
            if (const auto* n = std::get_if<qint64>(&v)) {
                sqlite3_bind_int64(m_st, i, *n);
            } else if (const auto* d = std::get_if<double>(&v)) {
                sqlite3_bind_double(m_st, i, *d);
            } else if (const auto* t = std::get_if<QByteArray>(&v)) {
                sqlite3_bind_text(m_st, i, t->constData(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_null(m_st, i);
            }
        }
        return *this;
    }
    // Steps to the first row (true) or to the end.
    bool step()
    {
        const int rc = sqlite3_step(m_st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) { fail(); }
        return rc == SQLITE_ROW;
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_st, column); }
    QByteArray text(int column) const
    {
        return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(m_st, column)),
                          sqlite3_column_bytes(m_st, column));
    }

    // The text of a column of the row, by its name.
    QByteArray text(const char* column) const
    {
        for (int c = 0; c < sqlite3_column_count(m_st); ++c) {
            if (qstricmp(sqlite3_column_name(m_st, c), column) == 0) { return text(c); }
        }
        throw std::runtime_error(std::string("no column ") + column);
    }

private:
    [[noreturn]] void fail() const { throw std::runtime_error(sqlite3_errmsg(m_h)); }

    sqlite3* m_h;
    sqlite3_stmt* m_st = nullptr;
};

qint64 nextID(sqlite3* h, const char* code)
{
    Statement next(h, "UPDATE tblUniqueID SET LastID = LastID + 1 WHERE UniqueIDCode = ?1 AND LastID IS NOT NULL "
                      "RETURNING LastID");
    next.bind({QByteArray(code)}).step();
    const qint64 id = next.integer(0);
    next.step();
    return id;
}

// The rows of a new order as the windows write them: the customer, the header
// and four lines, each taking its unit; one transaction. Answers the order's
// number.
qint64 saveBare(sqlite3* h, int n)
{
    static const QByteArray header = bench::insertWithZeros(
        "tblOrderHeader",
        "LocationNum, CustNum, OrderNum, LastName, FirstName, Address1, City, StateCode, ZipCode, CountyID, "
        "HomePhoneNumber, TypeofDwellingID, SalesmanCode, AdTrackerID, EnteredBy, CallDate, CallTime, Comments, "
        "PromoID, PromoName, ProgrammingProviderID",
        "?1, ?2, ?3, ?4, 'Ann', ?5, 'Brooklyn', 'NY', '11201', 1, '(718) 555-0101', 2, 'S1', 1, 'CLERK', ?6, ?7, "
        "'Call first', ?8, 'PROMO4', ?9",
        bench::orderHeaderZeroColumns());
    static const QByteArray line = bench::insertWithZeros(
        "tblOrderDetail",
        "LocationNum, CustNum, OrderNum, OrderLineItem, ReceiverLineNumber, SerialNumber, CardNumber, Activated, "
        "ActivationDate, PaysInstallation, PaysActivation, PaysEquipmentReinbursement, PaysBestFlex, PaysQuadLandB",
        "?1, ?2, ?3, ?4, ?5, ?6, ?7, -1, '2026-12-01', -1, -1, -1, 0, 0", bench::orderLineZeroColumns());
    const QByteArray today = QDate::currentDate().toString(Qt::ISODate).toUtf8();
    const QByteArray now = QByteArray("1899-12-30 ") + QTime::currentTime().toString(QStringLiteral("HH:mm:00")).toUtf8();
    Statement(h, "BEGIN IMMEDIATE").step();
    try {
        const qint64 custNum = nextID(h, "CustNum");
        const qint64 orderNum = nextID(h, "OrderNum");
        const QByteArray lastName = QByteArray("BARE") + QByteArray::number(n);
        const QByteArray address = QByteArray::number(n) + " Oak Ave";
        Statement(h, "INSERT INTO tblCustomers (LocationNum, CustNum, LastName, FirstName, MiddleInitial, Address1, "
                     "Address2, City, StateCode, ZipCode, CountyID, TypeofDwellingID, HomePhoneNumber, WorkPhoneNumber, "
                     "AlternativePhoneNumber, SalesmanCode, AdTrackerID, EnteredBy, CallDate, CallTime, NameSuffix, "
                     "ShipAddress1, ShipAddress2, ShipCity, ShipStateCode, ShipZipCode, EmailAddress, Directions, "
                     "Comments, DepartmentID) "
                     "VALUES (?1, ?2, ?3, 'Ann', '', ?4, '', 'Brooklyn', 'NY', '11201', 1, 2, '(718) 555-0101', '', '', "
                     "'S1', 1, 'CLERK', ?5, ?6, '', '', '', '', '', '', '', NULL, 'Call first', 0)")
            .bind({qint64{kLocation}, custNum, lastName, address, today, now})
            .step();
        Statement(h, header.constData())
            .bind({qint64{kLocation}, custNum, orderNum, lastName, address, today, now, qint64{kPromotion},
                   qint64{kProvider}})
            .step();
        for (int i = 0; i < kLinesPerOrder; ++i) {
            Statement unit(h, "SELECT * FROM tblInventory WHERE ProductLineID = 1 AND CardNumber = ?1");
            unit.bind({nextFreeCardNumber().toUtf8()});
            if (!unit.step()) { throw std::runtime_error("no unit with the card number"); }
            const QByteArray serial = unit.text("SerialNumber");
            const QByteArray card = unit.text("CardNumber");
            // The line's number among the order's lines of its customer, its
            // receiver position among all the order's lines.
            Statement lines(h, "SELECT (SELECT coalesce(max(OrderLineItem), 0) + 1 FROM tblOrderDetail "
                               "WHERE LocationNum = ?1 AND CustNum = ?2 AND OrderNum = ?3), "
                               "(SELECT count(*) FROM tblOrderDetail WHERE LocationNum = ?1 AND OrderNum = ?3)");
            lines.bind({qint64{kLocation}, custNum, orderNum}).step();
            const qint64 item = lines.integer(0);
            const qint64 receiver = lines.integer(1) + 1;
            Statement(h, line.constData())
                .bind({qint64{kLocation}, custNum, orderNum, item, receiver, serial, card})
                .step();
            Statement(h, "UPDATE tblInventory SET AssignedToCustomer = -1, CheckedOutToInstaller = 0, LocationNum = ?1, "
                         "OrderNum = ?2, DateAssigned = ?3 WHERE SerialNumber = ?4 AND CardNumber = ?5 "
                         "AND (AssignedToCustomer = 0 OR (OrderNum = ?2 AND LocationNum = ?1))")
                .bind({qint64{kLocation}, orderNum, today, serial, card})
                .step();
        }
        Statement(h, "COMMIT").step();
        return orderNum;
    } catch (...) {
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void BM_SaveNewOrderBareStatements(benchmark::State& state)
{
    sqlite3* h = dao::bare::handle(*store().data);
    runSaves(state, [h](int n) { return saveBare(h, n); });
}
BENCHMARK(BM_SaveNewOrderBareStatements)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(2));

} // namespace
