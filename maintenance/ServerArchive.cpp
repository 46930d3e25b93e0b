#include "maintenance/ServerArchive.h"

#include "core/FileFunctions.h"
#include "core/PrivateFiles.h"
#include "core/ServerRoster.h"
#include "maintenance/FileInUse.h"
#include "maintenance/RestoreJournal.h"
#include "maintenance/ServerTools.h"
#include "platform/dao/ChangeMarks.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/ServerQuoting.h"
#include "platform/dao/postgres/ServerRoles.h"
#include "schema/NewShop.h"
#include "schema/ShopGrants.h"
#include "schema/UpgradeSteps.h"
#include "platform/runtime/AppError.h"
#include "platform/zip/ZipArchive.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryFile>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace maintenance {

using namespace servertools;

namespace {

const QString kArchiveSource = QStringLiteral("Quenzar");
constexpr long kArchiveCallFailed = 3146;

[[noreturn]] void archiveCallFailed(const QString& text)
{
    throw AppError(kArchiveCallFailed, QStringLiteral("ODBC"), text);
}

[[noreturn]] void archiveDamaged(const QString& text)
{
    throw AppError(ziparchive::ArchiveDamaged, kArchiveSource, text);
}

// The shop's three schemas by the settings, as the server names them.
QStringList shopSchemas(const dao::server::Settings& settings)
{
    QStringList schemas;
    for (const QString& schema : {settings.dataSchema, settings.systemSchema, settings.contractsSchema}) {
        if (!dao::server::isPlainName(schema)) {
            archiveCallFailed(QStringLiteral("'%1' is not a name the shop's schemas can have.").arg(schema));
        }
        schemas << schema.toLower();
    }
    return schemas;
}

// What the work needs to know of the server before it begins.
struct ServerFacts {
    int major = 0;
    QStringList present;  // the shop's schemas the server has
    int tables = 0;       // their tables
};

ServerFacts serverFacts(const dao::server::Settings& settings, const QStringList& schemas)
{
    ServerCall server(settings);
    ServerFacts facts;
    facts.major = server.serverMajor();
    const QList<QStringList> present =
        server.rows("SELECT n.nspname::text, (SELECT count(*) FROM pg_catalog.pg_class c "
                    "WHERE c.relnamespace = n.oid AND c.relkind IN ('r', 'p')) "
                    "FROM pg_catalog.pg_namespace n WHERE n.nspname = ANY ($1::text[])",
                    {"{" + schemas.join(u',').toUtf8() + "}"});
    for (const QStringList& row : present) {
        facts.present << row[0];
        facts.tables += row[1].toInt();
    }
    return facts;
}

// The number of lines that tell one table's rows done.
int countLines(const QByteArray& line, const char* marker)
{
    return line.contains(marker) ? 1 : 0;
}

// A file's contents and then its folder's entry of it on the disk.
void syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        if (fd >= 0) { ::close(fd); }
        throw AppError(RuntimeError::PermissionDenied, kArchiveSource,
                       QStringLiteral("The archive '%1' could not be written to the disk: %2")
                           .arg(path, QString::fromLocal8Bit(std::strerror(error))));
    }
    ::close(fd);
}

// An archive's list of entries (pg_restore --list) into `list`: code 0
// when pg_restore reads it as an archive that holds `schemas`.
ziparchive::TestResult readList(const ClientPrograms& programs, const ServerRun& run, const QString& archive,
                                const QStringList& schemas, QByteArray* list)
{
    ziparchive::TestResult tested;
    const ProgramResult listed =
        runProgram(programs.program("pg_restore"), {QStringLiteral("--list"), archive}, run.environment(), {}, list);
    if (!listed.ok) {
        tested.code = 1;
        tested.reason = QStringLiteral("The archive '%1' did not read back whole; it is not a backup of a shop's server "
                                       "that pg_restore can read:\n%2")
                            .arg(archive, listed.errors);
        return tested;
    }
    const QStringList held = archiveSchemas(*list);
    for (const QString& schema : schemas) {
        if (!held.contains(schema)) {
            tested.code = 2;
            tested.reason = QStringLiteral("The archive '%1' holds the schemas %2; this shop's are %3.")
                                .arg(archive, held.isEmpty() ? QStringLiteral("(none)") : held.join(QStringLiteral(", ")),
                                     schemas.join(QStringLiteral(", ")));
            return tested;
        }
    }
    return tested;
}

// Reads an archive back: its list of entries, then every entry in full.
// Code 0 when it reads whole and holds `schemas`.
ziparchive::TestResult readBack(const ClientPrograms& programs, const ServerRun& run, const QString& archive,
                                const QStringList& schemas, const std::function<void(int done)>& tableDone)
{
    QByteArray list;
    ziparchive::TestResult tested = readList(programs, run, archive, schemas, &list);
    if (!tested.ok()) { return tested; }
    int done = 0;
    const ProgramResult whole = runProgram(
        programs.program("pg_restore"), {QStringLiteral("--verbose"), QStringLiteral("--file=/dev/null"), archive},
        run.environment(), [&](const QByteArray& line) {
            done += countLines(line, "processing data for table");
            if (tableDone) { tableDone(done); }
        });
    if (!whole.ok) {
        tested.code = 3;
        tested.reason = QStringLiteral("The archive '%1' did not read back whole:\n%2").arg(archive, whole.errors);
    }
    return tested;
}

QString quoted(const QString& plainName)
{
    return u'"' + plainName + u'"';
}

QString holdsForeign(const QString& archive, const QString& what)
{
    return QStringLiteral("The archive '%1' holds %2, which is no part of a shop's data as this program keeps it; "
                          "nothing was restored and the shop's data is as it was.")
        .arg(archive, what);
}

