#pragma once
// Making a whole shop's definitions on the shop's server in few exchanges.
//
// While an UnansweredWrites lives on a thread, the definition statements and
// metadata rows that the schema objects write on the server inside a
// transaction (CREATE, ALTER, COMMENT, the layer's own rows) are not waited
// for one by one: each goes to the server with the next statement that is
// waited for (a reading, the COMMIT), in the same exchange, each in order and
// as if sent alone. A write that fails makes that next statement fail with its
// error, so the transaction still ends whole or not at all; a rollback takes
// back whatever went before it. The store's own prefix indexes are matched
// once before the COMMIT instead of after each index made or dropped.
//
// Meant for work that fails whole on any error (a new shop is made in
// schemas of its own, then put in place); nothing else should hold one.

namespace dao {
namespace store {
class Statement;
}
namespace server {

class UnansweredWrites {
public:
    UnansweredWrites();
    ~UnansweredWrites();
    UnansweredWrites(const UnansweredWrites&) = delete;
    UnansweredWrites& operator=(const UnansweredWrites&) = delete;
    // Whether one lives on this thread.
    static bool active();
};

// Lets a statement of the server's store (one made by
// PostgresConnection::prepare) go unanswered as said above; a reading, or a
// write whose answer tells something (RETURNING), is waited for all the same.
void mayGoUnanswered(store::Statement& statement);

} // namespace server
} // namespace dao
