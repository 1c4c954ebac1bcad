#pragma once

// The Compute command exactly as written: the field texts read in order, x
// limited to the layer, the sums of AddTerms, the two result texts as the
// main window shows them; or the first error.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/numerics/number_text.h"

namespace literal {

// The conversions between texts and numbers, the runtime's unless given. A
// reader throws number_text::ConvertError for a text that is no number and
// fpu::FloatError for a value beyond the double range, as the runtime's do.
struct NumberTexts {
  std::function<double(const std::string&)> parseReal = number_text::ParseReal;
  std::function<std::int32_t(const std::string&)> parseInteger = number_text::ParseInteger;
  std::function<std::string(long double)> formatReal = number_text::FormatReal;
};

// Edit1 ... Edit8: L, h, b, D, A0, x, t, N. h is read in finite h only.
using FieldTexts = std::array<std::string, 8>;

struct ComputeResult {
  enum class Error { None, Conversion, FloatingPoint };
  Error error = Error::None;
  std::string message;           // what the error report is given
  int field = -1;                // the index of the field whose reading failed, if one did
  std::string edit6;             // Edit6 as the command leaves it: L's text once x was limited
  std::string label10, label11;  // the results; empty after an error
  std::string note10, note11;    // what the labels say of their results (their tooltips)
};

ComputeResult Compute(const FieldTexts& fields, bool finiteH, const NumberTexts& numbers = {});

}  // namespace literal
