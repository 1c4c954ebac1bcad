#pragma once

// The frames of a play, each the picture a still paint gives for its t or
// x, and what it drew; an error of the frames is reported once.

#include <QFont>
#include <QImage>
#include <optional>
#include <string>

#include "plots/plot_play.h"
#include "plots/still_picture.h"

namespace plots {

class PlayFrames {
 public:
  PlayFrames(View kind, const QFont& font) : kind_(kind), font_(font) {}

  // The frame of `play` at `value`: the picture and the description (with
  // the value, for Form5, whose description does not name x) that a still
  // paint gives for it, or its error, reported as a still paint's is. The
  // frame is drawn as `still` draws it.
  PaintOutcome Paint(const PlotPlay& play, double value, const StillPicture& still);
  // Back to the still picture.
  void End();
  bool Showing() const { return showing_; }

  const QImage& Image() const { return image_; }
  const PlottedCurve& Curve() const { return curve_; }
  bool Drawn() const { return drawn_; }

 private:
  View kind_;
  QFont font_;
  bool showing_ = false;
  QImage image_;
  PlottedCurve curve_;
  bool drawn_ = false;
  // The error of the frames last reported.
  std::optional<std::string> reported_;
};

}  // namespace plots
