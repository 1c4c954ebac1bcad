// The plot windows on a screen with more pixels than the picture (run with
// QT_SCALE_FACTOR 1.5 and 2, and 1): each window shows its picture at the
// screen's resolution, every point of the curve where it belongs, while the
// picture it keeps, saves and copies stays the 800 x 550 one.

#include <QImage>
#include <QPixmap>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <limits>

#include "app/startup.h"
#include "fields/field_set.h"
#include "platform/colors/colors.h"
#include "platform/numerics/number_text.h"
#include "platform/toolkit/application.h"
#include "plots/plot_frame.h"
#include "plots/plot_paint.h"
#include "plots/plot_windows.h"
#include "tests/platform/toolkit/toolkit_test.h"

using fields::Control;

namespace {

// The curve's exact place, in the device's pixel index coordinates.
QPointF Exact(const plots::PlottedCurve& curve, const plots::PlottedPoint& p, qreal ratio) {
  const double extent = fields::IsProfile(curve.kind) ? curve.inputs.L : curve.inputs.t;
  const long double x = plots::X0 + static_cast<long double>(p.u) / extent * plots::FrameWidth;
  const long double y =
      plots::Y0 - static_cast<long double>(p.n) / curve.inputs.A0 * plots::FrameHeight;
  return {static_cast<double>((x + 0.5L) * ratio - 0.5L),
          static_cast<double>((y + 0.5L) * ratio - 0.5L)};
}

}  // namespace

class HiDpiTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    number_text::SetDecimalSeparator('.');
    forms_ = app::CreateForms();
    toolkit::Application::Instance()->SetMainForm(*forms_.Form1);
    forms_.Form1->Show();
    QVERIFY(QTest::qWaitForWindowActive(forms_.Form1.get()));
  }
  void cleanup() { forms_ = {}; }

  void pictureAtTheScreensResolution_data() {
    QTest::addColumn<int>("window");
    QTest::newRow("Form2") << 2;
    QTest::newRow("Form3") << 3;
    QTest::newRow("Form4") << 4;
    QTest::newRow("Form5") << 5;
  }
  void pictureAtTheScreensResolution() {
    QFETCH(int, window);
    main_window::TForm1& form1 = *forms_.Form1;
    if (window >= 4) form1.Button4->click();
    for (const auto& [field, text] : {std::pair{Control::Edit1, "1"},
                                      {Control::Edit2, "1"},
                                      {Control::Edit3, "1"},
                                      {Control::Edit4, "1"},
                                      {Control::Edit5, "1"},
                                      {Control::Edit6, "0.5"},
                                      {Control::Edit7, "0.1"}}) {
      if (field != Control::Edit2 || window >= 4) form1.SetText(field, text);
    }
    plots::PlotForm* plots[] = {forms_.Form2.get(), forms_.Form3.get(), forms_.Form4.get(),
                                forms_.Form5.get()};
    plots::PlotForm& plot = *plots[window - 2];
    plot.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    QVERIFY(QTest::qWaitFor([&] { return !plot.Label1->Caption().isEmpty(); }, 5000));

    const qreal ratio = plot.devicePixelRatioF();
    QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
    // The kept picture is the logical one at any ratio.
    QCOMPARE(plot.Picture().size(), QSize(800, 550));
    QCOMPARE(plot.SavedPicture().size(), QSize(800, 550));
    const QImage shown = plot.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.devicePixelRatio(), ratio);
    if (ratio == 1) {
      QCOMPARE(shown.copy(0, 0, 540, 550), plot.Picture().copy(0, 0, 540, 550));
      return;
    }

    // Every point of the logical curve has a pixel of the curve in the
    // device block of its pixel, and no pixel of the curve lies farther than
    // one device pixel from a point's exact place.
    const fields::View kinds[] = {fields::View::ProfileInfiniteH, fields::View::HistoryInfiniteH,
                                  fields::View::ProfileFiniteH, fields::View::HistoryFiniteH};
    plots::PlottedCurve live{
        kinds[window - 2], true, plots::ReadPlotInputs(kinds[window - 2], form1), {}};
    plots::PlotPoints(live.kind, live.inputs,
                      [&](const plots::PlottedPoint& p) { live.points.push_back(p); });
    QVERIFY(!live.points.empty());
    const auto black = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < shown.width() && y < shown.height() &&
             shown.pixel(x, y) == colors::clBlack;
    };
    for (const plots::PlottedPoint& p : live.points) {
      const auto px = static_cast<double>(p.px), py = static_cast<double>(p.py);
      const int left = static_cast<int>(std::floor(px * ratio));
      const int right = static_cast<int>(std::ceil((px + 1) * ratio)) - 1;
      const int top = static_cast<int>(std::floor(py * ratio));
      const int bottom = static_cast<int>(std::ceil((py + 1) * ratio)) - 1;
      bool covered = false;
      for (int y = top; y <= bottom && !covered; ++y)
        for (int x = left; x <= right && !covered; ++x) covered = black(x, y);
      QVERIFY2(covered, qPrintable(QString("pixel %1,%2 not covered").arg(p.px).arg(p.py)));
    }
    // Inside the square only the curve is black.
    const int left = static_cast<int>(std::ceil((plots::X0 + 1) * ratio));
    const int right = static_cast<int>(std::floor((plots::X0 + plots::FrameWidth) * ratio)) - 1;
    const int top = static_cast<int>(std::ceil((plots::Y0 - plots::FrameHeight) * ratio));
    const int bottom = static_cast<int>(std::floor(plots::Y0 * ratio)) - 1;
    int curvePixels = 0;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        if (!black(x, y)) continue;
        ++curvePixels;
        double nearest = std::numeric_limits<double>::infinity();
        for (const plots::PlottedPoint& p : live.points) {
          const QPointF e = Exact(live, p, ratio);
          nearest = std::min(nearest, std::max(std::fabs(e.x() - x), std::fabs(e.y() - y)));
        }
        QVERIFY2(
            nearest <= 1.0,
            qPrintable(
                QString("device pixel %1,%2 is %3 from the curve").arg(x).arg(y).arg(nearest)));
      }
    }
    QVERIFY(curvePixels > int(live.points.size()) / 2);
  }

 private:
  app::Forms forms_;
};

TOOLKIT_TEST_MAIN(HiDpiTest)
#include "hidpi_test.moc"
