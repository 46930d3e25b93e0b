#pragma once
// A test program run as one share of its cases among several (CTest runs
// each share as a test of its own): the cases its filter picks are dealt out
// by the time each took when last measured (the table the build keeps,
// tests/case-times.txt), so that the shares take about as long as each other;
// a case the table lacks counts as one of a second.
//
// The share is told by the environment: QUENZAR_SHARE "i/n" (the i-th of n,
// from 1) and QUENZAR_CASE_TIMES, the table's file: lines "program case
// milliseconds".

#include <map>
#include <string>
#include <vector>

namespace caseshares {

// Whether GoogleTest's `filter` ("a*:b-c*") picks the case `name` ("Suite.Case").
bool filterPicks(const std::string& filter, const std::string& name);

// The cases of share `index` (from 0) of `count`, of `cases` with their
// `times` in milliseconds (a case not there counts as kUnknownMilliseconds):
// each case, the longest first, goes to the share with the least time so far.
// Every share deals alike, so each case is in one share alone.
inline constexpr long kUnknownMilliseconds = 1000;
std::vector<std::string> shareOf(std::vector<std::string> cases, const std::map<std::string, long>& times, int index,
                                 int count);

// Narrows GoogleTest's filter to the program's share, when the environment
// tells one, and takes the share out of the environment, so that a program
// a case starts runs all it is given; after InitGoogleTest. `program` is the
// program's file name.
void narrowToShare(const std::string& program);

} // namespace caseshares
