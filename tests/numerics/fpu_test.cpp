/*
 * Provokes floating point errors on purpose and checks the values and messages that come out of
 * the extended precision helpers. An operation on the volatile operands leaves its mark in the
 * thread's floating point status flags, and a later Store or Round turns a pending mark into a
 * FloatError, whose text ErrorOf hands back. Since those flags outlive a statement, the fixture
 * clears them around each test.
 */
#include "fpu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using fpu::ext;

// Kept out of the compiler's sight so that every operation runs at run time.
volatile long double zero = 0.0L;
volatile long double one = 1.0L;
// Its square, 1e600, fits the extended range but not a double's, which ends near 1.8e308.
volatile long double huge = 1e300L;

// An empty result means that no FloatError was thrown; an exception of another type passes through
// and fails the test.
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
  // 4e-320 lies below the smallest normal double, about 2.2e-308, yet must not be flushed to zero.
  EXPECT_GT(fpu::Store(4e-320L * one), 0.0);  // a denormal
  EXPECT_EQ(fpu::Store(one / 3), 1.0 / 3);
}

TEST_F(Fpu, DivisionByZeroIsReportedBeforeOverflowAndInvalid) {
  EXPECT_EQ(ErrorOf([] {
              const ext inf = one / zero;  // division by zero
              const ext nan = inf - inf;   // invalid
              // Two flags are pending here, and the division's message wins over the invalid
              // one's.
              fpu::Store(huge * huge * nan);
            }),
            "Floating point division by zero");
  EXPECT_EQ(ErrorOf([] {
              const ext big = huge * huge;  // fine in extended
              const double d = static_cast<double>(big);  // overflow
              fpu::Store(zero / zero + d);  // and invalid
            }),
            "Floating point overflow");
}

TEST_F(Fpu, AnErrorLeavesTheFlagsClear) {
  EXPECT_NE(ErrorOf([] { fpu::Store(one / zero); }), "");
  // Would report the division again if the throw had left its flag set.
  EXPECT_EQ(ErrorOf([] { fpu::Store(one + one); }), "");
}

TEST_F(Fpu, ExtendedConstants) {
  EXPECT_EQ(fpu::Pi, 3.14159265358979323851L);
  EXPECT_EQ(fpu::HalfPi, fpu::Pi / 2);
  EXPECT_EQ(fpu::QuarterPi, fpu::Pi / 4);
}

TEST_F(Fpu, SineAndCosineGiveUpFrom2To63) {
  EXPECT_EQ(fpu::Sin(0x1p63L), 0.0L);
  EXPECT_EQ(fpu::Cos(-0x1p63L), 0.0L);
  EXPECT_EQ(fpu::Sin(1e30L), 0.0L);
  EXPECT_NE(fpu::Sin(0x1p62L), 0.0L);
  // Doubles next to 1 are at least 1.1e-16 apart, so this tolerance demands exactly 1.
  EXPECT_NEAR(static_cast<double>(fpu::Sin(fpu::HalfPi)), 1.0, 1e-18);
  EXPECT_NEAR(static_cast<double>(fpu::Cos(fpu::Pi)), -1.0, 1e-18);
  EXPECT_NEAR(static_cast<double>(fpu::Sin(0.5L)), std::sin(0.5), 1e-16);
}

TEST_F(Fpu, RoundIsToNearestTiesToEven) {
  const std::pair<ext, std::int64_t> cases[] = {
      {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {-0.5L, 0}, {-1.5L, -2}, {2.4999L, 2}, {-2.6L, -3},
      {33.2L, 33}, {9.2e18L, 9200000000000000000LL}};
  for (const auto& [x, n] : cases) EXPECT_EQ(fpu::Round(x), n) << static_cast<double>(x);
}

TEST_F(Fpu, RoundBeyondTheIntegerRangeIsInvalid) {
  EXPECT_EQ(ErrorOf([] { fpu::Round(1e19L); }), "Invalid floating point operation");
  EXPECT_EQ(ErrorOf([] { fpu::Round(zero / zero); }), "Invalid floating point operation");
  // The division has set its flag before Round sees the infinity, so its message comes first.
  EXPECT_EQ(ErrorOf([] { fpu::Round(one / zero); }), "Floating point division by zero");
}

}  // namespace
