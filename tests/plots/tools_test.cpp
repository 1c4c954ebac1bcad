// The study tools of the plot windows without the windows: the frames of a
// play against the still paints of their values, kept curves and their
// legend on the picture, and the value read off a curve against the
// literal series.

#include <QImage>
#include <QtTest>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fields/field_set.h"
#include "literal/literal_plots.h"
#include "platform/colors/colors.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "plots/kept_curves.h"
#include "plots/play_frames.h"
#include "plots/plot_data.h"
#include "plots/plot_paint.h"
#include "plots/plot_picture.h"
#include "plots/plot_play.h"
#include "plots/shown_picture.h"
#include "plots/still_picture.h"
#include "tests/plots/paint_fixture.h"

using fields::Control;
using fields::View;
using paint_fixture::Fields;
using paint_fixture::LiteralInputs;
using paint_fixture::LiteralOf;
using paint_fixture::Overrides;
using paint_fixture::Unit;
using paint_fixture::WindowFont;

Q_DECLARE_METATYPE(View)

namespace {

std::uint64_t Bits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The field a play of `kind` runs.
Control Played(View kind) { return fields::IsProfile(kind) ? Control::Edit7 : Control::Edit6; }

// The still paint of the fields with the played one set to `value`, as a
// text that reads back to it.
struct Still {
  plots::PaintOutcome outcome;
  QImage image;
  std::vector<plots::PlottedPoint> points;
};
Still StillPaint(View kind, Fields f, double value) {
  f.texts[Played(kind)] = number_text::FormatRoundTrip(value);
  plots::StillPicture plot(kind, WindowFont(kind));
  const plots::PaintOutcome outcome = plot.Paint(f);
  return {outcome, plot.Image().copy(), plot.Curve().points};
}

// The same stored u and n at every point, beyond what the pixels show.
bool SamePoints(const std::vector<plots::PlottedPoint>& got,
                const std::vector<plots::PlottedPoint>& expected) {
  if (got.size() != expected.size()) return false;
  for (std::size_t i = 0; i < got.size(); ++i)
    if (Bits(got[i].u) != Bits(expected[i].u) || Bits(got[i].n) != Bits(expected[i].n))
      return false;
  return true;
}

// The legend: what the picture adds to the live one beyond the kept
// curves' own pixels.
QRect LegendBox(const QImage& picture, const QImage& live,
                const std::set<std::pair<std::int64_t, std::int64_t>>& kept) {
  QRect box;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) != live.pixel(x, y) && !kept.count({x, y}))
        box = box.united(QRect(x, y, 1, 1));
  return box;
}

}  // namespace

class ToolsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    number_text::SetDecimalSeparator('.');
    fpu::ClearFloatErrors();
  }
  void cleanup() { number_text::SetDecimalSeparator('.'); }

  void FramesAreStillPaints_data();
  void FramesAreStillPaints();
  void FrameErrorIsTheStillPaintsError();
  void KeptCurvesUnderTheLiveOne();
  void LegendNamesWhatDiffers();
  void ReadingIsTheSeriesAtTheAbscissa_data();
  void ReadingIsTheSeriesAtTheAbscissa();
  void NextFrameIsDueFromTheStartOfThisOne_data();
  void NextFrameIsDueFromTheStartOfThisOne();
  void PlayKeepsTheDisplaysRate_data();
  void PlayKeepsTheDisplaysRate();
  void PartialSumIsTheLiteralSumOfKTerms_data();
  void PartialSumIsTheLiteralSumOfKTerms();
  void TermsFromTheFieldAreTheLiteralSumOfNTerms_data();
  void TermsFromTheFieldAreTheLiteralSumOfNTerms();
  void TermsFromTheFieldHaveABound();
  void PartialSumOnThePictureAndInTheData();
};

