#include "engine/series.h"

namespace engine {

using fpu::ext;
using fpu::Store;

double CoefficientInfiniteH(std::int32_t K) {
  const std::int64_t odd = 2 * std::int64_t{K} - 1;
  return Store(fpu::Sin(ext(K) * fpu::Pi - fpu::HalfPi) * 4 / fpu::Pi / ext(odd));
}

TermValues SeriesTerm(double W, double a, double x, double t, double b, double D, double A0) {
  return SeriesTerm(W, a, x, t, b, D, A0, DecayFactor(t, b));
}

double ConcentrationTerm(double W, double a, double x, double t, double b, double D, double A0) {
  const ext Eb = DecayFactor(t, b);
  const ext EW = fpu::ExpOrZero(((-ext(D) * W) * W) * t);
  const ext G = (ext(A0) * b * a) / ((ext(D) * W) * W - b);
  return Store(fpu::Cos(ext(W) * x) * ((Eb - EW) * G));
}

PointResult StartValues(double t, double b, double A0) {
  const ext Eb = DecayFactor(t, b);
  PointResult sums;
  sums.n = Store(Eb * A0);
  sums.dndx = 0;
  sums.dndt = Store(Eb * ((-ext(A0)) * b));
  sums.d2ndx2 = 0;
  return sums;
}

}  // namespace engine
