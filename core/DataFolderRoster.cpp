#include "core/DataFolderRoster.h"

#include "core/FileLock.h"
#include "core/PrivateFiles.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSysInfo>
#include <QtCore/QThread>
#include <QtCore/QUuid>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kEntrySuffix = QStringLiteral(".entry");
const QString kPendingPrefix = QStringLiteral("pending-");
constexpr long kCannotWrite = 3051;

// The account the program runs under, as the system names it.
QString loginName()
{
    if (const struct passwd* account = ::getpwuid(::geteuid())) { return QString::fromLocal8Bit(account->pw_name); }
    return QString::number(::geteuid());
}

QByteArray encode(const RosterEntry& entry)
{
    QJsonObject object;
    object.insert(QStringLiteral("workstation"), entry.workstation);
    object.insert(QStringLiteral("login"), entry.loginName);
    object.insert(QStringLiteral("user"), entry.programUser);
    object.insert(QStringLiteral("started"), entry.started.toString(Qt::ISODateWithMs));
    object.insert(QStringLiteral("pid"), entry.processId);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<RosterEntry> decode(const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject()) { return std::nullopt; }
    const QJsonObject object = document.object();
    RosterEntry entry;
    entry.workstation = object.value(QStringLiteral("workstation")).toString();
    entry.loginName = object.value(QStringLiteral("login")).toString();
    entry.programUser = object.value(QStringLiteral("user")).toString();
    entry.started = QDateTime::fromString(object.value(QStringLiteral("started")).toString(), Qt::ISODateWithMs);
    entry.processId = object.value(QStringLiteral("pid")).toInteger();
    return entry;
}

QByteArray readAll(int fd)
{
    QByteArray bytes;
    char buffer[1024];
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n <= 0) { break; }
        bytes.append(buffer, static_cast<qsizetype>(n));
        offset += n;
    }
    return bytes;
}

// An entry of a live program. Its program rewrites it in place once, at the
// login; a read that meets the rewrite half-way is read again.
std::optional<RosterEntry> readLiveEntry(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) { return std::nullopt; }
    std::optional<RosterEntry> entry;
    for (int attempt = 0; attempt < 5 && !entry; ++attempt) {
        if (attempt > 0) { QThread::msleep(10); }
        entry = decode(readAll(fd));
    }
    ::close(fd);
    return entry;
}

// Removes the entry of a program that has ended, unless the name has meanwhile
// been given to another file.
void removeStale(const QString& path)
{
    const auto lock = FileLock::tryLock(path, FileLock::Kind::Exclusive);
    if (!lock) { return; }
    struct stat held {};
    struct stat named {};
    const QByteArray name = QFile::encodeName(path);
    if (::fstat(lock->descriptor(), &held) == 0 && ::stat(name.constData(), &named) == 0
        && held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
        ::unlink(name.constData());
    }
}

} // namespace

RosterRegistration::RosterRegistration(QString path, std::unique_ptr<FileLock> lock, RosterEntry entry)
    : m_path(std::move(path)), m_lock(std::move(lock)), m_entry(std::move(entry))
{
}

RosterRegistration::~RosterRegistration()
{
    ::unlink(QFile::encodeName(m_path).constData());
}

void RosterRegistration::setProgramUser(const QString& user)
{
    if (m_entry.programUser == user) { return; }
    m_entry.programUser = user;
    write();
}

void RosterRegistration::write()
{
    const QByteArray bytes = encode(m_entry);
    const int fd = m_lock->descriptor();
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, bytes.constData(), static_cast<size_t>(bytes.size()), 0) != bytes.size()) {
        throw AppError(kCannotWrite, QStringLiteral("Quenzar"),
                       QStringLiteral("The roster entry '%1' could not be written: %2")
                           .arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
    }
}

QString DataFolderRoster::rosterFolder(const QString& dataPath)
{
    return dataPath + QStringLiteral(".roster/");
}

std::unique_ptr<RosterRegistration> DataFolderRoster::registerProgram(const QString& dataPath,
                                                                                  const QString& programUser)
{
    const QString folder = rosterFolder(dataPath);
    if (!QFileInfo(folder).isDir()) {
        // The roster belongs to the folder's group, so that every account of the
        // shop can register and read it.
        PrivateFiles::makePrivateFolder(folder, PrivateFiles::groupOf(dataPath));
    }
    RosterEntry entry;
    entry.workstation = QSysInfo::machineHostName();
    entry.loginName = loginName();
    entry.programUser = programUser;
    entry.started = QDateTime::currentDateTime();
    entry.processId = QCoreApplication::applicationPid();

    // Written and locked under a name the roster does not read, then given its
    // name: a reader never meets an entry that is not yet locked.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString pending = folder + kPendingPrefix + id;
    const QString path = folder + id + kEntrySuffix;
    std::unique_ptr<FileLock> lock = FileLock::tryLock(pending);
    if (!lock) {
        throw AppError(kCannotWrite, QStringLiteral("Quenzar"),
                       QStringLiteral("The roster entry '%1' could not be locked.").arg(pending));
    }
    std::unique_ptr<RosterRegistration> registration(new RosterRegistration(path, std::move(lock), entry));
    try {
        registration->write();
    } catch (...) {
        ::unlink(QFile::encodeName(pending).constData());
        throw;
    }
    if (::rename(QFile::encodeName(pending).constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(QFile::encodeName(pending).constData());
        throw AppError(kCannotWrite, QStringLiteral("Quenzar"),
                       QStringLiteral("The roster entry '%1' could not be written: %2")
                           .arg(path, QString::fromLocal8Bit(std::strerror(error))));
    }
    return registration;
}

QList<RosterEntry> DataFolderRoster::entries(const QString& dataPath)
{
    const QDir folder(rosterFolder(dataPath));
    QList<RosterEntry> result;
    if (!folder.exists()) { return result; }
    // Half-made entries of programs killed while they registered.
    for (const QString& name : folder.entryList({kPendingPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
        const QString path = folder.filePath(name);
        if (!FileLock::isHeld(path)) { removeStale(path); }
    }
    const QStringList names = folder.entryList({QLatin1Char('*') + kEntrySuffix}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        if (!FileLock::isHeld(path)) {
            removeStale(path);
            continue;
        }
        if (auto entry = readLiveEntry(path)) { result.append(*entry); }
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const RosterEntry& a, const RosterEntry& b) { return a.started < b.started; });
    return result;
}

QString DataFolderRoster::describe(const QList<RosterEntry>& entries)
{
    QStringList lines;
    for (const RosterEntry& e : entries) {
        const QString who = e.programUser.isEmpty() ? e.loginName : e.loginName + QStringLiteral(", ") + e.programUser;
        // A server that does not tell when a connection began gives no start.
        lines << (e.started.isValid() ? QStringLiteral("%1 (%2) since %3")
                                            .arg(e.workstation, who, e.started.toString(QStringLiteral("MM/dd/yyyy hh:mm")))
                                      : QStringLiteral("%1 (%2)").arg(e.workstation, who));
    }
    return lines.join(QLatin1Char('\n'));
}
