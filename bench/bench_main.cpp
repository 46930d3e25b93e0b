// Benchmarks of Quenzar. Each figure stands beside the bare SQLite or library
// call it is compared with. Run: build/bench/quenzar_bench

#include "bench/RunBenchmarks.h"
#include "platform/runtime/Currency.h"

#include <QtCore/QCoreApplication>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    registerCurrencyMetaType();
    return bench::runBenchmarks(argc, argv);
}
