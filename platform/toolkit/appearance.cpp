/*
 * Builds fonts sized in pixels and recolours widgets by changing one role in a copy of the palette
 * and setting that copy.
 */
#include "platform/toolkit/appearance.h"

#include <QWidget>

namespace toolkit {

QFont MakeFont(const QString& family, int pixelHeight) {
  QFont font(family);
  font.setPixelSize(pixelHeight);
  return font;
}

void SetPaletteColor(QWidget& widget, QPalette::ColorRole role, QColor color) {
  QPalette palette = widget.palette();
  palette.setColor(role, color);
  widget.setPalette(palette);
}

}  // namespace toolkit
