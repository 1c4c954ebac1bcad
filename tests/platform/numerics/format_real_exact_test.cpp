// FormatReal against a slow formatter that works from the exact decimal
// expansion of the value, on a million and more seeded values.

#include "platform/numerics/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

static_assert(LDBL_MANT_DIG == 64 && sizeof(long double) >= 10,
              "the checker reads the x87 80-bit format");

using number_text::FormatReal;

// ---- Exact decimal expansion ------------------------------------------------

// Base 10^9, least significant limb first: the decimal digits fall out as they are.
using Limbs = std::vector<std::uint32_t>;
constexpr std::uint32_t kBase = 1000000000;

void MulSmall(Limbs& a, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : a) {
    const std::uint64_t t = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(t % kBase);
    carry = t / kBase;
  }
  for (; carry != 0; carry /= kBase) a.push_back(static_cast<std::uint32_t>(carry % kBase));
}

void MulPower(Limbs& a, std::uint32_t base, int count) {
  while (count > 0) {
    std::uint32_t factor = 1;
    for (; count > 0 && factor <= 0x7FFFFFFFu / base; --count) factor *= base;
    MulSmall(a, factor);
  }
}

Limbs Mul(const Limbs& a, const Limbs& b) {
  Limbs r(a.size() + b.size(), 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.size(); ++j) {
      const std::uint64_t t = r[i + j] + std::uint64_t{a[i]} * b[j] + carry;
      r[i + j] = static_cast<std::uint32_t>(t % kBase);
      carry = t / kBase;
    }
    r[i + b.size()] = static_cast<std::uint32_t>(carry);
  }
  while (r.size() > 1 && r.back() == 0) r.pop_back();
  return r;
}

// base^(64 i), kept: a short factor times one of these costs linear work even
// for the extended exponents near 2^±16400.
const Limbs& PowerBlock(std::uint32_t base, int i) {
  static std::vector<Limbs> twos{Limbs{1}};
  static std::vector<Limbs> fives{Limbs{1}};
  std::vector<Limbs>& table = base == 2 ? twos : fives;
  while (static_cast<int>(table.size()) <= i) {
    Limbs next = table.back();
    MulPower(next, base, 64);
    table.push_back(std::move(next));
  }
  return table[static_cast<std::size_t>(i)];
}

// m * base^count exactly.
Limbs TimesPower(std::uint64_t m, std::uint32_t base, int count) {
  Limbs small;
  for (; m != 0; m /= kBase) small.push_back(static_cast<std::uint32_t>(m % kBase));
  MulPower(small, base, count % 64);
  return count < 64 ? small : Mul(small, PowerBlock(base, count / 64));
}

struct Decimal {
  bool negative = false;
  bool zero = false;
  std::uint64_t leading = 0;  // the first 16 significant digits, zero-padded
  bool more = false;          // a non-zero digit follows them
  int exponent = 0;           // value = 0.d1d2... * 10^exponent
};

struct Parts {
  bool negative;
  int biased;  // 15-bit exponent field
  std::uint64_t significand;
};

Parts PartsOf(long double value) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof value);
  std::uint64_t significand = 0;
  std::uint16_t top = 0;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&top, bytes + 8, 2);
  return {(top & 0x8000) != 0, top & 0x7FFF, significand};
}

