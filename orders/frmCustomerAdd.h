#pragma once
// The customer entry window: one row of tblCustomers, keyed by location and
// customer number, with the customer's orders on a second tab. Save draws the
// customer number from the counter "CustNum" for a new customer; New Order and
// Edit Order open the order window (the new order filled with the customer's
// data); Delete deletes an order with its lines and releases its units.
//
// Opening (the customer listing): set LocationNum and CustNum (-1 for a new
// customer), the status caption, PushedButton (0 new, 1 stored), then Display.

#include "core/entry/EntryWindow.h"

#include <functional>
#include <optional>

class ChildList;
class DateCombo;
class GridCombo;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class TimeEdit;

namespace dao {
class RecordsetModel;
}

class frmCustomerAdd : public EntryWindow {
    Q_OBJECT

public:
    explicit frmCustomerAdd(QWidget* parent = nullptr);
    ~frmCustomerAdd() override;

    // The key properties LocationNum and CustNum.
    qint32 LocationNum() const;
    void setLocationNum(qint32 location);
    qint32 CustNum() const;
    void setCustNum(qint32 customer);

    // Whether the location keeps ship-to addresses; the global data object's
    // setting unless set here before the first Display.
    void setUseShipToAddress(bool use) { m_useShipTo = use; }

    // IDAOEntryForm, where this window does more than the template.
    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;
    bool PreSave() override;
    bool PostSave() override;

    // The orders of the customer shown in the orders grid.
    std::shared_ptr<dao::Recordset> orders() const;
    dao::RecordsetModel* ordersModel() const;

    // The zip look-ups and the county list.
    void LookupBillToZip();
    void LookupShipToZip();
    void LoadCounties();

public:
    QLabel* vseEditStatus = nullptr;
    QPushButton* cmdPrint = nullptr;
    QTabWidget* vsTab = nullptr;
    QTabWidget* vseTabShippingInfo = nullptr;
    QLineEdit* txtCustNum = nullptr;
    DateCombo* txtCallDate = nullptr;
    TimeEdit* txtCallTime = nullptr;
    QLineEdit* txtEnteredBy = nullptr;
    GridCombo* cboSalesmanCode = nullptr;
    GridCombo* cboAdTracker = nullptr;
    GridCombo* cboDepartment = nullptr;
    QLineEdit* txtLastName = nullptr;
    QLineEdit* txtFirstName = nullptr;
    QLineEdit* txtMiddleName = nullptr;
    QLineEdit* txtNameSuffix = nullptr;
    QLineEdit* txtHomePhone = nullptr;
    QLineEdit* txtWorkPhoneNumber = nullptr;
    QLineEdit* txtAltPhone = nullptr;
    QLineEdit* txtEmailAddress = nullptr;
    GridCombo* cboDwellingType = nullptr;
    QLabel* lblComments = nullptr;
    QPlainTextEdit* txtDirections = nullptr;
    QPlainTextEdit* txtComments = nullptr;
    QLineEdit* txtAddr1 = nullptr;
    QLineEdit* txtAddr2 = nullptr;
    QLineEdit* txtCity = nullptr;
    GridCombo* cboState = nullptr;
    QLineEdit* txtZip = nullptr;
    GridCombo* cboCounty = nullptr;
    QLineEdit* txtShipAddress1 = nullptr;
    QLineEdit* txtShipAddress2 = nullptr;
    QLineEdit* txtShipCity = nullptr;
    GridCombo* cboShipStateCode = nullptr;
    QLineEdit* txtShipZipCode = nullptr;
    QCheckBox* chkSameAsBillTo = nullptr;
    QLineEdit* txtUniqueGUID = nullptr;
    QLineEdit* txtLocationNum = nullptr;
    QTableView* gridTable = nullptr;
    QPushButton* cmdOrderNew = nullptr;
    QPushButton* cmdOrderEdit = nullptr;
    QPushButton* cmdOrderDelete = nullptr;

protected:
    void loadControls() override;

private:
    QWidget* buildCustomerTab();
    ChildList* buildOrdersTab();
    void connectEvents();
    // New Order and Edit Order need the order window's opener.
    void updateOrderButtons();
    void sameAsBillTo();
    void lookupZip(QLineEdit* zipBox, QLineEdit* cityBox, GridCombo* stateCombo, bool billTo);
    // New Order: the order window filled with what this window shows, saved or not.
    void fillNewOrder(QWidget& order);

    bool m_zipLookedUp = false;
    std::optional<bool> m_useShipTo;
    ChildList* m_orders = nullptr;
};
