// What a new shop waited for in its first week, in a new data folder made and
// upgraded as the program makes it: the first save of a new order (in an
// order window on a connection just opened, as the program's first order
// is), saving a stored order again unchanged, opening an equipment line of an
// order, and the invoice's preview;
// each beside its bare work, the same rows written or read through SQLite's
// C API and the same window or page made with plain Qt.
//
// Run: build/bench/quenzar_first_week_bench

#include "app/Program.h"
#include "bench/LargeStore.h"
#include "bench/RunBenchmarks.h"
#include "core/Globals.h"
#include "core/NewFolderRows.h"
#include "core/clsData.h"
#include "core/controls/GridCombo.h"
#include "orders/InvoicePrinting.h"
#include "orders/frmEquipmentAdd.h"
#include "orders/frmOrderNew.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/print/PrintPreview.h"
#include "platform/report/ReportEngine.h"
#include "platform/runtime/MessageService.h"
#include "schema/DataFolder.h"

#include <QtCore/QDate>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTime>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr int kLocation = 1;
// The stored order whose lines and invoice are opened.
constexpr int kOrder = 1;

void exec(dao::Database& db, const char* sql) { db.Execute(QString::fromUtf8(sql), dao::dbFailOnError); }

struct Folder {
    QTemporaryDir dir;
    QString path;
};

// A new shop's folder, with what its first orders need and one stored order
// of two receivers.
Folder& folder()
{
    static Folder made = [] {
        Folder f;
        f.path = f.dir.path() + QStringLiteral("/data/");
        program::registerSubsystems();
        // The national zip code list plays no part in what is measured and
        // takes most of the making of a folder.
        unregisterNewFolderRows(QStringLiteral("reference"));
        schema::createNewDataFolder(f.path);
        gsUserID = QStringLiteral("CLERK");
        gclsData = std::make_shared<clsData>();
        // The data object writes the settings as it closes the databases: it
        // goes while the application object is still there, not after it.
        qAddPostRoutine([] { gclsData.reset(); });
        gclsData->setDBPath(f.path);
        gclsData->setDBType(QStringLiteral("ACCESS"));
        gclsData->dbOpenAccess();
        dao::Database& db = *gclsData->dbData();
        exec(db, "INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, ProgrammingProviderDescription, "
                 "UseWordInvoice) VALUES (1, 'SKYWAVE', 0)");
        exec(db, "INSERT INTO tlkpSalesman (LocationNum, SalesmanCode, SalesmanFullName, Active) "
                 "VALUES (1, 'ANN', 'Ann Archer', -1)");
        exec(db, "INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, Active) VALUES (1, 1, 'Ivan', -1)");
        exec(db, "INSERT INTO tblPromotion (PromoID, PromoName, ProgrammingProviderID, PromotionTypeID, Receivers, "
                 "DuefromCustomerInstallation, PaysatReceiverLevel, PaysInstallation) "
                 "VALUES (1, 'TWO ROOM SPECIAL', 1, 1, 2, 49.99, 0, -1)");
        exec(db, "INSERT INTO tlkpModel (ModelID, ModelNumber, ModelDesc, ProgrammingProviderID, ProductTypeCode, "
                 "ItemType, BarCodeScanNum, ProductLineID, ACTIVE) VALUES (1, 'DX-100', 'HD receiver', 1, 'REC', "
                 "'Serialized', 2, 1, -1)");
        exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                 "INSERT INTO tblInventory (LocationNum, ItemNum, ProductLineID, ProductTypeCode, ModelNumber, "
                 "SerialNumber, CardNumber, Quantity, OrderNum, AssignedToCustomer, CheckedOutToInstaller, CheckedIn) "
                 "SELECT 1, i, 1, 'REC', 'DX-100', 'R' || i, 'C' || i, 1, 0, 0, 0, 0 FROM n");
        exec(db, "INSERT INTO tblCustomers (LocationNum, CustNum, LastName, FirstName, Address1, City, StateCode, "
                 "ZipCode) VALUES (1, 1, 'Quill', 'Dana', '210 West 77th Street', 'New York', 'NY', '10024')");
        exec(db, "INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, FirstName, Address1, City, "
                 "StateCode, ZipCode, SalesmanCode, PromoID, PromoName, ProgrammingProviderID, Receivers, "
                 "DuefromCustomerInstallation, SubTotal, PromoCost, CustomerPayAmount, Balance, OrderStatusID) "
                 "VALUES (1, 1, 1, 'Quill', 'Dana', '210 West 77th Street', 'New York', 'NY', '10024', 'ANN', 1, "
                 "'TWO ROOM SPECIAL', 1, 2, 49.99, 49.99, 49.99, 0, 49.99, 0)");
        exec(db, "INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ReceiverLineNumber, "
                 "ProductTypeCode, ModelNumber, SerialNumber, CardNumber, PrimaryReceiver) VALUES "
                 "(1, 1, 1, 1, 1, 'REC', 'DX-100', 'R1', 'C1', -1), (1, 1, 1, 2, 2, 'REC', 'DX-100', 'R2', 'C2', 0)");
        exec(db, "UPDATE tblUniqueID SET LastID = 1 WHERE UniqueIDCode IN ('CustNum', 'OrderNum')");
        return f;
    }();
    return made;
}

