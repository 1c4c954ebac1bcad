#pragma once

// Where the sign of the computed root function is certain without
// evaluating it. The search only ever asks for the sign of f at doubles of
// one branch; all but a few of them lie clearly left or right of the root,
// and an error model of the x87 sine and cosine proves their sign (and that
// evaluating f there raises no error) from one or two evaluations near the
// root.

#include <array>
#include <cstdint>

#include "platform/numerics/fpu.h"

namespace engine::detail {

// One evaluation of f at w by the arithmetic of RootFunction, with the
// argument θ = w·L and the quotient q = cos(θ)·h/sin(θ) kept.
struct Sample {
  double w;
  fpu::ext theta;
  fpu::ext q;
  bool positive;  // f(w) > 0
  bool usable;    // the error model holds at w
};

// The signs of f in branch m = K - 1 that need no evaluation. Certain
// answers hold bit for bit for the checked RootFunction at the same point.
class CertainSigns {
 public:
  // Nothing certain.
  CertainSigns();
  // Evaluates f near the root of the branch (at most MaxSamples times)
  // without checking the stores. Expects no error flag to be pending; any
  // error flag these evaluations raise is cleared again, and nothing is
  // then certain.
  CertainSigns(std::int32_t K, double L, double h);

  // +1: f(w) > 0; -1: f(w) <= 0; 0: not certain. Either certain answer
  // also means that the evaluation at w raises no error.
  int Sign(double w) {
    if (w <= below_ && w >= checkedLow_) return 1;
    if (w >= above_ && w <= checkedHigh_) return -1;
    return SignElsewhere(w);
  }

  // The highest double up to which f is certainly positive (or -inf), and
  // the lowest from which on it is certainly not (or +inf): the points
  // where the bound was proven. Near the branch's ends Sign asks for more.
  struct Proven {
    double positiveUpTo;
    double notPositiveFrom;
  };
  Proven Bounds() const { return {below_, above_}; }
  // Whether f is certainly not positive at every double in [low, high].
  bool NotPositiveThroughout(double low, double high) {
    return low >= above_ && (high <= checkedHigh_ || NotPositiveHoldsAt(high));
  }
  // Whether the sign of f is certain at every double in [low, high], and f
  // positive exactly at those up to `last`.
  bool KnownThroughout(double low, double high, double& last);

  int Evaluations() const { return count_; }

  static constexpr int MaxSamples = 7;

 private:
  bool ModelHolds(fpu::ext theta) const;
  Sample Evaluate(double w);
  void Bracket(double estimate);
  bool PositiveAtAndBelow(const Sample& s, double w);
  bool NotPositiveAtAndAbove(const Sample& s, double w);
  bool PositiveHoldsAt(double w);
  bool NotPositiveHoldsAt(double w);
  int SignElsewhere(double w);

  // mπ from above, (m + 1/2)π from below.
  fpu::ext startAbove_;
  fpu::ext middleBelow_;
  double L_;
  double h_;
  fpu::ext inverseH_;
  // f > 0 at every double w <= below_ with w >= checkedLow_ (or passing
  // PositiveHoldsAt); f <= 0 at every double w >= above_ with
  // w <= checkedHigh_ (or passing NotPositiveHoldsAt). Once both are
  // proven, the samples cover every double between them.
  double below_;
  double above_;
  double checkedLow_;
  double checkedHigh_;
  std::array<Sample, MaxSamples> samples_;
  int count_ = 0;
};

// The root u in (0, π/2) of (mπ + u)·sin u = c·cos u, to about the double
// precision, by Newton's method kept inside a shrinking bracket. Only places
// the samples: nothing relies on its accuracy.
double BranchOffset(double mPi, double c);

}  // namespace engine::detail
