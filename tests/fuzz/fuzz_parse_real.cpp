// ParseReal against the table grammar and the C library's reader; FormatReal
// of every value it gives. The first byte picks the separator.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <typeinfo>

#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "platform/numerics/runtime_messages.h"
#include "tests/fuzz/oracle.h"
#include "texts/texts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The comma has an even code, so it is named beside the odd bytes; an input that starts with ','
  // or '.' thus picks the separator it shows.
  const char separator = data[0] == ',' || (data[0] & 1) ? ',' : '.';
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string what = "ParseReal('" + oracle::Escaped(text) + "') with '" + separator + "'";
  number_text::SetDecimalSeparator(separator);

  oracle::Real got{oracle::Real::Value, 0};
  std::string message;
  unsigned flags = 0;
  // Flags left from earlier work would otherwise be blamed on ParseReal.
  fpu::ClearFloatErrors();
  try {
    got.value = number_text::ParseReal(text);
    // Read straight after the call, before other arithmetic can add flags; when ParseReal throws,
    // this is skipped and flags stays 0.
    flags = fpu::PendingErrors();
  } catch (const number_text::ConvertError& e) {
    got.kind = oracle::Real::Invalid;
    message = e.what();
  } catch (const fpu::FloatError& e) {
    got.kind = oracle::Real::Overflow;
    message = e.what();
  } catch (const std::exception& e) {
    oracle::Fail(what + " throws " + typeid(e).name() + ": " + e.what());
  }
  fpu::ClearFloatErrors();

  const oracle::Real expected = oracle::ExpectedReal(text, separator);
  // The C library's reader may raise flags of its own while it works out the expected value.
  fpu::ClearFloatErrors();
  if (got.kind != expected.kind) {
    // Indexed by Real::Kind, so the order must follow that enum.
    static const char* const kinds[] = {"a value", "ConvertError", "FloatError"};
    char value[32];
    std::snprintf(value, sizeof value, "%a", got.value);
    oracle::Fail(what + " gives " + kinds[got.kind] + " '" +
                 (got.kind == oracle::Real::Value ? value : oracle::Escaped(message)) +
                 "', expected " + kinds[expected.kind]);
  }
  switch (expected.kind) {
    case oracle::Real::Invalid:
      if (message != oracle::NotAFloatMessage(text))
        oracle::Fail(what + ": message '" + oracle::Escaped(message) + "'");
      return 0;
    case oracle::Real::Overflow:
      if (message != runtime_messages::Overflow) oracle::Fail(what + ": message '" + message + "'");
      return 0;
    case oracle::Real::Value:
      break;
  }
  // Comparing bytes asks for the very same double and tells -0 from 0, which == would take as
  // equal.
  if (std::memcmp(&got.value, &expected.value, sizeof got.value) != 0) {
    char values[96];
    std::snprintf(values, sizeof values, "%a, expected %a", got.value, expected.value);
    oracle::Fail(what + " gives " + values);
  }
  // A result can be right to the last bit and still leave an error pending for later code.
  if (flags) oracle::Fail(what + " leaves error flags " + std::to_string(flags));
  // The accepted double, widened to long double, goes on to test FormatReal under the same
  // separator.
  oracle::CheckFormat(got.value, separator);
  return 0;
}
