// Work in pieces on the pool, against the sequential loop it stands for:
// the items combined in order, and the error of the first failing one,
// however many threads share them and wherever the pieces begin.

#include "platform/parallel/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/numerics/fpu.h"

namespace {

using fpu::ext;
using Range = std::pair<std::int64_t, std::int64_t>;

volatile long double zero = 0.0L;
volatile double sink;

// A sum whose bits depend on the order of its additions.
double OrderedSum(std::int64_t first, std::int64_t last) {
  double s = 0;
  for (std::int64_t i = first; i < last; ++i) s = fpu::Store(ext(s) + 1.0L / (ext(i) * 0.7L + 1));
  return s;
}

class Parallel : public ::testing::TestWithParam<int> {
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

// The index itself, as every store policy gives it.
const auto Index = [](auto, std::int64_t i) { return i; };

TEST_P(Parallel, CombinesEveryItemInOrder) {
  const std::int64_t first = 3, last = 10000;
  for (const std::int64_t pieceSize : {1, 7, 1000, 20000}) {
    std::vector<Range> combined;
    double s = 0;
    const bool done = parallel::InOrder(
        first, last, pieceSize,
        [](auto store, std::int64_t i) { return decltype(store)::Put(1.0L / (ext(i) * 0.7L + 1)); },
        [&](const parallel::Results<double>& inverses) {
          combined.emplace_back(inverses.First(), inverses.First() + std::int64_t(inverses.size()));
          for (double v : inverses) s = fpu::Store(ext(s) + v);
        });
    EXPECT_TRUE(done);
    EXPECT_EQ(s, OrderedSum(first, last)) << "piece size " << pieceSize;
    ASSERT_FALSE(combined.empty());
    EXPECT_EQ(combined.front().first, first);
    EXPECT_EQ(combined.back().second, last);
    for (std::size_t k = 1; k < combined.size(); ++k) {
      EXPECT_EQ(combined[k].first, combined[k - 1].second);
      EXPECT_LE(combined[k].second - combined[k].first, pieceSize);
    }
  }
}

TEST_P(Parallel, EmptyRangeRunsNothing) {
  int calls = 0;
  EXPECT_TRUE(
      parallel::InOrder(5, 5, 10, Index, [&](const parallel::Results<std::int64_t>&) { ++calls; }));
  EXPECT_EQ(calls, 0);
}

// Item i is i. A failing item overflows the double it stores, which raises
// the overflow flag, or throws where the store is checked; a spurious one
// raises the flag in its unchecked form only; a throwing one throws
// whatever its store.
struct Items {
  std::set<std::int64_t> failing;
  std::set<std::int64_t> spurious;
  std::set<std::int64_t> throwing;

