#include "engine/eigenvalue_bounds.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace engine::detail {

using fpu::ext;

// Why a sign is certain.
//
// At a double w > 0 RootFunction computes θ = RE(w·L) (RE: rounding to
// extended), ĉ and ŝ by fsincos(θ), q = RE(RE(ĉ·h)/ŝ) and f = RD(RE(q - w)).
// For w >= 2^-1000 the extended neighbours of w are more than half a
// double denormal apart, so f > 0 exactly when q > w.
//
// Model of the processor, generous (a reduction with a π of 62 correct
// bits would still fit it; the model test checks that this processor's
// errors stay within half of it): ŝ = sin(θ + Δs)(1 + εs) and
// ĉ = cos(θ + Δc)(1 + εc) with |Δ| <= κθ, κ = 2^-57, and |ε| <= 2^-60.
// Let φ = θ - mπ. While [φ - κθ, φ + κθ] lies in (0, π/2] the signs (-1)^m
// cancel and, with the two extended roundings and h >= 2^-900 (nothing
// underflows),
//     h·cot(φ + κθ)·(1 - η) <= q <= h·cot(φ - κθ)·(1 + η),   η = 2^-57.
// Both φ + κθ and φ - κθ = θ(1 - κ) - mπ grow with w (RE is monotone), so:
//
// (+) If h·cot(φw + κθw)(1 - η) > w at a double w, then q > v, i.e. f > 0,
//     at every double v <= w of the branch with φv - κθv > 0 (and
//     v >= 2^-1000).
// (-) If h·cot(φw - κθw)(1 + η) <= w, then q <= v, f <= 0, at every
//     double v >= w with φv + κθv <= π/2.
//
// Either condition at w follows from a sample (r, θr, q) at a nearby double
// r (w = r included): q bounds cot(φr - κθr) from below by
// X = q/(h(1 + η)), and cot(φr + κθr) from above by X' = q'/(h(1 - η)),
// q' = max(q, 0). The angles at w differ from those by
//     E = θr(1 - κ) - θw(1 + κ)  (for (+)),   E' = θw(1 - κ) - θr(1 + κ)  (for (-)),
// and cot(x - E) = (cot x + tan E)/(1 - cot x·tan E) grows with cot x and
// with tan E wherever x - E stays in (0, π/2]. With σ <= tan E, τ <= tan E'
// (tan x >= x for x >= 0; |tan x| <= |x|(1 + x²) gives
// tan x >= x(1 + 2^-30) for -2^-16 <= x < 0), multiplying out, with
// (1 - η)/(1 + η) >= 1 - 2η and (1 + η)/(1 - η) <= 1 + 3η, gives
//     (+) if  (q - w) - 2η·q + σ·(1 - η if σ >= 0, else 1)·(h + w·q/h) > 0,
//     (-) if  (w - q') - 3η·q' + τ·(1 if τ >= 0, else 1 + 2η)·(h + w·q'/h) >= 0
// (the second also keeps 1 + X'τ > 0, which the formula needs). The sums
// are computed in extended: q - w is exact near the root (Sterbenz), and
// each sum must exceed 2^-59 times the sum of its terms' sizes, more than
// four times its own rounding error. Only doubles within about 2^-55·w of
// the root stay uncertain, an eighth of a unit in the last place: one
// sample usually settles both neighbours of the root.
//
// No error at a certain point: θ < 2^40 is in the range of fsincos, ŝ is
// nonzero and q finite; on the right 0 <= q <= v, so |f| <= v; on the left
// q <= h(1 + η)/(φ - κθ), which is checked to stay below 2^1022.

