#pragma once
// The shop's PostgreSQL server as a store of the engine layer (see Store.h).
// The three databases of a data folder are three schemas of one server
// database; a connection works in one of them. The settings name the server
// as the stores' master link does: address, port, database, role, the secret
// from a libpq password file or the settings, TLS mode and root certificate.
// The secret goes to libpq alone: no message, description or log names it.
//
// What differs from a file, chosen here:
// - text columns are citext, so that =, <>, ordering, unique indexes and Like
//   compare without regard to case; the shop database is made with ICU's root
//   locale, whose case folding covers accented letters. (A nondeterministic
//   ICU collation would do the same for =, but this server version refuses
//   Like and pattern matching on such a collation, and the engine's dialect
//   relies on both.)
// - a transaction takes no lock at its start; rows are locked as they are
//   written, a counter's row by the UPDATE that draws from it, and a counter
//   that is a column's greatest value by a lock of its table.
// - a table made without a key of one whole number gets a hidden one (kHiddenKey).
// - a lock not had within the wait (lock_timeout) is 3260; a deadlock and a
//   serialization failure likewise leave the transaction to be tried again.

#include "platform/dao/ServerSettings.h"
#include "platform/dao/Store.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>
#include <utility>

class QSettings;
struct pg_conn;
struct pg_result;
typedef struct pg_result PGresult;

