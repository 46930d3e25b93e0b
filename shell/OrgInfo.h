#pragma once
// "Organization Information": the organisation row and the settings row of
// the workstation's location (organisation::OrganisationRow) in three tabs.
// Apply writes both rows together and the session's default area code, state
// and zip code take the new values at once; Close asks about changes Apply
// has not written, and so does leaving the window in any other way.
//
// Apply is enabled by a change of a bound control and disabled each time the
// window becomes the active one and after a successful Apply; values not yet
// written are asked about when the window closes whatever Apply shows.
//
// The accounting lists (bank, expense accounts, class) are filled only by the
// accounting link, which a later subsystem installs, and only where the
// location posts to the accounting package; until they are filled they stay
// empty and disabled and keep what the row holds.

#include <QtWidgets/QWidget>
#include <functional>
#include <memory>
#include <optional>

class GridCombo;
class NumericEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace organisation {
class OrganisationRow;
}

class OrgInfo : public QWidget {
    Q_OBJECT

public:
    // The lists the accounting link fills.
    struct AccountingLists {
        GridCombo& installerExpense;
        GridCombo& salesRepExpense;
        GridCombo& bank;
        GridCombo& classes;
    };
    // Fills the lists from the accounting package and answers whether it
    // tracks classes; nothing when the session did not open.
    using AccountingLoader = std::function<std::optional<bool>(const AccountingLists& lists)>;
    // Installs (or, empty, removes) the accounting link's loader.
    static void setAccountingLoader(AccountingLoader loader);

    explicit OrgInfo(QWidget* parent = nullptr);
    ~OrgInfo() override;

    // The load: called by the first showing; a test may call it before.
    void Form_Load();
    // Fills the accounting lists from the accounting link when the location
    // uses one.
    void CheckAccountingSoftwareIntegration();

    QTabWidget* vseTab() const { return m_tabs; }
    QPushButton* cmdApply() const { return m_cmdApply; }
    QPushButton* cmdPrint() const { return m_cmdPrint; }
    QPushButton* okButton() const { return m_okButton; }
    // A bound control by its field name (any case), or nullptr.
    QWidget* control(const QString& field) const;
    // Whether bound controls hold values not written yet.
    bool unwritten() const { return m_unwritten; }

public Q_SLOTS:
    void cmdApply_Click();
    void OkButton_Click();
    void cmdPrint_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* createOrganisationTab();
    QWidget* createSystemTab();
    QWidget* createOtherTab();
    void connectChanges();
    void showRow();
    void changed();
    void filterInstallersChanged();
    void showRadius();
    // Reads the bound controls into the row and writes it; false after an
    // error box.
    bool writeRow(const char* procedure);
    void run(const char* procedure, const std::function<void()>& action);

    std::unique_ptr<organisation::OrganisationRow> m_row;
    QTabWidget* m_tabs = nullptr;
    GridCombo* m_cboFilterInstallersBy = nullptr;
    NumericEdit* m_dbZipCodeRadius = nullptr;
    QLabel* m_lblZipCodeRadius = nullptr;
    NumericEdit* m_dbCancellationFee = nullptr;
    GridCombo* m_cboTaxGroupCode = nullptr;
    GridCombo* m_cboDefaultLocationNum = nullptr;
    QPushButton* m_cmdApply = nullptr;
    QPushButton* m_cmdPrint = nullptr;
    QPushButton* m_okButton = nullptr;
    QWidget* m_classCaption = nullptr;
    bool m_loaded = false;
    bool m_placed = false;
    bool m_showing = false;
    bool m_unwritten = false;
};