// What the shop's schemas hold once built from the program's catalogue, by
// the shop's schema names: "schema.table" with its columns, "schema.function"
// and "schema.table trigger".
struct BuiltShop {
    QHash<QString, QSet<QString>> columns;
    QSet<QString> functions;
    QSet<QString> triggers;
};

BuiltShop builtShop(ServerCall& server, const QStringList& built, const QStringList& schemas)
{
    const QByteArray names = "{" + built.join(u',').toUtf8() + "}";
    const auto shopName = [&](const QString& schema) { return schemas.value(built.indexOf(schema)); };
    BuiltShop shop;
    for (const QStringList& row :
         server.rows("SELECT n.nspname::text, c.relname::text, a.attname::text FROM pg_catalog.pg_class c "
                     "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                     "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                     "AND a.attgenerated = '' WHERE n.nspname = ANY ($1::text[]) AND c.relkind IN ('r', 'p')",
                     {names})) {
        shop.columns[shopName(row[0]) + u'.' + row[1]].insert(row[2]);
    }
    for (const QStringList& row :
         server.rows("SELECT n.nspname::text, p.proname::text FROM pg_catalog.pg_proc p "
                     "JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = ANY ($1::text[])",
                     {names})) {
        shop.functions.insert(shopName(row[0]) + u'.' + row[1]);
    }
    for (const QStringList& row :
         server.rows("SELECT n.nspname::text, c.relname::text, t.tgname::text FROM pg_catalog.pg_trigger t "
                     "JOIN pg_catalog.pg_class c ON c.oid = t.tgrelid JOIN pg_catalog.pg_namespace n "
                     "ON n.oid = c.relnamespace WHERE NOT t.tgisinternal AND n.nspname = ANY ($1::text[])",
                     {names})) {
        shop.triggers.insert(shopName(row[0]) + u'.' + row[1] + u' ' + row[2]);
    }
    return shop;
}

// Tables of the engine layer that hold definitions, not the shop's rows: the
// catalogue of tables, fields, indexes and relations and the version stamp
// are those of the schemas just built, the registry of the shop's logins the
// server's own.
bool isLayerDefinitionTable(const QString& table)
{
    static const QStringList tables{QStringLiteral("qz_tables"),    QStringLiteral("qz_fields"),
                                    QStringLiteral("qz_indexes"),   QStringLiteral("qz_relations"),
                                    QStringLiteral("qz_relation_fields"), QStringLiteral("qz_stamp"),
                                    QLatin1String(dao::server::shopLoginsTable())};
    return tables.contains(table);
}

// The first object of the archive that is no part of the shop's data as
// the program keeps it, described ("the function shop_data.qz_x()"); empty
// when there is none. Without `shop` (the schemas not built yet), only what
// no shop holds at all. None of an archive's definitions ever runs: the
// shop's tables, their keys, indexes, defaults and sequences, the stored
// queries' views and the grants and policies are the program's own, made
// again; so these are let through. Anything else that can run (a function
// or trigger the program does not make, a schema, a table of its own, a
// type, an extension...) is refused.
QString foreignEntry(const QList<ArchiveEntry>& entries, const QStringList& schemas, const BuiltShop* shop)
{
    static const QStringList remade{QStringLiteral("INDEX"),         QStringLiteral("CONSTRAINT"),
                                    QStringLiteral("FK CONSTRAINT"), QStringLiteral("SEQUENCE"),
                                    QStringLiteral("SEQUENCE OWNED BY"), QStringLiteral("SEQUENCE SET"),
                                    QStringLiteral("DEFAULT"),       QStringLiteral("COMMENT"),
                                    QStringLiteral("ACL"),           QStringLiteral("ROW SECURITY"),
                                    QStringLiteral("POLICY"),        QStringLiteral("VIEW")};
    for (const ArchiveEntry& entry : entries) {
        const QString object = entry.schema == QLatin1String("-") ? entry.name : entry.schema + u'.' + entry.name;
        const QString what = QStringLiteral("the %1 %2").arg(entry.type.toLower(), object);
        if (entry.type == QLatin1String("SCHEMA")) {
            if (!schemas.contains(entry.name)) { return what; }
            continue;
        }
        if (entry.schema != QLatin1String("-") && !schemas.contains(entry.schema)) { return what; }
        if (remade.contains(entry.type)) { continue; }
        if (entry.type == QLatin1String("TABLE") || entry.type == QLatin1String("TABLE DATA")) {
            // The registry of logins is the only table a shop's schemas have
            // beside those the program builds; its rows are never taken.
            if (shop && !shop->columns.contains(object) && !isLayerDefinitionTable(entry.name)) {
                return QStringLiteral("the table %1").arg(object);
            }
            continue;
        }
        if (entry.type == QLatin1String("FUNCTION")) {
            const QString name = entry.name.section(u'(', 0, 0);
            if (shop && !shop->functions.contains(entry.schema + u'.' + name)
                && !dao::server::shopFunctionNames().contains(name)) {
                return what;
            }
            continue;
        }
        if (entry.type == QLatin1String("TRIGGER")) {
            if (shop && !shop->triggers.contains(object)) {
                return QStringLiteral("the trigger %1 on %2.%3")
                    .arg(entry.name.section(u' ', -1), entry.schema, entry.name.section(u' ', 0, -2));
            }
            continue;
        }
        return what;
    }
    return {};
}

// pg_restore's script, a line at a time, as it writes it.
class ScriptLines {
public:
    explicit ScriptLines(QProcess& process) : m_process(process) {}

