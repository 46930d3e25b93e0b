#include "tests/maintenance/ArchiveFolders.h"

#include "platform/runtime/AppError.h"

#include "tests/support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <algorithm>
#include <sqlite3.h>

namespace {

// The roster and the restore lock belong to the programs running, not to the data.
bool isProgramsFolder(const QString& relative)
{
    return relative == QLatin1String(".roster") || relative == QLatin1String(".restore")
        || relative.startsWith(QLatin1String(".roster/")) || relative.startsWith(QLatin1String(".restore/"));
}

} // namespace

std::optional<AppError> errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AppError& error) {
        return error;
    }
    return std::nullopt;
}

QMap<QString, QByteArray> contentsOf(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        if (isProgramsFolder(relative)) { continue; }
        files.insert(relative, readBytes(path));
    }
    return files;
}

QStringList entriesOf(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    names.erase(std::remove_if(names.begin(), names.end(), isProgramsFolder), names.end());
    return names;
}

Session::Session(const QString& path)
{
    sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(m_db, 5000);
}

Session::~Session()
{
    sqlite3_close_v2(m_db);
}

bool Session::exec(const char* sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

qint64 Session::count(const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
    const qint64 n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return n;
}
