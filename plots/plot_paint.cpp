/*
 * Turns the main window's field texts into a plotted curve and its description, for four kinds of
 * plot. A paint runs in a fixed order: read the fields, draw the frame, sum the curve while
 * setting a pixel for each point, then build the text. Across and Up hold the scaling for both the
 * paint and sharper pictures, and ReadingAbscissa runs it backwards. Failures travel as
 * exceptions, so what the caller's curve already holds stays there.
 */
#include "plots/plot_paint.h"

#include <cstdint>
#include <initializer_list>
#include <iterator>

#include "platform/colors/colors.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "plots/plot_frame.h"
#include "plots/plot_series.h"
#include "texts/texts.h"

namespace plots {
namespace {

using fpu::ext;
using main_window::Control;
using main_window::Inputs;
using number_text::FormatReal;
namespace tx = texts::plots;

// The fields each paint reads, in this order: the first that does not
// convert is the one reported.
constexpr Control ProfileInfiniteHFields[] = {Control::Edit1, Control::Edit3, Control::Edit4,
                                              Control::Edit5, Control::Edit7};
constexpr Control ProfileFiniteHFields[] = {Control::Edit1, Control::Edit2, Control::Edit3,
                                            Control::Edit4, Control::Edit5, Control::Edit7};
constexpr Control HistoryInfiniteHFields[] = {Control::Edit1, Control::Edit3, Control::Edit4,
                                              Control::Edit5, Control::Edit6, Control::Edit7};
constexpr Control HistoryFiniteHFields[] = {Control::Edit1, Control::Edit2, Control::Edit3,
                                            Control::Edit4, Control::Edit5, Control::Edit6,
                                            Control::Edit7};

// Puts texts::CR between items and none at the end, so a result can itself be an item of another
// call, as Header's is in Description. An empty item still gets its break, which leaves a blank
// line.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  bool first = true;
  for (const std::string& line : lines) {
    if (!first) text += texts::CR;
    text += line;
    first = false;
  }
  return text;
}

std::string Header(const char* first, const char* boundary) {
  return Lines({first, tx::HeaderMiddle, boundary, tx::HeaderTail});
}

std::string Value(const char* name, double value) { return name + FormatReal(value); }

// The paint itself: the fields, the frame, the curve, the description; the
// curve as far as it was drawn goes to `curve`.
std::string PaintOf(PlotKind kind, main_window::FieldSet& form, canvas::Canvas& canvas,
                    const FrameDrawer& frame, PlottedCurve& curve) {
  // Drops float errors left by earlier arithmetic, so that one met below belongs to this paint.
  fpu::ClearFloatErrors();
  // Reset before the fields are read: if a text does not convert, the caller finds read false and
  // no points instead of those of its last paint.
  curve = PlottedCurve{kind, false, {}, {}};
  curve.inputs = ReadPlotInputs(kind, form);
  // Set once the inputs are complete but before drawing, so a curve that stops half way still has
  // the inputs its points came from.
  curve.read = true;
  frame(canvas, VariantOf(kind));
  return DrawCurve(kind, curve.inputs, canvas, curve.points);
}

double Extent(PlotKind kind, const Inputs& in) { return IsProfile(kind) ? in.L : in.t; }

}  // namespace

FrameVariant VariantOf(PlotKind kind) {
  return IsProfile(kind) ? FrameVariant::Profile : FrameVariant::History;
}

bool IsProfile(PlotKind kind) {
  return kind == PlotKind::ProfileInfiniteH || kind == PlotKind::ProfileFiniteH;
}

bool IsFiniteH(PlotKind kind) {
  return kind == PlotKind::ProfileFiniteH || kind == PlotKind::HistoryFiniteH;
}

int LastPoint(PlotKind kind) { return IsFiniteH(kind) ? 500 : 1000; }