    // The next line without its end; false at the end of the script.
    bool next(QByteArray& line)
    {
        for (;;) {
            const qsizetype end = m_buffer.indexOf('\n', m_from);
            if (end >= 0) {
                line = m_buffer.mid(m_from, end - m_from);
                m_from = end + 1;
                if (m_from >= (1 << 20)) {
                    m_buffer.remove(0, m_from);
                    m_from = 0;
                }
                return true;
            }
            if (!more()) {
                if (m_from >= m_buffer.size()) { return false; }
                line = m_buffer.mid(m_from);
                m_from = m_buffer.size();
                return true;
            }
        }
    }
    const QByteArray& errors() const { return m_errors; }

private:
    bool more()
    {
        for (;;) {
            m_errors += m_process.readAllStandardError();
            const QByteArray piece = m_process.read(1 << 20);
            if (!piece.isEmpty()) {
                m_buffer += piece;
                return true;
            }
            if (m_process.state() == QProcess::NotRunning) { return false; }
            m_process.waitForReadyRead(100);
        }
    }

    QProcess& m_process;
    QByteArray m_buffer;
    qsizetype m_from = 0;
    QByteArray m_errors;
};

// A name as pg_dump writes it, plain or in double quotes, read from `at` on.
bool readName(const QByteArray& text, qsizetype& at, QString& name)
{
    QByteArray out;
    if (at < text.size() && text[at] == '"') {
        for (++at; at < text.size(); ++at) {
            if (text[at] != '"') {
                out += text[at];
            } else if (at + 1 < text.size() && text[at + 1] == '"') {
                out += '"';
                ++at;
            } else {
                ++at;
                name = QString::fromUtf8(out);
                return !out.isEmpty();
            }
        }
        return false;
    }
    while (at < text.size()
           && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_' || text[at] == '$'
               || static_cast<unsigned char>(text[at]) >= 0x80)) {
        out += text[at++];
    }
    name = QString::fromUtf8(out);
    return !out.isEmpty();
}

bool readWord(const QByteArray& text, qsizetype& at, const char* word)
{
    if (!text.mid(at).startsWith(word)) { return false; }
    at += qstrlen(word);
    return true;
}

// One copy of the archive's script as its line states it ("COPY
// schema.table (a, b) FROM stdin;"), the names read, never run.
struct ScriptCopy {
    QString schema;
    QString table;
    QStringList columns;

    QString object() const { return schema + u'.' + table; }
};

// The copy a line of the script begins; false for a line that begins none.
bool readCopy(const QByteArray& line, ScriptCopy& copy)
{
    if (!line.startsWith("COPY ")) { return false; }
    qsizetype at = 5;
    copy = ScriptCopy();
    bool read = readName(line, at, copy.schema) && readWord(line, at, ".") && readName(line, at, copy.table)
                && readWord(line, at, " (");
    while (read) {
        QString column;
        read = readName(line, at, column);
        copy.columns << column;
        if (read && readWord(line, at, ") FROM stdin;") && at == line.size()) { return true; }
        read = read && readWord(line, at, ", ");
    }
    return false;
}

// The lines of the script that only set up its session or tell what
// follows: comments, settings, and the guard pg_restore writes around it.
bool isScriptSetting(const QByteArray& line)
{
    return line.isEmpty() || line.startsWith("--") || line.startsWith("SET ")
           || line.startsWith("SELECT pg_catalog.set_config(") || line.startsWith("\\restrict ")
           || line.startsWith("\\unrestrict ");
}

// The script of the rows of the archive's entries that a list names, as
// pg_restore writes it (--data-only), read as it is written: each copy of
// a table's rows, and besides them only the script's settings and comments.
// A statement of another kind refuses the archive, naming it; no line of
// the script ever runs. The test and the restore read an archive through
// it alike.
class RowScript {
public:
    RowScript(const ClientPrograms& programs, const ServerRun& run, const QString& listFile, const QString& archive)
        : m_archive(archive), m_lines(m_process)
    {
        m_process.setProcessEnvironment(run.environment());
        m_process.start(programs.program("pg_restore"), {QStringLiteral("--data-only"), QStringLiteral("--use-list=") + listFile,
                                                         QStringLiteral("--file=-"), archive});
        if (!m_process.waitForStarted(30000)) { archiveCallFailed(QStringLiteral("PostgreSQL's pg_restore could not be started.")); }
    }
    ~RowScript()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    RowScript(const RowScript&) = delete;
    RowScript& operator=(const RowScript&) = delete;

    // The next copy of the script; false at the script's end.
    bool nextCopy(ScriptCopy& copy)
    {
        QByteArray line;
        while (m_lines.next(line)) {
            if (readCopy(line, copy)) {
                m_inCopy = true;
                return true;
            }
            if (!isScriptSetting(line)) { refuse(line); }
        }
        return false;
    }

    // The rows of the copy begun last, each with its line end, added to
    // `piece` until it holds about a megabyte, each counted in `rows`;
    // false when there were none left. A script that ends within a copy is
    // one not read whole (whole()).
    bool rows(QByteArray& piece, qint64& rows)
    {
        QByteArray row;
        while (m_inCopy && piece.size() < (1 << 20)) {
            if (!m_lines.next(row)) {
                m_inCopy = false;
                m_cut = true;
            } else if (row == "\\.") {
                m_inCopy = false;
            } else {
                piece += row;
                piece += '\n';
                ++rows;
            }
        }
        return !piece.isEmpty();
    }

