#pragma once
// A local copy of one of the package's lists in the data database, rewritten
// whole: the old rows go and the new ones come in one transaction, so that a
// failure part way leaves the copy as it was.

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QList>
#include <memory>
#include <utility>

namespace dao {
class Database;
class Recordset;
class Transaction;
}

namespace accounting {

class LocalCopy {
public:
    // Begins the transaction and empties the table.
    LocalCopy(dao::Database& db, const QString& table);
    // Rolls back unless committed.
    ~LocalCopy();
    LocalCopy(const LocalCopy&) = delete;
    LocalCopy& operator=(const LocalCopy&) = delete;

    using Columns = QList<std::pair<const char*, QVariant>>;
    // Appends one row of (column, value) pairs; unnamed columns stay Null.
    void append(const Columns& values);
    void commit();

private:
    std::unique_ptr<dao::Transaction> m_transaction;
    std::shared_ptr<dao::Recordset> m_rows;
};

} // namespace accounting
