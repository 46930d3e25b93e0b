#include "platform/dao/ListsTogether.h"

#include "platform/dao/Database.h"
#include "platform/dao/PostgresStore.h"

namespace dao {

ListsTogether::ListsTogether(const std::shared_ptr<Database>& db, const QStringList& statements) : m_db(db)
{
    if (server::PostgresConnection* server = m_db ? detail::serverOf(*m_db) : nullptr) {
        server->readTogether(statements);
    }
}

ListsTogether::~ListsTogether()
{
    // What no list took goes now: a list opened later reads the data as it is then.
    if (server::PostgresConnection* server = m_db ? detail::serverOf(*m_db) : nullptr) { server->forgetReadAhead(); }
}

} // namespace dao
