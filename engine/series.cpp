#include "series.h"

#include "fpu.h"

namespace engine {

using fpu::ext;
using fpu::Store;

double EigenvalueInfiniteH(std::int32_t K, double L) {
  // 2K - 1 in 64 bits: in 32 bits it wraps from K = 2^30 + 1 on.
  const std::int64_t odd = 2 * static_cast<std::int64_t>(K) - 1;
  return Store((ext(odd) * fpu::Pi / 2) / L);
}

double CoefficientGeneral(double W, double L) {
  const ext WL = ext(W) * L;
  return Store(fpu::Sin(WL) / (fpu::Sin(2 * ext(W) * L) / 4 + WL / 2));
}

double CoefficientInfiniteH(std::int32_t K) {
  const std::int64_t odd = 2 * static_cast<std::int64_t>(K) - 1;
  return Store(fpu::Sin(ext(K) * fpu::Pi - fpu::HalfPi) * 4 / fpu::Pi / ext(odd));
}

namespace {

// The factors every term value shares, kept in extended precision.
struct Factors {
  ext Eb;     // exp(-b·t)
  ext EW;     // exp(-D·W·W·t)
  ext denom;  // D·W·W - b
};

Factors CommonFactors(double W, double t, double b, double D) {
  return {fpu::Exp(-ext(b) * t), fpu::Exp(((-ext(D) * W) * W) * t), (ext(D) * W) * W - b};
}

}  // namespace

double ConcentrationTerm(double W, double a, double x, double t, double b, double D, double A0) {
  const Factors f = CommonFactors(W, t, b, D);
  const ext G = (ext(A0) * b * a) / f.denom;
  const ext bracket = (f.Eb - f.EW) * G;
  return Store(fpu::Cos(ext(W) * x) * bracket);
}

TermValues SeriesTerm(double W, double a, double x, double t, double b, double D, double A0) {
  const Factors f = CommonFactors(W, t, b, D);
  const ext G = (ext(A0) * b * a) / f.denom;
  const ext cosWx = fpu::Cos(ext(W) * x);
  TermValues term;
  term.v = Store(cosWx * ((f.Eb - f.EW) * G));
  term.dvdx = Store(fpu::Sin(ext(W) * x) * ((f.Eb - f.EW) * ((-ext(A0)) * b * a * W / f.denom)));
  term.dvdt = Store(cosWx * ((f.EW * ((ext(D) * W) * W) + f.Eb * (-ext(b))) * G));
  term.d2vdx2 = Store(cosWx * ((f.Eb - f.EW) * ((-ext(A0)) * b * a * W * W / f.denom)));
  return term;
}

PointResult StartValues(double t, double b, double A0) {
  const ext Eb = fpu::Exp(-ext(b) * t);
  PointResult sums;
  sums.n = Store(Eb * A0);
  sums.dndx = 0;
  sums.dndt = Store(Eb * ((-ext(A0)) * b));
  sums.d2ndx2 = 0;
  return sums;
}

void AddTerm(PointResult& sums, const TermValues& term) {
  sums.n = Store(ext(sums.n) + term.v);
  sums.dndx = Store(ext(sums.dndx) + term.dvdx);
  sums.dndt = Store(ext(sums.dndt) + term.dvdt);
  sums.d2ndx2 = Store(ext(sums.d2ndx2) + term.d2vdx2);
}

}  // namespace engine
