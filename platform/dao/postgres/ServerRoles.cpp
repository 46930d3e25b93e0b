#include "platform/dao/postgres/ServerRoles.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/ServerQuoting.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>

namespace dao::server {

namespace {

// The server keeps this many bytes of a name.
constexpr int kNameBytes = 63;

const char* const kLoginsTable = "qz_logins";
const char* const kSetLogin = "qz_set_login";
const char* const kDropLogin = "qz_drop_login";

const ShopDatabase kSchemas[] = {ShopDatabase::Data, ShopDatabase::System, ShopDatabase::Contracts};

// A table's name as the schema keeps it (the server folds names), found
// without regard to case; empty when the schema has no such table. Views
// are found apart, as what a grant of writes may name too.
class SchemaTables {
public:
    SchemaTables(PostgresConnection& conn, const Settings& settings)
    {
        for (const ShopDatabase which : kSchemas) {
            const QString schema = settings.schemaOf(which).toLower();
            const QList<QStringList> rows = conn.catalogueRows(
                "SELECT c.relname::text, (c.relkind = 'v')::text FROM pg_class c "
                "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = $1 AND c.relkind IN ('r', 'p', 'v')",
                {schema.toUtf8()});
            for (const QStringList& row : rows) {
                auto& names = row.value(1) == QLatin1String("true") ? m_views : m_names;
                names[int(which)].insert(row.value(0).toLower(), row.value(0));
            }
        }
    }
    QString find(ShopDatabase which, const QString& table) const { return m_names[int(which)].value(table.toLower()); }
    // A table or, where there is none of that name, a view.
    QString findWritten(ShopDatabase which, const QString& name) const
    {
        const QString table = find(which, name);
        return table.isEmpty() ? m_views[int(which)].value(name.toLower()) : table;
    }
    QStringList all(ShopDatabase which) const { return m_names[int(which)].values(); }

private:
    QMap<QString, QString> m_names[3];
    QMap<QString, QString> m_views[3];
};

// The column of a table as the schema keeps it, found without regard to case.
QString columnOf(PostgresConnection& conn, const QString& schema, const QString& table, const QString& column)
{
    const QList<QStringList> rows = conn.catalogueRows(
        "SELECT a.attname::text FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
        "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = $1 AND c.relname = $2 "
        "AND lower(a.attname) = lower($3) AND a.attnum > 0 AND NOT a.attisdropped",
        {schema.toLower().toUtf8(), table.toUtf8(), column.toUtf8()});
    return rows.value(0).value(0);
}

// "Only ... may" as the functions and the users' table check it: every
// right that manages users, as the person's roles hold them.
QByteArray managesUsers(const QString& database, const QStringList& rights, const char* who)
{
    QByteArrayList checks;
    for (const QString& right : rights) {
        checks << QByteArray("pg_has_role(") + who + ", " + quotedLiteral(shopRoleName(database, RoleKind::Right, right))
                      + ", 'MEMBER')";
    }
    return checks.isEmpty() ? QByteArray("false") : checks.join(" AND ");
}

QByteArray functionsScript(const Settings& owner, const ShopGrants& grants)
{
    const QString database = owner.database;
    const QByteArray system = quotedIdentifier(owner.systemSchema.toLower());
    const QByteArray everyone = quotedIdentifier(shopRoleName(database, RoleKind::Everyone));
    QByteArrayList rightPairs;
    for (const QString& right : grants.rights) {
        rightPairs << "(" + quotedLiteral(right) + ", " + quotedLiteral(shopRoleName(database, RoleKind::Right, right)) + ")";
    }
    // The caller is the session's person: inside the function the role is the
    // owner's. Its search path names the temporary schema last, so that no
    // table a session makes for itself stands for the registry of logins.
    const QByteArray allowed = "session_user::text = current_user::text OR ("
                               + managesUsers(database, grants.userSetupRights, "session_user") + ")";
    const QByteArray refuse =
        "RAISE EXCEPTION 'Only a user with User Setup may change the logins of the shop''s users.' "
        "USING ERRCODE = '42501';";
    QByteArray script;
    script += "CREATE TABLE IF NOT EXISTS " + system + "." + kLoginsTable
              + " (account text PRIMARY KEY, rolename text NOT NULL UNIQUE);"
                "REVOKE ALL ON " + system + "." + kLoginsTable + " FROM PUBLIC;"
                "GRANT SELECT ON " + system + "." + kLoginsTable + " TO " + everyone + ";";
    // A name's length is counted by the server, in its characters.
    const QByteArray prefix = quotedLiteral(shopRoleName(database, RoleKind::Login, QString()));
    const QByteArray setLogin =
                "\nDECLARE known text; r record;\n"
                "BEGIN\n"
                "  IF NOT (" + allowed + ") THEN " + refuse + " END IF;\n"
                "  IF p_role IS NULL OR left(p_role, length(" + prefix + ")) <> " + prefix + " THEN\n"
                "    RAISE EXCEPTION 'The role % is not a login of this shop.', p_role USING ERRCODE = '42501';\n"
                "  END IF;\n"
                "  SELECT rolename INTO known FROM " + kLoginsTable + " WHERE account = lower(p_account);\n"
                "  IF known IS NULL THEN\n"
                "    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = p_role) THEN\n"
                "      RAISE EXCEPTION 'The server has a role % already, which is not a login of this shop.', p_role "
                "USING ERRCODE = '42710';\n"
                "    END IF;\n"
                "    EXECUTE format('CREATE ROLE %I NOLOGIN IN ROLE %I', p_role, " + quotedLiteral(shopRoleName(database, RoleKind::Everyone)) + ");\n"
                "    INSERT INTO " + kLoginsTable + " (account, rolename) VALUES (lower(p_account), p_role);\n"
                "  ELSIF known <> p_role THEN\n"
                "    RAISE EXCEPTION 'The login of % is the role %.', p_account, known USING ERRCODE = '42501';\n"
                "  END IF;\n"
                "  IF p_verifier IS NOT NULL THEN\n"
                "    IF p_verifier NOT LIKE 'SCRAM-SHA-256$%' THEN\n"
                "      RAISE EXCEPTION 'A password reaches the shop''s server only as its verifier.' "
                "USING ERRCODE = '22023';\n"
                "    END IF;\n"
                "    EXECUTE format('ALTER ROLE %I PASSWORD %L', p_role, p_verifier);\n"
                "  END IF;\n"
                "  EXECUTE format('ALTER ROLE %I ' || CASE WHEN p_login THEN 'LOGIN' ELSE 'NOLOGIN' END, p_role);\n"
                "  FOR r IN SELECT * FROM (VALUES " + rightPairs.join(", ") + ") AS v(field, rolename) LOOP\n"
                "    IF lower(r.field) = ANY (SELECT lower(x) FROM unnest(p_rights) AS x) THEN\n"
                "      EXECUTE format('GRANT %I TO %I', r.rolename, p_role);\n"
                "    ELSIF EXISTS (SELECT 1 FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid "
                "JOIN pg_roles u ON u.oid = m.member WHERE g.rolname = r.rolename AND u.rolname = p_role) THEN\n"
                "      EXECUTE format('REVOKE %I FROM %I', r.rolename, p_role);\n"
                "    END IF;\n"
                "  END LOOP;\n"
                "END\n";
    script += "CREATE OR REPLACE FUNCTION " + system + "." + kSetLogin
              + "(p_account text, p_role text, p_verifier text, p_rights text[], p_login boolean) "
                "RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, " + system
              + ", pg_temp AS " + dollarQuoted(setLogin) + ";";
    const QByteArray dropLogin =
                "\nDECLARE known text;\n"
                "BEGIN\n"
                "  IF NOT (" + allowed + ") THEN " + refuse + " END IF;\n"
                "  SELECT rolename INTO known FROM " + kLoginsTable + " WHERE account = lower(p_account);\n"
                "  IF known IS NULL OR NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = known) THEN\n"
                "    DELETE FROM " + kLoginsTable + " WHERE account = lower(p_account);\n"
                "    RETURN;\n"
                "  END IF;\n"
                // The person is locked out first; the sessions he still has
                // (and their temporary objects, which the login owns) end
                // before the login goes. Ending another role's session takes
                // that role's privileges, which the owner may give itself.
                "  IF known = session_user::text THEN\n"
                "    RAISE EXCEPTION 'The login % is the one this session logged on with: another user removes it.', "
                "known USING ERRCODE = '55006';\n"
                "  END IF;\n"
                "  EXECUTE format('ALTER ROLE %I NOLOGIN', known);\n"
                "  IF EXISTS (SELECT 1 FROM pg_stat_activity WHERE usename = known AND pid <> pg_backend_pid()) THEN\n"
                "    EXECUTE format('GRANT %I TO CURRENT_USER', known);\n"
                "    PERFORM pg_terminate_backend(pid, 10000) FROM pg_stat_activity\n"
                "      WHERE usename = known AND pid <> pg_backend_pid();\n"
                "  END IF;\n"
                "  BEGIN\n"
                "    EXECUTE format('DROP ROLE %I', known);\n"
                "  EXCEPTION WHEN dependent_objects_still_exist OR object_in_use THEN\n"
                "    RAISE EXCEPTION 'The user % is logged in, and his work on the shop''s server could not be ended "
                "now; try again in a moment.', p_account USING ERRCODE = '55006';\n"
                "  END;\n"
                "  DELETE FROM " + kLoginsTable + " WHERE account = lower(p_account);\n"
                "END\n";
    script += "CREATE OR REPLACE FUNCTION " + system + "." + kDropLogin
              + "(p_account text) RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, "
              + system + ", pg_temp AS " + dollarQuoted(dropLogin) + ";";
    for (const char* function : {"(text, text, text, text[], boolean)", "(text)"}) {
        const QByteArray name = system + "." + (qstrlen(function) > 6 ? kSetLogin : kDropLogin) + function;
        script += "REVOKE ALL ON FUNCTION " + name + " FROM PUBLIC; GRANT EXECUTE ON FUNCTION " + name + " TO "
                  + everyone + ";";
    }
    return script;
}

QByteArray makeRole(const QString& name)
{
    const QByteArray role = quotedLiteral(name);
    return "DO " + dollarQuoted(" BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = " + role
                                + ") THEN EXECUTE format('CREATE ROLE %I NOLOGIN', " + role + "); END IF; END ") + ";";
}

QByteArray grantsScript(PostgresConnection& conn, const Settings& owner, const ShopGrants& grants)
{
    const QString database = owner.database;
    const auto role = [&](RoleKind kind, const QString& name = QString()) {
        return quotedIdentifier(shopRoleName(database, kind, name));
    };
    const QByteArray everyone = role(RoleKind::Everyone);
    QByteArrayList shopRoles{everyone};
    for (const QString& right : grants.rights) { shopRoles << role(RoleKind::Right, right); }
    const QByteArray all = "PUBLIC, " + shopRoles.join(", ");

    QByteArray script;
    // Only the shop's people connect; the owner always may.
    const QByteArray db = quotedIdentifier(database);
    script += "REVOKE CONNECT ON DATABASE " + db + " FROM PUBLIC; GRANT CONNECT ON DATABASE " + db + " TO " + everyone
              + ";";
    const SchemaTables tables(conn, owner);
    for (const ShopDatabase which : kSchemas) {
        const QByteArray schema = quotedIdentifier(owner.schemaOf(which).toLower());
        // Whatever was given before goes first, so that a run brings the
        // grants to what they are now.
        script += "REVOKE ALL ON ALL TABLES IN SCHEMA " + schema + " FROM " + all + ";";
        script += "REVOKE ALL ON ALL SEQUENCES IN SCHEMA " + schema + " FROM " + all + ";";
        script += "REVOKE CREATE ON SCHEMA " + schema + " FROM " + all + ";";
        script += "GRANT USAGE ON SCHEMA " + schema + " TO " + everyone + ";";
        script += "GRANT SELECT ON ALL TABLES IN SCHEMA " + schema + " TO " + everyone + ";";
        script += "GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA " + schema + " TO " + everyone + ";";
        if (!grants.deleteRight.isEmpty()) {
            // The layer's own tables (their names begin with "qz_") change
            // with the definitions, which are the owner's.
            for (const QString& table : tables.all(which)) {
                if (table.startsWith(QLatin1String("qz_"))) { continue; }
                if (which == ShopDatabase::System && table.compare(grants.usersTable, Qt::CaseInsensitive) == 0) {
                    continue;
                }
                script += "GRANT DELETE ON " + schema + "." + quotedIdentifier(table) + " TO "
                          + role(RoleKind::Right, grants.deleteRight) + ";";
            }
        }
    }
    const auto tableName = [&](ShopDatabase which, const QString& table) {
        return quotedIdentifier(owner.schemaOf(which).toLower()) + "." + quotedIdentifier(tables.find(which, table));
    };
    for (const ShopGrants::TableWriters& writers : grants.writers) {
        const QString written = tables.findWritten(writers.db, writers.table);
        if (written.isEmpty() || writers.rights.isEmpty()) { continue; }
        QByteArrayList to;
        for (const QString& right : writers.rights) { to << role(RoleKind::Right, right); }
        script += "GRANT INSERT, UPDATE ON " + quotedIdentifier(owner.schemaOf(writers.db).toLower()) + "."
                  + quotedIdentifier(written) + " TO " + to.join(", ") + ";";
    }
    for (const ShopGrants::TableWriters& deleters : grants.deleters) {
        if (tables.find(deleters.db, deleters.table).isEmpty() || deleters.rights.isEmpty()) { continue; }
        QByteArrayList to;
        for (const QString& right : deleters.rights) { to << role(RoleKind::Right, right); }
        script += "GRANT DELETE ON " + tableName(deleters.db, deleters.table) + " TO " + to.join(", ") + ";";
    }
    for (const auto& [which, table] : grants.everyoneWrites) {
        if (tables.find(which, table).isEmpty()) { continue; }
        script += "GRANT INSERT, UPDATE ON " + tableName(which, table) + " TO " + everyone + ";";
    }

    // The workgroup's accounts keep the program's password hashes: nobody
    // reads them but who manages the users.
    QByteArrayList managers;
    for (const QString& right : grants.userSetupRights) { managers << role(RoleKind::Right, right); }
    const QByteArray system = quotedIdentifier(owner.systemSchema.toLower());
    for (const char* workgroup : {"qz_workgroup_users", "qz_workgroup_groups", "qz_workgroup_members"}) {
        if (tables.find(ShopDatabase::System, QLatin1String(workgroup)).isEmpty()) { continue; }
        script += "REVOKE ALL ON " + system + "." + workgroup + " FROM " + all + ";";
        if (!managers.isEmpty()) {
            script += "GRANT SELECT, INSERT, UPDATE, DELETE ON " + system + "." + workgroup + " TO "
                      + managers.join(", ") + ";";
        }
    }

    // The users' table: everyone reads it (the login does); those who manage
    // users write it; a person changes of his own row only what the user
    // maintenance lets him (his location and printers).
    const QString users = tables.find(ShopDatabase::System, grants.usersTable);
    if (!users.isEmpty()) {
        const QByteArray table = tableName(ShopDatabase::System, grants.usersTable);
        const QString hash = columnOf(conn, owner.systemSchema, users, grants.usersHashColumn);
        if (!hash.isEmpty()) {
            script += "UPDATE " + table + " SET " + quotedIdentifier(hash) + " = NULL WHERE " + quotedIdentifier(hash)
                      + " IS NOT NULL;";
        }
        const QByteArray idColumn = quotedIdentifier(columnOf(conn, owner.systemSchema, users, grants.usersIdColumn));
        QByteArrayList own;
        for (const QString& column : grants.ownRowColumns) {
            const QString stored = columnOf(conn, owner.systemSchema, users, column);
            if (!stored.isEmpty()) { own << quotedIdentifier(stored); }
        }
        if (!managers.isEmpty()) {
            script += "GRANT INSERT, UPDATE, DELETE ON " + table + " TO " + managers.join(", ") + ";";
        }
        if (!own.isEmpty()) { script += "GRANT UPDATE (" + own.join(", ") + ") ON " + table + " TO " + everyone + ";"; }
        script += "ALTER TABLE " + table + " ENABLE ROW LEVEL SECURITY;";
        for (const char* policy : {"qz_read", "qz_manage", "qz_own"}) {
            script += QByteArray("DROP POLICY IF EXISTS ") + policy + " ON " + table + ";";
        }
        script += "CREATE POLICY qz_read ON " + table + " FOR SELECT USING (true);";
        script += "CREATE POLICY qz_manage ON " + table + " FOR ALL USING ("
                  + managesUsers(database, grants.userSetupRights, "current_user") + ") WITH CHECK ("
                  + managesUsers(database, grants.userSetupRights, "current_user") + ");";
        const QByteArray ownRow = "EXISTS (SELECT 1 FROM " + system + "." + kLoginsTable + " l WHERE l.account = lower("
                                  + idColumn + "::text) AND l.rolename = current_user::text)";
        script += "CREATE POLICY qz_own ON " + table + " FOR UPDATE USING (" + ownRow + ") WITH CHECK (" + ownRow
                  + ");";
    }
    return script;
}

// A list of names as the server reads a text array: each element lower
// case and quoted, the whole a literal.
QByteArray lowerNames(const QStringList& names);

// The function, in each of the shop's schemas, that makes the schema's
// masked views again (maskedSchemaOf) from the tables as they stand now, or
// (`p_make` false) drops them before the tables' definitions change. Run by
// the owner alone. For each table with a masked column: a view of its name
// (a security barrier, so that no function of a person's own sees a row's
// numbers by a condition) whose masked columns show "****" and the last four
// characters, or "****"; the table's defaults; write triggers that run as the
// owner and write through to the table, keeping the stored number where the
// row's masked one comes back unchanged; the table's writes given on the
// view as on the table; the table read whole only with the right, the rest
// of its columns by everyone. Every stored query of the schema reads as the
// person who runs it.
QByteArray maskFunctionScript(const QString& schema, const QString& database, const ShopGrants& grants)
{
    const QByteArray s = quotedIdentifier(schema.toLower());
    const QByteArray clear = grants.clearRight.isEmpty()
        ? QByteArray("NULL")
        : quotedLiteral(shopRoleName(database, RoleKind::Right, grants.clearRight));
    QByteArray body = "\nDECLARE\n"
                      "  s constant text := " + quotedLiteral(schema.toLower()) + ";\n"
                      "  m constant text := " + quotedLiteral(maskedSchemaOf(schema)) + ";\n"
                      "  everyone constant text := " + quotedLiteral(shopRoleName(database, RoleKind::Everyone)) + ";\n"
                      "  clear constant text := " + clear + ";\n"
                      "  lastfour constant text[] := " + lowerNames(grants.lastFourColumns) + ";\n"
                      "  hidden constant text[] := " + lowerNames(grants.hiddenColumns) + ";\n";
    body += R"SQL(  t record; a record; g record; v record; stmt text;
  sel text; cols text; vals text; sets text; back text; readable text; over text; shown text;
  keys text[]; after text[]; fn text;
BEGIN
  EXECUTE format('DROP SCHEMA IF EXISTS %I CASCADE', m);
  IF NOT p_make THEN RETURN; END IF;
  EXECUTE format('CREATE SCHEMA %I', m);
  EXECUTE format('REVOKE ALL ON SCHEMA %I FROM PUBLIC', m);
  EXECUTE format('GRANT USAGE ON SCHEMA %I TO %I', m, everyone);
  FOR t IN SELECT c.oid, c.relname::text AS name FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
      WHERE n.nspname = s AND c.relkind IN ('r', 'p') AND c.relname NOT LIKE 'qz\_%'
        AND EXISTS (SELECT 1 FROM pg_attribute x WHERE x.attrelid = c.oid AND x.attnum > 0 AND NOT x.attisdropped
                    AND lower(x.attname) = ANY (lastfour || hidden))
      ORDER BY c.relname
  LOOP
    sel := ''; cols := ''; vals := ''; sets := ''; back := ''; readable := ''; over := ''; after := '{}';
    fn := 'qz_write_' || t.oid::text;
    SELECT array_agg(x.attname::text ORDER BY x.attnum) INTO keys FROM pg_index i
      JOIN pg_attribute x ON x.attrelid = i.indrelid AND x.attnum = ANY (i.indkey)
      WHERE i.indrelid = t.oid AND i.indisprimary;
    IF keys IS NULL THEN
      SELECT array_agg(x.attname::text) INTO keys FROM pg_attribute x
        WHERE x.attrelid = t.oid AND x.attname = '__qz_key' AND NOT x.attisdropped;
    END IF;
    FOR a IN SELECT x.attname::text AS name, x.attidentity::text AS identity, x.attgenerated::text AS generated,
                    format_type(x.atttypid, x.atttypmod) AS type, pg_get_expr(d.adbin, d.adrelid) AS def
             FROM pg_attribute x LEFT JOIN pg_attrdef d ON d.adrelid = x.attrelid AND d.adnum = x.attnum
             WHERE x.attrelid = t.oid AND x.attnum > 0 AND NOT x.attisdropped ORDER BY x.attnum
    LOOP
      IF lower(a.name) = ANY (lastfour) THEN
        shown := 'CASE WHEN @ IS NULL OR @::text = '''' THEN @ ELSE CAST(''****'' || right(@::text, 4) AS '
                 || a.type || ') END';
      ELSIF lower(a.name) = ANY (hidden) THEN
        shown := 'CASE WHEN @ IS NULL OR @::text = '''' THEN @ ELSE CAST(''****'' AS ' || a.type || ') END';
      ELSE
        shown := NULL;
        readable := readable || ', ' || quote_ident(a.name);
      END IF;
      sel := sel || ', ' || coalesce(replace(shown, '@', quote_ident(a.name)) || ' AS ' || quote_ident(a.name),
                                     quote_ident(a.name));
      back := back || format('NEW.%I := %s; ', a.name,
                             coalesce(replace(shown, '@', 'r.' || quote_ident(a.name)), 'r.' || quote_ident(a.name)));
      IF a.generated = '' THEN
        cols := cols || ', ' || quote_ident(a.name);
        vals := vals || ', NEW.' || quote_ident(a.name);
        sets := sets || CASE WHEN a.identity = 'a' THEN ''
          WHEN shown IS NULL THEN format(', %1$I = NEW.%1$I', a.name)
          ELSE format(', %1$I = CASE WHEN NEW.%1$I IS NOT DISTINCT FROM OLD.%1$I THEN qz_t.%1$I ELSE NEW.%1$I END',
                      a.name)
          END;
      END IF;
      IF a.identity = 'a' THEN over := ' OVERRIDING SYSTEM VALUE'; END IF;
      IF a.identity <> '' THEN
        after := after || format('ALTER VIEW %I.%I ALTER COLUMN %I SET DEFAULT nextval(%L::regclass)', m, t.name,
                                 a.name, pg_get_serial_sequence(format('%I.%I', s, t.name), a.name));
      ELSIF a.def IS NOT NULL AND a.generated = '' THEN
        after := after || format('ALTER VIEW %I.%I ALTER COLUMN %I SET DEFAULT %s', m, t.name, a.name, a.def);
      END IF;
    END LOOP;
    EXECUTE format('CREATE VIEW %I.%I WITH (security_barrier) AS SELECT %s FROM %I.%I', m, t.name,
                   substr(sel, 3), s, t.name);
    FOREACH stmt IN ARRAY after LOOP EXECUTE stmt; END LOOP;
    IF keys IS NOT NULL THEN
      EXECUTE format('CREATE FUNCTION %I.%I() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER '
                     'SET search_path = pg_catalog, pg_temp AS %L', m, fn, format($b$DECLARE r %1$I.%2$I%%ROWTYPE;
BEGIN
  IF TG_OP = 'INSERT' THEN
    INSERT INTO %1$I.%2$I AS qz_t (%3$s)%4$s VALUES (%5$s) RETURNING * INTO r;
  ELSIF TG_OP = 'UPDATE' THEN
    UPDATE %1$I.%2$I AS qz_t SET %6$s WHERE %7$s RETURNING * INTO r;
    IF NOT FOUND THEN RETURN NULL; END IF;
  ELSE
    DELETE FROM %1$I.%2$I AS qz_t WHERE %7$s;
    IF NOT FOUND THEN RETURN NULL; END IF;
    RETURN OLD;
  END IF;
  %8$s
  RETURN NEW;
END$b$, s, t.name, substr(cols, 3), over, substr(vals, 3), substr(sets, 3),
        (SELECT string_agg(format('qz_t.%1$I = OLD.%1$I', k), ' AND ') FROM unnest(keys) AS k), back));
      EXECUTE format('REVOKE ALL ON FUNCTION %I.%I() FROM PUBLIC', m, fn);
      EXECUTE format('CREATE TRIGGER qz_write INSTEAD OF INSERT OR UPDATE OR DELETE ON %I.%I '
                     'FOR EACH ROW EXECUTE FUNCTION %I.%I()', m, t.name, m, fn);
    END IF;
    EXECUTE format('GRANT SELECT ON %I.%I TO %I', m, t.name, everyone);
    FOR g IN SELECT e.privilege_type, e.grantee FROM pg_class c, aclexplode(c.relacl) e
             WHERE c.oid = t.oid AND e.grantee <> c.relowner LOOP
      IF g.privilege_type IN ('INSERT', 'UPDATE', 'DELETE') THEN
        EXECUTE format('GRANT %s ON %I.%I TO %s', g.privilege_type, m, t.name,
                       CASE WHEN g.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(pg_get_userbyid(g.grantee)) END);
      ELSIF g.privilege_type = 'SELECT' THEN
        EXECUTE format('REVOKE SELECT ON %I.%I FROM %s', s, t.name,
                       CASE WHEN g.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(pg_get_userbyid(g.grantee)) END);
      END IF;
    END LOOP;
    IF readable <> '' THEN
      EXECUTE format('GRANT SELECT (%s) ON %I.%I TO %I', substr(readable, 3), s, t.name, everyone);
    END IF;
    IF clear IS NOT NULL THEN EXECUTE format('GRANT SELECT ON %I.%I TO %I', s, t.name, clear); END IF;
  END LOOP;
  -- Every view of the schema (a stored query) reads as the person who reads
  -- it; one made before views were made so takes it on here.
  FOR v IN SELECT c.relname::text AS name FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
      WHERE n.nspname = s AND c.relkind = 'v'
        AND NOT coalesce('security_invoker=true' = ANY (c.reloptions), false)
  LOOP
    EXECUTE format('ALTER VIEW %I.%I SET (security_invoker = true)', s, v.name);
  END LOOP;
END
)SQL";
    QByteArray script = "CREATE OR REPLACE FUNCTION " + s
                        + ".qz_mask_views(p_make boolean) RETURNS void LANGUAGE plpgsql "
                          "SET search_path = pg_catalog, pg_temp AS " + dollarQuoted(body) + ";";
    script += "REVOKE ALL ON FUNCTION " + s + ".qz_mask_views(boolean) FROM PUBLIC;";
    return script;
}

// The rights of each user ID as the users' rows hold them: a right held at
// any location of the shop is the login's.
// Each user ID (as its first row spells it) and its rights.
QMap<QString, std::pair<QString, QStringList>> rightsOfUsers(PostgresConnection& conn, const Settings& owner,
                                                             const ShopGrants& grants)
{
    QMap<QString, std::pair<QString, QStringList>> out;
    const QString users = SchemaTables(conn, owner).find(ShopDatabase::System, grants.usersTable);
    if (users.isEmpty()) { return out; }
    const QByteArray sql = "SELECT row_to_json(u)::text FROM " + quotedIdentifier(owner.systemSchema.toLower()) + "."
                           + quotedIdentifier(users) + " u";
    for (const QStringList& row : conn.catalogueRows(sql.constData(), {})) {
        QJsonObject fields;
        const QJsonObject raw = QJsonDocument::fromJson(row.value(0).toUtf8()).object();
        for (auto it = raw.begin(); it != raw.end(); ++it) { fields.insert(it.key().toLower(), it.value()); }
        const QString userID = fields.value(grants.usersIdColumn.toLower()).toString();
        if (userID.isEmpty()) { continue; }
        auto& [spelt, rights] = out[userID.toLower()];
        if (spelt.isEmpty()) { spelt = userID; }
        for (const QString& right : grants.rights) {
            if (fields.value(right.toLower()).toInt() != 0 && !rights.contains(right)) { rights << right; }
        }
    }
    return out;
}

PostgresConnection& connectionOf(const Database& system)
{
    PostgresConnection* conn = serverOf(system);
    if (!conn) { raise(Err::InvalidOperation); }
    return *conn;
}

// An array of texts as the server reads one: each element quoted.
QByteArray textArray(const QStringList& texts)
{
    QStringList elements;
    for (QString element : texts) {
        element.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
        elements << u'"' + element + u'"';
    }
    return (u'{' + elements.join(u',') + u'}').toUtf8();
}

QByteArray lowerNames(const QStringList& names)
{
    QStringList lower;
    for (const QString& name : names) { lower << name.toLower(); }
    return quotedLiteral(QString::fromUtf8(textArray(lower))) + "::text[]";
}

} // namespace

