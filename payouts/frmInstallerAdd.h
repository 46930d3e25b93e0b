#pragma once
// The installer window: one row of tlkpInstaller, keyed by location and
// installer number, the number drawn from the counter "InstallerID" when a
// new installer is first saved. Besides the installer's own fields it lists
// the zip codes the installer serves (kept only where the location filters
// installers by zip code; Add and Edit open the zip code window, Delete removes
// one), the check-out batches of equipment handed to the installer (Edit opens
// the check-out batch window, once that window exists) and the units still out
// with the installer. "Show Other Reports" opens the report print options
// for the reports of the installer group, limited to the installer shown.
//
// Opening (the installer listing): set LocationNum and InstallerID (-1 for a
// new installer), PushedButton (0 new, 1 stored), then Display.

#include "core/entry/EntryWindow.h"
#include "payouts/PayeeControls.h"

#include <optional>

class CardNumberBox;
class ChildList;
class GridCombo;
class LongEdit;
class NumericEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class RecordGrid;

class frmInstallerAdd : public EntryWindow {
    Q_OBJECT

public:
    // The tabs of vsTab.
    enum Tab { InfoTab, PaymentTab, ZipCodeTab, CheckOutTab, EquipmentTab };

    explicit frmInstallerAdd(QWidget* parent = nullptr);
    ~frmInstallerAdd() override;

    qint32 LocationNum() const;
    void setLocationNum(qint32 location);
    qint32 InstallerID() const;
    void setInstallerID(qint32 installer);

    // The location's "Filter Installers By" setting, read from its DEFAULTS
    // row unless set here before the first Display.
    void setFilterInstallersBy(const QString& filter) { m_filterInstallersBy = filter; }

    // IDAOEntryForm, where this window does more than the template.
    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;
    bool PreSave() override;

    RecordGrid& zipCodes() const;
    RecordGrid& checkOuts() const { return *m_checkOuts; }
    RecordGrid& equipment() const { return *m_equipment; }

public Q_SLOTS:
    void cmdEditCheckOut_Click();
    void cmdPrintEquipment_Click();
    void cmdOtherReports_Click();

public:
    QTabWidget* vsTab = nullptr;
    QLineEdit* txtInstallerID = nullptr;
    QLineEdit* txtInstaller = nullptr;
    CardNumberBox* txtDriversLicenseNumber = nullptr;
    GridCombo* cboDriversLicenseStateCode = nullptr;
    NumericEdit* dbInstallationsPerDay = nullptr;
    LongEdit* txtReportsToInstallerID = nullptr;
    QLineEdit* txtLocationNum = nullptr;
    PayeeControls payee;
    QPushButton* cmdAddZipCode = nullptr;
    QPushButton* cmdEditZipCode = nullptr;
    QPushButton* cmdDeleteZipCode = nullptr;
    QPushButton* cmdEditCheckOut = nullptr;
    QPushButton* cmdPrintEquipment = nullptr;
    QPushButton* cmdOtherReports = nullptr;

protected:
    void loadControls() override;
    // The person came back: the check-outs and units may have changed.
    void windowActivated() override;

private:
    QWidget* buildInfoTab();
    QWidget* buildPaymentTab();
    QWidget* buildZipCodeTab();
    QWidget* buildCheckOutTab();
    QWidget* buildEquipmentTab();
    void openLists();
    // Edit of the check-out batches needs the check-out batch window's opener;
    // the installer's reports need the print options and a stored installer.
    void updateCheckOutButton();
    // Opens a window of another table on this window's database, then Display.
    void openEntryWindow(const QString& name, const QVariantMap& properties);

    bool m_loaded = false;
    std::optional<QString> m_filterInstallersBy;
    ChildList* m_zipCodes = nullptr;
    RecordGrid* m_checkOuts = nullptr;
    RecordGrid* m_equipment = nullptr;
};
