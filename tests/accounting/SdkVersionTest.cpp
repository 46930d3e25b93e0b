// Which version the host supports best, and which a request set is made in.

#include "accounting/SdkVersion.h"

#include <gtest/gtest.h>

using namespace accounting;

namespace {

TEST(SdkVersionTest, TheHighestSupportedVersionWinsByNumber)
{
    struct Case {
        QStringList supported;
        const char* best;
    };
    const Case cases[] = {
        {{"1.0", "1.1", "2.0", "3.0"}, "3.0"},
        {{"3.0", "1.0", "2.0"}, "3.0"},
        {{"2.0", "2"}, "2.0"},
        {{"2", "2.0"}, "2"},
        {{"2.1", "2.10", "2.9"}, "2.10"},
        {{"10.0", "2.0"}, "10.0"},
        {{"0.0", "abc", ""}, ""},
        {{"-3.0", "1.0"}, "1.0"},
        {{"4.0 beta", "3.0"}, "4.0 beta"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.supported.join(u',').toStdString());
        EXPECT_EQ(highestSupportedVersion(c.supported), QString::fromLatin1(c.best));
    }
}

TEST(SdkVersionTest, RequestSetsAreMadeAtTheBestVersionTheLinkKnows)
{
    struct Case {
        const char* supported;
        int major;
        int minor;
        bool warn;
    };
    const Case cases[] = {
        {"3.0", 3, 0, false}, {"13.0", 3, 0, false}, {"10.0", 3, 0, false}, {"3.1", 3, 0, false},
        {"2.1", 2, 0, false}, {"2.0", 2, 0, false}, {"2", 2, 0, false},     {"1.1", 1, 1, false},
        {"1.5", 1, 0, true},  {"1.0", 1, 0, true},  {"", 1, 0, true},       {"x", 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.supported);
        const RequestVersion version = requestVersionFor(QString::fromLatin1(c.supported));
        EXPECT_EQ(version.major, c.major);
        EXPECT_EQ(version.minor, c.minor);
        EXPECT_EQ(version.warn, c.warn);
    }
}

} // namespace
