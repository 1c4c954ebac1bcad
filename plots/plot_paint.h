#pragma once

// What the four plot windows paint. Each reads the main window's fields at
// the moment it runs, draws the frame and the curve on the canvas and returns
// the window's description. Errors are exceptions: a field that does not
// convert stops it before anything is drawn, a floating-point error in the
// curve after the frame and the points before it.

#include <functional>
#include <string>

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