QString shopRoleName(const QString& database, RoleKind kind, const QString& name)
{
    QString full;
    switch (kind) {
    case RoleKind::Login: full = database + u'.' + name.toLower(); break;
    case RoleKind::Right: full = database + u'#' + name; break;
    case RoleKind::Everyone: full = database + QStringLiteral("#everyone"); break;
    }
    if (full.toUtf8().size() <= kNameBytes) { return full; }
    // Cut on a character's border, leaving room for "~" and eight digits of the hash.
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(full.toUtf8(), QCryptographicHash::Sha256).toHex().left(8));
    QString cut = full;
    while (cut.toUtf8().size() > kNameBytes - 9) { cut.chop(1); }
    if (!cut.isEmpty() && cut.back().isHighSurrogate()) { cut.chop(1); }
    return cut + u'~' + hash;
}

const char* shopLoginsTable()
{
    return kLoginsTable;
}

QStringList shopFunctionNames()
{
    return {QLatin1String(kSetLogin), QLatin1String(kDropLogin), QStringLiteral("qz_mask_views")};
}

void establishShopRoles(const Settings& owner, const ShopGrants& grants)
{
    PostgresConnection conn(owner, ShopDatabase::System);
    conn.runNative("BEGIN");
    try {
        establishShopRoles(conn, owner, grants);
        conn.runNative("COMMIT");
    } catch (...) {
        try {
            conn.runNative("ROLLBACK");
        } catch (const std::exception&) {
            // The failure is the one to report.
        }
        throw;
    }
}

