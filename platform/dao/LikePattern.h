#pragma once
// The engine's Like patterns: * any run of characters, ? any one character,
// # one digit, [abc] [a-z] one of a set, [!abc] one not in it, every other
// character itself, all without regard to case. A pattern with none of the
// engine's wildcards (* ? # [) is read as SQLite's own LIKE pattern, with %
// for any run and _ for any one character, as statements written in SQLite's
// terms use them; such a pattern means the same either way unless it holds a
// % or a _.

#include <QtCore/QString>
#include <optional>
#include <vector>

namespace dao::dialect {

class LikePattern {
public:
    explicit LikePattern(const QString& pattern);

    bool matches(const QString& text) const;

    // The same pattern as a SQLite LIKE pattern with '\' as its escape
    // character, when SQLite's LIKE (which ignores the case of ASCII letters
    // only) gives the same answers: no #, no set, no letter outside ASCII.
    std::optional<QString> asSqliteLike() const;
    // The same pattern as the text of a LIKE pattern with '\' as its escape
    // character (`escaped` tells whether it holds one), when a LIKE that
    // compares the lower case of both sides gives the same answers: no #, no
    // set; with `asciiOnly`, no letter outside ASCII either.
    std::optional<QString> likeText(bool asciiOnly, bool* escaped) const;

private:
    struct Element {
        enum Kind { AnyRun, AnyOne, Digit, Char, Set } kind = Char;
        QChar original;                             // Char: as written
        QChar ch;                                   // Char: case-folded
        std::vector<std::pair<QChar, QChar>> ranges; // Set: case-folded bounds
        bool negated = false;
    };
    bool setHolds(const Element& e, QChar c) const;
    bool elementHolds(const Element& e, QChar c) const;

    std::vector<Element> m_elements;
    bool m_sqliteForm = false;   // read as SQLite's own pattern
    bool m_asciiOnly = true;
    bool m_hasDigitOrSet = false;
};

} // namespace dao::dialect
