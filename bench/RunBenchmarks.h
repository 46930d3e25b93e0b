#pragma once
// The run of a benchmark program's benchmarks, as its main does it.

namespace bench {

// Runs the benchmarks the command line picks (Google Benchmark's flags; and
// --brief, each benchmark at its first size only), reporting as its flags ask. Answers the program's exit status: 1 when an
// argument is not known or a benchmark stopped with an error, so that a
// benchmark that no longer runs to its end fails the program, else 0.
int runBenchmarks(int argc, char** argv);

} // namespace bench
