// What a formatted label costs: HUD texts are rebuilt on every change, some every frame.
#include <benchmark/benchmark.h>

#include "util/Format.h"
#include "util/Money.h"

namespace {

void BM_FormatTwoIntegers(benchmark::State& state) {
    int a = 0;
    // Pre-increment makes the first text use 1, and each pass formats a new number.
    for (auto _ : state) benchmark::DoNotOptimize(util::Format("{0}连消{1}分", ++a, 120));
}
BENCHMARK(BM_FormatTwoIntegers);

void BM_FormatCountdown(benchmark::State& state) {
    int s = 0;
    for (auto _ : state) {
        ++s;
        // The modulo keeps both fields in 0..59: s = 75 gives 01 and 15, and s = 3600 wraps to 00
        // and 00.
        benchmark::DoNotOptimize(util::Format("抽奖时间剩余<color=#ffe351>{0}{1:D2}分{2:D2}秒</color>",
                                              "1天2小时", (s / 60) % 60, s % 60));
    }
}
BENCHMARK(BM_FormatCountdown);

void BM_FloatShortest(benchmark::State& state) {
    float v = 0.3f;
    for (auto _ : state) {
        // Rounding error builds up in the sum, so the inputs don't stay short one-decimal values.
        v += 0.1f;
        benchmark::DoNotOptimize(util::ToString(v));
    }
}
BENCHMARK(BM_FloatShortest);

void BM_FloatF2(benchmark::State& state) {
    float v = 0.3f;
    for (auto _ : state) {
        v += 0.1f;
        // Same inputs as BM_FloatShortest, so the two timings differ only by the format.
        benchmark::DoNotOptimize(util::ToString(v, "f2"));
    }
}
BENCHMARK(BM_FloatF2);

void BM_CoinsToYuanText(benchmark::State& state) {
    int64_t coins = 1888;
    // The first value is 1925; 37 shares no factor with 100, so the last two digits take all 100
    // values before repeating.
    for (auto _ : state) benchmark::DoNotOptimize(util::CoinsToYuanText(coins += 37));
}
BENCHMARK(BM_CoinsToYuanText);

}  // namespace
