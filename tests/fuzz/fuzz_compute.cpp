// The Compute command on arbitrary field texts against the literal loop in
// this process: the same text in every field and label, or the same error.
// The input is lines: the first byte of the first picks finite h (bit 0)
// and the separator ',' (bit 1); the next eight are Edit1 ... Edit8.

#include <array>
#include <cstdint>
#include <string>
#include <typeinfo>

#include "literal/literal.h"
#include "main_window/compute.h"
#include "main_window/term_sum.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "platform/numerics/runtime_messages.h"
#include "platform/parallel/parallel.h"
#include "tests/fuzz/oracle.h"
#include "tests/support/run_here.h"
#include "texts/texts.h"

namespace {

using fpu::ext;
using main_window::Control;

// The literal loop searches every eigenvalue from scratch, so N is brought
// down to this; it still makes three pieces of the sum.
constexpr std::int32_t MaxTerms = 600;

using Texts = std::array<std::string, 10>;
constexpr std::size_t Index(Control c) { return static_cast<std::size_t>(c); }
const char* const Names[] = {"Edit1 L", "Edit2 h", "Edit3 b", "Edit4 D", "Edit5 A0",
                             "Edit6 x", "Edit7 t", "Edit8 N", "Label10", "Label11"};

struct Input {
  bool finiteH = false;
  char separator = '.';
  Texts texts;
  std::string& operator[](Control c) { return texts[Index(c)]; }
  const std::string& operator[](Control c) const { return texts[Index(c)]; }
};

class Form final : public main_window::FieldSet {
 public:
  explicit Form(const Texts& texts) : texts(texts) {}
  std::string Text(Control c) const override { return texts[Index(c)]; }
  void SetText(Control c, const std::string& s) override { texts[Index(c)] = s; }
  Texts texts;
};

struct Outcome {
  std::string error;  // the exception's type and message; empty when none
  Texts texts;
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

Outcome Reference(const Input& in) {
  Outcome o{"", in.texts};
  const auto read = [&](Control c, double& value) {
    const oracle::Real r = oracle::ExpectedReal(in[c], in.separator);
    if (r.kind == oracle::Real::Invalid)
      o.error = "ConvertError: " + oracle::NotAFloatMessage(in[c]);
    if (r.kind == oracle::Real::Overflow) o.error = FloatErrorText(runtime_messages::Overflow);
    value = r.value;
    return r.kind == oracle::Real::Value;
  };
  double L, h = 0, b, D, A0, x, t;
  if (!read(Control::Edit1, L) || (in.finiteH && !read(Control::Edit2, h)) ||
      !read(Control::Edit3, b) || !read(Control::Edit4, D) || !read(Control::Edit5, A0) ||
      !read(Control::Edit6, x) || !read(Control::Edit7, t))
    return o;
  const oracle::Integer N = oracle::ExpectedInteger(in[Control::Edit8]);
  if (!N.valid) {
    o.error = "ConvertError: " + oracle::NotAnIntegerMessage(in[Control::Edit8]);
    return o;
  }

  namespace m = texts::main_window;
  const auto F = [&in](long double v) { return oracle::ExpectedFormat(v, in.separator); };
  fpu::ClearFloatErrors();
  try {
    literal::StartValues(t, b, A0);
    if (x > L) {
      x = L;
      o.texts[Index(Control::Edit6)] = F(L);
    }
    const literal::Sums s = literal::SumAtPoint(in.finiteH, L, h, x, t, b, D, A0, N.value);
    const std::string label10 =
        m::Concentration + F(s.n) + texts::CR + texts::CR + m::Gradient + F(s.dndx);
    std::string label11;
    if (!in.finiteH && x != L) {
      label11 = std::string(m::Check) + m::CheckDndtInfiniteH + F(s.dndt) + texts::CR +
                m::CheckD2ndx2InfiniteH + F(ext(D) * s.d2ndx2);
    } else if (!in.finiteH) {
      label11 =
          std::string(m::Check) + texts::CR + m::BoundaryInfiniteH + F(fpu::Exp(-ext(b) * t) * A0);
    } else {
      label11 = std::string(m::CheckDndtFiniteH) + F(s.dndt) + texts::CR + m::CheckD2ndx2FiniteH +
                F(ext(D) * s.d2ndx2);
      if (x == L)
        label11 +=
            texts::CR + std::string(m::BoundaryFiniteH) + F((fpu::Exp(-ext(b) * t) * A0 - s.n) * h);
    }
    fpu::RaisePending();
    o.texts[Index(Control::Label10)] = label10;
    o.texts[Index(Control::Label11)] = label11;
  } catch (const fpu::FloatError& e) {
    o.error = FloatErrorText(e.what());
  }
  fpu::ClearFloatErrors();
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
  if (got.error == want.error && got.texts == want.texts) return;
  std::string what =
      std::string("Compute with ") + run + " differs from the literal loop: " + Describe(in);
  what += "\n  error: program '" + got.error + "', literal '" + want.error + "'";
  for (std::size_t i = 0; i < got.texts.size(); ++i) {
    if (got.texts[i] != want.texts[i])
      what += std::string("\n  ") + Names[i] + ": program '" + oracle::Escaped(got.texts[i]) +
              "', literal '" + oracle::Escaped(want.texts[i]) + "'";
  }
  what += "\nThe input before was: " + Describe(g_previous);
  oracle::Fail(what);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Pieces of one sum still run side by side.
  parallel::SetThreadCount(2);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
  g_previous = in;
  return 0;
}
