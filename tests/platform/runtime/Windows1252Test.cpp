#include "platform/runtime/Windows1252.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(Windows1252, DecodesEveryByteToOneCharacter)
{
    struct Case { QByteArray bytes; QString text; };
    const Case cases[] = {
        {"plain ASCII 0-9", QStringLiteral("plain ASCII 0-9")},
        {"caf\xE9 na\xEFve \xFF", QStringLiteral(u"café naïve ÿ")},
        {"\x80 \x85 \x8A \x93quoted\x94 \x96 \x99 \x9F", QStringLiteral(u"€ … Š “quoted” – ™ Ÿ")},
        {"\xA0\xA9\xAE\xB0", QStringLiteral(u"\u00A0©®°")},
        // The bytes the code page leaves unassigned come back as the C1 control of the same value.
        {"\x81\x8D\x8F\x90\x9D", QStringLiteral(u"\u0081\u008D\u008F\u0090\u009D")},
        {QByteArray("a\0b", 3), QString(QStringLiteral("a")) + QChar(0) + u'b'},
        {"", QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Windows1252::decode(c.bytes), c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(Windows1252::encode(c.text), c.bytes) << c.text.toStdString();
    }
}

TEST(Windows1252, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    struct Case { QString text; QByteArray bytes; };
    const Case cases[] = {
        {QStringLiteral(u"Ωmega"), "?mega"},
        {QStringLiteral(u"日本"), "??"},
        // A character beyond the basic plane is one character, so one mark.
        {QStringLiteral(u"a😀b"), "a?b"},
        // C1 controls the code page maps to printable characters have no byte of their own.
        {QStringLiteral(u"\u0080\u0085\u009F"), "???"},
        {QString(QChar(0xD800)) + u'x', "?x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Windows1252::encode(c.text), c.bytes) << c.text.toStdString();
}

TEST(Windows1252, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = Windows1252::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(Windows1252::encode(text), all);
    EXPECT_EQ(Windows1252::decodeByte(0x80), QChar(0x20AC));
}

} // namespace
