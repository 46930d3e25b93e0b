// What an outside text file is written in, told from its bytes: UTF-8,
// 8-bit text, or both; and where a file of both shows it, counting lines as
// the text reader does, whatever pieces the bytes come in.

#include "core/TextEncoding.h"

#include <gtest/gtest.h>

namespace {

const char* nameOf(TextEncoding e)
{
    switch (e) {
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Windows1252: return "Windows-1252";
    case TextEncoding::Mixed: return "mixed";
    }
    return "?";
}

const QString kMixes = QStringLiteral("the file mixes two encodings, and its text would be stored garbled");
const QString kEightBitAfter =
    QStringLiteral("the line is written in an 8-bit code page (such as Latin-1 or Windows-1252), line %1 in UTF-8: ");
const QString kUtf8After =
    QStringLiteral("the line is written in UTF-8, line %1 in an 8-bit code page (such as Latin-1 or Windows-1252): ");
const QString kBothInOne = QStringLiteral(
    "the line holds characters in UTF-8 and others in an 8-bit code page (such as Latin-1 or Windows-1252): ");

} // namespace

TEST(TextEncoding, TheBytesTellTheEncodingAndWhereAFileMixesTwo)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        TextEncoding encoding;
        long mixedLine;
        QString reason;
    };
    const Case cases[] = {
        {"ASCII alone", "R1,Smith\r\nR2,Lee", TextEncoding::Utf8, 0, {}},
        {"UTF-8", "Jos\xC3\xA9\r\n\xC3\x81lvarez \xE2\x82\xAC" "5\r\n", TextEncoding::Utf8, 0, {}},
        {"UTF-8 beyond the basic plane", "\xF0\x9F\x93\xA1 dish", TextEncoding::Utf8, 0, {}},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBFJos\xC3\xA9", TextEncoding::Utf8, 0, {}},
        {"Latin-1", "Jos\xE9\r\nM\xFCller\r\n", TextEncoding::Windows1252, 0, {}},
        {"Windows-1252's own characters", "\x80 5\r\n\x93quoted\x94", TextEncoding::Windows1252, 0, {}},
        {"an overlong form is no UTF-8", "\xC0\xAF", TextEncoding::Windows1252, 0, {}},
        {"a surrogate is no UTF-8", "\xED\xA0\x80", TextEncoding::Windows1252, 0, {}},
        {"beyond U+10FFFF is no UTF-8", "\xF4\x90\x80\x80", TextEncoding::Windows1252, 0, {}},
        {"UTF-8, then a Latin-1 line", "R1\r\nJos\xC3\xA9\r\nGarc\xEDa\r\nM\xFCller\r\n", TextEncoding::Mixed, 3,
         kEightBitAfter.arg(2) + kMixes},
        {"Latin-1, then UTF-8, lines ended by CR", "Jos\xE9\rR2\rGarc\xC3\xAD" "a\r", TextEncoding::Mixed, 3,
         kUtf8After.arg(1) + kMixes},
        {"both in one line", "R1\nJos\xC3\xA9 M\xFCller\n", TextEncoding::Mixed, 2, kBothInOne + kMixes},
        {"a byte order mark before Latin-1", "\xEF\xBB\xBFJos\xE9", TextEncoding::Mixed, 1, kBothInOne + kMixes},
        {"CR LF ends one line", "Jos\xC3\xA9\r\n\r\nM\xFCller", TextEncoding::Mixed, 3, kEightBitAfter.arg(1) + kMixes},
        {"a character cut by its line end", "Jos\xC3\r\nM\xC3\xBCller", TextEncoding::Mixed, 2,
         kUtf8After.arg(1) + kMixes},
        {"a character cut by the file's end", "Jos\xC3\xA9\r\n\xE2\x82", TextEncoding::Mixed, 2,
         kEightBitAfter.arg(1) + kMixes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole, and a byte at a time: the pieces a file is read in change nothing.
        TextEncodingScan whole;
        whole.add(c.bytes);
        TextEncodingScan byByte;
        for (const char b : c.bytes) { byByte.add(QByteArrayView(&b, 1)); }
        for (const TextEncodingScan* scan : {&whole, &byByte}) {
            EXPECT_STREQ(nameOf(scan->encoding()), nameOf(c.encoding));
            EXPECT_EQ(scan->mixedLine(), c.mixedLine);
            EXPECT_EQ(scan->mixedLineReason(), c.reason);
        }
    }
}
