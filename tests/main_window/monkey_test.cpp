// Random events on the program's real windows: keys of every kind, pasted
// texts, clicks, mode switches, the plot windows shown, resized and hidden,
// a few long Computes cancelled under their dialog, and every error report a
// real modal box closed by a random means. After each event the windows
// must hold what that event may leave. Seeded: MONKEY_SEED repeats a run,
// MONKEY_EVENTS changes its length, MONKEY_TRACE prints every event.

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "literal/literal_compute.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "platform/numerics/runtime_messages.h"
#include "platform/toolkit/controls.h"
#include "tests/main_window/fixture.h"
#include "texts/texts.h"

using fields::Control;
using main_window::TForm1;

namespace {

namespace tx = texts::main_window;
namespace tp = texts::plots;

constexpr std::uint64_t DefaultSeed = 20250611;
constexpr int DefaultEvents = 10000;
constexpr int LongComputes = 4;
// Computes that sum more terms than this would make the literal reference
// slow; the monkey types a smaller N first.
constexpr std::int32_t MaxTerms = 300;
constexpr const char* Huge = "2147483647";
// Only against a hang: no event comes near it.
constexpr auto Guard = std::chrono::minutes(5);

// An unset or empty variable gives the fallback. Text that does not start with a number gives 0,
// as strtoull does, so the result is not always a number that was typed on purpose.
std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// The single source of chance for a run. One instance serves the planning, the texts and the way
// reports are closed, so adding, dropping or moving any call to it changes what every seed replays
// from that point on.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {  // splitmix64: the same sequence with every library
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // n must be positive: 0 would divide by zero, and a negative n would turn into a huge unsigned
  // divisor.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  // Both ends are included: Between(1, 31) is 1 + Below(31), so 1 to 31.
  int Between(int low, int high) { return low + Below(high - low + 1); }
  bool Percent(int p) { return Below(100) < p; }
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    // Returns a reference into items, which must not be empty. A caller that passes a temporary
    // vector has to copy the element within the same expression.
    return items[Below(static_cast<int>(items.size()))];
  }

 private:
  std::uint64_t state_;
};

using fields::Index;
// Position i is the field that Index gives for its Control, the same order as State::fields and
// edits_; a ClickField target indexes it directly.
const char* const FieldNames[] = {"Edit1", "Edit2", "Edit3", "Edit4",
                                  "Edit5", "Edit6", "Edit7", "Edit8"};
// A plot number from 0 to 3 indexes this table, plots_, models_ and the arrays in State. So plot 1
// is Form3, and plots 2 and 3 are the windows for a finite h.
const char* const PlotNames[] = {"Form2", "Form3", "Form4", "Form5"};

// Expected messages pass through the toolkit's own ErrorText, because they are compared with the
// whole text of the box that was shown.
QString Message(const char* message) { return toolkit::ErrorText(QString::fromUtf8(message)); }
QString Message(const std::exception& error) {
  return toolkit::ErrorText(QString::fromStdString(error.what()));
}
// Which of the three errors a curve meets is not predicted. A paint that cannot draw may report
// any of them.
bool IsFloatMessage(const QString& text) {
  return text == Message(runtime_messages::DivisionByZero) ||
         text == Message(runtime_messages::InvalidOperation) ||
         text == Message(runtime_messages::Overflow);
}

QString Visible(const QString& text, int limit = 60) {
  QString shown;
  for (QChar c : text) {
    if (c.unicode() < 0x20 || c.isSurrogate())
      shown += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
    else
      shown += c;
  }
  // The limit applies to the escaped text, the count to the original. With the limit of 60, a text
  // of 2000 digits shows its first 40 and then "(2000 chars)".
  if (shown.size() > limit)
    shown = shown.left(limit - 20) + QStringLiteral("…(%1 chars)").arg(text.size());
  return QLatin1Char('"') + shown + QLatin1Char('"');
}

// ---- What the windows show -------------------------------------------------

struct State {
  // Texts by field index, Edit1 at 0 and Edit8 at 7.
  std::array<QString, 8> fields;
  QString label10, label11, label1, label2;
  // Taken from whether Edit2 is enabled, which is how the main window shows its mode.
  bool finite = false;
  char separator = '.';
  // A QPointer, so a widget destroyed after the snapshot reads as null instead of dangling.
  QPointer<QWidget> focus;
  // Filled only when the focus is on a line edit. A selectionLength of 0 means nothing is
  // selected, and typed text then goes in at the cursor.
  int cursor = 0, selectionStart = -1, selectionLength = 0;
  std::array<bool, 4> plotVisible{};
  std::array<QString, 4> plotLabel;
  // A play shows frames of its own (Space in a plot window starts one).
  std::array<bool, 4> plotPlaying{};
  // Compared before and after an event to tell that a play ran even if it has already stopped.
  std::array<int, 4> plotFrames{};
};

// ---- The reference -----------------------------------------------------------

// The literal Compute on the texts as they stand, as the window shows it.
struct ComputeOutcome {
  // Empty when the Compute succeeds. The texts below are filled in either case, but ExpectCompute
  // takes the two labels only from a success.
  std::optional<QString> report;
  int badField = -1;  // the field that did not convert
  QString label10, label11, edit6;
};

// Throws when the text does not convert. ParseReal receives the text alone, so the separator
// recorded in the State plays no part in the conversion.
double Real(const State& s, Control c) {
  return number_text::ParseReal(s.fields[Index(c)].toStdString());
}

// Adds up as many terms as Edit8 asks for, so its callers must keep N small first: Step by way of
// Heavy, the long Compute by way of LiteralComputeStart.
ComputeOutcome LiteralCompute(const State& s) {
  literal::FieldTexts texts;
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = s.fields[i].toStdString();
  const literal::ComputeResult result = literal::Compute(texts, s.finite);
  ComputeOutcome out;
  out.edit6 = QString::fromStdString(result.edit6);
  if (result.error != literal::ComputeResult::Error::None) {
    out.report = Message(result.message.c_str());
    out.badField = result.field;
  }
  out.label10 = QString::fromStdString(result.label10);
  out.label11 = QString::fromStdString(result.label11);
  return out;
}

// N when the Compute would get as far as summing terms.
std::optional<std::int32_t> TermsToSum(const State& s) {
  // Stays empty when any field fails to convert: the Compute then stops with an error before it
  // sums, and its N cannot make it slow.
  std::optional<std::int32_t> terms;
  try {
    for (Control c : {Control::Edit1, Control::Edit2, Control::Edit3, Control::Edit4,
                      Control::Edit5, Control::Edit6, Control::Edit7}) {
      // Called only for the exception it may throw. Edit2 is skipped in the infinite mode, where
      // it holds a fixed text and not a number to read.
      if (c != Control::Edit2 || s.finite) Real(s, c);
    }
    terms = number_text::ParseInteger(s.fields[Index(Control::Edit8)].toStdString());
  } catch (const std::exception&) {
  }
  // Trial conversions of extreme texts can leave floating-point error flags raised. They are
  // cleared here so that they do not show up in the program code that runs next.
  fpu::ClearFloatErrors();
  return terms;
}

// A paint as far as it can be told without drawing: the fields read, in
// order, up to the first that fails, and then the description.
struct PlotReading {
  // Two paints with equal keys read the same thing. When a field fails, the key ends with that
  // field's text, so a change in a later field leaves it the same.
  QString key;                   // the separator and the texts read
  std::optional<QString> error;  // a field that does not convert
  int badField = -1;
  bool mustFail = false;  // all read, and the curve cannot be drawn
  QString description;
  std::optional<QString> clampedX;  // Form3 rewrites Edit6
};

// One row for each plot, in the order its window reads the fields. The order matters: the first
// text that fails decides which error is expected and where the key ends.
const std::vector<Control> PlotFields[] = {
    {Control::Edit1, Control::Edit3, Control::Edit4, Control::Edit5, Control::Edit7},
    {Control::Edit1, Control::Edit3, Control::Edit4, Control::Edit5, Control::Edit6,
     Control::Edit7},
    {Control::Edit1, Control::Edit2, Control::Edit3, Control::Edit4, Control::Edit5,
     Control::Edit7},
    {Control::Edit1, Control::Edit2, Control::Edit3, Control::Edit4, Control::Edit5, Control::Edit6,
     Control::Edit7}};

