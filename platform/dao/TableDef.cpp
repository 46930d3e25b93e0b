#include "platform/dao/TableDef.h"

#include "platform/dao/SchemaPrivate.h"

#include <algorithm>
#include <climits>

namespace dao {

using namespace detail;

namespace {

std::shared_ptr<FieldDefData> requireField(const std::shared_ptr<FieldDefData>& d)
{
    if (!d) { raise(Err::ObjectClosed); }
    return d;
}

void loadTables(SchemaData& schema)
{
    QHash<QString, int> attributes;
    QHash<QString, QString> written;
    if (metadataExists(schema.db)) {
        Rows q = exec(schema.db, QStringLiteral("SELECT name, attributes FROM qz_tables"));
        while (q.next()) {
            attributes.insert(q.value(0).toString().toLower(), q.value(1).toInt());
            written.insert(q.value(0).toString().toLower(), q.value(0).toString());
        }
    }
    const bool keepsCase = schema.db->keepsNameCase();
    std::vector<TableDef> tables;
    for (const QString& stored : schema.db->tableNames()) {
        if (isHiddenTable(stored)) { continue; }
        const QString name = keepsCase ? stored : written.value(stored.toLower(), stored);
        std::shared_ptr<TableDefData> t;
        for (const TableDef& old : schema.tables) {
            if (sameName(old.Name(), name)) { t = old.data(); break; }
        }
        if (!t) { t = std::make_shared<TableDefData>(); }
        t->schema = schema.self();
        t->name = name;
        t->attributes = attributes.value(name.toLower());
        t->appended = true;
        t->fieldsLoaded = t->indexesLoaded = t->userPropertiesLoaded = false;
        tables.emplace_back(t);
    }
    schema.tables = std::move(tables);
    schema.tablesLoaded = true;
}

std::shared_ptr<SchemaData> schemaOf(const TableDefData& t)
{
    return lockSchema(t.schema);
}

const std::vector<FieldDef>& fieldsOf(TableDefData& t)
{
    if (!t.fieldsLoaded) { loadFields(t); }
    return t.fields;
}

const std::vector<Index>& indexesOf(TableDefData& t)
{
    if (!t.indexesLoaded) { loadIndexes(t); }
    return t.indexes;
}

bool fieldInRelation(const StoreRef& db, const QString& table, const QString& field)
{
    if (!metadataExists(db)) { return false; }
    Rows q = exec(db, QStringLiteral(
        "SELECT 1 FROM qz_relations r JOIN qz_relation_fields f ON f.relation = r.name "
        "WHERE (r.tbl = ? AND f.name = ?) OR (r.foreignTable = ? AND f.foreignName = ?)"),
        {table, field, table, field});
    return q.next();
}

// Rebuilds a stored table so that one column takes the definition `changed`
// (same name or the column's new place), keeping the data of every column.
void rebuildWithColumn(TableDefData& t, const FieldDefData& current, const FieldDefData& changed)
{
    auto s = schemaOf(t);
    const auto& fields = fieldsOf(t);
    std::vector<const FieldDefData*> columns;
    QStringList sources;
    for (const FieldDef& f : fields) {
        if (f.data().get() == &current) { continue; }
        columns.push_back(f.data().get());
        sources << quoteId(f.Name());
    }
    const int position = changed.ordinal < 0 ? current.ordinal : changed.ordinal;
    const auto at = std::min<std::size_t>(std::size_t(std::max(position, 0)), columns.size());
    columns.insert(columns.begin() + std::ptrdiff_t(at), &changed);
    sources.insert(qsizetype(at), quoteId(current.name));

    SchemaChange change(*s);
    change.onRollback([&t] { t.fieldsLoaded = t.indexesLoaded = false; });
    rebuildTable(*s, t, columns, sources);
    writeFieldMeta(s->db, t.name, changed);
    change.commit();
}

// Changes a stored column's rules in place, where the store can.
void alterInPlace(TableDefData& t, const FieldDefData& current, const FieldDefData& changed)
{
    auto s = schemaOf(t);
    if (changed.ordinal >= 0 && changed.ordinal != current.ordinal) {
        raiseWith(Err::OperationNotSupported,
                  QStringLiteral("A field of a table on the shop's server keeps its place (%1.%2).")
                      .arg(t.name, current.name));
    }
    SchemaChange change(*s);
    change.onRollback([&t] { t.fieldsLoaded = t.indexesLoaded = false; });
    s->db->alterColumn(t.name, current, changed);
    writeFieldMeta(s->db, t.name, changed);
    change.commit();
}

// Applies a change of a field's definition: in memory before it is appended,
// afterwards in place where the store can, else by rebuilding the table.
template <class Change>
void alterField(FieldDefData& f, Change change)
{
    if (!f.appended) { change(f); return; }
    auto t = lockTable(f.table);
    FieldDefData changed;
    changed.name = f.name;
    changed.type = f.type;
    changed.size = f.size;
    changed.required = f.required;
    changed.allowZeroLength = f.allowZeroLength;
    changed.attributes = f.attributes;
    changed.ordinal = -1;
    changed.defaultValue = f.defaultValue;
    changed.unchecked = false;   // the changed column gets metadata, and with it the rules
    change(changed);
    if (lockSchema(t->schema)->db->altersColumns()) {
        alterInPlace(*t, f, changed);
    } else {
        rebuildWithColumn(*t, f, changed);
    }
    change(f);
    loadFields(*t);
}

void renameTableMeta(const StoreRef& db, const QString& from, const QString& to)
{
    if (!metadataExists(db)) { return; }
    for (const char* sql : {"UPDATE qz_fields SET tbl = ? WHERE tbl = ?", "UPDATE qz_indexes SET tbl = ? WHERE tbl = ?",
                            "UPDATE qz_tables SET name = ? WHERE name = ?",
                            "UPDATE qz_properties SET owner = ? WHERE owner = ? AND kind IN ('table', 'field', 'index')",
                            "UPDATE qz_relations SET tbl = ? WHERE tbl = ?",
                            "UPDATE qz_relations SET foreignTable = ? WHERE foreignTable = ?"}) {
        exec(db, QLatin1String(sql), {to, from});
    }
}

void deleteTableMeta(const StoreRef& db, const QString& table)
{
    if (!metadataExists(db)) { return; }
    for (const char* sql : {"DELETE FROM qz_fields WHERE tbl = ?", "DELETE FROM qz_indexes WHERE tbl = ?",
                            "DELETE FROM qz_tables WHERE name = ?",
                            "DELETE FROM qz_properties WHERE owner = ? AND kind IN ('table', 'field', 'index')"}) {
        exec(db, QLatin1String(sql), {table});
    }
}

} // namespace

// ---------------------------------------------------------------------------
// FieldDef

std::shared_ptr<SchemaData> FieldDefData::propertyStore() const
{
    if (!appended) { return nullptr; }
    auto t = table.lock();
    return t && t->appended ? t->schema.lock() : nullptr;
}

QString FieldDefData::propertyOwner() const
{
    auto t = table.lock();
    return t ? t->name : QString();
}

std::vector<BuiltInProperty> FieldDefData::builtIns() const
{
    return {{"Name", dbText}, {"Type", dbInteger}, {"Size", dbLong}, {"Attributes", dbLong},
            {"OrdinalPosition", dbInteger}, {"Required", dbBoolean}, {"AllowZeroLength", dbBoolean},
            {"DefaultValue", dbText}, {"SourceTable", dbText}, {"SourceField", dbText}};
}

QVariant FieldDefData::builtInValue(const QString& n) const
{
    FieldDef f(std::const_pointer_cast<FieldDefData>(
        std::static_pointer_cast<const FieldDefData>(shared_from_this())));
    if (sameName(n, QLatin1String("Name")) || sameName(n, QLatin1String("SourceField"))) { return f.Name(); }
    if (sameName(n, QLatin1String("Type"))) { return f.Type(); }
    if (sameName(n, QLatin1String("Size"))) { return f.Size(); }
    if (sameName(n, QLatin1String("Attributes"))) { return f.Attributes(); }
    if (sameName(n, QLatin1String("OrdinalPosition"))) { return f.OrdinalPosition(); }
    if (sameName(n, QLatin1String("Required"))) { return f.Required(); }
    if (sameName(n, QLatin1String("AllowZeroLength"))) { return f.AllowZeroLength(); }
    if (sameName(n, QLatin1String("DefaultValue"))) { return f.DefaultValue(); }
    if (sameName(n, QLatin1String("SourceTable"))) { return propertyOwner(); }
    return QVariant();
}

void FieldDefData::setBuiltIn(const QString& n, const QVariant& v)
{
    FieldDef f(std::static_pointer_cast<FieldDefData>(shared_from_this()));
    if (sameName(n, QLatin1String("Name"))) { f.setName(v.toString()); }
    else if (sameName(n, QLatin1String("Type"))) { f.setType(v.toInt()); }
    else if (sameName(n, QLatin1String("Size"))) { f.setSize(v.toInt()); }
    else if (sameName(n, QLatin1String("Attributes"))) { f.setAttributes(v.toInt()); }
    else if (sameName(n, QLatin1String("OrdinalPosition"))) { f.setOrdinalPosition(v.toInt()); }
    else if (sameName(n, QLatin1String("Required"))) { f.setRequired(v.toBool()); }
    else if (sameName(n, QLatin1String("AllowZeroLength"))) { f.setAllowZeroLength(v.toBool()); }
    else if (sameName(n, QLatin1String("DefaultValue"))) { f.setDefaultValue(v.toString()); }
    else { raise(Err::InvalidOperation); }
}

QString FieldDef::Name() const { return require(d)->name; }
int FieldDef::Type() const { return require(d)->type; }
int FieldDef::Size() const { return d && d->size == 0 ? defaultSize(d->type) : require(d)->size; }
bool FieldDef::Required() const { return require(d)->required; }
bool FieldDef::AllowZeroLength() const { return require(d)->allowZeroLength; }
int FieldDef::Attributes() const { return require(d)->attributes; }
int FieldDef::OrdinalPosition() const { return std::max(require(d)->ordinal, 0); }
QString FieldDef::DefaultValue() const { return require(d)->defaultValue; }
bool FieldDef::isAppended() const { return d && d->appended; }

void FieldDef::setName(const QString& name)
{
    auto f = requireField(d);
    if (!f->appended) { f->name = name; return; }
    if (name == f->name) { return; }
    if (name.isEmpty()) { raise(Err::InvalidArgument); }
    auto t = lockTable(f->table);
    auto s = schemaOf(*t);
    for (const FieldDef& other : fieldsOf(*t)) {
        if (other.data() != f && sameName(other.Name(), name)) { raise(Err::FieldDefinedTwice); }
    }
    const QString old = f->name;
    SchemaChange change(*s);
    change.onRollback([t] { t->fieldsLoaded = t->indexesLoaded = false; });
    const QString alter = QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(s->db->quoteName(t->name));
    if (!sameName(old, name)) {
        exec(s->db, alter.arg(s->db->quoteName(old), s->db->quoteName(name)));
        s->db->columnRenamed(t->name, old, name);
    } else if (s->db->keepsNameCase()) {
        // SQLite sees a change of letter case only as a clash with itself. (A
        // store that folds names changes only the metadata's spelling.)
        const QString step = QStringLiteral("qz_rename_") + name;
        exec(s->db, alter.arg(s->db->quoteName(old), s->db->quoteName(step)));
        exec(s->db, alter.arg(s->db->quoteName(step), s->db->quoteName(name)));
    } else {
        s->db->columnRenamed(t->name, old, name);
    }
    exec(s->db, QStringLiteral("DELETE FROM qz_fields WHERE tbl = ? AND name = ? AND name <> ?"), {t->name, name, old});
    exec(s->db, QStringLiteral("UPDATE qz_fields SET name = ? WHERE tbl = ? AND name = ?"), {name, t->name, old});
    moveProperties(s->db, QStringLiteral("field"), t->name, old, t->name, name);
    exec(s->db, QStringLiteral("UPDATE qz_relation_fields SET name = ? WHERE name = ? AND relation IN "
                               "(SELECT name FROM qz_relations WHERE tbl = ?)"), {name, old, t->name});
    exec(s->db, QStringLiteral("UPDATE qz_relation_fields SET foreignName = ? WHERE foreignName = ? AND relation IN "
                               "(SELECT name FROM qz_relations WHERE foreignTable = ?)"), {name, old, t->name});
    change.commit();
    f->name = name;
    t->indexesLoaded = false;
    s->relationsLoaded = false;
}

void FieldDef::setType(int type)
{
    auto f = requireField(d);
    if (f->appended) { raise(Err::InvalidOperation); }
    f->type = type;
}

void FieldDef::setSize(int size)
{
    auto f = requireField(d);
    if (f->appended) { raise(Err::InvalidOperation); }
    f->size = size;
}

void FieldDef::setRequired(bool required)
{
    auto f = requireField(d);
    if (f->appended && f->required == required) { return; }
    alterField(*f, [required](FieldDefData& x) { x.required = required; });
}

void FieldDef::setAllowZeroLength(bool allow)
{
    auto f = requireField(d);
    if (f->appended && f->allowZeroLength == allow) { return; }
    alterField(*f, [allow](FieldDefData& x) { x.allowZeroLength = allow; });
}

void FieldDef::setDefaultValue(const QString& value)
{
    auto f = requireField(d);
    if (f->appended && f->defaultValue == value) { return; }
    alterField(*f, [value](FieldDefData& x) { x.defaultValue = value; });
}

void FieldDef::setOrdinalPosition(int position)
{
    auto f = requireField(d);
    if (f->appended && f->ordinal == position) { return; }
    alterField(*f, [position](FieldDefData& x) { x.ordinal = position; });
}

void FieldDef::setAttributes(int attributes)
{
    auto f = requireField(d);
    if (!f->appended) { f->attributes = attributes; return; }
    if ((f->attributes & dbAutoIncrField) != (attributes & dbAutoIncrField)) {
        alterField(*f, [attributes](FieldDefData& x) { x.attributes = attributes; });
        return;
    }
    auto t = lockTable(f->table);
    auto s = schemaOf(*t);
    SchemaChange change(*s, false);
    const int old = f->attributes;
    f->attributes = attributes;
    change.onRollback([f, old] { f->attributes = old; });
    writeFieldMeta(s->db, t->name, *f);
    change.commit();
}

dao::Properties FieldDef::Properties() const { return dao::Properties(requireField(d)); }

Property FieldDef::CreateProperty(const QString& name, int type, const QVariant& value) const
{
    requireField(d);
    return makeProperty(name, type, value);
}

// ---------------------------------------------------------------------------
// FieldDefs

const std::vector<FieldDef>& FieldDefs::items() const { return fieldsOf(*require(m_table)); }

bool FieldDefs::retryAfterReload() const
{
    if (!m_table || !m_table->appended) { return false; }
    loadFields(*m_table);
    return true;
}

void FieldDefs::Refresh()
{
    if (require(m_table)->appended) { m_table->fieldsLoaded = false; }
}

void FieldDefs::Append(const FieldDef& field)
{
    auto t = require(m_table);
    auto f = requireField(field.data());
    if (f->appended) { raise(Err::FieldDefinedTwice); }
    if (f->name.isEmpty()) { raise(Err::InvalidArgument); }
    if (f->type == 0) { raise(Err::InvalidFieldType); }
    for (const FieldDef& other : fieldsOf(*t)) {
        if (sameName(other.Name(), f->name)) { raise(Err::FieldDefinedTwice); }
    }
    f->table = t;
    if (!t->appended) {
        t->fields.push_back(field);
        return;
    }
    auto s = schemaOf(*t);
    const auto& fields = fieldsOf(*t);
    const int count = static_cast<int>(fields.size());
    const bool atEnd = f->ordinal < 0 || f->ordinal >= count;
    const bool counter = (f->attributes & dbAutoIncrField) && f->type == dbLong;
    // A file adds a column only at the end, and a NOT NULL one only with a
    // default; a server adds any column (at the end).
    const bool rebuild = !s->db->altersColumns()
                         && (!atEnd || counter || (f->required && defaultLiteral(f->defaultValue, f->type).isEmpty()));

    SchemaChange change(*s);
    change.onRollback([t, f] {
        t->fieldsLoaded = t->indexesLoaded = false;
        f->appended = false;
    });
    if (rebuild) {
        std::vector<const FieldDefData*> columns;
        QStringList sources;
        for (const FieldDef& other : fields) {
            columns.push_back(other.data().get());
            sources << quoteId(other.Name());
        }
        const auto at = atEnd ? columns.size() : std::size_t(f->ordinal);
        columns.insert(columns.begin() + std::ptrdiff_t(at), f.get());
        sources.insert(qsizetype(at), QString());
        rebuildTable(*s, *t, columns, sources);
    } else {
        exec(s->db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(s->db->quoteName(t->name), s->db->columnSql(*f, true)));
        s->db->describeColumns(t->name, {f.get()});
        if (!atEnd) { s->db->placeAsked(t->name, f->name, fields[std::size_t(f->ordinal)].Name()); }
    }
    writeFieldMeta(s->db, t->name, *f);
    f->appended = true;
    deleteProperties(s->db, QStringLiteral("field"), t->name, f->name);
    storeAllProperties(*f);
    change.commit();
    t->fields.push_back(field);
    loadFields(*t);
}

void FieldDefs::Delete(const QString& name)
{
    auto t = require(m_table);
    FieldDef field = Item(name);
    auto f = field.data();
    if (!t->appended) {
        t->fields.erase(std::find_if(t->fields.begin(), t->fields.end(),
                                     [&](const FieldDef& x) { return x.data() == f; }));
        return;
    }
    auto s = schemaOf(*t);
    for (const Index& idx : indexesOf(*t)) {
        for (const IndexField& col : idx.Fields()) {
            if (sameName(col.Name(), f->name)) { raise(Err::CannotDeleteFieldInIndex); }
        }
    }
    if (fieldInRelation(s->db, t->name, f->name)) { raise(Err::CannotDeleteFieldInIndex); }

    SchemaChange change(*s);
    change.onRollback([t] { t->fieldsLoaded = t->indexesLoaded = false; });
    const QString drop = QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(s->db->quoteName(t->name), s->db->quoteName(f->name));
    if (s->db->altersColumns()) {
        // A field appended at this one's place takes it, unless an index or
        // a relation ties it to its own column.
        const QString placed = s->db->placeAskedFor(t->name, f->name);
        const FieldDefData* taking = nullptr;
        for (const FieldDef& other : fieldsOf(*t)) {
            if (!placed.isEmpty() && other.data() != f && sameName(other.Name(), placed)) { taking = other.data().get(); }
        }
        for (const Index& idx : indexesOf(*t)) {
            for (const IndexField& col : idx.Fields()) {
                if (taking && sameName(col.Name(), taking->name)) { taking = nullptr; }
            }
        }
        if (taking && fieldInRelation(s->db, t->name, taking->name)) { taking = nullptr; }
        if (taking) {
            s->db->dropIntoPlace(t->name, f->name, *taking);
        } else {
            exec(s->db, drop);
        }
    } else if (!s->db->tryExec(drop).isEmpty()) {
        // SQLite refuses to drop a column that a constraint of a table made by
        // plain SQL uses (a key, a UNIQUE); a new table without it does.
        std::vector<const FieldDefData*> columns;
        QStringList sources;
        for (const FieldDef& other : fieldsOf(*t)) {
            if (other.data() == f) { continue; }
            columns.push_back(other.data().get());
            sources << quoteId(other.Name());
        }
        rebuildTable(*s, *t, columns, sources);
    }
    exec(s->db, QStringLiteral("DELETE FROM qz_fields WHERE tbl = ? AND name = ?"), {t->name, f->name});
    deleteProperties(s->db, QStringLiteral("field"), t->name, f->name);
    change.commit();
    f->appended = false;
    loadFields(*t);
}

// ---------------------------------------------------------------------------
// Index fields and indexes

QString IndexField::Name() const { return require(d)->name; }
void IndexField::setName(const QString& name) { require(d)->name = name; }
int IndexField::Attributes() const { return require(d)->attributes; }
void IndexField::setAttributes(int attributes) { require(d)->attributes = attributes; }

const std::vector<IndexField>& IndexFields::items() const { return require(m_index)->fields; }

void IndexFields::Append(const IndexField& field)
{
    auto idx = require(m_index);
    if (idx->appended) { raise(Err::InvalidOperation); }
    if (Contains(field.Name())) { raise(Err::FieldDefinedTwice); }
    idx->fields.push_back(field);
}

std::shared_ptr<SchemaData> IndexData::propertyStore() const
{
    if (!appended) { return nullptr; }
    auto t = table.lock();
    return t && t->appended ? t->schema.lock() : nullptr;
}

QString IndexData::propertyOwner() const
{
    auto t = table.lock();
    return t ? t->name : QString();
}

std::vector<BuiltInProperty> IndexData::builtIns() const
{
    return {{"Name", dbText}, {"Primary", dbBoolean}, {"Unique", dbBoolean}, {"Required", dbBoolean},
            {"IgnoreNulls", dbBoolean}, {"Clustered", dbBoolean}, {"Foreign", dbBoolean}, {"Fields", dbText}};
}

QVariant IndexData::builtInValue(const QString& n) const
{
    Index idx(std::const_pointer_cast<IndexData>(std::static_pointer_cast<const IndexData>(shared_from_this())));
    if (sameName(n, QLatin1String("Name"))) { return idx.Name(); }
    if (sameName(n, QLatin1String("Primary"))) { return idx.Primary(); }
    if (sameName(n, QLatin1String("Unique"))) { return idx.Unique(); }
    if (sameName(n, QLatin1String("Required"))) { return idx.Required(); }
    if (sameName(n, QLatin1String("IgnoreNulls"))) { return idx.IgnoreNulls(); }
    if (sameName(n, QLatin1String("Clustered"))) { return idx.Clustered(); }
    if (sameName(n, QLatin1String("Foreign"))) { return idx.Foreign(); }
    if (sameName(n, QLatin1String("Fields"))) { return idx.FieldsText(); }
    return QVariant();
}

void IndexData::setBuiltIn(const QString& n, const QVariant& v)
{
    Index idx(std::static_pointer_cast<IndexData>(shared_from_this()));
    if (sameName(n, QLatin1String("Name"))) { idx.setName(v.toString()); }
    else if (sameName(n, QLatin1String("Primary"))) { idx.setPrimary(v.toBool()); }
    else if (sameName(n, QLatin1String("Unique"))) { idx.setUnique(v.toBool()); }
    else if (sameName(n, QLatin1String("Required"))) { idx.setRequired(v.toBool()); }
    else if (sameName(n, QLatin1String("IgnoreNulls"))) { idx.setIgnoreNulls(v.toBool()); }
    else if (sameName(n, QLatin1String("Clustered"))) { idx.setClustered(v.toBool()); }
    else if (sameName(n, QLatin1String("Foreign"))) { idx.setForeign(v.toBool()); }
    else if (sameName(n, QLatin1String("Fields"))) { idx.setFields(v.toString()); }
    else { raise(Err::InvalidOperation); }
}

namespace {
// An index cannot change once it is in the file; it is dropped and created anew.
IndexData& unappended(const std::shared_ptr<IndexData>& d)
{
    if (require(d)->appended) { raise(Err::InvalidOperation); }
    return *d;
}
}

QString Index::Name() const { return require(d)->name; }
QString Index::sqlName() const { return require(d)->sqlName; }
bool Index::Primary() const { return require(d)->primary; }
bool Index::Unique() const { return require(d)->unique || d->primary; }
bool Index::Required() const { return require(d)->required || d->primary; }
bool Index::IgnoreNulls() const { return require(d)->ignoreNulls; }
bool Index::Clustered() const { return require(d)->clustered; }
bool Index::Foreign() const { return require(d)->foreign; }
bool Index::isAppended() const { return d && d->appended; }
void Index::setName(const QString& name) { unappended(d).name = name; }
void Index::setPrimary(bool value) { unappended(d).primary = value; }
void Index::setUnique(bool value) { unappended(d).unique = value; }
void Index::setRequired(bool value) { unappended(d).required = value; }
void Index::setIgnoreNulls(bool value) { unappended(d).ignoreNulls = value; }
void Index::setClustered(bool value) { unappended(d).clustered = value; }
void Index::setForeign(bool value) { unappended(d).foreign = value; }

QString Index::FieldsText() const
{
    QStringList parts;
    for (const IndexField& f : require(d)->fields) {
        parts << ((f.Attributes() & dbDescending) ? QLatin1Char('-') : QLatin1Char('+')) + f.Name();
    }
    return parts.join(QLatin1Char(';'));
}

void Index::setFields(const QString& fields)
{
    IndexData& idx = unappended(d);
    std::vector<IndexField> list;
    for (QString part : fields.split(QLatin1Char(';'))) {
        part = part.trimmed();
        int attributes = 0;
        if (part.startsWith(QLatin1Char('-'))) { attributes = dbDescending; part = part.mid(1).trimmed(); }
        else if (part.startsWith(QLatin1Char('+'))) { part = part.mid(1).trimmed(); }
        if (part.startsWith(QLatin1Char('[')) && part.endsWith(QLatin1Char(']'))) { part = part.mid(1, part.size() - 2); }
        if (part.isEmpty()) { continue; }
        auto f = std::make_shared<IndexFieldData>();
        f->name = part;
        f->attributes = attributes;
        list.emplace_back(f);
    }
    idx.fields = std::move(list);
}

dao::IndexFields Index::Fields() const { return dao::IndexFields(require(d)); }

IndexField Index::CreateField(const QString& name) const
{
    require(d);
    auto f = std::make_shared<IndexFieldData>();
    f->name = name;
    return IndexField(f);
}

dao::Properties Index::Properties() const { return dao::Properties(require(d)); }

Property Index::CreateProperty(const QString& name, int type, const QVariant& value) const
{
    require(d);
    return makeProperty(name, type, value);
}

const std::vector<Index>& Indexes::items() const { return indexesOf(*require(m_table)); }

bool Indexes::retryAfterReload() const
{
    if (!m_table || !m_table->appended) { return false; }
    loadIndexes(*m_table);
    return true;
}

void Indexes::Refresh()
{
    if (require(m_table)->appended) { m_table->indexesLoaded = false; }
}

void Indexes::Append(const Index& index)
{
    auto t = require(m_table);
    auto idx = require(index.data());
    if (idx->appended) { raise(Err::IndexExists); }
    if (idx->name.isEmpty()) { raise(Err::InvalidArgument); }
    for (const Index& other : indexesOf(*t)) {
        if (sameName(other.Name(), idx->name)) { raise(Err::IndexExists); }
        if (idx->primary && other.Primary()) { raise(Err::PrimaryKeyExists); }
    }
    if (idx->fields.empty()) { raise(Err::NoFieldDefined); }
    idx->table = t;
    if (!t->appended) {
        t->indexes.push_back(index);
        return;
    }
    auto s = schemaOf(*t);
    SchemaChange change(*s, false);
    change.onRollback([idx] { idx->appended = false; idx->sqlName.clear(); });
    createSqlIndex(*s, *t, *idx);
    idx->appended = true;
    deleteProperties(s->db, QStringLiteral("index"), t->name, idx->name);
    storeAllProperties(*idx);
    change.commit();
    t->indexes.push_back(index);
}

void Indexes::Delete(const QString& name)
{
    auto t = require(m_table);
    Index index = Item(name);
    auto idx = index.data();
    auto forget = [&] {
        t->indexes.erase(std::find_if(t->indexes.begin(), t->indexes.end(),
                                      [&](const Index& x) { return x.data() == idx; }));
    };
    if (!t->appended) { forget(); return; }
    auto s = schemaOf(*t);
    QString sqlName = idx->sqlName;
    // An index a key made has no statement of its own.
    std::optional<StoredIndex> stored;
    for (const StoredIndex& i : s->db->indexes(t->name)) {
        if (sameName(i.sqlName, sqlName)) { stored = i; }
    }
    const bool constraint = stored && stored->constraint;

    SchemaChange change(*s, constraint);
    change.onRollback([t] { t->indexesLoaded = false; t->fieldsLoaded = false; });
    if (constraint && s->db->dropConstraintIndex(t->name, *stored)) {
        sqlName.clear();
    } else if (constraint) {
        // A key or UNIQUE constraint of a table made by plain SQL: the table is
        // rebuilt, which turns its constraints into named indexes.
        std::vector<const FieldDefData*> columns;
        QStringList sources;
        for (const FieldDef& f : fieldsOf(*t)) {
            columns.push_back(f.data().get());
            sources << quoteId(f.Name());
        }
        rebuildTable(*s, *t, columns, sources);
        Rows m = exec(s->db, QStringLiteral("SELECT sqlName FROM qz_indexes WHERE tbl = ? AND name = ?"),
                           {t->name, idx->name});
        sqlName = m.next() ? m.value(0).toString() : QString();
    }
    if (!sqlName.isEmpty()) { exec(s->db, QStringLiteral("DROP INDEX ") + s->db->quoteName(sqlName)); }
    exec(s->db, QStringLiteral("DELETE FROM qz_indexes WHERE tbl = ? AND (sqlName = ? OR name = ?)"),
         {t->name, sqlName.isEmpty() ? idx->sqlName : sqlName, idx->name});
    deleteProperties(s->db, QStringLiteral("index"), t->name, idx->name);
    change.commit();
    idx->appended = false;
    if (t->indexesLoaded) { forget(); }
}

// ---------------------------------------------------------------------------
// TableDef

std::shared_ptr<SchemaData> TableDefData::propertyStore() const
{
    return appended ? schema.lock() : nullptr;
}

std::vector<BuiltInProperty> TableDefData::builtIns() const
{
    return {{"Name", dbText}, {"Updatable", dbBoolean}, {"Attributes", dbLong}, {"RecordCount", dbLong}};
}

QVariant TableDefData::builtInValue(const QString& n) const
{
    TableDef t(std::const_pointer_cast<TableDefData>(std::static_pointer_cast<const TableDefData>(shared_from_this())));
    if (sameName(n, QLatin1String("Name"))) { return t.Name(); }
    if (sameName(n, QLatin1String("Updatable"))) { return t.Updatable(); }
    if (sameName(n, QLatin1String("Attributes"))) { return t.Attributes(); }
    if (sameName(n, QLatin1String("RecordCount"))) { return qlonglong(t.RecordCount()); }
    return QVariant();
}

void TableDefData::setBuiltIn(const QString& n, const QVariant& v)
{
    TableDef t(std::static_pointer_cast<TableDefData>(shared_from_this()));
    if (sameName(n, QLatin1String("Name"))) { t.setName(v.toString()); }
    else if (sameName(n, QLatin1String("Attributes"))) { t.setAttributes(v.toInt()); }
    else { raise(Err::InvalidOperation); }
}

QString TableDef::Name() const { return require(d)->name; }
int TableDef::Attributes() const { return require(d)->attributes; }
bool TableDef::isAppended() const { return d && d->appended; }

void TableDef::setAttributes(int attributes)
{
    if (require(d)->appended) { raise(Err::InvalidOperation); }
    d->attributes = attributes;
}

bool TableDef::Updatable() const
{
    if (!require(d)->appended) { return true; }
    auto s = d->schema.lock();
    if (!s) { return false; }
    return !isReadOnly(s->db) && (d->attributes & (dbAttachedTable | dbAttachedODBC)) == 0;
}

long TableDef::RecordCount() const
{
    if (!require(d)->appended) { return 0; }
    return long(schemaOf(*d)->db->rowCount(d->name));
}

void TableDef::setName(const QString& name)
{
    auto t = require(d);
    if (!t->appended) { t->name = name; return; }
    if (name == t->name) { return; }
    if (name.isEmpty()) { raise(Err::InvalidArgument); }
    auto s = schemaOf(*t);
    if (!sameName(name, t->name) && !objectType(s->db, name).isEmpty()) { raise(Err::ObjectExists, name); }
    const QString old = t->name;
    SchemaChange change(*s);
    const QString alter = QStringLiteral("ALTER TABLE %1 RENAME TO %2");
    if (!sameName(old, name)) {
        exec(s->db, alter.arg(s->db->quoteName(old), s->db->quoteName(name)));
    } else if (s->db->keepsNameCase()) {
        const QString step = QStringLiteral("qz_rename_") + name;
        exec(s->db, alter.arg(s->db->quoteName(old), s->db->quoteName(step)));
        exec(s->db, alter.arg(s->db->quoteName(step), s->db->quoteName(name)));
    }
    renameTableMeta(s->db, old, name);
    change.commit();
    t->name = name;
    s->relationsLoaded = false;
}

dao::FieldDefs TableDef::Fields() const { return dao::FieldDefs(require(d)); }
dao::Indexes TableDef::Indexes() const { return dao::Indexes(require(d)); }
dao::Properties TableDef::Properties() const { return dao::Properties(require(d)); }

FieldDef TableDef::CreateField(const QString& name, int type, int size) const
{
    auto f = std::make_shared<FieldDefData>();
    f->table = require(d);
    f->name = name;
    f->type = type;
    f->size = size;
    return FieldDef(f);
}

Index TableDef::CreateIndex(const QString& name) const
{
    auto idx = std::make_shared<IndexData>();
    idx->table = require(d);
    idx->name = name;
    return Index(idx);
}

Property TableDef::CreateProperty(const QString& name, int type, const QVariant& value) const
{
    require(d);
    return makeProperty(name, type, value);
}

// ---------------------------------------------------------------------------
// TableDefs

const std::vector<TableDef>& TableDefs::items() const
{
    auto s = require(m_schema);
    if (!s->tablesLoaded) { loadTables(*s); }
    return s->tables;
}

bool TableDefs::retryAfterReload() const
{
    loadTables(*require(m_schema));
    return true;
}

void TableDefs::Refresh()
{
    loadTables(*require(m_schema));
}

void TableDefs::Append(const TableDef& table)
{
    auto s = require(m_schema);
    auto t = require(table.data());
    if (t->name.isEmpty()) { raise(Err::InvalidArgument); }
    if (t->appended) { raise(Err::ObjectExists, t->name); }
    const QString existing = objectType(s->db, t->name);
    if (existing == QLatin1String("table")) { raise(Err::ObjectExists, t->name); }
    if (!existing.isEmpty()) { raise(Err::RelationshipExists, t->name); }
    if (metadataExists(s->db)) {
        Rows q = exec(s->db, QStringLiteral("SELECT 1 FROM qz_querydefs WHERE name = ?"), {t->name});
        if (q.next()) { raise(Err::RelationshipExists, t->name); }
    }
    if (t->fields.empty()) { raise(Err::NoFieldDefined); }

    // Fields with an OrdinalPosition take their places; the others follow in
    // the order they were appended.
    std::vector<FieldDef> ordered = t->fields;
    std::stable_sort(ordered.begin(), ordered.end(), [](const FieldDef& a, const FieldDef& b) {
        const int pa = a.data()->ordinal < 0 ? INT_MAX : a.data()->ordinal;
        const int pb = b.data()->ordinal < 0 ? INT_MAX : b.data()->ordinal;
        return pa < pb;
    });
    std::vector<const FieldDefData*> columns;
    for (const FieldDef& f : ordered) { columns.push_back(f.data().get()); }

    SchemaChange change(*s);
    change.onRollback([t] {
        t->appended = false;
        for (const FieldDef& f : t->fields) { f.data()->appended = false; }
        for (const Index& i : t->indexes) { i.data()->appended = false; }
    });
    deleteTableMeta(s->db, t->name);
    exec(s->db, createTableSql(*s->db, t->name, columns));
    s->db->describeColumns(t->name, columns);
    // Where the store folds names, the metadata keeps the table's as written.
    if (t->attributes != 0 || !s->db->keepsNameCase()) { writeTableMeta(s->db, t->name, t->attributes); }
    t->schema = s;
    t->appended = true;
    for (const FieldDefData* f : columns) { writeFieldMeta(s->db, t->name, *f); }
    for (const FieldDef& f : t->fields) {
        f.data()->appended = true;
        storeAllProperties(*f.data());
    }
    storeAllProperties(*t);
    const std::vector<Index> indexes = t->indexes;
    for (const Index& i : indexes) {
        createSqlIndex(*s, *t, *i.data());
        i.data()->appended = true;
        storeAllProperties(*i.data());
    }
    change.commit();
    t->fieldsLoaded = false;
    t->indexesLoaded = false;
    if (s->tablesLoaded) {
        s->tables.push_back(table);
        std::sort(s->tables.begin(), s->tables.end(), [](const TableDef& a, const TableDef& b) {
            return a.Name().compare(b.Name(), Qt::CaseInsensitive) < 0;
        });
    }
}

void TableDefs::Delete(const QString& name)
{
    auto s = require(m_schema);
    TableDef table = Item(name);
    auto t = table.data();
    if (metadataExists(s->db)) {
        Rows q = exec(s->db, QStringLiteral("SELECT 1 FROM qz_relations WHERE tbl = ? OR foreignTable = ?"),
                           {t->name, t->name});
        if (q.next()) { raise(Err::InRelationship, t->name); }
    }
    SchemaChange change(*s);
    exec(s->db, QStringLiteral("DROP TABLE ") + s->db->quoteName(t->name));
    deleteTableMeta(s->db, t->name);
    change.commit();
    t->appended = false;
    s->tables.erase(std::remove_if(s->tables.begin(), s->tables.end(),
                                   [&](const TableDef& x) { return x.data() == t; }),
                    s->tables.end());
}

} // namespace dao
