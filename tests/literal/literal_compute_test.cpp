// The literal Compute as its users rely on it: its texts and its error are
// the program's in both modes, the field it names is the first of the
// program's list that does not convert, and every number it reads or
// writes goes through the conversions it is given (the fuzz target's
// oracle would otherwise agree with the runtime's by accident).

#include "literal/literal_compute.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <map>
#include <string>

#include "fields/views.h"
#include "main_window/compute.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "tests/support/run_here.h"

namespace {

using Error = literal::ComputeResult::Error;
using fields::Control;

using fields::Index;
// Marks put in the result labels before a run; a label that still holds its mark afterwards was
// not written.
constexpr char Label10Before[] = "(Label10 before)";
constexpr char Label11Before[] = "(Label11 before)";

// Holds the program's controls as plain texts, one slot per Index: the typed fields are copied to
// the front, and the two labels are marked after the copy. What the program writes to x stays in
// this copy, so the caller's fields keep the text as typed.
class Form final : public fields::FieldSet {
 public:
  explicit Form(const literal::FieldTexts& fields) {
    std::copy(fields.begin(), fields.end(), texts.begin());
    texts[Index(Control::Label10)] = Label10Before;
    texts[Index(Control::Label11)] = Label11Before;
  }
  std::string Text(Control c) const override { return texts[Index(c)]; }
  void SetText(Control c, const std::string& s) override { texts[Index(c)] = s; }
  std::array<std::string, 10> texts;
};

// L = b = D = A0 = h = 1, x = 0.5, t = 0.1, N = 50, with the changes.
literal::FieldTexts Fields(const std::map<Control, std::string>& changes) {
  // The texts stand in Index order, Edit1 to Edit8, so that a change can replace its entry by
  // Index; reordering either one would give a value to the wrong field.
  literal::FieldTexts fields{"1", "1", "1", "1", "1", "0.5", "0.1", "50"};
  for (const auto& [control, text] : changes) fields[Index(control)] = text;
  return fields;
}

// The first field of the program's list that does not convert alone.
int FirstUnreadable(const literal::FieldTexts& fields, bool finiteH) {
  // Walks the reads in the order of the row for this mode, so an unreadable h counts only where
  // that row reads it.
  for (const Control c : fields::RowOf(fields::ComputeView(finiteH)).reads) {
    try {
      // N goes through the integer reader: "1.5" would pass as a real but has to count as
      // unreadable here.
      if (c == Control::Edit8) {
        number_text::ParseInteger(fields[Index(c)]);
      } else {
        number_text::ParseReal(fields[Index(c)]);
      }
    } catch (const std::exception&) {
      // An overflowing text such as "1e999" fails too and may leave a floating-point error flag,
      // which must not reach a later calculation.
      fpu::ClearFloatErrors();
      return static_cast<int>(Index(c));
    }
  }
  return -1;
}

class LiteralCompute : public ::testing::Test {
 protected:
  void SetUp() override {
    number_text::SetDecimalSeparator('.');
    fpu::ClearFloatErrors();
  }
  // The separator is shared by the whole process, so it is put back even when a test stops early.
  void TearDown() override { number_text::SetDecimalSeparator('.'); }
};

struct Case {
  const char* name;
  std::map<Control, std::string> changes;
};

TEST_F(LiteralCompute, IsTheProgramsCommandInBothModes) {
  // Where both faults and limits occur, the order decides. With b = "y" and A0 = "x" the field
  // named is b's. With L = 0 and x = 1, x is already rewritten when the sum fails; with exp(-b·t)
  // overflowing in the start values, x keeps its "7".
  const Case cases[] = {
      {"inside", {}},
      {"x_at_L_kept_as_typed", {{Control::Edit6, "1.0"}}},
      {"x_beyond_L_limited", {{Control::Edit1, "2.5"}, {Control::Edit6, "7"}}},
      {"no_terms", {{Control::Edit8, "0"}, {Control::Edit7, "2"}}},
      {"h_unreadable", {{Control::Edit2, "бесконечности"}}},
      {"D_with_the_other_separator", {{Control::Edit4, "1,5"}}},
      {"first_of_two_unreadable", {{Control::Edit5, "x"}, {Control::Edit3, "y"}}},
      {"t_beyond_the_range", {{Control::Edit7, "1e999"}}},
      {"N_not_an_integer", {{Control::Edit8, "1.5"}}},
      {"sum_fails_after_x_limited", {{Control::Edit1, "0"}, {Control::Edit6, "1"}}},
      {"start_fails_before_x_limited",
       {{Control::Edit3, "-1e300"}, {Control::Edit7, "1e300"}, {Control::Edit6, "7"}}},
  };
  for (const Case& c : cases) {
    for (const bool finiteH : {false, true}) {
      const std::string name = std::string(c.name) + (finiteH ? ", finite h" : ", infinite h");
      const literal::FieldTexts fields = Fields(c.changes);
      const literal::ComputeResult literal = literal::Compute(fields, finiteH);

      Form form(fields);
      test_support::RunHere here;
      // A new cache for each run keeps the eigenpairs of one case from serving the next.
      main_window::EigenpairCache cache;
      Error error = Error::None;
      std::string message;
      // The program reports a failure by throwing, the literal Compute by its result, so the
      // exception type is turned into the same Error before they are compared. Another exception
      // type would escape and fail the test.
      try {
        finiteH ? main_window::EvaluateFiniteH(form, here, cache)
                : main_window::EvaluateInfiniteH(form, here, cache);
      } catch (const number_text::ConvertError& e) {
        error = Error::Conversion;
        message = e.what();
      } catch (const fpu::FloatError& e) {
        error = Error::FloatingPoint;
        message = e.what();
      }
      fpu::ClearFloatErrors();

      EXPECT_EQ(literal.error, error) << name;
      EXPECT_EQ(literal.message, message) << name;
      // Compared after failures as well, since x may be limited before the sum fails.
      EXPECT_EQ(literal.edit6, form.texts[Index(Control::Edit6)]) << name;
      if (error == Error::None) {
        EXPECT_EQ(literal.label10, form.texts[Index(Control::Label10)]) << name;
        EXPECT_EQ(literal.label11, form.texts[Index(Control::Label11)]) << name;
      } else {
        EXPECT_EQ(form.texts[Index(Control::Label10)], Label10Before) << name;
        EXPECT_EQ(form.texts[Index(Control::Label11)], Label11Before) << name;
        EXPECT_TRUE(literal.label10.empty() && literal.label11.empty()) << name;
      }
      // A failed calculation names no field: with L = 0 all texts convert, so -1 is expected
      // beside a floating-point error.
      EXPECT_EQ(literal.field, FirstUnreadable(fields, finiteH)) << name;
    }
  }
}

// The runtime's conversion `convert` with '.' while the process has ','.
template <class Convert>
auto WithPoint(Convert convert) {
  // The result is held in a local so that ',' is back before the caller goes on. It restores ','
  // and not the former separator, and only after a normal return, so it suits readable input under
  // ','.
  return [convert](const auto& from) {
    number_text::SetDecimalSeparator('.');
    auto to = convert(from);
    number_text::SetDecimalSeparator(',');
    return to;
  };
}

// Under ',' a number that bypassed the given conversions would fail to read "0.75" or be written
// with a comma, so equal texts show that the given ones were used.
TEST_F(LiteralCompute, ConvertsEveryNumberWithTheConversionsGiven) {
  // x beyond L: Edit6 is rewritten, and the boundary's line is shown.
  const literal::FieldTexts fields = Fields({{Control::Edit1, "0.75"}, {Control::Edit6, "2"}});
  const literal::NumberTexts point{WithPoint(number_text::ParseReal),
                                   WithPoint(number_text::ParseInteger),
                                   WithPoint(number_text::FormatReal)};
  for (const bool finiteH : {false, true}) {
    const literal::ComputeResult runtime = literal::Compute(fields, finiteH);
    number_text::SetDecimalSeparator(',');
    const literal::ComputeResult given = literal::Compute(fields, finiteH, point);
    // Reset before the assertion, which may leave the test at once.
    number_text::SetDecimalSeparator('.');
    ASSERT_EQ(given.error, Error::None) << given.message;
    EXPECT_EQ(given.edit6, runtime.edit6) << finiteH;
    EXPECT_EQ(given.label10, runtime.label10) << finiteH;
    EXPECT_EQ(given.label11, runtime.label11) << finiteH;
  }
}

}  // namespace
