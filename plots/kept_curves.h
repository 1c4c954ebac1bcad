#pragma once

// The curves a window keeps beside the live one: the newest MaxKeptCurves,
// each in the colour of its place while older ones give way.

#include <cstddef>
#include <vector>

#include "plots/plot_paint.h"
#include "plots/plot_picture.h"

namespace plots {

class KeptCurves {
 public:
  // A curve kept beyond MaxKeptCurves takes the place and the colour of the
  // oldest.
  void Keep(const PlottedCurve& curve);
  void Clear();

  const std::vector<PlottedCurve>& Curves() const { return curves_; }
  bool Empty() const { return curves_.empty(); }
  // The colour place of the oldest kept curve (KeptCurveColour).
  std::size_t FirstColour() const { return firstColour_; }

 private:
  std::vector<PlottedCurve> curves_;
  std::size_t firstColour_ = 0;
};

}  // namespace plots
