#include "orders/OrderCustomerPage.h"

#include "orders/AddressBoxes.h"
#include "core/Globals.h"
#include "core/controls/BoundBox.h"
#include "core/controls/BoundControls.h"
#include "core/controls/BoxEvents.h"
#include "core/controls/modPhoneCheck.h"
#include "core/funcDAOResultset.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"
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

OrderCustomerPage::OrderCustomerPage(PageHost host, QWidget* parent) : QWidget(parent), m_host(std::move(host))
{
    auto* layout = new QVBoxLayout(this);

    auto* call = group(QString());
    datOrderDate = dateBox(call, "OrderDate", "datOrderDate");
    datCallDate = dateBox(call, "CallDate", "datCallDate");
    txtCustNum = textBox(call, "CustNum", "txtCustNum");
    // Drawn by the first save of a new customer, or the customer's own.
    txtCustNum->setReadOnly(true);
    txtCustNum->setFocusPolicy(Qt::NoFocus);
    txtEnteredBy = textBox(call, "EnteredBy", "txtEnteredBy");
    cboOrderStatus = lookupCombo(call, "OrderStatusID", "cboOrderStatus");
    txtCallTime = boundTo(new TimeEdit(call), "CallTime", "txtCallTime");
    cboSalesmanCode = lookupCombo(call, "SalesmanCode", "cboSalesmanCode");
    cboAdTracker = lookupCombo(call, "AdTrackerID", "cboAdTracker");
    cboDepartment = lookupCombo(call, "DepartmentID", "cboDepartment");
    PairGrid callGrid(call, 3);
    callGrid.add(QStringLiteral("Order Date:"), datOrderDate);
    callGrid.add(QStringLiteral("Date of Call:"), datCallDate);
    callGrid.add(QStringLiteral("Time:"), txtCallTime);
    callGrid.add(QStringLiteral("CustNum:"), txtCustNum);
    callGrid.add(QStringLiteral("Entered By:"), txtEnteredBy);
    callGrid.add(QStringLiteral("Order Status:"), cboOrderStatus);
    callGrid.add(QStringLiteral("Sales Person:"), cboSalesmanCode);
    callGrid.add(QStringLiteral("How did the customer hear about us?:"), cboAdTracker);
    callGrid.add(QStringLiteral("Department:"), cboDepartment);
    callGrid.stretch();
    layout->addWidget(call);

    auto* name = group(QString());
    txtFirstName = textBox(name, "FirstName", "txtFirstName");
    txtLastName = textBox(name, "LastName", "txtLastName");
    txtMiddleName = textBox(name, "MiddleInitial", "txtMiddleName");
    txtNameSuffix = textBox(name, "NameSuffix", "txtNameSuffix");
    txtEmailAddress = textBox(name, "EmailAddress", "txtEmailAddress");
    txtHomePhone = textBox(name, "HomePhoneNumber", "txtHomePhone");
    txtWorkPhoneNumber = textBox(name, "WorkPhoneNumber", "txtWorkPhoneNumber");
    txtAltPhone = textBox(name, "AlternativePhoneNumber", "txtAltPhone");
    cboDwellingType = lookupCombo(name, "TypeofDwellingID", "cboDwellingType");
    PairGrid nameGrid(name, 3);
    nameGrid.add(QStringLiteral("First Name:"), txtFirstName);
    nameGrid.add(QStringLiteral("Middle:"), txtMiddleName);
    nameGrid.add(QStringLiteral("Last Name:"), txtLastName);
    nameGrid.add(QStringLiteral("Suffix:"), txtNameSuffix);
    nameGrid.add(QStringLiteral("Email Address:"), txtEmailAddress, 2);
    nameGrid.add(QStringLiteral("Home Phone:"), txtHomePhone);
    nameGrid.add(QStringLiteral("Work Phone:"), txtWorkPhoneNumber);
    nameGrid.add(QStringLiteral("Alt Phone:"), txtAltPhone);
    nameGrid.add(QStringLiteral("Dwelling Type:"), cboDwellingType);

    vseTabShippingInfo = named(new QTabWidget(name), "vseTabShippingInfo");
    auto* billTo = new QWidget;
    txtAddr1 = textBox(billTo, "Address1", "txtAddr1");
    txtAddr2 = textBox(billTo, "Address2", "txtAddr2");
    txtCity = textBox(billTo, "City", "txtCity");
    cboState = lookupCombo(billTo, "StateCode", "cboState");
    txtZip = textBox(billTo, "ZipCode", "txtZip");
    cboCounty = lookupCombo(billTo, "CountyID", "cboCounty");
    // The two address lines side by side, then the rest of the address on
    // one row: the same Tab order in half the height.
    PairGrid billGrid(billTo, 4);
    billGrid.add(QStringLiteral("Address:"), txtAddr1, 2);
    billGrid.add(QString(), txtAddr2, 2);
    billGrid.add(QStringLiteral("City:"), txtCity);
    billGrid.add(QStringLiteral("State:"), cboState);
    billGrid.add(QStringLiteral("Zip Code:"), txtZip);
    billGrid.add(QStringLiteral("County:"), cboCounty);
    billGrid.stretch();

    auto* shipTo = new QWidget;
    chkSameAsBillTo = named(new QCheckBox(QStringLiteral("Same as Bill To Address"), shipTo), "chkSameAsBillTo");
    txtShipAddress1 = textBox(shipTo, "ShipAddress1", "txtShipAddress1");
    txtShipAddress2 = textBox(shipTo, "ShipAddress2", "txtShipAddress2");
    txtShipCity = textBox(shipTo, "ShipCity", "txtShipCity");
    cboShipStateCode = lookupCombo(shipTo, "ShipStateCode", "cboShipStateCode");
    txtShipZipCode = textBox(shipTo, "ShipZipCode", "txtShipZipCode");
    PairGrid shipGrid(shipTo, 4);
    shipGrid.add(QString(), chkSameAsBillTo, 4);
    shipGrid.add(QStringLiteral("Address:"), txtShipAddress1, 2);
    shipGrid.add(QString(), txtShipAddress2, 2);
    shipGrid.add(QStringLiteral("City:"), txtShipCity);
    shipGrid.add(QStringLiteral("State:"), cboShipStateCode);
    shipGrid.add(QStringLiteral("Zip Code:"), txtShipZipCode);
    shipGrid.stretch();
    vseTabShippingInfo->addTab(billTo, QStringLiteral("&Bill To Address"));
    vseTabShippingInfo->addTab(shipTo, QStringLiteral("&Ship To Address"));
    nameGrid.wide(vseTabShippingInfo);

    txtDirections = notesBox(name, "Directions", "txtDirections");
    txtComments = notesBox(name, "Comments", "txtComments");
    lblDirectionsComments = named(new QLabel(QStringLiteral("Comments:"), name), "lblControlArray9");
    lblDirectionsComments->setBuddy(txtDirections);
    auto* notes = new QHBoxLayout;
    notes->addWidget(lblDirectionsComments, 0, Qt::AlignTop);
    notes->addWidget(txtDirections, 1);
    notes->addWidget(txtComments, 1);
    auto* notesRow = new QWidget(name);
    notesRow->setLayout(notes);
    notes->setContentsMargins(0, 0, 0, 0);
    // The directions and comments take the room the window has to spare.
    nameGrid.wide(notesRow, {}, true);
    nameGrid.stretch();
    layout->addWidget(name, 1);

    for (GridCombo* combo : {cboOrderStatus, cboSalesmanCode, cboAdTracker, cboDepartment, cboDwellingType,
                             cboState, cboCounty, cboShipStateCode}) {
        combo->setMinimumContentsLength(10);
    }
    connectEvents();
}

