#pragma once

// The long part of a Compute: the N terms of the series at one point, run in
// pieces on every core and added to the sums in the order K = 1 ... N, so
// the sums are those of the term-by-term loop, bit for bit.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/eigenpairs.h"
#include "engine/series.h"
#include "platform/parallel/parallel.h"

namespace main_window {

struct SeriesPoint {
  bool finiteH;
  double L, h, x, t, b, D, A0;
  std::int32_t N;
};

// The eigenpairs (eigenvalues and coefficients) of the last Compute. They
// depend only on the mode, L and h (and the search's tolerance, which is
// fixed), so the next Compute with those unchanged does no search. Only the
// first Capacity terms are kept, whatever N is.
class EigenpairCache {
 public:
  static constexpr std::int64_t Capacity = std::int64_t{1} << 20;

  EigenpairCache() = default;
  // Room for `N` terms from the start, in memory already touched: the first
  // Compute does not wait for the system to supply it.
  explicit EigenpairCache(std::int32_t N);

  // Keeps what is known when the mode, L and h are those of the last time
  // (for infinite h, h does not count), forgets it otherwise, and makes
  // room for terms 1 ... min(N, Capacity).
  void Prepare(bool finiteH, double L, double h, std::int32_t N);

  // Pairs 1 ... Known() hold values; pairs up to Slots() may be written.
  std::int64_t Known() const { return known_; }
  std::int64_t Slots() const { return slots_; }
  engine::Eigenpair* Data() { return pairs_.get(); }
  void SetKnown(std::int64_t known) { known_ = known; }

 private:
  bool finiteH_ = false;
  double L_ = 0, h_ = 0;
  // Not filled in advance: the pieces that compute the pairs write them, in
  // parallel, and nothing reads beyond Known().
  std::unique_ptr<engine::Eigenpair[]> pairs_;
  std::int64_t slots_ = 0;
  std::int64_t known_ = 0;
};

// Term K's values and the sums once it is added: what a caller asked to
// see of the sum on its way (how far it is from converged).
struct TermMark {
  std::int64_t K;
  engine::TermValues term;
  engine::PointResult sums;
};

// Adds terms K = 1 ... N of the point to `sums`, watched by `runner`.
// Returns false when cancelled, the sums then partly added. Throws the error
// the term-by-term loop meets first. For each K of `markAt` (ascending,
// from 1) that the sum passes, its mark is added to `marks`: taken in the
// combine, which sees the terms in order, so that it costs no second sum.
bool SumTerms(const SeriesPoint& point, engine::PointResult& sums, parallel::JobRunner& runner,
              EigenpairCache& cache, const std::vector<std::int64_t>& markAt = {},
              std::vector<TermMark>* marks = nullptr);

}  // namespace main_window