PlotReading ReadPlot(int plot, const State& s) {
  using number_text::FormatReal;
  PlotReading r;
  // The separator belongs to the key because the same texts may convert under one separator and
  // fail under the other.
  r.key = QChar(s.separator);
  // Fields the plot does not read stay 0 here, so h and x may be used only under the tests for the
  // plots that read them.
  std::array<double, 8> v{};
  for (Control c : PlotFields[plot]) {
    // The text is added before it is converted, so a failing text is part of its key. The 0x1f
    // between texts keeps "1", "23" apart from "12", "3".
    r.key += QChar(0x1f) + s.fields[Index(c)];
    try {
      v[Index(c)] = Real(s, c);
    } catch (const std::exception& error) {
      r.error = Message(error);
      r.badField = static_cast<int>(Index(c));
      fpu::ClearFloatErrors();
      return r;
    }
  }
  fpu::ClearFloatErrors();
  // Plots 1 and 3 are the histories, 2 and 3 the finite ones; plot 0 is therefore the profile for
  // an infinite h.
  const bool history = plot == 1 || plot == 3;
  const bool finite = plot >= 2;
  const double L = v[Index(Control::Edit1)], h = v[Index(Control::Edit2)];
  const double b = v[Index(Control::Edit3)], D = v[Index(Control::Edit4)];
  const double A0 = v[Index(Control::Edit5)], t = v[Index(Control::Edit7)];
  double x = v[Index(Control::Edit6)];
  // With Edit1 at 2 and Edit6 at 5, Form3 draws at x = 2 and writes 2 back to Edit6. An x equal to
  // L leaves the text alone, and plot 3 reads Edit6 without limiting it.
  if (plot == 1 && x > L) {
    x = L;
    r.clampedX = QString::fromStdString(FormatReal(L));
  }
  // These zeros make the curve impossible. The flag works one way only: when it is false, other
  // values may still end in a floating-point error, and CheckPaint accepts that.
  r.mustFail = L == 0 || A0 == 0 || (history && t == 0) || (finite && h == 0);
  const auto value = [](const char* name, double number) { return name + FormatReal(number); };
  std::vector<std::string> lines{finite ? tp::HeaderFirstFiniteH : tp::HeaderFirstInfiniteH,
                                 tp::HeaderMiddle,
                                 !finite     ? tp::HeaderBoundaryInfiniteH
                                 : plot == 2 ? tp::HeaderBoundaryProfileFiniteH
                                             : tp::HeaderBoundaryHistoryFiniteH,
                                 tp::HeaderTail,
                                 value(tp::ValueD, D),
                                 value(tp::ValueB, b),
                                 value(tp::ValueL, L)};
  // Only Form3 names x in its description; Form5 reads Edit6 too but has no line for it.
  if (plot == 1) lines.push_back(value(tp::ValueX, x));
  lines.push_back(value(tp::ValueT, t));
  if (finite) lines.push_back(value(tp::ValueH, h));
  // An empty line: after the join it shows as two carriage returns in a row.
  lines.push_back("");
  if (history) {
    lines.push_back(finite ? tp::BuiltHistoryFiniteH : tp::BuiltHistoryInfiniteH);
  } else {
    lines.insert(lines.end(), {tp::BuiltProfile, tp::AtTime, value(tp::ValueT, t)});
  }
  std::string text;
  // Lines are joined by a bare carriage return, with none before the first. The comparison with
  // the label is exact, so the separator counts as much as the words.
  for (const std::string& line : lines) text += (text.empty() ? "" : "\r") + line;
  r.description = QString::fromStdString(text);
  return r;
}

// What a plot window has shown of its failures, by the rule that a failure
// is reported once for the same texts and the same error.
struct PlotModel {
  // Holds one failure, the latest. A good paint empties it, so the same bad texts are reported
  // anew after a success in between.
  std::optional<std::pair<QString, QString>> reported;  // key, message
  // Survives a later failure on purpose of the check: going from good texts to bad ones and back
  // leaves the label as it was, and only this key shows that the last paint succeeded.
  std::optional<QString> succeeded;                     // key of the last good paint
};

// ---- The events --------------------------------------------------------------

enum class Act {
  Key,    // a key to the widget with the focus
  Paste,  // the clipboard set, then Ctrl+V or Shift+Insert
  ClickField,
  ClickButton,  // target 1 ... 5
  ResizePlot,
  HidePlot,
  ActivatePlot,
  ActivateMain,
  Separator,    // the regional settings change
  LongCompute,  // a huge N summed, cancelled under the dialog
};

struct Event {
  explicit Event(Act a) : act(a) {}
  Act act;
  // For a Paste it chooses the shortcut: Key_Insert means Shift+Insert, anything else Ctrl+V.
  Qt::Key key = Qt::Key_unknown;
  QString text;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  // Its meaning follows act: a field from 0 to 7, a button from 1 to 5, a plot from 0 to 3. For a
  // long Compute, 0 is Button1 and 1 is Enter in Edit8.
  int target = 0;
  // The new size of a plot window; for ClickField, width is the x coordinate of the click inside
  // the field.
  int width = 0, height = 0;
  int means = 0;           // how a long Compute is cancelled
  bool midResize = false;  // a plot window resized while its dialog shows
};

QString Describe(const Event& e) {
  switch (e.act) {
    case Act::Key:
      return QStringLiteral("key %1 text %2 mods %3")
          .arg(QKeySequence(e.key).toString())
          .arg(Visible(e.text))
          .arg(int(e.modifiers), 0, 16);
    case Act::Paste:
      return QStringLiteral("paste %1 by %2")
          .arg(Visible(e.text),
               e.key == Qt::Key_Insert ? QStringLiteral("Shift+Insert") : QStringLiteral("Ctrl+V"));
    case Act::ClickField:
      return QStringLiteral("click %1 at x=%2").arg(FieldNames[e.target]).arg(e.width);
    case Act::ClickButton:
      return QStringLiteral("click Button%1").arg(e.target);
    case Act::ResizePlot:
      return QStringLiteral("resize %1 to %2x%3")
          .arg(PlotNames[e.target])
          .arg(e.width)
          .arg(e.height);
    case Act::HidePlot:
      return QStringLiteral("close %1").arg(PlotNames[e.target]);
    case Act::ActivatePlot:
      return QStringLiteral("activate %1").arg(PlotNames[e.target]);
    case Act::ActivateMain:
      return QStringLiteral("activate Form1");
    case Act::Separator:
      return QStringLiteral("decimal separator becomes '%1'").arg(e.text);
    case Act::LongCompute:
      return QStringLiteral("long Compute by %1, cancelled by %2%3")
          .arg(e.target == 0 ? QStringLiteral("Button1") : QStringLiteral("Enter"))
          .arg(QStringList{QStringLiteral("Отмена"), QStringLiteral("Esc"),
                           QStringLiteral("closing the dialog")}[e.means])
          .arg(e.midResize ? QStringLiteral(", a plot resized meanwhile") : QString());
  }
  return {};
}

// Texts a user may paste: numbers and near-numbers, the extremes of the
// conversions, line breaks, and characters beyond ASCII and beyond the BMP.
QString PastedText(Random& r, char separator, bool terms) {
  const QString s(QChar::fromLatin1(separator));
  const QString other(QChar::fromLatin1(separator == '.' ? ',' : '.'));
  // Aimed at Edit8: three times in four a text meant as N, otherwise one of the real-number texts
  // below, which that field has to cope with as well.
  if (terms && r.Percent(75)) {
    // Includes both neighbours of the 32-bit range: 2147483648 and -2147483649 are one step
    // outside it, -2147483648 is its last value inside.
    static const std::vector<QString> odd{
        "",    "-3",         "-2147483648", "+5",
        " 7",  "7 ",         "00012",       "1.5",
        "1e2", "2147483648", "-2147483649", "99999999999999999999",
        "٣",   "１２",       "0x10",        "\n5",
        "0"};
    if (r.Percent(70)) return QString::number(r.Between(0, MaxTerms));
    return r.Pick(odd);
  }
  // Of 16 kinds, 9 to 15 are plain decimals with the current separator, 0 to 5 take one case each,
  // and 6 to 8 fall to the default, which makes the characters beyond ASCII three times as likely
  // as any single case.
  const int kind = r.Below(16);
  if (kind >= 9) return QString::number(r.Between(0, 20)) + s + QString::number(r.Between(0, 999));
  switch (kind) {
    case 0:
      // A number with the separator that is not in force.
      return QString::number(r.Between(0, 9)) + other + QString::number(r.Between(0, 99));
    case 1: {
      static const std::vector<QString> exponents{
          "1e3",    "2E-2", "1e999999", "1e-400", "-1e308", "1e308", "1.7976931348623157e308",
          "5e-324", "1e+5", "1e",       "e5",     "1E-",    "-0",    "4.9e-324"};
      // The copy keeps the shared list intact. Under a comma, 1.7976931348623157e308 is pasted as
      // 1,7976931348623157e308, so it tests the range and not the separator.
      return QString(r.Pick(exponents)).replace(QLatin1Char('.'), s);
    }
    case 2: {
      static const std::vector<QString> signs{"-3",  "+4", " 5 ", "  ",  "--1",
                                              "+-2", "-",  "+",   " -0 "};
      return r.Pick(signs);
    }
    case 3: {
      static const std::vector<QString> bare{"", ".", ",", "0", "00", "1..2", "1,2,3"};
      return r.Pick(bare);
    }
    case 4: {
      // The lengths straddle the limits of a double: 320 digits usually exceed its largest value,
      // while 20 and 40 only exceed its precision.
      const int length = r.Pick(std::vector<int>{20, 40, 320, 2000});
      QString digits;
      for (int i = 0; i < length; ++i) digits += QChar(u'0' + r.Below(10));
      // The small end of the range: with 320 zeros after the separator the value is 1e-321, a
      // subnormal number, and with 2000 it lies below the smallest double.
      if (r.Percent(30))
        digits = QStringLiteral("0") + s + QString(length, u'0') + QStringLiteral("1");
      return digits;
    }
    case 5: {
      static const std::vector<QString> breaks{"1\n2", "3\r\n", "\n", "4\r", "\r\n\r\n", "0\t5"};
      return r.Pick(breaks);
    }
    default: {
      static const std::vector<QString> unicode{
          "½",     "١٢",      "１２", "😀",       "1😀", "бесконечности", "1е5",    "∞", "NaN", "inf",
          "1 000", "1\u00a0", "𝟙𝟚",   "2\u200b", "ж",  "\u0301",        "1\u0300"};
      return r.Pick(unicode);
    }
  }
}

