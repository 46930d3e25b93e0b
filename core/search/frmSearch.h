#pragma once
// The search and filter dialog of the listing windows. The listing hands in
// its recordset and the query of its rows of tlkpSearchBy; Search moves that
// recordset to the first matching row, Filter hands back a new recordset of
// the matching rows (sorted by "LastName, FirstName" for the order, customer
// and inventory listings). The dialog reads nothing else from the database.
//
// Calling order: set Sql, InputTable and RecordsetIn, then Show(); then read
// ReturnedValue ("Search", "Filter", "Clear", "Cancel", or empty when the
// window was closed otherwise), Found and RecordSetOut. A listing keeps one
// dialog and calls StartAgain before each search: the dialog then stands as
// a new one would.

#include <QtWidgets/QDialog>
#include <memory>

class GridCombo;
class QLineEdit;
class QPushButton;
class QWidget;

namespace dao {
class Database;
class Recordset;
}

class frmSearch : public QDialog {
    Q_OBJECT

public:
    explicit frmSearch(QWidget* parent = nullptr);
    ~frmSearch() override;

    QString Sql() const { return m_sql; }
    void setSql(const QString& sql) { m_sql = sql; }
    std::shared_ptr<dao::Recordset> RecordsetIn() const { return m_in; }
    void setRecordsetIn(std::shared_ptr<dao::Recordset> rs) { m_in = std::move(rs); }
    bool Found() const { return m_found; }
    void setFound(bool found) { m_found = found; }
    std::shared_ptr<dao::Recordset> RecordSetOut() const { return m_out; }
    void setRecordSetOut(std::shared_ptr<dao::Recordset> rs) { m_out = std::move(rs); }
    QString ReturnedValue() const { return m_returned; }
    void setReturnedValue(const QString& value) { m_returned = value; }
    QString InputTable() const { return m_inputTable; }
    void setInputTable(const QString& tag) { m_inputTable = tag; }

    // The database that Sql is read from; the data database of the global
    // data object when none is set.
    void setDatabase(std::shared_ptr<dao::Database> db) { m_db = std::move(db); }

    // Window load: fills the field list from Sql (again only when Sql, the
    // database or its data changed since the last fill). Errors go to the caller.
    void Load();
    // Clears what the last search chose, typed and handed back.
    void StartAgain();
    // Load, then the modal dialog.
    int Show();

    GridCombo* cboSearchBy() const { return m_cboSearchBy; }
    QLineEdit* txtSearchValue() const { return m_txtSearchValue; }
    QLineEdit* txtAreaCode() const { return m_txtAreaCode; }
    QLineEdit* txtPrefix() const { return m_txtPrefix; }
    QLineEdit* txtNumber() const { return m_txtNumber; }
    QWidget* vseText() const { return m_vseText; }
    QWidget* vsePhone() const { return m_vsePhone; }
    QPushButton* cmdFilter() const { return m_cmdFilter; }
    QPushButton* cmdSearch() const { return m_cmdSearch; }
    QPushButton* cmdClear() const { return m_cmdClear; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

public Q_SLOTS:
    void cmdSearch_Click();
    void cmdFilter_Click();
    void cmdClear_Click();
    void cmdCancel_Click();
    void UpdateSearchType();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Choice {
        QString field;
        int type = 0;
    };
    // The chosen field and its type; nothing when no listed field is chosen.
    bool chosenField(Choice& choice) const;
    // Steps shared by Search and Filter: the chosen field and the criterion,
    // or false when there is nothing to search for.
    bool prepareCriterion(Choice& choice, QString& criterion);

    QString m_sql;
    std::shared_ptr<dao::Recordset> m_in;
    std::shared_ptr<dao::Recordset> m_out;
    std::shared_ptr<dao::Database> m_db;
    bool m_found = false;
    QString m_returned;
    QString m_inputTable;
    // What the field list was last filled from.
    QString m_filledSql;
    std::weak_ptr<dao::Database> m_filledFrom;
    quint64 m_filledStamp = 0;

    GridCombo* m_cboSearchBy = nullptr;
    QLineEdit* m_txtSearchValue = nullptr;
    QLineEdit* m_txtAreaCode = nullptr;
    QLineEdit* m_txtPrefix = nullptr;
    QLineEdit* m_txtNumber = nullptr;
    QWidget* m_vseText = nullptr;
    QWidget* m_vsePhone = nullptr;
    QPushButton* m_cmdFilter = nullptr;
    QPushButton* m_cmdSearch = nullptr;
    QPushButton* m_cmdClear = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};