void establishShopRoles(PostgresConnection& conn, const Settings& owner, const ShopGrants& grants)
{
    QByteArray script;
    script += makeRole(shopRoleName(owner.database, RoleKind::Everyone));
    for (const QString& right : grants.rights) { script += makeRole(shopRoleName(owner.database, RoleKind::Right, right)); }
    {
        conn.runNative(script.constData());
        conn.runNative(functionsScript(owner, grants).constData());
        conn.runNative(grantsScript(conn, owner, grants).constData());
        // The masked views follow the grants, whose writes they give again.
        for (const ShopDatabase which : kSchemas) {
            const QString schema = owner.schemaOf(which);
            conn.runNative(maskFunctionScript(schema, owner.database, grants).constData());
            conn.runNative(("SELECT " + quotedIdentifier(schema.toLower()) + ".qz_mask_views(true)").constData());
        }
        // Every user of the rows has a login with the rights the rows give;
        // one made here has no password yet (a folder's hashes cannot become
        // the server's): the user maintenance gives it one.
        const auto users = rightsOfUsers(conn, owner, grants);
        const QByteArray call = "SELECT " + quotedIdentifier(owner.systemSchema.toLower()) + "." + kSetLogin
                                + "($1, $2, NULL, $3::text[], true)";
        for (const auto& [userID, rights] : users) {
            conn.catalogueRows(call.constData(),
                               {userID.toUtf8(), shopRoleName(owner.database, RoleKind::Login, userID).toUtf8(),
                                textArray(rights)});
        }
    }
}

