/*
 * Paces a play and supplies its frames' inputs: a fraction of the play becomes a value of the
 * played field, which replaces that field in a copy of the inputs the cache was formed from.
 */
#include "plots/plot_play.h"

#include <cmath>

#include "fields/controls.h"
#include "platform/numerics/fpu.h"

namespace plots {

double FrameIntervalMs(double refreshRate) {
  constexpr double UsualRate = 60;
  return 1000 / (refreshRate > 0 ? refreshRate : UsualRate);
}

int NextFrameDelayMs(double startedMs, double nowMs, double intervalMs) {
  // A frame started at its due time, to a microsecond, is that due time's:
  // 3 · (1000 / 60) is a hair above 50.
  constexpr double Slack = 1e-3;
  // Started at 50 with an interval of 1000/60, the slack makes this 66.67, not 50 again; at 52 the
  // delay is 14.67, rounded up to 15.
  const double due = (std::floor((startedMs + Slack) / intervalMs) + 1) * intervalMs;
  return due > nowMs ? static_cast<int>(std::ceil(due - nowMs)) : 0;
}

PlotPlay::PlotPlay(View kind, const fields::Inputs& in, std::int32_t terms)
    : kind_(kind),
      in_(in),
      terms_(terms),
      cache_(IsProfile(kind) ? ProfileCache(CurveOf(kind, in, terms))
                             : HistoryCache(CurveOf(kind, in, terms))) {}

double PlotPlay::Target() const { return fields::ValueOf(in_, fields::ShapeOf(kind_).played); }

double PlotPlay::ValueAt(double fraction) const {
  // Negated so that a NaN also ends at the target, which is returned exactly, without a
  // multiplication.
  if (!(fraction < 1)) return Target();
  return static_cast<double>(fpu::ext(Target()) * (fraction > 0 ? fraction : 0));
}

fields::Inputs PlotPlay::FrameInputs(double value) const {
  fields::Inputs in = in_;
  in.*fields::RowOf(fields::ShapeOf(kind_).played).number = value;
  return in;
}

}  // namespace plots
