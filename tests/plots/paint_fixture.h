#pragma once

// What the plot tests share: each window's font, its blank client area, the
// frame alone, and a paint straight onto a blank image.

#include <QFont>
#include <QImage>

#include <optional>
#include <stdexcept>
#include <string>

#include "canvas.h"
#include "field_set.h"
#include "fpu.h"
#include "plot_frame.h"
#include "plot_image.h"
#include "plot_paint.h"

namespace paint_fixture {

inline bool IsProfile(plots::PlotKind kind) {
  return kind == plots::PlotKind::ProfileInfiniteH || kind == plots::PlotKind::ProfileFiniteH;
}

// MS Sans Serif 11 in Form4, Times New Roman 16 elsewhere.
inline QFont WindowFont(plots::PlotKind kind) {
  const bool form4 = kind == plots::PlotKind::ProfileFiniteH;
  QFont font(form4 ? "MS Sans Serif" : "Times New Roman");
  font.setPixelSize(form4 ? 11 : 16);
  return font;
}

inline QImage Blank() {
  QImage image(plots::PlotImage::ClientWidth, plots::PlotImage::ClientHeight, QImage::Format_RGB32);
  image.fill(canvas::clBtnFace);
  return image;
}

inline QImage FrameOnly(plots::PlotKind kind) {
  QImage image = Blank();
  canvas::Canvas c(image, WindowFont(kind));
  plots::DrawPlotFrame(c, IsProfile(kind) ? plots::FrameVariant::Profile : plots::FrameVariant::History);
  return image;
}

struct Painted {
  QImage image;
  std::optional<std::string> description;
  std::optional<std::string> error;
};

// The window's paint on a blank image: its picture, and its description or
// the message of its error.
inline Painted Paint(plots::PlotKind kind, main_window::FieldSet& f) {
  Painted p{Blank(), std::nullopt, std::nullopt};
  canvas::Canvas c(p.image, WindowFont(kind));
  fpu::ClearFloatErrors();
  try {
    switch (kind) {
      case plots::PlotKind::ProfileInfiniteH:
        p.description = plots::PaintProfileInfiniteH(f, c);
        break;
      case plots::PlotKind::HistoryInfiniteH:
        p.description = plots::PaintHistoryInfiniteH(f, c);
        break;
      case plots::PlotKind::ProfileFiniteH:
        p.description = plots::PaintProfileFiniteH(f, c);
        break;
      case plots::PlotKind::HistoryFiniteH:
        p.description = plots::PaintHistoryFiniteH(f, c);
        break;
    }
  } catch (const std::runtime_error& e) {
    p.error = e.what();
  }
  fpu::ClearFloatErrors();
  return p;
}

}  // namespace paint_fixture
