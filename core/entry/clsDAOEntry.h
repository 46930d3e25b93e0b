#pragma once
// The record-entry controller behind every entry window. It binds the
// window's controls (DataField) to one row of one table, shows a blank or a
// stored row in them, reads them back, checks the required fields, writes the
// row with one INSERT, UPDATE or DELETE (RowWriter), and keeps the change
// snapshot that tells whether the user changed anything.
//
// The window implements IDAOEntryForm and is called back in this order:
//   AddNew            blank every bound control, then PostLoad (consent: true)
//   ShowCurrentRecord fill every bound control from the row, then PostLoad
//   Update            PreSave, read back (required and size checks), INSERT or
//                     UPDATE, WriteWithRow, commit of the save's transaction,
//                     PostSave
//   Delete            PreDelete, DELETE, PostDelete
// Failures of its own are shown as the framework prompt (ShowFieldProblem)
// "System Prompt: <message>" / "Problem Field: <step>".
//
// Binding also gives every bound text box the size of its field, and checks a
// bound box when the person leaves it (BoundControls::checkLeftControl).
//
// The controller keeps the stored row as it showed it; a save writes over the
// row only while it still holds those values (RowWriter), so that a change
// another workstation made meanwhile is reported (3197), never lost.

#include "core/entry/ColumnDescriptor.h"
#include "core/entry/DataChangedSnapshot.h"
#include "core/entry/RowWriter.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <memory>

class IDAOEntryForm;
class DataChangedTracker;
class QObject;
class QWidget;

namespace dao {
class Database;
class Field;
class Recordset;
class Transaction;
}

class clsDAOEntry {
public:
    clsDAOEntry();
    ~clsDAOEntry();
    clsDAOEntry(const clsDAOEntry&) = delete;
    clsDAOEntry& operator=(const clsDAOEntry&) = delete;

    bool AddMode() const { return m_addMode; }
    void setAddMode(bool bFlag) { m_addMode = bFlag; }
    // False when the row is not dirty or the user agrees to leave it unsaved.
    bool CancelUnload();
    void setDBEntryForm(IDAOEntryForm* frmIn);
    IDAOEntryForm* DBEntryForm() const { return m_form; }
    bool Dirty() const { return m_dirty; }
    void setDirty(bool bFlag) { m_dirty = bFlag; }
    bool Loaded() const { return m_loaded; }
    QString RecType() const { return m_recType; }
    void setRecType(const QString& sRec) { m_recType = sRec; }
    std::shared_ptr<dao::Database> DBConnection() const { return m_db; }
    void setDBConnection(std::shared_ptr<dao::Database> cnIn) { m_db = std::move(cnIn); }
    std::shared_ptr<dao::Recordset> SQLRecordset() const { return m_rs; }
    void setSQLRecordset(std::shared_ptr<dao::Recordset> rsIn) { m_rs = std::move(rsIn); }
    // Navigation images; no window turns them on.
    void setToolbars(bool bTBFlag) { m_toolbars = bTBFlag; }
    QString TableName() const { return m_tableName; }
    QString UniqueGUID() const { return m_uniqueGUID; }

    // Blanks the window for a new row.
    void AddNew();
    // Declares (or replaces, matching the name in any case, in place) a column.
    void AddColumn(const QString& sColName, const QVariant& vColData, qint32 eColType, bool bRequired,
                   bool bPrimaryKey);
    // The same with a field of the bound recordset: its value in the current row.
    void AddColumn(const QString& sColName, const dao::Field& field, qint32 eColType, bool bRequired,
                   bool bPrimaryKey);
    // Keeps the table, window and record kind and opens `sSql` on DBConnection;
    // then the bound text boxes take at most their fields' sizes. `InsertStoredProc`
    // is not used. Named parameters of `sSql` are bound from `params`. Errors go
    // to the caller.
    void Bind(const QString& sTableName, const QString& sSql, IDAOEntryForm* frmDB, const QString& sRecType,
              const QString& InsertStoredProc = QString(), const QVariantMap& params = {});
    void Delete();
    bool GetColumn(const QString& sColName, QVariant& vColData) const;
    // 1 first, 2 previous, 3 next (after asking when the row is dirty); then
    // the row is shown again.
    void Move(int Where);
    // The navigation and command codes: 0 new, 1 save, 2 delete, 8-11 move,
    // 14 close the window, 3-7, 12, 13 not implemented.
    void On_Toolbar_Click(int Index);
    void ShowCurrentRecord();
    // The save; true when the row was written (or nothing had changed). What
    // fails reports itself. A transaction the caller began for the save (a key
    // drawn for the new row) is committed once the row is written and before
    // PostSave; a failed save leaves it to roll back. Without one the save
    // runs in a transaction of its own, begun once PreSave has passed.
    bool Update(dao::Transaction* save = nullptr);
    // The save of a stored row in a transaction of its own, begun once the
    // form's checks (PreSave) have passed: a question they ask never holds
    // other workstations' writes up while the person reads it.
    bool UpdateInOwnTransaction();
    bool UpdateColumn(const QString& sColName, const QVariant& vColData);

    // The change snapshot (right after the row is shown) and the test against it.
    void ResetDataChanged();
    // Raises AppError 5 when a value control has no snapshot entry.
    bool CheckDataChanged();
    // "Do you want to Save this Record First?": 6 Yes, 7 No, 2 Cancel.
    int SaveRecord(bool Confirm = true);
    bool PreSaveValue(QWidget* ctrl);

    const ColumnList& columns() const { return m_columns; }
    // The stored row as the window last showed or saved it; empty for a new row.
    const RowWriter::StoredRow& shownRow() const { return m_shownRow; }
    // The window has shown the person a field's stored value anew (a value
    // another workstation wrote); the next save writes over that value.
    void setShownValue(const QString& field, const QVariant& value);
    const colcDataChanged& snapshot() const { return m_snapshot; }

private:
    class Row;
    friend class Row;

    void HandleError(const QString& message, const QString& step, const std::exception* error = nullptr);
    // Checks the bound boxes of the window when they are left.
    void watchLeavingBoxes(const QList<QWidget*>& controls);
    QWidget* window() const;
    void refreshNavigation();
    bool write(dao::Transaction* given);
    // The stored values of the bound recordset's current row.
    void keepShownRow();
    // The words of the window's labels for a field, for the messages of a save.
    RowWriter::FieldWords fieldWords() const;
    bool SQLInsertRow();
    bool SQLUpdateRow();
    bool SQLDeleteRow();
    qsizetype columnIndex(const QString& name) const;

    IDAOEntryForm* m_form = nullptr;
    std::shared_ptr<dao::Database> m_db;
    std::shared_ptr<dao::Recordset> m_rs;
    bool m_toolbars = false;
    bool m_addMode = false;
    bool m_loaded = false;
    bool m_dirty = false;
    QString m_recType;
    QString m_tableName;
    QString m_uniqueGUID;
    ColumnList m_columns;
    // The place of each column in m_columns, by its name in upper case (the
    // case the bound controls name their fields in).
    QHash<QString, qsizetype> m_columnIndex;
    RowWriter::StoredRow m_shownRow;
    colcDataChanged m_snapshot;
    std::unique_ptr<DataChangedTracker> m_tracker;
    std::unique_ptr<Row> m_row;
    std::unique_ptr<QObject> m_leaveCheck;
    // The window, database and table whose field sizes and leave checks the
    // bound controls carry: the same row shown again (after its save) binds
    // them again and finds them as the first binding left them.
    QPointer<const QWidget> m_limitedWindow;
    std::weak_ptr<dao::Database> m_limitedDatabase;
    QString m_limitedTable;
};
