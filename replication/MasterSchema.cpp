#include "replication/MasterSchema.h"

#include "replication/MasterLink.h"
#include "replication/ReplicationLiterals.h"

#include <QtCore/QRegularExpression>

namespace replication {

namespace {

QString sourceOf(schema::Db db)
{
    return db == schema::Db::System ? QStringLiteral("dbSystem") : QStringLiteral("dbData");
}

// A catalogue name as a master name: the catalogue's names are plain words.
QString plainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (plain.match(name).hasMatch()) { return name.toLower(); }
    QString n = name.toLower();
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

bool hasReplicationFields(const schema::CatalogueTable& t)
{
    return schema::findField(t, QStringLiteral("UniqueGUID")) && schema::findField(t, QStringLiteral("DateLastChanged"))
        && schema::findField(t, QStringLiteral("InMaster"));
}

} // namespace

QList<schema::CatalogueTable> replicatedTables(schema::Db db)
{
    QList<schema::CatalogueTable> out;
    for (const schema::CatalogueTable& t : schema::schemaAtVersion(schema::kCurrentSchemaVersion)) {
        if (t.db != db) { continue; }
        const bool logs = t.name == QLatin1String("tblChanges") || t.name == QLatin1String("tblConflicts");
        if (hasReplicationFields(t) || (logs && db == schema::Db::Data)) { out.append(t); }
    }
    return out;
}

QStringList masterSchemaStatements(schema::Db db)
{
    const QString schemaName = masterSchemaOf(sourceOf(db));
    QStringList out{QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(schemaName)};
    for (const schema::CatalogueTable& t : replicatedTables(db)) {
        QStringList columns;
        for (const schema::CatalogueField& f : t.fields) {
            columns.append(plainName(f.name) + u' ' + columnType(f.type, f.size, Target::Postgres));
        }
        for (const schema::CatalogueIndex& ix : t.indexes) {
            if (!ix.primary || ix.fields.isEmpty()) { continue; }
            QStringList keys;
            for (const QString& k : ix.fields) { keys.append(plainName(k.startsWith(u'-') ? k.mid(1) : k)); }
            columns.append(QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QStringLiteral(", "))));
            break;
        }
        const QString table = schemaName + u'.' + plainName(t.name);
        const bool replicated = schema::findField(t, QStringLiteral("InMaster")) != nullptr;
        if (replicated) {
            // The replication that brought the row to the master: a row that
            // reaches the master after a store's last replication is pulled by
            // that store whatever the row's own change time.
            columns.append(QStringLiteral("masterchanged timestamp DEFAULT clock_timestamp()"));
        }
        out.append(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(table, columns.join(QStringLiteral(", "))));
        if (replicated) {
            out.append(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1_guid ON %2 (uniqueguid)")
                           .arg(t.name.toLower(), table));
        }
    }
    return out;
}

void createMasterSchema(MasterLink& owner)
{
    for (schema::Db db : {schema::Db::Data, schema::Db::System}) {
        for (const QString& sql : masterSchemaStatements(db)) { owner.ExecuteOnMaster(sourceOf(db), sql); }
    }
}

void grantReplicationRole(MasterLink& owner, const QString& role, const QString& password)
{
    // Role names and passwords cannot be bound: quote them as the master does.
    QString quotedRole = role;
    quotedRole.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    quotedRole = u'"' + quotedRole + u'"';
    QString quotedPassword = password;
    quotedPassword.replace(QLatin1Char('\''), QStringLiteral("''"));
    quotedPassword = QStringLiteral("E'") + quotedPassword.replace(QLatin1Char('\\'), QStringLiteral("\\\\")) + u'\'';
    const QString src = QStringLiteral("dbData");
    const auto exists = owner.QueryMaster(src, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = :r"),
                                          {{QStringLiteral("r"), role}});
    owner.ExecuteOnMaster(src, QStringLiteral("%1 ROLE %2 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE PASSWORD %3")
                                   .arg(exists ? QStringLiteral("ALTER") : QStringLiteral("CREATE"), quotedRole,
                                        quotedPassword));
    const auto db = owner.QueryMaster(src, QStringLiteral("SELECT current_database()"));
    QString dbName = db->rows.first().first().toString();
    dbName.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    owner.ExecuteOnMaster(src, QStringLiteral("GRANT CONNECT ON DATABASE \"%1\" TO %2").arg(dbName, quotedRole));
    owner.ExecuteOnMaster(src, QStringLiteral("REVOKE CREATE ON SCHEMA public FROM %1").arg(quotedRole));
    for (const char* schemaName : {"quenzar_data", "quenzar_system"}) {
        const QString s = QString::fromLatin1(schemaName);
        owner.ExecuteOnMaster(src, QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(s, quotedRole));
        owner.ExecuteOnMaster(src, QStringLiteral("GRANT SELECT, INSERT, UPDATE ON ALL TABLES IN SCHEMA %1 TO %2")
                                       .arg(s, quotedRole));
        owner.ExecuteOnMaster(src, QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(s, quotedRole));
    }
}

} // namespace replication
