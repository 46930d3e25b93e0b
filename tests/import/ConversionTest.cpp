// The value conversion of a transfer, cell by cell of the type matrix, and the
// values at its edges.

#include "import/ValueConversion.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QDateTime>
#include <gtest/gtest.h>

using qximport::ConvertFieldValue;

namespace {

const QStringList kTypes = {"Text",   "Memo",   "Integer",   "Long Integer", "Single",         "Double",
                            "Yes/No", "Date/Time", "Byte", "OLE Object",   "Replication ID", "Not Recognized"};

// Rows: source type; columns: target type, in the order of kTypes.
// "=" the value as it is, "-" Null, "s" number text, "b" True/False text,
// "i" 16-bit, "l" 32-bit, "f" single, "d" double, "y" Yes/No, "t" date text.
const char* const kMatrix[] = {
    "==----------",  // Text
    "==----------",  // Memo
    "ss==fdy-----",  // Integer
    "ss==fdy-----",  // Long Integer
    "ssil==------",  // Single
    "ssilf=------",  // Double
    "bbii--=-----",  // Yes/No
    "tt-----=----",  // Date/Time
    "--------=---",  // Byte
    "---------=--",  // OLE Object
    "----------=-",  // Replication ID
    "------------",  // Not Recognized
};

QVariant sampleOf(const QString& type)
{
    if (type == "Text") { return QStringLiteral("Ada"); }
    if (type == "Memo") { return QStringLiteral("A long note"); }
    if (type == "Integer") { return 42; }
    if (type == "Long Integer") { return -70000; }
    if (type == "Single") { return 2.5; }
    if (type == "Double") { return 3.5; }
    if (type == "Yes/No") { return -1; }
    if (type == "Date/Time") { return QDateTime(QDate(2024, 3, 5), QTime(14, 30)); }
    if (type == "Byte") { return 7; }
    if (type == "OLE Object") { return QByteArray("\x01\x02", 2); }
    if (type == "Replication ID") { return QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"); }
    return 12.34;
}

// What each rule makes of the samples above.
QVariant expectedOf(char rule, const QString& source)
{
    switch (rule) {
    case '=': return sampleOf(source);
    case 's': return source == "Integer" ? " 42" : source == "Long Integer" ? "-70000" : source == "Single" ? " 2.5" : " 3.5";
    case 'b': return QStringLiteral("True");
    case 'i':
    case 'l': return source == "Yes/No" ? -1 : source == "Single" ? 2 : 4;
    case 'f':
    case 'd': return source == "Integer" ? 42.0 : source == "Long Integer" ? -70000.0 : 3.5;
    case 'y': return -1;
    case 't': return QStringLiteral("2024-03-05 14:30:00");
    default: return QVariant();
    }
}

} // namespace

TEST(ImportValueConversion, EveryCellOfTheTypeMatrix)
{
    for (int r = 0; r < kTypes.size(); ++r) {
        for (int c = 0; c < kTypes.size(); ++c) {
            const char rule = kMatrix[r][c];
            const QVariant got = ConvertFieldValue(kTypes[r], kTypes[c], sampleOf(kTypes[r]));
            const QVariant want = expectedOf(rule, kTypes[r]);
            SCOPED_TRACE((kTypes[r] + " -> " + kTypes[c] + " rule " + QChar::fromLatin1(rule)).toStdString());
            if (!want.isValid()) {
                EXPECT_TRUE(got.isNull());
            } else if (want.typeId() == QMetaType::Double) {
                EXPECT_DOUBLE_EQ(got.toDouble(), want.toDouble());
            } else {
                EXPECT_FALSE(got.isNull());
                EXPECT_EQ(got.toString(), want.toString());
            }
        }
    }
}

TEST(ImportValueConversion, ValuesAtTheEdges)
{
    struct Case {
        QString source;
        QString target;
        QVariant value;
        QVariant expected;
    };
    const QList<Case> cases = {
        {"Integer", "Text", 42, " 42"},
        {"Integer", "Text", -7, "-7"},
        {"Integer", "Text", 0, " 0"},
        {"Double", "Text", 0.5, " .5"},
        {"Double", "Memo", -0.25, "-.25"},
        {"Double", "Text", 1e20, " 1E+20"},
        {"Double", "Text", 1.5e-7, " 1.5E-07"},
        {"Double", "Text", 1234567.125, " 1234567.125"},
        {"Single", "Text", 0.1, " .1"},
        {"Single", "Text", 1234567.125, " 1234567"},
        {"Yes/No", "Text", 0, "False"},
        {"Yes/No", "Integer", 0, 0},
        {"Yes/No", "Long Integer", true, -1},
        {"Single", "Integer", 2.5, 2},
        {"Single", "Integer", 3.5, 4},
        {"Double", "Long Integer", -2.5, -2},
        {"Integer", "Yes/No", 0, 0},
        {"Long Integer", "Yes/No", 5, -1},
        {"Long Integer", "Text", QVariant(), QVariant()},
        {"Text", "Text", QVariant(), QVariant()},
        {"Double", "Yes/No", 1.0, QVariant()},
        {"Date/Time", "Text", QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "2024-03-05"},
    };
    for (const Case& c : cases) {
        const QVariant got = ConvertFieldValue(c.source, c.target, c.value);
        SCOPED_TRACE((c.source + " -> " + c.target + " of " + c.value.toString()).toStdString());
        if (c.expected.isNull()) {
            EXPECT_TRUE(got.isNull());
        } else {
            EXPECT_EQ(got.toString(), c.expected.toString());
        }
    }
}

TEST(ImportValueConversion, ConversionsThatFail)
{
    struct Case {
        QString source;
        QString target;
        QVariant value;
        long number;
    };
    const QList<Case> cases = {
        {"Long Integer", "Single", QVariant(), RuntimeError::InvalidUseOfNull},
        {"Yes/No", "Text", QVariant(), RuntimeError::InvalidUseOfNull},
        {"Date/Time", "Memo", QVariant(), RuntimeError::InvalidUseOfNull},
        {"Double", "Integer", 32767.5, RuntimeError::Overflow},
        {"Double", "Integer", -32769.0, RuntimeError::Overflow},
        {"Double", "Long Integer", 3e9, RuntimeError::Overflow},
        {"Single", "Long Integer", QVariant(), RuntimeError::InvalidUseOfNull},
    };
    for (const Case& c : cases) {
        try {
            ConvertFieldValue(c.source, c.target, c.value);
            ADD_FAILURE() << "no error: " << c.source.toStdString() << " -> " << c.target.toStdString();
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), c.number) << c.source.toStdString() << " -> " << c.target.toStdString();
        }
    }
    // The largest 16-bit whole number still fits.
    EXPECT_EQ(ConvertFieldValue("Double", "Integer", 32766.5).toInt(), 32766);
}
