// The data of a plotted curve as CSV: records quoted as RFC 4180 says, a
// header naming the plot and every field value read, and the points, each
// number reading back to the double plotted, which is the literal point.

#include "plots/plot_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "literal/literal_plots.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "tests/plots/paint_fixture.h"
#include "tests/support/csv_reader.h"
#include "texts/texts.h"

namespace {

using fields::Control;
using fields::View;
using test_support::ParseCsv;

std::uint64_t Bits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

bool SameBits(double a, double b) { return Bits(a) == Bits(b); }

TEST(CsvRecord, QuotesWhatMustBeQuoted) {
  const struct {
    std::vector<std::string> fields;
    std::string record;
  } cases[] = {
      {{"x", "n"}, "x,n\r\n"},
      {{""}, "\r\n"},
      {{"", ""}, ",\r\n"},
      {{"a,b"}, "\"a,b\"\r\n"},
      {{"say \"n\""}, "\"say \"\"n\"\"\"\r\n"},
      {{"two\r\nlines", "1"}, "\"two\r\nlines\",1\r\n"},
      {{"line\nfeed"}, "\"line\nfeed\"\r\n"},
      {{"Профиль концентрации n(x/L), h бесконечно"},
       "\"Профиль концентрации n(x/L), h бесконечно\"\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plots::CsvRecord(c.fields), c.record);
    EXPECT_EQ(ParseCsv(c.record), std::vector<std::vector<std::string>>{c.fields});
  }
}

class Fields final : public fields::FieldSet {
 public:
  std::map<Control, std::string> texts{{Control::Edit1, "1"},   {Control::Edit2, "2"},
                                       {Control::Edit3, "1"},   {Control::Edit4, "0.7"},
                                       {Control::Edit5, "1.5"}, {Control::Edit6, "1.25"},
                                       {Control::Edit7, "0.1"}, {Control::Edit8, "100"}};
  std::string Text(Control c) const override { return texts.at(c); }
  void SetText(Control c, const std::string& s) override { texts[c] = s; }
};

class CurveCsv : public ::testing::TestWithParam<View> {
 protected:
  void SetUp() override {
    number_text::SetDecimalSeparator('.');
    fpu::ClearFloatErrors();
  }
  void TearDown() override { number_text::SetDecimalSeparator('.'); }
};

plots::PlottedCurve Plot(View kind, Fields& f) {
  plots::PlottedCurve curve{kind, true, plots::ReadPlotInputs(kind, f), {}};
  plots::PlotPoints(kind, curve.inputs,
                    [&](const plots::PlottedPoint& p) { curve.points.push_back(p); });
  return curve;
}

TEST_P(CurveCsv, HeaderFieldsAndPointsReadBack) {
  const View kind = GetParam();
  Fields f;
  const plots::PlottedCurve curve = Plot(kind, f);
  const std::string csv = plots::CurveCsv(curve);
  const auto records = ParseCsv(csv);

  const fields::FieldList read = fields::RowOf(kind).reads;
  ASSERT_EQ(records.size(), 1 + read.size() + 1 + curve.points.size());
  EXPECT_EQ(records[0].at(0), texts::plots::DataPlot);
  // Every field the paint read, by its name, as the number it read.
  const std::map<Control, std::string> names = {
      {Control::Edit1, "L"},  {Control::Edit2, "h"}, {Control::Edit3, "b"}, {Control::Edit4, "D"},
      {Control::Edit5, "A0"}, {Control::Edit6, "x"}, {Control::Edit7, "t"}};
  for (std::size_t k = 0; k < read.size(); ++k) {
    const std::vector<std::string>& r = records[1 + k];
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], names.at(read[k]));
    // Form3 writes the x it drew at, L, once x lies beyond.
    const double value = number_text::ParseReal(f.Text(read[k]));
    EXPECT_TRUE(SameBits(std::strtod(r[1].c_str(), nullptr), value)) << r[0] << " = " << r[1];
  }
  const std::vector<std::string>& columns = records[1 + read.size()];
  EXPECT_EQ(columns, (std::vector<std::string>{fields::IsProfile(kind) ? "x" : "t", "n"}));

  // The points the paint plotted, which are the literal ones.
  const literal::PlotCurve expected = literal::PlotCurveOf(
      paint_fixture::LiteralOf(kind), paint_fixture::LiteralInputs(curve.inputs));
  ASSERT_FALSE(expected.error);
  ASSERT_EQ(curve.points.size(), expected.points.size());
  for (std::size_t i = 0; i < curve.points.size(); ++i) {
    const std::vector<std::string>& r = records[2 + read.size() + i];
    ASSERT_EQ(r.size(), 2u);
    const double u = std::strtod(r[0].c_str(), nullptr);
    const double n = std::strtod(r[1].c_str(), nullptr);
    ASSERT_TRUE(SameBits(u, expected.points[i].u) && SameBits(n, expected.points[i].n))
        << "point " << i << ": " << r[0] << ", " << r[1];
    EXPECT_EQ(curve.points[i].px, expected.points[i].px);
    EXPECT_EQ(curve.points[i].py, expected.points[i].py);
  }

  // The decimal separator of the fields is no part of the data.
  number_text::SetDecimalSeparator(',');
  Fields comma;
  for (auto& [control, text] : comma.texts)
    for (char& c : text)
      if (c == '.') c = ',';
  EXPECT_EQ(plots::CurveCsv(Plot(kind, comma)), csv);
}

// Kept curves add a column of n each, named by what differs, and a column
// of their own abscissas where these are not the live curve's.
TEST(CurveCsvKept, AColumnForEachKeptCurve) {
  number_text::SetDecimalSeparator('.');
  const View kind = View::ProfileInfiniteH;
  Fields f;
  const plots::PlottedCurve live = Plot(kind, f);
  f.texts[Control::Edit7] = "0.25";
  const plots::PlottedCurve later = Plot(kind, f);
  f.texts[Control::Edit1] = "2";
  const plots::PlottedCurve thicker = Plot(kind, f);

  const auto records = ParseCsv(plots::CurveCsv(live, {later, thicker}));
  const std::size_t header = 1 + fields::RowOf(kind).reads.size();
  ASSERT_GT(records.size(), header);
  EXPECT_EQ(records[header],
            (std::vector<std::string>{"x", "n", "n (L = 1, t = 0.25)", "x (L = 2, t = 0.25)",
                                      "n (L = 2, t = 0.25)"}));
  ASSERT_EQ(records.size(), header + 1 + live.points.size());
  for (std::size_t i = 0; i < live.points.size(); ++i) {
    const std::vector<std::string>& r = records[header + 1 + i];
    ASSERT_EQ(r.size(), 5u);
    const auto same = [&](std::size_t k, double v) {
      return SameBits(std::strtod(r[k].c_str(), nullptr), v);
    };
    ASSERT_TRUE(same(0, live.points[i].u) && same(1, live.points[i].n) &&
                same(2, later.points[i].n) && same(3, thicker.points[i].u) &&
                same(4, thicker.points[i].n))
        << "point " << i;
  }
  // Every record as wide as the widest.
  for (const auto& r : records) EXPECT_EQ(r.size(), 5u);
}

// The finite-h references search every eigenvalue at every point: the
// infinite-h windows here, the finite-h ones through the paint tests.
INSTANTIATE_TEST_SUITE_P(Windows, CurveCsv,
                         ::testing::Values(View::ProfileInfiniteH, View::HistoryInfiniteH),
                         [](const ::testing::TestParamInfo<View>& info) {
                           return info.param == View::ProfileInfiniteH ? "Form2" : "Form3";
                         });

}  // namespace
