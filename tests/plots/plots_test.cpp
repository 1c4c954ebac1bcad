/*
 * Tests the painted plots pixel by pixel, with the frame, the curve, the description, the error
 * text and the rewriting of Edit6 each checked on the four views. Most tests build fields with
 * Unit, run Paint, and compare the image with a frame that either stands alone or has points from
 * ReferencePoints set on it, where every term is summed separately. The later tests drive
 * plots::StillPicture, which keeps its image between paints, and check when it draws again and
 * when it reports a failure. The decimal separator and the pending float errors are shared state,
 * so init and cleanup reset both around every test.
 */
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QSet>
#include <QtTest>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/eigenvalue.h"
#include "engine/series.h"
#include "fields/field_set.h"
#include "literal/literal.h"
#include "platform/canvas/canvas.h"
#include "platform/colors/colors.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "plots/plot_frame.h"
#include "plots/plot_paint.h"
#include "plots/still_picture.h"
#include "tests/plots/paint_fixture.h"

using fields::Control;
using fields::View;
using fpu::ext;

// QTest columns and QFETCH carry values in a QVariant, so an enum used as a column type has to be
// known to the meta-type system.
Q_DECLARE_METATYPE(View)
Q_DECLARE_METATYPE(plots::FrameVariant)

namespace {

// Text's pixels: greys darker than the window colour it is drawn on.
bool Ink(QRgb p) {
  // Equal channels leave out the red of the grid and axes, and the strict comparison leaves out
  // the background itself. Black curve pixels would count as ink too, so this is applied to
  // pictures without a curve.
  return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) < qRed(colors::clBtnFace);
}

// Compared character for character with the text the paint reports, so a change of wording in the
// error class breaks the tables below.
constexpr char InvalidOp[] = "Invalid floating point operation";
constexpr char DivByZero[] = "Floating point division by zero";

using paint_fixture::Fields;
using paint_fixture::Overrides;
using paint_fixture::Unit;

// Finite and Profile split the four views along two independent lines: whether h is read, and
// whether the abscissa is the coordinate or the time.
bool Finite(View kind) { return kind == View::ProfileFiniteH || kind == View::HistoryFiniteH; }
bool Profile(View kind) { return kind == View::ProfileInfiniteH || kind == View::ProfileFiniteH; }

using paint_fixture::Blank;
using paint_fixture::FrameOnly;
using paint_fixture::Paint;
using paint_fixture::Painted;
using paint_fixture::WindowFont;

// The points of a plot, each term summed on its own by the engine, and the
// error that stops them, if any.
struct Reference {
  // Window coordinates in 64 bits, since a point may lie far outside the picture and is filtered
  // only when it is drawn.
  std::vector<std::pair<std::int64_t, std::int64_t>> points;
  // When set, points still holds everything computed before the failure, which is what the paint
  // is expected to have left on the picture.
  std::optional<std::string> error;
};

// Computes all the pairs first, then sums 1000 terms for each point and scales the result to a
// pixel. The fields are parsed outside the try block, so this is meant for texts that convert;
// only errors of the computation end up in the result.
Reference ReferencePoints(View kind, const Fields& f) {
  const auto real = [&f](Control c) { return number_text::ParseReal(f.texts.at(c)); };
  const double L = real(Control::Edit1), b = real(Control::Edit3), D = real(Control::Edit4),
               A0 = real(Control::Edit5), tField = real(Control::Edit7);
  // Edit2 is parsed only for the finite-h views, so its text cannot matter to the others; the 0 is
  // never used in a sum.
  const double h = Finite(kind) ? real(Control::Edit2) : 0;
  double xField = Profile(kind) ? 0 : real(Control::Edit6);
  // The comparison is strict, as in the paint: with L = 1 an x of 1.5 becomes 1, while x = 1 is
  // left alone.
  if (kind == View::HistoryInfiniteH && xField > L) xField = L;

  Reference ref;
  // A flag left pending by earlier work must not be charged to this computation.
  fpu::ClearFloatErrors();
  try {
    // The pairs do not depend on the point, so they are formed once. An error here, as with L = 0,
    // leaves the list of points empty.
    std::vector<std::pair<double, double>> pairs;
    for (std::int32_t K = 1; K <= 1000; ++K) {
      if (Finite(kind)) {
        const double W = engine::FindEigenvalue(K, L, h, 1e-10L);
        pairs.emplace_back(W, engine::CoefficientGeneral(W, L));
      } else {
        pairs.emplace_back(engine::EigenvalueInfiniteH(K, L), engine::CoefficientInfiniteH(K));
      }
    }
    // The curve is 500 pixels wide, so a finite-h curve has one point for each column from 40 to
    // 540, and an infinite-h curve has points half a pixel apart.
    const int count = Finite(kind) ? 500 : 1000;
    const double extent = Profile(kind) ? L : tField;
    for (int i = 0; i <= count; ++i) {
      // Converting i first keeps the product and the quotient in ext; the result is then rounded
      // to double once.
      const double u = fpu::Store(ext(i) * extent / count);
      const double x = Profile(kind) ? u : xField;
      const double t = Profile(kind) ? tField : u;
      const double base = fpu::Store(fpu::Exp(-ext(b) * t) * A0);
      const bool fromBase = kind == View::ProfileFiniteH;
      // The order of the sum decides its last bits. The finite-h profile starts from the rounded
      // exponential and adds the terms to it; the other three views sum the terms from zero and
      // add the exponential last, without rounding it separately first.
      double s = fromBase ? base : 0.0;
      // Every partial sum is rounded back to double before the next term is added, so the loop
      // cannot be reordered or split without changing results.
      for (const auto& [W, a] : pairs)
        s = fpu::Store(ext(s) + literal::ConcentrationTerm(W, a, x, t, b, D, A0));
      const double n = fromBase ? s : fpu::Store(fpu::Exp(-ext(b) * t) * A0 + s);
      // Maps the curve onto the 500 by 500 square whose lower left corner is (40, 520). For
      // example u/extent = 0.5 and n/A0 = 0.25 give 40 + 250 = 290 and 520 - 125 = 395. A zero
      // extent or a zero A0 makes the quotient 0/0.
      const std::int64_t px = 40 + fpu::Round(ext(u) / extent * 500);
      const std::int64_t py = 520 - fpu::Round(ext(n) / A0 * 500);
      // Reached only when both coordinates were computed, so the point that fails is not in the
      // list.
      ref.points.emplace_back(px, py);
    }
  } catch (const fpu::FloatError& e) {
    ref.error = e.what();
  }
  // The paint that usually follows must start without flags from here.
  fpu::ClearFloatErrors();
  return ref;
}

