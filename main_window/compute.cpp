#include "main_window/compute.h"

#include "engine/series.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "texts/texts.h"

namespace main_window {
namespace {

using fpu::ext;
using number_text::FormatReal;
using number_text::ParseInteger;
namespace t = texts::main_window;

std::string ConcentrationText(const engine::PointResult& sums) {
  return t::Concentration + FormatReal(sums.n) + texts::CR + texts::CR + t::Gradient +
         FormatReal(sums.dndx);
}

void Show(FieldSet& form, const std::string& label10, const std::string& label11) {
  form.SetText(Control::Label10, label10);
  form.SetText(Control::Label11, label11);
}

}  // namespace

void EvaluateInfiniteH(FieldSet& form, parallel::JobRunner& runner, TermCache& cache) {
  fpu::ClearFloatErrors();
  const double L = ReadReal(form, Control::Edit1);
  const double b = ReadReal(form, Control::Edit3);
  const double D = ReadReal(form, Control::Edit4);
  const double A0 = ReadReal(form, Control::Edit5);
  double x = ReadReal(form, Control::Edit6);
  const double time = ReadReal(form, Control::Edit7);
  const std::int32_t N = ParseInteger(form.Text(Control::Edit8));

  engine::PointResult sums = engine::StartValues(time, b, A0);
  ClampToLayer(form, x, L);
  if (!SumTerms({false, L, 0, x, time, b, D, A0, N}, sums, 1, runner, cache)) return;

  std::string check = t::Check;
  if (x != L) {
    // Printed as computed, in extended precision.
    check += t::CheckDndtInfiniteH + FormatReal(sums.dndt) + texts::CR + t::CheckD2ndx2InfiniteH +
             FormatReal(ext(D) * sums.d2ndx2);
  } else {
    check +=
        texts::CR + std::string(t::BoundaryInfiniteH) + FormatReal(fpu::Exp(-ext(b) * time) * A0);
  }
  fpu::CheckFloatErrors();
  Show(form, ConcentrationText(sums), check);
}

void EvaluateFiniteH(FieldSet& form, parallel::JobRunner& runner, TermCache& cache) {
  fpu::ClearFloatErrors();
  const double L = ReadReal(form, Control::Edit1);
  const double h = ReadReal(form, Control::Edit2);
  const double b = ReadReal(form, Control::Edit3);
  const double D = ReadReal(form, Control::Edit4);
  const double A0 = ReadReal(form, Control::Edit5);
  double x = ReadReal(form, Control::Edit6);
  const double time = ReadReal(form, Control::Edit7);
  const std::int32_t N = ParseInteger(form.Text(Control::Edit8));

  engine::PointResult sums = engine::StartValues(time, b, A0);
  ClampToLayer(form, x, L);
  if (!SumTerms({true, L, h, x, time, b, D, A0, N}, sums, 1, runner, cache)) return;

  // Printed as computed, in extended precision.
  std::string check = t::CheckDndtFiniteH + FormatReal(sums.dndt) + texts::CR +
                      t::CheckD2ndx2FiniteH + FormatReal(ext(D) * sums.d2ndx2);
  if (x == L) {
    check += texts::CR + std::string(t::BoundaryFiniteH) +
             FormatReal((fpu::Exp(-ext(b) * time) * A0 - sums.n) * h);
  }
  fpu::CheckFloatErrors();
  Show(form, ConcentrationText(sums), check);
}

}  // namespace main_window