    // Whether pg_restore read the archive to its end; what it said when not.
    bool whole(QString* errors)
    {
        m_process.waitForFinished(-1);
        const bool ok = !m_cut && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
        if (!ok) { *errors = failureLines(m_lines.errors() + m_process.readAllStandardError()); }
        return ok;
    }

private:
    [[noreturn]] void refuse(const QByteArray& line)
    {
        // "INSERT INTO schema.table [(a, b)] VALUES (...);": pg_dump's
        // --inserts and --column-inserts.
        qsizetype at = 12;
        ScriptCopy insert;
        if (line.startsWith("INSERT INTO ") && readName(line, at, insert.schema) && readWord(line, at, ".")
            && readName(line, at, insert.table)) {
            archiveDamaged(QStringLiteral("The archive '%1' holds the rows of the table %2 as INSERT statements (as "
                                          "pg_dump writes them with --inserts or --column-inserts); this program "
                                          "restores rows as its own backup writes them, as copies of each table. "
                                          "Nothing was restored and the shop's data is as it was.")
                               .arg(m_archive, insert.object()));
        }
        archiveDamaged(holdsForeign(m_archive, QStringLiteral("the statement \"%1\"").arg(QString::fromUtf8(line.left(200)))));
    }

    QString m_archive;
    QProcess m_process;
    ScriptLines m_lines;
    bool m_inCopy = false;
    bool m_cut = false;
};

// The entries of an archive whose rows a restore takes: the tables' rows,
// but those of the layer's own definitions (which are the schemas' just
// built) and of the registry of the shop's logins (the server's as it stands).
QList<ArchiveEntry> rowEntries(const QList<ArchiveEntry>& entries)
{
    QList<ArchiveEntry> rows;
    for (const ArchiveEntry& entry : entries) {
        if (entry.type == QLatin1String("TABLE DATA") && !isLayerDefinitionTable(entry.name)) { rows << entry; }
    }
    return rows;
}

// The tables of stored queries: the program's own come from its catalogue,
// the archive's others are added to them.
bool isStoredQueryTable(const QString& table)
{
    return table == QLatin1String("qz_querydefs") || table == QLatin1String("qz_query_parameters");
}

// Where a restore puts the rows of one table of the archive.
struct CopyTarget {
    QByteArray table;     // a table of the schemas built, or a temporary one
    QString shown;        // the table by the shop's schema, as a box names it
};

// Every table holds the rows the archive holds for it, counted on the
// server after the copies: one that holds more or fewer refuses the restore,
// naming it.
void checkCounts(ServerCall& server, const QString& archive, const QList<CopyTarget>& targets, const QList<qint64>& counts)
{
    QList<CopyTarget> tables;
    QList<qint64> expected;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        const auto known = std::find_if(tables.cbegin(), tables.cend(),
                                        [&](const CopyTarget& t) { return t.table == targets[i].table; });
        if (known == tables.cend()) {
            tables << targets[i];
            expected << counts[i];
        } else {
            expected[known - tables.cbegin()] += counts[i];
        }
    }
    if (tables.isEmpty()) { return; }
    QByteArrayList counting;
    for (qsizetype i = 0; i < tables.size(); ++i) {
        counting << "SELECT " + QByteArray::number(i) + ", count(*) FROM " + tables[i].table;
    }
    for (const QStringList& row : server.rows(counting.join(" UNION ALL "))) {
        const qsizetype i = row.value(0).toLongLong();
        const qint64 held = row.value(1).toLongLong();
        if (held != expected.value(i)) {
            archiveDamaged(QStringLiteral("The archive '%1' holds %2 rows of the table %3, and the shop's server holds %4 "
                                          "of them after copying them; nothing was restored and the shop's data is as it "
                                          "was.")
                               .arg(archive, QString::number(expected.value(i)), tables.value(i).shown,
                                    QString::number(held)));
        }
    }
}

// Refuses the rows of another version of the shop's data: the program's
// tables were built at its own.
QByteArray restoredVersionCheck(const QString& systemSchema)
{
    const QByteArray version = QByteArray::number(schema::kSystemDBVersion);
    return "DO $qz$ DECLARE v integer; BEGIN\n"
           "  IF pg_catalog.to_regclass(pg_catalog.format('%I.dbversion', '" + systemSchema.toUtf8() + "')) IS NOT NULL THEN\n"
           "    EXECUTE pg_catalog.format('SELECT max(dbversion) FROM %I.dbversion', '" + systemSchema.toUtf8() + "') INTO v;\n"
           "    IF v IS NOT NULL AND v <> " + version + " THEN\n"
           "      RAISE EXCEPTION 'The archive holds the shop''s data of version %; this program restores that of "
           "version " + version + ".', v;\n"
           "    END IF;\n"
           "  END IF;\nEND $qz$;\n";
}

// Each counter of the restored tables (an identity or serial column) set
// past the highest number its column holds.
QByteArray sequencesAfterRows(const QStringList& schemas)
{
    QByteArray names;
    for (qsizetype i = 0; i < schemas.size(); ++i) { names += (i ? ", '" : "'") + schemas[i].toUtf8() + "'"; }
    return "DO $qz$ DECLARE r record; BEGIN\n"
           "  FOR r IN SELECT n.nspname, c.relname, a.attname, pg_catalog.pg_get_serial_sequence(\n"
           "      pg_catalog.format('%I.%I', n.nspname, c.relname), a.attname) AS seq\n"
           "    FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace\n"
           "    JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped\n"
           "    WHERE n.nspname IN (" + names + ") AND c.relkind IN ('r', 'p') LOOP\n"
           "    IF r.seq IS NOT NULL THEN\n"
           "      EXECUTE pg_catalog.format('SELECT pg_catalog.setval(%L, coalesce((SELECT max(%I) FROM %I.%I), 0) + 1, "
           "false)', r.seq, r.attname, r.nspname, r.relname);\n"
           "    END IF;\n"
           "  END LOOP;\nEND $qz$;\n";
}

} // namespace

