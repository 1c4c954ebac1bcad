#include "plots/plot_picture.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/numerics/number_text.h"
#include "plots/plot_data.h"
#include "plots/plot_frame.h"
#include "texts/texts.h"

namespace plots {
namespace {

using main_window::Control;
namespace tx = texts::plots;

bool SameBits(double a, double b) { return std::signbit(a) == std::signbit(b) && a == b; }

bool HasInputs(const PlottedCurve& curve) { return curve.read; }

// Pixels of the picture a curve has set.
class PixelSet {
 public:
  PixelSet(int width, int height)
      : width_(width), height_(height), set_(static_cast<std::size_t>(width * height)) {}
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
  std::vector<bool> set_;
};

struct LegendLine {
  QRgb colour;
  QString text;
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
    if (fewest < 0 || covered < fewest) {
      fewest = covered;
      best = box;
    }
  }
  return best;
}

void DrawLegend(QImage& picture, const std::vector<LegendLine>& lines, const PixelSet& curves,
                const QFont& font) {
  QFont aliased(font);
  aliased.setStyleStrategy(QFont::NoAntialias);
  const QFontMetrics metrics(aliased, &picture);
  int textWidth = 0;
  for (const LegendLine& line : lines)
    textWidth = std::max(textWidth, metrics.horizontalAdvance(line.text));
  const QSize size(2 * LegendPadding + SwatchLength + SwatchGap + textWidth,
                   2 * LegendPadding + metrics.height() * static_cast<int>(lines.size()));
  const QRect box = LegendBox(size, curves);

  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setFont(aliased);
  painter.fillRect(box, QColor::fromRgb(colors::clBtnFace));
  painter.setPen(QPen(QColor::fromRgb(colors::clWindowText), 1));
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  int y = box.top() + LegendPadding;
  for (const LegendLine& line : lines) {
    const int middle = y + metrics.height() / 2;
    const int x = box.left() + LegendPadding;
    painter.fillRect(QRect(x, middle - 1, SwatchLength, 3), QColor::fromRgb(line.colour));
    painter.setPen(QPen(QColor::fromRgb(colors::clWindowText), 1));
    painter.drawText(QPoint(x + SwatchLength + SwatchGap, y + metrics.ascent()), line.text);
    y += metrics.height();
  }
}

std::string FormatShown(long double value) { return number_text::FormatReal(value); }

}  // namespace

std::vector<Control> DifferingFields(const std::vector<const PlottedCurve*>& curves) {
  std::vector<Control> differing;
  const PlottedCurve* first = nullptr;
  for (const PlottedCurve* c : curves)
    if (HasInputs(*c)) {
      first = c;
      break;
    }
  if (!first) return differing;
  for (const Control field : PlotFields(first->kind)) {
    const double value = main_window::ValueOf(first->inputs, field);
    bool same = true;
    for (const PlottedCurve* c : curves)
      same = same && (!HasInputs(*c) || SameBits(main_window::ValueOf(c->inputs, field), value));
    if (!same) differing.push_back(field);
  }
  return differing;
}

std::string CurveLabel(const PlottedCurve& curve, const std::vector<Control>& fields,
                       std::string (*format)(long double)) {
  std::string label;
  for (const Control field : fields) {
    if (!label.empty()) label += ", ";
    label +=
        std::string(FieldName(field)) + " = " + format(main_window::ValueOf(curve.inputs, field));
  }
  return label;
}

QImage Compose(const QImage& live, const PlottedCurve& liveCurve,
               const std::vector<PlottedCurve>& kept, const QFont& font) {
  const bool liveLabelled = liveCurve.read;
  QImage picture = live.copy();
  if (kept.empty()) return picture;

  PixelSet livePixels(picture.width(), picture.height());
  for (const PlottedPoint& p : liveCurve.points) livePixels.Add(p.px, p.py);
  PixelSet allPixels = livePixels;
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const QRgb colour = KeptCurveColours[k % MaxKeptCurves];
    for (const PlottedPoint& p : kept[k].points) {
      if (!livePixels.Inside(p.px, p.py) || livePixels.Has(p.px, p.py)) continue;
      picture.setPixel(static_cast<int>(p.px), static_cast<int>(p.py), colour);
      allPixels.Add(p.px, p.py);
    }
  }

  std::vector<const PlottedCurve*> curves;
  if (liveLabelled) curves.push_back(&liveCurve);
  for (const PlottedCurve& k : kept) curves.push_back(&k);
  const std::vector<Control> differing = DifferingFields(curves);
  std::vector<LegendLine> lines;
  if (liveLabelled) {
    const std::string label = CurveLabel(liveCurve, differing, FormatShown);
    lines.push_back(
        {colors::clBlack, QString::fromUtf8(tx::LegendLive) +
                              (label.empty() ? QString() : ": " + QString::fromStdString(label))});
  }
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const std::string label = CurveLabel(kept[k], differing, FormatShown);
    lines.push_back({KeptCurveColours[k % MaxKeptCurves],
                     label.empty() ? QString::fromUtf8(tx::LegendKept).arg(k + 1)
                                   : QString::fromStdString(label)});
  }
  DrawLegend(picture, lines, allPixels, font);
  return picture;
}

}  // namespace plots
