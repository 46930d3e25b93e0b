// The look for other workstations' changes (the server's snapshot) and the
// readings sent ahead together, on a connection to the shop's server.

#include "platform/dao/postgres/PostgresWire.h"

namespace dao::server {

QByteArray snapshotOf(const PGresult* result)
{
    return PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1 ? QByteArray(PQgetvalue(result, 0, 0))
                                                                               : QByteArray();
}

quint64 PostgresConnection::changeCount(bool askOthers)
{
    if (!m_conn || !askOthers) { return m_changes; }
    Result result(m_conn->execScript(kSnapshotLook, true));
    noteSnapshot(snapshotOf(result.r));
    return m_changes;
}

bool PostgresConnection::noteSnapshot(const QByteArray& snapshot)
{
    // The server's snapshot changes whenever a writing transaction begins or
    // ends anywhere on it: the data may have changed since it last stood so.
    m_asked.start();
    bool changed = false;
    if (snapshot.isEmpty() || snapshot != m_snapshot) {
        changed = !m_snapshot.isEmpty() || snapshot.isEmpty();
        m_snapshot = snapshot;
    }
    if (changed) {
        ++m_changes;
        // Rows read ahead are of the data as it stood before.
        if (m_conn) { m_conn->readAhead.clear(); }
    }
    return changed;
}

void PostgresConnection::readTogether(const QStringList& statements)
{
    if (!m_conn || statements.isEmpty() || inTransaction()) { return; }
    std::vector<Conn::Reading> readings{{kSnapshotLook, {}}};
    for (const QString& sql : statements) {
        QStringList parameters;
        QByteArray text;
        try {
            text = storeText(sqltext::withoutTrailingSemicolons(sql), &parameters, this);
        } catch (const AppError&) {
            // Text the store cannot read fails as the list opens, as it would have.
            continue;
        }
        const QString keyword = sqltext::leadingKeyword(sql);
        if (!parameters.isEmpty() || (keyword != QLatin1String("SELECT") && keyword != QLatin1String("WITH"))) { continue; }
        // A list asked for twice is read once for each.
        readings.push_back({text, {}});
    }
    std::vector<PGresult*> answers = m_conn->readTogether(readings);
    // The readings come after the look: they hold whatever it saw.
    noteSnapshot(snapshotOf(answers.front()));
    for (std::size_t i = 1; i < answers.size(); ++i) {
        // A reading the server refused is kept for nobody: the list's own
        // opening asks again and tells the failure as it always did.
        if (PQresultStatus(answers[i]) != PGRES_TUPLES_OK) { continue; }
        m_conn->readAhead[Conn::readingKey(readings[i].sql.constData(), 0, nullptr)].emplace_back(
            std::exchange(answers[i], nullptr));
    }
    for (PGresult* answer : answers) { PQclear(answer); }
}

void PostgresConnection::forgetReadAhead()
{
    if (m_conn) { m_conn->readAhead.clear(); }
}

bool PostgresConnection::askedWithin(qint64 milliseconds) const
{
    return m_asked.isValid() && !m_asked.hasExpired(milliseconds);
}

} // namespace dao::server
