// The four paints against the literal algorithm: every pixel, the
// description or the error, and Edit6 after the paint. The finite-h
// reference searches 1000 eigenvalues for every point, seconds for a whole
// curve: a few finite-h curves are compared whole, the others through
// their pairs and a sample of their points.

#include <QImage>
#include <QtTest>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/eigenpairs.h"
#include "fields/field_set.h"
#include "literal/literal.h"
#include "literal/literal_plots.h"
#include "platform/canvas/canvas.h"
#include "platform/colors/colors.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "platform/parallel/parallel.h"
#include "plots/plot_frame.h"
#include "plots/plot_paint.h"
#include "plots/plot_series.h"
#include "tests/plots/paint_fixture.h"

using fields::Control;
using fpu::ext;
using literal::Plot;

Q_DECLARE_METATYPE(Plot)

namespace {

using paint_fixture::Fields;
using paint_fixture::Overrides;

literal::PlotInputs Inputs(const Fields& f) {
  const auto real = [&f](Control c) { return number_text::ParseReal(f.texts.at(c)); };
  return {real(Control::Edit1), real(Control::Edit2), real(Control::Edit3), real(Control::Edit4),
          real(Control::Edit5), real(Control::Edit6), real(Control::Edit7)};
}

bool Profile(Plot plot) { return plot == Plot::ProfileInfiniteH || plot == Plot::ProfileFiniteH; }
bool FiniteH(Plot plot) { return plot == Plot::ProfileFiniteH || plot == Plot::HistoryFiniteH; }

fields::View KindOf(Plot plot) {
  switch (plot) {
    case Plot::ProfileInfiniteH:
      return fields::View::ProfileInfiniteH;
    case Plot::HistoryInfiniteH:
      return fields::View::HistoryInfiniteH;
    case Plot::ProfileFiniteH:
      return fields::View::ProfileFiniteH;
    case Plot::HistoryFiniteH:
      break;
  }
  return fields::View::HistoryFiniteH;
}

using paint_fixture::Blank;
using paint_fixture::Painted;
QImage FrameOnly(Plot plot, const literal::PlotInputs& in) {
  return paint_fixture::FrameOnly(KindOf(plot), in.t);
}
Painted Paint(Plot plot, fields::FieldSet& f) { return paint_fixture::Paint(KindOf(plot), f); }

QImage FrameWith(Plot plot, const literal::PlotInputs& in,
                 const std::vector<literal::PlotPoint>& points) {
  QImage image = FrameOnly(plot, in);
  for (const literal::PlotPoint& p : points)
    if (p.px >= 0 && p.py >= 0 && p.px < image.width() && p.py < image.height())
      image.setPixel(int(p.px), int(p.py), colors::clBlack);
  return image;
}

QString Differences(const QImage& got, const QImage& expected) {
  QStringList list;
  int count = 0;
  for (int y = 0; y < got.height(); ++y)
    for (int x = 0; x < got.width(); ++x)
      if (got.pixel(x, y) != expected.pixel(x, y)) {
        if (++count <= 8)
          list << QString("%1,%2 %3")
                      .arg(x)
                      .arg(y)
                      .arg(got.pixel(x, y) == colors::clBlack ? "extra" : "missing");
      }
  return QString("%1 pixels differ, e.g. %2").arg(count).arg(list.join(" "));
}

// The pixels of one column that the curve changed.
QList<int> CurveRowsIn(const QImage& image, const QImage& frame, int x) {
  QList<int> rows;
  for (int y = 0; y < image.height(); ++y)
    if (image.pixel(x, y) != frame.pixel(x, y)) rows << y;
  return rows;
}

std::string Hex(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

// What Edit6 shows after the paint: Form3 writes L there when x > L.
std::string Edit6After(Plot plot, const Fields& before) {
  const literal::PlotInputs in = Inputs(before);
  if (plot == Plot::HistoryInfiniteH && in.x > in.L) return number_text::FormatReal(in.L);
  return before.texts.at(Control::Edit6);
}

// The points as the paint computes them from its table of terms, when
// forming the table and the first point with it raised no error.
class TablePoints {
 public:
  TablePoints(Plot plot, const literal::PlotInputs& in)
      : curve_{FiniteH(plot), literal::PlotSamples(plot),
               in.L,          in.h,
               in.b,          in.D,
               in.A0,         literal::PlotDepth(plot, in),
               in.t,          plot == Plot::ProfileFiniteH},
        Eb_(fpu::Exp(-ext(in.b) * in.t)) {
    fpu::ClearFloatErrors();
    plots::Sampled first{};
    try {
      if (Profile(plot))
        profile_ = plots::ProfileTable(curve_, first);
      else
        history_ = plots::HistoryTable(curve_, first);
    } catch (const fpu::FloatError&) {
    }
    fpu::ClearFloatErrors();
  }
  bool Formed() const { return profile_ || history_; }

  template <class Store>
  plots::Sampled At(int i) const {
    if (profile_) return plots::ProfilePoint<Store>(*profile_, curve_, i, Eb_);
    return plots::HistoryPoint<Store>(*history_, curve_, i);
  }

 private:
  plots::Curve curve_;
  ext Eb_;
  std::optional<std::vector<plots::ProfileTerm>> profile_;
  std::optional<std::vector<plots::HistoryTerm>> history_;
};

QString Mismatch(int i, const plots::Sampled& got, double u, double n) {
  return QString("point %1: u %2 n %3, literal u %4 n %5")
      .arg(i)
      .arg(Hex(got.u).c_str(), Hex(got.n).c_str(), Hex(u).c_str(), Hex(n).c_str());
}

// Every stored u and n of the points drawn, and at the point that fails,
// the same error from the same stage: its sums, or its pixel.
void CompareValues(Plot plot, const literal::PlotInputs& in, const literal::PlotCurve& curve) {
  const TablePoints table(plot, in);
  // An error in forming the terms, or in the first point's sum, stops the
  // paint at the first point.
  if (!table.Formed()) {
    QVERIFY(curve.points.empty());
    return;
  }
  for (int i = 0; i < int(curve.points.size()); ++i) {
    const literal::PlotPoint& expected = curve.points[i];
    for (const plots::Sampled got : {table.At<fpu::Unchecked>(i), table.At<fpu::Checked>(i)})
      QVERIFY2(Hex(got.u) == Hex(expected.u) && Hex(got.n) == Hex(expected.n),
               qPrintable(Mismatch(i, got, expected.u, expected.n)));
  }
  if (!curve.error) return;

  const int failing = int(curve.points.size());
  std::optional<std::string> literalError;
  literal::PlotValue expected{};
  try {
    expected = literal::PlotValueAt(plot, in, failing);
  } catch (const fpu::FloatError& e) {
    literalError = e.what();
  }
  fpu::ClearFloatErrors();

  // Kept in memory, so that the flags are read after all of it.
  std::vector<plots::Sampled> unchecked{table.At<fpu::Unchecked>(failing)};
  const bool flagged = fpu::PendingErrors() != 0;
  fpu::ClearFloatErrors();
  QCOMPARE(flagged, literalError.has_value());

  std::optional<std::string> checkedError;
  try {
    const plots::Sampled got = table.At<fpu::Checked>(failing);
    QVERIFY2(Hex(got.u) == Hex(expected.u) && Hex(got.n) == Hex(expected.n),
             qPrintable(Mismatch(failing, got, expected.u, expected.n)));
  } catch (const fpu::FloatError& e) {
    checkedError = e.what();
  }
  fpu::ClearFloatErrors();
  QCOMPARE(QString::fromStdString(checkedError.value_or("")),
           QString::fromStdString(literalError.value_or("")));
}

// Compares a whole paint with the whole literal curve.
void CompareWhole(Plot plot, const Overrides& overrides) {
  Fields f = paint_fixture::Unit(overrides);
  const literal::PlotInputs in = Inputs(f);
  const std::string edit6 = Edit6After(plot, f);
  const literal::PlotCurve curve = literal::PlotCurveOf(plot, in);
  const Painted p = Paint(plot, f);

  QCOMPARE(QString::fromStdString(p.error.value_or("")),
           QString::fromStdString(curve.error.value_or("")));
  QCOMPARE(p.description.has_value(), !curve.error.has_value());
  const QImage expected = FrameWith(plot, in, curve.points);
  QVERIFY2(p.image == expected, qPrintable(Differences(p.image, expected)));
  QCOMPARE(f.texts.at(Control::Edit6), edit6);
  // A history names the time of its last point.
  if (p.description && !Profile(plot)) {
    const std::string t = "\rt=" + number_text::FormatReal(curve.points.back().u) + "\r";
    QVERIFY2(p.description->find(t) != std::string::npos, p.description->c_str());
  }
  CompareValues(plot, in, curve);
}

int Random(std::mt19937& random, int count) {
  return std::uniform_int_distribution<int>(0, count - 1)(random);
}

// Field texts drawn from ranges that keep the curve finite.
Overrides RandomTexts(std::mt19937& random, bool finiteH) {
  const auto pick = [&random](double low, double high, bool logarithmic) {
    std::uniform_real_distribution<double> u(0, 1);
    const double v =
        logarithmic ? low * std::pow(high / low, u(random)) : low + (high - low) * u(random);
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return std::string(text);
  };
  Overrides o;
  o[Control::Edit1] = pick(0.05, 20, true);
  const double L = number_text::ParseReal(o[Control::Edit1]);
  o[Control::Edit2] = pick(1e-3, 1e3, true);
  o[Control::Edit3] = pick(-2, 5, false);
  o[Control::Edit4] = pick(1e-3, 10, true);
  o[Control::Edit5] = pick(0.01, 100, true);
  o[Control::Edit6] = pick(0, 1.5 * L, false);
  o[Control::Edit7] = Random(random, 5) == 0 ? "0" : pick(1e-4, 5, true);
  if (finiteH && o[Control::Edit7] == "0") o[Control::Edit7] = "0.25";
  return o;
}

QString Name(const char* what, const Overrides& o) {
  QString name = what;
  const char* fields[] = {"L", "h", "b", "D", "A0", "x", "t"};
  int i = 0;
  for (const auto& [control, text] : o)
    if (control != Control::Edit8)
      name += QString(" %1=%2").arg(fields[i++]).arg(QString::fromStdString(text));
  return name;
}

}  // namespace

class PlotsLiteralTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { threads_ = parallel::ThreadCount(); }
  void init();
  void cleanup();

