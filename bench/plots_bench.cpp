// Time of one plot paint, with the terms formed once per paint, against the
// term-by-term sums it replaces.

#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <map>

#include "eigenvalue.h"
#include "fpu.h"
#include "plot_image.h"
#include "series.h"

namespace {

using fpu::ext;
using main_window::Control;
using plots::PlotKind;

class Fields final : public main_window::FieldSet {
 public:
  std::map<Control, std::string> texts = {{Control::Edit1, "1"},   {Control::Edit2, "1"},
                                          {Control::Edit3, "1"},   {Control::Edit4, "1"},
                                          {Control::Edit5, "1"},   {Control::Edit6, "0.5"},
                                          {Control::Edit7, "0.1"}, {Control::Edit8, "100000"}};
  std::string Text(Control c) const override { return texts.at(c); }
  void SetText(Control c, const std::string& s) override { texts[c] = s; }
};

QFont WindowFont() {
  QFont font("Times New Roman");
  font.setPixelSize(16);
  return font;
}

void BM_Paint(benchmark::State& state) {
  const auto kind = static_cast<PlotKind>(state.range(0));
  Fields f;
  for (auto _ : state) {
    plots::PlotImage plot(kind, WindowFont());
    benchmark::DoNotOptimize(plot.Paint(f));
  }
}
BENCHMARK(BM_Paint)
    ->ArgName("kind")
    ->Arg(int(PlotKind::ProfileInfiniteH))
    ->Arg(int(PlotKind::HistoryInfiniteH))
    ->Arg(int(PlotKind::ProfileFiniteH))
    ->Arg(int(PlotKind::HistoryFiniteH))
    ->Unit(benchmark::kMillisecond);

// A repaint with the texts of the picture already drawn.
void BM_PaintKept(benchmark::State& state) {
  Fields f;
  plots::PlotImage plot(PlotKind::ProfileFiniteH, WindowFont());
  plot.Paint(f);
  for (auto _ : state) benchmark::DoNotOptimize(plot.Paint(f));
}
BENCHMARK(BM_PaintKept)->Unit(benchmark::kMicrosecond);

// The points of Form2 and Form4 summed one engine term at a time, the
// eigenvalues searched at every point, without drawing.
void BM_TermByTermProfile(benchmark::State& state) {
  const bool finite = state.range(0) != 0;
  const int count = finite ? 500 : 1000;
  for (auto _ : state) {
    fpu::ClearFloatErrors();
    for (int i = 0; i <= count; ++i) {
      const double x = fpu::Store(ext(i) * 1.0 / count);
      double s = 0;
      for (std::int32_t K = 1; K <= 1000; ++K) {
        const double W =
            finite ? engine::FindEigenvalue(K, 1, 1, 1e-10L) : engine::EigenvalueInfiniteH(K, 1);
        const double a =
            finite ? engine::CoefficientGeneral(W, 1) : engine::CoefficientInfiniteH(K);
        s = fpu::Store(ext(s) + engine::ConcentrationTerm(W, a, x, 0.1, 1, 1, 1));
      }
      benchmark::DoNotOptimize(s);
    }
  }
}
BENCHMARK(BM_TermByTermProfile)->ArgName("finite")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Fonts need a GUI application; no window is ever shown.
  int qtArgc = 3;
  char platform[] = "-platform", offscreen[] = "offscreen";
  char* qtArgv[] = {argv[0], platform, offscreen, nullptr};
  QGuiApplication app(qtArgc, qtArgv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
