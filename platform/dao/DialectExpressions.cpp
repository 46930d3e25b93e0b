// Expressions of the engine's dialect in SQLite's terms.
#include "platform/dao/DaoError.h"
#include "platform/dao/DialectTranslator.h"
#include "platform/dao/LikePattern.h"
#include "platform/dao/SqlText.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QSet>
#include <algorithm>

namespace dao::dialect::detail {

namespace {

// Functions whose result is a number (or Null), so that it needs no collation.
bool givesNumber(const QString& upper)
{
    return inList(upper, {"COUNT", "SUM", "TOTAL", "AVG", "LENGTH", "LEN", "INSTR", "ABS", "SGN", "INT", "FIX",
                          "ROUND", "VAL", "CINT", "CLNG", "CDBL", "CCUR", "CBOOL", "ASC", "YEAR", "MONTH", "DAY",
                          "HOUR", "MINUTE", "SECOND", "WEEKDAY", "DATEDIFF", "DATEPART", "ROW_NUMBER", "RANK",
                          "DENSE_RANK", "NTILE", "RANDOM", "CHANGES", "UNICODE", "QZ_TRUTH"});
}

bool isAggregate(const QString& upper)
{
    return inList(upper, {"COUNT", "SUM", "AVG", "MIN", "MAX", "TOTAL", "GROUP_CONCAT", "FIRST", "LAST", "STDEV",
                          "STDEVP", "VAR", "VARP"});
}

} // namespace

bool inList(const QString& upper, std::initializer_list<const char*> words)
{
    for (const char* w : words) {
        if (upper == QLatin1String(w)) { return true; }
    }
    return false;
}

bool isReserved(const QString& upper)
{
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char* w :
             {"ADD", "AFTER", "ALL", "ALTER", "AND", "AS", "ASC", "BEFORE", "BEGIN", "BETWEEN", "BY", "CHECK",
              "COLLATE", "COLUMN", "COMMIT", "CONFLICT", "CONSTRAINT", "CREATE", "CROSS", "CURRENT", "DEFAULT",
              "DEFERRABLE", "DELETE", "DESC", "DISTINCT", "DISTINCTROW", "DO", "DROP", "EACH", "ELSE", "END",
              "ESCAPE", "EXCEPT", "EXCLUDE", "FILTER", "FOLLOWING", "FOR", "FOREIGN", "FROM", "FULL", "GLOB",
              "GROUP", "GROUPS", "HAVING", "IF", "IN", "INDEX", "INDEXED", "INNER", "INSERT", "INSTEAD",
              "INTERSECT", "INTO", "IS", "ISNULL", "JOIN", "LEFT", "LIKE", "LIMIT", "MATCH", "MOD", "NATURAL",
              "NOTHING", "NOTNULL", "NULLS", "OF", "OFFSET", "ON", "OR", "ORDER", "OUTER", "OVER", "PARAMETERS",
              "PARTITION", "PIVOT", "PRAGMA", "PRECEDING", "PRIMARY", "RANGE", "RECURSIVE", "REFERENCES",
              "REGEXP", "RELEASE", "RENAME", "REPLACE", "RETURNING", "RIGHT", "ROLLBACK", "ROWS", "SAVEPOINT",
              "SELECT", "SET", "TABLE", "TEMP", "TEMPORARY", "THEN", "TO", "TOP", "TRANSACTION", "TRANSFORM",
              "TRIGGER", "UNBOUNDED", "UNION", "UNIQUE", "UPDATE", "USING", "VACUUM", "VALUES", "VIEW",
              "VIRTUAL", "WHEN", "WHERE", "WINDOW", "WITH", "WITHOUT", "XOR", "EQV", "IMP"}) {
            s.insert(QLatin1String(w));
        }
        return s;
    }();
    return words.contains(upper);
}

[[noreturn]] void unsupported(const QString& form)
{
    raiseWith(Err::SyntaxError,
              QStringLiteral("Syntax error in query expression '%1': this form of the engine's SQL cannot be run "
                             "here.")
                  .arg(form));
}

QString valueOf(const Operand& o) { return o.shape == Operand::Truth ? QStringLiteral("qz_truth(") + o.sql + u')' : o.sql; }

Operand asText(Operand o)
{
    if (o.quoted) {
        o.sql = stringLiteral(o.text);
        o.shape = Operand::Text;
        o.quoted = false;
    }
    return o;
}

bool isNumeric(const Operand& o)
{
    return o.shape == Operand::Number || o.shape == Operand::Null || o.shape == Operand::Truth;
}

bool takesColumnCollation(const Operand& o)
{
    return o.collated || o.shape == Operand::Column || o.shape == Operand::Query || o.shape == Operand::Row
           || o.shape == Operand::Star;
}

QString Translator::noCase(const Operand& o, const QString& sql) const
{
    if (m_postgres) {
        // The server's text columns are case-blind already; a text made by an
        // expression or written as a value is made so. Anything else keeps
        // its type, which a cast to text would change.
        if (!o.textual && o.shape != Operand::Text) { return sql; }
        return QStringLiteral("CAST(") + sql + QStringLiteral(" AS citext)");
    }
    return (o.primary ? sql : u'(' + sql + u')') + QStringLiteral(" COLLATE ") + QLatin1String(kNoCaseCollation);
}

