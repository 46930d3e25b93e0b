#pragma once
// The rows of a table, a query or SQL text, with a current row. Rows are read
// as they are visited: a recordset over one table keeps only the rowid of each
// row it has passed and reads a row again by its rowid when it comes back; a
// recordset over anything else keeps the rows it has passed. Recordsets over
// one base table (dynaset and table type) can be edited.

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Field.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <memory>

namespace dao {

class Database;

class Recordset {
public:
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    QString Name() const;
    int Type() const;
    bool Updatable() const;
    std::shared_ptr<Database> database() const;

    // Before the first row / after the last one; both on an empty recordset.
    bool BOF() const;
    bool EOF_() const;   // EOF is a macro of the C library
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    void Move(long rows);
    // The rows read so far: the full count once the last row was visited (MoveLast).
    // A table-type recordset always answers the full count.
    long RecordCount();
    // The current row's position from 0, -1 when there is none.
    long AbsolutePosition() const;
    void setAbsolutePosition(long position);

    int FieldCount() const;
    // A field by name (any case; 3265 when there is none) or by position.
    Field& Fields(const QString& name);
    Field& Fields(int index);

    // 0 none, 1 editing the current row, 2 adding a row.
    int EditMode() const;
    void Edit();
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();

    // Looks for a row where `criteria` (an SQL condition over the recordset's
    // columns) holds; NoMatch tells whether one was found. The current row stays
    // where it was when none is.
    void FindFirst(const QString& criteria);
    void FindNext(const QString& criteria);
    void FindPrevious(const QString& criteria);
    void FindLast(const QString& criteria);
    bool NoMatch() const;

    QByteArray Bookmark() const;
    void setBookmark(const QByteArray& bookmark);
    // The bookmark of the row last written by Update.
    QByteArray LastModified() const;
    bool Bookmarkable() const { return true; }

    // Filter and Sort apply to the recordsets that OpenRecordset makes from this one.
    QString Filter() const;
    void setFilter(const QString& filter);
    QString Sort() const;
    void setSort(const QString& sort);
    std::shared_ptr<Recordset> OpenRecordset(int type = -1, int options = 0);

    void Requery();
    void Close();
    bool isOpen() const;

    // For views of the rows (RecordsetModel): the rows read so far, reading more,
    // and one value of any row read so far without moving the current row.
    long fetchedCount() const;
    bool canFetchMore() const;
    long fetchMore(long rows);
    // The number of rows of the recordset, counted by the engine without reading
    // them when not all were read yet (a listing's row count over a large table).
    long countRows();
    QVariant rowValue(long row, int column);

private:
    friend class Database;
    friend class Field;
    struct Impl;
    Recordset(std::shared_ptr<Database> db, const QString& source, int type, int options, const QVariantMap& params);
    void suspendReading();
    std::unique_ptr<Impl> d;
};

} // namespace dao
