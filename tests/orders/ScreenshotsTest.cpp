// Pictures of the three windows for a person to look at, written as PNG files
// into the folder named by QUENZAR_SCREENSHOTS. Run by hand:
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/orders/test_orders
//     --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'

#include "orders/frmCustomerAdd.h"
#include "orders/frmCustomerLst.h"
#include "orders/frmOrderLst.h"
#include "tests/orders/OrdersTestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtGui/QPixmap>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTabWidget>

namespace {

class Screens : public OrdersFixture {};

TEST_F(Screens, DISABLED_Screenshots)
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

    auto save = [&out](QWidget& w, const char* name) {
        w.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.grab().save(out + u'/' + QLatin1String(name)));
    };
    frmOrderLst orders;
    orders.setDataDatabase(db);
    orders.resize(1000, 520);
    save(orders, "frmOrderLst.png");
    orders.gridTable()->horizontalScrollBar()->setValue(orders.gridTable()->horizontalScrollBar()->maximum());
    save(orders, "frmOrderLst-right.png");
    frmCustomerLst customers;
    customers.setDataDatabase(db);
    customers.resize(1000, 520);
    save(customers, "frmCustomerLst.png");
    customers.gridTable()->horizontalScrollBar()->setValue(customers.gridTable()->horizontalScrollBar()->maximum());
    save(customers, "frmCustomerLst-right.png");
    frmCustomerAdd customer;
    customer.setDataDatabase(db);
    customer.setLocationNum(1);
    customer.setCustNum(3);
    customer.setPushedButton(1);
    customer.Display();
    customer.vseEditStatus->setText(QStringLiteral("Edit Customer"));
    save(customer, "frmCustomerAdd.png");
    customer.vsTab->setCurrentIndex(1);
    save(customer, "frmCustomerAdd-orders.png");
}

} // namespace