namespace {

// The server takes only a condition where the engine reads any value as one.
QString conditionOnServer(const Operand& o)
{
    return o.shape == Operand::Truth ? o.sql : u'(' + valueOf(o) + QStringLiteral(") <> 0");
}

} // namespace

QString Translator::asCondition(const Operand& o) const { return m_postgres ? conditionOnServer(o) : o.sql; }

namespace {

// A text with a letter outside ASCII that has another case.
bool foldsBeyondAscii(const Operand& o)
{
    if (o.shape != Operand::Text) { return false; }
    return std::any_of(o.text.begin(), o.text.end(), [](QChar c) {
        return c.unicode() >= 128 && (c.toCaseFolded() != c || c.toUpper() != c || c.toLower() != c);
    });
}

// Where a text column meets a text with letters outside ASCII, its own
// collation (SQLite's NOCASE, A-Z only) would tell "José" from "JOSÉ": the
// comparison takes the engine's collation instead. An equality keeps a range
// on the column's own collation over the text's ASCII start, so that an index
// of the column still finds the rows.
QString comparedWithoutCase(const Operand& column, const QString& columnSql, const QString& op, const Operand& text,
                            const QString& textSql, bool columnFirst)
{
    const QString collated = textSql + QStringLiteral(" COLLATE ") + QLatin1String(kNoCaseCollation);
    const QString comparison = columnFirst ? columnSql + op + collated : collated + op + columnSql;
    if (op.trimmed() != QLatin1String("=") || column.shape != Operand::Column) { return u'(' + comparison + u')'; }
    QString prefix;
    for (const QChar c : text.text) {
        if (c.unicode() >= 128) { break; }
        prefix += c.toLower();
    }
    if (prefix.isEmpty()) { return u'(' + comparison + u')'; }
    QString range = QStringLiteral(" AND ") + columnSql.trimmed() + QStringLiteral(" >= ") + stringLiteral(prefix);
    const QChar last = prefix.back();
    if (last.unicode() < 127) {
        prefix.back() = QChar(last.unicode() + 1);
        range += QStringLiteral(" AND ") + columnSql.trimmed() + QStringLiteral(" < ") + stringLiteral(prefix);
    }
    return u'(' + comparison + range + u')';
}

} // namespace

int Translator::infixPower(const Token& t, const Token& after)
{
    if (t.kind == Token::Symbol) {
        const QString& s = t.upper;
        if (s == QLatin1String("=") || s == QLatin1String("==") || s == QLatin1String("<>")
            || s == QLatin1String("!=")) { return 40; }
        if (s == QLatin1String("<") || s == QLatin1String("<=") || s == QLatin1String(">")
            || s == QLatin1String(">=")) { return 45; }
        if (s == QLatin1String("&")) { return 50; }
        if (s == QLatin1String("<<") || s == QLatin1String(">>") || s == QLatin1String("|")) { return 55; }
        if (s == QLatin1String("+") || s == QLatin1String("-")) { return 60; }
        if (s == QLatin1String("\\")) { return 67; }
        if (s == QLatin1String("*") || s == QLatin1String("/") || s == QLatin1String("%")) { return 70; }
        if (s == QLatin1String("||") || s == QLatin1String("->") || s == QLatin1String("->>")) { return 72; }
        if (s == QLatin1String("^")) { return 80; }
        if (s == QLatin1String("!")) { return 95; }
        return 0;
    }
    if (t.kind != Token::Word) { return 0; }
    const QString& w = t.upper;
    if (w == QLatin1String("OR") || w == QLatin1String("XOR") || w == QLatin1String("EQV")
        || w == QLatin1String("IMP")) { return 10; }
    if (w == QLatin1String("AND")) { return 20; }
    if (inList(w, {"IS", "IN", "LIKE", "GLOB", "MATCH", "REGEXP", "BETWEEN", "ISNULL", "NOTNULL"})) { return 40; }
    if (w == QLatin1String("NOT")
        && (inList(after.upper, {"LIKE", "IN", "BETWEEN", "GLOB", "MATCH", "REGEXP", "NULL"}))) { return 40; }
    if (w == QLatin1String("MOD")) { return 65; }
    if (w == QLatin1String("COLLATE")) { return 90; }
    return 0;
}

Operand Translator::expr(int minPower)
{
    const int first = static_cast<int>(m_i);
    Operand left = prefix();
    for (;;) {
        const int power = infixPower(cur(), next());
        if (power <= minPower) { break; }
        left = infix(std::move(left), power);
    }
    left.first = first;
    left.last = static_cast<int>(m_i) - 1;
    return left;
}

Operand Translator::made(const QString& lead, const QString& sql, Operand::Shape shape, bool primary)
{
    Operand o;
    o.lead = lead;
    o.sql = sql;
    o.shape = shape;
    o.primary = primary;
    return o;
}

