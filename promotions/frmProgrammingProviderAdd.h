#pragma once
// The programming provider entry window: one row of tlkpProgrammingProviders,
// keyed by the number drawn from the counter "ProgrammingProviderID" at the
// first save. The contact and address boxes at the top; the payment defaults
// (statement template, income-in payment type, first day of the payment week,
// the two reconciliation flags) and the invoicing options (Word invoicing and
// the mail-merge documents) on two tabs. Closing drops unsaved changes without
// a question. UseBuyDown and BuyDownDays are kept as stored.
//
// Opening (the provider listing): set ProgrammingProviderID (-1 for a new
// provider), PushedButton (0 new, 1 stored), then Display.

#include "core/controls/ContactBoxes.h"
#include "core/entry/EntryWindow.h"

class GridCombo;
class QCheckBox;
class QLineEdit;
class QTabWidget;

class frmProgrammingProviderAdd : public EntryWindow, public ContactBoxes {
    Q_OBJECT

public:
    explicit frmProgrammingProviderAdd(QWidget* parent = nullptr);
    ~frmProgrammingProviderAdd() override;

    // The database of the Reports table (the mail-merge documents); the system
    // database of the global data object when none is set.
    void setSystemDatabase(std::shared_ptr<dao::Database> db) { m_systemDb = std::move(db); }

    QLineEdit* txtProgrammingProviderID = nullptr;
    QLineEdit* txtProgrammingProviderDescription = nullptr;
    QLineEdit* txtContact = nullptr;
    QLineEdit* txtCustomerServicePhone = nullptr;
    QTabWidget* vsTab = nullptr;
    GridCombo* cboPaymentTemplate = nullptr;
    GridCombo* cboIncomeInPaymentType = nullptr;
    GridCombo* cboStartofWeekID = nullptr;
    QCheckBox* chkAutomatedReconciliation = nullptr;
    QCheckBox* chkOverRidePayments = nullptr;
    QCheckBox* chkUseWordInvoice = nullptr;
    GridCombo* cboWordInvoiceDoc = nullptr;
    QCheckBox* chkPrintOurContract = nullptr;
    GridCombo* cboWordContractDoc = nullptr;
    GridCombo* cboServiceDoc = nullptr;

private:
    QWidget* buildPaymentTab();
    QWidget* buildInvoicingTab();
    // Fills the seven lists, once, before the first row is shown.
    void loadControls() override;

    std::shared_ptr<dao::Database> m_systemDb;
};