// A number as a user types it: digits and one separator, which may stand first.
QString TypedNumber(Random& r, bool terms) {
  // N stays at 40 or below four times in five and does not exceed MaxTerms, so the literal
  // reference can follow it.
  if (terms) return QString::number(r.Between(0, r.Percent(20) ? MaxTerms : 40));
  // Drawn without regard to the separator in force: the fields turn a typed point or comma into
  // the current one, as ExpectKey models.
  const QString point = r.Percent(50) ? QStringLiteral(".") : QStringLiteral(",");
  switch (r.Below(12)) {
    case 0:
      return QStringLiteral("0");
    case 1:
    case 2:
      return QString::number(r.Between(1, 30));
    case 3:
    case 4:
      return point + QString::number(r.Between(1, 99));
    default:
      return QString::number(r.Between(0, 5)) + point + QString::number(r.Between(0, 99));
  }
}

// ---- The watchdog ------------------------------------------------------------

class Journal {
 public:
  // Called on the test's thread while the watchdog's thread may call Recent, hence the lock. The
  // environment is read once, at the first line.
  void Add(std::string line) {
    static const bool trace = std::getenv("MONKEY_TRACE") != nullptr;
    if (trace) std::fprintf(stderr, "%s\n", line.c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(std::move(line));
    // Keeps the last 40 lines, so a run of any length ends with a short context.
    if (lines_.size() > 40) lines_.pop_front();
  }
  std::string Recent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string text;
    for (const std::string& line : lines_) text += "  " + line + "\n";
    return text;
  }
  // Atomic, like event, because PrintContext may read them from the watchdog's thread.
  std::atomic<std::uint64_t> seed{0};
  std::atomic<int> event{-1};

 private:
  mutable std::mutex mutex_;
  std::deque<std::string> lines_;
};

// Global because the terminate handler and the watchdog have no test object to ask.
Journal journal;

void PrintContext(const char* what) {
  std::fprintf(stderr,
               "monkey: %s\nseed %llu (MONKEY_SEED repeats it), event %d\nrecent events:\n%s", what,
               static_cast<unsigned long long>(journal.seed.load()), journal.event.load(),
               journal.Recent().c_str());
  // Both callers then end the process by abort or _Exit, which need not flush the streams.
  std::fflush(stderr);
}