QList<ArchiveEntry> archiveEntries(const QByteArray& list)
{
    // Kinds of entries whose name is more than one word, longest first.
    static const QStringList kinds{
        QStringLiteral("MATERIALIZED VIEW DATA"), QStringLiteral("SEQUENCE OWNED BY"), QStringLiteral("MATERIALIZED VIEW"),
        QStringLiteral("TABLE DATA"), QStringLiteral("SEQUENCE SET"), QStringLiteral("FK CONSTRAINT"),
        QStringLiteral("CHECK CONSTRAINT"), QStringLiteral("ROW SECURITY"), QStringLiteral("DEFAULT ACL"),
        QStringLiteral("EVENT TRIGGER"), QStringLiteral("FOREIGN TABLE"), QStringLiteral("FOREIGN DATA WRAPPER"),
        QStringLiteral("USER MAPPING"), QStringLiteral("LARGE OBJECT"), QStringLiteral("BLOB DATA"),
        QStringLiteral("SHELL TYPE"), QStringLiteral("INDEX ATTACH"), QStringLiteral("TABLE ATTACH"),
        QStringLiteral("PROCEDURAL LANGUAGE"), QStringLiteral("OPERATOR CLASS"), QStringLiteral("OPERATOR FAMILY"),
        QStringLiteral("PUBLICATION TABLE"), QStringLiteral("TEXT SEARCH")};
    static const QRegularExpression entry(QStringLiteral("^\\d+; \\d+ \\d+ (.+)$"));
    QList<ArchiveEntry> entries;
    for (const QByteArray& raw : list.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const QRegularExpressionMatch match = entry.match(line);
        if (!match.hasMatch()) { continue; }
        const QString rest = match.captured(1);
        ArchiveEntry e;
        e.line = line;
        e.type = rest.section(u' ', 0, 0);
        for (const QString& kind : kinds) {
            if (rest.startsWith(kind + u' ')) {
                e.type = kind;
                break;
            }
        }
        // The schema, the name (which may hold blanks) and the owner.
        const QStringList words = rest.mid(e.type.size() + 1).split(u' ');
        e.schema = words.value(0);
        e.name = words.mid(1, qMax<qsizetype>(1, words.size() - 2)).join(u' ');
        entries << e;
    }
    return entries;
}

std::unique_ptr<dao::server::PostgresConnection> holdShopAlone(const dao::server::Settings& settings)
{
    auto lock = dao::server::PostgresConnection::lockShop(settings, shopServer::kNewShopLock, 0);
    if (!lock) {
        dao::raiseWith(dao::Err::RecordLocked,
                       QStringLiteral("Another workstation is restoring the shop's data in the database \"%1\", moving a "
                                      "data folder to the shop's server or making a new shop's data there. Wait until it "
                                      "has finished, then try again.")
                           .arg(settings.database));
    }
    lock->catalogueRows("SELECT pg_catalog.set_config('application_name', $1, false)", {ServerRoster::unlistedName()});
    return lock;
}

QStringList shopSchemaNames(const dao::server::Settings& settings)
{
    return shopSchemas(settings);
}

SchemaSwap schemaSwap(const QStringList& schemas, const QString& ending)
{
    SchemaSwap swap;
    // Other workstations are refused before; one that came since is waited
    // for briefly (it may be one leaving), then refused.
    swap.setAside = QByteArray("DO $qz$ BEGIN\n"
                               "  FOR i IN 1..20 LOOP\n"
                               "    PERFORM pg_catalog.pg_stat_clear_snapshot();\n"
                               "    EXIT WHEN NOT EXISTS (")
                    + ServerRoster::connectionsQuery()
                    + ");\n"
                      "    PERFORM pg_catalog.pg_sleep(0.1);\n"
                      "  END LOOP;\n"
                      "  PERFORM pg_catalog.pg_stat_clear_snapshot();\n"
                      "  IF EXISTS ("
                    + ServerRoster::connectionsQuery()
                    + ") THEN\n"
                      "    RAISE EXCEPTION 'Another workstation connected to the shop''s database while the work began.';\n"
                      "  END IF;\n"
                      "END $qz$;\n";
    QByteArray drops;
    for (qsizetype i = 0; i < schemas.size(); ++i) {
        const QString aside = QStringLiteral("qzold_%1_%2").arg(i).arg(ending);
        swap.setAside += ("ALTER SCHEMA " + quoted(schemas[i]) + " RENAME TO " + quoted(aside) + ";\n").toUtf8();
        drops += ("DROP SCHEMA " + quoted(aside) + " CASCADE;\n").toUtf8();
    }
    QByteArray names;
    for (qsizetype i = 0; i < schemas.size(); ++i) { names += (i ? ", '" : "'") + schemas[i].toUtf8() + "'"; }
    const QByteArray checks = "DO $qz$ BEGIN\n  IF (SELECT count(*) FROM pg_catalog.pg_namespace WHERE nspname IN (" + names
                              + ")) <> " + QByteArray::number(schemas.size())
                              + " THEN\n    RAISE EXCEPTION 'The new data did not make every schema of the shop.';\n"
                                "  END IF;\nEND $qz$;\n";
    // The planner's figures of the new tables, which neither an archive nor
    // a copy carries, in the same transaction: the shop works at its usual
    // speed from the first query on.
    const QByteArray analyse = "DO $qz$ DECLARE t record; BEGIN\n"
                               "  FOR t IN SELECT n.nspname, c.relname FROM pg_catalog.pg_class c "
                               "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname IN ("
                               + names
                               + ") AND c.relkind IN ('r', 'p', 'm') LOOP\n"
                                 "    EXECUTE format('ANALYZE %I.%I', t.nspname, t.relname);\n"
                                 "  END LOOP;\nEND $qz$;\n";
    swap.finish = checks + drops + analyse;
    return swap;
}

