// Speed of the engine's parts: one eigenvalue search, one term. The actions
// the user waits for are timed by actions_bench.

#include <benchmark/benchmark.h>

#include "engine/eigenvalue.h"
#include "engine/series.h"

namespace {

void BM_FindEigenvalue(benchmark::State& state) {
  const long double eps = state.range(0) == 10 ? 1e-10L : 1e-17L;
  std::int32_t K = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::FindEigenvalue(K, 1.0, 1.0, eps));
    K = K % 1000 + 1;
  }
}
BENCHMARK(BM_FindEigenvalue)->Arg(10)->Arg(17);

void BM_SeriesTerm(benchmark::State& state) {
  std::int32_t K = 1;
  for (auto _ : state) {
    const double W = engine::EigenvalueInfiniteH(K, 1.0);
    benchmark::DoNotOptimize(engine::SeriesTerm(W, engine::CoefficientGeneral(W, 1.0), 0.5, 0.1,
                                                1.0, 1.0, 1.0, engine::DecayFactor(0.1, 1.0)));
    K = K % 100000 + 1;
  }
}
BENCHMARK(BM_SeriesTerm);

}  // namespace

BENCHMARK_MAIN();
