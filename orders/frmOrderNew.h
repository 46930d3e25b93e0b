#pragma once
// The order window: one row of tblOrderHeader (the customer's copy of name and
// address, the call, the promotion and the amounts due, the payment, the
// installation, notes, income-in and payouts) on seven tabs, and the order's
// equipment lines from tblOrderDetail in a grid. Each tab is a page of its
// own (OrderCustomerPage, OrderInfoPage, ...) that owns its controls, their
// events and what it reads and writes; the window composes the pages, keeps
// what spans them (the running totals, the lists, the promotion, the save and
// its order) and binds on the location it is given, so an order of another
// location with the same number is never shown in its place.
//
// Opening: set LocationNum (the workstation's for a new order, the order's own
// otherwise), OrderNum (-1 for a new order), CustomerType (0 new customer, 1
// existing), CurrentState for a new order of an existing customer, then
// PushedButton (0 new order, 1 existing) and call Display.
//
// While the person types, the window keeps the amounts due with their tax and
// total, the income-in total and the two payout totals up to date, whoever
// changes an amount (OrderTotals says which change recomputes which total).
// Card and identity numbers show only their last four characters to a user
// without the income/payout right; the card's security code is neither asked
// for nor kept.

#include "core/entry/EntryWindow.h"
#include "orders/OrderCustomerPage.h"
#include "orders/OrderIncomePage.h"
#include "orders/OrderInfoPage.h"
#include "orders/OrderInstallationPage.h"
#include "orders/OrderNotesPage.h"
#include "orders/OrderPageParts.h"
#include "orders/OrderPaymentPage.h"
#include "orders/OrderPayoutPage.h"
#include "orders/rules/InstallerFilter.h"
#include "platform/runtime/Currency.h"

#include <functional>
#include <memory>
#include <optional>

class NumericEdit;
class QAbstractItemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace orders {
enum class RunningTotal;
}

class frmOrderNew : public EntryWindow {
    Q_OBJECT
    Q_PROPERTY(qint32 CustomerType READ CustomerType WRITE setCustomerType)
    Q_PROPERTY(QString CurrentState READ CurrentState WRITE setCurrentState)

public:
    explicit frmOrderNew(QWidget* parent = nullptr);
    ~frmOrderNew() override;

    // The window's state; the properties only store and return their value.
    qint32 LocationNum() const;
    void setLocationNum(qint32 location);
    qint32 OrderNum() const;
    void setOrderNum(qint32 order);
    qint32 CustomerType() const { return m_customerType; }
    void setCustomerType(qint32 type) { m_customerType = type; }
    QString CurrentState() const { return m_currentState; }
    void setCurrentState(const QString& state) { m_currentState = state; }
    bool BillToZipFound() const { return m_customer->billToZipFound(); }

    // The location settings database (Defaults); the global data object's
    // system database unless set here before Display.
    void setSystemDatabase(std::shared_ptr<dao::Database> db) { m_system = std::move(db); }
    // Whether the location keeps ship-to addresses; the global data object's
    // setting unless set here before the first Display.
    void setUseShipToAddress(bool use) { m_useShipTo = use; }

    // IDAOEntryForm, where this window does more than the template.
    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;
    bool PreSave() override;
    // Inside the save's transaction, right before the header's INSERT or
    // UPDATE: a new order's customer row and its numbers.
    void CheckBeforeWrite() override;
    bool WriteWithRow() override;
    bool PostSave() override;
    Q_INVOKABLE void Display() override;

    // The running totals (the window's own boxes in, its result boxes out).
    void RecalcOrderTotals();
    void RecalcInstallerPayoutTotal();
    void RecalcSalesRepPayoutTotal();
    Q_INVOKABLE void calcIncomePaymentsTotal();

    // The amount box bound to a column of tblOrderHeader, or nullptr.
    NumericEdit* amountBox(const QString& column) const;
    // The amount a box shows (0 for an empty box).
    Currency amountOf(const QString& column) const;
    // The order's lines as the grid shows them (seven columns).
    QAbstractItemModel* orderLines() const;

