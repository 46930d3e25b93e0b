#pragma once
// The report designer inside the program: a Design tab with the report's page
// (DesignCanvas), the data sources and formula fields to drag onto it, the
// formulas, groups, sorts and selection, and the properties of the chosen
// item or band; and a Preview tab that lays the report out with the rows of
// the open databases each time it is entered. New, Open and Save Report:
// Save writes the report to the file it came from; a new report is saved
// under a name the person gives, and no other file is replaced without
// asking. Undo and redo. It is the program's report writer: the report list,
// Utilities > Report Writer and a catalogue row without a file open it.

#include <QtWidgets/QWidget>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolBar;
class QTreeWidget;

namespace print {
class PrintPreviewWindow;
}
namespace report {
class Application;
class Report;
} // namespace report

namespace designer {
class DesignCanvas;
class DesignDocument;
} // namespace designer

class frmReportDesigner : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString UserID READ UserID WRITE setUserID)
    Q_PROPERTY(QString PASSWORD READ PASSWORD WRITE setPASSWORD)
    Q_PROPERTY(QString ReportName READ ReportName WRITE setReportName)
    Q_PROPERTY(QString LogonServer READ LogonServer WRITE setLogonServer)

public:
    explicit frmReportDesigner(QWidget* parent = nullptr);
    ~frmReportDesigner() override;

    Q_INVOKABLE void DisplayReport();
    Q_INVOKABLE void OpenReport();
    // Starts an empty report (titled `title`) that will be the file ReportName,
    // which does not exist yet.
    Q_INVOKABLE void StartReport(const QString& title);
    // Opened as the program's report writer: a new report unless one is open.
    Q_INVOKABLE void ReportWriter();
    QString UserID() const { return m_userId; }
    void setUserID(const QString& v) { m_userId = v; }
    QString PASSWORD() const { return m_password; }
    void setPASSWORD(const QString& v) { m_password = v; }
    QString ReportName() const { return m_reportName; }
    void setReportName(const QString& v) { m_reportName = v; }
    QString LogonServer() const { return m_logonServer; }
    void setLogonServer(const QString& v) { m_logonServer = v; }
    void SetDatabaseInfo();

    designer::DesignDocument& document() const { return *m_doc; }
    designer::DesignCanvas* canvas() const { return m_canvas; }
    std::shared_ptr<report::Report> currentReport() const { return m_report; }
    // The preview last laid out (nullptr before the Preview tab was entered).
    print::PrintPreviewWindow* preview() const { return m_preview; }

    QTabWidget* vseTab = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdOpen = nullptr;
    QPushButton* cmdExit = nullptr;
    // The file the report is saved to, or that it has none yet.
    QLabel* lblReportFile = nullptr;
    QToolBar* toolbar = nullptr;
    QAction* actUndo = nullptr;
    QAction* actRedo = nullptr;
    QAction* actText = nullptr;
    QAction* actLine = nullptr;
    QAction* actBox = nullptr;
    QAction* actSpecial = nullptr;
    QAction* actSummary = nullptr;
    QAction* actDelete = nullptr;
    QAction* actReportHeader = nullptr;
    QAction* actReportFooter = nullptr;
    QTreeWidget* treeFields = nullptr;
    // Properties of the chosen item.
    QLabel* lblKind = nullptr;
    QLineEdit* txtText = nullptr;
    QComboBox* cboSource = nullptr;
    QFontComboBox* cboFont = nullptr;
    QDoubleSpinBox* spnFontSize = nullptr;
    QCheckBox* chkBold = nullptr;
    QCheckBox* chkItalic = nullptr;
    QCheckBox* chkUnderline = nullptr;
    QLineEdit* txtFormat = nullptr;
    QComboBox* cboAlign = nullptr;
    QComboBox* cboSpecial = nullptr;
    QSpinBox* spnX = nullptr;
    QSpinBox* spnY = nullptr;
    QSpinBox* spnWidth = nullptr;
    QSpinBox* spnHeight = nullptr;
    // Properties of the chosen band.
    QSpinBox* spnSectionHeight = nullptr;
    QCheckBox* chkSuppress = nullptr;
    QCheckBox* chkNewPageBefore = nullptr;
    QCheckBox* chkNewPageAfter = nullptr;
    // Formulas, groups, sorts, selection, page.
    QListWidget* lstFormulas = nullptr;
    QLineEdit* txtFormulaName = nullptr;
    QPlainTextEdit* txtFormulaText = nullptr;
    QPushButton* cmdFormulaApply = nullptr;
    QPushButton* cmdFormulaDelete = nullptr;
    QComboBox* cboGroupField = nullptr;
    QCheckBox* chkDescending = nullptr;
    QPushButton* cmdAddGroup = nullptr;
    QPushButton* cmdRemoveGroup = nullptr;
    QPushButton* cmdAddSort = nullptr;
    QPushButton* cmdRemoveSort = nullptr;
    QListWidget* lstGroups = nullptr;
    QListWidget* lstSorts = nullptr;
    QPlainTextEdit* txtSelection = nullptr;
    QPushButton* cmdSelectionApply = nullptr;
    QLineEdit* txtTitle = nullptr;
    QComboBox* cboOrientation = nullptr;

public Q_SLOTS:
    void cmdNew_Click();
    void cmdOpen_Click();
    void cmdSave_Click();
    void vseTab_Switch(int tab);
    // Inserts an item of the toolbar's kinds into the chosen band (details when none).
    void insertItem(int kind);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildDesignPage();
    QWidget* buildPropertyPanel();
    QWidget* buildReportPanel();
    void fillDataSources();
    void showProperties();
    void itemEdited(const QString& property);
    void sectionEdited();
    void showReportLists();
    void showError(const std::exception& e);
    // The report's file: shown below the page, and whether it is this report's own.
    void setReportFile(const QString& path, bool own);
    // Asks for the file a report without one is saved to; nothing when cancelled.
    std::optional<QString> chooseNewFile();
    // Shows in the preview page why a report fed by its window has nothing to show.
    void showPreviewNote(const QString& text);

    std::unique_ptr<designer::DesignDocument> m_doc;
    designer::DesignCanvas* m_canvas = nullptr;
    QGroupBox* m_itemPanel = nullptr;
    QGroupBox* m_sectionPanel = nullptr;
    QWidget* m_previewPage = nullptr;
    print::PrintPreviewWindow* m_preview = nullptr;
    std::unique_ptr<report::Application> m_application;
    std::shared_ptr<report::Report> m_report;
    QString m_userId;
    QString m_password;
    QString m_reportName;
    QString m_logonServer;
    // The report was read from ReportName or saved to it here: saving it again
    // replaces nothing else. False for a report started for a file that did
    // not exist, which is asked about should the file appear meanwhile.
    bool m_ownsFile = false;
    bool m_placed = false;
    QString m_reportFileText;
    QLabel* m_previewNote = nullptr;
    bool m_showing = false;
};
