/*
 * Builds each plot point from scratch: an index becomes an abscissa, the series is summed there
 * term by term, and the result is scaled to a pixel. PlotCurveOf takes the points in order and
 * keeps those before the first floating-point error.
 */
#include "literal/literal_plots.h"

#include "literal/literal.h"
#include "platform/numerics/fpu.h"

namespace literal {

using fpu::ext;
using fpu::Store;

namespace {

bool FiniteH(Plot plot) { return plot == Plot::ProfileFiniteH || plot == Plot::HistoryFiniteH; }
bool Profile(Plot plot) { return plot == Plot::ProfileInfiniteH || plot == Plot::ProfileFiniteH; }

}  // namespace

int PlotSamples(Plot plot) { return FiniteH(plot) ? 500 : 1000; }

// Only the infinite-h history limits x to L; the finite-h history takes it as read.
double PlotDepth(Plot plot, const PlotInputs& in) {
  if (plot == Plot::HistoryInfiniteH && in.x > in.L) return in.L;
  return in.x;
}

PlotValue PlotValueAt(Plot plot, const PlotInputs& in, int i, int terms) {
  const int samples = PlotSamples(plot);
  const double extent = Profile(plot) ? in.L : in.t;
  const double u = Store(ext(i) * extent / samples);
  return {u, PlotValueAtAbscissa(plot, in, u, terms)};
}

double PlotValueAtAbscissa(Plot plot, const PlotInputs& in, double u, int terms) {
  const double x = Profile(plot) ? u : PlotDepth(plot, in);
  const double t = Profile(plot) ? in.t : u;

  double s = 0;
  // The decay term enters first here and last for the other plots; moving it could change the
  // rounding of the result.
  if (plot == Plot::ProfileFiniteH) s = Store(fpu::Exp(-ext(in.b) * t) * in.A0);
  for (std::int32_t K = 1; K <= terms; ++K) {
    double W, a;
    if (FiniteH(plot)) {
      W = FindEigenvalue(K, in.L, in.h, 1e-10L);
      a = CoefficientGeneral(W, in.L);
    } else {
      W = EigenvalueInfiniteH(K, in.L);
      a = CoefficientInfiniteH(K);
    }
    const double V = ConcentrationTerm(W, a, x, t, in.b, in.D, in.A0);
    s = Store(ext(s) + V);
  }
  return plot == Plot::ProfileFiniteH ? s : Store(fpu::Exp(-ext(in.b) * t) * in.A0 + s);
}

PlotPoint PlotPointAt(Plot plot, const PlotInputs& in, int i, int terms) {
  const PlotValue value = PlotValueAt(plot, in, i, terms);
  const double extent = Profile(plot) ? in.L : in.t;
  // u = 0 lands on 40 and u = extent on 540; n = 0 lands on 520 and n = A0 on 20.
  const std::int64_t px = 40 + fpu::Round(ext(value.u) / extent * 500);
  const std::int64_t py = 520 - fpu::Round(ext(value.n) / in.A0 * 500);
  return {value.u, value.n, px, py};
}

PlotCurve PlotCurveOf(Plot plot, const PlotInputs& in, int terms) {
  PlotCurve curve;
  // Errors pending from earlier work must not be blamed on the first point.
  fpu::ClearFloatErrors();
  try {
    for (int i = 0; i <= PlotSamples(plot); ++i)
      curve.points.push_back(PlotPointAt(plot, in, i, terms));
  } catch (const fpu::FloatError& error) {
    curve.error = error.what();
  }
  fpu::ClearFloatErrors();
  return curve;
}

}  // namespace literal
