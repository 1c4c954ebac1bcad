#pragma once

// The finite-h eigenvalues: the roots of W = h·cos(W·L)/sin(W·L), one in each
// branch of the cotangent, found by step halving and a fixed number of
// bisection passes. Most signs of f the search needs are certain without
// evaluating it (eigenvalue_bounds.h); the results and errors are those of
// evaluating every one.

#include <cstdint>

namespace engine {

// The tolerances of the search: the Compute command's and the plots'.
inline constexpr long double ComputeEigenvalueTolerance = 1e-17L;
inline constexpr long double PlotEigenvalueTolerance = 1e-10L;

// f(W) = (cos(W·L)·h)/sin(W·L) - W, rounded to double.
double RootFunction(double W, double L, double h);

struct EigenvalueSearch {
  double W;             // the eigenvalue
  double delta;         // the final step of the bracket search
  std::int64_t passes;  // bisection passes (once the bracket closes they change nothing)
  bool atLimit;         // the root is within the last bit of (K - 1)·π/L
  // f evaluated on the x87 (near the root, or where no bound was certain);
  // every other sign the search needed came from the bounds.
  std::int32_t evaluations;
};

EigenvalueSearch SearchEigenvalue(std::int32_t K, double L, double h, long double eps);

inline double FindEigenvalue(std::int32_t K, double L, double h, long double eps) {
  return SearchEigenvalue(K, L, h, eps).W;
}

}  // namespace engine
