#pragma once

// How the sums of the Compute converge at its point: the partial sums after
// K terms for K = 1 … 20, then about ten K a decade, and N, taken from the
// Compute's own sum on its way (--table convergence).

#include <cstdint>
#include <vector>

#include "main_window/term_sum.h"
#include "platform/parallel/parallel.h"

namespace main_window {

// The K of the rows for N terms, ascending: none for N < 1.
std::vector<std::int64_t> ConvergenceRows(std::int32_t N);

// The Compute's sum of `point` from its start values, with a mark at each
// row; false when `runner` was cancelled. Throws the error the Compute meets.
bool ConvergenceTable(const SeriesPoint& point, parallel::JobRunner& runner,
                      std::vector<TermMark>& rows);

}  // namespace main_window