Operand Translator::call(const QString& function, const Operand& a, const Operand& b, const QString& lead)
{
    // An operator's #date# is a date on the server too (a date plus or
    // minus a number of days), not a text whose type the server guesses.
    const auto operand = [this](const Operand& o) {
        return m_postgres && o.dateLiteral ? QStringLiteral("CAST(") + o.sql + QStringLiteral(" AS timestamp(0))")
                                           : valueOf(o);
    };
    return made(lead, function + u'(' + operand(a) + QStringLiteral(", ") + operand(b) + u')', Operand::Other, true);
}

Operand Translator::infix(Operand left, int power)
{
    const Token op = cur();
    const QString& o = op.upper;
    if (op.kind == Token::Symbol) {
        if (o == QLatin1String("!")) { unsupported(QStringLiteral("the ! operator (a form or control reference)")); }
        ++m_i;
        Operand right = expr(power);
        if (power == 40 || power == 45) { return compare(left, op.space + op.text, right); }
        if (o == QLatin1String("&")) { return concat(left, right); }
        if (o == QLatin1String("+")) { return call(QStringLiteral("qz_add"), left, right, left.lead); }
        if (o == QLatin1String("-")) { return call(QStringLiteral("qz_sub"), left, right, left.lead); }
        if (o == QLatin1String("*")) { return call(QStringLiteral("qz_mul"), left, right, left.lead); }
        if (o == QLatin1String("/")) { return call(QStringLiteral("qz_div"), left, right, left.lead); }
        if (o == QLatin1String("\\")) { return call(QStringLiteral("qz_idiv"), left, right, left.lead); }
        if (o == QLatin1String("^")) { return call(QStringLiteral("qz_pow"), left, right, left.lead); }
        // SQLite's own: % << >> | || -> ->>
        Operand joined = made(left.lead, valueOf(left) + op.space + op.text + right.lead + valueOf(right),
                              Operand::Other, false);
        // Texts joined with || compare, group and sort without regard to
        // case, as those joined with & do (a file's expressions take its
        // collation).
        joined.textual = m_postgres && o == QLatin1String("||");
        return joined;
    }
    if (o == QLatin1String("XOR") || o == QLatin1String("EQV") || o == QLatin1String("IMP")) {
        unsupported(op.text);
    }
    if (o == QLatin1String("AND") || o == QLatin1String("OR")) {
        ++m_i;
        const Operand right = expr(power);
        return made(left.lead, asCondition(left) + op.space + op.text + right.lead + asCondition(right),
                    Operand::Truth, false);
    }
    if (o == QLatin1String("MOD")) {
        ++m_i;
        return call(QStringLiteral("qz_mod"), left, expr(power), left.lead);
    }
    if (o == QLatin1String("COLLATE")) {
        ++m_i;
        const QString name = take();
        const QString collation = name.trimmed();
        if (m_postgres
            && (collation.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0
                || collation.compare(QLatin1String(kNoCaseCollation), Qt::CaseInsensitive) == 0)) {
            // The file's case-blind collation is the server's case-blind text type.
            left.sql = noCase(left, left.sql);
        } else {
            left.sql += op.space + op.text + name;
        }
        left.collated = true;
        return left;
    }
    if (o == QLatin1String("ISNULL") || o == QLatin1String("NOTNULL")) {
        ++m_i;
        return made(left.lead, valueOf(left) + op.space + op.text, Operand::Truth, false);
    }
    QString words = take();
    bool negated = false;
    if (o == QLatin1String("NOT")) {
        negated = true;
        if (cur().isWord("NULL")) { return made(left.lead, valueOf(left) + words + take(), Operand::Truth, false); }
        words += take();
    }
    const QString& kind = negated ? at(m_i - 1).upper : o;
    if (kind == QLatin1String("IS")) {
        if (cur().isWord("NOT")) { words += take(); }
        if (cur().isWord("TRUE") || cur().isWord("FALSE")) {
            // SQLite's own IS TRUE: any value but zero.
            return made(left.lead, valueOf(left) + words + take(), Operand::Truth, false);
        }
        if (cur().isWord("DISTINCT")) {
            words += take();
            words += takeWord("FROM");
        }
        return compare(left, words, expr(power));
    }
    if (kind == QLatin1String("LIKE")) { return like(left, words, negated); }
    if (kind == QLatin1String("IN")) { return in(left, words); }
    if (kind == QLatin1String("BETWEEN")) { return between(left, words); }
    // GLOB, MATCH, REGEXP
    const Operand right = expr(power);
    return made(left.lead, valueOf(left) + words + right.lead + valueOf(right), Operand::Truth, false);
}

