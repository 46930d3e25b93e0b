#pragma once
// What the schema objects (table, field, index, relation and query
// definitions, properties) ask of the store beneath a database. The objects
// are written once over these primitives; a file and the shop's server each
// give them in their own terms:
// - the layer's own statements on its metadata tables (qz_*), written in the
//   plain SQL both stores read, with "?" values bound;
// - the catalogue: tables, views, a table's columns (with the engine's type
//   and size) and indexes;
// - the statements that make and change definitions, in the engine's dialect
//   where the store's translation of it can say what it needs.
// Private to platform/dao.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>
#include <QtSql/QSqlQuery>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QSqlDatabase;

namespace dao {

struct FieldDefData;

namespace detail {

class Levels;
class SchemaStore;

// The rows a statement answered, read as a query's are: next(), then value(i).
class Rows {
public:
    Rows() = default;
    explicit Rows(QSqlQuery query) : m_query(std::move(query)) {}
    explicit Rows(std::vector<QVariantList> rows) : m_rows(std::move(rows)) {}
    bool next()
    {
        if (m_query) { return m_query->next(); }
        return ++m_at < qsizetype(m_rows.size());
    }
    QVariant value(int column) const
    {
        if (m_query) { return m_query->value(column); }
        return m_rows[std::size_t(m_at)].value(column);
    }

private:
    std::optional<QSqlQuery> m_query;
    std::vector<QVariantList> m_rows;
    qsizetype m_at = -1;
};

// A column of a stored table as the store's catalogue tells it.
struct StoredColumn {
    QString name;
    int type = 0;             // the engine's type code
    int size = 0;
    bool notNull = false;
    QString defaultText;      // the store's default expression, as written there
    bool counter = false;     // numbered by the store as rows are added
};

// An index of a stored table.
struct StoredIndex {
    QString sqlName;
    bool unique = false;
    bool primary = false;     // the table's key made with the table
    bool constraint = false;  // made by a key or UNIQUE constraint: no statement of its own
    bool expression = false;  // on an expression, which the engine cannot show
    std::vector<std::pair<QString, bool>> columns;   // name, descending
};

struct StoredView {
    QString name;
    QString body;             // its query, as the store keeps it
};

// The metadata tables of the layer, in the order they are made.
inline const char* const kMetadataTables[] = {
    "qz_tables", "qz_fields", "qz_indexes", "qz_relations",
    "qz_relation_fields", "qz_querydefs", "qz_query_parameters", "qz_properties",
};

class SchemaStore {
public:
    virtual ~SchemaStore() = default;

    // The database's name, as its Name property tells it.
    virtual QString name() const = 0;
    // A name as the definition statements write it.
    virtual QString quoteName(const QString& name) const = 0;
    // What was kept of the catalogue goes (a rollback may have undone it).
    virtual void forget() {}
    virtual bool readOnly() = 0;

    // One statement of the layer's own on its metadata tables (or a
    // definition statement in the engine's dialect), with "?" values bound in order.
    virtual Rows exec(const QString& sql, const QVariantList& values) = 0;
    // Writes a metadata row whole: the row with the same key (the first
    // `keyCount` columns), or one with the same value in a unique column,
    // goes and this one takes its place.
    virtual void replaceRow(const char* table, const QStringList& columns, int keyCount, const QVariantList& values) = 0;
    // Adds a metadata row unless one with its key is there.
    virtual void insertNew(const char* table, const QStringList& columns, int keyCount, const QVariantList& values) = 0;
    // The same with the store's message returned instead of raised; empty when it ran.
    virtual QString tryExec(const QString& sql) = 0;
    // Makes the metadata tables that are missing.
    virtual void createMetadata() = 0;
    virtual bool hasTables(const QStringList& names) = 0;

    // "table", "view", "index", "trigger" or "" for a name (any case).
    virtual QString objectType(const QString& name) = 0;
    // The tables in name order, the store's and the layer's own left out.
    virtual QStringList tableNames() = 0;
    virtual std::vector<StoredView> views() = 0;
    virtual std::vector<StoredColumn> columns(const QString& table) = 0;
    virtual std::vector<StoredIndex> indexes(const QString& table) = 0;
    virtual qint64 rowCount(const QString& table) = 0;

