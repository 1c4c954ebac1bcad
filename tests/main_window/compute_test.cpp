/*
 * Runs the finite-h and infinite-h evaluations on an in-memory set of fields and checks the texts
 * they write to the two result labels and to x's field. A test takes the worked example, may
 * change some texts, calls Compute on the form and reads the outcome from the same map. Long sums
 * are split into fixed wording and numbers, which are compared within a tolerance, while results
 * known exactly are compared as whole strings. Failures arrive as exceptions, and the labels must
 * then still hold their old texts. The decimal separator and the floating-point error flags
 * outlive a test, so the fixture resets them before the next one.
 */
#include "main_window/compute.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "tests/support/run_here.h"

namespace {

using fields::Control;

// Reading a control without a text throws std::out_of_range, so a form needs a text for whatever
// the evaluation reads; writing adds the entry if it is absent.
class Form final : public fields::FieldSet {
 public:
  std::map<Control, std::string> texts;
  bool finiteH = false;

  std::string Text(Control c) const override { return texts.at(c); }
  void SetText(Control c, const std::string& s) override { texts[c] = s; }
  // The cache lives for one call, so no result depends on an earlier one. Exceptions pass through
  // to the test, with the texts left as they were at the moment of failure.
  void Compute() {
    test_support::RunHere here;
    main_window::EigenpairCache cache;
    finiteH ? EvaluateFiniteH(*this, here, cache) : EvaluateInfiniteH(*this, here, cache);
  }
};

// L = b = D = A0 = 1, t = 0.1, h = 1: the worked examples.
Form WorkedExample(bool finiteH, const std::string& x, char separator) {
  Form f;
  f.finiteH = finiteH;
  // Built with the given separator, because the evaluation reads it under the separator set at
  // that time; the two must agree.
  const std::string tenth = std::string("0") + separator + "1";
  // With infinite h the field holds a word that is no number, so a successful run also shows that
  // h is not read in that mode. The labels start with old texts, by which a failure can prove that
  // it wrote nothing.
  f.texts = {{Control::Edit1, "1"},        {Control::Edit2, finiteH ? "1" : "бесконечности"},
             {Control::Edit3, "1"},        {Control::Edit4, "1"},
             {Control::Edit5, "1"},        {Control::Edit6, x},
             {Control::Edit7, tenth},      {Control::Edit8, finiteH ? "10000" : "100000"},
             {Control::Label10, "old 10"}, {Control::Label11, "old 11"}};
  return f;
}

// A label text with every number after "= " replaced by "#", and the numbers.
struct Shape {
  std::string skeleton;
  // Kept as text, so that the digits and the separator can be checked before the value is read.
  std::vector<std::string> numbers;
};

// Cuts a label at each "= " and takes what follows, up to the carriage return or the end, as a
// number. For example "a =  0.5\rb = 2" gives the skeleton "a =  #\rb = #" and the numbers "0.5"
// and "2"; the spaces before a number stay in the skeleton, so the alignment is checked too.
Shape ShapeOf(const std::string& text) {
  Shape s;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t eq = text.find("= ", i);
    if (eq == std::string::npos) break;
    // A value has to follow the equals sign: if only spaces did, start would be npos and the
    // substr for the number would throw.
    std::size_t start = text.find_first_not_of(' ', eq + 1);
    std::size_t end = text.find('\r', start);
    if (end == std::string::npos) end = text.size();
    s.skeleton += text.substr(i, start - i) + "#";
    s.numbers.push_back(text.substr(start, end - start));
    // Resumes at the carriage return itself, which keeps the line break in the next piece of the
    // skeleton.
    i = end;
  }
  s.skeleton += text.substr(i);
  return s;
}

// Reads under the separator now set, which must be the one the text was written with.
double Number(const std::string& text) { return number_text::ParseReal(text); }

class Compute : public ::testing::Test {
 protected:
  void SetUp() override {
    number_text::SetDecimalSeparator('.');
    fpu::ClearFloatErrors();
  }
  void TearDown() override { number_text::SetDecimalSeparator('.'); }
};

struct Example {
  const char* name;
  bool finiteH;
  const char* x;
  const char* label11;         // skeleton
  // Matched by position with the numbers of Label10 followed by those of Label11.
  std::vector<double> values;  // n, dn/dx, then the check values
};

