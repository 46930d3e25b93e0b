#pragma once
// The reconciliation window: one income payment of a programming provider.
// The person picks the provider, the payment category and the period's end;
// the window lists the orders (order level) or receiver lines (receiver
// level) whose income of that category is still open by then, the person
// ticks those the provider paid (double-click, Select All, Clear All) and
// the window totals them. Save Payments draws the payment's number, writes
// the payment row and stamps the ticked rows, all in one transaction; the
// saved payment opens again with the rows that carry its number. Ticks stay
// with the window until the payment is saved: closing a new payment without
// saving leaves the orders as they were.
//
// Opening: IncomePaymentNum (-1 new), PushedButton (0 new, 1 saved), Display.

#include "core/entry/EntryWindow.h"
#include "reconciliation/RexCategory.h"
#include "reconciliation/RexSelection.h"

#include <QtCore/QDate>

class DateCombo;
class GridCombo;
class LongEdit;
class NumericEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class GridColumns;

namespace rex {
class RowsModel;
}

class frmPaymentsAdd : public EntryWindow {
    Q_OBJECT
public:
    explicit frmPaymentsAdd(QWidget* parent = nullptr);
    ~frmPaymentsAdd() override;

    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;
    bool WriteWithRow() override;

    // What matching the provider's statements works on.
    // The payment's number; -1 until a new payment is saved.
    qint32 IncomePaymentNum() const;
    // The provider's income-in payment type (column 3 of the provider list); 0 without a provider.
    int paymentType() const;
    // The chosen category's column names and receiver settings, as the list was last loaded.
    const rex::Category& currentCategory() const { return m_rows.category(); }
    // The provider's OverRidePayments.
    bool ProviderOverRidePayments() const { return m_overRidePayments; }
    // The listed rows with their ticks, and the query they were read with.
    const rex::Selection& candidates() const { return m_rows; }
    // The period's end; null when the box holds no date.
    QDate periodEndingDate() const;

    QLineEdit* txtIncomePaymentNum = nullptr;
    GridCombo* cboProgrammingProviderID = nullptr;
    QLineEdit* txtProgrammingProviderDescription = nullptr;
    QLabel* lblPaymentType = nullptr;
    GridCombo* cboPaymentType = nullptr;
    DateCombo* datPeriodEndingDate = nullptr;
    DateCombo* datDatePaid = nullptr;
    LongEdit* dbNumberofInstallations = nullptr;
    NumericEdit* dbCommission = nullptr;
    NumericEdit* dbChargeBack = nullptr;
    NumericEdit* dbNetAmount = nullptr;
    QCheckBox* chkPaid = nullptr;
    QTableView* gridTable = nullptr;

    QPushButton* cmdAutomatedRex = nullptr;
    QPushButton* cmdPay = nullptr;
    QPushButton* cmdSelectAll = nullptr;
    QPushButton* cmdClearAll = nullptr;
    QPushButton* cmdShowAssigned = nullptr;
    QPushButton* cmdViewOrder = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdPost = nullptr;
    QPushButton* cmdPrint = nullptr;

public Q_SLOTS:
    void cboProgrammingProviderID_Click();
    void cboPaymentType_Click();
    void datPeriodEndingDate_Change();
    void gridTable_DblClick(int row);
    void cmdPay_Click();
    void cmdPost_Click();
    void cmdPrint_Click();
    void cmdSelectAll_Click();
    void cmdClearAll_Click();
    void cmdRefresh_Click();
    void cmdSearch_Click();
    void cmdShowAssigned_Click();
    void cmdViewOrder_Click();
    void RecalcPaymentTotals();
    void RecalcNetAmount();

protected:
    void loadControls() override;
    bool readyToSave() override;
    void databasesClosing() override;

private Q_SLOTS:
    // The "Match Payments" button.
    void matchPayments();

private:
    dao::Database& db() const;
    qint32 providerId() const;
    bool hasCategoryText() const;
    // Takes over the chosen provider and fills its category list.
    void LoadPaymentTypes();
    // The category of the provider's type and the chosen category row.
    rex::Category chosenCategory(int type) const;
    // Shows these rows in the grid, in the layout of the category's level
    // (`layout` false keeps the grid's columns).
    void showRows(rex::Query query, rex::Category category, bool layout,
                  bool keepTicks = false);
    void showPlaceholder();
    void setGridLayout(rex::Level level, const rex::Category& category);
    void loadSavedPayment();
    void selectGridRow(int row);

    rex::Selection m_rows;
    rex::RowsModel* m_model = nullptr;
    GridColumns* m_columns = nullptr;
    bool m_overRidePayments = false;
    bool m_showing = false;
    bool m_reloadAfterRefusal = false;
};
