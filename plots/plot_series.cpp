#include "plot_series.h"

#include <utility>

#include "eigenvalue.h"
#include "series.h"

namespace plots {

using fpu::ext;
using fpu::Store;

namespace {
// exp of anything below this is +0 in extended precision (its smallest
// denormal is about e^-11398.8), but takes as long as any other exp: most
// terms of a history past its first points are such.
constexpr ext ExpIsZeroBelow = -11500;
}  // namespace

PairSource InfiniteHPairs(double L) {
  return [L](std::int32_t K) {
    const double W = engine::EigenvalueInfiniteH(K, L);
    return TermPair{W, engine::CoefficientInfiniteH(K)};
  };
}

PairSource FiniteHPairs(double L, double h) {
  return [L, h](std::int32_t K) {
    const double W = engine::FindEigenvalue(K, L, h, EigenvalueTolerance);
    return TermPair{W, engine::CoefficientGeneral(W, L)};
  };
}

ProfileSum::ProfileSum(PairSource pairs, double t, double b, double D, double A0)
    : pairs_(std::move(pairs)), t_(t), b_(b), D_(D), A0_(A0) {
  terms_.reserve(TermsPerPoint);
}

double ProfileSum::AddTerms(double s, double x) {
  for (std::int32_t K = 1; K <= TermsPerPoint; ++K) {
    if (terms_.size() < static_cast<std::size_t>(K)) {
      const TermPair pair = pairs_(K);
      const double W = pair.W;
      // The expressions of engine::ConcentrationTerm, kept unrounded.
      const ext Eb = fpu::Exp(-ext(b_) * t_);
      const ext EW = fpu::Exp(((-ext(D_) * W) * W) * t_);
      const ext G = (ext(A0_) * b_ * pair.a) / ((ext(D_) * W) * W - b_);
      terms_.push_back({W, (Eb - EW) * G});
    }
    const Term& term = terms_[K - 1];
    const double V = Store(fpu::Cos(ext(term.W) * x) * term.bracket);
    s = Store(ext(s) + V);
  }
  return s;
}

HistorySum::HistorySum(PairSource pairs, double x, double b, double D, double A0)
    : pairs_(std::move(pairs)), x_(x), b_(b), D_(D), A0_(A0) {
  terms_.reserve(TermsPerPoint);
}

double HistorySum::AddTerms(double s, double t) {
  ext Eb = 0;
  for (std::int32_t K = 1; K <= TermsPerPoint; ++K) {
    if (terms_.size() < static_cast<std::size_t>(K)) {
      const TermPair pair = pairs_(K);
      const double W = pair.W;
      terms_.push_back({(-ext(D_) * W) * W, (ext(A0_) * b_ * pair.a) / ((ext(D_) * W) * W - b_),
                        fpu::Cos(ext(W) * x_)});
    }
    // After the first pair, as a single term computes it.
    if (K == 1) Eb = fpu::Exp(-ext(b_) * t);
    const Term& term = terms_[K - 1];
    const ext exponent = term.rate * t;
    const ext EW = exponent < ExpIsZeroBelow ? 0 : fpu::Exp(exponent);
    const double V = Store(term.cosWx * ((Eb - EW) * term.G));
    s = Store(ext(s) + V);
  }
  return s;
}

}  // namespace plots
