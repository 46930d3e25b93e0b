// Currency arithmetic against the bare 64-bit integer it wraps.

#include "platform/runtime/Currency.h"

#include <benchmark/benchmark.h>

static void BM_CurrencyMultiplyRounded(benchmark::State& state)
{
    Currency total;
    const Currency rate = *Currency::parse(u"0.0725");
    for (auto _ : state) {
        total += Currency::fromRaw(123456 + state.iterations() % 1000) * rate;
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_CurrencyMultiplyRounded);

static void BM_BareInt64MultiplyDivide(benchmark::State& state)
{
    std::int64_t total = 0;
    const std::int64_t rate = 725;
    for (auto _ : state) {
        total += (123456 + static_cast<std::int64_t>(state.iterations()) % 1000) * rate / 10000;
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_BareInt64MultiplyDivide);
