// The installation listing driven headless: its columns over the orders of
// every location, the day, week and month windows at month and year ends with
// the open and closed installations, Edit into the order window, Print on the
// installation listing report read back from PDF, and Add and Delete that can never be pressed.

#include "core/controls/DateCombo.h"
#include "orders/frmInstallationLst.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/PrinterObject.h"
#include "reports/ShippedReports.h"
#include "tests/orders/OrdersTestSupport.h"
#include "tests/support/PdfReader.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <algorithm>

namespace {

class InstallationListing : public OnEveryStore<OrdersFixture> {
protected:
    void SetUp() override
    {
        OrdersFixture::SetUp();
        if (HasFatalFailure()) { return; }
        createCatalogueTables(*db, {QStringLiteral("tlkpProgrammingProviders"), QStringLiteral("tlkpInstallTime")});
        exec("INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, ProgrammingProviderDescription) VALUES "
             "(1, 'Skyward')");
        exec("INSERT INTO tlkpInstallTime (InstallTimeID, InstallDesc) VALUES (1, 'Morning'), (2, 'Afternoon')");
        // Orders around the turn of 2003 and the end of February 2004, of two
        // locations; order 4 is late on New Year's Eve; 90 and above are inactive.
        exec("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, OrderStatusID, InitialInstallationDate, "
             "InstallationCompleted, LastName, ProgrammingProviderID, InitialInstallationTimeSlot) VALUES "
             "(2, 1, 1, 10, '2003-12-27', 0, 'Ames', 1, 1), (2, 1, 2, 10, '2003-12-28', -1, 'Bell', NULL, 2), "
             "(2, 1, 3, 10, '2003-12-31', 0, 'Cole', 1, NULL), (3, 1, 4, 89, '2003-12-31 23:30:00', -1, 'Dunn', 7, 9), "
             "(2, 1, 5, 10, '2004-01-01', 0, 'Eads', NULL, NULL), (2, 1, 6, 10, '2004-01-03', -1, 'Ford', NULL, NULL), "
             "(2, 1, 7, 10, '2004-01-04', 0, 'Gray', NULL, NULL), (2, 1, 8, 10, '2004-02-01', 0, 'Hill', NULL, NULL), "
             "(2, 1, 9, 10, '2004-02-29', -1, 'Irwin', NULL, NULL), (2, 1, 10, 10, '2004-03-01', 0, 'Jones', NULL, NULL), "
             "(2, 1, 11, 10, NULL, 0, 'Kent', NULL, NULL), (2, 1, 12, 90, '2003-12-31', 0, 'Lowe', NULL, NULL), "
             "(2, 1, 13, 95, '2004-02-15', 0, 'Moss', NULL, NULL)");
    }

    std::unique_ptr<frmInstallationLst> openListing()
    {
        auto w = std::make_unique<frmInstallationLst>();
        w->setDataDatabase(db);
        w->Load();
        return w;
    }

    static QStringList column(ListingWindow& w, const char* field)
    {
        auto* model = w.model();
        int c = 0;
        while (c < model->columnCount() && model->headerData(c, Qt::Horizontal).toString() != QLatin1String(field)) {
            ++c;
        }
        while (model->canFetchMore(QModelIndex())) { model->fetchMore(QModelIndex()); }
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r) { out.append(model->index(r, c).data().toString()); }
        out.sort();
        return out;
    }

