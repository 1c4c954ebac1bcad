#include "engine/eigenvalue.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/numerics/fpu.h"
#include "tests/engine/reference.h"

namespace {

using engine::SearchEigenvalue;

class Eigenvalue : public ::testing::Test {
 protected:
  void SetUp() override { fpu::ClearFloatErrors(); }
};

std::string ErrorOf(std::int32_t K, double L, double h) {
  try {
    engine::FindEigenvalue(K, L, h, 1e-10L);
  } catch (const fpu::FloatError& e) {
    return e.what();
  }
  return "";
}

TEST_F(Eigenvalue, RootsAgreeWithTheReference) {
  for (const auto& r : reference::Roots) {
    const double tight = engine::FindEigenvalue(r.K, 1.0, r.c, 1e-17L);
    const double loose = engine::FindEigenvalue(r.K, 1.0, r.c, 1e-10L);
    // Two units in the last place at 1e-17; the bracket width at 1e-10.
    EXPECT_NEAR(tight, static_cast<double>(r.W), 2 * std::nextafter(tight, 1e300) - 2 * tight)
        << "h = " << r.c << ", K = " << r.K;
    EXPECT_NEAR(loose, static_cast<double>(r.W), 2e-10) << "h = " << r.c << ", K = " << r.K;
  }
}

TEST_F(Eigenvalue, HalvingsAndBisectionCounts) {
  struct Case {
    std::int32_t K;
    double h;
    long double eps;
    double delta;
    std::int64_t passes;
  };
  const double quarter = static_cast<double>(fpu::QuarterPi);
  const Case cases[] = {
      {1, 1.0, 1e-10L, quarter, 33},     {1, 1.0, 1e-17L, quarter, 56},
      {2, 1.0, 1e-10L, quarter / 4, 31}, {2, 1.0, 1e-17L, quarter / 4, 54},
      {1, 10.0, 1e-10L, quarter, 33},    {1, 100.0, 1e-10L, quarter, 33},
  };
  for (const Case& c : cases) {
    const engine::EigenvalueSearch s = SearchEigenvalue(c.K, 1.0, c.h, c.eps);
    EXPECT_EQ(s.delta, c.delta) << "K = " << c.K << ", h = " << c.h;
    EXPECT_EQ(s.passes, c.passes) << "K = " << c.K << ", h = " << c.h;
    EXPECT_FALSE(s.atLimit);
  }
}

TEST_F(Eigenvalue, FirstRootsApproachHalfPiAsHGrows) {
  EXPECT_NEAR(engine::FindEigenvalue(1, 1.0, 10.0, 1e-10L), 1.428870, 1e-6);
  EXPECT_NEAR(engine::FindEigenvalue(1, 1.0, 100.0, 1e-10L), 1.555245, 1e-6);
  EXPECT_NEAR(engine::FindEigenvalue(1, 1.0, 1.0, 1e-10L), 0.860334, 1e-6);
  EXPECT_NEAR(engine::FindEigenvalue(2, 1.0, 1.0, 1e-10L), 3.425618, 1e-6);
}

TEST_F(Eigenvalue, BracketCollapsesBeforeThePassesAreUsedUp) {
  // L = 1, h = 1, K = 1: the bracket is two neighbouring doubles after pass
  // 53, so passes 54 to 56 change nothing.
  const double delta = static_cast<double>(fpu::QuarterPi);
  const engine::EigenvalueSearch at53 = SearchEigenvalue(1, 1.0, 1.0, delta / 0x1p53L);
  const engine::EigenvalueSearch at56 = SearchEigenvalue(1, 1.0, 1.0, 1e-17L);
  ASSERT_EQ(at53.passes, 53);
  ASSERT_EQ(at56.passes, 56);
  EXPECT_EQ(at53.W, at56.W);
}

TEST_F(Eigenvalue, ExtremelyLargeHEndsAtTheBranchMiddle) {
  // cos(π/2) is zero only up to rounding: f stays positive at base + π/(2L)
  // and the first pass moves a to b.
  const engine::EigenvalueSearch s = SearchEigenvalue(1, 1.0, 1e17, 1e-17L);
  EXPECT_EQ(s.W,
            static_cast<double>(2 * static_cast<long double>(static_cast<double>(fpu::QuarterPi))));
}

TEST_F(Eigenvalue, OpenLimitEndsAtTheBranchStart) {
  struct Case {
    std::int32_t K;
    double h;
  };
  for (const Case c : {Case{2, 1e-15}, Case{2610, 1e-8}, Case{307, 1e-11}}) {
    for (long double eps : {1e-10L, 1e-17L}) {
      const engine::EigenvalueSearch s = SearchEigenvalue(c.K, 1.0, c.h, eps);
      EXPECT_TRUE(s.atLimit) << "K = " << c.K << ", h = " << c.h;
      EXPECT_EQ(s.W, static_cast<double>((c.K - 1) * fpu::Pi)) << "K = " << c.K << ", h = " << c.h;
    }
  }
  // Just above the limit the search still finds a root right of the start.
  const engine::EigenvalueSearch above = SearchEigenvalue(2, 1.0, 1e-12, 1e-17L);
  EXPECT_FALSE(above.atLimit);
  EXPECT_GT(above.W, static_cast<double>(fpu::Pi));
}

TEST_F(Eigenvalue, Failures) {
  EXPECT_EQ(ErrorOf(1, 0.0, 1.0), "Floating point division by zero");
  EXPECT_EQ(ErrorOf(1, 1.0, 0.0), "Invalid floating point operation");
  // A negative h is never positive in the first branch: the step is halved
  // until h·cot(δ) no longer fits a double.
  EXPECT_EQ(ErrorOf(1, 1.0, -1.0), "Floating point overflow");
}

}  // namespace