QString dataFile() { return folder().path + QStringLiteral("DATA.MDB"); }

// A window shown and painted, as the person sees it, then closed outside the
// time measured.
template <class Window>
void showThenClose(benchmark::State& state, std::unique_ptr<Window> window)
{
    window->show();
    QCoreApplication::processEvents();
    state.PauseTiming();
    window.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
}

// --- The first save of a new order -------------------------------------------

// The order window on `db`, shown: a new order (`order` -1) or a stored one.
std::unique_ptr<frmOrderNew> orderWindow(const std::shared_ptr<dao::Database>& db, qint32 order)
{
    const bool stored = order > 0;
    auto window = std::make_unique<frmOrderNew>();
    window->setDataDatabase(db);
    window->setSystemDatabase(gclsData->dbSystem());
    window->setLocationNum(kLocation);
    window->setOrderNum(order);
    window->setCustomerType(stored ? 1 : 0);
    window->setPushedButton(stored ? 1 : 0);
    window->Display();
    return window;
}

// The window's Save pressed, the only time measured of an iteration; a save
// that fails or shows a message ends the run with an error (false).
bool savedByItsButton(benchmark::State& state, frmOrderNew& order, const ScopedScriptedMessages& messages)
{
    state.ResumeTiming();
    order.cmdNew()->click();
    state.PauseTiming();
    if (order.PushedButton() == 1 && messages.shown().isEmpty()) { return true; }
    const std::string why =
        messages.shown().isEmpty() ? std::string("the order was not saved") : messages.last().text.toStdString();
    state.SkipWithError(why.c_str());
    return false;
}

void BM_FirstSaveOfANewOrder(benchmark::State& state)
{
    folder();
    ScopedScriptedMessages messages;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The program's data just opened, and the order window on it.
        std::unique_ptr<frmOrderNew> order = orderWindow(dao::Database::open(dataFile()), -1);
        order->customerPage().txtLastName->setText(QStringLiteral("FIRST%1").arg(++n));
        order->customerPage().txtFirstName->setText(QStringLiteral("Ann"));
        order->customerPage().txtAddr1->setText(QStringLiteral("%1 Oak Ave").arg(n));
        order->customerPage().txtCity->setText(QStringLiteral("New York"));
        order->customerPage().txtZip->setText(QStringLiteral("10024"));
        order->customerPage().cboState->setValue(QStringLiteral("NY"));
        order->customerPage().txtHomePhone->setText(QStringLiteral("(212) 555-0101"));
        order->customerPage().cboSalesmanCode->setValue(QStringLiteral("ANN"));
        order->infoPage().txtPromoID->setText(QStringLiteral("1"));
        order->infoPage().txtPromoName->setText(QStringLiteral("TWO ROOM SPECIAL"));
        order->infoPage().cboProgrammingProviderID->setValue(1);
        if (!savedByItsButton(state, *order, messages)) { return; }
        order.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSaveOfANewOrder)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(30));

// One statement, prepared, bound by position and stepped to its end.
void run(sqlite3* h, const char* sql, std::initializer_list<QByteArray> texts = {})
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) { throw std::runtime_error(sqlite3_errmsg(h)); }
    int i = 0;
    for (const QByteArray& text : texts) { sqlite3_bind_text(st, ++i, text.constData(), int(text.size()), SQLITE_TRANSIENT); }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // Every value of the row read, as the window reads a row it shows.
        for (int c = 0; c < sqlite3_column_count(st); ++c) { benchmark::DoNotOptimize(sqlite3_column_text(st, c)); }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) { throw std::runtime_error(sqlite3_errmsg(h)); }
}

qint64 nextNumber(sqlite3* h, const char* code)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "UPDATE tblUniqueID SET LastID = LastID + 1 WHERE UniqueIDCode = ?1 RETURNING LastID", -1, &st,
                       nullptr);
    sqlite3_bind_text(st, 1, code, -1, SQLITE_STATIC);
    sqlite3_step(st);
    const qint64 number = sqlite3_column_int64(st, 0);
    while (sqlite3_step(st) == SQLITE_ROW) {}
    sqlite3_finalize(st);
    return number;
}