// Ends the process when a run outlasts Guard. The wait is on a second thread because a hung main
// thread could not run a timer of its own.
class Watchdog {
 public:
  Watchdog()
      : thread_([this] {
          std::unique_lock<std::mutex> lock(mutex_);
          // wait_for returns the predicate's value, so this is false only when the time ran out
          // with done_ still unset; a spurious wake-up goes back to waiting.
          if (!ended_.wait_for(lock, Guard, [this] { return done_; })) {
            PrintContext("still running after the guard time: hung");
            // _Exit runs no destructors and no exit handlers, which could block on whatever the
            // main thread is stuck in.
            std::_Exit(3);
          }
        }) {}
  ~Watchdog() {
    {
      // Setting done_ under the lock means the thread cannot test it, find it false and miss the
      // notification before it sleeps. The lock is released before the join, since the thread
      // needs it to wake.
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    ended_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  // Declared last on purpose of order: members are built as declared, and the thread uses the
  // mutex, the condition and the flag as soon as it starts.
  std::thread thread_;
};

}  // namespace

class MonkeyTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Prints the seed and the latest events before the abort; without it, an exception that
    // escapes on any thread would leave nothing to repeat the run with.
    std::set_terminate([] {
      PrintContext("an exception or a fatal error ended the program");
      std::abort();
    });
  }

  void randomEvents() {
    const std::uint64_t seed = EnvNumber("MONKEY_SEED", DefaultSeed);
    const int events = static_cast<int>(EnvNumber("MONKEY_EVENTS", DefaultEvents));
    journal.seed = seed;
    qInfo("monkey seed %llu, %d events (MONKEY_SEED=%llu repeats this run)",
          static_cast<unsigned long long>(seed), events, static_cast<unsigned long long>(seed));
    Random random(seed);
    random_ = &random;
    const char separator = random.Percent(50) ? '.' : ',';
    // The offscreen platform warns at every raise of a window.
    static QtMessageHandler qtHandler = nullptr;
    qtHandler = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
          if (!text.startsWith(QLatin1String("This plugin does not support")))
            qtHandler(type, context, text);
        });
    QVERIFY(fixture_.Start(separator));
    TForm1& form = fixture_.Form1();
    // Must follow the order of Index: the same number addresses a field here, in State, in
    // Expected and in FieldNames.
    edits_ = {form.Edit1, form.Edit2, form.Edit3, form.Edit4,
              form.Edit5, form.Edit6, form.Edit7, form.Edit8};
    buttons_ = {form.Button1, form.Button2, form.Button3, form.Button4, form.Button5};
    plots_ = {fixture_.forms.Form2.get(), fixture_.forms.Form3.get(), fixture_.forms.Form4.get(),
              fixture_.forms.Form5.get()};
    for (QWidget* plot : plots_) plot->installEventFilter(this);
    // Sends every report raised through the toolkit to Present, which closes it. Without this a
    // modal box would wait for a user until the watchdog ends the run.
    const toolkit::ErrorPresenter previous =
        toolkit::SetErrorPresenter([this](QMessageBox& box) { Present(box); });

    std::vector<int> longAt;
    longAt.reserve(LongComputes);
    for (int i = 0; i < LongComputes; ++i)
      longAt.push_back(random.Between(events / 10, events * 9 / 10));

    // Lives until this function returns, so the stopping of the fixture is under guard too.
    const Watchdog watchdog;
    QElapsedTimer clock;
    clock.start();
    // A plan under way is finished after the last event.
    for (index_ = 0; (index_ < events || !queue_.empty()) && !failure_; ++index_) {
      journal.event = index_;
      if (queue_.empty()) {
        bool longNow = false;
        for (int& at : longAt) {
          // Tested with <= because a plan under way may run past the chosen event. The entry is
          // then marked -1, and two that fall due together start one after the other.
          if (at >= 0 && at <= index_) {
            at = -1;
            longNow = true;
            break;
          }
        }
        longNow ? PlanLongCompute() : Plan();
      }
      // Copied and taken off before it runs, because Step may put it back at the front behind
      // events that have to come first.
      const Event event = queue_.front();
      queue_.pop_front();
      Step(event);
    }
    toolkit::SetErrorPresenter(previous);
    qInstallMessageHandler(qtHandler);
    const QString failure = failure_.value_or(QString());
    const std::string context = journal.Recent();
    // plots_ holds plain pointers, so the filters come off before the fixture is stopped.
    StopWatching();
    fixture_.Stop();

    qInfo(
        "%d events in %.1f s: %d Computes (%d with results), %d long ones cancelled, %d reports, "
        "%d plot paints (%d new curves, %d failures reported)",
        index_, static_cast<double>(clock.elapsed()) / 1000.0, computes_, results_, longComputes_,
        reportsShown_, paints_, drawn_, plotReports_);
    if (!failure.isEmpty()) {
      QFAIL(qPrintable(QStringLiteral("seed %1, event %2: %3\nrecent events:\n%4")
                           .arg(seed)
                           .arg(index_ - 1)
                           .arg(failure, QString::fromStdString(context))));
    }
    // A run in which every Compute ended in an error would have compared no results at all, so it
    // does not pass.
    QVERIFY(results_ > 0);
    QCOMPARE(longComputes_, LongComputes);
  }

 protected:
  void StopWatching() {
    for (QWidget* plot : plots_) plot->removeEventFilter(this);
    for (const QPointer<QWindow>& handle : handles_)
      if (handle) handle->removeEventFilter(this);
  }

  // A plot window reads the fields at the paints the system asks for (it
  // is shown, resized, restored, uncovered or, not for the first time,
  // activated) and at its plot button's; its other paints show the picture
  // it holds.
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter sees each event before the widget does. A paint is thus in the lists and the
    // journal before the drawing can raise its report.
    for (int plot = 0; plot < 4; ++plot) {
      if (watched == handles_[plot] && event->type() == QEvent::Expose &&
          handles_[plot]->isExposed()) {
        readDue_[plot] = true;
      }
      if (watched != plots_[plot]) continue;
      switch (event->type()) {
        case QEvent::Show:
          if (QWindow* window = plots_[plot]->windowHandle()) {
            // The native window exists only once the widget is shown. Repeating this at each Show
            // is harmless: Qt moves a filter already installed and does not add a second.
            window->installEventFilter(this);
            handles_[plot] = window;
          }
          readDue_[plot] = true;
          break;
        case QEvent::Resize:
        case QEvent::WindowStateChange:
          readDue_[plot] = true;
          break;
        case QEvent::ActivationChange:
          // The exchange runs only when the window is active. Its first activation sets the flag
          // and yields false, so no reading is due; from the second on one is.
          if (plots_[plot]->isActiveWindow() && std::exchange(activatedBefore_[plot], true))
            readDue_[plot] = true;
          break;
        case QEvent::Paint: {
          ++paints_;
          // One paint uses up the mark: a Show, a Resize and an Expose that arrive before it lead
          // to a single reading paint.
          const bool reads = std::exchange(readDue_[plot], false);
          journal.Add(std::string(reads ? "    paint " : "    redraw ") + PlotNames[plot]);
          std::vector<int>& list = reads ? painted_ : redrawn_;
          // Each plot is listed once, in the order of first paint. Verify matches the reports in
          // that same order.
          if (std::find(list.begin(), list.end(), plot) == list.end()) list.push_back(plot);
          break;
        }
        default:
          break;
      }
    }
    // Nothing is filtered out; the windows behave as they would unwatched.
    return false;
  }

 private:
  // ---- generating ----

  TForm1& Form() { return fixture_.Form1(); }
  bool MainActive() { return QApplication::activeWindow() == &Form(); }

  void Plan() {
    Random& r = *random_;
    // The limits below are cumulative out of 1000: 420 gives 42% typed characters, the next 60
    // give 6% Enter, and 997 to 999 change the separator about three times in a thousand.
    const int roll = r.Below(1000);
    if (roll < 420) return PlanTyped();
    if (roll < 480) return Key(r.Percent(80) ? Qt::Key_Return : Qt::Key_Enter);
    if (roll < 530) return Key(r.Percent(75) ? Qt::Key_Tab : Qt::Key_Backtab);
    if (roll < 590) {
      if (r.Percent(85)) return Key(Qt::Key_Backspace);
      return Key(Qt::Key_Backspace, Qt::ControlModifier);
    }
    if (roll < 620) {
      static const std::vector<Qt::Key> moves{Qt::Key_Delete, Qt::Key_Left, Qt::Key_Right,
                                              Qt::Key_Home, Qt::Key_End};
      return Key(r.Pick(moves), r.Percent(30) ? Qt::ShiftModifier : Qt::NoModifier);
    }
    if (roll < 640) return Key(Qt::Key_Escape);
    if (roll < 700) return PlanPaste();
    if (roll < 760) return PlanClickField();
    if (roll < 860) {
      // Mostly Compute and the mode switches; the plots repaint with every
      // new set of texts, which costs most.
      static const std::vector<int> buttons{1, 1, 1, 1, 2, 3, 4, 4, 5, 5};
      Event e{Act::ClickButton};
      e.target = r.Pick(buttons);
      return queue_.push_back(e);
    }
    if (roll < 900) return PlanNumber();
    if (roll < 920) return PlanPlot();
    if (roll < 997) {
      // Brings the main window back after a plot window took the front; otherwise most keys would
      // go where they have no effect.
      if (!MainActive() || r.Percent(10)) return queue_.push_back(Event{Act::ActivateMain});
      return PlanTyped();
    }
    Event e{Act::Separator};
    e.text = QChar::fromLatin1(number_text::DecimalSeparator() == '.' ? ',' : '.');
    queue_.push_back(e);
  }

  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           const QString& text = {}) {
    Event e{Act::Key};
    e.key = key;
    e.modifiers = modifiers;
    e.text = text;
    queue_.push_back(e);
  }

  void PlanTyped() {
    Random& r = *random_;
    // Cumulative percentages again: 45% digits, 12% separators, then small shares for each kind of
    // character a numeric field should refuse, and 9% for Ctrl with a letter.
    const int roll = r.Below(100);
    const auto typed = [this](QChar c) {
      Key(Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c));
    };
    if (roll < 45) return typed(QChar(u'0' + r.Below(10)));
    if (roll < 57) return typed(r.Percent(50) ? u'.' : u',');
    if (roll < 61) return typed(r.Percent(50) ? u'-' : u'+');
    if (roll < 65) return typed(r.Percent(50) ? u'e' : u'E');
    if (roll < 71) return typed(QChar(u'a' + r.Below(26)));
    // Covers 32 consecutive Cyrillic letters. The letter ё lies outside that range and comes from
    // the list further down.
    if (roll < 77) return typed(QChar(u'а' + r.Below(32)));
    if (roll < 82) return Key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // A control character with no Ctrl held and no known key, which ExpectKey treats as typing
    // nothing.
    if (roll < 85) return Key(Qt::Key_unknown, Qt::NoModifier, QString(QChar(r.Between(1, 31))));
    if (roll < 88) {
      const char32_t beyond[] = {U'😀', U'𝟙', U'𐐷', U'🙂'};
      // One code point becomes two QChars in a single key event, so a field's rule sees a
      // surrogate pair.
      return Key(Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&beyond[r.Below(4)], 1));
    }
    if (roll < 91) {
      const char16_t others[] = {u'½', u'٣', u'１', u'€', u'\u00a0', u'ё', u'Ё'};
      return Key(Qt::Key_unknown, Qt::NoModifier, QString(QChar(others[r.Below(7)])));
    }
    // Ctrl with a letter: the field's own shortcuts, and control codes such
    // as Ctrl+M (Enter) and Ctrl+H (Backspace).
    static const std::vector<char> letters{'a', 'c', 'x', 'v', 'z', 'y',
                                           'z', 'm', 'h', 'k', 'q', 'b'};
    const char letter = r.Pick(letters);
    Qt::KeyboardModifiers modifiers = Qt::ControlModifier;
    if (letter == 'z' && r.Percent(30)) modifiers |= Qt::ShiftModifier;
    // The text is the control code of the letter: m gives 13, the code of Enter, and h gives 8,
    // the code of Backspace. ExpectKey recognises both by this text and not by the key.
    Key(Qt::Key(Qt::Key_A + (letter - 'a')), modifiers, QString(QChar(letter - 'a' + 1)));
  }

  void PlanClickField() {
    Event e{Act::ClickField};
    e.target = random_->Below(8);
    // Serves as the x of the click. The field may be a disabled Edit2, for which Expect then
    // demands no focus.
    e.width = random_->Between(2, edits_[e.target]->width() - 2);
    queue_.push_back(e);
  }

  // A text pasted where the focus is, or first into a clicked field.
  void PlanPaste() {
    Random& r = *random_;
    auto* edit = qobject_cast<toolkit::Edit*>(QApplication::focusWidget());
    if (!edit || r.Percent(30)) {
      PlanClickField();
      // PlanClickField has just appended its click, so the back of the queue names the field. It
      // is needed here only to choose between texts for N and texts for a real number.
      edit = edits_[queue_.back().target];
    }
    if (r.Percent(50)) Key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    Event e{Act::Paste};
    e.text = PastedText(r, number_text::DecimalSeparator(), edit == Form().Edit8);
    e.key = r.Percent(80) ? Qt::Key_V : Qt::Key_Insert;
    queue_.push_back(e);
  }

  // A whole number typed into a field, maybe with Enter after it.
  void PlanNumber(int field = -1) {
    Random& r = *random_;
    std::vector<int> fields{0, 2, 3, 4, 5, 6, 7};
    // Edit2 is offered only while enabled. A caller that passes a field bypasses this, so Step can
    // name Edit2 with the click that enables it still in the queue.
    if (Form().Edit2->isEnabled()) fields.push_back(1);
    if (field < 0) field = r.Pick(fields);
    SetField(field, TypedNumber(r, field == 7), false);
    if (r.Percent(40)) Key(Qt::Key_Return);
  }

  // Queues a click, a select-all and then the text, so that the new text replaces the old one
  // whole. Everything goes to the back of the queue; a caller that needs it first must set the
  // queue aside.
  void SetField(int field, const QString& text, bool paste) {
    Event click{Act::ClickField};
    click.target = field;
    // The x of the click, near the left edge. Where the cursor lands does not matter, since Ctrl+A
    // follows.
    click.width = 5;
    queue_.push_back(click);
    Key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    if (paste) {
      Event e{Act::Paste};
      e.text = text;
      e.key = Qt::Key_V;
      queue_.push_back(e);
      return;
    }
    for (QChar c : text) Key(Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c));
  }

  void PlanPlot() {
    Random& r = *random_;
    std::vector<int> visible;
    for (int plot = 0; plot < 4; ++plot)
      if (plots_[plot]->isVisible()) visible.push_back(plot);
    // With no plot window open there is nothing to resize or hide, so one is opened by its button
    // instead.
    if (visible.empty()) {
      Event e{Act::ClickButton};
      e.target = r.Percent(50) ? 2 : 3;
      return queue_.push_back(e);
    }
    Event e{r.Pick(
        std::vector<Act>{Act::ResizePlot, Act::ResizePlot, Act::HidePlot, Act::ActivatePlot})};
    e.target = r.Pick(visible);
    e.width = r.Between(120, 808);
    e.height = r.Between(90, 578);
    queue_.push_back(e);
  }

  // Good values in every field, N = 2^31 - 1, then Compute; afterwards the
  // same point with a small N, which may reuse what the cancelled sum kept.
  void PlanLongCompute() {
    Random& r = *random_;
    const bool finite = r.Percent(50);
    // The mode comes first because its button rewrites Edit2 and Edit8, and would undo values
    // entered before it.
    if (finite != Form().Edit2->isEnabled()) {
      Event mode{Act::ClickButton};
      mode.target = finite ? 4 : 5;
      queue_.push_back(mode);
    }
    // The fraction is at least 1, so no value is zero and none can stop the Compute before it
    // sums. Edit6 may still exceed Edit1, which exercises the limiting of x.
    const auto good = [&r](int low, int high) {
      return QString::number(r.Between(low, high)) +
             QChar::fromLatin1(number_text::DecimalSeparator()) + QString::number(r.Between(1, 99));
    };
    SetField(0, good(0, 9), true);
    if (finite) SetField(1, good(0, 9), true);
    SetField(2, good(0, 4), true);
    SetField(3, good(0, 4), true);
    SetField(4, good(1, 3), true);
    SetField(5, good(0, 12), true);
    SetField(6, good(0, 2), true);
    SetField(7, QString::fromLatin1(Huge), true);
    Event e{Act::LongCompute};
    e.target = r.Below(2);
    e.means = r.Below(3);
    e.midResize = r.Percent(40);
    queue_.push_back(e);
    SetField(7, TypedNumber(r, true), false);
    Event compute{Act::ClickButton};
    compute.target = 1;
    queue_.push_back(compute);
  }

  // ---- running ----

  State Snapshot() {
    State s;
    for (int i = 0; i < 8; ++i) s.fields[i] = edits_[i]->text();
    TForm1& form = Form();
    s.label10 = form.Label10->Caption();
    s.label11 = form.Label11->Caption();
    s.label1 = form.Label1->Caption();
    s.label2 = form.Label2->Caption();
    s.finite = form.Edit2->isEnabled();
    s.separator = number_text::DecimalSeparator();
    s.focus = QApplication::focusWidget();
    // The cursor and selection of a widget other than a line edit keep their defaults.
    if (auto* edit = qobject_cast<QLineEdit*>(s.focus.data())) {
      s.cursor = edit->cursorPosition();
      s.selectionStart = edit->selectionStart();
      s.selectionLength = static_cast<int>(edit->selectedText().size());
    }
    for (int plot = 0; plot < 4; ++plot) {
      s.plotVisible[plot] = plots_[plot]->isVisible();
      const auto* form = static_cast<plots::PlotForm*>(plots_[plot]);
      s.plotLabel[plot] = form->Label1->Caption();
      s.plotPlaying[plot] = form->Playing();
      s.plotFrames[plot] = form->FramesShown();
    }
    return s;
  }

  int FieldOf(const QWidget* widget) const {
    for (int i = 0; i < 8; ++i)
      if (edits_[i] == widget) return i;
    return -1;
  }
  // Counts from 1 so that 0 can mean "not a button"; FieldOf counts from 0 and uses -1.
  int ButtonOf(const QWidget* widget) const {
    for (int i = 0; i < 5; ++i)
      if (buttons_[i] == widget) return i + 1;
    return 0;
  }

  // Null when no window is active; Run then sends nothing.
  QWidget* KeyTarget() {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : QApplication::activeWindow();
  }

  // What the event does to the main window, by the rules of its fields,
  // buttons and Compute command.
  struct Expected {
    // Starts as a copy of the texts before the event. A reset entry means the model does not
    // predict the text, as after a paste or an undo.
    std::array<std::optional<QString>, 8> fields;  // nullopt: any text
    QString label10, label11, label1, label2;
    bool finite = false;
    bool compute = false;
    ComputeOutcome outcome;
    QPointer<QWidget> focus;  // checked when set
    int shown = -1;           // a plot window that must be visible
  };

  void Clear(Expected& x) {
    x.label10.clear();
    x.label11.clear();
  }

  void ExpectCompute(Expected& x, const State& before) {
    x.compute = true;
    x.outcome = LiteralCompute(before);
    x.fields[Index(Control::Edit6)] = x.outcome.edit6;
    // A failing Compute leaves the old results on the labels, though the text of Edit6 is taken
    // from the reference either way.
    if (!x.outcome.report) {
      x.label10 = x.outcome.label10;
      x.label11 = x.outcome.label11;
    }
  }

  void ExpectButton(Expected& x, const State& before, int button) {
    switch (button) {
      case 1:
        return ExpectCompute(x, before);
      case 2:
        // The plot button picks the window by the mode: Form2 or Form4 here, Form3 or Form5 for
        // Button3.
        x.shown = before.finite ? 2 : 0;
        return;
      case 3:
        x.shown = before.finite ? 3 : 1;
        return;
      case 4:
        x.finite = true;
        // Switching to a finite h empties Edit2, puts the default N in Edit8 and moves the focus
        // to Edit2. Button5 below fills both texts and leaves the focus unchecked.
        x.fields[Index(Control::Edit2)] = QString();
        x.fields[Index(Control::Edit8)] = QString::fromUtf8(tx::TermsFiniteH);
        x.label1 = QString::fromUtf8(tx::StatementFiniteH);
        x.label2 = QString::fromUtf8(tx::SchemeFiniteH);
        x.focus = Form().Edit2;
        return Clear(x);
      case 5:
        x.finite = false;
        x.fields[Index(Control::Edit2)] = QString::fromUtf8(tx::HInfinite);
        x.fields[Index(Control::Edit8)] = QString::fromUtf8(tx::TermsInfiniteH);
        x.label1 = QString::fromUtf8(tx::StatementInfiniteH);
        x.label2 = QString::fromUtf8(tx::SchemeInfiniteH);
        return Clear(x);
    }
  }

  // The tab order of the main window; Edit2 only while it is enabled.
  QWidget* Tabbed(QWidget* from, bool forward, bool finite) {
    TForm1& f = Form();
    std::vector<QWidget*> chain{f.Edit1, f.Edit3, f.Edit4,   f.Edit5,   f.Edit6,
                                f.Edit7, f.Edit8, f.Button1, f.Button2, f.Button3};
    // Edit2 stands between Button3 and Button4, not beside the other fields.
    if (finite) chain.push_back(f.Edit2);
    chain.insert(chain.end(), {f.Button4, f.Button5});
    const auto at = std::find(chain.begin(), chain.end(), from);
    if (at == chain.end()) return nullptr;
    const int n = static_cast<int>(chain.size());
    const int i = static_cast<int>(at - chain.begin());
    // Wraps at both ends. With Edit2 disabled there are 12 stops, so Backtab from Edit1 goes to (0
    // + 11) % 12 = 11, which is Button5.
    return chain[(i + (forward ? 1 : n - 1)) % n];
  }

  // The model of the keys, a case for each, to be read beside the program's handling.
  // NOLINTNEXTLINE(readability-function-cognitive-complexity)
  void ExpectKey(Expected& x, const State& before, const Event& e) {
    QWidget* target = before.focus;
    // Returning with x untouched is itself a demand: every text, label and the mode must then stay
    // as before.
    if (!target || target->window() != &Form()) return;  // a plot window has no use for keys
    const int button = ButtonOf(target);
    if (button) {
      if (e.modifiers == Qt::NoModifier &&
          (e.key == Qt::Key_Space || e.key == Qt::Key_Return || e.key == Qt::Key_Enter)) {
        ExpectButton(x, before, button);
      } else if (e.key == Qt::Key_Tab || e.key == Qt::Key_Backtab) {
        x.focus = Tabbed(target, e.key == Qt::Key_Tab, before.finite);
      }
      return;
    }
    const int field = FieldOf(target);
    if (field < 0) return;
    if (e.key == Qt::Key_Tab || e.key == Qt::Key_Backtab) {
      x.focus = Tabbed(target, e.key == Qt::Key_Tab, before.finite);
      return;
    }
    // The characters the key types, as the field's rule sees them.
    QString typed;
    switch (e.key) {
      case Qt::Key_Backspace:
        typed = QStringLiteral("\b");
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        typed = QStringLiteral("\r");
        break;
      case Qt::Key_Escape:
        typed = QStringLiteral("\x1b");
        break;
      default:
        typed = e.text;
        // A control character without Ctrl types nothing, while with Ctrl it is kept, so that
        // Ctrl+M and Ctrl+H reach the cases below.
        if (typed.size() == 1 && typed[0].unicode() < 0x20 && !(e.modifiers & Qt::ControlModifier))
          typed.clear();
    }
    const bool shortcut = e.modifiers & Qt::ControlModifier;
    if (typed.isEmpty()) {
      // Delete and the cursor keys type nothing; Delete edits the text.
      if (e.key == Qt::Key_Delete) x.fields[field].reset();
      return;
    }
    if (typed == QStringLiteral("\r")) {
      // Indexed by the field that has the focus. Edit4 leads to Edit6, past Edit5. The entries of
      // Edit2, Edit7 and Edit8 only keep the places, since Enter there computes.
      const Control next[] = {Control::Edit3, Control::Edit1, Control::Edit4, Control::Edit6,
                              Control::Edit6, Control::Edit7, Control::Edit1, Control::Edit1};
      if (field == Index(Control::Edit7) || field == Index(Control::Edit2) ||
          field == Index(Control::Edit8)) {
        ExpectCompute(x, before);
      } else {
        x.focus = edits_[Index(next[field])];
      }
      return;
    }
    if (typed == QStringLiteral("\b")) {
      // Backspace clears the results even if there was nothing to delete.
      Clear(x);
      x.fields[field].reset();
      return;
    }
    QString kept;
    bool clears = false;
    for (QChar c : typed) {
      if (c >= u'0' && c <= u'9') {
        kept += c;
        clears = true;
      } else if (field != Index(Control::Edit8) && (c == u'.' || c == u',')) {
        clears = true;
        const QChar separator = QChar::fromLatin1(before.separator);
        // The search covers the whole old text, selected part included. With "1,5" fully selected,
        // a typed comma is dropped and the text stays, yet the results are cleared. Edit8 takes no
        // separator and keeps its results.
        if (!before.fields[field].contains(separator)) kept += separator;
      }
    }
    if (clears) Clear(x);
    if (shortcut) {
      // Copy, cut, paste, undo, redo and select-all stay the field's own.
      x.fields[field].reset();
      return;
    }
    // A refused character does not replace the selection either: the text stays as it was.
    if (kept.isEmpty()) return;
    QString text = before.fields[field];
    int at = before.cursor;
    if (before.selectionLength > 0) {
      // With "2.5" selected in "12.5", start 1 and length 3, a typed 7 first leaves "1" and then
      // gives "17".
      text.remove(before.selectionStart, before.selectionLength);
      at = before.selectionStart;
    }
    // Past the field's maximum length the outcome is not predicted.
    if (text.size() + kept.size() > edits_[field]->maxLength()) {
      x.fields[field].reset();
      return;
    }
    x.fields[field] = text.insert(at, kept);
  }

  Expected Expect(const Event& e, const State& before) {
    Expected x;
    // The model starts from "nothing changes", and each act then states its exceptions. For
    // resizing, hiding, activating and a new separator there are none in the main window.
    for (int i = 0; i < 8; ++i) x.fields[i] = before.fields[i];
    x.label10 = before.label10;
    x.label11 = before.label11;
    x.label1 = before.label1;
    x.label2 = before.label2;
    x.finite = before.finite;
    switch (e.act) {
      case Act::Key:
        ExpectKey(x, before, e);
        break;
      case Act::Paste:
        // A paste may leave any text in its field, but the results must stay on the labels.
        if (FieldOf(before.focus) >= 0) x.fields[FieldOf(before.focus)].reset();
        break;
      case Act::ClickField:
        if (edits_[e.target]->isEnabled()) x.focus = edits_[e.target];
        break;
      case Act::ClickButton:
        ExpectButton(x, before, e.target);
        break;
      case Act::LongCompute:
        x.compute = true;
        x.outcome = LiteralComputeStart(before);
        x.fields[Index(Control::Edit6)] = x.outcome.edit6;
        break;
      default:
        break;
    }
    return x;
  }

  // A long Compute reads its fields and limits x, then is cancelled: the
  // labels stay.
  static ComputeOutcome LiteralComputeStart(const State& before) {
    State start = before;
    // With N at 0 the reference converts the fields and limits x as usual but does not go through
    // two thousand million terms.
    start.fields[Index(Control::Edit8)] = QStringLiteral("0");
    return LiteralCompute(start);
  }

  // Tells whether the event would start a Compute with more terms than the reference can follow.
  // It must agree with ExpectKey on which keys compute; a case missing here would let a huge N
  // through to LiteralCompute.
  bool Heavy(const Event& e, const State& s) {
    bool compute = e.act == Act::ClickButton && e.target == 1;
    if (e.act == Act::Key && s.focus) {
      const bool enter = (e.key == Qt::Key_Return || e.key == Qt::Key_Enter) ||
                         ((e.modifiers & Qt::ControlModifier) && e.key == Qt::Key_M);
      const int field = FieldOf(s.focus);
      compute = (enter && (field == Index(Control::Edit7) || field == Index(Control::Edit2) ||
                           field == Index(Control::Edit8))) ||
                (s.focus == Form().Button1 && e.modifiers == Qt::NoModifier &&
                 (e.key == Qt::Key_Space || e.key == Qt::Key_Return || e.key == Qt::Key_Enter));
    }
    if (!compute) return false;
    const std::optional<std::int32_t> terms = TermsToSum(s);
    return terms && *terms > MaxTerms;
  }

  void Step(const Event& event) {
    if ((event.act == Act::ClickField || event.act == Act::ClickButton) && !MainActive()) {
      // A click goes to the main window once it is in front.
      queue_.push_front(event);
      queue_.push_front(Event{Act::ActivateMain});
      --index_;
      return;
    }
    const State before = Snapshot();
    if (event.act != Act::LongCompute && Heavy(event, before)) {
      if (++smallerN_ > 3) {
        Fail(QStringLiteral("a smaller N could not be typed"));
        return;
      }
      // Too many terms for the reference: a smaller N is typed first.
      queue_.push_front(event);
      // SetField appends, so the queue is set aside, the typing of N goes into an empty one, and
      // the old plan follows, starting with the postponed event.
      std::deque<Event> planned;
      std::swap(planned, queue_);
      SetField(Index(Control::Edit8), TypedNumber(*random_, true), false);
      queue_.insert(queue_.end(), planned.begin(), planned.end());
      --index_;
      return;
    }
    smallerN_ = 0;
    const QString line = QStringLiteral("#%1 %2").arg(index_).arg(Describe(event));
    journal.Add(line.toStdString());
    // Worked out before the event runs, from the snapshot alone, so the program's reaction cannot
    // influence what is expected of it.
    const Expected expected = Expect(event, before);
    reports_.clear();
    painted_.clear();
    redrawn_.clear();
    // Its button, or a Show, asks a visible plot window for a paint of the
    // fields.
    const int shownAgain = event.act == Act::ActivatePlot ? event.target : expected.shown;
    // A window already visible gets no Show event that would mark the reading, so it is marked
    // here. A hidden one is marked by the event filter.
    if (shownAgain >= 0 && before.plotVisible[shownAgain]) readDue_[shownAgain] = true;
    dialogSeen_ = false;
    try {
      Run(event);
      Settle();
    } catch (const std::exception& error) {
      Fail(QStringLiteral("an exception reached the test: %1").arg(error.what()));
      return;
    } catch (...) {
      Fail(QStringLiteral("an exception reached the test"));
      return;
    }
    // Set before Verify, because a failing paint checked there replaces it with the field that
    // paint could not read.
    mend_ = expected.outcome.report ? expected.outcome.badField : -1;
    // Mostly the user then mends the field a report names.
    if (Verify(event, before, expected) && (expected.outcome.report || mend_ >= 0) &&
        queue_.empty() && random_->Percent(70)) {
      // Form4 and Form5 read Edit2 even after the main window has gone back to the infinite mode,
      // so a report may name a disabled field. Button4 enables it first.
      if (mend_ == Index(Control::Edit2) && !Form().Edit2->isEnabled()) {
        Event enterH{Act::ClickButton};
        enterH.target = 4;
        queue_.push_back(enterH);
      }
      PlanNumber(mend_);
    }
  }

  void Settle() {
    // Handling one event may post others, such as the paint after a resize, so a single pass would
    // not be enough.
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
  }

  void Run(const Event& e) {
    switch (e.act) {
      case Act::Key:
        if (QWidget* target = KeyTarget())
          QTest::sendKeyEvent(QTest::Click, target, e.key, e.text, e.modifiers);
        return;
      case Act::Paste:
        QGuiApplication::clipboard()->setText(e.text);
        if (QWidget* target = KeyTarget()) {
          if (e.key == Qt::Key_Insert) {
            QTest::keyClick(target, Qt::Key_Insert, Qt::ShiftModifier);
          } else {
            // 0x16 is the control code of V, the text that goes with Ctrl+V, as for the letters in
            // PlanTyped.
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_V, QStringLiteral("\x16"),
                                Qt::ControlModifier);
          }
        }
        return;
      case Act::ClickField:
        QTest::mouseClick(edits_[e.target], Qt::LeftButton, {},
                          QPoint(e.width, edits_[e.target]->height() / 2));
        return;
      case Act::ClickButton:
        QTest::mouseClick(buttons_[e.target - 1], Qt::LeftButton);
        return;
      case Act::ResizePlot:
        plots_[e.target]->resize(e.width, e.height);
        return;
      case Act::HidePlot:
        plots_[e.target]->close();
        return;
      case Act::ActivatePlot:
        static_cast<toolkit::Form*>(plots_[e.target])->Show();
        return;
      case Act::ActivateMain:
        Form().Show();
        // Waits up to two seconds, since activation comes back through the window system and not
        // within the call.
        if (!QTest::qWaitForWindowActive(&Form(), 2000))
          Fail(QStringLiteral("the main window did not become active"));
        return;
      case Act::Separator:
        number_text::SetDecimalSeparator(e.text[0].toLatin1());
        return;
      case Act::LongCompute:
        return RunLongCompute(e);
    }
  }

  // The dialog is watched from a timer: once it shows, a visible plot window
  // may be resized and painted under it, then the dialog is cancelled.
  // Its phases are one lambda, kept whole beside the start that it watches.
  // NOLINTNEXTLINE(readability-function-cognitive-complexity)
  void RunLongCompute(const Event& e) {
    ++longComputes_;
    enum { Waiting, Painting, Cancelled } phase = Waiting;
    // The lambda refers to locals of this function. The timer is one of them, so no tick can come
    // after they are gone.
    QTimer watch;
    watch.setInterval(10);
    QElapsedTimer waited;
    // Ticks arrive from the events processed while the click or key below is still at work in the
    // Compute.
    connect(&watch, &QTimer::timeout, this, [&] {
      QProgressDialog* dialog = ShownProgressDialog();
      if (phase == Cancelled || !dialog) return;
      dialogSeen_ = true;
      if (phase == Waiting && e.midResize) {
        for (QWidget* plot : plots_) {
          if (plot->isVisible()) {
            // The new size always differs from the old: 800 wide becomes 240, and 240 becomes 640.
            // A Resize event, and with it a reading paint, is therefore sure to be asked for.
            plot->resize(plot->width() > 300 ? 240 : 640, plot->height() > 300 ? 200 : 480);
            phase = Painting;
            waited.restart();
            return;
          }
        }
      }
      // Cancelled once the plot has painted under the dialog.
      if (phase == Painting && painted_.empty() && waited.elapsed() < 2000) return;
      // Set before the cancelling, which may itself process events; a nested tick then finds
      // nothing left to do.
      phase = Cancelled;
      QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
      switch (e.means) {
        case 0:
          QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
          break;
        case 1:
          QTest::keyClick(focus, Qt::Key_Escape);
          break;
        default:
          dialog->close();
      }
    });
    watch.start();
    if (e.target == 0) {
      QTest::mouseClick(Form().Button1, Qt::LeftButton);
    } else {
      QTest::keyClick(Form().Edit8, Qt::Key_Return);
    }
  }

  // A report: its text noted, then the real modal box, closed as a user
  // closes it once it is the one in front.
  void Present(QMessageBox& box) {
    static const char* const means[] = {"Enter", "Esc", "Space", "a click on OK", "closing it"};
    const int how = random_->Below(5);
    // Noted in the order of showing, which Verify relies on to match each report with its cause.
    reports_.append(box.text());
    ++reportsShown_;
    journal.Add("    report " + Visible(box.text()).toStdString() + ", closed by " + means[how]);
    if (box.windowTitle() != QCoreApplication::applicationName() ||
        box.icon() != QMessageBox::Critical || box.standardButtons() != QMessageBox::Ok) {
      Fail(
          QStringLiteral("the error report is not a stop box with OK and the application's title"));
    }
    QTimer timer;
    timer.setInterval(1);
    int ticks = 0, dismissedAt = -1;
    connect(&timer, &QTimer::timeout, &box, [&] {
      ++ticks;
      if (!box.isVisible()) return;
      if (dismissedAt < 0) {
        // Waits until the box is the active modal widget, and for its activation up to 50 ticks;
        // after that it goes on without, as a platform may not activate the window.
        if (QApplication::activeModalWidget() != &box || (!box.isActiveWindow() && ticks < 50))
          return;
        Dismiss(box, how);
        dismissedAt = ticks;
      } else if (ticks - dismissedAt > 2000) {
        Fail(QStringLiteral("the error report did not close by %1").arg(means[how]));
        // Forces exec to return, so the run ends with this failure and not with the watchdog's.
        box.done(QMessageBox::Ok);
      }
    });
    timer.start();
    box.exec();
  }

  void Dismiss(QMessageBox& box, int means) {
    QAbstractButton* ok = box.button(QMessageBox::Ok);
    QWidget* focus = box.focusWidget() ? box.focusWidget() : ok;
    switch (means) {
      case 0:
        QTest::keyClick(focus, Qt::Key_Return);
        break;
      case 1:
        QTest::keyClick(focus, Qt::Key_Escape);
        break;
      case 2:
        // Space presses a button only when sent to one, so it goes to OK if the focus is elsewhere
        // in the box.
        QTest::keyClick(qobject_cast<QAbstractButton*>(focus) ? focus : ok, Qt::Key_Space);
        break;
      case 3:
        QTest::mouseClick(ok, Qt::LeftButton);
        break;
      default:
        if (box.windowHandle()) {
          // Closes the native window, the way a title bar would; box.close() is the fallback when
          // there is none.
          box.windowHandle()->close();
        } else {
          box.close();
        }
    }
  }

  // ---- checking ----

  // Notes the first failure; the run stops after the event.
  bool Fail(const QString& what) {
    // Later failures are often consequences of the first, so only that one is kept. The false
    // returned lets a check end with return Fail(...).
    if (!failure_) failure_ = what;
    return false;
  }

  // Every check of the state an event left, one after another in the order they report.
  // NOLINTNEXTLINE(readability-function-cognitive-complexity)
  bool Verify(const Event& e, const State& before, Expected x) {
    const State after = Snapshot();
    if (QApplication::activeModalWidget() || ShownProgressDialog())
      Fail(QStringLiteral("a modal window or the progress dialog is still open"));

    // The Compute's own report comes first, those of the paints after it.
    int next = 0;
    if (x.compute) {
      ++computes_;
      if (x.outcome.report) {
        if (reports_.isEmpty() || reports_[0] != *x.outcome.report) {
          return Fail(
              QStringLiteral("Compute should report %1, reports %2")
                  .arg(Visible(*x.outcome.report), Visible(reports_.join(QStringLiteral(" | ")))));
        }
        next = 1;
      } else if (e.act != Act::LongCompute) {
        ++results_;
      }
    }
    // Only when every field converted: a Compute that stops at a bad text has nothing to show
    // progress for.
    if (e.act == Act::LongCompute && TermsToSum(before) && !dialogSeen_)
      Fail(QStringLiteral("no progress dialog"));

    // The texts a paint read: those the event left, before Form3 limits x
    // to the layer in Edit6.
    const State painting = WithFields(after, x.fields);
    for (int plot : painted_) {
      // A play's frames are the still paints of other values of t or x
      // (the plot tests compare them): here they stand aside, and an error
      // a frame met, which stops the play, is its report.
      if (after.plotPlaying[plot] || after.plotFrames[plot] != before.plotFrames[plot]) {
        while (next < reports_.size() && IsFloatMessage(reports_[next])) ++next;
        continue;
      }
      if (!CheckPaint(plot, painting, before, after, next)) return false;
      if (plot == 1) {
        const PlotReading reading = ReadPlot(plot, painting);
        // With Edit1 at 2 and Edit6 at 5, the check of the fields below then expects Edit6 to hold
        // 2 as the program formats it.
        if (reading.clampedX) x.fields[Index(Control::Edit6)] = *reading.clampedX;
      }
    }
    for (int plot : redrawn_) {
      // A window that both read and redrew during the event may have a new description from the
      // reading, so only pure redraws are held to the old one.
      const bool read = std::find(painted_.begin(), painted_.end(), plot) != painted_.end();
      if (!read && !before.plotPlaying[plot] && !after.plotPlaying[plot] &&
          after.plotLabel[plot] != before.plotLabel[plot]) {
        return Fail(QStringLiteral("%1 changed its description at a paint that read no field")
                        .arg(PlotNames[plot]));
      }
    }
    if (next < reports_.size()) {
      return Fail(QStringLiteral("a report no action caused: %1")
                      .arg(Visible(reports_.mid(next).join(" | "))));
    }

    for (int i = 0; i < 8; ++i) {
      if (x.fields[i] && after.fields[i] != *x.fields[i]) {
        return Fail(QStringLiteral("%1 holds %2, expected %3 (before %4)")
                        .arg(FieldNames[i], Visible(after.fields[i]), Visible(*x.fields[i]),
                             Visible(before.fields[i])));
      }
    }
    if (after.label10 != x.label10 || after.label11 != x.label11) {
      return Fail(QStringLiteral("the results read %1 / %2, expected %3 / %4")
                      .arg(Visible(after.label10, 400), Visible(after.label11, 400),
                           Visible(x.label10, 400), Visible(x.label11, 400)));
    }
    if (after.label1 != x.label1 || after.label2 != x.label2)
      Fail(QStringLiteral("Label1 or Label2 changed"));
    if (after.finite != x.finite) Fail(QStringLiteral("the mode changed"));
    if (x.focus && after.focus != x.focus) {
      Fail(QStringLiteral("the focus is on %1, expected %2")
               .arg(after.focus ? after.focus->objectName() : QStringLiteral("nothing"),
                    x.focus->objectName()));
    }
    if (x.shown >= 0 && !after.plotVisible[x.shown])
      Fail(QStringLiteral("%1 is not shown").arg(PlotNames[x.shown]));
    // Also false for failures noted elsewhere during the event, for example in Present.
    return !failure_;
  }

  static State WithFields(State s, const std::array<std::optional<QString>, 8>& fields) {
    for (int i = 0; i < 8; ++i)
      if (fields[i]) s.fields[i] = *fields[i];
    return s;
  }

  // One paint of a plot window: a field that does not convert is reported
  // with its text, a curve that cannot be drawn with a floating-point error,
  // a good one sets the description; nothing is reported twice for the
  // same texts and error.
  // A failure is recorded with the texts as the paint left them, so that the
  // next paint, reading Form3's rewritten x, has nothing new to report.
  bool CheckPaint(int plot, const State& painting, const State& before, const State& after,
                  int& next) {
    PlotModel& model = models_[plot];
    const PlotReading r = ReadPlot(plot, painting);
    // Taken from the texts after the paint. With Edit1 at 2, Edit6 at 5 and Edit7 at 0, Form3
    // reads 5, writes 2 and fails; the failure is kept under 2, the text its next paint will read.
    const QString left = ReadPlot(plot, after).key;
    const bool again = model.reported && model.reported->first == r.key;
    const QString name = QString::fromLatin1(PlotNames[plot]);
    const auto take = [&](const QString& message) {
      model.reported.emplace(left, message);
      ++plotReports_;
      ++next;
    };
    const bool label = after.plotLabel[plot] != before.plotLabel[plot];
    if (r.error) {
      if (label)
        return Fail(name + QStringLiteral(" set its description for texts that do not convert"));
      // Silence is right only for the same texts and the same error; either one changed calls for
      // a new report.
      if (again && model.reported->second == *r.error) return true;
      if (next >= reports_.size() || reports_[next] != *r.error) {
        return Fail(QStringLiteral("%1 should report %2, reports %3")
                        .arg(name, Visible(*r.error), Visible(reports_.mid(next).join(" | "))));
      }
      take(*r.error);
      mend_ = r.badField;
      return true;
    }
    const auto succeeded = [&] {
      // Forgetting the failure here is what makes the same bad texts count as new the next time.
      model.reported.reset();
      model.succeeded = r.key;
      return true;
    };
    // A changed label proves that the paint got as far as describing its curve, so the description
    // must match and the values must allow a curve.
    if (label) {
      if (after.plotLabel[plot] != r.description) {
        return Fail(QStringLiteral("%1 describes %2, expected %3")
                        .arg(name, Visible(after.plotLabel[plot]), Visible(r.description)));
      }
      if (r.mustFail) return Fail(name + QStringLiteral(" drew a curve that cannot be drawn"));
      ++drawn_;
      return succeeded();
    }
    // The label did not change because an earlier good paint of the same texts had already set it.
    if (model.succeeded == r.key) return succeeded();
    // The same texts failed before, so the window rightly says nothing.
    if (again) return true;
    const bool floatReport = next < reports_.size() && IsFloatMessage(reports_[next]);
    // Different texts can give the same description, as 1.5 and 1.50 do; with no report and no
    // reason to fail, that counts as a success.
    if (!floatReport && after.plotLabel[plot] == r.description && !r.mustFail) return succeeded();
    if (!floatReport) {
      return Fail(
          QStringLiteral("%1 neither described its curve nor reported an error (reports %2)")
              .arg(name, Visible(reports_.mid(next).join(" | "))));
    }
    // Any floating-point error is accepted here, even with mustFail unset, since the curve may
    // overflow for values the simple zero tests let pass.
    take(reports_[next]);
    return true;
  }

  Fixture fixture_;
  Random* random_ = nullptr;
  // Plain pointers to the fixture's widgets, valid between its Start and its Stop.
  std::array<toolkit::Edit*, 8> edits_{};
  std::array<toolkit::Button*, 5> buttons_{};
  std::array<QWidget*, 4> plots_{};
  std::array<PlotModel, 4> models_;
  // Events still to run. The planners append to it when it is empty, and Step may put events back
  // at the front.
  std::deque<Event> queue_;
  int index_ = 0;
  QStringList reports_;
  // Plots that read their fields during the current event; redrawn_ has those that only showed the
  // picture they hold. Step empties both before it runs an event, and the filter fills them.
  std::vector<int> painted_;
  std::vector<int> redrawn_;
  // Set when a plot's next paint must read the fields, and taken back by that paint.
  std::array<bool, 4> readDue_{};
  std::array<QPointer<QWindow>, 4> handles_{};
  std::array<bool, 4> activatedBefore_{};
  bool dialogSeen_ = false;
  int smallerN_ = 0;
  // Field that the user would mend next, or -1 for none.
  int mend_ = -1;
  // Once set, the loop stops after the current event, even with a plan still queued.
  std::optional<QString> failure_;
  int computes_ = 0, results_ = 0, longComputes_ = 0, reportsShown_ = 0, paints_ = 0, drawn_ = 0,
      plotReports_ = 0;
};

TOOLKIT_TEST_MAIN(MonkeyTest)
#include "monkey_test.moc"
