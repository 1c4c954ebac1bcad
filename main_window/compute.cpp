/*
 * Runs the Compute command: it reads the fields, sums the series at one point and writes the two
 * result texts with their notes. Evaluate serves both modes and holds the order of steps; the
 * helpers above it only form texts and choose marks. Everything that can fail or be cancelled
 * comes before the first label is written, so old results survive a failed run.
 */
#include "main_window/compute.h"

#include <cmath>

#include "engine/series.h"
#include "fields/views.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "texts/substitute.h"
#include "texts/texts.h"

namespace main_window {
namespace {

using fields::ClampToLayer;
using fields::Control;
using fields::FieldSet;
using fields::Inputs;
using fields::ReadInputs;
using fpu::ext;
using number_text::FormatInteger;
using number_text::FormatReal;
namespace tx = texts::main_window;

std::string ConcentrationText(const engine::PointResult& sums) {
  return tx::Concentration + FormatReal(sums.n) + texts::CR + texts::CR + tx::Gradient +
         FormatReal(sums.dndx);
}

// The check line: inside the layer dn/dt beside D·d²n/dx², at x = L the
// boundary condition. The values of D·d²n/dx², A0·exp(-b·t) and the flux
// are printed as computed, in extended precision.
std::string CheckText(bool finiteH, const Inputs& in, const engine::PointResult& sums) {
  // A lambda, so the decay factor is worked out only in the branches that print the boundary
  // value, at x = L.
  const auto boundary = [&in] {
    return engine::BoundaryValue(engine::DecayFactor(in.t, in.b), in.A0);
  };
  if (!finiteH) {
    // The comparison is exact: an x just below L still gets the derivative check. For infinite h
    // the boundary line replaces that check, while for finite h it is added below it.
    if (in.x != in.L) {
      return tx::Check + std::string(tx::CheckDndtInfiniteH) + FormatReal(sums.dndt) + texts::CR +
             tx::CheckD2ndx2InfiniteH + FormatReal(ext(in.D) * sums.d2ndx2);
    }
    return tx::Check + std::string(texts::CR) + tx::BoundaryInfiniteH + FormatReal(boundary());
  }
  std::string check = tx::CheckDndtFiniteH + FormatReal(sums.dndt) + texts::CR +
                      tx::CheckD2ndx2FiniteH + FormatReal(ext(in.D) * sums.d2ndx2);
  if (in.x == in.L) {
    check +=
        texts::CR + std::string(tx::BoundaryFiniteH) + FormatReal((boundary() - sums.n) * in.h);
  }
  return check;
}

// What the check compares, and why its agreement shows no convergence.
const char* CheckNote(bool finiteH, const Inputs& in) {
  // Has to branch on the same conditions as CheckText, or the note would describe another check
  // than the one printed.
  if (in.x != in.L) return tx::AboutCheckInside;
  return finiteH ? tx::AboutCheckBoundaryFiniteH : tx::AboutCheckBoundaryInfiniteH;
}

}  // namespace

std::vector<std::int64_t> ConvergenceMarks(std::int32_t N) {
  if (N < 1) return {};
  // For N = 1 the half is 0 terms, which no mark can stand for, so only N is marked; N = 5 gives 2
  // and 5.
  if (N / 2 < 1) return {N};
  return {N / 2, N};
}

std::string ConvergenceNote(std::int32_t N, const engine::PointResult& start,
                            const std::vector<TermMark>& marks) {
  if (N < 1 || marks.empty()) return tx::AboutNoTerms;
  const TermMark& last = marks.back();
  // With a single mark N is 1, and the sum after N / 2 = 0 terms is the start value itself.
  const double half = marks.size() > 1 ? marks.front().sums.n : start.n;
  return texts::Substitute(tx::AboutConvergence,
                           {FormatInteger(N), FormatReal(std::fabs(last.term.v)),
                            FormatInteger(N / 2), FormatReal(ext(last.sums.n) - half)});
}

namespace {

void Evaluate(bool finiteH, FieldSet& form, parallel::JobRunner& runner, EigenpairCache& cache) {
  // Errors left over from earlier work would otherwise be reported as this command's.
  fpu::ClearFloatErrors();
  const fields::ViewRow& view = fields::RowOf(fields::ComputeView(finiteH));
  Inputs in = ReadInputs(form, view.reads);

  engine::PointResult sums = engine::StartValues(in.t, in.b, in.A0);
  // Copied before SumTerms adds to sums in place; the note for N = 1 needs the untouched values.
  const engine::PointResult start = sums;
  if (view.clampsX) ClampToLayer(form, in.x, in.L);
  const SeriesPoint point{finiteH, in.L, in.h, in.x, in.t, in.b, in.D, in.A0, in.N};
  std::vector<TermMark> marks;
  // Cancelled: the sums are only partly added, so nothing is shown from them.
  if (!SumTerms(point, sums, runner, cache, ConvergenceMarks(in.N), &marks)) return;

  const std::string label10 = ConcentrationText(sums);
  const std::string label11 = CheckText(finiteH, in, sums);
  const std::string note10 = ConvergenceNote(in.N, start, marks);
  // Stands after the texts are formed, so that an error from their arithmetic also ends the
  // command before a label changes.
  fpu::CheckFloatErrors();
  // The notes first: a screen reader that reads the new results finds them.
  form.SetNote(Control::Label10, note10);
  form.SetNote(Control::Label11, CheckNote(finiteH, in));
  form.SetText(Control::Label10, label10);
  form.SetText(Control::Label11, label11);
}

}  // namespace

void EvaluateInfiniteH(fields::FieldSet& form, parallel::JobRunner& runner, EigenpairCache& cache) {
  Evaluate(false, form, runner, cache);
}

void EvaluateFiniteH(fields::FieldSet& form, parallel::JobRunner& runner, EigenpairCache& cache) {
  Evaluate(true, form, runner, cache);
}

}  // namespace main_window