void carryShopLogins(PostgresConnection& conn, const Settings& from, const Settings& to, const ShopGrants& grants)
{
    const QString fromSystem = from.systemSchema.toLower();
    const QString toSystem = to.systemSchema.toLower();
    const auto hasLogins = [&conn](const QString& schema) {
        return !conn.catalogueRows("SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                   "WHERE n.nspname = $1 AND c.relname = $2",
                                   {schema.toUtf8(), QByteArray(kLoginsTable)})
                    .isEmpty();
    };
    if (!hasLogins(fromSystem) || !hasLogins(toSystem)) { return; }
    const QByteArray logins = quotedIdentifier(toSystem) + "." + kLoginsTable;
    const QString users = SchemaTables(conn, to).find(ShopDatabase::System, grants.usersTable);
    const QString idColumn = users.isEmpty() ? QString() : columnOf(conn, toSystem, users, grants.usersIdColumn);
    const QByteArray hasUser = idColumn.isEmpty()
                                   ? QByteArray("false")
                                   : "EXISTS (SELECT 1 FROM " + quotedIdentifier(toSystem) + "." + quotedIdentifier(users)
                                         + " u WHERE lower(u." + quotedIdentifier(idColumn) + "::text) = l.account)";
    conn.runNative(("DO " + dollarQuoted(" DECLARE r record; BEGIN\n"
                                         "  INSERT INTO " + logins + " (account, rolename) SELECT account, rolename FROM "
                                         + quotedIdentifier(fromSystem) + "." + kLoginsTable
                                         + " ON CONFLICT DO NOTHING;\n"
                                           "  FOR r IN SELECT l.account, l.rolename FROM " + logins + " l WHERE NOT "
                                         + hasUser + " LOOP\n"
                                           "    EXECUTE format('DROP ROLE IF EXISTS %I', r.rolename);\n"
                                           "    DELETE FROM " + logins + " WHERE account = r.account;\n"
                                           "  END LOOP;\n"
                                           "END "))
                       .constData());}

