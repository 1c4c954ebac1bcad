#pragma once

// What the plot tests share: the fields of a plot, each window's font, its
// blank client area, the frame alone, a paint straight onto a blank image,
// and a window's plot and inputs as the literal algorithms name them.

#include <QFont>
#include <QImage>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "literal/literal_plots.h"
#include "main_window/field_set.h"
#include "platform/canvas/canvas.h"
#include "platform/colors/colors.h"
#include "platform/numerics/fpu.h"
#include "plots/plot_frame.h"
#include "plots/plot_image.h"
#include "plots/plot_paint.h"

namespace paint_fixture {

// The eight texts a paint reads, and every text it writes, in order.
class Fields final : public main_window::FieldSet {
 public:
  std::map<main_window::Control, std::string> texts;
  std::vector<std::pair<main_window::Control, std::string>> written;

  std::string Text(main_window::Control control) const override { return texts.at(control); }
  void SetText(main_window::Control control, const std::string& text) override {
    texts[control] = text;
    written.emplace_back(control, text);
  }
};

using Overrides = std::map<main_window::Control, std::string>;

// L = b = D = A0 = 1, x = 0.5, t = 0.1, h = 1, N = 100000 (a plot the unit
// case draws inside the square), and the changes.
inline Fields Unit(const Overrides& overrides = {}) {
  using main_window::Control;
  Fields f;
  f.texts = {{Control::Edit1, "1"},   {Control::Edit2, "1"},     {Control::Edit3, "1"},
             {Control::Edit4, "1"},   {Control::Edit5, "1"},     {Control::Edit6, "0.5"},
             {Control::Edit7, "0.1"}, {Control::Edit8, "100000"}};
  for (const auto& [control, text] : overrides) f.texts[control] = text;
  return f;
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
  image.fill(colors::clBtnFace);
  return image;
}

inline QImage FrameOnly(plots::PlotKind kind) {
  QImage image = Blank();
  canvas::Canvas c(image, WindowFont(kind));
  plots::DrawPlotFrame(c, plots::VariantOf(kind));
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

inline literal::Plot LiteralOf(plots::PlotKind kind) {
  switch (kind) {
    case plots::PlotKind::ProfileInfiniteH:
      return literal::Plot::ProfileInfiniteH;
    case plots::PlotKind::HistoryInfiniteH:
      return literal::Plot::HistoryInfiniteH;
    case plots::PlotKind::ProfileFiniteH:
      return literal::Plot::ProfileFiniteH;
    case plots::PlotKind::HistoryFiniteH:
      break;
  }
  return literal::Plot::HistoryFiniteH;
}

inline literal::PlotInputs LiteralInputs(const main_window::Inputs& in) {
  return {in.L, in.h, in.b, in.D, in.A0, in.x, in.t};
}

}  // namespace paint_fixture
