// Pictures of the three windows at their opening size, for a person to look
// at, written as PNG files into the folder named by QUENZAR_SCREENSHOTS. Run
// by hand (under xvfb-run -a for the desktop's own look):
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/orders/test_orders
//     --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'

#include "orders/frmCustomerAdd.h"
#include "orders/frmCustomerLst.h"
#include "core/ProgramIcon.h"
#include "core/entry/EntryWindow.h"
#include "orders/frmOrderLst.h"
#include "tests/orders/OrdersTestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTabWidget>

namespace {

class Screens : public OnEveryStore<OrdersFixture> {};

INSTANTIATE_TEST_SUITE_P(, Screens, everyStore(), storeName);

TEST_P(Screens, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    exec("INSERT INTO tlkpState (StateCode, Name) VALUES ('NY', 'New York'), ('NJ', 'New Jersey')");
    exec("INSERT INTO tlkpCounty (CountyID, CountyDesc, StateCode) VALUES (1, 'Kings', 'NY')");
    exec("INSERT INTO tlkpSalesman (SalesmanCode, SalesmanFullName, Active) VALUES ('S1', 'Sam One', -1)");
    exec("INSERT INTO tlkpTypeofDwelling (TypeofDwellingID, Description) VALUES (1, 'House')");
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
         "INSERT INTO tblCustomers (LocationNum, CustNum, LastName, FirstName, Address1, City, StateCode, ZipCode, "
         "HomePhoneNumber, SalesmanCode, EnteredBy, SocialSecurityNumber, DriversLicenseNumber, CountyID) "
         "SELECT 1, i, 'Customer' || i, 'Pat', i || ' Main St', 'Brooklyn', 'NY', '11201', '(212) 555-' || (1000 + i), "
         "'S1', 'CLERK', '123-45-' || (6000 + i), 'D99' || (10000 + i), 1 FROM n");
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
         "INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, FirstName, City, StateCode, ZipCode, "
         "OrderStatusID, OrderDate, PromoName, CreditCardNumber, PrimaryReceiverCardNumber) "
         "SELECT 1, 1 + i % 5, 1000 + i, 'Customer' || (1 + i % 5), 'Pat', 'Brooklyn', 'NY', '11201', i * 3 % 100, "
         "date('2024-01-01', '+' || i || ' days'), 'Spring Promo', '41111111111' || (10000 + i), 'R00' || i FROM n");

    // The windows as the menu opens them: child windows of the main window's
    // area, at their opening size.
    QSettings().remove(QStringLiteral("FormPositions"));
    QApplication::setWindowIcon(programIcon());
    QMdiArea area;
    area.resize(1280, 800);
    area.show();
    windowOpeners().setMdiArea(&area);
    const auto onThisDatabase = [this](QWidget& w) {
        if (auto* listing = qobject_cast<ListingWindow*>(&w)) { listing->setDataDatabase(db); }
        if (auto* entry = qobject_cast<EntryWindow*>(&w)) {
            entry->setDataDatabase(db);
            invokeDisplay(w);
        }
    };
    auto save = [&out](QWidget& w, const char* name) {
        QCoreApplication::processEvents();
        QWidget* frame = w.parentWidget() ? w.parentWidget() : &w;
        EXPECT_TRUE(frame->grab().save(out + u'/' + QLatin1String(name)));
    };
    QWidget* orders = windowOpeners().show(QStringLiteral("frmOrderLst"), {}, onThisDatabase);
    save(*orders, "frmOrderLst.png");
    auto* grid = orders->findChild<QTableView*>(QStringLiteral("gridTable"));
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    save(*orders, "frmOrderLst-right.png");
    QWidget* customers = windowOpeners().show(QStringLiteral("frmCustomerLst"), {}, onThisDatabase);
    save(*customers, "frmCustomerLst.png");
    QWidget* customer = windowOpeners().openNew(QStringLiteral("frmCustomerAdd"),
                                                {{QStringLiteral("LocationNum"), 1},
                                                 {QStringLiteral("CustNum"), 3},
                                                 {QStringLiteral("PushedButton"), 1}},
                                                onThisDatabase);
    setControlText(*customer, QStringLiteral("vseEditStatus"), QStringLiteral("Edit Customer"));
    save(*customer, "frmCustomerAdd.png");
    customer->findChild<QTabWidget*>(QStringLiteral("vsTab"))->setCurrentIndex(1);
    save(*customer, "frmCustomerAdd-orders.png");
    save(area, "area.png");
    windowOpeners().setMdiArea(nullptr);
}

} // namespace
