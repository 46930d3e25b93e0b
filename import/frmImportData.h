#pragma once
// The import wizard: on its first page the source format, file and table, the
// calling application's target table, the two field lists with the mappings
// drawn between them, "Overwrite" or "Append" and "Transfer Data", which
// copies the source rows into a work table; on its second page the rows
// waiting there with every value too long for its field, and the load step,
// which writes them into the calling application's table in one transaction
// (or, before any transfer, the rows of the target table). The window keeps
// its own data object, catalogue, mappings and work table, so several may be
// open at once.

#include "import/FieldMapping.h"
#include "import/modFieldMapper.h"

#include <QtWidgets/QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace dao {
class Database;
class RecordsetModel;
}

namespace qximport {

class DataObject;
class MappingCanvas;
class WorkTable;

class frmImportData : public QWidget {
    Q_OBJECT
public:
    explicit frmImportData(QWidget* parent = nullptr);
    ~frmImportData() override;

    QString CallingApp() const { return m_callingApp; }
    void setCallingApp(const QString& value) { m_callingApp = value; }
    QString CurrentUser() const { return m_currentUser; }
    void setCurrentUser(const QString& value) { m_currentUser = value; }
    long NextNum() const { return m_nextNum; }
    void setNextNum(long value) { m_nextNum = value; }
    void setData(std::shared_ptr<DataObject> data) { m_data = std::move(data); }
    std::shared_ptr<DataObject> data() const { return m_data; }

    // The window's load step: format "ACCESS", the target side, the load button's caption.
    void Form_Load();
    // Refills the "To Application" box and the target tables.
    void LoadImportsCombo();

    FieldMapper& mapper() { return m_mapper; }
    MappingCanvas* canvas() const { return m_canvas; }
    // The rows on the second page: those waiting in the work table after a
    // transfer, otherwise the target table's.
    dao::RecordsetModel* targetRows() const { return m_rows; }
    // The lines of the values too long for their fields, as the second page lists them.
    QStringList verifyLines() const;

    // The canvas steps the other steps call.
    void ClearLines();
    void AutoMap();
    void ReDrawLines();

Q_SIGNALS:
    void GetNextNum(QString& sImportTable);
    void UpdateNextNum(QString& sImportTable, long& lNextNum);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createControls();
    void formatChanged();
    void placeBrowseButton();
    void browse();
    void sourceTableChosen();
    void targetTableChosen();
    void transfer();
    void loadDataIntoApp();
    // The field list of a side: fills the list and the model, then sets the
    // lists' enabled state.
    void LoadFieldList(ListSide side);
    void ShowTargetTable();
    // The second page: the waiting rows and what is wrong with them, or the target table.
    void showSecondPage();
    // Writes the waiting rows into the target table after the checks and
    // questions; false when nothing was written (it says why).
    bool loadWorkRows(long* loaded = nullptr);
    // Ends the work table, taking the grid off its rows first.
    void dropWorkTable();
    std::shared_ptr<dao::Database> targetDatabase() const;
    void Form_Resize();
    // Brings the lists, pointer and lines in line with the model.
    void showMapper();
    void syncListGeometry();
    void LoadMembersIntoApp();

    QString m_callingApp;
    QString m_currentUser;
    long m_nextNum = 0;
    std::shared_ptr<DataObject> m_data;
    FieldMapper m_mapper;
    QStringList m_sourceNames;
    QStringList m_targetNames;

    QLabel* m_top = nullptr;
    QTabWidget* m_wizard = nullptr;
    QWidget* m_tab1 = nullptr;
    QWidget* m_tab2 = nullptr;
    QWidget* m_bottom = nullptr;
    QLabel* m_lblFromFormat = nullptr;
    QComboBox* m_cboDBFormat = nullptr;
    QLabel* m_lblSelectFrom = nullptr;
    QPushButton* m_cmdFrom = nullptr;
    QLineEdit* m_txtFrom = nullptr;
    QLabel* m_label3 = nullptr;
    QComboBox* m_cmbFrom = nullptr;
    QLabel* m_lblToDatabase = nullptr;
    QLineEdit* m_txtTo = nullptr;
    QLabel* m_lblToTable = nullptr;
    QComboBox* m_cmbTo = nullptr;
    QList<QLabel*> m_fromHeadings;
    QLabel* m_lblToFieldName = nullptr;
    QLabel* m_lblToType = nullptr;
    QLabel* m_lblToSize = nullptr;
    QListWidget* m_lstFrom = nullptr;
    QListWidget* m_lstTo = nullptr;
    QPushButton* m_cmdRemAll = nullptr;
    QPushButton* m_cmdAuto = nullptr;
    QCheckBox* m_chkAuto = nullptr;
    QRadioButton* m_opt1 = nullptr;
    QRadioButton* m_opt2 = nullptr;
    QPushButton* m_cmdTransfer = nullptr;
    QPushButton* m_cmdLoadDataIntoApp = nullptr;
    QLabel* m_lblRows = nullptr;
    QTableView* m_gridTable = nullptr;
    QListWidget* m_lstVerify = nullptr;
    std::unique_ptr<WorkTable> m_work;
    QPushButton* m_cmdClose = nullptr;
    MappingCanvas* m_canvas = nullptr;
    dao::RecordsetModel* m_rows = nullptr;
};

} // namespace qximport
