/*
 * Checks the main window's positions, sizes, captions, colours, fonts and tab order against a
 * table, and its start-up texts and the four plot windows against values written in the tests. One
 * table row describes one control, and an invalid size or colour or a null caption in it switches
 * that comparison off. The captions left out there are checked in startUpState. The windows are
 * created anew for a data row, with the point as decimal separator.
 */
#include <QFontInfo>
#include <QTest>

#include <vector>

#include "platform/toolkit/controls.h"
#include "tests/main_window/fixture.h"
#include "texts/texts.h"

using toolkit::Button;
using toolkit::Edit;
using toolkit::Label;

namespace {

namespace tx = texts::main_window;

const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);
const QColor Face(0xF0, 0xF0, 0xF0);
const QColor Yellow(255, 255, 0);
const QColor Red(255, 0, 0);
const QColor Lime(0, 255, 0);
const QColor Aqua(0, 255, 255);
const QColor Blue(0, 0, 255);
// A default QColor is invalid, and isValid() is what turns the background check off for the
// buttons.
const QColor Unchecked;

// The main window's controls in creation order. No size: the label sizes
// itself; no caption: it is set at start-up (see startUpState).
struct Control {
  const char* name;
  QPoint at;
  // A default QSize is -1 by -1 and so invalid, which skips the size check.
  QSize size;
  // A null pointer skips the check, while an empty string demands an empty caption, as for Edit1.
  const char* caption;
  QColor background;
  QColor text;
  int fontHeight;
  int tab;  // -1: not in the tab order
};

// The row order is itself checked, against the order of the window's children, so a new control
// has to go in at the place where the window creates it. The tab numbers 0 to 12 run down the rows
// from Edit1 to Button5 and have to shift with it.
const std::vector<Control> Layout{
    {"Label1", {8, 0}, {}, nullptr, Yellow, Red, 21, -1},
    {"Label2", {8, 80}, {}, nullptr, Lime, Black, 21, -1},
    {"Label3", {24, 232}, {24, 24}, tx::LabelL, Face, Black, 21, -1},
    {"Label5", {232, 232}, {23, 24}, tx::LabelB, Face, Black, 21, -1},
    {"Label6", {408, 232}, {27, 24}, tx::LabelD, Face, Black, 21, -1},
    {"Label7", {616, 232}, {37, 24}, tx::LabelA0, Face, Black, 21, -1},
    {"Label8", {400, 280}, {22, 24}, tx::LabelX, Face, Black, 21, -1},
    {"Label9", {600, 280}, {18, 24}, tx::LabelT, Face, Black, 21, -1},
    {"Label10", {8, 328}, {}, nullptr, Face, Black, 21, -1},
    {"Label11", {16, 424}, {}, nullptr, Red, Yellow, 21, -1},
    {"Label4", {192, 192}, {408, 24}, tx::LabelN, Face, Black, 21, -1},
    {"Label12", {192, 272}, {39, 32}, tx::LabelH, Aqua, Blue, 27, -1},
    {"Edit1", {48, 224}, {145, 32}, "", White, Black, 21, 0},
    {"Edit3", {264, 224}, {121, 32}, "", White, Black, 21, 1},
    {"Edit4", {440, 224}, {161, 32}, "", White, Black, 21, 2},
    {"Edit5", {656, 224}, {121, 32}, "1", White, Black, 21, 3},
    {"Edit6", {424, 272}, {169, 32}, "", White, Black, 21, 4},
    {"Edit7", {624, 272}, {169, 32}, "", White, Black, 21, 5},
    {"Edit8", {600, 184}, {185, 32}, nullptr, Yellow, Red, 21, 6},
    {"Button1", {24, 504}, {137, 33}, "Вычислить", Unchecked, Black, 21, 7},
    {"Button2", {264, 504}, {193, 33}, "График n = n(x/L)", Unchecked, Black, 21, 8},
    {"Button3", {520, 504}, {201, 33}, "График n = n(t)", Unchecked, Black, 21, 9},
    {"Edit2", {232, 272}, {153, 32}, "бесконечности", White, Black, 21, 10},
    {"Button4", {80, 272}, {105, 33}, "Ввести h", Unchecked, Blue, 21, 11},
    {"Button5", {16, 272}, {57, 33}, "h>", Unchecked, Blue, 27, 12},
};

// The casts cover the control kinds in the table; whatever is neither Label nor Edit is taken for
// a Button and dereferenced, so no other kind may be passed.
QString CaptionOf(const QWidget& widget) {
  if (auto* label = qobject_cast<const Label*>(&widget)) return label->Caption();
  if (auto* edit = qobject_cast<const Edit*>(&widget)) return edit->text();
  return qobject_cast<const Button*>(&widget)->text();
}

