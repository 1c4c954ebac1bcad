/*
 * Checks extended-precision arithmetic whose errors wait as processor flags until something turns
 * them into exceptions. Most tests form a value from volatile operands, pass it to a call that
 * checks the flags, and compare the text of the FloatError that results, or an empty text for
 * none. A flag belongs to the thread and stays up until it is reported or cleared, so the fixture
 * clears them around its tests. Others compare two routes to the same number, often bit for bit.
 */
#include "platform/numerics/fpu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using fpu::ext;

// Kept out of the compiler's sight so that every operation runs at run time.
volatile long double zero = 0.0L;
volatile long double one = 1.0L;
// Its square, 1e600, fits the extended range but not that of a double, which ends near 1.8e308.
volatile long double huge = 1e300L;
volatile double sink;

// Gives the message of the FloatError thrown, or an empty text if there was none. Other exception
// types pass through and fail the test.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const fpu::FloatError& e) {
    return e.what();
  }
  return "";
}

class Fpu : public ::testing::Test {
 protected:
  void SetUp() override { fpu::ClearFloatErrors(); }
  void TearDown() override { fpu::ClearFloatErrors(); }
};

TEST_F(Fpu, StoreRaisesTheExactMessages) {
  EXPECT_EQ(ErrorOf([] { fpu::Store(one / zero); }), "Floating point division by zero");
  EXPECT_EQ(ErrorOf([] { fpu::Store(zero / zero); }), "Invalid floating point operation");
  // Fine in extended precision, too large for a double.
  EXPECT_EQ(ErrorOf([] { fpu::Store(huge * huge); }), "Floating point overflow");
  EXPECT_EQ(ErrorOf([] { fpu::Store(fpu::Exp(huge)); }), "Floating point overflow");
  EXPECT_EQ(ErrorOf([] { fpu::Store(fpu::Ln(zero - one)); }), "Invalid floating point operation");
}

TEST_F(Fpu, UnderflowAndInexactAreNoErrors) {
  EXPECT_EQ(fpu::Store(1e-300L / huge), 0.0);
  EXPECT_EQ(fpu::Store(fpu::Exp(-huge)), 0.0);
  EXPECT_GT(fpu::Store(4e-320L * one), 0.0);  // a denormal
  // The left side is rounded twice, to extended and then to double, the right side once; for a
  // third both end on the same double.
  EXPECT_EQ(fpu::Store(one / 3), 1.0 / 3);
}

// Flags do not record the order in which they went up, so a fixed rank decides which pending error
// is named.
TEST_F(Fpu, DivisionByZeroIsReportedBeforeOverflowAndInvalid) {
  EXPECT_EQ(ErrorOf([] {
              const ext inf = one / zero;  // division by zero
              const ext nan = inf - inf;   // invalid
              fpu::Store(huge * huge * nan);
            }),
            "Floating point division by zero");
  EXPECT_EQ(ErrorOf([] {
              const ext big = huge * huge;                // fine in extended
              // The cast raises the flag and gives infinity without throwing; the error comes out
              // only at Store.
              const double d = static_cast<double>(big);  // overflow
              fpu::Store(zero / zero + d);                // and invalid
            }),
            "Floating point overflow");
}

TEST_F(Fpu, AnErrorLeavesTheFlagsClear) {
  // Were the flag still up after the throw, the harmless sum below would report the division
  // again.
  EXPECT_NE(ErrorOf([] { fpu::Store(one / zero); }), "");
  EXPECT_EQ(ErrorOf([] { fpu::Store(one + one); }), "");
}

TEST_F(Fpu, ExtendedConstants) {
  EXPECT_EQ(fpu::Pi, 3.14159265358979323851L);
  // Halving is exact in binary, so the constants can be compared for equality.
  EXPECT_EQ(fpu::HalfPi, fpu::Pi / 2);
  EXPECT_EQ(fpu::QuarterPi, fpu::Pi / 4);
}

TEST_F(Fpu, SineAndCosineGiveUpFrom2To63) {
  // The processor's sine and cosine take operands only below 2^63 in magnitude; from there on the
  // result is 0, whatever the true value.
  EXPECT_EQ(fpu::Sin(0x1p63L), 0.0L);
  EXPECT_EQ(fpu::Cos(-0x1p63L), 0.0L);
  EXPECT_EQ(fpu::Sin(1e30L), 0.0L);
  EXPECT_NE(fpu::Sin(0x1p62L), 0.0L);
  // Doubles just below 1 are 1.1e-16 apart, so this tolerance admits only 1 itself.
  EXPECT_NEAR(static_cast<double>(fpu::Sin(fpu::HalfPi)), 1.0, 1e-18);
  EXPECT_NEAR(static_cast<double>(fpu::Cos(fpu::Pi)), -1.0, 1e-18);
  EXPECT_NEAR(static_cast<double>(fpu::Sin(0.5L)), std::sin(0.5), 1e-16);
}

// Looks at the 10 bytes that hold the value, not at the padding behind them. Unlike ==, it tells 0
// from -0 and finds a NaN equal to its own copy.
bool Same(ext a, ext b) { return std::memcmp(&a, &b, 10) == 0; }

