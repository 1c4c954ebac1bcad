#pragma once

// The picture a plot window shows when curves are kept beside the live one:
// the kept curves under the live curve, each in its own colour, and a legend
// naming what differs between them. With none kept the picture is the live
// one itself.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRgb>
#include <QString>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/colors/colors.h"
#include "plots/plot_paint.h"

namespace plots {

// At most this many kept curves, each in the colour of its place; the live
// curve is black, the partial sum of its first terms purple.
inline constexpr std::size_t MaxKeptCurves = 8;
inline constexpr QRgb KeptCurveColours[MaxKeptCurves] = {
    colors::OkabeItoOrange,      colors::OkabeItoSkyBlue,
    colors::OkabeItoBluishGreen, colors::OkabeItoBlue,
    colors::OkabeItoVermillion,  colors::OkabeItoReddishPurple,
    colors::OkabeItoYellow,      colors::Grey};
inline constexpr QRgb PartialSumColour = colors::clPurple;

// The colour of kept curve `k` when the first kept one has the colour of
// place `first`: a curve keeps its colour while older ones give way.
QRgb KeptCurveColour(std::size_t first, std::size_t k);

// The fields whose values are not all the same over the curves, in the
// order the window reads them; curves whose fields were not read count for
// nothing.
std::vector<fields::Control> DifferingFields(const std::vector<const PlottedCurve*>& curves);

// A curve's name in a legend: "t = 0,2, h = 3" over `fields`, numbers as
// `format` writes them; empty with no fields.
std::string CurveLabel(const PlottedCurve& curve, const std::vector<fields::Control>& fields,
                       std::string (*format)(long double));

// The size of a plot window's client area, whose picture this is.
inline constexpr int ClientWidthOf = 800;
inline constexpr int ClientHeightOf = 550;

struct LegendLine {
  QRgb colour;
  QString text;
};

// The legend: its box in the picture's pixels and its lines; none without
// kept curves.
struct Legend {
  QRect box;
  std::vector<LegendLine> lines;
};

struct Picture {
  QImage image;
  Legend legend;
};

// The picture: `live`, the image of the last paint with its curve
// `liveCurve`, then the pixels of `partial` (the partial sum of its first
// terms, if any) and of every kept curve where the live curve has none,
// in PartialSumColour and in KeptCurveColour(firstColour, k), then the
// legend, written with `font` (the live curve has a line of it when its
// fields were read). With neither, the picture is `live` itself.
Picture Compose(const QImage& live, const PlottedCurve& liveCurve,
                const std::vector<PlottedCurve>& kept, const QFont& font,
                std::size_t firstColour = 0, const PlottedCurve* partial = nullptr);

// The legend's line of the partial sum of `curve`'s terms.
QString PartialLabel(const PlottedCurve& curve);

// The same picture drawn at `ratio` device pixels to a pixel, for a screen
// of that ratio: the frame (when the paint drew it) and the legend at that
// resolution, each point of a curve a square of about `ratio` device pixels
// at its exact place, not at its rounded pixel. At ratio 1 the window shows
// Compose's picture instead.
QImage ComposeAtRatio(View kind, const QFont& font, bool framed, const PlottedCurve& live,
                      const std::vector<PlottedCurve>& kept, const Legend& legend, qreal ratio,
                      std::size_t firstColour = 0, const PlottedCurve* partial = nullptr);

// Draws a legend on `painter`, in the picture's pixels.
void PaintLegend(QPainter& painter, const Legend& legend, const QFont& font);

}  // namespace plots
