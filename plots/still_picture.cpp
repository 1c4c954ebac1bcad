#include "plots/still_picture.h"

#include <algorithm>
#include <cstring>

#include "platform/canvas/canvas.h"
#include "platform/colors/colors.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "plots/plot_paint.h"
#include "texts/texts.h"

namespace plots {
namespace {

using fields::Control;
using fields::FieldSet;

// Passes everything through and notes each text read and written.
class RecordingFields final : public FieldSet {
 public:
  using Texts = std::vector<std::pair<Control, std::string>>;
  RecordingFields(FieldSet& form, Texts& reads, Texts& writes)
      : form_(form), reads_(reads), writes_(writes) {}
  std::string Text(Control control) const override {
    std::string text = form_.Text(control);
    reads_.emplace_back(control, text);
    return text;
  }
  void SetText(Control control, const std::string& text) override {
    form_.SetText(control, text);
    writes_.emplace_back(control, text);
  }

 private:
  FieldSet& form_;
  Texts& reads_;
  Texts& writes_;
};

// The frame of one end time is the frame of the same bits.
// NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are what is compared
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

StillPicture::StillPicture(View kind, const QFont& font)
    : kind_(kind),
      font_(font),
      image_(ClientWidth, ClientHeight, QImage::Format_RGB32),
      frame_(ClientWidth, ClientHeight, QImage::Format_RGB32) {
  image_.fill(QColor::fromRgb(colors::clBtnFace));
  // A profile's frame depends on nothing; a history's is drawn for its end
  // time at its first paint.
  if (IsProfile(kind_)) DrawFrameFor(0);
}

void StillPicture::DrawFrameFor(double tEnd) const {
  frame_.fill(QColor::fromRgb(colors::clBtnFace));
  fpu::ClearFloatErrors();
  {
    canvas::Canvas canvas(frame_, font_);
    DrawPlotFrame(canvas, VariantOf(kind_), tEnd);
  }
  fpu::ClearFloatErrors();
  frameEnd_ = tEnd;
}

// The paint has just filled the image with the background. An error flag
// already up would fail the first rounding of DrawPlotFrame: then it draws.
void StillPicture::DrawFrame(canvas::Canvas& canvas, FrameVariant variant, double tEnd) const {
  if (variant != VariantOf(kind_) || fpu::PendingErrors()) {
    DrawPlotFrame(canvas, variant, tEnd);
    return;
  }
  if (!IsProfile(kind_) && !(frameEnd_ && SameBits(*frameEnd_, tEnd))) DrawFrameFor(tEnd);
  canvas.Draw(0, 0, frame_);
  canvas.SetPenStyle(canvas::PenStyle::psSolid);
  canvas.SetPenColor(colors::clRed);
}

std::optional<std::pair<int, int>> StillPicture::CurveRows() const {
  std::optional<std::pair<int, int>> rows;
  const auto bytes = static_cast<std::size_t>(image_.bytesPerLine());
  for (int y = 0; y < image_.height(); ++y) {
    if (std::memcmp(image_.constScanLine(y), frame_.constScanLine(y), bytes) == 0) continue;
    if (!rows) rows.emplace(y, y);
    rows->second = y;
  }
  return rows;
}

StillPicture::Reading StillPicture::ReadAgain(const Reading& reading, const FieldSet& form) {
  Reading now;
  now.separator = number_text::DecimalSeparator();
  for (const auto& [control, text] : reading.texts)
    now.texts.emplace_back(control, form.Text(control));
  return now;
}

std::string StillPicture::Draw(FieldSet& form, bool termsFromField) {
  canvas::Canvas canvas(image_, font_);
  const FrameDrawer frame = [this](canvas::Canvas& c, FrameVariant v, double tEnd) {
    DrawFrame(c, v, tEnd);
  };
  return plots::Paint(kind_, form, canvas, frame, curve_, termsFromField);
}

void StillPicture::SetPartialTerms(std::int32_t terms) {
  partialTerms_ = std::max(terms, 0);
  FormPartial();
}

// From the terms of the curve drawn, a prefix of them: what the curve's
// sums passed raises no error but where the last addition differs (Form2
// adds the boundary value last), and there the partial sum is left out.
void StillPicture::FormPartial() {
  partial_ = PlottedCurve{kind_, curve_.read, curve_.inputs, {}};
  if (partialTerms_ == 0 || !last_.succeeded) return;
  partial_.terms = std::min(partialTerms_, curve_.terms);
  partial_.termsFromField = curve_.termsFromField;
  fpu::ClearFloatErrors();
  try {
    PlotPoints(
        kind_, partial_.inputs, [this](const PlottedPoint& p) { partial_.points.push_back(p); },
        nullptr, partial_.terms);
  } catch (const fpu::FloatError&) {
    partial_.points.clear();
  }
  fpu::ClearFloatErrors();
}

PaintOutcome StillPicture::Paint(FieldSet& form, bool termsFromField) {
  // A paint depends on nothing but the texts it reads and the terms it
  // sums: the same give the same picture, the same description or the
  // same error.
  if (drawnFrom_ && termsFromField == termsFromField_ &&
      ReadAgain(*drawnFrom_, form) == *drawnFrom_) {
    for (const auto& [control, text] : written_) form.SetText(control, text);
    PaintOutcome kept = last_;
    kept.report = false;
    kept.drawn = false;
    return kept;
  }

  image_.fill(QColor::fromRgb(colors::clBtnFace));
  Reading reading;
  reading.separator = number_text::DecimalSeparator();
  written_.clear();
  RecordingFields recording(form, reading.texts, written_);
  PaintOutcome outcome;
  outcome.drawn = true;
  // The paint's errors stop here so that the window can show what was drawn
  // before them and report them once, after the paint.
  try {
    outcome.description = Draw(recording, termsFromField);
    outcome.succeeded = true;
  } catch (const fpu::FloatError& error) {
    outcome.error = error.what();
  } catch (const number_text::ConvertError& error) {
    outcome.error = error.what();
  }
  fpu::ClearFloatErrors();

  if (outcome.succeeded) {
    reported_.reset();
  } else {
    outcome.report =
        !(reported_ && reported_->first == reading && reported_->second == outcome.error);
    // Form3's clamp rewrites Edit6: the next paint reads the rewritten text
    // and, failing the same way, must not report again.
    reported_.emplace(ReadAgain(reading, form), outcome.error);
  }
  drawnFrom_ = std::move(reading);
  termsFromField_ = termsFromField;
  last_ = outcome;
  FormPartial();
  return outcome;
}

}  // namespace plots