QStringList archiveSchemas(const QByteArray& list)
{
    // "6; 2615 16385 SCHEMA - quenzar_data qzowner"
    static const QRegularExpression schema(QStringLiteral("^\\d+; \\d+ \\d+ SCHEMA - (\\S+) "),
                                           QRegularExpression::MultilineOption);
    QStringList names;
    auto it = schema.globalMatch(QString::fromUtf8(list));
    while (it.hasNext()) { names << it.next().captured(1); }
    return names;
}

void BackupShopServer(const dao::server::Settings& settings, const QString& archivePath, const ArchiveProgress& progress)
{
    const QFileInfo target(archivePath);
    const QDir folder = target.absoluteDir();
    if (!folder.exists()) {
        throw AppError(RuntimeError::PathNotFound, kArchiveSource, QStringLiteral("Path not found: '%1'.").arg(folder.path()));
    }
    const QStringList schemas = shopSchemas(settings);
    const ServerFacts facts = serverFacts(settings, schemas);
    for (const QString& schema : schemas) {
        if (!facts.present.contains(schema)) {
            archiveCallFailed(QStringLiteral("The shop's server %1 has no schema '%2': no shop's data is kept there under the "
                                      "names of the settings.")
                           .arg(settings.describe(), schema));
        }
    }
    const ClientPrograms programs = findClientPrograms(facts.major);
    ServerRun run(settings, QStringLiteral("backup"));

    // Under another name until it has read back whole; private to its owner.
    // The folder is held meanwhile: a start or another backup removes a half
    // archive left there only while no backup writes one.
    rememberArchiveFolder(archivePath);
    const ziparchive::ArchiveFolderHold hold(folder.path());
    QTemporaryFile partial(ziparchive::partNamePattern(target.absoluteFilePath()));
    if (!partial.open()) {
        throw AppError(RuntimeError::PermissionDenied, kArchiveSource,
                       QStringLiteral("The archive cannot be written in '%1': %2").arg(folder.path(), partial.errorString()));
    }
    partial.close();
    const QString partialPath = partial.fileName();

    // Progress: each table dumped, then each table read back.
    const qint64 total = qMax(1, facts.tables) * 2;
    int dumped = 0;
    QStringList arguments{QStringLiteral("--format=custom"), QStringLiteral("--verbose"), QStringLiteral("--no-password"),
                          QStringLiteral("--lock-wait-timeout=60000"), QStringLiteral("--file=") + partialPath};
    for (const QString& schema : schemas) { arguments << QStringLiteral("--schema=") + schema; }
    const ProgramResult dump = runProgram(programs.program("pg_dump"), arguments, run.environment(),
                                          [&](const QByteArray& line) {
                                              dumped += countLines(line, "dumping contents of table");
                                              if (progress) { progress(qMin<qint64>(dumped, total / 2), total); }
                                          });
    if (!dump.ok) {
        archiveCallFailed(QStringLiteral("pg_dump could not back up the shop's server %1:\n%2").arg(settings.describe(), dump.errors));
    }
    archiveStep(QStringLiteral("server archive written"));

    const ziparchive::TestResult tested =
        readBack(programs, run, partialPath, schemas, [&](int done) {
            if (progress) { progress(qMin<qint64>(total / 2 + done, total), total); }
        });
    if (!tested.ok()) { archiveDamaged(tested.reason); }

    syncFile(partialPath);
    if (::rename(QFile::encodeName(partialPath).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        const int error = errno;
        throw AppError(RuntimeError::PermissionDenied, kArchiveSource,
                       QStringLiteral("The archive '%1' could not be written: %2")
                           .arg(archivePath, QString::fromLocal8Bit(std::strerror(error))));
    }
    partial.setAutoRemove(false);
    funcFile::SyncToDisk(folder.path());
    if (progress) { progress(total, total); }
}

ServerRestore::ServerRestore(dao::server::Settings settings, QString archivePath)
    : m_settings(std::move(settings)), m_archivePath(std::move(archivePath))
{
}

ServerRestore::~ServerRestore()
{
    dropBuilt();
}

void ServerRestore::dropBuilt() noexcept
{
    if (m_built) { shopServer::dropBuiltSchemas(shopServer::buildSettings(m_settings, QLatin1String(shopServer::kRestorePrefix))); }
    m_built = false;
    m_tested = false;
    m_lock.reset();
}

ziparchive::TestResult ServerRestore::test(const ArchiveProgress& progress)
{
    const QStringList schemas = shopSchemas(m_settings);
    // A test again begins anew.
    dropBuilt();
    ziparchive::TestResult tested;
    if (!QFileInfo(m_archivePath).isFile()) {
        tested.code = 1;
        tested.reason = QStringLiteral("File not found: '%1'.").arg(m_archivePath);
        return tested;
    }
    const ServerFacts facts = serverFacts(m_settings, schemas);
    const ClientPrograms programs = findClientPrograms(facts.major);
    ServerRun run(m_settings, QStringLiteral("restore"));

    QByteArray list;
    tested = readList(programs, run, m_archivePath, schemas, &list);
    if (!tested.ok()) { return tested; }
    const QList<ArchiveEntry> entries = archiveEntries(list);
    const QList<ArchiveEntry> rows = rowEntries(entries);
    m_tables = int(rows.size());
    QByteArray rowList;
    for (const ArchiveEntry& entry : rows) { rowList += entry.line.toUtf8() + '\n'; }
    const QString listFile = run.workFolder() + QStringLiteral("rows.list");
    PrivateFiles::writeOwnerOnlyFile(listFile, rowList);

    // Read twice, each time through the same script: first whole, as it
    // stands, before anything is made; then into the shop's schemas built
    // beside the shop's from the program's catalogue, where every table must
    // hold the rows the archive holds for it. What passes both, the restore
    // only puts in the shop's place.
    const qint64 total = 2 * qint64(m_tables) + shopServer::kNewShopStages + 1;
    const auto tell = [&](qint64 done) {
        if (progress) { progress(qMin(done, total), total); }
    };
    try {
        if (const QString foreign = foreignEntry(entries, schemas, nullptr); !foreign.isEmpty()) {
            archiveDamaged(holdsForeign(m_archivePath, foreign));
        }
        RowScript script(programs, run, listFile, m_archivePath);
        ScriptCopy copy;
        QSet<QString> copied;
        while (script.nextCopy(copy)) {
            QByteArray piece;
            qint64 count = 0;
            while (script.rows(piece, count)) { piece.clear(); }
            copied.insert(copy.object());
            tell(copied.size());
        }
        QString errors;
        if (!script.whole(&errors)) {
            archiveDamaged(QStringLiteral("The archive '%1' did not read back whole:\n%2").arg(m_archivePath, errors));
        }
        for (const ArchiveEntry& entry : rows) {
            if (!copied.contains(entry.schema + u'.' + entry.name)) {
                archiveDamaged(QStringLiteral("The archive '%1' holds no copy of the rows of the table %2.%3; nothing was "
                                              "restored and the shop's data is as it was.")
                                   .arg(m_archivePath, entry.schema, entry.name));
            }
        }

        m_lock = holdShopAlone(m_settings);
        const dao::server::Settings build = shopServer::buildSettings(m_settings, QLatin1String(shopServer::kRestorePrefix));
        m_built = true;
        shopServer::buildShopSchemas(build, QString(), [&](const QString&, int done, int) { tell(m_tables + done); });
        loadRows(programs, run, entries, listFile,
                 [&](int done) { tell(m_tables + shopServer::kNewShopStages + done); });
        // The stored queries' views, each reading as the person who reads
        // it, and none reaching past the shop's data.
        shopServer::remakeShopViews(build);
        const QStringList outside = dao::server::PostgresConnection(build, dao::server::ShopDatabase::System).viewsReadingOutside();
        if (!outside.isEmpty()) {
            archiveDamaged(QStringLiteral("The archive '%1' holds %2, outside the shop's data; nothing was restored and the "
                                          "shop's data is as it was.")
                               .arg(m_archivePath, outside.join(QStringLiteral("; "))));
        }
        // The listings' indexes go with the tables into their place.
        schema::makeOwnersIndexes(build);
    } catch (const AppError& error) {
        dropBuilt();
        if (error.number() != ziparchive::ArchiveDamaged || error.source() != kArchiveSource) { throw; }
        tested.code = 3;
        tested.reason = error.description();
        return tested;
    } catch (...) {
        dropBuilt();
        throw;
    }
    m_tested = true;
    tell(total);
    return tested;
}

void ServerRestore::loadRows(const ClientPrograms& programs, const ServerRun& run, const QList<ArchiveEntry>& entries,
                             const QString& listFile, const std::function<void(int done)>& copied)
{
    const QStringList schemas = shopSchemas(m_settings);
    const QStringList built = shopSchemas(shopServer::buildSettings(m_settings, QLatin1String(shopServer::kRestorePrefix)));
    ServerCall server(m_settings, QStringLiteral("restore"));
    const BuiltShop shop = builtShop(server, built, schemas);
    if (const QString foreign = foreignEntry(entries, schemas, &shop); !foreign.isEmpty()) {
        archiveDamaged(holdsForeign(m_archivePath, foreign));
    }
    const auto builtTable = [&](const QString& schema, const QString& table) {
        return server.identifier(built.value(schemas.indexOf(schema))) + '.' + server.identifier(table);
    };
    // The stored queries of the archive first go into tables of their own.
    const auto storedQueries = [&](const QString& schema, const QString& table) {
        return server.identifier(QStringLiteral("qz_restored_%1_%2").arg(QString::number(schemas.indexOf(schema)), table));
    };

    // The new shop's rows make way for the archive's.
    QByteArray prologue = dao::serverUnmarkedWritesStatement() + QByteArray(";\n");
    QByteArrayList emptied;
    for (const ArchiveEntry& entry : rowEntries(entries)) {
        if (!schemas.contains(entry.schema)) { continue; }
        if (isStoredQueryTable(entry.name)) {
            prologue += "CREATE TEMPORARY TABLE " + storedQueries(entry.schema, entry.name) + " (LIKE "
                        + builtTable(entry.schema, entry.name) + ") ON COMMIT DROP;\n";
        } else {
            emptied << builtTable(entry.schema, entry.name);
        }
    }
    if (!emptied.isEmpty()) { prologue += "TRUNCATE TABLE " + emptied.join(", ") + " CASCADE;\n"; }

    try {
        server.rows("BEGIN");
        server.rows(prologue);
        archiveStep(QStringLiteral("server script streaming"));
        RowScript script(programs, run, listFile, m_archivePath);
        // Only the rows of a copy go to the server, under a statement of
        // this program's own naming a table and columns it made.
        QList<CopyTarget> targets;
        QList<qint64> counts;
        ScriptCopy copy;
        while (script.nextCopy(copy)) {
            const auto columns = shop.columns.constFind(copy.object());
            if (columns == shop.columns.constEnd()) {
                archiveDamaged(holdsForeign(m_archivePath, QStringLiteral("the table %1").arg(copy.object())));
            }
            QByteArrayList names;
            for (const QString& column : copy.columns) {
                if (!columns->contains(column)) {
                    archiveDamaged(holdsForeign(
                        m_archivePath, QStringLiteral("the column %1 of the table %2").arg(column, copy.object())));
                }
                names << server.identifier(column);
            }
            const CopyTarget target{isStoredQueryTable(copy.table) ? storedQueries(copy.schema, copy.table)
                                                                    : builtTable(copy.schema, copy.table),
                                    copy.object()};
            qint64 rows = 0;
            server.copyIn("COPY " + target.table + " (" + names.join(", ") + ") FROM STDIN",
                          [&](QByteArray& piece) { return script.rows(piece, rows); });
            targets << target;
            counts << rows;
            if (copied) { copied(int(targets.size())); }
        }
        QString errors;
        if (!script.whole(&errors)) {
            archiveDamaged(QStringLiteral("The archive '%1' was not read to its end; nothing was restored and the shop's "
                                          "data is as it was:\n%2")
                               .arg(m_archivePath, errors));
        }
        checkCounts(server, m_archivePath, targets, counts);

        // The program's own stored queries are those of its catalogue, just
        // built; the archive's others join them.
        QByteArray queries;
        for (qsizetype i = 0; i < schemas.size(); ++i) {
            const QByteArray definitions = builtTable(schemas[i], QStringLiteral("qz_querydefs"));
            for (const ArchiveEntry& entry : rowEntries(entries)) {
                if (entry.schema != schemas[i] || entry.name != QLatin1String("qz_query_parameters")) { continue; }
                queries += "INSERT INTO " + builtTable(schemas[i], entry.name) + " SELECT * FROM "
                           + storedQueries(schemas[i], entry.name) + " p WHERE NOT EXISTS (SELECT 1 FROM " + definitions
                           + " q WHERE q.name = p.query);\n";
            }
            for (const ArchiveEntry& entry : rowEntries(entries)) {
                if (entry.schema != schemas[i] || entry.name != QLatin1String("qz_querydefs")) { continue; }
                queries += "INSERT INTO " + definitions + " SELECT * FROM " + storedQueries(schemas[i], entry.name)
                           + " t WHERE NOT EXISTS (SELECT 1 FROM " + definitions + " q WHERE q.name = t.name);\n";
            }
        }
        server.rows(queries + restoredVersionCheck(built[1]) + sequencesAfterRows(built));
        server.rows("COMMIT");
    } catch (const AppError& error) {
        if (error.number() != kArchiveCallFailed || error.source() != QLatin1String("ODBC")) { throw; }
        archiveCallFailed(QStringLiteral("The shop's server %1 refused the restore; nothing was restored and the shop's "
                                         "data is as it was:\n%2")
                              .arg(m_settings.describe(), error.description()));
    }
}

void ServerRestore::restore(const ArchiveProgress& progress)
{
    const QStringList schemas = shopSchemas(m_settings);
    // Nobody may be working on the data that is replaced.
    refuseWhileServerConnected(m_settings);
    if (!m_tested) {
        const ziparchive::TestResult tested = test(progress);
        if (!tested.ok()) { archiveDamaged(tested.reason); }
    }
    if (serverFacts(m_settings, schemas).present.size() < schemas.size()) {
        // A database that holds no shop yet: empty schemas to set aside.
        dao::server::PostgresConnection::prepareShopDatabase(m_settings);
    }
    const QStringList built = shopSchemas(shopServer::buildSettings(m_settings, QLatin1String(shopServer::kRestorePrefix)));

    // The built schemas take the shop's place, and the people's roles,
    // grants, masked views, policies and logins are made for the rows
    // restored, in one transaction: the shop has the archive's data with
    // its people's rights over it, or its data as it was.
    dao::server::PostgresConnection swapConn(m_settings, dao::server::ShopDatabase::System);
    // No roster lists it: the swap refuses every other connection.
    swapConn.catalogueRows("SELECT pg_catalog.set_config('application_name', $1, false)", {ServerRoster::unlistedName()});
    const QString ending = QString::number(QRandomGenerator::system()->generate64(), 36);
    const SchemaSwap swap = schemaSwap(schemas, ending);
    QByteArray script = swap.setAside;
    for (qsizetype i = 0; i < schemas.size(); ++i) {
        script += "ALTER SCHEMA " + dao::server::quotedIdentifier(built[i]) + " RENAME TO "
                  + dao::server::quotedIdentifier(schemas[i]) + ";\n";
    }
    // The registry of the shop's logins is the server's as it stands.
    script += "ALTER TABLE IF EXISTS " + dao::server::quotedIdentifier(QStringLiteral("qzold_1_") + ending) + '.'
              + dao::server::shopLoginsTable() + " SET SCHEMA " + dao::server::quotedIdentifier(schemas[1]) + ";\n";
    script += swap.finish;
    swapConn.runNative("BEGIN");
    try {
        swapConn.runNative(script.constData());
        archiveStep(QStringLiteral("server schemas swapped"));
        schema::establishShopRoles(swapConn, m_settings);
        swapConn.runNative("COMMIT");
    } catch (const AppError& error) {
        try {
            swapConn.runNative("ROLLBACK");
        } catch (const AppError&) {
            // The first failure is the one to report; the connection's end
            // rolls the transaction back as well.
        }
        if (error.source() != QLatin1String("ODBC") && error.source() != QLatin1String("DAO.Database")) { throw; }
        archiveCallFailed(QStringLiteral("The shop's server %1 refused the restore; nothing was restored and the shop's "
                                         "data is as it was:\n%2")
                              .arg(m_settings.describe(), error.description()));
    }
    // The built schemas are the shop's now.
    m_built = false;
    m_tested = false;
    m_lock.reset();
    if (progress) { progress(1, 1); }
}

} // namespace maintenance
