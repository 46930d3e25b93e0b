#pragma once
// The rows of a table, a query or SQL text, with a current row. A recordset
// holds no statement open between calls: a dynaset over tables and joins keeps
// the keys of its rows and reads their values as they are visited; a snapshot,
// and anything that is not rows of tables, is a copy read when opened. A
// dynaset's columns are written back to their own tables, checked against what
// was read: a row another session changed or deleted meanwhile is reported
// (3197, 3167), never overwritten.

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

    // Another recordset over the same rows with a current row of its own;
    // bookmarks of either are good in both. It starts on the first row.
    std::shared_ptr<Recordset> Clone();

    // Before the first row / after the last one; both on an empty recordset.
    bool BOF() const;
    bool EOF_() const;   // EOF is a macro of the C library
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    void Move(long rows);
    // The rows visited so far: the full count once the last row was visited
    // (MoveLast). A table-type recordset always answers the full count.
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

    // Looks for a row where `criteria` (a condition over the recordset's
    // columns, in the engine's dialect) holds, by the values of the rows as
    // they are now; NoMatch tells whether one was found. The current row stays
    // where it was when none is. Looking again with the same criteria goes on
    // from what the last look found while the data stands still.
    void FindFirst(const QString& criteria);
    void FindNext(const QString& criteria);
    void FindPrevious(const QString& criteria);
    void FindLast(const QString& criteria);
    bool NoMatch() const;

    QByteArray Bookmark() const;
    void setBookmark(const QByteArray& bookmark);
    // The bookmark of the row last written by Update.
    QByteArray LastModified() const;
    bool Bookmarkable() const;

    // Filter and Sort apply to the recordsets that OpenRecordset makes from this one.
    QString Filter() const;
    void setFilter(const QString& filter);
    QString Sort() const;
    void setSort(const QString& sort);
    std::shared_ptr<Recordset> OpenRecordset(int type = -1, int options = 0);

    void Requery();
    void Close();
    bool isOpen() const;

    // For views of the rows (RecordsetModel): the rows handed out so far, handing
    // out more, and one value of any row without moving the current row.
    long fetchedCount() const;
    bool canFetchMore() const;
    long fetchMore(long rows);
    // The number of rows of the recordset (a listing's row count).
    long countRows();
    QVariant rowValue(long row, int column);

private:
    friend class Database;
    friend class Field;
    struct Impl;
    Recordset();
    // `source`: a table or query name, or SQL text in the engine's dialect.
    static std::shared_ptr<Recordset> open(std::shared_ptr<Database> db, const QString& source, int type, int options,
                                           const QVariantMap& params);
    std::unique_ptr<Impl> d;
};

} // namespace dao
