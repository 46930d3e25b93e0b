#pragma once
// Shared state of the schema objects and the SQL helpers they use. Private to
// platform/dao.

#include "platform/dao/DaoError.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Schema.h"
#include "platform/dao/SchemaStore.h"
#include "platform/dao/Transaction.h"

#include <QtCore/QVariantList>
#include <functional>
#include <optional>

namespace dao {

struct BuiltInProperty {
    const char* name;
    int type;
};

// An object that has a Properties collection.
struct PropertyHost : std::enable_shared_from_this<PropertyHost> {
    virtual ~PropertyHost() = default;
    // The schema whose metadata stores the user-defined properties; null while
    // the object is not stored (they are kept in memory until it is).
    virtual std::shared_ptr<SchemaData> propertyStore() const = 0;
    virtual QString propertyKind() const = 0;      // "database", "table", "field", "index", "query"
    virtual QString propertyOwner() const = 0;     // table or query name
    virtual QString propertySub() const { return QString(); }  // field or index name
    virtual std::vector<BuiltInProperty> builtIns() const = 0;
    virtual QVariant builtInValue(const QString& name) const = 0;
    virtual void setBuiltIn(const QString& name, const QVariant& value) = 0;

    std::vector<Property> userProperties;
    bool userPropertiesLoaded = false;
};

struct PropertyData {
    QString name;
    int type = dbText;
    QVariant value;
    bool builtIn = false;
    bool appended = false;
    std::weak_ptr<PropertyHost> host;
};

struct FieldDefData : PropertyHost {
    std::weak_ptr<TableDefData> table;
    QString name;
    int type = 0;
    int size = 0;
    bool required = false;
    bool allowZeroLength = false;
    int attributes = 0;
    int ordinal = -1;            // -1: at the end
    QString defaultValue;
    bool appended = false;
    // A column of a table made by plain SQL: its data never obeyed the
    // engine's rules, so a rebuilt table does not impose them either.
    bool unchecked = false;

    std::shared_ptr<SchemaData> propertyStore() const override;
    QString propertyKind() const override { return QStringLiteral("field"); }
    QString propertyOwner() const override;
    QString propertySub() const override { return name; }
    std::vector<BuiltInProperty> builtIns() const override;
    QVariant builtInValue(const QString& name) const override;
    void setBuiltIn(const QString& name, const QVariant& value) override;
};

struct IndexFieldData {
    QString name;
    int attributes = 0;
};

struct IndexData : PropertyHost {
    std::weak_ptr<TableDefData> table;
    QString name;
    QString sqlName;
    bool primary = false;
    bool unique = false;
    bool required = false;
    bool ignoreNulls = false;
    bool clustered = false;
    bool foreign = false;
    std::vector<IndexField> fields;
    bool appended = false;

    std::shared_ptr<SchemaData> propertyStore() const override;
    QString propertyKind() const override { return QStringLiteral("index"); }
    QString propertyOwner() const override;
    QString propertySub() const override { return name; }
    std::vector<BuiltInProperty> builtIns() const override;
    QVariant builtInValue(const QString& name) const override;
    void setBuiltIn(const QString& name, const QVariant& value) override;
};

struct TableDefData : PropertyHost {
    std::weak_ptr<SchemaData> schema;
    QString name;
    int attributes = 0;
    bool appended = false;
    std::vector<FieldDef> fields;
    bool fieldsLoaded = false;
    std::vector<Index> indexes;
    bool indexesLoaded = false;

    std::shared_ptr<SchemaData> propertyStore() const override;
    QString propertyKind() const override { return QStringLiteral("table"); }
    QString propertyOwner() const override { return name; }
    std::vector<BuiltInProperty> builtIns() const override;
    QVariant builtInValue(const QString& name) const override;
    void setBuiltIn(const QString& name, const QVariant& value) override;
};

struct RelationFieldData {
    QString name;
    QString foreignName;
};

struct RelationData {
    std::weak_ptr<SchemaData> schema;
    QString name;
    QString table;
    QString foreignTable;
    int attributes = 0;
    std::vector<RelationField> fields;
    bool appended = false;
};

struct ParameterData {
    QString name;
    int type = dbText;
    QVariant value;
};

struct QueryDefData : PropertyHost {
    std::weak_ptr<SchemaData> schema;
    QString name;
    QString sql;
    std::vector<std::shared_ptr<ParameterData>> parameters;
    bool appended = false;

    std::shared_ptr<SchemaData> propertyStore() const override;
    QString propertyKind() const override { return QStringLiteral("query"); }
    QString propertyOwner() const override { return name; }
    std::vector<BuiltInProperty> builtIns() const override;
    QVariant builtInValue(const QString& name) const override;
    void setBuiltIn(const QString& name, const QVariant& value) override;
};

// The store of a schema, as its objects hold it.
using StoreRef = std::shared_ptr<detail::SchemaStore>;

struct SchemaData : PropertyHost {
    StoreRef db;
    // The connection's transaction levels, shared with its Database.
    std::shared_ptr<detail::Levels> levels;
    bool viewsDeferred = false;
    int viewsLifted = 0;
    // While views are deferred in a shop being made (UnansweredWrites.h),
    // they were lifted once: nothing makes one there until they are materialized.
    bool liftedWhileDeferred = false;
    std::vector<TableDef> tables;
    bool tablesLoaded = false;
    std::vector<QueryDef> queries;
    bool queriesLoaded = false;
    std::vector<Relation> relations;
    bool relationsLoaded = false;

