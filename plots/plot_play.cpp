/*
 * Maps how far a play has got to the t or x of its frame, all frames sharing the cache the
 * constructor forms.
 */
#include "plots/plot_play.h"

#include "platform/numerics/fpu.h"

namespace plots {

PlotPlay::PlotPlay(PlotKind kind, const main_window::Inputs& in)
    : kind_(kind),
      in_(in),
      cache_(IsProfile(kind) ? ProfileCache(CurveOf(kind, in)) : HistoryCache(CurveOf(kind, in))) {}

double PlotPlay::Target() const { return IsProfile(kind_) ? in_.t : in_.x; }

double PlotPlay::ValueAt(double fraction) const {
  // Negated so that a NaN fraction also gives Target().
  if (!(fraction < 1)) return Target();
  return static_cast<double>(fpu::ext(Target()) * (fraction > 0 ? fraction : 0));
}

main_window::Inputs PlotPlay::FrameInputs(double value) const {
  main_window::Inputs in = in_;
  (IsProfile(kind_) ? in.t : in.x) = value;
  return in;
}

}  // namespace plots
