#pragma once
// The order window's first page, "Custo&mer Info": the call (dates, who took
// it, status, sales person, how the customer heard of the shop, department),
// the customer's name, phones and dwelling, the bill-to and ship-to addresses
// on tabs of their own, and the directions and comments.
//
// The page checks the phone numbers as they are typed, looks up the city,
// state and county of a zip code, copies the bill-to address to the ship-to
// one, and tells the window when the state changes (the counties and the
// installers follow it).

#include "orders/OrderPageParts.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <optional>

namespace dao {
class Database;
}

class DateCombo;
class GridCombo;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class TimeEdit;

class OrderCustomerPage : public QWidget {
public:
    explicit OrderCustomerPage(orders::PageHost host, QWidget* parent = nullptr);

    // Called when the bill-to state changes, by the person or by a zip code:
    // the window reads the state's counties and installers again.
    std::function<void()> stateChanged;

    // The city, state and county of the bill-to zip code ("Invalid ZipCode"
    // when the shop has no such zip), and the ship-to's city and state.
    void lookUpBillToZip();
    void lookUpShipToZip();
    // Whether a bill-to zip code was found since the page was made: a new
    // order looks its zip up on leaving the box only until then.
    bool billToZipFound() const { return m_billToZipFound; }
    // "Same as Bill To Address": an empty ship-to address takes the bill-to one.
    void sameAsBillTo();
    // The counties of the bill-to state.
    void fillCounties(dao::Database& db);
    // The page's control of that object name, or nullptr.
    QWidget* namedControl(const QString& name) const;
    // What the customer's row takes from the control of that name: a list's
    // code, every other box what it shows.
    QVariant customerValue(const char* control) const;

    // The page's controls under the names the window and its tests use.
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

private:
    void connectEvents();
    // The city and state of the zip code in `zip`, and its county; nothing,
    // having said so, when the shop has no such zip code.
    std::optional<QVariant> showZip(const QLineEdit& zip, QLineEdit& city, GridCombo& state);

    orders::PageHost m_host;
    bool m_billToZipFound = false;
    mutable QHash<QString, QPointer<QWidget>> m_namedControls;
};
