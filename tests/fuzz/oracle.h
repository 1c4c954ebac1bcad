#pragma once

// What the number conversions must do, worked out without them: a table
// grammar for the texts, the C library's correctly rounded readers for the
// values, and exact big-number decimals for the formatted texts.

#include <cstdint>
#include <string>

namespace oracle {

// Prints the finding and aborts, so that libFuzzer keeps the input.
[[noreturn]] void Fail(const std::string& what);

// The text with control characters and backslashes written as \xNN.
std::string Escaped(const std::string& text);

// The number in the C library's notation ("-0.5e3") when the text is one
// ParseReal accepts with this separator.
bool PlainNumber(const std::string& text, char separator, std::string& plain);

struct Real {
  enum Kind { Value, Invalid, Overflow } kind;
  double value;
};
Real ExpectedReal(const std::string& text, char separator);

struct Integer {
  bool valid;
  std::int32_t value;
};
Integer ExpectedInteger(const std::string& text);

// As what() gives them: a C string, cut at a zero byte of the text.
std::string NotAFloatMessage(const std::string& text);
std::string NotAnIntegerMessage(const std::string& text);

// The 80-bit encodings the x87 does not compute with (unnormals,
// pseudo-infinities, pseudo-NaNs): it meets them with an invalid operation.
bool IsUnsupportedEncoding(long double value);

// FormatReal's text for a value the x87 computes with, pseudo-denormals
// included (they stand for M·2^-16445 like the denormals).
std::string ExpectedFormat(long double value, char separator);

// Calls FormatReal(value) under `separator` and fails unless the text has
// the general format's shape, is the expected one, reads back within half
// a unit of the 15th digit, and no error flag or rounding mode is left.
void CheckFormat(long double value, char separator);

}  // namespace oracle