void ToolsTest::FramesAreStillPaints_data() {
  QTest::addColumn<View>("kind");
  QTest::addColumn<Overrides>("overrides");
  QTest::addColumn<double>("fraction");
  const std::pair<const char*, View> kinds[] = {{"Form2", View::ProfileInfiniteH},
                                                {"Form3", View::HistoryInfiniteH},
                                                {"Form4", View::ProfileFiniteH},
                                                {"Form5", View::HistoryFiniteH}};
  for (const auto& [name, kind] : kinds) {
    for (const double fraction : {0.0, 0.37, 1.0})
      QTest::addRow("%s at %g", name, fraction) << kind << Overrides{} << fraction;
  }
  // Larger values where more terms and more exponentials count; x beyond L.
  QTest::newRow("Form2 t=2 b=0.3")
      << View::ProfileInfiniteH << Overrides{{Control::Edit7, "2"}, {Control::Edit3, "0.3"}}
      << 0.61;
  QTest::newRow("Form3 x=2.5, clamped")
      << View::HistoryInfiniteH << Overrides{{Control::Edit6, "2.5"}} << 0.5;
  QTest::newRow("Form5 x=1.6 h=20")
      << View::HistoryFiniteH << Overrides{{Control::Edit6, "1.6"}, {Control::Edit2, "20"}} << 0.83;
}

// A frame is the still paint of its value, pixel for pixel, with the same
// description (and, in Form5, the value added).
void ToolsTest::FramesAreStillPaints() {
  QFETCH(View, kind);
  QFETCH(Overrides, overrides);
  QFETCH(double, fraction);
  Fields f = Unit(overrides);
  plots::StillPicture plot(kind, WindowFont(kind));
  plots::PlayFrames frames(kind, WindowFont(kind));
  QVERIFY(plot.Paint(f).succeeded);
  const QImage before = plot.Image().copy();
  const plots::PlotPlay play(kind, plot.Curve().inputs);
  const double value = play.ValueAt(fraction);
  if (fraction == 1.0) QCOMPARE(Bits(value), Bits(play.Target()));

  const plots::PaintOutcome frame = frames.Paint(play, value, plot);
  QVERIFY2(frame.succeeded, frame.error.c_str());
  QVERIFY(frames.Showing());
  const Still still = StillPaint(kind, f, value);
  QVERIFY(still.outcome.succeeded);
  QVERIFY(frames.Image() == still.image);
  QVERIFY(SamePoints(frames.Curve().points, still.points));
  std::string expected = still.outcome.description;
  if (kind == View::HistoryFiniteH) expected += "\rx=" + number_text::FormatReal(value);
  QCOMPARE(frame.description, expected);

  // The frames leave the still picture of the fields as it was.
  frames.End();
  QVERIFY(!frames.Showing());
  QVERIFY(plot.Image() == before);
  QVERIFY(plot.Image() == StillPaint(kind, f, play.Target()).image);
}

// A frame whose value meets an error draws what the still paint draws before
// it, and reports the same error, once.
void ToolsTest::FrameErrorIsTheStillPaintsError() {
  const struct {
    const char* name;
    View kind;
    Overrides overrides;
    double value;
  } cases[] = {
      // E_b = exp(20000) beyond the extended range: at the first point.
      {"Form2 E_b overflows",
       View::ProfileInfiniteH,
       {{Control::Edit3, "-20000"}, {Control::Edit7, "1e-5"}},
       1.0},
      // n/A0 beyond what a pixel can be, late in the curve.
      {"Form3 beyond a pixel",
       View::HistoryInfiniteH,
       {{Control::Edit3, "-500"}, {Control::Edit7, "0.1"}, {Control::Edit6, "0"}},
       1.0},
  };
  for (const auto& c : cases) {
    Fields f = Unit(c.overrides);
    plots::StillPicture plot(c.kind, WindowFont(c.kind));
    plots::PlayFrames frames(c.kind, WindowFont(c.kind));
    QVERIFY2(plot.Paint(f).succeeded, c.name);
    const plots::PlotPlay play(c.kind, plot.Curve().inputs);
    const plots::PaintOutcome frame = frames.Paint(play, c.value, plot);
    const Still still = StillPaint(c.kind, f, c.value);
    QVERIFY2(!still.outcome.succeeded, c.name);
    QVERIFY2(!frame.succeeded, c.name);
    QCOMPARE(frame.error, still.outcome.error);
    QVERIFY2(frame.report, c.name);
    QVERIFY2(frames.Image() == still.image, c.name);
    QVERIFY2(SamePoints(frames.Curve().points, still.points), c.name);
    QVERIFY2(!frames.Paint(play, c.value, plot).report, c.name);
  }
}

