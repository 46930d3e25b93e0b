#include "replication/MasterSchema.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/postgres/PostgresValues.h"
#include "platform/dao/postgres/ServerQuoting.h"
#include "replication/MasterLink.h"
#include "replication/ReplicationSet.h"


namespace replication {

namespace {

// The schema of the stores and their locations, and the function the row
// policies ask for the location of the role that logged on.
const char* const kStores = "quenzar_data.qz_stores";
const char* const kStoreLocation = "quenzar_data.qz_store_location()";

QString schemaOf(schema::Db db)
{
    return masterSchemaOf(sourceOf(db));
}

QString columnsOf(const QList<schema::CatalogueField>& fields)
{
    QStringList columns;
    for (const schema::CatalogueField& f : fields) {
        columns.append(quotedMasterName(f.name) + u' ' + dao::postgres::columnType(f.type, f.size));
    }
    return columns.join(QStringLiteral(", "));
}

QString keyOf(const QStringList& key)
{
    QStringList names;
    for (const QString& k : key) { names.append(quotedMasterName(k)); }
    return names.join(QStringLiteral(", "));
}

// The master's statements are text: a name or a text in them quoted as the
// shop's server quotes its own.
QString identifier(const QString& name)
{
    return QString::fromUtf8(dao::server::quotedIdentifier(name));
}

QString literal(const QString& text)
{
    return QString::fromUtf8(dao::server::quotedLiteral(text));
}

QString dollarQuoted(const QString& body)
{
    return QString::fromUtf8(dao::server::dollarQuoted(body.toUtf8()));
}

// What no store's role may have: a store that could make roles or databases,
// copy the server or pass by row-level security would reach every location's
// rows. A role made here has none of them (the defaults of CREATE ROLE, which
// an owner with CREATEROLE alone may give); one that exists is checked.
const char* const kForbidden = "rolsuper OR rolcreaterole OR rolcreatedb OR rolreplication OR rolbypassrls";

QString forbiddenRoleText(const QString& role)
{
    return QStringLiteral("The role %1 may not be a store's role: it may make roles or databases, copy the server or "
                          "pass by the rows of other locations, and so would see every location's rows. Give the "
                          "store a role of its own, a name no other role of the server has.")
        .arg(role);
}

} // namespace

qlonglong masterVersionLock(schema::Db db)
{
    return db == schema::Db::System ? 727502 : 727501;
}

QString quotedMasterName(const QString& name)
{
    // Always quoted: a catalogue name may be a word the master reserves ("Table").
    return identifier(name.toLower());
}

QString masterElementType(int daoType)
{
    const QString type = dao::postgres::columnType(daoType, 0);
    const qsizetype bracket = type.indexOf(u'(');
    return bracket < 0 ? type : type.left(bracket);
}

QStringList masterSchemaStatements(schema::Db db)
{
    const QString s = schemaOf(db);
    QStringList out{
        QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(s),
        QStringLiteral("CREATE SEQUENCE IF NOT EXISTS %1.qz_version").arg(s),
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.qz_version_row() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "PERFORM pg_advisory_xact_lock_shared(%2); NEW.masterversion := nextval('%1.qz_version'); "
                       "RETURN NEW; END $$")
            .arg(s, QString::number(masterVersionLock(db))),
    };
    if (db == schema::Db::Data) {
        out << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (rolename name PRIMARY KEY, locationnum integer NOT NULL)")
                   .arg(QLatin1String(kStores))
            // Security definer: the stores cannot read the list itself, only
            // their own location through here.
            << QStringLiteral("CREATE OR REPLACE FUNCTION %1 RETURNS integer LANGUAGE sql STABLE SECURITY DEFINER "
                              "SET search_path = pg_catalog AS $$ SELECT locationnum FROM %2 WHERE rolename = "
                              "session_user $$")
                   .arg(QLatin1String(kStoreLocation), QLatin1String(kStores))
            << QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(QLatin1String(kStoreLocation));
        const schema::CatalogueTable* conflicts = schema::findTable(db, QStringLiteral("tblConflicts"));
        if (conflicts) {
            QStringList key;
            for (const schema::CatalogueIndex& ix : conflicts->indexes) {
                if (ix.primary && ix.removedInStep == 0) { key = ix.fields; }
            }
            out << QStringLiteral("CREATE TABLE IF NOT EXISTS %1.tblconflicts (%2, PRIMARY KEY (%3))")
                       .arg(s, columnsOf(conflicts->fields), keyOf(key));
            // A master made before a field joined the log gets it.
            for (const schema::CatalogueField& f : conflicts->fields) {
                out << QStringLiteral("ALTER TABLE %1.tblconflicts ADD COLUMN IF NOT EXISTS %2")
                           .arg(s, columnsOf({f}));
            }
        }
    }
    for (const CarriedTable& t : carriedTables(db)) {
        const QString name = quotedMasterName(t.name);
        const QString table = s + u'.' + name;
        out << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2, masterversion bigint, PRIMARY KEY (%3))")
                   .arg(table, columnsOf(t.fields), keyOf(t.key))
            << QStringLiteral("ALTER TABLE %1 ADD COLUMN IF NOT EXISTS masterversion bigint").arg(table)
            << QStringLiteral("CREATE INDEX IF NOT EXISTS %1_version ON %2 (masterversion)").arg(t.name.toLower(), table)
            << QStringLiteral("CREATE OR REPLACE TRIGGER qz_version BEFORE INSERT OR UPDATE ON %1 FOR EACH ROW "
                              "EXECUTE FUNCTION %2.qz_version_row()")
                   .arg(table, s)
            // Rows an older master holds get their version (through the trigger).
            << QStringLiteral("UPDATE %1 SET masterversion = NULL WHERE masterversion IS NULL").arg(table);
        // What an older master took of the fields each store keeps to itself goes.
        for (const LocalField& f : localFields(db)) {
            if (f.table == t.name) {
                out << QStringLiteral("ALTER TABLE %1 DROP COLUMN IF EXISTS %2").arg(table, quotedMasterName(f.field));
            }
        }
        if (t.marked) {
            out << QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1_guid ON %2 (uniqueguid)").arg(t.name.toLower(), table);
        }
        // A store sees and changes the rows of its own location only, and
        // cannot give a row another location; the shared tables stay open to all.
        if (!t.sharedByAllStores()) {
            const QString own = QStringLiteral("%1 = %2").arg(quotedMasterName(t.locationField), QLatin1String(kStoreLocation));
            out << QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(table)
                << QStringLiteral("DROP POLICY IF EXISTS qz_own_location ON %1").arg(table)
                << QStringLiteral("CREATE POLICY qz_own_location ON %1 USING (%2) WITH CHECK (%2)").arg(table, own);
        }
    }
    return out;
}

