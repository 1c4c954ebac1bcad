#pragma once

// The term sums of the plotted points. Every point of a plot sums the same
// 1000 terms; what a term computes from K alone (its eigenvalue and
// coefficient, and the factors that do not depend on the point) is formed
// once, in the order a single term forms it, and kept unrounded, so every
// point comes out bit for bit as the term-by-term sum.
//
// A paint forms its terms in a table before the first point. An error flag
// raised while forming them is met by the term-by-term sum at the first
// point, interleaved with that point's additions, and only ProfileSum and
// HistorySum, which form the terms there, raise it at the same store.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/numerics/fpu.h"

namespace plots {

inline constexpr std::int32_t TermsPerPoint = 1000;
inline constexpr long double EigenvalueTolerance = 1e-10L;

struct TermPair {
  double W;  // eigenvalue
  double a;  // coefficient
};

// Gives the pair of term K; asked once for each K, possibly from several
// threads at once.
using PairSource = std::function<TermPair(std::int32_t K)>;

// W = EigenvalueInfiniteH(K, L), a = CoefficientInfiniteH(K).
PairSource InfiniteHPairs(double L);
// W = FindEigenvalue(K, L, h, 1e-10), a = CoefficientGeneral(W, L).
PairSource FiniteHPairs(double L, double h);

// A term of the profile at a fixed time t.
struct ProfileTerm {
  double W;
  fpu::ext bracket;  // (E_b - E_W)·G
};

// A term of the history at a fixed depth x.
struct HistoryTerm {
  fpu::ext rate;   // (-D·W)·W, the exponent of E_W before it is multiplied by t
  fpu::ext G;      // (A0·b·a)/(D·W·W - b)
  fpu::ext cosWx;  // cos(W·x)
};

// The terms K = 1 ... 1000, formed in parallel pieces; none when forming
// them raised an error flag or threw. Each profile term forms E_b =
// exp(-b·t): a table formed tells that E_b raises no error flag either.
std::optional<std::vector<ProfileTerm>> ProfileTable(const PairSource& pairs, double t, double b,
                                                     double D, double A0);
std::optional<std::vector<HistoryTerm>> HistoryTable(const PairSource& pairs, double x, double b,
                                                     double D, double A0);

// s + V_1 + ... + V_1000 at x, V and each addition stored as `Store` does.
template <class Store>
double AddProfileTerms(const std::vector<ProfileTerm>& terms, double s, double x) {
  for (const ProfileTerm& term : terms) {
    const double V = Store::Put(fpu::Cos(fpu::ext(term.W) * x) * term.bracket);
    s = Store::Put(fpu::ext(s) + V);
  }
  return s;
}

// E_b = exp(-b·t) at a point of a history, and the exponent of E_W below
// which E_W changes no bit of that point's terms.
struct PointDecay {
  fpu::ext Eb;
  fpu::ext EWNegligibleBelow;
};
PointDecay DecayAt(double t, double b);

// The same at time t.
template <class Store>
double AddHistoryTerms(const std::vector<HistoryTerm>& terms, double s, const PointDecay& decay,
                       double t) {
  for (const HistoryTerm& term : terms) {
    const fpu::ext exponent = term.rate * t;
    const fpu::ext EW = exponent < decay.EWNegligibleBelow ? 0 : fpu::Exp(exponent);
    const double V = Store::Put(term.cosWx * ((decay.Eb - EW) * term.G));
    s = Store::Put(fpu::ext(s) + V);
  }
  return s;
}

// A point of a curve: its sample value (x or t) and the concentration there.
struct Sampled {
  double u;
  double n;
};

// The sample value i·extent/samples.
template <class Store>
double Sample(int i, double extent, int samples) {
  return Store::Put(fpu::ext(i) * extent / samples);
}

// Point i of samples of the profile whose table `terms` is: x_i =
// i·L/samples. Form4's sum (fromBoundary) starts from the boundary value
// Eb·A0, Form2's adds it at the end.
template <class Store>
Sampled ProfilePoint(const std::vector<ProfileTerm>& terms, int i, int samples, double L,
                     fpu::ext Eb, double A0, bool fromBoundary) {
  const double x = Sample<Store>(i, L, samples);
  if (fromBoundary) return {x, AddProfileTerms<Store>(terms, Store::Put(Eb * A0), x)};
  const double s = AddProfileTerms<Store>(terms, 0, x);
  return {x, Store::Put(Eb * A0 + s)};
}

// Point i of samples of the history up to t_end: t_i = i·t_end/samples.
template <class Store>
Sampled HistoryPoint(const std::vector<HistoryTerm>& terms, int i, int samples, double tEnd,
                     double b, double A0) {
  const double t = Sample<Store>(i, tEnd, samples);
  const PointDecay decay = DecayAt(t, b);
  const double s = AddHistoryTerms<Store>(terms, 0, decay, t);
  return {t, Store::Put(decay.Eb * A0 + s)};
}

// The term-by-term sums of a paint whose table failed: every store checked,
// each term formed at the first point just before it is added.
class ProfileSum {
 public:
  ProfileSum(PairSource pairs, double t, double b, double D, double A0);
  // s + V_1 + ... + V_1000 at x, each addition stored as a double.
  double AddTerms(double s, double x);

 private:
  PairSource pairs_;
  double t_, b_, D_, A0_;
  std::vector<ProfileTerm> terms_;
};

class HistorySum {
 public:
  HistorySum(PairSource pairs, double x, double b, double D, double A0);
  double AddTerms(double s, double t);

 private:
  PairSource pairs_;
  double x_, b_, D_, A0_;
  std::vector<HistoryTerm> terms_;
};

}  // namespace plots
