/*
 * Chooses the term counts at which a partial sum is recorded and runs the Compute's own summation
 * with marks there.
 */
#include "main_window/convergence.h"

#include <algorithm>
#include <cmath>

#include "engine/series.h"

namespace main_window {
namespace {

constexpr std::int64_t EveryTermUpTo = 20;
constexpr int RowsPerDecade = 10;

}  // namespace

std::vector<std::int64_t> ConvergenceRows(std::int32_t N) {
  std::vector<std::int64_t> rows;
  for (std::int64_t K = 1; K <= std::min<std::int64_t>(N, EveryTermUpTo); ++K) rows.push_back(K);
  // 10^(j/10), rounded: 25, 32, 40, 50, 63, 79, 100, 126, …
  for (int j = 1;; ++j) {
    const auto K = static_cast<std::int64_t>(
        std::llround(std::pow(10.0, static_cast<double>(j) / RowsPerDecade)));
    // This test must precede rows.back(): for N < 1 the list is empty, and K = 1 ends the loop
    // here.
    if (K >= N) break;
    // Skips what the first loop listed: j = 13 gives 20 again, j = 14 gives 25.
    if (K > rows.back()) rows.push_back(K);
  }
  if (N > EveryTermUpTo) rows.push_back(N);
  return rows;
}

bool ConvergenceTable(const SeriesPoint& point, parallel::JobRunner& runner,
                      std::vector<TermMark>& rows) {
  rows.clear();
  engine::PointResult sums = engine::StartValues(point.t, point.b, point.A0);
  // A local cache, so the table leaves the window's eigenpairs alone.
  EigenpairCache cache;
  return SumTerms(point, sums, runner, cache, ConvergenceRows(point.N), &rows);
}

}  // namespace main_window
