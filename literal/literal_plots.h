#pragma once

// The points of the four plots exactly as written: every point from
// scratch, every pair searched and every term formed anew, every named
// quantity checked as it is stored, one point after the other on one
// thread. The pixel of a point is where the paint puts it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace literal {

enum class Plot {
  ProfileInfiniteH,  // Form2
  HistoryInfiniteH,  // Form3
  ProfileFiniteH,    // Form4
  HistoryFiniteH,    // Form5
};

// The fields a plot reads, as numbers.
struct PlotInputs {
  double L, h, b, D, A0;
  double x;  // a history's depth as read; Form3 limits it to L
  double t;  // a profile's time, a history's t_end
};

struct PlotPoint {
  double u;  // x_i of a profile, t_i of a history
  double n;
  std::int64_t px, py;
};

// The last point's index: 1000, or 500 in the finite-h windows.
int PlotSamples(Plot plot);

// The depth a history is drawn at.
double PlotDepth(Plot plot, const PlotInputs& in);

struct PlotValue {
  double u;  // x_i of a profile, t_i of a history
  double n;
};

// A point sums K = 1 ... terms: the specified 1000, or as a window is asked
// to (N of the field, the first few of a partial sum).
inline constexpr int PlotTerms = 1000;

// The sample value and the concentration of point i, up to the store of
// n_i; throws the first error.
PlotValue PlotValueAt(Plot plot, const PlotInputs& in, int i, int terms = PlotTerms);

// The concentration at abscissa u (x of a profile, t of a history), summed
// as a point is; throws the first error.
double PlotValueAtAbscissa(Plot plot, const PlotInputs& in, double u, int terms = PlotTerms);

// Point i with its pixel; throws the error that stops the paint there, the
// points before it having succeeded.
PlotPoint PlotPointAt(Plot plot, const PlotInputs& in, int i, int terms = PlotTerms);

struct PlotCurve {
  std::vector<PlotPoint> points;     // every point drawn
  std::optional<std::string> error;  // the error after them, if any
};

// The whole curve, up to the first error.
PlotCurve PlotCurveOf(Plot plot, const PlotInputs& in, int terms = PlotTerms);

}  // namespace literal
