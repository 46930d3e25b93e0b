// The reports a shop reads every day, as a new data folder holds them: every
// report row of the catalogue has its file, which opens, checks against the
// folder's databases and lays out. Over a small store with known orders,
// order lines, installers, sales reps, ad trackers and payouts, each report
// runs through the print options as a person runs it, onto PDF files read
// back: its rows, group and grand totals equal to the same sums taken by SQL,
// the date range honoured at its edges, and an empty period said in words.
// One test per family of reports, each a table of cases.

#include "core/CommonDialog.h"
#include "core/Globals.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Field.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportRender.h"
#include "platform/report/ReportXml.h"
#include "reports/ReportCatalogue.h"
#include "reports/ShippedReports.h"
#include "reports/frmPrint.h"
#include "schema/SchemaTools.h"
#include "tests/reports/ReportStoreFixture.h"
#include "tests/support/PdfReader.h"
#include "core/controls/DateCombo.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

// A period of the print options: a range, or a single date when both ends are one day.
struct Period {
    QDate begin;
    QDate end;
};

QString money(double amount)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(amount, 'f', 2);
}

class DailyReports : public ReportStoreFixture {
protected:
    void SetUp() override
    {
        ReportStoreFixture::SetUp();
        system("UPDATE Company_Info SET CompanyName = 'Orbit Satellite' WHERE RecordNum = 1");
        gclsData->setLocationNum(1);
        data("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, City, StateCode, MainPhone, ACTIVE, "
             "InstallationsPerDay) VALUES (1, 7, 'Rick Alvarez', 'Albany', 'NY', '(518) 555-0107', -1, 4), "
             "(1, 8, 'Dana Cho', 'Troy', 'NY', '(518) 555-0108', 0, 3)");
        data("INSERT INTO tlkpSalesmanType (SalesManTypeID, SALESMANTYPE) VALUES (1, 'Full Time'), (2, 'Part Time')");
        data("INSERT INTO tlkpSalesman (LocationNum, SalesmanCode, SALESMANFULLNAME, SalesmanTypeID, ACTIVE, CommissionRate) "
             "VALUES (1, 'SR1', 'Pat Quinn', 1, -1, 25), (1, 'SR2', 'Lee Moss', 2, -1, 12.5)");
        data("INSERT INTO tlkpAdTracker (AdTrackerID, AdTrackerDescription) VALUES (1, 'Radio'), (2, 'Newspaper')");
        data("DELETE FROM tlkpProgrammingProviders WHERE ProgrammingProviderID IN (1, 5)");
        data("INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, ProgrammingProviderDescription) VALUES "
             "(1, 'Dish Network'), (5, 'DirecTV')");
        const char* const orders[] = {
            // Installed and activated in March; the second line still lacks its unit.
            "1, 101, 1001, 'Abbott', 'Ann', #2024-03-01#, -1, #2024-03-05#, 7, -1, #2024-03-06#, 'SR1', 1, 1, 'Top 120', 2, "
            "99.99, 8.25, 0, 25, 0, 25, -1, #2024-03-08#, 'KIM', 'Loves it', 10, #2024-03-04#, -1",
            "1, 102, 1002, 'Baker', 'Bob', #2024-03-15#, -1, #2024-03-20#, 8, -1, #2024-03-21#, 'SR2', 2, 1, 'America 250', 1, "
            "49.5, 4.08, 53.58, 12.5, 0, 0, 0, NULL, NULL, NULL, 10, #2024-03-19#, -1",
            // Ordered on the last day of March, activated on the first of April.
            "1, 103, 1003, 'Carver', 'Cy', #2024-03-31#, -1, #2024-04-02#, 7, -1, #2024-04-01#, 'SR1', 1, 5, 'Choice', 1, "
            "10, 0.83, 10.83, NULL, NULL, NULL, 0, NULL, NULL, NULL, 10, #2024-04-01#, -1",
            // Ordered on the first of April, waiting for its installation.
            "1, 104, 1004, 'Dunning', 'Di', #2024-04-01#, 0, NULL, 8, 0, NULL, 'SR2', 2, 1, 'Top 120', 2, "
            "120, 9.9, 129.9, NULL, NULL, NULL, 0, NULL, NULL, NULL, 10, #2024-04-10#, -1",
            // Cancelled (status 95): in no list of pending work.
            "1, 105, 1005, 'Ellis', 'Ed', #2024-02-29#, 0, NULL, 7, 0, NULL, 'SR1', 1, 1, 'Top 120', 1, "
            "30, 2.48, 32.48, NULL, NULL, NULL, 0, NULL, NULL, NULL, 95, #2024-04-12#, -1",
            // Pending with no line at all.
            "1, 106, 1006, 'Foster', 'Flo', #2024-03-10#, 0, NULL, 7, 0, NULL, 'SR1', NULL, 1, NULL, 1, "
            "NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, 10, #2024-04-15#, -1",
        };
        for (const char* values : orders) {
            data(QStringLiteral("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, FirstName, OrderDate, "
                                "InstallationCompleted, InstallationDate, InstallerID, ActivationCompleted, ActivationDate, "
                                "SalesmanCode, AdTrackerID, ProgrammingProviderID, PromoName, Receivers, SubTotal, TaxAmount, "
                                "Balance, PayoutSalesRepCommission, PayoutSalesRepAdjustment, PayoutSalesRepTotalPaid, "
                                "PayoutSalesRepPaid, HappyCallDate, HappyCallPerson, HappyCallComments, OrderStatusID, "
                                "InitialInstallationDate, CommissionPayingOrder) VALUES (") +
                 QLatin1String(values) + QLatin1Char(')'));
        }
        const char* const lines[] = {
            "1, 101, 1001, 1, 1, 'REC', 'DP301', 'S1001', 'C1001', -1, NULL, 0, 75, -1, 3, 0, 50",
            "1, 101, 1001, 2, 2, 'REC', 'DP301', '', '', 0, NULL, 0, NULL, -1, NULL, 0, 50",
            "1, 102, 1002, 1, 1, 'REC', 'DP501', 'S2001', 'C2001', -1, 4, -1, 75, -1, NULL, 0, 40",
            "1, 103, 1003, 1, 1, 'REC', 'H24', 'S3001', 'C3001', 0, NULL, 0, NULL, -1, NULL, 0, 30",
            "1, 104, 1004, 1, 1, 'REC', 'DP301', 'S4001', 'C4001', 0, NULL, 0, NULL, 0, NULL, 0, NULL",
            "1, 104, 1004, 2, 2, 'REC', 'DP301', NULL, NULL, 0, NULL, 0, NULL, 0, NULL, 0, NULL",
            "1, 104, 1004, 3, NULL, 'LNB', 'LNB1', NULL, NULL, 0, NULL, 0, NULL, 0, NULL, 0, NULL",
        };
        for (const char* values : lines) {
            data(QStringLiteral("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ReceiverLineNumber, "
                                "ProductTypeCode, ModelNumber, SerialNumber, CardNumber, PaysInstallation, "
                                "dIncomeInstallationNum, dIncomeInstallationPaid, dIncomeInstallationAmount, PaysActivation, "
                                "dIncomeActivationCommissionNum, dIncomeActivationCommissionPaid, "
                                "dIncomeActivationCommissionAmount) VALUES (") +
                 QLatin1String(values) + QLatin1Char(')'));
        }
        data("INSERT INTO tblPayoutInstaller (LocationNum, PayoutInstallerNum, InstallerID, Installer, PeriodEndingDate, "
             "DatePaid, NumberofInstallations, InstallationPayout, InstallationChargeBack, PostedInQB, QBBatchNum) VALUES "
             "(1, 501, 7, 'Rick Alvarez', #2024-03-15#, #2024-03-16#, 1, 85, -10, -1, 4), "
             "(1, 502, 7, 'Rick Alvarez', #2024-03-31#, #2024-04-01#, 2, 170, 0, 0, NULL), "
             "(1, 503, 8, 'Dana Cho', #2024-03-31#, #2024-03-31#, 1, 60, -5, 0, NULL)");
        windowOpeners().setModalRunner([this](QWidget& w) {
            auto& dialog = static_cast<frmPrint&>(w);
            dialog.Load();
            if (run) { run(dialog); }
            return 0;
        });
    }

