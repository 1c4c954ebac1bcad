// The signs the eigenvalue search takes as certain, point by point, and
// the error model of the x87 sine and cosine they rest on.

#include "engine/eigenvalue_bounds.h"

#include <gtest/gtest.h>
#include <quadmath.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

#include "engine/eigenvalue.h"
#include "literal/literal.h"
#include "platform/numerics/fpu.h"

namespace {

using engine::detail::CertainSigns;
using fpu::ext;

class EigenvalueBounds : public ::testing::Test {
 protected:
  void SetUp() override { fpu::ClearFloatErrors(); }
  void TearDown() override { fpu::ClearFloatErrors(); }
};

// The doubles a search of branch K may ask about: those around the root,
// the tried points of the halving, and a spread over the branch and a bit
// beyond its middle.
std::vector<double> PointsOfTheBranch(std::int32_t K, double L, double h) {
  std::vector<double> points;
  const ext base = (ext(K) - 1) * fpu::Pi / L;
  const double delta = static_cast<double>(fpu::QuarterPi / L);
  for (int j = 0; j <= 80; ++j) points.push_back(static_cast<double>(base + std::ldexp(delta, -j)));
  for (int i = 1; i <= 80; ++i) points.push_back(static_cast<double>(base + delta * (i / 32.0)));
  try {
    double w = literal::FindEigenvalue(K, L, h, 1e-17L);
    for (int i = 0; i < 64; ++i) w = std::nextafter(w, 0.0);
    for (int i = 0; i < 128; ++i, w = std::nextafter(w, 1e308)) points.push_back(w);
  } catch (const fpu::FloatError&) {
    fpu::ClearFloatErrors();
  }
  return points;
}

const __float128 QuadPi = 4 * atanq(1);
const __float128 QuadHalfPi = 2 * atanq(1);

// The error model's quantities in 113-bit arithmetic: φ ± κθ at w.
struct Angles {
  __float128 lower;  // φ - κθ
  __float128 upper;  // φ + κθ
};
Angles AnglesAt(double w, std::int32_t K, double L) {
  const __float128 theta = static_cast<ext>(w) * L;  // the extended product, exactly
  const __float128 phi = theta - static_cast<__float128>(K - 1) * QuadPi;
  const __float128 kappaTheta = theta * static_cast<__float128>(0x1p-57L);
  return {phi - kappaTheta, phi + kappaTheta};
}
__float128 Cot(__float128 x) { return cosq(x) / sinq(x); }
const __float128 Eta = static_cast<__float128>(0x1p-57L);

// Every certain sign is the evaluated one, the evaluation raises nothing,
// and the bound's premises hold in exact terms: where it was proven, the
// model's condition (+) or (-); at the points it carries over to, the
// angle range. (From K = 10^7 on, 113 bits of (K - 1)·π are too few for
// the angles of the smallest h.)
// One sweep over L, h and K with every check at each point.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
TEST_F(EigenvalueBounds, CertainSignsAreTheEvaluatedOnes) {
  constexpr std::int32_t LargestK = std::numeric_limits<std::int32_t>::max();
  const std::int32_t Ks[] = {1, 2, 3, 10, 100, 1000, 10000, 100000, 1000000, 10000000, LargestK};
  long certain = 0;
  long proven = 0;
  // The largest h put the root within rounding of the branch's middle.
  for (double L : {1e-3, 0.1, 1.0, 10.0, 1e3})
    for (double h : {1e-3, 0.1, 1.0, 10.0, 1e3, 1e15, 1e16, 1e17})
      for (std::int32_t K : Ks) {
        std::ostringstream input;
        input << std::hexfloat << "K = " << K << ", L = " << L << ", h = " << h;
        CertainSigns signs(K, L, h);
        ASSERT_EQ(fpu::PendingErrors(), 0u) << input.str();
        const double below = signs.Bounds().positiveUpTo;
        const double above = signs.Bounds().notPositiveFrom;
        if (std::isfinite(below) && K < 10000000) {
          ++proven;
          const Angles at = AnglesAt(below, K, L);
          EXPECT_TRUE(at.lower > 0 && at.upper <= QuadHalfPi) << input.str();
          EXPECT_GT(h * Cot(at.upper) * (1 - Eta), below) << input.str();
        }
        if (std::isfinite(above) && K < 10000000) {
          ++proven;
          const Angles at = AnglesAt(above, K, L);
          EXPECT_TRUE(at.lower > 0 && at.upper <= QuadHalfPi) << input.str();
          EXPECT_LE(h * Cot(at.lower) * (1 + Eta), above) << input.str();
        }
        for (double w : PointsOfTheBranch(K, L, h)) {
          const int sign = signs.Sign(w);
          ASSERT_EQ(fpu::PendingErrors(), 0u) << input.str();
          if (sign == 0) continue;
          ++certain;
          std::ostringstream point;
          point << input.str() << std::hexfloat << ", w = " << w;
          if (K < 10000000 && (w <= below || w >= above)) {
            const Angles at = AnglesAt(w, K, L);
            EXPECT_TRUE(sign > 0 ? w <= below && at.lower > 0
                                 : w >= above && at.upper <= QuadHalfPi)
                << point.str();
          }
          try {
            EXPECT_EQ(literal::RootFunction(w, L, h) > 0, sign > 0) << point.str();
          } catch (const fpu::FloatError& e) {
            fpu::ClearFloatErrors();
            ADD_FAILURE() << "certain, yet " << e.what() << ": " << point.str();
          }
        }
      }
  EXPECT_GT(certain, 50000);
  EXPECT_GT(proven, 400);
}

TEST_F(EigenvalueBounds, OrdinarySearchesEvaluateFNearTheRootOnly) {
  struct Case {
    double L;
    double h;
  };
  for (const Case c : {Case{1, 1}, Case{0.5, 2}, Case{2, 0.5}, Case{0.1, 10}, Case{10, 0.1}})
    for (long double eps : {1e-17L, 1e-10L})
      for (std::int32_t K = 1; K <= 100000; K += 13) {
        const engine::EigenvalueSearch s = engine::SearchEigenvalue(K, c.L, c.h, eps);
        EXPECT_LE(s.evaluations, 2) << "K = " << K << ", L = " << c.L << ", h = " << c.h;
      }
  // Below the smallest h the bounds take on, every sign is evaluated.
  EXPECT_GT(engine::SearchEigenvalue(2, 1.0, 1e-300, 1e-17L).evaluations, 40);
}

// The model: fsincos(θ) gives sin(θ + Δ)(1 + ε) and cos(θ + Δ')(1 + ε')
// with |Δ|, |Δ'| <= 2^-57·θ and |ε|, |ε'| <= 2^-60. To first order that
// allows an error of 2^-57·θ·|cos θ| + 2^-60·|sin θ| in the sine (and the
// same with sine and cosine swapped); the errors must stay within half of
// that, at arguments like the search's: m·π + φ with φ up to π/2.
TEST_F(EigenvalueBounds, SineAndCosineStayWellInsideTheModel) {
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> unit(0, 1);
  int failures = 0;
  for (int i = 0; i < 200000 && failures < 10; ++i) {
    const ext m = i % 8 == 0 ? 0 : std::floor(std::exp2(31 * unit(random)));
    const ext phi = i % 3 == 0 ? fpu::HalfPi - std::exp2(-1 - 39 * unit(random))
                               : std::exp2(-40 + 40.6 * unit(random));
    const ext theta = m * fpu::Pi + phi;
    ext sine;
    ext cosine;
    fpu::SinCos(theta, sine, cosine);
    const __float128 s = sinq(theta);
    const __float128 c = cosq(theta);
    const __float128 kappaTheta = static_cast<__float128>(0x1p-57L) * theta;
    const __float128 sineError = fabsq(sine - s);
    const __float128 cosineError = fabsq(cosine - c);
    if (sineError <= (kappaTheta * fabsq(c) + static_cast<__float128>(0x1p-60L) * fabsq(s)) / 2 &&
        cosineError <= (kappaTheta * fabsq(s) + static_cast<__float128>(0x1p-60L) * fabsq(c)) / 2)
      continue;
    ++failures;
    ADD_FAILURE() << std::hexfloat << "theta = " << theta << ": sine " << sine << ", cosine "
                  << cosine << ", errors " << static_cast<double>(sineError) << ", "
                  << static_cast<double>(cosineError);
  }
}

}  // namespace
