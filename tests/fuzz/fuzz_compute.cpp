// The Compute command on arbitrary field texts against the literal loop in
// this process: the same text in every field and label, or the same error;
// and the command line given the same fields, which must print those labels
// or the error report's text. The input is lines: the first byte of the
// first picks finite h (bit 0) and the separator ',' (bit 1); the next eight
// are Edit1 ... Edit8. With bit 2 the lines after the first are arguments of
// the command line instead, arbitrary: every run must end in results, an
// error message or a usage message.

#include <QString>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/command_line.h"
#include "literal/literal_compute.h"
#include "main_window/compute.h"
#include "main_window/term_sum.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "platform/numerics/runtime_messages.h"
#include "platform/parallel/parallel.h"
#include "platform/toolkit/error_report.h"
#include "tests/fuzz/oracle.h"
#include "tests/support/run_here.h"
#include "texts/texts.h"

namespace {

using fields::Control;

// The literal loop searches every eigenvalue from scratch, so N is brought
// down to this; it still makes three pieces of the sum.
constexpr std::int32_t MaxTerms = 600;

using Texts = std::array<std::string, 10>;
using fields::Index;
const char* const Names[] = {"Edit1 L", "Edit2 h", "Edit3 b", "Edit4 D", "Edit5 A0",
                             "Edit6 x", "Edit7 t", "Edit8 N", "Label10", "Label11"};

struct Input {
  bool finiteH = false;
  char separator = '.';
  Texts texts;
  std::string& operator[](Control c) { return texts[Index(c)]; }
  const std::string& operator[](Control c) const { return texts[Index(c)]; }
};

class Form final : public fields::FieldSet {
 public:
  explicit Form(const Texts& texts) : texts(texts) {}
  std::string Text(Control c) const override { return texts[Index(c)]; }
  void SetText(Control c, const std::string& s) override { texts[Index(c)] = s; }
  void SetNote(Control c, const std::string& s) override {
    notes[Index(c) - Index(Control::Label10)] = s;
  }
  Texts texts;
  std::array<std::string, 2> notes;  // of Label10 and Label11
};

struct Outcome {
  std::string error;    // the exception's type and message; empty when none
  std::string message;  // the message alone, as the error report gets it
  Texts texts;
  int field = -1;  // the field whose reading failed, if one did
  std::array<std::string, 2> notes;
};

Input Decode(const std::uint8_t* data, std::size_t size) {
  std::array<std::string, 9> lines;
  std::size_t line = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != '\n') {
      lines[line] += static_cast<char>(data[i]);
    } else if (++line == lines.size()) {
      break;
    }
  }
  Input in;
  const unsigned flags = lines[0].empty() ? 0 : static_cast<unsigned char>(lines[0][0]);
  in.finiteH = flags & 1;
  in.separator = flags & 2 ? ',' : '.';
  for (std::size_t i = 0; i < 8; ++i) in.texts[i] = lines[i + 1];
  in[Control::Label10] = "(Label10 before)";
  in[Control::Label11] = "(Label11 before)";
  // Invalid texts stay as they are, so that the integer errors are reached.
  const oracle::Integer N = oracle::ExpectedInteger(in[Control::Edit8]);
  if (N.valid && N.value > MaxTerms) in[Control::Edit8] = std::to_string(N.value % (MaxTerms + 1));
  return in;
}

std::string FloatErrorText(const char* message) { return std::string("FloatError: ") + message; }

// The conversions worked out by the oracle, failing as the runtime's do.
literal::NumberTexts OracleTexts(char separator) {
  return {[separator](const std::string& text) {
            const oracle::Real r = oracle::ExpectedReal(text, separator);
            if (r.kind == oracle::Real::Invalid)
              throw number_text::ConvertError(oracle::NotAFloatMessage(text));
            if (r.kind == oracle::Real::Overflow) throw fpu::FloatError(runtime_messages::Overflow);
            return r.value;
          },
          [](const std::string& text) {
            const oracle::Integer N = oracle::ExpectedInteger(text);
            if (!N.valid) throw number_text::ConvertError(oracle::NotAnIntegerMessage(text));
            return N.value;
          },
          [separator](long double v) { return oracle::ExpectedFormat(v, separator); }};
}

Outcome Reference(const Input& in) {
  literal::FieldTexts fields;
  std::copy_n(in.texts.begin(), fields.size(), fields.begin());
  const literal::ComputeResult r = literal::Compute(fields, in.finiteH, OracleTexts(in.separator));
  Outcome o{"", r.message, in.texts, r.field};
  o.texts[Index(Control::Edit6)] = r.edit6;
  switch (r.error) {
    case literal::ComputeResult::Error::None:
      o.texts[Index(Control::Label10)] = r.label10;
      o.texts[Index(Control::Label11)] = r.label11;
      o.notes = {r.note10, r.note11};
      break;
    case literal::ComputeResult::Error::Conversion:
      o.error = "ConvertError: " + r.message;
      break;
    case literal::ComputeResult::Error::FloatingPoint:
      o.error = FloatErrorText(r.message.c_str());
      break;
  }
  return o;
}

