/*
 * Sums the series term by term: the eigenvalue W of term K, then its coefficient a, then the
 * term's value and derivatives, added to the running sums. Expressions are evaluated in ext and
 * narrowed by Store at each named result. The grouping of factors and the places of Store decide
 * the last bits, so an algebraically equal rewrite can change the results. AddTerms and TermRows
 * repeat the same steps and must stay alike.
 */
#include "literal/literal.h"

#include "platform/numerics/fpu.h"

namespace literal {

using fpu::ext;
using fpu::Store;

// The root satisfies W·tan(W·L) = h. For positive L and h, f falls from plus to minus infinity
// between (K-1)·π/L and K·π/L, so each such branch holds one root.
double RootFunction(double W, double L, double h) {
  return Store((fpu::Cos(ext(W) * L) * h) / fpu::Sin(ext(W) * L) - W);
}

double FindEigenvalue(std::int32_t K, double L, double h, long double eps) {
  const ext m = ext(K) - 1;
  const auto base = [&] { return (m * fpu::Pi) / L; };
  double delta = Store(fpu::QuarterPi / L);
  // The program's end of the open limit: the tried point is the double
  // nearest the branch's left end and f is not positive there.
  const double limit = Store(base());
  for (;;) {
    const double tried = Store(base() + delta);
    // A positive f puts the point left of the root. With L = 1, h = 1, K = 1 the first try 0.7854
    // gives f = 0.2146, so the bracket is 0.7854 to 1.5708 around the root 0.8603.
    if (RootFunction(tried, L, h) > 0) break;
    if (tried == limit) return limit;
    delta = Store(ext(delta) / 2);
  }
  double a = Store(base() + delta);
  double b = Store(base() + 2 * ext(delta));
  double mid = b;
  // Enough halvings to bring delta down to about eps: 0.7854 and 1e-17 give 56.12, rounded to 56.
  // The first pass normally only sets the midpoint, since mid starts at b.
  const std::int64_t count = fpu::Round(fpu::Ln(ext(delta) / eps) / fpu::Ln(2.0L));
  for (std::int64_t pass = 1; pass <= count; ++pass) {
    const double fa = RootFunction(a, L, h);
    const double fm = RootFunction(mid, L, h);
    if (ext(fm) * fa > 0) {
      a = mid;
    } else {
      b = mid;
    }
    mid = Store((ext(a) + b) / 2);
  }
  return mid;
}

double EigenvalueInfiniteH(std::int32_t K, double L) {
  // Widened before doubling, so a large K does not overflow 32 bits.
  const std::int64_t odd = 2 * std::int64_t{K} - 1;
  return Store((ext(odd) * fpu::Pi / 2) / L);
}

double CoefficientGeneral(double W, double L) {
  // The coefficient of the constant 1 expanded in cos(W·x) over 0 to L; W·L = π/2 gives 4/π.
  return Store(fpu::Sin(ext(W) * L) / (fpu::Sin(2 * ext(W) * L) / 4 + ext(W) * L / 2));
}

double CoefficientInfiniteH(std::int32_t K) {
  const std::int64_t odd = 2 * std::int64_t{K} - 1;
  return Store(fpu::Sin(ext(K) * fpu::Pi - fpu::HalfPi) * 4 / fpu::Pi / ext(odd));
}

Terms SeriesTerm(double W, double a, double x, double t, double b, double D, double A0) {
  const ext Eb = fpu::Exp(-ext(b) * t);
  const ext EW = fpu::Exp(((-ext(D) * W) * W) * t);
  // Needs D·W·W different from b, or the denominator is zero. At t = 0 both exponentials are 1, so
  // v is 0.
  const ext G = (ext(A0) * b * a) / ((ext(D) * W) * W - b);
  Terms terms;
  terms.v = Store(fpu::Cos(ext(W) * x) * ((Eb - EW) * G));
  terms.dvdx =
      Store(fpu::Sin(ext(W) * x) * ((Eb - EW) * ((-ext(A0)) * b * a * W / ((ext(D) * W) * W - b))));
  terms.dvdt = Store(fpu::Cos(ext(W) * x) * ((EW * ((ext(D) * W) * W) + Eb * (-ext(b))) * G));
  terms.d2vdx2 = Store(fpu::Cos(ext(W) * x) *
                       ((Eb - EW) * ((-ext(A0)) * b * a * W * W / ((ext(D) * W) * W - b))));
  return terms;
}

// Repeats the v of SeriesTerm, operation for operation, without the derivatives.
double ConcentrationTerm(double W, double a, double x, double t, double b, double D, double A0) {
  const ext Eb = fpu::Exp(-ext(b) * t);
  const ext EW = fpu::Exp(((-ext(D) * W) * W) * t);
  const ext G = (ext(A0) * b * a) / ((ext(D) * W) * W - b);
  return Store(fpu::Cos(ext(W) * x) * ((Eb - EW) * G));
}

Sums StartValues(double t, double b, double A0) {
  const ext Eb = fpu::Exp(-ext(b) * t);
  // The boundary value A0·exp(-b·t), uniform across the layer, hence the zero x derivatives; the
  // terms add the deviation from it.
  return {Store(Eb * A0), 0, Store(Eb * ((-ext(A0)) * b)), 0};
}

Sums AddTerms(Sums sums, bool finiteH, double L, double h, double x, double t, double b, double D,
              double A0, std::int64_t first, std::int32_t N) {
  // A 64-bit K can pass the largest N and end the loop. N below first returns the sums unchanged.
  for (std::int64_t K = first; K <= N; ++K) {
    const auto k = static_cast<std::int32_t>(K);
    const double W = finiteH ? FindEigenvalue(k, L, h, 1e-17L) : EigenvalueInfiniteH(k, L);
    const double a = CoefficientGeneral(W, L);
    const Terms term = SeriesTerm(W, a, x, t, b, D, A0);
    sums.n = Store(ext(sums.n) + term.v);
    sums.dndx = Store(ext(sums.dndx) + term.dvdx);
    sums.dndt = Store(ext(sums.dndt) + term.dvdt);
    sums.d2ndx2 = Store(ext(sums.d2ndx2) + term.d2vdx2);
  }
  return sums;
}

std::vector<TermRow> TermRows(bool finiteH, double L, double h, double x, double t, double b,
                              double D, double A0, const std::vector<std::int64_t>& rows) {
  std::vector<TermRow> found;
  Sums sums = StartValues(t, b, A0);
  std::size_t next = 0;
  // Runs until each requested row is met: {2, 5} sums five terms and keeps the state after the
  // second and fifth. A zero or repeated entry would never match, so rows must be strictly
  // ascending from 1.
  for (std::int64_t K = 1; next < rows.size(); ++K) {
    const auto k = static_cast<std::int32_t>(K);
    const double W = finiteH ? FindEigenvalue(k, L, h, 1e-17L) : EigenvalueInfiniteH(k, L);
    const double a = CoefficientGeneral(W, L);
    const Terms term = SeriesTerm(W, a, x, t, b, D, A0);
    sums.n = Store(ext(sums.n) + term.v);
    sums.dndx = Store(ext(sums.dndx) + term.dvdx);
    sums.dndt = Store(ext(sums.dndt) + term.dvdt);
    sums.d2ndx2 = Store(ext(sums.d2ndx2) + term.d2vdx2);
    if (rows[next] == K) {
      found.push_back({K, term, sums});
      ++next;
    }
  }
  return found;
}

EigenRow EigenRowAt(bool finiteH, std::int32_t K, double L, double h, double D, double t) {
  const double W = finiteH ? FindEigenvalue(K, L, h, 1e-17L) : EigenvalueInfiniteH(K, L);
  const double a = CoefficientGeneral(W, L);
  return {W, Store(ext(W) * L), a, Store(fpu::Exp(((-ext(D) * W) * W) * t))};
}

Sums SumAtPoint(bool finiteH, double L, double h, double x, double t, double b, double D, double A0,
                std::int32_t N) {
  return AddTerms(StartValues(t, b, A0), finiteH, L, h, x, t, b, D, A0, 1, N);
}

}  // namespace literal
