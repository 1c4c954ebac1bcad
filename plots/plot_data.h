#pragma once

// The numbers behind a plotted curve, to take into a report or a
// spreadsheet: a CSV text (RFC 4180, UTF-8, CRLF between records). A header
// names the plot and its boundary and every field value the paint read, in
// its order; then a record names the columns, and one record a point gives
// its abscissa and n. Every number is the shortest text that reads back to
// the same double, with "." as the decimal point.

#include <string>
#include <vector>

#include "fields/field_set.h"
#include "plots/plot_paint.h"

namespace plots {

// The CSV text of a curve, and of curves kept beside it: a column of n for
// each kept curve, named by what differs from the others (with a column of
// its abscissas too where they are not those of `curve`); and first a
// column of the partial sum of its first terms, when `partial` is given.
// The header names the fields the curve read, N too when it summed N.
std::string CurveCsv(const PlottedCurve& curve, const std::vector<PlottedCurve>& kept = {},
                     const PlottedCurve* partial = nullptr);

// The header of the data of `view`: a record naming it ("график" and its
// kind), then one for each field it read, in its order, with its value
// from `in`; each padded to `columns` fields.
std::string DataHeader(fields::View view, const fields::Inputs& in, std::size_t columns,
                       fields::FieldList reads = {});

// One CSV record of `fields`: each quoted where it holds a comma, a quote,
// a carriage return or a line feed, quotes doubled inside; ends with CRLF.
std::string CsvRecord(const std::vector<std::string>& fields);

}  // namespace plots