Outcome Program(const Input& in, main_window::EigenpairCache& cache) {
  number_text::SetDecimalSeparator(in.separator);
  Form form(in.texts);
  test_support::RunHere here;
  Outcome o;
  try {
    in.finiteH ? main_window::EvaluateFiniteH(form, here, cache)
               : main_window::EvaluateInfiniteH(form, here, cache);
  } catch (const number_text::ConvertError& e) {
    o.error = std::string("ConvertError: ") + e.what();
  } catch (const fpu::FloatError& e) {
    o.error = FloatErrorText(e.what());
  } catch (const std::exception& e) {
    o.error = std::string("unexpected ") + typeid(e).name() + ": " + e.what();
  }
  fpu::ClearFloatErrors();
  o.texts = form.texts;
  o.notes = form.notes;
  return o;
}

std::string Describe(const Input& in) {
  std::string text =
      std::string(in.finiteH ? "finite" : "infinite") + " h, separator '" + in.separator + "'";
  for (std::size_t i = 0; i < 8; ++i)
    text += std::string("\n  ") + Names[i] + " '" + oracle::Escaped(in.texts[i]) + "'";
  return text;
}

Input g_previous;

void Expect(const Outcome& got, const Outcome& want, const Input& in, const char* run) {
  if (got.error == want.error && got.texts == want.texts && got.notes == want.notes) return;
  std::string what =
      std::string("Compute with ") + run + " differs from the literal loop: " + Describe(in);
  what += "\n  error: program '" + got.error + "', literal '" + want.error + "'";
  for (std::size_t i = 0; i < got.texts.size(); ++i) {
    if (got.texts[i] != want.texts[i])
      what += std::string("\n  ") + Names[i] + ": program '" + oracle::Escaped(got.texts[i]) +
              "', literal '" + oracle::Escaped(want.texts[i]) + "'";
  }
  for (std::size_t i = 0; i < got.notes.size(); ++i) {
    if (got.notes[i] != want.notes[i])
      what += std::string("\n  note ") + std::to_string(i + 10) + ": program '" +
              oracle::Escaped(got.notes[i]) + "', literal '" + oracle::Escaped(want.notes[i]) + "'";
  }
  what += "\nThe input before was: " + Describe(g_previous);
  oracle::Fail(what);
}

struct Streams {
  int status;
  std::string out, err;
};

Streams CommandLine(const std::vector<std::string>& args, char separator) {
  number_text::SetDecimalSeparator(separator);
  std::ostringstream out, err;
  const int status = app::RunCommandLine(args, out, err, [] { return false; });
  fpu::ClearFloatErrors();
  return {status, out.str(), err.str()};
}

std::string Describe(const std::vector<std::string>& args) {
  std::string text = "the arguments";
  for (const std::string& a : args) text += " '" + oracle::Escaped(a) + "'";
  return text;
}

std::string TerminalLines(std::string text) {
  std::replace(text.begin(), text.end(), '\r', '\n');
  return text + '\n';
}

// The fields as the command line fills them from its arguments: "." and ","
// are the separator in the real fields, as the keys type them.
Input Typed(const Input& in) {
  Input typed = in;
  for (std::size_t i = 0; i < 7; ++i)
    for (char& c : typed.texts[i])
      if (c == '.' || c == ',') c = in.separator;
  return typed;
}

// --compute with the input's fields (h only in finite h, which is what the
// window reads): the labels of the literal loop, or the report's text.
void ExpectCommandLine(const Input& in) {
  // Edit1 ... Edit8 by their names as arguments.
  const char* const names[] = {"L", "h", "b", "D", "A0", "x", "t", "N"};
  const auto argument = [&](Control c) { return names[Index(c)] + ("=" + in[c]); };
  std::vector<std::string> args{"--compute"};
  if (in.finiteH) args.insert(args.end(), {"--finite", argument(Control::Edit2)});
  for (const Control c : {Control::Edit1, Control::Edit3, Control::Edit4, Control::Edit5,
                          Control::Edit6, Control::Edit7, Control::Edit8})
    args.push_back(argument(c));
  const Input typed = Typed(in);
  const Outcome want = Reference(typed);
  Streams expected{app::ExitDone, "", ""};
  if (!want.error.empty()) {
    // A field that does not read is named before the message.
    QString message = QString::fromStdString(want.message);
    if (want.field >= 0)
      message = QString::fromUtf8(texts::command_line::FieldFailed)
                    .arg(QString::fromLatin1(names[want.field]), message);
    expected = {app::ExitFailed, "", toolkit::ErrorText(message).toStdString() + '\n'};
  } else {
    expected.out = TerminalLines(want.texts[Index(Control::Label10)]) +
                   TerminalLines(want.texts[Index(Control::Label11)]);
    const std::string& x = want.texts[Index(Control::Edit6)];
    if (x != typed[Control::Edit6])
      expected.err = QString::fromUtf8(texts::command_line::XTakenAsL)
                         .arg(QString::fromStdString(x))
                         .toStdString() +
                     '\n';
  }
  const Streams got = CommandLine(args, in.separator);
  if (got.status == expected.status && got.out == expected.out && got.err == expected.err) return;
  oracle::Fail("the command line differs from the literal loop with " + Describe(args) +
               ", separator '" + in.separator + "'\n  status " + std::to_string(got.status) +
               ", literal " + std::to_string(expected.status) + "\n  out '" +
               oracle::Escaped(got.out) + "', literal '" + oracle::Escaped(expected.out) +
               "'\n  err '" + oracle::Escaped(got.err) + "', literal '" +
               oracle::Escaped(expected.err) + "'");
}

