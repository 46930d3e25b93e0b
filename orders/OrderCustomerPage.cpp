#include "orders/OrderCustomerPage.h"

#include "core/controls/BoundBox.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/TimeEdit.h"
#include "orders/OrderPageParts.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

using namespace orders;

OrderCustomerPage::OrderCustomerPage(OrderCustomerControls& c, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);

    auto* call = group(QString());
    c.datOrderDate = dateBox(call, "OrderDate", "datOrderDate");
    c.datCallDate = dateBox(call, "CallDate", "datCallDate");
    c.txtCustNum = textBox(call, "CustNum", "txtCustNum");
    // Drawn by the first save of a new customer, or the customer's own.
    c.txtCustNum->setReadOnly(true);
    c.txtCustNum->setFocusPolicy(Qt::NoFocus);
    c.txtEnteredBy = textBox(call, "EnteredBy", "txtEnteredBy");
    c.cboOrderStatus = lookupCombo(call, "OrderStatusID", "cboOrderStatus");
    c.txtCallTime = boundTo(new TimeEdit(call), "CallTime", "txtCallTime");
    c.cboSalesmanCode = lookupCombo(call, "SalesmanCode", "cboSalesmanCode");
    c.cboAdTracker = lookupCombo(call, "AdTrackerID", "cboAdTracker");
    c.cboDepartment = lookupCombo(call, "DepartmentID", "cboDepartment");
    PairGrid callGrid(call, 3);
    callGrid.add(QStringLiteral("Order Date:"), c.datOrderDate);
    callGrid.add(QStringLiteral("Date of Call:"), c.datCallDate);
    callGrid.add(QStringLiteral("Time:"), c.txtCallTime);
    callGrid.add(QStringLiteral("CustNum:"), c.txtCustNum);
    callGrid.add(QStringLiteral("Entered By:"), c.txtEnteredBy);
    callGrid.add(QStringLiteral("Order Status:"), c.cboOrderStatus);
    callGrid.add(QStringLiteral("Sales Person:"), c.cboSalesmanCode);
    callGrid.add(QStringLiteral("How did the customer hear about us?:"), c.cboAdTracker);
    callGrid.add(QStringLiteral("Department:"), c.cboDepartment);
    callGrid.stretch();
    layout->addWidget(call);

    auto* name = group(QString());
    c.txtFirstName = textBox(name, "FirstName", "txtFirstName");
    c.txtLastName = textBox(name, "LastName", "txtLastName");
    c.txtMiddleName = textBox(name, "MiddleInitial", "txtMiddleName");
    c.txtNameSuffix = textBox(name, "NameSuffix", "txtNameSuffix");
    c.txtEmailAddress = textBox(name, "EmailAddress", "txtEmailAddress");
    c.txtHomePhone = textBox(name, "HomePhoneNumber", "txtHomePhone");
    c.txtWorkPhoneNumber = textBox(name, "WorkPhoneNumber", "txtWorkPhoneNumber");
    c.txtAltPhone = textBox(name, "AlternativePhoneNumber", "txtAltPhone");
    c.cboDwellingType = lookupCombo(name, "TypeofDwellingID", "cboDwellingType");
    PairGrid nameGrid(name, 3);
    nameGrid.add(QStringLiteral("First Name:"), c.txtFirstName);
    nameGrid.add(QStringLiteral("Middle:"), c.txtMiddleName);
    nameGrid.add(QStringLiteral("Last Name:"), c.txtLastName);
    nameGrid.add(QStringLiteral("Suffix:"), c.txtNameSuffix);
    nameGrid.add(QStringLiteral("Email Address:"), c.txtEmailAddress, 2);
    nameGrid.add(QStringLiteral("Home Phone:"), c.txtHomePhone);
    nameGrid.add(QStringLiteral("Work Phone:"), c.txtWorkPhoneNumber);
    nameGrid.add(QStringLiteral("Alt Phone:"), c.txtAltPhone);
    nameGrid.add(QStringLiteral("Dwelling Type:"), c.cboDwellingType);

    c.vseTabShippingInfo = named(new QTabWidget(name), "vseTabShippingInfo");
    auto* billTo = new QWidget;
    c.txtAddr1 = textBox(billTo, "Address1", "txtAddr1");
    c.txtAddr2 = textBox(billTo, "Address2", "txtAddr2");
    c.txtCity = textBox(billTo, "City", "txtCity");
    c.cboState = lookupCombo(billTo, "StateCode", "cboState");
    c.txtZip = textBox(billTo, "ZipCode", "txtZip");
    c.cboCounty = lookupCombo(billTo, "CountyID", "cboCounty");
    // The two address lines side by side, then the rest of the address on
    // one row: the same Tab order in half the height.
    PairGrid billGrid(billTo, 4);
    billGrid.add(QStringLiteral("Address:"), c.txtAddr1, 2);
    billGrid.add(QString(), c.txtAddr2, 2);
    billGrid.add(QStringLiteral("City:"), c.txtCity);
    billGrid.add(QStringLiteral("State:"), c.cboState);
    billGrid.add(QStringLiteral("Zip Code:"), c.txtZip);
    billGrid.add(QStringLiteral("County:"), c.cboCounty);
    billGrid.stretch();

    auto* shipTo = new QWidget;
    c.chkSameAsBillTo = named(new QCheckBox(QStringLiteral("Same as Bill To Address"), shipTo), "chkSameAsBillTo");
    c.txtShipAddress1 = textBox(shipTo, "ShipAddress1", "txtShipAddress1");
    c.txtShipAddress2 = textBox(shipTo, "ShipAddress2", "txtShipAddress2");
    c.txtShipCity = textBox(shipTo, "ShipCity", "txtShipCity");
    c.cboShipStateCode = lookupCombo(shipTo, "ShipStateCode", "cboShipStateCode");
    c.txtShipZipCode = textBox(shipTo, "ShipZipCode", "txtShipZipCode");
    PairGrid shipGrid(shipTo, 4);
    shipGrid.add(QString(), c.chkSameAsBillTo, 4);
    shipGrid.add(QStringLiteral("Address:"), c.txtShipAddress1, 2);
    shipGrid.add(QString(), c.txtShipAddress2, 2);
    shipGrid.add(QStringLiteral("City:"), c.txtShipCity);
    shipGrid.add(QStringLiteral("State:"), c.cboShipStateCode);
    shipGrid.add(QStringLiteral("Zip Code:"), c.txtShipZipCode);
    shipGrid.stretch();
    c.vseTabShippingInfo->addTab(billTo, QStringLiteral("&Bill To Address"));
    c.vseTabShippingInfo->addTab(shipTo, QStringLiteral("&Ship To Address"));
    nameGrid.wide(c.vseTabShippingInfo);

    c.txtDirections = notesBox(name, "Directions", "txtDirections");
    c.txtComments = notesBox(name, "Comments", "txtComments");
    c.lblDirectionsComments = named(new QLabel(QStringLiteral("Comments:"), name), "lblControlArray9");
    c.lblDirectionsComments->setBuddy(c.txtDirections);
    auto* notes = new QHBoxLayout;
    notes->addWidget(c.lblDirectionsComments, 0, Qt::AlignTop);
    notes->addWidget(c.txtDirections, 1);
    notes->addWidget(c.txtComments, 1);
    auto* notesRow = new QWidget(name);
    notesRow->setLayout(notes);
    notes->setContentsMargins(0, 0, 0, 0);
    // The directions and comments take the room the window has to spare.
    nameGrid.wide(notesRow, {}, true);
    nameGrid.stretch();
    layout->addWidget(name, 1);

    for (GridCombo* combo : {c.cboOrderStatus, c.cboSalesmanCode, c.cboAdTracker, c.cboDepartment, c.cboDwellingType,
                             c.cboState, c.cboCounty, c.cboShipStateCode}) {
        combo->setMinimumContentsLength(10);
    }
}
