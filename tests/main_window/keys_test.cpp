/*
 * Drives the main window with synthetic clicks and key presses and checks the field texts, the
 * focus, the result labels and the captured error reports. The windows are created anew for a data
 * row and dropped after it, so rows share no window state. The result labels are filled with a
 * marker text first, which shows later whether a key cleared them. Expected results come from
 * running the compute functions on a copy of the field texts. Test data writes the decimal
 * separator as S, and a helper puts in the one in force.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "main_window/compute.h"
#include "platform/toolkit/controls.h"
#include "tests/main_window/fixture.h"
#include "tests/support/run_here.h"
#include "texts/texts.h"

using main_window::TForm1;
using toolkit::Edit;

namespace {

namespace tx = texts::main_window;

// Must not be empty: an empty label is how the tests recognise cleared results.
const QString Unchanged = QStringLiteral("earlier result");

enum class Mode { InfiniteH, FiniteH };

}  // namespace

class KeysTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QFETCH_GLOBAL(char, separator);
    QVERIFY(fixture_.Start(separator));
  }
  void cleanup() { fixture_.Stop(); }

  // Every test runs with either decimal separator.
  void initTestCase_data() {
    // A global column multiplies the local rows: the 6 rows of modeSwitches run 12 times, first
    // with the comma and then with the point.
    QTest::addColumn<char>("separator");
    QTest::newRow("comma") << ',';
    QTest::newRow("point") << '.';
  }

  // Steps: 4 and 5 click "Ввести h" and "h>", another digit is typed where
  // the focus is. Before each step the results and N hold other texts.
  void modeSwitches_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("finite");
    QTest::addColumn<QString>("h");
    QTest::addColumn<QString>("focus");
    QTest::newRow("Ввести h") << "4" << true << ""
                              << "Edit2";
    QTest::newRow("Ввести h twice") << "44" << true << ""
                                    << "Edit2";
    // In 474 the second click empties the h typed in between: the 7 goes into Edit2, and the
    // expected text is empty again.
    QTest::newRow("Ввести h, h typed, Ввести h") << "474" << true << ""
                                                 << "Edit2";
    QTest::newRow("h> in infinite-h mode") << "5" << false << "бесконечности"
                                           << "Button5";
    QTest::newRow("Ввести h, h typed, h>") << "475" << false << "бесконечности"
                                           << "Button5";
    QTest::newRow("back and forth") << "454" << true << ""
                                    << "Edit2";
  }
  void modeSwitches() {
    QFETCH(QString, steps);
    QFETCH(bool, finite);
    QFETCH(QString, h);
    QFETCH(QString, focus);
    TForm1& form = fixture_.Form1();
    for (QChar step : steps) {
      // Filled again before each step, so the checks after the loop show what the last step did.
      // The last step in these rows is a click, and it has to replace the 5 in Edit8 and empty
      // both labels.
      form.Label10->SetCaption(Unchanged);
      form.Label11->SetCaption(Unchanged);
      form.Edit8->setText(QStringLiteral("5"));
      if (step == u'4') {
        QTest::mouseClick(form.Button4, Qt::LeftButton);
      } else if (step == u'5') {
        QTest::mouseClick(form.Button5, Qt::LeftButton);
      } else {
        // The digit reaches Edit2 without naming it, because the preceding click on Button4 has
        // moved the focus there.
        Type(QApplication::focusWidget(), step);
      }
    }
    QCOMPARE(form.Edit2->isEnabled(), finite);
    QCOMPARE(form.Edit2->text(), h);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(form.Label1->Caption(),
             QString::fromUtf8(finite ? tx::StatementFiniteH : tx::StatementInfiniteH));
    QCOMPARE(form.Label2->Caption(),
             QString::fromUtf8(finite ? tx::SchemeFiniteH : tx::SchemeInfiniteH));
    QCOMPARE(form.Edit8->text(), QString::fromUtf8(finite ? tx::TermsFiniteH : tx::TermsInfiniteH));
    QCOMPARE(form.Label10->Caption(), QString());
    QCOMPARE(form.Label11->Caption(), QString());
  }

  // The plot buttons pick the window by the mode; coming back to the main
  // window changes nothing there, and Compute keeps the mode.
  void returningFromAPlotWindowChangesNothing_data() {
    QTest::addColumn<bool>("finite");
    QTest::addColumn<bool>("profile");
    QTest::addColumn<int>("shown");
    QTest::newRow("profile, infinite h") << false << true << 2;
    QTest::newRow("history, infinite h") << false << false << 3;
    QTest::newRow("profile, finite h") << true << true << 4;
    QTest::newRow("history, finite h") << true << false << 5;
  }
  void returningFromAPlotWindowChangesNothing() {
    QFETCH(bool, finite);
    QFETCH(bool, profile);
    QFETCH(int, shown);
    TForm1& form = fixture_.Form1();
    if (finite) {
      QTest::mouseClick(form.Button4, Qt::LeftButton);
      Type(form.Edit2, QStringLiteral("2"));
    }
    // Set after the click on Button4, since a mode switch writes its own N into Edit8 and would
    // overwrite the 500.
    form.Edit8->setText(QStringLiteral("500"));
    EnterWorkedExample();
    form.Label10->SetCaption(Unchanged);
    const QString label1 = form.Label1->Caption();
    const QString label2 = form.Label2->Caption();
    const QString h = form.Edit2->text();

    // Indexed by form number less 2: shown = 4 selects plots[2], which is Form4.
    toolkit::Form* plots[] = {fixture_.forms.Form2.get(), fixture_.forms.Form3.get(),
                              fixture_.forms.Form4.get(), fixture_.forms.Form5.get()};
    for (int round = 0; round < 2; ++round) {
      QTest::mouseClick(profile ? form.Button2 : form.Button3, Qt::LeftButton);
      QVERIFY(QTest::qWaitForWindowActive(plots[shown - 2]));
      for (int other = 2; other <= 5; ++other) {
        QCOMPARE(plots[other - 2]->isVisible(), other == shown);
      }
      form.Show();
      // Waits for the activation, so that a change made on becoming active has had its chance
      // before the fields are compared.
      QVERIFY(QTest::qWaitForWindowActive(&form));
    }
    QCOMPARE(form.Label1->Caption(), label1);
    QCOMPARE(form.Label2->Caption(), label2);
    QCOMPARE(form.Edit8->text(), QStringLiteral("500"));
    QCOMPARE(form.Edit2->text(), h);
    QCOMPARE(form.Edit2->isEnabled(), finite);
    QCOMPARE(form.Label10->Caption(), Unchanged);

    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(fixture_.reports.size(), 0);
    QCOMPARE(form.Label10->Caption(), Evaluated(finite ? Mode::FiniteH : Mode::InfiniteH).first);
  }

  // One typed character into a field holding "12", caret at the end.
  void keyFilter_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<QString>("text");  // after; "S" stands for the separator
    QTest::addColumn<bool>("cleared");
    struct Case {
      QChar typed;
      const char* number;  // the seven number fields
      bool numberClears;
      const char* terms;  // Edit8
      bool termsClear;
    };
    // Both separator characters give the one in force: with the comma in force, a point typed
    // after 12 adds a comma. Edit8 takes digits only, so there the text stays 12. A refused
    // character also leaves the earlier results standing.
    const Case cases[] = {
        {u'7', "127", true, "127", true}, {u'0', "120", true, "120", true},
        {u'.', "12S", true, "12", false}, {u',', "12S", true, "12", false},
        {u'a', "12", false, "12", false}, {u'E', "12", false, "12", false},
        {u'-', "12", false, "12", false}, {u'+', "12", false, "12", false},
        {u' ', "12", false, "12", false}, {u'ж', "12", false, "12", false},
    };
    for (const char* field :
         {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8"}) {
      const bool terms = QLatin1String(field) == QLatin1String("Edit8");
      for (const Case& c : cases) {
        QTest::addRow("%s '%s'", field, qPrintable(QString(c.typed)))
            << field << c.typed << (terms ? c.terms : c.number)
            << (terms ? c.termsClear : c.numberClears);
      }
    }
  }
  void keyFilter() {
    QFETCH(QString, field);
    QFETCH(QChar, typed);
    QFETCH(QString, text);
    QFETCH(bool, cleared);
    Edit& edit = FocusField(field, QStringLiteral("12"));
    Type(&edit, typed);
    QCOMPARE(edit.text(), WithSeparator(text));
    QCOMPARE(ResultsCleared(), cleared);
  }

  // The separator test reads the whole text: also when all of it is
  // selected, as after Tab, a second separator is refused, while a digit
  // replaces the text.
  void secondSeparatorIsRefused_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("text");
    for (const char* field : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7"}) {
      for (const bool selected : {false, true}) {
        const char* where = selected ? "all selected" : "caret at end";
        // Refused even when the whole text is selected, so 1S5 is expected in both cases; the
        // digit below gives 1S57 with the caret at the end and 7 alone over the selection.
        QTest::addRow("%s '.', %s", field, where) << field << QChar(u'.') << selected << "1S5";
        QTest::addRow("%s ',', %s", field, where) << field << QChar(u',') << selected << "1S5";
        QTest::addRow("%s '7', %s", field, where)
            << field << QChar(u'7') << selected << (selected ? "7" : "1S57");
      }
      // Starts from an empty field, where there is no earlier separator and the typed comma is
      // accepted as the one in force.
      QTest::addRow("%s leading separator", field) << field << QChar(u',') << true << "S";
    }
  }
  void secondSeparatorIsRefused() {
    QFETCH(QString, field);
    QFETCH(QChar, typed);
    QFETCH(bool, selected);
    QFETCH(QString, text);
    // The expected text S marks the one row per field that starts empty; the others start from
    // 1S5.
    const QString start = text == QLatin1String("S") ? QString() : WithSeparator("1S5");
    Edit& edit = FocusField(field, start);
    if (selected) edit.selectAll();
    Type(&edit, typed);
    QCOMPARE(edit.text(), WithSeparator(text));
    // Holds for all these rows: a refused second separator drops the results too, unlike a refused
    // letter or sign in keyFilter.
    QVERIFY(ResultsCleared());
  }

  void backspaceClearsTheResultsEvenInAnEmptyField_data() {
    QTest::addColumn<QString>("field");
    for (const char* field :
         {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8"}) {
      QTest::newRow(field) << field;
    }
  }
  // The text is the same before and after, so the clearing has to come from the key press and not
  // from a change of the text.
  void backspaceClearsTheResultsEvenInAnEmptyField() {
    QFETCH(QString, field);
    Edit& edit = FocusField(field, QString());
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QString());
    QVERIFY(ResultsCleared());
  }

  // Enter moves on and selects the next field's text; the results stay.
  void enterMovesTheFocus_data() {
    // Edit2, Edit7 and Edit8 are not among the starting fields because Enter computes in them;
    // computeRunsInTheCurrentMode covers that.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("next");
    QTest::newRow("L to b") << "Edit1"
                            << "Edit3";
    QTest::newRow("b to D") << "Edit3"
                            << "Edit4";
    QTest::newRow("D to x") << "Edit4"
                            << "Edit6";
    QTest::newRow("A0 to x") << "Edit5"
                             << "Edit6";
    QTest::newRow("x to t") << "Edit6"
                            << "Edit7";
  }
  void enterMovesTheFocus() {
    QFETCH(QString, field);
    QFETCH(QString, next);
    // Filled before FocusField, which leaves the focus on the starting field; the text gives the
    // selection check something to find.
    Field(next).setText(QStringLiteral("42"));
    Edit& edit = FocusField(field, QStringLiteral("1"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), &Field(next));
    QCOMPARE(Field(next).selectedText(), QStringLiteral("42"));
    QVERIFY(!ResultsCleared());
    QCOMPARE(fixture_.reports.size(), 0);
  }

  // The whole road by keyboard: L, b, D, x, t, each followed by Enter.
  void enterChainComputes() {
    TForm1& form = fixture_.Form1();
    // Nothing sets the focus here: the chain begins in Edit1, which has it at start-up, and goes
    // on through Edit3, Edit4, Edit6 and Edit7. A0 keeps its start-up 1.
    for (const char* value : {"1", "1", "1", "0S5", "0S1"}) {
      Type(QApplication::focusWidget(), WithSeparator(value));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QCOMPARE(QApplication::focusWidget(), form.Edit7);
    QCOMPARE(fixture_.reports.size(), 0);
    const auto [label10, label11] = Evaluated(Mode::InfiniteH);
    QCOMPARE(form.Label10->Caption(), label10);
    QCOMPARE(form.Label11->Caption(), label11);
    // A fixed number beside the comparison with Evaluated, which would also hold if both sides
    // computed the same other value.
    QVERIFY(label10.contains(WithSeparator("0S98875")));
  }

  // Enter in t, h or N, or the button, computes in the mode of the moment.
  void computeRunsInTheCurrentMode_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("finite");
    QTest::newRow("Enter in t, infinite h") << "Edit7" << false;
    QTest::newRow("Enter in N, infinite h") << "Edit8" << false;
    QTest::newRow("button, infinite h") << "Button1" << false;
    QTest::newRow("Enter in t, finite h") << "Edit7" << true;
    QTest::newRow("Enter in h, finite h") << "Edit2" << true;
    QTest::newRow("Enter in N, finite h") << "Edit8" << true;
    QTest::newRow("button, finite h") << "Button1" << true;
  }
  void computeRunsInTheCurrentMode() {
    QFETCH(QString, from);
    QFETCH(bool, finite);
    TForm1& form = fixture_.Form1();
    if (finite) {
      QTest::mouseClick(form.Button4, Qt::LeftButton);
      Type(form.Edit2, QStringLiteral("1"));
    }
    form.Edit8->setText(QStringLiteral("1000"));
    EnterWorkedExample();
    // Looked up as a QWidget because the source may be a field or Button1; Enter on the focused
    // button has to act like a click.
    auto* source = form.findChild<QWidget*>(from);
    source->setFocus();
    // Focus may arrive only after events are processed, so this polls before the key is sent.
    QTRY_VERIFY(source->hasFocus());
    QTest::keyClick(source, Qt::Key_Return);
    QCOMPARE(fixture_.reports.size(), 0);
    const auto [label10, label11] = Evaluated(finite ? Mode::FiniteH : Mode::InfiniteH);
    QCOMPARE(form.Label10->Caption(), label10);
    QCOMPARE(form.Label11->Caption(), label11);
  }

  // A field that does not convert is reported; the results stay and the
  // window goes on working.
  void badFieldIsReported_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty L") << "Edit1"
                             << ""
                             << "'' is not a valid floating point value.";
    QTest::newRow("separator in N") << "Edit8"
                                    << "1S5"
                                    << "'1S5' is not a valid integer value.";
    QTest::newRow("empty h") << "Edit2"
                             << ""
                             << "'' is not a valid floating point value.";
  }
  void badFieldIsReported() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    TForm1& form = fixture_.Form1();
    // The click enables Edit2 for the row that tests h, and a finite h is read only in that mode.
    if (field == QLatin1String("Edit2")) QTest::mouseClick(form.Button4, Qt::LeftButton);
    EnterWorkedExample();
    // Comes after EnterWorkedExample, which would write 1 over the bad text in Edit1.
    Field(field).setText(WithSeparator(text));
    form.Label10->SetCaption(Unchanged);
    form.Label11->SetCaption(Unchanged);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    // Checked first: the macro leaves the test when it fails, so front() below is reached only
    // with an entry in the list.
    QCOMPARE(fixture_.reports.size(), 1);
    QCOMPARE(fixture_.reports.front().text, WithSeparator(message));
    QCOMPARE(fixture_.reports.front().title, QCoreApplication::applicationName());
    QCOMPARE(form.Label10->Caption(), Unchanged);
    QCOMPARE(form.Label11->Caption(), Unchanged);

    Edit& edit = FocusField(QStringLiteral("Edit1"), QString());
    Type(&edit, QStringLiteral("3"));
    QCOMPARE(edit.text(), QStringLiteral("3"));
    QVERIFY(ResultsCleared());
  }

  // Pasting passes no key filter; the conversion reports what is not a number.
  void pastedTextIsReportedByTheConversion() {
    TForm1& form = fixture_.Form1();
    EnterWorkedExample();
    // Typing could not produce this text, as keyFilter has the minus refused in this field.
    QGuiApplication::clipboard()->setText(QStringLiteral("-x"));
    form.Edit4->clear();
    form.Edit4->paste();
    QCOMPARE(form.Edit4->text(), QStringLiteral("-x"));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(fixture_.reports.size(), 1);
    QCOMPARE(fixture_.reports.front().text,
             QStringLiteral("'-x' is not a valid floating point value."));
  }

 private:
  Edit& Field(const QString& name) { return *fixture_.Form1().findChild<Edit*>(name); }

  // Replaces every capital S, so an expected text or message may hold that letter only as the
  // separator: 0S5 becomes 0,5 or 0.5.
  QString WithSeparator(QString text) const {
    return text.replace(u'S', QLatin1Char(number_text::DecimalSeparator()));
  }

  // The field holds `text` and has the focus, caret at the end, nothing
  // selected; the result labels hold earlier results.
  Edit& FocusField(const QString& name, const QString& text) {
    TForm1& form = fixture_.Form1();
    // Comes first: the click enables and empties Edit2, moves the focus there and clears the
    // labels, so the text and the markers have to be set after it.
    if (name == QLatin1String("Edit2")) QTest::mouseClick(form.Button4, Qt::LeftButton);
    Edit& edit = Field(name);
    edit.setText(text);
    edit.setFocus();
    // Moves the caret without extending a selection, which also drops one left by gaining the
    // focus.
    edit.end(false);
    form.Label10->SetCaption(Unchanged);
    form.Label11->SetCaption(Unchanged);
    return edit;
  }

  // True only when both labels are empty; negated, it needs text in just one of them.
  bool ResultsCleared() {
    const bool label10 = fixture_.Form1().Label10->Caption().isEmpty();
    const bool label11 = fixture_.Form1().Label11->Caption().isEmpty();
    return label10 && label11;
  }

  // L = b = D = 1, x = 0.5, t = 0.1.
  void EnterWorkedExample() {
    // Leaves Edit2, Edit5 and Edit8 alone: h and N are up to the calling test, and A0 stays at its
    // start-up 1.
    TForm1& form = fixture_.Form1();
    form.Edit1->setText(QStringLiteral("1"));
    form.Edit3->setText(QStringLiteral("1"));
    form.Edit4->setText(QStringLiteral("1"));
    form.Edit6->setText(WithSeparator("0S5"));
    form.Edit7->setText(WithSeparator("0S1"));
  }

  // The result labels the Compute command gives for the fields as they are.
  std::pair<QString, QString> Evaluated(Mode mode) {
    // Works on a copy of the texts, so the results land in the copy's Label10 and Label11 and the
    // window stays as it is. Call it with the fields as Compute saw them; the local cache carries
    // nothing over from an earlier call.
    TextFields fields(fixture_.Form1());
    test_support::RunHere here;
    main_window::EigenpairCache cache;
    if (mode == Mode::FiniteH) {
      main_window::EvaluateFiniteH(fields, here, cache);
    } else {
      main_window::EvaluateInfiniteH(fields, here, cache);
    }
    return {QString::fromStdString(fields.Text(fields::Control::Label10)),
            QString::fromStdString(fields.Text(fields::Control::Label11))};
  }

  Fixture fixture_;
};

TOOLKIT_TEST_MAIN(KeysTest)
#include "keys_test.moc"