long double Extended(bool negative, int biased, std::uint64_t significand) {
  unsigned char bytes[sizeof(long double)] = {};
  const auto top = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased);
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &top, 2);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// Nothing for infinities and NaNs.
std::optional<Decimal> ExactDecimal(long double value) {
  const Parts parts = PartsOf(value);
  if (parts.biased == 0x7FFF) return std::nullopt;
  Decimal d;
  d.negative = parts.negative;
  std::uint64_t m = parts.significand;
  if (m == 0) {
    d.zero = true;
    return d;
  }
  // value = m * 2^twos; denormals share the exponent of the smallest normal.
  int twos = (parts.biased == 0 ? 1 : parts.biased) - 16383 - 63;
  for (; (m & 1) == 0; m >>= 1) ++twos;
  // m * 2^-n = (m * 5^n) * 10^-n.
  const Limbs digits = twos >= 0 ? TimesPower(m, 2, twos) : TimesPower(m, 5, -twos);
  const int tens = twos >= 0 ? 0 : twos;

  std::string head = std::to_string(digits.back());
  const int count = static_cast<int>(head.size() + 9 * (digits.size() - 1));
  std::size_t next = digits.size() - 1;  // limbs below this one are not in head
  while (head.size() < 16 && next > 0) {
    std::uint32_t limb = digits[--next];
    char nine[9];
    for (int k = 8; k >= 0; --k, limb /= 10) nine[k] = static_cast<char>('0' + limb % 10);
    head.append(nine, 9);
  }
  for (std::size_t i = 16; i < head.size(); ++i) d.more = d.more || head[i] != '0';
  for (std::size_t i = 0; i < next; ++i) d.more = d.more || digits[i] != 0;
  head.resize(16, '0');
  for (const char digit : head)
    d.leading = d.leading * 10 + static_cast<std::uint64_t>(digit - '0');
  d.exponent = count + tens;
  return d;
}

// ---- The text ----------------------------------------------------------------

constexpr std::uint64_t kTen15 = 1000000000000000ULL;

struct Rounded {
  std::uint64_t digits;  // 15 digits
  int exponent;          // value = 0.d1..d15 * 10^exponent
};

Rounded RoundTo15(const Decimal& d) {
  Rounded r{d.leading / 10, d.exponent};
  if (d.leading % 10 >= 5 && ++r.digits == kTen15) {
    r.digits = kTen15 / 10;
    ++r.exponent;
  }
  return r;
}

std::string ExpectedText(const Decimal& d, char separator) {
  if (d.zero) return "0";
  const Rounded r = RoundTo15(d);
  std::string digits = std::to_string(r.digits);
  digits.erase(digits.find_last_not_of('0') + 1);
  const int e = r.exponent;
  const int length = static_cast<int>(digits.size());
  std::string out = d.negative ? "-" : "";
  if (e < -3 || e > 15) {
    out += digits.substr(0, 1);
    if (length > 1) out += separator + digits.substr(1);
    return out + "E" + std::to_string(e - 1);
  }
  // Digit i stands for 10^(e - 1 - i); every other position is a zero.
  const auto digitAt = [&](int power) {
    const int i = e - 1 - power;
    return i >= 0 && i < length ? digits[static_cast<std::size_t>(i)] : '0';
  };
  std::string whole;
  for (int power = e - 1; power >= 0; --power) whole += digitAt(power);
  std::string fraction;
  for (int power = -1; power >= e - length; --power) fraction += digitAt(power);
  out += whole.empty() ? "0" : whole;
  if (!fraction.empty()) out += separator + fraction;
  return out;
}

// Where ParseReal(FormatReal(x)) must print as FormatReal(x). The text has
// 15 digits; from 1e-309 on, doubles lie closer together than half a unit in
// its 15th digit, so whatever double it reads as prints as the same text.
// Below that, a denormal double's text is far closer to the double than half
// the denormal spacing and reads as the double itself, while an extended
// value's text may read as a denormal with other digits, or as zero.
bool ReadsBack(long double value, const Decimal& d) {
  if (d.zero) return true;
  const Rounded r = RoundTo15(d);
  // From 1.79769313486232E308 on the text is beyond the largest double.
  if (r.exponent > 309 || (r.exponent == 309 && r.digits > 179769313486231ULL)) return false;
  return std::fabs(value) >= 1e-309L ||
         static_cast<long double>(static_cast<double>(value)) == value;
}

// ---- Comparison -------------------------------------------------------------

std::string Describe(long double value) {
  const Parts parts = PartsOf(value);
  char text[128];
  std::snprintf(text, sizeof text, "%04X:%016llX (%La, %.21Lg)",
                static_cast<unsigned>((parts.negative ? 0x8000 : 0) | parts.biased),
                static_cast<unsigned long long>(parts.significand), value, value);
  return text;
}

