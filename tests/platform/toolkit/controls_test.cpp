/*
 * Checks the toolkit's label, edit field and button by driving real widgets on a visible form and
 * comparing sizes, painted pixels, text and handler calls with expected values. QTest calls init
 * before each test, and again for each row of a _data table, so every case starts with a new form,
 * an empty key record and a zero click count. Simulated keys and clicks go into the widgets, whose
 * handlers call back into the test object; KeyPress and Click leave their traces in seen_ and
 * clicks_, which the tests compare afterwards. The focus tests need the form to be the active
 * window, which init waits for.
 */
#include "platform/toolkit/controls.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/colors/colors.h"
#include "platform/toolkit/appearance.h"
#include "platform/toolkit/form.h"
#include "tests/platform/toolkit/toolkit_test.h"

using toolkit::Button;
using toolkit::Edit;
using toolkit::Form;
using toolkit::Label;

namespace {

// WCAG's contrast ratio of two colours.
double Contrast(QColor a, QColor b) {
  // Relative luminance: each channel is made linear before weighting, so the result runs from 0
  // for black to 1 for white.
  const auto luminance = [](QColor c) {
    const auto channel = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter: equal colours
  // give 1, black and white give 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A button's face: the mean colour of a strip inside its frame, left of
// its centred text.
QColor Face(const QImage& button) {
  // For a button 33 high this covers columns 4 to 15 and rows 6 to 26, 252 pixels. The image must
  // be more than 12 pixels high, or the strip is empty and the mean has nothing to divide by.
  const QRect strip(4, 6, 12, button.height() - 12);
  double r = 0, g = 0, b = 0;
  for (int y = strip.top(); y <= strip.bottom(); ++y)
    for (int x = strip.left(); x <= strip.right(); ++x) {
      const QColor c = button.pixelColor(x, y);
      r += c.redF();
      g += c.greenF();
      b += c.blueF();
    }
  const double n = strip.width() * strip.height();
  return QColor::fromRgbF(float(r / n), float(g / n), float(b / n));
}

// Counts exact matches only: the blended pixels at the edges of smoothed text equal neither the
// text colour nor the background. QRect's bottom and right are inclusive, hence the <= in both
// loops.
int CountPixels(const QImage& image, QRect area, QColor color) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += image.pixelColor(x, y) == color;
  }
  return count;
}

}  // namespace

class ControlsTest : public QObject {
  Q_OBJECT

 public:
  // The key handler under test: records what it sees; "a" becomes "b", "x"
  // and control codes other than Backspace are dropped.
  void KeyPress(QChar& key) {
    // Recorded before the key is changed, so seen_ holds what was typed while the field gets the
    // result: "a" is seen as "a" but entered as "b". A null QChar tells the field to enter
    // nothing.
    seen_ += key;
    if (key == u'a') key = u'b';
    if (key == u'x' || (key < u' ' && key != u'\b')) key = QChar();
  }
  void Click() { ++clicks_; }

 private slots:
  void init() {
    form_ = std::make_unique<Form>();
    form_->SetBounds(0, 0, 500, 300);
    form_->setFont(toolkit::MakeFont(QStringLiteral("Arial"), 21));
    // Created before edit_, because Tab follows the order of creation and the focus test tabs from
    // this field to the next. It has no key handler, so keys typed here leave seen_ alone.
    first_ = new Edit(form_.get());
    first_->setGeometry(10, 10, 150, 32);
    edit_ = new Edit(form_.get());
    edit_->setGeometry(10, 60, 150, 32);
    edit_->SetOnKeyPress(this, &ControlsTest::KeyPress);
    button_ = new Button(form_.get());
    button_->setGeometry(10, 110, 150, 33);
    button_->setText(QStringLiteral("OK"));
    button_->SetOnClick(this, &ControlsTest::Click);
    label_ = new Label(form_.get());
    label_->move(200, 10);
    // One test object serves all the tests, so the previous case's records must be cleared here.
    seen_.clear();
    clicks_ = 0;
    form_->Show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }
  // The widgets are children of the form and go with it; the raw pointers are stale until the next
  // init.
  void cleanup() { form_.reset(); }

