// The installer listing and window driven headless as child windows of a main
// window's area: add, edit and delete an installer, the scale a payee paid by
// a scale needs, the served zip codes (their tab, Add, Edit, Delete and the
// list read again on return), the check-out batches with the check-out window
// opened once it exists, the outstanding units, and the QB Link chooser.

#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "core/entry/RecordGrid.h"
#include "payouts/frmInstallerAdd.h"
#include "payouts/frmInstallerLst.h"
#include "payouts/frmInstallerZipCodes.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/PrinterObject.h"
#include "platform/report/ReportData.h"
#include "reports/ShippedReports.h"
#include "tests/payouts/PayoutsTestSupport.h"
#include "tests/support/PdfReader.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>

namespace {

class InstallerWindow : public OnEveryStore<PayoutsFixture> {
protected:
    void SetUp() override
    {
        PayoutsFixture::SetUp();
        if (HasFatalFailure()) { return; }
        exec("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, ACTIVE) VALUES "
             "(2, 7, 'Ivan Installs', -1), (1, 3, 'Zed Dish', 0)");
        area.resize(1400, 900);
        area.show();
        windowOpeners().setMdiArea(&area);
    }

    void TearDown() override
    {
        area.closeAllSubWindows();
        windowOpeners().setMdiArea(nullptr);
        PayoutsFixture::TearDown();
    }

    // The window as its listing opens it, for a location whose "Filter
    // Installers By" setting is `filter`.
    frmInstallerAdd* open(qint32 location, qint32 installer, qint16 mode, const QString& filter = QString())
    {
        return qobject_cast<frmInstallerAdd*>(windowOpeners().openNew(
            QStringLiteral("frmInstallerAdd"),
            {{QStringLiteral("LocationNum"), location},
             {QStringLiteral("InstallerID"), installer},
             {QStringLiteral("PushedButton"), mode}},
            [this, filter](QWidget& w) {
                auto& window = static_cast<frmInstallerAdd&>(w);
                window.setDataDatabase(db);
                window.setFilterInstallersBy(filter);
                window.Display();
            }));
    }

    static QMdiSubWindow* frameOf(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
    void activate(QWidget* w) { area.setActiveSubWindow(frameOf(w)); }
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    static int columnOf(RecordGrid& grid, const char* field)
    {
        for (int c = 0; c < grid.model()->columnCount(); ++c) {
            if (grid.model()->headerData(c, Qt::Horizontal).toString() == QLatin1String(field)) { return c; }
        }
        return -1;
    }

    static QStringList shown(RecordGrid& grid, const char* field)
    {
        QStringList out;
        const int column = columnOf(grid, field);
        for (int r = 0; r < grid.model()->rowCount(); ++r) { out.append(grid.model()->index(r, column).data().toString()); }
        return out;
    }

    static QStringList visibleColumns(RecordGrid& grid)
    {
        QStringList out;
        for (int c = 0; c < grid.model()->columnCount(); ++c) {
            if (!grid.isColumnHidden(c)) { out.append(grid.model()->headerData(c, Qt::Horizontal).toString()); }
        }
        return out;
    }

    QMdiArea area;
};

INSTANTIATE_TEST_SUITE_P(Stores, InstallerWindow, everyStore(), storeName);

TEST_P(InstallerWindow, AnInstallerIsAddedEditedAndDeletedThroughTheListing)
{
    auto* listing = showListing<frmInstallerLst>(QStringLiteral("frmInstallerLst"));
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(listing->windowTitle(), QStringLiteral("Installer Listing"));
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 2"));

    listing->cmdAdd()->click();
    auto* added = lastOpened<frmInstallerAdd>();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->windowTitle(), QStringLiteral("Enter New Installer"));
    EXPECT_EQ(added->LocationNum(), 2);
    EXPECT_TRUE(added->txtInstallerID->isReadOnly());
    EXPECT_TRUE(added->payee.chkActive->isChecked());
    QTest::keyClicks(added->txtInstaller, QStringLiteral("Bob Builds"));
    added->payee.txtCompanyName->setText(QStringLiteral("Bob's Dishes"));
    added->payee.txtCity->setText(QStringLiteral("Albany"));
    added->payee.cboState->setValue(QStringLiteral("NY"));
    added->payee.txtZipCode->setText(QStringLiteral("12207"));
    added->payee.txtDateHired->setDate(QDate(2024, 5, 6));
    added->cboDriversLicenseStateCode->setValue(QStringLiteral("NJ"));
    added->dbInstallationsPerDay->setValue(3);
    added->payee.dbCommissionRate->setValue(25.5);
    added->payee.chkOverridePromotion->setChecked(true);
    added->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(added->windowTitle(), QStringLiteral("Edit InstallerID: 11"));
    EXPECT_EQ(added->txtInstallerID->text(), QStringLiteral("11"));
    EXPECT_EQ(scalar("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'InstallerID'").toInt(), 11);
    EXPECT_EQ(rowsAs("SELECT LocationNum, Installer, CompanyName, StateCode, ZipCode, DateHired, DriversLicenseStateCode, "
                     "InstallationsPerDay, CommissionRate, OverridePromotion, ACTIVE, UseCommissionScale "
                     "FROM tlkpInstaller WHERE InstallerID = 11",
                     "%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11|%12"),
              QStringLiteral("2|Bob Builds|Bob's Dishes|NY|12207|2024-05-06|NJ|3|25.5|-1|-1|0"));