Operand Translator::compare(const Operand& leftIn, const QString& op, const Operand& rightIn)
{
    const Operand right = asText(rightIn);
    const Operand& left = leftIn;
    QString l = valueOf(left);
    const bool leftColumn = takesColumnCollation(left);
    const bool rightColumn = takesColumnCollation(right);
    if (m_postgres) {
        // A case-blind column compares case-blind with a value; a text made
        // by an expression is made case-blind on either side, and of two
        // values the first.
        QString r = valueOf(right);
        // A number beside a value of the server's type is read as that type.
        if (left.serverTyped && right.shape == Operand::Number) { r = stringLiteral(right.sql.trimmed()); }
        if (right.serverTyped && left.shape == Operand::Number) { l = stringLiteral(left.sql.trimmed()); }
        if (left.textual) { l = noCase(left, l); }
        if (right.textual) { r = noCase(right, r); }
        if (!leftColumn && !rightColumn && !left.textual && !right.textual && !isNumeric(left) && !isNumeric(right)) {
            l = noCase(left, l);
        }
        return made(left.lead, l + op + right.lead + r, Operand::Truth, false);
    }
    if (!leftColumn && !rightColumn && !isNumeric(left) && !isNumeric(right)) {
        l = noCase(left, l);
    } else if (leftColumn && !left.collated && !rightColumn && foldsBeyondAscii(right)) {
        return made(left.lead, comparedWithoutCase(left, l, op, right, right.lead + valueOf(right), true),
                    Operand::Truth, true);
    } else if (rightColumn && !right.collated && !leftColumn && foldsBeyondAscii(left)) {
        return made(left.lead, comparedWithoutCase(right, right.lead + valueOf(right), op, left, l, false),
                    Operand::Truth, true);
    }
    return made(left.lead, l + op + right.lead + valueOf(right), Operand::Truth, false);
}

Operand Translator::concat(const Operand& left, const Operand& right)
{
    Operand o = made(left.lead, QString(), Operand::Other, true);
    o.parts = left.parts.isEmpty() ? QStringList{valueOf(asText(left))} : left.parts;
    o.parts << valueOf(asText(right));
    if (m_postgres) {
        // Each part joins as its text, whatever its type on the server.
        QStringList texts;
        for (const QString& part : o.parts) { texts << QStringLiteral("qz_text(") + part + u')'; }
        o.sql = QStringLiteral("qz_concat(") + texts.join(QStringLiteral(", ")) + u')';
        o.textual = true;
        return o;
    }
    o.sql = QStringLiteral("qz_concat(") + o.parts.join(QStringLiteral(", ")) + u')';
    return o;
}

Operand Translator::like(const Operand& left, const QString& words, bool negated)
{
    const Operand pattern = asText(expr(40));
    if (cur().isWord("ESCAPE")) {
        // SQLite's own LIKE ... ESCAPE.
        const QString escape = take();
        const Operand e = expr(40);
        return made(left.lead, valueOf(left) + words + pattern.lead + valueOf(pattern) + escape + e.lead + e.sql,
                    Operand::Truth, false);
    }
    if (m_postgres) {
        // A case-blind column is matched as the server's case-blind text
        // matches Like: the lower case of both sides. Written so, it is what
        // the index of the column's lower case (SchemaStoreServer.cpp makes
        // one beside each index a text column leads) serves for a pattern
        // that starts with plain characters. Anything else is matched by the
        // engine's pattern as a server function.
        const bool column = takesColumnCollation(left) && !left.collated;
        const QString lowered = QStringLiteral("lower(CAST(") + valueOf(left) + QStringLiteral(" AS text))");
        if (column && pattern.shape == Operand::Text) {
            bool escaped = false;
            if (const auto plain = LikePattern(pattern.text).likeText(false, &escaped)) {
                return made(left.lead,
                            lowered + words + QStringLiteral(" lower(") + stringLiteral(*plain) + u')'
                                + (escaped ? QStringLiteral(" ESCAPE '\\'") : QString()),
                            Operand::Truth, false);
            }
        }
        const QString test = QStringLiteral("qz_like(qz_text(") + valueOf(left) + QStringLiteral("), ")
                             + valueOf(pattern) + u')';
        // A pattern bound by name is known when the server plans the
        // statement: the plain characters it starts with (up to its first
        // wildcard, in whichever form it is written) narrow the rows first,
        // through the same index. (A positional one cannot be named twice.)
        if (column && !negated && pattern.shape == Operand::Param && pattern.sql != QLatin1String("?")) {
            const QString p = valueOf(pattern);
            const QString start = QStringLiteral("lower(CASE WHEN ") + p
                                  + QStringLiteral(" ~ '[*?#[]' THEN regexp_replace(substring(") + p
                                  + QStringLiteral(", '^[^*?#[]*'), '([\\\\%_])', '\\\\\\1', 'g') "
                                                   "ELSE replace(substring(")
                                  + p + QStringLiteral(", '^[^%_]*'), '\\', '\\\\') END) || '%'");
            return made(left.lead, u'(' + lowered + QStringLiteral(" LIKE ") + start + QStringLiteral(" AND ") + test + u')',
                        Operand::Truth, true);
        }
        return made(left.lead, negated ? QStringLiteral("NOT ") + test : test, Operand::Truth, !negated);
    }
    if (pattern.shape == Operand::Text) {
        if (const auto sqlite = LikePattern(pattern.text).asSqliteLike()) {
            return made(left.lead, valueOf(left) + words + u' ' + *sqlite, Operand::Truth, false);
        }
    }
    const QString test = QStringLiteral("qz_like(") + valueOf(left) + QStringLiteral(", ") + valueOf(pattern) + u')';
    return made(left.lead, negated ? QStringLiteral("NOT ") + test : test, Operand::Truth, !negated);
}

