// The command line against the real main window, on one table of cases run
// through both in the same test: the window started afresh, "Ввести h"
// pressed for finite h, the fields typed (or pasted, where the keys could
// not type the text), "Вычислить" clicked; the command line given the same
// fields. Its standard output must be the two labels' texts, its standard
// error the error report's text (after the field's name for an error of a
// field) or the note that x was taken as L.

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/toolkit/controls.h"
#include "tests/main_window/fixture.h"
#include "texts/texts.h"

using main_window::TForm1;

namespace {

std::string TerminalLines(const QString& label) {
  std::string text = label.toStdString();
  std::replace(text.begin(), text.end(), '\r', '\n');
  return text + '\n';
}

const char* const Worked[] = {"L=1", "b=1", "D=1", "x=0.5", "t=0.1"};

// The worked example's fields with some changed, added, or left out ("L~").
QStringList WorkedWith(std::initializer_list<const char*> changes) {
  QStringList fields;
  for (const char* field : Worked) fields << QString::fromUtf8(field);
  for (const char* change : changes) {
    const QString text = QString::fromUtf8(change);
    const bool leftOut = text.endsWith(u'~');
    const QString name = leftOut ? text.chopped(1) : text.section(u'=', 0, 0);
    const auto same = std::find_if(fields.begin(), fields.end(), [&name](const QString& f) {
      return f.section(u'=', 0, 0) == name;
    });
    if (leftOut) {
      fields.erase(same);
    } else if (same != fields.end()) {
      *same = text;
    } else {
      fields << text;
    }
  }
  return fields;
}

}  // namespace

class WindowTextsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase_data() {
    QTest::addColumn<char>("separator");
    QTest::newRow("comma") << ',';
    QTest::newRow("point") << '.';
  }
  void init() {
    QFETCH_GLOBAL(char, separator);
    QVERIFY(fixture_.Start(separator));
  }
  void cleanup() { fixture_.Stop(); }

  // `message` is the error report's, empty when the labels are written;
  // `clamped` that x was taken as L (Edit6 rewritten); `errorField` the
  // field an error is of, as the command line names it. An N of 2147483647
  // ends at once where its first term fails: with L = 0 the first
  // eigenvalue divides by zero, with h = 0 the first search fails.
  void sameTextsAsTheWindow_data() {
    QTest::addColumn<bool>("finite");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("clamped");
    QTest::addColumn<QString>("errorField");
    const auto row = [](const char* name, bool finite, const QStringList& fields,
                        const char* message = "", bool clamped = false, const char* field = "") {
      QTest::newRow(name) << finite << fields << QString::fromUtf8(message) << clamped
                          << QString::fromUtf8(field);
    };
    row("worked example", false, WorkedWith({}));
    row("worked example, commas typed", false, WorkedWith({"x=0,5", "t=0,1"}));
    row("x equal to L", false, WorkedWith({"x=1"}));
    row("x beyond L", false, WorkedWith({"x=2.5"}), "", true);
    row("x below the wall, pasted", false, WorkedWith({"x=-1"}));
    row("x the separator alone", false, WorkedWith({"x=."}));
    row("A0 given", false, WorkedWith({"A0=2,5"}));
    row("N = 0", false, WorkedWith({"N=0"}));
    row("N lowest, pasted", false, WorkedWith({"N=-2147483648"}));
    row("N = 1000000", false, WorkedWith({"N=1000000"}));
    row("N highest, division by zero after the clamp", false, WorkedWith({"L=0", "N=2147483647"}),
        "Floating point division by zero.", true);
    row("finite h", true, WorkedWith({"h=1"}));
    row("finite h, commas", true, WorkedWith({"h=1,5", "t=0,2", "D=0.7"}));
    row("finite h, x beyond L", true, WorkedWith({"h=1", "x=3"}), "", true);
    row("finite h, N = 0", true, WorkedWith({"h=2", "N=0"}));
    row("finite h, N highest, invalid operation", true, WorkedWith({"h=0", "N=2147483647"}),
        "Invalid floating point operation.");
    row("L not given", false, WorkedWith({"L~"}), "'' is not a valid floating point value.", false,
        "L");
    row("b given empty", false, WorkedWith({"b="}), "'' is not a valid floating point value.",
        false, "b");
    row("D not a number, pasted", false, WorkedWith({"D=abc"}),
        "'abc' is not a valid floating point value.", false, "D");
    row("h not given", true, WorkedWith({}), "'' is not a valid floating point value.", false, "h");
    row("N with a separator, pasted", false, WorkedWith({"N=1.5"}),
        "'1.5' is not a valid integer value.", false, "N");
    row("N beyond 32 bits", false, WorkedWith({"N=2147483648"}),
        "'2147483648' is not a valid integer value.", false, "N");
    const std::string huge = "A0=1" + std::string(400, '0');
    row("A0 beyond the double range", false, WorkedWith({huge.c_str()}), "Floating point overflow.",
        false, "A0");
    row("exp(-b*t) beyond the double range, pasted", false, WorkedWith({"b=-1000", "t=1"}),
        "Floating point overflow.");
  }
  void sameTextsAsTheWindow() {
    QFETCH(bool, finite);
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    QFETCH(bool, clamped);
    QFETCH(QString, errorField);

    TForm1& form = fixture_.Form1();
    if (finite) QTest::mouseClick(form.Button4, Qt::LeftButton);
    std::vector<std::string> args{"--compute"};
    if (finite) args.emplace_back("--finite");
    for (const QString& field : fields) {
      args.push_back(field.toStdString());
      Enter(field.section(u'=', 0, 0), field.section(u'=', 1));
    }
    const QString x = form.Edit6->text();
    QTest::mouseClick(form.Button1, Qt::LeftButton);

    std::ostringstream out, err;
    const int status = app::RunCommandLine(args, out, err, [] { return false; });

    QVERIFY(fixture_.reports.size() <= 1);
    const QString reported = fixture_.reports.isEmpty() ? QString() : fixture_.reports[0].text;
    QCOMPARE(reported, message);
    QCOMPARE(form.Edit6->text() != x, clamped);
    if (!message.isEmpty()) {
      QCOMPARE(status, app::ExitFailed);
      QCOMPARE(out.str(), std::string());
      const QString named =
          errorField.isEmpty() ? message : errorField + QStringLiteral(": ") + message;
      QCOMPARE(err.str(), named.toStdString() + '\n');
      return;
    }
    QCOMPARE(status, app::ExitDone);
    QCOMPARE(out.str(),
             TerminalLines(form.Label10->Caption()) + TerminalLines(form.Label11->Caption()));
    const QString note = QString::fromUtf8(texts::command_line::XTakenAsL).arg(form.Edit6->text());
    QCOMPARE(err.str(), clamped ? note.toStdString() + '\n' : std::string());
  }

 private:
  // Types `text` into the field as a user would: with the keys when each of
  // its characters is one the field takes, pasted otherwise.
  void Enter(const QString& name, const QString& text) {
    static const QStringList names = {"L", "h", "b", "D", "A0", "x", "t", "N"};
    static const char* const edits[] = {"Edit1", "Edit2", "Edit3", "Edit4",
                                        "Edit5", "Edit6", "Edit7", "Edit8"};
    const qsizetype index = names.indexOf(name);
    QVERIFY2(index >= 0, qPrintable(name));
    auto* edit = fixture_.Form1().findChild<toolkit::Edit*>(QLatin1String(edits[index]));
    const QString keys =
        name == QLatin1String("N") ? QStringLiteral("0123456789") : QStringLiteral("0123456789.,");
    edit->clear();
    if (std::all_of(text.begin(), text.end(), [&keys](QChar c) { return keys.contains(c); })) {
      Type(edit, text);
    } else {
      QGuiApplication::clipboard()->setText(text);
      edit->paste();
      QCOMPARE(edit->text(), text);
    }
  }

  Fixture fixture_;
};

TOOLKIT_TEST_MAIN(WindowTextsTest)
#include "window_texts_test.moc"
