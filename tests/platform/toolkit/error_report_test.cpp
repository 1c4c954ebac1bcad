#include "platform/toolkit/error_report.h"

#include <QFileInfo>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

#include "platform/numerics/fpu.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"
#include "platform/toolkit/menu.h"
#include "tests/platform/toolkit/toolkit_test.h"

namespace {

struct Report {
  QString title;
  QString text;
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
  QWidget* parent;
};

// Leaves the overflow flag up, the way a failed computation does.
void RaiseOverflow() {
  volatile double big = 1e308;
  volatile double product = big * 10;
  (void)product;
}

class FailingPaintForm : public toolkit::Form {
 public:
  QString message = QStringLiteral("Invalid floating point operation");
  int paints = 0;
  int reportsSeenWhilePainting = -1;
  const QList<Report>* reports = nullptr;

 protected:
  void FormPaint() override {
    ++paints;
    reportsSeenWhilePainting = int(reports->size());
    throw std::runtime_error(message.toStdString());
  }
};

}  // namespace

class ErrorReportTest : public QObject {
  Q_OBJECT

 public:
  void FailingClick() {
    ++clicks_;
    RaiseOverflow();
    throw std::runtime_error("Floating point overflow");
  }
  void FailingKeyPress(QChar& key) {
    if (key == u'x') throw std::runtime_error("'x' is not a valid floating point value");
  }

 private slots:
  void init() {
    reports_.clear();
    previous_ = toolkit::SetErrorPresenter([this](QMessageBox& box) {
      reports_.append(
          {box.windowTitle(), box.text(), box.icon(), box.standardButtons(), box.parentWidget()});
    });
    form_ = std::make_unique<toolkit::Form>();
    form_->SetBounds(0, 0, 400, 200);
    button_ = new toolkit::Button(form_.get());
    button_->setGeometry(10, 10, 100, 33);
    button_->SetOnClick(this, &ErrorReportTest::FailingClick);
    edit_ = new toolkit::Edit(form_.get());
    edit_->setGeometry(10, 60, 100, 32);
    edit_->SetOnKeyPress(this, &ErrorReportTest::FailingKeyPress);
    clicks_ = 0;
    form_->Show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }
  void cleanup() {
    form_.reset();
    toolkit::SetErrorPresenter(previous_);
    fpu::ClearFloatErrors();
  }

