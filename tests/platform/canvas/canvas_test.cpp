/*
 * Paints on small in-memory images through canvas::Canvas and then checks the result pixel by
 * pixel. The tests share one pattern: fill an image with a colour of its own, draw in an inner
 * block so that the canvas is gone before the image is read, then compare sets or counts of exact
 * colours. Lines are checked for leaving out their end point, for dot runs and for chaining; text
 * for its filled box; single pixels for clipping at the image bounds.
 */
#include "platform/canvas/canvas.h"
#include "platform/colors/colors.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QSet>
#include <QtTest>
#include <cmath>
#include <cstdint>
#include <limits>

using canvas::Canvas;
using canvas::PenStyle;

namespace {

// The alpha byte is FF because QImage::pixel reports RGB32 pixels as opaque; with another alpha no
// comparison with Paper would hold.
constexpr QRgb Paper = 0xFFFFFFFF;  // not a colour the canvas paints by itself

// The SetPixel rows depend on the default size: 63,47 is the last pixel inside. The fill is needed
// because a new QImage holds uninitialised data.
QImage Blank(int width = 64, int height = 48) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Paper);
  return image;
}

// Sized in pixels, so the screen resolution does not change it. The text test measures its box
// with this same font, so canvas and metrics must both get it from here.
QFont TestFont() {
  QFont font("Times New Roman");
  font.setPixelSize(16);
  return font;
}

// Matches the exact colour only, so a blended edge pixel belongs to neither the pen's set nor the
// paper's.
QSet<QPoint> PixelsOf(const QImage& image, QRgb color) {
  QSet<QPoint> found;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == color) found.insert(QPoint(x, y));
  return found;
}

}  // namespace

// Qt Test runs each private slot as a test; a slot named with _data fills the table for its
// namesake, which then runs once per row.
class CanvasTest : public QObject {
  Q_OBJECT

 private slots:
  void LineLeavesEndPoint_data();
  void LineLeavesEndPoint();
  void DottedLine_data();
  void DottedLine();
  void LinesChain();
  void TextOnWindowColour();
  void SetPixel_data();
  void SetPixel();
};

void CanvasTest::LineLeavesEndPoint_data() {
  QTest::addColumn<QPoint>("from");
  QTest::addColumn<QPoint>("to");
  QTest::newRow("right") << QPoint(5, 10) << QPoint(30, 10);
  QTest::newRow("left") << QPoint(30, 10) << QPoint(5, 10);
  QTest::newRow("down") << QPoint(7, 2) << QPoint(7, 40);
  QTest::newRow("up") << QPoint(7, 40) << QPoint(7, 2);
  QTest::newRow("diagonal") << QPoint(3, 3) << QPoint(20, 20);
  QTest::newRow("shallow") << QPoint(2, 30) << QPoint(50, 17);
  QTest::newRow("steep") << QPoint(40, 1) << QPoint(33, 45);
  QTest::newRow("one step") << QPoint(9, 9) << QPoint(10, 9);
  QTest::newRow("zero length") << QPoint(9, 9) << QPoint(9, 9);
}

