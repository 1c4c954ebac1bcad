#include "engine/eigenvalue.h"

#include <cmath>
#include <cstring>

#include "engine/eigenvalue_bounds.h"
#include "platform/numerics/fpu.h"

namespace engine {

using fpu::ext;
using fpu::Store;

double RootFunction(double W, double L, double h) {
  ext sine;
  ext cosine;
  fpu::SinCos(ext(W) * L, sine, cosine);
  return Store((cosine * h) / sine - W);
}

namespace {

// Round(Ln(δ/ε)/Ln 2), the number of bisection passes; logl and nearbyintl
// would cost more than the one evaluation of f a search usually makes.
// Where the quotient is in the double
// range, the quotient of the extended logarithms is within 2^-50 of its
// log2 (granting logl an error of 2^-60), and the double log2 of the
// rounded quotient within 2^-41: unless that is within 2^-30 of a half,
// both round to the same whole number, and no tie arises.
std::int64_t PassCount(double delta, long double eps) {
  const ext ratio = ext(delta) / eps;
  if (ratio >= 0x1p-1000L && ratio <= 0x1p1000L) {
    const double shifted = std::log2(static_cast<double>(ratio)) + 0.5;
    const double whole = std::floor(shifted);
    if (shifted - whole > 0x1p-30 && whole + 1 - shifted > 0x1p-30)
      return static_cast<std::int64_t>(whole);
  }
  return fpu::Round(fpu::Ln(ratio) / fpu::Ln(2.0L));
}

std::uint64_t Bits(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof x);
  return bits;
}

double FromBits(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// floor(log2 x) for a normal double x > 0.
int Exponent(double x) { return static_cast<int>(Bits(x) >> 52) - 1023; }

// The bisection passes when f is known to be positive exactly at the
// doubles of [a, b] up to `last`, for a bracket whose midpoints the double
// sum gives (see SearchEigenvalue). The bit patterns of positive doubles
// are ordered as their values, and within a binade they are an affine
// function of them: the stored midpoint, the exact one rounded to even, is
// the midpoint of the patterns rounded to the even pattern. A pass is then
// a few integer operations, without a branch that mispredicts half the
// time.
double BisectKnownSigns(double a, double b, double last, std::int64_t count) {
  std::uint64_t low = Bits(a);
  std::uint64_t high = Bits(b);
  std::uint64_t mid = high;
  const std::uint64_t lastPositive = Bits(last);
  bool highKnown = false;
  for (std::int64_t pass = 0; pass < count; ++pass) {
    if (mid == low || (mid == high && highKnown)) break;
    const bool up = mid <= lastPositive;
    low = up ? mid : low;
    high = up ? high : mid;
    highKnown = highKnown || !up;
    if ((low ^ high) >> 52 == 0) {
      const std::uint64_t sum = low + high;
      const std::uint64_t half = sum >> 1;
      mid = half + (sum & half & 1);
    } else {
      mid = Bits((FromBits(low) + FromBits(high)) * 0.5);
    }
  }
  return FromBits(mid);
}

// The sign of f wherever the search asks for it: from the bounds when they
// are certain, else from RootFunction, which raises the errors of the
// evaluation exactly where it happens.
class RootSigns {
 public:
  RootSigns(std::int32_t K, double L, double h) : L_(L), h_(h), bounds_(K, L, h) {}

  bool Positive(double w) {
    if (const int sign = bounds_.Sign(w)) return sign > 0;
    ++evaluations_;
    return RootFunction(w, L_, h_) > 0;
  }

  // A step of the halving to start from in place of `delta`: every point
  // tried before it is certainly right of the root and above `limit`, so
  // its evaluation, its store and its test against `limit` change nothing.
  // Halving a normal double is exact, so the step is the one the halvings
  // reach.
  double FirstUncertainStep(ext base, double delta, double limit) {
    const double right = bounds_.Bounds().notPositiveFrom;
    const ext gap = right - base;
    if (!(right > limit && gap >= 0x1p-1022L && gap < delta)) return delta;
    // 2^halvings < δ/(2·gap), so the point tried with the step is above
    // `right`; the rounding of the gap to a double costs at most a factor 2.
    const int halvings = Exponent(delta) - Exponent(static_cast<double>(gap)) - 2;
    if (halvings <= 0) return delta;
    const double step = std::ldexp(delta, -halvings);
    const double tried = static_cast<double>(base + step);
    if (!(step >= 0x1p-1022 && tried > limit &&
          bounds_.NotPositiveThroughout(tried, static_cast<double>(base + delta))))
      return delta;
    return step;
  }

  bool KnownThroughout(double low, double high, double& last) {
    return bounds_.KnownThroughout(low, high, last);
  }

  std::int32_t Evaluations() const { return evaluations_ + bounds_.Evaluations(); }

 private:
  double L_;
  double h_;
  detail::CertainSigns bounds_;
  std::int32_t evaluations_ = 0;
};

}  // namespace

// One piece: the bracket, its halvings and the bisection, in the order the last bit rests on.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
EigenvalueSearch SearchEigenvalue(std::int32_t K, double L, double h, long double eps) {
  const ext m = ext(K) - 1;
  // The left end of branch m: the same extended value wherever it is used.
  const ext base = (m * fpu::Pi) / L;

  double delta = Store(fpu::QuarterPi / L);
  // Once the tried point is the double nearest the branch's left end, every
  // smaller step tries that same point again: the root is there to the last bit.
  const double limit = Store(base);
  // After two checked stores no error flag is pending, as the bounds expect.
  RootSigns f(K, L, h);
  // Every tried point and b lie between base and base + 2·delta: if that
  // span is well inside the double range, none of their stores overflows,
  // and no other error can come from them.
  const bool spanFits = std::fabs(base) + 2 * std::fabs(ext(delta)) < 0x1p1023L;
  const auto put = [spanFits](ext x) { return spanFits ? static_cast<double>(x) : Store(x); };
  if (spanFits) delta = f.FirstUncertainStep(base, delta, limit);
  for (;;) {
    const double tried = put(base + delta);
    if (f.Positive(tried)) break;
    if (tried == limit) return {limit, delta, 0, true, f.Evaluations()};
    // Halving a double raises no error.
    delta = static_cast<double>(ext(delta) / 2);
  }

  // f(a) > 0 always: a only moves to a point where f was found positive. So
  // f(mid)·f(a) > 0 means f(mid) > 0 (the extended product of two finite
  // doubles neither overflows nor underflows to 0), and f(a) need not be
  // evaluated again: it would give the same value, without error.
  double a = put(base + delta);
  double b = put(base + 2 * ext(delta));
  double mid = b;
  // Set once f(b) <= 0 is known: b has been a mid.
  bool bBelowZero = false;
  const std::int64_t count = PassCount(delta, eps);
  // For 2^-1022 <= a <= b <= 2a < 2^1023 (true of every later bracket
  // once true of the first) the sum a + b needs at most 55 bits: the
  // extended sum is exact, the double sum rounds it once, and halving
  // commutes with that rounding above the denormals. (a + b)·0.5 in
  // doubles is then the stored extended midpoint, without the trip
  // through the x87 on the critical path of every pass.
  const bool doubleMidpoint = a >= 0x1p-1022 && b < 0x1p1023 && b <= 2 * ext(a);
  double last;
  if (doubleMidpoint && f.KnownThroughout(a, b, last))
    return {BisectKnownSigns(a, b, last, count), delta, count > 0 ? count : 0, false,
            f.Evaluations()};
  for (std::int64_t pass = 0; pass < count; ++pass) {
    // A mid equal to a or to a known b leaves a, b and mid as they are, in
    // this pass and in every later one.
    if (mid == a || (mid == b && bBelowZero)) break;
    const bool up = f.Positive(mid);
    a = up ? mid : a;
    b = up ? b : mid;
    bBelowZero = bBelowZero || !up;
    // Between two doubles: no error.
    mid = doubleMidpoint ? (a + b) * 0.5 : static_cast<double>((ext(a) + b) / 2);
  }
  return {mid, delta, count > 0 ? count : 0, false, f.Evaluations()};
}

}  // namespace engine
