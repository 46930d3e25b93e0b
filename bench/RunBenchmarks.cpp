#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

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

// The benchmarks the filter picks (the program's own listing of them), the
// first of each family: a benchmark at its first size.
std::string firstOfEachFamily(const char* program, const std::string& filter)
{
    std::string command = std::string("'") + program + "' --benchmark_list_tests=true";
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

int runBenchmarks(int argc, char** argv)
{
    // --brief: each benchmark once, at its first size; with a minimal time
    // per case (--benchmark_min_time), the check that every benchmark still
    // runs to its end.
    bool brief = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--brief") == 0) {
            brief = true;
            std::copy(argv + i + 1, argv + argc + 1, argv + i);
            --argc;
            break;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) { return 1; }
    NotingErrors reporter(benchmark::CreateDefaultDisplayReporter());
    if (brief) {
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
