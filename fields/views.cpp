/*
 * Builds the description texts of the four plots. Each function passes labelled values to one
 * joining helper, which puts CR between lines; the header is itself joined that way and becomes
 * the first element. All four share the Describe signature, so the Views table can point to them.
 */
#include "fields/views.h"

#include <initializer_list>

#include "platform/numerics/number_text.h"

namespace fields {
namespace {

namespace tx = texts::plots;

std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  // A flag rather than a test for empty text decides on the separator, so empty lines count: {"",
  // "a"} gives CR, then a.
  bool first = true;
  for (const std::string& line : lines) {
    if (!first) text += texts::CR;
    text += line;
    first = false;
  }
  return text;
}

std::string Header(const char* first, const char* boundary) {
  return Lines({first, tx::HeaderMiddle, boundary, tx::HeaderTail});
}

std::string Value(const char* name, double value) { return name + number_text::FormatReal(value); }

}  // namespace

// The unnamed parameter, the last abscissa, only fits the signature; a profile takes its time from
// in.t.
std::string DescribeProfileInfiniteH(const Inputs& in, double) {
  return Lines({Header(tx::HeaderFirstInfiniteH, tx::HeaderBoundaryInfiniteH),
                Value(tx::ValueD, in.D), Value(tx::ValueB, in.b), Value(tx::ValueL, in.L),
                Value(tx::ValueT, in.t), "", tx::BuiltProfile, tx::AtTime,
                Value(tx::ValueT, in.t)});
}

std::string DescribeProfileFiniteH(const Inputs& in, double) {
  return Lines({Header(tx::HeaderFirstFiniteH, tx::HeaderBoundaryProfileFiniteH),
                Value(tx::ValueD, in.D), Value(tx::ValueB, in.b), Value(tx::ValueL, in.L),
                Value(tx::ValueT, in.t), Value(tx::ValueH, in.h), "", tx::BuiltProfile, tx::AtTime,
                Value(tx::ValueT, in.t)});
}

// A history shows the time of its last point, which is t_end.
std::string DescribeHistoryInfiniteH(const Inputs& in, double lastU) {
  return Lines({Header(tx::HeaderFirstInfiniteH, tx::HeaderBoundaryInfiniteH),
                Value(tx::ValueD, in.D), Value(tx::ValueB, in.b), Value(tx::ValueL, in.L),
                Value(tx::ValueX, in.x), Value(tx::ValueT, lastU), "", tx::BuiltHistoryInfiniteH});
}

// Leaves x out, in step with describesPlayed being false in this view's row; change both together.
std::string DescribeHistoryFiniteH(const Inputs& in, double lastU) {
  return Lines({Header(tx::HeaderFirstFiniteH, tx::HeaderBoundaryHistoryFiniteH),
                Value(tx::ValueD, in.D), Value(tx::ValueB, in.b), Value(tx::ValueL, in.L),
                Value(tx::ValueT, lastU), Value(tx::ValueH, in.h), "", tx::BuiltHistoryFiniteH});
}

}  // namespace fields
