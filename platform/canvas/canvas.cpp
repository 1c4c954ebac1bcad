#include "platform/canvas/canvas.h"

#include <QFontMetrics>
#include <QPen>
#include <QPolygon>
#include <QString>
#include <cstdlib>

namespace canvas {

Canvas::Canvas(QImage& image, const QFont& font) : image_(image), painter_(&image) {
  painter_.setFont(TextFont(font));
  // Lines and points are whole pixels; only the glyphs' edges are blended.
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

// Unblended glyphs at 16 pixels and less run together where the font's
// hinting thickens their stems ("ции" in Liberation Serif): the edges are
// blended, in greys between the text and the background, never in the
// colour fringes of subpixel rendering.
QFont TextFont(const QFont& font) {
  QFont text(font);
  text.setStyleStrategy(QFont::NoSubpixelAntialias);
  return text;
}

void Canvas::SetPenStyle(PenStyle style) { style_ = style; }

void Canvas::SetPenColor(Color color) { penColor_ = color; }

void Canvas::MoveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

void Canvas::LineTo(int x, int y) {
  // Bresenham along the major axis; the loop stops before the end point.
  const int dx = std::abs(x - penX_);
  const int dy = std::abs(y - penY_);
  const int sx = x > penX_ ? 1 : -1;
  const int sy = y > penY_ ? 1 : -1;
  const int steps = dx > dy ? dx : dy;
  QPolygon on;
  on.reserve(steps);
  int px = penX_;
  int py = penY_;
  int error = (dx > dy ? dx : -dy) / 2;
  for (int step = 0; step < steps; ++step) {
    if (style_ == PenStyle::psSolid || (step / DotRun) % 2 == 0) on << QPoint(px, py);
    const int e = error;
    if (e > -dx) {
      error -= dy;
      px += sx;
    }
    if (e < dy) {
      error += dx;
      py += sy;
    }
  }
  if (!on.isEmpty()) {
    UsePainterColor(penColor_);
    painter_.drawPoints(on);
  }
  penX_ = x;
  penY_ = y;
}

void Canvas::TextOut(int x, int y, const std::string& text) {
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const QFontMetrics metrics(painter_.font(), &image_);
  painter_.fillRect(QRect(x, y, metrics.horizontalAdvance(s), metrics.height()),
                    QColor::fromRgb(colors::clBtnFace));
  UsePainterColor(colors::clWindowText);
  painter_.drawText(QPoint(x, y + metrics.ascent()), s);
}

int Canvas::TextWidth(const std::string& text) const {
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return QFontMetrics(painter_.font(), &image_).horizontalAdvance(s);
}

void Canvas::SetPixel(std::int64_t x, std::int64_t y, Color color) {
  // In the image's own pixels, whatever its ratio to the device's.
  const QSize size = image_.deviceIndependentSize().toSize();
  if (x < 0 || y < 0 || x >= size.width() || y >= size.height()) return;
  UsePainterColor(color);
  painter_.drawPoint(static_cast<int>(x), static_cast<int>(y));
}

void Canvas::Draw(int x, int y, const QImage& image) {
  painter_.setCompositionMode(QPainter::CompositionMode_Source);
  painter_.drawImage(x, y, image);
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// A curve sets a thousand pixels of one colour: the painter's pen changes
// only when the colour does.
void Canvas::UsePainterColor(Color color) {
  if (painterColor_ && *painterColor_ == color) return;
  painter_.setPen(QPen(QColor::fromRgb(color), 1));
  painterColor_ = color;
}

}  // namespace canvas