    // Runs a catalogue report through the print options onto a PDF file and
    // gives the text of its pages, lines with their blanks made one.
    QString printed(const QString& description, const Period& period, const QString& module = QStringLiteral("DailyReports"),
                    qint16 installer = 0)
    {
        auto output = toPdf(QStringLiteral("daily%1").arg(++m_runs));
        bool found = true;
        run = [&](frmPrint& w) {
            const int index = w.fldReportDescription->findText(description);
            found = index >= 0;
            w.fldReportDescription->setCurrentIndex(index);
            w.fldDestination->setCurrentText(QStringLiteral("Printer"));
            if (period.begin == period.end) {
                w.fldDate->setDate(period.begin);
            } else {
                w.optDateRange->click();
                w.fldBeginDate->setDate(period.begin);
                w.fldEndDate->setDate(period.end);
            }
            w.cmdPrint->click();
        };
        QVariantMap properties{{QStringLiteral("ReportingModule"), module}};
        if (installer) { properties.insert(QStringLiteral("InstallerID"), installer); }
        windowOpeners().openModal(QStringLiteral("frmPrint"), properties);
        run = {};
        EXPECT_TRUE(found) << description.toStdString();
        EXPECT_TRUE(messages.shown().isEmpty()) << description.toStdString() << ": " << texts().join(u'|').toStdString();
        messages.clear();
        if (output->writtenFiles().size() != 1) {
            ADD_FAILURE() << description.toStdString() << " printed " << output->writtenFiles().size() << " files";
            return {};
        }
        lastPdf = output->writtenFiles().first();
        QStringList lines;
        for (const QString& page : pdfPages(lastPdf)) { lines += textLines(page); }
        return lines.join(u'\n');
    }