    // Whether the catalogue keeps a name as it was written; where it does
    // not, the metadata's spelling is the name shown.
    virtual bool keepsNameCase() const = 0;
    // The longest name the store keeps whole (0: no limit).
    virtual int maxNameLength() const = 0;

    // A column's definition for CREATE TABLE or (with `forAddColumn`) ADD COLUMN.
    virtual QString columnSql(const FieldDefData& field, bool forAddColumn) = 0;
    // Tells the catalogue the engine's type of columns just made, where the
    // store's own type cannot carry it.
    virtual void describeColumns(const QString& table, const std::vector<const FieldDefData*>& columns) = 0;
    // A column was renamed: what the store named after it follows.
    virtual void columnRenamed(const QString& table, const QString& from, const QString& to) = 0;
    // Whether a column's rules change in place (ALTER TABLE); a file's table is built again instead.
    virtual bool altersColumns() const = 0;
    // Changes a column's rules in place from `current` to `changed` (same name).
    virtual void alterColumn(const QString& table, const FieldDefData& current, const FieldDefData& changed) = 0;
    // Where a store adds a column only after the others (it alters columns in
    // place), a field appended at the place of another column goes at the
    // end, and takes that column's place when the column is deleted: the
    // type of a field is changed so (a new field at the old one's place, the
    // values copied, the old one deleted), and the table keeps its order.
    virtual void placeAsked(const QString& /*table*/, const QString& /*field*/, const QString& /*placeOf*/) {}
    // The field that asked for the place of `column`, forgotten now; empty when none did.
    virtual QString placeAskedFor(const QString& /*table*/, const QString& /*column*/) { return QString(); }
    // Deletes `column`, whose place `field` (a column of the table) takes with its values and rules.
    virtual void dropIntoPlace(const QString& table, const QString& column, const FieldDefData& field) = 0;
    // Drops a key or UNIQUE constraint's index in place, where the store can.
    virtual bool dropConstraintIndex(const QString& table, const StoredIndex& index) = 0;

    // The view of a stored query; false (and nothing made) when the store
    // will not make it. `engineSql` is in the engine's dialect.
    virtual bool createView(const QString& name, const QString& engineSql) = 0;
    // Whether the store checks a view's names as it makes it (a view on
    // another is then made after it); a file accepts a view on names that do
    // not resolve, and tells whether one made earlier still reads.
    virtual bool checksViewNames() const = 0;
    virtual bool viewReads(const QString& name) = 0;
    virtual void dropView(const QString& name) = 0;
    // Whether a view made by plain SQL can be read back as a query in the engine's dialect.
    virtual bool viewsReadBack() const = 0;
    // Whether the definitions written now go to the store without waiting
    // for its answer to each (a whole shop made on the server in few
    // exchanges); a store that answers each at once says no.
    virtual bool writesGoUnanswered() const { return false; }
    // What the store keeps over the tables besides the stored queries' views
    // (the server's masked views): set aside before the tables' definitions
    // change, and made again, from the tables as they are then, once the
    // stored queries' views are back.
    virtual void liftOwnViews() {}
    virtual void remakeOwnViews() {}

    // The rule a relation stands for, where the store enforces it; nothing on a file.
    struct ForeignKey {
        QString name;
        QString table;            // the table whose key is referred to
        QString foreignTable;     // the table that refers to it
        QStringList fields;
        QStringList foreignFields;
        int attributes = 0;
    };
    virtual void addForeignKey(const ForeignKey& key) = 0;
    virtual void dropForeignKey(const QString& name, const QString& foreignTable) = 0;
};

// The store of a file's Qt SQL connection.
std::shared_ptr<SchemaStore> fileStore(const QSqlDatabase& db);
// How many statements that may write the layer's metadata tables the files'
// stores have run in this process: what was read of them before is read
// again once it has grown.
quint64 fileDefinitionWrites();

} // namespace detail
} // namespace dao