// Builds the expected picture: the bare frame with one black pixel for each point. Points outside
// the window are skipped, and the bounds are tested on the 64-bit values before they are narrowed
// to int.
QImage FrameWith(View kind, const fields::FieldSet& f, const Reference& ref) {
  QImage image = FrameOnly(kind, f);
  for (const auto& [x, y] : ref.points)
    if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
      image.setPixel(int(x), int(y), colors::clBlack);
  return image;
}

// The pixels where two images differ.
QSet<QPoint> Changed(const QImage& a, const QImage& b) {
  // The scan uses the size of the first image, so both images must have the same size.
  QSet<QPoint> changed;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) changed.insert(QPoint(x, y));
  return changed;
}

// Both ends are included: Row(20, 40, 540) holds 501 points.
QSet<QPoint> Row(int y, int x0, int x1) {
  QSet<QPoint> row;
  for (int x = x0; x <= x1; ++x) row.insert(QPoint(x, y));
  return row;
}

// Text for a failed check: the full count and at most eight positions. A QSet has no fixed order,
// so the positions named can differ between runs.
QString Describe(const QSet<QPoint>& points) {
  QStringList list;
  for (const QPoint& p : points) {
    list << QString("%1,%2").arg(p.x()).arg(p.y());
    if (list.size() == 8) break;
  }
  return QString("%1 pixels, e.g. %2").arg(points.size()).arg(list.join(" "));
}

}  // namespace

// Qt Test finds the private slots by name: a slot ending in _data fills the table for the slot
// without that ending, which then runs once for each row. Renaming one of a pair without the other
// breaks the link.
class PlotsTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before every test function and every data row, and cleanup runs after each, so a row that
  // sets the comma cannot influence the next one.
  void init();
  void cleanup();

  void Frame_data();
  void Frame();
  void Curves_data();
  void Curves();
  void FlatLineAlongTop_data();
  void FlatLineAlongTop();
  void LargeDecayAlongBottom_data();
  void LargeDecayAlongBottom();
  void BoundaryPoint();
  void HistoryStartsAtTop_data();
  void HistoryStartsAtTop();
  void ClampOfX_data();
  void ClampOfX();
  void Descriptions_data();
  void Descriptions();
  void Errors_data();
  void Errors();

  void WindowImageIsThePaint_data();
  void WindowImageIsThePaint();
  void ImageKeptForSameTexts();
  void FailureReportedOnce();
  void ClampedFailureReportedOnce();
  void ConversionFailureDrawsNothing();
};

void PlotsTest::init() {
  number_text::SetDecimalSeparator('.');
  fpu::ClearFloatErrors();
}

// A failed check returns from the test at once, so the reset belongs here and not at the end of
// the tests that change the separator.
void PlotsTest::cleanup() {
  number_text::SetDecimalSeparator('.');
  fpu::ClearFloatErrors();
}

void PlotsTest::Frame_data() {
  QTest::addColumn<View>("kind");
  QTest::addColumn<char>("separator");
  QTest::addColumn<double>("tEnd");
  QTest::addColumn<QStringList>("ticks");
  // Expected with a comma under either separator: the profile rows run once with the point and
  // once with the comma against this same list.
  const QStringList tenths{"0,1", "0,2", "0,3", "0,4", "0,5", "0,6", "0,7", "0,8", "0,9", "1"};
  // A profile's abscissa is x/L whatever t is; a history's ticks are the
  // times k·t/10, with a comma and no more digits than needed.
  QTest::newRow("profile, Times New Roman, point")
      << View::ProfileInfiniteH << '.' << 2.0 << tenths;
  QTest::newRow("profile, MS Sans Serif, comma") << View::ProfileFiniteH << ',' << 0.3 << tenths;
  QTest::newRow("history t = 1, comma") << View::HistoryInfiniteH << ',' << 1.0 << tenths;
  QTest::newRow("history t = 2, point")
      << View::HistoryInfiniteH << '.' << 2.0
      << QStringList{"0,2", "0,4", "0,6", "0,8", "1", "1,2", "1,4", "1,6", "1,8", "2"};
  QTest::newRow("history t = 0.3, comma")
      << View::HistoryFiniteH << ',' << 0.3
      << QStringList{"0,03", "0,06", "0,09", "0,12", "0,15", "0,18", "0,21", "0,24", "0,27", "0,3"};
  // Steps of 1e-6 are small enough for the general format to switch to an exponent, so these
  // labels are also wider than the usual ones.
  QTest::newRow("history t = 1e-5, point")
      << View::HistoryFiniteH << '.' << 1e-5 << QStringList{"1E-6", "2E-6", "3E-6", "4E-6", "5E-6",
                                                            "6E-6", "7E-6", "8E-6", "9E-6", "1E-5"};
}

