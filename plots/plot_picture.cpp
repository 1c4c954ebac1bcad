/*
 * Puts kept curves, a partial sum and a legend together with the live curve, in two ways. Compose
 * works on a copy of the live picture with the whole pixels stored in the points, and chooses the
 * legend's place from them. ComposeAtRatio redraws the picture at a device ratio, computing each
 * point's position again from u and n, and takes a legend that is already placed. DifferingFields
 * and CurveLabel name the curves by the fields in which they differ, for the legend here and for
 * the CSV columns alike.
 */
#include "plots/plot_picture.h"
#include "fields/controls.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/canvas/canvas.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "plots/plot_data.h"
#include "plots/plot_frame.h"
#include "texts/texts.h"

namespace plots {
namespace {

using fields::Control;
namespace tx = texts::plots;

// Stricter than ==: 0 and -0 count as different. A NaN differs even from itself.
bool SameBits(double a, double b) { return std::signbit(a) == std::signbit(b) && a == b; }

bool HasInputs(const PlottedCurve& curve) { return curve.read; }

// Pixels of the picture a curve has set.
class PixelSet {
 public:
  PixelSet(int width, int height)
      : width_(width), height_(height), set_(static_cast<std::size_t>(width * height)) {}
  // Takes 64-bit coordinates because a point far outside the picture may not fit an int;
  // DrawBeside tests here before it narrows them.
  bool Inside(std::int64_t x, std::int64_t y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_;
  }
  void Add(std::int64_t x, std::int64_t y) {
    if (Inside(x, y)) set_[static_cast<std::size_t>(y * width_ + x)] = true;
  }
  bool Has(std::int64_t x, std::int64_t y) const {
    return Inside(x, y) && set_[static_cast<std::size_t>(y * width_ + x)];
  }

 private:
  int width_;
  int height_;
  // Row by row: in a picture 800 wide, x = 3, y = 2 is entry 2 * 800 + 3 = 1603.
  std::vector<bool> set_;
};

constexpr int LegendMargin = 6;   // from the edges of the square
constexpr int LegendPadding = 4;  // inside its box
constexpr int SwatchLength = 18;  // the line of a curve's colour
constexpr int SwatchGap = 6;      // between the line and the text

// The legend's box in the corner of the square where it covers the fewest
// curve pixels: upper right first, then upper left, lower right, lower left.
QRect LegendBox(QSize size, const PixelSet& curves) {
  const int left = X0 + LegendMargin;
  const int right = X0 + FrameWidth - LegendMargin - size.width();
  const int top = Y0 - FrameHeight + LegendMargin;
  const int bottom = Y0 - LegendMargin - size.height();
  const std::array<QPoint, 4> corners = {QPoint(right, top), QPoint(left, top),
                                         QPoint(right, bottom), QPoint(left, bottom)};
  QRect best;
  int fewest = -1;
  for (const QPoint& corner : corners) {
    const QRect box(corner, size);
    int covered = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) covered += curves.Has(x, y) ? 1 : 0;
    // Strictly fewer, so on a tie the earlier corner in the list wins; fewest is below 0 just for
    // the first box.
    if (fewest < 0 || covered < fewest) {
      fewest = covered;
      best = box;
    }
  }
  return best;
}

QFont LegendFont(const QFont& font) { return canvas::TextFont(font); }

// The legend of `lines` placed where it covers the fewest of `curves`.
Legend PlaceLegend(std::vector<LegendLine> lines, const PixelSet& curves, const QFont& font,
                   const QImage& picture) {
  // Measured with the font PaintLegend draws in, so that the text fits the box.
  const QFontMetrics metrics(LegendFont(font), &picture);
  int textWidth = 0;
  for (const LegendLine& line : lines)
    textWidth = std::max(textWidth, metrics.horizontalAdvance(line.text));
  // Two lines of text, 100 wide and 15 high, give 8 + 18 + 6 + 100 = 132 by 8 + 2 * 15 = 38.
  const QSize size(2 * LegendPadding + SwatchLength + SwatchGap + textWidth,
                   2 * LegendPadding + metrics.height() * static_cast<int>(lines.size()));
  return {LegendBox(size, curves), std::move(lines)};
}

std::string FormatShown(long double value) { return number_text::FormatReal(value); }

// The pixels of `curve` in `colour` where the live curve has none, noted in `all`.
void DrawBeside(QImage& image, const PlottedCurve& curve, QRgb colour, const PixelSet& live,
                PixelSet& all) {
  for (const PlottedPoint& p : curve.points) {
    // The live curve keeps its pixels, so it looks drawn on top although it was there first. Where
    // two of the other curves meet, the later call wins.
    if (!live.Inside(p.px, p.py) || live.Has(p.px, p.py)) continue;
    image.setPixel(static_cast<int>(p.px), static_cast<int>(p.py), colour);
    all.Add(p.px, p.py);
  }
}

}  // namespace

