/*
 * Draws the frames of a played plot into one image reused from frame to frame: first the still
 * picture's frame, then the curve at the played value. A FloatError becomes part of the returned
 * outcome, and reported_ remembers its message until End, so a play that fails alike at each frame
 * asks for one report.
 */
#include "plots/play_frames.h"

#include "fields/controls.h"
#include "platform/colors/colors.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "texts/texts.h"

namespace plots {

PaintOutcome PlayFrames::Paint(const PlotPlay& play, double value, const StillPicture& still) {
  if (image_.isNull()) image_ = QImage(ClientWidth, ClientHeight, QImage::Format_RGB32);
  image_.fill(QColor::fromRgb(colors::clBtnFace));
  showing_ = true;
  drawn_ = false;
  const fields::Inputs in = play.FrameInputs(value);
  // The points start empty; DrawCurve is handed them to fill.
  curve_ = PlottedCurve{kind_, true, in, {}};
  curve_.terms = play.Terms();
  curve_.termsFromField = still.Curve().termsFromField;
  PaintOutcome outcome;
  outcome.drawn = true;
  fpu::ClearFloatErrors();
  try {
    canvas::Canvas canvas(image_, font_);
    still.DrawFrame(canvas, VariantOf(kind_), in.t);
    outcome.description = DrawCurve(kind_, in, canvas, curve_.points, &play.Cache(), play.Terms());
    // A description that does not name the played field (Form5's, x) has
    // the frame's value added.
    if (!fields::RowOf(kind_).describesPlayed) {
      const fields::ShapeRow& shape = fields::ShapeOf(kind_);
      outcome.description += texts::CR + std::string(shape.playedLabel) +
                             number_text::FormatReal(fields::ValueOf(in, shape.played));
    }
    outcome.succeeded = true;
    drawn_ = true;
  } catch (const fpu::FloatError& error) {
    outcome.error = error.what();
  }
  fpu::ClearFloatErrors();
  // A successful frame leaves reported_ alone, so the same error after it is not reported again; a
  // different message is.
  outcome.report = !outcome.succeeded && reported_ != outcome.error;
  if (!outcome.succeeded) reported_ = outcome.error;
  return outcome;
}

// Forgetting the message lets the next play report the same error anew.
void PlayFrames::End() {
  showing_ = false;
  reported_.reset();
}

}  // namespace plots
