#include "plots/plot_paint.h"

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "plots/plot_frame.h"
#include "plots/plot_points.h"
#include "plots/plot_series.h"
#include "texts/texts.h"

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

// Draws the points `point(store, i)`, i = 0 ... samples, in order, as
// ForEachPoint computes them; returns the sample value of the last.
template <class Point>
double DrawPoints(canvas::Canvas& canvas, int samples, double extent, double A0,
                  const Point& point) {
  double last = 0;
  ForEachPoint(samples, point, [&](const Sampled& p) {
    DrawPoint(canvas, p.u, extent, p.n, A0);
    last = p.u;
  });
  return last;
}

// The sequential paint: one point after the other, every store checked.
template <class Point>
double DrawPointsInTurn(canvas::Canvas& canvas, int samples, double extent, double A0,
                        const Point& point) {
  double last = 0;
  for (int i = 0; i <= samples; ++i) {
    const Sampled p = point(i);
    DrawPoint(canvas, p.u, extent, p.n, A0);
    last = p.u;
  }
  return last;
}

// An error flag already up (from reading the fields or drawing the frame)
// would fail the first store of the first point: only the sequential paint
// raises it there.
bool FlagsClear() { return fpu::PendingErrors() == 0; }

// Form2 and Form4: x = 0 ... L at time t. Form4's sum starts from the
// boundary value, Form2's adds it at the end.
void DrawProfile(canvas::Canvas& canvas, const PairSource& pairs, int samples, double L, double t,
                 double b, double D, double A0, bool fromBoundary) {
  const auto table = FlagsClear() ? ProfileTable(pairs, t, b, D, A0) : std::nullopt;
  if (table) {
    // Once for the paint: the table has formed it without an error flag.
    const ext Eb = fpu::Exp(-ext(b) * t);
    DrawPoints(canvas, samples, L, A0, [&](auto store, int i) {
      return ProfilePoint<decltype(store)>(*table, i, samples, L, Eb, A0, fromBoundary);
    });
    return;
  }
  ProfileSum sum(pairs, t, b, D, A0);
  DrawPointsInTurn(canvas, samples, L, A0, [&](int i) {
    const double x = Sample<fpu::Checked>(i, L, samples);
    if (fromBoundary) return Sampled{x, sum.AddTerms(fpu::Store(fpu::Exp(-ext(b) * t) * A0), x)};
    const double s = sum.AddTerms(0, x);
    return Sampled{x, fpu::Store(fpu::Exp(-ext(b) * t) * A0 + s)};
  });
}

// Form3 and Form5: t = 0 ... t_end at depth x; returns the time of the last
// point.
double DrawHistory(canvas::Canvas& canvas, const PairSource& pairs, int samples, double tEnd,
                   double x, double b, double D, double A0) {
  const auto table = FlagsClear() ? HistoryTable(pairs, x, b, D, A0) : std::nullopt;
  if (table) {
    return DrawPoints(canvas, samples, tEnd, A0, [&](auto store, int i) {
      return HistoryPoint<decltype(store)>(*table, i, samples, tEnd, b, A0);
    });
  }
  // Here E_b is formed after the first pair, as the first term forms it.
  HistorySum sum(pairs, x, b, D, A0);
  return DrawPointsInTurn(canvas, samples, tEnd, A0, [&](int i) {
    const double t = Sample<fpu::Checked>(i, tEnd, samples);
    const double s = sum.AddTerms(0, t);
    return Sampled{t, fpu::Store(fpu::Exp(-ext(b) * t) * A0 + s)};
  });
}

}  // namespace

