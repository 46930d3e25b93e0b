#include "maintenance/ServerTools.h"

#include "core/PrivateFiles.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/ServerLogon.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <algorithm>

namespace maintenance::servertools {

namespace {

const QString kToolSource = QStringLiteral("Quenzar");
const QString kSystemFolders = QStringLiteral("/usr/lib/postgresql/");
constexpr const char* kPrograms[] = {"pg_dump", "pg_restore", "psql"};

// The system's folders of PostgreSQL versions, the newest first.
QList<std::pair<int, QString>> systemVersions()
{
    QList<std::pair<int, QString>> versions;
    const QDir root(kSystemFolders);
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const int major = name.toInt(&number);
        if (number) { versions.append({major, root.filePath(name) + QStringLiteral("/bin/")}); }
    }
    std::sort(versions.begin(), versions.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    return versions;
}

bool hasAll(const QString& folder)
{
    return std::all_of(std::begin(kPrograms), std::end(kPrograms), [&](const char* name) {
        return QFileInfo(folder + QLatin1String(name)).isExecutable();
    });
}

} // namespace

QString ClientPrograms::program(const char* name) const
{
    if (folder.isEmpty()) { return QStandardPaths::findExecutable(QLatin1String(name)); }
    return folder + QLatin1String(name);
}

int programVersion(const QString& program)
{
    if (program.isEmpty()) { return 0; }
    // Asked once per program file: an update of the programs is a new file.
    static QHash<QString, std::pair<QDateTime, int>> known;
    const QFileInfo file(program);
    const auto it = known.constFind(file.canonicalFilePath());
    if (it != known.cend() && it->first == file.lastModified()) { return it->second; }
    QProcess p;
    p.start(program, {QStringLiteral("--version")});
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished();
        return 0;
    }
    // "pg_dump (PostgreSQL) 15.18 (Debian 15.18-0+deb12u1)"
    static const QRegularExpression version(QStringLiteral("\\(PostgreSQL\\)\\s+(\\d+)"));
    const int major = version.match(QString::fromLocal8Bit(p.readAllStandardOutput())).captured(1).toInt();
    known.insert(file.canonicalFilePath(), {file.lastModified(), major});
    return major;
}

ClientPrograms findClientPrograms(int serverMajor, const QStringList& folders)
{
    QList<ClientPrograms> candidates;
    for (const QString& folder : folders) { candidates.append({folder, 0}); }
    // The server's own version first, then the newest.
    const auto versions = systemVersions();
    for (const auto& [major, folder] : versions) {
        if (major == serverMajor) { candidates.append({folder, 0}); }
    }
    for (const auto& [major, folder] : versions) {
        if (major != serverMajor) { candidates.append({folder, 0}); }
    }
    candidates.append({QString(), 0});

    QStringList found;
    for (ClientPrograms& candidate : candidates) {
        if (!candidate.folder.isEmpty() && !hasAll(candidate.folder)) { continue; }
        if (candidate.folder.isEmpty()
            && std::any_of(std::begin(kPrograms), std::end(kPrograms),
                           [](const char* name) { return QStandardPaths::findExecutable(QLatin1String(name)).isEmpty(); })) {
            continue;
        }
        candidate.major = programVersion(candidate.program("pg_dump"));
        if (candidate.major >= serverMajor) { return candidate; }
        found << QStringLiteral("%1 (version %2)").arg(candidate.program("pg_dump")).arg(candidate.major);
    }
    QString text = QStringLiteral("PostgreSQL's pg_dump, pg_restore and psql of version %1 or later were not found; "
                                  "the shop's server runs version %1. Install its client programs "
                                  "(Debian: postgresql-client-%1).")
                       .arg(serverMajor);
    if (!found.isEmpty()) { text += QStringLiteral(" Found only: ") + found.join(QStringLiteral(", ")) + u'.'; }
    throw AppError(RuntimeError::FileNotFound, kToolSource, text);
}

namespace {

// The user's runtime folder (in memory, the user's alone, emptied when the
// user logs out) where the system has one: a secret written there never
// reaches a disk, nor outlives the session when the program is killed.
QString privateBase()
{
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) { return QDir::tempPath(); }
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

} // namespace

