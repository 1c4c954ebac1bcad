#pragma once

// The off-screen picture of one plot window's still paint. A paint
// recomputes it only when the field texts the last paint read (or the
// decimal separator) have changed; a failing paint keeps what it drew before
// the error and asks for its error to be reported once: not again for the
// same error and the same texts.

#include <QFont>
#include <QImage>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fields/field_set.h"
#include "platform/canvas/canvas.h"
#include "plots/plot_frame.h"
#include "plots/plot_paint.h"

namespace plots {

struct PaintOutcome {
  bool succeeded = false;
  std::string description;  // the text for Label1, when succeeded
  std::string error;        // the message of the failure, when not
  bool report = false;      // report `error` once the paint is over
  bool drawn = false;       // drawn anew, not the kept picture
};

// The client area of the 808 x 578 plot window.
inline constexpr int ClientWidth = 800;
inline constexpr int ClientHeight = 550;

class StillPicture {
 public:
  // `font` is the window's font, used for the frame's texts.
  StillPicture(View kind, const QFont& font);

  // With `termsFromField` the paint reads N of Edit8 after its fields and
  // sums N terms a point, not the specified 1000; the picture kept is that
  // of the same texts and the same choice.
  PaintOutcome Paint(fields::FieldSet& form, bool termsFromField = false);
  const QImage& Image() const { return image_; }

  // The partial sum of the first `terms` terms of the curve drawn (none for
  // 0), formed from the curve's inputs without reading a field, and again
  // at each paint that draws anew; at most the curve's own terms.
  void SetPartialTerms(std::int32_t terms);
  std::int32_t PartialTerms() const { return partialTerms_; }
  // The partial sum's curve: no points when none is asked for or the curve
  // was not drawn whole.
  const PlottedCurve& Partial() const { return partial_; }
  // The curve, as far as the last paint drew it, and whether it drew it whole.
  const PlottedCurve& Curve() const { return curve_; }
  bool Drawn() const { return last_.succeeded; }
  // The description of the curve, when it was drawn.
  const std::string& Description() const { return last_.description; }
  // The first and the last row of the image with points of the curve, none
  // when all of them fall outside it. Only the points change pixels of the
  // frame, hence the rows where the image differs from the frame alone.
  std::optional<std::pair<int, int>> CurveRows() const;

  // Draws the frame where a paint of the window draws it, as a copy of the
  // frame drawn once (for a history, once for each end time `tEnd` in
  // turn); leaves the pen as DrawPlotFrame does.
  void DrawFrame(canvas::Canvas& canvas, FrameVariant variant, double tEnd) const;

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
  std::string Draw(fields::FieldSet& form, bool termsFromField);
  void FormPartial();
  void DrawFrameFor(double tEnd) const;

  View kind_;
  QFont font_;
  QImage image_;
  // Every paint of a profile draws the same frame, and every paint of a
  // history the same for the same end time: drawn once (when the window is
  // built, or when a history's end time is new), on the window's
  // background, and copied at each paint. Redrawn from a const paint of a
  // play frame, hence mutable.
  mutable QImage frame_;
  mutable std::optional<double> frameEnd_;  // a history's end time in frame_
  std::optional<Reading> drawnFrom_;
  bool termsFromField_ = false;
  std::int32_t partialTerms_ = 0;
  PlottedCurve partial_;
  // What the paint of the kept image wrote into the fields (Form3's clamp of
  // x): keeping the image must not skip it.
  std::vector<std::pair<fields::Control, std::string>> written_;
  PaintOutcome last_;
  // The failure last reported, with the texts as they stood after its paint.
  std::optional<std::pair<Reading, std::string>> reported_;
  PlottedCurve curve_;
};

}  // namespace plots
