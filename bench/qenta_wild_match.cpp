// The wild-card matcher on names of 60 and 100 characters: a plain pattern
// against patterns of many stars that never match, whose cost once grew with
// every star. The figures go in the README.
#include <benchmark/benchmark.h>

#include <string>

#include "qenta/platform/host_find.h"

namespace {

void Match(benchmark::State& state, const char* pattern, size_t nameLength) {
    std::string name(nameLength, 'A');
    for (auto _ : state) benchmark::DoNotOptimize(WildMatch(pattern, name.c_str()));
}

void BM_Plain(benchmark::State& state) { Match(state, "A*A", size_t(state.range(0))); }
void BM_SevenStars(benchmark::State& state) {
    Match(state, "*A*A*A*A*A*A*A*B", size_t(state.range(0)));
}
void BM_TenStars(benchmark::State& state) {
    Match(state, "*A*A*A*A*A*A*A*A*A*B", size_t(state.range(0)));
}

BENCHMARK(BM_Plain)->Arg(60)->Arg(100);
BENCHMARK(BM_SevenStars)->Arg(60)->Arg(100);
BENCHMARK(BM_TenStars)->Arg(60)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
