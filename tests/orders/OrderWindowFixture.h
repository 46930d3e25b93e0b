#pragma once
// The order window opened through its opener on a data database with two
// locations' order 700, their customers and lines, and the look-up lists the
// window fills.

#include "orders/OrderWindowLink.h"
#include "orders/frmCustomerAdd.h"
#include "orders/frmOrderNew.h"
#include "core/controls/NumericEdit.h"
#include "tests/orders/OrdersTestSupport.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

class OrderWindowFixture : public OrdersFixture {
protected:
    void SetUp() override
    {
        OrdersFixture::SetUp();
        if (HasFatalFailure()) { return; }
        windowOpeners().registerOpener(orders::kOrderWindow, [this] {
            auto* w = new frmOrderNew;
            w->setSystemDatabase(system);
            if (useShipTo) { w->setUseShipToAddress(true); }
            return w;
        });
        system = openDatabase(dao::server::ShopDatabase::System);
        createSystemCatalogueTables(*system, {QStringLiteral("Defaults")});
        createCatalogueTables(*db, {QStringLiteral("tlkpOrderStatusCodes"), QStringLiteral("tlkpInstallTime"),
                                    QStringLiteral("tlkpInstaller"), QStringLiteral("tlkpProgrammingProviders"),
                                    QStringLiteral("tlkpPymtType"), QStringLiteral("tlkpCreditCardType"),
                                    QStringLiteral("tlkpInstallCode"), QStringLiteral("tlkpTaxGroup"),
                                    QStringLiteral("tlkpTaxCodes"), QStringLiteral("tlkpInstallerZipCodes")});
        exec("INSERT INTO tlkpState (StateCode, Name) VALUES ('NY', 'New York'), ('NJ', 'New Jersey')");
        exec("INSERT INTO tlkpCounty (CountyID, CountyDesc, StateCode) VALUES (1, 'Kings', 'NY'), (2, 'Albany', 'NY'), "
             "(3, 'Essex', 'NJ')");
        exec("INSERT INTO tblZipCode (ZipCode, City, StateCode, CountyID) VALUES ('11201', 'Brooklyn', 'NY', 1), "
             "('07102', 'Newark', 'NJ', 3)");
        exec("INSERT INTO tlkpSalesman (SalesmanCode, SalesmanFullName, Active) VALUES ('S1', 'Sam One', -1), "
             "('S2', 'Sue Two', 0)");
        exec("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, Active, StateCode) VALUES "
             "(1, 7, 'Ivan Seven', -1, 'NJ'), (1, 8, 'Gone Eight', 0, 'NJ')");
        exec("INSERT INTO tlkpOrderStatusCodes (OrderStatusID, Description) VALUES (0, 'New'), (10, 'Scheduled')");
        exec("INSERT INTO tlkpPymtType (PaymentTypeID, Description, CreditCardValidation) VALUES "
             "(1, 'Cash', 0), (2, 'Visa', -1), (3, 'Check', NULL)");
        exec("INSERT INTO tlkpTaxGroup (TaxGroupCode, Description, TotalTaxRate) VALUES ('NYC', 'City', 8.25), "
             "('ZERO', 'None', NULL)");
        exec("INSERT INTO tlkpTaxCodes (TaxCode, Description, Taxable) VALUES ('T', 'Taxable', -1), "
             "('N', 'Not taxable', 0)");
        exec("INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, ProgrammingProviderDescription) VALUES "
             "(1, 'Skyward'), (2, 'Orbitel')");
        exec("INSERT INTO tblCustomers (LocationNum, CustNum, LastName, FirstName, Address1, City, StateCode, ZipCode, "
             "CountyID, SalesmanCode, HomePhoneNumber) VALUES "
             "(2, 50, 'Adams', 'Bob', '1 Elm St', 'Newark', 'NJ', '07102', 3, 'S1', '(973) 555-0100')");
        // Order 700 in two locations, each with its own customer and lines.
        exec("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, StateCode, CountyID, SalesmanCode, "
             "InstallerID, PromoID, PromoName, TaxCode, TaxGroupCode, TaxRate, DueFromCustomerInstallation, SubTotal, "
             "TaxAmount, PromoCost, CreditCardNumber, CCSecurityCode, SocialSecurityNumber, EnteredBy, CallDate, "
             "CallTime, OrderStatusID) VALUES "
             "(1, 60, 700, 'Baker', 'NJ', 3, 'S2', 8, 4, 'Spring', 'T', 'NYC', 8.25, 100, 100, 8.25, 108.25, "
             "'4111222233334444', '987', '123-45-6789', NULL, NULL, NULL, 10), "
             "(2, 50, 700, 'Adams', 'NY', 1, 'S1', 7, 4, 'Other', 'N', NULL, 0, 5, 5, 0, 5, NULL, NULL, NULL, "
             "'CLERK', '2024-03-01', '1899-12-30 10:00:00', 0)");
        exec("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ReceiverLineNumber, "
             "ProductTypeCode, ModelNumber, SerialNumber, CardNumber, PrimaryReceiver) VALUES "
             "(1, 60, 700, 1, 2, 'REC', 'M-2', 'S-B2', 'C-B2', 0), (1, 60, 700, 2, 1, 'REC', 'M-1', 'S-B1', 'C-B1', -1), "
             "(2, 50, 700, 1, 1, 'REC', 'M-9', 'S-A1', 'C-A1', -1)");
        gbIncomePayout = true;
    }

