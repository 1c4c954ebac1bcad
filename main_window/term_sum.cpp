#include "main_window/term_sum.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "engine/eigenvalue.h"

namespace main_window {
namespace {

using fpu::ext;
using Pair = TermCache::Pair;

constexpr long double PointTolerance = 1e-17L;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The pair of term K, computed as the term-by-term loop computes it.
template <class S>
Pair PairOf(const SeriesPoint& p, std::int32_t K) {
  const double W = p.finiteH ? engine::FindEigenvalue(K, p.L, p.h, PointTolerance)
                             : engine::EigenvalueInfiniteH<S>(K, p.L);
  return {W, engine::CoefficientGeneral<S>(W, p.L)};
}

// The terms of one piece, and the error that stopped it after them.
struct TermPiece {
  std::vector<engine::TermValues> terms;
  std::exception_ptr error;
};

// What every piece reads; the cache's pairs up to `known` were computed
// before this Compute, those from there up to `writable` are written by the
// piece that computes them.
struct PieceInputs {
  SeriesPoint point;
  ext Eb;
  Pair* pairs;
  std::int64_t known;
  std::int64_t writable;
  const parallel::Control* control;
};

// A piece stops short once the sum is cancelled: it will not be combined.
constexpr std::int64_t TermsBetweenCancelChecks = 64;

// The pair of term K from the cache, or computed (and kept when there is
// room for it).
template <class S>
Pair PairAt(const PieceInputs& in, std::int64_t K) {
  if (K <= in.known) return in.pairs[K - 1];
  const Pair pair = PairOf<S>(in.point, static_cast<std::int32_t>(K));
  if (K <= in.writable) in.pairs[K - 1] = pair;
  return pair;
}

template <class S>
void AddPieceTerms(const PieceInputs& in, std::int64_t begin, std::int64_t end,
                   std::vector<engine::TermValues>& terms) {
  // Copies, so that the stores of the loop cannot make the compiler reload them.
  const SeriesPoint p = in.point;
  const ext Eb = in.Eb;
  const auto term = [&](const Pair& pair) {
    terms.push_back(engine::SeriesTerm<S>(pair.W, pair.a, p.x, p.t, p.b, p.D, p.A0, Eb));
  };
  for (std::int64_t K = begin; K < end; ++K) {
    if ((K - begin) % TermsBetweenCancelChecks == 0 && in.control->Cancelled()) return;
    term(PairAt<S>(in, K));
  }
}

// The piece is first computed without looking at the flags; only when one
// was raised (or a search threw) is it redone with every store checked,
// which stops at the exact term and store where the loop would stop.
TermPiece ComputePiece(const PieceInputs& in, std::int64_t begin, std::int64_t end) {
  TermPiece piece;
  piece.terms.reserve(static_cast<std::size_t>(end - begin));
  const std::exception_ptr thrown =
      parallel::Capture([&] { AddPieceTerms<fpu::Unchecked>(in, begin, end, piece.terms); });
  if (!thrown && !fpu::PendingErrors()) return piece;
  fpu::ClearFloatErrors();
  piece.terms.clear();
  piece.error =
      parallel::Capture([&] { AddPieceTerms<fpu::Checked>(in, begin, end, piece.terms); });
  return piece;
}

void AddPiece(engine::PointResult& sums, const TermPiece& piece) {
  const engine::PointResult before = sums;
  for (const engine::TermValues& term : piece.terms) engine::AddTerm<fpu::Unchecked>(sums, term);
  if (fpu::PendingErrors()) {
    fpu::ClearFloatErrors();
    sums = before;
    for (const engine::TermValues& term : piece.terms) engine::AddTerm(sums, term);
  }
  if (piece.error) std::rethrow_exception(piece.error);
}

// Enough pieces to share the work evenly, none so long that a cancel waits.
std::int64_t PieceSize(std::int64_t terms) {
  const std::int64_t even = terms / (32 * std::int64_t{parallel::ThreadCount()}) + 1;
  return std::clamp<std::int64_t>(even, 256, 16384);
}

}  // namespace

void TermCache::Prepare(bool finiteH, double L, double h, std::int32_t N) {
  const bool same = finiteH == finiteH_ && SameBits(L, L_) && (!finiteH || SameBits(h, h_));
  if (!same) {
    finiteH_ = finiteH;
    L_ = L;
    h_ = h;
    known_ = 0;
  }
  const std::int64_t wanted = std::min<std::int64_t>(std::max<std::int32_t>(N, 0), Capacity);
  if (slots_ < wanted) {
    std::unique_ptr<Pair[]> larger(new Pair[static_cast<std::size_t>(wanted)]);
    std::copy(pairs_.get(), pairs_.get() + known_, larger.get());
    pairs_ = std::move(larger);
    slots_ = wanted;
  }
}

bool SumTerms(const SeriesPoint& point, engine::PointResult& sums, std::int64_t first,
              parallel::JobRunner& runner, TermCache& cache) {
  const std::int64_t last = std::int64_t{point.N} + 1;
  if (first >= last) return true;
  cache.Prepare(point.finiteH, point.L, point.h, point.N);
  parallel::Control control(last - first);
  // Pairs are known from K = 1 on without a gap.
  const PieceInputs in{point,
                       engine::DecayFactor(point.t, point.b),
                       cache.Data(),
                       first == 1 ? cache.Known() : 0,
                       first == 1 ? cache.Slots() : 0,
                       &control};

  std::int64_t added = first - 1;
  // The pairs of every term added are known, whatever ends the sum.
  struct KeepPairs {
    TermCache& cache;
    const std::int64_t& added;
    bool counts;
    ~KeepPairs() {
      if (counts) cache.SetKnown(std::max(cache.Known(), std::min(added, cache.Slots())));
    }
  } keep{cache, added, first == 1};

  const auto work = [&in](std::int64_t begin, std::int64_t end) {
    return ComputePiece(in, begin, end);
  };
  const auto combine = [&](const TermPiece& piece, std::int64_t begin, std::int64_t end) {
    AddPiece(sums, piece);
    added = end - 1;
    control.Advance(end - begin);
  };
  const std::int64_t pieceSize = PieceSize(last - first);
  return runner.Run(
      [&](parallel::Control&) {
        parallel::InOrder(first, last, pieceSize, work, combine, &control);
      },
      control);
}

}  // namespace main_window
