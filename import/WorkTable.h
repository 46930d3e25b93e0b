#pragma once
// The rows of a transfer wait in a work table until the person has seen them
// on the wizard's second page and loads them: "Transfer Data" fills the work
// table, never the calling application's table; "Load Data into" copies the
// work rows into the live table in one transaction.
//
// The work table lives in a database file of its own in a temporary folder, so
// that the live database's catalogue never changes. It has the live table's
// fields with their types, but its text fields take text of any length: a
// value too long for the live field is reported before the load (row and field
// named) instead of ending the transfer at that row.

#include "platform/runtime/AppError.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <functional>
#include <memory>

class QTemporaryDir;

namespace dao {
class Database;
}

namespace qximport {

class WorkTable {
public:
    // Makes the work table of `table` of `target` (3078 when the target has no
    // such table).
    WorkTable(dao::Database& target, const QString& table);
    ~WorkTable();
    WorkTable(const WorkTable&) = delete;
    WorkTable& operator=(const WorkTable&) = delete;

    // The database holding the work table; the table has the live table's name.
    dao::Database& database() const { return *m_db; }
    std::shared_ptr<dao::Database> sharedDatabase() const { return m_db; }
    QString tableName() const { return m_table; }
    // The rows waiting.
    long rowCount() const;
    // Empties the work table.
    void clear();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::shared_ptr<dao::Database> m_db;
    QString m_table;
};

// A value of a work row longer than its live text field holds. Rows count
// from 1 in the order the transfer wrote them, as the second page lists them.
struct TooLongValue {
    long row = 0;
    QString field;
    int length = 0;
    int size = 0;
    bool operator==(const TooLongValue&) const = default;
};

// Every value of the work rows that the live table's text fields cannot hold.
QList<TooLongValue> valuesTooLong(const WorkTable& work, dao::Database& target);
// The line the second page shows for one: "Row 2, City: 64 characters; the field holds 50".
QString tooLongText(const TooLongValue& value);

struct LoadRequest {
    // Empty the live table first ("Overwrite").
    bool overwrite = false;
    // The workstation's location, given to a row whose table keeps one and
    // whose import left it empty, as a row made in the windows gets it.
    int locationNum = 0;
    // A new identifier for a row whose table keeps one and whose import left
    // it empty.
    std::function<QString()> newGuid;
};

// A load the live table refused because work rows repeat a key: the engine's
// number (3022), and as its description the rows named (repeatedKeysText)
// instead of the engine's words about indexes, which no one loading customers
// can act on.
class KeysRepeated : public AppError {
public:
    KeysRepeated(long number, const QString& source, const QString& rowsNamed) : AppError(number, source, rowsNamed) {}
};

// Copies the work rows into the live table of `target` in one transaction and
// empties the work table; answers the rows loaded. Raises the engine's error
// (a refused value, a duplicate key, a required field left empty): the live
// table is then as it was and the work rows stay. A duplicate key raises
// KeysRepeated where the rows that repeat a key are found.
long LoadWorkRows(WorkTable& work, dao::Database& target, const LoadRequest& request);

// A work row whose key (of the live table's primary key or a unique index),
// as the load would write it, an earlier work row has too, or, when the rows
// are appended, a row of the live table. Rows count from 1 as on the second
// page.
struct RepeatedKey {
    long row = 0;
    QString key;         // "LocationNum 7, CustNum 101"
    long earlierRow = 0; // the first work row with that key; 0: a row of the table has it
    bool operator==(const RepeatedKey&) const = default;
};

// Every such row, in the order of the work rows; a row once, for the first
// index it repeats a key of. Text compares without regard to case.
QList<RepeatedKey> repeatedKeys(const WorkTable& work, dao::Database& target, const LoadRequest& request);
// "2 rows repeat a key of tblCustomers: row 2 (CustNum 7) as row 1; row 3
// (CustNum 1) is in tblCustomers already." The first kRepeatedKeysNamed rows
// are named, and how many more there are.
constexpr int kRepeatedKeysNamed = 5;
QString repeatedKeysText(const QList<RepeatedKey>& repeated, const QString& table);

} // namespace qximport