void OrderCustomerPage::connectEvents()
{
    // The status is chosen with the mouse.
    BoxEvents::discardTyping(cboOrderStatus);
    BoxEvents::onChosen(chkSameAsBillTo, [this] {
        m_host.guarded(QStringLiteral("chkSameAsBillTo_Click"), [this] { sameAsBillTo(); });
    });

    // Phone boxes.
    const QString phoneKeys = QStringLiteral("()-. xX/0123456789");
    for (QLineEdit* phone : {txtHomePhone, txtWorkPhoneNumber, txtAltPhone}) {
        BoxEvents::restrictKeys(phone, phoneKeys);
        BoxEvents::onLeave(phone, [phone] {
            if (!phone->text().trimmed().isEmpty()) { checkPhoneNumber(phone, gsDefaultAreaCode, false); }
        });
        BoxEvents::onDoubleClick(phone, [phone] {
            if (!phone->text().trimmed().isEmpty()) { checkPhoneNumber(phone, gsDefaultAreaCode, true); }
        });
    }

    // Address and zip codes.
    BoxEvents::onLeave(txtAddr1, [this] { txtZip->setFocus(Qt::TabFocusReason); });
    const QString zipKeys = QStringLiteral("-.0123456789");
    BoxEvents::restrictKeys(txtZip, zipKeys);
    BoxEvents::restrictKeys(txtShipZipCode, zipKeys);
    BoxEvents::onEnter(txtZip, [this] {
        if (txtZip->text().trimmed().size() == 5) {
            m_host.guarded(QStringLiteral("txtZip_KeyPress"), [this] { lookUpBillToZip(); });
        }
    });
    BoxEvents::onEnter(txtShipZipCode, [this] {
        if (txtShipZipCode->text().trimmed().size() == 5) {
            m_host.guarded(QStringLiteral("txtShipZipCode_KeyPress"), [this] { lookUpShipToZip(); });
        }
    });
    BoxEvents::onLeave(txtZip, [this] {
        // An empty box is no zip to look up: the person may fill in the city by hand.
        if (m_host.newOrder() && !m_billToZipFound && !txtZip->text().trimmed().isEmpty()) {
            m_host.guarded(QStringLiteral("txtZip_LostFocus"), [this] { lookUpBillToZip(); });
        }
    });

    // The counties and installers of the state chosen.
    const auto changed = [this] {
        if (stateChanged) { stateChanged(); }
    };
    connect(cboState, &GridCombo::closeUp, this,
            [this, changed] { m_host.guarded(QStringLiteral("cboState_CloseUp"), changed); });
    BoxEvents::onKeyRelease(cboState, [this, changed] { m_host.guarded(QStringLiteral("cboState_KeyPress"), changed); });
}

