#pragma once

// The Fourier series of the diffusion problem at one point. Every function is
// pure; expressions run in extended precision and every named quantity is
// stored as a double, in the order the formulas are written.

#include <cstdint>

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
double EigenvalueInfiniteH(std::int32_t K, double L);

// a = sin(W·L) / (sin(2·W·L)/4 + W·L/2).
double CoefficientGeneral(double W, double L);

// a_K = sin(K·π - π/2)·4/π/(2K - 1).
double CoefficientInfiniteH(std::int32_t K);

TermValues SeriesTerm(double W, double a, double x, double t, double b, double D, double A0);

// Only the concentration term, for the plots.
double ConcentrationTerm(double W, double a, double x, double t, double b, double D, double A0);

// The sums before any term: n = A0·exp(-b·t), dn/dt = -A0·b·exp(-b·t).
PointResult StartValues(double t, double b, double A0);

// Adds the four term values to the sums, in the order n, dn/dx, dn/dt, d²n/dx².
void AddTerm(PointResult& sums, const TermValues& term);

// Adds terms K = 1 ... N to the sums; `pairs(K, W, a)` supplies the
// eigenvalue and coefficient of term K. No pass when N <= 0.
template <class PairSource>
void AddTerms(PointResult& sums, double x, double t, double b, double D, double A0,
              std::int32_t N, PairSource&& pairs) {
  for (std::int32_t K = 1; K <= N; ++K) {
    double W = 0, a = 0;
    pairs(K, W, a);
    AddTerm(sums, SeriesTerm(W, a, x, t, b, D, A0));
  }
}

template <class PairSource>
PointResult SumAtPoint(double x, double t, double b, double D, double A0, std::int32_t N,
                       PairSource&& pairs) {
  PointResult sums = StartValues(t, b, A0);
  AddTerms(sums, x, t, b, D, A0, N, pairs);
  return sums;
}

}  // namespace engine