std::vector<Control> PlotFields(PlotKind kind) {
  const auto list = [](const auto& fields) {
    return std::vector<Control>(std::begin(fields), std::end(fields));
  };
  switch (kind) {
    case PlotKind::ProfileInfiniteH:
      return list(ProfileInfiniteHFields);
    case PlotKind::ProfileFiniteH:
      return list(ProfileFiniteHFields);
    case PlotKind::HistoryInfiniteH:
      return list(HistoryInfiniteHFields);
    case PlotKind::HistoryFiniteH:
      return list(HistoryFiniteHFields);
  }
  return {};
}

Inputs ReadPlotInputs(PlotKind kind, main_window::FieldSet& form) {
  switch (kind) {
    case PlotKind::ProfileInfiniteH:
      return ReadInputs(form, ProfileInfiniteHFields);
    case PlotKind::ProfileFiniteH:
      return ReadInputs(form, ProfileFiniteHFields);
    case PlotKind::HistoryInfiniteH: {
      Inputs in = ReadInputs(form, HistoryInfiniteHFields);
      // Runs after the whole read, so a text that does not convert throws before Edit6 is
      // rewritten. With x = 12 and L = 10 the curve is drawn at x = 10.
      ClampToLayer(form, in.x, in.L);
      return in;
    }
    case PlotKind::HistoryFiniteH:
      return ReadInputs(form, HistoryFiniteHFields);
  }
  return {};
}

// The values go to Curve's members by position: two numbers swapped here would still compile. The
// last flag is true for ProfileFiniteH alone, not for both finite-h kinds.
Curve CurveOf(PlotKind kind, const Inputs& in) {
  return {IsFiniteH(kind),
          LastPoint(kind),
          in.L,
          in.h,
          in.b,
          in.D,
          in.A0,
          in.x,
          in.t,
          kind == PlotKind::ProfileFiniteH};
}

// Widens u first, so the division and the product keep extended precision until the caller rounds.
// With an extent of 10, u = 2.5 gives a quarter of FrameWidth.
fpu::ext Across(PlotKind kind, const Inputs& in, double u) {
  return ext(u) / Extent(kind, in) * FrameWidth;
}

fpu::ext Up(const Inputs& in, double n) { return ext(n) / in.A0 * FrameHeight; }

void PlotPoints(PlotKind kind, const Inputs& in, const UsePlotted& use, const CurveCache* cache) {
  const auto plot = [&](const Sampled& p) {
    // Rounds the distance from the corner and then adds it; rounding the sum could choose another
    // pixel at an exact half.
    const std::int64_t px = X0 + fpu::Round(Across(kind, in, p.u));
    // Subtracts because image rows grow downwards: n = 0 lies on row Y0, n = A0 on Y0 -
    // FrameHeight. Nothing is clipped, so a point outside the square is still handed on.
    const std::int64_t py = Y0 - fpu::Round(Up(in, p.n));
    use({p.u, p.n, px, py});
  };
  if (IsProfile(kind)) {
    ProfilePoints(CurveOf(kind, in), plot, cache);
  } else {
    HistoryPoints(CurveOf(kind, in), plot, cache);
  }
}

// Inverse of Across: column X0 gives 0 and X0 + FrameWidth the whole extent. Columns outside the
// square are extrapolated, not limited.
double ReadingAbscissa(PlotKind kind, const Inputs& in, int column) {
  return fpu::Store(ext(column - X0) / FrameWidth * Extent(kind, in));
}

double ReadCurve(PlotKind kind, const Inputs& in, double u) {
  fpu::ClearFloatErrors();
  const Curve c = CurveOf(kind, in);
  Sampled first{};
  if (IsProfile(kind)) return ProfileReading(ProfileTable(c, first), c, u);
  return HistoryReading(HistoryTable(c, first), c, u);
}