// The values belong to sums cut at the N of WorkedExample, so changing that N changes them. Inside
// the layer with infinite h the two sides of the equation still differ by about 4e-6, far more
// than the tolerance of the test. At the boundary with infinite h, n is A0·exp(-b·t) itself, hence
// 0.9048… twice.
const Example Examples[] = {
    {"infinite_h_inside",
     false,
     "5",
     "Проверка:                dn/dt = #\r                        D*d2n/dx2 = #",
     {0.988757254426166593, -0.0571515989535242459, -0.253105939181976516, -0.253101865982522185}},
    {"infinite_h_boundary",
     false,
     "1",
     "Проверка: \rна границе A0*exp(-b*t) = #",
     {0.904837418035959573, -0.333958195594782004, 0.904837418035959573}},
    {"finite_h_inside",
     true,
     "5",
     "Проверка: dn/dt = #\r         D*d2n/dx2 = #",
     {0.998300158797876846, -0.00952464944836270450, -0.0477917066965166529,
      -0.0477917057795267247}},
    {"finite_h_boundary",
     true,
     "1",
     "Проверка: dn/dt = #\r         D*d2n/dx2 = #\rна границе h*(A0*exp(-b*t)-n(L,t)) = #",
     // The flux h·(A0·exp(-b·t) - n) must equal the gradient.
     {0.981188639721650799, -0.0763512216856912261, -0.257611401052848081, -0.257593064296410458,
      -0.0763512216856912261}},
};

TEST_F(Compute, WorkedExamplesInBothLocales) {
  for (char separator : {'.', ','}) {
    number_text::SetDecimalSeparator(separator);
    for (const Example& e : Examples) {
      // "5" stands for the half: 0.5 in the locale's notation.
      const std::string x = e.x == std::string("5") ? std::string("0") + separator + "5" : e.x;
      Form f = WorkedExample(e.finiteH, x, separator);
      f.Compute();
      const Shape l10 = ShapeOf(f.texts[Control::Label10]);
      const Shape l11 = ShapeOf(f.texts[Control::Label11]);
      EXPECT_EQ(l10.skeleton,
                " Концентрация n(x, t)   =  #\r\rГрадиент концентрации dn(x,t)/dx  =  #")
          << e.name << " " << separator;
      EXPECT_EQ(l11.skeleton, e.label11) << e.name << " " << separator;
      std::vector<std::string> numbers = l10.numbers;
      numbers.insert(numbers.end(), l11.numbers.begin(), l11.numbers.end());
      ASSERT_EQ(numbers.size(), e.values.size()) << e.name;
      for (std::size_t k = 0; k < numbers.size(); ++k) {
        const std::string& text = numbers[k];
        // Fifteen significant digits at most, written with the locale's separator.
        EXPECT_EQ(text.find(separator == '.' ? ',' : '.'), std::string::npos) << text;
        // Skips the sign, the leading zeros and a separator among them. In "0.988757254426167"
        // counting starts at the 9, and 17 characters less 2 leave 15 digits; a separator is
        // subtracted only if it comes later, as in "1.25". The value must not be zero, or there
        // would be no first digit.
        const std::size_t first = text.find_first_not_of("-0.,");
        const std::size_t digits =
            text.size() - first - (text.find(separator, first) != std::string::npos);
        EXPECT_LE(digits, 15u) << text;
        EXPECT_NEAR(Number(text), e.values[k], 2e-13) << e.name << " value " << k << ": " << text;
      }
      // No example has x beyond L, so the typed text must survive unchanged.
      EXPECT_EQ(f.texts[Control::Edit6], x) << e.name;
    }
  }
}

TEST_F(Compute, BoundaryValueIsPrintedFromItsExtendedValue) {
  Form f = WorkedExample(false, "1", '.');
  f.Compute();
  // exp(-0.1) = 0.904837418035959|573: half up at the 16th digit.
  const std::string label11 = f.texts[Control::Label11];
  // Rounding 0.904837418035959573 to fifteen digits gives ...960, and the final zero is not
  // printed, which leaves fourteen digits.
  EXPECT_EQ(label11, "Проверка: \rна границе A0*exp(-b*t) = 0.90483741803596");
}

struct Case {
  const char* name;
  bool finiteH;
  std::map<Control, std::string> changes;
  std::string label10;
  std::string label11;  // empty: not checked (dn/dt is a partial sum there)
  std::string edit6;
};

