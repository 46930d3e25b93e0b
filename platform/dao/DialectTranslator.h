#pragma once
// The translator behind SqlDialect.h, shared by its three parts: the words and
// tokens (SqlDialect.cpp), statements and queries (DialectStatements.cpp) and
// expressions (DialectExpressions.cpp). A recursive-descent reading of the
// statement: clauses are walked in order and every expression is parsed with
// the engine's operator precedence, so that an operator can be rewritten
// together with its operands. Whatever needs no change is copied as written,
// blanks and comments included.

#include "platform/dao/DialectLexer.h"
#include "platform/dao/SqlDialect.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <vector>

namespace dao::dialect::detail {

struct Operand {
    enum Shape { Column, Star, Number, Text, Null, Param, Truth, Query, Row, Other };
    QString lead;            // blanks and comments before it
    QString sql;             // SQLite's text
    Shape shape = Other;
    bool primary = true;     // needs no parentheses before a postfix operator
    bool collated = false;   // ends with an explicit COLLATE
    bool quoted = false;     // one "..." token: a text where the engine's dialect reads a value
    bool textual = false;    // a text made by an expression (&, Left, ...): on the server not case-blind by itself
    bool serverTyped = false; // on the server, of a type only the server tells (a text or a number)
    bool dateLiteral = false; // a #date#: its canonical text, which the server reads as a date only where told
    QString text;            // Text, or the name of a quoted Column
    QStringList parts;       // the operands of a chain of &
    int items = 1;           // the values of a Row
    int first = 0;           // its tokens
    int last = 0;
};

struct OrderTerm {
    Operand expr;
    QString sql;      // the term's expression as translated (with its own COLLATE)
    QString suffix;   // ASC, DESC, NULLS FIRST ... as written
};

struct SelectItem {
    QString sql;      // as emitted, with its alias
    QString expr;     // the expression alone
    QString alias;    // the alias name, unquoted
    bool star = false;
};

struct TableRef {
    QString sql;      // the table as written, with its alias
    QString table;    // its name as written
    QString name;     // its last part, unquoted
    QString alias;    // unquoted, or empty
    bool named(const QString& n) const
    {
        return n.compare(alias.isEmpty() ? name : alias, Qt::CaseInsensitive) == 0
               || (alias.isEmpty() && n.compare(name, Qt::CaseInsensitive) == 0);
    }
};

struct SelectCore {
    QString lead;                    // SELECT with what precedes it
    QString quantifier;              // DISTINCT or ALL as written
    bool distinct = false;
    bool distinctRow = false;
    std::optional<QString> top;
    std::vector<SelectItem> items;
    QString into;                    // SELECT ... INTO: the new table
    QString from, where, group, having, window;   // each clause with its keywords
    bool joined = false;             // FROM names several tables
    QStringList qualifiers;          // of the columns of the select list
    bool aggregated = false;
    QString values;                  // a VALUES list instead of a SELECT
    std::vector<TableRef> tables;    // of its FROM clause
    bool outerJoined = false;        // some of them joined by LEFT, RIGHT or FULL JOIN
};


// A column of a table written to, with its field type.
struct Column {
    QString name;
    int type = 0;
};

struct JoinSource {
    QString sql;
    std::vector<TableRef> tables;
    QStringList conditions;
    bool innerOnly = true;
    bool outerJoined = false;        // a table joined by LEFT, RIGHT or FULL JOIN
    int terms = 0;                   // tables and subqueries joined
};

// A comparison's result used as a value: the engine's True is -1 where
// SQLite's is 1, as Yes/No fields hold it.
QString valueOf(const Operand& o);
// A double-quoted word where the engine's dialect reads a value is a text.
Operand asText(Operand o);
bool isNumeric(const Operand& o);
// Columns bring their own collation; text from anything else compares without
// regard to case only when told so.
bool takesColumnCollation(const Operand& o);

bool inList(const QString& upper, std::initializer_list<const char*> words);
// Words that never start an expression: clause keywords and the like.
bool isReserved(const QString& upper);
// The field type a type name of the engine's SQL stands for (upper case), or 0.
int engineTypeNamed(const QString& upper);

// A column's type as a definition in the engine's SQL writes it (BIT,
// COUNTER, TEXT(20), ...), as both stores keep it.
struct EngineColumnType {
    int type = 0;          // the field type; 0 for a name the engine does not know
    int size = 0;          // the size the field reports
    bool counter = false;  // COUNTER or AUTOINCREMENT: a Long numbered as rows are added
    QString declared;      // the declared type a file gives the column
};
// For a type name (upper case) and the size written after it (0: none).
EngineColumnType engineColumnType(const QString& upper, int writtenSize);
// Raises the engine's syntax error for a form that has no translation.
[[noreturn]] void unsupported(const QString& form);

// The SQL a translation is written for: SQLite's, or the shop's PostgreSQL
// server, where the engine's operators and functions are the server functions
// installed with its schemas (PostgresFunctions.h) and text compares without
// regard to case as citext.
enum class Target { Sqlite, Postgres };

// How the server gives one of the engine's functions (DialectExpressions.cpp).
struct ServerFunction {
    const char* engine;
    const char* server;   // the server's function; a form of its own where empty
    const char* texts;    // 't' where an argument is read as text, by position
    bool text = false;    // gives a text
    bool truth = false;   // gives a condition
};
// The engine's function of that name (upper case), or null for a name the
// server calls as written (its own functions and aggregates).
const ServerFunction* serverFunction(const QString& upper);

class Translator {
public:
    // `columns`: what the file the statements are about to run on tells of
    // a query's columns; none where the translation reads no store.
    Translator(const QString& sql, ResultColumns columns, Target target = Target::Sqlite,
               const NeverNull* neverNull = nullptr, const TableColumnTypes* columnTypes = nullptr)
        : m_sql(sql), m_t(tokenize(sql)), m_columns(std::move(columns)), m_postgres(target == Target::Postgres),
          m_neverNull(neverNull), m_columnTypes(columnTypes)
    {
    }
    // A whole text of statements; a condition on its own.
    QString script();
    QString condition();

