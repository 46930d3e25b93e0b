#pragma once
// "Add Report": adds, changes or copies one row of the report catalogue. The
// opener sets PushedButton ("Add", "Modify", "Copy" or "AddCopy"), RptName
// for the row to change or the document whose settings are copied, and for
// the mail-merge listing CallingForm "MMRGLST" with the settings to preset;
// then it shows the window modally and reads its own list again.

#include <QtCore/QHash>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>

class GridCombo;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class RptAdd : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString PushedButton READ PushedButton WRITE setPushedButton)
    Q_PROPERTY(QString RptName READ RptName WRITE setRptName)
    Q_PROPERTY(QString CallingForm READ CallingForm WRITE setCallingForm)
    Q_PROPERTY(QString Database WRITE setDatabase READ presetDatabase)
    Q_PROPERTY(QString Module WRITE setModule READ presetModule)
    Q_PROPERTY(QString ReportType WRITE setReportType READ presetReportType)
    Q_PROPERTY(QString ReportUsage WRITE setReportUsage READ presetReportUsage)

public:
    explicit RptAdd(QWidget* parent = nullptr);
    ~RptAdd() override;

    QString PushedButton() const { return m_mode; }
    void setPushedButton(const QString& mode) { m_mode = mode; }
    QString RptName() const { return m_rptName; }
    void setRptName(const QString& name) { m_rptName = name; }
    QString CallingForm() const { return m_callingForm; }
    void setCallingForm(const QString& form) { m_callingForm = form; }
    void setDatabase(const QString& v) { m_presetDatabase = v; }
    void setModule(const QString& v) { m_presetModule = v; }
    void setReportType(const QString& v) { m_presetReportType = v; }
    void setReportUsage(const QString& v) { m_presetReportUsage = v; }
    QString presetDatabase() const { return m_presetDatabase; }
    QString presetModule() const { return m_presetModule; }
    QString presetReportType() const { return m_presetReportType; }
    QString presetReportUsage() const { return m_presetReportUsage; }

    // Fills the choices, then shows the row of the mode; the first show calls
    // both, a test may call them before.
    void Load();
    void Activate();
    bool mailMergeMode() const { return m_callingForm == QLatin1String("MMRGLST"); }

    QLineEdit* fldRptName = nullptr;
    QLineEdit* fldRptDesc = nullptr;
    GridCombo* fldDatabase = nullptr;
    GridCombo* fldReportType = nullptr;
    GridCombo* fldReportUsage = nullptr;
    GridCombo* fldModule = nullptr;
    QLabel* lblNumOfLabels = nullptr;
    QLineEdit* fldNumOfLabels = nullptr;
    QGroupBox* vseDateFrame = nullptr;
    GridCombo* fldDateRange = nullptr;
    QLineEdit* fldDateField = nullptr;
    GridCombo* cboPrinterType = nullptr;
    GridCombo* cboOrientation = nullptr;
    QGroupBox* vseMailMergeFrame = nullptr;
    GridCombo* cboMergeDocumentType = nullptr;
    // Add in the report list: the file of the new row starts as an empty
    // report or as a copy of a listed report's file.
    QLabel* lblStartFrom = nullptr;
    QComboBox* cboStartFrom = nullptr;
    QPushButton* OkAdd = nullptr;
    QPushButton* CancelAdd = nullptr;

public Q_SLOTS:
    void OkAdd_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    QList<QWidget*> boundControls() const;
    QVariantMap controlValues() const;
    QVariantMap snapshot() const;
    bool changed() const;
    // What closing asks of a changed row; false keeps the window open.
    bool settleChanges();
    // Saves the row of the mode; false (the error shown) when it failed.
    bool saveRow(const QString& procedure);
    // Add in report mode: makes the new row's report file as chosen and saves
    // the row; false (the window staying open) when the person declined or it failed.
    bool addReport(const QString& procedure);
    void showNumberOfLabels();
    // Where the window opens: over the main window and within it, else in
    // the middle of the screen.
    void place();
    // Add in the report list, a copy chosen: every setting of the source's row.
    void takeSettingsOf(const QString& source);

    QString m_mode;
    QString m_rptName;
    QString m_callingForm;
    QString m_presetDatabase;
    QString m_presetModule;
    QString m_presetReportType;
    QString m_presetReportUsage;
    QHash<QString, int> m_fieldTypes;
    QVariantMap m_shown;
    bool m_loaded = false;
    bool m_activated = false;
    bool m_closing = false;
    bool m_placed = false;
};
