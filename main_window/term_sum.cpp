#include "main_window/term_sum.h"

#include <algorithm>
#include <cstring>

namespace main_window {
namespace {

using engine::Eigenpair;

// The eigenpairs are kept for the same inputs bit for bit: -0.0 is not 0.0, a NaN is itself.
// NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are what is compared
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// About how long a term takes on one core: an eigenvalue search costs more
// than the rest of the term.
double TermMicroseconds(bool searching) { return searching ? 1.5 : 0.2; }

}  // namespace

EigenpairCache::EigenpairCache(std::int32_t N) {
  Prepare(false, 0, 0, N);
  std::fill(pairs_.get(), pairs_.get() + slots_, Eigenpair{0, 0});
}

void EigenpairCache::Prepare(bool finiteH, double L, double h, std::int32_t N) {
  const bool same = finiteH == finiteH_ && SameBits(L, L_) && (!finiteH || SameBits(h, h_));
  if (!same) {
    finiteH_ = finiteH;
    L_ = L;
    h_ = h;
    known_ = 0;
  }
  const std::int64_t wanted = std::min<std::int64_t>(std::max<std::int32_t>(N, 0), Capacity);
  if (slots_ < wanted) {
    std::unique_ptr<Eigenpair[]> larger(new Eigenpair[static_cast<std::size_t>(wanted)]);
    std::copy(pairs_.get(), pairs_.get() + known_, larger.get());
    pairs_ = std::move(larger);
    slots_ = wanted;
  }
}

bool SumTerms(const SeriesPoint& point, engine::PointResult& sums, parallel::JobRunner& runner,
              EigenpairCache& cache, const std::vector<std::int64_t>& markAt,
              std::vector<TermMark>* marks) {
  constexpr std::int64_t first = 1;
  const std::int64_t last = std::int64_t{point.N} + 1;
  if (first >= last) return true;
  cache.Prepare(point.finiteH, point.L, point.h, point.N);
  const std::int64_t known = cache.Known();
  const std::int64_t writable = cache.Slots();
  Eigenpair* const pairs = cache.Data();
  const SeriesPoint p = point;
  const fpu::ext Eb = engine::DecayFactor(p.t, p.b);

  // The pair of term K from the cache, or computed (and kept when there is
  // room for it), then its four values.
  const auto term = [=](auto store, std::int64_t K) {
    using S = decltype(store);
    Eigenpair pair;
    if (K <= known) {
      pair = pairs[K - 1];
    } else {
      pair = engine::ComputePair<S>(p.finiteH, static_cast<std::int32_t>(K), p.L, p.h);
      if (K <= writable) pairs[K - 1] = pair;
    }
    return engine::SeriesTerm<S>(pair.W, pair.a, p.x, p.t, p.b, p.D, p.A0, Eb);
  };

  std::int64_t added = first - 1;
  // The pairs of every term added are known, whatever ends the sum.
  struct KeepPairs {
    EigenpairCache& cache;
    const std::int64_t& added;
    ~KeepPairs() { cache.SetKnown(std::max(cache.Known(), std::min(added, cache.Slots()))); }
  } keep{cache, added};

  // The next of `markAt` the sum has yet to pass.
  std::size_t nextMark = 0;
  struct Block {
    engine::PointResult sums;
    std::vector<TermMark> marks;
  };
  const auto combine = [&](const parallel::Results<engine::TermValues>& terms) {
    Block block = parallel::Replayed([&](auto store) {
      Block b{sums, {}};
      std::size_t next = nextMark;
      std::int64_t K = terms.First();
      for (const engine::TermValues& t : terms) {
        engine::AddTerm<decltype(store)>(b.sums, t);
        if (next < markAt.size() && markAt[next] == K) {
          b.marks.push_back({K, t, b.sums});
          ++next;
        }
        ++K;
      }
      return b;
    });
    sums = block.sums;
    nextMark += block.marks.size();
    if (marks) marks->insert(marks->end(), block.marks.begin(), block.marks.end());
    added = terms.First() + static_cast<std::int64_t>(terms.size()) - 1;
  };
  parallel::JobState state(last - first);
  return runner.Run(
      [&](parallel::JobState& watched) {
        parallel::InOrder(
            first, last,
            parallel::PieceSize(last - first, TermMicroseconds(p.finiteH && known < p.N)), term,
            combine, &watched);
      },
      state);
}

}  // namespace main_window