  void WholeCurves_data();
  void WholeCurves();
  void SampledFiniteH_data();
  void SampledFiniteH();
  void ThreadCounts_data();
  void ThreadCounts();
  void ErrorBetweenSearches();

 private:
  int threads_ = 1;
};

void PlotsLiteralTest::init() {
  number_text::SetDecimalSeparator('.');
  fpu::ClearFloatErrors();
}

void PlotsLiteralTest::cleanup() {
  parallel::SetThreadCount(threads_);
  number_text::SetDecimalSeparator('.');
  fpu::ClearFloatErrors();
}

void PlotsLiteralTest::WholeCurves_data() {
  QTest::addColumn<Plot>("plot");
  QTest::addColumn<Overrides>("overrides");
  const auto row = [](const char* name, Plot plot, const Overrides& o) {
    QTest::newRow(name) << plot << o;
  };
  using C = Control;
  const Plot F2 = Plot::ProfileInfiniteH, F3 = Plot::HistoryInfiniteH, F4 = Plot::ProfileFiniteH,
             F5 = Plot::HistoryFiniteH;

  row("Form2 unit", F2, {});
  row("Form2 L=2.5 b=0.3 D=0.07 A0=3 t=4", F2,
      {{C::Edit1, "2.5"}, {C::Edit3, "0.3"}, {C::Edit4, "0.07"}, {C::Edit5, "3"}, {C::Edit7, "4"}});
  row("Form2 thin layer L=1e-3 b=50 D=1e-6 t=0.01", F2,
      {{C::Edit1, "1e-3"}, {C::Edit3, "50"}, {C::Edit4, "1e-6"}, {C::Edit7, "0.01"}});
  row("Form2 t=0", F2, {{C::Edit7, "0"}});
  row("Form2 b=0", F2, {{C::Edit3, "0"}, {C::Edit7, "3"}});
  row("Form2 b=-3 t=2, above the window", F2, {{C::Edit3, "-3"}, {C::Edit7, "2"}});
  row("Form2 b=-20000 t=1, E_b overflows", F2, {{C::Edit3, "-20000"}, {C::Edit7, "1"}});
  // W_1 divides by zero before the first term meets E_b.
  row("Form2 L=0 b=-20000 t=1", F2, {{C::Edit1, "0"}, {C::Edit3, "-20000"}, {C::Edit7, "1"}});
  row("Form2 A0=0", F2, {{C::Edit5, "0"}});
  row("Form2 L=0", F2, {{C::Edit1, "0"}});
  row("Form2 b=D=0", F2, {{C::Edit3, "0"}, {C::Edit4, "0"}});
  // The exponent of E_W overflows from about K = 340 on: in the first point.
  row("Form2 D=-1 t=0.01", F2, {{C::Edit4, "-1"}, {C::Edit7, "0.01"}});

  row("Form3 x<L", F3, {});
  row("Form3 x=L", F3, {{C::Edit6, "1"}, {C::Edit7, "2"}});
  row("Form3 x>L", F3, {{C::Edit6, "1.5"}, {C::Edit7, "0.5"}});
  row("Form3 x>L with an error", F3, {{C::Edit6, "2.5"}, {C::Edit5, "0"}});
  row("Form3 x=0 t=3 b=0.2 D=0.4", F3,
      {{C::Edit6, "0"}, {C::Edit7, "3"}, {C::Edit3, "0.2"}, {C::Edit4, "0.4"}});
  row("Form3 b=0", F3, {{C::Edit3, "0"}, {C::Edit7, "3"}});
  row("Form3 t_end=0", F3, {{C::Edit7, "0"}});
  row("Form3 A0=0", F3, {{C::Edit5, "0"}});
  row("Form3 L=0", F3, {{C::Edit1, "0"}});
  // Every E_W overflows the terms' doubles from the second point on.
  row("Form3 D=-1 t_end=0.1 x=0, early overflow", F3,
      {{C::Edit4, "-1"}, {C::Edit6, "0"}, {C::Edit7, "0.1"}});
  row("Form3 D=-1 t_end=7e-6 x=0, climbing out of the window", F3,
      {{C::Edit4, "-1"}, {C::Edit6, "0"}, {C::Edit7, "7e-6"}});
  // E_b grows with t; with A0 that large the first term overflows half way.
  row("Form3 b=-1 A0=1e300 t_end=40 x=0, late overflow", F3,
      {{C::Edit3, "-1"}, {C::Edit5, "1e300"}, {C::Edit6, "0"}, {C::Edit7, "40"}});
  // n/A0 grows past what a pixel can be near the end.
  row("Form3 b=-500 t_end=0.1, late point beyond a pixel", F3,
      {{C::Edit3, "-500"}, {C::Edit7, "0.1"}});

  row("Form4 unit", F4, {});
  row("Form4 h=0", F4, {{C::Edit2, "0"}});
  row("Form4 b=-20000 t=1, E_b overflows", F4, {{C::Edit3, "-20000"}, {C::Edit7, "1"}});
  row("Form4 A0=0", F4, {{C::Edit5, "0"}});
  row("Form4 L=0", F4, {{C::Edit1, "0"}});
  // E_W overflows from about K = 340 on, in the first point; the searches
  // of the later eigenvalues must not hide it.
  row("Form4 D=-1 t=0.01", F4, {{C::Edit4, "-1"}, {C::Edit7, "0.01"}});

  row("Form5 x>L h=10 t_end=0.5", F5, {{C::Edit2, "10"}, {C::Edit6, "1.5"}, {C::Edit7, "0.5"}});
  row("Form5 h=0", F5, {{C::Edit2, "0"}});
  row("Form5 t_end=0", F5, {{C::Edit7, "0"}});
  row("Form5 A0=0", F5, {{C::Edit5, "0"}});
  row("Form5 L=0", F5, {{C::Edit1, "0"}});
  row("Form5 D=-1 t_end=0.1 x=0, early overflow", F5,
      {{C::Edit4, "-1"}, {C::Edit6, "0"}, {C::Edit7, "0.1"}});
  row("Form5 b=-1 A0=1e300 t_end=40 x=0, late overflow", F5,
      {{C::Edit3, "-1"}, {C::Edit5, "1e300"}, {C::Edit6, "0"}, {C::Edit7, "40"}});

  std::mt19937 random(20240611);
  for (int i = 0; i < 4; ++i) {
    for (Plot plot : {F2, F3}) {
      const Overrides o = RandomTexts(random, false);
      QTest::newRow(qPrintable(Name(plot == F2 ? "random Form2" : "random Form3", o))) << plot << o;
    }
  }
}

