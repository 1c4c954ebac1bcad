#pragma once

// The Compute command: field texts in, result texts out.

#include <cstdint>
#include <string>
#include <vector>

#include "fields/field_set.h"
#include "main_window/term_sum.h"
#include "platform/parallel/parallel.h"

namespace main_window {

// Both read every field before they write anything, in the order of their
// view (fields/views.h); after a clamp of x the
// new text of Edit6 is written before the terms are summed, so an error in
// the sum leaves it clamped and the labels as they were. The sum runs under
// `runner`: when the user cancels it, the command ends there as if it had
// failed, without a message. `cache` carries the eigenpairs from one
// Compute to the next.
void EvaluateInfiniteH(fields::FieldSet& form, parallel::JobRunner& runner, EigenpairCache& cache);
void EvaluateFiniteH(fields::FieldSet& form, parallel::JobRunner& runner, EigenpairCache& cache);

// How far the sum is from converged, as Label10's note says it: the terms
// whose marks it needs (N/2 and N), and the note from them, `start` the
// sums before any term.
std::vector<std::int64_t> ConvergenceMarks(std::int32_t N);
std::string ConvergenceNote(std::int32_t N, const engine::PointResult& start,
                            const std::vector<TermMark>& marks);

}  // namespace main_window