void createMasterSchema(MasterLink& owner)
{
    // Data first: the system schema's policies use the stores' list it makes.
    for (schema::Db db : {schema::Db::Data, schema::Db::System}) {
        const QString source = sourceOf(db);
        owner.begin(source);
        try {
            for (const QString& sql : masterSchemaStatements(db)) { owner.executeNative(source, sql); }
            owner.commit(source);
        } catch (...) {
            owner.rollback(source);
            throw;
        }
    }
}

QStringList storeRoleStatements(const QString& role, int location, const QString& database,
                                const QString& passwordLiteral)
{
    const QString r = identifier(role);
    // A role made anew logs on only once its password is set.
    const QString login = passwordLiteral.isEmpty() ? QStringLiteral("LOGIN") : QStringLiteral("LOGIN PASSWORD ") + passwordLiteral;
    QStringList out;
    out << QStringLiteral("DO %1").arg(dollarQuoted(
        QStringLiteral(" BEGIN IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = %1 AND (%2)) THEN RAISE EXCEPTION '%', %3; "
                       "ELSIF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = %1) THEN ALTER ROLE %4 %5; "
                       "ELSE CREATE ROLE %4 %5; END IF; END ")
            .arg(literal(role), QLatin1String(kForbidden), literal(forbiddenRoleText(role)), r, login)));
    if (passwordLiteral.isEmpty()) { out << QStringLiteral("\\password %1").arg(r); }
    out << QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(identifier(database), r);
    for (schema::Db db : {schema::Db::Data, schema::Db::System}) {
        const QString s = schemaOf(db);
        out << QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(s, r)
            << QStringLiteral("GRANT USAGE, SELECT ON SEQUENCE %1.qz_version TO %2").arg(s, r);
        for (const CarriedTable& t : carriedTables(db)) {
            out << QStringLiteral("GRANT SELECT, INSERT, UPDATE ON %1.%2 TO %3").arg(s, quotedMasterName(t.name), r);
        }
    }
    out << QStringLiteral("GRANT INSERT ON quenzar_data.tblconflicts TO %1").arg(r)
        << QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(QLatin1String(kStoreLocation), r)
        // One pass over the pattern: a "%1" in the typed name stays text.
        << QStringLiteral("INSERT INTO %1 (rolename, locationnum) VALUES (%2, %3) ON CONFLICT (rolename) "
                          "DO UPDATE SET locationnum = EXCLUDED.locationnum")
               .arg(QLatin1String(kStores), literal(role), QString::number(location));
    return out;
}

QString storeRoleRefusal(MasterLink& owner, const QString& role)
{
    const QString src = QStringLiteral("dbData");
    const auto me = owner.QueryMaster(src, QStringLiteral("SELECT current_user AS who, rolsuper OR rolcreaterole AS makesroles "
                                                          "FROM pg_roles WHERE rolname = current_user"));
    if (me && me->value(0, QStringLiteral("makesroles")).toInt() == 0) {
        const QString who = me->value(0, QStringLiteral("who")).toString();
        return QStringLiteral("The master's owner %1 may not make the store's role: it has no CREATEROLE at the master's "
                              "server.\n\nA superuser of the server grants it, in psql:\n    ALTER ROLE %2 CREATEROLE;\n\n"
                              "Then press Add a Store again. The owner needs no superuser's rights.")
            .arg(who, identifier(who));
    }
    if (owner.QueryMaster(src, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = :r AND (%1)").arg(QLatin1String(kForbidden)),
                          {{QStringLiteral("r"), role}})) {
        return forbiddenRoleText(role);
    }
    return QString();
}

void grantReplicationRole(MasterLink& owner, const QString& role, const QString& password, int location)
{
    const QString src = QStringLiteral("dbData");
    if (const QString refusal = storeRoleRefusal(owner, role); !refusal.isEmpty()) {
        dao::raiseWith(kMasterCallFailed, refusal);
    }
    const auto db = owner.QueryMaster(src, QStringLiteral("SELECT current_database()"));
    const QString database = db->rows.first().first().toString();
    const QString hashed = literal(owner.passwordHash(src, role, password));
    owner.begin(src);
    try {
        for (const QString& sql : storeRoleStatements(role, location, database, hashed)) {
            owner.executeNative(src, sql);
        }
        owner.commit(src);
    } catch (...) {
        owner.rollback(src);
        throw;
    }
}

} // namespace replication