void PlotsLiteralTest::WholeCurves() {
  QFETCH(Plot, plot);
  QFETCH(Overrides, overrides);
  CompareWhole(plot, overrides);
}

void PlotsLiteralTest::SampledFiniteH_data() {
  QTest::addColumn<Plot>("plot");
  QTest::addColumn<Overrides>("overrides");
  using C = Control;
  const Plot F4 = Plot::ProfileFiniteH, F5 = Plot::HistoryFiniteH;
  QTest::newRow("Form4 h=1e-3") << F4 << Overrides{{C::Edit2, "1e-3"}};
  QTest::newRow("Form4 h=1e3 L=2 b=0.4 D=0.2 A0=2 t=3")
      << F4 << Overrides{{C::Edit1, "2"},   {C::Edit2, "1e3"}, {C::Edit3, "0.4"},
                         {C::Edit4, "0.2"}, {C::Edit5, "2"},   {C::Edit7, "3"}};
  QTest::newRow("Form4 h=10 b=2 t=0.3")
      << F4 << Overrides{{C::Edit2, "10"}, {C::Edit3, "2"}, {C::Edit7, "0.3"}};
  QTest::newRow("Form4 t=0") << F4 << Overrides{{C::Edit7, "0"}};
  QTest::newRow("Form4 b=0") << F4 << Overrides{{C::Edit3, "0"}, {C::Edit7, "3"}};
  QTest::newRow("Form5 unit") << F5 << Overrides{};
  QTest::newRow("Form5 h=1e-3 x=0.3 t_end=5")
      << F5 << Overrides{{C::Edit2, "1e-3"}, {C::Edit6, "0.3"}, {C::Edit7, "5"}};
  QTest::newRow("Form5 h=1e3 t_end=2") << F5 << Overrides{{C::Edit2, "1e3"}, {C::Edit7, "2"}};
  QTest::newRow("Form5 x=L") << F5 << Overrides{{C::Edit6, "1"}, {C::Edit7, "1"}};
  QTest::newRow("Form5 x<0") << F5 << Overrides{{C::Edit6, "-0.4"}, {C::Edit7, "1"}};
  std::mt19937 random(77);
  for (int i = 0; i < 3; ++i) {
    for (Plot plot : {F4, F5}) {
      const Overrides o = RandomTexts(random, true);
      QTest::newRow(qPrintable(Name(plot == F4 ? "random Form4" : "random Form5", o))) << plot << o;
    }
  }
}

