// A test program's cases dealt out among the shares CTest runs.

#include "tests/support/CaseShares.h"

#include <gtest/gtest.h>
#include <numeric>
#include <set>

namespace {

TEST(CaseShares, TheFilterPicksAsGoogleTestsOwnDoes)
{
    struct Row {
        const char* filter;
        const char* name;
        bool picked;
    };
    const Row rows[] = {
        {"*", "Suite.Case", true},
        {"", "Suite.Case", true},
        {"-*/Server", "Stores/Suite.Case/Server", false},
        {"-*/Server", "Stores/Suite.Case/File", true},
        {"*/Server", "Stores/Suite.Case/Server", true},
        {"*/Server", "Stores/Suite.Case/ServerFolder", false},
        {"Suite.*:Other.Case", "Other.Case", true},
        {"Suite.*:Other.Case", "Other.CaseTwo", false},
        {"Suite.Ca?e", "Suite.Cafe", true},
        {"Suite.Ca?e", "Suite.Cae", false},
        {"*-Suite.*:Other.*", "Other.Case", false},
        {"*-Suite.*:Other.*", "Third.Case", true},
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "aXbYcZ", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(caseshares::filterPicks(row.filter, row.name), row.picked) << row.filter << " " << row.name;
    }
}

// Every case is in one share alone, whatever the table knows of it, and the
// shares' times come out about even: the longest cases are not put together.
TEST(CaseShares, EveryCaseIsInOneShareAndTheSharesTakeAboutAsLong)
{
    std::vector<std::string> cases;
    std::map<std::string, long> times;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "Suite.Case" + std::to_string(i);
        cases.push_back(name);
        // Four long cases, and a few the table lacks.
        if (i % 10 == 0) { times[name] = 60000; }
        else if (i % 7 != 0) { times[name] = 100 * i; }
    }
    for (const int count : {1, 3, 4, 6}) {
        std::multiset<std::string> seen;
        std::vector<long> loads;
        for (int index = 0; index < count; ++index) {
            long load = 0;
            for (const std::string& name : caseshares::shareOf(cases, times, index, count)) {
                seen.insert(name);
                load += times.count(name) ? times.at(name) : caseshares::kUnknownMilliseconds;
            }
            loads.push_back(load);
        }
        EXPECT_EQ(seen, std::multiset<std::string>(cases.begin(), cases.end())) << count << " shares";
        const long total = std::accumulate(loads.begin(), loads.end(), 0L);
        const long most = *std::max_element(loads.begin(), loads.end());
        // No share holds more than its part and one long case.
        EXPECT_LE(most, total / count + 60000) << count << " shares";
        if (count == 4) {
            // Each long case in a share of its own.
            for (const long load : loads) { EXPECT_LT(load, 120000); }
        }
    }
}

} // namespace
