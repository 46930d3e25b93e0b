#include "platform/dao/ListsTogether.h"

#include "platform/dao/Database.h"
#include "platform/dao/Store.h"

namespace dao {

ListsTogether::ListsTogether(const std::shared_ptr<Database>& db, const QStringList& statements) : m_db(db)
{
    if (m_db && m_db->isOpen()) { detail::storeOf(*m_db).readTogether(statements); }
}

ListsTogether::~ListsTogether()
{
    // What no list took goes now: a list opened later reads the data as it is then.
    if (m_db && m_db->isOpen()) { detail::storeOf(*m_db).forgetReadAhead(); }
}

} // namespace dao