    // One money sum of the store by SQL, as the reports print it.
    QString sum(const QString& sql)
    {
        const QVariant v = gclsData->dbData()->OpenRecordset(sql, dao::dbOpenSnapshot)->Fields(0).Value();
        return money(v.isNull() ? 0.0 : v.toDouble());
    }
    int count(const QString& sql)
    {
        return gclsData->dbData()->OpenRecordset(sql, dao::dbOpenSnapshot)->Fields(0).Value().toInt();
    }
    // The last line of the printed text that holds `label` (blanks made one).
    static QString lineOf(const QString& text, const QString& label)
    {
        const QStringList lines = text.split(u'\n');
        for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
            if (line->contains(label)) { return *line; }
        }
        return {};
    }

    std::function<void(frmPrint&)> run;
    QString lastPdf;
    int m_runs = 0;
};

const Period March{QDate(2024, 3, 1), QDate(2024, 3, 31)};

// Every report and label row a new folder's catalogue holds has its file,
// which opens, names only tables and fields of the folder and lays out; the
// folder holds no sample label definition.
TEST_P(DailyReports, EveryCatalogueRowOfANewFolderHasAFileThatOpensChecksAndLaysOut)
{
    QStringList rows;
    for (auto rs = ReportCatalogue::listedReports(*gclsData->dbSystem()); !rs->EOF_(); rs->MoveNext()) {
        rows.append(rs->Fields(QStringLiteral("RptName")).Value().toString());
    }
    for (const char* name : {"InstalledCompletedMissingEquipment.Rpt", "InstalledCompletedOrders.Rpt", "MCRDishbyOrderNew.Rpt",
                             "PendingOrdersAssignedEquipment.Rpt", "PendingOrdersNoAssignment.Rpt",
                             "payoutinstallersummary.rpt", "ExpectedPaymentsDishNetworkbyOrder.rpt", "InstallerListing.rpt",
                             "ordersbyadall.rpt", "salescomm.rpt", "saleslistingwithdetailall.rpt", "salesrep.rpt",
                             "SalesRepListing.rpt", "salessum.rpt", "happycdt.rpt", "invoice.rpt", "invwork.rpt",
                             "BARCODE5160.Rpt", "BARCODE5161.Rpt"}) {
        EXPECT_TRUE(rows.contains(QLatin1String(name), Qt::CaseInsensitive)) << name;
    }
    for (const QString& name : rows) {
        SCOPED_TRACE(name.toStdString());
        const QString path = reportFilePath(name);
        ASSERT_TRUE(QFileInfo(path).isFile()) << "no file for the catalogue row";
        try {
            report::Application application;
            const auto opened = application.OpenReport(path);
            opened->Database().Verify();
            EXPECT_GE(opened->render().pages.size(), 1u);
        } catch (const AppError& e) {
            ADD_FAILURE() << e.number() << " " << e.description().toStdString();
        }
    }
    EXPECT_EQ(gclsData->dbSystem()->OpenRecordset(QStringLiteral("SELECT Count(*) FROM tlkpBarcodeLabel"))->Fields(0).Value().toInt(), 0)
        << "a new folder holds no sample label definition";
}

// A folder made before a report file shipped gets it when it is opened next;
// a file of its own of the same name, in any letter case, stays.
TEST_P(DailyReports, AFolderFromBeforeGetsTheMissingFilesAtTheNextStartAndKeepsItsOwn)
{
    ASSERT_TRUE(QFile::remove(shopFiles + QStringLiteral("happycdt.rpt")));
    ASSERT_TRUE(QFile::remove(shopFiles + QStringLiteral("salessum.rpt")));
    {
        QFile own(shopFiles + QStringLiteral("SALESSUM.RPT"));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("the shop's own sales summary");
    }
    schema::installSchemaCheck();
    openStore();
    setSchemaCheck({});
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    QFile restored(shopFiles + QStringLiteral("happycdt.rpt"));
    ASSERT_TRUE(restored.open(QIODevice::ReadOnly));
    EXPECT_EQ(restored.readAll(), reports::shippedReport(QStringLiteral("happycdt.rpt")));
    QFile own(shopFiles + QStringLiteral("SALESSUM.RPT"));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("the shop's own sales summary"));
    EXPECT_FALSE(QFileInfo::exists(shopFiles + QStringLiteral("salessum.rpt")));
}

