#pragma once

// The frame every plot window draws before its curve: a dotted red 10 x 10
// grid on a 500 x 500 square with tick labels, the axis name, the title and
// two solid axes. Its square is also the curve's coordinate system.

#include <string>

#include "platform/canvas/canvas.h"

namespace plots {

inline constexpr int X0 = 40;   // left edge of the square, the vertical axis
inline constexpr int Y0 = 520;  // bottom edge of the square, the horizontal axis
inline constexpr int FrameWidth = 500;
inline constexpr int FrameHeight = 500;
// The axis name's top-left corner, right of the square's lower right corner.
inline constexpr int AxisNameLeft = X0 + FrameWidth + 6;
inline constexpr int AxisNameTop = Y0 - 9;

enum class FrameVariant { Profile, History };

// Leaves the pen solid and red. The tick labels along a profile's abscissa
// read 0,1 … 1 (x/L); along a history's they are the times k·tEnd/10.
void DrawPlotFrame(canvas::Canvas& canvas, FrameVariant variant, double tEnd);

// The label of the history's tick k (1 … 10): k·tEnd/10 as FormatReal
// writes it, with a comma whatever the locale, as the other ticks have.
std::string TimeTickText(int k, double tEnd);

}  // namespace plots
