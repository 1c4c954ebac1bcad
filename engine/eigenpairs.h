#pragma once

// Which eigenvalue goes with which coefficient, for the Compute command and
// for the plots.

#include <cstdint>

#include "engine/eigenvalue.h"
#include "engine/series.h"

namespace engine {

struct Eigenpair {
  double W;  // eigenvalue
  double a;  // coefficient
};

// Term K of the Compute command: W from EigenvalueInfiniteH, or from the
// search with ComputeEigenvalueTolerance; a = CoefficientGeneral in both modes.
template <class S = fpu::Checked>
Eigenpair ComputePair(bool finiteH, std::int32_t K, double L, double h) {
  const double W =
      finiteH ? FindEigenvalue(K, L, h, ComputeEigenvalueTolerance) : EigenvalueInfiniteH<S>(K, L);
  return {W, CoefficientGeneral<S>(W, L)};
}

// Term K of a plot: EigenvalueInfiniteH with CoefficientInfiniteH, or the
// search with PlotEigenvalueTolerance and CoefficientGeneral.
template <class S = fpu::Checked>
Eigenpair PlotPair(bool finiteH, std::int32_t K, double L, double h) {
  if (!finiteH) return {EigenvalueInfiniteH<S>(K, L), CoefficientInfiniteH<S>(K)};
  const double W = FindEigenvalue(K, L, h, PlotEigenvalueTolerance);
  return {W, CoefficientGeneral<S>(W, L)};
}

}  // namespace engine