    static QStringList orders(ListingWindow& w)
    {
        QStringList numbers = column(w, "OrderNum");
        std::sort(numbers.begin(), numbers.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        return numbers;
    }

    static void choose(QComboBox* list, const char* item)
    {
        const int index = list->findText(QLatin1String(item));
        ASSERT_GE(index, 0) << item;
        list->setCurrentIndex(index);
        Q_EMIT list->activated(index);
    }

    static void pick(frmInstallationLst& w, const QDate& date)
    {
        w.datScheduledDate()->setDate(date);
        Q_EMIT w.datScheduledDate()->closeUp();
    }
};

INSTANTIATE_TEST_SUITE_P(, InstallationListing, everyStore(), storeName);

TEST_P(InstallationListing, OpensOnEveryActiveOrderOfEveryLocation)
{
    auto w = openListing();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Installer Listing"));
    // What the menu opened is named at the top of the window.
    const QList<QLabel*> labels = w->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel* l) { return l->text() == QLatin1String("Installation Listing") && l->isVisibleTo(l->window()); }));
    QStringList headings;
    for (int c = 0; c < w->model()->columnCount(); ++c) {
        headings << w->model()->headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(headings, (QStringList{"LocationNum", "CustNum", "OrderNum", "NamePrefix", "LastName", "FirstName",
                                     "MiddleInitial", "NameSuffix", "Address1", "Address2", "City", "StateCode",
                                     "HomePhoneNumber", "WorkPhoneNumber", "AlternativePhoneNumber", "PromoName",
                                     "InitialInstallationDate", "ProgrammingProviderDescription", "InstallDesc",
                                     "InstallationCompleted"}));
    EXPECT_EQ(orders(*w), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 11"));
    // The provider and the time slot where the order names one that exists.
    EXPECT_EQ(column(*w, "ProgrammingProviderDescription"),
              (QStringList{"", "", "", "", "", "", "", "", "", "Skyward", "Skyward"}));
    EXPECT_EQ(column(*w, "InstallDesc"), (QStringList{"", "", "", "", "", "", "", "", "", "Afternoon", "Morning"}));

    EXPECT_EQ(w->cboFilterBy()->currentText(), QStringLiteral("All"));
    EXPECT_EQ(w->cboStatus()->currentText(), QStringLiteral("All"));
    EXPECT_FALSE(w->datScheduledDate()->isEnabled());
    // The order window's opener is there: Edit works, Add and Delete never do.
    gbDeleteAuthority = true;
    auto withRight = openListing();
    for (frmInstallationLst* listing : {w.get(), withRight.get()}) {
        EXPECT_TRUE(listing->cmdEdit()->isEnabled());
        EXPECT_FALSE(listing->cmdAdd()->isEnabled());
        EXPECT_FALSE(listing->cmdDelete()->isEnabled());
        EXPECT_EQ(listing->cmdSearch(), nullptr);
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();

    // One listing, brought forward when it is opened again.
    QWidget* shown = windowOpeners().show(QStringLiteral("frmInstallationLst"));
    ASSERT_NE(qobject_cast<frmInstallationLst*>(shown), nullptr);
    EXPECT_EQ(windowOpeners().show(QStringLiteral("frmInstallationLst")), shown);
}

TEST_P(InstallationListing, DayWeekAndMonthWithOpenAndClosedAtMonthAndYearEnds)
{
    struct Case {
        const char* filterBy;
        QDate picked;
        const char* status;
        QStringList orders;
    };
    const Case cases[] = {
        {"Day", QDate(2003, 12, 31), "All", {"3", "4"}},
        {"Day", QDate(2004, 2, 29), "All", {"9"}},
        {"Day", QDate(2004, 2, 29), "Open", {}},
        // Sunday to Saturday, cut at the turn of the year.
        {"Week", QDate(2003, 12, 31), "All", {"2", "3", "4"}},
        {"Week", QDate(2003, 12, 31), "Open", {"3"}},
        {"Week", QDate(2003, 12, 31), "Closed", {"2", "4"}},
        {"Week", QDate(2003, 12, 27), "All", {"1"}},
        {"Week", QDate(2004, 1, 1), "All", {"5", "6"}},
        {"Week", QDate(2004, 1, 4), "All", {"7"}},
        {"Month", QDate(2004, 2, 10), "All", {"8", "9"}},
        {"Month", QDate(2004, 2, 10), "Closed", {"9"}},
        {"Month", QDate(2003, 12, 1), "Open", {"1", "3"}},
    };
    auto w = openListing();
    for (const Case& c : cases) {
        choose(w->cboFilterBy(), c.filterBy);
        EXPECT_TRUE(w->datScheduledDate()->isEnabled());
        pick(*w, c.picked);
        // A date pick lists every status of its window.
        EXPECT_EQ(w->cboStatus()->currentText(), QStringLiteral("All"));
        choose(w->cboStatus(), c.status);
        EXPECT_EQ(orders(*w), c.orders) << c.filterBy << " " << c.picked.toString(Qt::ISODate).toStdString() << " "
                                        << c.status;
        EXPECT_EQ(rowCount, QStringLiteral("Row Count: %1").arg(c.orders.size()));
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(InstallationListing, FilterByChangesNothingUntilADateIsPickedAndAllListsEveryActiveOrder)
{
    auto w = openListing();
    choose(w->cboFilterBy(), "Day");
    pick(*w, QDate(2003, 12, 31));
    choose(w->cboStatus(), "Open");
    EXPECT_EQ(orders(*w), (QStringList{"3"}));
    choose(w->cboFilterBy(), "Month");
    EXPECT_EQ(orders(*w), (QStringList{"3"}));
    // A date typed in the box applies once it reads as a date.
    w->datScheduledDate()->lineEdit()->selectAll();
    QTest::keyClicks(w->datScheduledDate()->lineEdit(), QStringLiteral("02/1"));
    EXPECT_EQ(orders(*w), (QStringList{"3"}));
    QTest::keyClicks(w->datScheduledDate()->lineEdit(), QStringLiteral("5/2004"));
    EXPECT_EQ(orders(*w), (QStringList{"8", "9"}));

    // "All" lists every active order and is what "Status:" narrows from then on.
    choose(w->cboFilterBy(), "All");
    EXPECT_FALSE(w->datScheduledDate()->isEnabled());
    EXPECT_EQ(orders(*w).size(), 11);
    choose(w->cboStatus(), "Closed");
    EXPECT_EQ(orders(*w), (QStringList{"2", "4", "6", "9"}));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(InstallationListing, EditOpensTheOrderOfTheRowInTheOrderWindow)
{
    auto w = openListing();
    choose(w->cboFilterBy(), "Day");
    pick(*w, QDate(2003, 12, 31));
    choose(w->cboStatus(), "Closed");
    ASSERT_EQ(orders(*w), (QStringList{"4"}));
    Q_EMIT w->gridTable()->doubleClicked(w->model()->index(0, 2));
    const QList<QWidget*> opened = windowOpeners().openWindows();
    ASSERT_EQ(opened.size(), 1) << texts().join(u'|').toStdString();
    auto* order = qobject_cast<StubOrderWindow*>(opened.first());
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->displayed, 1);
    EXPECT_EQ(order->property("LocationNum"), QVariant(qint32(3)));
    EXPECT_EQ(order->property("OrderNum"), QVariant(qint32(4)));
    EXPECT_EQ(order->property("PushedButton"), QVariant(1));
    EXPECT_FALSE(order->property("CustomerType").isValid());

    // Nothing to edit in an empty listing.
    pick(*w, QDate(2004, 2, 29));
    choose(w->cboStatus(), "Open");
    ASSERT_TRUE(orders(*w).isEmpty());
    w->cmdEdit()->click();
    EXPECT_EQ(windowOpeners().openWindows().size(), 1);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

// Print hands the listed rows (the date window and the status shown) to
// the report file "instlst.rpt" of the database folder, the one the program
// ships, and prints it straight on the program's printer: the pages read
// back from the PDF hold the listed orders under their day, with the counts.
// Without the file Print ends in its error box and prints nothing.
TEST_P(InstallationListing, PrintPrintsTheListedRowsOnTheInstallationListingReport)
{
    gclsData->setDBPath(folder.path());
    exec("UPDATE tblOrderHeader SET FirstName = 'Pat', City = 'Albany', StateCode = 'NY'");
    TempFolder pdfs;
    auto pdf = std::make_shared<print::PdfOutput>(print::PdfOutput::defaultFormat(),
                                                  print::PdfOutput::numberedFiles(pdfs.path(), QStringLiteral("listing")));
    print::ScopedPrinterOutput printer(pdf);
    auto w = openListing();
    EXPECT_TRUE(w->cmdPrint()->isVisibleTo(w.get()));
    EXPECT_TRUE(w->cmdPrint()->isEnabled());

    choose(w->cboFilterBy(), "Week");
    pick(*w, QDate(2003, 12, 31));
    w->cmdPrint()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(texts().first().contains(QLatin1String("frmOrderNew.cmdPrint_Click"))) << texts().first().toStdString();
    EXPECT_TRUE(texts().first().contains(QLatin1String("instlst.rpt"))) << texts().first().toStdString();
    EXPECT_TRUE(pdf->writtenFiles().isEmpty());

    QFile file(folder.file(QStringLiteral("instlst.rpt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reports::shippedReport(QStringLiteral("instlst.rpt")));
    file.close();
    struct Case {
        const char* status;
        QStringList printed;   // order numbers as the report writes them
        QStringList notPrinted;
        const char* total;
    };
    const Case cases[] = {
        {"All", {"2-2", "2-3", "3-4"}, {"2-1", "2-5", "2-12"}, "3"},
        {"Open", {"2-3"}, {"2-2", "3-4", "2-1", "2-5"}, "1"},
    };
    for (const Case& c : cases) {
        choose(w->cboStatus(), c.status);
        w->cmdPrint()->click();
        ASSERT_EQ(pdf->writtenFiles().size(), &c - cases + 1) << texts().join(u'|').toStdString();
        const QString text = pdfPages(pdf->writtenFiles().last()).join(u'\n');
        const QStringList lines = textLines(text);
        for (const QString& order : c.printed) {
            EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("(^| )%1 ").arg(QRegularExpression::escape(order)))).size(), 1)
                << c.status << " " << order.toStdString() << "\n" << text.toStdString();
        }
        for (const QString& order : c.notPrinted) {
            EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("(^| )%1 ").arg(QRegularExpression::escape(order)))).isEmpty())
                << c.status << " " << order.toStdString();
        }
        EXPECT_TRUE(text.contains(QLatin1String("Installation Listing"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("Wednesday, December 31, 2003"))) << text.toStdString();
        EXPECT_EQ(lines.filter(QStringLiteral("Total installations:")).join(QString()),
                  QStringLiteral("Total installations: ") + QLatin1String(c.total));
    }
    // The day heads its installations; the morning slot names the first.
    EXPECT_TRUE(textLines(pdfPages(pdf->writtenFiles().first()).join(u'\n'))
                    .filter(QStringLiteral("Sunday, December 28, 2003")).size() == 1);
    EXPECT_EQ(messages.shown().size(), 1);
}

// Pictures of the listing as the menu opens it and after a week is picked,
// written as PNG files into the folder named by QUENZAR_SCREENSHOTS. Run by
// hand under xvfb-run -a:
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/orders/test_orders
//     --gtest_also_run_disabled_tests --gtest_filter='*InstallationListing*Screenshots*'
TEST_P(InstallationListing, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    exec("UPDATE tblOrderHeader SET FirstName = 'Pat', Address1 = OrderNum || ' Main Street', City = 'Albany', "
         "StateCode = 'NY', HomePhoneNumber = '(518) 555-01' || (10 + OrderNum), PromoName = 'Winter Promo'");
    QSettings().remove(QStringLiteral("FormPositions"));
    QMdiArea area;
    area.resize(1280, 800);
    area.show();
    windowOpeners().setMdiArea(&area);
    auto* w = qobject_cast<frmInstallationLst*>(windowOpeners().show(
        QStringLiteral("frmInstallationLst"), {},
        [this](QWidget& window) { static_cast<ListingWindow&>(window).setDataDatabase(db); }));
    ASSERT_NE(w, nullptr);
    const auto save = [&out, w](const char* name) {
        QCoreApplication::processEvents();
        QWidget* frame = w->parentWidget() ? w->parentWidget() : w;
        EXPECT_TRUE(frame->grab().save(out + u'/' + QLatin1String(name)));
    };
    save("frmInstallationLst.png");
    choose(w->cboFilterBy(), "Week");
    pick(*w, QDate(2003, 12, 31));
    save("frmInstallationLst-week.png");
    windowOpeners().setMdiArea(nullptr);
}

} // namespace