// Arbitrary arguments, made safe to run: an N beyond what the literal loop
// is given is brought down as for the fields, and a file to write goes to a
// folder of the fuzzer's own.
std::vector<std::string> Arguments(const std::vector<std::string>& lines, const std::string& file) {
  std::vector<std::string> args = lines;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string& a = args[i];
    if (a == "--output" && i + 1 < args.size()) {
      args[++i] = file;
    } else if (a.rfind("--output=", 0) == 0) {
      a = "--output=" + file;
    } else if (a.rfind("N=", 0) == 0) {
      const oracle::Integer N = oracle::ExpectedInteger(a.substr(2));
      if (N.valid && N.value > MaxTerms) a = "N=" + std::to_string(N.value % (MaxTerms + 1));
    }
  }
  return args;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Results with at most the note about x, the report of an error, or a
// reason and the usage: nothing else, and never both streams' kinds.
void ExpectAnEnding(const std::vector<std::string>& lines, char separator) {
  static const std::string folder = [] {
    char name[] = "/tmp/fuzz_compute.XXXXXX";
    return std::string(mkdtemp(name) ? name : "/tmp");
  }();
  const std::vector<std::string> args = Arguments(lines, folder + "/data.csv");
  const Streams got = CommandLine(args, separator);
  const std::string note = QString::fromUtf8(texts::command_line::XTakenAsL).arg("").toStdString();
  const std::string usage = texts::command_line::Usage;
  const auto given = [&args](const char* option) {
    return std::find(args.begin(), args.end(), option) != args.end();
  };
  bool ended = false;
  switch (got.status) {
    case app::ExitDone:
      if (given("--help")) {
        ended = got.out == usage && got.err.empty();
      } else if (given("--version")) {
        ended = got.out.rfind("diffusion_calculator ", 0) == 0 && got.err.empty();
      } else {
        // Nothing on standard output once the table went to its file.
        const bool toFile = std::any_of(args.begin(), args.end(), [](const std::string& a) {
          return a.rfind("--output", 0) == 0;
        });
        ended = got.out.empty() == toFile &&
                (got.err.empty() || (got.err.rfind(note, 0) == 0 &&
                                     std::count(got.err.begin(), got.err.end(), '\n') == 1));
      }
      break;
    case app::ExitFailed:
      ended = got.out.empty() && got.err.size() > 1 && EndsWith(got.err, "\n");
      break;
    case app::ExitUsage:
      ended = got.out.empty() && got.err.rfind("diffusion_calculator: ", 0) == 0 &&
              EndsWith(got.err, "\n" + usage);
      break;
    default:
      break;
  }
  if (!ended)
    oracle::Fail("the command line ended in neither results, an error nor a usage message: " +
                 Describe(args) + "\n  status " + std::to_string(got.status) + "\n  out '" +
                 oracle::Escaped(got.out) + "'\n  err '" + oracle::Escaped(got.err) + "'");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Pieces of one sum still run side by side.
  parallel::SetThreadCount(2);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0 && (data[0] & 4)) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size; ++i) {
      if (data[i] != '\n') {
        lines.back() += static_cast<char>(data[i]);
      } else if (lines.size() < 33) {
        lines.emplace_back();
      } else {
        break;
      }
    }
    lines.erase(lines.begin());
    ExpectAnEnding(lines, data[0] & 2 ? ',' : '.');
    return 0;
  }
  // Kept from one input to the next, as the window keeps it between Computes.
  static main_window::EigenpairCache shared;
  const Input in = Decode(data, size);
  const Outcome want = Reference(in);
  Expect(Program(in, shared), want, in, "the pairs kept from the input before");
  Expect(Program(in, shared), want, in, "the pairs of this input kept");

  main_window::EigenpairCache fresh;
  const oracle::Integer N = oracle::ExpectedInteger(in[Control::Edit8]);
  if (N.valid && N.value > 1) {
    Input part = in;
    part[Control::Edit8] = std::to_string(N.value / 3);
    Program(part, fresh);
  }
  Expect(Program(in, fresh), want, in, "a third of the pairs kept");
  ExpectCommandLine(in);
  g_previous = in;
  return 0;
}
