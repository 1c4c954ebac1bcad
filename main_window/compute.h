#pragma once

// The Compute command: field texts in, result texts out.

#include "field_set.h"

namespace main_window {

// Both read every field before they write anything; after a clamp of x the
// new text of Edit6 is written before the terms are summed, so an error in
// the sum leaves it clamped and the labels as they were.
void EvaluateInfiniteH(FieldSet& form);
void EvaluateFiniteH(FieldSet& form);

}  // namespace main_window
