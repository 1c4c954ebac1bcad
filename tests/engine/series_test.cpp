#include "engine/series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/eigenvalue.h"
#include "platform/numerics/fpu.h"

namespace {

using fpu::ext;

class Series : public ::testing::Test {
 protected:
  void SetUp() override { fpu::ClearFloatErrors(); }
};

TEST_F(Series, BothCoefficientFormsAgree) {
  const double expected[] = {4 / M_PI, -4 / (3 * M_PI), 4 / (5 * M_PI)};
  for (int K = 1; K <= 3; ++K) {
    const double general = engine::CoefficientGeneral(engine::EigenvalueInfiniteH(K, 1.0), 1.0);
    EXPECT_NEAR(general, expected[K - 1], 4e-16) << K;
    EXPECT_NEAR(engine::CoefficientInfiniteH(K), expected[K - 1], 4e-16) << K;
  }
  for (double L : {0.01, 3.0, 250.0}) {
    const double W = engine::EigenvalueInfiniteH(7, L);
    EXPECT_NEAR(engine::CoefficientGeneral(W, L), engine::CoefficientInfiniteH(7), 1e-15) << L;
  }
}

TEST_F(Series, EigenvalueOfALargeTermNumber) {
  // 2K - 1 does not fit 32 bits for this K.
  const std::int32_t K = 2000000000;
  EXPECT_DOUBLE_EQ(engine::EigenvalueInfiniteH(K, 1.0), (2.0 * K - 1) * M_PI / 2);
  EXPECT_NEAR(std::fabs(engine::CoefficientInfiniteH(K)), 4 / M_PI / (2.0 * K - 1), 1e-18);
}

// Below the bound of DecayAt, E_b - exp(z) is E_b itself to the last bit:
// a history leaves such an E_W out without changing a term.
TEST(DecayAt, EWBelowTheBoundChangesNoBit) {
  const ext ln2 = fpu::Ln(2.0L);
  struct Case {
    double t, b;
  };
  std::vector<Case> cases = {{0, 1},     {1, 0},      {0.1, 1},        {1e-4, 1}, {3, -2},
                             {1, 10999}, {1, -10999}, {1e-300, 1e300}, {40, -1}};
  // E_b next to powers of two, where the spacing below it halves.
  for (int k : {-15000, -1000, -1, 1, 2, 64, 1000, 15000})
    cases.push_back({1, static_cast<double>(k * ln2)});
  for (const Case& c : cases) {
    const engine::DecayAtTime decay = engine::DecayAt(c.t, c.b);
    ASSERT_EQ(decay.Eb, fpu::Exp(-ext(c.b) * c.t)) << "t " << c.t << ", b " << c.b;
    const ext bound = decay.EWNegligibleBelow;
    for (ext z : {std::nextafter(bound, -fpu::ext(INFINITY)), bound - 1, bound - 20, bound - 200}) {
      if (z < fpu::ExpIsZeroBelow) continue;
      EXPECT_EQ(decay.Eb - fpu::Exp(z), decay.Eb)
          << "t " << c.t << ", b " << c.b << ", exponent " << double(z);
    }
  }
}

}  // namespace
