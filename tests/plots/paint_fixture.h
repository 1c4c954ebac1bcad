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

#include "fields/field_set.h"
#include "literal/literal_plots.h"
#include "platform/canvas/canvas.h"
#include "platform/colors/colors.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "plots/plot_frame.h"
#include "plots/plot_paint.h"
#include "plots/still_picture.h"

namespace paint_fixture {

// The eight texts a paint reads, and every text it writes, in order.
class Fields final : public fields::FieldSet {
 public:
  std::map<fields::Control, std::string> texts;
  std::vector<std::pair<fields::Control, std::string>> written;

  std::string Text(fields::Control control) const override { return texts.at(control); }
  void SetText(fields::Control control, const std::string& text) override {
    texts[control] = text;
    written.emplace_back(control, text);
  }
};

using Overrides = std::map<fields::Control, std::string>;

// L = b = D = A0 = 1, x = 0.5, t = 0.1, h = 1, N = 100000 (a plot the unit
// case draws inside the square), and the changes.
inline Fields Unit(const Overrides& overrides = {}) {
  using fields::Control;
  Fields f;
  f.texts = {{Control::Edit1, "1"},   {Control::Edit2, "1"},     {Control::Edit3, "1"},
             {Control::Edit4, "1"},   {Control::Edit5, "1"},     {Control::Edit6, "0.5"},
             {Control::Edit7, "0.1"}, {Control::Edit8, "100000"}};
  for (const auto& [control, text] : overrides) f.texts[control] = text;
  return f;
}

// MS Sans Serif 11 in Form4, Times New Roman 16 elsewhere.
inline QFont WindowFont(fields::View kind) {
  const bool form4 = kind == fields::View::ProfileFiniteH;
  QFont font(form4 ? "MS Sans Serif" : "Times New Roman");
  font.setPixelSize(form4 ? 11 : 16);
  return font;
}

inline QImage Blank() {
  QImage image(plots::ClientWidth, plots::ClientHeight, QImage::Format_RGB32);
  image.fill(colors::clBtnFace);
  return image;
}

// The frame of `kind` whose history ends at `tEnd`.
inline QImage FrameOnly(fields::View kind, double tEnd) {
  QImage image = Blank();
  canvas::Canvas c(image, WindowFont(kind));
  plots::DrawPlotFrame(c, plots::VariantOf(kind), tEnd);
  return image;
}

// The frame a paint of `kind` from `f` draws: a history's ends at the t
// of Edit7.
inline QImage FrameOnly(fields::View kind, const fields::FieldSet& f) {
  return FrameOnly(kind, number_text::ParseReal(f.Text(fields::Control::Edit7)));
}

struct Painted {
  QImage image;
  std::optional<std::string> description;
  std::optional<std::string> error;
};

// The window's paint on a blank image: its picture, and its description or
// the message of its error.
inline Painted Paint(fields::View kind, fields::FieldSet& f) {
  Painted p{Blank(), std::nullopt, std::nullopt};
  canvas::Canvas c(p.image, WindowFont(kind));
  fpu::ClearFloatErrors();
  try {
    plots::PlottedCurve curve;
    p.description = plots::Paint(kind, f, c, plots::DrawPlotFrame, curve);
  } catch (const std::runtime_error& e) {
    p.error = e.what();
  }
  fpu::ClearFloatErrors();
  return p;
}

// The literal plot of each plot view, in the order of fields::PlotViews.
inline literal::Plot LiteralOf(fields::View kind) {
  constexpr literal::Plot plots[] = {literal::Plot::ProfileInfiniteH,
                                     literal::Plot::HistoryInfiniteH, literal::Plot::ProfileFiniteH,
                                     literal::Plot::HistoryFiniteH};
  return plots[fields::Index(kind)];
}

inline literal::PlotInputs LiteralInputs(const fields::Inputs& in) {
  return {in.L, in.h, in.b, in.D, in.A0, in.x, in.t};
}

}  // namespace paint_fixture