// Kept curves are drawn under the live one in the colours of their places,
// with a legend; the picture without them is the live one, pixel for pixel.
void ToolsTest::KeptCurvesUnderTheLiveOne() {
  const View kind = View::ProfileInfiniteH;
  Fields f = Unit();
  plots::StillPicture plot(kind, WindowFont(kind));
  plots::KeptCurves keptCurves;
  plots::ShownPicture shown;
  // The picture shown, as the window composes it.
  const auto show = [&] {
    shown.Update(plot.Image(), plot.Curve(), keptCurves, WindowFont(kind));
    return shown.Image();
  };
  QVERIFY(plot.Paint(f).succeeded);
  keptCurves.Keep(plot.Curve());
  f.texts[Control::Edit7] = "0.3";
  QVERIFY(plot.Paint(f).succeeded);
  const QImage live = paint_fixture::Paint(kind, f).image;

  const QImage picture = show();
  std::set<std::pair<std::int64_t, std::int64_t>> keptPixels;
  for (const plots::PlottedPoint& p : keptCurves.Curves().front().points)
    keptPixels.insert({p.px, p.py});
  const QRect legend = LegendBox(picture, live, keptPixels);
  QVERIFY(!legend.isEmpty());
  QVERIFY(QRect(plots::X0, plots::Y0 - plots::FrameHeight, plots::FrameWidth, plots::FrameHeight)
              .contains(legend));
  std::set<std::pair<std::int64_t, std::int64_t>> livePixels;
  for (const plots::PlottedPoint& p : plot.Curve().points) livePixels.insert({p.px, p.py});
  int kept = 0;
  for (const plots::PlottedPoint& p : keptCurves.Curves().front().points) {
    const QPoint at(int(p.px), int(p.py));
    if (!picture.rect().contains(at) || livePixels.count({p.px, p.py}) || legend.contains(at))
      continue;
    QCOMPARE(picture.pixel(at), plots::KeptCurveColours[0]);
    ++kept;
  }
  QVERIFY(kept > 100);
  for (const auto& [x, y] : livePixels)
    if (!legend.contains(int(x), int(y))) QCOMPARE(picture.pixel(int(x), int(y)), colors::clBlack);
  // Elsewhere the live picture.
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (!legend.contains(x, y) && picture.pixel(x, y) != plots::KeptCurveColours[0])
        QCOMPARE(picture.pixel(x, y), live.pixel(x, y));

  // Eight, each in its colour; a ninth takes the place and the colour of
  // the oldest, and every other keeps its own. Cleared, the live picture
  // again.
  for (int k = 1; k <= int(plots::MaxKeptCurves); ++k) {
    f.texts[Control::Edit7] = std::to_string(0.3 + 0.1 * k);
    QVERIFY(plot.Paint(f).succeeded);
    keptCurves.Keep(plot.Curve());
  }
  QCOMPARE(keptCurves.Curves().size(), plots::MaxKeptCurves);
  QCOMPARE(keptCurves.Curves().front().inputs.t, 0.4);
  QCOMPARE(keptCurves.Curves().back().inputs.t, 1.1);
  f.texts[Control::Edit7] = "2.5";
  QVERIFY(plot.Paint(f).succeeded);
  const QImage eight = show();
  const auto inItsColour = [&](std::size_t k, QRgb colour) {
    int n = 0;
    for (const plots::PlottedPoint& p : keptCurves.Curves()[k].points)
      n += eight.rect().contains(int(p.px), int(p.py)) &&
           eight.pixel(int(p.px), int(p.py)) == colour;
    return n;
  };
  for (std::size_t k = 0; k + 1 < plots::MaxKeptCurves; ++k)
    QVERIFY2(inItsColour(k, plots::KeptCurveColours[k + 1]) > 50, qPrintable(QString::number(k)));
  QVERIFY(inItsColour(plots::MaxKeptCurves - 1, plots::KeptCurveColours[0]) > 50);
  keptCurves.Clear();
  QVERIFY(keptCurves.Curves().empty());
  QVERIFY(show() == paint_fixture::Paint(kind, f).image);
}