namespace {

constexpr ext Eta = 0x1p-57L;
constexpr ext TwoEta = 0x1p-56L;
constexpr ext ThreeEta = 0x3p-57L;
// A sum of a certainty test must exceed this share of its terms' sizes.
constexpr ext SumRounding = 0x1p-59L;
// Keeps the negative angle gaps, about -2κθ, above -2^-16.
constexpr ext ThetaBelow = 0x1p40L;
constexpr double SmallestW = 0x1p-1000;
constexpr double SmallestH = 0x1p-900;

// mπ from above and (m + 1/2)π from below: the extended Pi is within 2^-64
// of π, and each product rounds twice.
ext BranchStartAbove(ext m) { return m * fpu::Pi * (1 + 0x1p-60L); }
ext BranchMiddleBelow(ext m) { return (m + 0.5L) * fpu::Pi * (1 - 0x1p-60L); }

// A lower bound of φ - κθ = θ(1 - κ) - mπ (positive only if that is), as
// θ(1 - 2^-56) rounds to at most θ(1 - κ).
ext PhiMinusKappaThetaBelow(ext theta, ext startAbove) {
  return theta * (1 - 0x1p-56L) - startAbove;
}

// φ + κθ <= π/2, i.e. θ(1 + κ) <= (m + 1/2)π.
bool PhiPlusKappaThetaWithinHalfPi(ext theta, ext middleBelow) {
  return theta * (1 + 0x1p-56L) <= middleBelow;
}

// q <= h(1 + η)/(φ - κθ) stays far below the largest double.
bool QuotientFits(ext phiBelow, double h) { return h < phiBelow * 0x1p1020L; }

// A lower bound of (to - from) - κ(from + to): the κ term is rounded up by
// the extra 2^-62, and the last term covers the roundings of the
// differences.
ext GapBelow(ext from, ext to) {
  const ext difference = to - from;
  const ext kappaSum = (from + to) * (0x1p-57L + 0x1p-62L);
  return (difference - kappaSum) - (std::fabs(difference) + kappaSum) * 0x1p-61L;
}

// A lower bound of tan x, for x >= -2^-16.
ext TanBelow(ext x) { return x >= 0 ? x : x * (1 + 0x1p-30L); }

double NextBelow(double w) { return std::nextafter(w, 0.0); }
double NextAbove(double w) { return std::nextafter(w, std::numeric_limits<double>::infinity()); }

}  // namespace

double BranchOffset(double mPi, double c) {
  // Far out along the branches u = c/(mπ)·(1 - r + O(r²)),
  // r = (c + c²/3)/(mπ)², to the double precision once r < 2^-28.
  const double ratio = mPi > 0 ? (c + c * c / 3) / (mPi * mPi) : 1;
  if (ratio < 0x1p-28) return c / mPi * (1 - ratio);
  double u = ratio < 0x1p-10 ? c / mPi * (1 - ratio) : std::atan(c / (mPi + std::sqrt(c)));
  double lower = 0;
  double upper = 1.5707963267948966;
  for (int iteration = 0; iteration < 40; ++iteration) {
    const double s = std::sin(u);
    const double co = std::cos(u);
    const double g = (mPi + u) * s - c * co;
    if (g < 0)
      lower = u;
    else
      upper = u;
    // g' > 0 on (0, π/2], and u never reaches 0.
    const double step = g / ((1 + c) * s + (mPi + u) * co);
    // Newton's method squares a relative error this small away. Tested
    // before the bracket: near the root, rounding may put a good last step
    // just outside it.
    if (std::fabs(step) <= 0x1p-27 * u) return u - step;
    u -= step;
    if (!(u > lower && u < upper)) u = (lower + upper) / 2;
  }
  return u;
}

CertainSigns::CertainSigns()
    : startAbove_(0),
      middleBelow_(0),
      L_(0),
      h_(0),
      inverseH_(0),
      below_(-std::numeric_limits<double>::infinity()),
      above_(std::numeric_limits<double>::infinity()),
      checkedLow_(std::numeric_limits<double>::infinity()),
      checkedHigh_(-std::numeric_limits<double>::infinity()) {}

CertainSigns::CertainSigns(std::int32_t K, double L, double h) : CertainSigns() {
  const ext m = ext(K) - 1;
  startAbove_ = BranchStartAbove(m);
  middleBelow_ = BranchMiddleBelow(m);
  L_ = L;
  h_ = h;
  if (!(K >= 1 && L > 0 && L <= std::numeric_limits<double>::max() && h >= SmallestH &&
        h <= std::numeric_limits<double>::max()))
    return;
  inverseH_ = 1 / ext(h);
  const ext c = ext(h) * L;
  // Keeps c² and the Newton iteration well inside the double range.
  if (!(c >= 0x1p-500L && c <= 0x1p500L)) return;
  const ext mPi = m * fpu::Pi;
  const ext estimate = (mPi + BranchOffset(static_cast<double>(mPi), static_cast<double>(c))) / L;
  if (!(estimate >= SmallestW && estimate <= 0x1p1000L)) return;
  Bracket(static_cast<double>(estimate));
  if (fpu::PendingErrors() != 0) {
    // No error flag was up on entry: these are the samples' own.
    std::feclearexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    *this = CertainSigns();
  }
}

Sample CertainSigns::Evaluate(double w) {
  const ext theta = ext(w) * L_;
  ext sine;
  ext cosine;
  fpu::SinCos(theta, sine, cosine);
  const ext q = (cosine * h_) / sine;
  const double f = static_cast<double>(q - w);
  Sample& s = samples_[count_++];
  s = {w, theta, q, f > 0, ModelHolds(theta)};
  return s;
}