    // The tabs' pages, in their order.
    OrderCustomerPage& customerPage() const { return *m_customer; }
    OrderInfoPage& infoPage() const { return *m_info; }
    OrderPaymentPage& paymentPage() const { return *m_payment; }
    OrderInstallationPage& installationPage() const { return *m_installation; }
    OrderNotesPage& notesPage() const { return *m_notes; }
    OrderIncomePage& incomePage() const { return *m_income; }
    OrderPayoutPage& payoutPage() const { return *m_payout; }

public Q_SLOTS:
    // "Sa&ve": the first save of a new order takes its numbers and writes the
    // customer's row with the header; a stored order is checked and saved.
    // Either way the whole save is one transaction: what is refused or fails
    // writes nothing, spends no number and leaves the window as it was.
    void cmdSave_Click();
    // Prints the order's papers (the invoice, the installer's worksheet).
    void cmdPrint_Click();
    // "Select &Promotion": the promotion picker for the order's sales rep,
    // installer and sale type; the choice fills the order's promotion boxes.
    void cmdPromotionSelection_Click();
    // "C&alc Income In": the income-in of a stored order, computed with its
    // save (asked first once it was computed).
    void cmdCalcIncomeIn_Click();
    // "Calculate Payout Int&aller": the installer payout boxes from the
    // promotion's possible pay; saved with the order's next save.
    void cmdCalcPayoutInstallation_Click();
    // "Add &Equipment" (a saved order with a provider): the equipment line
    // window, which saves the line.
    void cmdEquipmentAdd_Click();
    // "View/Scan Contracts": the order's document pages, once it is saved.
    void cmdViewContracts_Click();

public:
    QLabel* lblOrderNum = nullptr;
    // "New order, not saved yet" or "Saved order <number>"; after a save of a
    // stored order that failed, "Order <number>: changes not saved".
    QLabel* lblOrderState = nullptr;
    QLineEdit* txtOrderNum = nullptr;
    QLineEdit* txtLocationNum = nullptr;
    QLineEdit* dbPromotionTypeID = nullptr;
    QPushButton* cmdPrint = nullptr;
    QTabWidget* vsTab = nullptr;

protected:
    QString rowSql() const override;
    QVariantMap rowParameters() const override;
    void windowActivated() override;
    // Yes to the question on closing: a new order is saved as "Sa&ve" saves it.
    bool saveOnClosing() override;
    void saveFailed() override;
    // The order's lines and lists go with the databases and come back with them.
    void databasesClosing() override;
    void databasesReopened() override;

private:
    // What the pages ask of the window.
    orders::PageHost pageHost();
    // The order's state at the top of the window and beside its caption.
    void showOrderState();
    void connectEvents();
    void connectRunningTotals();
    void Load();
    // The lists of the window from their tables; `loading` also fills the
    // state lists and the installers, which a later fill leaves as they are.
    void fillLists(bool loading);
    // A sales rep no longer active stays in the list while the order names it.
    void keepFormerSalesRep(const QVariant& rep);
    // The lists filled again with what was added meanwhile (a sales rep, a
    // tax group), each keeping its value.
    void refillLists();
    std::shared_ptr<dao::Database> systemDatabase() const;
    void recalc(orders::RunningTotal total);
    // The bill-to state's counties and the installers the location's filter
    // gives for its state and zip code.
    void LoadCountiesAndInstallers();
    // The installation page's wording for the order's promotion type.
    void SetServiceCallWording();
    void ApplyDefaultSalesTax();
    bool saveNewOrder();
    bool newCustomerComplete();
    bool existingOrderChecks();

    orders::AmountBoxes m_amounts;
    OrderCustomerPage* m_customer = nullptr;
    OrderInfoPage* m_info = nullptr;
    OrderPaymentPage* m_payment = nullptr;
    OrderInstallationPage* m_installation = nullptr;
    OrderNotesPage* m_notes = nullptr;
    OrderIncomePage* m_income = nullptr;
    OrderPayoutPage* m_payout = nullptr;
    std::shared_ptr<dao::Database> m_system;
    std::optional<bool> m_useShipTo;
    QString m_currentState;
    qint32 m_customerType = 0;
    // What the save that PreSave agreed to writes with the header row.
    enum class CustomerWrite { None, Insert, Update };
    CustomerWrite m_customerWrite = CustomerWrite::None;
    // The numbers the running save of a new order takes, drawn right before
    // the rows that carry them are written (CheckBeforeWrite).
    bool m_drawCustNum = false;
    bool m_drawOrderNum = false;
    std::optional<qint64> m_incomeInReceivers;
    std::optional<qint64> m_incomeInRequested;  // by "C&alc Income In" for the save it runs
    bool m_promotionChosen = false;  // on a stored order, since its last save
    bool m_loaded = false;
    // What the county and installer lists were last read for: the state, the
    // location's installer filter and what that filter follows. A save
    // changes none of them, so the order shown again after its save keeps
    // the lists it has (PostLoad while m_showingSaved).
    struct AreaListsRead {
        QString state;
        std::optional<orders::InstallerFilterSetting> setting;
        QString installersFollow;
    };
    std::optional<AreaListsRead> m_areaListsRead;
    bool m_showingSaved = false;
    bool areaListsCurrent() const;
};
