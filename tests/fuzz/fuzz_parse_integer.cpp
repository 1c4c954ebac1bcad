// ParseInteger against a reader that compares digit strings with the limits.

#include <cstdint>
#include <string>
#include <typeinfo>

#include "platform/numerics/number_text.h"
#include "tests/fuzz/oracle.h"

// The whole input is the text, so an empty input tests the empty string.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string what = "ParseInteger('" + oracle::Escaped(text) + "')";
  const oracle::Integer expected = oracle::ExpectedInteger(text);
  try {
    const std::int32_t value = number_text::ParseInteger(text);
    // A value for a text the oracle refuses is a finding, for instance 2147483648 without a minus.
    if (!expected.valid)
      oracle::Fail(what + " gives " + std::to_string(value) + ", expected an error");
    if (value != expected.value)
      oracle::Fail(what + " gives " + std::to_string(value) + ", expected " +
                   std::to_string(expected.value));
  } catch (const number_text::ConvertError& e) {
    if (expected.valid) oracle::Fail(what + " refuses, expected " + std::to_string(expected.value));
    // The comparison reads what() up to its first zero byte; the expected message is cut there
    // too, so a text with a zero byte inside can still match.
    if (e.what() != oracle::NotAnIntegerMessage(text))
      oracle::Fail(what + ": message '" + oracle::Escaped(e.what()) + "'");
  } catch (const std::exception& e) {
    // Handlers are tried in order, so a ConvertError never gets here; another standard exception
    // is a finding even for a bad text.
    oracle::Fail(what + " throws " + typeid(e).name() + ": " + e.what());
  }
  return 0;
}
