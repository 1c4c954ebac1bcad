#include "app/command_line.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <utility>

#include "app/qt_options.h"
#include "fields/controls.h"
#include "fields/field_set.h"
#include "fields/views.h"
#include "main_window/compute.h"
#include "main_window/convergence.h"
#include "main_window/term_sum.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "platform/parallel/parallel.h"
#include "platform/toolkit/error_report.h"
#include "platform/toolkit/files.h"
#include "plots/eigen_table.h"
#include "plots/plot_data.h"
#include "plots/plot_paint.h"
#include "texts/texts.h"

namespace app {
namespace {

using fields::Control;
namespace tc = texts::command_line;

constexpr char Compute[] = "--compute";
constexpr char Table[] = "--table";
constexpr char Finite[] = "--finite";
constexpr char Output[] = "--output";
constexpr char Help[] = "--help";
constexpr char Version[] = "--version";

// The eight fields, by the names of their rows.
constexpr std::size_t FieldCount = fields::Index(Control::Label10);

const char* NameOf(Control field) { return fields::RowOf(field).name; }

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A user never sees this: it ends a table the user interrupted.
struct Interrupted {};

std::string Format(const char* text, const std::string& a) {
  return QString::fromUtf8(text).arg(QString::fromStdString(a)).toStdString();
}

std::string Format(const char* text, const std::string& a, const std::string& b) {
  return QString::fromUtf8(text)
      .arg(QString::fromStdString(a), QString::fromStdString(b))
      .toStdString();
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// How many arguments, from `argument` on, make one of Qt's options: 2 with
// its value, 1 without, 0 when `argument` is none of them.
std::size_t QtOptionLength(const std::string& argument) {
  if (!StartsWith(argument, "-")) return 0;
  const std::string option = argument.substr(StartsWith(argument, "--") ? 2 : 1);
  const std::size_t equals = option.find('=');
  for (const QtOption& qt : QtOptions) {
    if (option == qt.name) return qt.value ? 2 : 1;
    if (qt.joined && equals != std::string::npos && option.compare(0, equals, qt.name) == 0)
      return 1;
  }
  return 0;
}

// Whether one of `args` is a command: the others are then its.
bool HasCommand(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), [](const std::string& a) {
    return a == Compute || a == Table || StartsWith(a, "--table=");
  });
}

// The kinds of --table by their names: the view in each mode, and what
// writes its rows.
struct TableKind {
  const char* name;
  fields::View infiniteH, finiteH;
  enum class Rows { Curve, Eigen, Convergence } rows;
};
constexpr TableKind TableKinds[] = {
    {tc::TableProfile, fields::View::ProfileInfiniteH, fields::View::ProfileFiniteH,
     TableKind::Rows::Curve},
    {tc::TableHistory, fields::View::HistoryInfiniteH, fields::View::HistoryFiniteH,
     TableKind::Rows::Curve},
    // The series term by term.
    {tc::TableEigen, fields::View::EigenInfiniteH, fields::View::EigenFiniteH,
     TableKind::Rows::Eigen},
    {tc::TableConvergence, fields::View::ConvergenceInfiniteH, fields::View::ConvergenceFiniteH,
     TableKind::Rows::Convergence},
};

// What the arguments ask for. Fields not in `given` keep the text the
// window starts with.
struct Request {
  enum class Command { None, Compute, Table } command = Command::None;
  bool finiteH = false;
  const TableKind* table = &TableKinds[0];
  std::string kind;  // of a table, as given
  std::optional<std::string> output;
  std::array<std::optional<std::string>, FieldCount> given;