Operand Translator::in(const Operand& left, const QString& words)
{
    QString list;
    bool numbersOnly = true;
    bool columns = false;
    bool beyondAscii = false;
    if (cur().isSymbol("(") && !startsQuery(m_i + 1)) {
        list = take();
        int items = 0;
        while (!cur().isSymbol(")")) {
            if (atEnd()) { syntaxError(); }
            if (cur().isSymbol(",")) { list += take(); continue; }
            const Operand item = asText(expr(0));
            if (left.shape == Operand::Row && item.shape == Operand::Param && ++items == 1 && cur().isSymbol(")")) {
                // A row compared with one value has no meaning of its own:
                // the value is a list of keys.
                const QString close = take();
                return made(left.lead, valueOf(left) + words + list + keyListQuery(left.items, item) + close,
                            Operand::Truth, false);
            }
            numbersOnly = numbersOnly && isNumeric(item);
            beyondAscii = beyondAscii || foldsBeyondAscii(item);
            columns = columns || takesColumnCollation(item);
            list += item.lead + valueOf(item);
        }
        list += take();
    } else {
        const Operand set = expr(95);
        columns = true;
        list = set.lead + set.sql;
    }
    QString l = valueOf(left);
    if (!takesColumnCollation(left) && !isNumeric(left) && !numbersOnly && !columns) { l = noCase(left, l); }
    else if (!m_postgres && left.shape == Operand::Column && !left.collated && !columns && beyondAscii) {
        l = noCase(left, l);
    }
    return made(left.lead, l + words + list, Operand::Truth, false);
}

QString Translator::keyListQuery(int columns, const Operand& keys) const
{
    // Each key is an array of whole numbers, element i for column i.
    QStringList parts;
    for (int i = 0; i < columns; ++i) {
        parts.append(m_postgres ? QStringLiteral("CAST(jsonb_array_element_text(qz_key.value, %1) AS bigint)").arg(i)
                                : QStringLiteral("json_extract(qz_key.value, '$[%1]')").arg(i));
    }
    return QStringLiteral("SELECT ") + parts.join(QStringLiteral(", "))
           + (m_postgres ? QStringLiteral(" FROM jsonb_array_elements(CAST(%1 AS jsonb)) AS qz_key")
                         : QStringLiteral(" FROM json_each(%1) AS qz_key"))
                 .arg(keys.sql);
}

Operand Translator::between(const Operand& left, const QString& words)
{
    const Operand low = asText(expr(45));
    const QString andWord = takeWord("AND");
    const Operand high = asText(expr(45));
    QString l = valueOf(left);
    if (!takesColumnCollation(left) && !isNumeric(left) && !takesColumnCollation(low)
        && !takesColumnCollation(high) && !(isNumeric(low) && isNumeric(high))) {
        l = noCase(left, l);
    } else if (!m_postgres && left.shape == Operand::Column && !left.collated
               && (foldsBeyondAscii(low) || foldsBeyondAscii(high))) {
        l = noCase(left, l);
    }
    return made(left.lead, l + words + low.lead + valueOf(low) + andWord + high.lead + valueOf(high),
                Operand::Truth, false);
}

Operand Translator::prefix()
{
    const Token& t = cur();
    switch (t.kind) {
    case Token::Number: return made(t.space, takeBare(), Operand::Number, true);
    case Token::String: {
        Operand o = made(t.space, takeBare(), Operand::Text, true);
        o.text = at(m_i - 1).unquoted();
        return o;
    }
    case Token::Date: {
        const QString inside = t.unquoted();
        const auto date = vb::parseDate(inside);
        if (!date) {
            raiseWith(Err::SyntaxError,
                      QStringLiteral("Syntax error in date in query expression '%1'.").arg(t.text));
        }
        Operand o = made(t.space, stringLiteral(DateText::toCanonical(*date)), Operand::Text, true);
        o.text = DateText::toCanonical(*date);
        o.dateLiteral = true;
        ++m_i;
        return o;
    }
    case Token::Parameter: return made(t.space, takeBare(), Operand::Param, true);
    case Token::Word: return wordOperand();
    case Token::Bracketed:
    case Token::Quoted: return next().isSymbol("(") ? functionCall() : columnReference();
    case Token::Symbol:
        if (t.isSymbol("(")) { return parenthesized(); }
        if (t.isSymbol("*")) { return made(t.space, takeBare(), Operand::Star, true); }
        if (t.isSymbol("-") || t.isSymbol("+") || t.isSymbol("~")) {
            const QString lead = t.space;
            const QString sign = takeBare();
            const Operand operand = expr(75);
            Operand o = made(lead, sign + operand.lead + valueOf(operand), Operand::Other, false);
            if (operand.shape == Operand::Number) {
                o.shape = Operand::Number;
                o.primary = true;
            }
            return o;
        }
        syntaxError();
    case Token::End: syntaxError();
    }
    syntaxError();
}

