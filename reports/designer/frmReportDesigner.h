#pragma once
// The report designer inside the program: a Design tab with the report's page
// (DesignCanvas), the data sources and formula fields to drag onto it, the
// formulas, groups, sorts and selection, and the properties of the chosen
// item or band; and a Preview tab that lays the report out with the rows of
// the open databases each time it is entered. New, Open and Save Report;
// Save always writes the file named by ReportName. Undo and redo.

#include <QtWidgets/QWidget>
#include <memory>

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
    bool m_showing = false;
};
