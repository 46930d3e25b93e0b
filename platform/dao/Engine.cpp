#include "platform/dao/Engine.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Workgroup.h"
#include "platform/dao/Workspace.h"


namespace dao {

DBEngine& engine()
{
    static DBEngine instance;
    return instance;
}

std::shared_ptr<Workspace> DBEngine::CreateWorkspace(const QString& name, const QString& user, const QString& password,
                                                     int type)
{
    if (type == dbUseJet && !checkWorkgroupAccount(m_systemDB, user, password)) { raise(Err::WorkgroupLogon); }
    return std::make_shared<Workspace>(name, user, type, m_systemDB);
}

} // namespace dao