    // The declarations of a PARAMETERS clause that opens the text.
    std::vector<DeclaredParameter> leadingParameters();

private:
    // ---- tokens ----
    const Token& at(std::size_t k) const { return m_t[std::min(k, m_t.size() - 1)]; }
    const Token& cur() const { return at(m_i); }
    const Token& next(std::size_t k = 1) const { return at(m_i + k); }
    bool atEnd() const { return cur().kind == Token::End; }

    // The current token as written, with what precedes it.
    QString take();
    QString takeSymbol(const char* symbol);
    QString takeWord(const char* word);
    [[noreturn]] void syntaxError() const;
    QString span(int first, int last) const;

    // A dotted name (a.b.c, t.*) as written.
    QString nameChain();

    // Tokens up to the matching ')' copied as written (the '(' is current).
    QString parenthesesAsWritten();

    // A SELECT, a WITH or a VALUES list starts at token k.
    bool startsQuery(std::size_t k) const;
    bool canStartExpression(const Token& t) const;

    // ---- statements ----
    QString statement();

    // PARAMETERS a Long, [b] Text(50); — dropped; the names become :a and :b.
    void parameters();
    QString selectStatement();
    QString insertStatement();

    // The columns of a table with their field types, read through the
    // connection; none without one.
    std::vector<Column> columnsOf(const QString& table) const;
    static int typeOf(const std::vector<Column>& columns, const QString& name);

    // A literal written into a field takes the field's stored form, as the
    // engine converts what it writes: a date given as text its canonical text,
    // a number other than 0 in a Yes/No field -1.
    // The value as a field of `type` takes it; `date`: the value is a date
    // (which the server would write into a text with its time of day).
    QString storedForm(const Operand& value, int type, bool date = false) const;
    // The type of a field a statement writes: the store's answer on the
    // server, the file's result columns otherwise.
    int targetType(const std::vector<Column>& columns, const QString& table, const QString& name) const;
    // Whether the tokens [from, to), a value written into `table`, answer a date.
    bool writtenAsDate(int from, int to, const QString& table) const;

    // The names (table and alias) an UPDATE or DELETE may qualify its columns with.
    TableRef tableRef();

    // FROM a [INNER|LEFT|RIGHT ...] JOIN b ON ..., with parentheses: the text
    // and the tables in it.
    JoinSource joinSource();
    void joinSequence(JoinSource& source);
    void joinTerm(JoinSource& source);

    // UPDATE t SET ... or, over a join, UPDATE a INNER JOIN b ON c SET ...
    QString updateStatement();

    // SQLite updates one table, naming the others in FROM; the join conditions
    // join the WHERE clause.
    QString joinedUpdate(const QString& lead, const JoinSource& source);

    // col = value, ...: SQLite takes no table name before a column set here, so
    // it is dropped. The table written to is the one the qualified columns
    // name, or the first; `target` receives its place among `tables`.
    QString setList(const std::vector<TableRef>& tables, int* target);

    // DELETE * FROM t, DELETE t.* FROM t, and over a join DELETE t.* FROM t
    // INNER JOIN u ON ...: SQLite deletes from one table named alone.
    QString deleteStatement();
    QString createStatement();
    QString alterStatement();

    // ( name type constraints, ..., table constraints )
    QString columnDefinitions();

