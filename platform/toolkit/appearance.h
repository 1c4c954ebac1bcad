#pragma once

// The fonts by family and pixel height that the windows are described in,
// and a widget's colours (the named colours are platform/colors/colors.h).

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QWidget;

namespace toolkit {

// The height is the character height without internal leading, the way the
// windows give it (font height -21 is 21 pixels); fontconfig maps the
// Windows families to metric-compatible ones.
QFont MakeFont(const QString& family, int pixelHeight);

// One colour role of a widget, in every colour group; children that do not
// set their own inherit it.
void SetPaletteColor(QWidget& widget, QPalette::ColorRole role, QColor color);

}  // namespace toolkit
