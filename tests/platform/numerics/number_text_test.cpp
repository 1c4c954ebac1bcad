/*
 * Pins down the exact texts of number conversion in both directions: reals in up to 15 significant
 * digits, text parsed back to reals and integers, and a round-trip form for data. The decimal
 * separator is global state that FormatReal and ParseReal follow, so the tables set it before each
 * row and the fixture puts "." back. Malformed text raises ConvertError, while a well-formed real
 * too large for a double raises FloatError. The round-trip tests take printf and strtod as their
 * measure.
 */
#include "platform/numerics/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/numerics/fpu.h"

namespace {

using number_text::ConvertError;
using number_text::FormatReal;
using number_text::ParseInteger;
using number_text::ParseReal;

// Every test starts and ends in the "." locale.
class NumberText : public ::testing::Test {
 protected:
  void SetUp() override { number_text::SetDecimalSeparator('.'); }
  void TearDown() override { number_text::SetDecimalSeparator('.'); }
};

// The value is a long double so that 1e600 or -3e-700 reaches FormatReal as it is, not as infinity
// or 0.
struct FormatCase {
  long double value;
  char separator;
  const char* text;
};

TEST_F(NumberText, FormatRealGeneralFormat) {
  // The exponent is that of 0.d1d2..., so 0.0001 is 0.1 with exponent -3 and still fixed, while
  // 1e-5 has -4. At the other end 999999999999999 has 15, and 1e15, being 0.1 with exponent 16,
  // takes the E form.
  const FormatCase cases[] = {
      {0.0L, '.', "0"},
      {-0.0L, '.', "0"},
      {1.0L, '.', "1"},
      {-1.5L, '.', "-1.5"},
      {100.0L, '.', "100"},
      {2.50L, '.', "2.5"},
      // Both ends of fixed notation: exponents -3 ... 15 of 0.d1d2...
      {1e-5L, '.', "1E-5"},
      {1e-4L, '.', "0.0001"},
      {0.00012345L, '.', "0.00012345"},
      {0.001L, '.', "0.001"},
      {999999999999999.0L, '.', "999999999999999"},
      {123456789012345.6L, '.', "123456789012346"},
      {1e15L, '.', "1E15"},
      {1e16L, '.', "1E16"},
      {1234567890123456.0L, '.', "1.23456789012346E15"},
      {1e20L, '.', "1E20"},
      {-2.5e-7L, '.', "-2.5E-7"},
      // A 16th digit of exactly 5 rounds up in magnitude (round-half-even
      // would keep ...00 and ...02 here).
      {1000000000000005.0L, '.', "1.00000000000001E15"},
      {1000000000000025.0L, '.', "1.00000000000003E15"},
      {-1000000000000005.0L, '.', "-1.00000000000001E15"},
      {1000000000000004.0L, '.', "1E15"},
      // The carry runs through every digit.
      {0.99999999999999995, '.', "1"},
      {1.0L / 3, '.', "0.333333333333333"},
      {2.0L / 3, '.', "0.666666666666667"},
      // Extended values beyond the double range are written as they are.
      {1e600L, '.', "1E600"},
      {-3e-700L, '.', "-3E-700"},
      {1.5L, ',', "1,5"},
      {1e-4L, ',', "0,0001"},
      {1234567890123456.0L, ',', "1,23456789012346E15"},
      {1e-5L, ',', "1E-5"},
  };
  for (const FormatCase& c : cases) {
    number_text::SetDecimalSeparator(c.separator);
    EXPECT_EQ(FormatReal(c.value), c.text) << "value " << static_cast<double>(c.value);
  }
}

// In the last case, rounding ...959|573 up gives ...960, and the trailing zero is dropped, which
// leaves 14 digits.
TEST_F(NumberText, FormatRealDecidesOnTheExactValue) {
  // 0.1 + 0.2 is 0.30000000000000004440892...: 15 digits give 0.3.
  EXPECT_EQ(FormatReal(0.1 + 0.2), "0.3");
  // The double nearest 0.15 lies below it: 0.1499999999999999944...
  EXPECT_EQ(FormatReal(0.15), "0.15");
  // exp(-0.1) = 0.904837418035959|573...: the 16th digit 5 rounds up.
  EXPECT_EQ(FormatReal(0.90483741803595957), "0.90483741803596");
}

TEST_F(NumberText, FormatRealWritesPseudoDenormalsAsTheProcessorReadsThem) {
  // Exponent field 0 with the integer bit set: the processor reads M·2^-16445
  // as for a denormal, while the C library's printer drops the integer bit.
  const auto extended = [](std::uint64_t mantissa) {
    long double value = 0;
    // Fills the low eight bytes, the mantissa, and leaves sign and exponent field at 0, a pattern
    // that ordinary arithmetic does not produce.
    std::memcpy(&value, &mantissa, sizeof mantissa);
    return value;
  };
  // The mantissa is 1.5 · 2^63, so the value is 1.5 · 2^-16382, about 5.04E-4932.
  EXPECT_EQ(FormatReal(extended(0xC000000000000000)), "5.04315471466814E-4932");
  EXPECT_EQ(FormatReal(extended(0x9D300000000A365B)), "4.12875459224971E-4932");
  EXPECT_EQ(FormatReal(-extended(0x8000000000000001)), "-3.36210314311209E-4932");
}

TEST_F(NumberText, FormatInteger) {
  EXPECT_EQ(number_text::FormatInteger(0), "0");
  // The magnitude is one more than a signed 32-bit integer holds, so negating it at that width
  // would overflow.
  EXPECT_EQ(number_text::FormatInteger(-2147483648LL), "-2147483648");
  EXPECT_EQ(number_text::FormatInteger(100000), "100000");
}

struct ParseCase {
  const char* text;
  char separator;
  double value;
};

TEST_F(NumberText, ParseRealAccepts) {
  // Spaces around the number, a sign, and a missing whole or fractional part are accepted, and a
  // lone separator counts as 0. 1e-400 quietly becomes 0, whereas 1e400 is an error. The two long
  // values are the smallest denormal and the largest finite double.
  const ParseCase cases[] = {
      {"1", '.', 1.0},
      {" 1.5 ", '.', 1.5},
      {"-2", '.', -2.0},
      {"+3", '.', 3.0},
      {".", '.', 0.0},
      {"5.", '.', 5.0},
      {".5", '.', 0.5},
      {"0.1", '.', 0.1},
      {"1e3", '.', 1000.0},
      {"1E-3", '.', 0.001},
      {"2.5e+2", '.', 250.0},
      {".e5", '.', 0.0},
      {"1e-400", '.', 0.0},
      {"4.9406564584124654e-324", '.', 4.9406564584124654e-324},
      {"1.7976931348623157e308", '.', 1.7976931348623157e308},
      {"1,5", ',', 1.5},
      {",", ',', 0.0},
      {" ,25e1 ", ',', 2.5},
  };
  for (const ParseCase& c : cases) {
    number_text::SetDecimalSeparator(c.separator);
    EXPECT_EQ(ParseReal(c.text), c.value) << "text '" << c.text << "'";
  }
  number_text::SetDecimalSeparator('.');
  // An equality check would take -0 for 0, so the sign bit is examined.
  EXPECT_TRUE(std::signbit(ParseReal("-.")));
}

TEST_F(NumberText, ParseRealRefuses) {
  struct Bad {
    const char* text;
    char separator;
  };
  // An exponent needs a digit or separator before it and a digit after it: ".e5" is 0, but "e5"
  // and "1e" are refused. Only the separator in force counts. Forms that strtod would take, such
  // as 0x10, inf, nan or a leading tab, are refused as well.
  const Bad cases[] = {
      {"", '.'},     {" ", '.'},   {"-", '.'},     {"+", '.'},    {"e5", '.'},
      {"1e", '.'},   {"1e+", '.'}, {"1.2.3", '.'}, {"1 2", '.'},  {"abc", '.'},
      {"0x10", '.'}, {"1,5", '.'}, {"1.5", ','},   {"--1", '.'},  {"1e5.5", '.'},
      {"inf", '.'},  {"nan", '.'}, {"\t1", '.'},   {"1.5x", '.'}, {"бесконечности", '.'},
  };
  for (const Bad& c : cases) {
    number_text::SetDecimalSeparator(c.separator);
    try {
      ParseReal(c.text);
      ADD_FAILURE() << "accepted '" << c.text << "'";
    } catch (const ConvertError& e) {
      // The text is quoted as it was given, spaces included.
      EXPECT_EQ(e.what(), "'" + std::string(c.text) + "' is not a valid floating point value");
    }
  }
}

TEST_F(NumberText, ParseRealBeyondTheDoubleRangeOverflows) {
  // 1.8e308 lies just above the largest double, about 1.797e308. The twenty-digit exponent fits no
  // 64-bit integer, yet must count as too large and not wrap round to a small one.
  for (const char* text : {"1e400", "-1e400", "1e99999999999999999999", "1.8e308"}) {
    try {
      ParseReal(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const fpu::FloatError& e) {
      EXPECT_STREQ(e.what(), "Floating point overflow") << text;
    }
  }
}

TEST_F(NumberText, ParseInteger) {
  // The lowest value is written as a difference because 2147483648 by itself does not fit a 32-bit
  // int.
  const std::pair<const char*, std::int32_t> good[] = {
      {"0", 0},  {"100000", 100000},         {"  42", 42}, {"-5", -5},
      {"+7", 7}, {"2147483647", 2147483647}, {"007", 7},   {"-2147483648", -2147483647 - 1},
  };
  for (const auto& [text, value] : good) EXPECT_EQ(ParseInteger(text), value) << text;

  // A number out of range gets the same error as malformed text, not an overflow. A trailing space
  // is refused, as in "12 ", though leading ones are skipped and ParseReal accepts both.
  for (const char* text : {"", " ", "-", "2147483648", "-2147483649", "99999999999999999999", "1.0",
                           "1e3", "12 ", "abc", "1,5", "бесконечности"}) {
    try {
      ParseInteger(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const ConvertError& e) {
      EXPECT_EQ(e.what(), "'" + std::string(text) + "' is not a valid integer value");
    }
  }
}

TEST_F(NumberText, RoundTripOfFifteenDigits) {
  // A double keeps 15 significant digits through the trip, so the same text must come back. The
  // inputs are already in the form FormatReal writes.
  for (const char* text : {"0.988757254426167", "-0.0571515989535243", "1.23456789012346E-10"}) {
    EXPECT_EQ(FormatReal(ParseReal(text)), text);
  }
}

// Comparing bits tells -0 from 0, which == does not.
std::uint64_t Bits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The text of printf's %g in the fewest significant digits that read back
// to `value`.
std::string FewestDigitsOfPrintf(double value) {
  // The longest text, such as -2.2250738585072014e-308, takes 24 characters and the closing zero.
  char text[40];
  // Stops at the first precision that reads back: one digit for 0.1, sixteen for 1/3. Seventeen
  // are enough for every double, so the loop ends there at the latest.
  for (int digits = 1;; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (Bits(std::strtod(text, nullptr)) == Bits(value) || digits == 17) return text;
  }
}

// Data written out reads back to the same double anywhere, "." whatever
// the program's separator, and no text printf can write reads back to it
// in fewer characters.
TEST_F(NumberText, FormatRoundTripIsTheShortestTextOfTheSameDouble) {
  std::mt19937_64 random(20261225);
  std::vector<double> values = {0.0,
                                -0.0,
                                0.1,
                                1.0 / 3,
                                1e-300,
                                4.9e-324,
                                2.2250738585072014e-308,
                                1e308,
                                -1e308,
                                123456789012345678.0,
                                0.988757254426167};
  for (int i = 0; i < 20000; ++i) {
    // Random bits spread the values over all exponents, where random numbers from an interval
    // would crowd near its upper end. About one pattern in 2048 is an infinity or a NaN and is
    // left out.
    std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) values.push_back(value);
  }
  // The second pass shows that a program set to "," still writes "." here.
  for (const char separator : {'.', ','}) {
    number_text::SetDecimalSeparator(separator);
    for (const double value : values) {
      const std::string text = number_text::FormatRoundTrip(value);
      ASSERT_EQ(text.find(','), std::string::npos) << text;
      ASSERT_EQ(Bits(std::strtod(text.c_str(), nullptr)), Bits(value)) << text;
      const std::string fewest = FewestDigitsOfPrintf(value);
      // At most as long, not equal: 100 takes three characters, while printf with the one digit it
      // needs gives 1e+02.
      ASSERT_LE(text.size(), fewest.size()) << text << " " << fewest;
    }
  }
}

// What the window shows as 0,1 is written 0.1; the exponent comes only
// where it is shorter.
TEST_F(NumberText, FormatRoundTripTexts) {
  // 1e-05 is shorter than 0.00001, but 123456789012345680 has 18 characters against 22 with an
  // exponent. It ends in 80, not 78, because doubles of that size are 16 apart.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.1, "0.1"},
      {-0.0, "-0"},
      {1.0 / 3, "0.3333333333333333"},
      {100.0, "100"},
      {1e-5, "1e-05"},
      {4.9e-324, "5e-324"},
      {1e21, "1e+21"},
      {123456789012345678.0, "123456789012345680"},
  };
  for (const auto& c : cases) EXPECT_EQ(number_text::FormatRoundTrip(c.value), c.text);
}

}  // namespace
