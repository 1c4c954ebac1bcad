#include "engine/series.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/eigenvalue.h"
#include "platform/numerics/fpu.h"
#include "tests/engine/reference.h"

namespace {

using engine::PointResult;

class Series : public ::testing::Test {
 protected:
  void SetUp() override { fpu::ClearFloatErrors(); }
};

PointResult InfiniteH(double L, double x, double t, double b, double D, double A0, int N) {
  return engine::SumAtPoint(x, t, b, D, A0, N, [L](std::int32_t K, double& W, double& a) {
    W = engine::EigenvalueInfiniteH(K, L);
    a = engine::CoefficientGeneral(W, L);
  });
}

PointResult FiniteH(double L, double h, double x, double t, double b, double D, double A0, int N) {
  return engine::SumAtPoint(x, t, b, D, A0, N, [L, h](std::int32_t K, double& W, double& a) {
    W = engine::FindEigenvalue(K, L, h, 1e-17L);
    a = engine::CoefficientGeneral(W, L);
  });
}

std::string ErrorOf(double L, double x, double t, double b, double D, double A0, int N) {
  try {
    InfiniteH(L, x, t, b, D, A0, N);
  } catch (const fpu::FloatError& e) {
    return e.what();
  }
  return "";
}

TEST_F(Series, PartialSumsAgreeWithTheReference) {
  for (const auto& r : reference::PartialSums) {
    const PointResult p =
        r.finiteH ? FiniteH(1, 1, r.x, 0.1, 1, 1, 1, r.N) : InfiniteH(1, r.x, 0.1, 1, 1, 1, r.N);
    // N roundings of a stored sum near 1, half a unit (1.1e-16) each at worst;
    // they mostly cancel, so a tenth of the worst case bounds them.
    const double tol = 1e-15 + r.N * 1.1e-17;
    EXPECT_NEAR(p.n, static_cast<double>(r.n), tol) << r.name;
    EXPECT_NEAR(p.dndx, static_cast<double>(r.dndx), tol) << r.name;
    EXPECT_NEAR(p.dndt, static_cast<double>(r.dndt), tol) << r.name;
    EXPECT_NEAR(p.d2ndx2, static_cast<double>(r.Dd2ndx2), tol) << r.name;
  }
}

TEST_F(Series, ClosedFormsOfTheSum) {
  const double Eb = std::exp(-0.3 * 2.0);
  // No terms: the start values.
  PointResult p = InfiniteH(1, 0.5, 2.0, 0.3, 1, 2, 0);
  EXPECT_DOUBLE_EQ(p.n, 2 * Eb);
  EXPECT_EQ(p.dndx, 0.0);
  EXPECT_DOUBLE_EQ(p.dndt, -2 * 0.3 * Eb);
  EXPECT_EQ(p.d2ndx2, 0.0);
  // t = 0: every concentration, gradient and curvature term is 0.
  p = InfiniteH(1, 0.3, 0.0, 0.7, 1.3, 2.5, 1000);
  EXPECT_EQ(p.n, 2.5);
  EXPECT_EQ(p.dndx, 0.0);
  EXPECT_EQ(p.d2ndx2, 0.0);
  // b = 0 with D != 0: no decay at the boundary, nothing moves.
  p = FiniteH(2, 3, 0.4, 5.0, 0.0, 0.8, 1.5, 100);
  EXPECT_EQ(p.n, 1.5);
  EXPECT_EQ(p.dndt, 0.0);
  // x = 0: sin(W·x) = 0 in every gradient term.
  EXPECT_EQ(InfiniteH(1, 0.0, 0.1, 1, 1, 1, 1000).dndx, 0.0);
  EXPECT_EQ(FiniteH(1, 1, 0.0, 0.1, 1, 1, 1, 100).dndx, 0.0);
}

TEST_F(Series, AtTheInfiniteHBoundaryTheSumIsTheBoundaryValue) {
  for (int N : {1, 10, 1000}) {
    EXPECT_NEAR(InfiniteH(1, 1.0, 0.1, 1, 1, 1, N).n, std::exp(-0.1), 1e-15) << N;
  }
}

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

TEST_F(Series, ConcentrationTermIsTheFirstTermValue) {
  const double W = engine::EigenvalueInfiniteH(3, 2.0);
  const double a = engine::CoefficientInfiniteH(3);
  EXPECT_EQ(engine::ConcentrationTerm(W, a, 0.7, 0.2, 1.1, 0.9, 1.3),
            engine::SeriesTerm(W, a, 0.7, 0.2, 1.1, 0.9, 1.3).v);
}

TEST_F(Series, EigenvalueOfALargeTermNumber) {
  // 2K - 1 does not fit 32 bits for this K.
  const std::int32_t K = 2000000000;
  EXPECT_DOUBLE_EQ(engine::EigenvalueInfiniteH(K, 1.0), (2.0 * K - 1) * M_PI / 2);
  EXPECT_NEAR(std::fabs(engine::CoefficientInfiniteH(K)), 4 / M_PI / (2.0 * K - 1), 1e-18);
}

TEST_F(Series, Failures) {
  // L = 0 divides as soon as one term is summed.
  EXPECT_EQ(ErrorOf(0, 0, 0.1, 1, 1, 1, 1), "Floating point division by zero");
  EXPECT_EQ(ErrorOf(0, 0, 0.1, 1, 1, 1, 0), "");
  // b = D = 0: G = 0/0 in the first term.
  EXPECT_EQ(ErrorOf(1, 0.5, 0.1, 0, 0, 1, 1), "Invalid floating point operation");
  // D·W_1·W_1 = b: with L the double nearest π/2, W_1 is exactly 1.
  const double L = 1.5707963267948966;
  ASSERT_EQ(engine::EigenvalueInfiniteH(1, L), 1.0);
  EXPECT_EQ(ErrorOf(L, 0.5, 0.1, 1, 1, 1, 5), "Floating point division by zero");
  EXPECT_EQ(ErrorOf(L, 0.5, 0.1, 1, 1, 0, 5), "Invalid floating point operation");
  // exp(-b·t) beyond the range of extended precision.
  EXPECT_EQ(ErrorOf(1, 0.5, 1e300, -1e300, 1, 1, 0), "Floating point overflow");
  // A negative D makes exp(-D·W·W·t) grow past every bound.
  EXPECT_EQ(ErrorOf(1, 0.5, 1e10, 1, -1, 1, 10), "Floating point overflow");
}

}  // namespace
