/*
 * Computes the rows of the eigenpair table and turns them into text. EigenRowOf forms one row,
 * EigenRows has the rows formed through parallel::InOrder, and EigenCsv puts the header and the
 * blocks of rows into text, handing on each part as it comes. The column names and both text forms
 * of a row list the same five values in the same order, so a change to one needs the others
 * changed too.
 */
#include "plots/eigen_table.h"

#include "engine/eigenpairs.h"
#include "engine/series.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "plots/plot_data.h"
#include "texts/texts.h"

namespace plots {
namespace {

namespace ts = texts::series;

// About how long a row takes on one core: a search, or a closed form.
double RowMicroseconds(bool finiteH) { return finiteH ? 1.5 : 0.2; }

}  // namespace

template <class S>
EigenRow EigenRowOf(bool finiteH, const fields::Inputs& in, std::int64_t K) {
  const engine::Eigenpair pair =
      engine::ComputePair<S>(finiteH, static_cast<std::int32_t>(K), in.L, in.h);
  // W and a come from ComputePair<S>; the two values derived here go through S::Put, so the whole
  // row follows one storing policy.
  const double beta = S::Put(engine::EigenArgument(pair.W, in.L));
  const double decay = S::Put(engine::EigenDecay(engine::EigenRate(pair.W, in.D), in.t));
  return {K, pair.W, beta, pair.a, decay};
}

// The template's body is visible only in this source, so a further policy needs its own
// instantiation here.
template EigenRow EigenRowOf<fpu::Checked>(bool, const fields::Inputs&, std::int64_t);
template EigenRow EigenRowOf<fpu::Unchecked>(bool, const fields::Inputs&, std::int64_t);

bool EigenRows(bool finiteH, const fields::Inputs& in, std::int64_t count, const UseEigenRows& use,
               parallel::JobState* state) {
  // An empty table counts as completed, not as cancelled, and `use` is not called.
  if (count < 1) return true;
  return parallel::InOrder(
      1, count + 1, parallel::PieceSize(count, RowMicroseconds(finiteH)),
      [finiteH, &in](auto store, std::int64_t K) {
        // Only the type of `store` matters: it selects the policy for this row.
        return EigenRowOf<decltype(store)>(finiteH, in, K);
      },
      use, state);
}

std::vector<std::string> EigenColumns() {
  return {ts::DataK, ts::DataW, ts::DataBeta, ts::DataA, ts::DataDecay};
}

std::vector<std::string> EigenRowTexts(const EigenRow& row) {
  using number_text::FormatReal;
  return {number_text::FormatInteger(row.K), FormatReal(row.W), FormatReal(row.beta),
          FormatReal(row.a), FormatReal(row.decay)};
}

std::vector<std::string> EigenRowData(const EigenRow& row) {
  using number_text::FormatRoundTrip;
  return {number_text::FormatInteger(row.K), FormatRoundTrip(row.W), FormatRoundTrip(row.beta),
          FormatRoundTrip(row.a), FormatRoundTrip(row.decay)};
}

// The header goes out before any row, so N below 1 still gives a CSV with its column names. After
// a cancel the text stops short, and only `state` tells the caller so.
void EigenCsv(fields::View view, const fields::Inputs& in,
              const std::function<void(const std::string&)>& use, parallel::JobState* state) {
  const std::vector<std::string> columns = EigenColumns();
  use(DataHeader(view, in, columns.size()) + CsvRecord(columns));
  EigenRows(
      fields::IsFiniteH(view), in, in.N,
      [&use](const parallel::Results<EigenRow>& rows) {
        std::string part;
        for (const EigenRow& row : rows) part += CsvRecord(EigenRowData(row));
        use(part);
      },
      state);
}

}  // namespace plots