    // Where a column is defined, for a counter: a file numbers only the key
    // of a table made with it.
    enum class ColumnPlace { NewTable, NewTableWithKey, AddedColumn };
    // A column of the engine's type its type name stands for, declared as
    // the file reads it back. A text column (or one without a type) compares
    // without regard to case, as every text field of the engine does, unless
    // it names its collation.
    QString columnDefinition(ColumnPlace place);

    // CREATE TABLE t AS <query>; with the connection, the columns get the
    // query's declared types and text columns NOCASE.
    QString tableFromQuery(const QString& create, const QString& name, const QString& querySql, bool ifNotExists);

    // ---- queries ----
    // [WITH ...] core [UNION|INTERSECT|EXCEPT core]... [ORDER BY ...] [LIMIT ...]
    QString query(QString* into);
    QString withClause();
    QString queryBody(QString* into);

    // TOP n gives the first n rows and every row tied with the last of them.
    QString topLimit(const SelectCore& core, const std::vector<OrderTerm>& terms);
    QString coreSql(const SelectCore& core);
    SelectCore selectCore();

    // An item of a select list; `type` is the field type it is written into.
    SelectItem selectItem(int type, const QString& table = QString());

    // Terms of ORDER BY, GROUP BY and PARTITION BY: an expression orders text
    // without regard to case, and so does a text column of the tables in
    // `m_orderTables` (by the engine's collation, where its own NOCASE folds
    // A-Z only). `ordering`: the terms of an ORDER BY, where the server is
    // told where Null goes.
    std::vector<OrderTerm> orderTerms(bool ordering = false);
    bool isTextColumn(const Operand& column) const;
    // A column of the tables in `m_orderTables` that never holds Null.
    bool isNeverNull(const Operand& column) const;
    static QString joinTerms(const std::vector<OrderTerm>& terms);

    // Tokens up to a stop word, a ')' or ';' of this level, or the end (or a
    // ',' when `toComma`), with every expression among them translated.
    QString region(std::initializer_list<const char*> stops, bool toComma = false);

    // ---- expressions ----
    static int infixPower(const Token& t, const Token& after);
    Operand expr(int minPower);
    static Operand made(const QString& lead, const QString& sql, Operand::Shape shape, bool primary);
    Operand call(const QString& function, const Operand& a, const Operand& b, const QString& lead);
    Operand infix(Operand left, int power);

    // Text compared without regard to case unless a column's own collation
    // decides, as the engine compares every text.
    Operand compare(const Operand& leftIn, const QString& op, const Operand& rightIn);
    Operand concat(const Operand& left, const Operand& right);
    Operand like(const Operand& left, const QString& words, bool negated);
    Operand in(const Operand& left, const QString& words);
    // A row of columns IN one parameter: the parameter is a key list (KeyList.h).
    QString keyListQuery(int columns, const Operand& keys) const;
    Operand between(const Operand& left, const QString& words);
    Operand prefix();
    QString takeBare();
    Operand wordOperand();

    // A column: a.b.c as written; a declared parameter becomes :name.
    Operand columnReference();
    Operand functionCall();
    // The server's form of a call of one of the engine's functions.
    static QString serverCall(const ServerFunction& function, const std::vector<Operand>& args);
    Operand parenthesized();
    Operand caseExpression();

    // Text compared without regard to case: SQLite's collation of the engine,
    // or the server's case-blind text type.
    QString noCase(const Operand& o, const QString& sql) const;
    // An operand where a condition stands (WHERE, HAVING, ON, NOT, AND, OR,
    // IIf): the engine reads any value there as true when it is not zero; the
    // server takes only a condition.
    QString asCondition(const Operand& o) const;
    // An expression that is a condition, then the rest of the clause up to `stops`.
    QString conditionRegion(std::initializer_list<const char*> stops, bool toComma = false);

    const QString m_sql;
    std::vector<Token> m_t;
    std::size_t m_i = 0;
    ResultColumns m_columns;
    bool m_postgres = false;
    QHash<QString, QString> m_parameters;         // declared names by lower-case name
    std::vector<DeclaredParameter> m_declared;
    const std::vector<TableRef>* m_orderTables = nullptr;
    const SelectCore* m_orderCore = nullptr;      // the query whose ORDER BY is read
    const NeverNull* m_neverNull = nullptr;
    const TableColumnTypes* m_columnTypes = nullptr;
    QStringList* m_qualifiers = nullptr;          // while reading a select list
    bool* m_aggregated = nullptr;
    // While reading a select list: the first field named outside an
    // aggregate, and whether a window function is there.
    struct SelectListFields {
        QString bare;
        bool windowed = false;
    };
    SelectListFields* m_selectFields = nullptr;
    int m_aggregateDepth = 0;                     // aggregates the current expression stands in
    const std::vector<int>* m_valueTypes = nullptr;  // an INSERT's field types for its VALUES
    QString m_valueTable;                            // and the table they go into
};

} // namespace dao::dialect::detail
