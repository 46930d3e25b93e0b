#pragma once
// The accounting integration wizard: five pages that link the location to
// its book and walk the person through the set-up. 1: choose the accounting
// system and the GnuCash book (Browse, Request Access to QuickBooks, Clear;
// Next goes on only with a book named); 2: the
// bank account, the installer and sales-rep expense accounts, whether each
// kind of payout is posted, and the class, kept in the location's DEFAULTS
// row; 3 and 4: the installer and sales-rep listings, opened in their wizard
// mode so that each payee can be linked to a vendor ("QB Link"); 5: how
// payouts are paid and posted. A first set-up unlocks one page after the
// other with Next; a set-up finished before opens with every page.
//
// The DEFAULTS row is written whenever the wizard closes (Finished, Close or
// the close box), in one statement, and the main window's posting commands
// follow the accounting system at once; Close, and Finished with a book
// named, also write the book's path to the settings ("QuickBooksFile").
// Finished raises FinishIntegration.

#include <QtWidgets/QDialog>

class GridCombo;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class frmQBIntegrationWizard : public QDialog {
    Q_OBJECT
public:
    explicit frmQBIntegrationWizard(QWidget* parent = nullptr);
    ~frmQBIntegrationWizard() override;

    // Loads the bank, expense-account and class lists from the book.
    void CheckAccountingSoftwareIntegration();

    QTabWidget* vseIntegrationWizard = nullptr;
    GridCombo* cboAccountingSystem = nullptr;
    QGroupBox* vseQuickBooks = nullptr;
    QLineEdit* txtQuickBooksLocation = nullptr;
    GridCombo* cboAccountingSystemBankAccount = nullptr;
    GridCombo* cboInstallerExpenseAccount = nullptr;
    QCheckBox* chkPostInstallerPayintoQB = nullptr;
    GridCombo* cboSalesRepExpenseAccount = nullptr;
    QCheckBox* chkPostSalesRepPayintoQB = nullptr;
    GridCombo* cboAccountingSystemClass = nullptr;
    QLabel* lblClass = nullptr;

Q_SIGNALS:
    void FinishIntegration();

public Q_SLOTS:
    void cmdBrowseQuickBooksLocation_Click();
    void cmdRequestAccessQB_Click();
    void cmdClear_Click();
    void cmdNext_Click(int page);
    void cmdInstallerListing_Click();
    void cmdSalesRepListing_Click();
    void cmdFinished_Click();
    void cmdClose_Click();
    void ofrmInstallerLst_ShowIntegrationWizard();

public:
    void setVisible(bool visible) override;
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void applyAccountingSystemRule();
    // With the accounting system QuickBooks, takes the book named in the path
    // box as the one in force; says plainly when none is named (false).
    bool bookChosen();
    void vseIntegrationWizard_Switch(int page);
    // Reads the location's DEFAULTS row into the settings controls.
    void readDefaults(bool withAccountingSystem);
    // Writes the settings controls into the location's DEFAULTS row.
    void writeDefaults();
    void SaveQuickBooksFileSetting();
    void openListing(const QString& name);
    // Ends the wizard, writing its settings first.
    void finish(int result);

    bool m_accountsLoaded = false;
    bool m_switching = false;
    bool m_parked = false;
    bool m_written = false;
};
