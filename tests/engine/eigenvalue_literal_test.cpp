// The eigenvalue search against the literal algorithm, bit for bit: the
// same W, or the same error, and the same error flags left behind.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "engine/eigenvalue.h"
#include "literal/literal.h"
#include "platform/numerics/fpu.h"

namespace {

constexpr long double Tight = 1e-17L;  // the Compute command's
constexpr long double Loose = 1e-10L;  // the plots'
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t LargestK = std::numeric_limits<std::int32_t>::max();

struct Outcome {
  std::uint64_t bits = 0;
  std::string error;
  bool flagsLeft = false;

  bool operator==(const Outcome& o) const {
    return bits == o.bits && error == o.error && flagsLeft == o.flagsLeft;
  }
};

void NothingFirst() {}

// `before` runs once the flags are cleared.
template <class Search>
Outcome Observe(Search search, void (*before)() = NothingFirst) {
  fpu::ClearFloatErrors();
  before();
  Outcome outcome;
  try {
    const double W = search();
    std::memcpy(&outcome.bits, &W, sizeof W);
    outcome.flagsLeft = fpu::PendingErrors() != 0;
  } catch (const fpu::FloatError& e) {
    outcome.error = e.what();
  }
  fpu::ClearFloatErrors();
  return outcome;
}

std::string Describe(const Outcome& o) {
  if (!o.error.empty()) return o.error;
  double W;
  std::memcpy(&W, &o.bits, sizeof W);
  std::ostringstream text;
  text << std::hexfloat << W << (o.flagsLeft ? " (error flags left)" : "");
  return text.str();
}

// Compares searches one by one; reports the first few that differ, with
// their input, and counts them all.
class Agreement {
 public:
  void Check(std::int32_t K, double L, double h, long double eps) {
    ++searches_;
    const Outcome expected = Observe([&] { return literal::FindEigenvalue(K, L, h, eps); });
    const Outcome actual = Observe([&] { return engine::FindEigenvalue(K, L, h, eps); });
    if (actual == expected) return;
    if (++mismatches_ <= 10)
      ADD_FAILURE() << std::hexfloat << "K = " << K << ", L = " << L << ", h = " << h
                    << ", eps = " << eps << ": " << Describe(actual) << ", literal "
                    << Describe(expected);
  }

  ~Agreement() {
    EXPECT_EQ(mismatches_, 0) << "of " << searches_ << " searches";
    EXPECT_GT(searches_, 0);
  }

 private:
  long searches_ = 0;
  long mismatches_ = 0;
};

struct Sweep {
  const char* name;
  double L;
  double h;
  long double eps;
};

void PrintTo(const Sweep& s, std::ostream* os) { *os << s.name; }

class EveryK : public ::testing::TestWithParam<Sweep> {};

TEST_P(EveryK, UpToOneHundredThousand) {
  const Sweep& s = GetParam();
  Agreement agreement;
  for (std::int32_t K = 1; K <= 100000; ++K) agreement.Check(K, s.L, s.h, s.eps);
}

INSTANTIATE_TEST_SUITE_P(EigenvalueLiteral, EveryK,
                         ::testing::Values(Sweep{"L1_h1_tight", 1, 1, Tight},
                                           Sweep{"L1_h1_loose", 1, 1, Loose},
                                           Sweep{"L1_h0p001_tight", 1, 1e-3, Tight},
                                           Sweep{"L1_h1000_tight", 1, 1e3, Tight},
                                           Sweep{"L0p001_h1_loose", 1e-3, 1, Loose},
                                           Sweep{"L10_h0p1_loose", 10, 0.1, Loose}),
                         [](const ::testing::TestParamInfo<Sweep>& info) {
                           return std::string(info.param.name);
                         });

TEST(EigenvalueLiteral, SampledKOverOrdinaryLAndH) {
  Agreement agreement;
  for (double L : {1e-3, 0.01, 0.1, 0.5, 2.0, 10.0, 100.0, 1e3})
    for (double h : {1e-3, 0.01, 0.1, 1.0, 10.0, 100.0, 1e3})
      for (long double eps : {Tight, Loose}) {
        for (std::int32_t K = 1; K <= 100000; K += K < 64 ? 1 : 293) agreement.Check(K, L, h, eps);
        for (std::int32_t K : {1000000, 10000000, 100000000, LargestK - 1, LargestK})
          agreement.Check(K, L, h, eps);
      }
}

TEST(EigenvalueLiteral, ExtremeInputs) {
  const double Ls[] = {1e-300, 1e300, 4.9e-324, 1e-310, 0x1p-500, 0x1p500, DBL_MIN, DBL_MAX,
                       1e-20,  1e20,  0.0,      -1.0,   Inf,      -Inf,    NaN,     1.0};
  const double hs[] = {0.0,     1e-20, 1e-10,    1e-8,   3e16, 1e17, 1e20, 1e300,
                       DBL_MAX, -1.0,  4.9e-324, 1e-300, Inf,  -Inf, NaN,  1.0};
  const std::int32_t Ks[] = {1, 2, 3, 10, 307, 2610, 100000, 100000000, LargestK - 1, LargestK};
  Agreement agreement;
  for (double L : Ls)
    for (double h : hs)
      for (std::int32_t K : Ks)
        for (long double eps : {Tight, Loose}) agreement.Check(K, L, h, eps);
}

TEST(EigenvalueLiteral, RootsNearTheBranchStart) {
  // Small h puts the root within a few bits of (K - 1)·π/L, down to the open
  // limit (h = 1e-15 with K = 2, 1e-8 with K = 2610, 1e-11 with K = 307).
  Agreement agreement;
  for (double h : {1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7})
    for (long double eps : {Tight, Loose})
      for (std::int32_t K = 1; K <= 3000; ++K) agreement.Check(K, 1.0, h, eps);
}

TEST(EigenvalueLiteral, RandomInputs) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> unit(0, 1);
  Agreement agreement;
  for (int i = 0; i < 20000; ++i) {
    // Alternately the ordinary ranges and everything a field accepts.
    const bool ordinary = i % 2 == 0;
    const double decades = ordinary ? 3 : 20;
    const double L = std::pow(10.0, decades * (2 * unit(random) - 1));
    const double h = std::pow(10.0, decades * (2 * unit(random) - 1));
    const auto K = static_cast<std::int32_t>(
        ordinary ? 1 + std::floor(unit(random) * 100000)
                 : std::fmin(std::floor(std::exp2(31 * unit(random))), LargestK));
    agreement.Check(K, L, h, i % 3 == 0 ? Loose : Tight);
  }
}

