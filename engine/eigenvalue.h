#pragma once

// The finite-h eigenvalues: the roots of W = h·cos(W·L)/sin(W·L), one in each
// branch of the cotangent, found by step halving and a fixed number of
// bisection passes.

#include <cstdint>

namespace engine {

// f(W) = (cos(W·L)·h)/sin(W·L) - W, rounded to double.
double RootFunction(double W, double L, double h);

struct EigenvalueSearch {
  double W;             // the eigenvalue
  double delta;         // the final step of the bracket search
  std::int64_t passes;  // bisection passes made
  bool atLimit;         // the root is within the last bit of (K - 1)·π/L
};

EigenvalueSearch SearchEigenvalue(std::int32_t K, double L, double h, long double eps);

inline double FindEigenvalue(std::int32_t K, double L, double h, long double eps) {
  return SearchEigenvalue(K, L, h, eps).W;
}

}  // namespace engine
