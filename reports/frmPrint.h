#pragma once
// "Daily Report Print Options": one report of a group of the catalogue, run
// for a single date or a date range, previewed or printed. The opener sets
// ReportingModule (and InstallerID for the installer's reports) and shows it
// modally; the window stays open after each run. A report whose catalogue row
// promises its rows in Excel also offers the destination "Workbook".

#include <QtWidgets/QDialog>
#include <memory>

class DateCombo;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace report {
class Application;
class Report;
} // namespace report

class frmPrint : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString ReportingModule READ ReportingModule WRITE setReportingModule)
    Q_PROPERTY(qint16 InstallerID READ InstallerID WRITE setInstallerID)

public:
    explicit frmPrint(QWidget* parent = nullptr);
    ~frmPrint() override;

    QString ReportingModule() const { return m_module; }
    void setReportingModule(const QString& module) { m_module = module; }
    qint16 InstallerID() const { return m_installerId; }
    void setInstallerID(qint16 id) { m_installerId = id; }

    // Fills the report choice; the first show calls it, a test may call it before.
    void Load();
    // The report the last run opened (nullptr before the first).
    std::shared_ptr<report::Report> currentReport() const { return m_report; }

    QComboBox* fldReportDescription = nullptr;
    QComboBox* fldDestination = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QRadioButton* optSingleDate = nullptr;
    QRadioButton* optDateRange = nullptr;
    DateCombo* fldDate = nullptr;
    DateCombo* fldBeginDate = nullptr;
    DateCombo* fldEndDate = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdCancel = nullptr;

public Q_SLOTS:
    void cmdPrint_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reportChosen();
    void dateOptionClicked();
    // Writes the rows of the report just opened into a workbook the person names.
    void exportWorkbook(const QString& description);

    QString m_module;
    qint16 m_installerId = 0;
    bool m_loaded = false;
    std::unique_ptr<report::Application> m_application;
    std::shared_ptr<report::Report> m_report;
};