// One picture checked pixel by pixel: its loops are the checks.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
void PlotsTest::Frame() {
  QFETCH(View, kind);
  QFETCH(char, separator);
  QFETCH(double, tEnd);
  QFETCH(QStringList, ticks);
  // Has to precede the drawing of the frame, because the rows check that the labels do not follow
  // this setting.
  number_text::SetDecimalSeparator(separator);
  const QImage image = FrameOnly(kind, tEnd);

  // Every red pixel is on a grid line or an axis; the lines stop short of
  // their end points, so the corner (540, 20) is left blank.
  const auto onVertical = [](int x, int y) {
    // The vertical lines stand at x = 40, 90, ..., 540 and run up from y = 520, ending at 21.
    return (x - 40) % 50 == 0 && x >= 40 && x <= 540 && y >= 21 && y <= 520;
  };
  const auto onHorizontal = [](int x, int y) {
    return (520 - y) % 50 == 0 && y >= 20 && y <= 520 && x >= 40 && x <= 539;
  };
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == colors::clRed)
        QVERIFY2(onVertical(x, y) || onHorizontal(x, y),
                 qPrintable(QString("red at %1,%2").arg(x).arg(y)));
  // The two conditions above already exclude this corner; the check states it on its own.
  QVERIFY(image.pixel(540, 20) != colors::clRed);

  // The solid axes: the left and bottom edges, every pixel.
  for (int k = 0; k < 500; ++k) {
    // With k up to 499 the bottom axis is checked for x = 40 to 539 and the left one for y = 520
    // down to 21.
    QVERIFY2(image.pixel(40 + k, 520) == colors::clRed, qPrintable(QString("bottom %1").arg(k)));
    QVERIFY2(image.pixel(40, 520 - k) == colors::clRed, qPrintable(QString("left %1").arg(k)));
  }
  // The dotted grid: red along the whole of each line, from its start, with gaps.
  for (int i = 1; i <= 10; ++i) {
    const int d = 50 * i;
    // redV and redH count the red pixels of a line, sinceV and sinceH the length of the gap being
    // crossed. The gap limit catches a line that breaks off, the red count one drawn solid.
    int redV = 0, redH = 0, sinceV = 0, sinceH = 0;
    for (int k = 0; k < 500; ++k) {
      const bool v = image.pixel(40 + d, 520 - k) == colors::clRed;
      const bool h = image.pixel(40 + k, 520 - d) == colors::clRed;
      redV += v;
      redH += h;
      sinceV = v ? 0 : sinceV + 1;
      sinceH = h ? 0 : sinceH + 1;
      // A gap of 2 * DotRun pixels or more counts as a break, wherever it lies along the line.
      QVERIFY2(sinceV < 2 * canvas::DotRun && sinceH < 2 * canvas::DotRun,
               qPrintable(QString("grid line %1 broken at %2").arg(i).arg(k)));
    }
    // The first pixel of each line lies on an axis. For i = 10 these are (540, 520) and (40, 20),
    // which the axis loop does not reach.
    QVERIFY(image.pixel(40 + d, 520) == colors::clRed);
    QVERIFY(image.pixel(40, 520 - d) == colors::clRed);
    // At least 51 of the 500 pixels must be gaps.
    QVERIFY2(redV < 450 && redH < 450, qPrintable(QString("grid line %1 is solid").arg(i)));
  }

  // Each text at its box, exactly as it looks drawn alone, and no ink
  // further out.
  const bool profile = Profile(kind);
  // Each entry is the top left corner of a text and the text itself. The title and the axis name
  // depend on the kind of plot, the rest on the ticks.
  std::vector<std::pair<QPoint, std::string>> labels = {
      {{32, 524}, "0"},
      {{546, 511}, profile ? "x/L" : "t"},
      {{36, 0},
       profile ? "n(x/L) - зависимость концентрации от координаты x в долях A0"
               : "n(t) - зависимость концентрации от времени при заданном x"}};
  const QFontMetrics metrics(WindowFont(kind));
  // An abscissa label stays centred where 0,1 … 1 stand: a wider one moves
  // left by half its extra width.
  const auto width = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
  for (int i = 1; i <= 9; ++i) {
    const QString fixed = "0," + QString::number(i);
    // For i = 3 the usual label starts at 40 + 150 - 9 = 181. With t = 0.3 the tick is 0,09, wider
    // than 0,3, and starts half the difference further left. With t = 2 the fifth tick is 1,
    // narrower than 0,5, so the same formula moves it to the right.
    const int left = 40 + 50 * i - 9 - (width(ticks[i - 1]) - width(fixed)) / 2;
    labels.push_back({{left, 524}, ticks[i - 1].toStdString()});
    labels.push_back({{15, 520 - 50 * i - 8}, "0," + std::to_string(i)});
  }
  // The last one ends before the axis name.
  const int lastLeft = std::min(536 - (width(ticks[9]) - width("1")) / 2, 546 - width(ticks[9]));
  // Two limits apply to its left edge: centred where a plain 1 would start at 536, and ending no
  // later than 546, where the axis name begins. If a label were 30 pixels wide and the 1 were 6,
  // these would give 524 and 516, and 516 would be taken.
  labels.push_back({{lastLeft, 524}, ticks[9].toStdString()});
  // The tenth ordinate label follows the same height rule, 520 - 500 - 8 = 12, but starts 5 pixels
  // further right than the others, so the loop above stops at 9.
  labels.push_back({{20, 12}, "1"});

  // A copy from which each checked label is wiped; whatever ink remains at the end belongs to no
  // label.
  QImage boxes = image;
  for (const auto& [at, text] : labels) {
    QImage alone = Blank();
    {
      // The canvas lives in its own scope so that it is finished before the pixels are read.
      canvas::Canvas c(alone, WindowFont(kind));
      c.TextOut(at.x(), at.y(), text);
    }
    const QRect box(
        at, QSize(metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()));
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) {
        // The whole box must match, background included, so nothing else, such as a grid line or
        // another label, may reach into it.
        QVERIFY2(
            image.pixel(x, y) == alone.pixel(x, y),
            qPrintable(QString("'%1' at %2,%3").arg(QString::fromStdString(text)).arg(x).arg(y)));
        ink += Ink(alone.pixel(x, y));
      }
    // Two blank boxes would also match, so the text has to have left some ink.
    QVERIFY2(ink > 0, text.c_str());
    // A blended edge may reach one pixel past the cell.
    const QRect reach = box.adjusted(-1, -1, 1, 1).intersected(boxes.rect());
    // The margin was cut to the image, since the title starts at y = 0 and its margin would
    // otherwise include row -1.
    for (int y = reach.top(); y <= reach.bottom(); ++y)
      for (int x = reach.left(); x <= reach.right(); ++x) boxes.setPixel(x, y, colors::clBtnFace);
  }
  // The red lines are still in the copy, but Ink ignores them.
  for (int y = 0; y < boxes.height(); ++y)
    for (int x = 0; x < boxes.width(); ++x)
      QVERIFY2(!Ink(boxes.pixel(x, y)), qPrintable(QString("ink at %1,%2").arg(x).arg(y)));
}

