#pragma once
// The order window: one row of tblOrderHeader (the customer's copy of name and
// address, the call, the promotion and the amounts due, the payment, the
// installation, notes, income-in and payouts) on seven tabs, and the order's
// equipment lines from tblOrderDetail in a grid. Each tab is a page of its
// own (OrderCustomerPage, OrderInfoPage, ...) that lays out its controls; the
// window's behaviour works on them under their own names. It binds on the location it
// is given, so an order of another location with the same number is never
// shown in its place.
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

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <functional>
#include <memory>
#include <optional>

class NumericEdit;
class QAbstractItemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace dao {
class RecordsetModel;
}

namespace orders {
enum class RunningTotal;
struct LinesOutcome;
class ReceiverLines;
}

class frmOrderNew : public EntryWindow,
                    public OrderCustomerControls,
                    public OrderInfoControls,
                    public OrderPaymentControls,
                    public OrderInstallationControls,
                    public OrderNotesControls,
                    public OrderIncomeControls,
                    public OrderPayoutControls {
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
    bool BillToZipFound() const { return m_billToZipFound; }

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

    // Address, zip codes and installers.
    void LookupBillToZip();
    void LookupShipToZip();
    void LoadCountiesAndInstallers();
    void CheckInstallerCapacity();
    // Promotion-dependent wording and the location's sales tax.
    void SetServiceCallWording();
    void ApplyDefaultSalesTax();

    // The amount box bound to a column of tblOrderHeader, or nullptr.
    NumericEdit* amountBox(const QString& column) const;
    // The amount a box shows (0 for an empty box).
    Currency amountOf(const QString& column) const;
    // The order's lines as the grid shows them (seven columns).
    QAbstractItemModel* orderLines() const;
    dao::RecordsetModel* orderLinesSource() const { return m_lines; }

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
    // "Add &Equipment" (a saved order with a provider) and "Edit E&quipment"
    // (the current line): the equipment line window, which saves the line.
    void cmdEquipmentAdd_Click();
    void cmdEquipmentEdit_Click();
    // "&Remove Equip.": asks, then removes the current line and frees its unit.
    // The arrows and a double-click on a line work through changeLines too.
    void cmdEquipmentRemove_Click();
    // "View/Scan Contracts": the order's document pages in a viewer of the
    // document imaging library (created by its class name), once the order
    // is saved.
    void cmdViewContracts_Click();

public:
    QLabel* lblOrderNum = nullptr;
    // "New order, not saved yet" or "Saved order <number>".
    QLabel* lblOrderState = nullptr;
    QLineEdit* txtOrderNum = nullptr;
    QLineEdit* txtLocationNum = nullptr;
    QLineEdit* dbPromotionTypeID = nullptr;
    QPushButton* cmdPrint = nullptr;
    QTabWidget* vsTab = nullptr;

    // The pages' controls are the window's members through the pages'
    // control sets (OrderCustomerControls, ...), under the same names.

protected:
    QString rowSql() const override;
    QVariantMap rowParameters() const override;
    void windowActivated() override;
    // Yes to the question on closing: a new order is saved as "Sa&ve" saves it.
    bool saveOnClosing() override;
    // The order's lines and lists go with the databases and come back with them.
    void databasesClosing() override;
    void databasesReopened() override;

private:
    // The window's control of that object name, or nullptr.
    QWidget* namedControl(const QString& name) const;
    mutable QHash<QString, QPointer<QWidget>> m_namedControls;
    // The order's state at the top of the window and beside its caption.
    void showOrderState();
    // The order's lines in the grid of the order page.
    void showOrderLines();
    void connectEvents();
    void connectRunningTotals();
    void Load();
    // The lists of the window from their tables; `loading` also fills the
    // state lists and the installers, which a later fill leaves as they are.
    void fillLists(bool loading);
    // A sales rep no longer active stays in the list while the order names it.
    void keepFormerSalesRep(const QVariant& rep);
    std::shared_ptr<dao::Database> systemDatabase() const;
    void recalc(orders::RunningTotal total);
    void showCardNumbers();
    void showCreditCardFrame();
    void taxGroupChosen();
    void sameAsBillTo();
    void openOrderLines();
    bool saveNewOrder();
    int currentLine() const;
    // Whether a provider is chosen; says that a promotion is needed when not.
    bool providerChosen() const;
    void openEquipmentLine(const QVariantMap& properties);
    // Runs a command on the order's stored lines and writes what it changed
    // (a removed line with its unit's release, the positions, the primary
    // receiver, the receiver-level pays flags) in one transaction.
    void changeLines(const char* procedure,
                     const std::function<orders::LinesOutcome(orders::ReceiverLines&)>& command);
    bool newCustomerComplete();
    bool existingOrderChecks();
    QVariant customerValue(const char* control) const;

    orders::AmountBoxes m_amounts;
    dao::RecordsetModel* m_lines = nullptr;
    QAbstractItemModel* m_linesShown = nullptr;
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
    bool m_billToZipFound = false;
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