QString Translator::takeBare()
{
    const Token& t = cur();
    ++m_i;
    return t.text;
}

Operand Translator::wordOperand()
{
    const Token& t = cur();
    const bool calls = next().isSymbol("(");
    if (t.isWord("NOT")) {
        const QString lead = t.space;
        const QString word = takeBare();
        const Operand operand = expr(30);
        return made(lead, word + operand.lead + asCondition(operand), Operand::Truth, false);
    }
    if (t.isWord("EXISTS") && calls) {
        const QString lead = t.space;
        const QString word = takeBare();
        const Operand sub = parenthesized();
        return made(lead, word + sub.lead + sub.sql, Operand::Truth, true);
    }
    if (t.isWord("CASE")) { return caseExpression(); }
    if (t.isWord("CAST") || t.isWord("RAISE")) {
        const bool raises = t.isWord("RAISE");
        const QString lead = t.space;
        QString sql = takeBare();
        sql += takeSymbol("(");
        while (!cur().isSymbol(")")) {
            if (atEnd()) { syntaxError(); }
            if (canStartExpression(cur())) {
                const Operand e = expr(0);
                sql += e.lead + valueOf(e);
            } else {
                sql += take();
            }
        }
        sql += take();
        // A RAISE stops the statement and gives no value to compare.
        return made(lead, sql, raises ? Operand::Null : Operand::Other, true);
    }
    if (t.isWord("NULL")) { return made(t.space, takeBare(), Operand::Null, true); }
    if ((t.isWord("TRUE") || t.isWord("FALSE")) && !calls && !next().isSymbol(".")) {
        const QString lead = t.space;
        const bool truth = t.isWord("TRUE");
        ++m_i;
        return made(lead, truth ? QStringLiteral("-1") : QStringLiteral("0"), Operand::Number, true);
    }
    if (calls) { return functionCall(); }
    return columnReference();
}

Operand Translator::columnReference()
{
    const Token& t = cur();
    const int first = static_cast<int>(m_i);
    const QString lead = t.space;
    QString sql = t.text;
    QString qualifier;
    ++m_i;
    bool star = false;
    while (cur().isSymbol(".") && (next().isName() || next().isSymbol("*"))) {
        qualifier = sql;
        sql += take();
        star = cur().isSymbol("*");
        sql += take();
    }
    if (cur().isSymbol("!") && next().isName()) {
        unsupported(QStringLiteral("the ! operator (a form or control reference)"));
    }
    Operand o = made(lead, sql, star ? Operand::Star : Operand::Column, true);
    if (static_cast<int>(m_i) == first + 1) {
        const QString plain = t.name();
        if (t.kind != Token::Quoted) {
            const auto p = m_parameters.constFind(plain.toLower());
            if (p != m_parameters.constEnd()) { return made(lead, u':' + *p, Operand::Param, true); }
        }
        if (t.kind == Token::Quoted) {
            o.quoted = true;
            o.text = plain;
        }
    }
    if (m_qualifiers) { m_qualifiers->append(qualifier); }
    if (m_selectFields && m_aggregateDepth == 0 && !o.quoted && o.shape == Operand::Column
        && m_selectFields->bare.isEmpty()) {
        m_selectFields->bare = span(first, static_cast<int>(m_i) - 1);
    }
    return o;
}

Operand Translator::functionCall()
{
    const Token& t = cur();
    const QString lead = t.space;
    // SQLite reads LEFT, RIGHT and ISNULL as keywords; quoted, they are
    // the engine's functions.
    QString sql = t.kind == Token::Word && inList(t.upper, {"LEFT", "RIGHT", "ISNULL"})
                      ? sqltext::quoteIdentifier(t.text)
                      : t.text;
    const QString upper = t.kind == Token::Word ? t.upper : t.unquoted().toUpper();
    const bool minOrMax = upper == QLatin1String("MIN") || upper == QLatin1String("MAX");
    const bool aggregate = isAggregate(upper);
    if (m_aggregated && aggregate) { *m_aggregated = true; }
    ++m_i;
    sql += take();   // (
    if (cur().isWord("DISTINCT") || cur().isWord("ALL")) { sql += take(); }
    if (cur().isSymbol("*")) { sql += take(); }
    std::vector<Operand> args;
    // The fields named in an aggregate's arguments are aggregated.
    const int depth = std::exchange(m_aggregateDepth, m_aggregateDepth + (aggregate ? 1 : 0));
    while (!cur().isSymbol(")")) {
        if (atEnd()) { syntaxError(); }
        if (cur().isSymbol(",")) { sql += take(); continue; }
        const Operand arg = expr(0);
        if (m_postgres) { args.push_back(asText(arg)); }
        // qz_truth takes a condition as it is; it makes the value itself.
        QString value = upper == QLatin1String("QZ_TRUTH") ? arg.sql : valueOf(arg);
        if (minOrMax && !takesColumnCollation(arg) && !isNumeric(arg)) { value = noCase(arg, value); }
        sql += arg.lead + value;
    }
    m_aggregateDepth = depth;
    sql += take();   // )
    if (m_selectFields && cur().isWord("OVER")) { m_selectFields->windowed = true; }
    if (m_postgres && !cur().isWord("OVER") && !cur().isWord("FILTER")) {
        const ServerFunction* f = serverFunction(upper);
        if (f) {
            Operand o = made(lead, serverCall(*f, args), f->truth ? Operand::Truth : Operand::Other, !f->truth);
            if (givesNumber(upper)) { o.shape = Operand::Number; }
            o.serverTyped = upper == QLatin1String("NZ") && o.sql.startsWith(QLatin1String("qz_nz(")) && args.size() == 2;
            o.textual = f->text || ((upper == QLatin1String("NZ") || upper == QLatin1String("IIF"))
                                    && std::any_of(args.begin() + (upper == QLatin1String("IIF") ? 1 : 0), args.end(),
                                                   [](const Operand& a) { return a.shape == Operand::Text || a.textual; }));
            return o;
        }
    }
    if (cur().isWord("FILTER")) {
        sql += take();
        sql += takeSymbol("(");
        sql += region({});
        sql += takeSymbol(")");
    }
    if (cur().isWord("OVER")) {
        sql += take();
        if (cur().isSymbol("(")) {
            sql += take();
            sql += region({});
            sql += takeSymbol(")");
        } else {
            sql += take();
        }
    }
    return made(lead, sql, givesNumber(upper) ? Operand::Number : Operand::Other, true);
}