// Walks down from the estimate to the first double certainly positive and
// up to the first certainly not positive, sampling each double on the way
// that the nearest sample leaves uncertain.
void CertainSigns::Bracket(double estimate) {
  constexpr int StepsEachWay = (MaxSamples - 1) / 2;
  const Sample first = Evaluate(estimate);
  Sample near = first;
  double w = first.positive ? estimate : NextBelow(estimate);
  for (int step = 0; step < StepsEachWay; ++step, w = NextBelow(w)) {
    if (w != near.w && PositiveAtAndBelow(near, w)) break;
    if (w != near.w) near = Evaluate(w);
    if (PositiveAtAndBelow(near, w)) break;
  }
  near = first;
  w = first.positive ? NextAbove(estimate) : estimate;
  for (int step = 0; step < StepsEachWay; ++step, w = NextAbove(w)) {
    if (w != near.w && NotPositiveAtAndAbove(near, w)) break;
    if (w != near.w) near = Evaluate(w);
    if (NotPositiveAtAndAbove(near, w)) break;
  }
}

bool CertainSigns::ModelHolds(ext theta) const {
  return theta < ThetaBelow && PhiMinusKappaThetaBelow(theta, startAbove_) > 0 &&
         PhiPlusKappaThetaWithinHalfPi(theta, middleBelow_);
}

bool CertainSigns::PositiveAtAndBelow(const Sample& s, double w) {
  if (!(s.usable && s.q > 0 && w >= SmallestW)) return false;
  const ext theta = ext(w) * L_;
  const ext phiBelow = PhiMinusKappaThetaBelow(theta, startAbove_);
  if (!(theta < ThetaBelow && phiBelow > 0 && QuotientFits(phiBelow, h_) &&
        PhiPlusKappaThetaWithinHalfPi(theta, middleBelow_)))
    return false;
  const ext gap = GapBelow(theta, s.theta);
  if (!(gap >= -0x1p-16L)) return false;
  const ext sigma = TanBelow(gap);
  const ext spread = sigma * (sigma >= 0 ? 1 - Eta : 1) * (h_ + w * s.q * inverseH_);
  const ext sum = (s.q - w) - TwoEta * s.q + spread;
  if (!(sum > (s.q + w + std::fabs(spread)) * SumRounding)) return false;
  below_ = checkedLow_ = w;
  return true;
}

bool CertainSigns::NotPositiveAtAndAbove(const Sample& s, double w) {
  if (!s.usable) return false;
  const ext theta = ext(w) * L_;
  if (!ModelHolds(theta)) return false;
  const ext q = s.q > 0 ? s.q : 0;
  const ext gap = GapBelow(s.theta, theta);
  if (!(gap >= -0x1p-16L)) return false;
  const ext tau = TanBelow(gap);
  const ext spread = tau * (tau >= 0 ? 1 : 1 + TwoEta) * (h_ + w * q * inverseH_);
  const ext sum = (w - q) - ThreeEta * q + spread;
  if (!(sum > (q + w + std::fabs(spread)) * SumRounding)) return false;
  above_ = checkedHigh_ = w;
  return true;
}

bool CertainSigns::PositiveHoldsAt(double w) {
  if (!(w >= SmallestW)) return false;
  const ext phiBelow = PhiMinusKappaThetaBelow(ext(w) * L_, startAbove_);
  if (!(phiBelow > 0 && QuotientFits(phiBelow, h_))) return false;
  checkedLow_ = w;
  return true;
}

bool CertainSigns::NotPositiveHoldsAt(double w) {
  if (!PhiPlusKappaThetaWithinHalfPi(ext(w) * L_, middleBelow_)) return false;
  checkedHigh_ = w;
  return true;
}

bool CertainSigns::KnownThroughout(double low, double high, double& last) {
  // Both ends proven: the samples cover the doubles between them.
  if (!(below_ > -std::numeric_limits<double>::infinity() &&
        above_ < std::numeric_limits<double>::infinity() && below_ < above_ &&
        (low > below_ || low >= checkedLow_ || PositiveHoldsAt(low)) &&
        (high < above_ || high <= checkedHigh_ || NotPositiveHoldsAt(high))))
    return false;
  // Their signs must change once.
  double lastPositive = below_;
  double firstNotPositive = above_;
  for (int i = 0; i < count_; ++i) {
    const Sample& s = samples_[i];
    if (!(s.w > below_ && s.w < above_)) continue;
    if (s.positive)
      lastPositive = std::fmax(lastPositive, s.w);
    else
      firstNotPositive = std::fmin(firstNotPositive, s.w);
  }
  if (!(lastPositive < firstNotPositive)) return false;
  last = lastPositive;
  return true;
}

int CertainSigns::SignElsewhere(double w) {
  if (w <= below_ && PositiveHoldsAt(w)) return 1;
  if (w >= above_ && NotPositiveHoldsAt(w)) return -1;
  for (int i = 0; i < count_; ++i)
    if (samples_[i].w == w) return samples_[i].positive ? 1 : -1;
  return 0;
}

}  // namespace engine::detail
