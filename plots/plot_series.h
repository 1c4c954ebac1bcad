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

#include "engine/curve_terms.h"
#include "engine/eigenpairs.h"
#include "engine/series.h"
#include "platform/numerics/fpu.h"

namespace plots {

inline constexpr std::int32_t TermsPerPoint = 1000;
// The most terms a point sums with N of the field: a paint holds the window,
// and 1001 points of 100000 terms take about a second; the tables of many
// more would not fit in memory.
inline constexpr std::int32_t FieldTermsAtMost = 100000;

// What a curve is drawn from.
struct Curve {
  bool finiteH;
  int lastPoint;  // points i = 0 ... lastPoint
  double L, h, b, D, A0;
  double x;  // a history's depth
  double t;  // a profile's time, a history's end time
  // Form4's sum starts from A0·exp(-b·t), Form2's adds it at the end.
  bool fromBoundary;
  // The terms each point sums, K = 1 ... terms: the specified 1000, N of
  // Edit8 when the window is asked to, or the first few of a partial sum.
  std::int32_t terms = TermsPerPoint;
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

using engine::HistoryTerm;
using engine::ProfileTerm;

// What a play of a window keeps from one frame to the next, the fields
// other than the one it runs the same: the eigenpairs, and a profile's
// cosines of W·x_i or a history's brackets at t_i, term K of point i at
// [i·terms + K - 1]. It changes when a frame computes them, never what it
// computes or which error it meets where.
struct CurveCache {
  std::vector<engine::Eigenpair> pairs;  // empty: each frame computes them
  std::vector<fpu::ext> cosines;         // a profile's; empty: each point computes them
  std::vector<fpu::ext> brackets;        // a history's
  // For each point of a history: forming its brackets raised no error flag.
  // A point that did computes them as the paint does, and meets its error.
  std::vector<bool> bracketsClean;
};

// The cache of a play of curves like `c` (a profile running t, a history
// running x): what cannot be formed without an error flag is left out.
CurveCache ProfileCache(const Curve& c);
CurveCache HistoryCache(const Curve& c);

inline std::size_t CacheIndex(int i, std::size_t k, std::size_t terms) {
  return static_cast<std::size_t>(i) * terms + k;
}

// A play keeps its terms for every point only up to the specified size: a
// window asked to sum many more terms computes each frame as a still paint.
inline bool Cacheable(const Curve& c) { return c.terms >= 1 && c.terms <= TermsPerPoint; }

// The eigenpair of term K, from the cache or as S stores it.
template <class S>
engine::Eigenpair PairOf(const Curve& c, std::int32_t K, const CurveCache* cache) {
  if (cache && !cache->pairs.empty()) return cache->pairs[static_cast<std::size_t>(K) - 1];
  return engine::PlotPair<S>(c.finiteH, K, c.L, c.h);
}

// Term K of the curve with its eigenpair, stored as S stores.
template <class S>
ProfileTerm ProfileTermOf(const Curve& c, std::int32_t K, const CurveCache* cache = nullptr) {
  return engine::ProfileTermAt(PairOf<S>(c, K, cache), c.t, c.b, c.D, c.A0);
}

template <class S>
HistoryTerm HistoryTermOf(const Curve& c, std::int32_t K, const CurveCache* cache = nullptr) {
  return engine::HistoryTermAt(PairOf<S>(c, K, cache), c.x, c.b, c.D, c.A0);
}

// s + V_1 + ... + V_terms at point i, at x, V and each addition stored as S
// stores; the cosines from the cache where it has them.
template <class S>
double AddProfileTerms(const std::vector<ProfileTerm>& terms, double s, int i, double x,
                       const CurveCache* cache) {
  const fpu::ext* cosines =
      cache && !cache->cosines.empty() ? &cache->cosines[CacheIndex(i, 0, terms.size())] : nullptr;
  for (std::size_t k = 0; k < terms.size(); ++k) {
    const double V = cosines ? engine::TermValue<S>(cosines[k], terms[k].bracket)
                             : engine::ProfileValue<S>(terms[k], x);
    s = engine::Add<S>(s, V);
  }
  return s;
}

// The same at point i, time t of a history.
template <class S>
double AddHistoryTerms(const std::vector<HistoryTerm>& terms, double s, int i, double t,
                       const engine::DecayAtTime& decay, const CurveCache* cache) {
  const bool cached =
      cache && !cache->brackets.empty() && cache->bracketsClean[static_cast<std::size_t>(i)];
  const fpu::ext* brackets = cached ? &cache->brackets[CacheIndex(i, 0, terms.size())] : nullptr;
  for (std::size_t k = 0; k < terms.size(); ++k) {
    const double V = brackets ? engine::TermValue<S>(terms[k].cosWx, brackets[k])
                              : engine::HistoryValue<S>(terms[k], t, decay);
    s = engine::Add<S>(s, V);
  }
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
Sampled ProfilePoint(const std::vector<ProfileTerm>& terms, const Curve& c, int i, fpu::ext Eb,
                     const CurveCache* cache = nullptr) {
  const double x = Sample<S>(i, c.L, c.lastPoint);
  const double s = AddProfileTerms<S>(terms, ProfileStart<S>(c, Eb), i, x, cache);
  return {x, ProfileEnd<S>(c, Eb, s)};
}

// Point i of a history from its table: t_i = i·t_end/lastPoint.
template <class S>
Sampled HistoryPoint(const std::vector<HistoryTerm>& terms, const Curve& c, int i,
                     const CurveCache* cache = nullptr) {
  const double t = Sample<S>(i, c.t, c.lastPoint);
  const engine::DecayAtTime decay = engine::DecayAt(t, c.b);
  const double s = AddHistoryTerms<S>(terms, 0, i, t, decay, cache);
  return {t, S::Put(engine::BoundaryValue(decay.Eb, c.A0) + s)};
}

// n at abscissa x (a profile) or t (a history) of the curve whose table
// `terms` is, summed as a point of the curve is, every store checked.
double ProfileReading(const std::vector<ProfileTerm>& terms, const Curve& c, double x);
double HistoryReading(const std::vector<HistoryTerm>& terms, const Curve& c, double t);

// The table of the curve, formed in parallel pieces while its first point is
// summed from it in order; `first` is that point. Throws the error where the
// term-by-term paint stops within its first point.
std::vector<ProfileTerm> ProfileTable(const Curve& c, Sampled& first,
                                      const CurveCache* cache = nullptr);
std::vector<HistoryTerm> HistoryTable(const Curve& c, Sampled& first,
                                      const CurveCache* cache = nullptr);

// Every point of the curve, handed to `use` in order on the calling thread
// (the first as soon as the table is formed), or those before the point
// where the term-by-term paint stops, and then its error.
using UsePoint = std::function<void(const Sampled&)>;
void ProfilePoints(const Curve& c, const UsePoint& use, const CurveCache* cache = nullptr);
void HistoryPoints(const Curve& c, const UsePoint& use, const CurveCache* cache = nullptr);

}  // namespace plots
