#include "plots/plot_frame.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/colors/colors.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "texts/texts.h"

namespace plots {
namespace {

namespace tx = texts::plots;

constexpr int GridLines = 10;

// Offsets of the labels from the point they name.
constexpr int ZeroDx = -8, ZeroDy = 4;
constexpr int TitleDx = -4, TitleDy = -20;
constexpr int TickXDx = -9, TickXOneDx = -4, TickXDy = 4;
constexpr int TickYDx = -25, TickYOneDx = -20, TickYDy = -8;

// i·extent is formed as an integer, then divided by 10 in floating point.
int GridOffset(int i, int extent) {
  // For i = 3 and extent 500 this is 1500 / 10 = 150. A floating-point error flag already up makes
  // the rounding fail, by which time the first three texts are drawn.
  return static_cast<int>(fpu::Round(fpu::ext(i * extent) / GridLines));
}

std::string TickText(int i) { return tx::TickPrefix + number_text::FormatInteger(i); }

// Where the label of a history's tick i (1 … 10) starts: a label wider
// than the profile's there moves left by half its extra width, so that it
// stays centred where the profile's stands; the last one ends before the
// axis name, whose box reaches down into the labels' row.
int TimeTickLeft(canvas::Canvas& canvas, int i, const std::string& label) {
  const int d = GridOffset(i, FrameWidth);
  const bool last = i == GridLines;
  const std::string fixed = last ? std::string(tx::TickOne) : TickText(i);
  const int width = canvas.TextWidth(label);
  const int centred =
      X0 + d + (last ? TickXOneDx : TickXDx) - (width - canvas.TextWidth(fixed)) / 2;
  return last ? std::min(centred, AxisNameLeft - width) : centred;
}

}  // namespace

std::string TimeTickText(int k, double tEnd) {
  std::string text = number_text::FormatReal(fpu::ext(k) * tEnd / GridLines);
  std::replace(text.begin(), text.end(), number_text::DecimalSeparator(), ',');
  return text;
}

void DrawPlotFrame(canvas::Canvas& canvas, FrameVariant variant, double tEnd) {
  const bool profile = variant == FrameVariant::Profile;
  canvas.SetPenStyle(canvas::PenStyle::psDot);
  canvas.SetPenColor(colors::clRed);
  canvas.TextOut(X0 + ZeroDx, Y0 + ZeroDy, tx::TickZero);
  canvas.TextOut(AxisNameLeft, AxisNameTop, profile ? tx::AxisProfile : tx::AxisHistory);
  canvas.TextOut(X0 + TitleDx, Y0 - FrameHeight + TitleDy,
                 profile ? tx::TitleProfile : tx::TitleHistory);

  for (int i = 1; i <= GridLines; ++i) {
    const int d = GridOffset(i, FrameWidth);
    canvas.MoveTo(X0 + d, Y0);
    canvas.LineTo(X0 + d, Y0 - FrameHeight);
    if (!profile) {
      const std::string label = TimeTickText(i, tEnd);
      canvas.TextOut(TimeTickLeft(canvas, i, label), Y0 + TickXDy, label);
    } else if (i < GridLines) {
      canvas.TextOut(X0 + d + TickXDx, Y0 + TickXDy, TickText(i));
    } else {
      canvas.TextOut(X0 + d + TickXOneDx, Y0 + TickXDy, tx::TickOne);
    }
  }
  for (int i = 1; i <= GridLines; ++i) {
    const int d = GridOffset(i, FrameHeight);
    canvas.MoveTo(X0, Y0 - d);
    canvas.LineTo(X0 + FrameWidth, Y0 - d);
    if (i < GridLines)
      canvas.TextOut(X0 + TickYDx, Y0 - d + TickYDy, TickText(i));
    else
      canvas.TextOut(X0 + TickYOneDx, Y0 - FrameHeight + TickYDy, tx::TickOne);
  }

  canvas.SetPenStyle(canvas::PenStyle::psSolid);
  canvas.MoveTo(X0, Y0);
  canvas.LineTo(X0 + FrameWidth, Y0);
  canvas.MoveTo(X0, Y0);
  canvas.LineTo(X0, Y0 - FrameHeight);
}

}  // namespace plots