// The pairs of every term, then some points, each from scratch, bit for
// bit and where the paint puts them; every point has a column of its own.
void PlotsLiteralTest::SampledFiniteH() {
  QFETCH(Plot, plot);
  QFETCH(Overrides, overrides);
  Fields f = paint_fixture::Unit(overrides);
  const literal::PlotInputs in = Inputs(f);
  const std::string edit6 = f.texts.at(Control::Edit6);
  const Painted p = Paint(plot, f);
  QVERIFY2(p.description, p.error.value_or("").c_str());
  QCOMPARE(f.texts.at(Control::Edit6), edit6);

  for (std::int32_t K = 1; K <= 1000; ++K) {
    const engine::Eigenpair pair = engine::PlotPair(true, K, in.L, in.h);
    const double W = literal::FindEigenvalue(K, in.L, in.h, 1e-10L);
    const double a = literal::CoefficientGeneral(W, in.L);
    QVERIFY2(Hex(pair.W) == Hex(W) && Hex(pair.a) == Hex(a),
             qPrintable(QString("K = %1: W %2 a %3, literal W %4 a %5")
                            .arg(K)
                            .arg(Hex(pair.W).c_str(), Hex(pair.a).c_str(), Hex(W).c_str(),
                                 Hex(a).c_str())));
  }

  const TablePoints table(plot, in);
  QVERIFY(table.Formed());
  const QImage frame = FrameOnly(plot, in);
  for (int i : {0, 1, 2, 3, 61, 124, 250, 313, 376, 498, 499, 500}) {
    const literal::PlotPoint expected = literal::PlotPointAt(plot, in, i);
    for (const plots::Sampled got : {table.At<fpu::Unchecked>(i), table.At<fpu::Checked>(i)}) {
      QVERIFY2(Hex(got.u) == Hex(expected.u) && Hex(got.n) == Hex(expected.n),
               qPrintable(QString("point %1: %2 %3, literal %4 %5")
                              .arg(i)
                              .arg(Hex(got.u).c_str(), Hex(got.n).c_str(), Hex(expected.u).c_str(),
                                   Hex(expected.n).c_str())));
    }
    QCOMPARE(expected.px, std::int64_t{40 + i});
    QList<int> rows;
    if (expected.py >= 0 && expected.py < p.image.height()) rows << int(expected.py);
    QCOMPARE(CurveRowsIn(p.image, frame, int(expected.px)), rows);
  }
}