  void fullStopIsAppendedAfterCharactersThatSortAfterIt_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Floating point overflow"
                            << "Floating point overflow.";
    QTest::newRow("Cyrillic letter") << QStringLiteral("ошибка") << QStringLiteral("ошибка.");
    QTest::newRow("digit") << "1"
                           << "1.";
    QTest::newRow("slash, just after it") << "a/"
                                          << "a/.";
    QTest::newRow("full stop itself") << "Done."
                                      << "Done.";
    QTest::newRow("comma, just before it") << "a,"
                                           << "a,";
    QTest::newRow("quote") << "'x'"
                           << "'x'";
    QTest::newRow("parenthesis") << "f(x)"
                                 << "f(x)";
    QTest::newRow("space") << "a "
                           << "a ";
    QTest::newRow("empty") << ""
                           << "";
  }
  void fullStopIsAppendedAfterCharactersThatSortAfterIt() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(toolkit::ErrorText(message), shown);
  }

  // A failing click is reported as the application's error: the program's
  // name as title, the stop icon, OK only; afterwards the flags are clear
  // and the next click is handled like the first.
  void failingClickIsReportedAndTheProgramGoesOn() {
    QTest::mouseClick(button_, Qt::LeftButton);
    QCOMPARE(reports_.size(), 1);
    const Report& report = reports_.front();
    QCOMPARE(report.title, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    QCOMPARE(report.text, QStringLiteral("Floating point overflow."));
    QCOMPARE(report.icon, QMessageBox::Critical);
    QCOMPARE(report.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    fpu::CheckFloatErrors();  // throws if a flag were still up

    QTest::keyClick(button_, Qt::Key_Space);
    QCOMPARE(clicks_, 2);
    QCOMPARE(reports_.size(), 2);
  }

  // The character whose handler failed does not reach the field.
  void failingKeyPressDropsItsCharacter() {
    edit_->setFocus();
    QTest::keyClicks(edit_, QStringLiteral("1x2"));
    QCOMPARE(edit_->text(), QStringLiteral("12"));
    QCOMPARE(reports_.size(), 1);
    QCOMPARE(reports_.front().text, QStringLiteral("'x' is not a valid floating point value."));
  }

  // A paint reports after it has finished, and once for a failure that
  // repeats; a different failure is reported again.
  void failingPaintIsReportedAfterThePaintOnce() {
    FailingPaintForm form;
    form.reports = &reports_;
    form.SetBounds(50, 50, 300, 200);
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_COMPARE(reports_.size(), 1);
    QCOMPARE(form.reportsSeenWhilePainting, 0);
    QCOMPARE(reports_.front().text, QStringLiteral("Invalid floating point operation."));

    const int paints = form.paints;
    form.repaint();
    QTest::qWait(20);
    QVERIFY(form.paints > paints);
    QCOMPARE(reports_.size(), 1);

    form.message = QStringLiteral("Floating point division by zero");
    form.repaint();
    QTRY_COMPARE(reports_.size(), 2);
    QCOMPARE(reports_.back().text, QStringLiteral("Floating point division by zero."));
  }

  void postedReportWaitsForTheEventLoop() {
    toolkit::PostError("Floating point overflow");
    QCOMPARE(reports_.size(), 0);
    QTRY_COMPARE(reports_.size(), 1);
    QCOMPARE(reports_.front().text, QStringLiteral("Floating point overflow."));
  }

  // The report belongs to a window, placed over it: the active one, else the
  // main form, as where no window is ever activated.
  void reportBelongsToTheActiveOrTheMainWindow() {
    toolkit::Form other;
    other.SetBounds(100, 100, 300, 200);
    toolkit::Application::Instance()->SetMainForm(other);
    toolkit::ReportError("Floating point overflow");
    QCOMPARE(reports_.size(), 1);
    QCOMPARE(reports_.back().parent, form_.get());
    form_->hide();
    QTRY_VERIFY(!QApplication::activeWindow());
    toolkit::ReportError("Floating point overflow");
    QCOMPARE(reports_.size(), 2);
    QCOMPARE(reports_.back().parent, &other);
  }

  // A handler's report belongs to the window whose event it handled, where
  // another window has become active meanwhile (as after a file dialog it
  // opened), and that window is active again after the report: a menu
  // item's by its owner, any other by the window active as it started.
  void reportBelongsToTheHandlersWindow_data() {
    QTest::addColumn<bool>("menuItem");
    QTest::newRow("menu item, by its shortcut") << true;
    QTest::newRow("handler of the active window") << false;
  }
  void reportBelongsToTheHandlersWindow() {
    QFETCH(bool, menuItem);
    toolkit::Form other;
    other.SetBounds(450, 0, 300, 200);
    other.Show();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    const auto failing = [&other] {
      other.activateWindow();
      if (!QTest::qWaitForWindowActive(&other)) throw std::runtime_error("not activated");
      throw std::runtime_error("Floating point overflow");
    };
    if (menuItem) {
      toolkit::NewMenuItem(*form_, "Сохранить…", QKeySequence(Qt::CTRL | Qt::Key_S), failing);
      QTest::keyClick(form_.get(), Qt::Key_S, Qt::ControlModifier);
    } else {
      toolkit::RunHandler(failing);
    }
    QCOMPARE(reports_.size(), 1);
    QCOMPARE(reports_.front().text, QStringLiteral("Floating point overflow."));
    QCOMPARE(reports_.front().parent, form_.get());
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }

  // What users see: the real box, modal, closed with its OK button.
  void defaultReportIsAModalBoxClosedByOk() {
    toolkit::SetErrorPresenter(previous_);
    QString seenTitle;
    QString seenText;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      closer.stop();
      seenTitle = box->windowTitle();
      seenText = box->text();
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    closer.start(10);
    QTimer::singleShot(5000, qApp, [] {
      if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    toolkit::ReportError("Floating point overflow");
    QCOMPARE(seenText, QStringLiteral("Floating point overflow."));
    QCOMPARE(seenTitle, QCoreApplication::applicationName());
    QVERIFY(!QApplication::activeModalWidget());
  }

 private:
  QList<Report> reports_;
  toolkit::ErrorPresenter previous_;
  std::unique_ptr<toolkit::Form> form_;
  toolkit::Button* button_ = nullptr;
  toolkit::Edit* edit_ = nullptr;
  int clicks_ = 0;
};

TOOLKIT_TEST_MAIN(ErrorReportTest)
#include "error_report_test.moc"