// The order of a new customer written as the window writes it, then read
// back as the window shows it again.
void saveBare(sqlite3* h, const QByteArray& header, int n)
{
    run(h, "BEGIN IMMEDIATE");
    const QByteArray cust = QByteArray::number(nextNumber(h, "CustNum"));
    const QByteArray order = QByteArray::number(nextNumber(h, "OrderNum"));
    const QByteArray name = "BARE" + QByteArray::number(n);
    const QByteArray today = QDate::currentDate().toString(Qt::ISODate).toUtf8();
    const QByteArray now = "1899-12-30 " + QTime::currentTime().toString(QStringLiteral("HH:mm:00")).toUtf8();
    run(h, "INSERT INTO tblCustomers (LocationNum, CustNum, LastName, FirstName, MiddleInitial, Address1, Address2, "
           "City, StateCode, ZipCode, CountyID, TypeofDwellingID, HomePhoneNumber, WorkPhoneNumber, "
           "AlternativePhoneNumber, SalesmanCode, AdTrackerID, EnteredBy, CallDate, CallTime, NameSuffix, "
           "ShipAddress1, ShipAddress2, ShipCity, ShipStateCode, ShipZipCode, EmailAddress, Directions, Comments, "
           "DepartmentID) VALUES (1, ?1, ?2, 'Ann', '', 'Oak Ave', '', 'New York', 'NY', '10024', 0, 0, "
           "'(212) 555-0101', '', '', 'ANN', 0, 'CLERK', ?3, ?4, '', '', '', '', '', '', '', NULL, '', 0)",
        {cust, name, today, now});
    run(h, header.constData(), {cust, order, name, today, now});
    run(h, "COMMIT");
    run(h, "SELECT * FROM tblOrderHeader WHERE LocationNum = 1 AND OrderNum = ?1", {order});
    run(h, "SELECT * FROM tblOrderDetail WHERE LocationNum = 1 AND OrderNum = ?1", {order});
}

// The same rows, on a connection just opened, as the window writes them and
// reads them back: the two numbers drawn, the customer and the order's header
// with every amount, number and flag it stores, one transaction; then the
// header read again, as the window shows the saved order.
void BM_BareFirstSaveOfANewOrder(benchmark::State& state)
{
    folder();
    static const QByteArray header = bench::insertWithZeros(
        "tblOrderHeader",
        "LocationNum, CustNum, OrderNum, LastName, FirstName, Address1, City, StateCode, ZipCode, "
        "HomePhoneNumber, SalesmanCode, EnteredBy, CallDate, CallTime, PromoID, PromoName, ProgrammingProviderID",
        "1, ?1, ?2, ?3, 'Ann', 'Oak Ave', 'New York', 'NY', '10024', '(212) 555-0101', 'ANN', 'CLERK', ?4, ?5, 1, "
        "'TWO ROOM SPECIAL', 1",
        bench::orderHeaderZeroColumns());
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* h = nullptr;
        sqlite3_open_v2(dataFile().toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(h, 5000);
        state.ResumeTiming();
        saveBare(h, header, ++n);
        state.PauseTiming();
        sqlite3_close(h);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareFirstSaveOfANewOrder)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(30));

// --- Saving an order again unchanged ------------------------------------------

// The stored order shown in its window and saved again with nothing changed,
// as a person presses Save twice.
void BM_UnchangedResaveOfAnOrder(benchmark::State& state)
{
    folder();
    ScopedScriptedMessages messages;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<frmOrderNew> order = orderWindow(gclsData->dbData(), kOrder);
        if (!savedByItsButton(state, *order, messages)) { return; }
        order.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UnchangedResaveOfAnOrder)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(30));

// What an unchanged save reads, as the window reads it: the order's header
// and lines checked inside one transaction that writes nothing, then both
// read again as the window shows the order.
void BM_BareUnchangedResaveOfAnOrder(benchmark::State& state)
{
    folder();
    sqlite3* h = dao::bare::handle(*gclsData->dbData());
    for (auto _ : state) {
        run(h, "BEGIN IMMEDIATE");
        run(h, "SELECT count(*) FROM tblOrderDetail WHERE LocationNum = 1 AND OrderNum = 1 AND ProductTypeCode = 'REC'");
        run(h, "SELECT * FROM tblOrderHeader WHERE LocationNum = 1 AND OrderNum = 1");
        run(h, "COMMIT");
        run(h, "SELECT * FROM tblOrderHeader WHERE LocationNum = 1 AND OrderNum = 1");
        run(h, "SELECT * FROM tblOrderDetail WHERE LocationNum = 1 AND OrderNum = 1 ORDER BY ReceiverLineNumber");
    }
}
BENCHMARK(BM_BareUnchangedResaveOfAnOrder)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(30));