void setShopLogin(Database& system, const QString& userID, const QString& password, const QStringList& rights,
                  bool canLogOn)
{
    PostgresConnection& conn = connectionOf(system);
    const Settings& settings = conn.settings();
    const QString login = shopRoleName(settings.database, RoleKind::Login, userID);
    // No password given: an empty text, which keeps the login's.
    const QByteArray verifier = password.isEmpty() ? QByteArray() : conn.passwordVerifier(login, password);
    const QByteArray call = "SELECT " + quotedIdentifier(settings.systemSchema.toLower()) + "." + kSetLogin
                            + "($1, $2, NULLIF($3, ''), $4::text[], $5::boolean)";
    conn.catalogueRows(call.constData(), {userID.toUtf8(), login.toUtf8(), verifier, textArray(rights),
                                          canLogOn ? QByteArray("true") : QByteArray("false")});
}

void dropShopLogin(Database& system, const QString& userID)
{
    PostgresConnection& conn = connectionOf(system);
    const QByteArray call =
        "SELECT " + quotedIdentifier(conn.settings().systemSchema.toLower()) + "." + kDropLogin + "($1)";
    conn.catalogueRows(call.constData(), {userID.toUtf8()});
}

QStringList loginSessions(Database& system, const QString& userID)
{
    PostgresConnection& conn = connectionOf(system);
    const QString login = shopRoleName(conn.settings().database, RoleKind::Login, userID);
    // Every connection's name is told to everyone: the program's name their
    // workstation, another program's its own.
    QStringList names;
    for (const QStringList& row : conn.catalogueRows(
             "SELECT coalesce(application_name, '') FROM pg_catalog.pg_stat_activity WHERE usename = $1 "
             "AND pid <> pg_backend_pid() ORDER BY backend_start NULLS LAST, pid",
             {login.toUtf8()})) {
        QString name = row.value(0);
        if (name.startsWith(QLatin1String("Quenzar "))) { name = name.mid(8); }
        if (name.isEmpty()) { name = QStringLiteral("another program"); }
        if (!names.contains(name)) { names << name; }
    }
    return names;
}

ShopOwner shopOwner(Database& system)
{
    PostgresConnection& conn = connectionOf(system);
    const QList<QStringList> rows = conn.catalogueRows(
        "SELECT pg_get_userbyid(d.datdba)::text, (r.rolsuper OR pg_has_role(current_user, d.datdba, 'USAGE'))::text "
        "FROM pg_database d JOIN pg_roles r ON r.rolname = current_user WHERE d.datname = current_database()",
        {});
    if (rows.isEmpty()) { raise(Err::InvalidOperation); }
    return {rows.value(0).value(0), rows.value(0).value(1) == QLatin1String("true")};
}

Settings personalSettings(const Settings& shop, const QString& userID, const QString& password)
{
    Settings settings = shop;
    settings.role = shopRoleName(shop.database, RoleKind::Login, userID);
    settings.password = password;
    // The person's password is typed at each logon and held in memory only;
    // a password file would be read for the role when none was typed.
    return settings;
}

} // namespace dao::server