    std::shared_ptr<SchemaData> self() { return std::static_pointer_cast<SchemaData>(shared_from_this()); }
    std::shared_ptr<SchemaData> propertyStore() const override;
    QString propertyKind() const override { return QStringLiteral("database"); }
    QString propertyOwner() const override { return QString(); }
    std::vector<BuiltInProperty> builtIns() const override;
    QVariant builtInValue(const QString& name) const override;
    void setBuiltIn(const QString& name, const QVariant& value) override;
};

namespace detail {

// The data of an object, or 3420 when the object was closed.
template <class D>
const std::shared_ptr<D>& require(const std::shared_ptr<D>& d)
{
    if (!d) { raise(Err::ObjectClosed); }
    return d;
}

// The schema of a stored object; 3420 when the database was closed.
std::shared_ptr<SchemaData> lockSchema(const std::weak_ptr<SchemaData>& schema);
std::shared_ptr<TableDefData> lockTable(const std::weak_ptr<TableDefData>& table);

bool sameName(const QString& a, const QString& b);
QString quoteId(const QString& name);
QString quoteText(const QString& text);

// Runs one statement with bound values; raises the engine error that fits a
// failure (constraint errors by their numbers, others with the store's text).
Rows exec(const StoreRef& db, const QString& sql, const QVariantList& values = {});
[[noreturn]] void raiseSql(const QString& sqliteText);


// "table", "view", "index", "trigger" or "" for a name in the store (any case).
QString objectType(const StoreRef& db, const QString& name);
bool metadataExists(const StoreRef& db);
void ensureMetadata(const StoreRef& db);
bool isReadOnly(const StoreRef& db);
bool isHiddenTable(const QString& name);
// Metadata keys use '' for "none" (a null text would be bound as Null).
QString metaKey(const QString& text);

// One change of the schema: a savepoint (inside the caller's transaction, if
// any) that is released by commit() and rolled back otherwise. The outermost
// change lifts the query views off while it runs (a view on a column blocks
// renaming or dropping it) and puts back those that still compile.
class SchemaChange {
public:
    // `liftViews` false for changes that cannot touch a column a view uses
    // (creating or dropping an index, writing metadata).
    explicit SchemaChange(SchemaData& schema, bool liftViews = true);
    ~SchemaChange();
    SchemaChange(const SchemaChange&) = delete;
    SchemaChange& operator=(const SchemaChange&) = delete;
    void commit();
    // Called when the change is rolled back, to drop in-memory state that no longer holds.
    void onRollback(std::function<void()> undo) { m_undo = std::move(undo); }

private:
    SchemaData& m_schema;
    std::optional<Transaction> m_level;
    bool m_lifted = false;
    bool m_done = false;
    std::function<void()> m_undo;
};

// Query views: drop every view of the file (recording the text of views not
// yet defined as queries), and create the views of the stored definitions.
void liftViews(SchemaData& schema);
// The SELECT of a CREATE VIEW statement.
QString viewBody(const QString& createSql);
void createViews(SchemaData& schema);

// The column definition of a field on a file: declared type, NOCASE for
// text, NOT NULL, DEFAULT and the CHECK constraints that stand for the
// engine's rules.
QString fileColumnSql(const FieldDefData& field, bool forAddColumn);
QString defaultLiteral(const QString& defaultValue, int type);
QString createTableSql(SchemaStore& store, const QString& name, const std::vector<const FieldDefData*>& columns);
bool isNumberType(int type);

// Table contents loaded on demand.
void loadFields(TableDefData& table);
void loadIndexes(TableDefData& table);
// Rebuilds a stored table with the given columns in their order; `sources`
// gives, per column, the SQL expression that fills it from the old table
// (an empty one fills NULL / the default). Keeps the table's indexes and
// triggers; UNIQUE and PRIMARY KEY constraints of tables not created here
// become named unique indexes.
void rebuildTable(SchemaData& schema, TableDefData& table, const std::vector<const FieldDefData*>& columns,
                  const QStringList& sources);
void writeFieldMeta(const StoreRef& db, const QString& table, const FieldDefData& field);
void writeIndexMeta(const StoreRef& db, const QString& table, const IndexData& index);
void writeTableMeta(const StoreRef& db, const QString& table, int attributes);
void writeQueryMeta(const StoreRef& db, const QString& name, const QString& sql);
void createSqlIndex(SchemaData& schema, TableDefData& table, IndexData& index);

// Stored user-defined properties.
void loadUserProperties(PropertyHost& host);
void storeProperty(PropertyHost& host, const PropertyData& property);
void storeAllProperties(PropertyHost& host);
void moveProperties(const StoreRef& db, const QString& kind, const QString& owner, const QString& sub,
                    const QString& newOwner, const QString& newSub);
void deleteProperties(const StoreRef& db, const QString& kind, const QString& owner, const QString& sub);
QVariant decodePropertyValue(const QVariant& stored, int type);
Property makeProperty(const QString& name, int type, const QVariant& value);

void loadQueryDefs(SchemaData& schema);
void loadRelations(SchemaData& schema);

} // namespace detail
} // namespace dao
