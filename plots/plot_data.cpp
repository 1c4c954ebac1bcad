#include "plots/plot_data.h"

#include <utility>

#include "platform/numerics/number_text.h"
#include "texts/texts.h"

namespace plots {
namespace {

using main_window::Control;
using main_window::Inputs;
using number_text::FormatRoundTrip;
namespace tx = texts::plots;

const char* KindName(PlotKind kind) {
  switch (kind) {
    case PlotKind::ProfileInfiniteH:
      return tx::KindProfileInfiniteH;
    case PlotKind::ProfileFiniteH:
      return tx::KindProfileFiniteH;
    case PlotKind::HistoryInfiniteH:
      return tx::KindHistoryInfiniteH;
    case PlotKind::HistoryFiniteH:
      return tx::KindHistoryFiniteH;
  }
  return "";
}

// The fields the paint read, by the names the main window gives them, with
// their numbers.
std::vector<std::pair<const char*, double>> FieldValues(PlotKind kind, const Inputs& in) {
  std::vector<std::pair<const char*, double>> values;
  for (const Control field : PlotFields(kind)) {
    switch (field) {
      case Control::Edit1:
        values.emplace_back(tx::DataL, in.L);
        break;
      case Control::Edit2:
        values.emplace_back(tx::DataH, in.h);
        break;
      case Control::Edit3:
        values.emplace_back(tx::DataB, in.b);
        break;
      case Control::Edit4:
        values.emplace_back(tx::DataD, in.D);
        break;
      case Control::Edit5:
        values.emplace_back(tx::DataA0, in.A0);
        break;
      case Control::Edit6:
        values.emplace_back(tx::DataX, in.x);
        break;
      case Control::Edit7:
        values.emplace_back(tx::DataT, in.t);
        break;
      default:
        break;
    }
  }
  return values;
}

}  // namespace

std::string CsvRecord(const std::vector<std::string>& fields) {
  std::string record;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) record += ',';
    const std::string& field = fields[k];
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
      record += field;
      continue;
    }
    record += '"';
    for (const char c : field) {
      if (c == '"') record += '"';
      record += c;
    }
    record += '"';
  }
  return record + "\r\n";
}

std::string CurveCsv(const PlottedCurve& curve) {
  std::string csv = CsvRecord({tx::DataPlot, KindName(curve.kind)});
  for (const auto& [name, value] : FieldValues(curve.kind, curve.inputs))
    csv += CsvRecord({name, FormatRoundTrip(value)});
  csv += CsvRecord({IsProfile(curve.kind) ? tx::DataX : tx::DataT, tx::DataN});
  for (const PlottedPoint& p : curve.points)
    csv += CsvRecord({FormatRoundTrip(p.u), FormatRoundTrip(p.n)});
  return csv;
}

}  // namespace plots
