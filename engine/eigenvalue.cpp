#include "eigenvalue.h"

#include "fpu.h"

namespace engine {

using fpu::ext;
using fpu::Store;

double RootFunction(double W, double L, double h) {
  const ext WL = ext(W) * L;
  return Store((fpu::Cos(WL) * h) / fpu::Sin(WL) - W);
}

EigenvalueSearch SearchEigenvalue(std::int32_t K, double L, double h, long double eps) {
  const ext m = ext(K) - 1;
  // The left end of branch m, in extended precision wherever it is used.
  const auto base = [&] { return (m * fpu::Pi) / L; };

  double delta = Store(fpu::QuarterPi / L);
  // Once the tried point is the double nearest the branch's left end, every
  // smaller step tries that same point again: the root is there to the last bit.
  const double limit = Store(base());
  for (;;) {
    const double tried = Store(base() + delta);
    if (RootFunction(tried, L, h) > 0) break;
    if (tried == limit) return {limit, delta, 0, true};
    delta = Store(ext(delta) / 2);
  }

  double a = Store(base() + delta);
  double b = Store(base() + 2 * ext(delta));
  double mid = b;
  const std::int64_t count = fpu::Round(fpu::Ln(ext(delta) / eps) / fpu::Ln(2.0L));
  for (std::int64_t pass = 0; pass < count; ++pass) {
    const double fa = RootFunction(a, L, h);
    const double fm = RootFunction(mid, L, h);
    if (ext(fm) * fa > 0)
      a = mid;
    else
      b = mid;
    mid = Store((ext(a) + b) / 2);
  }
  return {mid, delta, count > 0 ? count : 0, false};
}

}  // namespace engine
