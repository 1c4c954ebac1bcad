#pragma once

// A window's drawing surface as the plots use it: a one-pixel pen with a
// style and a colour, lines that leave their end point unpainted, text at its
// top-left corner on the window colour, and single pixels. It draws into an
// off-screen image; the window copies the image when it is painted.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRgb>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/colors/colors.h"

namespace canvas {

using Color = QRgb;

enum class PenStyle { psSolid, psDot };

// The dotted pen: this many pixels on, then as many off, counted along the
// line from its start.
inline constexpr int DotRun = 3;

// The font as text is drawn with: antialiased in greys.
QFont TextFont(const QFont& font);

class Canvas {
 public:
  // Draws on `image` with `font` until the canvas is destroyed.
  Canvas(QImage& image, const QFont& font);
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void SetPenStyle(PenStyle style);
  void SetPenColor(Color color);

  void MoveTo(int x, int y);
  // Paints from the current position up to, but not including, (x, y),
  // which becomes the current position.
  void LineTo(int x, int y);

  // (x, y) is the top-left corner of the text's cell box, which is filled
  // with clBtnFace before the text is drawn in clWindowText, its edges
  // blended with the box.
  void TextOut(int x, int y, const std::string& text);
  // The width of the cell box TextOut fills for `text`.
  int TextWidth(const std::string& text) const;

  // Points outside the image are skipped.
  void SetPixel(std::int64_t x, std::int64_t y, Color color);

  // Copies `image` with its top-left corner at (x, y), its pixels replacing
  // those below.
  void Draw(int x, int y, const QImage& image);

 private:
  void UsePainterColor(Color color);

  QImage& image_;
  QPainter painter_;
  PenStyle style_ = PenStyle::psSolid;
  Color penColor_ = colors::clBlack;
  int penX_ = 0;
  int penY_ = 0;
  std::optional<Color> painterColor_;
};

}  // namespace canvas