    void TearDown() override
    {
        customer.reset();
        OrdersFixture::TearDown();
        system.reset();
    }

    // The window as an opener opens it, through its name.
    frmOrderNew* open(const QVariantMap& properties)
    {
        QWidget* w = windowOpeners().openNew(orders::kOrderWindow, properties, [this](QWidget& window) {
            static_cast<frmOrderNew&>(window).setDataDatabase(db);
            invokeDisplay(window);
        });
        return qobject_cast<frmOrderNew*>(w);
    }

    frmOrderNew* openStored(qint32 location, qint32 order)
    {
        return open({{QStringLiteral("LocationNum"), location},
                     {QStringLiteral("OrderNum"), order},
                     {QStringLiteral("PushedButton"), 1}});
    }

    frmOrderNew* openNew()
    {
        return open({{QStringLiteral("LocationNum"), orders::workstationLocation()},
                     {QStringLiteral("OrderNum"), -1},
                     {QStringLiteral("CustomerType"), 0},
                     {QStringLiteral("PushedButton"), 0}});
    }

    // "New Order" on the customer window of a stored customer.
    void openFromCustomer(qint32 location, qint32 custNum)
    {
        customer = std::make_unique<frmCustomerAdd>();
        customer->setDataDatabase(db);
        customer->setLocationNum(location);
        customer->setCustNum(custNum);
        customer->setPushedButton(1);
        customer->Display();
        customer->cmdOrderNew->click();
    }

    static QStringList column(const QAbstractItemModel* model, const QString& caption)
    {
        int c = 0;
        while (c < model->columnCount() && model->headerData(c, Qt::Horizontal).toString() != caption) { ++c; }
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r) { out.append(model->index(r, c).data().toString()); }
        return out;
    }

    static QStringList shownCaptions(const QTableView* grid)
    {
        QStringList out;
        const QHeaderView* header = grid->horizontalHeader();
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            if (!grid->isColumnHidden(logical)) {
                out.append(grid->model()->headerData(logical, Qt::Horizontal).toString());
            }
        }
        return out;
    }

    static QString money(const frmOrderNew* w, const QString& column) { return w->amountBox(column)->text(); }

    std::shared_ptr<dao::Database> system;
    std::unique_ptr<frmCustomerAdd> customer;
    bool useShipTo = false;
};