  // The view the command shows.
  fields::View View() const {
    if (command == Command::Compute) return fields::ComputeView(finiteH);
    return finiteH ? table->finiteH : table->infiniteH;
  }
};

using fields::Index;

// The name=value of a field into `request`.
void ReadField(const std::string& argument, std::size_t equals, Request& request) {
  const std::string name = argument.substr(0, equals);
  const auto known =
      std::find_if(std::begin(fields::Controls), std::begin(fields::Controls) + FieldCount,
                   [&name](const fields::ControlRow& row) { return name == row.name; });
  if (known == std::begin(fields::Controls) + FieldCount)
    throw UsageError(Format(tc::UnknownField, name));
  std::optional<std::string>& value = request.given[Index(known->id)];
  if (value) throw UsageError(Format(tc::RepeatedField, name));
  value = argument.substr(equals + 1);
}

// The fields a command does not read are refused rather than ignored: an
// answer key must not list a value that made no difference.
// h without --finite says so; of the other fields a table does not read,
// the last is named.
void CheckFieldsRead(const Request& request) {
  if (request.given[Index(Control::Edit2)] && !request.finiteH)
    throw UsageError(tc::HWithoutFinite);
  const fields::FieldList reads = fields::RowOf(request.View()).reads;
  for (std::size_t k = FieldCount; k-- > 0;) {
    const Control field = fields::Controls[k].id;
    if (request.given[k] && std::find(reads.begin(), reads.end(), field) == reads.end())
      throw UsageError(Format(tc::FieldNotRead, request.kind, NameOf(field)));
  }
}

void SetCommand(Request& request, Request::Command command, const std::string& option) {
  if (request.command == command) throw UsageError(Format(tc::RepeatedOption, option));
  if (request.command != Request::Command::None) throw UsageError(tc::TwoCommands);
  request.command = command;
}

void SetTableKind(Request& request, const std::string& kind) {
  request.kind = kind;
  const auto known = std::find_if(std::begin(TableKinds), std::end(TableKinds),
                                  [&kind](const TableKind& k) { return kind == k.name; });
  if (known == std::end(TableKinds)) throw UsageError(Format(tc::TableKindUnknown, kind));
  request.table = known;
}

// Argument `i` into `request`; past the value of an option that takes the
// next argument as its value. An option's value may also be joined to it
// by "=".
void ReadArgument(const std::vector<std::string>& args, std::size_t& i, Request& request) {
  const std::string& argument = args[i];
  const std::size_t equals = argument.find('=');
  const bool joined = StartsWith(argument, "--") && equals != std::string::npos;
  const std::string option = joined ? argument.substr(0, equals) : argument;
  const auto value = [&](const char* missing) {
    std::string text;
    if (joined) {
      text = argument.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      text = args[++i];
    }
    if (text.empty()) throw UsageError(missing);
    return text;
  };
  if (option == Compute && !joined) {
    SetCommand(request, Request::Command::Compute, option);
  } else if (option == Table) {
    SetCommand(request, Request::Command::Table, option);
    SetTableKind(request, value(tc::TableKindMissing));
  } else if (option == Finite && !joined) {
    if (request.finiteH) throw UsageError(Format(tc::RepeatedOption, option));
    request.finiteH = true;
  } else if (option == Output) {
    if (request.output) throw UsageError(Format(tc::RepeatedOption, option));
    request.output = value(tc::OutputMissing);
  } else if (!StartsWith(argument, "-") && equals != std::string::npos) {
    ReadField(argument, equals, request);
  } else {
    throw UsageError(Format(tc::UnknownArgument, argument));
  }
}

Request Parse(const std::vector<std::string>& args) {
  Request request;
  // Without a command the arguments were meant for the windows: Qt's
  // options are theirs, and what is wrong is among the others.
  const bool windows = !HasCommand(args);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::size_t qt = windows ? QtOptionLength(args[i]) : 0;
    if (qt == 0) {
      ReadArgument(args, i, request);
    } else if (i + qt > args.size()) {
      throw UsageError(Format(tc::ValueMissing, args[i]));
    } else {
      i += qt - 1;
    }
  }
  if (request.command == Request::Command::None) throw UsageError(tc::TwoCommands);
  if (request.output && request.command != Request::Command::Table)
    throw UsageError(tc::OutputWithoutTable);
  CheckFieldsRead(request);
  return request;
}

// A value as the keyboard types it into a number field: "." and "," are
// the decimal separator. N takes no separator; its text stays as given.
std::string Typed(Control field, std::string value) {
  if (fields::RowOf(field).integer) return value;
  for (char& c : value)
    if (c == '.' || c == ',') c = number_text::DecimalSeparator();
  return value;
}

// The main window's fields and labels as texts, each field given or as a
// freshly started window of the mode holds it (after "Ввести h" for finite
// h); notes when x is taken as L.
class Fields final : public fields::FieldSet {
 public:
  explicit Fields(const Request& request) : finiteH_(request.finiteH) {
    for (std::size_t k = 0; k < FieldCount; ++k) {
      const Control f = fields::Controls[k].id;
      const std::optional<std::string>& value = request.given[k];
      texts_[k] = value ? Typed(f, *value) : fields::StartText(f, request.finiteH);
    }
  }
  std::string Text(Control control) const override { return texts_[Index(control)]; }
  bool FiniteH() const override { return finiteH_; }
  void SetText(Control control, const std::string& text) override {
    texts_[Index(control)] = text;
    if (control == Control::Edit6) xTakenAsL_ = true;
  }
  bool XTakenAsL() const { return xTakenAsL_; }

 private:
  std::array<std::string, fields::ControlCount> texts_;
  bool finiteH_;
  bool xTakenAsL_ = false;
};

// Runs a long job as the window's progress runner does, without a window:
// the calling thread watches, and cancels the job once `interrupted` says so.
class InterruptibleRunner final : public parallel::JobRunner {
 public:
  explicit InterruptibleRunner(const std::function<bool()>& interrupted)
      : interrupted_(interrupted) {}

