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
#include "core/controls/frmPhoneDetails.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/MessageService.h"
#include "tests/orders/CatalogueTables.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/WindowFixture.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

// The widgets of a window that a person reaches by Tab or by the mouse (the
// edit and the arrow of a date box included) whose screen-reader name is
// empty, by object name (or their parent's and their class where they have
// none of their own). The parts of lists and grids are named by them.
inline QStringList unnamedControls(QWidget& window)
{
    QStringList unnamed;
    const QList<QWidget*> widgets = window.findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // Hidden on purpose (a frame or a control the window hides), not as
        // a page of a tab control that is not in front.
        bool hidden = false;
        for (QWidget* p = w; p && p != &window; p = p->parentWidget()) {
            if (p->isHidden() && !qobject_cast<QStackedWidget*>(p->parentWidget())) { hidden = true; }
        }
        if (hidden) { continue; }
        const bool reached = (w->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractButton*>(w);
        if (!reached || qobject_cast<QTabBar*>(w) || qobject_cast<QTabWidget*>(w) || qobject_cast<QAbstractScrollArea*>(w)) {
            continue;
        }
        bool inside = false;
        for (QWidget* p = w->parentWidget(); p && p != &window; p = p->parentWidget()) {
            if (qobject_cast<QComboBox*>(p)
                || (qobject_cast<QAbstractScrollArea*>(p) && p->objectName() != QLatin1String("vseBodyScroll"))) {
                inside = true;
            }
        }
        if (inside) { continue; }
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        if (face && !face->text(QAccessible::Name).trimmed().isEmpty()) { continue; }
        unnamed.append(!w->objectName().isEmpty() ? w->objectName()
                                                  : w->parentWidget()->objectName() + u'>' + QLatin1String(w->metaObject()->className()));
    }
    return unnamed;
}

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
        if (HasFatalFailure()) { return; }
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
