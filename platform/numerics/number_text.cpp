#include "platform/numerics/number_text.h"

#include <locale.h>
#include <cerrno>
#include <cfenv>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "platform/numerics/fpu.h"
#include "platform/numerics/runtime_messages.h"

namespace number_text {
namespace {

char g_separator = '.';

std::string WithText(const char* pattern, const std::string& text) {
  std::string message(pattern);
  message.replace(message.find("%s"), 2, text);
  return message;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// strtod reads the C library's locale, which the toolkit changes; this one
// never changes.
locale_t ClassicLocale() {
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
  return classic;
}

}  // namespace

char DecimalSeparator() { return g_separator; }
void SetDecimalSeparator(char separator) { g_separator = separator; }

// One pass over the text in the order of a number's parts, each read where it stands.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
double ParseReal(const std::string& text) {
  const auto invalid = [&text] {
    return ConvertError(WithText(runtime_messages::NotAFloat, text));
  };
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;

  // Rebuilt in the C library's own notation for the correctly rounded read.
  std::string plain;
  if (i < n && (text[i] == '+' || text[i] == '-')) plain += text[i++];
  bool digits = false;
  while (i < n && IsDigit(text[i])) {
    plain += text[i++];
    digits = true;
  }
  bool separator = false;
  if (i < n && text[i] == g_separator) {
    separator = true;
    plain += '.';
    ++i;
    while (i < n && IsDigit(text[i])) {
      plain += text[i++];
      digits = true;
    }
  }
  if (!digits && !separator) throw invalid();
  if (!digits) plain += '0';
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    plain += 'e';
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    bool exponentDigits = false;
    while (i < n && IsDigit(text[i])) {
      plain += text[i++];
      exponentDigits = true;
    }
    if (!exponentDigits) throw invalid();
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) throw invalid();

  errno = 0;
  const double value = strtod_l(plain.c_str(), nullptr, ClassicLocale());
  // strtod leaves underflow and inexact flags behind; they are no errors.
  std::feclearexcept(FE_UNDERFLOW | FE_INEXACT);
  if (std::isinf(value)) throw fpu::FloatError(runtime_messages::Overflow);
  return value;
}

std::int32_t ParseInteger(const std::string& text) {
  const auto invalid = [&text] {
    return ConvertError(WithText(runtime_messages::NotAnInteger, text));
  };
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == n) throw invalid();
  std::int64_t magnitude = 0;
  for (; i < n; ++i) {
    if (!IsDigit(text[i])) throw invalid();
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > 2147483648LL) throw invalid();
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > 2147483647LL) throw invalid();
  return static_cast<std::int32_t>(value);
}

// One piece: the exact digits, their rounding to 15 and the notation, each step on the last.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
std::string FormatReal(long double value) {
  // The processor reads a pseudo-denormal (exponent field 0 with the integer
  // bit set) as M·2^-16445, the C library's printer drops that bit: adding
  // +0 gives the same value in its normal encoding, and changes no other.
  value = value + 0.0L;
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";

  // The exact leading digits: printed toward zero, so that no rounding of the
  // printer decides the 16th digit.
  char buffer[64];
  const int mode = std::fegetround();
  std::fesetround(FE_TOWARDZERO);
  std::snprintf(buffer, sizeof buffer, "%.20Le", std::fabs(value));
  std::fesetround(mode);

  std::string digits;
  const char* p = buffer;
  for (; *p && *p != 'e'; ++p)
    if (IsDigit(*p)) digits += *p;
  int exponent = std::atoi(p + 1) + 1;  // value = 0.d1d2... * 10^exponent

  std::string kept = digits.substr(0, 15);
  if (digits[15] >= '5') {
    int k = 14;
    for (; k >= 0 && kept[k] == '9'; --k) kept[k] = '0';
    if (k >= 0) {
      ++kept[k];
    } else {
      kept.insert(kept.begin(), '1');
      kept.pop_back();
      ++exponent;
    }
  }
  kept.erase(kept.find_last_not_of('0') + 1);

  std::string out = value < 0 ? "-" : "";
  if (exponent >= -3 && exponent <= 15) {
    if (exponent <= 0) {
      out += '0';
      out += g_separator;
      out.append(static_cast<std::size_t>(-exponent), '0');
      out += kept;
    } else {
      const auto whole = static_cast<std::size_t>(exponent);
      if (kept.size() <= whole) {
        out += kept;
        out.append(whole - kept.size(), '0');
      } else {
        out += kept.substr(0, whole);
        out += g_separator;
        out += kept.substr(whole);
      }
    }
  } else {
    out += kept[0];
    if (kept.size() > 1) {
      out += g_separator;
      out += kept.substr(1);
    }
    out += 'E';
    out += std::to_string(exponent - 1);
  }
  return out;
}

std::string FormatInteger(std::int64_t value) { return std::to_string(value); }

std::string FormatRoundTrip(double value) {
  // The longest is "-2.2250738585072014e-308"; to_chars reads no locale.
  char buffer[32];
  const std::to_chars_result end = std::to_chars(std::begin(buffer), std::end(buffer), value);
  return {std::begin(buffer), end.ptr};
}

}  // namespace number_text
