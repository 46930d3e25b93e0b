#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace bench {

namespace {

// Reports through the reporter the flags ask for, noting every run that
// stopped with an error.
class NotingErrors final : public benchmark::BenchmarkReporter {
public:
    explicit NotingErrors(benchmark::BenchmarkReporter* shown) : m_shown(shown) {}

    bool ReportContext(const Context& context) override
    {
        m_shown->SetOutputStream(&GetOutputStream());
        m_shown->SetErrorStream(&GetErrorStream());
        return m_shown->ReportContext(context);
    }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) { ++m_errors; }
        }
        m_shown->ReportRuns(runs);
    }
    void Finalize() override { m_shown->Finalize(); }

    int errors() const { return m_errors; }

private:
    benchmark::BenchmarkReporter* m_shown;
    int m_errors = 0;
};

// `text` as a regular expression that matches it alone.
std::string literally(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (std::strchr("\\^$.|?*+()[]{}", c)) { out += '\\'; }
        out += c;
    }
    return out;
}

// Whether an argument asks for the benchmarks' names rather than their run
// (--benchmark_list_tests, its value read as the library reads it).
bool asksForNames(const std::string& argument)
{
    const std::string flag = "--benchmark_list_tests";
    if (argument == flag) { return true; }
    if (argument.rfind(flag + "=", 0) != 0) { return false; }
    std::string value = argument.substr(flag.size() + 1);
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    return !(value == "0" || value == "f" || value == "n" || value == "false" || value == "no" || value == "off");
}

// The benchmarks the filter picks (the program's own listing of them, under
// the names a brief run gives them), the first of each family: a benchmark at
// its first size.
std::string firstOfEachFamily(const char* program, const std::string& filter)
{
    std::string command = std::string("'") + program + "' --brief --benchmark_list_tests=true";
    if (!filter.empty()) { command += " '--benchmark_filter=" + filter + "'"; }
    FILE* listing = ::popen(command.c_str(), "r");
    if (!listing) { return filter; }
    std::set<std::string> families;
    std::string picked;
    char line[4096];
    while (std::fgets(line, sizeof line, listing)) {
        std::string name(line);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) { name.pop_back(); }
        if (name.empty() || !families.insert(name.substr(0, name.find('/'))).second) { continue; }
        picked += (picked.empty() ? "^(" : "|") + literally(name);
    }
    ::pclose(listing);
    return picked.empty() ? filter : picked + ")$";
}

} // namespace

bool brief()
{
    // Read from the command line as the process was given it, as the
    // registrations ask before main has seen its arguments.
    static const bool briefly = [] {
        std::ifstream file("/proc/self/cmdline", std::ios::binary);
        std::string argument;
        std::getline(file, argument, '\0');   // the program
        while (std::getline(file, argument, '\0')) {
            if (argument == "--brief") { return true; }
        }
        return false;
    }();
    return briefly;
}

int runBenchmarks(int argc, char** argv)
{
    // --brief: each benchmark at its first size, once (no minimal time, the
    // counts of iterations and repetitions the benchmarks fix made one, see
    // runs), over the small stores the benchmarks make for it; a minimal
    // time given after it still counts. A listing names every benchmark as a
    // brief run names it.
    std::vector<char*> arguments{argv[0]};
    std::string once = "--benchmark_min_time=0";
    bool names = false;
    if (brief()) { arguments.push_back(once.data()); }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--brief") == 0) { continue; }
        names = names || asksForNames(argv[i]);
        arguments.push_back(argv[i]);
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) { return 1; }
    NotingErrors reporter(benchmark::CreateDefaultDisplayReporter());
    if (brief() && !names) {
        benchmark::RunSpecifiedBenchmarks(&reporter, firstOfEachFamily(argv[0], benchmark::GetBenchmarkFilter()));
    } else {
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    benchmark::Shutdown();
    if (reporter.errors() > 0) {
        std::fprintf(stderr, "%d benchmark run(s) stopped with an error\n", reporter.errors());
        return 1;
    }
    return 0;
}

} // namespace bench
