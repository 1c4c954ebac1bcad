#pragma once

// The terms of the plots' curves, built once for all their points: along a
// profile the time t is fixed, along a history the depth x. Each keeps what
// does not change from point to point, unrounded, as a single term forms
// it, so that a point summed from them is bit for bit the term-by-term sum.

#include "engine/eigenpairs.h"
#include "engine/series.h"
#include "platform/numerics/fpu.h"

namespace engine {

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

inline ProfileTerm ProfileTermAt(const Eigenpair& pair, double t, double b, double D, double A0) {
  // E_b anew for each term, as a single term forms it: an error flag it
  // raises is met at the same store.
  const fpu::ext Eb = DecayFactor(t, b);
  const fpu::ext EW = EigenDecay(EigenRate(pair.W, D), t);
  return {pair.W, ConcentrationBracket(Eb, EW, TermAmplitude(pair.W, pair.a, b, D, A0))};
}

inline HistoryTerm HistoryTermAt(const Eigenpair& pair, double x, double b, double D, double A0) {
  return {EigenRate(pair.W, D), TermAmplitude(pair.W, pair.a, b, D, A0), CosineFactor(pair.W, x)};
}

// V of a term at depth x of a profile: cos(W·x) times the bracket.
template <class S = fpu::Checked>
double ProfileValue(const ProfileTerm& term, double x) {
  return TermValue<S>(CosineFactor(term.W, x), term.bracket);
}

// The bracket of a history term at time t, E_b and the bound of E_W from
// `decay`.
inline fpu::ext HistoryBracket(fpu::ext rate, fpu::ext G, double t, const DecayAtTime& decay) {
  return ConcentrationBracket(decay.Eb, EigenDecay(rate, t, decay), G);
}

// V of a term at time t of a history.
template <class S = fpu::Checked>
double HistoryValue(const HistoryTerm& term, double t, const DecayAtTime& decay) {
  return TermValue<S>(term.cosWx, HistoryBracket(term.rate, term.G, t, decay));
}

}  // namespace engine
