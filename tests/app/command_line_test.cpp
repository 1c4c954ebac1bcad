// The command line run in this process: what selects it, the usage errors,
// the tables against the literal plots, the file written safely, and an
// interrupted run.

#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "literal/literal.h"
#include "literal/literal_plots.h"
#include "main_window/compute.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "plots/plot_paint.h"
#include "tests/support/csv_reader.h"
#include "tests/support/special_files.h"
#include "texts/texts.h"

namespace {

using Args = std::vector<std::string>;
using test_support::ParseCsv;

struct Outcome {
  int status;
  std::string out, err;
};

Outcome RunArgs(
    const Args& args, const std::function<bool()>& interrupted = [] { return false; }) {
  std::ostringstream out, err;
  const int status = app::RunCommandLine(args, out, err, interrupted);
  return {status, out.str(), err.str()};
}

std::string Joined(const Args& args) {
  std::string text;
  for (const std::string& a : args) text += " '" + a + "'";
  return text;
}

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    number_text::SetDecimalSeparator('.');
    fpu::ClearFloatErrors();
  }
  void TearDown() override { number_text::SetDecimalSeparator('.'); }
};

// The windows open for Qt's own options only, as Qt takes them: with one
// dash or two, a value as the next argument whatever it looks like, joined
// by "=" for the few that take it so. Anything else is the command line's.
TEST_F(CommandLine, WindowsOpenForQtsOwnOptionsOnly) {
  const struct {
    Args args;
    bool windows;
  } cases[] = {
      {{}, true},
      {{"-platform", "offscreen"}, true},
      {{"--platform", "offscreen"}, true},
      {{"-platform", ""}, true},
      {{"-style", "fusion", "-reverse"}, true},
      {{"-style", "-reverse"}, true},
      {{"-style=fusion"}, true},
      {{"--stylesheet=a.qss", "-widgetcount"}, true},
      {{"-qmljsdebugger=port:1234"}, true},
      {{"-qwindowgeometry", "400x300+0+0", "-qwindowtitle", "Диффузия"}, true},
      {{"-display", ":1", "-nograb", "-name", "diffusion", "-visual", "33"}, true},
      {{"-geometry", "100x100", "-title", "t", "-icon", "i", "-dograb"}, true},
      {{"-session", "1234_5", "-testability", "-qdebug", "-qdevel"}, true},
      {{"-plugin", "evdevtablet", "-platformpluginpath", "/opt", "-platformtheme", "gtk3"}, true},
      {{"--compute"}, false},
      {{"--table=history"}, false},
      {{"-platform", "offscreen", "--help"}, false},
      {{"--version"}, false},
      {{"--versions"}, false},
      {{"--comptue", "L=1"}, false},
      {{"--bogus"}, false},
      {{"-h"}, false},
      {{"L=1"}, false},
      {{"--finite", "L=1"}, false},
      {{"offscreen"}, false},
      {{"-platform"}, false},
      {{"-platform", "offscreen", "-style"}, false},
      {{"-platform=offscreen"}, false},
      {{"-reverse=1"}, false},
      {{"---reverse"}, false},
      {{"-"}, false},
      {{"--"}, false},
      {{"-Platform", "offscreen"}, false},
      {{"-platform", "offscreen", "--bogus"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(app::OpensWindows(c.args), c.windows) << Joined(c.args);
}

TEST_F(CommandLine, HelpAndVersionWhateverElseIsGiven) {
  const std::string version = std::string("diffusion_calculator ") + DIFFUSION_VERSION + "\n";
  const struct {
    Args args;
    std::string out;
  } cases[] = {
      {{"--help"}, texts::command_line::Usage},
      {{"--compute", "--bogus", "--help"}, texts::command_line::Usage},
      {{"--version", "--help"}, texts::command_line::Usage},
      {{"--version"}, version},
      {{"--table", "--version"}, version},
  };
  for (const auto& c : cases) {
    const Outcome o = RunArgs(c.args);
    EXPECT_EQ(o.status, app::ExitDone) << Joined(c.args);
    EXPECT_EQ(o.out, c.out) << Joined(c.args);
    EXPECT_EQ(o.err, "") << Joined(c.args);
  }
}

// Each error is one line naming what is wrong, then the usage; nothing is
// computed and nothing goes to standard output.
TEST_F(CommandLine, UsageErrorsSayWhatIsWrong) {
  const struct {
    Args args;
    const char* reason;
  } cases[] = {
      {{"--bogus"}, "непонятный аргумент «--bogus»"},
      {{"-h"}, "непонятный аргумент «-h»"},
      {{"--comptue", "L=1"}, "непонятный аргумент «--comptue»"},
      {{"-platform", "offscreen", "--bogus"}, "непонятный аргумент «--bogus»"},
      {{"-platform=offscreen"}, "непонятный аргумент «-platform=offscreen»"},
      {{"report.txt"}, "непонятный аргумент «report.txt»"},
      {{"-platform"}, "после -platform нужно значение"},
      {{"-reverse", "--style"}, "после --style нужно значение"},
      {{"L=1"}, "нужна одна команда: --compute или --table"},
      {{"-platform", "offscreen", "L=1", "b=2"}, "нужна одна команда: --compute или --table"},
      {{"--compute", "--bogus"}, "непонятный аргумент «--bogus»"},
      {{"--compute", "L"}, "непонятный аргумент «L»"},
      {{"--compute", ""}, "непонятный аргумент «»"},
      {{"--compute", "-platform", "offscreen"}, "непонятный аргумент «-platform»"},
      {{"--compute", "--finite=1"}, "непонятный аргумент «--finite=1»"},
      {{"--compute", "--compute"}, "--compute задан дважды"},
      {{"--compute", "--finite", "--finite"}, "--finite задан дважды"},
      {{"--compute", "--table", "profile"}, "нужна одна команда: --compute или --table"},
      {{"--table", "history", "--table", "history"}, "--table задан дважды"},
      {{}, "нужна одна команда: --compute или --table"},
      {{"--finite", "L=1"}, "нужна одна команда: --compute или --table"},
      {{"--table"}, "после --table нужна таблица: profile, history, eigen или convergence"},
      {{"--table="}, "после --table нужна таблица: profile, history, eigen или convergence"},
      {{"--table", "eigen", "b=1"}, "--table eigen не читает поле b"},
      {{"--table", "eigen", "x=1"}, "--table eigen не читает поле x"},
      {{"--table", "plot"}, "нет таблицы «plot»: нужна profile, history, eigen или convergence"},
      {{"--table", "L=1"}, "нет таблицы «L=1»: нужна profile, history, eigen или convergence"},
      {{"--compute", "y=1"}, "нет поля «y»: поля L, h, b, D, A0, x, t, N"},
      {{"--compute", "a0=1"}, "нет поля «a0»: поля L, h, b, D, A0, x, t, N"},
      {{"--compute", "=1"}, "нет поля «»: поля L, h, b, D, A0, x, t, N"},
      {{"--compute", "L=1", "b=1", "L=2"}, "поле L задано дважды"},
      {{"--compute", "N=", "N=5"}, "поле N задано дважды"},
      {{"--compute", "h=1"}, "поле h задаётся только с --finite"},
      {{"h=1", "--table", "profile"}, "поле h задаётся только с --finite"},
      {{"--table", "profile", "x=1"}, "--table profile не читает поле x"},
      {{"--table", "history", "--finite", "N=10"}, "--table history не читает поле N"},
      {{"--compute", "--output", "a.csv"}, "--output бывает только у --table"},
      {{"--table", "profile", "--output"}, "после --output нужно имя файла"},
      {{"--table", "profile", "--output="}, "после --output нужно имя файла"},
      {{"--table", "profile", "--output", "a", "--output=b"}, "--output задан дважды"},
  };
  for (const auto& c : cases) {
    const Outcome o = RunArgs(c.args);
    EXPECT_EQ(o.status, app::ExitUsage) << Joined(c.args);
    EXPECT_EQ(o.out, "") << Joined(c.args);
    EXPECT_EQ(o.err,
              std::string("diffusion_calculator: ") + c.reason + "\n" + texts::command_line::Usage)
        << Joined(c.args);
  }
}

// Options and fields in any order; a value may follow its option or be
// joined to it by "=".
TEST_F(CommandLine, ArgumentsInAnyOrder) {
  const Outcome first =
      RunArgs({"--table", "history", "--finite", "L=1", "h=2", "b=1", "D=1", "x=0.5", "t=0.1"});
  ASSERT_EQ(first.status, app::ExitDone) << first.err;
  const Outcome again =
      RunArgs({"t=0.1", "x=0.5", "--finite", "D=1", "b=1", "h=2", "--table=history", "L=1"});
  EXPECT_EQ(again.status, app::ExitDone) << again.err;
  EXPECT_EQ(again.out, first.out);
}

std::uint64_t Bits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double Read(const std::string& number) { return std::strtod(number.c_str(), nullptr); }

struct TableCase {
  const char* name;
  Args args;
  literal::Plot plot;
  bool clamped;  // x taken as L: L = 1, x = 1.25
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class Tables : public CommandLine, public ::testing::WithParamInterface<TableCase> {};

// The CSV of each plot window's curve: every point the literal paint draws,
// bit for bit, after a header of the plot and the fields it read.
TEST_P(Tables, AreThePlottedPoints) {
  const TableCase& c = GetParam();
  Args args = c.args;
  for (const char* field : {"L=1", "b=1", "D=0.7", "A0=1.5", "t=0.1"}) args.emplace_back(field);
  const Outcome o = RunArgs(args);
  ASSERT_EQ(o.status, app::ExitDone) << o.err;
  const std::string note = "x больше L: взято x = L = 1\n";
  EXPECT_EQ(o.err, c.clamped ? note : "");

  const literal::PlotInputs in{1, 2, 1, 0.7, 1.5, 1.25, 0.1};
  const literal::PlotCurve expected = literal::PlotCurveOf(c.plot, in);
  ASSERT_FALSE(expected.error);
  const auto records = ParseCsv(o.out);
  const bool profile =
      c.plot == literal::Plot::ProfileInfiniteH || c.plot == literal::Plot::ProfileFiniteH;
  const bool finite =
      c.plot == literal::Plot::ProfileFiniteH || c.plot == literal::Plot::HistoryFiniteH;
  std::vector<std::pair<std::string, double>> header{{"L", 1}};
  if (finite) header.emplace_back("h", 2);
  header.insert(header.end(), {{"b", 1}, {"D", 0.7}, {"A0", 1.5}});
  if (!profile) header.emplace_back("x", literal::PlotDepth(c.plot, in));
  header.emplace_back("t", 0.1);

  ASSERT_EQ(records.size(), 1 + header.size() + 1 + expected.points.size());
  EXPECT_EQ(records[0].at(0), texts::plots::DataPlot);
  for (std::size_t k = 0; k < header.size(); ++k) {
    ASSERT_EQ(records[1 + k].size(), 2u);
    EXPECT_EQ(records[1 + k][0], header[k].first);
    EXPECT_EQ(Bits(Read(records[1 + k][1])), Bits(header[k].second)) << records[1 + k][1];
  }
  EXPECT_EQ(records[1 + header.size()], (std::vector<std::string>{profile ? "x" : "t", "n"}));
  for (std::size_t i = 0; i < expected.points.size(); ++i) {
    const std::vector<std::string>& r = records[2 + header.size() + i];
    ASSERT_EQ(r.size(), 2u);
    ASSERT_TRUE(Bits(Read(r[0])) == Bits(expected.points[i].u) &&
                Bits(Read(r[1])) == Bits(expected.points[i].n))
        << "point " << i << ": " << r[0] << ", " << r[1];
  }

  // The same data whatever the decimal separator.
  number_text::SetDecimalSeparator(',');
  for (std::string& a : args)
    for (char& ch : a)
      if (ch == '.') ch = ',';
  EXPECT_EQ(RunArgs(args).out, o.out);
}

// The finite-h references search every eigenvalue at every point: about
// three seconds each.
INSTANTIATE_TEST_SUITE_P(
    Windows, Tables,
    ::testing::Values(
        TableCase{"Form2", {"--table", "profile"}, literal::Plot::ProfileInfiniteH, false},
        TableCase{"Form3", {"--table", "history", "x=1.25"}, literal::Plot::HistoryInfiniteH, true},
        TableCase{"Form4",
                  {"--table", "profile", "--finite", "h=2"},
                  literal::Plot::ProfileFiniteH,
                  false},
        TableCase{"Form5",
                  {"--table", "history", "--finite", "h=2", "x=1.25"},
                  literal::Plot::HistoryFiniteH,
                  false}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return info.param.name; });

// The header of a table of the series: its kind and the fields read, with
// their values; then the columns. Returns the records after them.
std::vector<std::vector<std::string>> TableRows(
    const std::vector<std::vector<std::string>>& records, const char* kind,
    const std::vector<std::pair<std::string, double>>& fields,
    const std::vector<std::string>& columns) {
  EXPECT_GE(records.size(), fields.size() + 2);
  if (records.size() < fields.size() + 2) return {};
  EXPECT_EQ(records[0][0], texts::plots::DataPlot);
  EXPECT_EQ(records[0][1], kind);
  for (std::size_t k = 0; k < fields.size(); ++k) {
    EXPECT_EQ(records[1 + k][0], fields[k].first);
    EXPECT_EQ(Bits(Read(records[1 + k][1])), Bits(fields[k].second)) << records[1 + k][1];
  }
  EXPECT_EQ(records[1 + fields.size()], columns);
  return {records.begin() + static_cast<std::ptrdiff_t>(fields.size() + 2), records.end()};
}

// The eigenvalue table: K = 1 … N, each row the literal eigenpair of the
// Compute (the search with its tolerance for finite h), W·L and
// exp(-D·W·W·t), bit for bit.
TEST_F(CommandLine, EigenTableIsTheComputesEigenpairs) {
  namespace ts = texts::series;
  const std::vector<std::string> columns{ts::DataK, ts::DataW, ts::DataBeta, ts::DataA,
                                         ts::DataDecay};
  for (const bool finite : {false, true}) {
    Args args{"--table", "eigen", "L=2", "D=0.7", "t=0.05", "N=300"};
    std::vector<std::pair<std::string, double>> header{
        {"L", 2}, {"D", 0.7}, {"t", 0.05}, {"N", 300}};
    if (finite) {
      args.insert(args.end(), {"--finite", "h=3"});
      header.insert(header.begin() + 1, {"h", 3});
    }
    const Outcome o = RunArgs(args);
    ASSERT_EQ(o.status, app::ExitDone) << o.err;
    EXPECT_EQ(o.err, "");
    const auto rows = TableRows(
        ParseCsv(o.out), finite ? ts::KindEigenFiniteH : ts::KindEigenInfiniteH, header, columns);
    ASSERT_EQ(rows.size(), 300u);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const auto K = static_cast<std::int32_t>(k + 1);
      const literal::EigenRow e = literal::EigenRowAt(finite, K, 2, finite ? 3 : 0, 0.7, 0.05);
      ASSERT_EQ(rows[k].size(), 5u);
      EXPECT_EQ(rows[k][0], std::to_string(K));
      EXPECT_TRUE(Bits(Read(rows[k][1])) == Bits(e.W) && Bits(Read(rows[k][2])) == Bits(e.beta) &&
                  Bits(Read(rows[k][3])) == Bits(e.a) && Bits(Read(rows[k][4])) == Bits(e.decay))
          << finite << " K = " << K << ": " << rows[k][1] << ", " << rows[k][3];
    }
  }
}

// The convergence table: a row for K = 1 … 20, then about ten a decade,
// and N; each the literal loop's K-th term of n and its partial sums after
// K terms, bit for bit, D·d²n/dx² stored from its extended product; x is
// limited to L as the Compute limits it.
TEST_F(CommandLine, ConvergenceTableIsTheLiteralPartialSums) {
  namespace ts = texts::series;
  const std::vector<std::string> columns{ts::DataK,    ts::DataTerm, ts::DataN,
                                         ts::DataDndx, ts::DataDndt, ts::DataDd2ndx2};
  const std::vector<std::int64_t> rowsK{1,   2,   3,   4,    5,    6,    7,    8,   9,   10,  11,
                                        12,  13,  14,  15,   16,   17,   18,   19,  20,  25,  32,
                                        40,  50,  63,  79,   100,  126,  158,  200, 251, 316, 398,
                                        501, 631, 794, 1000, 1259, 1585, 1995, 2000};
  const struct {
    bool finite;
    const char* x;
    double xUsed;
    bool clamped;
  } cases[] = {{false, "0.9", 0.9, false},
               {false, "3", 1.5, true},
               {true, "0.9", 0.9, false},
               {true, "1.5", 1.5, false}};
  for (const auto& c : cases) {
    Args args{"--table", "convergence",           "L=1.5",  "b=2",   "D=0.7",
              "A0=3",    std::string("x=") + c.x, "t=0.05", "N=2000"};
    std::vector<std::pair<std::string, double>> header{
        {"L", 1.5}, {"b", 2}, {"D", 0.7}, {"A0", 3}, {"x", c.xUsed}, {"t", 0.05}, {"N", 2000}};
    if (c.finite) {
      args.insert(args.end(), {"--finite", "h=4"});
      header.insert(header.begin() + 1, {"h", 4});
    }
    const Outcome o = RunArgs(args);
    ASSERT_EQ(o.status, app::ExitDone) << o.err;
    EXPECT_EQ(o.err, c.clamped ? "x больше L: взято x = L = 1.5\n" : "");
    const auto rows = TableRows(
        ParseCsv(o.out), c.finite ? ts::KindConvergenceFiniteH : ts::KindConvergenceInfiniteH,
        header, columns);
    const std::vector<literal::TermRow> expected =
        literal::TermRows(c.finite, 1.5, c.finite ? 4 : 0, c.xUsed, 0.05, 2, 0.7, 3, rowsK);
    ASSERT_EQ(rows.size(), rowsK.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const literal::TermRow& e = expected[k];
      const std::vector<std::string>& r = rows[k];
      ASSERT_EQ(r.size(), 6u);
      EXPECT_EQ(r[0], std::to_string(e.K));
      const double Dd2ndx2 = fpu::Store(fpu::ext(0.7) * e.sums.d2ndx2);
      EXPECT_TRUE(Bits(Read(r[1])) == Bits(e.term.v) && Bits(Read(r[2])) == Bits(e.sums.n) &&
                  Bits(Read(r[3])) == Bits(e.sums.dndx) && Bits(Read(r[4])) == Bits(e.sums.dndt) &&
                  Bits(Read(r[5])) == Bits(Dd2ndx2))
          << c.finite << " x = " << c.x << " K = " << e.K;
    }
  }
}

// A table of the series with few terms: every K up to N, none for N = 0;
// and the errors of the Compute, after the field's name for a field's.
TEST_F(CommandLine, SeriesTablesAtTheirEdges) {
  const auto count = [](const Outcome& o) { return ParseCsv(o.out).size(); };
  // The header: the kind, L, D, t, N, the columns.
  EXPECT_EQ(count(RunArgs({"--table", "eigen", "L=1", "D=1", "t=1", "N=0"})), 6u);
  EXPECT_EQ(count(RunArgs({"--table", "eigen", "L=1", "D=1", "t=1", "N=7"})), 13u);
  // The header: the kind, L, b, D, A0, x, t, N, the columns.
  const Args convergence{"--table", "convergence", "L=1", "b=1", "D=1", "x=0", "t=1"};
  const auto with = [&convergence](const char* N) {
    Args args = convergence;
    args.emplace_back(N);
    return args;
  };
  EXPECT_EQ(count(RunArgs(with("N=0"))), 9u);
  EXPECT_EQ(count(RunArgs(with("N=20"))), 29u);
  EXPECT_EQ(count(RunArgs(with("N=21"))), 30u);
  EXPECT_EQ(count(RunArgs(with("N=26"))), 31u);
  const struct {
    Args args;
    const char* message;
  } failures[] = {
      {{"--table", "eigen", "L=0", "D=1", "t=1", "N=5"}, "Floating point division by zero.\n"},
      {{"--table", "eigen", "--finite", "L=1", "h=0", "D=1", "t=1", "N=5"},
       "Invalid floating point operation.\n"},
      {{"--table", "convergence", "L=0", "b=1", "D=1", "x=0", "t=1", "N=5"},
       "Floating point division by zero.\n"},
      {{"--table", "eigen", "--finite", "L=1", "D=1", "t=1", "N=5"},
       "h: '' is not a valid floating point value.\n"},
  };
  for (const auto& c : failures) {
    const Outcome o = RunArgs(c.args);
    EXPECT_EQ(o.status, app::ExitFailed) << Joined(c.args);
    EXPECT_EQ(o.out, "") << Joined(c.args);
    EXPECT_EQ(o.err, c.message) << Joined(c.args);
  }
}

// The errors of a paint, as its window would report them, a field's with
// its name; no data.
TEST_F(CommandLine, TableErrorsAreThePaintsErrors) {
  const struct {
    Args args;
    const char* message;
  } cases[] = {
      {{"--table", "profile", "L=1", "b=1", "D=1"}, "t: '' is not a valid floating point value.\n"},
      {{"--table", "history", "--finite", "L=1", "b=1", "D=1", "x=1", "t=1"},
       "h: '' is not a valid floating point value.\n"},
      {{"--table", "profile", "L=1", "b=1", "D=1", "A0=0", "t=1"},
       "Invalid floating point operation.\n"},
      {{"--table", "profile", "L=0", "b=1", "D=1", "t=1"}, "Floating point division by zero.\n"},
      {{"--table", "history", "L=1", "b=1", "D=1", "x=0.5", "t=0"},
       "Invalid floating point operation.\n"},
      {{"--table", "profile", "--finite", "h=0", "L=1", "b=1", "D=1", "t=1"},
       "Invalid floating point operation.\n"},
  };
  for (const auto& c : cases) {
    const Outcome o = RunArgs(c.args);
    EXPECT_EQ(o.status, app::ExitFailed) << Joined(c.args);
    EXPECT_EQ(o.out, "") << Joined(c.args);
    EXPECT_EQ(o.err, c.message) << Joined(c.args);
  }
}

// An error of a field, a text that does not convert or a number beyond its
// range, names the field before the error report's text: the first field
// that fails in the order the command's window reads them, whatever fails
// after it. Each command, each field it reads.
TEST_F(CommandLine, AFieldsErrorNamesTheField) {
  using fields::Control;
  using fields::View;
  const struct {
    Args command;
    View view;
  } commands[] = {
      {{"--compute"}, View::ComputeInfiniteH},
      {{"--compute", "--finite"}, View::ComputeFiniteH},
      {{"--table", "profile"}, View::ProfileInfiniteH},
      {{"--table", "history"}, View::HistoryInfiniteH},
      {{"--table", "profile", "--finite"}, View::ProfileFiniteH},
      {{"--table", "history", "--finite"}, View::HistoryFiniteH},
      {{"--table", "eigen"}, View::EigenInfiniteH},
      {{"--table", "eigen", "--finite"}, View::EigenFiniteH},
      {{"--table", "convergence"}, View::ConvergenceInfiniteH},
      {{"--table", "convergence", "--finite"}, View::ConvergenceFiniteH},
  };
  // By Control: the name, a good text, and bad ones with the message each gives.
  const struct {
    const char* name;
    const char* good;
    const char* notANumber;
    const char* tooLarge;
  } byControl[] = {
      {"L", "1", "1..5", "1e400"},   {"h", "1", "abc", "-1e999"},      {"b", "1", "", "1E309"},
      {"D", "1", "1e", "1e400"},     {"A0", "1", "e5", "1e400"},       {"x", "0.5", "x", "1e400"},
      {"t", "0.1", "0.1s", "1e400"}, {"N", "10", "1.5", "2147483648"},
  };
  const auto message = [](Control field, const std::string& text, bool tooLarge) {
    if (field == Control::Edit8) return "'" + text + "' is not a valid integer value.";
    if (tooLarge) return std::string("Floating point overflow.");
    return "'" + text + "' is not a valid floating point value.";
  };
  for (const auto& c : commands) {
    const fields::FieldList read = fields::RowOf(c.view).reads;
    for (std::size_t first = 0; first < read.size(); ++first) {
      for (const bool tooLarge : {false, true}) {
        Args args = c.command;
        for (std::size_t k = 0; k < read.size(); ++k) {
          const auto& f = byControl[static_cast<std::size_t>(read[k])];
          args.push_back(std::string(f.name) + "=" +
                         (k < first  ? f.good
                          : tooLarge ? f.tooLarge
                                     : f.notANumber));
        }
        const Control failing = read[first];
        const auto& f = byControl[static_cast<std::size_t>(failing)];
        const Outcome o = RunArgs(args);
        EXPECT_EQ(o.status, app::ExitFailed) << Joined(args);
        EXPECT_EQ(o.out, "") << Joined(args);
        EXPECT_EQ(o.err, std::string(f.name) + ": " +
                             message(failing, tooLarge ? f.tooLarge : f.notANumber, tooLarge) +
                             "\n")
            << Joined(args);
      }
    }
  }
}

class OutputFile : public CommandLine {
 protected:
  void SetUp() override {
    CommandLine::SetUp();
    char folder[] = "/tmp/command_line_test.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    CommandLine::TearDown();
  }
  static std::string Contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  std::string folder_;
};

const Args Profile = {"--table", "profile", "L=1", "b=1", "D=1", "t=0.1"};

// The file holds what standard output would; a run that fails leaves the
// file there as it was.
TEST_F(OutputFile, HoldsTheTableOrStaysAsItWas) {
  const std::string path = folder_ + "/профиль.csv";
  Write(path, "earlier data");
  const Outcome printed = RunArgs(Profile);
  ASSERT_EQ(printed.status, app::ExitDone);

  Args failing = Profile;
  failing.insert(failing.end(), {"A0=0", "--output", path});
  const Outcome failed = RunArgs(failing);
  EXPECT_EQ(failed.status, app::ExitFailed);
  EXPECT_EQ(failed.err, "Invalid floating point operation.\n");
  EXPECT_EQ(Contents(path), "earlier data");

  Args saving = Profile;
  saving.push_back("--output=" + path);
  const Outcome saved = RunArgs(saving);
  EXPECT_EQ(saved.status, app::ExitDone);
  EXPECT_EQ(saved.out, "");
  EXPECT_EQ(saved.err, "");
  EXPECT_EQ(Contents(path), printed.out);
}

TEST_F(OutputFile, AFailedWriteIsReported) {
  const std::string path = folder_ + "/no folder/data.csv";
  Args args = Profile;
  args.insert(args.end(), {"--output", path});
  const Outcome o = RunArgs(args);
  EXPECT_EQ(o.status, app::ExitFailed);
  EXPECT_EQ(o.out, "");
  const std::string start = "Не удалось сохранить данные в файл '" + path + "': ";
  EXPECT_EQ(o.err.compare(0, start.size(), start), 0) << o.err;
  EXPECT_EQ(o.err.back(), '\n');
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/no folder"));
}

// What --output names and is no regular file is written into and stays
// what it was: a FIFO that a program reads gets the table, a null device
// takes it, a full one fails as a full disk does; a link to a file stays
// the same link, and the file holds the table.
class OutputTarget : public OutputFile, public ::testing::WithParamInterface<std::string> {};

TEST_P(OutputTarget, IsWrittenIntoAndStaysWhatItWas) {
  const std::string& target = GetParam();
  const Outcome printed = RunArgs(Profile);
  ASSERT_EQ(printed.status, app::ExitDone);
  const std::string path = folder_ + "/target";
  std::unique_ptr<test_support::FifoReader> reader;
  mode_t kind = S_IFCHR;
  if (target == "FifoRead") {
    kind = S_IFIFO;
    reader = std::make_unique<test_support::FifoReader>(path);
    ASSERT_TRUE(reader->Ready());
  } else if (target == "LinkToAFile") {
    kind = S_IFLNK;
    Write(folder_ + "/file", "earlier data");
    ASSERT_EQ(symlink("file", path.c_str()), 0);
  } else if (!test_support::MakeDevice(path, 1, target == "NullDevice" ? 3 : 7)) {
    GTEST_SKIP() << "this user may not make a device node in the temporary folder";
  }

  Args args = Profile;
  args.insert(args.end(), {"--output", path});
  const Outcome o = RunArgs(args);
  EXPECT_EQ(o.out, "");
  if (target == "FullDevice") {
    EXPECT_EQ(o.status, app::ExitFailed);
    EXPECT_EQ(o.err, "Не удалось сохранить данные в файл '" + path + "': на диске нет места.\n");
  } else {
    EXPECT_EQ(o.status, app::ExitDone);
    EXPECT_EQ(o.err, "");
  }
  EXPECT_EQ(test_support::KindOf(path), kind);
  if (reader) {
    EXPECT_EQ(reader->Stop(), printed.out);
  }
  if (kind == S_IFLNK) {
    EXPECT_EQ(std::filesystem::read_symlink(path), "file");
    EXPECT_EQ(Contents(path), printed.out);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, OutputTarget,
                         ::testing::Values("FifoRead", "NullDevice", "FullDevice", "LinkToAFile"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

// A FIFO whose reader is not there yet is waited on, as `sort -o` does:
// the reader that comes later gets the table; Ctrl+C ends the wait with
// 130 and writes nothing.
TEST_F(OutputFile, AFifoIsWaitedOnUntilItsReaderComes) {
  const Outcome printed = RunArgs(Profile);
  ASSERT_EQ(printed.status, app::ExitDone);
  const std::string path = folder_ + "/later";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  Args args = Profile;
  args.insert(args.end(), {"--output", path});
  std::string read;
  std::thread reader([&path, &read] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::ifstream fifo(path, std::ios::binary);
    read.assign(std::istreambuf_iterator<char>(fifo), std::istreambuf_iterator<char>());
  });
  const Outcome o = RunArgs(args);
  reader.join();
  EXPECT_EQ(o.status, app::ExitDone) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(read, printed.out);
  EXPECT_EQ(test_support::KindOf(path), S_IFIFO);

  // Asked once a point of the 1001, once after them, then at each look
  // for the reader: Ctrl+C comes in the thirtieth.
  std::atomic<int> asked{0};
  const Outcome stopped = RunArgs(args, [&asked] { return ++asked > 1002 + 30; });
  EXPECT_GT(asked, 1002 + 30);
  EXPECT_EQ(stopped.status, app::ExitInterrupted);
  EXPECT_EQ(stopped.out, "");
  EXPECT_EQ(test_support::KindOf(path), S_IFIFO);
}

// The eigenvalue table goes into its file in parts, as it does to standard
// output: the file holds what standard output gets, and an interrupt of a
// huge N leaves the file there as it was.
TEST_F(OutputFile, AnEigenTableGoesIntoItsFileInParts) {
  const Args eigen{"--table", "eigen", "--finite", "L=1", "h=2", "D=1", "t=0.1", "N=3000"};
  const Outcome printed = RunArgs(eigen);
  ASSERT_EQ(printed.status, app::ExitDone) << printed.err;
  const std::string path = folder_ + "/eigen.csv";
  Args args = eigen;
  args.insert(args.end(), {"--output", path});
  const Outcome written = RunArgs(args);
  EXPECT_EQ(written.status, app::ExitDone) << written.err;
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(Contents(path), printed.out);

  Write(path, "earlier data");
  Args huge{"--table", "eigen", "L=1", "D=1", "t=0.1", "N=2147483647", "--output", path};
  int asked = 0;
  const Outcome stopped = RunArgs(huge, [&asked] { return ++asked > 200; });
  EXPECT_EQ(stopped.status, app::ExitInterrupted);
  EXPECT_GT(asked, 200);
  EXPECT_EQ(Contents(path), "earlier data");
}

TEST_F(CommandLine, AStandardOutputThatFailsIsReported) {
  std::ostringstream err;
  std::ostream broken(nullptr);
  EXPECT_EQ(app::RunCommandLine(Profile, broken, err, [] { return false; }), app::ExitFailed);
  EXPECT_EQ(err.str(), "Не удалось записать результат в стандартный вывод.\n");
}

// A Compute of 2147483647 terms with an eigenvalue search each would take
// minutes: interrupted, it ends within a second, writing nothing.
TEST_F(CommandLine, AnInterruptedRunEndsWithinASecondWritingNothing) {
  const Args longCompute = {"--compute", "--finite", "L=1",   "h=1",         "b=1",
                            "D=1",       "x=0.5",    "t=0.1", "N=2147483647"};
  for (const int afterMs : {0, 300}) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const Clock::time_point at = start + std::chrono::milliseconds(afterMs);
    Clock::time_point asked{};
    const Outcome o = RunArgs(longCompute, [&] {
      if (Clock::now() < at) return false;
      if (asked == Clock::time_point{}) asked = Clock::now();
      return true;
    });
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
    EXPECT_EQ(o.status, app::ExitInterrupted) << afterMs;
    EXPECT_EQ(o.out, "") << afterMs;
    EXPECT_EQ(o.err, "") << afterMs;
    EXPECT_LT(ms, 1000) << afterMs;
  }
  Args table = Profile;
  table.emplace_back("--finite");
  table.emplace_back("h=1");
  const Outcome o = RunArgs(table, [] { return true; });
  EXPECT_EQ(o.status, app::ExitInterrupted);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  // The tables of the series with 2147483647 terms: the eigenvalues are
  // written as they come, and stop there.
  for (const bool finite : {false, true}) {
    Args eigen{"--table", "eigen", "L=1", "D=1", "t=0.1", "N=2147483647"};
    if (finite) eigen.insert(eigen.end(), {"--finite", "h=1"});
    int asked = 0;
    const Outcome e = RunArgs(eigen, [&asked] { return ++asked > 20; });
    EXPECT_EQ(e.status, app::ExitInterrupted) << finite;
    EXPECT_EQ(e.err, "") << finite;
    EXPECT_LT(ParseCsv(e.out).size(), 20'000'000u) << finite;
  }
  Args convergence{"--table", "convergence", "--finite", "L=1",   "h=1",
                   "b=1",     "D=1",         "x=0.5",    "t=0.1", "N=2147483647"};
  const Outcome c = RunArgs(convergence, [] { return true; });
  EXPECT_EQ(c.status, app::ExitInterrupted);
  EXPECT_EQ(c.out, "");
  EXPECT_EQ(c.err, "");
}

}  // namespace