namespace dao::server {

// The names of a column's checks that stand for the engine's rules begin
// with these, followed by the column's name: a failed one is 3315 (a text of
// no length) or 3163 (a text longer than the field's size).
constexpr const char* kZeroLengthCheck = "qz_zero_length_";
constexpr const char* kSizeCheck = "qz_size_";

// The store's own key of a table made without a key of one whole number: a
// column that numbers the rows as they are added (the server's identity),
// which only the layer names. No listing of columns shows it, nor does a
// result: a statement's "*" brings it, and the statement leaves it out.
inline constexpr const char* kHiddenKey = "__qz_key";

// The store's own index of a text column's lower case, in the byte order of
// its characters (text_pattern_ops), which serves a Like that starts with
// plain characters (the dialect matches a case-blind column by its lower
// case): one beside every index a text column leads, as a file's index on a
// case-blind column serves such a Like. Named after the table's and the
// column's numbers, so that no rename touches it; no listing shows it.
inline constexpr const char* kPrefixIndex = "qz_prefix_";

// The schema of a shop's schema's masked views: the tables that hold card
// and identity numbers as a person without the right to read them whole
// sees them (a view of the table's name each, made by the shop's owner, that
// writes through to its table). A session of such a person reads and writes
// those tables, and the stored queries over their numbers, through
// stand-ins of its own (temporary views, which the server looks up before
// the schema's tables), so that the program's statements stay as they are.
inline QString maskedSchemaOf(const QString& schema) { return schema.toLower() + QStringLiteral("_masked"); }

// The keywords and values a connection to the server `settings` name goes
// out with (the role, the TLS mode and root certificate, the waits, the
// server `options`), each setting a value of its own so that nothing in one
// can add a keyword; `withSecret`: the password and the password file too.
QList<std::pair<QByteArray, QByteArray>> connectionParameters(const Settings& settings, const QByteArray& options,
                                                               bool withSecret);
// libpq's answer (a PGPing) to whether a server answers at what `parameters`
// name, without logging on or sending a secret.
int pingWith(const QList<std::pair<QByteArray, QByteArray>>& parameters);

// A libpq connection to the server `settings` name, with the server
// `options` given (a fixed text of the program's, never a setting's); null
// with libpq's message in `why` (which names the host, never the secret)
// when it cannot be had. Each setting goes to libpq as a value of its own,
// so that nothing in one can add a keyword.
pg_conn* connectLibpq(const Settings& settings, const QByteArray& options, QString* why);

// The name each connection of the program gives the server
// (application_name), so that the shop's roster can tell the workstations
// apart: "Quenzar", the computer's name and the account's login name,
// separated by blanks. The server keeps 63 bytes of it.
QString connectionName();

// Whether a name may be a schema of the shop: letters, digits and "_", not
// starting with a digit.
bool isPlainName(const QString& name);

class AnswerWait;
class PostgresReader;

class PostgresConnection final : public store::Connection,
                                 public std::enable_shared_from_this<PostgresConnection> {
public:
    // Connects to the server and works in `which`'s schema; 3146 naming where
    // it went (never the secret) when the server cannot be reached or refuses.
    PostgresConnection(const Settings& settings, ShopDatabase which);
    ~PostgresConnection() override;

    // Makes what a shop database needs before its tables: the case-blind
    // text type and the three schemas (as a role that may make them).
    static void prepareShopDatabase(const Settings& settings);
    // Whether none of the three schemas the settings name holds a table,
    // view or sequence (a schema that is not there holds none).
    static bool shopSchemasEmpty(const Settings& settings);
    // Drops the three schemas the settings name with everything in them,
    // those that are there, in one transaction.
    static void dropShopSchemas(const Settings& settings);
    // Puts the three schemas `built` names in the place of those `target`
    // names, in one transaction: a target schema that is there must be empty
    // (it is dropped), else 3204 naming it and nothing changes. Another
    // workstation sees the old schemas or the new ones, never a mix.
    static void putShopSchemasInPlace(const Settings& built, const Settings& target);
    // A lock of the whole shop database for one purpose (a fixed text of the
    // program's) held by a connection of its own until it closes: one holder
    // at a time among every workstation, the others waiting up to
    // `waitMilliseconds`; null when it was not had within that time.
    static std::unique_ptr<PostgresConnection> lockShop(const Settings& settings, const char* purpose,
                                                        int waitMilliseconds);

    void close();
    bool isOpen() const { return m_conn != nullptr; }
    // How many times this connection and its reading connection have waited
    // for the server's answer since they were made (the logons' own exchange
    // not counted).
    quint64 roundTrips() const override;
    // A second connection to the same schema for reading a recordset's rows
    // as the caller goes (see PostgresReader), made when first asked for;
    // null when it cannot be had (the rows are then read at once).
    std::shared_ptr<PostgresReader> reader();
    QString schema() const { return m_schema; }
    // The settings it logged on with (their secret goes to libpq alone).
    const Settings& settings() const { return m_settings; }

    QString name() const override { return m_name; }
    bool hasFeature(store::Feature feature) const override;
    std::unique_ptr<store::Statement> prepare(const QString& sql) override;
    void runNative(const char* sql) override;
    bool inTransaction() override;
    const char* beginVerb() const override { return "BEGIN"; }
    void lockForNumbers(const QString& table) override;
    // A lock of the server's own (an advisory lock), named after the schema
    // and `key`, held until the transaction ends.
    void lockKey(const QString& key) override;
    void setLockWait(int milliseconds) override;
    quint64 changeCount(bool askOthers) override;
    // Readings of the engine's dialect without values (a window's look-up
    // lists) sent now in one exchange with the look for other workstations'
    // changes, each in a transaction of its own as if sent alone. The rows of
    // each are kept for the next reading of the same text on this
    // connection, which takes them instead of asking (a reading the server
    // refused is kept for none: asked again, it fails as it would have);
    // anything else sent on the connection first, or a change by another
    // workstation seen, drops them. Inside a transaction nothing is read ahead.
    void readTogether(const QStringList& statements) override;
    // Drops the rows read ahead and not taken.
    void forgetReadAhead() override;
    // Takes in the server's snapshot as a look of the reading connection saw
    // it (PostgresReader::lookWithNextBegin), as changeCount's asking takes
    // it in; true when the data may have changed since the last one.
    bool noteSnapshot(const QByteArray& snapshot);
    bool askedWithin(qint64 milliseconds) const override;
    QStringList tableNames() override;
    QStringList columnNames(const QString& table) override;
    // The same, as read outside a transaction (as every workstation sees
    // them), kept until the definitions change: a list's finds ask for them
    // as each list is opened.
    QStringList keptColumnNames(const QString& table);
    QStringList objectNames(store::ObjectKind kind) override;
    bool hasObject(store::ObjectKind kind, const QString& name) override;
    // The server keeps a name folded to lower case, as it finds it.
    std::optional<QString> objectName(const QString& name, bool* isView) override;
    // The hidden key column "__qz_key" where a table has one, else a
    // whole-number column that is not Null and alone unique (its primary key
    // first).
    QString rowKey(const QString& table) override;

    // The rows of one statement of the layer's own on the server's catalogue
    // (never outside text), its values bound in order as text; each row's
    // columns as text, a Null as a null QString.
    QList<QStringList> catalogueRows(const char* sql, const QList<QByteArray>& values);
    // The views of the shop's three schemas (those the settings name) that
    // read a table, view or sequence outside them, each told as "the stored
    // query V, which reads S.R"; empty when every view reads only the shop's
    // own. A view reads with its reader's rights, yet a stored query reaches
    // nothing but the shop's data.
    QStringList viewsReadingOutside();
    // The server's verifier of `password` (SCRAM-SHA-256), made on this
    // computer so that a password never reaches the server, nor its
    // statement log, as text.
    QByteArray passwordVerifier(const QString& role, const QString& password);

    // A table's column by the name its definition gave it (the layer's
    // metadata keeps it as written, where the server folds it); empty where
    // the metadata keeps none (a table made by a statement of its own). The
    // schema's names are read in one reading, kept until the definitions change.
    QString writtenColumnName(const QString& table, const QString& column);
    // The engine's own catalogue tables, MSysObjects and MSysQueries, as
    // temporary views of this connection over the schema's catalogue and
    // the layer's metadata (see Database::ensureSystemCatalogue), made when
    // the connection lacks them.
    void ensureSystemCatalogue() override;
    // The definitions of a connection a Database holds (made shared).
    std::shared_ptr<detail::SchemaStore> schemaStore(const std::shared_ptr<detail::Levels>& levels) override;
    // The definitions' version (definitionsVersion): the server's catalogue
    // is read again once this connection changed the definitions.
    std::optional<store::DefinitionsMark> definitionsMark() override;
    void ensureChangeMarks(const std::shared_ptr<detail::Levels>& levels) override;
    void markWrites(bool on) override;
    bool makeViewWritable(const WritableView& view, const QStringList& columns,
                          const std::shared_ptr<detail::Levels>& levels) override;
    void dropFormerTrigger(const QString& name, const std::shared_ptr<detail::Levels>& levels) override;
    // What the schema's relation of that name (looked up as the server
    // folds names) is: "table", "view", "index", "other" (a sequence, ...),
    // or empty when there is none.
    QString relationKind(const QString& name);
    // Every schema of the server database but this connection's.
    QStringList otherSchemas() override;
    // The schema's views and indexes (the layer's own left out).
    QStringList viewNames();
    QStringList indexNames();
    // Makes the store's own prefix indexes (kPrefixIndex) that the schema's
    // indexes call for and drops those no index calls for any more.
    void matchPrefixIndexes();
    // The prefix indexes matched under a lock among the workstations, in a
    // transaction of their own.
    void matchStoreIndexes(const std::shared_ptr<detail::Levels>& levels) override;
    // Makes the prefix indexes that the indexes of `table` call for and
    // lacks: what an index made on it needs (it makes none unneeded), found
    // without going through every index of the schema.
    void addPrefixIndexes(const QString& table);
    // The stamp the schema carries, as a file carries it in its header: the
    // program that made it and the version of its tables; none when another
    // program's or none was set.
    std::optional<int> schemaStamp(int applicationId) override;
    void setSchemaStamp(int applicationId, int version) override;

    // For the statements of this store: a write seen.
    void noteWrite() { ++m_changes; }
    // For the descriptions of results: the table and column a column of
    // table `tableOid` numbered `column` is, and the name of a type. Kept
    // until the definitions change.
    std::pair<QString, QString> columnOrigin(unsigned int tableOid, int column);
    // Whether that column is the engine's Yes/No, which the server keeps as a
    // small whole number (its comment names the engine's type): its values
    // are read as flags, as a file's are.
    bool isYesNo(unsigned int tableOid, int column);
    // The engine's type and size of that column as its comment names them;
    // false when it has none (a column made by plain SQL of the server's own).
    bool engineTypeOf(unsigned int tableOid, int column, int* type, int* size);
    QString typeName(unsigned int typeOid);
    // Whether the schema holds a relation (a table, view, index, ...) of
    // that name as it is stored, as learnt outside a transaction; false
    // where that cannot be told without asking.
    bool hasRelation(const QString& name);
    // The counter column of a table of the schema (lower case), empty when it has none.
    QString counterOf(const QString& table);
    // The table (lower case) and counter column that an INSERT gives numbers
    // to, worked out once for each text until the definitions change; both
    // empty where it gives none.
    std::pair<QString, QString> counterGivenBy(const QString& insert);
    void forgetDefinitions();
    // An index was made sure of (IF NOT EXISTS) on this connection: what
    // was learnt of the tables stays, their keys too unless it is unique.
    void indexMade(bool keysStay);
    // Grows whenever this connection changes the definitions (a definition
    // statement, or a write to the layer's metadata tables): what was read
    // of them before is read again.
    quint64 definitionsVersion() const { return m_definitions; }
    void definitionsWritten() { ++m_definitions; }
    // The columns of a statement's result as the server described them
    // (statements of the layer's own that read no rows, such as a recordset's
    // description of its rows), kept until the definitions change; null when
    // none are kept.
    const std::vector<store::ResultColumn>* knownColumns(const QString& sql) const;
    void keepColumns(const QString& sql, std::vector<store::ResultColumn> columns);
    // The engine's types of a query's columns that the server's types of
    // them cannot tell, by their place: a count and a sum of whole numbers
    // Long, a total (Sum, Avg, Min, Max, First, Last) of a Currency field
    // Currency, as a file tells them; 0 for any other. Kept until the
    // definitions change.
    const std::vector<int>& aggregateTypes(const QString& sql);
    // Whether a table's column (names as written, unquoted) is declared
    // never to hold Null, as learnt of the schema (false before it is learnt).
    bool neverNull(const QString& table, const QString& column);
    // Whether a table's column (names as the server keeps them, either
    // case) is never Null and unique by itself (an index of it alone, for
    // every row), as learnt of the schema outside a transaction; false
    // where that cannot be told without asking.
    bool uniqueAlone(const QString& table, const QString& column);
    // The engine's type of a table's column as its comment names it; 0 when unknown.
    int columnEngineType(const QString& table, const QString& column);

    struct Conn;

private:
    QStringList textColumn(const char* sql, const QList<QByteArray>& values);
    // Learns what the descriptions of results and the recordsets need of
    // the schema's tables in one reading, once until the definitions change.
    void learnSchema();
    // After a definition of its own, a connection asks for the relation at
    // hand alone: a schema being built (a new shop, a restore, a step of a
    // new version) changes a definition between nearly every two writes,
    // and reading the whole catalogue again for each weighs on the server.
    // A connection that only reads learns the whole schema in one answer.
    bool learnsByRelation() const { return !m_schemaLearnt && m_definitions > 0; }
    // The columns of one table of the schema (lower case), as learnSchema
    // takes them; once until the definitions change.
    void learnTable(const QString& table);
    // A row of a reading of columns (table oid, table name, number, name,
    // comment from column `first` on) into the details kept.
    void takeColumnDetails(const pg_result* result, int row, int first);
    // The columns `sql` reads of one relation (its one parameter), taken as
    // takeColumnDetails takes them. A look at the catalogue changes nothing:
    // a connection the server ended meanwhile is made again for it, unheard of.
    void takeColumnsOf(const char* sql, const QByteArray& relation);
    Conn* m_conn = nullptr;
    // Kept for the reading connection; the secret in it goes to libpq alone.
    Settings m_settings;
    ShopDatabase m_which = ShopDatabase::Data;
    std::shared_ptr<PostgresReader> m_reader;
    bool m_readerFailed = false;
    QString m_name;
    QString m_schema;
    quint64 m_changes = 0;
    QByteArray m_snapshot;
    QElapsedTimer m_asked;
    QHash<unsigned int, QHash<int, std::pair<QString, QString>>> m_origins;
    QHash<unsigned int, QSet<int>> m_yesNo;
    QHash<unsigned int, QHash<int, std::pair<int, int>>> m_engineTypes;   // type and size
    QHash<unsigned int, QString> m_typeNames;
    QHash<QString, QString> m_rowKeys;
    QHash<QString, QString> m_counters;   // by table, as learnt: empty for a table without one
    QHash<QString, std::pair<QString, QString>> m_countersGiven;   // by INSERT text (counterGivenBy)
    // The schema's relations, as learnt; whether they were learnt outside a
    // transaction (so that every workstation sees them), and whether the
    // schema was learnt since the definitions last changed.
    QSet<QString> m_relations;
    // The tables and views among them (true for a view), as learnt.
    QHash<QString, bool> m_listables;
    bool m_relationsSettled = false;
    bool m_schemaLearnt = false;
    QHash<QString, std::vector<store::ResultColumn>> m_knownColumns;
    QHash<QString, QStringList> m_columnNames;   // by table in lower case (keptColumnNames)
    QHash<QString, std::vector<int>> m_aggregateTypes;
    QSet<QString> m_neverNull;   // table and column in lower case, joined by a character no name holds
    QSet<QString> m_uniqueAlone;   // the same, for uniqueAlone
    QSet<QString> m_tablesLearnt;   // by learnTable, since the definitions last changed
    // Table and column in lower case, joined by a character no name holds: the name as written.
    QHash<QString, QString> m_writtenColumns;
    bool m_writtenColumnsRead = false;
    quint64 m_definitions = 0;
};

// The reading connection of a database on the server: statements whose rows
// come a batch at a time through a cursor of the server, so that a listing
// reads its first screen whatever the table's size, and a walk goes on where
// the last batch ended rather than reading the statement again. The cursors
// open at once share one read-only transaction that sees the data as it stood
// when the first of them began (the rows a recordset lists are those of one
// moment, as a file's reading statement gives them); it ends as the last of
// them closes. A cursor's first batch is small (a screen); each next one is
// larger, up to a bound.
//
// Each exchange is one wait for the server's answer: the transaction's start,
// the cursor and its first batch go together; closing a cursor (and the
// transaction with the last) is sent without waiting.
class PostgresReader : public std::enable_shared_from_this<PostgresReader> {
public:
    PostgresReader(const Settings& settings, const QString& schema, PostgresConnection& describer);
    ~PostgresReader();
    PostgresReader(const PostgresReader&) = delete;
    PostgresReader& operator=(const PostgresReader&) = delete;

