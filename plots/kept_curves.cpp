/*
 * Keeps a bounded list of curves, oldest first, with the colour place of the first.
 */
#include "plots/kept_curves.h"

namespace plots {

void KeptCurves::Keep(const PlottedCurve& curve) {
  if (curves_.size() == MaxKeptCurves) {
    curves_.erase(curves_.begin());
    // Moves on with the erased entry, so the curves that remain keep their colours.
    firstColour_ = (firstColour_ + 1) % MaxKeptCurves;
  }
  curves_.push_back(curve);
}

void KeptCurves::Clear() {
  curves_.clear();
  firstColour_ = 0;
}

}  // namespace plots
