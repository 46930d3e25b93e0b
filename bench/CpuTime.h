#pragma once
// Processor time, user and system, of this program and of the programs it
// ran and waited for. A pair whose bare side is another program (sqlite3,
// zip, unzip) is measured by it on both sides, so that the two count the
// same work whatever else the machine is doing; the benchmarks that use it
// give it to the library as their time (UseManualTime), and their medians
// come from repetitions (--benchmark_repetitions).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace benchcpu {

inline double seconds(const rusage& usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// This program's time and that of its children that ended and were waited for.
inline double seconds()
{
    rusage self{};
    rusage children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return seconds(self) + seconds(children);
}

// Runs `work` and takes its processor time as the iteration's time.
template <typename Work>
void measure(benchmark::State& state, Work&& work)
{
    const double start = seconds();
    work();
    state.SetIterationTime(seconds() - start);
}

} // namespace benchcpu