// The legend names what differs between the curves shown: the played
// field, h between finite-h curves, or only a number when nothing does.
void ToolsTest::LegendNamesWhatDiffers() {
  const auto curve = [](View kind, const Overrides& o) {
    Fields f = Unit(o);
    plots::PlottedCurve c{kind, true, plots::ReadPlotInputs(kind, f), {}};
    return c;
  };
  const auto format = [](long double v) { return number_text::FormatReal(v); };
  const View F4 = View::ProfileFiniteH;
  const plots::PlottedCurve a = curve(F4, {}), b = curve(F4, {{Control::Edit7, "0.25"}}),
                            c = curve(F4, {{Control::Edit2, "3"}, {Control::Edit7, "0.25"}});
  auto differing = plots::DifferingFields({&a, &b});
  QCOMPARE(int(differing.size()), 1);
  QCOMPARE(QString::fromStdString(plots::CurveLabel(b, differing, format)), "t = 0.25");
  differing = plots::DifferingFields({&a, &b, &c});
  QCOMPARE(QString::fromStdString(plots::CurveLabel(c, differing, format)), "h = 3, t = 0.25");
  QVERIFY(plots::DifferingFields({&a, &a}).empty());
  // A curve whose fields did not convert counts for nothing.
  plots::PlottedCurve unread = curve(F4, {{Control::Edit2, "9"}});
  unread.read = false;
  QVERIFY(plots::DifferingFields({&a, &unread}).empty());
}

void ToolsTest::ReadingIsTheSeriesAtTheAbscissa_data() {
  QTest::addColumn<View>("kind");
  QTest::addColumn<Overrides>("overrides");
  QTest::addColumn<QList<int>>("columns");
  const QList<int> many{40, 41, 97, 290, 411, 539, 540};
  const QList<int> few{40, 163, 540};
  QTest::newRow("Form2") << View::ProfileInfiniteH << Overrides{} << many;
  QTest::newRow("Form2 t=0.7 b=2")
      << View::ProfileInfiniteH << Overrides{{Control::Edit7, "0.7"}, {Control::Edit3, "2"}}
      << many;
  QTest::newRow("Form3 x beyond L")
      << View::HistoryInfiniteH << Overrides{{Control::Edit6, "1.5"}} << many;
  QTest::newRow("Form4 h=2") << View::ProfileFiniteH << Overrides{{Control::Edit2, "2"}} << few;
  QTest::newRow("Form5") << View::HistoryFiniteH << Overrides{} << few;
}