std::string PaintProfileInfiniteH(main_window::FieldSet& form, canvas::Canvas& canvas,
                                  const FrameDrawer& frame) {
  fpu::ClearFloatErrors();
  const double L = ReadReal(form, Control::Edit1);
  const double b = ReadReal(form, Control::Edit3);
  const double D = ReadReal(form, Control::Edit4);
  const double A0 = ReadReal(form, Control::Edit5);
  const double time = ReadReal(form, Control::Edit7);

  frame(canvas, FrameVariant::Profile);
  DrawProfile(canvas, InfiniteHPairs(L), ProfileSamples, L, time, b, D, A0, false);

  return Lines({Header(t::HeaderFirstInfiniteH, t::HeaderBoundaryInfiniteH), Value(t::ValueD, D),
                Value(t::ValueB, b), Value(t::ValueL, L), Value(t::ValueT, time), "",
                t::BuiltProfile, t::AtTime, Value(t::ValueT, time)});
}

std::string PaintProfileFiniteH(main_window::FieldSet& form, canvas::Canvas& canvas,
                                const FrameDrawer& frame) {
  fpu::ClearFloatErrors();
  const double L = ReadReal(form, Control::Edit1);
  const double h = ReadReal(form, Control::Edit2);
  const double b = ReadReal(form, Control::Edit3);
  const double D = ReadReal(form, Control::Edit4);
  const double A0 = ReadReal(form, Control::Edit5);
  const double time = ReadReal(form, Control::Edit7);

  frame(canvas, FrameVariant::Profile);
  DrawProfile(canvas, FiniteHPairs(L, h), ProfileSamplesFiniteH, L, time, b, D, A0, true);

  return Lines({Header(t::HeaderFirstFiniteH, t::HeaderBoundaryProfileFiniteH), Value(t::ValueD, D),
                Value(t::ValueB, b), Value(t::ValueL, L), Value(t::ValueT, time),
                Value(t::ValueH, h), "", t::BuiltProfile, t::AtTime, Value(t::ValueT, time)});
}

std::string PaintHistoryInfiniteH(main_window::FieldSet& form, canvas::Canvas& canvas,
                                  const FrameDrawer& frame) {
  fpu::ClearFloatErrors();
  const double L = ReadReal(form, Control::Edit1);
  const double b = ReadReal(form, Control::Edit3);
  const double D = ReadReal(form, Control::Edit4);
  const double A0 = ReadReal(form, Control::Edit5);
  double x = ReadReal(form, Control::Edit6);
  const double tEnd = ReadReal(form, Control::Edit7);
  ClampToLayer(form, x, L);

  frame(canvas, FrameVariant::History);
  const double time = DrawHistory(canvas, InfiniteHPairs(L), HistorySamples, tEnd, x, b, D, A0);

  // The time shown is that of the last point, which is t_end.
  return Lines({Header(t::HeaderFirstInfiniteH, t::HeaderBoundaryInfiniteH), Value(t::ValueD, D),
                Value(t::ValueB, b), Value(t::ValueL, L), Value(t::ValueX, x),
                Value(t::ValueT, time), "", t::BuiltHistoryInfiniteH});
}

std::string PaintHistoryFiniteH(main_window::FieldSet& form, canvas::Canvas& canvas,
                                const FrameDrawer& frame) {
  fpu::ClearFloatErrors();
  const double L = ReadReal(form, Control::Edit1);
  const double h = ReadReal(form, Control::Edit2);
  const double b = ReadReal(form, Control::Edit3);
  const double D = ReadReal(form, Control::Edit4);
  const double A0 = ReadReal(form, Control::Edit5);
  const double x = ReadReal(form, Control::Edit6);
  const double tEnd = ReadReal(form, Control::Edit7);

  frame(canvas, FrameVariant::History);
  const double time =
      DrawHistory(canvas, FiniteHPairs(L, h), HistorySamplesFiniteH, tEnd, x, b, D, A0);

  return Lines({Header(t::HeaderFirstFiniteH, t::HeaderBoundaryHistoryFiniteH), Value(t::ValueD, D),
                Value(t::ValueB, b), Value(t::ValueL, L), Value(t::ValueT, time),
                Value(t::ValueH, h), "", t::BuiltHistoryFiniteH});
}

}  // namespace plots
