// Speed of the engine and of the Compute command on the worked examples.

#include <benchmark/benchmark.h>

#include <map>

#include "compute.h"
#include "eigenvalue.h"
#include "series.h"

namespace {

using main_window::Control;

class Fields final : public main_window::FieldSet {
 public:
  std::map<Control, std::string> texts;
  std::string Text(Control c) const override { return texts.at(c); }
  void SetText(Control c, const std::string& s) override { texts[c] = s; }
};

Fields WorkedExample(const char* x, const char* N) {
  Fields f;
  f.texts = {{Control::Edit1, "1"}, {Control::Edit2, "1"}, {Control::Edit3, "1"},
             {Control::Edit4, "1"}, {Control::Edit5, "1"}, {Control::Edit6, x},
             {Control::Edit7, "0.1"}, {Control::Edit8, N}};
  return f;
}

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
                                                1.0, 1.0, 1.0));
    K = K % 100000 + 1;
  }
}
BENCHMARK(BM_SeriesTerm);

void BM_ComputeInfiniteH(benchmark::State& state) {
  Fields f = WorkedExample("0.5", "100000");
  parallel::RunHere here;
  for (auto _ : state) {
    main_window::TermCache cache;
    main_window::EvaluateInfiniteH(f, here, cache);
  }
}
BENCHMARK(BM_ComputeInfiniteH)->Unit(benchmark::kMillisecond);

void BM_ComputeFiniteH(benchmark::State& state) {
  Fields f = WorkedExample("0.5", "10000");
  parallel::RunHere here;
  for (auto _ : state) {
    main_window::TermCache cache;
    main_window::EvaluateFiniteH(f, here, cache);
  }
}
BENCHMARK(BM_ComputeFiniteH)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
