#pragma once
// What a store keeps of its exchanges with the master, in each of its
// databases beside the tables they concern:
// - for each row it exchanged, the row as the master then held it and the
//   master's version of it (the base: what both sides started from, so that
//   a row changed on both sides is merged field by field);
// - for each table and location, how far it has read the master's versions.
// And the one text form of a value that two copies of the same value share,
// whether read from the store or from the master.

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <memory>
#include <optional>

namespace dao {
class Database;
}

namespace replication {

// A value in its one text form for a field of the engine's type; none for Null.
std::optional<QString> canonicalValue(const QVariant& value, int daoType);

// A field's value in its one text form, as a row's data is compared.
struct FieldText {
    std::optional<QString> value; // nothing for a Null
    bool known = true;            // false in a base noted before the table carried the field
    bool operator==(const FieldText&) const = default;
};
// A row's data (every field but the replication's own), field by field in
// the table's order.
using RowImage = QList<FieldText>;

struct BaseRow {
    qlonglong version = 0;  // the master's version of the row
    RowImage values;        // as the master then held it
};

class StoreBook {
public:
    explicit StoreBook(std::shared_ptr<dao::Database> db);

    // Makes the bookkeeping tables when the database has none.
    void ensure();

    // Every base row of a table, by row key; `fields` names the fields of
    // its images, in their order.
    QHash<QString, BaseRow> bases(const QString& table, const QStringList& fields);
    // The base rows of these row keys (those there are).
    QHash<QString, BaseRow> bases(const QString& table, const QStringList& fields, const QStringList& rowKeys);
    // Notes rows as exchanged, through one prepared statement.
    void setBases(const QString& table, const QStringList& fields, const QList<std::pair<QString, BaseRow>>& rows);

    // The highest master version read for a table and location (0: none).
    qlonglong seen(const QString& table, int location);
    // Whether the store has read the master's rows of a table and location
    // before (false until the first pull of them is noted).
    bool hasRead(const QString& table, int location);
    void setSeen(const QString& table, int location, qlonglong version);

private:
    // What is noted of how far a table and location was read; none before its first pull.
    std::optional<qlonglong> noted(const QString& table, int location);
    std::shared_ptr<dao::Database> m_db;
};

} // namespace replication
