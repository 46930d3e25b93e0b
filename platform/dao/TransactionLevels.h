#pragma once
// The transaction levels of one connection, shared by its Database and its
// schema. The outermost level is a transaction of the store that takes the
// write lock at its start (waiting for another connection's write to end
// within the busy timeout); inner levels are savepoints. A rollback that
// fails takes the whole transaction with it: no level around it can then
// commit a part of the failed work, and its commit says why. The levels are
// written once over the store's transaction verbs (Store.h).

#include <QtCore/QString>
#include <exception>
#include <functional>
#include <memory>

namespace dao::store {
class Connection;
}

namespace dao::detail {

class Levels {
public:
    explicit Levels(std::shared_ptr<store::Connection> store) : m_store(std::move(store)) {}
    Levels(const Levels&) = delete;
    Levels& operator=(const Levels&) = delete;

    void begin();
    void commit();
    // Raises the store's error when the rollback fails, after rolling back
    // what is left of the whole transaction.
    void rollback();
    int depth() const { return m_depth; }
    // A new value for every outermost transaction, and when one ends before
    // its levels did: a level of a transaction that is gone is told by it.
    quint64 serial() const { return m_serial; }
    // Why the last transaction ended before its levels did (empty when it did not).
    const QString& lostBecause() const { return m_lostBecause; }
    // The connection closes: what is open is the store's to roll back.
    void close();

    // Told after every rollback: the data and the definitions may have changed.
    std::function<void()> rolledBack;

private:
    void exec(const char* sql);
    void dropWhole(const QString& because);

    std::shared_ptr<store::Connection> m_store;
    int m_depth = 0;
    // The outermost level is a savepoint inside a transaction begun outside
    // the layer (a statement "BEGIN" run as it stands): it commits by release.
    bool m_insideOther = false;
    quint64 m_serial = 0;
    QString m_lostBecause;
};

// Writes a rollback's failure to the program's failure log, where it cannot
// be raised (an error on its way out already, a guard or a workspace going).
void logRollbackFailure(const std::exception& error);

} // namespace dao::detail
