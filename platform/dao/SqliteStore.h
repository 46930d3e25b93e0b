#pragma once
// A SQLite file as a store of the engine layer (see Store.h): the connection
// of an open database or of a SqliteFile, borrowed, never closed here.

#include "platform/dao/Store.h"

struct sqlite3;

namespace dao::store {

class SqliteConnection final : public Connection {
public:
    SqliteConnection(sqlite3* handle, QString fileName) : m_handle(handle), m_fileName(std::move(fileName)) {}

    sqlite3* handle() const { return m_handle; }
    // The connection is gone: every primitive raises 3420 from here on.
    void forget() { m_handle = nullptr; }

    QString name() const override { return m_fileName; }
    std::unique_ptr<Statement> prepare(const QString& sql) override;
    void runNative(const char* sql) override;
    bool inTransaction() override;
    const char* beginVerb() const override { return "BEGIN IMMEDIATE"; }
    // The transaction holds the file's write lock from its start already.
    void lockForNumbers(const QString&) override {}
    void setLockWait(int milliseconds) override;
    quint64 changeCount(bool askOthers) override;
    QStringList tableNames() override;
    QStringList columnNames(const QString& table) override;
    // Every table of a file keys its rows by rowid.
    QString rowKey(const QString&) override { return QStringLiteral("rowid"); }

private:
    sqlite3* open() const;
    sqlite3* m_handle = nullptr;
    QString m_fileName;
    quint64 m_changes = 0;
    qint64 m_totalChanges = -1;
    qint64 m_dataVersion = -1;
};

} // namespace dao::store
