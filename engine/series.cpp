#include "engine/series.h"

namespace engine {

using fpu::ext;
using fpu::Store;

DecayAtTime DecayAt(double t, double b) {
  const ext exponent = -ext(b) * t;
  const ext Eb = fpu::Exp(exponent);
  // Below exponent - 50, E_W < E_b·e^-50·(1 + a few units in the last place)
  // < E_b·2^-66, less than half a unit in the last place of E_b even when E_b
  // is a power of two: E_b - E_W rounds to E_b itself, as with E_W = 0. It
  // needs E_b normal and finite, as it is well inside +-11000; elsewhere
  // only E_W = 0 itself may be left out.
  if (exponent >= -11000 && exponent <= 11000) return {Eb, exponent - 50};
  return {Eb, fpu::ExpIsZeroBelow};
}

PointResult StartValues(double t, double b, double A0) {
  const ext Eb = DecayFactor(t, b);
  PointResult sums;
  sums.n = Store(BoundaryValue(Eb, A0));
  sums.dndx = 0;
  sums.dndt = Store(Eb * ((-ext(A0)) * b));
  sums.d2ndx2 = 0;
  return sums;
}

}  // namespace engine