    // A statement of the engine's dialect read through a cursor: its first
    // step declares the cursor and fetches the first batch, and each batch
    // but the first asks for the next one ahead. A statement that fails ends
    // the transaction of every cursor open (their rows end there, and the
    // generation tells so): their lists read on from where they are, as
    // after a pause.
    // With `skip`, the cursor passes over that many rows first, on the
    // server; a `firstBatch` of 0 reads every row at once. With
    // kRestAtOnce, the rows after `skip` come at once from the statement
    // itself, no cursor made (a statement that ends with its ORDER BY).
    static constexpr int kRestAtOnce = -2;
    std::unique_ptr<store::Statement> cursor(const QString& sql, qint64 skip = 0, int firstBatch = -1);
    // How many cursors are open (a transaction is open while there are any).
    int openCursors() const { return m_open; }
    // The next cursor that begins a transaction looks for other
    // workstations' changes in the same exchange: the server's snapshot as
    // the transaction reads the data. takeLook() gives it once it came (empty
    // when none did: no cursor began a transaction, or the look failed).
    void lookWithNextBegin() { m_lookWanted = true; }
    QByteArray takeLook() { return std::exchange(m_look, QByteArray()); }
    // Grows whenever the transaction the cursors read in ends.
    quint64 generation() const { return m_generation; }
    quint64 roundTrips() const { return m_roundTrips; }

