#pragma once

// The runtime's number conversions. Every number crosses between text and
// value only here, with the current decimal separator.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace number_text {

class ConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One setting for the whole process; the toolkit reads it from the system
// locale at start-up and whenever the regional settings change.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

// Spaces around, an optional sign, digits with at most one separator (either
// side may be empty; the separator alone is 0), an optional exponent.
// Throws ConvertError for any other text and fpu::FloatError (overflow) for a
// value beyond the double range; a value too small reads as 0 or a denormal.
double ParseReal(const std::string& text);

// Leading spaces, an optional sign and decimal digits, within 32 bits.
std::int32_t ParseInteger(const std::string& text);

// General format, 15 significant digits, the 16th digit rounding half up in
// magnitude on the exact value; fixed notation for exponents -3..15.
std::string FormatReal(long double value);

std::string FormatInteger(std::int64_t value);

// The shortest text that reads back to the same double, in any program:
// "." as the decimal point whatever the separator, an exponent ("1e-05")
// where that is shorter; 0.1 is "0.1". For data written out, not for what
// the windows show.
std::string FormatRoundTrip(double value);

}  // namespace number_text
