#include "platform/dao/DialectLexer.h"

#include "platform/dao/DaoError.h"

namespace dao::dialect {

namespace {

bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

[[noreturn]] void unterminated(const QString& sql, int start)
{
    raise(Err::SyntaxError, sql.mid(start, 40));
}

// The end of a literal that starts at `i` with `open` and ends with `close`;
// a doubled closing quote inside a quoted text stands for itself.
int literalEnd(const QString& sql, int i, QChar close)
{
    const int n = static_cast<int>(sql.size());
    for (int j = i + 1; j < n; ++j) {
        if (sql[j] != close) { continue; }
        if (close != u']' && close != u'#' && j + 1 < n && sql[j + 1] == close) {
            ++j;
            continue;
        }
        return j + 1;
    }
    unterminated(sql, i);
}

int numberEnd(const QString& sql, int i)
{
    const int n = static_cast<int>(sql.size());
    if (sql[i] == u'0' && i + 1 < n && (sql[i + 1] == u'x' || sql[i + 1] == u'X')) {
        int j = i + 2;
        while (j < n && isWordChar(sql[j])) { ++j; }
        return j;
    }
    int j = i;
    while (j < n && sql[j].isDigit()) { ++j; }
    if (j < n && sql[j] == u'.') {
        ++j;
        while (j < n && sql[j].isDigit()) { ++j; }
    }
    if (j < n && (sql[j] == u'e' || sql[j] == u'E')) {
        int k = j + 1;
        if (k < n && (sql[k] == u'+' || sql[k] == u'-')) { ++k; }
        if (k < n && sql[k].isDigit()) {
            while (k < n && sql[k].isDigit()) { ++k; }
            j = k;
        }
    }
    return j;
}

const char* const kTwoCharSymbols[] = {"<=", ">=", "<>", "!=", "==", "||", "<<", ">>", "->"};

} // namespace

QString Token::unquoted() const
{
    if (text.size() < 2) { return text; }
    QString inner = text.mid(1, text.size() - 2);
    const QChar open = text.front();
    if (open == u'\'' || open == u'"' || open == u'`') { inner.replace(QString(2, open), QString(open)); }
    return inner;
}

QString stringLiteral(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\'', QLatin1String("''"));
    return u'\'' + escaped + u'\'';
}

std::vector<Token> tokenize(const QString& sql)
{
    std::vector<Token> tokens;
    const int n = static_cast<int>(sql.size());
    int i = 0;
    int spaceStart = 0;
    auto push = [&](Token::Kind kind, int start, int end) {
        Token t;
        t.kind = kind;
        t.start = start;
        t.end = end;
        t.text = sql.mid(start, end - start);
        t.space = sql.mid(spaceStart, start - spaceStart);
        if (kind == Token::Word) { t.upper = t.text.toUpper(); }
        else if (kind == Token::Symbol) { t.upper = t.text; }
        tokens.push_back(std::move(t));
        i = end;
        spaceStart = end;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) { ++i; continue; }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n') { ++i; }
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int close = static_cast<int>(sql.indexOf(QLatin1String("*/"), i + 2));
            i = close < 0 ? n : close + 2;
            continue;
        }
        switch (c.unicode()) {
        case u'\'': push(Token::String, i, literalEnd(sql, i, u'\'')); continue;
        case u'"': push(Token::Quoted, i, literalEnd(sql, i, u'"')); continue;
        case u'[': push(Token::Bracketed, i, literalEnd(sql, i, u']')); continue;
        case u'`': push(Token::Bracketed, i, literalEnd(sql, i, u'`')); continue;
        case u'#': push(Token::Date, i, literalEnd(sql, i, u'#')); continue;
        default: break;
        }
        if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            push(Token::Number, i, numberEnd(sql, i));
            continue;
        }
        if (isWordStart(c)) {
            int j = i + 1;
            while (j < n && isWordChar(sql[j])) { ++j; }
            push(Token::Word, i, j);
            continue;
        }
        if (c == u'?') {
            int j = i + 1;
            while (j < n && sql[j].isDigit()) { ++j; }
            push(Token::Parameter, i, j);
            continue;
        }
        if ((c == u':' || c == u'@' || c == u'$') && i + 1 < n && isWordChar(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isWordChar(sql[j])) { ++j; }
            push(Token::Parameter, i, j);
            continue;
        }
        if (c == u'-' && i + 2 < n && sql[i + 1] == u'>' && sql[i + 2] == u'>') {
            push(Token::Symbol, i, i + 3);
            continue;
        }
        bool two = false;
        if (i + 1 < n) {
            for (const char* s : kTwoCharSymbols) {
                if (c == QLatin1Char(s[0]) && sql[i + 1] == QLatin1Char(s[1])) { two = true; break; }
            }
        }
        push(Token::Symbol, i, i + (two ? 2 : 1));
    }
    Token end;
    end.start = end.end = n;
    end.space = sql.mid(spaceStart);
    tokens.push_back(end);
    return tokens;
}

} // namespace dao::dialect