    // For the reader's cursors: declares cursor `name` over `text` (the
    // store's SQL, its values apart) inside the transaction, beginning it when
    // none is open, and fetches the first `rows` rows (every row for 0); then the next rows of
    // a cursor of this transaction (null when it has ended since). Each is one
    // exchange; the answer is the caller's to clear.
    PGresult* declare(const QByteArray& name, const QByteArray& text, const std::vector<const char*>& values, qint64 skip,
                      int rows);
    PGresult* fetch(const QByteArray& name, quint64 generation, int rows);
    // The rows of `text` after the first `skip`, in the transaction where
    // one is open (else in one of their own); one exchange.
    PGresult* rowsAfter(const QByteArray& text, const std::vector<const char*>& values, qint64 skip);
    // Asks for a cursor's next rows without waiting: the next fetch of it
    // takes them.
    void fetchAhead(const QByteArray& name, quint64 generation, int rows);
    // Closes a cursor without waiting for the answer (and the transaction
    // with the last one); one whose rows were all read (`exhausted`) goes
    // with the transaction.
    void close(const QByteArray& name, quint64 generation, bool exhausted = false);
    // The database's own connection, which tells what the result's columns
    // are; null once it closed.
    PostgresConnection* describer() { return m_describer; }
    // The database's connection closes: so does this one.
    void disconnect();

private:
    struct Command {
        QByteArray sql;
        std::vector<const char*> values;
    };
    // Logs on; `again` after the last connection ended, where a failure is
    // told as the database's own connection tells it (cannotConnectAgain).
    void connect(bool again = false);
    // Sends the commands in one exchange and gives each one's answer (null
    // answers when the connection ended); logs on again first where the
    // connection had ended.
    std::vector<PGresult*> exchange(const std::vector<Command>& commands);
    // The commands in the transaction (begun first where none is open), in
    // one exchange; the answer of command `wanted`. A failure ends the
    // transaction and raises the engine's error for `text`.
    PGresult* inTransaction(std::vector<Command> commands, std::size_t wanted, const QByteArray& text);
    // Reads the answers of what was sent without waiting, keeping the
    // batches fetched ahead for their cursors.
    void drain();
    PGresult* readUntilSync(bool* connected);
    // Sends a command whose answer is read only before the next exchange.
    void sendWithoutWaiting(const QByteArray& sql);
    // Ends the transaction after a failure: its cursors are gone.
    void abandon();
    // The transaction ended on the server (a failure, or the last cursor closed).
    void ended();
    // Null once closed, and while a connection that ended was not had again.
    pg_conn* m_pg = nullptr;
    std::unique_ptr<AnswerWait> m_wait;
    Settings m_settings;
    QString m_schema;
    PostgresConnection* m_describer = nullptr;
    int m_open = 0;
    // What was sent without waiting, in order: each one command and its
    // sync; the answer is kept for a cursor when one is named.
    struct Pending {
        QByteArray cursor;
        quint64 generation = 0;
    };
    std::deque<Pending> m_pending;
    struct Clear {
        void operator()(PGresult* result) const;
    };
    std::map<QByteArray, std::unique_ptr<PGresult, Clear>> m_ahead;
    bool m_inTransaction = false;
    bool m_lookWanted = false;
    QByteArray m_look;
    quint64 m_generation = 1;
    quint64 m_roundTrips = 0;
    quint64 m_names = 0;
};

} // namespace dao::server

namespace dao {
class Database;
}
namespace dao::server {

// The server's connection beneath a database of the shop's server (null for
// a file, or once closed): for the server store's own code (its row source,
// its roles, its triggers) and the statements' words weighed in its terms.
PostgresConnection* serverOf(const Database& db);


} // namespace dao::server
