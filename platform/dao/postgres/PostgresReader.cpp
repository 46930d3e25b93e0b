// The reading connection of a database on the server (PostgresReader).

#include "platform/dao/postgres/PostgresWire.h"

namespace dao::server {

PostgresReader::PostgresReader(const Settings& settings, const QString& schema, PostgresConnection& describer)
    : m_settings(settings), m_schema(schema), m_describer(&describer)
{
    connect();
}

void PostgresReader::connect(bool again)
{
    PostgresConnection::Conn conn;
    // The schema's tables first, as on the database's own connection, set
    // as it logs on (the schema's name is a plain name, checked when that
    // connection was made).
    conn.pg = connectTo(m_settings, "-c search_path=\"" + m_schema.toLower().toUtf8() + "\",public", again);
    conn.wait = AnswerWait(m_settings);
    conn.maskedStandIns = true;
    conn.beginSession();
    m_wait = std::make_unique<AnswerWait>(m_settings);
    // Several commands, then one wait for all their answers.
    if (PQenterPipelineMode(conn.pg) != 1) { callFailed(QString::fromUtf8(PQerrorMessage(conn.pg)).trimmed()); }
    m_pg = std::exchange(conn.pg, nullptr);
}

PostgresReader::~PostgresReader() { disconnect(); }

void PostgresReader::Clear::operator()(PGresult* result) const { PQclear(result); }

void PostgresReader::disconnect()
{
    // Ending the connection ends its transaction and cursors.
    if (m_pg) { PQfinish(m_pg); }
    m_pg = nullptr;
    m_describer = nullptr;
    m_pending.clear();
    ended();
}

PGresult* PostgresReader::readUntilSync(bool* connected)
{
    // The command's answer (where it has one), the end of it, then the sync's.
    PGresult* answer = nullptr;
    for (;;) {
        PGresult* result = m_wait->next(m_pg);
        if (!result) {
            if (PQstatus(m_pg) != CONNECTION_OK) {
                *connected = false;
                return answer;
            }
            continue;
        }
        if (PQresultStatus(result) == PGRES_PIPELINE_SYNC) {
            PQclear(result);
            return answer;
        }
        if (answer) {
            PQclear(result);
        } else {
            answer = result;
        }
    }
}

void PostgresReader::drain()
{
    while (!m_pending.empty()) {
        const Pending pending = m_pending.front();
        m_pending.pop_front();
        bool connected = true;
        PGresult* answer = readUntilSync(&connected);
        if (!connected) {
            PQclear(answer);
            m_pending.clear();
            ended();
            return;
        }
        if (pending.cursor.isEmpty() || pending.generation != m_generation) {
            PQclear(answer);
            continue;
        }
        // A batch fetched ahead: kept for its cursor; a failure ends the
        // transaction now, and its cursor is told when it asks for the batch.
        if (!answer || !succeeded(answer)) { abandon(); }
        m_ahead[pending.cursor].reset(answer);
    }
}

std::vector<PGresult*> PostgresReader::exchange(const std::vector<Command>& commands)
{
    if (!m_describer) { raise(Err::ObjectClosed); }
    // A batch fetched ahead is taken for its cursor first (its failure ends
    // the transaction these commands would run in). What was sent without
    // waiting for its answer (a cursor's end, the transaction's) is answered
    // on the way: the commands follow it at once, in the same exchange,
    // rather than after a wait for its answer.
    const bool aheadPending =
        std::any_of(m_pending.begin(), m_pending.end(), [](const Pending& p) { return !p.cursor.isEmpty(); });
    if (aheadPending) { drain(); }
    if (!m_pg || PQstatus(m_pg) == CONNECTION_BAD) {
        // The connection ended (the server restarted, say), or was not had
        // again the last time it was asked for (the login locked out
        // meanwhile): its transaction and cursors went with it; the lists
        // read on as after a pause, once the server lets the login in.
        ended();
        m_pending.clear();
        if (m_pg) { PQfinish(std::exchange(m_pg, nullptr)); }
        connect(true);
    }
    for (const Command& c : commands) {
        if (PQsendQueryParams(m_pg, c.sql.constData(), int(c.values.size()), nullptr, c.values.data(), nullptr, nullptr, 0)
            != 1) {
            ended();
            if (PQstatus(m_pg) == CONNECTION_BAD) { return std::vector<PGresult*>(commands.size(), nullptr); }
            callFailed(QString::fromUtf8(PQerrorMessage(m_pg)).trimmed());
        }
    }
    if (PQpipelineSync(m_pg) != 1) {
        ended();
        if (PQstatus(m_pg) == CONNECTION_BAD) { return std::vector<PGresult*>(commands.size(), nullptr); }
        callFailed(QString::fromUtf8(PQerrorMessage(m_pg)).trimmed());
    }
    ++m_roundTrips;
    drain();
    // Each command's answer, then the end of it; then the sync's.
    std::vector<PGresult*> answers;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        answers.push_back(m_wait->next(m_pg));
        if (answers.back()) {
            while (PGresult* more = m_wait->next(m_pg)) { PQclear(more); }
        }
    }
    bool connected = true;
    PQclear(readUntilSync(&connected));
    if (!connected) { ended(); }
    return answers;
}

void PostgresReader::ended()
{
    m_inTransaction = false;
    m_open = 0;
    m_ahead.clear();
    ++m_generation;
}

