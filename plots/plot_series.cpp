#include "plots/plot_series.h"

#include <utility>

#include "engine/eigenvalue.h"
#include "engine/series.h"
#include "platform/parallel/parallel.h"
#include "plots/plot_points.h"

namespace plots {

using fpu::ext;
using fpu::Store;

namespace {

// A whole table of finite-h pairs takes about a millisecond.
constexpr std::int64_t TablePiecesPerThread = 4;

// The expressions of engine::ConcentrationTerm that do not involve x, kept
// unrounded; Eb is exp(-b·t).
ProfileTerm MakeProfileTerm(const TermPair& pair, ext Eb, double t, double b, double D, double A0) {
  const double W = pair.W;
  const ext EW = fpu::ExpOrZero(((-ext(D) * W) * W) * t);
  const ext G = (ext(A0) * b * pair.a) / ((ext(D) * W) * W - b);
  return {W, (Eb - EW) * G};
}

// Those that do not involve t.
HistoryTerm MakeHistoryTerm(const TermPair& pair, double x, double b, double D, double A0) {
  const double W = pair.W;
  return {(-ext(D) * W) * W, (ext(A0) * b * pair.a) / ((ext(D) * W) * W - b), fpu::Cos(ext(W) * x)};
}

// `make(pair)` for K = 1 ... 1000. A failure here is no error yet: the
// sequential paint raises it where the term-by-term sum does.
template <class Term, class Make>
std::optional<std::vector<Term>> Table(const PairSource& pairs, const Make& make) {
  struct Piece {
    std::vector<Term> terms;
    bool clean = false;
  };
  std::vector<Term> table;
  table.reserve(TermsPerPoint);
  bool clean = true;
  parallel::InOrder(
      1, std::int64_t{TermsPerPoint} + 1, PieceSize(TermsPerPoint, TablePiecesPerThread),
      [&pairs, &make](std::int64_t begin, std::int64_t end) {
        Piece piece;
        piece.terms.reserve(static_cast<std::size_t>(end - begin));
        // The flags are read after every term: an eigenvalue search expects
        // none up when it starts. A term that throws leaves the piece
        // unclean as well.
        static_cast<void>(parallel::Capture([&] {
          for (std::int64_t K = begin; K < end; ++K) {
            piece.terms.push_back(make(pairs(static_cast<std::int32_t>(K))));
            if (fpu::PendingErrors()) return;
          }
          piece.clean = true;
        }));
        return piece;
      },
      [&table, &clean](Piece& piece, std::int64_t, std::int64_t) {
        clean = clean && piece.clean;
        table.insert(table.end(), piece.terms.begin(), piece.terms.end());
      });
  if (!clean) return std::nullopt;
  return table;
}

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

std::optional<std::vector<ProfileTerm>> ProfileTable(const PairSource& pairs, double t, double b,
                                                     double D, double A0) {
  return Table<ProfileTerm>(pairs, [t, b, D, A0](const TermPair& pair) {
    return MakeProfileTerm(pair, fpu::Exp(-ext(b) * t), t, b, D, A0);
  });
}

std::optional<std::vector<HistoryTerm>> HistoryTable(const PairSource& pairs, double x, double b,
                                                     double D, double A0) {
  return Table<HistoryTerm>(
      pairs, [x, b, D, A0](const TermPair& pair) { return MakeHistoryTerm(pair, x, b, D, A0); });
}

PointDecay DecayAt(double t, double b) {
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

ProfileSum::ProfileSum(PairSource pairs, double t, double b, double D, double A0)
    : pairs_(std::move(pairs)), t_(t), b_(b), D_(D), A0_(A0) {
  terms_.reserve(TermsPerPoint);
}

double ProfileSum::AddTerms(double s, double x) {
  for (std::int32_t K = 1; K <= TermsPerPoint; ++K) {
    if (terms_.size() < static_cast<std::size_t>(K)) {
      const TermPair pair = pairs_(K);
      terms_.push_back(MakeProfileTerm(pair, fpu::Exp(-ext(b_) * t_), t_, b_, D_, A0_));
    }
    const ProfileTerm& term = terms_[K - 1];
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
    if (terms_.size() < static_cast<std::size_t>(K))
      terms_.push_back(MakeHistoryTerm(pairs_(K), x_, b_, D_, A0_));
    // After the first pair, as a single term computes it.
    if (K == 1) Eb = fpu::Exp(-ext(b_) * t);
    const HistoryTerm& term = terms_[K - 1];
    const ext EW = fpu::ExpOrZero(term.rate * t);
    const double V = Store(term.cosWx * ((Eb - EW) * term.G));
    s = Store(ext(s) + V);
  }
  return s;
}

}  // namespace plots
