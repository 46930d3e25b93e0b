// The statements of the shop's server: values bound as text, results read
// as the engine's values, and the reading connection's cursors.

#include "platform/dao/postgres/PostgresWire.h"

namespace dao::server {

namespace {

// How a result describes a column, kept past the result itself.
struct Described {
    QString name;
    unsigned int type = 0;
    int modifier = -1;
    unsigned int table = 0;
    int column = 0;
    int field = 0;   // the result's column it is
    int told = 0;    // the engine's type the statement tells where the server's cannot (aggregateTypes)
};

// The columns a result shows. A table's hidden key, brought by a query's
// "*", is left out: the layer reads it under a name of its own (a write
// answers it by RETURNING).
std::vector<Described> describedColumns(const PGresult* result, bool query)
{
    std::vector<Described> described;
    for (int i = 0; i < PQnfields(result); ++i) {
        if (query && qstrcmp(PQfname(result, i), kHiddenKey) == 0) { continue; }
        described.push_back({QString::fromUtf8(PQfname(result, i)), PQftype(result, i), PQfmod(result, i),
                             PQftable(result, i), PQftablecol(result, i), i});
    }
    return described;
}

// The engine's types of the columns that total a table's column, as the
// statement tells them.
void tellTotals(PostgresConnection* owner, const QString& sql, std::vector<Described>& described)
{
    if (!owner) { return; }
    const std::vector<int>& types = owner->aggregateTypes(sql);
    if (types.size() != described.size()) { return; }
    constexpr unsigned int kInt4 = 23, kInt8 = 20, kNumeric = 1700;
    for (std::size_t i = 0; i < types.size(); ++i) {
        Described& d = described[i];
        const bool fits = (types[i] == dbCurrency && d.type == kNumeric)
                          || (types[i] == dbLong && (d.type == kInt8 || d.type == kInt4));
        if (fits && d.table == 0) { d.told = types[i]; }
    }
}

std::vector<store::ResultColumn> resultColumnsOf(PostgresConnection& owner, const std::vector<Described>& described)
{
    std::vector<store::ResultColumn> columns;
    for (const Described& d : described) {
        store::ResultColumn c;
        c.name = d.name;
        c.type = postgres::engineType(d.type, d.modifier, &c.size);
        // The case-blind text type is the extension's, numbered where it was made.
        if (c.type == 0 && owner.typeName(d.type) == QLatin1String("citext")) { c.type = dbText; }
        if (d.table != 0 && d.column > 0) {
            std::tie(c.table, c.origin) = owner.columnOrigin(d.table, d.column);
            // A table's column as it stands: the engine's type its comment
            // names, which the server's type cannot tell (Yes/No, Byte, Memo,
            // a text's size, ...), as a file's declared type does.
            owner.engineTypeOf(d.table, d.column, &c.type, &c.size);
        }
        if (d.told != 0) {
            c.type = d.told;
            c.size = 0;
        }
        columns.push_back(c);
    }
    return columns;
}

// A value of a result's column as the layer serves it: a Yes/No column's
// small whole number is a flag, as a file's is.
QVariant servedValue(PostgresConnection* owner, const PGresult* result, int row, const Described& d);

QVariant valueAt(const PGresult* result, int row, int column)
{
    if (!result || row < 0 || row >= PQntuples(result)) { return QVariant(); }
    // A database Null is the engine's Null, which is no Empty.
    if (PQgetisnull(result, row, column) != 0) { return vb::Null(); }
    return postgres::fromText(PQftype(result, column), PQfmod(result, column), PQgetvalue(result, row, column),
                              PQgetlength(result, row, column), PQgetisnull(result, row, column) != 0);
}

QVariant servedValue(PostgresConnection* owner, const PGresult* result, int row, const Described& d)
{
    constexpr unsigned int kSmallInt = 21;
    if (d.told == dbCurrency && result && row >= 0 && row < PQntuples(result) && !PQgetisnull(result, row, d.field)) {
        // An average has more decimals than money keeps: rounded as the engine rounds money.
        if (const auto amount = Currency::parse(QString::fromLatin1(PQgetvalue(result, row, d.field)))) {
            return QVariant::fromValue(*amount);
        }
    }
    QVariant value = valueAt(result, row, d.field);
    if (d.told == dbLong && value.metaType().id() == QMetaType::LongLong) {
        const qlonglong whole = value.toLongLong();
        if (whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max()) { return int(whole); }
    }
    if (d.type == kSmallInt && d.table != 0 && owner && value.metaType().id() == QMetaType::Int
        && owner->isYesNo(d.table, d.column)) {
        return QVariant(value.toInt() != 0);
    }
    return value;
}

} // namespace

// A statement's text in the store's terms, and its parameters' names (a
// positional one by an empty name). The layer and the windows make the same
// statements again and again (a save's INSERTs, a page's reading): each text
// is translated once.
// `fromQuery` receives what a statement that makes a table from a query
// makes it of (empty for any other).
// `owner` tells which columns never hold Null; a text translated with what
// it told is translated again where its schema tells otherwise.
QByteArray storeText(const QString& sql, QStringList* parameterNames, PostgresConnection* owner,
                     dialect::TableFromQuery* fromQuery)
{
    constexpr qsizetype kKeptTexts = 512;
    struct Told {
        QString table;
        QString column;
        bool neverNull = false;
    };
    struct Translated {
        QByteArray text;
        QStringList names;
        dialect::TableFromQuery fromQuery;
        std::vector<Told> told;
    };
    thread_local QHash<QString, Translated> kept;
    auto it = kept.constFind(sql);
    if (it != kept.constEnd() && !it->told.empty()) {
        const bool same = owner && std::all_of(it->told.begin(), it->told.end(), [&](const Told& t) {
            return owner->neverNull(t.table, t.column) == t.neverNull;
        });
        if (!same) {
            kept.erase(it);
            it = kept.constEnd();
        }
    }
    if (it == kept.constEnd()) {
        QStringList names;
        Translated translated;
        const dialect::NeverNull neverNull = [&](const QString& table, const QString& column) {
            const bool never = owner && owner->neverNull(table, column);
            translated.told.push_back({table, column, never});
            return never;
        };
        const dialect::TableColumnTypes columnTypes = [&](const QString& table, const QString& column) {
            return owner ? owner->columnEngineType(table, column) : 0;
        };
        translated.text =
            dialect::toPostgresStore(sql, &names, &translated.fromQuery, &neverNull, &columnTypes).toUtf8();
        for (const QString& name : names) { translated.names.append(name == QLatin1String("?") ? QString() : name); }
        if (kept.size() >= kKeptTexts) { kept.clear(); }
        it = kept.insert(sql, translated);
    }
    *parameterNames = it->names;
    if (fromQuery) { *fromQuery = it->fromQuery; }
    return it->text;
}

namespace {

// The values bound to a statement's parameters, as libpq takes them.
class BoundValues {
public:
    explicit BoundValues(qsizetype count)
        : m_values(count), m_null(std::size_t(count), true), m_dated(std::size_t(count), false)
    {
    }
    qsizetype size() const { return m_values.size(); }
    void bind(qsizetype index, const QVariant& value)
    {
        bool isNull = false;
        m_values[index] = postgres::parameterText(value, &isNull);
        m_null[std::size_t(index)] = isNull;
        const int type = value.metaType().id();
        m_dated[std::size_t(index)] = !isNull && (type == QMetaType::QDateTime || type == QMetaType::QDate);
    }
    void clear()
    {
        for (qsizetype i = 0; i < m_values.size(); ++i) {
            m_values[i].clear();
            m_null[std::size_t(i)] = true;
            m_dated[std::size_t(i)] = false;
        }
    }
    // The statement's text for the values bound now: a parameter bound to a
    // date is typed as a timestamp wherever it stands. The server otherwise
    // gives a parameter the type its first use suggests, a text where it
    // stands alone as a column (":now AS Today"), which its use as a date in
    // the same statement then contradicts.
    QByteArray typedText(const QByteArray& text) const
    {
        if (std::find(m_dated.begin(), m_dated.end(), char(true)) == m_dated.end()) { return text; }
        QByteArray out;
        out.reserve(text.size() + 32);
        const qsizetype n = text.size();
        const auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
        qsizetype i = 0;
        while (i < n) {
            const char c = text[i];
            // Quoted texts and names, dollar-quoted bodies and comments hold no parameter.
            if (c == '\'' || c == '"') {
                qsizetype end = i + 1;
                while (end < n && !(text[end] == c && (end + 1 >= n || text[end + 1] != c))) {
                    end += text[end] == c ? 2 : 1;
                }
                out += text.mid(i, end + 1 - i);
                i = end + 1;
                continue;
            }
            if (c == '-' && i + 1 < n && text[i + 1] == '-') {
                const qsizetype end = text.indexOf('\n', i);
                out += text.mid(i, end < 0 ? -1 : end - i);
                i = end < 0 ? n : end;
                continue;
            }
            if (c == '$' && (i == 0 || !isWordChar(text[i - 1]))) {
                qsizetype digits = i + 1;
                while (digits < n && std::isdigit(static_cast<unsigned char>(text[digits]))) { ++digits; }
                if (digits > i + 1) {
                    const qsizetype number = text.mid(i + 1, digits - i - 1).toLongLong();
                    out += text.mid(i, digits - i);
                    if (number >= 1 && number <= size() && m_dated[std::size_t(number - 1)]) { out += "::timestamp"; }
                    i = digits;
                    continue;
                }
                // A dollar-quoted body: $tag$ ... $tag$.
                qsizetype tagEnd = i + 1;
                while (tagEnd < n && isWordChar(text[tagEnd])) { ++tagEnd; }
                if (tagEnd < n && text[tagEnd] == '$') {
                    const QByteArray tag = text.mid(i, tagEnd + 1 - i);
                    const qsizetype close = text.indexOf(tag, tagEnd + 1);
                    const qsizetype end = close < 0 ? n : close + tag.size();
                    out += text.mid(i, end - i);
                    i = end;
                    continue;
                }
            }
            out += c;
            ++i;
        }
        return out;
    }
    std::vector<const char*> pointers() const
    {
        std::vector<const char*> out(std::size_t(m_values.size()));
        for (qsizetype i = 0; i < m_values.size(); ++i) {
            out[std::size_t(i)] = m_null[std::size_t(i)] ? nullptr : m_values[i].constData();
        }
        return out;
    }

private:
    QList<QByteArray> m_values;
    std::vector<char> m_null;
    std::vector<char> m_dated;
};

// An index made or dropped: the prefix indexes follow it.
bool isIndexStatement(const QString& sql)
{
    static const QRegularExpression index(QStringLiteral("^\\s*(CREATE\\s+(UNIQUE\\s+)?|DROP\\s+)INDEX\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return index.match(sql).hasMatch();
}

class PostgresStatement final : public store::Statement {
public:
    PostgresStatement(PostgresConnection& owner, PostgresConnection::Conn& conn, QString sql)
        : m_owner(owner), m_conn(conn), m_sql(std::move(sql)), m_text(storeText(m_sql, &m_names, &owner, &m_fromQuery)),
          m_values(m_names.size())
    {
    }

    int parameterCount() const override { return int(m_names.size()); }
    QString parameterName(int index) const override { return m_names.value(index); }
    void bind(int index, const QVariant& value) override
    {
        if (index < 0 || index >= m_names.size()) { return; }
        m_values.bind(index, value);
        m_result.reset(nullptr);
    }
    void reset() override
    {
        m_values.clear();
        m_result.reset(nullptr);
        m_row = -1;
    }
    bool step() override
    {
        if (!m_result.r) {
            run();
            m_row = -1;
        }
        if (PQresultStatus(m_result.r) != PGRES_TUPLES_OK) {
            // A statement that answers no rows runs again at the next step.
            m_result.reset(nullptr);
            return false;
        }
        if (++m_row < PQntuples(m_result.r)) { return true; }
        // The next step runs the statement again, as a file's statement does
        // once its rows are passed.
        m_result.reset(nullptr);
        return false;
    }
    int columnCount() const override { return m_result.r ? int(m_described.size()) : 0; }
    QVariant value(int column) const override
    {
        if (column < 0 || column >= int(m_described.size())) { return QVariant(); }
        return servedValue(&m_owner, m_result.r, m_row, m_described[std::size_t(column)]);
    }
    // See UnansweredWrites.h.
    void mayGoUnanswered() { m_unanswered = true; }
    long changes() const override { return m_changes; }
    std::vector<store::ResultColumn> resultColumns() const override { return resultColumnsOf(m_owner, m_described); }

private:
    void run()
    {
        const std::vector<const char*> pointers = m_values.pointers();
        const QByteArray text = m_values.typedText(m_text);
        const QString keyword = sqltext::leadingKeyword(m_sql);
        const bool definition =
            keyword == QLatin1String("CREATE") || keyword == QLatin1String("ALTER") || keyword == QLatin1String("DROP");
        // A window makes sure of the indexes its queries need as it opens.
        static const QRegularExpression ensureIndex(
            QStringLiteral("^\\s*CREATE\\s+(UNIQUE\\s+)?INDEX\\s+IF\\s+NOT\\s+EXISTS\\s+"
                           "(\\[[^\\]]*\\]|\"(?:[^\"]|\"\")*\"|\\w+)"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch ensuring = definition ? ensureIndex.match(m_sql) : QRegularExpressionMatch();
        const bool ensure = ensuring.hasMatch();
        // Outside a transaction, an index whose name the schema holds
        // already (as learnt on this connection) is there: the server would
        // make nothing, and the definitions stay as they were.
        if (ensure && !m_conn.ensuredIndexes.contains(m_text) && !m_conn.transactionLost
            && PQtransactionStatus(m_conn.pg) == PQTRANS_IDLE && !m_conn.beginKept()) {
            const QString name = ensuring.captured(2);
            const QString folded = name.startsWith(u'"') ? name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""))
                                                         : name.startsWith(u'[') ? name.mid(1, name.size() - 2).toLower()
                                                                                 : name.toLower();
            if (m_owner.hasRelation(folded)) { m_conn.ensuredIndexes.insert(m_text); }
        }
        if (ensure && m_conn.ensuredIndexes.contains(m_text) && !m_conn.transactionLost
            && PQtransactionStatus(m_conn.pg) != PQTRANS_INERROR) {
            // Made sure of on this connection already: nothing to do (a
            // transaction that failed refuses it as it refuses any statement).
            m_result.reset(PQmakeEmptyPGresult(nullptr, PGRES_COMMAND_OK));
            m_changes = 0;
            m_described.clear();
            return;
        }
        if (!m_fromQuery.table.isEmpty()) {
            makeTableFromQuery(text, pointers);
            return;
        }
        if (keyword == QLatin1String("INSERT") && !m_counterPast) { m_counterPast = counterPastStatement(); }
        const bool movesCounter = m_counterPast && !m_counterPast->sql.isEmpty();
        if (m_unanswered && !ensure && !movesCounter && goesUnanswered(text, keyword, definition)) { return; }
        // Readings and writes may be kept prepared; a definition never is.
        const bool keep = keyword == QLatin1String("SELECT") || keyword == QLatin1String("WITH")
                          || keyword == QLatin1String("INSERT") || keyword == QLatin1String("UPDATE")
                          || keyword == QLatin1String("DELETE");
        // One round trip: the text, its values apart from it, and the answer;
        // none for a reading whose rows were read ahead together with others.
        PGresult* result = keyword == QLatin1String("SELECT") || keyword == QLatin1String("WITH")
                               ? m_conn.takeReadAhead(text.constData(), int(pointers.size()), pointers.data())
                               : nullptr;
        if (!result) {
            result = m_conn.exec(text.constData(), int(pointers.size()), pointers.data(),
                                 keep ? PostgresConnection::Conn::Use::Kept : PostgresConnection::Conn::Use::Once);
        }
        if (!succeeded(result)) {
            // A definition that failed counts as a change all the same, as
            // on a file: what the recordsets worked out is read again.
            if (definition) {
                m_owner.noteWrite();
                m_owner.forgetDefinitions();
            }
            Result failed(result);
            raiseResultError(result, m_conn.pg, m_sql);
        }
        m_result.reset(result);
        m_changes = QByteArray(PQcmdTuples(result)).toLong();
        if (movesCounter && m_changes > 0) { moveCounterPast(); }
        // The server tells a SELECT's rows as it tells a write's; rows read
        // are no write, or every reading would make the recordsets on this
        // connection read their rows again. (SELECT ... INTO answers no rows.)
        const bool read = PQresultStatus(result) == PGRES_TUPLES_OK && keyword == QLatin1String("SELECT");
        if (m_changes > 0 && !read) { m_owner.noteWrite(); }
        const bool query = keyword == QLatin1String("SELECT") || keyword == QLatin1String("WITH");
        m_described = describedColumns(result, query);
        if (read) { tellTotals(&m_owner, m_sql, m_described); }
        if (definition) {
            // Made sure of, an index leaves the others made sure of as they
            // were, and the tables' columns; a unique one may give a table
            // the key its rows are told by.
            QSet<QByteArray> ensured = ensure ? m_conn.ensuredIndexes : QSet<QByteArray>();
            if (ensure) {
                m_owner.indexMade(ensuring.captured(1).isEmpty());
            } else {
                m_owner.forgetDefinitions();
            }
            // An index made or dropped: the prefix indexes follow. One made
            // on a table named plainly calls at most for those of its table.
            static const QRegularExpression made(
                QStringLiteral("^\\s*CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+(?:\\[[^\\]]*\\]|\"(?:[^\"]|\"\")*\"|\\w+)\\s+ON\\s+"
                               "(?:\\[([^\\]]*)\\]|\"((?:[^\"]|\"\")*)\"|(\\w+))\\s*\\("),
                QRegularExpression::CaseInsensitiveOption);
            if (prefixIndexesLater(m_sql)) {
                // Matched before the COMMIT, once for all the indexes made.
            } else if (const QRegularExpressionMatch on = made.match(m_sql); on.hasMatch()) {
                const QString quoted = on.captured(2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
                m_owner.addPrefixIndexes(on.captured(1) + quoted + on.captured(3));
            } else if (isIndexStatement(m_sql)) {
                m_owner.matchPrefixIndexes();
            }
            // Kept where it stays made: outside a transaction, which could
            // take it back.
            if (ensure && PQtransactionStatus(m_conn.pg) == PQTRANS_IDLE && !m_conn.beginKept()) {
                ensured.insert(m_text);
                m_conn.ensuredIndexes = std::move(ensured);
            }
        }
        // Rows read ahead are for readings with nothing written between.
        if (!read) { m_conn.readAhead.clear(); }
    }

    // A table made from a query keeps the engine's type of each column that
    // is a table's column with one (a Yes/No stays a flag, a text its size, a
    // Memo a memo), as a file declares such a table's columns with the types
    // of the columns they come from; and it gets the store's own key, as a
    // table made without a key of one whole number does, so that a listing
    // writes its rows as a file's. The server describes the query's columns
    // (the table and column each is) without reading a row; the table is then
    // made, keyed and its columns described in one transaction, so that a
    // failure leaves no table. A column worked out by an expression keeps the
    // server's type of it.
    void makeTableFromQuery(const QByteArray& text, const std::vector<const char*>& values)
    {
        const int count = int(values.size());
        const QByteArray table = m_fromQuery.table.toUtf8();
        QByteArrayList after;
        {
            const QByteArray look =
                "SELECT * FROM (" + m_values.typedText(m_fromQuery.query.toUtf8()) + ") AS __qz_made LIMIT 0";
            Result described(m_conn.exec(look.constData(), count, values.data()));
            if (!succeeded(described.r)) { raiseResultError(described.r, m_conn.pg, m_sql); }
            const QByteArray key = quotedIdentifier(QLatin1String(kHiddenKey));
            for (int i = 0; i < PQnfields(described.r); ++i) {
                // A "*" over a table keyed by the store brings its key: the
                // made table numbers its own rows.
                if (qstrcmp(PQfname(described.r, i), kHiddenKey) == 0) {
                    after.prepend("ALTER TABLE " + table + " DROP COLUMN " + key);
                    continue;
                }
                const unsigned int source = PQftable(described.r, i);
                const int column = PQftablecol(described.r, i);
                int type = 0;
                int size = 0;
                if (source == 0 || column <= 0 || !m_owner.engineTypeOf(source, column, &type, &size)) { continue; }
                after << "COMMENT ON COLUMN " + table + '.'
                             + quotedIdentifier(QString::fromUtf8(PQfname(described.r, i))) + " IS "
                             + quotedLiteral(declaredType(type, size));
            }
            after << "ALTER TABLE " + table + " ADD COLUMN " + key + " bigint GENERATED ALWAYS AS IDENTITY UNIQUE";
        }
        // Outside a transaction, one of its own (inside one, the statement
        // runs at a level of its own already).
        const bool own = !m_owner.inTransaction();
        if (own) { m_owner.runNative("BEGIN"); }
        try {
            PGresult* made = m_conn.exec(text.constData(), count, values.data());
            if (!succeeded(made)) {
                Result failed(made);
                raiseResultError(made, m_conn.pg, m_sql);
            }
            m_result.reset(made);
            runOn(m_conn, after.join("; ").constData());
            if (own) { m_owner.runNative("COMMIT"); }
        } catch (const AppError&) {
            m_result.reset(nullptr);
            if (own && m_owner.inTransaction()) {
                // The error told is the statement's; a connection that
                // ended meanwhile took the transaction with it.
                try {
                    m_owner.runNative("ROLLBACK");
                } catch (const AppError&) {
                    // The statement's error goes on below.
                }
            }
            // What the recordsets worked out of the definitions is read again, as after any definition.
            m_owner.forgetDefinitions();
            throw;
        }
        m_changes = QByteArray(PQcmdTuples(m_result.r)).toLong();
        if (m_changes > 0) { m_owner.noteWrite(); }
        m_owner.forgetDefinitions();
        m_described.clear();
        m_conn.readAhead.clear();
    }

    // Whether an index statement leaves the prefix indexes to be matched
    // before the COMMIT (UnansweredWrites.h); it marks them due.
    bool prefixIndexesLater(const QString& sql)
    {
        if (!m_conn.mayQueue() || !isIndexStatement(sql)) { return false; }
        m_conn.prefixIndexesDue = true;
        return true;
    }
    // An INSERT that gives a counter its numbers moves the counter past the
    // greatest it holds, as a file's counter goes on after it: the next row
    // given none would otherwise be given one already taken.
    struct CounterPast {
        QByteArray sql;   // empty where the statement gives the counter no number
        QByteArray table;
        QByteArray column;
    };
    CounterPast counterPastStatement()
    {
        const auto [table, counter] = m_owner.counterGivenBy(m_sql);
        if (counter.isEmpty()) { return {}; }
        const QByteArray column = quotedIdentifier(counter);
        return {"SELECT setval(s, m) FROM (SELECT pg_get_serial_sequence(format('%I.%I', current_schema(), $1::text), "
                "$2::text)::regclass AS s, (SELECT max(" + column + ") FROM " + quotedIdentifier(table)
                    + ") AS m) x WHERE m > coalesce(pg_sequence_last_value(s), 0)",
                table.toUtf8(), counter.toUtf8()};
    }
    void moveCounterPast()
    {
        const char* values[] = {m_counterPast->table.constData(), m_counterPast->column.constData()};
        Result moved(m_conn.exec(m_counterPast->sql.constData(), 2, values, PostgresConnection::Conn::Use::Kept));
        if (!succeeded(moved.r)) { raiseResultError(moved.r, m_conn.pg, QStringLiteral("SELECT")); }
    }

    // Queues the statement as a write nobody waits for, where it is one and
    // may go so (UnansweredWrites.h): it then answers no rows and changed
    // nothing that it tells. `definition`: it changes the definitions.
    bool goesUnanswered(const QByteArray& text, const QString& keyword, bool definition)
    {
        static const QStringList writes = {QStringLiteral("CREATE"), QStringLiteral("ALTER"), QStringLiteral("DROP"),
                                           QStringLiteral("COMMENT"), QStringLiteral("INSERT"),
                                           QStringLiteral("UPDATE"), QStringLiteral("DELETE")};
        if (!writes.contains(keyword) || text.contains("RETURNING") || text.contains("returning")
            || !m_conn.mayQueue()) {
            return false;
        }
        const std::vector<const char*> pointers = m_values.pointers();
        m_conn.queue(text, int(pointers.size()), pointers.data());
        m_result.reset(PQmakeEmptyPGresult(nullptr, PGRES_COMMAND_OK));
        m_changes = 0;
        m_described.clear();
        m_conn.readAhead.clear();
        m_owner.noteWrite();
        if (definition) {
            m_owner.forgetDefinitions();
            prefixIndexesLater(m_sql);
        }
        return true;
    }

    PostgresConnection& m_owner;
    PostgresConnection::Conn& m_conn;
    QString m_sql;
    QStringList m_names;
    // Declared before the text, which fills it in.
    dialect::TableFromQuery m_fromQuery;
    QByteArray m_text;
    BoundValues m_values;
    Result m_result;
    int m_row = -1;
    long m_changes = 0;
    std::vector<Described> m_described;
    std::vector<int> m_shown;   // the result's columns each column is
    bool m_unanswered = false;
    std::optional<CounterPast> m_counterPast;
};

// Rows a recordset reads as it goes: a statement read through a cursor of the
// reading connection, a batch at a time.
class PostgresCursor final : public store::Statement {
public:
    // The first batch holds a screen of a listing and a little more; each
    // next one four times the last, up to the most.
    static constexpr int kFirstBatch = 64;
    static constexpr int kMostBatch = 16384;

    PostgresCursor(std::shared_ptr<PostgresReader> reader, QByteArray name, QString sql, qint64 skip, int firstBatch)
        : m_reader(std::move(reader)), m_name(std::move(name)), m_sql(std::move(sql)), m_text(storeText(m_sql, &m_names, m_reader->describer())),
          m_values(m_names.size()), m_skip(skip), m_firstBatch(firstBatch == -1 ? kFirstBatch : firstBatch)
    {
    }
    ~PostgresCursor() override { close(); }

    int parameterCount() const override { return int(m_names.size()); }
    QString parameterName(int index) const override { return m_names.value(index); }
    void bind(int index, const QVariant& value) override
    {
        if (index < 0 || index >= m_names.size()) { return; }
        close();
        m_values.bind(index, value);
    }
    void reset() override
    {
        close();
        m_values.clear();
    }
    bool step() override
    {
        if (!m_started && m_firstBatch == PostgresReader::kRestAtOnce) {
            // No cursor: the statement's own rows after the first ones.
            m_result.reset(m_reader->rowsAfter(m_values.typedText(m_text), m_values.pointers(), m_skip));
            m_started = true;
            m_batch = 0;
            m_row = -1;
            m_described = describedColumns(m_result.r, true);
            tellTotals(m_reader->describer(), m_sql, m_described);
        } else if (!m_started) {
            const std::vector<const char*> pointers = m_values.pointers();
            m_result.reset(m_reader->declare(m_name, m_values.typedText(m_text), pointers, m_skip, m_firstBatch));
            m_generation = m_reader->generation();
            m_started = true;
            m_declared = true;
            m_batch = m_firstBatch;
            m_row = -1;
            m_described = describedColumns(m_result.r, true);
            tellTotals(m_reader->describer(), m_sql, m_described);
        }
        if (++m_row < PQntuples(m_result.r)) { return true; }
        if (m_batch == 0 || PQntuples(m_result.r) < m_batch) {
            // The last batch was short: no rows are left.
            m_row = PQntuples(m_result.r);
            m_exhausted = m_declared;
            return false;
        }
        m_batch = std::min(m_batch * 4, kMostBatch);
        m_result.reset(nullptr);
        // Null where the transaction ended: the rows end here, and the list
        // goes on from a new cursor.
        m_result.reset(m_reader->fetch(m_name, m_generation, m_batch));
        m_row = 0;
        // Short: the server has no more for it.
        m_exhausted = PQntuples(m_result.r) < m_batch;
        if (PQntuples(m_result.r) == m_batch) {
            // The next batch is asked for now: the server makes it while these rows are read.
            m_reader->fetchAhead(m_name, m_generation, std::min(m_batch * 4, kMostBatch));
        }
        return m_row < PQntuples(m_result.r);
    }
    int columnCount() const override { return m_result.r ? int(m_described.size()) : 0; }
    QVariant value(int column) const override
    {
        if (column < 0 || column >= int(m_described.size())) { return QVariant(); }
        return servedValue(m_reader->describer(), m_result.r, m_row, m_described[std::size_t(column)]);
    }
    long changes() const override { return 0; }
    std::vector<store::ResultColumn> resultColumns() const override
    {
        PostgresConnection* owner = m_reader->describer();
        return owner ? resultColumnsOf(*owner, m_described) : std::vector<store::ResultColumn>{};
    }

private:
    void close()
    {
        m_started = false;
        if (!m_declared) { return; }
        m_declared = false;
        m_result.reset(nullptr);
        m_reader->close(m_name, m_generation, std::exchange(m_exhausted, false));
    }

    std::shared_ptr<PostgresReader> m_reader;
    QByteArray m_name;
    QString m_sql;
    QStringList m_names;
    QByteArray m_text;
    BoundValues m_values;
    qint64 m_skip = 0;
    int m_firstBatch = kFirstBatch;
    Result m_result;
    bool m_started = false;
    bool m_declared = false;
    bool m_exhausted = false;   // its rows all read: the server holds nothing more for it
    quint64 m_generation = 0;
    int m_batch = kFirstBatch;
    int m_row = -1;
    std::vector<Described> m_described;
};

} // namespace

std::unique_ptr<store::Statement> PostgresConnection::prepare(const QString& sql)
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    return std::make_unique<PostgresStatement>(*this, *m_conn, sqltext::withoutTrailingSemicolons(sql));
}

std::unique_ptr<store::Statement> PostgresReader::cursor(const QString& sql, qint64 skip, int firstBatch)
{
    // Closed with its database; a connection ended meanwhile is made again
    // as the cursor's first step is sent.
    if (!m_describer) { raise(Err::ObjectClosed); }
    return std::make_unique<PostgresCursor>(shared_from_this(), "__qz_c" + QByteArray::number(++m_names),
                                            sqltext::withoutTrailingSemicolons(sql), skip, firstBatch);
}

void mayGoUnanswered(store::Statement& statement)
{
    if (auto* ours = dynamic_cast<PostgresStatement*>(&statement)) { ours->mayGoUnanswered(); }
}

} // namespace dao::server
