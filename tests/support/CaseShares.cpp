#include "tests/support/CaseShares.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace caseshares {

namespace {

// GoogleTest's wildcards: '*' any text, '?' one character.
bool globMatches(const char* pattern, const char* text)
{
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*text) {
        if (*pattern == '?' || (*pattern && *pattern != '*' && *pattern == *text)) {
            ++pattern;
            ++text;
        } else if (*pattern == '*') {
            star = pattern++;
            resume = text;
        } else if (star) {
            pattern = star + 1;
            text = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') { ++pattern; }
    return !*pattern;
}

bool anyMatches(const std::string& patterns, const std::string& name)
{
    std::istringstream in(patterns);
    std::string pattern;
    while (std::getline(in, pattern, ':')) {
        if (globMatches(pattern.c_str(), name.c_str())) { return true; }
    }
    return false;
}

bool disabled(const std::string& name)
{
    return name.rfind("DISABLED_", 0) == 0 || name.find(".DISABLED_") != std::string::npos;
}

} // namespace

bool filterPicks(const std::string& filter, const std::string& name)
{
    const std::size_t dash = filter.find('-');
    std::string positive = filter.substr(0, dash);
    if (positive.empty()) { positive = "*"; }
    const std::string negative = dash == std::string::npos ? std::string() : filter.substr(dash + 1);
    return anyMatches(positive, name) && !anyMatches(negative, name);
}

std::vector<std::string> shareOf(std::vector<std::string> cases, const std::map<std::string, long>& times, int index,
                                 int count)
{
    const auto timeOf = [&times](const std::string& name) {
        const auto it = times.find(name);
        return it == times.end() ? kUnknownMilliseconds : it->second;
    };
    // By time, the longest first; cases of equal time by name, so that every
    // share sorts them alike.
    std::sort(cases.begin(), cases.end(), [&](const std::string& a, const std::string& b) {
        const long ta = timeOf(a);
        const long tb = timeOf(b);
        return ta != tb ? ta > tb : a < b;
    });
    std::vector<long> loads(static_cast<std::size_t>(std::max(count, 1)), 0);
    std::vector<std::string> share;
    for (const std::string& name : cases) {
        const auto least = static_cast<int>(std::min_element(loads.begin(), loads.end()) - loads.begin());
        loads[static_cast<std::size_t>(least)] += timeOf(name);
        if (least == index) { share.push_back(name); }
    }
    return share;
}

void narrowToShare(const std::string& program)
{
    const char* told = std::getenv("QUENZAR_SHARE");
    if (!told || !*told) { return; }
    int index = 0;
    int count = 0;
    if (std::sscanf(told, "%d/%d", &index, &count) != 2 || count < 1 || index < 1 || index > count) {
        std::fprintf(stderr, "QUENZAR_SHARE is \"%s\", not \"i/n\"\n", told);
        std::exit(2);
    }
    // The programs a case starts (this program again, for a case of its own,
    // or as another workstation) run what they are given, not a share of it.
    ::unsetenv("QUENZAR_SHARE");
    std::map<std::string, long> times;
    if (const char* table = std::getenv("QUENZAR_CASE_TIMES")) {
        std::ifstream in(table);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string of;
            std::string name;
            long milliseconds = 0;
            if (fields >> of >> name >> milliseconds && of == program) { times[name] = milliseconds; }
        }
    }
    const std::string filter = GTEST_FLAG_GET(filter);
    const bool alsoDisabled = GTEST_FLAG_GET(also_run_disabled_tests);
    std::vector<std::string> cases;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const std::string name = std::string(suite.name()) + '.' + suite.GetTestInfo(t)->name();
            if (filterPicks(filter, name) && (alsoDisabled || !disabled(name))) { cases.push_back(name); }
        }
    }
    const std::vector<std::string> share = shareOf(std::move(cases), times, index - 1, count);
    std::string narrowed;
    for (const std::string& name : share) { narrowed += (narrowed.empty() ? "" : ":") + name; }
    // A share without a case runs none.
    GTEST_FLAG_SET(filter, narrowed.empty() ? std::string("-*") : narrowed);
}

} // namespace caseshares
