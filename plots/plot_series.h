#pragma once

// The term sums of the plotted points. Every point sums the same 1000 terms;
// what a term computes from K alone (its eigenvalue and coefficient, and
// the factors that do not depend on the point) is formed at the first point,
// in the order a single term forms it, and kept for the others, so every
// point comes out bit for bit as the term-by-term sum and the first error
// raised is the one the term-by-term sum raises.

#include <cstdint>
#include <functional>
#include <vector>

#include "fpu.h"

namespace plots {

inline constexpr std::int32_t TermsPerPoint = 1000;
inline constexpr long double EigenvalueTolerance = 1e-10L;

struct TermPair {
  double W;  // eigenvalue
  double a;  // coefficient
};

// Gives the pair of term K; asked once for each K.
using PairSource = std::function<TermPair(std::int32_t K)>;

// W = EigenvalueInfiniteH(K, L), a = CoefficientInfiniteH(K).
PairSource InfiniteHPairs(double L);
// W = FindEigenvalue(K, L, h, 1e-10), a = CoefficientGeneral(W, L).
PairSource FiniteHPairs(double L, double h);

// The profile at a fixed time t: sums over K of the concentration term at x.
class ProfileSum {
 public:
  ProfileSum(PairSource pairs, double t, double b, double D, double A0);
  // s + V_1 + ... + V_1000 at x, each addition stored as a double.
  double AddTerms(double s, double x);

 private:
  struct Term {
    double W;
    fpu::ext bracket;  // (E_b - E_W)·G
  };
  PairSource pairs_;
  double t_, b_, D_, A0_;
  std::vector<Term> terms_;
};

// The history at a fixed depth x: sums over K of the concentration term at t.
class HistorySum {
 public:
  HistorySum(PairSource pairs, double x, double b, double D, double A0);
  double AddTerms(double s, double t);

 private:
  struct Term {
    fpu::ext rate;   // (-D·W)·W, the exponent of E_W before it is multiplied by t
    fpu::ext G;      // (A0·b·a)/(D·W·W - b)
    fpu::ext cosWx;  // cos(W·x)
  };
  PairSource pairs_;
  double x_, b_, D_, A0_;
  std::vector<Term> terms_;
};

}  // namespace plots
