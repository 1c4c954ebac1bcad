// The tables of the fields and the views against what their users rely on:
// each field read into its own number, and each plot naming only fields it
// reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "fields/controls.h"
#include "fields/field_set.h"
#include "fields/views.h"
#include "platform/numerics/number_text.h"

namespace {

using fields::Control;
using fields::View;

class Texts final : public fields::FieldSet {
 public:
  std::map<Control, std::string> texts;
  std::string Text(Control c) const override { return texts.at(c); }
  void SetText(Control c, const std::string& s) override { texts[c] = s; }
};

bool Reads(View view, Control field) {
  const fields::FieldList reads = fields::RowOf(view).reads;
  return std::find(reads.begin(), reads.end(), field) != reads.end();
}

TEST(Fields, EachFieldIsReadIntoItsOwnNumberUnderItsOwnName) {
  number_text::SetDecimalSeparator('.');
  Texts form;
  for (std::size_t k = 0; k + 2 < fields::ControlCount; ++k)
    form.texts[fields::Controls[k].id] = std::to_string(k + 1);
  const fields::Inputs in = fields::ReadInputs(form, fields::RowOf(View::ComputeFiniteH).reads);
  std::set<std::string> names;
  for (std::size_t k = 0; k + 2 < fields::ControlCount; ++k) {
    const Control field = fields::Controls[k].id;
    EXPECT_EQ(fields::ValueOf(in, field), double(k + 1)) << fields::RowOf(field).name;
    EXPECT_TRUE(names.insert(fields::RowOf(field).name).second) << fields::RowOf(field).name;
  }
}

// What a freshly started window holds reads as a number, but for h in
// infinite h ("бесконечности").
TEST(Fields, StartTextsAreNumbersButTheInfiniteH) {
  number_text::SetDecimalSeparator('.');
  for (const bool finiteH : {false, true})
    for (const Control field : {Control::Edit5, Control::Edit8}) {
      const fields::ControlRow& row = fields::RowOf(field);
      const std::string text = fields::StartText(field, finiteH);
      if (row.integer) {
        EXPECT_GT(number_text::ParseInteger(text), 0) << row.name;
      } else {
        EXPECT_GT(number_text::ParseReal(text), 0) << row.name;
      }
    }
  EXPECT_THROW(number_text::ParseReal(fields::StartText(Control::Edit2, false)),
               number_text::ConvertError);
}

// A plot names, plays and files under fields it reads; its description
// names the played value exactly when the row says so (a frame adds it
// otherwise).
TEST(Views, APlotNamesOnlyFieldsItReads) {
  for (const View view : fields::PlotViews) {
    const fields::ViewRow& row = fields::RowOf(view);
    const fields::ShapeRow& shape = fields::ShapeOf(view);
    for (const Control field : row.aboutFields) EXPECT_TRUE(Reads(view, field)) << row.kind;
    EXPECT_TRUE(Reads(view, shape.played)) << row.kind;
    EXPECT_TRUE(Reads(view, shape.fileField)) << row.kind;
    EXPECT_EQ(Reads(view, Control::Edit2), row.finiteH) << row.kind;
    EXPECT_FALSE(Reads(view, Control::Edit8)) << row.kind;

    fields::Inputs in{1.25, 2.5, 3.75, 5.5, 6.25, 0.375, 0.625, 0};
    const std::string played =
        std::string(shape.playedLabel) + number_text::FormatReal(fields::ValueOf(in, shape.played));
    const std::string description = row.describe(in, in.t) + '\r';
    bool names = false;
    for (std::size_t from = 0, end; (end = description.find('\r', from)) != std::string::npos;
         from = end + 1)
      names = names || description.compare(from, end - from, played) == 0;
    EXPECT_EQ(names, row.describesPlayed) << row.kind;
  }
}

}  // namespace