// Profiles ignore lastU, as one time holds for all their points, and print t twice, the second
// time after AtTime. The value of A0 is printed for no kind.
std::string Description(PlotKind kind, const Inputs& in, double lastU) {
  switch (kind) {
    case PlotKind::ProfileInfiniteH:
      return Lines({Header(tx::HeaderFirstInfiniteH, tx::HeaderBoundaryInfiniteH),
                    Value(tx::ValueD, in.D), Value(tx::ValueB, in.b), Value(tx::ValueL, in.L),
                    Value(tx::ValueT, in.t), "", tx::BuiltProfile, tx::AtTime,
                    Value(tx::ValueT, in.t)});
    case PlotKind::ProfileFiniteH:
      return Lines({Header(tx::HeaderFirstFiniteH, tx::HeaderBoundaryProfileFiniteH),
                    Value(tx::ValueD, in.D), Value(tx::ValueB, in.b), Value(tx::ValueL, in.L),
                    Value(tx::ValueT, in.t), Value(tx::ValueH, in.h), "", tx::BuiltProfile,
                    tx::AtTime, Value(tx::ValueT, in.t)});
    // A history shows the time of its last point, which is t_end.
    case PlotKind::HistoryInfiniteH:
      return Lines({Header(tx::HeaderFirstInfiniteH, tx::HeaderBoundaryInfiniteH),
                    Value(tx::ValueD, in.D), Value(tx::ValueB, in.b), Value(tx::ValueL, in.L),
                    Value(tx::ValueX, in.x), Value(tx::ValueT, lastU), "",
                    tx::BuiltHistoryInfiniteH});
    case PlotKind::HistoryFiniteH:
      return Lines({Header(tx::HeaderFirstFiniteH, tx::HeaderBoundaryHistoryFiniteH),
                    Value(tx::ValueD, in.D), Value(tx::ValueB, in.b), Value(tx::ValueL, in.L),
                    Value(tx::ValueT, lastU), Value(tx::ValueH, in.h), "",
                    tx::BuiltHistoryFiniteH});
  }
  return {};
}

std::string PaintProfileInfiniteH(main_window::FieldSet& form, canvas::Canvas& canvas,
                                  const FrameDrawer& frame) {
  return Paint(PlotKind::ProfileInfiniteH, form, canvas, frame);
}

std::string PaintProfileFiniteH(main_window::FieldSet& form, canvas::Canvas& canvas,
                                const FrameDrawer& frame) {
  return Paint(PlotKind::ProfileFiniteH, form, canvas, frame);
}

std::string PaintHistoryInfiniteH(main_window::FieldSet& form, canvas::Canvas& canvas,
                                  const FrameDrawer& frame) {
  return Paint(PlotKind::HistoryInfiniteH, form, canvas, frame);
}

std::string PaintHistoryFiniteH(main_window::FieldSet& form, canvas::Canvas& canvas,
                                const FrameDrawer& frame) {
  return Paint(PlotKind::HistoryFiniteH, form, canvas, frame);
}

std::string Paint(PlotKind kind, main_window::FieldSet& form, canvas::Canvas& canvas,
                  const FrameDrawer& frame) {
  PlottedCurve curve;
  return PaintOf(kind, form, canvas, frame, curve);
}

std::string Paint(PlotKind kind, main_window::FieldSet& form, canvas::Canvas& canvas,
                  const FrameDrawer& frame, PlottedCurve& curve) {
  return PaintOf(kind, form, canvas, frame, curve);
}

std::string DrawCurve(PlotKind kind, const Inputs& in, canvas::Canvas& canvas,
                      std::vector<PlottedPoint>& points, const CurveCache* cache) {
  // Emptied first, as the vector may hold an earlier curve; the reserve fits a whole one, 501 or
  // 1001 points.
  points.clear();
  points.reserve(static_cast<std::size_t>(LastPoint(kind)) + 1);
  double last = 0;
  PlotPoints(
      kind, in,
      [&](const PlottedPoint& p) {
        // Pixel, point and abscissa are recorded together, so when a later sample throws, points
        // matches the pixels set and no description is returned.
        canvas.SetPixel(p.px, p.py, colors::clBlack);
        points.push_back(p);
        last = p.u;
      },
      cache);
  return Description(kind, in, last);
}

}  // namespace plots
