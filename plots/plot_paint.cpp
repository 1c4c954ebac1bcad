/*
 * Computes and draws a plot from the field values. Paint resets the curve, reads the fields, has
 * the frame drawn and hands over to DrawCurve, which goes through PlotPoints to the profile or
 * history series and sets one pixel for each point it receives. The curve is filled in along the
 * way, so after an exception it shows how far the paint came. ReadCurve takes inputs to the same
 * series but draws nothing.
 */
#include "plots/plot_paint.h"

#include <algorithm>
#include <cstdint>

#include "platform/colors/colors.h"
#include "platform/numerics/fpu.h"
#include "plots/plot_frame.h"
#include "plots/plot_series.h"

namespace plots {
namespace {

using fields::Inputs;
using fpu::ext;

double Extent(View kind, const Inputs& in) { return IsProfile(kind) ? in.L : in.t; }

}  // namespace

FrameVariant VariantOf(View kind) {
  return IsProfile(kind) ? FrameVariant::Profile : FrameVariant::History;
}

Inputs ReadPlotInputs(View kind, fields::FieldSet& form, fields::FieldList reads) {
  const fields::ViewRow& view = fields::RowOf(kind);
  Inputs in = fields::ReadInputs(form, reads.size() ? reads : view.reads);
  // Needs both x and L read; the curve is then computed from the limited x, not from the one
  // typed.
  if (view.clampsX) fields::ClampToLayer(form, in.x, in.L);
  return in;
}

Curve CurveOf(View kind, const Inputs& in, std::int32_t terms) {
  const fields::ViewRow& view = fields::RowOf(kind);
  return {view.finiteH, view.lastPoint,       in.L, in.h, in.b, in.D, in.A0, in.x,
          in.t,         view.sumFromBoundary, terms};
}

fields::FieldList ReadsOf(const PlottedCurve& curve) {
  return curve.termsFromField ? fields::ReadsWithTerms(curve.kind)
                              : fields::RowOf(curve.kind).reads;
}

fpu::ext Across(View kind, const Inputs& in, double u) {
  return ext(u) / Extent(kind, in) * FrameWidth;
}

fpu::ext Up(const Inputs& in, double n) { return ext(n) / in.A0 * FrameHeight; }

void PlotPoints(View kind, const Inputs& in, const UsePlotted& use, const CurveCache* cache,
                std::int32_t terms) {
  const auto plot = [&](const Sampled& p) {
    const std::int64_t px = X0 + fpu::Round(Across(kind, in, p.u));
    // Rows count downwards, so n is subtracted: n = 0 lands on row 520, n = A0 on 520 - 500 = 20.
    const std::int64_t py = Y0 - fpu::Round(Up(in, p.n));
    use({p.u, p.n, px, py});
  };
  if (IsProfile(kind)) {
    ProfilePoints(CurveOf(kind, in, terms), plot, cache);
  } else {
    HistoryPoints(CurveOf(kind, in, terms), plot, cache);
  }
}

fpu::ext ReadingFraction(int column) { return ext(column - X0) / FrameWidth; }

double ReadingAbscissa(View kind, const Inputs& in, int column) {
  // Column 290 gives (290 - 40) / 500 = 0.5, half the extent.
  return fpu::Store(ReadingFraction(column) * Extent(kind, in));
}

double ReadCurve(View kind, const Inputs& in, double u, std::int32_t terms) {
  fpu::ClearFloatErrors();
  const Curve c = CurveOf(kind, in, terms);
  Sampled first{};
  if (IsProfile(kind)) return ProfileReading(ProfileTable(c, first), c, u);
  return HistoryReading(HistoryTable(c, first), c, u);
}

std::string Paint(View kind, fields::FieldSet& form, canvas::Canvas& canvas,
                  const FrameDrawer& frame, PlottedCurve& curve, bool termsFromField) {
  fpu::ClearFloatErrors();
  // Reset before the read: if a field does not convert, the caller is left with read false and no
  // points, not with the earlier curve.
  curve = PlottedCurve{kind, false, {}, {}};
  curve.termsFromField = termsFromField;
  curve.inputs = ReadPlotInputs(kind, form, ReadsOf(curve));
  curve.read = true;
  // inputs.N keeps the value as read; only the number summed is limited, so -3 sums 0 terms.
  if (termsFromField) curve.terms = std::clamp(curve.inputs.N, 0, FieldTermsAtMost);
  frame(canvas, VariantOf(kind), curve.inputs.t);
  return DrawCurve(kind, curve.inputs, canvas, curve.points, nullptr, curve.terms);
}

std::string DrawCurve(View kind, const Inputs& in, canvas::Canvas& canvas,
                      std::vector<PlottedPoint>& points, const CurveCache* cache,
                      std::int32_t terms) {
  points.clear();
  points.reserve(static_cast<std::size_t>(LastPoint(kind)) + 1);
  // Stays 0 if no point arrives; otherwise the description gets the abscissa of the last one.
  double last = 0;
  PlotPoints(
      kind, in,
      [&](const PlottedPoint& p) {
        canvas.SetPixel(p.px, p.py, colors::clBlack);
        points.push_back(p);
        last = p.u;
      },
      cache, terms);
  return fields::RowOf(kind).describe(in, last);
}

}  // namespace plots
