// The Compute's term sum, run in pieces on several threads with the
// eigenvalues kept between Computes, against the literal term-by-term loop
// in this process: the same bits of all four sums, or the same error.

#include "main_window/term_sum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "literal/literal.h"
#include "literal/literal_compute.h"
#include "main_window/compute.h"
#include "main_window/convergence.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "tests/engine/reference.h"
#include "tests/support/run_here.h"
#include "texts/texts.h"

namespace {

using main_window::EigenpairCache;
using main_window::SeriesPoint;

// NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are what is compared
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string Describe(const SeriesPoint& p) {
  char text[256];
  std::snprintf(text, sizeof text,
                "%s L=%.17g h=%.17g x=%.17g t=%.17g b=%.17g D=%.17g A0=%.17g N=%d",
                p.finiteH ? "finite" : "infinite", p.L, p.h, p.x, p.t, p.b, p.D, p.A0, p.N);
  return text;
}

// The four sums, or the message of the error that stopped them.
struct Outcome {
  literal::Sums sums{};
  std::string error;
};

Outcome Literal(const SeriesPoint& p) {
  Outcome o;
  try {
    o.sums = literal::SumAtPoint(p.finiteH, p.L, p.h, p.x, p.t, p.b, p.D, p.A0, p.N);
  } catch (const std::exception& e) {
    o.error = e.what();
  }
  fpu::ClearFloatErrors();
  return o;
}

Outcome Project(const SeriesPoint& p, EigenpairCache& cache) {
  Outcome o;
  test_support::RunHere here;
  try {
    // The command's start values come first, as in the literal loop.
    const literal::Sums start = literal::StartValues(p.t, p.b, p.A0);
    engine::PointResult sums{start.n, start.dndx, start.dndt, start.d2ndx2};
    EXPECT_TRUE(main_window::SumTerms(p, sums, here, cache));
    o.sums = {sums.n, sums.dndx, sums.dndt, sums.d2ndx2};
  } catch (const std::exception& e) {
    o.error = e.what();
  }
  fpu::ClearFloatErrors();
  return o;
}

void ExpectSame(const Outcome& project, const Outcome& reference, const std::string& what) {
  EXPECT_EQ(project.error, reference.error) << what;
  if (!reference.error.empty()) return;
  EXPECT_TRUE(SameBits(project.sums.n, reference.sums.n) &&
              SameBits(project.sums.dndx, reference.sums.dndx) &&
              SameBits(project.sums.dndt, reference.sums.dndt) &&
              SameBits(project.sums.d2ndx2, reference.sums.d2ndx2))
      << what << ": n " << project.sums.n << " vs " << reference.sums.n << ", dn/dx "
      << project.sums.dndx << " vs " << reference.sums.dndx;
}

// The sums at points whose values are known: independent high-precision
// partial sums, closed forms, and the errors of the series.
engine::PointResult Sum(bool finiteH, double L, double h, double x, double t, double b, double D,
                        double A0, int N) {
  engine::PointResult sums = engine::StartValues(t, b, A0);
  test_support::RunHere here;
  EigenpairCache cache;
  main_window::SumTerms({finiteH, L, h, x, t, b, D, A0, N}, sums, here, cache);
  return sums;
}

engine::PointResult InfiniteH(double L, double x, double t, double b, double D, double A0, int N) {
  return Sum(false, L, 0, x, t, b, D, A0, N);
}

engine::PointResult FiniteH(double L, double h, double x, double t, double b, double D, double A0,
                            int N) {
  return Sum(true, L, h, x, t, b, D, A0, N);
}

std::string ErrorOf(double L, double x, double t, double b, double D, double A0, int N) {
  fpu::ClearFloatErrors();
  try {
    InfiniteH(L, x, t, b, D, A0, N);
  } catch (const fpu::FloatError& e) {
    fpu::ClearFloatErrors();
    return e.what();
  }
  return "";
}

TEST(KnownSums, PartialSumsAgreeWithTheReference) {
  for (const auto& r : reference::PartialSums) {
    const engine::PointResult p =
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

TEST(KnownSums, ClosedFormsOfTheSum) {
  const double Eb = std::exp(-0.3 * 2.0);
  // No terms: the start values.
  engine::PointResult p = InfiniteH(1, 0.5, 2.0, 0.3, 1, 2, 0);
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

TEST(KnownSums, AtTheInfiniteHBoundaryTheSumIsTheBoundaryValue) {
  for (int N : {1, 10, 1000}) {
    EXPECT_NEAR(InfiniteH(1, 1.0, 0.1, 1, 1, 1, N).n, std::exp(-0.1), 1e-15) << N;
  }
}

TEST(KnownSums, Failures) {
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

class TermSum : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    parallel::SetThreadCount(GetParam());
    fpu::ClearFloatErrors();
  }
  void TearDown() override {
    parallel::SetThreadCount(parallel::AvailableCores());
    fpu::ClearFloatErrors();
  }
};

struct Case {
  const char* name;
  SeriesPoint point;
};

// x = L is the boundary the command clamps to; the sums themselves do not
// clamp. Errors early (the first term) and late (a term far into the sum,
// and an addition that overflows).
const Case Cases[] = {
    {"infinite_inside", {false, 1, 0, 0.5, 0.1, 1, 1, 1, 100000}},
    {"infinite_boundary", {false, 1, 0, 1, 0.1, 1, 1, 1, 100000}},
    {"infinite_x_zero", {false, 2.5, 0, 0, 0.3, 0.7, 1.3, 2, 5000}},
    {"infinite_t_zero", {false, 1, 0, 0.5, 0, 1, 1, 1, 3000}},
    {"infinite_b_zero", {false, 1, 0, 0.5, 0.1, 0, 1, 1, 3000}},
    {"infinite_no_terms", {false, 1, 0, 0.5, 0.1, 1, 1, 1, 0}},
    {"finite_inside", {true, 1, 1, 0.5, 0.1, 1, 1, 1, 10000}},
    {"finite_boundary", {true, 1, 1, 1, 0.1, 1, 1, 1, 10000}},
    {"finite_h_small", {true, 1, 1e-3, 0.5, 0.1, 1, 1, 1, 3000}},
    {"finite_h_large", {true, 1, 1e3, 0.25, 0.1, 1, 1, 1, 3000}},
    {"finite_thick_layer", {true, 40, 0.2, 13, 3, 0.5, 2, 1, 2000}},
    {"finite_t_zero", {true, 1, 1, 0.5, 0, 1, 1, 1, 1000}},
    {"finite_b_zero", {true, 1, 1, 0.5, 0.1, 0, 1, 1, 1000}},
    {"finite_open_limit", {true, 1, 1e-8, 0.5, 0.1, 1, 1, 1, 3000}},
    {"error_L_zero", {false, 0, 0, 0, 0.1, 1, 1, 1, 10}},
    {"error_L_zero_finite", {true, 0, 1, 0, 0.1, 1, 1, 1, 10}},
    {"error_h_zero", {true, 1, 0, 0.5, 0.1, 1, 1, 1, 10}},
    {"error_b_and_D_zero", {false, 1, 0, 0.5, 0.1, 0, 0, 1, 10}},
    {"error_D_W_W_equal_to_b", {false, 1.5707963267948966, 0, 0.5, 0.1, 1, 1, 1, 10}},
    // With D < 0 (a pasted text) exp(-D·W·W·t) grows with K until a term
    // no longer fits a double.
    {"error_late_term_infinite", {false, 1, 0, 0.5, 1e-9, 1, -1, 1, 300000}},
    {"error_late_term_finite", {true, 1, 1, 0.5, 2e-6, 1, -1, 1, 20000}},
    // The concentration sum itself leaves the double range.
    {"error_sum_overflows", {false, 1, 0, 0.2, 0.1, -3, 1, 1.7e308, 1000}},
};

TEST_P(TermSum, TableMatchesTheLiteralLoop) {
  for (const Case& c : Cases) {
    EigenpairCache cache;
    ExpectSame(Project(c.point, cache), Literal(c.point), c.name);
    // Again with the eigenvalues kept: only x and t changed.
    SeriesPoint again = c.point;
    again.x = c.point.x * 0.75;
    again.t = c.point.t + 0.01;
    ExpectSame(Project(again, cache), Literal(again), std::string(c.name) + " again");
  }
}

TEST_P(TermSum, SeededRandomPointsMatchTheLiteralLoop) {
  std::mt19937_64 random(0x5eed + GetParam());
  const auto uniform = [&random](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(random);
  };
  const auto logUniform = [&](double lo, double hi) {
    return std::exp(uniform(std::log(lo), std::log(hi)));
  };
  EigenpairCache cache;
  for (int i = 0; i < 150; ++i) {
    SeriesPoint p;
    p.finiteH = random() % 2 == 0;
    // Often the L and h of the point before, so that the kept pairs serve.
    if (i == 0 || random() % 3 != 0) {
      p.L = logUniform(1e-2, 1e2);
      p.h = logUniform(1e-3, 1e3);
    } else {
      p.L = cache.Known() > 0 ? p.L : logUniform(1e-2, 1e2);
    }
    p.x = std::min(uniform(0, 1.2) * p.L, p.L);
    p.t = random() % 10 == 0 ? 0 : logUniform(1e-4, 3);
    p.b = random() % 10 == 0 ? 0 : uniform(0, 5);
    p.D = logUniform(1e-2, 10);
    p.A0 = logUniform(1e-1, 10);
    p.N = static_cast<std::int32_t>(random() % (p.finiteH ? 800 : 20000));
    ExpectSame(Project(p, cache), Literal(p), Describe(p));
  }
}

// The terms of the largest N are those of the literal loop (2K - 1 does
// not wrap), and the kept pairs stay within the cache's capacity.
TEST_P(TermSum, TheLastTermsOfTheLargestN) {
  const SeriesPoint p{false, 1, 0, 0.5, 0.1, 1, 1, 1, std::numeric_limits<std::int32_t>::max()};
  const fpu::ext Eb = engine::DecayFactor(p.t, p.b);
  for (std::int64_t K = std::int64_t{p.N} - 20; K <= p.N; ++K) {
    const auto k = static_cast<std::int32_t>(K);
    const engine::Eigenpair pair = engine::ComputePair(p.finiteH, k, p.L, p.h);
    const engine::TermValues term =
        engine::SeriesTerm(pair.W, pair.a, p.x, p.t, p.b, p.D, p.A0, Eb);
    const double W = literal::EigenvalueInfiniteH(k, p.L);
    const literal::Terms reference =
        literal::SeriesTerm(W, literal::CoefficientGeneral(W, p.L), p.x, p.t, p.b, p.D, p.A0);
    EXPECT_TRUE(SameBits(term.v, reference.v) && SameBits(term.dvdx, reference.dvdx) &&
                SameBits(term.dvdt, reference.dvdt) && SameBits(term.d2vdx2, reference.d2vdx2))
        << K;
  }
  EigenpairCache cache;
  cache.Prepare(p.finiteH, p.L, p.h, p.N);
  EXPECT_LE(cache.Slots(), EigenpairCache::Capacity);
}

// The marks the sum takes on its way are the literal loop's terms and
// partial sums after those terms, bit for bit: at its start, inside a
// piece, at its end and at N/2 (the Compute's measure of convergence).
TEST_P(TermSum, MarksAreTheLiteralPartialSums) {
  const auto same = [](const literal::Sums& a, const engine::PointResult& b) {
    return SameBits(a.n, b.n) && SameBits(a.dndx, b.dndx) && SameBits(a.dndt, b.dndt) &&
           SameBits(a.d2ndx2, b.d2ndx2);
  };
  for (const Case& c : Cases) {
    const SeriesPoint& p = c.point;
    if (p.N < 1 || !Literal(p).error.empty()) continue;
    std::vector<std::int64_t> at{1, 2, 3, 17, p.N / 2, p.N - 1, p.N};
    at.erase(
        std::remove_if(at.begin(), at.end(), [&p](std::int64_t K) { return K < 1 || K > p.N; }),
        at.end());
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    const std::vector<literal::TermRow> reference =
        literal::TermRows(p.finiteH, p.L, p.h, p.x, p.t, p.b, p.D, p.A0, at);
    EigenpairCache cache;
    test_support::RunHere here;
    engine::PointResult sums = engine::StartValues(p.t, p.b, p.A0);
    std::vector<main_window::TermMark> marks;
    ASSERT_TRUE(main_window::SumTerms(p, sums, here, cache, at, &marks));
    ASSERT_EQ(marks.size(), reference.size()) << c.name;
    for (std::size_t k = 0; k < marks.size(); ++k) {
      EXPECT_EQ(marks[k].K, reference[k].K) << c.name;
      EXPECT_TRUE(SameBits(marks[k].term.v, reference[k].term.v) &&
                  same(reference[k].sums, marks[k].sums))
          << c.name << " K = " << marks[k].K;
    }
  }
}

// The rows of the convergence table: every K up to 20, then about ten a
// decade, rounded, and N itself last; within the 32 bits of N.
TEST(ConvergenceRows, EveryTermThenTenADecadeThenN) {
  using main_window::ConvergenceRows;
  using Rows = std::vector<std::int64_t>;
  EXPECT_EQ(ConvergenceRows(0), Rows{});
  EXPECT_EQ(ConvergenceRows(-5), Rows{});
  EXPECT_EQ(ConvergenceRows(3), (Rows{1, 2, 3}));
  Rows twenty;
  for (std::int64_t K = 1; K <= 20; ++K) twenty.push_back(K);
  EXPECT_EQ(ConvergenceRows(20), twenty);
  Rows hundred = twenty;
  hundred.insert(hundred.end(), {25, 32, 40, 50, 63, 79, 100});
  EXPECT_EQ(ConvergenceRows(100), hundred);
  hundred.back() = 90;
  EXPECT_EQ(ConvergenceRows(90), hundred);
  const Rows largest = ConvergenceRows(std::numeric_limits<std::int32_t>::max());
  EXPECT_TRUE(std::is_sorted(largest.begin(), largest.end()) &&
              std::adjacent_find(largest.begin(), largest.end()) == largest.end());
  EXPECT_EQ(largest.back(), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(largest[largest.size() - 2], 1995262315);
  // 10^1.4 … 10^9.3 beyond the twenty.
  EXPECT_EQ(largest.size(), 20u + 80u + 1u);
}

// Cancels from another thread once the sum has begun.
class CancelSoon final : public parallel::JobRunner {
 public:
  bool Run(const std::function<void(parallel::JobState&)>& job,
           parallel::JobState& control) override {
    std::thread canceller([&control] {
      while (control.Done() == 0) std::this_thread::yield();
      control.Cancel();
    });
    job(control);
    canceller.join();
    return !control.Cancelled();
  }
};

TEST_P(TermSum, CancellingEndsAHugeSum) {
  const SeriesPoint p{true, 1, 1, 0.5, 0.1, 1, 1, 1, std::numeric_limits<std::int32_t>::max()};
  engine::PointResult sums{1, 0, -1, 0};
  CancelSoon runner;
  EigenpairCache cache;
  EXPECT_FALSE(main_window::SumTerms(p, sums, runner, cache));
  // The pairs of the terms added are kept, and serve the next Compute.
  EXPECT_GT(cache.Known(), 0);
  SeriesPoint small = p;
  small.N = static_cast<std::int32_t>(std::min<std::int64_t>(cache.Known(), 3000));
  ExpectSame(Project(small, cache), Literal(small), "after the cancel");
}

// The command's texts from the literal sums at x clamped to L.
class Form final : public fields::FieldSet {
 public:
  std::map<fields::Control, std::string> texts;
  std::string Text(fields::Control c) const override { return texts.at(c); }
  void SetText(fields::Control c, const std::string& s) override { texts[c] = s; }
  void SetNote(fields::Control c, const std::string& s) override { notes[c] = s; }
  std::map<fields::Control, std::string> notes;
};

// The Compute's texts on every number of threads are the literal Compute's,
// the notes of its labels too (the measure of convergence, what the check is).
TEST_P(TermSum, CommandTextsMatchTheLiteralLoop) {
  using fields::Control;
  for (const bool finiteH : {false, true}) {
    for (const char* x : {"0.3", "2", "2.5"}) {
      const literal::FieldTexts typed{"2", "0.7", "1.5", "0.8", "3", x, "0.2", "2000"};
      Form form;
      for (std::size_t k = 0; k < typed.size(); ++k) form.texts[static_cast<Control>(k)] = typed[k];
      test_support::RunHere here;
      EigenpairCache cache;
      finiteH ? main_window::EvaluateFiniteH(form, here, cache)
              : main_window::EvaluateInfiniteH(form, here, cache);
      const literal::ComputeResult literal = literal::Compute(typed, finiteH);
      EXPECT_EQ(form.texts[Control::Label10], literal.label10) << finiteH << " x = " << x;
      EXPECT_EQ(form.texts[Control::Label11], literal.label11) << finiteH << " x = " << x;
      EXPECT_EQ(form.texts[Control::Edit6], literal.edit6) << finiteH << " x = " << x;
      EXPECT_EQ(form.notes[Control::Label10], literal.note10) << finiteH << " x = " << x;
      EXPECT_EQ(form.notes[Control::Label11], literal.note11) << finiteH << " x = " << x;
    }
  }
  // No term, one term (N/2 is none), two.
  for (const char* N : {"0", "1", "2"}) {
    const literal::FieldTexts typed{"2", "0.7", "1.5", "0.8", "3", "0.3", "0.2", N};
    Form form;
    for (std::size_t k = 0; k < typed.size(); ++k) form.texts[static_cast<Control>(k)] = typed[k];
    test_support::RunHere here;
    EigenpairCache cache;
    main_window::EvaluateInfiniteH(form, here, cache);
    EXPECT_EQ(form.notes[Control::Label10], literal::Compute(typed, false).note10) << N;
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, TermSum, ::testing::Values(1, 2, 5));

}  // namespace