// An empty error text means that the curve must succeed and give a description.
void PlotsTest::Curves_data() {
  QTest::addColumn<View>("kind");
  QTest::addColumn<Overrides>("overrides");
  QTest::addColumn<QString>("error");
  QTest::newRow("Form2 unit") << View::ProfileInfiniteH << Overrides{} << QString();
  QTest::newRow("Form2 L=2 b=0.5 D=0.3 A0=2 t=1.5") << View::ProfileInfiniteH
                                                    << Overrides{{Control::Edit1, "2"},
                                                                 {Control::Edit3, "0.5"},
                                                                 {Control::Edit4, "0.3"},
                                                                 {Control::Edit5, "2"},
                                                                 {Control::Edit7, "1.5"}}
                                                    << QString();
  QTest::newRow("Form3 x=0.5 t=2")
      << View::HistoryInfiniteH << Overrides{{Control::Edit7, "2"}} << QString();
  QTest::newRow("Form4 h=1") << View::ProfileFiniteH << Overrides{} << QString();
  QTest::newRow("Form4 h=10 b=2 t=0.3")
      << View::ProfileFiniteH
      << Overrides{{Control::Edit2, "10"}, {Control::Edit3, "2"}, {Control::Edit7, "0.3"}}
      << QString();
  QTest::newRow("Form5 h=1 x=0.5 t=2")
      << View::HistoryFiniteH << Overrides{{Control::Edit7, "2"}} << QString();
  QTest::newRow("Form5 x=3 outside the layer")
      << View::HistoryFiniteH << Overrides{{Control::Edit6, "3"}, {Control::Edit7, "0.5"}}
      << QString();
  // Points climb out of the window and are skipped, until one is too far
  // out to be a pixel at all.
  QTest::newRow("Form3 D=-1 t=7e-6, x=0")
      << View::HistoryInfiniteH
      << Overrides{{Control::Edit4, "-1"}, {Control::Edit6, "0"}, {Control::Edit7, "7e-6"}}
      << QString(InvalidOp);
}

// Every pixel as the frame and the independently computed points give it.
void PlotsTest::Curves() {
  QFETCH(View, kind);
  QFETCH(Overrides, overrides);
  QFETCH(QString, error);
  // Paint may rewrite Edit6 in these fields, so the reference is taken from them before the paint.
  Fields f = Unit(overrides);
  const Reference ref = ReferencePoints(kind, f);
  // The reference has to fail as the table says before the paint is held to the same text;
  // otherwise a wrong row could look like a fault of the paint.
  QCOMPARE(QString::fromStdString(ref.error.value_or("")), error);
  const Painted p = Paint(kind, f);
  QCOMPARE(QString::fromStdString(p.error.value_or("")), error);
  QCOMPARE(p.description.has_value(), error.isEmpty());
  // On a failure the reference holds the points before it, so this also checks that the paint
  // keeps those points and adds no others.
  const QSet<QPoint> wrong = Changed(p.image, FrameWith(kind, f, ref));
  QVERIFY2(wrong.isEmpty(), qPrintable(Describe(wrong)));
  // Guards the failing row itself: more than ten points must be visible and at least one must have
  // left the 800 by 550 window before the error. Without that the row would no longer test the
  // skipping of points.
  if (!error.isEmpty()) {
    int inside = 0;
    for (const auto& [x, y] : ref.points) inside += x >= 0 && y >= 0 && x < 800 && y < 550;
    QVERIFY(inside > 10);
    QVERIFY(inside < int(ref.points.size()));
  }
}

// In each row n stays equal to A0, either because no time has passed or because the boundary value
// does not decay. Every point then has y = 520 - 500 = 20.
void PlotsTest::FlatLineAlongTop_data() {
  QTest::addColumn<View>("kind");
  QTest::addColumn<Overrides>("overrides");
  QTest::newRow("Form2 t=0") << View::ProfileInfiniteH << Overrides{{Control::Edit7, "0"}};
  QTest::newRow("Form4 t=0") << View::ProfileFiniteH << Overrides{{Control::Edit7, "0"}};
  QTest::newRow("Form2 b=0") << View::ProfileInfiniteH
                             << Overrides{{Control::Edit3, "0"}, {Control::Edit7, "3"}};
  QTest::newRow("Form4 b=0") << View::ProfileFiniteH
                             << Overrides{{Control::Edit3, "0"}, {Control::Edit7, "3"}};
  QTest::newRow("Form3 b=0") << View::HistoryInfiniteH
                             << Overrides{{Control::Edit3, "0"}, {Control::Edit7, "3"}};
  QTest::newRow("Form5 b=0") << View::HistoryFiniteH
                             << Overrides{{Control::Edit3, "0"}, {Control::Edit7, "3"}};
}

void PlotsTest::FlatLineAlongTop() {
  QFETCH(View, kind);
  QFETCH(Overrides, overrides);
  Fields f = Unit(overrides);
  const Painted p = Paint(kind, f);
  QVERIFY(p.description);
  const QSet<QPoint> changed = Changed(p.image, FrameOnly(kind, f));
  // Equality of the sets demands all 501 columns from 40 to 540 and no pixel elsewhere.
  QVERIFY2(changed == Row(20, 40, 540), qPrintable(Describe(changed)));
  // The set tells only that a pixel differs from the frame, so the colour needs its own check.
  for (const QPoint& pt : changed) QCOMPARE(p.image.pixel(pt), colors::clBlack);
}

void PlotsTest::LargeDecayAlongBottom_data() {
  QTest::addColumn<View>("kind");
  QTest::newRow("Form2") << View::ProfileInfiniteH;
  QTest::newRow("Form4") << View::ProfileFiniteH;
}

