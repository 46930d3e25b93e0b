#pragma once
// Stored query definitions. The text is in the engine's dialect (translated
// where it runs, see SqlDialect.h); its parameters are the names of a leading
// PARAMETERS clause and ":name" parameters. It is kept in the database's
// metadata, and a definition without parameters whose text SQLite accepts
// (once translated) is also a view of the same name, so that
// reports and ad-hoc SQL can select from it. Text that SQLite rejects stays a
// definition without a view (no error), as does every definition while the
// schema's views are deferred (Schema::setViewsDeferred).

#include "platform/dao/Collection.h"
#include "platform/dao/Properties.h"

#include <QtCore/QVariant>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <memory>

namespace dao {

// Query definition types, told from the statement's first word.
enum QueryDefType : int {
    dbQSelect = 0,
    dbQCrosstab = 16,
    dbQDelete = 32,
    dbQUpdate = 48,
    dbQAppend = 64,
    dbQMakeTable = 80,
    dbQDDL = 96,
    dbQSQLPassThrough = 112,
    dbQSetOperation = 128,
    dbQSPTBulk = 144,
    dbQAction = 240,
};

struct QueryDefData;
struct ParameterData;
struct SchemaData;

// A named parameter of a query definition: its name (without the colon), its
// declared type (stored) and a value for the next run (not stored).
class Parameter {
public:
    Parameter() = default;
    QString Name() const;
    int Type() const;
    void setType(int type);
    QVariant Value() const;
    void setValue(const QVariant& value);

    explicit Parameter(std::shared_ptr<ParameterData> data, std::weak_ptr<QueryDefData> query = {})
        : d(std::move(data)), m_query(std::move(query)) {}

private:
    std::shared_ptr<ParameterData> d;
    std::weak_ptr<QueryDefData> m_query;
};

class Parameters : public Collection<Parameter> {
public:
    Parameters() = default;
    explicit Parameters(std::shared_ptr<QueryDefData> query) : m_query(std::move(query)) {}

protected:
    const std::vector<Parameter>& items() const override;

private:
    std::shared_ptr<QueryDefData> m_query;
    mutable std::vector<Parameter> m_items;
};

class QueryDef {
public:
    QueryDef() = default;

    QString Name() const;
    // Renames a stored definition and its view (3012 when the name is taken).
    void setName(const QString& name);
    QString SQL() const;
    // Replaces the text (and the view) of a stored definition; the parameters
    // are read from the new text, keeping the types of names that stay.
    void setSQL(const QString& sql);
    int Type() const;
    // True when the definition can be changed (a database opened for writing).
    bool Updatable() const;
    // True when the definition is also a view in the file now.
    bool hasView() const;

    dao::Parameters Parameters() const;
    // The parameter values set on this definition, by name, for binding.
    QVariantMap parameterValues() const;

    dao::Properties Properties() const;
    Property CreateProperty(const QString& name = QString(), int type = 10, const QVariant& value = QVariant()) const;

    bool isAppended() const;
    bool isNull() const { return !d; }

    explicit QueryDef(std::shared_ptr<QueryDefData> data) : d(std::move(data)) {}
    const std::shared_ptr<QueryDefData>& data() const { return d; }

private:
    std::shared_ptr<QueryDefData> d;
};

class QueryDefs : public Collection<QueryDef> {
public:
    QueryDefs() = default;
    explicit QueryDefs(std::shared_ptr<SchemaData> schema) : m_schema(std::move(schema)) {}

    // Stores a definition made by Schema::CreateQueryDef("", sql) and named
    // afterwards; 3012 when a query or table of that name exists.
    void Append(const QueryDef& query);
    // Removes the definition and its view; 3265 when missing.
    void Delete(const QString& name);
    void Refresh();

protected:
    const std::vector<QueryDef>& items() const override;
    bool retryAfterReload() const override;

private:
    std::shared_ptr<SchemaData> m_schema;
};

// The parameters of a SQL text: the names its PARAMETERS clause declares, then
// the ":name" parameters in order of first use, outside quotes and comments.
QStringList queryParameterNames(const QString& sql);
// The query definition type of a SQL text (dbQSelect, dbQUpdate, ...).
int queryTypeOf(const QString& sql);

} // namespace dao