// One pixel per step along the longer axis, from the start up to the point
// before the end, each within half a pixel of the ideal line.
void CanvasTest::LineLeavesEndPoint() {
  QFETCH(QPoint, from);
  QFETCH(QPoint, to);
  QImage image = Blank();
  {
    Canvas c(image, TestFont());
    c.SetPenStyle(PenStyle::psSolid);
    c.SetPenColor(colors::clRed);
    c.MoveTo(from.x(), from.y());
    c.LineTo(to.x(), to.y());
  }
  const QSet<QPoint> red = PixelsOf(image, colors::clRed);
  const int dx = to.x() - from.x(), dy = to.y() - from.y();
  const int steps = std::max(std::abs(dx), std::abs(dy));
  // Red and paper together must make up all 64 * 48 = 3072 pixels, which rules out blended colours
  // and stray marks.
  QCOMPARE(red.size() + PixelsOf(image, Paper).size(), image.width() * image.height());
  QCOMPARE(red.size(), steps);
  QVERIFY(!red.contains(to));
  // A zero-length line has the same start and end, and the end must stay blank, so the start is
  // checked only when there are steps.
  if (steps > 0) QVERIFY(red.contains(from));
  const bool alongX = std::abs(dx) >= std::abs(dy);
  QSet<int> majors;
  for (const QPoint& p : red) {
    const double along = alongX ? p.x() - from.x() : p.y() - from.y();
    const double across = alongX ? p.y() - from.y() : p.x() - from.x();
    // No division by zero for the zero-length row: its red set was just found empty, so the loop
    // does not run.
    const double slope = alongX ? double(dy) / dx : double(dx) / dy;
    // The small extra allows for rounding when a pixel is exactly half off. In the shallow row (dx
    // 48, dy -13), 24 steps along gives -6.5, so both -6 and -7 pass.
    QVERIFY2(std::abs(across - along * slope) <= 0.5 + 1e-9,
             qPrintable(QString("pixel %1,%2").arg(p.x()).arg(p.y())));
    majors.insert(alongX ? p.x() : p.y());
  }
  // As many distinct positions on the longer axis as red pixels means that no two pixels share a
  // step.
  QCOMPARE(majors.size(), steps);
}

void CanvasTest::DottedLine_data() {
  QTest::addColumn<QPoint>("from");
  QTest::addColumn<QPoint>("to");
  QTest::newRow("right") << QPoint(0, 5) << QPoint(40, 5);
  QTest::newRow("up") << QPoint(20, 45) << QPoint(20, 3);
}

// Runs of DotRun pixels on and DotRun off, counted from the start point.
void CanvasTest::DottedLine() {
  QFETCH(QPoint, from);
  QFETCH(QPoint, to);
  QImage image = Blank();
  {
    Canvas c(image, TestFont());
    c.SetPenStyle(PenStyle::psDot);
    c.SetPenColor(colors::clRed);
    c.MoveTo(from.x(), from.y());
    c.LineTo(to.x(), to.y());
  }
  // The sign of each difference, so (20,45) to (20,3) gives (0,-1). This walks the line exactly
  // only when it is straight along an axis or at 45 degrees.
  const QPoint step((to.x() > from.x()) - (to.x() < from.x()),
                    (to.y() > from.y()) - (to.y() < from.y()));
  const int length = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
  for (int k = 0; k < length; ++k) {
    const QPoint p = from + k * step;
    const bool on = (k / canvas::DotRun) % 2 == 0;
    QVERIFY2((image.pixel(p) == colors::clRed) == on, qPrintable(QString("step %1").arg(k)));
  }
  // The 6 and 3 spell out a DotRun of 3. Length 40 gives 6 * 3 + min(4, 3) = 21, and length 42
  // gives 7 * 3 + 0 = 21. The total also shows that there is no red off the line.
  QCOMPARE(PixelsOf(image, colors::clRed).size(),
           qsizetype((length / 6) * 3 + std::min(length % 6, 3)));
}

// Each line starts where the last one ended; the shared corner is painted
// by the second line only, and the last end point stays blank.
void CanvasTest::LinesChain() {
  QImage image = Blank();
  {
    Canvas c(image, TestFont());
    // The pen style is left alone here, so the counts below rely on a new canvas drawing solid
    // lines.
    c.SetPenColor(colors::clBlack);
    c.MoveTo(10, 10);
    c.LineTo(30, 10);
    c.SetPenColor(colors::clRed);
    c.LineTo(30, 25);
  }
  QCOMPARE(image.pixel(10, 10), colors::clBlack);
  QCOMPARE(image.pixel(29, 10), colors::clBlack);
  QCOMPARE(image.pixel(30, 10), colors::clRed);
  QCOMPARE(image.pixel(30, 24), colors::clRed);
  QCOMPARE(image.pixel(30, 25), Paper);
  // 30 - 10 = 20 black pixels, x from 10 to 29; the red line then has 25 - 10 = 15, the corner
  // included.
  QCOMPARE(PixelsOf(image, colors::clBlack).size(), 20);
  QCOMPARE(PixelsOf(image, colors::clRed).size(), 15);
}