// A point falls on the bottom row when n/A0 is below about 0.001, half a pixel of 500. At t = 50
// with b = 1 the boundary value is exp(-50), around 2e-22, far under that.
void PlotsTest::LargeDecayAlongBottom() {
  QFETCH(View, kind);
  Fields f = Unit({{Control::Edit7, "50"}});
  const Painted p = Paint(kind, f);
  QVERIFY(p.description);
  const QSet<QPoint> changed = Changed(p.image, FrameOnly(kind, f));
  QVERIFY2(changed == Row(520, 40, 540), qPrintable(Describe(changed)));
}

// At x/L = 1 the infinite-h profile shows the prescribed boundary value; the
// finite-h one lies above it.
void PlotsTest::BoundaryPoint() {
  Fields f = Unit({{Control::Edit7, "0.4"}});
  // exp(-0.4) is about 0.6703, times 500 gives 335.16, rounded to 335, so the expected row is 185.
  // This relies on b being 1 in the unit fields.
  const int boundaryY = 520 - int(fpu::Round(500 * fpu::Exp(-0.4L)));
  const Painted infinite = Paint(View::ProfileInfiniteH, f);
  QCOMPARE(infinite.image.pixel(540, boundaryY), colors::clBlack);
  const Painted finite = Paint(View::ProfileFiniteH, f);
  const QImage frame = FrameOnly(View::ProfileFiniteH, f);
  QList<int> column;
  for (int y = 0; y < 550; ++y)
    if (finite.image.pixel(540, y) != frame.pixel(540, y)) column << y;
  // The finite-h curve has one point for each column, so exactly one pixel may differ here.
  QCOMPARE(column.size(), 1);
  // Smaller y means larger n: the point has to lie above row 175, more than 0.02 of A0 over the
  // boundary value.
  QVERIFY2(column.front() < boundaryY - 10, qPrintable(QString::number(column.front())));
}

void PlotsTest::HistoryStartsAtTop_data() {
  QTest::addColumn<View>("kind");
  QTest::addColumn<QString>("x");
  QTest::newRow("Form3 x=0") << View::HistoryInfiniteH << "0";
  QTest::newRow("Form3 x=0.9") << View::HistoryInfiniteH << "0.9";
  QTest::newRow("Form5 x=0.2") << View::HistoryFiniteH << "0.2";
  QTest::newRow("Form5 x=4") << View::HistoryFiniteH << "4";
}

// At t = 0 the concentration is A0 for every x, inside the layer or not, which is the pixel (40,
// 20).
void PlotsTest::HistoryStartsAtTop() {
  QFETCH(View, kind);
  QFETCH(QString, x);
  Fields f = Unit({{Control::Edit6, x.toStdString()}, {Control::Edit7, "3"}});
  const Painted p = Paint(kind, f);
  QVERIFY(p.description);
  QCOMPARE(p.image.pixel(40, 20), colors::clBlack);
  // The curve falls from there: nothing else in the first column.
  const QImage frame = FrameOnly(kind, f);
  for (int y = 21; y < 550; ++y) QCOMPARE(p.image.pixel(40, y), frame.pixel(40, y));
}

// edit6After is the text expected in the field after the paint, curveAsX the x whose reference
// curve must be on the picture. The row with 1.0 shows that x equal to L is not rewritten, since a
// rewrite would leave 1.
void PlotsTest::ClampOfX_data() {
  QTest::addColumn<View>("kind");
  QTest::addColumn<QString>("x");
  QTest::addColumn<QString>("edit6After");
  QTest::addColumn<QString>("curveAsX");
  QTest::newRow("Form3 x > L") << View::HistoryInfiniteH << "1.5"
                               << "1"
                               << "1";
  QTest::newRow("Form3 x = L typed 1.0") << View::HistoryInfiniteH << "1.0"
                                         << "1.0"
                                         << "1";
  QTest::newRow("Form5 x > L") << View::HistoryFiniteH << "1.5"
                               << "1.5"
                               << "1.5";
}

// Form3 clamps x to L and rewrites Edit6 with it; Form5 uses x as typed.
void PlotsTest::ClampOfX() {
  QFETCH(View, kind);
  QFETCH(QString, x);
  QFETCH(QString, edit6After);
  QFETCH(QString, curveAsX);
  Fields f = Unit({{Control::Edit6, x.toStdString()}, {Control::Edit7, "1"}});
  const Painted p = Paint(kind, f);
  QVERIFY(p.description);
  QCOMPARE(QString::fromStdString(f.texts.at(Control::Edit6)), edit6After);
  // Counts the writes to the fields: one when the text was replaced, none otherwise.
  QCOMPARE(int(f.written.size()), x == edit6After ? 0 : 1);
  Fields as = Unit({{Control::Edit6, curveAsX.toStdString()}, {Control::Edit7, "1"}});
  // The curve comes from the separate fields holding the effective x, so the check does not depend
  // on the clamp inside ReferencePoints.
  const QSet<QPoint> wrong = Changed(p.image, FrameWith(kind, f, ReferencePoints(kind, as)));
  QVERIFY2(wrong.isEmpty(), qPrintable(Describe(wrong)));
  // Makes sure that x = 1 and x = 1.5 give different pictures for Form5; if they were equal, the
  // comparison above could not tell a clamped x from a typed one.
  if (kind == View::HistoryFiniteH) {
    Fields inside = Unit({{Control::Edit6, "1"}, {Control::Edit7, "1"}});
    QVERIFY(Paint(kind, inside).image != p.image);
  }
}