class Comparison {
 public:
  explicit Comparison(std::uint64_t seed) : rng_(seed) {}

  std::mt19937_64& rng() { return rng_; }

  // Either separator, at random.
  void Check(long double value) {
    const std::optional<Decimal> exact = ExactDecimal(value);
    if (!exact) return;
    const char separator = (rng_() & 1) != 0 ? ',' : '.';
    number_text::SetDecimalSeparator(separator);
    const std::string expected = ExpectedText(*exact, separator);
    const std::string text = FormatReal(value);
    ++compared_;
    if (!exact->zero && exact->leading % 10 == 5 && !exact->more) ++ties_;
    if (text != expected) {
      ++mismatches_;
      Fail(value) << "expected '" << expected << "', FormatReal gave '" << text << "'";
      return;
    }
    if (!ReadsBack(value, *exact)) return;
    ++roundTrips_;
    try {
      const std::string again = FormatReal(number_text::ParseReal(text));
      if (again != text) {
        ++roundTripFailures_;
        Fail(value) << "'" << text << "' reads back as a value printed '" << again << "'";
      }
    } catch (const std::exception& e) {
      ++roundTripFailures_;
      Fail(value) << "'" << text << "' does not read back: " << e.what();
    }
  }

  // x and `steps` neighbours on either side in extended precision, and in
  // double precision too when x is a double.
  void CheckAround(long double x, int steps) {
    Check(x);
    long double up = x;
    long double down = x;
    for (int i = 0; i < steps; ++i) {
      Check(up = std::nextafter(up, std::numeric_limits<long double>::infinity()));
      Check(down = std::nextafter(down, -std::numeric_limits<long double>::infinity()));
    }
    if (std::fabs(x) > DBL_MAX || static_cast<long double>(static_cast<double>(x)) != x) return;
    double upDouble = static_cast<double>(x);
    double downDouble = upDouble;
    for (int i = 0; i < steps; ++i) {
      Check(upDouble = std::nextafter(upDouble, std::numeric_limits<double>::infinity()));
      Check(downDouble = std::nextafter(downDouble, -std::numeric_limits<double>::infinity()));
    }
  }

  std::size_t ties() const { return ties_; }

  void Finish(const char* group) {
    std::cout << group << ": " << compared_ << " values compared (" << ties_ << " exact ties), "
              << roundTrips_ << " round trips\n";
    EXPECT_EQ(mismatches_, 0u) << "of " << compared_;
    EXPECT_EQ(roundTripFailures_, 0u) << "of " << roundTrips_;
    EXPECT_GT(roundTrips_, 0u);
  }

 private:
  class Failure {
   public:
    explicit Failure(bool report, const std::string& value) : report_(report) {
      if (report_) message_ << value << ": ";
    }
    ~Failure() {
      if (report_) ADD_FAILURE() << message_.str();
    }
    template <typename T>
    Failure& operator<<(const T& part) {
      if (report_) message_ << part;
      return *this;
    }

   private:
    bool report_;
    std::ostringstream message_;
  };

  // The first few failures in full; the rest only counted.
  Failure Fail(long double value) {
    const bool report = mismatches_ + roundTripFailures_ <= 20;
    return Failure(report, report ? Describe(value) : std::string());
  }

  std::mt19937_64 rng_;
  std::size_t compared_ = 0;
  std::size_t ties_ = 0;
  std::size_t roundTrips_ = 0;
  std::size_t mismatches_ = 0;
  std::size_t roundTripFailures_ = 0;
};

std::uint64_t RandomBits(std::mt19937_64& rng, int count) {
  return count >= 64 ? rng() : rng() & ((std::uint64_t{1} << count) - 1);
}

double DoubleFromBits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A random 64-bit significand with its top bit set; one in four keeps only a
// few leading bits, which puts the value on a short decimal.
std::uint64_t RandomSignificand(std::mt19937_64& rng) {
  std::uint64_t m = rng() | (std::uint64_t{1} << 63);
  if (rng() % 4 == 0) m &= ~std::uint64_t{0} << (rng() % 64);
  return m;
}

