#pragma once
// A data database with the order-entry tables, the windows of this folder
// registered, and a stand-in for the order window that records how it was opened.

#include "core/Globals.h"
#include "core/ListingWindows.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/controls/GridCombo.h"
#include "core/entry/ListingWindow.h"
#include "orders/OrdersWindows.h"
#include "orders/frmPhoneDetails.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/MessageService.h"
#include "tests/orders/CatalogueTables.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/WindowFixture.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

// The order window as the listings and the customer window see it: key
// properties, Display, its customer controls and its tab control.
class StubOrderWindow : public QWidget {
    Q_OBJECT

public:
    StubOrderWindow()
    {
        setObjectName(QStringLiteral("frmOrderNew"));
        auto* layout = new QVBoxLayout(this);
        vsTab = new QTabWidget(this);
        vsTab->setObjectName(QStringLiteral("vsTab"));
        vsTab->addTab(new QWidget, QStringLiteral("Custo&mer Info"));
        vsTab->addTab(new QWidget, QStringLiteral("Or&der Info"));
        vsTab->setCurrentIndex(1);
        layout->addWidget(vsTab);
        for (const char* name : {"txtCustNum", "txtFirstName", "txtLastName", "txtMiddleName", "txtAddr1", "txtAddr2",
                                 "txtCity", "txtZip", "txtHomePhone", "txtWorkPhoneNumber", "txtAltPhone",
                                 "txtShipAddress1", "txtShipAddress2", "txtShipCity", "txtShipZipCode",
                                 "txtLocationNum"}) {
            auto* box = new QLineEdit(this);
            box->setObjectName(QLatin1String(name));
            layout->addWidget(box);
        }
        for (const char* name : {"txtDirections", "txtComments"}) {
            auto* box = new QPlainTextEdit(this);
            box->setObjectName(QLatin1String(name));
            layout->addWidget(box);
        }
        for (const char* name : {"cboState", "cboCounty", "cboDwellingType", "cboSalesmanCode", "cboShipStateCode"}) {
            auto* combo = new GridCombo(this);
            combo->setObjectName(QLatin1String(name));
            layout->addWidget(combo);
        }
    }

    Q_INVOKABLE void Display() { ++displayed; }

    // The text or value of one of its controls.
    QString control(const char* name) const
    {
        QWidget* w = findChild<QWidget*>(QLatin1String(name));
        if (auto* combo = qobject_cast<GridCombo*>(w)) { return combo->Value().toString(); }
        if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) { return plain->toPlainText(); }
        if (auto* box = qobject_cast<QLineEdit*>(w)) { return box->text(); }
        return QStringLiteral("<none>");
    }

    int displayed = 0;
    QTabWidget* vsTab = nullptr;
};

class OrdersFixture : public WindowFixture {
protected:
    OrdersFixture() : WindowFixture({.userId = QStringLiteral("CLERK"), .locationNum = 2}) {}

    void SetUp() override
    {
        WindowFixture::SetUp();
        gsDefaultStateCode = QStringLiteral("NY");
        gsDefaultAreaCode = QStringLiteral("212");
        createCatalogueTables(*db, {QStringLiteral("tblCustomers"), QStringLiteral("tblOrderHeader"),
                                    QStringLiteral("tblOrderDetail"), QStringLiteral("tblInventory"),
                                    QStringLiteral("tblUniqueID"), QStringLiteral("tblZipCode"),
                                    QStringLiteral("tlkpCounty"), QStringLiteral("tlkpState"),
                                    QStringLiteral("tlkpSalesman"), QStringLiteral("tlkpDepartments"),
                                    QStringLiteral("tlkpTypeofDwelling"), QStringLiteral("tlkpAdTracker"),
                                    QStringLiteral("tlkpSearchBy")});
        exec("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('CustNum', 100), ('OrderNum', 500)");
        exec("INSERT INTO tlkpSearchBy ([Table], SearchBy, SearchTypeID, OrderBy) VALUES "
             "('OrderHeader', 'LastName', 1, 1), ('OrderHeader', 'OrderNum', 1, 2), "
             "('OrderHeader', 'CreditCardNumber', 1, 3), ('Customer', 'LastName', 1, 1), ('Customer', 'City', 1, 2)");
        orders::registerWindows();
        windowOpeners().registerOpener(QStringLiteral("frmOrderNew"), [] { return new StubOrderWindow; });
    }

    void TearDown() override
    {
        WindowFixture::TearDown();
        windowOpeners().unregisterOpener(QStringLiteral("frmOrderNew"));
        frmPhoneDetails::setRunner({});
    }
};