// The order listings: the orders of the period by the report's date field,
// their group totals and grand totals as SQL sums them, the shop's name and
// the period over them; an empty period says so.
TEST_P(DailyReports, OrderListingsPrintThePeriodsOrdersWithTheirTotals)
{
    struct Case {
        const char* description;
        Period period;
        QStringList shown;
        QStringList absent;
        // A label printed on a totals line and the SQL whose sums follow it on that line.
        QList<QPair<QString, QStringList>> totals;
    };
    const QString installed = QStringLiteral("SELECT %1 FROM tblOrderHeader WHERE InstallationCompleted <> 0 AND OrderDate "
                                             "BETWEEN #2024-03-01# AND #2024-03-31#");
    const Case cases[] = {
        {"Installed Completed Orders", March,
         {"Orbit Satellite", "Installed Completed Orders", "Reporting Date Range From: 03/01/2024 to 03/31/2024",
          "Abbott, Ann", "Baker, Bob", "Carver, Cy", "Rick Alvarez", "Dana Cho"},
         {"Dunning", "Ellis", "Foster"},
         {{QStringLiteral("Installed orders: 3"),
           {installed.arg(QStringLiteral("Sum(Receivers)")), installed.arg(QStringLiteral("Sum(SubTotal)")),
            installed.arg(QStringLiteral("Sum(TaxAmount)")), installed.arg(QStringLiteral("Sum(SubTotal + TaxAmount)")),
            installed.arg(QStringLiteral("Sum(Balance)"))}},
          {QStringLiteral("Installations by Rick Alvarez: 2"),
           {installed.arg(QStringLiteral("Sum(Receivers)")) + QStringLiteral(" AND InstallerID = 7"),
            installed.arg(QStringLiteral("Sum(SubTotal)")) + QStringLiteral(" AND InstallerID = 7"),
            installed.arg(QStringLiteral("Sum(TaxAmount)")) + QStringLiteral(" AND InstallerID = 7"),
            installed.arg(QStringLiteral("Sum(SubTotal + TaxAmount)")) + QStringLiteral(" AND InstallerID = 7"),
            installed.arg(QStringLiteral("Sum(Balance)")) + QStringLiteral(" AND InstallerID = 7")}}}},
        {"Happy Call By Date Range", March,
         {"Happy Call By Date Range", "Installed Tuesday, March 5, 2024", "Abbott, Ann", "KIM", "Loves it", "Baker, Bob"},
         {"Carver", "Dunning"},
         {{QStringLiteral("Installations: 2 Called: 1"), {}}}},
        {"Orders by Advertising - Date Range (All Orders)", {QDate(2024, 3, 1), QDate(2024, 4, 1)},
         {"Orders by Advertising - All Orders", "Radio (1)", "Newspaper (2)", "Abbott, Ann", "Carver, Cy", "Baker, Bob"},
         {"Dunning", "Foster"},
         {{QStringLiteral("Orders from this ad: 2"),
           {QStringLiteral("SELECT Sum(SubTotal) FROM tblOrderHeader WHERE AdTrackerID = 1 AND ActivationDate BETWEEN "
                           "#2024-03-01# AND #2024-04-01#"),
            QStringLiteral("SELECT Sum(SubTotal + TaxAmount) FROM tblOrderHeader WHERE AdTrackerID = 1 AND ActivationDate "
                           "BETWEEN #2024-03-01# AND #2024-04-01#")}},
          {QStringLiteral("All orders: 3"),
           {QStringLiteral("SELECT Sum(SubTotal) FROM tblOrderHeader WHERE ActivationDate BETWEEN #2024-03-01# AND #2024-04-01#"),
            QStringLiteral("SELECT Sum(SubTotal + TaxAmount) FROM tblOrderHeader WHERE ActivationDate BETWEEN #2024-03-01# "
                           "AND #2024-04-01#")}}}},
        {"Sales Commission Report", March,
         {"Sales Commission Report", "Pat Quinn (SR1)", "Lee Moss (SR2)", "Foster, Flo", "Paid", "Unpaid"},
         {"Dunning", "Ellis"},
         {{QStringLiteral("Orders of Pat Quinn (SR1): 3"),
           {QStringLiteral("SELECT Sum(PayoutSalesRepCommission) FROM tblOrderHeader WHERE SalesmanCode = 'SR1' AND OrderDate "
                           "BETWEEN #2024-03-01# AND #2024-03-31#"),
            QStringLiteral("SELECT Sum(PayoutSalesRepAdjustment) FROM tblOrderHeader WHERE SalesmanCode = 'SR1' AND OrderDate "
                           "BETWEEN #2024-03-01# AND #2024-03-31#"),
            QStringLiteral("SELECT Sum(PayoutSalesRepTotalPaid) FROM tblOrderHeader WHERE SalesmanCode = 'SR1' AND OrderDate "
                           "BETWEEN #2024-03-01# AND #2024-03-31#")}},
          {QStringLiteral("All orders: 4"),
           {QStringLiteral("SELECT Sum(PayoutSalesRepCommission) FROM tblOrderHeader WHERE OrderDate BETWEEN #2024-03-01# "
                           "AND #2024-03-31#"),
            QStringLiteral("SELECT Sum(PayoutSalesRepAdjustment) FROM tblOrderHeader WHERE OrderDate BETWEEN #2024-03-01# "
                           "AND #2024-03-31#"),
            QStringLiteral("SELECT Sum(PayoutSalesRepTotalPaid) FROM tblOrderHeader WHERE OrderDate BETWEEN #2024-03-01# "
                           "AND #2024-03-31#")}}}},
        {"Sales Listing With Detail - All Orders", March,
         {"Sales Listing With Detail - All Orders", "Abbott, Ann", "Baker, Bob", "DP301", "Serial S1001", "Card C1001",
          "DP501", "Serial S2001"},
         {"Carver", "S3001", "Dunning"},
         {{QStringLiteral("Orders: 2"),
           {QStringLiteral("SELECT Sum(Receivers) FROM tblOrderHeader WHERE ActivationDate BETWEEN #2024-03-01# AND #2024-03-31#"),
            QStringLiteral("SELECT Sum(SubTotal) FROM tblOrderHeader WHERE ActivationDate BETWEEN #2024-03-01# AND #2024-03-31#"),
            QStringLiteral("SELECT Sum(SubTotal + TaxAmount) FROM tblOrderHeader WHERE ActivationDate BETWEEN #2024-03-01# "
                           "AND #2024-03-31#")}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const QString text = printed(QLatin1String(c.description), c.period);
        for (const QString& shown : c.shown) { EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString(); }
        for (const QString& absent : c.absent) { EXPECT_FALSE(text.contains(absent)) << absent.toStdString(); }
        for (const auto& [label, sums] : c.totals) {
            QString expected = label;
            for (const QString& sql : sums) {
                expected += u' ' + (sql.contains(QLatin1String("Sum(Receivers)")) ? QString::number(count(sql)) : sum(sql));
            }
            EXPECT_EQ(lineOf(text, label), expected) << text.toStdString();
        }
    }
    // The edges of a range and a single date: the last day of March is in it,
    // the first of April is not; a day without orders says so.
    const QString edge = printed(QStringLiteral("Installed Completed Orders"), {QDate(2024, 3, 31), QDate(2024, 3, 31)});
    EXPECT_TRUE(edge.contains(QLatin1String("Carver, Cy"))) << edge.toStdString();
    EXPECT_TRUE(edge.contains(QLatin1String("Reporting Date: 03/31/2024 - Sunday")));
    EXPECT_EQ(lineOf(edge, QStringLiteral("Installed orders:")), QStringLiteral("Installed orders: 1 1 10.00 0.83 10.83 10.83"));
    const QString none = printed(QStringLiteral("Installed Completed Orders"), {QDate(2024, 4, 1), QDate(2024, 4, 1)});
    EXPECT_TRUE(none.contains(QLatin1String("No installed orders in this period."))) << none.toStdString();
    EXPECT_EQ(lineOf(none, QStringLiteral("Installed orders:")), QStringLiteral("Installed orders: 0 0 0.00 0.00 0.00 0.00"));
}

// The summaries by month and sales rep, and by provider and promotion: a line
// per group with its counts and sums, a total per month or provider and for
// the period, as SQL sums them; the details are not printed.
TEST_P(DailyReports, SalesSummariesTotalTheirGroupsAsSqlDoes)
{
    struct Case {
        const char* description;
        Period period;
        QStringList shown;
        QList<QPair<QString, QString>> lines; // a line's label and the WHERE of the orders it sums
    };
    const Case cases[] = {
        {"Monthly Sales Report", {QDate(2024, 2, 1), QDate(2024, 4, 30)},
         {"February 2024", "March 2024", "April 2024"},
         {{QStringLiteral("Total for March 2024"), QStringLiteral("OrderDate BETWEEN #2024-03-01# AND #2024-03-31#")},
          {QStringLiteral("Total for February 2024"), QStringLiteral("OrderDate BETWEEN #2024-02-01# AND #2024-02-29#")},
          {QStringLiteral("Total for the period"), QStringLiteral("OrderDate BETWEEN #2024-02-01# AND #2024-04-30#")}}},
        {"Sales Summary Report", March,
         {"Dish Network", "DirecTV", "America 250", "No promotion"},
         {{QStringLiteral("Total for Dish Network"),
           QStringLiteral("ProgrammingProviderID = 1 AND OrderDate BETWEEN #2024-03-01# AND #2024-03-31#")},
          {QStringLiteral("Total for DirecTV"),
           QStringLiteral("ProgrammingProviderID = 5 AND OrderDate BETWEEN #2024-03-01# AND #2024-03-31#")},
          {QStringLiteral("Total for the period"), QStringLiteral("OrderDate BETWEEN #2024-03-01# AND #2024-03-31#")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const QString text = printed(QLatin1String(c.description), c.period);
        for (const QString& shown : c.shown) { EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString(); }
        EXPECT_FALSE(text.contains(QLatin1String("Abbott"))) << "no detail lines";
        for (const auto& [label, where] : c.lines) {
            const QString from = QStringLiteral(" FROM tblOrderHeader WHERE ") + where;
            const QString expected = label + u' ' +
                                     QStringList{QString::number(count(QStringLiteral("SELECT Count(*)") + from)),
                                                 QString::number(count(QStringLiteral("SELECT Sum(Receivers)") + from)),
                                                 QString::number(count(QStringLiteral("SELECT Count(*)") + from +
                                                                       QStringLiteral(" AND InstallationCompleted <> 0"))),
                                                 QString::number(count(QStringLiteral("SELECT Count(*)") + from +
                                                                       QStringLiteral(" AND ActivationCompleted <> 0"))),
                                                 sum(QStringLiteral("SELECT Sum(SubTotal)") + from),
                                                 sum(QStringLiteral("SELECT Sum(TaxAmount)") + from),
                                                 sum(QStringLiteral("SELECT Sum(Nz(SubTotal, 0) + Nz(TaxAmount, 0))") + from),
                                                 sum(QStringLiteral("SELECT Sum(Balance)") + from)}
                                         .join(u' ');
            EXPECT_EQ(lineOf(text, label), expected) << text.toStdString();
        }
    }
}

// The orders and their equipment: installed orders still missing a unit,
// pending orders with units assigned and pending orders waiting for units, a
// cancelled order in none of them; an order without lines says it has none.
TEST_P(DailyReports, EquipmentReportsListTheOrdersLinesThatHaveOrLackTheirUnits)
{
    struct Case {
        const char* description;
        QStringList shown;
        QStringList absent;
        const char* orders;
        const char* lines;
    };
    const Case cases[] = {
        {"Installed Completed Missing Equipment", {"1-1001", "Abbott, Ann", "Not assigned", "Installed:"},
         {"1-1002", "1-1003", "1-1004", "S1001"}, "Orders: 1", "Receiver lines waiting for equipment: 1"},
        {"Pending Orders Assigned Equipment", {"1-1004", "Dunning, Di", "S4001", "C4001", "Assigned", "Scheduled:"},
         {"1-1005", "1-1006", "1-1001", "LNB1"}, "Orders: 1", "Receiver lines with equipment assigned: 1"},
        {"Pending Orders No Equipment Assignment",
         {"1-1004", "1-1006", "Foster, Flo", "No equipment on the order", "Not assigned", "Installer: Dana Cho",
          "Installer: No installer assigned"},
         {"1-1005", "Ellis", "S4001", "LNB1", "1-1001", "Installer 0"}, "Orders: 2",
         "Receiver lines waiting for equipment: 1"},
    };
    // An order saved with no installer chosen keeps the installer 0.
    data("UPDATE tblOrderHeader SET InstallerID = 0 WHERE OrderNum = 1006");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const QString text = printed(QLatin1String(c.description), {QDate::currentDate(), QDate::currentDate()});
        EXPECT_TRUE(text.contains(QLatin1String(c.description))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("Orbit Satellite")));
        EXPECT_FALSE(text.contains(QLatin1String("Reporting Date"))) << "an undated report shows no date";
        for (const QString& shown : c.shown) { EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString(); }
        for (const QString& absent : c.absent) { EXPECT_FALSE(text.contains(absent)) << absent.toStdString(); }
        EXPECT_EQ(lineOf(text, QStringLiteral("Orders:")), QLatin1String(c.orders) + u' ' + QLatin1String(c.lines))
            << text.toStdString();
    }
}

// The people: every installer and sales rep with their counts; and the
// installer's payouts of the period, run from the installer window's group
// for one installer, with their totals as SQL sums them.
TEST_P(DailyReports, ListingsAndTheInstallersPayoutSummaryCountAndSumTheirRows)
{
    const QString installers = printed(QStringLiteral("Installer Listing"), {QDate::currentDate(), QDate::currentDate()});
    for (const char* shown : {"Installer Listing", "Rick Alvarez", "Dana Cho", "(518) 555-0107", "Albany", "Installers: 2 Active: 1"}) {
        EXPECT_TRUE(installers.contains(QLatin1String(shown))) << shown << "\n" << installers.toStdString();
    }
    const QString reps = printed(QStringLiteral("Sales Rep Listing"), {QDate::currentDate(), QDate::currentDate()});
    for (const char* shown : {"Sales Rep Listing", "Pat Quinn", "Lee Moss", "Full Time", "Part Time", "25.00", "12.50",
                              "Sales reps: 2 Active: 2"}) {
        EXPECT_TRUE(reps.contains(QLatin1String(shown))) << shown << "\n" << reps.toStdString();
    }

    const QString payouts = printed(QStringLiteral("Payout Installer Summary"), March, QStringLiteral("Installer"), 7);
    const QString where = QStringLiteral(" FROM tblPayoutInstaller WHERE InstallerID = 7 AND DatePaid BETWEEN #2024-03-01# AND #2024-03-31#");
    for (const char* shown : {"Payout Installer Summary", "Rick Alvarez (7)", "1-501", "Batch 4", "03/16/2024"}) {
        EXPECT_TRUE(payouts.contains(QLatin1String(shown))) << shown << "\n" << payouts.toStdString();
    }
    for (const char* absent : {"1-502", "1-503", "Dana Cho"}) { EXPECT_FALSE(payouts.contains(QLatin1String(absent))) << absent; }
    EXPECT_EQ(lineOf(payouts, QStringLiteral("All payouts:")),
              QStringLiteral("All payouts: %1 %2 %3 %4 %5")
                  .arg(count(QStringLiteral("SELECT Count(*)") + where))
                  .arg(count(QStringLiteral("SELECT Sum(NumberofInstallations)") + where))
                  .arg(sum(QStringLiteral("SELECT Sum(InstallationPayout)") + where),
                       sum(QStringLiteral("SELECT Sum(InstallationChargeBack)") + where),
                       sum(QStringLiteral("SELECT Sum(InstallationPayout + InstallationChargeBack)") + where)))
        << payouts.toStdString();
}

// The provider's open payments: the commission research of the orders
// activated in the period and the payments expected for the orders taken in
// it, each open income once, by order, the totals as SQL sums the open
// incomes; and the research's rows written into a workbook.
TEST_P(DailyReports, ProviderCommissionReportsSumTheOpenIncomesByOrderAndTheResearchGoesToAWorkbook)
{
    const QString open = QStringLiteral(
        "SELECT Sum(Amount) FROM (SELECT dIncomeInstallationAmount AS Amount, OrderNum FROM tblOrderDetail WHERE PaysInstallation <> 0 "
        "AND dIncomeInstallationPaid = 0 AND (dIncomeInstallationNum IS NULL OR dIncomeInstallationNum < 1) UNION ALL "
        "SELECT dIncomeActivationCommissionAmount, OrderNum FROM tblOrderDetail WHERE PaysActivation <> 0 AND "
        "dIncomeActivationCommissionPaid = 0 AND (dIncomeActivationCommissionNum IS NULL OR dIncomeActivationCommissionNum < 1)) "
        "AS OpenIncome WHERE OrderNum IN (1001, 1002)");
    struct Case {
        const char* description;
        QStringList shown;
    };
    const Case cases[] = {
        {"Dish Network Commission Research (Export to Excel)",
         {"Dish Network Commission Research", "1-1001", "1-1002", "Installation", "Activation Commission"}},
        {"Expect Payments Dish Network by Order",
         {"Expected Payments Dish Network by Order", "1-1001", "1-1002", "Installation", "Activation Commission"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const QString text = printed(QLatin1String(c.description), March);
        for (const QString& shown : c.shown) { EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString(); }
        for (const char* absent : {"1-1003", "1-1004", "DirecTV"}) { EXPECT_FALSE(text.contains(QLatin1String(absent))) << absent; }
        EXPECT_EQ(lineOf(text, QStringLiteral("Total expected:")), QStringLiteral("Orders: 2 Open payments: 3 Total expected: ") + sum(open))
            << text.toStdString();
        EXPECT_EQ(lineOf(text, QStringLiteral("Open for order 1-1001:")), QStringLiteral("Open for order 1-1001: 125.00"));
    }
    EXPECT_TRUE(printed(QStringLiteral("Expect Payments Dish Network by Order"), {QDate(2023, 1, 1), QDate(2023, 1, 31)})
                    .contains(QLatin1String("No Dish Network payments are expected for orders taken in this period.")));

    // The research's rows in a workbook: the destination its row promises.
    ScopedScriptedFileDialogs files;
    const QString book = pdfs.file(QStringLiteral("research"));
    files.queueFileName(book);
    QStringList destinations;
    run = [&](frmPrint& w) {
        w.fldReportDescription->setCurrentIndex(w.fldReportDescription->findText(QStringLiteral("Installed Completed Orders")));
        for (int i = 0; i < w.fldDestination->count(); ++i) { destinations.append(w.fldDestination->itemText(i)); }
        w.fldReportDescription->setCurrentIndex(
            w.fldReportDescription->findText(QStringLiteral("Dish Network Commission Research (Export to Excel)")));
        EXPECT_GE(w.fldDestination->findText(QStringLiteral("Workbook")), 0);
        w.fldDestination->setCurrentText(QStringLiteral("Workbook"));
        w.optDateRange->click();
        w.fldBeginDate->setDate(March.begin);
        w.fldEndDate->setDate(March.end);
        w.cmdPrint->click();
    };
    windowOpeners().openModal(QStringLiteral("frmPrint"), {{QStringLiteral("ReportingModule"), QStringLiteral("DailyReports")}});
    EXPECT_EQ(destinations, (QStringList{"Display", "Printer"})) << "a report that promises no workbook offers none";
    ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_EQ(messages.shown().first().text,
              QStringLiteral("3 row(s) of \"Dish Network Commission Research (Export to Excel)\" were written to the workbook ") +
                  book + QStringLiteral(".xlsx."));
    ASSERT_TRUE(QFileInfo(book + QStringLiteral(".xlsx")).isFile());
    EXPECT_EQ(QFile(book + QStringLiteral(".xlsx")).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    // The workbook read back as a sheet of its own: the headings and the open payments.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), book + QStringLiteral(".xlsx"), QStringLiteral("xl/sharedStrings.xml")});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QString strings = QString::fromUtf8(unzip.readAllStandardOutput());
    for (const char* shown : {"Order", "Customer", "Pay Type", "Expected", "1-1001", "Abbott, Ann", "Activation Commission"}) {
        EXPECT_TRUE(strings.contains(QLatin1String(shown))) << shown << "\n" << strings.toStdString();
    }
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), book + QStringLiteral(".xlsx"), QStringLiteral("xl/worksheets/sheet1.xml")});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_EQ(sheet.count(QLatin1String("<row ")), 4) << "the headings and three open payments";
    for (const char* amount : {"<v>75</v>", "<v>50</v>", "<v>40</v>"}) { EXPECT_TRUE(sheet.contains(QLatin1String(amount))) << amount; }
}

// What a group or a total stands for is what it says: the orders taken
// without an ad tracker are grouped under a heading that says so, and the
// order counts of the sales commission report stand with their words, clear
// of the column of payout numbers.
TEST_P(DailyReports, GroupsAndTotalsSayWhatTheyHoldUnderTheirOwnHeadings)
{
    data("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, FirstName, OrderDate, ActivationCompleted, "
         "ActivationDate, SalesmanCode, AdTrackerID, SubTotal, TaxAmount, OrderStatusID) VALUES "
         "(1, 107, 1007, 'Garner', 'Gus', #2024-03-12#, -1, #2024-03-12#, 'SR2', 0, 20, 1.65, 10), "
         "(1, 108, 1008, 'Hale', 'Hal', #2024-03-13#, -1, #2024-03-13#, 'SR2', NULL, 30, 2.48, 10)");
    const QString ads = printed(QStringLiteral("Orders by Advertising - Date Range (All Orders)"), March);
    EXPECT_FALSE(ads.contains(QLatin1String("Ad tracker 0"))) << ads.toStdString();
    const QStringList lines = ads.split(u'\n');
    const qsizetype heading = lines.indexOf(QStringLiteral("No ad tracker"));
    ASSERT_GE(heading, 0) << ads.toStdString();
    EXPECT_EQ(lines.count(QStringLiteral("No ad tracker")), 1) << "one group for both";
    // The group holds the order saved with tracker 0 and the one saved without.
    EXPECT_TRUE(lines.value(heading + 1).contains(QLatin1String("1-1007 03/12/2024 03/12/2024 Garner, Gus"))) << ads.toStdString();
    EXPECT_TRUE(lines.value(heading + 2).contains(QLatin1String("1-1008 03/13/2024 03/13/2024 Hale, Hal"))) << ads.toStdString();
    EXPECT_TRUE(lines.value(heading + 3).startsWith(QLatin1String("Orders from this ad: 2 "))) << ads.toStdString();

    printed(QStringLiteral("Sales Commission Report"), March);
    const QList<PdfWord> words = pdfWords(lastPdf);
    const QList<PdfWord> payout = pdfWordsReading(words, QStringLiteral("Payout"), 1);
    ASSERT_EQ(payout.size(), 1);
    for (const char* label : {"(SR1):", "(SR2):", "orders:"}) {
        SCOPED_TRACE(label);
        const QList<PdfWord> found = pdfWordsReading(words, QLatin1String(label), 1);
        ASSERT_EQ(found.size(), 1);
        const PdfWord& colon = found.first();
        // The count: the next word on the label's line.
        const PdfWord* count = nullptr;
        for (const PdfWord& w : words) {
            if (w.page == colon.page && std::abs(w.yMin - colon.yMin) < 2 && w.xMin > colon.xMax &&
                (!count || w.xMin < count->xMin)) {
                count = &w;
            }
        }
        ASSERT_NE(count, nullptr);
        bool whole = false;
        count->text.toInt(&whole);
        EXPECT_TRUE(whole) << count->text.toStdString();
        EXPECT_LT(count->xMin - colon.xMax, 12) << "the count follows its words";
        EXPECT_LT(count->xMax, payout.first().xMin) << "the count stands clear of the payout numbers";
    }
}

// Pages laid out as a person would read them: the daily reports as pictures
// written into the folder named by QUENZAR_SCREENSHOTS, to be looked at. Run
// by hand: QUENZAR_SCREENSHOTS=/tmp/shots build/tests/reports/test_reports
//   --gtest_also_run_disabled_tests --gtest_filter='DailyReports.DISABLED_Pages'
TEST_P(DailyReports, DISABLED_Pages)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    const struct {
        const char* description;
        const char* module;
        qint16 installer;
    } reports[] = {{"Installed Completed Orders", "DailyReports", 0},
                   {"Installed Completed Missing Equipment", "DailyReports", 0},
                   {"Pending Orders Assigned Equipment", "DailyReports", 0},
                   {"Pending Orders No Equipment Assignment", "DailyReports", 0},
                   {"Happy Call By Date Range", "DailyReports", 0},
                   {"Orders by Advertising - Date Range (All Orders)", "DailyReports", 0},
                   {"Sales Commission Report", "DailyReports", 0},
                   {"Sales Listing With Detail - All Orders", "DailyReports", 0},
                   {"Monthly Sales Report", "DailyReports", 0},
                   {"Sales Summary Report", "DailyReports", 0},
                   {"Installer Listing", "DailyReports", 0},
                   {"Sales Rep Listing", "DailyReports", 0},
                   {"Dish Network Commission Research (Export to Excel)", "DailyReports", 0},
                   {"Expect Payments Dish Network by Order", "DailyReports", 0},
                   {"Payout Installer Summary", "Installer", 7}};
    int n = 0;
    for (const auto& r : reports) {
        printed(QLatin1String(r.description), {QDate(2024, 2, 1), QDate(2024, 4, 30)}, QLatin1String(r.module), r.installer);
        EXPECT_TRUE(pdfPagePicture(lastPdf, 1, 90).save(QStringLiteral("%1/report-%2.png").arg(out).arg(++n, 2, 10, QLatin1Char('0'))));
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, DailyReports, everyStore(), storeName);

} // namespace