// The text's cell box, from its top-left corner, is filled with the window
// colour over what was there; the glyphs are clWindowText, their edges
// greys between it and the window colour (no colour fringes); nothing
// outside the box changes.
void CanvasTest::TextOnWindowColour() {
  QImage image = Blank(200, 60);
  const QRect box(12, 20, QFontMetrics(TestFont()).horizontalAdvance("0,5 x/L"),
                  QFontMetrics(TestFont()).height());
  {
    Canvas c(image, TestFont());
    c.SetPenColor(colors::clRed);
    c.SetPenStyle(PenStyle::psSolid);
    // Red stripes on every fourth row give the text box two colours to cover and make any change
    // outside it visible.
    for (int y = 0; y < image.height(); y += 4) {
      c.MoveTo(0, y);
      // The end point is left out, so going to x = width still paints the last column.
      c.LineTo(image.width(), y);
    }
    c.TextOut(box.x(), box.y(), "0,5 x/L");
  }
  int glyph = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (box.contains(x, y)) {
        // Equal channels mean a pure grey, so a leftover red stripe or a coloured glyph edge
        // fails.
        QVERIFY2(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) &&
                     qRed(p) <= qRed(colors::clBtnFace) && qRed(p) >= qRed(colors::clWindowText),
                 qPrintable(QString("inside %1,%2").arg(x).arg(y)));
        glyph += qRed(p) < qRed(colors::clBtnFace) / 2;
      } else {
        QCOMPARE(p, y % 4 == 0 ? colors::clRed : Paper);
      }
    }
  // Dark pixels must be present but cover less than half the box, so neither missing text nor a
  // solid block passes.
  QVERIFY(glyph > 20);
  QVERIFY(glyph < box.width() * box.height() / 2);
}

void CanvasTest::SetPixel_data() {
  QTest::addColumn<qint64>("x");
  QTest::addColumn<qint64>("y");
  QTest::addColumn<bool>("inside");
  QTest::newRow("corner 0,0") << qint64(0) << qint64(0) << true;
  QTest::newRow("far corner") << qint64(63) << qint64(47) << true;
  QTest::newRow("middle") << qint64(31) << qint64(20) << true;
  QTest::newRow("x = width") << qint64(64) << qint64(5) << false;
  QTest::newRow("y = height") << qint64(5) << qint64(48) << false;
  QTest::newRow("x = -1") << qint64(-1) << qint64(5) << false;
  QTest::newRow("y = -1") << qint64(5) << qint64(-1) << false;
  // Cut down to 32 bits, this x and the next row's y would both become 5 and land inside the
  // image, so the range check has to see the full 64-bit value.
  QTest::newRow("x = 2^32 + 5") << qint64(4294967301LL) << qint64(5) << false;
  QTest::newRow("y = -2^32 + 5") << qint64(5) << qint64(-4294967291LL) << false;
  QTest::newRow("int64 max") << std::numeric_limits<qint64>::max() << qint64(5) << false;
}

void CanvasTest::SetPixel() {
  QFETCH(qint64, x);
  QFETCH(qint64, y);
  QFETCH(bool, inside);
  QImage image = Blank();
  {
    Canvas c(image, TestFont());
    c.SetPixel(x, y, colors::clBlack);
  }
  const QSet<QPoint> black = PixelsOf(image, colors::clBlack);
  if (inside) {
    // Comparing the whole set shows that exactly one pixel turned black, not just that the wanted
    // one did.
    QCOMPARE(black, QSet<QPoint>{QPoint(int(x), int(y))});
  } else {
    QVERIFY(black.isEmpty());
  }
}

// Creates the application object that fonts and their metrics need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(CanvasTest)
#include "canvas_test.moc"
