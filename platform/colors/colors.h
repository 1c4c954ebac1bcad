#pragma once

// The named colours the windows and the plots are described in, as the
// toolkit's standard palette gives them.

#include <QRgb>

namespace colors {

inline constexpr QRgb clBtnFace = 0xFFF0F0F0;
inline constexpr QRgb clWindow = 0xFFFFFFFF;
inline constexpr QRgb clWindowText = 0xFF000000;
inline constexpr QRgb clBlack = 0xFF000000;
inline constexpr QRgb clRed = 0xFFFF0000;
inline constexpr QRgb clLime = 0xFF00FF00;
inline constexpr QRgb clYellow = 0xFFFFFF00;
inline constexpr QRgb clBlue = 0xFF0000FF;
inline constexpr QRgb clAqua = 0xFF00FFFF;

}  // namespace colors