std::optional<QVariant> OrderCustomerPage::showZip(const QLineEdit& zip, QLineEdit& city, GridCombo& state)
{
    auto rs = m_host.database()->OpenRecordset(QStringLiteral("SELECT * FROM [tblZipCode] WHERE ZipCode = :zip"),
                                               dao::dbOpenSnapshot, 0, {{QStringLiteral("zip"), zip.text()}});
    if (rs->BOF() && rs->EOF_()) {
        MsgBox(QStringLiteral("Invalid ZipCode"), MsgButtons::OKOnly);
        return std::nullopt;
    }
    city.setText(vb::CStr(vb::Nz(rs->Fields(QStringLiteral("City")).Value(), QString())));
    state.setValue(rs->Fields(QStringLiteral("StateCode")).Value());
    return rs->Fields(QStringLiteral("CountyID")).Value();
}

void OrderCustomerPage::lookUpBillToZip()
{
    const std::optional<QVariant> county = showZip(*txtZip, *txtCity, *cboState);
    if (!county) { return; }
    if (stateChanged) { stateChanged(); }
    cboCounty->setValue(*county);
    m_billToZipFound = true;
}

void OrderCustomerPage::lookUpShipToZip()
{
    if (showZip(*txtShipZipCode, *txtShipCity, *cboShipStateCode) && stateChanged) { stateChanged(); }
}

void OrderCustomerPage::sameAsBillTo()
{
    orders::copyBillToShipTo({*txtAddr1, *txtAddr2, *txtCity, *cboState, *txtZip},
                             {*txtShipAddress1, *txtShipAddress2, *txtShipCity, *cboShipStateCode, *txtShipZipCode});
}

void OrderCustomerPage::fillCounties(dao::Database& db)
{
    const QString state = cboState->Value().toString();
    auto counties = db.OpenRecordset(QStringLiteral("SELECT CountyID, CountyDesc FROM [tlkpCounty] "
                                                    "WHERE [StateCode] = :state ORDER BY [COUNTYDESC]"),
                                     dao::dbOpenSnapshot, 0,
                                     {{QStringLiteral("state"), state.trimmed().isEmpty() ? QStringLiteral("") : state}});
    funcDAOResultset::FillListFromRecordset(cboCounty, *counties, false);
}

QWidget* OrderCustomerPage::namedControl(const QString& name) const
{
    // The customer's boxes are read by name at every save: the page's
    // controls are named once, in one walk, rather than searched one by one.
    auto known = m_namedControls.constFind(name);
    if (known != m_namedControls.constEnd() && *known) { return *known; }
    m_namedControls.clear();
    const QList<QWidget*> controls = findChildren<QWidget*>();
    for (QWidget* control : controls) {
        const QString controlName = control->objectName();
        if (!controlName.isEmpty() && !m_namedControls.contains(controlName)) {
            m_namedControls.insert(controlName, control);
        }
    }
    return m_namedControls.value(name);
}

QVariant OrderCustomerPage::customerValue(const char* control) const
{
    const QWidget* box = namedControl(QLatin1String(control));
    if (!box) { throw AppError(91, window()->objectName(), QStringLiteral("No control ") + QLatin1String(control)); }
    // A list gives the code it stores; every other box what it shows.
    if (const auto* list = qobject_cast<const GridCombo*>(box)) { return list->Value(); }
    return BoundControls::defaultValue(box);
}
