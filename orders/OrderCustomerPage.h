#pragma once
// The order window's first page, "Custo&mer Info": the call (dates, who took
// it, status, sales person, how the customer heard of the shop, department),
// the customer's name, phones and dwelling, the bill-to and ship-to addresses
// on tabs of their own, and the directions and comments.

#include <QtWidgets/QWidget>

class DateCombo;
class GridCombo;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class TimeEdit;

// The page's controls under the names the window and its tests use.
struct OrderCustomerControls {
    DateCombo* datOrderDate = nullptr;
    DateCombo* datCallDate = nullptr;
    QLineEdit* txtCustNum = nullptr;
    QLineEdit* txtEnteredBy = nullptr;
    GridCombo* cboOrderStatus = nullptr;
    TimeEdit* txtCallTime = nullptr;
    GridCombo* cboSalesmanCode = nullptr;
    GridCombo* cboAdTracker = nullptr;
    GridCombo* cboDepartment = nullptr;
    QLineEdit* txtFirstName = nullptr;
    QLineEdit* txtLastName = nullptr;
    QLineEdit* txtMiddleName = nullptr;
    QLineEdit* txtNameSuffix = nullptr;
    QLineEdit* txtEmailAddress = nullptr;
    QLineEdit* txtHomePhone = nullptr;
    QLineEdit* txtWorkPhoneNumber = nullptr;
    QLineEdit* txtAltPhone = nullptr;
    GridCombo* cboDwellingType = nullptr;
    QPlainTextEdit* txtDirections = nullptr;
    QPlainTextEdit* txtComments = nullptr;
    QLabel* lblDirectionsComments = nullptr;  // lblControlArray(9)
    QTabWidget* vseTabShippingInfo = nullptr;
    QLineEdit* txtAddr1 = nullptr;
    QLineEdit* txtAddr2 = nullptr;
    QLineEdit* txtCity = nullptr;
    GridCombo* cboState = nullptr;
    QLineEdit* txtZip = nullptr;
    GridCombo* cboCounty = nullptr;
    QCheckBox* chkSameAsBillTo = nullptr;
    QLineEdit* txtShipAddress1 = nullptr;
    QLineEdit* txtShipAddress2 = nullptr;
    QLineEdit* txtShipCity = nullptr;
    GridCombo* cboShipStateCode = nullptr;
    QLineEdit* txtShipZipCode = nullptr;
};

class OrderCustomerPage : public QWidget {
public:
    // Makes the page's controls into `controls` and lays them out.
    explicit OrderCustomerPage(OrderCustomerControls& controls, QWidget* parent = nullptr);
};
