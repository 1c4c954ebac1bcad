#pragma once

// The concentration at the points of a curve. Every point sums the same
// 1000 terms; what a term computes from K alone (its eigenpair and the
// factors that do not depend on the point) is formed once, into a table, in
// the order a single term forms it and kept unrounded, so that every point
// comes out bit for bit as the term-by-term sum.
//
// The term-by-term paint forms the terms of the first point one after the
// other between that point's additions. So the table is formed in pieces
// while the first point is summed from it, in order: an error in forming a
// term, or in the first point's sum, stops the paint at the store where the
// term-by-term paint stops. The other points then read the table.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/eigenpairs.h"
#include "engine/series.h"
#include "platform/numerics/fpu.h"

namespace plots {

inline constexpr std::int32_t TermsPerPoint = 1000;

// What a curve is drawn from.
struct Curve {
  bool finiteH;
  int lastPoint;  // points i = 0 ... lastPoint
  double L, h, b, D, A0;
  double x;  // a history's depth
  double t;  // a profile's time, a history's end time
  // Form4's sum starts from A0·exp(-b·t), Form2's adds it at the end.
  bool fromBoundary;
};

// A point of a curve: its abscissa (x_i or t_i) and the concentration there.
struct Sampled {
  double u;
  double n;
};

// The abscissa of point i: i·extent/lastPoint.
template <class S>
double Sample(int i, double extent, int lastPoint) {
  return S::Put(fpu::ext(i) * extent / lastPoint);
}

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

// Term K with its eigenpair, stored as S stores.
template <class S>
ProfileTerm ProfileTermOf(const Curve& c, std::int32_t K) {
  const engine::Eigenpair pair = engine::PlotPair<S>(c.finiteH, K, c.L, c.h);
  // E_b anew for each term, as a single term forms it: an error flag it
  // raises is met at the same store.
  const fpu::ext Eb = engine::DecayFactor(c.t, c.b);
  const fpu::ext EW = engine::EigenDecay(engine::EigenRate(pair.W, c.D), c.t);
  const fpu::ext G = engine::Amplitude(pair.a, c.b, c.A0, engine::DiffusionRate(pair.W, c.D));
  return {pair.W, engine::ConcentrationBracket(Eb, EW, G)};
}

template <class S>
HistoryTerm HistoryTermOf(const Curve& c, std::int32_t K) {
  const engine::Eigenpair pair = engine::PlotPair<S>(c.finiteH, K, c.L, c.h);
  return {engine::EigenRate(pair.W, c.D),
          engine::Amplitude(pair.a, c.b, c.A0, engine::DiffusionRate(pair.W, c.D)),
          fpu::Cos(fpu::ext(pair.W) * c.x)};
}

// V of a term at a point of a profile: cos(W·x) times the bracket.
template <class S>
double ProfileValue(const ProfileTerm& term, double x) {
  return engine::TermValue<S>(fpu::Cos(fpu::ext(term.W) * x), term.bracket);
}

// V of a term at time t of a history, E_b and the bound of E_W from `decay`.
template <class S>
double HistoryValue(const HistoryTerm& term, double t, const engine::DecayAtTime& decay) {
  const fpu::ext EW = engine::EigenDecay(term.rate, t, decay);
  return engine::TermValue<S>(term.cosWx, engine::ConcentrationBracket(decay.Eb, EW, term.G));
}

// s + V_1 + ... + V_1000 at x, V and each addition stored as S stores.
template <class S>
double AddProfileTerms(const std::vector<ProfileTerm>& terms, double s, double x) {
  for (const ProfileTerm& term : terms) s = engine::Add<S>(s, ProfileValue<S>(term, x));
  return s;
}

// The same at time t of a history.
template <class S>
double AddHistoryTerms(const std::vector<HistoryTerm>& terms, double s, double t,
                       const engine::DecayAtTime& decay) {
  for (const HistoryTerm& term : terms) s = engine::Add<S>(s, HistoryValue<S>(term, t, decay));
  return s;
}

// The start of the sum of a profile point, and its end: Form4 starts from
// the boundary value, Form2 adds it last.
template <class S>
double ProfileStart(const Curve& c, fpu::ext Eb) {
  return c.fromBoundary ? S::Put(engine::BoundaryValue(Eb, c.A0)) : 0;
}
template <class S>
double ProfileEnd(const Curve& c, fpu::ext Eb, double s) {
  return c.fromBoundary ? s : S::Put(engine::BoundaryValue(Eb, c.A0) + s);
}

// Point i of a profile from its table; Eb is DecayFactor(t, b).
template <class S>
Sampled ProfilePoint(const std::vector<ProfileTerm>& terms, const Curve& c, int i, fpu::ext Eb) {
  const double x = Sample<S>(i, c.L, c.lastPoint);
  const double s = AddProfileTerms<S>(terms, ProfileStart<S>(c, Eb), x);
  return {x, ProfileEnd<S>(c, Eb, s)};
}

// Point i of a history from its table: t_i = i·t_end/lastPoint.
template <class S>
Sampled HistoryPoint(const std::vector<HistoryTerm>& terms, const Curve& c, int i) {
  const double t = Sample<S>(i, c.t, c.lastPoint);
  const engine::DecayAtTime decay = engine::DecayAt(t, c.b);
  const double s = AddHistoryTerms<S>(terms, 0, t, decay);
  return {t, S::Put(engine::BoundaryValue(decay.Eb, c.A0) + s)};
}

// The table of the curve, formed in parallel pieces while its first point is
// summed from it in order; `first` is that point. Throws the error where the
// term-by-term paint stops within its first point.
std::vector<ProfileTerm> ProfileTable(const Curve& c, Sampled& first);
std::vector<HistoryTerm> HistoryTable(const Curve& c, Sampled& first);

// Every point of the curve, handed to `use` in order on the calling thread
// (the first as soon as the table is formed), or those before the point
// where the term-by-term paint stops, and then its error.
using UsePoint = std::function<void(const Sampled&)>;
void ProfilePoints(const Curve& c, const UsePoint& use);
void HistoryPoints(const Curve& c, const UsePoint& use);

}  // namespace plots