// The engine's functions on the server: most are the server functions of
// PostgresFunctions.cpp, named qz_ and the engine's name, so that the
// server's own functions of the same names (left, round, trim ...) with their
// other meanings are never called by mistake; a few are plain SQL. A text
// argument goes in as the engine reads it as text (qz_text), so that a number
// or a date may stand there as in a file's statement.
namespace {

const ServerFunction serverFunctions[] = {
    {"IIF", "", ""},
    {"NZ", "", "", false},
    // The file's own IfNull, which the program's stored queries use as Nz.
    {"IFNULL", "", "", false},
    {"ISNULL", "", "", false, true},
    {"NOW", "", ""},
    {"DATE", "", ""},
    {"TIME", "qz_time", ""},
    {"ABS", "abs", ""},
    {"SGN", "", ""},
    {"INT", "qz_int", ""},
    {"FIX", "qz_fix", ""},
    {"ROUND", "qz_round", ""},
    {"VAL", "qz_val", "t"},
    {"CSTR", "qz_cstr", "", true},
    {"STR", "qz_str", "", true},
    {"CDATE", "qz_cdate", ""},
    {"FORMAT", "qz_format", "", true},
    {"CHR", "qz_chr", "", true},
    {"ASC", "qz_asc", "t"},
    {"STRING", "qz_string", "", true},
    {"CINT", "qz_cint", ""},
    {"CLNG", "qz_clng", ""},
    {"CCUR", "qz_ccur", ""},
    {"CDBL", "qz_cdbl", ""},
    {"CBOOL", "qz_cbool", ""},
    {"DATEADD", "qz_dateadd", "t"},
    {"DATEDIFF", "qz_datediff", "t"},
    {"DATEPART", "qz_datepart", "t"},
    {"DATESERIAL", "qz_dateserial", ""},
    {"DATEVALUE", "qz_datevalue", ""},
    {"TIMEVALUE", "qz_timevalue", ""},
    {"YEAR", "qz_year", ""},
    {"MONTH", "qz_month", ""},
    {"DAY", "qz_day", ""},
    {"HOUR", "qz_hour", ""},
    {"MINUTE", "qz_minute", ""},
    {"SECOND", "qz_second", ""},
    {"WEEKDAY", "qz_weekday", ""},
    {"LEFT", "qz_left", "t", true},
    {"RIGHT", "qz_right", "t", true},
    {"MID", "qz_mid", "t", true},
    {"LEN", "qz_len", "t"},
    {"INSTR", "qz_instr", ""},
    {"UCASE", "qz_ucase", "t", true},
    {"LCASE", "qz_lcase", "t", true},
    {"TRIM", "qz_trim", "t", true},
    {"LTRIM", "qz_ltrim", "t", true},
    {"RTRIM", "qz_rtrim", "t", true},
    {"SPACE", "qz_space", "", true},
};

} // namespace

const ServerFunction* serverFunction(const QString& upper)
{
    for (const ServerFunction& f : serverFunctions) {
        if (upper == QLatin1String(f.engine)) { return &f; }
    }
    return nullptr;
}

namespace {

// Whether `text`, a text written out, makes a value of a column of its own
// with `other` a text: in a file's column each row's value keeps its type,
// on the server a column has one, which a text cannot always take (a date's
// or a number's). A date written out stays a date.
bool givesText(const Operand& text, const Operand& other)
{
    if (text.shape != Operand::Text || DateText::fromCanonical(text.text)) { return false; }
    return !other.textual && other.shape != Operand::Text && other.shape != Operand::Null
           && other.shape != Operand::Param;
}

} // namespace

