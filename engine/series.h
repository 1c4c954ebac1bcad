#pragma once

// The Fourier series of the diffusion problem at one point. Every function is
// pure; expressions run in extended precision and every named quantity is
// stored as a double, in the order the formulas are written.
//
// The store policy `S` decides what a store does with the floating-point
// flags: fpu::Checked raises the error at the store that causes it;
// fpu::Unchecked leaves the flags for a check once per term or per piece of
// terms, after which the work is redone Checked to find the failing store.
// Both give the same bits.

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

// a = sin(W·L) / (sin(2·W·L)/4 + W·L/2).
template <class S = fpu::Checked>
double CoefficientGeneral(double W, double L) {
  const fpu::ext WL = fpu::ext(W) * L;
  return S::Put(fpu::Sin(WL) / (fpu::Sin(2 * fpu::ext(W) * L) / 4 + WL / 2));
}

// a_K = sin(K·π - π/2)·4/π/(2K - 1).
double CoefficientInfiniteH(std::int32_t K);

// E_b = exp(-b·t), the factor every term shares with the start values.
inline fpu::ext DecayFactor(double t, double b) { return fpu::Exp(-fpu::ext(b) * t); }

// The four values of the term with eigenvalue W and coefficient a, given
// E_b as DecayFactor(t, b) gives it.
template <class S = fpu::Checked>
TermValues SeriesTerm(double W, double a, double x, double t, double b, double D, double A0,
                      fpu::ext Eb) {
  using fpu::ext;
  const ext EW = fpu::ExpOrZero(((-ext(D) * W) * W) * t);
  const ext DWW = (ext(D) * W) * W;
  const ext G = (ext(A0) * b * a) / (DWW - b);
  // The sine of W·x comes with the cosine; neither can raise an error flag,
  // so computing it before the first store changes no error.
  ext sinWx, cosWx;
  fpu::SinCos(ext(W) * x, sinWx, cosWx);
  TermValues term;
  term.v = S::Put(cosWx * ((Eb - EW) * G));
  term.dvdx = S::Put(sinWx * ((Eb - EW) * ((-ext(A0)) * b * a * W / (DWW - b))));
  term.dvdt = S::Put(cosWx * ((EW * DWW + Eb * (-ext(b))) * G));
  term.d2vdx2 = S::Put(cosWx * ((Eb - EW) * ((-ext(A0)) * b * a * W * W / (DWW - b))));
  return term;
}

TermValues SeriesTerm(double W, double a, double x, double t, double b, double D, double A0);

// Only the concentration term, for the plots.
double ConcentrationTerm(double W, double a, double x, double t, double b, double D, double A0);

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

// Adds terms K = first ... N to the sums; `pairs(K, W, a)` supplies the
// eigenvalue and coefficient of term K. No pass when N < first. K counts in
// 64 bits, so that N = 2^31 - 1 ends.
template <class PairSource>
void AddTerms(PointResult& sums, double x, double t, double b, double D, double A0,
              std::int64_t first, std::int32_t N, PairSource&& pairs) {
  const fpu::ext Eb = DecayFactor(t, b);
  for (std::int64_t K = first; K <= N; ++K) {
    double W = 0, a = 0;
    pairs(static_cast<std::int32_t>(K), W, a);
    AddTerm(sums, SeriesTerm(W, a, x, t, b, D, A0, Eb));
  }
}

template <class PairSource>
PointResult SumAtPoint(double x, double t, double b, double D, double A0, std::int32_t N,
                       PairSource&& pairs) {
  PointResult sums = StartValues(t, b, A0);
  AddTerms(sums, x, t, b, D, A0, 1, N, pairs);
  return sums;
}

}  // namespace engine
