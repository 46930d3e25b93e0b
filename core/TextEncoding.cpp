#include "core/TextEncoding.h"

#include <algorithm>

void TextEncodingScan::eightBit()
{
    if (m_first8BitLine == 0) { m_first8BitLine = m_line; }
    m_pending = 0;
    m_low = 0x80;
    m_high = 0xBF;
}

void TextEncodingScan::add(QByteArrayView bytes)
{
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (m_pending > 0) {
            if (c >= m_low && c <= m_high) {
                m_low = 0x80;
                m_high = 0xBF;
                if (--m_pending == 0 && m_firstUtf8Line == 0) { m_firstUtf8Line = m_line; }
                continue;
            }
            // The character ends short: what came so far was 8-bit text, and
            // this byte starts afresh (a line end, ASCII or another lead).
            eightBit();
        }
        if (m_afterCR) {
            m_afterCR = false;
            if (c == '\n') { continue; }
        }
        if (c == '\r' || c == '\n') {
            m_afterCR = c == '\r';
            ++m_line;
            continue;
        }
        if (c < 0x80) { continue; }
        // A lead byte and the range of the byte after it: no overlong form,
        // no surrogate, nothing beyond U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) {
            m_pending = 1;
        } else if (c == 0xE0) {
            m_pending = 2;
            m_low = 0xA0;
        } else if (c == 0xED) {
            m_pending = 2;
            m_high = 0x9F;
        } else if (c >= 0xE1 && c <= 0xEF) {
            m_pending = 2;
        } else if (c == 0xF0) {
            m_pending = 3;
            m_low = 0x90;
        } else if (c >= 0xF1 && c <= 0xF3) {
            m_pending = 3;
        } else if (c == 0xF4) {
            m_pending = 3;
            m_high = 0x8F;
        } else {
            eightBit();
        }
    }
}

long TextEncodingScan::first8BitLine() const
{
    return m_first8BitLine != 0 ? m_first8BitLine : m_pending > 0 ? m_line : 0;
}

TextEncoding TextEncodingScan::encoding() const
{
    if (first8BitLine() == 0) { return TextEncoding::Utf8; }
    return m_firstUtf8Line == 0 ? TextEncoding::Windows1252 : TextEncoding::Mixed;
}

long TextEncodingScan::mixedLine() const
{
    return encoding() == TextEncoding::Mixed ? std::max(m_firstUtf8Line, first8BitLine()) : 0;
}

QString TextEncodingScan::mixedLineReason() const
{
    if (encoding() != TextEncoding::Mixed) { return QString(); }
    const long utf8 = m_firstUtf8Line;
    const long eight = first8BitLine();
    const QString mixes = QStringLiteral("the file mixes two encodings, and its text would be stored garbled");
    if (utf8 == eight) {
        return QStringLiteral("the line holds characters in UTF-8 and others in an 8-bit code page (such as Latin-1 "
                              "or Windows-1252): ")
               + mixes;
    }
    if (utf8 < eight) {
        return QStringLiteral("the line is written in an 8-bit code page (such as Latin-1 or Windows-1252), line %1 "
                              "in UTF-8: ")
                   .arg(utf8)
               + mixes;
    }
    return QStringLiteral("the line is written in UTF-8, line %1 in an 8-bit code page (such as Latin-1 or "
                          "Windows-1252): ")
               .arg(eight)
           + mixes;
}