// The value read at a pixel column is the series summed at the abscissa of
// that column, not off the pixels: the literal sum there, bit for bit.
void ToolsTest::ReadingIsTheSeriesAtTheAbscissa() {
  QFETCH(View, kind);
  QFETCH(Overrides, overrides);
  QFETCH(QList<int>, columns);
  Fields f = Unit(overrides);
  const fields::Inputs in = plots::ReadPlotInputs(kind, f);
  for (const int column : columns) {
    const double u = plots::ReadingAbscissa(kind, in, column);
    const double extent = fields::IsProfile(kind) ? in.L : in.t;
    QCOMPARE(Bits(u), Bits(fpu::Store(fpu::ext(column - plots::X0) / plots::FrameWidth * extent)));
    const double n = plots::ReadCurve(kind, in, u);
    const double expected = literal::PlotValueAtAbscissa(LiteralOf(kind), LiteralInputs(in), u);
    QVERIFY2(Bits(n) == Bits(expected), qPrintable(QString("column %1: %2, literal %3")
                                                       .arg(column)
                                                       .arg(n, 0, 'g', 17)
                                                       .arg(expected, 0, 'g', 17)));
  }
  // The sum's error where it meets one.
  const fields::Inputs zeroL = [&] {
    fields::Inputs z = in;
    z.L = 0;
    return z;
  }();
  QVERIFY_THROWS_EXCEPTION(fpu::FloatError, plots::ReadCurve(kind, zeroL, 0.5));
  fpu::ClearFloatErrors();
}

// The next frame's delay counts from the start of the frame shown, on the
// grid of the display's frames, never before its time.
void ToolsTest::NextFrameIsDueFromTheStartOfThisOne_data() {
  QTest::addColumn<double>("started");
  QTest::addColumn<double>("now");
  QTest::addColumn<double>("rate");
  QTest::addColumn<int>("delay");
  QTest::newRow("3 ms of work at 60 Hz") << 0.0 << 3.0 << 60.0 << 14;
  QTest::newRow("a frame started late, on the grid") << 17.0 << 20.0 << 60.0 << 14;
  QTest::newRow("work past the interval: at once") << 0.0 << 25.0 << 60.0 << 0;
  QTest::newRow("due exactly now") << 0.0 << 1000.0 / 60 << 60.0 << 0;
  QTest::newRow("3 ms at 144 Hz") << 0.0 << 3.0 << 144.0 << 4;
  QTest::newRow("no rate known: 60 Hz") << 0.0 << 3.0 << 0.0 << 14;
}

void ToolsTest::NextFrameIsDueFromTheStartOfThisOne() {
  QFETCH(double, started);
  QFETCH(double, now);
  QFETCH(double, rate);
  QFETCH(int, delay);
  QCOMPARE(plots::NextFrameDelayMs(started, now, plots::FrameIntervalMs(rate)), delay);
}

// A play of four seconds whose frames take 3 to 9 ms of work each, its
// timer firing when it is due: a frame each 1/60 s, as many as the display
// shows, where a timer started after each frame would give 41 to 55.
void ToolsTest::PlayKeepsTheDisplaysRate_data() {
  QTest::addColumn<double>("work");
  QTest::newRow("3 ms") << 3.0;
  QTest::newRow("6 ms") << 6.0;
  QTest::newRow("9 ms") << 9.0;
  QTest::newRow("3 to 9 ms") << -1.0;
}

void ToolsTest::PlayKeepsTheDisplaysRate() {
  QFETCH(double, work);
  const double interval = plots::FrameIntervalMs(60);
  double now = 0;
  int frames = 0;
  while (now < plots::PlotPlay::DurationMs) {
    const double started = now;
    now += work > 0 ? work : 3 + frames % 7;
    ++frames;
    now += plots::NextFrameDelayMs(started, now, interval);
  }
  QVERIFY2(frames >= 239 && frames <= 241, qPrintable(QString::number(frames)));
}

// The curve of the first k terms beside the full one: every point the
// literal paint of k terms, its u and n bit for bit and its pixel; formed
// from the curve held, reading no field, and again at the next paint.
void ToolsTest::PartialSumIsTheLiteralSumOfKTerms_data() {
  QTest::addColumn<View>("kind");
  QTest::addColumn<int>("k");
  const std::pair<const char*, View> kinds[] = {{"Form2", View::ProfileInfiniteH},
                                                {"Form3", View::HistoryInfiniteH},
                                                {"Form4", View::ProfileFiniteH},
                                                {"Form5", View::HistoryFiniteH}};
  for (const auto& [name, kind] : kinds)
    for (const int k : {1, 3, 10}) QTest::addRow("%s, k = %d", name, k) << kind << k;
}

