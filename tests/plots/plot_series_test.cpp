// The points of the plots, summed from their tables, against the literal
// term-by-term points in this process: the same bits at every point
// compared, and the same error after the same points where a curve fails.

#include "plots/plot_series.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "literal/literal_plots.h"
#include "platform/numerics/fpu.h"

namespace {

using literal::Plot;

std::uint64_t Bits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// A profile runs x over 0 ... L at t, a history t over 0 ... t at x.
struct Inputs {
  // The rows below fill these fields by position, so reordering them would silently change every
  // case. "unit" reads as finite false, L = 1, h = 0, b = 1, D = 1, A0 = 1, x = 0.5, t = 0.1.
  const char* name;
  bool finite;
  double L, h, b, D, A0, x, t;
};

Plot PlotOf(const Inputs& in, bool profile) {
  if (profile) return in.finite ? Plot::ProfileFiniteH : Plot::ProfileInfiniteH;
  return in.finite ? Plot::HistoryFiniteH : Plot::HistoryInfiniteH;
}

literal::PlotInputs LiteralInputs(const Inputs& in) {
  return {in.L, in.h, in.b, in.D, in.A0, in.x, in.t};
}

// Sample count and depth come from the literal side, so both computations walk the same grid. The
// last flag is set for the finite-h profile alone. The initializer is positional and must follow
// the member order of plots::Curve.
plots::Curve CurveOf(const Inputs& in, bool profile) {
  const Plot plot = PlotOf(in, profile);
  return {in.finite, literal::PlotSamples(plot),
          in.L,      in.h,
          in.b,      in.D,
          in.A0,     literal::PlotDepth(plot, LiteralInputs(in)),
          in.t,      profile && in.finite};
}

// On failure, points holds what was delivered before the throw, so its size is also the index of
// the failing point.
struct Points {
  std::vector<plots::Sampled> points;
  std::optional<std::string> error;
};

Points Program(const Inputs& in, bool profile) {
  Points p;
  // Points are stored as they arrive rather than returned at the end, so those before an exception
  // survive it.
  const auto use = [&p](const plots::Sampled& s) { p.points.push_back(s); };
  try {
    profile ? plots::ProfilePoints(CurveOf(in, profile), use)
            : plots::HistoryPoints(CurveOf(in, profile), use);
  } catch (const fpu::FloatError& e) {
    // Only FloatError becomes a result; another exception type escapes and fails the test.
    p.error = e.what();
  }
  // Floating-point exception flags are sticky, so one left raised here could be taken for an error
  // of the next computation.
  fpu::ClearFloatErrors();
  return p;
}

// The literal value of point i, or its error.
std::optional<std::string> Literal(const Inputs& in, bool profile, int i, literal::PlotValue& v) {
  std::optional<std::string> error;
  try {
    // When this throws, v keeps what the caller put in it, so v is meaningful only if no error is
    // returned.
    v = literal::PlotValueAt(PlotOf(in, profile), LiteralInputs(in), i);
  } catch (const fpu::FloatError& e) {
    error = e.what();
  }
  fpu::ClearFloatErrors();
  return error;
}

// Some of the points, in the order a paint visits them; the reference takes
// half a second for all the points of a plot, and the finite-h one,
// searching every eigenvalue at every point, far longer.
std::vector<int> Samples(const Inputs& in) {
  // Indices run to 500 for finite h and to 1000 otherwise, both ends included.
  if (in.finite) return {0, 1, 2, 123, 250, 499, 500};
  std::vector<int> samples = {0, 1, 2, 3};
  // Steps through 11, 22, ... 990, which with the four points before and the two after makes 96 of
  // the 1001.
  for (int i = 11; i < 999; i += 11) samples.push_back(i);
  samples.push_back(999);
  samples.push_back(1000);
  return samples;
}

class PlotSeries : public ::testing::TestWithParam<Inputs> {
 protected:
  void SetUp() override { fpu::ClearFloatErrors(); }
  void TearDown() override { fpu::ClearFloatErrors(); }
};

TEST_P(PlotSeries, PointsMatchTermByTerm) {
  const Inputs& in = GetParam();
  for (const bool profile : {true, false}) {
    const Points got = Program(in, profile);
    ASSERT_FALSE(got.error) << in.name << ": " << *got.error;
    // N intervals have N + 1 points. Being an ASSERT, it also stops the test before the loop could
    // index past a short vector.
    ASSERT_EQ(int(got.points.size()), literal::PlotSamples(PlotOf(in, profile)) + 1);
    for (int i : Samples(in)) {
      literal::PlotValue expected{};
      ASSERT_FALSE(Literal(in, profile, i, expected));
      ASSERT_EQ(Bits(got.points[i].u), Bits(expected.u)) << in.name << ", point " << i;
      ASSERT_EQ(Bits(got.points[i].n), Bits(expected.n))
          << in.name << (profile ? " profile" : " history") << ", point " << i;
    }
  }
}

// "negative_D" makes the exponents grow with time, and its t of 7e-6 keeps them in range;
// "exponent_overflow" below has the same D with t = 0.01 and fails. The names become test names,
// so they may hold only letters, digits and underscores.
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

// The outer name labels the test; the one inside in is not read here. One message serves both
// plots, so a row must fail alike as profile and as history.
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

// The curve stops at the point where the term-by-term points stop, with
// the same error, the points before it the same.
TEST_P(PlotSeriesErrors, SameErrorAsTermByTerm) {
  const Inputs& in = GetParam().in;
  for (const bool profile : {true, false}) {
    const Points got = Program(in, profile);
    // A curve that finishes without error fails here too, since an empty optional differs from any
    // message.
    ASSERT_EQ(got.error, std::optional<std::string>(GetParam().message))
        << (profile ? "profile" : "history");
    // With 3 points delivered, points 0 to 2 must match and point 3 must fail. With none delivered
    // the loop is skipped and point 0 itself must fail.
    const int failing = int(got.points.size());
    for (int i = 0; i < failing; ++i) {
      literal::PlotValue expected{};
      ASSERT_FALSE(Literal(in, profile, i, expected)) << "point " << i;
      ASSERT_EQ(Bits(got.points[i].n), Bits(expected.n)) << "point " << i;
    }
    literal::PlotValue unused{};
    // Checks that the literal computation fails at this very index; the loop above has shown that
    // it does not fail earlier.
    EXPECT_EQ(Literal(in, profile, failing, unused), got.error) << "point " << failing;
  }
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

}  // namespace
