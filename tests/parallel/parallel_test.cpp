/*
 * Runs parallel::InOrder and parallel::StartJob with thread counts of 1, 2 and 7 and checks that
 * the outcome does not depend on scheduling. InOrder cuts a range into pieces; one callable
 * computes a value per piece, possibly several at once, and a second takes those values in range
 * order. The tests look at the pieces handed over, the error that comes out, cancelling and
 * floating-point error flags. The fixture resets the thread count and the flags around each test,
 * because both outlast it.
 */
#include "platform/parallel/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/numerics/fpu.h"

namespace {

using fpu::ext;
using Range = std::pair<std::int64_t, std::int64_t>;

// Volatile, so that divisions by it happen at run time and raise their flags instead of being
// folded by the compiler.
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

TEST_P(Parallel, CombinesEveryPieceInOrder) {
  const std::int64_t first = 3, last = 10000;
  // The range has 9997 elements: 7 leaves a remainder of 1 (1428 * 7 = 9996), and 20000 is larger
  // than the whole range.
  for (const std::int64_t pieceSize : {1, 7, 1000, 20000}) {
    std::vector<Range> combined;
    double s = 0;
    const bool done = parallel::InOrder(
        first, last, pieceSize,
        [](std::int64_t begin, std::int64_t end) {
          std::vector<double> inverse;
          for (std::int64_t i = begin; i < end; ++i)
            inverse.push_back(fpu::Store(1.0L / (ext(i) * 0.7L + 1)));
          return inverse;
        },
        [&](const std::vector<double>& inverse, std::int64_t begin, std::int64_t end) {
          // The vector and the sum are changed without a lock, which relies on combine calls never
          // overlapping.
          combined.emplace_back(begin, end);
          for (double v : inverse) s = fpu::Store(ext(s) + v);
        });
    EXPECT_TRUE(done);
    EXPECT_EQ(s, OrderedSum(first, last)) << "piece size " << pieceSize;
    // Must stop the test here, as front() and back() are undefined on an empty vector.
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
  // An empty range counts as completed, so the result is true although neither callable runs.
  EXPECT_TRUE(parallel::InOrder(
      5, 5, 10, [&](std::int64_t, std::int64_t) { return ++calls; },
      [&](int, std::int64_t, std::int64_t) { ++calls; }));
  EXPECT_EQ(calls, 0);
}

TEST_P(Parallel, TheFirstErrorInOrderWinsOverAnEarlierOneInTime) {
  std::vector<std::int64_t> combined;
  std::atomic<int> running{0};
  try {
    parallel::InOrder(
        0, 12, 1,
        [&running](std::int64_t begin, std::int64_t) {
          ++running;
          // Piece 3 fails late, piece 5 at once.
          if (begin == 3) std::this_thread::sleep_for(std::chrono::milliseconds(50));
          // Comes before the throw, so that failing pieces do not leave the count raised.
          --running;
          if (begin == 3 || begin == 5) throw std::runtime_error("piece " + std::to_string(begin));
          return begin;
        },
        [&](std::int64_t piece, std::int64_t, std::int64_t) { combined.push_back(piece); });
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "piece 3");
  }
  // Piece 4 succeeds but lies behind the failed piece 3, so its value must not be combined.
  EXPECT_EQ(combined, (std::vector<std::int64_t>{0, 1, 2}));
  // The work may refer to the caller's data: nothing runs on after the return.
  EXPECT_EQ(running.load(), 0);
}

TEST_P(Parallel, AnErrorInCombineStopsThere) {
  std::vector<std::int64_t> combined;
  EXPECT_THROW(parallel::InOrder(
                   0, 100, 10, [](std::int64_t begin, std::int64_t) { return begin; },
                   [&](std::int64_t piece, std::int64_t, std::int64_t) {
                     combined.push_back(piece);
                     // The piece is recorded before the division throws, so 20 is still in the
                     // expected list.
                     if (piece == 20) fpu::Store(1.0L / zero);
                   }),
               fpu::FloatError);
  EXPECT_EQ(combined, (std::vector<std::int64_t>{0, 10, 20}));
}

TEST_P(Parallel, CancelStopsBeforeTheNextPiece) {
  parallel::Control control(100);
  std::vector<std::int64_t> combined;
  const bool done = parallel::InOrder(
      0, 100, 10, [](std::int64_t begin, std::int64_t) { return begin; },
      [&](std::int64_t piece, std::int64_t, std::int64_t) {
        combined.push_back(piece);
        // Piece 30 is already recorded by now; later pieces may have been computed, but they must
        // not be combined.
        if (piece == 30) control.Cancel();
      },
      &control);
  EXPECT_FALSE(done);
  EXPECT_EQ(combined, (std::vector<std::int64_t>{0, 10, 20, 30}));
}

TEST_P(Parallel, EachPieceHasFlagsOfItsOwn) {
  // An error flag pending on the calling thread is not seen by the pieces,
  // nor cleared by them, and theirs do not reach it.
  sink = fpu::Unchecked::Put(1.0L / zero);
  std::atomic<int> sawFlags{0};
  parallel::InOrder(
      0, 64, 1,
      [&sawFlags](std::int64_t, std::int64_t) {
        // With 64 pieces on at most 7 threads, pieces share threads, so this also catches a flag
        // left by an earlier piece.
        if (fpu::PendingErrors()) ++sawFlags;
        // Each piece its own sink: the pieces run at once.
        volatile double raised = fpu::Unchecked::Put(zero / zero);
        (void)raised;
        return 0;
      },
      [](int, std::int64_t, std::int64_t) {});
  EXPECT_EQ(sawFlags.load(), 0);
  try {
    fpu::RaisePending();
    ADD_FAILURE() << "the caller's flag was cleared";
  } catch (const fpu::FloatError& e) {
    // The message tells the flags apart: the caller's 1/0 is a division by zero, the pieces' 0/0
    // an invalid operation.
    EXPECT_EQ(std::string(e.what()), "Floating point division by zero");
  }
}

TEST_P(Parallel, StartJobRunsElsewhereAndCarriesTheOutcome) {
  const auto caller = std::this_thread::get_id();
  auto job = parallel::StartJob([caller] { return std::this_thread::get_id() != caller; });
  EXPECT_TRUE(job->Take());
  EXPECT_TRUE(job->Ended());

  // The return type is spelled out because a lambda that only throws would deduce void.
  auto failing = parallel::StartJob([]() -> int { throw std::runtime_error("job"); });
  EXPECT_THROW(failing->Take(), std::runtime_error);
}

INSTANTIATE_TEST_SUITE_P(Threads, Parallel, ::testing::Values(1, 2, 7));

}  // namespace
