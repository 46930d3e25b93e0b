#include "platform/dao/Workspace.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/ServerSettings.h"
#include "platform/dao/TransactionLevels.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <exception>

namespace dao {

Workspace::Workspace(QString name, QString user, int type, WorkgroupPlace workgroup)
    : m_name(std::move(name)), m_user(std::move(user)), m_type(type), m_workgroup(std::move(workgroup))
{
}

Workspace::~Workspace()
{
    // Releasing the workspace leaves its databases to their owners, but an open
    // transaction cannot outlive it.
    while (!m_levels.empty()) {
        try {
            Rollback();
        } catch (const std::exception& error) {
            detail::logRollbackFailure(error);
        }
    }
}

std::shared_ptr<Database> Workspace::OpenDatabase(const QString& path, bool exclusive, bool readOnly, const QString&)
{
    Q_UNUSED(exclusive);
    auto db = Database::open(path, readOnly);
    m_databases.push_back(db);
    return db;
}

std::shared_ptr<Database> Workspace::OpenServerDatabase(const server::Settings& settings, server::ShopDatabase which)
{
    auto db = Database::openServer(settings, which);
    m_databases.push_back(db);
    return db;
}

std::shared_ptr<Database> Workspace::CreateDatabase(const QString& path)
{
    if (QFileInfo::exists(path)) { raise(Err::DatabaseExists); }
    auto db = Database::open(path, false, true);
    m_databases.push_back(db);
    return db;
}

QList<std::shared_ptr<Database>> Workspace::Databases() const
{
    QList<std::shared_ptr<Database>> open;
    for (const auto& weak : m_databases) {
        if (auto db = weak.lock(); db && db->isOpen()) { open.append(db); }
    }
    return open;
}

void Workspace::BeginTrans()
{
    std::vector<Joined> joined;
    std::vector<std::shared_ptr<Database>> started;
    try {
        for (const auto& db : Databases()) {
            db->beginSavepoint();
            started.push_back(db);
            joined.push_back({db, db->levels()->serial()});
        }
    } catch (...) {
        // The level that could not begin is the error; the ones begun go again.
        for (const auto& db : started) {
            try {
                db->rollbackSavepoint();
            } catch (const std::exception& error) {
                detail::logRollbackFailure(error);
            }
        }
        throw;
    }
    m_levels.push_back(std::move(joined));
}

void Workspace::CommitTrans()
{
    if (m_levels.empty()) { raise(Err::NoTransaction); }
    // A database whose transaction went whole meanwhile: nothing is committed,
    // and the level stays for its rollback.
    for (const Joined& joined : m_levels.back()) {
        const auto db = joined.db.lock();
        if (db && db->isOpen() && db->levels()->serial() != joined.serial) {
            raiseWith(Err::NoTransaction, QStringLiteral("The transaction of %1 was rolled back whole: %2")
                                              .arg(db->Name(), db->levels()->lostBecause()));
        }
    }
    const auto level = std::move(m_levels.back());
    m_levels.pop_back();
    for (const Joined& joined : level) {
        if (auto db = joined.db.lock(); db && db->isOpen()) { db->releaseSavepoint(); }
    }
}

void Workspace::Rollback()
{
    if (m_levels.empty()) { raise(Err::NoTransaction); }
    const auto level = std::move(m_levels.back());
    m_levels.pop_back();
    // Every database's level goes back, also after one that failed; the
    // first failure is raised.
    std::exception_ptr failed;
    for (const Joined& joined : level) {
        const auto db = joined.db.lock();
        // A database whose transaction went whole already has nothing left to roll back.
        if (!db || !db->isOpen() || db->levels()->serial() != joined.serial) { continue; }
        try {
            db->rollbackSavepoint();
        } catch (...) {
            if (!failed) { failed = std::current_exception(); }
        }
    }
    if (failed) { std::rethrow_exception(failed); }
}

void Workspace::Close()
{
    while (!m_levels.empty()) { Rollback(); }
    for (const auto& db : Databases()) { db->Close(); }
    m_databases.clear();
}

} // namespace dao