ServerRun::ServerRun(const dao::server::Settings& settings, const QString& purpose)
    : m_work(std::make_unique<QTemporaryDir>(privateBase() + QStringLiteral("/quenzar-server-XXXXXX")))
{
    // Made for this user alone (mode 700).
    if (!m_work->isValid()) {
        throw AppError(RuntimeError::PermissionDenied, kToolSource,
                       QStringLiteral("No private work folder could be made in '%1'.").arg(privateBase()));
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only what this run sets reaches libpq.
    for (const QString& key : env.keys()) {
        if (key.startsWith(QLatin1String("PG"))) { env.remove(key); }
    }
    env.insert(QStringLiteral("PGHOST"), settings.host);
    env.insert(QStringLiteral("PGPORT"), QString::number(settings.port));
    env.insert(QStringLiteral("PGDATABASE"), settings.database);
    env.insert(QStringLiteral("PGUSER"), settings.role);
    env.insert(QStringLiteral("PGSSLMODE"), settings.sslMode);
    if (!settings.sslRootCert.isEmpty()) { env.insert(QStringLiteral("PGSSLROOTCERT"), settings.sslRootCert); }
    env.insert(QStringLiteral("PGAPPNAME"), dao::server::connectionName() + u' ' + purpose);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("15"));
    env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c client_min_messages=warning"));
    if (!settings.password.isEmpty()) {
        // The secret for this run alone: any server, any database, this role.
        const QString passFile = workFolder() + QStringLiteral("pgpass");
        PrivateFiles::writeOwnerOnlyFile(passFile, "*:*:*:" + dao::server::passFileField(settings.role) + ':'
                                                       + dao::server::passFileField(settings.password) + '\n');
        env.insert(QStringLiteral("PGPASSFILE"), passFile);
    } else if (!settings.passFile.isEmpty()) {
        env.insert(QStringLiteral("PGPASSFILE"), settings.passFile);
    }
    m_environment = env;
}

ServerRun::~ServerRun() = default;

QString ServerRun::workFolder() const
{
    return m_work->path() + u'/';
}

QString failureLines(const QByteArray& errorChannel)
{
    static const QRegularExpression failure(QStringLiteral("\\b(error|fatal|detail|hint)\\b\\s*:"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QStringList lines = QString::fromUtf8(errorChannel).split(u'\n', Qt::SkipEmptyParts);
    QStringList kept;
    for (const QString& line : lines) {
        if (failure.match(line).hasMatch()) { kept << line.trimmed(); }
    }
    if (kept.isEmpty()) { kept = lines.mid(std::max<qsizetype>(0, lines.size() - 5)); }
    return kept.join(u'\n');
}

ProgramResult runProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                         const std::function<void(const QByteArray& line)>& onLine, QByteArray* output)
{
    QProcess p;
    p.setProcessEnvironment(environment);
    if (!output) { p.setStandardOutputFile(QProcess::nullDevice()); }
    p.start(program, arguments);
    ProgramResult result;
    if (!p.waitForStarted(30000)) {
        result.errors = QStringLiteral("%1 could not be started: %2").arg(program, p.errorString());
        return result;
    }
    QByteArray errors;
    QByteArray pending;
    const auto readErrors = [&] {
        const QByteArray more = p.readAllStandardError();
        errors += more;
        pending += more;
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            if (onLine) { onLine(pending.left(end)); }
            pending.remove(0, end + 1);
        }
    };
    while (!p.waitForFinished(100)) {
        if (p.state() == QProcess::NotRunning) { break; }
        readErrors();
        if (output) { *output += p.readAllStandardOutput(); }
    }
    readErrors();
    if (output) { *output += p.readAllStandardOutput(); }
    result.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!result.ok) {
        result.errors = failureLines(errors);
        if (result.errors.isEmpty()) {
            result.errors = p.exitStatus() == QProcess::NormalExit
                                ? QStringLiteral("%1 ended with code %2.").arg(QFileInfo(program).fileName()).arg(p.exitCode())
                                : QStringLiteral("%1 was stopped.").arg(QFileInfo(program).fileName());
        }
    }
    return result;
}

} // namespace maintenance::servertools