void PlotsLiteralTest::ThreadCounts_data() {
  QTest::addColumn<Plot>("plot");
  QTest::addColumn<Overrides>("overrides");
  QTest::addColumn<int>("threads");
  using C = Control;
  for (int threads : {1, 3, 16}) {
    const QString n = QString(", %1 threads").arg(threads);
    QTest::newRow(qPrintable("Form2 unit" + n)) << Plot::ProfileInfiniteH << Overrides{} << threads;
    QTest::newRow(qPrintable("Form3 late overflow" + n))
        << Plot::HistoryInfiniteH
        << Overrides{{C::Edit3, "-1"}, {C::Edit5, "1e300"}, {C::Edit6, "0"}, {C::Edit7, "40"}}
        << threads;
    QTest::newRow(qPrintable("Form3 late point beyond a pixel" + n))
        << Plot::HistoryInfiniteH << Overrides{{C::Edit3, "-500"}, {C::Edit7, "0.1"}} << threads;
    QTest::newRow(qPrintable("Form3 early overflow" + n))
        << Plot::HistoryInfiniteH << Overrides{{C::Edit4, "-1"}, {C::Edit6, "0"}, {C::Edit7, "0.1"}}
        << threads;
  }
}

// However many threads share the points, and wherever their pieces begin,
// the picture and the error are the same.
void PlotsLiteralTest::ThreadCounts() {
  QFETCH(Plot, plot);
  QFETCH(Overrides, overrides);
  QFETCH(int, threads);
  parallel::SetThreadCount(threads);
  CompareWhole(plot, overrides);
}

// A flag raised by one term in the middle of the table, with eigenvalue
// searches after it (they expect no flag up), stops the paint where the
// term-by-term sum stops. With D = 1 and b the double W_K·W_K, G divides by
// zero at that K alone.
void PlotsLiteralTest::ErrorBetweenSearches() {
  std::optional<Overrides> found;
  for (int h = 1; h <= 40 && !found; ++h) {
    for (std::int32_t K = 2; K < 1000 && !found; ++K) {
      const double W = engine::PlotPair(true, K, 1, h).W;
      const ext square = ext(W) * W;
      if (ext(static_cast<double>(square)) != square) continue;
      char b[40];
      std::snprintf(b, sizeof b, "%.17g", static_cast<double>(square));
      found = Overrides{{Control::Edit2, std::to_string(h)}, {Control::Edit3, b}};
    }
  }
  QVERIFY(found);
  CompareWhole(Plot::ProfileFiniteH, *found);
}

QTEST_MAIN(PlotsLiteralTest)
#include "plots_literal_test.moc"
