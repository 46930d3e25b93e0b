// Benchmarks of Quenzar. Each figure stands beside the bare SQLite or library
// call it is compared with. Run: build/bench/quenzar_bench

#include "platform/runtime/Currency.h"

#include <QtCore/QCoreApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    registerCurrencyMetaType();
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) { return 1; }
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
