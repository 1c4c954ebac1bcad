/*
 * Turns a plotted curve, the curves kept beside it and an optional partial sum into CSV text.
 * CurveCsv settles the list of columns first, since the header records are padded to its length,
 * then adds the header, the column names and one record for each point index. Curves are lined up
 * by index, not by matching abscissas, so a kept curve on other abscissas brings its own column of
 * them. Names and cells must be pushed in the same order: live, partial, kept.
 */
#include "plots/plot_data.h"

#include <QString>

#include <algorithm>

#include "fields/controls.h"
#include "fields/views.h"
#include "platform/numerics/number_text.h"
#include "plots/plot_picture.h"
#include "texts/texts.h"

namespace plots {
namespace {

using fields::Control;
using fields::Inputs;
using number_text::FormatRoundTrip;
namespace tx = texts::plots;

// The columns of the kept curves, named by what differs, after `columns`;
// each has its own abscissas only where they differ from the live ones,
// which the result says.
std::vector<bool> KeptColumns(const PlottedCurve& curve, const std::vector<PlottedCurve>& kept,
                              const std::vector<Control>& differing,
                              std::vector<std::string>& columns) {
  const char* abscissa = fields::ShapeOf(curve.kind).abscissaName;
  // Without a capture, this lambda converts to the plain function pointer CurveLabel takes.
  const auto roundTrip = [](long double v) { return FormatRoundTrip(static_cast<double>(v)); };
  std::vector<bool> ownAbscissas;
  for (std::size_t k = 0; k < kept.size(); ++k) {
    bool own = kept[k].points.size() != curve.points.size();
    // Runs only when the point counts are equal, so the index is in range in both; the comparison
    // is exact, and one differing abscissa is enough.
    for (std::size_t i = 0; !own && i < curve.points.size(); ++i)
      own = kept[k].points[i].u != curve.points[i].u;
    ownAbscissas.push_back(own);
    std::string label = CurveLabel(kept[k], differing, roundTrip);
    // Nothing differs from the other curves, so it is named by its place, counted from 1.
    if (label.empty()) label = QString::fromUtf8(tx::LegendKept).arg(k + 1).toStdString();
    if (own) columns.push_back(std::string(abscissa) + " (" + label + ")");
    columns.push_back(std::string(tx::DataN) + " (" + label + ")");
  }
  return ownAbscissas;
}

}  // namespace

std::string CsvRecord(const std::vector<std::string>& fields) {
  std::string record;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) record += ',';
    const std::string& field = fields[k];
    // A label of two differing fields holds a comma, so its column name gets quoted.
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

std::string DataHeader(fields::View view, const Inputs& in, std::size_t columns,
                       fields::FieldList reads) {
  const auto record = [columns](std::vector<std::string> fields) {
    // Pads with empty fields and never cuts: with 5 columns, a two-field record gains three.
    fields.resize(std::max(columns, fields.size()));
    return CsvRecord(fields);
  };
  std::string header = record({tx::DataPlot, fields::RowOf(view).kind});
  for (const Control field : reads.size() ? reads : fields::RowOf(view).reads)
    header += record({fields::RowOf(field).name, FormatRoundTrip(fields::ValueOf(in, field))});
  return header;
}

std::string CurveCsv(const PlottedCurve& curve, const std::vector<PlottedCurve>& kept,
                     const PlottedCurve* partial) {
  std::vector<const PlottedCurve*> all{&curve};
  for (const PlottedCurve& k : kept) all.push_back(&k);
  const std::vector<Control> differing = DifferingFields(all);
  const char* abscissa = fields::ShapeOf(curve.kind).abscissaName;

  std::vector<std::string> columns{abscissa, tx::DataN};
  if (partial)
    columns.push_back(std::string(tx::DataN) + " (" + PartialLabel(*partial).toStdString() + ")");
  const std::vector<bool> ownAbscissas = KeptColumns(curve, kept, differing, columns);
  std::string csv = DataHeader(curve.kind, curve.inputs, columns.size(), ReadsOf(curve));
  csv += CsvRecord(columns);
  std::size_t rows = curve.points.size();
  for (const PlottedCurve& k : kept) rows = std::max(rows, k.points.size());
  for (std::size_t i = 0; i < rows; ++i) {
    std::vector<std::string> fields;
    const auto point = [&fields, i](const PlottedCurve& c, bool withAbscissa) {
      // A curve that has ended gives empty cells, so later columns keep their place: with 3 live
      // points and 5 kept ones, the last two records begin with two empty cells.
      const bool has = i < c.points.size();
      if (withAbscissa) fields.push_back(has ? FormatRoundTrip(c.points[i].u) : "");
      fields.push_back(has ? FormatRoundTrip(c.points[i].n) : "");
    };
    point(curve, true);
    if (partial) point(*partial, false);
    for (std::size_t k = 0; k < kept.size(); ++k) point(kept[k], ownAbscissas[k]);
    csv += CsvRecord(fields);
  }
  return csv;
}

}  // namespace plots