class FormatRealExact : public ::testing::Test {
 protected:
  void SetUp() override { number_text::SetDecimalSeparator('.'); }
  void TearDown() override { number_text::SetDecimalSeparator('.'); }
};

// The checker itself on values worked out by hand.
TEST_F(FormatRealExact, CheckerOnKnownExpansions) {
  struct Known {
    long double value;
    const char* text;
  };
  const Known cases[] = {
      {-0.0L, "0"},
      {0.5L, "0.5"},
      {0x1p-10L, "0.0009765625"},
      {0x1p-14L, "6.103515625E-5"},
      {999999999999999.5L, "1E15"},
      {1234567890123445.0L, "1.23456789012345E15"},
      {-1234567890123444.0L, "-1.23456789012344E15"},
      {0x1p63L, "9.22337203685478E18"},
      // 4.94065645841246|5441...E-324
      {0x1p-1074L, "4.94065645841247E-324"},
      // 3.64519953188247|46025...E-4951
      {0x1p-16445L, "3.64519953188247E-4951"},
      {0.1, "0.1"},
      {1e20L, "1E20"},
  };
  for (const Known& c : cases) {
    EXPECT_EQ(ExpectedText(*ExactDecimal(c.value), '.'), c.text) << Describe(c.value);
  }
  EXPECT_EQ(ExpectedText(*ExactDecimal(-2.5L), ','), "-2,5");
}

TEST_F(FormatRealExact, Doubles) {
  Comparison c(0x5eed0001);
  std::mt19937_64& rng = c.rng();
  // Random bit patterns: every exponent and both signs.
  for (int i = 0; i < 300000; ++i) c.Check(DoubleFromBits(rng()));
  // Random exponents with significands of random length, down to a single bit.
  for (int i = 0; i < 150000; ++i) {
    const int bits = 1 + static_cast<int>(rng() % 53);
    const std::uint64_t m = RandomBits(rng, bits) | (std::uint64_t{1} << (bits - 1));
    const int exponent = -1074 + static_cast<int>(rng() % static_cast<std::uint64_t>(2099 - bits));
    const double magnitude = std::ldexp(static_cast<double>(m), exponent);
    c.Check((rng() & 1) != 0 ? -magnitude : magnitude);
  }
  // Denormals, with a random count of significant bits.
  for (int i = 0; i < 50000; ++i) {
    const std::uint64_t sign = rng() & (std::uint64_t{1} << 63);
    c.Check(DoubleFromBits(sign | RandomBits(rng, 1 + static_cast<int>(rng() % 52))));
  }
  // Doubles nearest short decimals, as typed by a user.
  char text[64];
  for (int i = 0; i < 60000; ++i) {
    const int digits = 1 + static_cast<int>(rng() % 17);
    std::uint64_t mantissa = 0;
    for (int k = 0; k < digits; ++k) mantissa = mantissa * 10 + rng() % 10;
    const int exponent = -340 + static_cast<int>(rng() % 650);
    std::snprintf(text, sizeof text, "%s%llue%d", (rng() & 1) != 0 ? "-" : "",
                  static_cast<unsigned long long>(mantissa), exponent);
    c.Check(std::strtod(text, nullptr));
  }
  c.Check(DBL_MAX);
  c.Check(-DBL_MIN);
  c.Finish("doubles");
}

TEST_F(FormatRealExact, ExtendedValues) {
  Comparison c(0x5eed0002);
  std::mt19937_64& rng = c.rng();
  // Around the double range and beyond both of its ends.
  for (int i = 0; i < 150000; ++i) {
    const int biased = 16383 - 1100 + static_cast<int>(rng() % 2201);
    c.Check(Extended((rng() & 1) != 0, biased, RandomSignificand(rng)));
  }
  // The whole extended range.
  for (int i = 0; i < 8000; ++i) {
    const int biased = 1 + static_cast<int>(rng() % 32766);
    c.Check(Extended((rng() & 1) != 0, biased, RandomSignificand(rng)));
  }
  // Extended denormals.
  for (int i = 0; i < 3000; ++i) {
    c.Check(Extended((rng() & 1) != 0, 0, RandomBits(rng, 1 + static_cast<int>(rng() % 63))));
  }
  c.Check(LDBL_MAX);
  c.Check(-LDBL_MIN);
  c.Check(LDBL_TRUE_MIN);
  c.Finish("extended values");
}

