#pragma once
// Relations between tables. SQLite cannot add a foreign key to a table that
// exists, so relations live in the database's metadata only: they are listed,
// appended, deleted and read back as the engine's were, and they keep their
// fields from being dropped, but rows are not checked against them.

#include "platform/dao/Collection.h"

#include <memory>

namespace dao {

// Relation attributes.
enum RelationAttribute : int {
    dbRelationUnique = 0x1,
    dbRelationDontEnforce = 0x2,
    dbRelationInherited = 0x4,
    dbRelationUpdateCascade = 0x100,
    dbRelationDeleteCascade = 0x1000,
    dbRelationLeft = 0x1000000,
    dbRelationRight = 0x2000000,
};

struct RelationData;
struct RelationFieldData;
struct SchemaData;

// A field pair of a relation: the primary table's field and the foreign table's.
class RelationField {
public:
    RelationField() = default;
    QString Name() const;
    void setName(const QString& name);
    QString ForeignName() const;
    void setForeignName(const QString& name);

    explicit RelationField(std::shared_ptr<RelationFieldData> data) : d(std::move(data)) {}

private:
    std::shared_ptr<RelationFieldData> d;
};

class RelationFields : public Collection<RelationField> {
public:
    RelationFields() = default;
    explicit RelationFields(std::shared_ptr<RelationData> relation) : m_relation(std::move(relation)) {}
    // Only before the relation is appended (3219 afterwards).
    void Append(const RelationField& field);

protected:
    const std::vector<RelationField>& items() const override;

private:
    std::shared_ptr<RelationData> m_relation;
};

class Relation {
public:
    Relation() = default;

    QString Name() const;
    void setName(const QString& name);
    // The primary (one-side) table.
    QString Table() const;
    void setTable(const QString& table);
    // The table whose fields refer to the primary table.
    QString ForeignTable() const;
    void setForeignTable(const QString& table);
    int Attributes() const;
    void setAttributes(int attributes);

    dao::RelationFields Fields() const;
    RelationField CreateField(const QString& name = QString(), const QString& foreignName = QString()) const;

    bool isAppended() const;
    bool isNull() const { return !d; }

    explicit Relation(std::shared_ptr<RelationData> data) : d(std::move(data)) {}
    const std::shared_ptr<RelationData>& data() const { return d; }

private:
    std::shared_ptr<RelationData> d;
};

class Relations : public Collection<Relation> {
public:
    Relations() = default;
    explicit Relations(std::shared_ptr<SchemaData> schema) : m_schema(std::move(schema)) {}

    // Stores a relation: 3012 when one of that name exists, 3265 when a table
    // or field it names is missing, 3264 without fields.
    void Append(const Relation& relation);
    // 3265 when missing.
    void Delete(const QString& name);
    void Refresh();

protected:
    const std::vector<Relation>& items() const override;

private:
    std::shared_ptr<SchemaData> m_schema;
};

} // namespace dao