  void labelSizesItselfToItsText_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<QSize>("size");
    // An empty caption still takes the room of one space, so the label does not collapse to
    // nothing.
    QTest::newRow("empty: one space") << QString() << 21 << QSize(6, 24);
    QTest::newRow("empty, larger font") << QString() << 27 << QSize(8, 31);
    QTest::newRow("one line") << QStringLiteral("L=") << 21 << QSize(24, 24);
    // The width is that of the widest line, here "A0=" with 38 against 24 for "L="; the height is
    // 24 for each line, so 2 * 24 = 48.
    QTest::newRow("two lines at CR") << QStringLiteral("L=\rA0=") << 21 << QSize(38, 48);
    QTest::newRow("empty line between") << QStringLiteral("L=\r\rA0=") << 21 << QSize(38, 72);
  }
  void labelSizesItselfToItsText() {
    QFETCH(QString, caption);
    QFETCH(int, fontHeight);
    QFETCH(QSize, size);
    // A different caption first makes the label resize for the one under test, and makes the empty
    // caption a real change.
    label_->SetCaption(QStringLiteral("something else first"));
    label_->setFont(toolkit::MakeFont(QStringLiteral("Arial"), fontHeight));
    label_->SetCaption(caption);
    QCOMPARE(label_->size(), size);
    QCOMPARE(label_->Caption(), caption);
  }

  void labelWithoutAutoSizeKeepsItsSize() {
    // Must come before the caption is set, which would otherwise resize the label to fit.
    label_->SetAutoSize(false);
    label_->resize(39, 32);
    label_->SetCaption(QStringLiteral("a much longer caption\rtwo lines"));
    QCOMPARE(label_->size(), QSize(39, 32));
  }

  void labelPaintsItsBackgroundAndEachLine_data() {
    QTest::addColumn<QString>("caption");
    QTest::newRow("empty: a block of its colour") << QString();
    QTest::newRow("two lines") << QStringLiteral("Проверка:\rD*d2n/dx2");
  }
  void labelPaintsItsBackgroundAndEachLine() {
    QFETCH(QString, caption);
    label_->SetColor(colors::clRed);
    label_->SetTextColor(colors::clYellow);
    label_->SetCaption(caption);
    const QImage image = label_->grab().toImage();
    const QColor red(255, 0, 0);
    const QColor yellow(255, 255, 0);
    if (caption.isEmpty()) {
      QCOMPARE(CountPixels(image, image.rect(), red), image.width() * image.height());
      return;
    }
    const int lines = int(caption.count(u'\r')) + 1;
    QCOMPARE(image.height(), lines * 24);
    // Each 24-pixel band is searched by itself, so text drawn wholly on one line fails the test
    // for the other.
    for (int line = 0; line < lines; ++line) {
      QVERIFY2(CountPixels(image, QRect(0, line * 24, image.width(), 24), yellow) > 0,
               qPrintable(QStringLiteral("no text on line %1").arg(line)));
    }
    QCOMPARE(image.pixelColor(image.width() - 1, 0), red);
  }

  void labelTakesTheWindowColourUnlessItHasItsOwn() {
    // The label exists already, so it has to follow a colour the form is given later.
    form_->SetColor(colors::clBtnFace);
    QCOMPARE(label_->Color(), QColor(0xF0, 0xF0, 0xF0));
    label_->SetColor(colors::clLime);
    QCOMPARE(label_->Color(), QColor(0, 255, 0));
  }

  void labelRepaintsOnlyWhenItsTextChanges() {
    label_->SetCaption(QStringLiteral("description"));
    // Lets the paints still pending from the form's showing and the new caption finish before
    // counting starts.
    QTest::qWait(50);
    int paints = 0;
    struct Counter : QObject {
      int& paints;
      explicit Counter(int& count) : paints(count) {}
      bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        // False passes the event on, so the label still paints as usual while it is watched.
        return false;
      }
    } counter(paints);
    label_->installEventFilter(&counter);
    label_->SetCaption(QStringLiteral("description"));
    QTest::qWait(50);
    QCOMPARE(paints, 0);
    label_->SetCaption(QStringLiteral("another description"));
    // A repaint is only scheduled by the change and arrives through the event loop, so the test
    // has to wait for it.
    QTRY_VERIFY(paints > 0);
    label_->removeEventFilter(&counter);
  }

  // The handler sees every typed character first; keys that type nothing
  // never reach it and keep their usual effect.
  void editKeyPressSeesEachCharacterFirst_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QList<int>>("keys");  // characters to type, or special keys
    QTest::addColumn<QString>("seen");
    QTest::addColumn<QString>("text");
    QTest::newRow("kept") << QString() << QList<int>{'c', '1'} << "c1"
                          << "c1";
    QTest::newRow("replaced") << QString() << QList<int>{'a', 'c'} << "ac"
                              << "bc";
    QTest::newRow("dropped") << QString() << QList<int>{'x', 'c'} << "xc"
                             << "c";
    QTest::newRow("Cyrillic") << QString() << QList<int>{0x0436} << QStringLiteral("ж")
                              << QStringLiteral("ж");
    QTest::newRow("Backspace is a character and deletes")
        << "12" << QList<int>{Qt::Key_Backspace} << "\b"
        << "1";
    QTest::newRow("Enter is a character")
        << "12" << QList<int>{Qt::Key_Return, Qt::Key_Enter} << "\r\r"
        << "12";
    QTest::newRow("Esc is a character") << "12" << QList<int>{Qt::Key_Escape} << "\x1b"
                                        << "12";
    // From the end of "123" two steps left put the caret after "1", so Delete removes "2" and
    // leaves "13".
    QTest::newRow("Delete and arrows type nothing")
        << "123" << QList<int>{Qt::Key_Left, Qt::Key_Left, Qt::Key_Delete} << ""
        << "13";
  }
  void editKeyPressSeesEachCharacterFirst() {
    QFETCH(QString, start);
    QFETCH(QList<int>, keys);
    QFETCH(QString, seen);
    QFETCH(QString, text);
    edit_->setText(start);
    edit_->setFocus();
    // Focus given by the program selects the whole text; without dropping that selection,
    // Backspace on "12" would leave nothing instead of "1".
    edit_->end(false);
    for (int key : keys) {
      // Qt numbers its special keys from Key_Escape upwards, far above the characters used here,
      // so one list can hold both kinds.
      if (key < Qt::Key_Escape) {
        Type(edit_, QChar(key));
      } else {
        QTest::keyClick(edit_, Qt::Key(key));
      }
    }
    QCOMPARE(seen_, seen);
    QCOMPARE(edit_->text(), text);
  }

  void editShortcutsStayTheFieldsOwn() {
    // As a keyboard sends them: the text of Ctrl+letter is its control code.
    const auto ctrl = [this](Qt::Key key) {
      // Key_A gives 1, Key_C 3 and Key_V 0x16. KeyPress drops all of these codes, yet the
      // shortcuts must still work.
      const QChar code(static_cast<char16_t>(key - Qt::Key_A + 1));
      QTest::sendKeyEvent(QTest::Click, edit_, key, QString(code), Qt::ControlModifier);
    };
    edit_->setText(QStringLiteral("12"));
    edit_->setFocus();
    QTRY_VERIFY(edit_->hasFocus());
    edit_->end(false);
    ctrl(Qt::Key_A);
    QCOMPARE(edit_->selectedText(), QStringLiteral("12"));
    ctrl(Qt::Key_C);
    // Removes the selection, so that the paste appends to "12" instead of replacing it.
    edit_->end(false);
    ctrl(Qt::Key_V);
    QCOMPARE(edit_->text(), QStringLiteral("1212"));
    ctrl(Qt::Key_Z);
    QCOMPARE(edit_->text(), QStringLiteral("12"));
    // A control code without a shortcut is only dropped.
    ctrl(Qt::Key_B);
    QCOMPARE(edit_->text(), QStringLiteral("12"));
    QCOMPARE(seen_, QStringLiteral("\x01\x03\x16\x1a\x02"));
  }

  void editSelectsAllUnlessFocusedByMouse_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("selected");
    QTest::newRow("Tab key") << "tab" << true;
    QTest::newRow("program") << "program" << true;
    QTest::newRow("mouse click") << "mouse" << false;
  }
  void editSelectsAllUnlessFocusedByMouse() {
    QFETCH(QString, how);
    QFETCH(bool, selected);
    edit_->setText(QStringLiteral("1,5"));
    // Focus starts elsewhere, so that edit_ really gains it in the way under test.
    first_->setFocus();
    QTRY_VERIFY(first_->hasFocus());
    if (how == "tab") {
      QTest::keyClick(first_, Qt::Key_Tab);
    } else if (how == "program") {
      edit_->setFocus();
    } else {
      QTest::mouseClick(edit_, Qt::LeftButton, {}, QPoint(20, edit_->height() / 2));
    }
    QTRY_VERIFY(edit_->hasFocus());
    QCOMPARE(edit_->selectedText(), selected ? QStringLiteral("1,5") : QString());
  }

  void buttonIsPressedByClickSpaceAndEnter_data() {
    QTest::addColumn<int>("key");  // 0 for a mouse click
    QTest::newRow("mouse") << 0;
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
  }
  void buttonIsPressedByClickSpaceAndEnter() {
    QFETCH(int, key);
    if (key == 0) {
      QTest::mouseClick(button_, Qt::LeftButton);
    } else {
      button_->setFocus();
      QTRY_VERIFY(button_->hasFocus());
      QTest::keyClick(button_, Qt::Key(key));
    }
    // Exactly one: a press and its release must not count twice. Enter has to work here although
    // the button is not a default one.
    QCOMPARE(clicks_, 1);
  }

  // Under a dark desktop theme a button whose text colour is fixed keeps the
  // face that colour reads on; the others take the theme's face and text.
  void buttonWithFixedTextKeepsAFaceItReadsOn_data() {
    QTest::addColumn<bool>("fixed");
    QTest::newRow("blue text") << true;
    QTest::newRow("the theme's text") << false;
  }
  void buttonWithFixedTextKeepsAFaceItReadsOn() {
    QFETCH(bool, fixed);
    const QPalette desktop = QApplication::palette();
    QPalette dark = desktop;
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Window, QColor(0x2A, 0x2A, 0x2A));
    // Set for the whole application before the form is built, so that the new form and button
    // start out with the dark theme.
    QApplication::setPalette(dark);
    Form form;
    auto* button = new Button(&form);
    button->setGeometry(10, 10, 150, 33);
    button->setText(QStringLiteral("Ввести h"));
    if (fixed) button->SetTextColor(colors::clBlue);
    form.Show();
    const QImage picture = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Restored before any check, since a failing QVERIFY returns at once and would leave the dark
    // palette to later tests.
    QApplication::setPalette(desktop);
    const QColor face = Face(picture);
    const QColor text = fixed ? QColor::fromRgb(colors::clBlue) : dark.color(QPalette::ButtonText);
    // 4.5 is WCAG's minimum for normal text. Pure blue on the theme's 0x35 grey reaches only about
    // 1.4, so the fixed colour needs a lighter face; the theme's own text on that grey exceeds 10.
    QVERIFY2(Contrast(text, face) >= 4.5, qPrintable(face.name()));
    // The theme's own face is dark.
    if (!fixed) QVERIFY2(face.lightnessF() < 0.4, qPrintable(face.name()));
  }

  // Enter typed in a field belongs to the field: no default button takes it.
  void noButtonIsTheDefault() {
    // Both flags matter: in a dialog, Qt lets an auto-default button take Enter even if it was
    // never made the default.
    QVERIFY(!button_->isDefault());
    QVERIFY(!button_->autoDefault());
    first_->setFocus();
    QTRY_VERIFY(first_->hasFocus());
    QTest::keyClick(first_, Qt::Key_Return);
    QTest::keyClick(first_, Qt::Key_Escape);
    QCOMPARE(clicks_, 0);
  }

 private:
  std::unique_ptr<Form> form_;
  Edit* first_ = nullptr;
  Edit* edit_ = nullptr;
  Button* button_ = nullptr;
  Label* label_ = nullptr;
  // Every character KeyPress was given, in order and before any replacement.
  QString seen_;
  int clicks_ = 0;
};

// The class is declared in a .cpp file, so the meta-object code that Q_OBJECT calls for has to be
// included after it.
TOOLKIT_TEST_MAIN(ControlsTest)
#include "controls_test.moc"