// Three sweeps of cases for one comparison, each a loop of its own.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
TEST_F(FormatRealExact, TiesAndBoundaries) {
  Comparison c(0x5eed0003);
  std::mt19937_64& rng = c.rng();
  const auto signed_ = [&rng](long double x) { return (rng() & 1) != 0 ? -x : x; };
  const auto between = [&rng](std::uint64_t low, std::uint64_t high) {
    return low + rng() % (high - low);
  };

  // Exact ties: the 16th digit is 5 and nothing follows. As m * 2^-n they are
  // m * 5^n * 10^-n, so m * 5^n must have 16 digits (n <= 22); as integers
  // they are D * 10^t with D ending in 5, which needs D * 5^t < 2^64.
  for (int i = 0; i < 6000; ++i) {
    // 16-digit integers ending in 5, below 2^53: doubles.
    const std::uint64_t d = 10 * between(100000000000000ULL, 900719925474099ULL) + 5;
    c.CheckAround(signed_(static_cast<long double>(d)), 2);

    const int n = 1 + static_cast<int>(rng() % 22);
    std::uint64_t five = 1;
    for (int k = 0; k < n; ++k) five *= 5;
    const std::uint64_t m =
        between((kTen15 + five - 1) / five, (10 * kTen15 + five - 1) / five) | 1;
    if (m * five < 10 * kTen15)
      c.CheckAround(signed_(std::ldexp(static_cast<long double>(m), -n)), 2);

    // D * 10^t: the odd part D * 5^t needs up to 64 bits, so mostly extended values.
    const int t = static_cast<int>(rng() % 7);
    std::uint64_t fiveT = 1;
    for (int k = 0; k < t; ++k) fiveT *= 5;
    const std::uint64_t highest =
        std::min<std::uint64_t>(10 * kTen15, std::numeric_limits<std::uint64_t>::max() / fiveT) /
        10;
    const std::uint64_t tie = 10 * between(kTen15 / 10, highest) + 5;
    c.CheckAround(signed_(std::ldexp(static_cast<long double>(tie * fiveT), t)), 2);
  }
  EXPECT_GT(c.ties(), 15000u);

  // The double and the extended value nearest a decimal tie: a 5 with more
  // digits after it, or a 4 with nines.
  char text[64];
  for (int i = 0; i < 15000; ++i) {
    const std::uint64_t d = 10 * between(100000000000000ULL, kTen15) + 5;
    const bool wide = i % 10 == 0;
    const int exponent =
        wide ? -4960 + static_cast<int>(rng() % 9890) : -340 + static_cast<int>(rng() % 650);
    std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(d), exponent);
    c.CheckAround(signed_(std::strtold(text, nullptr)), 1);
    if (!wide) c.CheckAround(signed_(std::strtod(text, nullptr)), 1);
  }

  // Every power of ten, and the point below it from which 15 digits round up
  // to it; the ends of fixed notation (1E-4 and 1E15) get more neighbours.
  for (int j = -4950; j <= 4932; ++j) {
    const bool doubles = j >= -323 && j <= 308;
    const int steps = j == -4 || j == 15 ? 1000 : doubles ? 8 : 1;
    std::snprintf(text, sizeof text, "1e%d", j);
    c.CheckAround(std::strtold(text, nullptr), steps);
    if (doubles) c.CheckAround(std::strtod(text, nullptr), steps);
    std::snprintf(text, sizeof text, "-9999999999999995e%d", j - 16);
    c.CheckAround(std::strtold(text, nullptr), steps);
    if (doubles) c.CheckAround(std::strtod(text, nullptr), steps);
  }
  c.Finish("ties and boundaries");
}

}  // namespace
