#pragma once

// The off-screen picture of one plot window. A paint recomputes it only when
// the field texts the last paint read (or the decimal separator) have changed;
// a failing paint keeps what it drew before the error and asks for its error
// to be reported once: not again for the same error and the same texts.
//
// It also holds what the study tools add: curves kept beside the live one
// (drawn under it, with a legend), and the frames of a play, each the
// picture a still paint gives for its t or x.

#include <QFont>
#include <QImage>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fields/field_set.h"
#include "platform/canvas/canvas.h"
#include "plots/plot_frame.h"
#include "plots/plot_paint.h"
#include "plots/plot_picture.h"
#include "plots/plot_play.h"

namespace plots {

struct PaintOutcome {
  bool succeeded = false;
  std::string description;  // the text for Label1, when succeeded
  std::string error;        // the message of the failure, when not
  bool report = false;      // report `error` once the paint is over
  bool drawn = false;       // drawn anew, not the kept picture
};

class PlotImage {
 public:
  // The client area of the 808 x 578 plot window.
  static constexpr int ClientWidth = 800;
  static constexpr int ClientHeight = 550;

  // `font` is the window's font, used for the frame's texts.
  PlotImage(View kind, const QFont& font);

  PaintOutcome Paint(fields::FieldSet& form);
  // The picture the window shows, saves and copies: the live one (the
  // frame's while a play shows frames), with the kept curves and their
  // legend when there are any.
  const QImage& Image() const { return kept_.empty() ? LiveImage() : composite_; }
  // The same picture for a screen of `ratio` device pixels to a pixel: at 1
  // Image() itself, else drawn at that resolution.
  const QImage& ImageAtRatio(qreal ratio);
  // The live curve, as far as it was drawn, and whether it was drawn whole.
  const PlottedCurve& Curve() const { return showingFrame_ ? frameCurve_ : curve_; }
  bool CurveDrawn() const { return showingFrame_ ? frameDrawn_ : last_.succeeded; }

  // The frame of `play` at `value`: the picture and the description (with
  // the value, for Form5, whose description does not name x) that a still
  // paint gives for it, or its error, reported as a still paint's is.
  PaintOutcome PaintFrame(const PlotPlay& play, double value);
  // Back to the still picture.
  void EndFrames();
  // The description of the still picture's curve, when it was drawn.
  const std::string& StillDescription() const { return last_.description; }
  bool ShowingFrame() const { return showingFrame_; }

  // Keeps the live curve, drawn whole; the newest MaxKeptCurves stay, a
  // curve kept beyond them takes the place and the colour of the oldest.
  bool Keep();
  void ClearKept();
  const std::vector<PlottedCurve>& Kept() const { return kept_; }
  // The first and the last row of the image with points of the curve, none
  // when all of them fall outside it. Only the points change pixels of the
  // frame, hence the rows where the image differs from the frame alone.
  std::optional<std::pair<int, int>> CurveRows() const;

 private:
  // The decimal separator and each field text in the order they were read.
  struct Reading {
    char separator = 0;
    std::vector<std::pair<fields::Control, std::string>> texts;
    bool operator==(const Reading& other) const {
      return separator == other.separator && texts == other.texts;
    }
  };
  static Reading ReadAgain(const Reading& reading, const fields::FieldSet& form);
  std::string Draw(fields::FieldSet& form);
  void DrawFrame(canvas::Canvas& canvas, FrameVariant variant) const;
  const QImage& LiveImage() const { return showingFrame_ ? frameImage_ : image_; }
  void Compose();

  View kind_;
  QFont font_;
  QImage image_;
  // Every paint draws the same frame: drawn once, when the window is built,
  // on the window's background, and copied at each paint.
  QImage frame_;
  std::optional<Reading> drawnFrom_;
  // What the paint of the kept image wrote into the fields (Form3's clamp of
  // x): keeping the image must not skip it.
  std::vector<std::pair<fields::Control, std::string>> written_;
  PaintOutcome last_;
  // The failure last reported, with the texts as they stood after its paint.
  std::optional<std::pair<Reading, std::string>> reported_;
  PlottedCurve curve_;

  std::vector<PlottedCurve> kept_;
  // The colour place of kept_.front().
  std::size_t firstColour_ = 0;
  QImage composite_;
  Legend legend_;
  // What the pictures were drawn from changes with each new generation.
  int generation_ = 0;
  QImage device_;
  qreal deviceRatio_ = 1;
  int deviceGeneration_ = -1;

  bool showingFrame_ = false;
  QImage frameImage_;
  PlottedCurve frameCurve_;
  bool frameDrawn_ = false;
  // The error of the play's frames last reported.
  std::optional<std::string> frameReported_;
};

}  // namespace plots