// The pass count comes from Round(Ln(δ/ε)/Ln 2); the bisection may end
// before it matters, so it is compared directly as well.
TEST(EigenvalueLiteral, Tolerances) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<long double> exponent(-300, 0);
  Agreement agreement;
  for (std::int32_t K : {1, 2, 50, 1000, 100000})
    for (double h : {1e-3, 1.0, 1e3}) {
      const double delta = engine::SearchEigenvalue(K, 1.0, h, Tight).delta;
      for (int i = 0; i < 40; ++i) {
        // Quotients δ/ε at and next to the halves where the rounding turns.
        const long double atHalf = delta / std::exp2l(i + 0.5L);
        const long double randomEps = std::pow(10.0L, exponent(random));
        for (long double eps :
             {atHalf, std::nextafterl(atHalf, 0), std::nextafterl(atHalf, 1), randomEps}) {
          agreement.Check(K, 1.0, h, eps);
          const engine::EigenvalueSearch s = engine::SearchEigenvalue(K, 1.0, h, eps);
          if (s.atLimit) continue;
          const std::int64_t count =
              fpu::Round(fpu::Ln(static_cast<long double>(s.delta) / eps) / fpu::Ln(2.0L));
          EXPECT_EQ(s.passes, count > 0 ? count : 0)
              << std::hexfloat << "K = " << K << ", h = " << h << ", eps = " << eps;
        }
      }
      for (long double eps : {0.0L, -1.0L, 1.0L, 1e10L, 1e-300L, 1e-4000L,
                              std::numeric_limits<long double>::denorm_min(),
                              std::numeric_limits<long double>::infinity(),
                              std::numeric_limits<long double>::quiet_NaN()})
        agreement.Check(K, 1.0, h, eps);
    }
}

// Both loops of the search end: the halving once the step is 0 (then f(0)
// fails) or the tried point is the branch start; the bisection after its
// count of passes, which is largest for the widest bracket that fits.
TEST(EigenvalueLiteral, LoopsReachTheirBounds) {
  Agreement agreement;
  // The first step is near 2^1022; about 2100 halvings bring it to 0, where
  // f(0) = 0/0 (h = 0) or stays below zero until it no longer fits (h < 0).
  for (double h : {0.0, -1.0}) agreement.Check(1, 1e-308, h, Tight);
  EXPECT_THROW(engine::SearchEigenvalue(1, 1e-308, 0.0, Tight), fpu::FloatError);
  fpu::ClearFloatErrors();
  // For K >= 2 the halving ends at the branch start, however small h is.
  for (std::int32_t K : {2, 1000, LargestK}) {
    agreement.Check(K, 1.0, 4.9e-324, Tight);
    EXPECT_TRUE(engine::SearchEigenvalue(K, 1.0, 4.9e-324, Tight).atLimit) << "K = " << K;
  }
  // δ = (π/4)·2^1021, the largest first step whose bracket end 2δ fits: the
  // most passes the Compute command's tolerance asks for.
  const double L = 0x1p-1021;
  const engine::EigenvalueSearch widest = engine::SearchEigenvalue(1, L, 1e308, Tight);
  ASSERT_FALSE(widest.atLimit);
  const std::int64_t count =
      fpu::Round(fpu::Ln(static_cast<long double>(widest.delta) / Tight) / fpu::Ln(2.0L));
  EXPECT_EQ(widest.passes, count);
  EXPECT_GT(widest.passes, 1070);
  agreement.Check(1, L, 1e308, Tight);
  agreement.Check(1, L, 1e308, Loose);
  // Twice the first step no longer fits a double.
  agreement.Check(1, 0x1p-1022, 1e308, Tight);
}

volatile double zero = 0;
volatile double huge = 1e300;
volatile double sink;

TEST(EigenvalueLiteral, ErrorFlagsPendingOnEntry) {
  // The flag that is up decides the message of the first checked store.
  struct Flag {
    const char* name;
    void (*raise)();
  };
  const Flag flags[] = {{"division by zero", [] { sink = 1 / zero; }},
                        {"overflow", [] { sink = huge * huge; }},
                        {"invalid operation", [] { sink = zero / zero; }}};
  for (const Flag& flag : flags)
    for (std::int32_t K : {1, 1000}) {
      const Outcome expected =
          Observe([&] { return literal::FindEigenvalue(K, 1.0, 1.0, Tight); }, flag.raise);
      const Outcome actual =
          Observe([&] { return engine::FindEigenvalue(K, 1.0, 1.0, Tight); }, flag.raise);
      EXPECT_FALSE(actual.error.empty()) << flag.name << ", K = " << K;
      EXPECT_EQ(Describe(actual), Describe(expected)) << flag.name << ", K = " << K;
    }
}

}  // namespace