// Lines end in a carriage return, and trailing spaces count: the last line of Form5 ends in a
// space and that of Form3 does not. Only Form3 lists x, and only the finite-h texts list h.
void PlotsTest::Descriptions_data() {
  const std::string header =
      "Эта программа находит\r"
      "решение n(x,t)\r"
      "уравнения   dn/dt=D*d2n/dx2\r"
      "при трёх условиях:\r"
      "n(x,0)=A0\r"
      "dn/dx(0,t)=0\r";
  const std::string tail =
      "D - коэффициент диффузии\r"
      "t - пройденное время\r"
      "L - толщина слоя\r"
      "x - расстояние до непроницаемой\r"
      "границы\r"
      "Введённые данные:\r";
  QTest::addColumn<View>("kind");
  QTest::addColumn<QString>("expected");
  QTest::newRow("Form2") << View::ProfileInfiniteH
                         << QString::fromStdString(
                                "При x=L   n(L,t)=A0*exp(-b*t)\r" + header +
                                "n(L,t)=A0*exp(-b*t)   ,  где\r" + tail +
                                "D=0.3\rb=0.5\rL=2\rt=1.5\r\rПостроен график n = n(x/L) \r"
                                "для момента времени \rt=1.5");
  QTest::newRow("Form3") << View::HistoryInfiniteH
                         << QString::fromStdString(
                                "При x=L   n(L,t)=A0*exp(-b*t)\r" + header +
                                "n(L,t)=A0*exp(-b*t)   ,  где\r" + tail +
                                "D=0.3\rb=0.5\rL=2\rx=0.5\rt=1.5\r\rПостроен график n = n(t)");
  QTest::newRow("Form4") << View::ProfileFiniteH
                         << QString::fromStdString(
                                "При x=L   n(L,t)>A0*exp(-b*t)\r" + header +
                                "dn/dx(L,t)=h*(A0*exp(-b*t)-n(L,t))\r" + tail +
                                "D=0.3\rb=0.5\rL=2\rt=1.5\rh=4\r\rПостроен график n = n(x/L) \r"
                                "для момента времени \rt=1.5");
  QTest::newRow("Form5") << View::HistoryFiniteH
                         << QString::fromStdString(
                                "При x=L   n(L,t)>A0*exp(-b*t)\r" + header +
                                "dn/dx(L,t)=h*(A0*exp(-b*t)-n(L,t)), где\r" + tail +
                                "D=0.3\rb=0.5\rL=2\rt=1.5\rh=4\r\rПостроен график n = n(t) ");
}

// The values are those converted, written back in the general format.
void PlotsTest::Descriptions() {
  QFETCH(View, kind);
  QFETCH(QString, expected);
  // Several texts are typed in an unusual form, such as 2.0, .5 and 0.30, and must come back as 2,
  // 0.5 and 0.3. Copying the field text into the description would fail here.
  Fields f = Unit({{Control::Edit1, "2.0"},
                   {Control::Edit2, "4"},
                   {Control::Edit3, ".5"},
                   {Control::Edit4, "0.30"},
                   {Control::Edit5, "1"},
                   {Control::Edit6, "0.50"},
                   {Control::Edit7, "1.5"}});
  const Painted p = Paint(kind, f);
  QVERIFY(p.description);
  QCOMPARE(QString::fromStdString(*p.description), expected);
}

// Rows with two bad fields fix the order of conversion, because only the first failure is
// reported: L before h, h before b, A0 before x, x before t.
void PlotsTest::Errors_data() {
  QTest::addColumn<View>("kind");
  QTest::addColumn<Overrides>("overrides");
  QTest::addColumn<QString>("message");
  // Tells whether the frame is expected on the picture: false for a text that does not convert,
  // true for an error of the curve.
  QTest::addColumn<bool>("frame");
  const auto notFloat = [](const char* text) {
    return QString("'%1' is not a valid floating point value").arg(QString::fromUtf8(text));
  };
  // The separator is the point here, so a comma makes the text invalid.
  QTest::newRow("Form2 bad L") << View::ProfileInfiniteH << Overrides{{Control::Edit1, "1,5"}}
                               << notFloat("1,5") << false;
  QTest::newRow("Form2 bad b and t: b first")
      << View::ProfileInfiniteH << Overrides{{Control::Edit3, "b"}, {Control::Edit7, "t"}}
      << notFloat("b") << false;
  QTest::newRow("Form2 empty t") << View::ProfileInfiniteH << Overrides{{Control::Edit7, ""}}
                                 << notFloat("") << false;
  // Form2 reads neither Edit6 nor Edit8, so the paint succeeds; Errors then returns before it
  // looks at the frame column.
  QTest::newRow("Form2 bad x, N unused")
      << View::ProfileInfiniteH << Overrides{{Control::Edit6, "?"}, {Control::Edit8, "?"}}
      << QString() << true;
  QTest::newRow("Form3 bad x and t: x first")
      << View::HistoryInfiniteH << Overrides{{Control::Edit6, "x"}, {Control::Edit7, "t"}}
      << notFloat("x") << false;
  QTest::newRow("Form4 h infinite")
      << View::ProfileFiniteH << Overrides{{Control::Edit2, "бесконечности"}}
      << notFloat("бесконечности") << false;
  QTest::newRow("Form4 h empty") << View::ProfileFiniteH << Overrides{{Control::Edit2, ""}}
                                 << notFloat("") << false;
  QTest::newRow("Form4 bad L before h")
      << View::ProfileFiniteH << Overrides{{Control::Edit1, "L"}, {Control::Edit2, ""}}
      << notFloat("L") << false;
  QTest::newRow("Form4 bad h before b")
      << View::ProfileFiniteH << Overrides{{Control::Edit2, "h"}, {Control::Edit3, "b"}}
      << notFloat("h") << false;
  QTest::newRow("Form5 h infinite")
      << View::HistoryFiniteH << Overrides{{Control::Edit2, "бесконечности"}}
      << notFloat("бесконечности") << false;
  QTest::newRow("Form5 h empty") << View::HistoryFiniteH << Overrides{{Control::Edit2, ""}}
                                 << notFloat("") << false;
  QTest::newRow("Form5 bad A0 before x")
      << View::HistoryFiniteH << Overrides{{Control::Edit5, "a"}, {Control::Edit6, "x"}}
      << notFloat("a") << false;
  // The text is a well-formed number beyond the range of a double, so the message is the overflow
  // and not the one for a bad text. It is still a failure of conversion, hence no frame.
  QTest::newRow("Form2 L too large")
      << View::ProfileInfiniteH << Overrides{{Control::Edit1, "1e400"}}
      << QString("Floating point overflow") << false;

  QTest::newRow("Form4 h=0") << View::ProfileFiniteH << Overrides{{Control::Edit2, "0"}}
                             << QString(InvalidOp) << true;
  QTest::newRow("Form5 h=0") << View::HistoryFiniteH << Overrides{{Control::Edit2, "0"}}
                             << QString(InvalidOp) << true;
  // With A0 = 0 the scaling n/A0 is 0/0, an invalid operation and not a division by zero.
  QTest::newRow("Form2 A0=0") << View::ProfileInfiniteH << Overrides{{Control::Edit5, "0"}}
                              << QString(InvalidOp) << true;
  QTest::newRow("Form3 A0=0") << View::HistoryInfiniteH << Overrides{{Control::Edit5, "0"}}
                              << QString(InvalidOp) << true;
  QTest::newRow("Form4 A0=0") << View::ProfileFiniteH << Overrides{{Control::Edit5, "0"}}
                              << QString(InvalidOp) << true;
  QTest::newRow("Form5 A0=0") << View::HistoryFiniteH << Overrides{{Control::Edit5, "0"}}
                              << QString(InvalidOp) << true;
  // The message shows which stage fails first: scaling the first point of a profile by L = 0 would
  // be 0/0, an invalid operation, but the error has to come earlier, from the terms.
  QTest::newRow("Form2 L=0") << View::ProfileInfiniteH << Overrides{{Control::Edit1, "0"}}
                             << QString(DivByZero) << true;
  // x is set to 0 as well, because any x above L = 0 would be clamped and written to Edit6, and
  // Errors requires that nothing is written.
  QTest::newRow("Form3 L=0") << View::HistoryInfiniteH
                             << Overrides{{Control::Edit1, "0"}, {Control::Edit6, "0"}}
                             << QString(DivByZero) << true;
  QTest::newRow("Form4 L=0") << View::ProfileFiniteH << Overrides{{Control::Edit1, "0"}}
                             << QString(DivByZero) << true;
  QTest::newRow("Form5 L=0") << View::HistoryFiniteH << Overrides{{Control::Edit1, "0"}}
                             << QString(DivByZero) << true;
  // The time is the abscissa of a history, so an end time of 0 makes the position of the first
  // point 0/0.
  QTest::newRow("Form3 t=0") << View::HistoryInfiniteH << Overrides{{Control::Edit7, "0"}}
                             << QString(InvalidOp) << true;
  QTest::newRow("Form5 t=0") << View::HistoryFiniteH << Overrides{{Control::Edit7, "0"}}
                             << QString(InvalidOp) << true;
}

