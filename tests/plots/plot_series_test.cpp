// The cached sums of the plots against the term-by-term sums of the engine:
// the same bits at every point, and the same error where the sum fails.

#include "plots/plot_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/eigenvalue.h"
#include "engine/series.h"
#include "platform/numerics/fpu.h"

namespace {

using fpu::ext;

std::uint64_t Bits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// A profile runs x over 0 ... L at t, a history t over 0 ... t at x.
struct Inputs {
  const char* name;
  bool finite;
  double L, h, b, D, A0, x, t;
};

plots::TermPair EnginePair(const Inputs& in, std::int32_t K) {
  if (!in.finite) {
    const double W = engine::EigenvalueInfiniteH(K, in.L);
    return {W, engine::CoefficientInfiniteH(K)};
  }
  const double W = engine::FindEigenvalue(K, in.L, in.h, 1e-10L);
  return {W, engine::CoefficientGeneral(W, in.L)};
}

plots::PairSource CachedPairs(const Inputs& in) {
  return !in.finite ? plots::InfiniteHPairs(in.L) : plots::FiniteHPairs(in.L, in.h);
}

// The sum as a single term at a time computes it, the pair searched anew.
double TermByTerm(const Inputs& in, double s, double x, double t) {
  for (std::int32_t K = 1; K <= plots::TermsPerPoint; ++K) {
    const plots::TermPair p = EnginePair(in, K);
    s = fpu::Store(ext(s) + engine::ConcentrationTerm(p.W, p.a, x, t, in.b, in.D, in.A0));
  }
  return s;
}

// Some of the sample points, in the order a paint visits them; the
// reference takes half a second for all the points of a plot, and the
// finite-h one, searching every eigenvalue at every point, far longer.
std::vector<int> Samples(const Inputs& in) {
  if (in.finite) return {0, 1, 2, 123, 250, 499, 500};
  std::vector<int> samples = {0, 1, 2, 3};
  for (int i = 11; i < 999; i += 11) samples.push_back(i);
  samples.push_back(999);
  samples.push_back(1000);
  return samples;
}

double At(const Inputs& in, int i, double extent) {
  return fpu::Store(ext(i) * extent / (in.finite ? 500 : 1000));
}

class PlotSeries : public ::testing::TestWithParam<Inputs> {
 protected:
  void SetUp() override { fpu::ClearFloatErrors(); }
  void TearDown() override { fpu::ClearFloatErrors(); }
};

TEST_P(PlotSeries, ProfileMatchesTermByTerm) {
  const Inputs& in = GetParam();
  plots::ProfileSum sum(CachedPairs(in), in.t, in.b, in.D, in.A0);
  // The finite-h profile starts its sum from the boundary value.
  const double start = in.finite ? fpu::Store(fpu::Exp(-ext(in.b) * in.t) * in.A0) : 0.0;
  for (int i : Samples(in)) {
    const double x = At(in, i, in.L);
    ASSERT_EQ(Bits(sum.AddTerms(start, x)), Bits(TermByTerm(in, start, x, in.t)))
        << in.name << ", point " << i;
  }
}

TEST_P(PlotSeries, HistoryMatchesTermByTerm) {
  const Inputs& in = GetParam();
  plots::HistorySum sum(CachedPairs(in), in.x, in.b, in.D, in.A0);
  for (int i : Samples(in)) {
    const double t = At(in, i, in.t);
    ASSERT_EQ(Bits(sum.AddTerms(0, t)), Bits(TermByTerm(in, 0, in.x, t)))
        << in.name << ", point " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlotSeries,
    ::testing::Values(Inputs{"unit", false, 1, 0, 1, 1, 1, 0.5, 0.1},
                      Inputs{"thick_layer", false, 2.5, 0, 0.3, 0.07, 3, 1.75, 4},
                      Inputs{"thin_layer_fast_decay", false, 1e-3, 0, 50, 1e-6, 1, 4e-4, 0.01},
                      Inputs{"x_outside_layer", false, 1, 0, 2, 0.5, 1, 3.7, 2},
                      Inputs{"b_zero", false, 1, 0, 0, 1, 1, 0.5, 1},
                      Inputs{"negative_D", false, 1, 0, 1, -1, 1, 0.2, 7e-6},
                      Inputs{"finite_h_1", true, 1, 1, 1, 1, 1, 0.5, 0.1},
                      Inputs{"finite_h_large", true, 2, 300, 0.4, 0.2, 2, 0.9, 3},
                      Inputs{"finite_h_small", true, 1, 0.01, 1, 1, 1, 0.3, 0.5}),
    [](const ::testing::TestParamInfo<Inputs>& info) { return std::string(info.param.name); });

// The error a sum stops with, or none.
template <class Sum>
std::optional<std::string> Failure(Sum&& sum) {
  try {
    sum();
  } catch (const fpu::FloatError& e) {
    fpu::ClearFloatErrors();
    return e.what();
  }
  return std::nullopt;
}

struct FailingInputs {
  const char* name;
  Inputs in;
  const char* message;
};

class PlotSeriesErrors : public ::testing::TestWithParam<FailingInputs> {
 protected:
  void SetUp() override { fpu::ClearFloatErrors(); }
  void TearDown() override { fpu::ClearFloatErrors(); }
};

TEST_P(PlotSeriesErrors, SameErrorAsTermByTerm) {
  const Inputs& in = GetParam().in;
  const double x = in.x, t = in.t;
  const auto reference = Failure([&] { TermByTerm(in, 0, x, t); });
  ASSERT_EQ(reference, std::optional<std::string>(GetParam().message));
  EXPECT_EQ(
      Failure([&] { plots::ProfileSum(CachedPairs(in), t, in.b, in.D, in.A0).AddTerms(0, x); }),
      reference);
  EXPECT_EQ(
      Failure([&] { plots::HistorySum(CachedPairs(in), x, in.b, in.D, in.A0).AddTerms(0, t); }),
      reference);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlotSeriesErrors,
                         ::testing::Values(FailingInputs{"L_zero",
                                                         {"", false, 0, 0, 1, 1, 1, 0, 1},
                                                         "Floating point division by zero"},
                                           FailingInputs{"L_zero_finite_h",
                                                         {"", true, 0, 1, 1, 1, 1, 0, 1},
                                                         "Floating point division by zero"},
                                           FailingInputs{"b_and_D_zero",
                                                         {"", false, 1, 0, 0, 0, 1, 0.5, 1},
                                                         "Invalid floating point operation"},
                                           FailingInputs{"h_zero",
                                                         {"", true, 1, 0, 1, 1, 1, 0.5, 1},
                                                         "Invalid floating point operation"},
                                           FailingInputs{"exponent_overflow",
                                                         {"", false, 1, 0, 1, -1, 1, 0.5, 0.01},
                                                         "Floating point overflow"}),
                         [](const ::testing::TestParamInfo<FailingInputs>& info) {
                           return std::string(info.param.name);
                         });

// Below the bound of DecayAt, E_b - exp(z) is E_b itself to the last bit:
// the history leaves such an E_W out without changing a term.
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
    const plots::PointDecay decay = plots::DecayAt(c.t, c.b);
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
