/*
 * Carries out the Compute command from field texts to label texts and notes. The fields are parsed
 * in order, the series is summed, and the texts are built in locals and copied to the result only
 * once no error is pending. Conversion and floating-point errors end up in the result as a kind
 * and a message.
 */
#include "literal/literal_compute.h"

#include <cmath>
#include <vector>

#include "literal/literal.h"
#include "platform/numerics/fpu.h"
#include "texts/substitute.h"
#include "texts/texts.h"

namespace literal {
namespace {

using fpu::ext;
namespace tx = texts::main_window;

// The places of the fields in FieldTexts.
enum Field : int { EditL, EditH, EditB, EditD, EditA0, EditX, EditT, EditN };

}  // namespace

ComputeResult Compute(const FieldTexts& fields, bool finiteH, const NumberTexts& numbers) {
  const auto& F = numbers.formatReal;
  ComputeResult result;
  result.edit6 = fields[EditX];
  fpu::ClearFloatErrors();
  try {
    const auto real = [&](Field field) {
      // Set before parsing, so a conversion error leaves the failing field here; -1 below means
      // that all were read.
      result.field = field;
      return numbers.parseReal(fields[field]);
    };
    const double L = real(EditL);
    // With infinite h the field is not parsed, so its text cannot cause an error.
    const double h = finiteH ? real(EditH) : 0;
    const double b = real(EditB);
    const double D = real(EditD);
    const double A0 = real(EditA0);
    double x = real(EditX);
    const double t = real(EditT);
    result.field = EditN;
    const std::int32_t N = numbers.parseInteger(fields[EditN]);
    result.field = -1;

    // Comes before the clamp: an error here leaves edit6 as typed, while a later one returns it
    // showing L.
    const Sums start = StartValues(t, b, A0);
    if (x > L) {
      x = L;
      result.edit6 = F(L);
    }
    const Sums s = AddTerms(start, finiteH, L, h, x, t, b, D, A0, 1, N);

    const auto boundary = [&] { return fpu::Exp(-ext(b) * t) * A0; };
    const std::string label10 =
        tx::Concentration + F(s.n) + texts::CR + texts::CR + tx::Gradient + F(s.dndx);
    std::string label11;
    // The exact comparison works for a clamped x, which was assigned L itself.
    if (!finiteH && x != L) {
      label11 = tx::Check + std::string(tx::CheckDndtInfiniteH) + F(s.dndt) + texts::CR +
                tx::CheckD2ndx2InfiniteH + F(ext(D) * s.d2ndx2);
    } else if (!finiteH) {
      label11 = tx::Check + std::string(texts::CR) + tx::BoundaryInfiniteH + F(boundary());
    } else {
      label11 = tx::CheckDndtFiniteH + F(s.dndt) + texts::CR + tx::CheckD2ndx2FiniteH +
                F(ext(D) * s.d2ndx2);
      // By the boundary condition h·(boundary - n) equals the gradient at x = L, so this line can
      // be compared with label10.
      if (x == L)
        label11 += texts::CR + std::string(tx::BoundaryFiniteH) + F((boundary() - s.n) * h);
    }
    // How far n is from converged: the last term, and n after N/2 terms.
    std::string note10 = tx::AboutNoTerms;
    if (N >= 1) {
      // N = 5 asks for rows 2 and 5. N = 1 has no half row, so the start value stands in for it.
      const std::vector<TermRow> rows =
          TermRows(finiteH, L, h, x, t, b, D, A0,
                   N / 2 >= 1 ? std::vector<std::int64_t>{N / 2, N} : std::vector<std::int64_t>{N});
      const double half = N / 2 >= 1 ? rows.front().sums.n : start.n;
      note10 = texts::Substitute(tx::AboutConvergence,
                                 {number_text::FormatInteger(N), F(std::fabs(rows.back().term.v)),
                                  number_text::FormatInteger(N / 2), F(ext(s.n) - half)});
    }
    const char* note11 = tx::AboutCheckInside;
    if (x == L) note11 = finiteH ? tx::AboutCheckBoundaryFiniteH : tx::AboutCheckBoundaryInfiniteH;
    // Must stay inside the try and before the assignments, so a pending error leaves the labels
    // and notes unset.
    fpu::RaisePending();
    result.label10 = label10;
    result.label11 = label11;
    result.note10 = note10;
    result.note11 = note11;
  } catch (const number_text::ConvertError& e) {
    result.error = ComputeResult::Error::Conversion;
    result.message = e.what();
  } catch (const fpu::FloatError& e) {
    result.error = ComputeResult::Error::FloatingPoint;
    result.message = e.what();
  }
  fpu::ClearFloatErrors();
  return result;
}

}  // namespace literal
