#pragma once

// The eigenvalues of the series with their coefficients, a row for each
// term K, as the Compute uses them (its eigenpairs: EigenvalueInfiniteH or
// the search with the Compute's tolerance, CoefficientGeneral in both
// modes), with β_K = W_K·L and exp(-D·W_K²·t): the window "Собственные
// значения", its CSV and --table eigen.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fields/field_set.h"
#include "fields/views.h"
#include "platform/parallel/parallel.h"

namespace plots {

struct EigenRow {
  std::int64_t K;
  double W;
  double beta;   // W·L
  double a;      // the coefficient, without cos(W·x)
  double decay;  // exp(-D·W·W·t)
};

// Row K of the table of `in` (L, h, D, t) in the mode of `finiteH`, stored as S stores.
template <class S>
EigenRow EigenRowOf(bool finiteH, const fields::Inputs& in, std::int64_t K);

// Rows K = 1 … count in order, handed to `use` in blocks on the calling
// thread as the pool forms them; false when `state` was cancelled. Throws
// the first error of the row-by-row order, after the rows before it.
using UseEigenRows = std::function<void(const parallel::Results<EigenRow>&)>;
bool EigenRows(bool finiteH, const fields::Inputs& in, std::int64_t count, const UseEigenRows& use,
               parallel::JobState* state = nullptr);

// The CSV of rows 1 … in.N (RFC 4180, as a plot's data): the header of
// `view` with the fields it read, the columns, a record a row; `use` is
// handed the text in parts, as the rows come.
void EigenCsv(fields::View view, const fields::Inputs& in,
              const std::function<void(const std::string&)>& use,
              parallel::JobState* state = nullptr);

// The texts of a row as the window shows them (FormatReal) and as the CSV
// writes them (shortest round trip).
std::vector<std::string> EigenRowTexts(const EigenRow& row);
std::vector<std::string> EigenRowData(const EigenRow& row);
// The names of the columns.
std::vector<std::string> EigenColumns();

}  // namespace plots
