// FormatReal of values of every kind. The first byte picks the separator
// (bit 2) and what the rest is (bits 0-1): a text ParseReal reads, raw
// doubles, raw 80-bit patterns, or a text read as an extended value (the
// exact 16-digit ties of extended values come from there).

#include <locale.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "tests/fuzz/oracle.h"

namespace {

template <class Value, std::size_t Bytes>
void EachRaw(const std::uint8_t* data, std::size_t size, char separator) {
  for (std::size_t at = 0; at < size; at += Bytes) {
    unsigned char bytes[sizeof(Value)] = {};
    std::memcpy(bytes, data + at, std::min(Bytes, size - at));
    Value value;
    std::memcpy(&value, bytes, sizeof value);
    // A signalling double raises the invalid flag as it widens.
    const long double wide = value;
    oracle::CheckFormat(wide, separator);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char separator = data[0] & 4 ? ',' : '.';
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] & 3) {
    case 0:
      number_text::SetDecimalSeparator(separator);
      try {
        const double value = number_text::ParseReal(text);
        oracle::CheckFormat(value, separator);
      } catch (const std::runtime_error&) {
        // fuzz_parse_real checks the refusals.
      }
      break;
    case 1:
      EachRaw<double, 8>(data + 1, size - 1, separator);
      break;
    case 2:
      EachRaw<long double, 10>(data + 1, size - 1, separator);
      break;
    case 3: {
      static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
      std::string plain;
      if (oracle::PlainNumber(text, separator, plain))
        oracle::CheckFormat(strtold_l(plain.c_str(), nullptr, classic), separator);
      break;
    }
  }
  fpu::ClearFloatErrors();
  return 0;
}
