// The points of a curve handed over in order, with the error of the first
// failing one, however the threads share them.

#include "plots/plot_points.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/numerics/fpu.h"
#include "platform/parallel/parallel.h"

namespace {

// Point i is i. A failing point overflows the double it stores, which
// raises the overflow flag, or throws where the store is checked; a
// spurious one raises the flag in its unchecked form only.
struct Points {
  std::set<int> failing;
  std::set<int> spurious;

  template <class Store>
  double operator()(Store, int i) const {
    volatile fpu::ext huge = 1e300L;
    if (failing.count(i)) return Store::Put(huge * huge);
    if (std::is_same_v<Store, fpu::Unchecked> && spurious.count(i)) {
      volatile double overflowed = Store::Put(huge * huge);
      (void)overflowed;
    }
    return i;
  }
};

struct Outcome {
  std::vector<double> used;
  std::optional<std::string> error;
};

Outcome Collect(int last, const Points& points) {
  Outcome outcome;
  try {
    plots::ForEachPoint(last, points, [&](double p) { outcome.used.push_back(p); });
  } catch (const fpu::FloatError& e) {
    outcome.error = e.what();
  }
  fpu::ClearFloatErrors();
  return outcome;
}

std::vector<double> UpTo(int end) {
  std::vector<double> points;
  for (int i = 0; i < end; ++i) points.push_back(i);
  return points;
}

class ForEachPoint : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    threads_ = parallel::ThreadCount();
    parallel::SetThreadCount(GetParam());
    fpu::ClearFloatErrors();
  }
  void TearDown() override {
    parallel::SetThreadCount(threads_);
    fpu::ClearFloatErrors();
  }
  // The first point of the second piece of 1001 points.
  static int SecondPiece() {
    return static_cast<int>(plots::PieceSize(1001, plots::PointPiecesPerThread));
  }

 private:
  int threads_ = 1;
};

TEST_P(ForEachPoint, EveryPointInOrder) {
  for (int last : {0, 1, 7, 500, 1000}) {
    const Outcome outcome = Collect(last, {});
    EXPECT_EQ(outcome.used, UpTo(last + 1)) << "last " << last;
    EXPECT_FALSE(outcome.error) << "last " << last;
  }
}

TEST_P(ForEachPoint, StopsAtTheFirstFailingPoint) {
  const int p = SecondPiece();
  const std::set<int> cases[] = {{0},   {1},    {p - 1},  {p}, {p + 1, p + 2}, {3 * p + 2, p + 5},
                                 {999}, {1000}, {0, 1000}};
  for (const std::set<int>& failing : cases) {
    const Outcome outcome = Collect(1000, {failing, {}});
    EXPECT_EQ(outcome.used, UpTo(*failing.begin())) << "first failing " << *failing.begin();
    EXPECT_EQ(outcome.error, std::optional<std::string>("Floating point overflow"))
        << "first failing " << *failing.begin();
  }
}

// A flag that the checked point does not raise again loses no point.
TEST_P(ForEachPoint, SpuriousFlagLosesNoPoint) {
  const int p = SecondPiece();
  const std::set<int> cases[] = {{0}, {p - 1}, {p}, {p + 3, p + 4, 2 * p}, {1000}};
  for (const std::set<int>& spurious : cases) {
    const Outcome outcome = Collect(1000, {{}, spurious});
    EXPECT_EQ(outcome.used, UpTo(1001)) << "first spurious " << *spurious.begin();
    EXPECT_FALSE(outcome.error) << "first spurious " << *spurious.begin();
  }
  const Outcome both = Collect(1000, {{p + 2}, {p + 1}});
  EXPECT_EQ(both.used, UpTo(p + 2));
  EXPECT_EQ(both.error, std::optional<std::string>("Floating point overflow"));
}

INSTANTIATE_TEST_SUITE_P(Threads, ForEachPoint, ::testing::Values(1, 2, 3, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "_threads";
                         });

}  // namespace