  bool Run(const std::function<void(parallel::JobState&)>& job,
           parallel::JobState& state) override {
    const auto running = parallel::StartJob([&job, &state] { job(state); });
    while (!running->EndsWithin(WatchMs)) {
      if (!state.Cancelled() && interrupted_()) {
        state.Cancel();
        cancelled_ = true;
      }
    }
    running->Finish();
    return !state.Cancelled();
  }

  bool Cancelled() const { return cancelled_; }

 private:
  static constexpr int WatchMs = 10;
  const std::function<bool()>& interrupted_;
  bool cancelled_ = false;
};

// The message as the error report shows it, on its own line.
std::string Reported(const std::string& message) {
  return toolkit::ErrorText(QString::fromStdString(message)).toStdString() + '\n';
}

// A label's text for the terminal: its lines end with line feeds.
std::string TerminalLines(std::string text) {
  std::replace(text.begin(), text.end(), '\r', '\n');
  return text + '\n';
}

int Emit(const std::string& text, std::ostream& out, std::ostream& err) {
  out << text << std::flush;
  if (out) return ExitDone;
  err << Reported(tc::WriteFailed);
  return ExitFailed;
}

class Run {
 public:
  Run(const Request& request, std::ostream& out, std::ostream& err,
      const std::function<bool()>& interrupted)
      : request_(request), fields_(request), out_(out), err_(err), interrupted_(interrupted) {}

  int Compute() {
    if (const auto failure = FieldFailure(fields::RowOf(request_.View()).reads))
      return Failed(*failure);
    InterruptibleRunner runner(interrupted_);
    main_window::EigenpairCache cache;
    const std::optional<std::string> failure = toolkit::RunPaintHandler([&] {
      if (request_.finiteH) {
        main_window::EvaluateFiniteH(fields_, runner, cache);
      } else {
        main_window::EvaluateInfiniteH(fields_, runner, cache);
      }
    });
    if (runner.Cancelled() || interrupted_()) return ExitInterrupted;
    if (failure) return Failed(*failure);
    NoteX();
    return Emit(TerminalLines(fields_.Text(Control::Label10)) +
                    TerminalLines(fields_.Text(Control::Label11)),
                out_, err_);
  }

  int Table() {
    switch (request_.table->rows) {
      case TableKind::Rows::Eigen:
        return EigenTable();
      case TableKind::Rows::Convergence:
        return ConvergenceTable();
      case TableKind::Rows::Curve:
        break;
    }
    return CurveTable();
  }

 private:
  // What the plot window's paint reads and plots, as its data export writes it.
  int CurveTable() {
    const fields::View kind = request_.View();
    if (const auto failure = FieldFailure(fields::RowOf(kind).reads)) return Failed(*failure);
    std::string csv;
    bool stopped = false;
    std::optional<std::string> failure = toolkit::RunPaintHandler([&] {
      plots::PlottedCurve curve{kind, true, plots::ReadPlotInputs(kind, fields_), {}};
      // The points come a fraction of a millisecond apart: the place to stop.
      plots::PlotPoints(kind, curve.inputs, [&](const plots::PlottedPoint& p) {
        if (interrupted_()) {
          stopped = true;
          throw Interrupted();
        }
        curve.points.push_back(p);
      });
      csv = plots::CurveCsv(curve);
    });
    if (stopped || interrupted_()) return ExitInterrupted;
    if (failure) return Failed(*failure);
    return Write(csv);
  }

  // The eigenvalues K = 1 … N, each block of rows written as it comes (to
  // standard output, or into the file of --output, which is replaced once
  // all are written), so that a huge N neither fills the memory nor holds
  // back Ctrl+C. The header waits for the first rows: an error at the first
  // term writes nothing.
  int EigenTable() {
    const fields::View view = request_.View();
    if (const auto failure = FieldFailure(fields::RowOf(view).reads)) return Failed(*failure);
    bool stopped = false;
    const toolkit::WriteData rows = [&](const std::function<void(const QByteArray&)>& put) {
      const fields::Inputs in = fields::ReadInputs(fields_, fields::RowOf(view).reads);
      std::string pending;
      bool header = true;
      plots::EigenCsv(view, in, [&](const std::string& part) {
        if (interrupted_()) {
          stopped = true;
          throw Interrupted();
        }
        pending += part;
        if (std::exchange(header, false)) return;
        put(QByteArray::fromStdString(pending));
        pending.clear();
      });
      if (!pending.empty()) put(QByteArray::fromStdString(pending));
    };
    const std::optional<std::string> failure = toolkit::RunPaintHandler([&] {
      if (!request_.output) {
        rows([this](const QByteArray& part) { out_ << part.toStdString(); });
        return;
      }
      toolkit::SaveDataInParts(rows, QFile::decodeName(request_.output->c_str()),
                               [this] { return !interrupted_(); });
    });
    if (stopped || interrupted_()) return ExitInterrupted;
    if (failure) return Failed(*failure);
    if (!request_.output) return Emit("", out_, err_);
    return ExitDone;
  }