void ToolsTest::PartialSumIsTheLiteralSumOfKTerms() {
  QFETCH(View, kind);
  QFETCH(int, k);
  // Small t: the first terms are far from the sum.
  Fields f = Unit({{Control::Edit7, "0.02"}, {Control::Edit6, "0.8"}});
  plots::StillPicture plot(kind, WindowFont(kind));
  QVERIFY(plot.Paint(f).succeeded);
  const std::size_t reads = f.written.size();
  plot.SetPartialTerms(k);
  QCOMPARE(f.written.size(), reads);
  const literal::PlotCurve expected =
      literal::PlotCurveOf(LiteralOf(kind), LiteralInputs(plots::ReadPlotInputs(kind, f)), k);
  QVERIFY(!expected.error);
  const plots::PlottedCurve& partial = plot.Partial();
  QCOMPARE(partial.terms, k);
  QCOMPARE(partial.points.size(), expected.points.size());
  for (std::size_t i = 0; i < expected.points.size(); ++i) {
    const plots::PlottedPoint& got = partial.points[i];
    const literal::PlotPoint& want = expected.points[i];
    QVERIFY2(Bits(got.u) == Bits(want.u) && Bits(got.n) == Bits(want.n) && got.px == want.px &&
                 got.py == want.py,
             qPrintable(QString("point %1: n %2 vs %3").arg(i).arg(got.n).arg(want.n)));
  }
  // A paint drawn anew forms it again, for its curve.
  f.texts[Control::Edit7] = "0.05";
  QVERIFY(plot.Paint(f).drawn);
  const literal::PlotCurve again =
      literal::PlotCurveOf(LiteralOf(kind), LiteralInputs(plots::ReadPlotInputs(kind, f)), k);
  QCOMPARE(Bits(plot.Partial().points.back().n), Bits(again.points.back().n));
  plot.SetPartialTerms(0);
  QVERIFY(plot.Partial().points.empty());
}

// Asked to, a window sums N terms of Edit8, which it then reads after its
// fields: the curve is the literal paint of N terms, and the picture kept
// is that of the same texts and the same choice.
void ToolsTest::TermsFromTheFieldAreTheLiteralSumOfNTerms_data() {
  QTest::addColumn<View>("kind");
  QTest::addColumn<QString>("N");
  QTest::newRow("Form2, N = 0") << View::ProfileInfiniteH << "0";
  QTest::newRow("Form2, N = 7") << View::ProfileInfiniteH << "7";
  QTest::newRow("Form3, N = 3000") << View::HistoryInfiniteH << "3000";
  QTest::newRow("Form4, N = 7") << View::ProfileFiniteH << "7";
  QTest::newRow("Form5, N = 40") << View::HistoryFiniteH << "40";
}

// N of the field sums at most FieldTermsAtMost terms: the paint of the
// largest N ends, as that of the most terms.
void ToolsTest::TermsFromTheFieldHaveABound() {
  Fields f = Unit({{Control::Edit7, "0.01"}, {Control::Edit8, "2147483647"}});
  plots::StillPicture plot(View::HistoryInfiniteH, WindowFont(View::HistoryInfiniteH));
  QVERIFY(plot.Paint(f, true).succeeded);
  QCOMPARE(plot.Curve().terms, plots::FieldTermsAtMost);
  const std::vector<plots::PlottedPoint> largest = plot.Curve().points;
  f.texts[Control::Edit8] = std::to_string(plots::FieldTermsAtMost);
  QVERIFY(plot.Paint(f, true).succeeded);
  QVERIFY(SamePoints(plot.Curve().points, largest));
}

