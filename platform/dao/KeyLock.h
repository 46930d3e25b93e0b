#pragma once
// A lock named by the caller, held for as long as the transaction that took
// it: two workstations doing the same piece of work under one name do it one
// after the other, the second reading what the first committed. On the
// shop's server it is a lock of the transaction alone in the server's own
// table of locks; a file's transaction holds the file's write lock from its
// start, which serialises every such piece of work already.

class QString;

namespace dao {

class Database;

// Takes the lock `key` (any text, in the caller's own terms) inside the
// transaction open on `db`; its commit or rollback, or the end of the
// session, lets it go. Another workstation's hold of the same name is waited
// for as any lock is (3260 after the busy timeout); 3034 outside a
// transaction. On the server the name is the schema's own, so that two shops
// of one server never wait for each other.
void lockKey(Database& db, const QString& key);

} // namespace dao
