#include "platform/dao/Workspace.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace dao {

Workspace::Workspace(QString name, QString user, int type, QString workgroupPath)
    : m_name(std::move(name)), m_user(std::move(user)), m_type(type), m_workgroup(std::move(workgroupPath))
{
}

Workspace::~Workspace()
{
    // Releasing the workspace leaves its databases to their owners, but an open
    // transaction cannot outlive it.
    while (!m_levels.empty()) {
        try { Rollback(); } catch (const AppError&) { m_levels.clear(); }
    }
}

std::shared_ptr<Database> Workspace::OpenDatabase(const QString& path, bool exclusive, bool readOnly, const QString&)
{
    Q_UNUSED(exclusive);
    auto db = Database::open(path, readOnly);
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
    std::vector<std::weak_ptr<Database>> joined;
    std::vector<std::shared_ptr<Database>> started;
    try {
        for (const auto& db : Databases()) {
            db->beginSavepoint();
            started.push_back(db);
            joined.push_back(db);
        }
    } catch (...) {
        for (const auto& db : started) { db->rollbackSavepoint(); }
        throw;
    }
    m_levels.push_back(std::move(joined));
}

void Workspace::CommitTrans()
{
    if (m_levels.empty()) { raise(Err::NoTransaction); }
    const auto level = std::move(m_levels.back());
    m_levels.pop_back();
    for (const auto& weak : level) {
        if (auto db = weak.lock(); db && db->isOpen()) { db->releaseSavepoint(); }
    }
}

void Workspace::Rollback()
{
    if (m_levels.empty()) { raise(Err::NoTransaction); }
    const auto level = std::move(m_levels.back());
    m_levels.pop_back();
    for (const auto& weak : level) {
        if (auto db = weak.lock(); db && db->isOpen()) { db->rollbackSavepoint(); }
    }
}

void Workspace::Close()
{
    while (!m_levels.empty()) { Rollback(); }
    for (const auto& db : Databases()) { db->Close(); }
    m_databases.clear();
}

} // namespace dao