// Arguments as the series forms them: small, near multiples of π/2 and of
// π (where the reduction inside the instruction matters), large, huge.
std::vector<ext> TrigArguments() {
  std::vector<ext> xs = {0.0L, -0.0L, 1e-4000L, 0x1p62L, -0x1p62L, 0x1p63L, 1e30L};
  std::mt19937_64 random(20261222);
  for (int k = 1; k < 200000; k += 7) {
    // An odd multiple of π/2, rounded to a double: k = 1 gives about 1.5708, k = 8 gives 15π/2.
    const double W = static_cast<double>((ext(2 * k - 1) * fpu::Pi / 2));
    xs.push_back(W);
    xs.push_back(2 * ext(W));
    xs.push_back(ext(W) * 0.37);
  }
  std::uniform_real_distribution<double> unit(-1, 1);
  for (int i = 0; i < 100000; ++i) {
    // Runs from -60 to 69, so some arguments pass 2^63.
    const int exponent = static_cast<int>(random() % 130) - 60;
    xs.push_back(std::ldexp(ext(unit(random)), exponent));
  }
  return xs;
}

TEST_F(Fpu, SinCosGivesTheBitsOfSinAndCos) {
  for (const ext x : TrigArguments()) {
    ext s, c;
    fpu::SinCos(x, s, c);
    ASSERT_TRUE(Same(s, fpu::Sin(x)) && Same(c, fpu::Cos(x))) << static_cast<double>(x);
  }
  ext s, c;
  fpu::SinCos(std::numeric_limits<ext>::quiet_NaN(), s, c);
  EXPECT_TRUE(std::isnan(s) && std::isnan(c));
  EXPECT_EQ(fpu::PendingErrors(), 0u);
}

TEST_F(Fpu, ExpOrZeroGivesTheBitsOfExp) {
  // Both sides of the smallest denormal, the cut, far below it, and beyond.
  std::vector<ext> xs = {-std::numeric_limits<ext>::infinity(), -1e300L, 0.0L, 1.0L, -745.0L};
  // The smallest denormal, 2^-16445, is reached near x = -11399.
  for (ext x = -11390; x > -11600; x -= 0.173L) xs.push_back(x);
  for (ext x = fpu::ExpIsZeroBelow + 1e-10L; x > fpu::ExpIsZeroBelow - 1e-10L; x -= 1e-12L)
    xs.push_back(x);
  for (const ext x : xs) {
    ASSERT_TRUE(Same(fpu::ExpOrZero(x), fpu::Exp(x))) << static_cast<double>(x);
  }
  EXPECT_TRUE(std::isnan(fpu::ExpOrZero(std::numeric_limits<ext>::quiet_NaN())));
}

TEST_F(Fpu, PendingErrorsSeesWhatStoreWouldRaise) {
  EXPECT_EQ(fpu::PendingErrors(), 0u);
  const double unchecked = fpu::Unchecked::Put(huge * huge);
  EXPECT_TRUE(std::isinf(unchecked));
  EXPECT_NE(fpu::PendingErrors(), 0u);
  EXPECT_EQ(ErrorOf([] { fpu::RaisePending(); }), "Floating point overflow");
  EXPECT_EQ(fpu::PendingErrors(), 0u);
  // Underflow and inexact results raise flags, but no errors.
  sink = fpu::Unchecked::Put(1e-300L / huge);
  EXPECT_EQ(fpu::PendingErrors(), 0u);
}

TEST_F(Fpu, ThreadSettingsStartCleanAndGiveTheThreadItsStateBack) {
  sink = fpu::Unchecked::Put(one / zero);
  {
    // Sets the pending division aside for the scope; its end puts that flag back and drops those
    // raised inside.
    const fpu::ThreadSettings settings;
    EXPECT_EQ(fpu::PendingErrors(), 0u);
    sink = fpu::Unchecked::Put(zero / zero);
    EXPECT_NE(fpu::PendingErrors(), 0u);
  }
  // The division by zero from before is still there, the invalid operation
  // from inside is not.
  EXPECT_EQ(ErrorOf([] { fpu::RaisePending(); }), "Floating point division by zero");
  EXPECT_EQ(fpu::PendingErrors(), 0u);
}

TEST_F(Fpu, RoundIsToNearestTiesToEven) {
  const std::pair<ext, std::int64_t> cases[] = {
      {0.5L, 0},   {1.5L, 2},   {2.5L, 2},
      {-0.5L, 0},  {-1.5L, -2}, {2.4999L, 2},
      {-2.6L, -3}, {33.2L, 33}, {9.2e18L, 9200000000000000000LL}};
  for (const auto& [x, n] : cases) EXPECT_EQ(fpu::Round(x), n) << static_cast<double>(x);
}

TEST_F(Fpu, RoundBeyondTheIntegerRangeIsInvalid) {
  // Finite, but above the largest 64-bit integer, about 9.22e18.
  EXPECT_EQ(ErrorOf([] { fpu::Round(1e19L); }), "Invalid floating point operation");
  EXPECT_EQ(ErrorOf([] { fpu::Round(zero / zero); }), "Invalid floating point operation");
  // Converting infinity is invalid too, but the division's flag is already up and ranks first.
  EXPECT_EQ(ErrorOf([] { fpu::Round(one / zero); }), "Floating point division by zero");
}

}  // namespace