TEST_F(Compute, ExactTexts) {
  // These results can be worked out by hand. With no terms, b = 0.5 and t = 2, n is exp(-1) =
  // 0.367879441171442 and dn/dt is -0.5 times that. At t = 0, n is A0 and the gradient is 0. With
  // x = 7 and L = 2.5 the field becomes "2.5" and the boundary text appears, whereas "1.0" at L =
  // 1 takes the boundary text but is not rewritten as "1". L = 0 succeeds only because N = 0
  // leaves no term to divide by it.
  const Case cases[] = {
      {"no_terms",
       false,
       {{Control::Edit8, "0"}, {Control::Edit3, "0.5"}, {Control::Edit7, "2"}},
       " Концентрация n(x, t)   =  0.367879441171442\r\rГрадиент концентрации dn(x,t)/dx  =  0",
       "Проверка:                dn/dt = -0.183939720585721\r                        D*d2n/dx2 = 0",
       "0.5"},
      {"at_time_zero",
       true,
       {{Control::Edit7, "0"}, {Control::Edit8, "50"}, {Control::Edit5, "2.5"}},
       " Концентрация n(x, t)   =  2.5\r\rГрадиент концентрации dn(x,t)/dx  =  0",
       "",
       "0.5"},
      {"x_beyond_L_is_clamped",
       false,
       {{Control::Edit6, "7"},
        {Control::Edit1, "2.5"},
        {Control::Edit8, "0"},
        {Control::Edit7, "0"}},
       " Концентрация n(x, t)   =  1\r\rГрадиент концентрации dn(x,t)/dx  =  0",
       "Проверка: \rна границе A0*exp(-b*t) = 1",
       "2.5"},
      {"x_equal_to_L_is_kept",
       true,
       {{Control::Edit6, "1.0"}, {Control::Edit8, "0"}, {Control::Edit7, "0"}},
       " Концентрация n(x, t)   =  1\r\rГрадиент концентрации dn(x,t)/dx  =  0",
       "Проверка: dn/dt = -1\r         D*d2n/dx2 = 0\rна границе h*(A0*exp(-b*t)-n(L,t)) = 0",
       "1.0"},
      {"separator_alone_is_zero",
       false,
       {{Control::Edit5, "."}, {Control::Edit8, "3"}},
       " Концентрация n(x, t)   =  0\r\rГрадиент концентрации dn(x,t)/dx  =  0",
       "Проверка:                dn/dt = 0\r                        D*d2n/dx2 = 0",
       "0.5"},
      {"too_small_reads_as_zero",
       false,
       {{Control::Edit7, "1e-400"}, {Control::Edit8, "7"}},
       " Концентрация n(x, t)   =  1\r\rГрадиент концентрации dn(x,t)/dx  =  0",
       "",
       "0.5"},
      {"L_zero_without_terms",
       false,
       {{Control::Edit1, "0"}, {Control::Edit8, "0"}, {Control::Edit7, "0"}},
       " Концентрация n(x, t)   =  1\r\rГрадиент концентрации dn(x,t)/dx  =  0",
       "Проверка: \rна границе A0*exp(-b*t) = 1",
       "0"},
  };
  for (const Case& c : cases) {
    Form f = WorkedExample(c.finiteH, "0.5", '.');
    for (const auto& [control, text] : c.changes) f.texts[control] = text;
    f.Compute();
    EXPECT_EQ(f.texts[Control::Label10], c.label10) << c.name;
    if (!c.label11.empty()) {
      EXPECT_EQ(f.texts[Control::Label11], c.label11) << c.name;
    }
    EXPECT_EQ(f.texts[Control::Edit6], c.edit6) << c.name;
  }
}

struct ErrorCase {
  const char* name;
  bool finiteH;
  std::map<Control, std::string> changes;
  std::string message;
  std::string edit6;  // after the failure
};