// A field that does not convert draws nothing; an error of the curve leaves
// the frame and no point. Neither gives a description.
void PlotsTest::Errors() {
  QFETCH(View, kind);
  QFETCH(Overrides, overrides);
  QFETCH(QString, message);
  QFETCH(bool, frame);
  Fields f = Unit(overrides);
  const Painted p = Paint(kind, f);
  QCOMPARE(QString::fromStdString(p.error.value_or("")), message);
  QCOMPARE(p.description.has_value(), message.isEmpty());
  // A row that succeeds has a curve on its picture, so the comparison below does not apply to it.
  if (message.isEmpty()) return;
  const QSet<QPoint> wrong = Changed(p.image, frame ? FrameOnly(kind, f) : Blank());
  QVERIFY2(wrong.isEmpty(), qPrintable(Describe(wrong)));
  QVERIFY(f.written.empty());
}

// A window draws its frame once and copies it at every paint: the picture
// is the paint's all the same, in each window's font, also when the curve
// fails after the frame or a field before it.
void PlotsTest::WindowImageIsThePaint_data() {
  QTest::addColumn<View>("kind");
  QTest::addColumn<Overrides>("overrides");
  const std::pair<const char*, View> kinds[] = {{"Form2", View::ProfileInfiniteH},
                                                {"Form3", View::HistoryInfiniteH},
                                                {"Form4", View::ProfileFiniteH},
                                                {"Form5", View::HistoryFiniteH}};
  for (const auto& [name, kind] : kinds) {
    QTest::addRow("%s", name) << kind << Overrides{};
    QTest::addRow("%s, A0 = 0", name) << kind << Overrides{{Control::Edit5, "0"}};
    QTest::addRow("%s, L not a number", name) << kind << Overrides{{Control::Edit1, "?"}};
  }
}

void PlotsTest::WindowImageIsThePaint() {
  QFETCH(View, kind);
  QFETCH(Overrides, overrides);
  // The same object paints all four times, so an image or frame kept from an earlier time would
  // show up as a difference.
  plots::StillPicture plot(kind, WindowFont(kind));
  // A history's frame is drawn anew for a new end time, and again for the old one.
  for (const char* t : {"0.1", "2", "0.3", "0.1"}) {
    Overrides with = overrides;
    // emplace does not replace an existing entry, so a row that set Edit7 itself would keep its
    // own time; no row does.
    with.emplace(Control::Edit7, t);
    Fields f = Unit(with);
    plot.Paint(f);
    // A fresh set of fields, so that the direct paint starts from the same texts even if the first
    // paint rewrote one.
    Fields again = Unit(with);
    const QSet<QPoint> wrong = Changed(plot.Image(), Paint(kind, again).image);
    QVERIFY2(wrong.isEmpty(), qPrintable(QString("t = %1: ").arg(t) + Describe(wrong)));
  }
}

