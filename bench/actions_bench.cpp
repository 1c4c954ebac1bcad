// The actions a user waits for, each timed in the same run four ways: the
// literal algorithm (one thread, nothing cached, each term and each search
// as written, every store checked), the program on the cores given by
// --cores=N (warm: the action repeated in one process), the program's first
// action in a fresh process (started for each timing, with the pool and the
// caches as start-up leaves them), and the extended-precision calls the
// action cannot avoid, run on the same cores. A table of the medians and
// their ratios ends the run; a second one gives what the command line adds
// from start to exit, the built program run afresh for each timing.
//
//   taskset -c 0,1 build/bench/actions_bench --cores=2   (scripts/bench.sh 2)

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QKeyEvent>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "engine/eigenvalue.h"
#include "engine/series.h"
#include "literal/literal_compute.h"
#include "literal/literal_plots.h"
#include "main_window/compute.h"
#include "platform/canvas/canvas.h"
#include "platform/colors/colors.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "platform/parallel/parallel.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/progress.h"
#include "plots/plot_frame.h"
#include "plots/plot_paint.h"
#include "plots/plot_play.h"
#include "plots/still_picture.h"
#include "texts/texts.h"

namespace {

using fields::Control;
using fpu::ext;

// The N the main window starts with, which its eigenpair cache is made for.
const std::int32_t StartTerms = number_text::ParseInteger(texts::main_window::TermsInfiniteH);

// The start-up values: L = b = D = A0 = 1, x = 0.5, t = 0.1, h = 1.
class Fields final : public fields::FieldSet {
 public:
  explicit Fields(const char* N, const char* x = "0.5") {
    texts = {{Control::Edit1, "1"},   {Control::Edit2, "1"}, {Control::Edit3, "1"},
             {Control::Edit4, "1"},   {Control::Edit5, "1"}, {Control::Edit6, x},
             {Control::Edit7, "0.1"}, {Control::Edit8, N},   {Control::Label10, ""},
             {Control::Label11, ""}};
  }
  std::string Text(Control c) const override { return texts.at(c); }
  void SetText(Control c, const std::string& s) override { texts[c] = s; }
  std::map<Control, std::string> texts;
};

// The fields as the literal Compute reads them.
literal::FieldTexts LiteralFields(const Fields& f) {
  literal::FieldTexts texts;
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = f.Text(static_cast<Control>(i));
  return texts;
}

// The literal plot of each plot view, in the order of fields::PlotViews.
literal::Plot LiteralPlot(fields::View kind) {
  constexpr literal::Plot plots[] = {literal::Plot::ProfileInfiniteH,
                                     literal::Plot::HistoryInfiniteH, literal::Plot::ProfileFiniteH,
                                     literal::Plot::HistoryFiniteH};
  return plots[fields::Index(kind)];
}

QFont WindowFont() {
  QFont font(QStringLiteral("Times New Roman"));
  font.setPixelSize(16);
  return font;
}

// A paint as written: the frame, then every point from scratch.
void LiteralPaint(fields::View kind) {
  QImage image(plots::ClientWidth, plots::ClientHeight, QImage::Format_RGB32);
  canvas::Canvas canvas(image, WindowFont());
  const bool profile =
      kind == fields::View::ProfileInfiniteH || kind == fields::View::ProfileFiniteH;
  plots::DrawPlotFrame(canvas,
                       profile ? plots::FrameVariant::Profile : plots::FrameVariant::History, 0.1);
  const literal::PlotCurve curve =
      literal::PlotCurveOf(LiteralPlot(kind), {1, 1, 1, 1, 1, 0.5, 0.1});
  for (const literal::PlotPoint& p : curve.points) canvas.SetPixel(p.px, p.py, colors::clBlack);
}

// Runs `call(i)` for i = 0 ... count - 1 in pieces on the program's pool.
template <class Call>
void OnAllCores(std::int64_t count, const Call& call) {
  ext total = 0;
  parallel::InOrder(
      0, count, std::max<std::int64_t>(count / (std::int64_t{8} * parallel::ThreadCount()), 1),
      [&call](auto, std::int64_t i) { return call(i); },
      [&total](const parallel::Results<ext>& values) {
        for (const ext v : values) total += v;
      });
  benchmark::DoNotOptimize(total);
}

// The calls of an infinite-h Compute that no arrangement avoids: the sines
// of W·L and 2·W·L of the coefficient, sin and cos of W·x (one instruction).
void UnavoidableComputeInfiniteH(std::int32_t N) {
  OnAllCores(N, [](std::int64_t i) {
    const double W =
        engine::EigenvalueInfiniteH<fpu::Unchecked>(static_cast<std::int32_t>(i + 1), 1);
    ext s, c;
    fpu::SinCos(ext(W) * 0.5, s, c);
    return fpu::Sin(ext(W) * 1) + fpu::Sin(2 * ext(W) * 1) + s + c;
  });
}

std::vector<double> Eigenvalues(fields::View kind) {
  std::vector<double> W;
  const bool finite = kind == fields::View::ProfileFiniteH || kind == fields::View::HistoryFiniteH;
  for (std::int32_t K = 1; K <= 1000; ++K)
    W.push_back(finite ? engine::FindEigenvalue(K, 1, 1, 1e-10L)
                       : engine::EigenvalueInfiniteH(K, 1));
  return W;
}

// A profile's cos(W·x) at every point and term; a history's exp(-D·W·W·t)
// wherever it is not +0.
void UnavoidablePaint(fields::View kind, const std::vector<double>& W) {
  const bool profile =
      kind == fields::View::ProfileInfiniteH || kind == fields::View::ProfileFiniteH;
  const int samples =
      kind == fields::View::ProfileInfiniteH || kind == fields::View::HistoryInfiniteH ? 1000 : 500;
  OnAllCores(samples + 1, [&](std::int64_t i) {
    const double u = static_cast<double>(ext(i) * 1.0 / samples);
    ext s = 0;
    for (const double w : W) {
      if (profile) {
        s += fpu::Cos(ext(w) * u);
      } else {
        const ext exponent = ((-ext(1) * w) * w) * u;
        if (exponent >= fpu::ExpIsZeroBelow) s += fpu::Exp(exponent);
      }
    }
    return s;
  });
}

struct Action {
  std::string key;
  std::string label;
  double targetMs;
  double targetRatio;  // 0: none given
  std::function<void()> literal;
  std::function<void()> setUp;  // before the program's timing
  std::function<void()> program;
  std::function<void()> unavoidable;  // empty: none stated
  bool first = true;                  // timed as the first action of a process too
};

std::vector<Action> Actions() {
  auto runner = std::make_shared<toolkit::ProgressRunner>(texts::main_window::ProgramName,
                                                          texts::main_window::Progress,
                                                          texts::main_window::ProgressCancel);
  // The cache as the main window has it from start-up, with nothing known
  // before each Compute: a Compute after the mode or L changed.
  const auto compute = [runner](const char* N, bool finite) {
    auto cache = std::make_shared<main_window::EigenpairCache>(StartTerms);
    return [runner, N, finite, cache] {
      Fields f(N);
      cache->SetKnown(0);
      finite ? main_window::EvaluateFiniteH(f, *runner, *cache)
             : main_window::EvaluateInfiniteH(f, *runner, *cache);
      benchmark::DoNotOptimize(f.texts);
    };
  };
  const auto literal = [](const char* N, bool finite, const char* x = "0.5") {
    return [N, finite, x] {
      benchmark::DoNotOptimize(literal::Compute(LiteralFields(Fields(N, x)), finite));
    };
  };
  // The Compute after one with the same L and h: x alternates.
  auto again = std::make_shared<std::pair<Fields, main_window::EigenpairCache>>(
      Fields("100000"), main_window::EigenpairCache(StartTerms));
  // A plot window exists from start-up; each paint here reads t with a
  // space after it or without, the same number in another text, so that
  // nothing of the picture before is kept.
  const auto paint = [](fields::View kind) {
    auto window = std::make_shared<std::pair<Fields, plots::StillPicture>>(
        Fields("100000"), plots::StillPicture(kind, WindowFont()));
    return [window] {
      std::string& t = window->first.texts[Control::Edit7];
      t = t == "0.1" ? "0.1 " : "0.1";
      benchmark::DoNotOptimize(window->second.Paint(window->first));
    };
  };
  auto eigenvalues = std::make_shared<std::map<int, std::vector<double>>>();
  const auto unavoidablePaint = [eigenvalues](fields::View kind) {
    return [eigenvalues, kind] {
      auto& W = (*eigenvalues)[static_cast<int>(kind)];
      if (W.empty()) W = Eigenvalues(kind);
      UnavoidablePaint(kind, W);
    };
  };
  using fields::View;
  return {
      {"compute_infinite_1e5",
       "Compute, infinite h, N = 100000",
       10,
       9,
       literal("100000", false),
       {},
       compute("100000", false),
       [] { UnavoidableComputeInfiniteH(100000); }},
      {"compute_finite_1e4",
       "Compute, finite h, N = 10000",
       10,
       20,
       literal("10000", true),
       {},
       compute("10000", true),
       {}},
      {"compute_finite_1e5",
       "Compute, finite h, N = 100000",
       50,
       20,
       literal("100000", true),
       {},
       compute("100000", true),
       {}},
      {"compute_finite_1e5_x_changed",
       "the same again with only x changed",
       10,
       0,
       literal("100000", true, "0.6"),
       [runner, again] {
         again->first.texts[Control::Edit6] = "0.5";
         main_window::EvaluateFiniteH(again->first, *runner, again->second);
       },
       [runner, again] {
         std::string& x = again->first.texts[Control::Edit6];
         x = x == "0.5" ? "0.6" : "0.5";
         main_window::EvaluateFiniteH(again->first, *runner, again->second);
       },
       {},
       false},
      {"compute_infinite_1e6",
       "Compute, infinite h, N = 1000000",
       100,
       9,
       literal("1000000", false),
       {},
       compute("1000000", false),
       [] { UnavoidableComputeInfiniteH(1000000); }},
      {"paint_form2",
       "first paint of Form2",
       25,
       24,
       [] { LiteralPaint(View::ProfileInfiniteH); },
       {},
       paint(View::ProfileInfiniteH),
       unavoidablePaint(View::ProfileInfiniteH)},
      {"paint_form3",
       "first paint of Form3",
       10,
       50,
       [] { LiteralPaint(View::HistoryInfiniteH); },
       {},
       paint(View::HistoryInfiniteH),
       unavoidablePaint(View::HistoryInfiniteH)},
      {"paint_form4",
       "first paint of Form4",
       15,
       250,
       [] { LiteralPaint(View::ProfileFiniteH); },
       {},
       paint(View::ProfileFiniteH),
       unavoidablePaint(View::ProfileFiniteH)},
      {"paint_form5",
       "first paint of Form5",
       10,
       250,
       [] { LiteralPaint(View::HistoryFiniteH); },
       {},
       paint(View::HistoryFiniteH),
       unavoidablePaint(View::HistoryFiniteH)},
  };
}

double CpuMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// In the fresh process: the action once, its wall and CPU milliseconds on
// standard output.
int FirstAction(const Action& a) {
  const double cpu = CpuMilliseconds();
  const auto start = std::chrono::steady_clock::now();
  a.program();
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.6f %.6f\n", ms, CpuMilliseconds() - cpu);
  return 0;
}

// Runs `program` with `args` and waits for it: its standard output in
// `out`, false unless it exited with status 0.
bool RunProcess(const char* program, const std::vector<std::string>& args, std::string& out) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&files, pipeEnds[0]);
  std::vector<std::string> texts{program};
  texts.insert(texts.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(texts.size() + 1);
  for (std::string& t : texts) argv.push_back(t.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program, &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  close(pipeEnds[1]);
  out.clear();
  char buffer[256];
  for (ssize_t n; spawned == 0 && (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<std::size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// Starts this program for the first action `key` and reads its timing.
bool TimeFirstAction(const std::string& key, int cores, double& ms, double& cpu) {
  std::string text;
  if (!RunProcess("/proc/self/exe", {"--first-action=" + key, "--cores=" + std::to_string(cores)},
                  text))
    return false;
  return std::sscanf(text.c_str(), "%lf %lf", &ms, &cpu) == 2;
}

// The command line's runs, each a fresh process of the built program, and
// the Compute it makes, run in this process.
struct CommandLineRun {
  std::string key;
  std::string label;
  std::vector<std::string> args;
  const char* N;  // of the Compute; none for --help
};

const std::vector<CommandLineRun>& CommandLineRuns() {
  static const std::vector<CommandLineRun> runs = {
      {"help", "--help", {"--help"}, nullptr},
      {"compute_100",
       "--compute, infinite h, N = 100",
       {"--compute", "L=1", "b=1", "D=1", "x=0.5", "t=0.1", "N=100"},
       "100"},
  };
  return runs;
}

// What the command line may add to the computation's own time, start to exit.
constexpr double CommandLineTargetMs = 30;

// Collects the medians and prints the table once every benchmark has run.
class TableReporter final : public benchmark::ConsoleReporter {
 public:
  TableReporter(std::vector<Action> actions, int cores)
      : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular),
        actions_(std::move(actions)),
        cores_(cores) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name != "median") continue;
      medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
      for (const auto& [name, counter] : run.counters)
        counters_[run.run_name.function_name + " " + name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nMedians: the literal algorithm on 1 core, the program on %d core%s.\n\n", cores_,
                cores_ == 1 ? "" : "s");
    std::printf(
        "| action | literal | program | ratio | target | unavoidable calls | program / unavoidable "
        "| first action | first / program | its CPU / wall |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Action& a : actions_) {
      const double literal = Median("literal/" + a.key);
      const double program = Median("program/" + a.key);
      // Left out by --benchmark_filter.
      if (literal <= 0 || program <= 0) continue;
      const double floor = a.unavoidable ? Median("unavoidable/" + a.key) : 0;
      char ratioTarget[32] = "";
      if (a.targetRatio > 0)
        std::snprintf(ratioTarget, sizeof ratioTarget, ", ≥ %g×", a.targetRatio);
      char floorText[64] = "—", floorRatio[32] = "—";
      if (floor > 0) {
        std::snprintf(floorText, sizeof floorText, "%.2f ms", floor);
        std::snprintf(floorRatio, sizeof floorRatio, "%.2f", program / floor);
      }
      const double first = a.first ? Median("first/" + a.key) : 0;
      char firstText[32] = "—", firstRatio[32] = "—", firstCpu[32] = "—";
      if (first > 0) {
        std::snprintf(firstText, sizeof firstText, "%.2f ms", first);
        std::snprintf(firstRatio, sizeof firstRatio, "%.2f", first / program);
        std::snprintf(firstCpu, sizeof firstCpu, "%.2f", Counter("first/" + a.key, "cpu/wall"));
      }
      std::printf("| %s | %.1f ms | %.2f ms | %.1f× | ≤ %g ms%s | %s | %s | %s | %s | %s |\n",
                  a.label.c_str(), literal, program, literal / program, a.targetMs, ratioTarget,
                  floorText, floorRatio, firstText, firstRatio, firstCpu);
    }
    PrintCommandLine();
  }

 private:
  double Median(const std::string& name) const {
    const auto it = medians_.find(name);
    return it == medians_.end() ? 0 : it->second;
  }
  // Start to exit of the program, less the Compute it makes timed in this
  // process (warm: what is left is the process's own cost).
  void PrintCommandLine() const {
    bool header = false;
    for (const CommandLineRun& run : CommandLineRuns()) {
      const double process = Median("process/" + run.key);
      if (process <= 0) continue;
      if (!header) {
        std::printf(
            "\nThe command line, a fresh process each time, on %d core%s.\n\n"
            "| command | start to exit | its Compute in this process | added | target |\n"
            "|---|---|---|---|---|\n",
            cores_, cores_ == 1 ? "" : "s");
        header = true;
      }
      const double compute = run.N ? Median("program/command_line_" + run.key) : 0;
      char computeText[32] = "—";
      if (run.N) std::snprintf(computeText, sizeof computeText, "%.3f ms", compute);
      std::printf("| %s | %.2f ms | %s | %.2f ms | < %g ms |\n", run.label.c_str(), process,
                  computeText, process - compute, CommandLineTargetMs);
    }
  }
  double Counter(const std::string& name, const std::string& counter) const {
    const auto it = counters_.find(name + " " + counter);
    return it == counters_.end() ? 0 : it->second;
  }

  std::vector<Action> actions_;
  int cores_;
  std::map<std::string, double> medians_;
  std::map<std::string, double> counters_;
};

// The first action in a fresh process, once for each timing.
void RegisterFirstAction(const Action& a, int cores) {
  benchmark::RegisterBenchmark(("first/" + a.key).c_str(),
                               [key = a.key, cores](benchmark::State& state) {
                                 double cpu = 0, wall = 0;
                                 for (auto _ : state) {
                                   double ms = 0, cpuMs = 0;
                                   if (!TimeFirstAction(key, cores, ms, cpuMs)) {
                                     state.SkipWithError("the fresh process failed");
                                     break;
                                   }
                                   state.SetIterationTime(ms / 1e3);
                                   wall += ms;
                                   cpu += cpuMs;
                                 }
                                 state.counters["cpu/wall"] = wall > 0 ? cpu / wall : 0;
                               })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(15)
      ->ReportAggregatesOnly(true)
      ->UseManualTime();
}

void RegisterAction(const Action& a, int cores) {
  benchmark::RegisterBenchmark(("literal/" + a.key).c_str(),
                               [a](benchmark::State& state) {
                                 for (auto _ : state) a.literal();
                               })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true)
      ->UseRealTime();
  benchmark::RegisterBenchmark(("program/" + a.key).c_str(),
                               [a](benchmark::State& state) {
                                 if (a.setUp) a.setUp();
                                 for (auto _ : state) a.program();
                               })
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(15)
      ->ReportAggregatesOnly(true)
      ->UseRealTime();
  if (a.first) RegisterFirstAction(a, cores);
  if (a.unavoidable) {
    benchmark::RegisterBenchmark(("unavoidable/" + a.key).c_str(),
                                 [a](benchmark::State& state) {
                                   for (auto _ : state) a.unavoidable();
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true)
        ->UseRealTime();
  }
}

// The study tools, outside the table: a frame of a play, from the middle
// to the end of the field's value, as the window draws it (the play's
// shared terms formed before, as when it starts); the value read off a
// curve at the pointer.
void RegisterStudyTools() {
  const std::pair<const char*, fields::View> windows[] = {{"form2", fields::View::ProfileInfiniteH},
                                                          {"form3", fields::View::HistoryInfiniteH},
                                                          {"form4", fields::View::ProfileFiniteH},
                                                          {"form5", fields::View::HistoryFiniteH}};
  for (const auto& [name, kind] : windows) {
    benchmark::RegisterBenchmark(
        (std::string("program/play_frame_") + name).c_str(),
        [kind = kind](benchmark::State& state) {
          Fields f("100000");
          plots::StillPicture image(kind, WindowFont());
          plots::PlayFrames frames(kind, WindowFont());
          image.Paint(f);
          const plots::PlotPlay play(kind, image.Curve().inputs);
          double fraction = 0.5;
          for (auto _ : state) {
            benchmark::DoNotOptimize(frames.Paint(play, play.ValueAt(fraction), image));
            fraction = fraction < 0.99 ? fraction + 0.01 : 0.5;
          }
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("program/reading_") + name).c_str(),
                                 [kind = kind](benchmark::State& state) {
                                   Fields f("100000");
                                   const fields::Inputs in = plots::ReadPlotInputs(kind, f);
                                   int column = plots::X0;
                                   for (auto _ : state) {
                                     benchmark::DoNotOptimize(plots::ReadCurve(
                                         kind, in, plots::ReadingAbscissa(kind, in, column)));
                                     column = column < plots::X0 + plots::FrameWidth ? column + 7
                                                                                     : plots::X0;
                                   }
                                 })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
  }
}

// A whole play in its window, as Space starts it: the frames it shows in
// a second, on the offscreen platform (no display's vertical sync).
void RegisterPlayRate() {
  const std::pair<const char*, int> windows[] = {{"form2", 0}, {"form5", 3}};
  for (const auto& [name, index] : windows) {
    benchmark::RegisterBenchmark(
        (std::string("program/play_frames_per_second_") + name).c_str(),
        [index = index](benchmark::State& state) {
          const app::Forms forms = app::CreateForms();
          toolkit::Application::Instance()->SetMainForm(*forms.Form1);
          main_window::TForm1& form1 = *forms.Form1;
          const bool finite = index >= 2;
          if (finite) form1.Button4->click();
          for (auto [edit, text] : {std::pair{form1.Edit1, "1"},
                                    {form1.Edit3, "1"},
                                    {form1.Edit4, "1"},
                                    {form1.Edit6, "0.5"},
                                    {form1.Edit7, "0.1"}})
            edit->setText(QString::fromLatin1(text));
          if (finite) form1.Edit2->setText(QStringLiteral("1"));
          plots::PlotForm* plots[] = {forms.Form2.get(), forms.Form3.get(), forms.Form4.get(),
                                      forms.Form5.get()};
          plots::PlotForm& plot = *plots[index];
          (index % 2 == 0 ? form1.Button2 : form1.Button3)->click();
          QElapsedTimer shown;
          shown.start();
          while (plot.Label1->Caption().isEmpty() && shown.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
          double frames = 0, seconds = 0;
          for (auto _ : state) {
            const int before = plot.FramesShown();
            QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(&plot, &space);
            QElapsedTimer clock;
            clock.start();
            while (plot.Playing() && clock.elapsed() < 10000)
              QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            frames += plot.FramesShown() - before;
            seconds += static_cast<double>(clock.nsecsElapsed()) * 1e-9;
          }
          state.counters["frames_per_second"] = frames / seconds;
        })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2)
        ->UseRealTime();
  }
}

void RegisterCommandLine(const CommandLineRun& run) {
  benchmark::RegisterBenchmark(
      ("process/" + run.key).c_str(),
      [run](benchmark::State& state) {
        std::string out;
        for (auto _ : state) {
          const auto start = std::chrono::steady_clock::now();
          const bool ran = RunProcess(DIFFUSION_PROGRAM, run.args, out);
          const auto end = std::chrono::steady_clock::now();
          if (!ran) {
            state.SkipWithError("the program failed");
            break;
          }
          state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        }
      })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(31)
      ->ReportAggregatesOnly(true)
      ->UseManualTime();
  if (!run.N) return;
  benchmark::RegisterBenchmark(("program/command_line_" + run.key).c_str(),
                               [N = run.N](benchmark::State& state) {
                                 auto runner = std::make_shared<toolkit::ProgressRunner>(
                                     texts::main_window::ProgramName, texts::main_window::Progress,
                                     texts::main_window::ProgressCancel);
                                 main_window::EigenpairCache cache;
                                 for (auto _ : state) {
                                   Fields f(N);
                                   main_window::EvaluateInfiniteH(f, *runner, cache);
                                   benchmark::DoNotOptimize(f.texts);
                                 }
                               })
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(15)
      ->ReportAggregatesOnly(true)
      ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  // --cores=N: the threads the program may use (pin the process to as many
  // cores with taskset). The rest goes to Google Benchmark.
  // --first-action=KEY: the process is one fresh start for that action.
  int cores = parallel::AvailableCores();
  std::string firstAction;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--cores=", 8) == 0) {
      cores = std::atoi(argv[i] + 8);
    } else if (std::strncmp(argv[i], "--first-action=", 15) == 0) {
      firstAction = argv[i] + 15;
    } else {
      args.push_back(argv[i]);
    }
  }
  // As start-up leaves the pool: told nothing when the cores are those the
  // process may use.
  if (cores != parallel::AvailableCores()) parallel::SetThreadCount(cores);

  // The program's application object (fonts and the progress dialog need
  // one); no window is shown.
  int qtArgc = 3;
  char platform[] = "-platform", offscreen[] = "offscreen";
  char* qtArgv[] = {argv[0], platform, offscreen, nullptr};
  toolkit::Application application(qtArgc, qtArgv);

  // The windows' pictures exist from start-up, as in the program.
  const std::vector<Action> actions = Actions();
  if (!firstAction.empty()) {
    for (const Action& a : actions)
      if (a.key == firstAction) return FirstAction(a);
    std::fprintf(stderr, "no action %s\n", firstAction.c_str());
    return 2;
  }
  for (const Action& a : actions) RegisterAction(a, cores);
  for (const CommandLineRun& run : CommandLineRuns()) RegisterCommandLine(run);

  // A repaint with the texts of the picture already drawn, outside the table.
  benchmark::RegisterBenchmark("program/repaint_kept_picture", [](benchmark::State& state) {
    Fields f("100000");
    plots::StillPicture image(fields::View::ProfileFiniteH, WindowFont());
    image.Paint(f);
    for (auto _ : state) benchmark::DoNotOptimize(image.Paint(f));
  })->Unit(benchmark::kMicrosecond);

  RegisterStudyTools();
  RegisterPlayRate();

  int benchArgc = static_cast<int>(args.size());
  benchmark::Initialize(&benchArgc, args.data());
  TableReporter reporter(actions, cores);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
