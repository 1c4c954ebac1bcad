// A Compute that takes long, as the user meets it: the progress dialog, its
// cancel by button, Esc or closing it, the windows painting meanwhile, and
// the results of a Compute that ran under the dialog.

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>
#include <thread>

#include "literal/literal.h"
#include "main_window/compute.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "platform/parallel/parallel.h"
#include "platform/toolkit/error_report.h"
#include "platform/toolkit/progress.h"
#include "tests/main_window/fixture.h"
#include "tests/support/run_here.h"
#include "texts/texts.h"

namespace {

namespace tx = texts::main_window;

const QString Earlier10 = QStringLiteral("earlier 10");
const QString Earlier11 = QStringLiteral("earlier 11");

// Counts the paints of a window.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

class LongComputeTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(fixture_.Start('.')); }
  void cleanup() {
    QLocale::setDefault(QLocale::system());
    fixture_.Stop();
    parallel::SetThreadCount(parallel::AvailableCores());
  }

  void cancelEndsTheCompute_data() {
    QTest::addColumn<bool>("finite");
    QTest::addColumn<QString>("how");
    for (const bool finite : {false, true}) {
      for (const char* how : {"Отмена", "Esc", "closing the dialog"}) {
        QTest::addRow("%s, %s", finite ? "finite h" : "infinite h", how)
            << finite << QString::fromUtf8(how);
      }
    }
  }
  void cancelEndsTheCompute() {
    QFETCH(bool, finite);
    QFETCH(QString, how);
    main_window::TForm1& form = fixture_.Form1();
    WorkedExample(finite);
    form.Edit6->setText(QStringLiteral("7"));  // beyond L: clamped before the sum
    form.Edit8->setText(QStringLiteral("2147483647"));
    form.Label10->SetCaption(Earlier10);
    form.Label11->SetCaption(Earlier11);

    QString label, button, title;
    int value = -1;
    WhenDialogShows([&](QProgressDialog& dialog) {
      label = dialog.labelText();
      title = dialog.windowTitle();
      value = dialog.value();
      auto* cancel = dialog.findChild<QPushButton*>();
      button = cancel ? cancel->text() : QString();
      if (how == QStringLiteral("Esc")) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
      } else if (how == QStringLiteral("Отмена")) {
        QTest::mouseClick(cancel, Qt::LeftButton);
      } else {
        dialog.close();
      }
    });
    QTest::mouseClick(form.Button1, Qt::LeftButton);

    QCOMPARE(label, QString::fromUtf8(tx::Progress));
    QCOMPARE(button, QString::fromUtf8(tx::ProgressCancel));
    QCOMPARE(title, QString::fromUtf8(tx::ProgramName));
    QVERIFY(value >= 0 && value <= toolkit::ProgressRunner::Steps);
    // As if the command had failed, without a message.
    QCOMPARE(form.Label10->Caption(), Earlier10);
    QCOMPARE(form.Label11->Caption(), Earlier11);
    QCOMPARE(form.Edit6->text(), QStringLiteral("1"));
    QVERIFY(fixture_.reports.isEmpty());
    QVERIFY(!ShownProgressDialog());

    // The program goes on as before.
    form.Edit8->setText(QStringLiteral("100"));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QVERIFY(form.Label10->Caption().startsWith(QString::fromUtf8(tx::Concentration)));
    QVERIFY(fixture_.reports.isEmpty());
  }

  // An error report that opens while the dialog shows (a plot window
  // painted under it and failed) takes the user's OK, as the dialog takes
  // its Отмена once the report is closed.
  void reportUnderTheDialogCanBeClosed() {
    main_window::TForm1& form = fixture_.Form1();
    WorkedExample(false);
    form.Edit8->setText(QStringLiteral("2147483647"));
    bool closedByOk = false;
    const toolkit::ErrorPresenter captured =
        toolkit::SetErrorPresenter([&closedByOk](QMessageBox& box) {
          QTimer::singleShot(
              50, &box, [&box] { QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton); });
          // Not closed by the click: the test ends the box and the Compute.
          QTimer::singleShot(5000, &box, [&box] {
            box.done(QMessageBox::Cancel);
            QTimer::singleShot(10, [] {
              if (QProgressDialog* dialog = ShownProgressDialog()) dialog->cancel();
            });
          });
          closedByOk = box.exec() == QMessageBox::Ok;
        });
    bool cancelled = false;
    WhenDialogShows([&](QProgressDialog& dialog) {
      toolkit::PostError("Floating point overflow");
      QTimer::singleShot(300, &dialog, [&dialog, &cancelled] {
        QTest::mouseClick(dialog.findChild<QPushButton*>(), Qt::LeftButton);
        cancelled = true;
      });
    });
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    toolkit::SetErrorPresenter(captured);
    QVERIFY(cancelled);
    QVERIFY(closedByOk);
    QVERIFY(!ShownProgressDialog());
  }

  // The dialog belongs to the main window, is a plain dialog with its title
  // whole, gives the share in ASCII digits whatever the locale, and names its
  // bar; while it shows, the main window takes no input.
  void dialogIsAPlainDialogOverTheMainWindow_data() {
    QTest::addColumn<QString>("locale");
    for (const char* locale : {"ru_RU", "ar_EG", "fa_IR"}) QTest::newRow(locale) << locale;
  }
  void dialogIsAPlainDialogOverTheMainWindow() {
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    main_window::TForm1& form = fixture_.Form1();
    WorkedExample(false);
    form.Edit8->setText(QStringLiteral("2147483647"));

    bool shown = false;
    QWidget* parent = nullptr;
    Qt::WindowFlags flags;
    QString share, barName, typed;
    int width = 0, titleWidth = 0;
    bool clickedThrough = false;
    WhenDialogShows([&](QProgressDialog& dialog) {
      shown = true;
      parent = dialog.parentWidget();
      flags = dialog.windowFlags();
      width = dialog.width();
      titleWidth = QFontMetrics(dialog.font()).horizontalAdvance(dialog.windowTitle());
      const auto* bar = dialog.findChild<QProgressBar*>();
      QVERIFY(bar);
      share = bar->text();
      barName = bar->accessibleName();
      Type(form.Edit1, QStringLiteral("5"));
      typed = form.Edit1->text();
      QTest::mouseClick(form.Button4, Qt::LeftButton);
      clickedThrough = form.Edit2->isEnabled();
      dialog.close();
    });
    QTest::mouseClick(form.Button1, Qt::LeftButton);

    QVERIFY(shown);
    QCOMPARE(parent, &form);
    QVERIFY(flags.testFlag(Qt::Dialog));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY2(width > titleWidth, qPrintable(QStringLiteral("%1 <= %2").arg(width).arg(titleWidth)));
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]{1,3}%$")).match(share).hasMatch(),
             qPrintable(share));
    QCOMPARE(barName, QString::fromUtf8(tx::Progress));
    QCOMPARE(typed, QStringLiteral("1"));
    QVERIFY(!clickedThrough);
  }

  // One thread and an N that takes about a second and a half there: the
  // dialog shows, the windows paint while it does, and the results are
  // those of the literal loop.
  void computeUnderTheDialogGivesTheLiteralResults() {
    parallel::SetThreadCount(1);
    const std::int32_t N = TermsForSeconds(1.5);
    main_window::TForm1& form = fixture_.Form1();
    WorkedExample(false);
    form.Edit8->setText(QString::number(N));

    literal::Sums reference{};
    std::thread literalLoop([&reference, N] {
      const fpu::ThreadSettings settings;
      reference = literal::SumAtPoint(false, 1, 0, 0.5, 0.1, 1, 1, 1, N);
    });

    PaintCounter counter;
    form.installEventFilter(&counter);
    int paintsBefore = -1;
    bool shown = false;
    WhenDialogShows([&](QProgressDialog&) {
      shown = true;
      paintsBefore = counter.paints;
      form.update();
    });
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    const int paintsAfter = counter.paints;
    form.removeEventFilter(&counter);
    literalLoop.join();

    QVERIFY(shown);
    QVERIFY(paintsAfter > paintsBefore);
    using number_text::FormatReal;
    const std::string label10 = tx::Concentration + FormatReal(reference.n) + "\r\r" +
                                tx::Gradient + FormatReal(reference.dndx);
    const std::string label11 = std::string(tx::Check) + tx::CheckDndtInfiniteH +
                                FormatReal(reference.dndt) + "\r" + tx::CheckD2ndx2InfiniteH +
                                FormatReal(fpu::ext(1.0) * reference.d2ndx2);
    QCOMPARE(form.Label10->Caption(), QString::fromStdString(label10));
    QCOMPARE(form.Label11->Caption(), QString::fromStdString(label11));
    QVERIFY(fixture_.reports.isEmpty());
  }

  // D < 0 (a pasted text) makes exp(-D·W·W·t) grow with K until, far into
  // the sum, a term no longer fits a double.
  void anErrorUnderTheDialogIsReportedAfterIt() {
    parallel::SetThreadCount(1);
    main_window::TForm1& form = fixture_.Form1();
    WorkedExample(false);
    const std::int32_t K = TermsForSeconds(1.0);
    const double W = (2.0 * K - 1) * 3.141592653589793 / 2;
    // The term of about K overflows: W·W·t is a little more than 710.
    form.Edit4->setText(QStringLiteral("-1"));
    form.Edit7->setText(QString::number(712 / (W * W), 'g', 17));
    form.Edit8->setText(QString::number(2 * K));
    form.Label10->SetCaption(Earlier10);

    bool shown = false;
    WhenDialogShows([&](QProgressDialog&) { shown = true; });
    QStringList reports;
    bool dialogAtReport = true;
    const toolkit::ErrorPresenter previous = toolkit::SetErrorPresenter([&](QMessageBox& box) {
      reports.append(box.text());
      dialogAtReport = ShownProgressDialog() != nullptr;
    });
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    toolkit::SetErrorPresenter(previous);

    QVERIFY(shown);
    QCOMPARE(reports, QStringList{QStringLiteral("Floating point overflow.")});
    QVERIFY(!dialogAtReport);
    QCOMPARE(form.Label10->Caption(), Earlier10);
  }

  // A short Compute shows nothing.
  void shortComputeShowsNoDialog() {
    main_window::TForm1& form = fixture_.Form1();
    WorkedExample(true);
    bool shown = false;
    WhenDialogShows([&](QProgressDialog&) { shown = true; });
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QTest::qWait(toolkit::ProgressRunner::DialogAfterMs + 100);
    QVERIFY(!shown);
    QVERIFY(form.Label10->Caption().startsWith(QString::fromUtf8(tx::Concentration)));
  }

 private:
  void WorkedExample(bool finite) {
    main_window::TForm1& form = fixture_.Form1();
    if (finite) QTest::mouseClick(form.Button4, Qt::LeftButton);
    form.Edit1->setText(QStringLiteral("1"));
    if (finite) form.Edit2->setText(QStringLiteral("1"));
    form.Edit3->setText(QStringLiteral("1"));
    form.Edit4->setText(QStringLiteral("1"));
    form.Edit6->setText(QStringLiteral("0.5"));
    form.Edit7->setText(QStringLiteral("0.1"));
  }

  // Runs `act` from inside the Compute, once its dialog shows.
  void WhenDialogShows(const std::function<void(QProgressDialog&)>& act) {
    auto* timer = new QTimer(this);
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, this, [timer, act] {
      if (QProgressDialog* dialog = ShownProgressDialog()) {
        timer->stop();
        timer->deleteLater();
        act(*dialog);
      }
    });
    timer->start();
  }

  // How many infinite-h terms the program sums in about `seconds` here.
  static std::int32_t TermsForSeconds(double seconds) {
    main_window::EigenpairCache cache;
    test_support::RunHere here;
    engine::PointResult sums{1, 0, -1, 0};
    const std::int32_t probe = 300000;
    QElapsedTimer clock;
    clock.start();
    main_window::SumTerms({false, 1, 0, 0.5, 0.1, 1, 1, 1, probe}, sums, here, cache);
    const double perTerm =
        static_cast<double>(std::max<qint64>(clock.nsecsElapsed(), 1)) * 1e-9 / probe;
    return static_cast<std::int32_t>(std::min(seconds / perTerm, 2e9));
  }

  Fixture fixture_;
};

TOOLKIT_TEST_MAIN(LongComputeTest)
#include "long_compute_test.moc"