QString Translator::serverCall(const ServerFunction& f, const std::vector<Operand>& args)
{
    const QString name = QLatin1String(f.engine);
    QStringList values;
    for (std::size_t i = 0; i < args.size(); ++i) { values << args[i].lead + valueOf(args[i]); }
    if (name == QLatin1String("IIF") && args.size() == 3) {
        // The engine's IIf takes any value as its condition: not zero is True, Null False.
        const Operand& c = args[0];
        if (givesText(args[1], args[2])) { values[2] = QStringLiteral("qz_text(") + values[2] + u')'; }
        if (givesText(args[2], args[1])) { values[1] = QStringLiteral("qz_text(") + values[1] + u')'; }
        return QStringLiteral("CASE WHEN ") + conditionOnServer(c) + QStringLiteral(" THEN ") + values[1]
               + QStringLiteral(" ELSE ") + values[2] + QStringLiteral(" END");
    }
    if (name == QLatin1String("IFNULL")) { return QStringLiteral("coalesce(") + values.join(u',') + u')'; }
    if (name == QLatin1String("NZ")) {
        if (args.size() == 2 && givesText(args[1], args[0])) {
            return QStringLiteral("coalesce(qz_text(") + values[0] + QStringLiteral("),") + values[1] + u')';
        }
        // A number for a Null of a value whose type only the server knows:
        // its function takes either (a date's value then is its text).
        if (args.size() == 2 && args[1].shape == Operand::Number
            && (args[0].shape == Operand::Column || args[0].shape == Operand::Other)) {
            return QStringLiteral("qz_nz(") + values.join(u',') + u')';
        }
        if (args.size() == 2) { return QStringLiteral("coalesce(") + values.join(u',') + u')'; }
        return QStringLiteral("qz_nz(") + values.join(u',') + u')';
    }
    if (name == QLatin1String("ISNULL")) { return u'(' + values.join(u',') + QStringLiteral(" IS NULL)"); }
    if (name == QLatin1String("NOW")) { return QStringLiteral("localtimestamp(0)"); }
    // (Casts are written out: the text is read again, where "::" would be taken for a parameter.)
    if (name == QLatin1String("DATE")) { return QStringLiteral("CAST(current_date AS timestamp(0))"); }
    if (name == QLatin1String("SGN")) {
        return QStringLiteral("CAST(sign(") + values.join(u',') + QStringLiteral(") AS integer)");
    }
    const QByteArray texts(f.texts);
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i < texts.size() && texts[i] == 't') {
            values[i] = QStringLiteral("qz_text(") + values[i] + u')';
        }
    }
    // InStr's texts are its last two arguments; a first of three is its start.
    if (name == QLatin1String("INSTR")) {
        for (qsizetype i = qMax<qsizetype>(0, values.size() - 2); i < values.size(); ++i) {
            values[i] = QStringLiteral("qz_text(") + values[i] + u')';
        }
    }
    return QLatin1String(f.server) + u'(' + values.join(u',') + u')';
}

Operand Translator::parenthesized()
{
    const QString lead = cur().space;
    ++m_i;
    if (startsQuery(m_i)) {
        const QString q = query(nullptr);
        const QString close = takeSymbol(")");
        return made(lead, u'(' + q + close, Operand::Query, true);
    }
    Operand first = expr(0);
    if (cur().isSymbol(")")) {
        Operand o = first;
        o.lead = lead;
        o.sql = u'(' + first.lead + first.sql + take();
        o.primary = true;
        o.parts.clear();
        o.quoted = false;
        return o;
    }
    QString sql = u'(' + first.lead + valueOf(asText(first));
    int items = 1;
    while (cur().isSymbol(",")) {
        sql += take();
        const Operand item = asText(expr(0));
        sql += item.lead + valueOf(item);
        ++items;
    }
    sql += takeSymbol(")");
    Operand row = made(lead, sql, Operand::Row, true);
    row.items = items;
    return row;
}

Operand Translator::caseExpression()
{
    const QString lead = cur().space;
    QString sql = takeBare();
    std::optional<Operand> base;
    if (!cur().isWord("WHEN")) { base = expr(0); }
    QString whens;
    bool numbersOnly = true;
    while (cur().isWord("WHEN")) {
        whens += take();
        const Operand when = base ? asText(expr(0)) : expr(0);
        numbersOnly = numbersOnly && isNumeric(when);
        whens += when.lead + (base ? valueOf(when) : when.sql);
        whens += takeWord("THEN");
        const Operand then = expr(0);
        whens += then.lead + valueOf(then);
    }
    if (cur().isWord("ELSE")) {
        whens += take();
        const Operand otherwise = expr(0);
        whens += otherwise.lead + valueOf(otherwise);
    }
    whens += takeWord("END");
    if (base) {
        QString b = valueOf(*base);
        if (!takesColumnCollation(*base) && !isNumeric(*base) && !numbersOnly) { b = noCase(*base, b); }
        sql += base->lead + b;
    }
    return made(lead, sql + whens, Operand::Other, true);
}

} // namespace dao::dialect::detail
