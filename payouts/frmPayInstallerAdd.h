#pragma once
// The payout window: one payout of one payee for the orders complete by a
// period's end, with the orders it pays (the "Orders" tab) and its other
// lines (the "Other" tab). frmPayInstallerAdd pays installers,
// frmPaySalesRepAdd sales reps; both are this window over their PayoutKind.
//
// Opening: LocationNum, the payout's number property (PayoutInstallerNum or
// PayoutSalesRepNum: -1 for a new payout), PushedButton (0 new, 1 saved),
// Display. A new payout: pick the payee, then the period's end; the window
// lists the candidates with their amounts worked out, the person ticks the
// orders to pay (double-click on the tick column, Select All, Clear All) and
// pays. Paying draws the payout's number, applies the payee's commission
// scale to the ticked orders and stamps them, all in the save of the payout
// row; the window then shows the saved payout, whose ticks, other lines and
// dates can be changed and saved again. A double-click elsewhere in the grid
// and View Order open the order in the order window; Print prints the saved
// payout through the report engine.

#include "core/entry/EntryWindow.h"
#include "payouts/PayoutKind.h"
#include "payouts/PayoutStore.h"

class ChildList;
class DateCombo;
class GridCombo;
class LongEdit;
class NumericEdit;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class RecordGrid;

namespace payouts {

// The captions and names that differ between the two payout windows.
struct PayoutWindowText {
    QString windowName;        // "frmPayInstallerAdd"
    QString caption;           // "Pay Installer"
    QString payCaption;        // "Pa&y Installer"
    QString payeeLabel;        // "Installer ID/ Name:"
    QString numberLabel;       // "Payout Installer Num:"
    QString otherWindow;       // "frmPayoutInstallerOtherAdd"
    QString printRefusal;      // "Cannot Generate Report until Installer has been Paid"
};

// Prints a saved payout on its report file of the database folder.
void printPayout(const PayoutKind& kind, qint32 location, qint32 number);

class PayoutWindow : public EntryWindow {
    Q_OBJECT
public:
    PayoutWindow(const PayoutKind& kind, PayoutWindowText text, QWidget* parent = nullptr);
    ~PayoutWindow() override;

    qint32 LocationNum() const;
    qint32 payoutNumber() const;

    Q_INVOKABLE void Display() override;
    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;
    bool WriteWithRow() override;
    bool PostSave() override;

    const PayoutKind& kind() const { return m_kind; }
    ::RecordGrid* gridTable() const { return m_grid; }
    ::RecordGrid* gridOther() const;
    ChildList* otherLines() const { return m_other; }
    QTabWidget* vseGrid() const { return m_tabs; }

    QLineEdit* txtLocationNum = nullptr;
    QLineEdit* txtPayoutNum = nullptr;
    GridCombo* cboPayee = nullptr;
    QLineEdit* txtPayeeName = nullptr;
    DateCombo* datPeriodEndingDate = nullptr;
    DateCombo* datDatePaid = nullptr;
    QCheckBox* chkPaid = nullptr;
    LongEdit* dbNumberofInstallations = nullptr;
    NumericEdit* dbPayout = nullptr;
    NumericEdit* dbOtherTotal = nullptr;
    QPushButton* cmdSelectAll = nullptr;
    QPushButton* cmdClearAll = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdViewOrder = nullptr;

public Q_SLOTS:
    void cmdPay_Click();
    void cboPayee_Click();
    void datPeriodEndingDate_Change();
    void cmdSelectAll_Click();
    void cmdClearAll_Click();
    void cmdPrint_Click();
    void cmdViewOrder_Click();
    // A double-click on the orders grid: the tick column turns the tick over,
    // any other column opens the order.
    void gridTable_DblClick(int column);

protected:
    bool readyToSave() override;
    void databasesClosing() override;

private:
    void showNoOrders();
    void showPayoutOrders();
    void loadCandidates();
    // The chosen payee as its key is stored.
    QVariant payeeValue() const;
    // "# of Installs" and "Payout:" from the ticked orders listed.
    void recount();
    // The same from the grid's rows, right after they were read.
    void countShown();
    void showSelection(const Selection& selection);
    Selection listedSelection();
    QList<OrderKey> listedOrders();
    void otherLinesChanged();
    dao::Database& db() const;

    const PayoutKind& m_kind;
    PayoutWindowText m_text;
    ::RecordGrid* m_grid = nullptr;
    ChildList* m_other = nullptr;
    QTabWidget* m_tabs = nullptr;
    bool m_showing = false;
    bool m_firstPay = false;
    bool m_paidBefore = false;   // Paid as shown before the Pay ticked it
    bool m_reloadAfterRefusal = false;
    // The payout is shown again after its save: the orders listed are those
    // the grid listed before it (the ticked ones, now the payout's).
    bool m_showingAfterSave = false;
    // The save stores the payout's row as it stands (its other lines' total)
    // and settles no order: no order of it is ticked.
    bool m_savingOtherTotalOnly = false;
};

} // namespace payouts

// The key properties LocationNum and PayoutInstallerNum (PayoutSalesRepNum)
// are the entry window's key properties, set by name.
class frmPayInstallerAdd : public payouts::PayoutWindow {
    Q_OBJECT
public:
    explicit frmPayInstallerAdd(QWidget* parent = nullptr);
    qint32 PayoutInstallerNum() const { return payoutNumber(); }
};

class frmPaySalesRepAdd : public payouts::PayoutWindow {
    Q_OBJECT
public:
    explicit frmPaySalesRepAdd(QWidget* parent = nullptr);
    qint32 PayoutSalesRepNum() const { return payoutNumber(); }
};