QString PartialLabel(const PlottedCurve& curve) {
  return QString::fromUtf8(tx::LegendPartial).arg(curve.terms);
}

QRgb KeptCurveColour(std::size_t first, std::size_t k) {
  // Wraps round: with first at MaxKeptCurves - 1, k = 0 gets the last colour and k = 1 the first.
  return KeptCurveColours[(first + k) % MaxKeptCurves];
}

// Compares the curves with the first one whose fields were read, which is enough: if all match it,
// they match each other. Curves that were not read are passed over, and if none was read the list
// is empty.
std::vector<Control> DifferingFields(const std::vector<const PlottedCurve*>& curves) {
  std::vector<Control> differing;
  const PlottedCurve* first = nullptr;
  for (const PlottedCurve* c : curves)
    if (HasInputs(*c)) {
      first = c;
      break;
    }
  if (!first) return differing;
  for (const Control field : fields::RowOf(first->kind).reads) {
    const double value = fields::ValueOf(first->inputs, field);
    bool same = true;
    for (const PlottedCurve* c : curves)
      same = same && (!HasInputs(*c) || SameBits(fields::ValueOf(c->inputs, field), value));
    if (!same) differing.push_back(field);
  }
  return differing;
}

std::string CurveLabel(const PlottedCurve& curve, const std::vector<Control>& fields,
                       std::string (*format)(long double)) {
  std::string label;
  for (const Control field : fields) {
    if (!label.empty()) label += ", ";
    label += std::string(fields::RowOf(field).name) + " = " +
             format(fields::ValueOf(curve.inputs, field));
  }
  return label;
}

void PaintLegend(QPainter& painter, const Legend& legend, const QFont& font) {
  if (legend.lines.empty()) return;
  const QFont text = LegendFont(font);
  const QFontMetrics metrics(text, painter.device());
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setFont(text);
  painter.fillRect(legend.box, QColor::fromRgb(colors::clBtnFace));
  painter.setPen(QPen(QColor::fromRgb(colors::clWindowText), 1));
  // With a pen 1 wide, drawRect reaches one pixel past the rectangle at the right and bottom, so
  // it is shrunk to keep the border inside the filled box.
  painter.drawRect(legend.box.adjusted(0, 0, -1, -1));
  int y = legend.box.top() + LegendPadding;
  for (const LegendLine& line : legend.lines) {
    const int middle = y + metrics.height() / 2;
    const int x = legend.box.left() + LegendPadding;
    painter.fillRect(QRect(x, middle - 1, SwatchLength, 3), QColor::fromRgb(line.colour));
    painter.setPen(QPen(QColor::fromRgb(colors::clWindowText), 1));
    // drawText takes the baseline, not the top of the line, hence the ascent.
    painter.drawText(QPoint(x + SwatchLength + SwatchGap, y + metrics.ascent()), line.text);
    y += metrics.height();
  }
}

