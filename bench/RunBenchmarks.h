#pragma once
// The run of a benchmark program's benchmarks, as its main does it, and the
// brief run's sizes.

namespace bench {

// Runs the benchmarks the command line picks (Google Benchmark's flags; and
// --brief, below), reporting as its flags ask. Answers the program's exit
// status: 1 when an argument is not known or a benchmark stopped with an
// error, so that a benchmark that no longer runs to its end fails the
// program, else 0.
int runBenchmarks(int argc, char** argv);

// Whether the run is brief (--brief on the program's command line): each
// benchmark at its first size, one iteration and one repetition of it, over
// small stores; the check that every benchmark still runs to its end, not a
// figure. Known before main, as the benchmarks' registrations ask it too.
bool brief();

// `full` in a full run, `small` in a brief one: a store's size, a count of
// rows or of work.
template <typename T>
T sized(T full, T small)
{
    return brief() ? small : full;
}

// A benchmark's count of iterations or repetitions: `full`, or one when brief.
inline int runs(int full)
{
    return sized(full, 1);
}

// A benchmark's minimal time in seconds: `full`, or when brief so little that
// its first iteration is enough.
inline double minTime(double full)
{
    return sized(full, 1e-9);
}

} // namespace bench
