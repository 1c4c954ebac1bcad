#pragma once

// The points of a curve, computed in parallel pieces and handed over in
// their order on the calling thread, with the error the sequential loop
// over them would stop at.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/numerics/fpu.h"
#include "platform/parallel/parallel.h"

namespace plots {

// Pieces of `count` like items, `perThread` of them for every thread: enough
// for the threads to share the work evenly, few enough for what it costs to
// start and hand over a piece (tens of microseconds) to stay small.
inline std::int64_t PieceSize(std::int64_t count, std::int64_t perThread) {
  const std::int64_t pieces = perThread * parallel::ThreadCount();
  return std::max<std::int64_t>(1, (count + pieces - 1) / pieces);
}

// The points of a history cost less the later they are.
inline constexpr std::int64_t PointPiecesPerThread = 16;

// Calls use(point(fpu::Checked{}, i)) for i = 0 ... last, in order on the
// calling thread, or does what that loop does: the same points handed to
// `use`, and the same error after the same ones. `point(store, i)` must
// store as `store` does and depend on nothing but i.
//
// The pieces compute their points with unchecked stores and look at the
// flags once after each. From a point that raised a flag on, the rest of
// its piece is computed again here with every store checked, which throws
// where the loop throws.
template <class Point, class Use>
void ForEachPoint(int last, const Point& point, const Use& use) {
  using Result = decltype(point(fpu::Checked{}, 0));
  const std::int64_t count = std::int64_t{last} + 1;
  parallel::InOrder(
      0, count, PieceSize(count, PointPiecesPerThread),
      [&point](std::int64_t begin, std::int64_t end) {
        std::vector<Result> results;
        results.reserve(static_cast<std::size_t>(end - begin));
        for (std::int64_t i = begin; i < end; ++i) {
          // In memory before the flags are read, so that they cover all of it.
          results.push_back(point(fpu::Unchecked{}, static_cast<int>(i)));
          if (fpu::PendingErrors()) {
            results.pop_back();
            break;
          }
        }
        return results;
      },
      [&point, &use](const std::vector<Result>& results, std::int64_t begin, std::int64_t end) {
        for (const Result& result : results) use(result);
        for (std::int64_t i = begin + std::int64_t(results.size()); i < end; ++i)
          use(point(fpu::Checked{}, static_cast<int>(i)));
      });
}

}  // namespace plots
