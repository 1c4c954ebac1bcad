#include "main_window/compute.h"

#include "engine/series.h"
#include "fields/views.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "texts/texts.h"

namespace main_window {
namespace {

using fields::ClampToLayer;
using fields::Control;
using fields::FieldSet;
using fields::Inputs;
using fields::ReadInputs;
using fpu::ext;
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
  const auto boundary = [&in] {
    return engine::BoundaryValue(engine::DecayFactor(in.t, in.b), in.A0);
  };
  if (!finiteH) {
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

void Evaluate(bool finiteH, FieldSet& form, parallel::JobRunner& runner, EigenpairCache& cache) {
  fpu::ClearFloatErrors();
  const fields::ViewRow& view = fields::RowOf(fields::ComputeView(finiteH));
  Inputs in = ReadInputs(form, view.reads);

  engine::PointResult sums = engine::StartValues(in.t, in.b, in.A0);
  if (view.clampsX) ClampToLayer(form, in.x, in.L);
  const SeriesPoint point{finiteH, in.L, in.h, in.x, in.t, in.b, in.D, in.A0, in.N};
  if (!SumTerms(point, sums, runner, cache)) return;

  const std::string label10 = ConcentrationText(sums);
  const std::string label11 = CheckText(finiteH, in, sums);
  fpu::CheckFloatErrors();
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