Picture Compose(const QImage& live, const PlottedCurve& liveCurve,
                const std::vector<PlottedCurve>& kept, const QFont& font, std::size_t firstColour,
                const PlottedCurve* partial) {
  Picture picture{live.copy(), {}};
  if (kept.empty() && !partial) return picture;

  PixelSet livePixels(live.width(), live.height());
  for (const PlottedPoint& p : liveCurve.points) livePixels.Add(p.px, p.py);
  PixelSet allPixels = livePixels;
  if (partial) DrawBeside(picture.image, *partial, PartialSumColour, livePixels, allPixels);
  for (std::size_t k = 0; k < kept.size(); ++k)
    DrawBeside(picture.image, kept[k], KeptCurveColour(firstColour, k), livePixels, allPixels);

  std::vector<const PlottedCurve*> curves;
  // A live curve whose fields did not convert has no values to compare, so it takes no part in the
  // labels and gets no legend line.
  if (liveCurve.read) curves.push_back(&liveCurve);
  for (const PlottedCurve& k : kept) curves.push_back(&k);
  const std::vector<Control> differing = DifferingFields(curves);
  std::vector<LegendLine> lines;
  if (liveCurve.read) {
    const std::string label = CurveLabel(liveCurve, differing, FormatShown);
    lines.push_back(
        {colors::clBlack, QString::fromUtf8(tx::LegendLive) +
                              (label.empty() ? QString() : ": " + QString::fromStdString(label))});
  }
  if (partial) lines.push_back({PartialSumColour, PartialLabel(*partial)});
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const std::string label = CurveLabel(kept[k], differing, FormatShown);
    lines.push_back({KeptCurveColour(firstColour, k),
                     label.empty() ? QString::fromUtf8(tx::LegendKept).arg(k + 1)
                                   : QString::fromStdString(label)});
  }
  // Placed once the curves are drawn, so that allPixels holds the pixels of each when the corners
  // are compared.
  picture.legend = PlaceLegend(std::move(lines), allPixels, font, picture.image);
  QPainter painter(&picture.image);
  PaintLegend(painter, picture.legend, font);
  return picture;
}

void DrawExactPoint(QImage& image, const PlottedCurve& curve, const PlottedPoint& p, QRgb colour) {
  const qreal ratio = image.devicePixelRatio();
  const fpu::ext x = X0 + Across(curve.kind, curve.inputs, p.u);
  const fpu::ext y = Y0 - Up(curve.inputs, p.n);
  // Pixel centres: the point's logical pixel is the device block it covers.
  const fpu::ext dx = (x + 0.5L) * ratio - 0.5L, dy = (y + 0.5L) * ratio - 0.5L;
  const int size = std::max(1, static_cast<int>(std::lround(ratio)));
  // At ratio 2, x = 100 gives dx = 100.5 * 2 - 0.5 = 200.5; size is 2 and half 0.5, so left is 200
  // and the point fills columns 200 and 201. At ratio 1 it is the single column 100.
  const fpu::ext half = (size - 1) / 2.0L;
  // Keeps the rounding to long in range; written as a negation so that a NaN, which fails both
  // comparisons, also returns.
  if (!(std::fabs(dx) < 1e7L && std::fabs(dy) < 1e7L)) return;
  const long left = std::lround(static_cast<double>(dx - half));
  const long top = std::lround(static_cast<double>(dy - half));
  for (long row = top; row < top + size; ++row)
    for (long column = left; column < left + size; ++column)
      if (column >= 0 && row >= 0 && column < image.width() && row < image.height())
        image.setPixel(static_cast<int>(column), static_cast<int>(row), colour);
}

QImage ComposeAtRatio(View kind, const QFont& font, bool framed, const PlottedCurve& live,
                      const std::vector<PlottedCurve>& kept, const Legend& legend, qreal ratio,
                      std::size_t firstColour, const PlottedCurve* partial) {
  // Rounded up so that a fractional size loses no edge: 801 at 1.25 is 1001.25 and becomes 1002.
  QImage image(static_cast<int>(std::ceil(ClientWidthOf * ratio)),
               static_cast<int>(std::ceil(ClientHeightOf * ratio)), QImage::Format_RGB32);
  // Must come before the drawing: painters then work in logical pixels, and DrawExactPoint reads
  // the ratio back from the image.
  image.setDevicePixelRatio(ratio);
  image.fill(QColor::fromRgb(colors::clBtnFace));
  fpu::ClearFloatErrors();
  if (framed) {
    canvas::Canvas canvas(image, font);
    DrawPlotFrame(canvas, VariantOf(kind), live.inputs.t);
  }
  for (std::size_t k = 0; k < kept.size(); ++k)
    for (const PlottedPoint& p : kept[k].points)
      DrawExactPoint(image, kept[k], p, KeptCurveColour(firstColour, k));
  if (partial)
    for (const PlottedPoint& p : partial->points)
      DrawExactPoint(image, *partial, p, PartialSumColour);
  // setPixel overwrites what is there, so the live curve comes last to lie on top of the others.
  for (const PlottedPoint& p : live.points) DrawExactPoint(image, live, p, colors::clBlack);
  QPainter painter(&image);
  PaintLegend(painter, legend, font);
  // Ended by hand because the painter would otherwise still be active on the image at the return.
  painter.end();
  fpu::ClearFloatErrors();
  return image;
}

}  // namespace plots
