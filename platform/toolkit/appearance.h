#pragma once

// The named colours and the fonts by family and pixel height that the
// windows are described in.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QWidget;

namespace toolkit {

inline constexpr QRgb clBtnFace = 0xFFF0F0F0;
inline constexpr QRgb clWindow = 0xFFFFFFFF;
inline constexpr QRgb clWindowText = 0xFF000000;
inline constexpr QRgb clBlack = 0xFF000000;
inline constexpr QRgb clRed = 0xFFFF0000;
inline constexpr QRgb clLime = 0xFF00FF00;
inline constexpr QRgb clYellow = 0xFFFFFF00;
inline constexpr QRgb clBlue = 0xFF0000FF;
inline constexpr QRgb clAqua = 0xFF00FFFF;

// The height is the character height without internal leading, the way the
// windows give it (font height -21 is 21 pixels); fontconfig maps the
// Windows families to metric-compatible ones.
QFont MakeFont(const QString& family, int pixelHeight);

// One colour role of a widget, in every colour group; children that do not
// set their own inherit it.
void SetPaletteColor(QWidget& widget, QPalette::ColorRole role, QColor color);

}  // namespace toolkit