void PlotsTest::ImageKeptForSameTexts() {
  Fields f = Unit();
  plots::StillPicture plot(View::ProfileInfiniteH, WindowFont(View::ProfileInfiniteH));
  const plots::PaintOutcome first = plot.Paint(f);
  QVERIFY(first.succeeded);
  QVERIFY(!first.report);
  const QImage drawn = plot.Image();
  QVERIFY(drawn == Paint(View::ProfileInfiniteH, f).image);

  // A mark the paint would wipe out shows whether it ran again.
  const_cast<QImage&>(plot.Image()).setPixel(700, 500, colors::clRed);
  // Same texts and separator as before: the result must be a success with the same description,
  // and the mark must survive, which shows that the kept image was not redrawn.
  const plots::PaintOutcome kept = plot.Paint(f);
  QVERIFY(kept.succeeded);
  QCOMPARE(kept.description, first.description);
  QCOMPARE(plot.Image().pixel(700, 500), colors::clRed);

  // Fields it does not read change nothing; one it reads, or the separator, does.
  f.texts[Control::Edit6] = "0.7";
  f.texts[Control::Edit8] = "5";
  plot.Paint(f);
  QCOMPARE(plot.Image().pixel(700, 500), colors::clRed);
  // The texts are unchanged, but with a comma as separator they no longer all convert. The
  // separator therefore has to be part of what decides on a new paint, and the failure leaves the
  // blank background where the mark was.
  number_text::SetDecimalSeparator(',');
  const plots::PaintOutcome comma = plot.Paint(f);
  QVERIFY(!comma.succeeded);
  QCOMPARE(plot.Image().pixel(700, 500), colors::clBtnFace);
  number_text::SetDecimalSeparator('.');
  f.texts[Control::Edit7] = "0.2";
  const plots::PaintOutcome changed = plot.Paint(f);
  QVERIFY(changed.succeeded);
  // The time is written in the description, so the old one must not be returned for the new text.
  QVERIFY(changed.description != first.description);
  QVERIFY(plot.Image() == Paint(View::ProfileInfiniteH, f).image);
}

// The error is reported by the first paint that fails with it; the same
// error for the same texts is not reported again until the texts change or
// a paint succeeds.
void PlotsTest::FailureReportedOnce() {
  Fields f = Unit({{Control::Edit5, "0"}});
  plots::StillPicture plot(View::ProfileFiniteH, WindowFont(View::ProfileFiniteH));
  // What the shell is told: the error to report, or the description.
  const auto paint = [&] {
    const plots::PaintOutcome o = plot.Paint(f);
    if (o.succeeded) return QString("succeeded: ") + (o.error.empty() ? "" : "error set");
    // Flattens the whole outcome into one string, so that a description left over from an earlier
    // success also makes the comparison fail.
    return QString::fromStdString(o.error) + (o.report ? ", reported" : ", quiet") +
           (o.description.empty() ? "" : ", description set");
  };
  const QString failedReported = QString(InvalidOp) + ", reported";
  const QString failedQuiet = QString(InvalidOp) + ", quiet";
  const QString succeeded = "succeeded: ";

  QCOMPARE(paint(), failedReported);
  QVERIFY(plot.Image() == FrameOnly(View::ProfileFiniteH, f));
  QCOMPARE(paint(), failedQuiet);
  QCOMPARE(paint(), failedQuiet);
  QVERIFY(plot.Image() == FrameOnly(View::ProfileFiniteH, f));
  // The message stays the same, but the texts have changed, and that alone makes it worth
  // reporting again.
  f.texts[Control::Edit7] = "0.2";
  QCOMPARE(paint(), failedReported);
  QCOMPARE(paint(), failedQuiet);
  f.texts[Control::Edit7] = "0.1";
  QCOMPARE(paint(), failedReported);
  f.texts[Control::Edit5] = "1";
  QCOMPARE(paint(), succeeded);
  QCOMPARE(paint(), succeeded);
  // These are the same texts as in the last failure, with A0 = 0 and t = 0.1. It is reported again
  // only because a paint succeeded in between.
  f.texts[Control::Edit5] = "0";
  QCOMPARE(paint(), failedReported);
  QCOMPARE(paint(), failedQuiet);
}

// Form3 rewrites Edit6 before it fails; the paint that then reads the
// rewritten text fails the same way and stays quiet.
void PlotsTest::ClampedFailureReportedOnce() {
  Fields f = Unit({{Control::Edit5, "0"}, {Control::Edit6, "2.5"}});
  plots::StillPicture plot(View::HistoryInfiniteH, WindowFont(View::HistoryInfiniteH));
  const plots::PaintOutcome first = plot.Paint(f);
  QVERIFY(!first.succeeded);
  QVERIFY(first.report);
  // The clamp is done, and Edit6 rewritten from 2.5 to 1, although the curve then fails. The texts
  // of the next paint thus differ from those the first one was given.
  QCOMPARE(f.texts.at(Control::Edit6), std::string("1"));
  QVERIFY(plot.Image() == FrameOnly(View::HistoryInfiniteH, f));
  for (int again = 0; again < 2; ++again) {
    const plots::PaintOutcome o = plot.Paint(f);
    QVERIFY(!o.succeeded);
    QVERIFY(!o.report);
    QCOMPARE(o.error, first.error);
  }
  // The rewritten x equals L, and the clamp acts only above L, so the later paints write nothing.
  QCOMPARE(int(f.written.size()), 1);
}

// After "h>" an open finite-h window fails on the text of Edit2 and shows
// nothing of its earlier picture; after "Ввести h" it fails on the empty text.
void PlotsTest::ConversionFailureDrawsNothing() {
  Fields f = Unit();
  plots::StillPicture plot(View::HistoryFiniteH, WindowFont(View::HistoryFiniteH));
  // A successful paint comes first so that there is an earlier picture to lose.
  QVERIFY(plot.Paint(f).succeeded);
  QVERIFY(plot.Image() != Blank());

  f.texts[Control::Edit2] = "бесконечности";
  const plots::PaintOutcome infinite = plot.Paint(f);
  QVERIFY(!infinite.succeeded);
  QVERIFY(infinite.report);
  QCOMPARE(infinite.error, std::string("'бесконечности' is not a valid floating point value"));
  QVERIFY(plot.Image() == Blank());
  // The second paint with the same bad text stays quiet, as for an error of the curve.
  QVERIFY(!plot.Paint(f).report);

  // The empty text also fails to convert, but it is a different text with a different message, so
  // it is reported anew.
  f.texts[Control::Edit2] = "";
  const plots::PaintOutcome empty = plot.Paint(f);
  QVERIFY(empty.report);
  QCOMPARE(empty.error, std::string("'' is not a valid floating point value"));
  QVERIFY(plot.Image() == Blank());
}

// The generated main creates the application object before any test runs; the fonts and text
// drawing used above depend on it. The class is defined in a source file, so the output of moc has
// to be included after it.
QTEST_MAIN(PlotsTest)
#include "plots_test.moc"