    // Back in the listing, the new installer stands among the others by name.
    activate(listing);
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 3"));
    listing->gridTable()->setCurrentIndex(listing->model()->index(1, 0));
    listing->cmdEdit()->click();
    auto* edited = lastOpened<frmInstallerAdd>();
    ASSERT_NE(edited, added);
    EXPECT_EQ(edited->windowTitle(), QStringLiteral("Edit InstallerID: 7"));
    EXPECT_EQ(edited->txtInstaller->text(), QStringLiteral("Ivan Installs"));
    edited->txtInstaller->setText(QStringLiteral("Ivan Installs Inc"));
    messages.queueAnswer(MsgAnswer::Yes);
    edited->cmdClose()->click();
    settle();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Do you want to Save this Record First?")});
    EXPECT_EQ(scalar("SELECT Installer FROM tlkpInstaller WHERE LocationNum = 2 AND InstallerID = 7"),
              QVariant(QStringLiteral("Ivan Installs Inc")));

    // Delete asks first; No keeps the installer, Yes deletes that one only.
    activate(listing);
    listing->refresh();
    listing->gridTable()->setCurrentIndex(listing->model()->index(0, 0));
    messages.clear();
    listing->cmdDelete()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Do you want to DELETE this Installer?"));
    EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Delete Option"));
    EXPECT_EQ(scalar("SELECT count(*) FROM tlkpInstaller").toInt(), 3);
    messages.queueAnswer(MsgAnswer::Yes);
    listing->cmdDelete()->click();
    EXPECT_EQ(column("SELECT Installer FROM tlkpInstaller ORDER BY Installer"),
              (QStringList{QStringLiteral("Ivan Installs Inc"), QStringLiteral("Zed Dish")}));
}

TEST_P(InstallerWindow, AnInstallerPaidByAScaleIsNotSavedWithoutItsScale)
{
    auto* w = open(2, -1, 0);
    w->txtInstaller->setText(QStringLiteral("Scaled"));
    EXPECT_FALSE(w->payee.cboCommissionScaleID->isEnabled());
    w->payee.chkUseCommissionScale->setChecked(true);
    EXPECT_TRUE(w->payee.cboCommissionScaleID->isEnabled());
    w->cmdNew()->click();
    ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Please Select the Commission Scale"));
    EXPECT_EQ(w->PushedButton(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM tlkpInstaller WHERE Installer = 'Scaled'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'InstallerID'").toInt(), 10);

    messages.clear();
    w->payee.cboCommissionScaleID->setValue(2);
    EXPECT_EQ(w->payee.cboCommissionScaleID->currentText(), QStringLiteral("Senior"));
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(rowsAs("SELECT InstallerID, UseCommissionScale, CommissionScaleID FROM tlkpInstaller "
                     "WHERE Installer = 'Scaled'",
                     "%1|%2|%3"),
              QStringLiteral("11|-1|2"));
}

TEST_P(InstallerWindow, ServedZipCodesAreKeptOnlyWhereTheLocationFiltersByZipCode)
{
    const struct {
        const char* filter;
        bool kept;
    } cases[] = {{"Zip Code", true}, {"ZIP CODE", true}, {"ZipCode Radius", false}, {"State", false}, {"", false}};
    for (const auto& c : cases) {
        auto* w = open(2, 7, 1, QLatin1String(c.filter));
        EXPECT_EQ(w->vsTab->isTabEnabled(frmInstallerAdd::ZipCodeTab), c.kept) << c.filter;
        EXPECT_EQ(w->cmdAddZipCode->isEnabled(), c.kept) << c.filter;
        // The installer's one window closes before it opens for the next setting.
        frameOf(w)->close();
    }
}

TEST_P(InstallerWindow, ServedZipCodesAreAddedEditedAndDeletedFromTheInstaller)
{
    exec("INSERT INTO tblZipCode (ZipCode, City, StateCode) VALUES ('11201', 'Brooklyn', 'NY')");
    exec("INSERT INTO tlkpInstallerZipCodes (LocationNum, InstallerID, ZipCode) VALUES "
         "(2, 7, '11201'), (2, 7, 'O''Neil'), (2, 8, '07102')");

    // A new installer has no number yet to give its zip codes.
    auto* fresh = open(2, -1, 0, QStringLiteral("Zip Code"));
    fresh->cmdAddZipCode->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Please Save Installer Record First")});
    EXPECT_EQ(lastOpened<frmInstallerZipCodes>(), nullptr);
    // Nothing to edit or delete: nothing happens.
    messages.clear();
    fresh->cmdEditZipCode->click();
    fresh->cmdDeleteZipCode->click();
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(lastOpened<frmInstallerZipCodes>(), nullptr);

    auto* w = open(2, 7, 1, QStringLiteral("Zip Code"));
    EXPECT_EQ(shown(w->zipCodes(), "ZipCode"), (QStringList{QStringLiteral("11201"), QStringLiteral("O'Neil")}));
    EXPECT_EQ(shown(w->zipCodes(), "City"), (QStringList{QStringLiteral("Brooklyn"), QString()}));

    w->zipCodes().setCurrentIndex(w->zipCodes().model()->index(1, 0));
    w->cmdEditZipCode->click();
    auto* shownZip = lastOpened<frmInstallerZipCodes>();
    ASSERT_NE(shownZip, nullptr);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(shownZip->windowTitle(), QStringLiteral("Edit InstallerID: 7"));
    EXPECT_EQ(shownZip->LocationNum(), 2);
    EXPECT_EQ(shownZip->txtZipCode->text(), QStringLiteral("O'Neil"));

    w->cmdAddZipCode->click();
    auto* added = lastOpened<frmInstallerZipCodes>();
    ASSERT_NE(added, shownZip);
    EXPECT_EQ(added->windowTitle(), QStringLiteral("Enter New Installer ZipCode"));
    added->txtZipCode->setText(QStringLiteral("10001"));
    added->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    // Coming back to the installer shows the zip code the other window saved.
    activate(w);
    EXPECT_EQ(shown(w->zipCodes(), "ZipCode"),
              (QStringList{QStringLiteral("10001"), QStringLiteral("11201"), QStringLiteral("O'Neil")}));

    w->zipCodes().setCurrentIndex(w->zipCodes().model()->index(2, 0));
    w->cmdDeleteZipCode->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Do you want to DELETE this Zip Code?"));
    EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Delete Option"));
    EXPECT_EQ(shown(w->zipCodes(), "ZipCode").size(), 3);
    messages.queueAnswer(MsgAnswer::Yes);
    w->cmdDeleteZipCode->click();
    EXPECT_EQ(shown(w->zipCodes(), "ZipCode"), (QStringList{QStringLiteral("10001"), QStringLiteral("11201")}));
    EXPECT_EQ(column("SELECT LocationNum & '/' & InstallerID & '/' & ZipCode FROM tlkpInstallerZipCodes ORDER BY LocationNum, InstallerID, ZipCode"),
              (QStringList{QStringLiteral("2/7/10001"), QStringLiteral("2/7/11201"), QStringLiteral("2/8/07102")}));

    // Without the delete right the zip codes stay.
    frameOf(w)->close();
    gbDeleteAuthority = false;
    auto* clerk = open(2, 7, 1, QStringLiteral("Zip Code"));
    EXPECT_FALSE(clerk->cmdDeleteZipCode->isEnabled());
}

TEST_P(InstallerWindow, CheckOutBatchesOpenTheirWindowOnceItExistsBesideTheOutstandingUnits)
{
    exec("INSERT INTO tblInvCheckOut (LocationNum, InvCheckOutNum, InstallerID, DateCheckedOut, NumberofUnits) VALUES "
         "(2, 40, 7, '2024-03-01', 2), (2, 41, 7, '2024-04-01', 1), (2, 42, 8, '2024-04-01', 5)");
    exec("INSERT INTO tblInventory (LocationNum, ItemNum, ModelNumber, SerialNumber, InstallerID, InvCheckOutNum, "
         "CheckedOutToInstaller) VALUES (2, 100, 'R1', 'S-100', 7, 40, -1), (2, 101, 'R1', 'S-101', 7, 40, 0)");

    auto* w = open(2, 7, 1);
    EXPECT_EQ(shown(w->checkOuts(), "InvCheckOutNum"), (QStringList{QStringLiteral("41"), QStringLiteral("40")}));
    EXPECT_EQ(visibleColumns(w->checkOuts()),
              (QStringList{QStringLiteral("InvCheckOutNum"), QStringLiteral("DateCheckedOut"),
                           QStringLiteral("NumberofUnits"), QStringLiteral("DateEntered"), QStringLiteral("Enteredby")}));
    // Dates as the program writes them, not the toolkit's date-and-time.
    const QModelIndex dateCheckedOut = w->checkOuts().model()->index(0, columnOf(w->checkOuts(), "DateCheckedOut"));
    auto* delegate = qobject_cast<QStyledItemDelegate*>(w->checkOuts().itemDelegateForIndex(dateCheckedOut));
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate->displayText(dateCheckedOut.data(), QLocale()), QStringLiteral("4/1/2024"));
    EXPECT_EQ(shown(w->equipment(), "SerialNumber"), QStringList{QStringLiteral("S-100")});
    EXPECT_TRUE(w->cmdPrintEquipment->isEnabled());
    EXPECT_FALSE(w->cmdEditCheckOut->isEnabled());

    windowOpeners().registerOpener(QStringLiteral("frmInvCheckOutAdd"), [] { return new StubCheckOutWindow; });
    ASSERT_TRUE(w->cmdEditCheckOut->isEnabled());
    w->checkOuts().setCurrentIndex(w->checkOuts().model()->index(1, 0));
    w->cmdEditCheckOut->click();
    auto* batch = lastOpened<StubCheckOutWindow>();
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->shown, (QList<int>{2, 40, 1}));

    // An installer without batches: Edit opens nothing.
    auto* other = open(1, 3, 1);
    other->cmdEditCheckOut->click();
    EXPECT_EQ(lastOpened<StubCheckOutWindow>(), batch);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

// "Show Other Reports" opens the report print options on the reports of the
// installer group, limited to the installer shown; it waits for a stored
// installer and for the print options to be there.
TEST_P(InstallerWindow, ShowOtherReportsOpensThePrintOptionsForTheInstallerShown)
{
    QStringList opened;
    QVariantMap handed;
    windowOpeners().setModalRunner([&](QWidget& w) {
        opened.append(w.objectName());
        handed = {{QStringLiteral("ReportingModule"), w.property("ReportingModule")},
                  {QStringLiteral("InstallerID"), w.property("InstallerID")}};
        return 0;
    });
    auto* stored = open(2, 7, 1);
    EXPECT_EQ(stored->cmdOtherReports->text(), QStringLiteral("&Show Other Reports"));
    EXPECT_FALSE(stored->cmdOtherReports->isEnabled()) << "no print options to open yet";
    windowOpeners().registerOpener(QStringLiteral("frmPrint"), [] { return new QWidget; });
    auto* fresh = open(2, -1, 0);
    EXPECT_FALSE(fresh->cmdOtherReports->isEnabled()) << "a new installer has no reports yet";
    stored = open(2, 7, 1);
    ASSERT_TRUE(stored->cmdOtherReports->isEnabled());
    stored->cmdOtherReports->click();
    EXPECT_EQ(opened, QStringList{QStringLiteral("frmPrint")});
    EXPECT_EQ(handed.value(QStringLiteral("ReportingModule")).toString(), QStringLiteral("Installer"));
    EXPECT_EQ(handed.value(QStringLiteral("InstallerID")).toInt(), 7);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    windowOpeners().unregisterOpener(QStringLiteral("frmPrint"));
}

// Print hands the installer's units still out to the report file
// "OutStdEq.rpt" of the database folder, the one the program ships: the
// printed pages hold those units and no others; without the file Print ends
// in the error box naming it and prints nothing.
TEST_P(InstallerWindow, PrintEquipmentPrintsTheUnitsStillOutWithTheInstallerOnly)
{
    exec("INSERT INTO tblInventory (LocationNum, ItemNum, ModelNumber, SerialNumber, InstallerID, InvCheckOutNum, "
         "CheckedOutToInstaller, DateCheckedOut) VALUES (2, 100, 'R1', 'S-100', 7, 40, -1, '2024-03-01'), "
         "(2, 101, 'R1', 'S-101', 7, 40, 0, '2024-03-01'), (2, 102, 'R2', 'S-102', 8, 41, -1, '2024-03-02'), "
         "(1, 103, 'R2', 'S-103', 7, 42, -1, '2024-03-02'), (2, 104, 'R3', 'S-104', 7, 43, -1, '2024-03-05')");
    gclsData->setDBPath(folder.path());
    const report::DatabaseResolver previous = report::databaseResolver();
    const std::shared_ptr<dao::Database> data = db;
    report::setDatabaseResolver([data](const QString& name) {
        return name == QLatin1String("Data") ? data : std::shared_ptr<dao::Database>();
    });
    TempFolder pdfs;
    auto pdf = std::make_shared<print::PdfOutput>(print::PdfOutput::defaultFormat(),
                                                  print::PdfOutput::numberedFiles(pdfs.path(), QStringLiteral("units")));
    print::ScopedPrinterOutput printer(pdf);

    auto* w = open(2, 7, 1);
    w->cmdPrintEquipment->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(texts().first().contains(QLatin1String("frmInstallerAdd.cmdPrintEquipment_Click"))) << texts().first().toStdString();
    EXPECT_TRUE(texts().first().contains(QLatin1String("OutStdEq.rpt"))) << texts().first().toStdString();
    EXPECT_TRUE(pdf->writtenFiles().isEmpty());

    QFile file(folder.file(QStringLiteral("OutStdEq.rpt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reports::shippedReport(QStringLiteral("OutStdEq.rpt")));
    file.close();
    w->cmdPrintEquipment->click();
    report::setDatabaseResolver(previous);
    ASSERT_EQ(pdf->writtenFiles().size(), 1) << texts().join(u'|').toStdString();
    const QString text = pdfPages(pdf->writtenFiles().first()).join(u'\n');
    for (const char* shownUnit : {"S-100", "S-104", "Installer 7: Ivan Installs", "03/05/2024"}) {
        EXPECT_TRUE(text.contains(QLatin1String(shownUnit))) << shownUnit << "\n" << text.toStdString();
    }
    for (const char* otherUnit : {"S-101", "S-102", "S-103"}) {
        EXPECT_FALSE(text.contains(QLatin1String(otherUnit))) << otherUnit;
    }
    EXPECT_TRUE(textLines(text).filter(QStringLiteral("Units outstanding:")).join(QString()).endsWith(QLatin1String(" 2")))
        << text.toStdString();
    EXPECT_EQ(messages.shown().size(), 1);
}

TEST_P(InstallerWindow, QBLinkChoosesAnInstallerVendorOnceTheAccountingLinkListsThem)
{
    exec("UPDATE tlkpInstaller SET QBListID = '80000001-1111' WHERE InstallerID = 7");
    // Without the accounting link the stored link shows and cannot change.
    auto* before = open(2, 7, 1);
    EXPECT_FALSE(before->payee.cboQBListID->isEnabled());
    EXPECT_EQ(before->payee.cboQBListID->Value().toString(), QStringLiteral("80000001-1111"));

    QStringList asked;
    payouts::setVendorFiller([&asked](GridCombo& chooser, const QString& vendorType) {
        asked.append(vendorType);
        chooser.AddItem(QStringLiteral("80000001-1111\tIvan (vendor)"));
        chooser.AddItem(QStringLiteral("80000002-2222\tIvan Installs LLC"));
        return true;
    });
    frameOf(before)->close();
    auto* w = open(2, 7, 1);
    EXPECT_EQ(asked, QStringList{QStringLiteral("INSTALLER")});
    ASSERT_TRUE(w->payee.cboQBListID->isEnabled());
    EXPECT_EQ(w->payee.cboQBListID->currentText(), QStringLiteral("Ivan (vendor)"));
    w->payee.cboQBListID->setValue(QStringLiteral("80000002-2222"));
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(scalar("SELECT QBListID FROM tlkpInstaller WHERE InstallerID = 7"), QVariant(QStringLiteral("80000002-2222")));
}

} // namespace
