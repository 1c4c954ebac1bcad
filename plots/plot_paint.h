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

#include "main_window/field_set.h"
#include "platform/canvas/canvas.h"
#include "plots/plot_frame.h"

namespace plots {

enum class PlotKind {
  ProfileInfiniteH,  // Form2
  HistoryInfiniteH,  // Form3
  ProfileFiniteH,    // Form4
  HistoryFiniteH,    // Form5
};

bool IsProfile(PlotKind kind);
bool IsFiniteH(PlotKind kind);
// The index of the last point of the window's curve: 1000 (1001 points),
// or 500 in the finite-h windows.
int LastPoint(PlotKind kind);

// The fields the paint of `kind` reads, in its order: the first that does
// not convert is the error reported.
std::vector<main_window::Control> PlotFields(PlotKind kind);

// Reads them; Form3 then limits x to L and writes Edit6, as its paint does.
main_window::Inputs ReadPlotInputs(PlotKind kind, main_window::FieldSet& form);

// A point of a curve with the pixel the paint sets for it.
struct PlottedPoint {
  double u;  // x_i of a profile, t_i of a history
  double n;
  std::int64_t px, py;
};

// The curve the paint of `kind` draws from `in`: every point with its pixel,
// handed to `use` in order; or those before the point where the paint
// stops, and then its error.
using UsePlotted = std::function<void(const PlottedPoint&)>;
void PlotPoints(PlotKind kind, const main_window::Inputs& in, const UsePlotted& use);

// The description (Label1) of a paint of `kind` whose curve was drawn;
// `lastU` is the abscissa of its last point.
std::string Description(PlotKind kind, const main_window::Inputs& in, double lastU);

// Draws the frame where a paint draws it: DrawPlotFrame, or what gives the
// same pixels (a window's copy of its frame).
using FrameDrawer = std::function<void(canvas::Canvas&, FrameVariant)>;

// Form2: n(x/L) at time t for the infinite-h boundary.
std::string PaintProfileInfiniteH(main_window::FieldSet& form, canvas::Canvas& canvas,
                                  const FrameDrawer& frame = DrawPlotFrame);
// Form4: the same for the finite-h boundary; reads Edit2 whatever the mode.
std::string PaintProfileFiniteH(main_window::FieldSet& form, canvas::Canvas& canvas,
                                const FrameDrawer& frame = DrawPlotFrame);
// Form3: n(t) at depth x for the infinite-h boundary; x > L is clamped to L
// and Edit6 rewritten before the frame is drawn.
std::string PaintHistoryInfiniteH(main_window::FieldSet& form, canvas::Canvas& canvas,
                                  const FrameDrawer& frame = DrawPlotFrame);
// Form5: the same for the finite-h boundary, with x as read.
std::string PaintHistoryFiniteH(main_window::FieldSet& form, canvas::Canvas& canvas,
                                const FrameDrawer& frame = DrawPlotFrame);

// The paint of `kind`.
std::string Paint(PlotKind kind, main_window::FieldSet& form, canvas::Canvas& canvas,
                  const FrameDrawer& frame = DrawPlotFrame);

}  // namespace plots
