#pragma once

// What the four plot windows paint. Each reads the main window's fields at
// the moment it runs, draws the frame and the curve on the canvas and returns
// the window's description. Errors are exceptions: a field that does not
// convert stops it before anything is drawn, a floating-point error in the
// curve after the frame and the points before it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fields/field_set.h"
#include "fields/views.h"
#include "platform/canvas/canvas.h"
#include "platform/numerics/fpu.h"
#include "plots/plot_frame.h"
#include "plots/plot_series.h"

namespace plots {

using fields::View;

// The frame a window of `kind` draws.
FrameVariant VariantOf(View kind);

// The fields the paint of `kind` reads, in its order (the first that does
// not convert is the error reported): those of its row, or `reads`; a plot
// that limits x to L then does it and writes Edit6, as its paint does.
fields::Inputs ReadPlotInputs(View kind, fields::FieldSet& form, fields::FieldList reads = {});

// A point of a curve with the pixel the paint sets for it.
struct PlottedPoint {
  double u;  // x_i of a profile, t_i of a history
  double n;
  std::int64_t px, py;
};

// Where a point (u, n) of the curve of `kind` from `in` stands in the square,
// unrounded, in pixels from its lower left corner (X0, Y0): u/extent across
// (extent L for a profile, t for a history), n/A0 up. The paint rounds these
// to the point's pixel; a picture at a higher ratio draws them exactly.
fpu::ext Across(View kind, const fields::Inputs& in, double u);
fpu::ext Up(const fields::Inputs& in, double n);

// The curve the paint of `kind` draws from `in`: every point with its pixel,
// handed to `use` in order; or those before the point where the paint
// stops, and then its error.
// `cache`, from a play, only changes when the terms are computed.
// `terms`: the terms each point sums.
using UsePlotted = std::function<void(const PlottedPoint&)>;
void PlotPoints(View kind, const fields::Inputs& in, const UsePlotted& use,
                const CurveCache* cache = nullptr, std::int32_t terms = TermsPerPoint);

// The abscissa under pixel column `column` of the square, and n read there
// by the series at that abscissa (not off the pixels), as a point of the
// curve of `kind` from `in` is summed; throws the error the sum meets.
// ReadingFraction is the column's place along the axis, 0 … 1 (x/L of a
// profile).
fpu::ext ReadingFraction(int column);
double ReadingAbscissa(View kind, const fields::Inputs& in, int column);
double ReadCurve(View kind, const fields::Inputs& in, double u, std::int32_t terms = TermsPerPoint);

// The curve the paint of `kind` draws from `in`, of `terms` terms a point.
Curve CurveOf(View kind, const fields::Inputs& in, std::int32_t terms = TermsPerPoint);

// Draws the frame where a paint draws it: DrawPlotFrame, or what gives the
// same pixels (a window's copy of its frame); a history's with the times
// of its end time `tEnd` along the abscissa.
using FrameDrawer = std::function<void(canvas::Canvas&, FrameVariant, double tEnd)>;

// A curve as it was plotted: what it was drawn from and its points.
struct PlottedCurve {
  View kind = View::ProfileInfiniteH;
  bool read = false;      // the fields converted
  fields::Inputs inputs;  // as the paint read them (x after Form3's clamp)
  std::vector<PlottedPoint> points;
  // The terms each point summed, and whether that was N of Edit8 (which the
  // paint then read after its own fields).
  std::int32_t terms = TermsPerPoint;
  bool termsFromField = false;
};

// The fields the curve was drawn from, in the order they were read.
fields::FieldList ReadsOf(const PlottedCurve& curve);

// The paint of `kind`, the frame drawn by `frame`; `curve` is the curve as
// far as it was drawn (its inputs once they were read). With
// `termsFromField` it reads N of Edit8 after its fields and sums N terms.
std::string Paint(View kind, fields::FieldSet& form, canvas::Canvas& canvas,
                  const FrameDrawer& frame, PlottedCurve& curve, bool termsFromField = false);

// The curve of `kind` from `in` drawn on `canvas` (the frame is there
// already), its points into `points`; returns the description.
std::string DrawCurve(View kind, const fields::Inputs& in, canvas::Canvas& canvas,
                      std::vector<PlottedPoint>& points, const CurveCache* cache = nullptr,
                      std::int32_t terms = TermsPerPoint);

}  // namespace plots
