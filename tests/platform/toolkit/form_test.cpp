/*
 * Checks how a form is placed, activated, painted, given menu items and closed, and how fonts and
 * the decimal separator are chosen. Two new forms that count their hook calls serve each test:
 * showing the second takes the activation from the first, so that showing the first again must run
 * its hook once more. Activation and exposure come through the event loop, so the tests wait for
 * them before they read what depends on them. The separator belongs to the whole process and is
 * therefore saved before a test and put back after it.
 */
#include "platform/toolkit/form.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <memory>

#include "platform/colors/colors.h"
#include "platform/numerics/number_text.h"
#include "platform/toolkit/appearance.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/menu.h"
#include "tests/platform/toolkit/toolkit_test.h"

using toolkit::Form;

namespace {

// Counts the hook calls, so that a test can tell a second run from the first. Nothing resets the
// counters during a test: where earlier paints may have happened, compare with a count taken
// before the step.
class CountingForm : public Form {
 public:
  int activations = 0;
  int paints = 0;
  // Handed to the form at each paint; a null image until a test sets one.
  QImage image;

 protected:
  void FormActivate() override { ++activations; }
  void FormPaint() override {
    ++paints;
    SetImage(image);
  }
};

}  // namespace

class FormTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each data row too, so no count, focus or window state passes from one row to the
  // next.
  void init() {
    separator_ = number_text::DecimalSeparator();
    form_ = std::make_unique<CountingForm>();
    other_ = std::make_unique<CountingForm>();
    other_->SetBounds(100, 100, 300, 200);
  }
  void cleanup() {
    form_.reset();
    other_.reset();
    // Without this, the next init would save the changed value as if it were the one the program
    // started with.
    number_text::SetDecimalSeparator(separator_);
  }

  // Left, top, width and height are those of the outer frame, whatever frame
  // the platform draws.
  void boundsAreTheOuterFrame_data() {
    QTest::addColumn<QRect>("bounds");
    // The corner lies off the screen and must stay there: a form moved into view would fail the
    // comparison.
    QTest::newRow("main window") << QRect(-4, -4, 808, 578);
    QTest::newRow("first plot window") << QRect(-4, -2, 808, 578);
    QTest::newRow("inside the screen") << QRect(100, 50, 300, 200);
  }
  void boundsAreTheOuterFrame() {
    QFETCH(QRect, bounds);
    form_->SetBounds(bounds.left(), bounds.top(), bounds.width(), bounds.height());
    form_->Show();
    // The frame is added by the platform, so its size is reliable only once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QCOMPARE(form_->frameGeometry(), bounds);
  }

  void activationRunsTheHookEachTime() {
    form_->Show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QCOMPARE(form_->activations, 1);
    other_->Show();
    QVERIFY(QTest::qWaitForWindowActive(other_.get()));
    // The form is still visible here; Show must activate it again, not just return. The other
    // form's count staying at 1 shows that losing the activation runs no hook.
    form_->Show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QCOMPARE(form_->activations, 2);
    QCOMPARE(other_->activations, 1);
  }

  // The first show stands for the first activation, which may never come:
  // the hook has run, and the first field of the tab order has the window's
  // focus, before the window is on the screen; the activation that follows
  // does not run the hook again, a later one does.
  void firstShowRunsTheActivationHook() {
    auto* first = new QLineEdit(form_.get());
    new QLineEdit(form_.get());
    form_->Show();
    QCOMPARE(form_->activations, 1);
    // Show returns before the event loop delivers the activation, so the count of 1 above can only
    // come from Show itself.
    QVERIFY(!form_->isActiveWindow());
    QCOMPARE(form_->focusWidget(), first);
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QCOMPARE(form_->activations, 1);
    QCOMPARE(QApplication::focusWidget(), first);
    other_->Show();
    QVERIFY(QTest::qWaitForWindowActive(other_.get()));
    form_->Show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QCOMPARE(form_->activations, 2);
  }

  void paintCopiesTheHooksImageOverTheBackground() {
    form_->SetColor(colors::clBtnFace);
    form_->image = QImage(10, 10, QImage::Format_RGB32);
    form_->image.fill(QColor(0, 0, 255));
    // Grabbing renders the form into a pixmap without showing it, which runs the paint hook.
    const QImage shown = form_->grab().toImage();
    QVERIFY(form_->paints > 0);
    QCOMPARE(shown.pixelColor(0, 0), QColor(0, 0, 255));
    QCOMPARE(shown.pixelColor(9, 9), QColor(0, 0, 255));
    // The image covers 0 to 9 in both directions, so this is the first pixel past its corner and
    // must have the form's own colour.
    QCOMPARE(shown.pixelColor(10, 10), QColor(0xF0, 0xF0, 0xF0));
  }

  // Shown again while it is visible, a form is painted again: its picture
  // may depend on what changed elsewhere meanwhile.
  void showingAVisibleFormPaintsItAgain() {
    form_->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QTRY_VERIFY(form_->paints > 0);
    other_->Show();
    QVERIFY(QTest::qWaitForWindowActive(other_.get()));
    // Lets repaints still pending from the change of windows finish, so that they are not counted
    // as the effect of the next Show.
    QTest::qWait(50);
    const int paints = form_->paints;
    form_->Show();
    QTRY_VERIFY(form_->paints > paints);
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }

  // The items that open other windows are the window's context menu, and
  // their shortcuts work while the window is active.
  void windowItemsAreItsMenuAndKeys() {
    int opened = 0;
    form_->AddWindowItem(toolkit::NewMenuItem(
        *form_, "Другое окно…", QKeySequence(Qt::CTRL | Qt::Key_M), [&opened] { ++opened; }));
    form_->Show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    const QPoint at(20, 20);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, form_->mapToGlobal(at));
    QApplication::sendEvent(form_.get(), &request);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions()[0]->text(), QStringLiteral("Другое окно…"));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
    QTRY_COMPARE(opened, 1);
    // The shortcut reaches the same action as the menu, so the count goes from 1 to 2.
    QTest::keyClick(form_.get(), Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(opened, 2);
  }

  void closingAFormHidesIt() {
    // Makes the other form a secondary one: closing it must leave the main form visible, and the
    // object usable for another Show.
    toolkit::Application::Instance()->SetMainForm(*form_);
    form_->Show();
    other_->Show();
    QVERIFY(QTest::qWaitForWindowActive(other_.get()));
    QVERIFY(other_->close());
    QVERIFY(!other_->isVisible());
    QVERIFY(form_->isVisible());
    other_->Show();
    QVERIFY(QTest::qWaitForWindowExposed(other_.get()));
  }

  void closingTheMainFormEndsTheProgramWithOtherFormsOpen() {
    toolkit::Application::Instance()->SetMainForm(*form_);
    form_->Show();
    other_->Show();
    QVERIFY(QTest::qWaitForWindowActive(other_.get()));
    // Queued, so that the close happens inside exec, the loop it has to end.
    QTimer::singleShot(0, form_.get(), [this] { form_->close(); });
    // Bounds the wait: if the close does not end the loop, exec returns 1 and the comparison fails
    // instead of hanging.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
  }

  // fontconfig gives the Windows families their metric-compatible fonts.
  void fontsByFamilyAndPixelHeight_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("resolved");  // empty: whatever fontconfig picks
    QTest::newRow("Arial 21") << "Arial" << 21 << "Liberation Sans";
    QTest::newRow("Arial 27") << "Arial" << 27 << "Liberation Sans";
    QTest::newRow("Times New Roman 16") << "Times New Roman" << 16 << "Liberation Serif";
    QTest::newRow("MS Sans Serif 11") << "MS Sans Serif" << 11 << "";
  }
  void fontsByFamilyAndPixelHeight() {
    QFETCH(QString, family);
    QFETCH(int, height);
    QFETCH(QString, resolved);
    const QFont font = toolkit::MakeFont(family, height);
    const QFontInfo info(font);
    // The font keeps the family asked for; only QFontInfo tells which one was found in its place.
    QCOMPARE(font.family(), family);
    QCOMPARE(info.pixelSize(), height);
    if (!resolved.isEmpty()) QCOMPARE(info.family(), resolved);
  }

  // The test runs with LC_ALL=ru_RU.UTF-8 (see CMakeLists.txt); the
  // application read the separator when it started.
  void separatorComesFromTheSystemLocale() {
    QCOMPARE(QLocale::system().name(), QStringLiteral("ru_RU"));
    QCOMPARE(separator_, ',');
    // Set to a value the locale does not give, so that the comma below can only come from handling
    // the event.
    number_text::SetDecimalSeparator('.');
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);
    QCOMPARE(number_text::DecimalSeparator(), ',');
  }

  void separatorIsOneAsciiCharacter_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<char>("separator");
    QTest::newRow("ru_RU") << "ru_RU" << ',';
    QTest::newRow("de_DE") << "de_DE" << ',';
    QTest::newRow("en_US") << "en_US" << '.';
    QTest::newRow("C") << "C" << '.';
    // Its separator does not fit in one ASCII character, so the point is used instead.
    QTest::newRow("ar_EG: not ASCII") << "ar_EG" << '.';
  }
  void separatorIsOneAsciiCharacter() {
    QFETCH(QString, locale);
    QFETCH(char, separator);
    QCOMPARE(toolkit::DecimalSeparatorOf(QLocale(locale)), separator);
  }

 private:
  char separator_ = '.';
  std::unique_ptr<CountingForm> form_;
  std::unique_ptr<CountingForm> other_;
};

TOOLKIT_TEST_MAIN(FormTest)
#include "form_test.moc"
