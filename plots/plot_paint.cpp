#include "plot_paint.h"

#include <cstdint>
#include <initializer_list>

#include "fpu.h"
#include "number_text.h"
#include "plot_frame.h"
#include "plot_series.h"
#include "texts.h"

namespace plots {
namespace {

using fpu::ext;
using main_window::ClampToLayer;
using main_window::Control;
using main_window::ReadReal;
using number_text::FormatReal;
namespace t = texts::plots;

// u/scale across, n/A0 up, both scaled to the square.
void DrawPoint(canvas::Canvas& canvas, double u, double scale, double n, double A0) {
  const std::int64_t x = X0 + fpu::Round(ext(u) / scale * FrameWidth);
  const std::int64_t y = Y0 - fpu::Round(ext(n) / A0 * FrameHeight);
  canvas.SetPixel(x, y, canvas::clBlack);
}

// The sample value i·extent/samples.
double Sample(int i, double extent, int samples) { return fpu::Store(ext(i) * extent / samples); }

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
  return Lines({first, t::HeaderMiddle, boundary, t::HeaderTail});
}

std::string Value(const char* name, double value) { return name + FormatReal(value); }

// The points of a history from t = 0 to t_end; returns the time of the last.
double DrawHistory(canvas::Canvas& canvas, HistorySum& sum, double tEnd, int samples, double b,
                   double A0) {
  double time = 0;
  for (int i = 0; i <= samples; ++i) {
    time = Sample(i, tEnd, samples);
    const double s = sum.AddTerms(0, time);
    const double n = fpu::Store(fpu::Exp(-ext(b) * time) * A0 + s);
    DrawPoint(canvas, time, tEnd, n, A0);
  }
  return time;
}

}  // namespace

std::string PaintProfileInfiniteH(main_window::FieldSet& form, canvas::Canvas& canvas) {
  fpu::ClearFloatErrors();
  const double L = ReadReal(form, Control::Edit1);
  const double b = ReadReal(form, Control::Edit3);
  const double D = ReadReal(form, Control::Edit4);
  const double A0 = ReadReal(form, Control::Edit5);
  const double time = ReadReal(form, Control::Edit7);

  DrawPlotFrame(canvas, FrameVariant::Profile);
  ProfileSum sum(InfiniteHPairs(L), time, b, D, A0);
  for (int i = 0; i <= ProfileSamples; ++i) {
    const double x = Sample(i, L, ProfileSamples);
    const double s = sum.AddTerms(0, x);
    const double n = fpu::Store(fpu::Exp(-ext(b) * time) * A0 + s);
    DrawPoint(canvas, x, L, n, A0);
  }

  return Lines({Header(t::HeaderFirstInfiniteH, t::HeaderBoundaryInfiniteH), Value(t::ValueD, D),
                Value(t::ValueB, b), Value(t::ValueL, L), Value(t::ValueT, time), "",
                t::BuiltProfile, t::AtTime, Value(t::ValueT, time)});
}

std::string PaintProfileFiniteH(main_window::FieldSet& form, canvas::Canvas& canvas) {
  fpu::ClearFloatErrors();
  const double L = ReadReal(form, Control::Edit1);
  const double h = ReadReal(form, Control::Edit2);
  const double b = ReadReal(form, Control::Edit3);
  const double D = ReadReal(form, Control::Edit4);
  const double A0 = ReadReal(form, Control::Edit5);
  const double time = ReadReal(form, Control::Edit7);

  DrawPlotFrame(canvas, FrameVariant::Profile);
  ProfileSum sum(FiniteHPairs(L, h), time, b, D, A0);
  for (int i = 0; i <= ProfileSamplesFiniteH; ++i) {
    const double x = Sample(i, L, ProfileSamplesFiniteH);
    // This sum starts from the boundary value.
    const double n = sum.AddTerms(fpu::Store(fpu::Exp(-ext(b) * time) * A0), x);
    DrawPoint(canvas, x, L, n, A0);
  }

  return Lines({Header(t::HeaderFirstFiniteH, t::HeaderBoundaryProfileFiniteH), Value(t::ValueD, D),
                Value(t::ValueB, b), Value(t::ValueL, L), Value(t::ValueT, time),
                Value(t::ValueH, h), "", t::BuiltProfile, t::AtTime, Value(t::ValueT, time)});
}

std::string PaintHistoryInfiniteH(main_window::FieldSet& form, canvas::Canvas& canvas) {
  fpu::ClearFloatErrors();
  const double L = ReadReal(form, Control::Edit1);
  const double b = ReadReal(form, Control::Edit3);
  const double D = ReadReal(form, Control::Edit4);
  const double A0 = ReadReal(form, Control::Edit5);
  double x = ReadReal(form, Control::Edit6);
  const double tEnd = ReadReal(form, Control::Edit7);
  ClampToLayer(form, x, L);

  DrawPlotFrame(canvas, FrameVariant::History);
  HistorySum sum(InfiniteHPairs(L), x, b, D, A0);
  const double time = DrawHistory(canvas, sum, tEnd, HistorySamples, b, A0);

  // The time shown is that of the last point, which is t_end.
  return Lines({Header(t::HeaderFirstInfiniteH, t::HeaderBoundaryInfiniteH), Value(t::ValueD, D),
                Value(t::ValueB, b), Value(t::ValueL, L), Value(t::ValueX, x),
                Value(t::ValueT, time), "", t::BuiltHistoryInfiniteH});
}

std::string PaintHistoryFiniteH(main_window::FieldSet& form, canvas::Canvas& canvas) {
  fpu::ClearFloatErrors();
  const double L = ReadReal(form, Control::Edit1);
  const double h = ReadReal(form, Control::Edit2);
  const double b = ReadReal(form, Control::Edit3);
  const double D = ReadReal(form, Control::Edit4);
  const double A0 = ReadReal(form, Control::Edit5);
  const double x = ReadReal(form, Control::Edit6);
  const double tEnd = ReadReal(form, Control::Edit7);

  DrawPlotFrame(canvas, FrameVariant::History);
  HistorySum sum(FiniteHPairs(L, h), x, b, D, A0);
  const double time = DrawHistory(canvas, sum, tEnd, HistorySamplesFiniteH, b, A0);

  return Lines({Header(t::HeaderFirstFiniteH, t::HeaderBoundaryHistoryFiniteH), Value(t::ValueD, D),
                Value(t::ValueB, b), Value(t::ValueL, L), Value(t::ValueT, time),
                Value(t::ValueH, h), "", t::BuiltHistoryFiniteH});
}

}  // namespace plots
