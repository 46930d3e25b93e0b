#include "platform/dao/Relation.h"

#include "platform/dao/SchemaPrivate.h"

#include <algorithm>

namespace dao {

using namespace detail;

namespace {

// A relation cannot change once stored; it is deleted and appended anew.
RelationData& unappended(const std::shared_ptr<RelationData>& d)
{
    if (require(d)->appended) { raise(Err::InvalidOperation); }
    return *d;
}

} // namespace

namespace detail {

void loadRelations(SchemaData& schema)
{
    std::vector<Relation> relations;
    if (metadataExists(schema.db)) {
        QHash<QString, std::vector<RelationField>> fields;
        Rows f = exec(schema.db, QStringLiteral("SELECT relation, name, foreignName FROM qz_relation_fields "
                                                     "ORDER BY relation, seq"));
        while (f.next()) {
            auto fd = std::make_shared<RelationFieldData>();
            fd->name = f.value(1).toString();
            fd->foreignName = f.value(2).toString();
            fields[f.value(0).toString().toLower()].emplace_back(fd);
        }
        Rows q = exec(schema.db, QStringLiteral("SELECT name, tbl, foreignTable, attributes FROM qz_relations "
                                                "ORDER BY name"));
        while (q.next()) {
            const QString name = q.value(0).toString();
            std::shared_ptr<RelationData> r;
            for (const Relation& old : schema.relations) {
                if (sameName(old.Name(), name)) { r = old.data(); break; }
            }
            if (!r) { r = std::make_shared<RelationData>(); }
            r->schema = schema.self();
            r->name = name;
            r->table = q.value(1).toString();
            r->foreignTable = q.value(2).toString();
            r->attributes = q.value(3).toInt();
            r->fields = fields.value(name.toLower());
            r->appended = true;
            relations.emplace_back(r);
        }
    }
    schema.relations = std::move(relations);
    schema.relationsLoaded = true;
}

} // namespace detail

QString RelationField::Name() const { return require(d)->name; }
void RelationField::setName(const QString& name) { require(d)->name = name; }
QString RelationField::ForeignName() const { return require(d)->foreignName; }
void RelationField::setForeignName(const QString& name) { require(d)->foreignName = name; }

const std::vector<RelationField>& RelationFields::items() const { return require(m_relation)->fields; }

void RelationFields::Append(const RelationField& field)
{
    RelationData& r = unappended(m_relation);
    if (Contains(field.Name())) { raise(Err::FieldDefinedTwice); }
    r.fields.push_back(field);
}

QString Relation::Name() const { return require(d)->name; }
void Relation::setName(const QString& name) { unappended(d).name = name; }
QString Relation::Table() const { return require(d)->table; }
void Relation::setTable(const QString& table) { unappended(d).table = table; }
QString Relation::ForeignTable() const { return require(d)->foreignTable; }
void Relation::setForeignTable(const QString& table) { unappended(d).foreignTable = table; }
int Relation::Attributes() const { return require(d)->attributes; }
void Relation::setAttributes(int attributes) { unappended(d).attributes = attributes; }
bool Relation::isAppended() const { return d && d->appended; }
dao::RelationFields Relation::Fields() const { return dao::RelationFields(require(d)); }

RelationField Relation::CreateField(const QString& name, const QString& foreignName) const
{
    require(d);
    auto f = std::make_shared<RelationFieldData>();
    f->name = name;
    f->foreignName = foreignName;
    return RelationField(f);
}

const std::vector<Relation>& Relations::items() const
{
    auto s = require(m_schema);
    if (!s->relationsLoaded) { loadRelations(*s); }
    return s->relations;
}

void Relations::Refresh()
{
    loadRelations(*require(m_schema));
}

void Relations::Append(const Relation& relation)
{
    auto s = require(m_schema);
    auto r = require(relation.data());
    if (r->name.isEmpty()) { raise(Err::InvalidArgument); }
    if (r->appended || Contains(r->name)) { raise(Err::RelationshipExists, r->name); }
    if (r->fields.empty()) { raise(Err::NoFieldDefined); }
    TableDefs tables(s);
    const auto table = tables.find(r->table);
    const auto foreign = tables.find(r->foreignTable);
    if (!table || !foreign) { raise(Err::ItemNotFound); }
    for (const RelationField& f : r->fields) {
        if (!table->Fields().Contains(f.Name()) || !foreign->Fields().Contains(f.ForeignName())) {
            raise(Err::ItemNotFound);
        }
    }
    SchemaChange change(*s, false);
    exec(s->db, QStringLiteral("DELETE FROM qz_relation_fields WHERE relation = ?"), {r->name});
    exec(s->db, QStringLiteral("INSERT INTO qz_relations (name, tbl, foreignTable, attributes) VALUES (?, ?, ?, ?)"),
         {r->name, table->Name(), foreign->Name(), r->attributes});
    int seq = 0;
    SchemaStore::ForeignKey key{r->name, table->Name(), foreign->Name(), {}, {}, r->attributes};
    for (const RelationField& f : r->fields) {
        exec(s->db, QStringLiteral("INSERT INTO qz_relation_fields (relation, seq, name, foreignName) "
                                   "VALUES (?, ?, ?, ?)"), {r->name, seq++, f.Name(), f.ForeignName()});
        key.fields << f.Name();
        key.foreignFields << f.ForeignName();
    }
    s->db->addForeignKey(key);
    change.commit();
    r->schema = s;
    r->appended = true;
    if (s->relationsLoaded) { s->relations.push_back(relation); }
}

void Relations::Delete(const QString& name)
{
    auto s = require(m_schema);
    Relation relation = Item(name);
    auto r = relation.data();
    SchemaChange change(*s, false);
    s->db->dropForeignKey(r->name, r->foreignTable);
    exec(s->db, QStringLiteral("DELETE FROM qz_relation_fields WHERE relation = ?"), {r->name});
    exec(s->db, QStringLiteral("DELETE FROM qz_relations WHERE name = ?"), {r->name});
    change.commit();
    r->appended = false;
    s->relations.erase(std::remove_if(s->relations.begin(), s->relations.end(),
                                      [&](const Relation& x) { return x.data() == r; }),
                       s->relations.end());
}

} // namespace dao
