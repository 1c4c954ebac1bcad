#include "plots/plot_paint.h"

#include <cstdint>
#include <initializer_list>

#include "platform/colors/colors.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "plots/plot_frame.h"
#include "plots/plot_series.h"
#include "texts/texts.h"

namespace plots {
namespace {

using fpu::ext;
using main_window::Control;
using main_window::Inputs;
using number_text::FormatReal;
namespace tx = texts::plots;

// The fields each paint reads, in this order: the first that does not
// convert is the one reported.
constexpr Control ProfileInfiniteHFields[] = {Control::Edit1, Control::Edit3, Control::Edit4,
                                              Control::Edit5, Control::Edit7};
constexpr Control ProfileFiniteHFields[] = {Control::Edit1, Control::Edit2, Control::Edit3,
                                            Control::Edit4, Control::Edit5, Control::Edit7};
constexpr Control HistoryInfiniteHFields[] = {Control::Edit1, Control::Edit3, Control::Edit4,
                                              Control::Edit5, Control::Edit6, Control::Edit7};
constexpr Control HistoryFiniteHFields[] = {Control::Edit1, Control::Edit2, Control::Edit3,
                                            Control::Edit4, Control::Edit5, Control::Edit6,
                                            Control::Edit7};

// u/scale across, n/A0 up, both scaled to the square.
void DrawPoint(canvas::Canvas& canvas, double u, double scale, double n, double A0) {
  const std::int64_t x = X0 + fpu::Round(ext(u) / scale * FrameWidth);
  const std::int64_t y = Y0 - fpu::Round(ext(n) / A0 * FrameHeight);
  canvas.SetPixel(x, y, colors::clBlack);
}

std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  bool first = true;
  for (const std::string& line : lines) {
    if (!first) text += texts::CR;
    text += line;
    first = false;
  }
  return text;
}

std::string Header(const char* first, const char* boundary) {
  return Lines({first, tx::HeaderMiddle, boundary, tx::HeaderTail});
}

std::string Value(const char* name, double value) { return name + FormatReal(value); }

Curve CurveOf(PlotKind kind, const Inputs& in) {
  return {IsFiniteH(kind),
          LastPoint(kind),
          in.L,
          in.h,
          in.b,
          in.D,
          in.A0,
          in.x,
          in.t,
          kind == PlotKind::ProfileFiniteH};
}

// Form2 and Form4: x = 0 ... L at time t.
void DrawProfile(canvas::Canvas& canvas, PlotKind kind, const Inputs& in) {
  ProfilePoints(CurveOf(kind, in),
                [&](const Sampled& p) { DrawPoint(canvas, p.u, in.L, p.n, in.A0); });
}

// Form3 and Form5: t = 0 ... t_end at depth x; returns the time of the last
// point.
double DrawHistory(canvas::Canvas& canvas, PlotKind kind, const Inputs& in) {
  double last = 0;
  HistoryPoints(CurveOf(kind, in), [&](const Sampled& p) {
    DrawPoint(canvas, p.u, in.t, p.n, in.A0);
    last = p.u;
  });
  return last;
}

}  // namespace

bool IsProfile(PlotKind kind) {
  return kind == PlotKind::ProfileInfiniteH || kind == PlotKind::ProfileFiniteH;
}

bool IsFiniteH(PlotKind kind) {
  return kind == PlotKind::ProfileFiniteH || kind == PlotKind::HistoryFiniteH;
}

int LastPoint(PlotKind kind) { return IsFiniteH(kind) ? 500 : 1000; }

std::string PaintProfileInfiniteH(main_window::FieldSet& form, canvas::Canvas& canvas,
                                  const FrameDrawer& frame) {
  fpu::ClearFloatErrors();
  const Inputs in = ReadInputs(form, ProfileInfiniteHFields);
  frame(canvas, FrameVariant::Profile);
  DrawProfile(canvas, PlotKind::ProfileInfiniteH, in);
  return Lines({Header(tx::HeaderFirstInfiniteH, tx::HeaderBoundaryInfiniteH),
                Value(tx::ValueD, in.D), Value(tx::ValueB, in.b), Value(tx::ValueL, in.L),
                Value(tx::ValueT, in.t), "", tx::BuiltProfile, tx::AtTime,
                Value(tx::ValueT, in.t)});
}

std::string PaintProfileFiniteH(main_window::FieldSet& form, canvas::Canvas& canvas,
                                const FrameDrawer& frame) {
  fpu::ClearFloatErrors();
  const Inputs in = ReadInputs(form, ProfileFiniteHFields);
  frame(canvas, FrameVariant::Profile);
  DrawProfile(canvas, PlotKind::ProfileFiniteH, in);
  return Lines({Header(tx::HeaderFirstFiniteH, tx::HeaderBoundaryProfileFiniteH),
                Value(tx::ValueD, in.D), Value(tx::ValueB, in.b), Value(tx::ValueL, in.L),
                Value(tx::ValueT, in.t), Value(tx::ValueH, in.h), "", tx::BuiltProfile, tx::AtTime,
                Value(tx::ValueT, in.t)});
}

std::string PaintHistoryInfiniteH(main_window::FieldSet& form, canvas::Canvas& canvas,
                                  const FrameDrawer& frame) {
  fpu::ClearFloatErrors();
  Inputs in = ReadInputs(form, HistoryInfiniteHFields);
  ClampToLayer(form, in.x, in.L);
  frame(canvas, FrameVariant::History);
  const double time = DrawHistory(canvas, PlotKind::HistoryInfiniteH, in);
  // The time shown is that of the last point, which is t_end.
  return Lines({Header(tx::HeaderFirstInfiniteH, tx::HeaderBoundaryInfiniteH),
                Value(tx::ValueD, in.D), Value(tx::ValueB, in.b), Value(tx::ValueL, in.L),
                Value(tx::ValueX, in.x), Value(tx::ValueT, time), "", tx::BuiltHistoryInfiniteH});
}

std::string PaintHistoryFiniteH(main_window::FieldSet& form, canvas::Canvas& canvas,
                                const FrameDrawer& frame) {
  fpu::ClearFloatErrors();
  const Inputs in = ReadInputs(form, HistoryFiniteHFields);
  frame(canvas, FrameVariant::History);
  const double time = DrawHistory(canvas, PlotKind::HistoryFiniteH, in);
  return Lines({Header(tx::HeaderFirstFiniteH, tx::HeaderBoundaryHistoryFiniteH),
                Value(tx::ValueD, in.D), Value(tx::ValueB, in.b), Value(tx::ValueL, in.L),
                Value(tx::ValueT, time), Value(tx::ValueH, in.h), "", tx::BuiltHistoryFiniteH});
}

std::string Paint(PlotKind kind, main_window::FieldSet& form, canvas::Canvas& canvas,
                  const FrameDrawer& frame) {
  switch (kind) {
    case PlotKind::ProfileInfiniteH:
      return PaintProfileInfiniteH(form, canvas, frame);
    case PlotKind::HistoryInfiniteH:
      return PaintHistoryInfiniteH(form, canvas, frame);
    case PlotKind::ProfileFiniteH:
      return PaintProfileFiniteH(form, canvas, frame);
    case PlotKind::HistoryFiniteH:
      return PaintHistoryFiniteH(form, canvas, frame);
  }
  return {};
}

}  // namespace plots
