#include "maintenance/ServerArchive.h"

#include "core/FileFunctions.h"
#include "core/PrivateFiles.h"
#include "core/ServerRoster.h"
#include "maintenance/FileInUse.h"
#include "maintenance/RestoreJournal.h"
#include "maintenance/ServerTools.h"
#include "platform/runtime/AppError.h"
#include "platform/zip/ZipArchive.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryFile>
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

// Reads an archive back: its list of entries, then every entry in full.
// Code 0 when it reads whole and holds `schemas`.
ziparchive::TestResult readBack(const ClientPrograms& programs, const ServerRun& run, const QString& archive,
                                const QStringList& schemas, int* tables,
                                const std::function<void(int done)>& tableDone)
{
    ziparchive::TestResult tested;
    QByteArray list;
    const ProgramResult listed =
        runProgram(programs.program("pg_restore"), {QStringLiteral("--list"), archive}, run.environment(), {}, &list);
    if (!listed.ok) {
        tested.code = 1;
        tested.reason = QStringLiteral("The archive '%1' did not read back whole; it is not a backup of a shop's server "
                                       "that pg_restore can read:\n%2")
                            .arg(archive, listed.errors);
        return tested;
    }
    const QStringList held = archiveSchemas(list);
    for (const QString& schema : schemas) {
        if (!held.contains(schema)) {
            tested.code = 2;
            tested.reason = QStringLiteral("The archive '%1' holds the schemas %2; this shop's are %3.")
                                .arg(archive, held.isEmpty() ? QStringLiteral("(none)") : held.join(QStringLiteral(", ")),
                                     schemas.join(QStringLiteral(", ")));
            return tested;
        }
    }
    static const QRegularExpression data(QStringLiteral("^\\d+; \\d+ \\d+ TABLE DATA "), QRegularExpression::MultilineOption);
    if (tables) {
        *tables = 0;
        auto it = data.globalMatch(QString::fromUtf8(list));
        while (it.hasNext()) {
            it.next();
            ++*tables;
        }
    }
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

} // namespace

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
        readBack(programs, run, partialPath, schemas, nullptr, [&](int done) {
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

ziparchive::TestResult ServerRestore::test(const ArchiveProgress& progress)
{
    const QStringList schemas = shopSchemas(m_settings);
    ziparchive::TestResult tested;
    if (!QFileInfo(m_archivePath).isFile()) {
        tested.code = 1;
        tested.reason = QStringLiteral("File not found: '%1'.").arg(m_archivePath);
        return tested;
    }
    const ServerFacts facts = serverFacts(m_settings, schemas);
    const ClientPrograms programs = findClientPrograms(facts.major);
    ServerRun run(m_settings, QStringLiteral("restore"));
    tested = readBack(programs, run, m_archivePath, schemas, &m_tables, [&](int done) {
        if (progress) { progress(qMin(done, m_tables), qMax(1, m_tables)); }
    });
    m_tested = tested.ok();
    return tested;
}

void ServerRestore::restore(const ArchiveProgress& progress)
{
    const QStringList schemas = shopSchemas(m_settings);
    if (!m_tested) {
        const ziparchive::TestResult tested = test();
        if (!tested.ok()) { archiveDamaged(tested.reason); }
    }
    // Nobody may be working on the data that is replaced.
    refuseWhileServerConnected(m_settings);
    ServerFacts facts = serverFacts(m_settings, schemas);
    if (facts.present.size() < schemas.size()) {
        // A database that holds no shop yet: the case-blind text type and
        // the engine's functions the schemas' tables use, and empty schemas.
        dao::server::PostgresConnection::prepareShopDatabase(m_settings);
        facts = serverFacts(m_settings, schemas);
    }
    const ClientPrograms programs = findClientPrograms(facts.major);
    ServerRun run(m_settings, QStringLiteral("restore"));

    // Names no archive can know: the schemas set aside, and the mark that
    // the archive's script was read to its end.
    const QString ending = QString::number(QRandomGenerator::system()->generate64(), 36);
    const QString whole = QStringLiteral("qz_whole_") + ending;
    const SchemaSwap swap = schemaSwap(schemas, ending);
    const QByteArray& prologue = swap.setAside;
    // Only an archive's script read to its end sets the mark; without it
    // the transaction fails here and nothing of it stays.
    const QByteArray epilogue = "\\if :{?" + whole.toUtf8() + "}\n" + swap.finish
                                + "\\else\nDO $qz$ BEGIN RAISE EXCEPTION 'The archive''s script was not read to its end.'; "
                                  "END $qz$;\n\\endif\n";
    const QString prologueFile = run.workFolder() + QStringLiteral("prologue.sql");
    const QString epilogueFile = run.workFolder() + QStringLiteral("epilogue.sql");
    PrivateFiles::writeOwnerOnlyFile(prologueFile, prologue);
    PrivateFiles::writeOwnerOnlyFile(epilogueFile, epilogue);

    QProcess psql;
    psql.setProcessEnvironment(run.environment());
    psql.setStandardOutputFile(QProcess::nullDevice());
    psql.start(programs.program("psql"),
               {QStringLiteral("--no-psqlrc"), QStringLiteral("--quiet"), QStringLiteral("--no-password"),
                QStringLiteral("--set=ON_ERROR_STOP=1"), QStringLiteral("--single-transaction"),
                QStringLiteral("--file=") + prologueFile, QStringLiteral("--file=-"), QStringLiteral("--file=") + epilogueFile});
    QProcess script;
    script.setProcessEnvironment(run.environment());
    script.start(programs.program("pg_restore"), {QStringLiteral("--no-owner"), QStringLiteral("--file=-"), m_archivePath});
    if (!psql.waitForStarted(30000) || !script.waitForStarted(30000)) {
        script.kill();
        psql.kill();
        script.waitForFinished();
        psql.waitForFinished();
        archiveCallFailed(QStringLiteral("PostgreSQL's psql or pg_restore could not be started."));
    }

    // The script goes to psql as pg_restore writes it, a few megabytes
    // ahead at most; progress by the tables whose rows have begun.
    constexpr qint64 kAhead = 4 << 20;
    int copies = 0;
    bool first = true;
    bool scriptRead = false;
    QByteArray scriptErrors;
    try {
        while (psql.state() == QProcess::Running) {
            if (script.bytesAvailable() == 0) {
                if (script.state() == QProcess::NotRunning) {
                    scriptRead = true;
                    break;
                }
                script.waitForReadyRead(100);
                scriptErrors += script.readAllStandardError();
                continue;
            }
            const QByteArray piece = script.read(1 << 20);
            copies += int(piece.count("\nCOPY "));
            psql.write(piece);
            while (psql.bytesToWrite() > kAhead && psql.state() == QProcess::Running) { psql.waitForBytesWritten(100); }
            if (first) {
                first = false;
                archiveStep(QStringLiteral("server script streaming"));
            }
            if (progress) { progress(qMin(copies, m_tables), qMax(1, m_tables)); }
        }
    } catch (...) {
        // Without the mark psql's transaction fails: the data stays as it was.
        script.kill();
        script.waitForFinished();
        psql.closeWriteChannel();
        psql.waitForFinished(-1);
        throw;
    }
    scriptErrors += script.readAllStandardError();
    const bool scriptOk = scriptRead && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
    if (!scriptRead) {
        script.kill();
        script.waitForFinished();
    }
    if (scriptOk) { psql.write("\n\\set " + whole.toUtf8() + " 1\n"); }
    psql.closeWriteChannel();
    while (psql.state() != QProcess::NotRunning) {
        psql.waitForFinished(100);
        if (progress) { progress(qMin(copies, m_tables), qMax(1, m_tables)); }
    }
    const bool psqlOk = psql.exitStatus() == QProcess::NormalExit && psql.exitCode() == 0;
    const QString psqlErrors = failureLines(psql.readAllStandardError());
    if (psqlOk && scriptOk) {
        if (progress) { progress(qMax(1, m_tables), qMax(1, m_tables)); }
        return;
    }
    if (!scriptOk && scriptRead) {
        archiveDamaged(QStringLiteral("The archive '%1' was not read to its end; nothing was restored and the shop's data "
                                      "is as it was:\n%2")
                           .arg(m_archivePath, failureLines(scriptErrors)));
    }
    archiveCallFailed(QStringLiteral("The shop's server %1 refused the restore; nothing was restored and the shop's data is as it "
                              "was:\n%2")
                   .arg(m_settings.describe(), psqlErrors));
}

} // namespace maintenance