QColor BackgroundOf(const QWidget& widget) {
  if (auto* label = qobject_cast<const Label*>(&widget)) return label->Color();
  if (auto* edit = qobject_cast<const Edit*>(&widget)) return edit->Color();
  return Unchecked;
}

QColor TextColourOf(const QWidget& widget) {
  if (auto* label = qobject_cast<const Label*>(&widget)) return label->TextColor();
  if (auto* edit = qobject_cast<const Edit*>(&widget)) return edit->TextColor();
  return qobject_cast<const Button*>(&widget)->TextColor();
}

// Follows the focus chain, which is a ring, from the form until it comes back to it. The filter
// looks at the focus policy and not at the enabled state, so Edit2 counts although it is disabled
// at start-up. Labels do not appear, and indexOf then gives -1, the table's mark for them.
QStringList TabOrder(QWidget& form) {
  QStringList order;
  for (QWidget* widget = form.nextInFocusChain(); widget != &form;
       widget = widget->nextInFocusChain()) {
    if (widget->focusPolicy() & Qt::TabFocus) order << widget->objectName();
  }
  return order;
}

}  // namespace

class LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(fixture_.Start('.')); }
  void cleanup() { fixture_.Stop(); }

  void controlsAreCreatedInTableOrder() {
    QStringList created;
    // Qt appends children as they are created; objects that are no widgets are passed over.
    for (QObject* child : fixture_.Form1().children()) {
      if (child->isWidgetType()) created << child->objectName();
    }
    QStringList table;
    for (const Control& control : Layout) table << QLatin1String(control.name);
    QCOMPARE(created, table);
  }

  void controlIsLaidOutAsTheTableSays_data() {
    QTest::addColumn<int>("row");
    for (int row = 0; row < int(Layout.size()); ++row) QTest::newRow(Layout[row].name) << row;
  }
  void controlIsLaidOutAsTheTableSays() {
    QFETCH(int, row);
    const Control& expected = Layout[row];
    auto* widget = fixture_.Form1().findChild<QWidget*>(QLatin1String(expected.name));
    QVERIFY(widget);
    QCOMPARE(widget->pos(), expected.at);
    // For Label1 the position, both colours, the font and the absence from the tab order are
    // checked, but neither size nor caption.
    if (expected.size.isValid()) QCOMPARE(widget->size(), expected.size);
    if (expected.caption) QCOMPARE(CaptionOf(*widget), QString::fromUtf8(expected.caption));
    if (expected.background.isValid()) QCOMPARE(BackgroundOf(*widget), expected.background);
    QCOMPARE(TextColourOf(*widget), expected.text);
    QCOMPARE(widget->font().family(), QStringLiteral("Arial"));
    // QFontInfo gives the size of the font in use, while font() above gives the family that was
    // asked for.
    QCOMPARE(QFontInfo(widget->font()).pixelSize(), expected.fontHeight);
    QCOMPARE(int(TabOrder(fixture_.Form1()).indexOf(QLatin1String(expected.name))), expected.tab);
  }

  // After the first activation, as the program starts.
  void startUpState() {
    main_window::TForm1& form = fixture_.Form1();
    QCOMPARE(form.windowTitle(), QString::fromUtf8(tx::Caption));
    // The frame is included: 808 pixels from -4 reach to 803, so the window overlaps an 800 pixel
    // wide area by 4 on either side.
    QCOMPARE(form.frameGeometry(), QRect(-4, -4, 808, 578));
    QCOMPARE(form.Color(), Face);
    QCOMPARE(form.font().family(), QStringLiteral("Arial"));
    QCOMPARE(QFontInfo(form.font()).pixelSize(), 21);

    QCOMPARE(form.Label1->Caption(), QString::fromUtf8(tx::StatementInfiniteH));
    QCOMPARE(form.Label2->Caption(), QString::fromUtf8(tx::SchemeInfiniteH));
    QCOMPARE(form.Edit8->text(), QStringLiteral("100000"));
    QCOMPARE(form.Edit2->text(), QStringLiteral("бесконечности"));
    QVERIFY(!form.Edit2->isEnabled());
    QCOMPARE(form.Edit5->text(), QStringLiteral("1"));
    for (const Edit* empty : {form.Edit1, form.Edit3, form.Edit4, form.Edit6, form.Edit7}) {
      QCOMPARE(empty->text(), QString());
    }
    QCOMPARE(form.Label10->Caption(), QString());
    // Without a caption Label11 still takes 6 by 24 pixels, which the geometry check below
    // expects.
    QCOMPARE(form.Label11->Caption(), QString());
    // The small red block.
    QCOMPARE(form.Label11->geometry(), QRect(16, 424, 6, 24));
    QCOMPARE(QApplication::focusWidget(), form.Edit1);

    // The pointers are cast to the common base because a braced list in a range for needs a single
    // element type.
    for (const toolkit::Form* plot : {static_cast<toolkit::Form*>(fixture_.forms.Form2.get()),
                                      static_cast<toolkit::Form*>(fixture_.forms.Form3.get()),
                                      static_cast<toolkit::Form*>(fixture_.forms.Form4.get()),
                                      static_cast<toolkit::Form*>(fixture_.forms.Form5.get())}) {
      QVERIFY2(!plot->isVisible(), qPrintable(plot->objectName()));
    }
  }

  // The scheme a student copies: each line as the window shows it, the
  // factor cos(W[K]*x) once (in V[K]), not again in a[K].
  void schemeNamesEachFactorOnce_data() {
    QTest::addColumn<bool>("finite");
    QTest::addColumn<QString>("coefficientLine");
    // For K = 1 this line gives 4*sin(Pi/2)/Pi/1, about 1.273, and for K = 2 it gives
    // 4*sin(3*Pi/2)/Pi/3, about -0.424.
    QTest::newRow("infinite h") << false
                                << QStringLiteral("a[K]:= 4*sin(Pi*K-Pi/2)/Pi/(2*K-1)    ;");
    QTest::newRow("finite h") << true
                              << QStringLiteral(
                                     "a[K]:= sin(W[K]*L)/(L*W[K]/2+sin(2*W[K]*L)/4)    ;");
  }
  void schemeNamesEachFactorOnce() {
    QFETCH(bool, finite);
    QFETCH(QString, coefficientLine);
    main_window::TForm1& form = fixture_.Form1();
    if (finite) QTest::mouseClick(form.Button4, Qt::LeftButton);
    const QStringList lines = form.Label2->Caption().split(u'\r');
    // Checked before the indexing below, which needs at least three lines.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[1], coefficientLine);
    QCOMPARE(lines[2],
             QStringLiteral("V[K]:=A0*b*a[K]/(D*W[K]*W[K]-b)*(exp(-b*t)-exp(-D*W[K]*W[K]*t))"
                            "*cos(W[K]*x)"));
    // Counts over the whole caption: the V[K] line above already holds the factor, so a second one
    // in another line fails here.
    QCOMPARE(form.Label2->Caption().count(QStringLiteral("cos(W[K]*x)")), 1);
  }

  void plotShellIsLaidOutAsTheTableSays_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QString>("fontFamily");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<QPoint>("label1At");
    const QString profile = QString::fromUtf8(texts::plots::CaptionProfile);
    const QString history = QString::fromUtf8(texts::plots::CaptionHistory);
    // Form2 alone stands at -2 from the top instead of -4, and has its label at 10 where the
    // others have 32.
    QTest::newRow("Form2") << 2 << profile << QRect(-4, -2, 808, 578) << "Times New Roman" << 16
                           << QPoint(550, 10);
    QTest::newRow("Form3") << 3 << history << QRect(-4, -4, 808, 578) << "Times New Roman" << 16
                           << QPoint(550, 32);
    QTest::newRow("Form4") << 4 << profile << QRect(-4, -4, 808, 578) << "MS Sans Serif" << 11
                           << QPoint(550, 32);
    // Form5's description stands nine pixels to the left, so that its
    // widest line ends inside the window.
    QTest::newRow("Form5") << 5 << history << QRect(-4, -4, 808, 578) << "Times New Roman" << 16
                           << QPoint(541, 32);
  }
  void plotShellIsLaidOutAsTheTableSays() {
    QFETCH(int, number);
    QFETCH(QString, caption);
    QFETCH(QRect, frame);
    QFETCH(QString, fontFamily);
    QFETCH(int, fontHeight);
    QFETCH(QPoint, label1At);
    plots::PlotForm* shells[] = {fixture_.forms.Form2.get(), fixture_.forms.Form3.get(),
                                 fixture_.forms.Form4.get(), fixture_.forms.Form5.get()};
    plots::PlotForm& form = *shells[number - 2];
    form.Show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.windowTitle(), caption);
    QCOMPARE(form.frameGeometry(), frame);
    QCOMPARE(form.Color(), Face);
    QCOMPARE(form.font().family(), fontFamily);
    QCOMPARE(QFontInfo(form.font()).pixelSize(), fontHeight);
    QCOMPARE(form.Label1->pos(), label1At);
    QCOMPARE(form.Label1->Caption(), QString());
    // Checked apart from the form's font, since the two differ in Form4: MS Sans Serif at 11 for
    // the form, Times New Roman at 16 for the label.
    QCOMPARE(form.Label1->font().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(QFontInfo(form.Label1->font()).pixelSize(), 16);

    // Closing hides it, and it can be shown again.
    QVERIFY(form.close());
    QVERIFY(!form.isVisible());
    QVERIFY(fixture_.Form1().isVisible());
    // The form object lives on in the fixture after close(), so the same window can be opened once
    // more.
    form.Show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
  }

 private:
  Fixture fixture_;
};

TOOLKIT_TEST_MAIN(LayoutTest)
#include "layout_test.moc"
