#include "plots/plot_series.h"

#include "platform/parallel/parallel.h"

namespace plots {
namespace {

using fpu::Checked;

// About how long forming a term takes on one core (an eigenvalue search
// with its tolerance and the bounds, or a closed form).
double TermMicroseconds(const Curve& c) { return c.finiteH ? 1.0 : 0.1; }
// About how long a point's 1000 terms take on one core.
double PointMicroseconds(bool profile) { return profile ? 45 : 12; }

// A term of the table, and its value at the first point.
template <class Term>
struct TableEntry {
  Term term;
  double V;
};

// Forms the table with `make(store, K)` in pieces, each term with its value
// `value(store, term)` at the first point, and adds those values to the
// first point's sum `s` in order.
template <class Term, class Make, class Value>
std::vector<Term> FormTable(const Curve& c, double& s, const Make& make, const Value& value) {
  std::vector<Term> table;
  table.reserve(TermsPerPoint);
  const auto entry = [&c, &make, &value](auto store, std::int64_t K) {
    const Term term = make(store, c, static_cast<std::int32_t>(K));
    return TableEntry<Term>{term, value(store, term)};
  };
  const auto combine = [&table, &s](const parallel::Results<TableEntry<Term>>& entries) {
    s = parallel::Replayed([&](auto store) {
      double sum = s;
      for (const TableEntry<Term>& e : entries) sum = engine::Add<decltype(store)>(sum, e.V);
      return sum;
    });
    for (const TableEntry<Term>& e : entries) table.push_back(e.term);
  };
  parallel::InOrder(1, std::int64_t{TermsPerPoint} + 1,
                    parallel::PieceSize(TermsPerPoint, TermMicroseconds(c)), entry, combine);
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
      1, count + 1, parallel::PieceSize(count, PointMicroseconds(profile)),
      [&point](auto store, std::int64_t i) { return point(store, static_cast<int>(i)); }, combine);
}

}  // namespace

std::vector<ProfileTerm> ProfileTable(const Curve& c, Sampled& first) {
  const double x = Sample<Checked>(0, c.L, c.lastPoint);
  double s = ProfileStart<Checked>(c, engine::DecayFactor(c.t, c.b));
  std::vector<ProfileTerm> table = FormTable<ProfileTerm>(
      c, s,
      [](auto store, const Curve& curve, std::int32_t K) {
        return ProfileTermOf<decltype(store)>(curve, K);
      },
      [x](auto store, const ProfileTerm& term) { return ProfileValue<decltype(store)>(term, x); });
  first = {x, ProfileEnd<Checked>(c, engine::DecayFactor(c.t, c.b), s)};
  return table;
}

std::vector<HistoryTerm> HistoryTable(const Curve& c, Sampled& first) {
  const double t = Sample<Checked>(0, c.t, c.lastPoint);
  const engine::DecayAtTime decay = engine::DecayAt(t, c.b);
  double s = 0;
  std::vector<HistoryTerm> table = FormTable<HistoryTerm>(
      c, s,
      [](auto store, const Curve& curve, std::int32_t K) {
        return HistoryTermOf<decltype(store)>(curve, K);
      },
      [t, &decay](auto store, const HistoryTerm& term) {
        return HistoryValue<decltype(store)>(term, t, decay);
      });
  first = {t, Checked::Put(engine::BoundaryValue(decay.Eb, c.A0) + s)};
  return table;
}

void ProfilePoints(const Curve& c, const UsePoint& use) {
  Sampled first{};
  const std::vector<ProfileTerm> table = ProfileTable(c, first);
  use(first);
  // Once for the paint: the table has formed it without an error flag.
  const fpu::ext Eb = engine::DecayFactor(c.t, c.b);
  LaterPoints(
      c, true, [&](auto store, int i) { return ProfilePoint<decltype(store)>(table, c, i, Eb); },
      use);
}

void HistoryPoints(const Curve& c, const UsePoint& use) {
  Sampled first{};
  const std::vector<HistoryTerm> table = HistoryTable(c, first);
  use(first);
  LaterPoints(
      c, false, [&](auto store, int i) { return HistoryPoint<decltype(store)>(table, c, i); }, use);
}

}  // namespace plots