TEST_F(Compute, FailuresLeaveTheLabelsAsTheyWere) {
  const std::string notReal = " is not a valid floating point value";
  const std::string notInteger = " is not a valid integer value";
  // The message tells which step failed first, and Edit6 whether x had been limited by then: with
  // h = 0 and x = 3 it already reads "1". A nonzero number divided by zero is a division by zero,
  // but 0/0 is an invalid operation, which is why setting A0 to 0 changes the message when D·W²
  // equals b. For N, 2147483648 is the first value above the 32-bit maximum.
  const ErrorCase cases[] = {
      {"L_empty", false, {{Control::Edit1, ""}}, "''" + notReal, "0.5"},
      {"first_bad_field_in_reading_order",
       false,
       {{Control::Edit7, "t"}, {Control::Edit3, "b?"}, {Control::Edit8, "N"}},
       "'b?'" + notReal,
       "0.5"},
      {"D_with_the_other_separator", false, {{Control::Edit4, "1,5"}}, "'1,5'" + notReal, "0.5"},
      {"A0_letters", false, {{Control::Edit5, "abc"}}, "'abc'" + notReal, "0.5"},
      {"x_two_separators", false, {{Control::Edit6, "1..2"}}, "'1..2'" + notReal, "1..2"},
      {"t_only_spaces", false, {{Control::Edit7, "  "}}, "'  '" + notReal, "0.5"},
      {"N_with_separator", false, {{Control::Edit8, "1.5"}}, "'1.5'" + notInteger, "0.5"},
      {"N_empty", true, {{Control::Edit8, ""}}, "''" + notInteger, "0.5"},
      {"N_beyond_32_bits",
       false,
       {{Control::Edit8, "2147483648"}},
       "'2147483648'" + notInteger,
       "0.5"},
      {"h_empty", true, {{Control::Edit2, ""}}, "''" + notReal, "0.5"},
      {"h_infinite_text",
       true,
       {{Control::Edit2, "бесконечности"}},
       "'бесконечности'" + notReal,
       "0.5"},
      {"h_is_read_after_L",
       true,
       {{Control::Edit2, "?"}, {Control::Edit1, "-"}},
       "'-'" + notReal,
       "0.5"},
      {"h_is_read_before_b",
       true,
       {{Control::Edit2, "?"}, {Control::Edit3, "-"}},
       "'?'" + notReal,
       "0.5"},
      {"field_overflow", false, {{Control::Edit4, "1e400"}}, "Floating point overflow", "0.5"},
      // L = 0: x is clamped to 0 before the first term divides by L.
      {"L_zero", false, {{Control::Edit1, "0"}}, "Floating point division by zero", "0"},
      {"L_zero_finite_h", true, {{Control::Edit1, "0"}}, "Floating point division by zero", "0"},
      {"h_zero", true, {{Control::Edit2, "0"}}, "Invalid floating point operation", "0.5"},
      {"h_zero_after_the_clamp",
       true,
       {{Control::Edit2, "0"}, {Control::Edit6, "3"}},
       "Invalid floating point operation",
       "1"},
      {"b_and_D_zero",
       false,
       {{Control::Edit3, "0"}, {Control::Edit4, "0"}},
       "Invalid floating point operation",
       "0.5"},
      // With L the double nearest π/2, W_1 = 1 = b/D.
      {"D_W_W_equal_to_b",
       false,
       {{Control::Edit1, "1.5707963267948966"}},
       "Floating point division by zero",
       "0.5"},
      {"D_W_W_equal_to_b_and_A0_zero",
       false,
       {{Control::Edit1, "1.5707963267948966"}, {Control::Edit5, "0"}},
       "Invalid floating point operation",
       "0.5"},
      // exp(-b·t) fails in the start values, before the clamp.
      {"start_values_before_the_clamp",
       false,
       {{Control::Edit3, "-1e300"}, {Control::Edit7, "1e300"}, {Control::Edit6, "9"}},
       "Floating point overflow",
       "9"},
  };
  for (const ErrorCase& c : cases) {
    Form f = WorkedExample(c.finiteH, "0.5", '.');
    // Ten terms are enough to reach these failures; it is set before the changes so that a case
    // can still put its own text in N.
    f.texts[Control::Edit8] = "10";
    for (const auto& [control, text] : c.changes) f.texts[control] = text;
    try {
      f.Compute();
      // Records the failure without throwing, so the catch below does not see it and the checks
      // after it still run.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const std::exception& e) {
      // Conversion and floating-point errors are both caught here by their common base, so it is
      // the text that tells them apart.
      EXPECT_EQ(e.what(), c.message) << c.name;
    }
    // Both labels keep their old texts, so a failed run never shows one new result beside an old
    // one.
    EXPECT_EQ(f.texts[Control::Label10], "old 10") << c.name;
    EXPECT_EQ(f.texts[Control::Label11], "old 11") << c.name;
    EXPECT_EQ(f.texts[Control::Edit6], c.edit6) << c.name;
  }
}

// Reaching the end is the main check: a search that kept halving an interval with no number left
// inside it would hang here. N stays at the 10000 of WorkedExample, so that the search gets to the
// later eigenvalues.
TEST_F(Compute, OpenLimitOfTheSearchEnds) {
  // From about h = 1e-7 the later eigenvalues lie within a bit of (K - 1)·π.
  Form f = WorkedExample(true, "0.5", '.');
  f.texts[Control::Edit2] = "1e-8";
  f.Compute();
  // Two numbers, n and its gradient, show that the label was rewritten; "old 10" holds none.
  EXPECT_EQ(ShapeOf(f.texts[Control::Label10]).numbers.size(), 2u);
}

}  // namespace
