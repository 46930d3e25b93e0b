#pragma once
// The data manager "Database Maintenance": runs SQL statements against one of
// the open databases, shows a SELECT's rows in a grid, lists the tables and
// stored queries, and exports the rows on show to a spreadsheet. Its first
// page holds the visual query builder; the Results page holds the statement
// box, the grid and the buttons.

#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <exception>
#include <functional>
#include <memory>

class GridCombo;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace dao {
class Database;
class Recordset;
}

namespace maintenance {

class QueryBuilderPage;
class ResultModel;

class frmSQL : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString DefaultDatabase READ DefaultDatabase WRITE setDefaultDatabase)
    Q_PROPERTY(QString CallingApp READ CallingApp WRITE setCallingApp)

public:
    explicit frmSQL(QWidget* parent = nullptr);
    ~frmSQL() override;

    // The database chosen when the window loads.
    QString DefaultDatabase() const { return m_defaultDatabase; }
    void setDefaultDatabase(const QString& value) { m_defaultDatabase = value; }
    // The application name under which the export folder is remembered.
    QString CallingApp() const { return m_callingApp; }
    void setCallingApp(const QString& value) { m_callingApp = value; }

    // Whether a field of this type is written unchanged by the export.
    static bool IsFldTypeOKEdit(qint32 inType);
    // True when the file can be opened for reading.
    static bool IsFileThere(const QString& inFileSpec);
    // The database error box for `error`, headed by `MMSG`.
    static void DBErrMsgProc(const QString& MMSG, const std::exception& error);

    // The database choice at load: the combo's text becomes DefaultDatabase,
    // and the database it names the current one; a failure changes nothing.
    void SetDb();

    // The window's current database and result (null when there is none).
    std::shared_ptr<dao::Database> currentDatabase() const { return m_database; }
    std::shared_ptr<dao::Recordset> currentResult() const { return m_result; }

    GridCombo* cboDatabase() const { return m_cboDatabase; }
    QTabWidget* vseTab() const { return m_vseTab; }
    QWidget* vseQueryBuilder() const { return m_vseQueryBuilder; }
    QPlainTextEdit* txtSQLStatement() const { return m_txtSQLStatement; }
    QTableView* gridTable() const { return m_gridTable; }
    QPushButton* cmdExecuteSQL() const { return m_cmdExecuteSQL; }
    QPushButton* cmdClearSQL() const { return m_cmdClearSQL; }
    QPushButton* cmdObjects() const { return m_cmdObjects; }
    QPushButton* cmdFields() const { return m_cmdFields; }
    QPushButton* cmdExport() const { return m_cmdExport; }
    QPushButton* cmdClose() const { return m_cmdClose; }
    QCheckBox* chkOpenAfterExport() const { return m_chkOpenAfterExport; }
    // The visual query builder on the first page.
    QueryBuilderPage* queryBuilder() const { return m_queryBuilder; }

public Q_SLOTS:
    // Fills the database list with the column `sFieldName` of the system
    // database's table Databases (loading the window first); a failure
    // reaches the caller.
    void LoadCombo(const QString& sFieldName);

    void cboDatabase_CloseUp();
    void cmdExecuteSQL_Click();
    void cmdClearSQL_Click();
    void cmdObjects_Click();
    void cmdFields_Click();
    void cmdExport_Click();
    void cmdClose_Click();
    // The builder's Execute: the statement goes into the statement box and
    // runs on the Results page; it may only read.
    void runBuiltStatement(const QString& sql);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void Form_Load();
    // Runs a handler, showing the standard error box for `procedure` when it fails.
    void run(const char* procedure, const std::function<void()>& action);
    // Makes `result` the current result; the grid shows it when it has rows,
    // or while the grid shows a result.
    void showResult(std::shared_ptr<dao::Recordset> result, const QString& source, int type);
    // Opens the named catalogue statement as the current result.
    void showSnapshot(const QString& sql);
    // Runs the statement box; `selectOnly` refuses what is not one SELECT.
    void executeStatementBox(bool selectOnly);
    // The builder's table list and grid for the current database.
    void reloadQueryBuilder();
    void databasesClosing();
    void databasesReopened();

    QString m_defaultDatabase;
    QString m_callingApp;
    bool m_loaded = false;
    // The name the current database was chosen by, kept across a re-open.
    QString m_databaseName;
    std::shared_ptr<dao::Database> m_database;
    std::shared_ptr<dao::Recordset> m_result;
    // How the current result was opened, to read it again after a re-open.
    QString m_resultSource;
    int m_resultType = 0;
    // The grid shows the data control's rows (cleared by Clear).
    bool m_gridBound = false;

    GridCombo* m_cboDatabase = nullptr;
    QTabWidget* m_vseTab = nullptr;
    QWidget* m_vseQueryBuilder = nullptr;
    QPlainTextEdit* m_txtSQLStatement = nullptr;
    QTableView* m_gridTable = nullptr;
    ResultModel* m_model = nullptr;
    QPushButton* m_cmdExecuteSQL = nullptr;
    QPushButton* m_cmdClearSQL = nullptr;
    QPushButton* m_cmdObjects = nullptr;
    QPushButton* m_cmdFields = nullptr;
    QPushButton* m_cmdExport = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QCheckBox* m_chkOpenAfterExport = nullptr;
    QueryBuilderPage* m_queryBuilder = nullptr;
};

} // namespace maintenance
