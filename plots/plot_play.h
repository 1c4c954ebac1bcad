#pragma once

// A play of a plot window: a profile's t, or a history's x, runs from 0 to
// the value of its field, and each frame is the picture a still paint gives
// for that value. What the frames share (the eigenpairs, a profile's
// cosines, a history's brackets) is formed once, when the play starts.

#include "fields/field_set.h"
#include "plots/plot_paint.h"
#include "plots/plot_series.h"

namespace plots {

// The time between frames on a display of `refreshRate` frames a second
// (none known: 60).
double FrameIntervalMs(double refreshRate);

// How long after `nowMs` the next frame is due, when the frame now shown
// started at `startedMs` and frames are due every `intervalMs` from the
// play's start: at the first due time after that start, so that the time a
// frame takes is not added to the interval; at once when the frame took
// longer. Never before its time: the delay is rounded up.
int NextFrameDelayMs(double startedMs, double nowMs, double intervalMs);

class PlotPlay {
 public:
  // How long a play takes, from 0 to the field's value.
  static constexpr int DurationMs = 4000;

  // `in`: the fields as the still paint of `kind` read them; `terms` the
  // terms its points summed.
  PlotPlay(View kind, const fields::Inputs& in, std::int32_t terms = TermsPerPoint);

  View Kind() const { return kind_; }
  // The value the play ends at: the still paint's t or x.
  double Target() const;
  // The value at `fraction` (0 ... 1) of the play: Target() at 1.
  double ValueAt(double fraction) const;
  // The inputs of the frame at `value`.
  fields::Inputs FrameInputs(double value) const;
  const CurveCache& Cache() const { return cache_; }
  std::int32_t Terms() const { return terms_; }

 private:
  View kind_;
  fields::Inputs in_;
  std::int32_t terms_;
  CurveCache cache_;
};

}  // namespace plots
