#include "plots/plot_series.h"

#include <algorithm>

#include "platform/parallel/parallel.h"

namespace plots {
namespace {

using fpu::Checked;

// About how long forming a term takes on one core (an eigenvalue search
// with its tolerance and the bounds, or a closed form).
double TermMicroseconds(const Curve& c) { return c.finiteH ? 1.0 : 0.1; }
// About how long a point's terms take on one core: 45 or 12 µs for 1000.
double PointMicroseconds(const Curve& c, bool profile) {
  return (profile ? 45 : 12) * (static_cast<double>(std::max(c.terms, 1)) / TermsPerPoint);
}

// A term of the table, and its value at the first point.
template <class Term>
struct TableEntry {
  Term term;
  double V;
};

// Forms the table with `make(store, curve, K)` in pieces, each term with its
// value `value(store, term, K)` at the first point, and adds those values to the
// first point's sum `s` in order.
template <class Term, class Make, class Value>
std::vector<Term> FormTable(const Curve& c, double& s, const Make& make, const Value& value) {
  std::vector<Term> table;
  if (c.terms < 1) return table;
  table.reserve(static_cast<std::size_t>(c.terms));
  const auto entry = [&c, &make, &value](auto store, std::int64_t K) {
    const Term term = make(store, c, static_cast<std::int32_t>(K));
    return TableEntry<Term>{term, value(store, term, static_cast<std::int32_t>(K))};
  };
  const auto combine = [&table, &s](const parallel::Results<TableEntry<Term>>& entries) {
    s = parallel::Replayed([&](auto store) {
      double sum = s;
      for (const TableEntry<Term>& e : entries) sum = engine::Add<decltype(store)>(sum, e.V);
      return sum;
    });
    for (const TableEntry<Term>& e : entries) table.push_back(e.term);
  };
  parallel::InOrder(1, std::int64_t{c.terms} + 1, parallel::PieceSize(c.terms, TermMicroseconds(c)),
                    entry, combine);
  return table;
}

// Points 1 ... lastPoint from the table, in pieces.
template <class Point>
void LaterPoints(const Curve& c, bool profile, const Point& point, const UsePoint& use) {
  const auto combine = [&use](const parallel::Results<Sampled>& points) {
    for (const Sampled& p : points) use(p);
  };
  const std::int64_t count = c.lastPoint;
  parallel::InOrder(
      1, count + 1, parallel::PieceSize(count, PointMicroseconds(c, profile)),
      [&point](auto store, std::int64_t i) { return point(store, static_cast<int>(i)); }, combine);
}

}  // namespace

std::vector<ProfileTerm> ProfileTable(const Curve& c, Sampled& first, const CurveCache* cache) {
  const double x = Sample<Checked>(0, c.L, c.lastPoint);
  double s = ProfileStart<Checked>(c, engine::DecayFactor(c.t, c.b));
  const fpu::ext* cosines = cache && !cache->cosines.empty() ? cache->cosines.data() : nullptr;
  std::vector<ProfileTerm> table = FormTable<ProfileTerm>(
      c, s,
      [cache](auto store, const Curve& curve, std::int32_t K) {
        return ProfileTermOf<decltype(store)>(curve, K, cache);
      },
      [x, cosines](auto store, const ProfileTerm& term, std::int32_t K) {
        using S = decltype(store);
        return cosines ? engine::TermValue<S>(cosines[K - 1], term.bracket)
                       : engine::ProfileValue<S>(term, x);
      });
  first = {x, ProfileEnd<Checked>(c, engine::DecayFactor(c.t, c.b), s)};
  return table;
}

std::vector<HistoryTerm> HistoryTable(const Curve& c, Sampled& first, const CurveCache* cache) {
  const double t = Sample<Checked>(0, c.t, c.lastPoint);
  const engine::DecayAtTime decay = engine::DecayAt(t, c.b);
  double s = 0;
  const bool cached = cache && !cache->brackets.empty() && cache->bracketsClean[0];
  const fpu::ext* brackets = cached ? cache->brackets.data() : nullptr;
  std::vector<HistoryTerm> table = FormTable<HistoryTerm>(
      c, s,
      [cache](auto store, const Curve& curve, std::int32_t K) {
        return HistoryTermOf<decltype(store)>(curve, K, cache);
      },
      [t, &decay, brackets](auto store, const HistoryTerm& term, std::int32_t K) {
        using S = decltype(store);
        return brackets ? engine::TermValue<S>(term.cosWx, brackets[K - 1])
                        : engine::HistoryValue<S>(term, t, decay);
      });
  first = {t, Checked::Put(engine::BoundaryValue(decay.Eb, c.A0) + s)};
  return table;
}

double ProfileReading(const std::vector<ProfileTerm>& terms, const Curve& c, double x) {
  const fpu::ext Eb = engine::DecayFactor(c.t, c.b);
  const double s = AddProfileTerms<Checked>(terms, ProfileStart<Checked>(c, Eb), 0, x, nullptr);
  return ProfileEnd<Checked>(c, Eb, s);
}

double HistoryReading(const std::vector<HistoryTerm>& terms, const Curve& c, double t) {
  const engine::DecayAtTime decay = engine::DecayAt(t, c.b);
  const double s = AddHistoryTerms<Checked>(terms, 0, 0, t, decay, nullptr);
  return Checked::Put(engine::BoundaryValue(decay.Eb, c.A0) + s);
}

void ProfilePoints(const Curve& c, const UsePoint& use, const CurveCache* cache) {
  Sampled first{};
  const std::vector<ProfileTerm> table = ProfileTable(c, first, cache);
  use(first);
  // Once for the paint: the table has formed it without an error flag.
  const fpu::ext Eb = engine::DecayFactor(c.t, c.b);
  LaterPoints(
      c, true,
      [&](auto store, int i) { return ProfilePoint<decltype(store)>(table, c, i, Eb, cache); },
      use);
}

void HistoryPoints(const Curve& c, const UsePoint& use, const CurveCache* cache) {
  Sampled first{};
  const std::vector<HistoryTerm> table = HistoryTable(c, first, cache);
  use(first);
  LaterPoints(
      c, false,
      [&](auto store, int i) { return HistoryPoint<decltype(store)>(table, c, i, cache); }, use);
}

namespace {

// The eigenpairs of K = 1 ... 1000 in pieces; none when one raised an
// error flag or threw (each frame then forms them, and meets the error).
std::vector<engine::Eigenpair> Pairs(const Curve& c) {
  struct Formed {
    engine::Eigenpair pair;
    bool clean;
  };
  std::vector<engine::Eigenpair> pairs;
  bool clean = true;
  parallel::InOrder(
      1, std::int64_t{c.terms} + 1, parallel::PieceSize(c.terms, TermMicroseconds(c)),
      [&c](auto, std::int64_t K) {
        Formed formed{{0, 0}, false};
        // A search expects no flag up when it starts: each is read at once.
        try {
          formed.pair =
              engine::PlotPair<fpu::Unchecked>(c.finiteH, static_cast<std::int32_t>(K), c.L, c.h);
          formed.clean = fpu::PendingErrorsAfter(formed.pair) == 0;
        } catch (const fpu::FloatError&) {
        }
        fpu::ClearFloatErrors();
        return formed;
      },
      [&](const parallel::Results<Formed>& formed) {
        for (const Formed& f : formed) {
          clean = clean && f.clean;
          pairs.push_back(f.pair);
        }
      });
  if (!clean) pairs.clear();
  return pairs;
}

// `row(i, out)` writes the c.terms values of point i into `out` and
// says whether they raised no error flag; for every point, in pieces.
template <class Row>
void FillRows(const Curve& c, double pointMicroseconds, std::vector<fpu::ext>& values,
              std::vector<bool>& clean, const Row& row) {
  const std::int64_t points = std::int64_t{c.lastPoint} + 1;
  const auto terms = static_cast<std::size_t>(c.terms);
  values.resize(static_cast<std::size_t>(points) * terms);
  clean.assign(static_cast<std::size_t>(points), false);
  fpu::ext* const out = values.data();
  parallel::InOrder(
      0, points, parallel::PieceSize(points, pointMicroseconds),
      [&row, out, terms](auto, std::int64_t i) {
        const bool ok = row(static_cast<int>(i), out + CacheIndex(static_cast<int>(i), 0, terms));
        fpu::ClearFloatErrors();
        return ok;
      },
      [&clean](const parallel::Results<bool>& rows) {
        std::size_t i = static_cast<std::size_t>(rows.First());
        for (const bool ok : rows) clean[i++] = ok;
      });
}

}  // namespace

CurveCache ProfileCache(const Curve& c) {
  CurveCache cache;
  if (!Cacheable(c)) return cache;
  cache.pairs = Pairs(c);
  if (cache.pairs.empty()) return cache;
  std::vector<bool> clean;
  FillRows(c, PointMicroseconds(c, true), cache.cosines, clean, [&](int i, fpu::ext* row) {
    const double x = Sample<fpu::Unchecked>(i, c.L, c.lastPoint);
    for (std::size_t k = 0; k < cache.pairs.size(); ++k)
      row[k] = engine::CosineFactor(cache.pairs[k].W, x);
    return fpu::PendingErrorsAfter(x) == 0;
  });
  // A cosine raises no flag; an abscissa that did leaves the cosines out.
  for (const bool ok : clean)
    if (!ok) cache.cosines.clear();
  return cache;
}

CurveCache HistoryCache(const Curve& c) {
  CurveCache cache;
  if (!Cacheable(c)) return cache;
  cache.pairs = Pairs(c);
  if (cache.pairs.empty()) return cache;
  FillRows(c, PointMicroseconds(c, false), cache.brackets, cache.bracketsClean,
           [&](int i, fpu::ext* row) {
             const double t = Sample<fpu::Unchecked>(i, c.t, c.lastPoint);
             const engine::DecayAtTime decay = engine::DecayAt(t, c.b);
             for (std::size_t k = 0; k < cache.pairs.size(); ++k) {
               const engine::Eigenpair& pair = cache.pairs[k];
               row[k] = engine::HistoryBracket(
                   engine::EigenRate(pair.W, c.D),
                   engine::TermAmplitude(pair.W, pair.a, c.b, c.D, c.A0), t, decay);
             }
             return fpu::PendingErrorsAfter(row[cache.pairs.size() - 1]) == 0;
           });
  return cache;
}

}  // namespace plots
