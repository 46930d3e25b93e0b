#pragma once
// The words, names, literals and symbols of a SQL text in the engine's dialect
// (which SQLite's own SQL is mostly a part of): 'text', "text or name",
// [name], #date#, numbers, parameters (?, ?1, :name, @name, $name) and
// operators. Blanks and comments are kept with the token they precede, so that
// untouched parts of a statement come out as they were written.

#include <QtCore/QString>
#include <vector>

namespace dao::dialect {

struct Token {
    enum Kind {
        Word,        // a keyword or a plain name
        Bracketed,   // [name] or `name`: always a name
        Quoted,      // "..." : a name in SQLite, a text in the engine's dialect
        String,      // '...'
        Date,        // #...#
        Number,
        Parameter,
        Symbol,      // ( ) , ; . = <> <= || ...
        End,
    };
    Kind kind = End;
    QString text;    // as written
    QString upper;   // a word in upper case; a symbol as written
    QString space;   // blanks and comments before the token
    int start = 0;   // offsets of the token in the text
    int end = 0;

    bool isWord(const char* word) const { return kind == Word && upper == QLatin1String(word); }
    bool isSymbol(const char* symbol) const { return kind == Symbol && upper == QLatin1String(symbol); }
    // A name however it is written: plain, bracketed or double-quoted.
    bool isName() const { return kind == Word || kind == Bracketed || kind == Quoted; }
    // The text between the delimiters of a quoted or bracketed token, with
    // doubled quotes made single.
    QString unquoted() const;
    // The name a name token stands for: a word as written, a quoted or
    // bracketed name without its delimiters.
    QString name() const { return kind == Word ? text : unquoted(); }
};

// The tokens of `sql`, ending with one End token that holds the trailing blanks.
// A #date# or a quoted text without its closing delimiter raises the engine's
// syntax error 3075.
std::vector<Token> tokenize(const QString& sql);

// 'text' with its single quotes doubled.
QString stringLiteral(const QString& text);

} // namespace dao::dialect
