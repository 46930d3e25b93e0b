#include "platform/dao/LikePattern.h"

#include "platform/dao/DialectLexer.h"
#include "platform/runtime/AppError.h"

#include <algorithm>

namespace dao::dialect {

namespace {

constexpr long InvalidPatternString = 93;

QChar folded(QChar c) { return c.toCaseFolded(); }

bool isAsciiOrCaseless(QChar c) { return c.unicode() < 128 || (c.toUpper() == c && c.toLower() == c); }

} // namespace

LikePattern::LikePattern(const QString& pattern)
{
    static const QString engineWildcards = QStringLiteral("*?#[");
    m_sqliteForm = std::none_of(pattern.begin(), pattern.end(), [](QChar c) { return engineWildcards.contains(c); });
    const int n = static_cast<int>(pattern.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        Element e;
        e.original = c;
        e.ch = folded(c);
        if (m_sqliteForm) {
            if (c == u'%') { e.kind = Element::AnyRun; }
            else if (c == u'_') { e.kind = Element::AnyOne; }
        } else if (c == u'*') {
            e.kind = Element::AnyRun;
        } else if (c == u'?') {
            e.kind = Element::AnyOne;
        } else if (c == u'#') {
            e.kind = Element::Digit;
            m_hasDigitOrSet = true;
        } else if (c == u'[') {
            const int close = static_cast<int>(pattern.indexOf(u']', i + 1));
            if (close < 0) {
                throw AppError(InvalidPatternString, QStringLiteral("DAO.Database"),
                               QStringLiteral("Invalid pattern string"));
            }
            e.kind = Element::Set;
            int j = i + 1;
            if (j < close && pattern[j] == u'!') {
                e.negated = true;
                ++j;
            }
            for (; j < close; ++j) {
                const QChar lo = pattern[j];
                if (j + 2 < close && pattern[j + 1] == u'-') {
                    e.ranges.emplace_back(lo, pattern[j + 2]);
                    j += 2;
                } else {
                    e.ranges.emplace_back(lo, lo);
                }
            }
            m_hasDigitOrSet = true;
            i = close;
            // "[]" stands for nothing at all.
            if (e.ranges.empty() && !e.negated) { continue; }
        }
        if (e.kind == Element::Char && !isAsciiOrCaseless(c)) { m_asciiOnly = false; }
        m_elements.push_back(std::move(e));
    }
}

bool LikePattern::setHolds(const Element& e, QChar c) const
{
    const QChar f = folded(c);
    bool inside = false;
    for (const auto& [lo, hi] : e.ranges) {
        if ((c >= lo && c <= hi) || (f >= folded(lo) && f <= folded(hi))) {
            inside = true;
            break;
        }
    }
    return inside != e.negated;
}

bool LikePattern::elementHolds(const Element& e, QChar c) const
{
    switch (e.kind) {
    case Element::AnyOne: return true;
    case Element::Digit: return c >= u'0' && c <= u'9';
    case Element::Char: return folded(c) == e.ch;
    case Element::Set: return setHolds(e, c);
    case Element::AnyRun: break;
    }
    return false;
}

bool LikePattern::matches(const QString& text) const
{
    // Every element but * takes one character, so going back to the last * is
    // enough: the usual linear-time wildcard walk.
    const std::size_t m = m_elements.size();
    const std::size_t n = static_cast<std::size_t>(text.size());
    std::size_t p = 0;
    std::size_t s = 0;
    std::size_t starP = m;
    std::size_t starS = 0;
    while (s < n) {
        if (p < m && m_elements[p].kind == Element::AnyRun) {
            starP = p++;
            starS = s;
        } else if (p < m && elementHolds(m_elements[p], text[static_cast<qsizetype>(s)])) {
            ++p;
            ++s;
        } else if (starP < m) {
            p = starP + 1;
            s = ++starS;
        } else {
            return false;
        }
    }
    while (p < m && m_elements[p].kind == Element::AnyRun) { ++p; }
    return p == m;
}

std::optional<QString> LikePattern::asSqliteLike() const
{
    bool escaped = false;
    const auto text = likeText(true, &escaped);
    if (!text) { return std::nullopt; }
    return stringLiteral(*text) + (escaped ? QStringLiteral(" ESCAPE '\\'") : QString());
}

std::optional<QString> LikePattern::likeText(bool asciiOnly, bool* escaped) const
{
    if (m_hasDigitOrSet || (asciiOnly && !m_asciiOnly)) { return std::nullopt; }
    QString out;
    *escaped = false;
    for (const Element& e : m_elements) {
        switch (e.kind) {
        case Element::AnyRun: out += u'%'; break;
        case Element::AnyOne: out += u'_'; break;
        default:
            // A backslash stands for itself in either form; the server's LIKE
            // would read it as its escape character unless escaped.
            if (e.original == u'%' || e.original == u'_' || e.original == u'\\') {
                out += u'\\';
                *escaped = true;
            }
            out += e.original;
            break;
        }
    }
    return out;
}

} // namespace dao::dialect