// --- Opening an equipment line ------------------------------------------------

// The line window as the order window opens it for a new line, shown.
void BM_OpenEquipmentLine(benchmark::State& state)
{
    folder();
    for (auto _ : state) {
        auto line = std::make_unique<frmEquipmentAdd>();
        line->setLocationNum(kLocation);
        line->setCustNum(1);
        line->setOrderNum(kOrder);
        line->setPromoID(1);
        line->setProgrammingProviderID(1);
        line->setPushedButton(0);
        line->Display();
        showThenClose(state, std::move(line));
    }
}
BENCHMARK(BM_OpenEquipmentLine)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(50));

// The rows a line window reads (the provider's number captions, the product
// types, the receivers offered, the order's lines) and a plain window of as
// many boxes filled from them, shown.
void BM_BareOpenEquipmentLine(benchmark::State& state)
{
    folder();
    sqlite3* h = dao::bare::handle(*gclsData->dbData());
    const auto rows = [h](const char* sql) {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cells;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            }
            out << cells.join(u'\t');
        }
        sqlite3_finalize(st);
        return out;
    };
    for (auto _ : state) {
        const QStringList captions =
            rows("SELECT SerialNum, CardNum, ReceiverNum FROM tlkpScreenTranslation WHERE ProgrammingProviderID = 1");
        const QStringList types = rows("SELECT ProductTypeCode, Description FROM tlkpProductTypeCode");
        const QStringList models = rows("SELECT ModelID, ModelNumber, ModelDesc FROM tlkpModel WHERE ACTIVE <> 0 AND "
                                        "ProductTypeCode = 'REC' ORDER BY ModelNumber");
        const QStringList lines = rows("SELECT * FROM tblOrderDetail WHERE LocationNum = 1 AND OrderNum = 1");
        const QStringList promotion = rows("SELECT * FROM tblPromotionDetail WHERE PromoID = 1");
        auto window = std::make_unique<QWidget>();
        auto* form = new QFormLayout(window.get());
        auto* type = new QComboBox(window.get());
        type->addItems(types);
        form->addRow(QStringLiteral("Product Type:"), type);
        auto* model = new QComboBox(window.get());
        model->addItems(models);
        form->addRow(QStringLiteral("Model:"), model);
        for (int i = 0; i < 14; ++i) {
            form->addRow(captions.value(0, QStringLiteral("Box %1").arg(i)), new QLineEdit(lines.value(0), window.get()));
        }
        form->addRow(new QPushButton(QStringLiteral("Save"), window.get()));
        showThenClose(state, std::move(window));
        benchmark::DoNotOptimize(promotion);
    }
}
BENCHMARK(BM_BareOpenEquipmentLine)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(50));

// --- The invoice's preview ------------------------------------------------------

// The invoice of the stored order in the program's preview, as the order
// window's Print shows it, shown and closed.
void BM_InvoicePreview(benchmark::State& state)
{
    folder();
    for (auto _ : state) {
        report::Application application;
        const std::shared_ptr<report::Report> invoice = application.OpenReport(folder().path + orders::kInvoiceReport);
        invoice->setRecordSelectionFormula(orders::orderSelection(QString::number(kLocation), QString::number(kOrder)));
        print::PrintPreviewWindow* preview = invoice->Preview(QStringLiteral("Invoice"));
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (!preview || preview->pageCount() < 1) {
            state.SkipWithError("no invoice was previewed");
            return;
        }
        delete preview;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InvoicePreview)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(30));

// The invoice's row read through the invoice query, each of its values drawn
// on a letter page at the screen's resolution, and the page shown in a plain
// window at three quarters of the screen.
void BM_BareInvoicePreview(benchmark::State& state)
{
    folder();
    sqlite3* h = dao::bare::handle(*gclsData->dbData());
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT * FROM qryReport_Invoice WHERE LocationNum = 1 AND OrderNum = 1", -1, &st, nullptr);
        QImage page(850, 1100, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            painter.setFont(QFont(QStringLiteral("Arial"), 9));
            if (sqlite3_step(st) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    painter.drawText(40 + (c % 3) * 260, 60 + (c / 3) * 30,
                                     QString::fromUtf8(sqlite3_column_name(st, c)) + QStringLiteral(": ")
                                         + QString::fromUtf8(text ? text : ""));
                }
            }
        }
        sqlite3_finalize(st);
        auto window = std::make_unique<QScrollArea>();
        auto* shown = new QLabel;
        shown->setPixmap(QPixmap::fromImage(page));
        window->setWidget(shown);
        window->resize(960, 600);
        showThenClose(state, std::move(window));
    }
}
BENCHMARK(BM_BareInvoicePreview)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(30));

} // namespace
