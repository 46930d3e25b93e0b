#pragma once
// "Search Inventory": a small modal dialog that finds the first equipment
// unit of a record set whose chosen field contains the typed value and hands
// back the order the unit is assigned to. The caller sets Sql (the query of
// the field names offered) and RecordsetIn before showing it, and reads the
// outcome (ReturnedValue "Search", "Filter", "Clear", "Cancel", or empty when
// closed by its frame; Found, OrderNum, RecordSetOut) after it closed.

#include <QtWidgets/QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace dao {
class Database;
class Recordset;
}

class frmSearchInv : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchInv(QWidget* parent = nullptr);
    ~frmSearchInv() override;

    QString Sql() const { return m_sql; }
    void setSql(const QString& sql) { m_sql = sql; }
    std::shared_ptr<dao::Recordset> RecordsetIn() const { return m_in; }
    void setRecordsetIn(std::shared_ptr<dao::Recordset> rs) { m_in = std::move(rs); }
    bool Found() const { return m_found; }
    std::shared_ptr<dao::Recordset> RecordSetOut() const { return m_out; }
    QString ReturnedValue() const { return m_returned; }
    qint32 LocationNum() const { return 0; }
    qint32 OrderNum() const { return m_orderNum; }
    // The database Sql is read from; the data database of the global data object when none is set.
    void setDatabase(std::shared_ptr<dao::Database> db) { m_db = std::move(db); }

    QComboBox* cboSearchBy = nullptr;
    QLineEdit* txtSearchValue = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdFilter = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdCancel = nullptr;

public Q_SLOTS:
    void cmdSearch_Click();
    void cmdFilter_Click();
    void cmdClear_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Fills the Search By list from Sql, once.
    void loadOnce();
    // The criterion of the chosen field and typed value; empty when either is missing.
    QString criterion() const;

    QString m_sql;
    std::shared_ptr<dao::Recordset> m_in;
    std::shared_ptr<dao::Recordset> m_out;
    std::shared_ptr<dao::Database> m_db;
    bool m_found = false;
    bool m_loaded = false;
    QString m_returned;
    qint32 m_orderNum = 0;
};
