// The rules of the code windows that hold without a window: the form of a
// typed county number, and when a counter's typed Last ID may be saved over
// what the counter table holds by now.

#include "codes/CodeRules.h"

#include <QtCore/QString>
#include <gtest/gtest.h>

namespace {

using codes::CounterSave;
using codes::CountyKeyCheck;

TEST(CountyKey, ExactlyFiveDigitsBlanksAroundThemAside)
{
    const struct {
        const char* typed;
        CountyKeyCheck expected;
    } cases[] = {
        {"01234", CountyKeyCheck::Accepted},
        {"99999", CountyKeyCheck::Accepted},
        {" 12345 ", CountyKeyCheck::Accepted},
        {"", CountyKeyCheck::NotFiveCharacters},
        {"0", CountyKeyCheck::NotFiveCharacters},  // what a new county window shows
        {" 1234", CountyKeyCheck::NotFiveCharacters},
        {"1234", CountyKeyCheck::NotFiveCharacters},
        {"123456", CountyKeyCheck::NotFiveCharacters},
        {"     ", CountyKeyCheck::NotFiveCharacters},
        {"123.4", CountyKeyCheck::NotDigits},
        {"ABCDE", CountyKeyCheck::NotDigits},
        {"-1234", CountyKeyCheck::NotDigits},
        {"+1234", CountyKeyCheck::NotDigits},
        {"1 234", CountyKeyCheck::NotDigits},
        {"1e004", CountyKeyCheck::NotDigits},
        {"\u0661\u0662\u0663\u0664\u0665", CountyKeyCheck::NotDigits},  // digits of another script
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codes::checkCountyKey(QString::fromUtf8(c.typed)), c.expected) << '"' << c.typed << '"';
    }
}

TEST(CounterLastID, BoxTextReadsAsAWholeNumberOrNothing)
{
    EXPECT_EQ(codes::lastIDFromText(QStringLiteral("499")), 499);
    EXPECT_EQ(codes::lastIDFromText(QStringLiteral("00000007")), 7);
    EXPECT_EQ(codes::lastIDFromText(QStringLiteral(" 12 ")), 12);
    EXPECT_EQ(codes::lastIDFromText(QString()), std::nullopt);
    EXPECT_EQ(codes::lastIDFromText(QStringLiteral("12.5")), std::nullopt);
}

TEST(CounterLastID, SavedOnlyOverTheValueShownAndNeverLoweredUnasked)
{
    constexpr auto none = std::nullopt;
    const struct {
        const char* what;
        codes::LastID shown, typed, stored;
        CounterSave expected;
    } cases[] = {
        {"untouched", 5, 5, 5, CounterSave::Unchanged},
        {"untouched while others drew", 5, 5, 9, CounterSave::Unchanged},
        {"raised", 5, 499, 5, CounterSave::Save},
        {"raised while others drew", 5, 499, 9, CounterSave::Moved},
        {"lowered", 9, 5, 9, CounterSave::Lowered},
        {"lowered while others drew", 9, 5, 12, CounterSave::Moved},
        {"emptied", 9, none, 9, CounterSave::Lowered},
        {"emptied at 0", 0, none, 0, CounterSave::Save},
        {"first number for a Null", none, 10, none, CounterSave::Save},
        {"Null stays empty", none, none, 4, CounterSave::Unchanged},
        {"counter deleted meanwhile", 5, 6, none, CounterSave::Moved},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codes::checkCounterSave(c.shown, c.typed, c.stored), c.expected) << c.what;
    }
}

} // namespace
