#pragma once
// Table definitions with their field definitions and indexes, over SQLite
// tables. Objects are handles: copies refer to the same definition, and a
// definition taken from a collection is the stored one (changing it changes the
// file). A definition made by CreateTableDef / CreateField / CreateIndex lives
// in memory until it is appended.
//
// How the engine's notions map onto SQLite:
// - a field's type code is carried by its declared column type (FieldTypes.h);
//   every text column is COLLATE NOCASE; Required is NOT NULL, AllowZeroLength
//   False is CHECK (length(col) > 0), a text size is CHECK (length(col) <= n),
//   and a number column refuses values that do not convert;
// - a field's OrdinalPosition is its column's position (0-based); appending a
//   field at a position other than the end, or a Required one without a
//   default, rebuilds the table inside the current transaction;
// - an index is a SQLite index named "<table>__<index>" (index names repeat
//   across tables, SQLite's are global); the primary index is a UNIQUE index.

#include "platform/dao/Collection.h"
#include "platform/dao/Properties.h"

#include <QtCore/QVariant>
#include <memory>

namespace dao {

// Field attributes.
enum FieldAttribute : int {
    dbFixedField = 0x1,
    dbVariableField = 0x2,
    dbAutoIncrField = 0x10,
    dbUpdatableField = 0x20,
    dbSystemField = 0x2000,
    dbHyperlinkField = 0x8000,
};
// Index field attribute.
constexpr int dbDescending = 0x1;
// Table definition attributes.
enum TableDefAttribute : int {
    dbHiddenObject = 0x1,
    dbAttachedODBC = 0x20000000,
    dbAttachedTable = 0x40000000,
};

struct TableDefData;
struct FieldDefData;
struct IndexData;
struct IndexFieldData;
struct SchemaData;

// A field of a table definition.
class FieldDef {
public:
    FieldDef() = default;

    QString Name() const;
    // Renames the column of a stored table (3191 when the table has that name already).
    void setName(const QString& name);
    int Type() const;
    // Type and Size can be set only before the field is appended (3219 afterwards).
    void setType(int type);
    int Size() const;
    void setSize(int size);
    bool Required() const;
    bool AllowZeroLength() const;
    int Attributes() const;
    int OrdinalPosition() const;
    QString DefaultValue() const;
    // On a stored field these rebuild the table with the changed column
    // (Required and AllowZeroLength then hold for the rows already there).
    void setRequired(bool required);
    void setAllowZeroLength(bool allow);
    void setAttributes(int attributes);
    void setOrdinalPosition(int position);
    void setDefaultValue(const QString& value);

    dao::Properties Properties() const;
    Property CreateProperty(const QString& name = QString(), int type = 10, const QVariant& value = QVariant()) const;

    bool isAppended() const;
    bool isNull() const { return !d; }

    explicit FieldDef(std::shared_ptr<FieldDefData> data) : d(std::move(data)) {}
    const std::shared_ptr<FieldDefData>& data() const { return d; }

private:
    std::shared_ptr<FieldDefData> d;
};

class FieldDefs : public Collection<FieldDef> {
public:
    FieldDefs() = default;
    explicit FieldDefs(std::shared_ptr<TableDefData> table) : m_table(std::move(table)) {}

    // Adds a field made by CreateField; on a stored table this adds the column
    // (3191 when the table has a field of that name).
    void Append(const FieldDef& field);
    // Drops a field; 3280 while an index or a relation uses it, 3265 when missing.
    void Delete(const QString& name);
    void Refresh();

protected:
    const std::vector<FieldDef>& items() const override;
    bool retryAfterReload() const override;

private:
    std::shared_ptr<TableDefData> m_table;
};

// A field of an index: its name and attributes (dbDescending).
class IndexField {
public:
    IndexField() = default;
    QString Name() const;
    void setName(const QString& name);
    int Attributes() const;
    void setAttributes(int attributes);

