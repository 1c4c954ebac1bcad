#pragma once

// The Fourier series of the diffusion problem: the eigenvalues and
// coefficients, and the pieces of a term, each named once. Every function is
// pure; expressions run in extended precision and every named quantity is
// stored as a double, in the order the formulas are written. The Compute
// command and every plot call these names, however their loops and tables
// arrange the work: a table keeps what a piece returns, unrounded, and a
// fast path changes where and when a piece is computed, never how.
//
// The store policy `S` decides what a store does with the floating-point
// flags: fpu::Checked raises the error at the store that causes it;
// fpu::Unchecked leaves the flags for a check once per piece of work, after
// which the work is redone Checked to find the failing store
// (platform/parallel/parallel.h). Both give the same bits.

#include <cstdint>

#include "platform/numerics/fpu.h"

namespace engine {

struct PointResult {
  double n;
  double dndx;
  double dndt;
  double d2ndx2;
};

struct TermValues {
  double v;       // concentration
  double dvdx;    // gradient
  double dvdt;    // time derivative
  double d2vdx2;  // second space derivative
};

// W_K = ((2K - 1)·π/2)/L, K from 1.
template <class S = fpu::Checked>
double EigenvalueInfiniteH(std::int32_t K, double L) {
  // 2K - 1 in 64 bits: in 32 bits it wraps from K = 2^30 + 1 on.
  const std::int64_t odd = 2 * std::int64_t{K} - 1;
  return S::Put((fpu::ext(odd) * fpu::Pi / 2) / L);
}

// β = W·L, the eigenvalue in the units of the layer (the root of
// β·tan β = h·L for a finite h).
inline fpu::ext EigenArgument(double W, double L) { return fpu::ext(W) * L; }

// a = sin(W·L) / (sin(2·W·L)/4 + W·L/2).
template <class S = fpu::Checked>
double CoefficientGeneral(double W, double L) {
  const fpu::ext WL = EigenArgument(W, L);
  return S::Put(fpu::Sin(WL) / (fpu::Sin(2 * fpu::ext(W) * L) / 4 + WL / 2));
}

// a_K = sin(K·π - π/2)·4/π/(2K - 1).
template <class S = fpu::Checked>
double CoefficientInfiniteH(std::int32_t K) {
  const std::int64_t odd = 2 * std::int64_t{K} - 1;
  return S::Put(fpu::Sin(fpu::ext(K) * fpu::Pi - fpu::HalfPi) * 4 / fpu::Pi / fpu::ext(odd));
}

// E_b = exp(-b·t), computed as exp of (-b)·t: the boundary's decay.
inline fpu::ext DecayFactor(double t, double b) { return fpu::Exp(-fpu::ext(b) * t); }

// A0·exp(-b·t), the boundary value the series starts from.
inline fpu::ext BoundaryValue(fpu::ext Eb, double A0) { return Eb * A0; }

// D·W·W, formed as (D·W)·W.
inline fpu::ext DiffusionRate(double W, double D) { return (fpu::ext(D) * W) * W; }

// The exponent of E_W per unit of time, (-D·W)·W: E_W = exp of it times t.
// Negation is exact and rounding symmetric: the same bits as -(D·W·W).
inline fpu::ext EigenRate(double W, double D) { return -DiffusionRate(W, D); }

// E_W = exp(((-D·W)·W)·t), from its rate.
inline fpu::ext EigenDecay(fpu::ext rate, double t) { return fpu::ExpOrZero(rate * t); }

// G = (A0·b·a)/(D·W·W - b), the numerator multiplied in the order A0, b, a.
inline fpu::ext Amplitude(double a, double b, double A0, fpu::ext DWW) {
  return (fpu::ext(A0) * b * a) / (DWW - b);
}

// G of the term with eigenvalue W and coefficient a.
inline fpu::ext TermAmplitude(double W, double a, double b, double D, double A0) {
  return Amplitude(a, b, A0, DiffusionRate(W, D));
}

// cos(W·x), the factor of a term's concentration, time and second-derivative
// values at depth x.
inline fpu::ext CosineFactor(double W, double x) { return fpu::Cos(fpu::ext(W) * x); }

// The brackets of the four values of a term, each formed before it is
// multiplied by the cosine (or the sine) of W·x.
inline fpu::ext ConcentrationBracket(fpu::ext Eb, fpu::ext EW, fpu::ext G) { return (Eb - EW) * G; }
inline fpu::ext GradientBracket(fpu::ext Eb, fpu::ext EW, double W, double a, double b, double A0,
                                fpu::ext DWW) {
  return (Eb - EW) * ((-fpu::ext(A0)) * b * a * W / (DWW - b));
}
inline fpu::ext TimeDerivativeBracket(fpu::ext Eb, fpu::ext EW, double b, fpu::ext DWW,
                                      fpu::ext G) {
  return (EW * DWW + Eb * (-fpu::ext(b))) * G;
}
inline fpu::ext SecondDerivativeBracket(fpu::ext Eb, fpu::ext EW, double W, double a, double b,
                                        double A0, fpu::ext DWW) {
  return (Eb - EW) * ((-fpu::ext(A0)) * b * a * W * W / (DWW - b));
}

// A value of a term: the cosine (or the sine) of W·x times its bracket.
template <class S = fpu::Checked>
double TermValue(fpu::ext trigonometric, fpu::ext bracket) {
  return S::Put(trigonometric * bracket);
}

// E_b at one time, and the exponent of E_W below which E_W changes no bit
// of a concentration bracket there: E_b - E_W rounds to E_b itself.
struct DecayAtTime {
  fpu::ext Eb;
  fpu::ext EWNegligibleBelow;
};
DecayAtTime DecayAt(double t, double b);

// E_W from its rate at the time of `decay`: 0 where it is negligible.
inline fpu::ext EigenDecay(fpu::ext rate, double t, const DecayAtTime& decay) {
  const fpu::ext exponent = rate * t;
  return exponent < decay.EWNegligibleBelow ? 0 : fpu::Exp(exponent);
}

// The four values of the term with eigenvalue W and coefficient a, given
// E_b as DecayFactor(t, b) gives it.
template <class S = fpu::Checked>
TermValues SeriesTerm(double W, double a, double x, double t, double b, double D, double A0,
                      fpu::ext Eb) {
  const fpu::ext DWW = DiffusionRate(W, D);
  const fpu::ext EW = EigenDecay(-DWW, t);
  const fpu::ext G = Amplitude(a, b, A0, DWW);
  // The sine of W·x comes with the cosine; neither can raise an error flag,
  // so computing it before the first store changes no error.
  fpu::ext sinWx, cosWx;
  fpu::SinCos(fpu::ext(W) * x, sinWx, cosWx);
  TermValues term;
  term.v = TermValue<S>(cosWx, ConcentrationBracket(Eb, EW, G));
  term.dvdx = TermValue<S>(sinWx, GradientBracket(Eb, EW, W, a, b, A0, DWW));
  term.dvdt = TermValue<S>(cosWx, TimeDerivativeBracket(Eb, EW, b, DWW, G));
  term.d2vdx2 = TermValue<S>(cosWx, SecondDerivativeBracket(Eb, EW, W, a, b, A0, DWW));
  return term;
}

// The sums before any term: n = A0·exp(-b·t), dn/dt = -A0·b·exp(-b·t).
PointResult StartValues(double t, double b, double A0);

// Adds the four term values to the sums, in the order n, dn/dx, dn/dt, d²n/dx².
template <class S = fpu::Checked>
void AddTerm(PointResult& sums, const TermValues& term) {
  using fpu::ext;
  sums.n = S::Put(ext(sums.n) + term.v);
  sums.dndx = S::Put(ext(sums.dndx) + term.dvdx);
  sums.dndt = S::Put(ext(sums.dndt) + term.dvdt);
  sums.d2ndx2 = S::Put(ext(sums.d2ndx2) + term.d2vdx2);
}

// Adds one stored value to a stored sum.
template <class S = fpu::Checked>
double Add(double sum, double value) {
  return S::Put(fpu::ext(sum) + value);
}

}  // namespace engine
