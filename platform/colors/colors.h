#pragma once

// The named colours the windows and the plots are described in, as the
// toolkit's standard palette gives them, and the colours of kept curves.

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
inline constexpr QRgb clPurple = 0xFF800080;

// Okabe and Ito's colours, told apart by readers with any of the common
// colour blindnesses (their eighth is black), and a grey.
inline constexpr QRgb OkabeItoOrange = 0xFFE69F00;
inline constexpr QRgb OkabeItoSkyBlue = 0xFF56B4E9;
inline constexpr QRgb OkabeItoBluishGreen = 0xFF009E73;
inline constexpr QRgb OkabeItoYellow = 0xFFF0E442;
inline constexpr QRgb OkabeItoBlue = 0xFF0072B2;
inline constexpr QRgb OkabeItoVermillion = 0xFFD55E00;
inline constexpr QRgb OkabeItoReddishPurple = 0xFFCC79A7;
inline constexpr QRgb Grey = 0xFF999999;

}  // namespace colors