    explicit IndexField(std::shared_ptr<IndexFieldData> data) : d(std::move(data)) {}

private:
    std::shared_ptr<IndexFieldData> d;
};

class IndexFields : public Collection<IndexField> {
public:
    IndexFields() = default;
    explicit IndexFields(std::shared_ptr<IndexData> index) : m_index(std::move(index)) {}
    // Only before the index is appended (3219 afterwards).
    void Append(const IndexField& field);

protected:
    const std::vector<IndexField>& items() const override;

private:
    std::shared_ptr<IndexData> m_index;
};

class Index {
public:
    Index() = default;

    // The index name as the engine knew it (repeats across tables).
    QString Name() const;
    void setName(const QString& name);
    // The name of the SQLite index ("" before appending).
    QString sqlName() const;
    bool Primary() const;
    bool Unique() const;
    bool Required() const;
    bool IgnoreNulls() const;
    bool Clustered() const;
    bool Foreign() const;
    // Flags can be set only before the index is appended (3219 afterwards).
    void setPrimary(bool value);
    void setUnique(bool value);
    void setRequired(bool value);
    void setIgnoreNulls(bool value);
    void setClustered(bool value);
    void setForeign(bool value);

    // The fields as text, "+A;-B" (+ ascending, - descending).
    QString FieldsText() const;
    // Sets the fields from "A;B" or "+A;-B".
    void setFields(const QString& fields);
    dao::IndexFields Fields() const;
    IndexField CreateField(const QString& name = QString()) const;

    dao::Properties Properties() const;
    Property CreateProperty(const QString& name = QString(), int type = 10, const QVariant& value = QVariant()) const;

    bool isAppended() const;
    bool isNull() const { return !d; }

    explicit Index(std::shared_ptr<IndexData> data) : d(std::move(data)) {}
    const std::shared_ptr<IndexData>& data() const { return d; }

private:
    std::shared_ptr<IndexData> d;
};

class Indexes : public Collection<Index> {
public:
    Indexes() = default;
    explicit Indexes(std::shared_ptr<TableDefData> table) : m_table(std::move(table)) {}

    // Creates the index on a stored table: 3284 when the table has an index of
    // that name, 3283 for a second primary index, 3022 when the rows break a
    // unique index, 3264 without fields, 3265 for a field the table lacks.
    void Append(const Index& index);
    // Drops an index; 3265 when missing.
    void Delete(const QString& name);
    void Refresh();

protected:
    const std::vector<Index>& items() const override;
    bool retryAfterReload() const override;

private:
    std::shared_ptr<TableDefData> m_table;
};

class TableDef {
public:
    TableDef() = default;

    QString Name() const;
    // Renames a stored table (3010 when the name is taken).
    void setName(const QString& name);
    int Attributes() const;
    // Only before appending (3219 afterwards).
    void setAttributes(int attributes);
    // True when the table's structure can be changed: a table of a database
    // opened for writing that is not attached from elsewhere.
    bool Updatable() const;
    // Number of rows of a stored table (0 before appending).
    long RecordCount() const;

    dao::FieldDefs Fields() const;
    dao::Indexes Indexes() const;
    dao::Properties Properties() const;

    // A new field definition; it needs a type (not 0) before it is appended (3259).
    FieldDef CreateField(const QString& name = QString(), int type = 0, int size = 0) const;
    Index CreateIndex(const QString& name = QString()) const;
    Property CreateProperty(const QString& name = QString(), int type = 10, const QVariant& value = QVariant()) const;

    bool isAppended() const;
    bool isNull() const { return !d; }

    explicit TableDef(std::shared_ptr<TableDefData> data) : d(std::move(data)) {}
    const std::shared_ptr<TableDefData>& data() const { return d; }

private:
    std::shared_ptr<TableDefData> d;
};

class TableDefs : public Collection<TableDef> {
public:
    TableDefs() = default;
    explicit TableDefs(std::shared_ptr<SchemaData> schema) : m_schema(std::move(schema)) {}

    // Creates the table with its fields and any indexes appended to it before;
    // 3010 when a table of that name exists (any case), 3264 without fields.
    void Append(const TableDef& table);
    // Drops a table with its metadata; 3265 when missing, 3303 while a relation uses it.
    void Delete(const QString& name);
    void Refresh();

protected:
    const std::vector<TableDef>& items() const override;
    bool retryAfterReload() const override;

private:
    std::shared_ptr<SchemaData> m_schema;
};

} // namespace dao
