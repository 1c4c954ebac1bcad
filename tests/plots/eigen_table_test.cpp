// The table of eigenvalues and coefficients: formed in pieces on several
// threads, each row the literal eigenpair of the Compute with W·L and
// exp(-D·W·W·t), bit for bit, or the literal loop's first error after the
// same rows; and, for three Biot numbers h·L, the roots of β·tan β = h·L
// worked out independently at 40 digits.

#include "plots/eigen_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "literal/literal.h"
#include "platform/numerics/fpu.h"
#include "platform/parallel/parallel.h"

namespace {

// NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are what is compared
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Formed {
  std::vector<plots::EigenRow> rows;
  std::string error;
};

Formed Form(bool finiteH, const fields::Inputs& in, std::int64_t count) {
  Formed formed;
  fpu::ClearFloatErrors();
  try {
    plots::EigenRows(finiteH, in, count, [&formed](const parallel::Results<plots::EigenRow>& rows) {
      formed.rows.insert(formed.rows.end(), rows.begin(), rows.end());
    });
  } catch (const std::exception& e) {
    formed.error = e.what();
  }
  fpu::ClearFloatErrors();
  return formed;
}

Formed Literal(bool finiteH, const fields::Inputs& in, std::int64_t count) {
  Formed formed;
  fpu::ClearFloatErrors();
  try {
    for (std::int64_t K = 1; K <= count; ++K) {
      const literal::EigenRow e =
          literal::EigenRowAt(finiteH, static_cast<std::int32_t>(K), in.L, in.h, in.D, in.t);
      formed.rows.push_back({K, e.W, e.beta, e.a, e.decay});
    }
  } catch (const std::exception& e) {
    formed.error = e.what();
  }
  fpu::ClearFloatErrors();
  return formed;
}

class EigenTable : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { parallel::SetThreadCount(GetParam()); }
  void TearDown() override { parallel::SetThreadCount(parallel::AvailableCores()); }
};

struct Case {
  const char* name;
  bool finiteH;
  fields::Inputs in;  // L, h, b, D, A0, x, t, N
  std::int64_t count;
};

// Errors at the first row (L = 0, h = 0) and far into the table (a
// negative D: exp(-D·W·W·t) overflows once W is large enough).
const Case Cases[] = {
    {"infinite", false, {1, 0, 0, 1, 0, 0, 0.1, 0}, 3000},
    {"infinite, thick, slow", false, {40, 0, 0, 1e-3, 0, 0, 7, 0}, 3000},
    {"finite h = 1", true, {1, 1, 0, 1, 0, 0, 0.1, 0}, 2000},
    {"finite, small h", true, {2, 1e-4, 0, 0.5, 0, 0, 0.3, 0}, 1500},
    {"finite, large h", true, {0.5, 1e5, 0, 2, 0, 0, 1e-3, 0}, 1500},
    {"finite, t = 0", true, {1, 3, 0, 1, 0, 0, 0, 0}, 500},
    {"error L = 0", false, {0, 0, 0, 1, 0, 0, 0.1, 0}, 100},
    {"error h = 0", true, {1, 0, 0, 1, 0, 0, 0.1, 0}, 100},
    {"error late, infinite", false, {1, 0, 0, -1, 0, 0, 1e-3, 0}, 100000},
    {"error late, finite", true, {1, 1, 0, -1, 0, 0, 1e-2, 0}, 5000},
};

TEST_P(EigenTable, RowsAreTheLiteralEigenpairs) {
  for (const Case& c : Cases) {
    const Formed got = Form(c.finiteH, c.in, c.count);
    const Formed want = Literal(c.finiteH, c.in, c.count);
    EXPECT_EQ(got.error, want.error) << c.name;
    ASSERT_EQ(got.rows.size(), want.rows.size()) << c.name;
    for (std::size_t k = 0; k < got.rows.size(); ++k) {
      const plots::EigenRow& g = got.rows[k];
      const plots::EigenRow& w = want.rows[k];
      ASSERT_TRUE(g.K == w.K && SameBits(g.W, w.W) && SameBits(g.beta, w.beta) &&
                  SameBits(g.a, w.a) && SameBits(g.decay, w.decay))
          << c.name << " K = " << w.K << ": W " << g.W << " vs " << w.W;
    }
  }
}

// Roots β_K of β·tan β = c to 20 digits, computed independently at 40.
struct Root {
  double c;
  int k;
  long double beta;
};
constexpr Root Roots[] = {
    {0.1, 1, 0.31105284820029772597L}, {0.1, 2, 3.1730971766928694672L},
    {0.1, 3, 6.2990593598956460131L},  {0.1, 6, 15.714326801776345489L},
    {1, 1, 0.86033358901937976248L},   {1, 2, 3.4256184594817281465L},
    {1, 3, 6.4372981791719471204L},    {1, 6, 15.771284874815882047L},
    {10, 1, 1.4288700112140769799L},   {10, 2, 4.3058014131192233159L},
    {10, 3, 7.2281097716272489519L},   {10, 6, 16.259361225504154949L},
};

// β = W·L depends on h·L alone: the same roots for L = 1 and for L = 2
// with half the h, to the last bits of a double.
TEST_P(EigenTable, BetaIsTheRootOfTheBiotNumber) {
  for (const double L : {1.0, 2.0}) {
    for (const Root& r : Roots) {
      const fields::Inputs in{L, r.c / L, 0, 1, 0, 0, 0.1, 0};
      const Formed got = Form(true, in, r.k);
      ASSERT_EQ(got.error, "");
      const double beta = got.rows.back().beta;
      EXPECT_LE(std::fabs(beta - r.beta), 4 * std::ldexp(r.beta, -52))
          << "c = " << r.c << " k = " << r.k << " L = " << L << ": " << beta;
    }
  }
}

// For a large Biot number a_K is C_K of the one-term tables: it tends to
// the infinite-h coefficient (-1)^(K+1)·4/((2K - 1)·π).
TEST_P(EigenTable, CoefficientsTendToTheInfiniteH) {
  const Formed got = Form(true, {1, 1e9, 0, 1, 0, 0, 0.1, 0}, 5);
  ASSERT_EQ(got.error, "");
  for (const plots::EigenRow& row : got.rows) {
    const double sign = row.K % 2 == 1 ? 1 : -1;
    const double limit = sign * 4 / ((2 * static_cast<double>(row.K) - 1) * M_PI);
    EXPECT_NEAR(row.a, limit, 1e-8) << row.K;
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, EigenTable, ::testing::Values(1, 2, 7));

}  // namespace