void ToolsTest::TermsFromTheFieldAreTheLiteralSumOfNTerms() {
  QFETCH(View, kind);
  QFETCH(QString, N);
  Fields f = Unit({{Control::Edit7, "0.01"}, {Control::Edit8, N.toStdString()}});
  plots::StillPicture plot(kind, WindowFont(kind));
  const plots::PaintOutcome specified = plot.Paint(f);
  QVERIFY(specified.succeeded);
  const QImage image = plot.Image().copy();
  const plots::PaintOutcome fromField = plot.Paint(f, true);
  QVERIFY(fromField.drawn && fromField.succeeded);
  QCOMPARE(plot.Curve().terms, N.toInt());
  const literal::PlotCurve expected = literal::PlotCurveOf(
      LiteralOf(kind), LiteralInputs(plots::ReadPlotInputs(kind, f)), N.toInt());
  QCOMPARE(plot.Curve().points.size(), expected.points.size());
  for (std::size_t i = 0; i < expected.points.size(); ++i)
    QVERIFY2(Bits(plot.Curve().points[i].n) == Bits(expected.points[i].n) &&
                 plot.Curve().points[i].py == expected.points[i].py,
             qPrintable(QString::number(i)));
  // N now counts: another N draws anew, the specified choice again gives
  // the first picture; a bad N is the paint's error.
  QVERIFY(!plot.Paint(f, true).drawn);
  f.texts[Control::Edit8] = "8";
  QVERIFY(plot.Paint(f, true).drawn);
  QVERIFY(plot.Paint(f).drawn);
  QVERIFY(plot.Image() == image);
  f.texts[Control::Edit8] = "";
  QVERIFY(!plot.Paint(f).drawn);
  const plots::PaintOutcome bad = plot.Paint(f, true);
  QVERIFY(!bad.succeeded);
  QCOMPARE(QString::fromStdString(bad.error), QString("'' is not a valid integer value"));
}

// The partial sum has its own colour, neither black nor a kept curve's,
// and a line of the legend; the data has a column of it. Nothing chosen,
// the picture is the live one itself.
void ToolsTest::PartialSumOnThePictureAndInTheData() {
  const View kind = View::ProfileInfiniteH;
  Fields f = Unit({{Control::Edit7, "0.02"}});
  plots::StillPicture plot(kind, WindowFont(kind));
  QVERIFY(plot.Paint(f).succeeded);
  plots::KeptCurves none;
  plots::ShownPicture shown;
  shown.Update(plot.Image(), plot.Curve(), none, WindowFont(kind));
  QVERIFY(shown.Image() == plot.Image());
  for (const QRgb kept : plots::KeptCurveColours) QVERIFY(plots::PartialSumColour != kept);
  QVERIFY(plots::PartialSumColour != colors::clBlack);

  plot.SetPartialTerms(1);
  shown.Update(plot.Image(), plot.Curve(), none, WindowFont(kind), &plot.Partial());
  int purple = 0;
  for (const plots::PlottedPoint& p : plot.Partial().points)
    if (p.px >= 0 && p.py >= 0 && p.px < 800 && p.py < 550)
      purple += shown.Image().pixel(int(p.px), int(p.py)) == plots::PartialSumColour;
  QVERIFY2(purple > 300, qPrintable(QString::number(purple)));
  QCOMPARE(plots::PartialLabel(plot.Partial()), QString("первые k = 1 членов ряда"));

  const std::string csv = plots::CurveCsv(plot.Curve(), {}, &plot.Partial());
  QVERIFY(csv.find("x,n,n (первые k = 1 членов ряда)\r\n") != std::string::npos);
  const std::string last = "1," + number_text::FormatRoundTrip(plot.Curve().points.back().n) + "," +
                           number_text::FormatRoundTrip(plot.Partial().points.back().n) + "\r\n";
  QVERIFY(csv.size() > last.size() &&
          csv.compare(csv.size() - last.size(), last.size(), last) == 0);
}

QTEST_MAIN(ToolsTest)
#include "tools_test.moc"