  template <class Store>
  std::int64_t operator()(Store, std::int64_t i) const {
    volatile ext huge = 1e300L;
    if (throwing.count(i)) throw std::runtime_error("item " + std::to_string(i));
    if (failing.count(i)) return static_cast<std::int64_t>(Store::Put(huge * huge));
    if (std::is_same_v<Store, fpu::Unchecked> && spurious.count(i)) {
      volatile double overflowed = Store::Put(huge * huge);
      (void)overflowed;
    }
    return i;
  }
};

struct Outcome {
  std::vector<std::int64_t> used;
  std::optional<std::string> error;
};

constexpr std::int64_t PieceSize = 37;

Outcome Collect(std::int64_t count, const Items& items) {
  Outcome outcome;
  try {
    parallel::InOrder(0, count, PieceSize, items,
                      [&](const parallel::Results<std::int64_t>& results) {
                        for (const std::int64_t i : results) outcome.used.push_back(i);
                      });
  } catch (const std::exception& e) {
    outcome.error = e.what();
  }
  fpu::ClearFloatErrors();
  return outcome;
}

std::vector<std::int64_t> UpTo(std::int64_t end) {
  std::vector<std::int64_t> items;
  for (std::int64_t i = 0; i < end; ++i) items.push_back(i);
  return items;
}

TEST_P(Parallel, StopsAtTheFirstFailingItem) {
  const std::int64_t p = PieceSize;
  const std::set<std::int64_t> cases[] = {
      {0}, {1}, {p - 1}, {p}, {p + 1, p + 2}, {3 * p + 2, p + 5}, {999}, {1000}, {0, 1000}};
  for (const std::set<std::int64_t>& failing : cases) {
    const Outcome outcome = Collect(1001, {failing, {}, {}});
    EXPECT_EQ(outcome.used, UpTo(*failing.begin())) << "first failing " << *failing.begin();
    EXPECT_EQ(outcome.error, std::optional<std::string>("Floating point overflow"))
        << "first failing " << *failing.begin();
  }
}

// A flag that the checked item does not raise again loses no item.
TEST_P(Parallel, SpuriousFlagLosesNoItem) {
  const std::int64_t p = PieceSize;
  const std::set<std::int64_t> cases[] = {{0}, {p - 1}, {p}, {p + 3, p + 4, 2 * p}, {1000}};
  for (const std::set<std::int64_t>& spurious : cases) {
    const Outcome outcome = Collect(1001, {{}, spurious, {}});
    EXPECT_EQ(outcome.used, UpTo(1001)) << "first spurious " << *spurious.begin();
    EXPECT_FALSE(outcome.error) << "first spurious " << *spurious.begin();
  }
  const Outcome both = Collect(1001, {{p + 2}, {p + 1}, {}});
  EXPECT_EQ(both.used, UpTo(p + 2));
  EXPECT_EQ(both.error, std::optional<std::string>("Floating point overflow"));
}

// The first error in the order of the items wins over one met earlier in
// time, and over one that a later item throws.
TEST_P(Parallel, TheFirstErrorInOrderWins) {
  const std::int64_t p = PieceSize;
  const Outcome thrown = Collect(1001, {{4 * p + 1}, {}, {2 * p + 3, 5}});
  EXPECT_EQ(thrown.used, UpTo(5));
  EXPECT_EQ(thrown.error, std::optional<std::string>("item 5"));
  const Outcome flagged = Collect(1001, {{3 * p}, {}, {3 * p + 1, 9 * p}});
  EXPECT_EQ(flagged.used, UpTo(3 * p));
  EXPECT_EQ(flagged.error, std::optional<std::string>("Floating point overflow"));
}

TEST_P(Parallel, NothingRunsOnAfterAnError) {
  std::atomic<int> running{0};
  try {
    parallel::InOrder(
        0, 12, 1,
        [&running](auto, std::int64_t i) {
          ++running;
          // Item 3 fails late, item 5 at once.
          if (i == 3) std::this_thread::sleep_for(std::chrono::milliseconds(50));
          --running;
          if (i == 3 || i == 5) throw std::runtime_error("item " + std::to_string(i));
          return i;
        },
        [](const parallel::Results<std::int64_t>&) {});
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "item 3");
  }
  // The items may refer to the caller's data: nothing runs on after the return.
  EXPECT_EQ(running.load(), 0);
}

TEST_P(Parallel, AnErrorInCombineStopsThere) {
  std::vector<std::int64_t> combined;
  EXPECT_THROW(parallel::InOrder(0, 100, 10, Index,
                                 [&](const parallel::Results<std::int64_t>& items) {
                                   combined.push_back(items.First());
                                   if (items.First() == 20) fpu::Store(1.0L / zero);
                                 }),
               fpu::FloatError);
  EXPECT_EQ(combined, (std::vector<std::int64_t>{0, 10, 20}));
}

TEST_P(Parallel, CancelStopsBeforeTheNextPiece) {
  parallel::JobState state(100);
  std::vector<std::int64_t> combined;
  const bool done = parallel::InOrder(
      0, 100, 10, Index,
      [&](const parallel::Results<std::int64_t>& items) {
        combined.push_back(items.First());
        if (items.First() == 30) state.Cancel();
      },
      &state);
  EXPECT_FALSE(done);
  EXPECT_EQ(combined, (std::vector<std::int64_t>{0, 10, 20, 30}));
  EXPECT_EQ(state.Done(), 40);
}

TEST_P(Parallel, EachPieceHasFlagsOfItsOwn) {
  // An error flag pending on the calling thread is not seen by the pieces,
  // nor cleared by them, and theirs do not reach it.
  sink = fpu::Unchecked::Put(1.0L / zero);
  std::atomic<int> sawFlags{0};
  std::int64_t combined = 0;
  parallel::InOrder(
      0, 64, 1,
      [&sawFlags](auto, std::int64_t i) {
        if (fpu::PendingErrors()) ++sawFlags;
        return i;
      },
      [&combined](const parallel::Results<std::int64_t>& items) {
        combined += std::int64_t(items.size());
      });
  EXPECT_EQ(sawFlags.load(), 0);
  EXPECT_EQ(combined, 64);
  try {
    fpu::RaisePending();
    ADD_FAILURE() << "the caller's flag was cleared";
  } catch (const fpu::FloatError& e) {
    EXPECT_EQ(std::string(e.what()), "Floating point division by zero");
  }
}

TEST_P(Parallel, StartJobRunsElsewhereAndCarriesTheOutcome) {
  const auto caller = std::this_thread::get_id();
  bool elsewhere = false;
  auto job = parallel::StartJob(
      [caller, &elsewhere] { elsewhere = std::this_thread::get_id() != caller; });
  job->Finish();
  EXPECT_TRUE(elsewhere);
  EXPECT_TRUE(job->Ended());

  auto failing = parallel::StartJob([] { throw std::runtime_error("job"); });
  EXPECT_THROW(failing->Finish(), std::runtime_error);
}

INSTANTIATE_TEST_SUITE_P(Threads, Parallel, ::testing::Values(1, 2, 3, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "_threads";
                         });

TEST(Replayed, ChecksOnlyWhenAFlagWasRaised) {
  fpu::ClearFloatErrors();
  int runs = 0;
  // Through a volatile, so that the division is made where it is written.
  static volatile double divisor;
  const auto divide = [&runs](double by) {
    divisor = by;
    return [&runs](auto store) {
      ++runs;
      return decltype(store)::Put(1.0L / divisor);
    };
  };
  EXPECT_EQ(parallel::Replayed(divide(4)), 0.25);
  EXPECT_EQ(runs, 1);
  runs = 0;
  EXPECT_THROW(parallel::Replayed(divide(0)), fpu::FloatError);
  EXPECT_EQ(runs, 2);
  // A flag already up: straight to the checked run, which throws at once.
  sink = fpu::Unchecked::Put(1.0L / zero);
  runs = 0;
  EXPECT_THROW(parallel::Replayed(divide(4)), fpu::FloatError);
  EXPECT_EQ(runs, 1);
  fpu::ClearFloatErrors();
}

TEST(PieceSize, SharesTheItemsWithinItsBounds) {
  for (const int threads : {1, 2, 16}) {
    parallel::SetThreadCount(threads);
    for (const double cost : {0.1, 1.0, 45.0, 5000.0}) {
      for (const std::int64_t count :
           {std::int64_t{1}, std::int64_t{500}, std::int64_t{100000}, std::int64_t{1} << 31}) {
        const std::int64_t size = parallel::PieceSize(count, cost);
        const std::int64_t pieces = (count + size - 1) / size;
        SCOPED_TRACE(testing::Message() << threads << " threads, " << count << " items of " << cost
                                        << " us: " << size << " each");
        ASSERT_GE(size, 1);
        // Every thread gets work once there is enough of it ...
        if (static_cast<double>(count) * cost >= 1e4 * threads &&
            count >= std::int64_t{64} * threads) {
          EXPECT_GE(pieces, 8 * threads);
        }
        // ... none a piece too short to be worth handing over, unless the
        // items themselves are long ...
        if (pieces > 1) {
          EXPECT_GE(size * cost, std::min(50.0, cost));
        }
        // ... and none so long that its results pile up.
        EXPECT_LE(size * cost, std::max(10000.0, cost));
      }
    }
  }
  parallel::SetThreadCount(parallel::AvailableCores());
}

}  // namespace
