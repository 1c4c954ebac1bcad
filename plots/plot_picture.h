#pragma once

// The picture a plot window shows when curves are kept beside the live one:
// the kept curves under the live curve, each in its own colour, and a legend
// naming what differs between them. With none kept the picture is the live
// one itself.

#include <QFont>
#include <QImage>
#include <QRgb>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/colors/colors.h"
#include "plots/plot_paint.h"

namespace plots {

// At most this many kept curves, each in the colour of its place; the live
// curve is black.
inline constexpr std::size_t MaxKeptCurves = 8;
inline constexpr QRgb KeptCurveColours[MaxKeptCurves] = {
    colors::OkabeItoOrange,      colors::OkabeItoSkyBlue,
    colors::OkabeItoBluishGreen, colors::OkabeItoBlue,
    colors::OkabeItoVermillion,  colors::OkabeItoReddishPurple,
    colors::OkabeItoYellow,      colors::Grey};

// The fields whose values are not all the same over the curves, in the
// order the window reads them; curves whose fields were not read count for
// nothing.
std::vector<main_window::Control> DifferingFields(const std::vector<const PlottedCurve*>& curves);

// A curve's name in a legend: "t = 0,2, h = 3" over `fields`, numbers as
// `format` writes them; empty with no fields.
std::string CurveLabel(const PlottedCurve& curve, const std::vector<main_window::Control>& fields,
                       std::string (*format)(long double));

// The picture: `live`, the image of the last paint with its curve
// `liveCurve`, then every kept curve's pixels where the live curve has
// none, then the legend, written with `font` (the live curve has a line of
// it when its fields were read).
QImage Compose(const QImage& live, const PlottedCurve& liveCurve,
               const std::vector<PlottedCurve>& kept, const QFont& font);

}  // namespace plots