  // The partial sums of the Compute at its point, at the rows of K.
  int ConvergenceTable() {
    namespace ts = texts::series;
    const fields::View view = request_.View();
    if (const auto failure = FieldFailure(fields::RowOf(view).reads)) return Failed(*failure);
    InterruptibleRunner runner(interrupted_);
    std::string csv;
    const std::optional<std::string> failure = toolkit::RunPaintHandler([&] {
      fpu::ClearFloatErrors();
      fields::Inputs in = fields::ReadInputs(fields_, fields::RowOf(view).reads);
      if (fields::RowOf(view).clampsX) fields::ClampToLayer(fields_, in.x, in.L);
      const main_window::SeriesPoint point{
          request_.finiteH, in.L, in.h, in.x, in.t, in.b, in.D, in.A0, in.N};
      std::vector<main_window::TermMark> rows;
      if (!main_window::ConvergenceTable(point, runner, rows)) return;
      const std::vector<std::string> columns{ts::DataK,    ts::DataTerm, ts::DataN,
                                             ts::DataDndx, ts::DataDndt, ts::DataDd2ndx2};
      csv = plots::DataHeader(view, in, columns.size()) + plots::CsvRecord(columns);
      for (const main_window::TermMark& row : rows) {
        using number_text::FormatRoundTrip;
        const engine::PointResult& s = row.sums;
        csv += plots::CsvRecord({number_text::FormatInteger(row.K), FormatRoundTrip(row.term.v),
                                 FormatRoundTrip(s.n), FormatRoundTrip(s.dndx),
                                 FormatRoundTrip(s.dndt),
                                 FormatRoundTrip(fpu::Store(fpu::ext(in.D) * s.d2ndx2))});
      }
    });
    if (runner.Cancelled() || interrupted_()) return ExitInterrupted;
    if (failure) return Failed(*failure);
    return Write(csv);
  }

  // A table's text to standard output or to the file of --output.
  int Write(const std::string& csv) {
    if (!request_.output) {
      NoteX();
      return Emit(csv, out_, err_);
    }
    // A FIFO is waited on until its reader comes, as `sort -o` does; Ctrl+C
    // ends the wait.
    const std::optional<std::string> failure = toolkit::RunPaintHandler([&] {
      toolkit::SaveData(QByteArray::fromStdString(csv), QFile::decodeName(request_.output->c_str()),
                        [this] { return !interrupted_(); });
    });
    if (interrupted_()) return ExitInterrupted;
    if (failure) return Failed(*failure);
    NoteX();
    return ExitDone;
  }

  // The fields `read` as the command reads them, in its order, before it
  // runs: the first that does not convert, or whose number overflows, is
  // the command's error, and its name goes before the message. The errors
  // of the computation name no field.
  std::optional<std::string> FieldFailure(fields::FieldList read) {
    Control field = Control::Edit1;
    const std::optional<std::string> failure = toolkit::RunPaintHandler([&] {
      for (const Control f : read) {
        field = f;
        fields::ReadInputs(fields_, {&field, 1});
      }
    });
    if (!failure) return std::nullopt;
    return Format(tc::FieldFailed, NameOf(field), *failure);
  }

  int Failed(const std::string& message) {
    err_ << Reported(message);
    return ExitFailed;
  }

  void NoteX() {
    if (fields_.XTakenAsL()) err_ << Format(tc::XTakenAsL, fields_.Text(Control::Edit6)) << '\n';
  }

  const Request& request_;
  Fields fields_;
  std::ostream& out_;
  std::ostream& err_;
  const std::function<bool()>& interrupted_;
};

bool Holds(const std::vector<std::string>& args, const char* option) {
  return std::find(args.begin(), args.end(), option) != args.end();
}

}  // namespace

bool OpensWindows(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size();) {
    const std::size_t qt = QtOptionLength(args[i]);
    if (qt == 0 || i + qt > args.size()) return false;
    i += qt;
  }
  return true;
}

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const std::function<bool()>& interrupted) {
  // As most programs do: help or the version whatever else is asked.
  if (Holds(args, Help)) return Emit(tc::Usage, out, err);
  if (Holds(args, Version))
    return Emit(std::string(texts::Program) + " " DIFFUSION_VERSION "\n", out, err);
  Request request;
  try {
    request = Parse(args);
  } catch (const UsageError& error) {
    err << texts::Program << ": " << error.what() << '\n' << tc::Usage;
    return ExitUsage;
  }
  Run run(request, out, err, interrupted);
  return request.command == Request::Command::Compute ? run.Compute() : run.Table();
}

}  // namespace app