PGresult* PostgresReader::inTransaction(std::vector<Command> commands, std::size_t wanted, const QByteArray& text)
{
    const bool begin = !m_inTransaction;
    // The look for other workstations' changes asked for goes with the
    // transaction's start: inside the transaction it sees the data as the
    // transaction reads it.
    const bool look = begin && std::exchange(m_lookWanted, false);
    if (begin) {
        commands.insert(commands.begin(), {"BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", {}});
        ++wanted;
        if (look) {
            commands.insert(commands.begin() + 1, {kSnapshotLook, {}});
            ++wanted;
        }
    }
    std::vector<PGresult*> answers = exchange(commands);
    if (begin && PQstatus(m_pg) == CONNECTION_BAD) {
        // No cursor was open, so nothing read is lost: once more, on a new connection.
        for (PGresult* answer : answers) { PQclear(answer); }
        answers = exchange(commands);
    }
    m_look = look ? snapshotOf(answers[1]) : QByteArray();
    m_inTransaction = true;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        if (answers[i] && succeeded(answers[i])) { continue; }
        // Every cursor of the transaction goes with it.
        Result failed(std::exchange(answers[i], nullptr));
        for (PGresult* other : answers) { PQclear(other); }
        abandon();
        raiseResultError(failed.r, m_pg, QString::fromUtf8(text), m_wait->takeCutReason());
    }
    PGresult* answer = std::exchange(answers[wanted], nullptr);
    for (PGresult* other : answers) { PQclear(other); }
    return answer;
}

PGresult* PostgresReader::declare(const QByteArray& name, const QByteArray& text, const std::vector<const char*>& values,
                                  qint64 skip, int rows)
{
    std::vector<Command> commands;
    commands.push_back({"DECLARE " + name + " NO SCROLL CURSOR FOR " + text, values});
    if (skip > 0) { commands.push_back({"MOVE FORWARD " + QByteArray::number(skip) + " IN " + name, {}}); }
    commands.push_back({(rows > 0 ? "FETCH FORWARD " + QByteArray::number(rows) : QByteArray("FETCH ALL")) + " FROM " + name, {}});
    PGresult* first = inTransaction(commands, commands.size() - 1, text);
    ++m_open;
    return first;
}

PGresult* PostgresReader::rowsAfter(const QByteArray& text, const std::vector<const char*>& values, qint64 skip)
{
    // A transaction begun for it ends with it.
    const bool own = !m_inTransaction;
    std::vector<Command> commands{{text + " OFFSET " + QByteArray::number(skip), values}};
    if (own) { commands.push_back({"COMMIT", {}}); }
    PGresult* rows = inTransaction(commands, 0, text);
    if (own) { m_inTransaction = false; }
    return rows;
}

PGresult* PostgresReader::fetch(const QByteArray& name, quint64 generation, int rows)
{
    const bool sentAhead = std::any_of(m_pending.begin(), m_pending.end(), [&](const Pending& p) { return p.cursor == name; });
    if (sentAhead) { drain(); }
    if (auto ahead = m_ahead.find(name); ahead != m_ahead.end()) {
        // Its wait overlapped with the reading of the batch before.
        ++m_roundTrips;
        Result answer(ahead->second.release());
        m_ahead.erase(ahead);
        if (!succeeded(answer.r)) { raiseResultError(answer.r, m_pg, QStringLiteral("FETCH")); }
        return std::exchange(answer.r, nullptr);
    }
    // The transaction ended (another cursor's statement failed): no more rows from here.
    if (generation != m_generation) { return nullptr; }
    std::vector<PGresult*> answers = exchange({{"FETCH FORWARD " + QByteArray::number(rows) + " FROM " + name, {}}});
    if (!answers.front() || !succeeded(answers.front())) {
        Result failed(answers.front());
        abandon();
        raiseResultError(failed.r, m_pg, QStringLiteral("FETCH"), m_wait->takeCutReason());
    }
    return answers.front();
}

void PostgresReader::fetchAhead(const QByteArray& name, quint64 generation, int rows)
{
    if (generation != m_generation || !m_pg) { return; }
    if (PQsendQueryParams(m_pg, ("FETCH FORWARD " + QByteArray::number(rows) + " FROM " + name).constData(), 0, nullptr,
                          nullptr, nullptr, nullptr, 0)
            != 1
        || PQpipelineSync(m_pg) != 1) {
        return;
    }
    m_pending.push_back({name, generation});
}

void PostgresReader::close(const QByteArray& name, quint64 generation, bool exhausted)
{
    // A batch fetched ahead that is no longer wanted.
    m_ahead.erase(name);
    for (Pending& pending : m_pending) {
        if (pending.cursor == name) { pending.cursor.clear(); }
    }
    if (generation != m_generation || !m_pg) { return; }
    // The last cursor takes the transaction with it: nothing holds the
    // server's old rows for this connection meanwhile. A cursor whose rows
    // were all read holds nothing but its name until then: it goes with the
    // transaction, without a word.
    if (--m_open > 0) {
        if (!exhausted) { sendWithoutWaiting("CLOSE " + name); }
        return;
    }
    sendWithoutWaiting("COMMIT");
    ended();
}

void PostgresReader::abandon()
{
    if (m_inTransaction) { sendWithoutWaiting("ROLLBACK"); }
    ended();
}

void PostgresReader::sendWithoutWaiting(const QByteArray& sql)
{
    if (!m_pg) { return; }
    if (PQsendQueryParams(m_pg, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) != 1
        || PQpipelineSync(m_pg) != 1) {
        return;
    }
    m_pending.push_back({});
}

} // namespace dao::server
