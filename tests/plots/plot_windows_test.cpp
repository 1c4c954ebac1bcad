// The plot windows in the assembled program, driven from the main window as
// a user does: fields typed, buttons clicked, the windows grabbed.

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/startup.h"
#include "engine/eigenvalue.h"
#include "engine/series.h"
#include "fields/controls.h"
#include "literal/literal.h"
#include "platform/colors/colors.h"
#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/error_report.h"
#include "platform/toolkit/files.h"
#include "plots/plot_data.h"
#include "plots/plot_paint.h"
#include "plots/plot_picture.h"
#include "tests/platform/toolkit/toolkit_test.h"

using fpu::ext;
using main_window::TForm1;
using plots::PlotForm;
using toolkit::Edit;

namespace {

enum class Window { Form2, Form3, Form4, Form5 };

bool Finite(Window window) { return window == Window::Form4 || window == Window::Form5; }
const char* const PlotNames[] = {"Form2", "Form3", "Form4", "Form5"};
bool Profile(Window window) { return window == Window::Form2 || window == Window::Form4; }

constexpr QRgb Black = 0xFF000000;
constexpr QRgb Red = 0xFFFF0000;

// Field texts by the field's name.
using Texts = QMap<QString, QString>;

// L = b = D = A0 = 1, x = 0.5, t = 0.1 and, for the finite-h windows, h = 1.
Texts WorkedExample(Window window, const Texts& changes = {}) {
  Texts texts{{"Edit1", "1"}, {"Edit3", "1"},   {"Edit4", "1"},
              {"Edit5", "1"}, {"Edit6", "0,5"}, {"Edit7", "0,1"}};
  if (Finite(window)) texts["Edit2"] = "1";
  texts.insert(changes);
  return texts;
}

QString Caption(Window window) {
  return Profile(window) ? "Зависимость концентрации диффундирующего вещества от расстояния до "
                           "непроницаемой границы"
                         : "Зависимость концентрации вещества от времени";
}

QString Description(Window window, const QStringList& values) {
  const char* boundary[] = {"n(L,t)=A0*exp(-b*t)   ,  где", "n(L,t)=A0*exp(-b*t)   ,  где",
                            "dn/dx(L,t)=h*(A0*exp(-b*t)-n(L,t))",
                            "dn/dx(L,t)=h*(A0*exp(-b*t)-n(L,t)), где"};
  const QStringList header{
      Finite(window) ? "При x=L   n(L,t)>A0*exp(-b*t)" : "При x=L   n(L,t)=A0*exp(-b*t)",
      "Эта программа находит",
      "решение n(x,t)",
      "уравнения   dn/dt=D*d2n/dx2",
      "при трёх условиях:",
      "n(x,0)=A0",
      "dn/dx(0,t)=0",
      boundary[int(window)],
      "D - коэффициент диффузии",
      "t - пройденное время",
      "L - толщина слоя",
      "x - расстояние до непроницаемой",
      "границы",
      "Введённые данные:"};
  return (header + values).join(QChar(u'\r'));
}

// Where the window puts point i, computed from the texts with the engine,
// each of the 1000 terms summed on its own.
QPoint PlottedPoint(Window window, const Texts& texts, int i) {
  const auto real = [&texts](const char* field) {
    return number_text::ParseReal(texts.value(field).toStdString());
  };
  const double L = real("Edit1"), b = real("Edit3"), D = real("Edit4"), A0 = real("Edit5");
  const double end = real("Edit7");
  const double h = Finite(window) ? real("Edit2") : 0;
  double x = Profile(window) ? 0 : real("Edit6");
  if (window == Window::Form3 && x > L) x = L;
  const int samples = Finite(window) ? 500 : 1000;
  const double extent = Profile(window) ? L : end;

  fpu::ClearFloatErrors();
  const double u = fpu::Store(ext(i) * extent / samples);
  if (Profile(window)) x = u;
  const double t = Profile(window) ? end : u;
  const double base = fpu::Store(fpu::Exp(-ext(b) * t) * A0);
  // Form4 alone starts its sum from the boundary value.
  double s = window == Window::Form4 ? base : 0;
  for (std::int32_t K = 1; K <= 1000; ++K) {
    const double W = Finite(window) ? engine::FindEigenvalue(K, L, h, 1e-10L)
                                    : engine::EigenvalueInfiniteH(K, L);
    const double a =
        Finite(window) ? engine::CoefficientGeneral(W, L) : engine::CoefficientInfiniteH(K);
    s = fpu::Store(ext(s) + literal::ConcentrationTerm(W, a, x, t, b, D, A0));
  }
  const double n = window == Window::Form4 ? s : fpu::Store(fpu::Exp(-ext(b) * t) * A0 + s);
  return {int(40 + fpu::Round(ext(u) / extent * 500)), int(520 - fpu::Round(ext(n) / A0 * 500))};
}

QImage Picture(QWidget& window) {
  return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Both solid axes of the frame.
bool Framed(const QImage& picture) {
  return picture.pixel(40, 270) == Red && picture.pixel(290, 520) == Red;
}

QString ExecutableName() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

// Long enough for queued reports and the repaints they cause to run.
void Settle() { QTest::qWait(100); }

// What the save dialog was asked, and the name it gives back; the window
// it leaves active, if any, as a real dialog may.
struct SaveDialog {
  QString answer;
  QWidget* leavesActive = nullptr;
  QWidget* parent = nullptr;
  QString title, name, filter;
  int asked = 0;
};

// The picture the window shows left of Label1, which starts at x = 541 or
// further right.
QImage LeftOfLabel1(const QImage& image) { return image.copy(0, 0, 540, 550); }

// Opens the window's context menu and clicks its item `index`.
bool ClickMenuItem(QWidget& window, int index, QStringList& items) {
  const QPoint at(300, 300);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, window.mapToGlobal(at));
  QApplication::sendEvent(&window, &request);
  if (!QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                       5000))
    return false;
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  items.clear();
  for (const QAction* item : menu->actions()) items << item->text();
  QTest::mouseClick(menu, Qt::LeftButton, {},
                    menu->actionGeometry(menu->actions().value(index)).center());
  return QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 5000);
}

// Opens the window's context menu and closes it without choosing.
bool OpenAndCloseMenu(QWidget& window) {
  const QPoint at(300, 300);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, window.mapToGlobal(at));
  QApplication::sendEvent(&window, &request);
  if (!QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                       5000))
    return false;
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  return QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 5000);
}

// Pixels of the picture in `colour`.
int Count(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour ? 1 : 0;
  return n;
}

// The pointer moved over the window with no button down, as the window
// system tells it.
void MovePointer(QWidget& window, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, at, window.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&window, &move);
}

// The window system asks for the window's paint, as when it is uncovered.
void Uncover(QWidget& window) {
  QWindow* handle = window.windowHandle();
  if (!handle) return;
  QExposeEvent expose(QRegion(QRect(QPoint(), handle->size())));
  QCoreApplication::sendEvent(handle, &expose);
}

class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

struct Report {
  QString title;
  QString text;
  bool duringPaint;
  QWidget* parent;
};

// The program's windows as start-up creates them, with the decimal comma and
// the error report captured.
class Program {
 public:
  bool Start() {
    separator_ = number_text::DecimalSeparator();
    number_text::SetDecimalSeparator(',');
    previous_ = toolkit::SetErrorPresenter([this](QMessageBox& box) { Present(box); });
    previousDialog_ = toolkit::SetSaveFileDialog(
        [this](QWidget* parent, const QString& title, const QString& name, const QString& filter) {
          ++dialog.asked;
          dialog.parent = parent;
          dialog.title = title;
          dialog.name = name;
          dialog.filter = filter;
          if (dialog.leavesActive) {
            dialog.leavesActive->activateWindow();
            if (!QTest::qWaitForWindowActive(dialog.leavesActive)) return QString();
          }
          return dialog.answer;
        });
    forms_ = app::CreateForms();
    toolkit::Application::Instance()->SetMainForm(*forms_.Form1);
    forms_.Form1->Show();
    return QTest::qWaitForWindowActive(forms_.Form1.get());
  }

  void Stop() {
    // Reports a test left queued are shown now, not in the next test.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    forms_ = {};
    reports.clear();
    toolkit::SetErrorPresenter(previous_);
    toolkit::SetSaveFileDialog(previousDialog_);
    dialog = {};
    number_text::SetDecimalSeparator(separator_);
  }

  TForm1& Form1() { return *forms_.Form1; }

  std::array<PlotForm*, 4> Plots() const {
    return {forms_.Form2.get(), forms_.Form3.get(), forms_.Form4.get(), forms_.Form5.get()};
  }
  PlotForm& Plot(Window window) const { return *Plots()[int(window)]; }

  // Replaces the text of a field by typing; false if the field refused it.
  bool Retype(const QString& field, const QString& text) {
    auto* edit = Form1().findChild<Edit*>(field);
    if (!edit) return false;
    edit->selectAll();
    if (text.isEmpty()) {
      QTest::keyClick(edit, Qt::Key_Backspace);
    } else {
      QTest::keyClicks(edit, text);
    }
    return edit->text() == text;
  }

  // "Ввести h" first for a finite-h window, then the texts.
  bool Enter(Window window, const Texts& texts) {
    if (Finite(window)) QTest::mouseClick(Form1().Button4, Qt::LeftButton);
    for (auto field = texts.begin(); field != texts.end(); ++field) {
      if (!Retype(field.key(), field.value())) return false;
    }
    return true;
  }

  // Clicks the plot button; false if the window does not show.
  bool Open(Window window) {
    QTest::mouseClick(Profile(window) ? Form1().Button2 : Form1().Button3, Qt::LeftButton);
    return QTest::qWaitForWindowExposed(&Plot(window));
  }

  // Enter and Open, then waits for the paint that writes the description.
  bool ShowCurve(Window window, const Texts& texts) {
    if (!Enter(window, texts) || !Open(window)) return false;
    return QTest::qWaitFor([&] { return !Plot(window).Label1->Caption().isEmpty(); }, 5000);
  }

  // Makes the main window the active one, as a click on it does.
  bool ActivateMain() {
    Form1().activateWindow();
    return QTest::qWaitForWindowActive(&Form1());
  }

  QList<Report> reports;
  SaveDialog dialog;

 private:
  void Present(QMessageBox& box) {
    bool painting = false;
    for (PlotForm* plot : Plots()) painting |= plot->testAttribute(Qt::WA_WState_InPaintEvent);
    reports.append({box.windowTitle(), box.text(), painting, box.parentWidget()});
    // A real box uncovers the window behind it when it closes.
    for (PlotForm* plot : Plots()) {
      if (plot->isVisible()) Uncover(*plot);
    }
  }

  app::Forms forms_;
  char separator_ = '.';
  toolkit::ErrorPresenter previous_;
  toolkit::SaveFileDialog previousDialog_;
};

}  // namespace

Q_DECLARE_METATYPE(Window)

class PlotWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(program_.Start()); }
  void cleanup() { program_.Stop(); }

  // The plot button of the mode opens the window, which shows its caption,
  // the frame, the curve where the engine puts it and the description.
  void plotOpens_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("Form2") << Window::Form2 << QStringList{"D=1",
                                                           "b=1",
                                                           "L=1",
                                                           "t=0,1",
                                                           "",
                                                           "Построен график n = n(x/L) ",
                                                           "для момента времени ",
                                                           "t=0,1"};
    QTest::newRow("Form3")
        << Window::Form3
        << QStringList{"D=1", "b=1", "L=1", "x=0,5", "t=0,1", "", "Построен график n = n(t)"};
    QTest::newRow("Form4 h=1") << Window::Form4 << QStringList{"D=1",
                                                               "b=1",
                                                               "L=1",
                                                               "t=0,1",
                                                               "h=1",
                                                               "",
                                                               "Построен график n = n(x/L) ",
                                                               "для момента времени ",
                                                               "t=0,1"};
    QTest::newRow("Form5 h=1")
        << Window::Form5
        << QStringList{"D=1", "b=1", "L=1", "t=0,1", "h=1", "", "Построен график n = n(t) "};
  }
  void plotOpens() {
    QFETCH(Window, window);
    QFETCH(QStringList, values);
    const Texts texts = WorkedExample(window);
    QVERIFY(program_.ShowCurve(window, texts));
    PlotForm& plot = program_.Plot(window);
    for (PlotForm* other : program_.Plots()) {
      QCOMPARE(other->isVisible(), other == &plot);
    }
    QCOMPARE(plot.windowTitle(), Caption(window));
    QCOMPARE(plot.Label1->Caption(), Description(window, values));
    // Every line of the description ends inside the window, its last
    // letter included.
    const QFontMetrics metrics(plot.Label1->font());
    for (const QString& line : plot.Label1->Caption().split(QChar(u'\r'))) {
      QVERIFY2(plot.Label1->x() + metrics.horizontalAdvance(line) <= plot.width(),
               qPrintable(line));
    }

    const QImage picture = Picture(plot);
    QVERIFY(Framed(picture));
    const int last = Finite(window) ? 500 : 1000;
    for (int i : {0, last / 2, last}) {
      const QPoint point = PlottedPoint(window, texts, i);
      QVERIFY2(picture.pixel(point) == Black,
               qPrintable(QString("point %1 at %2, %3").arg(i).arg(point.x()).arg(point.y())));
    }
    Settle();
    QCOMPARE(program_.reports.size(), 0);
  }

  // b = 0: every point at n = A0, one black line along the top of the
  // square and nothing black inside it.
  void flatLineWithoutDecay_data() {
    QTest::addColumn<Window>("window");
    QTest::newRow("Form3 b=0") << Window::Form3;
    QTest::newRow("Form4 b=0 h=1") << Window::Form4;
  }
  void flatLineWithoutDecay() {
    QFETCH(Window, window);
    QVERIFY(program_.ShowCurve(window, WorkedExample(window, {{"Edit3", "0"}})));
    PlotForm& plot = program_.Plot(window);
    const QImage picture = Picture(plot);
    for (int x = 40; x <= 540; ++x)
      QVERIFY2(picture.pixel(x, 20) == Black, qPrintable(QString::number(x)));
    for (int y = 21; y < 520; ++y) {
      for (int x = 41; x < 540; ++x) {
        QVERIFY2(picture.pixel(x, y) != Black, qPrintable(QString("%1, %2").arg(x).arg(y)));
      }
    }
  }

  // Form3 writes the clamped x back into the main window at every paint
  // with x > L; Form5 leaves the field as typed.
  void clampOfX_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("line18");
    QTest::newRow("Form3 x=1,5 beyond L=1") << Window::Form3 << "1,5"
                                            << "1"
                                            << "x=1";
    QTest::newRow("Form3 x=1,0 at L=1") << Window::Form3 << "1,0"
                                        << "1,0"
                                        << "x=1";
    QTest::newRow("Form5 x=1,5 beyond L=1") << Window::Form5 << "1,5"
                                            << "1,5"
                                            << "t=0,1";
  }
  void clampOfX() {
    QFETCH(Window, window);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, line18);
    TForm1& form1 = program_.Form1();
    QVERIFY(program_.ShowCurve(window, WorkedExample(window, {{"Edit6", typed}})));
    PlotForm& plot = program_.Plot(window);
    Settle();
    QCOMPARE(form1.Edit6->text(), shown);
    QCOMPARE(plot.Label1->Caption().split(QChar(u'\r')).value(17), line18);

    // Typed again while the window is open: each later paint clamps again.
    PaintCounter counter(plot);
    for (int again = 1; again <= 2; ++again) {
      QVERIFY(program_.Retype("Edit6", typed));
      Uncover(plot);
      Settle();
      QVERIFY(counter.paints >= again);
      QVERIFY2(form1.Edit6->text() == shown,
               qPrintable(QString("retyped %1 time(s), Edit6 shows %2, Label1 %3")
                              .arg(again)
                              .arg(form1.Edit6->text(),
                                   plot.Label1->Caption().split(QChar(u'\r')).value(17))));
    }
    QCOMPARE(program_.reports.size(), 0);
  }

  // A paint that fails reports its error once, after the paint: not again
  // for repaints with the same texts, again when a text it reads changes or
  // after a paint that succeeded. The main window stays usable.
  void failingPaintReportedOnce_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<Texts>("bad");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("framed");
    QTest::addColumn<QString>("field");  // read by the paint, changed keeping the error
    QTest::addColumn<QString>("changed");
    QTest::newRow("Form2 t empty") << Window::Form2 << Texts{{"Edit7", ""}}
                                   << "'' is not a valid floating point value." << false << "Edit1"
                                   << "2";
    QTest::newRow("Form3 L=0 below x") << Window::Form3 << Texts{{"Edit1", "0"}}
                                       << "Floating point division by zero." << true << "Edit3"
                                       << "2";
    QTest::newRow("Form4 h=0") << Window::Form4 << Texts{{"Edit2", "0"}}
                               << "Invalid floating point operation." << true << "Edit7"
                               << "0,2";
    QTest::newRow("Form5 t=0") << Window::Form5 << Texts{{"Edit7", "0"}}
                               << "Invalid floating point operation." << true << "Edit4"
                               << "2";
  }
  void failingPaintReportedOnce() {
    QFETCH(Window, window);
    QFETCH(Texts, bad);
    QFETCH(QString, error);
    QFETCH(bool, framed);
    QFETCH(QString, field);
    QFETCH(QString, changed);
    const Texts good = WorkedExample(window);
    QList<Report>& reports = program_.reports;
    QVERIFY(program_.Enter(window, WorkedExample(window, bad)));
    QVERIFY(program_.Open(window));
    PlotForm& plot = program_.Plot(window);
    PaintCounter counter(plot);

    QTRY_COMPARE(reports.size(), 1);
    Settle();
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports[0].title, ExecutableName());
    QCOMPARE(reports[0].text, error);
    QVERIFY(!reports[0].duringPaint);
    QCOMPARE(plot.Label1->Caption(), QString());
    QCOMPARE(Framed(Picture(plot)), framed);

    const std::vector<std::pair<const char*, std::function<void()>>> repaints{
        {"uncovered", [&] { Uncover(plot); }},
        {"hide and show",
         [&] {
           plot.hide();
           plot.Show();
         }},
        {"resize", [&] { plot.resize(plot.size() - QSize(20, 20)); }},
        {"size back", [&] { plot.resize(plot.size() + QSize(20, 20)); }},
    };
    for (const auto& [how, repaint] : repaints) {
      const int before = counter.paints;
      repaint();
      Settle();
      QVERIFY2(counter.paints > before, how);
      QVERIFY2(reports.size() == 1, how);
    }

    QVERIFY(program_.Retype(field, changed));
    Uncover(plot);
    Settle();
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports[1].text, error);
    QVERIFY(!reports[1].duringPaint);
    Uncover(plot);
    Settle();
    QCOMPARE(reports.size(), 2);

    for (const QString& edit : bad.keys()) QVERIFY(program_.Retype(edit, good.value(edit)));
    Uncover(plot);
    QVERIFY(!plot.Label1->Caption().isEmpty());
    const QString description = plot.Label1->Caption();
    QTest::mouseClick(program_.Form1().Button1, Qt::LeftButton);
    QVERIFY(program_.Form1().Label10->Caption().startsWith(" Концентрация n(x, t)   =  "));
    Settle();
    QCOMPARE(reports.size(), 2);

    // The texts of the last report again, after a success.
    for (auto edit = bad.begin(); edit != bad.end(); ++edit) {
      QVERIFY(program_.Retype(edit.key(), edit.value()));
    }
    Uncover(plot);
    Settle();
    QCOMPARE(reports.size(), 3);
    QCOMPARE(reports[2].text, error);
    QCOMPARE(plot.Label1->Caption(), description);
  }

  // A finite-h window reads h whatever the mode: after "h>" or "Ввести h"
  // in the main window its next paint fails on the text of the field.
  void modeSwitchUnderOpenWindow_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("error");
    QTest::newRow("Form4, h>") << Window::Form4 << "Button5"
                               << "'бесконечности' is not a valid floating point value.";
    QTest::newRow("Form5, Ввести h") << Window::Form5 << "Button4"
                                     << "'' is not a valid floating point value.";
  }
  void modeSwitchUnderOpenWindow() {
    QFETCH(Window, window);
    QFETCH(QString, button);
    QFETCH(QString, error);
    QVERIFY(program_.ShowCurve(window, WorkedExample(window)));
    PlotForm& plot = program_.Plot(window);
    Settle();
    const QString description = plot.Label1->Caption();

    // The field changes; the window shows the error at its next paint.
    QTest::mouseClick(program_.Form1().findChild<toolkit::Button*>(button), Qt::LeftButton);
    Settle();
    QCOMPARE(program_.reports.size(), 0);
    Uncover(plot);
    Settle();
    Uncover(plot);
    Settle();
    QCOMPARE(program_.reports.size(), 1);
    QCOMPARE(program_.reports[0].text, error);
    QVERIFY(!program_.reports[0].duringPaint);
    QCOMPARE(plot.Label1->Caption(), description);
    QVERIFY(!Framed(Picture(plot)));
  }

  // Label1 set to the text it has causes no further paint; a changed text
  // causes one more.
  void sameDescriptionNoFurtherPaint() {
    QVERIFY(program_.ShowCurve(Window::Form2, WorkedExample(Window::Form2)));
    PlotForm& plot = program_.Plot(Window::Form2);
    Settle();
    PaintCounter counter(plot);
    Uncover(plot);
    Settle();
    QCOMPARE(counter.paints, 1);

    QVERIFY(program_.Retype("Edit7", "0,2"));
    Uncover(plot);
    Settle();
    QVERIFY(plot.Label1->Caption().endsWith("t=0,2"));
    QCOMPARE(counter.paints, 3);
  }

  // A window already open, brought to the front by its button or activated,
  // paints from the texts of that moment: the new curve and description, or
  // the error of the new texts, reported once.
  void broughtToFrontPaintsTheCurrentTexts_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<Texts>("changes");
    QTest::addColumn<QString>("how");    // "button" or "activation"
    QTest::addColumn<QString>("error");  // empty: a new curve
    QTest::addColumn<int>("line");       // of the new description, and its text
    QTest::addColumn<QString>("text");
    QTest::newRow("Form2 b=2, button") << Window::Form2 << Texts{{"Edit3", "2"}} << "button"
                                       << "" << 16 << "b=2";
    QTest::newRow("Form3 t=0,2, activation")
        << Window::Form3 << Texts{{"Edit7", "0,2"}} << "activation"
        << "" << 19 << "t=0,2";
    QTest::newRow("Form4 h=2, button") << Window::Form4 << Texts{{"Edit2", "2"}} << "button"
                                       << "" << 19 << "h=2";
    QTest::newRow("Form4 h=0, button") << Window::Form4 << Texts{{"Edit2", "0"}} << "button"
                                       << "Invalid floating point operation." << 0 << "";
    QTest::newRow("Form5 t empty, activation")
        << Window::Form5 << Texts{{"Edit7", ""}} << "activation"
        << "'' is not a valid floating point value." << 0 << "";
  }
  void broughtToFrontPaintsTheCurrentTexts() {
    QFETCH(Window, window);
    QFETCH(Texts, changes);
    QFETCH(QString, how);
    QFETCH(QString, error);
    QFETCH(int, line);
    QFETCH(QString, text);
    QVERIFY(program_.ShowCurve(window, WorkedExample(window)));
    PlotForm& plot = program_.Plot(window);
    Settle();
    const QString description = plot.Label1->Caption();
    const QImage before = plot.Picture().copy();

    const auto bringToFront = [&] {
      QVERIFY(program_.ActivateMain());
      if (how == "button") {
        QTest::mouseClick(Profile(window) ? program_.Form1().Button2 : program_.Form1().Button3,
                          Qt::LeftButton);
      } else {
        plot.activateWindow();
      }
      QVERIFY(QTest::qWaitForWindowActive(&plot));
      Settle();
    };
    QVERIFY(program_.ActivateMain());
    for (auto change = changes.begin(); change != changes.end(); ++change) {
      QVERIFY(program_.Retype(change.key(), change.value()));
    }
    Settle();
    QCOMPARE(plot.Label1->Caption(), description);
    bringToFront();
    if (QTest::currentTestFailed()) return;

    if (error.isEmpty()) {
      QTRY_COMPARE(plot.Label1->Caption().split(QChar(u'\r')).value(line - 1), text);
      QVERIFY(plot.Picture() != before);
      QCOMPARE(program_.reports.size(), 0);
      return;
    }
    QTRY_COMPARE(program_.reports.size(), 1);
    QCOMPARE(program_.reports[0].text, error);
    QCOMPARE(plot.Label1->Caption(), description);
    // The same texts again: the kept failure, not reported again.
    bringToFront();
    QCOMPARE(program_.reports.size(), 1);
  }

  // The window's menu and Ctrl+S save its picture, 800 x 550 pixel for pixel,
  // as PNG to the file the dialog gives; the menu and Ctrl+C copy it.
  void pictureSavedAndCopied_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("how");
    QTest::newRow("Form2 menu, save") << Window::Form2 << "menu save";
    QTest::newRow("Form2 Ctrl+S") << Window::Form2 << "Ctrl+S";
    QTest::newRow("Form5 menu, copy") << Window::Form5 << "menu copy";
    QTest::newRow("Form5 Ctrl+C") << Window::Form5 << "Ctrl+C";
  }
  void pictureSavedAndCopied() {
    QFETCH(Window, window);
    QFETCH(QString, how);
    QVERIFY(program_.ShowCurve(window, WorkedExample(window)));
    PlotForm& plot = program_.Plot(window);
    QVERIFY(QTest::qWaitForWindowActive(&plot));
    // What the window shows, its description column too.
    const QImage picture = plot.SavedPicture();
    QCOMPARE(picture.size(), QSize(800, 550));
    // The client area is at least that large wherever the platform puts the frame.
    QCOMPARE(Picture(plot).copy(0, 0, 800, 550), picture.convertToFormat(QImage::Format_RGB32));

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    program_.dialog.answer = folder.filePath("plot.png");
    QGuiApplication::clipboard()->setText("before");
    QStringList items;
    if (how == "menu save" || how == "menu copy") {
      QVERIFY(ClickMenuItem(plot, how == "menu save" ? 0 : 1, items));
      QCOMPARE(items.mid(0, 2), QStringList({"Сохранить изображение…", "Копировать изображение"}));
    } else {
      QTest::keyClick(&plot, how == "Ctrl+S" ? Qt::Key_S : Qt::Key_C, Qt::ControlModifier);
    }
    Settle();
    QCOMPARE(program_.reports.size(), 0);

    if (how.contains("copy") || how == "Ctrl+C") {
      QCOMPARE(program_.dialog.asked, 0);
      QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
               picture);
      return;
    }
    QCOMPARE(program_.dialog.asked, 1);
    QCOMPARE(program_.dialog.parent, &plot);
    QCOMPARE(program_.dialog.title, "Сохранить изображение");
    // What the picture shows, in Russian, with the number as the window writes it.
    QCOMPARE(program_.dialog.name, Profile(window) ? "профиль концентрации при t = 0,1.png"
                                                   : "история концентрации при x = 0,5, h = 1.png");
    QCOMPARE(program_.dialog.filter, "Изображения PNG (*.png)");
    QImage saved;
    QVERIFY(saved.load(program_.dialog.answer, "PNG"));
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), picture);
    QCOMPARE(QGuiApplication::clipboard()->text(), "before");
    // What it shows, in the file: the program, the window, the mode and
    // every field value the paint read, each as it reads back.
    QCOMPARE(saved.text("Software"), QString("diffusion_calculator 1.0.0"));
    QCOMPARE(saved.text("Title"), Caption(window));
    QCOMPARE(saved.text("Mode"), QString("Профиль концентрации n(x/L), h бесконечно"));
    const QMap<QString, QString> values{
        {"L", "1"}, {"b", "1"}, {"D", "1"}, {"A0", "1"}, {"t", "0.1"}};
    for (auto field = values.begin(); field != values.end(); ++field)
      QCOMPARE(saved.text(field.key()), field.value());
    QCOMPARE(saved.text("x"), QString());
  }

  // A save that cannot write reports why once, over the window it was
  // asked from, which is active again afterwards, though closing the dialog
  // left the main window active; nothing is left behind, and the window
  // still shows, saves and paints.
  void failedSaveReportedOnce() {
    QVERIFY(program_.ShowCurve(Window::Form3, WorkedExample(Window::Form3)));
    PlotForm& plot = program_.Plot(Window::Form3);
    QVERIFY(QTest::qWaitForWindowActive(&plot));
    const QString description = plot.Label1->Caption();
    const QImage picture = plot.Picture().copy();

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString missing = folder.filePath("missing/Form3.png");
    program_.dialog.answer = missing;
    program_.dialog.leavesActive = &program_.Form1();
    QTest::keyClick(&plot, Qt::Key_S, Qt::ControlModifier);
    Settle();
    QCOMPARE(program_.reports.size(), 1);
    QCOMPARE(program_.reports[0].parent, &plot);
    QVERIFY(QTest::qWaitForWindowActive(&plot));
    program_.dialog.leavesActive = nullptr;
    QCOMPARE(program_.reports[0].title, ExecutableName());
    QCOMPARE(
        program_.reports[0].text,
        QString("Не удалось сохранить изображение в файл '%1': папка не найдена.").arg(missing));
    QVERIFY(!QFileInfo::exists(folder.filePath("missing")));

    Uncover(plot);
    Settle();
    QCOMPARE(program_.reports.size(), 1);
    QCOMPARE(plot.Label1->Caption(), description);
    QCOMPARE(plot.Picture(), picture);
    program_.dialog.answer = folder.filePath("Form3.png");
    QTest::keyClick(&plot, Qt::Key_S, Qt::ControlModifier);
    Settle();
    QCOMPARE(program_.reports.size(), 1);
    QImage saved;
    QVERIFY(saved.load(program_.dialog.answer, "PNG"));
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
             plot.SavedPicture().convertToFormat(QImage::Format_RGB32));
  }

  // A cancelled dialog saves nothing and reports nothing.
  void cancelledSaveDoesNothing() {
    QVERIFY(program_.Enter(Window::Form2, WorkedExample(Window::Form2)));
    QVERIFY(program_.Open(Window::Form2));
    PlotForm& plot = program_.Plot(Window::Form2);
    QVERIFY(QTest::qWaitForWindowActive(&plot));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir::setCurrent(folder.path()));
    program_.dialog.answer.clear();
    QTest::keyClick(&plot, Qt::Key_S, Qt::ControlModifier);
    Settle();
    QVERIFY(QDir::setCurrent(QCoreApplication::applicationDirPath()));
    QCOMPARE(program_.dialog.asked, 1);
    QCOMPARE(program_.reports.size(), 0);
    QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
  }

  // The window tells screen readers what its curve shows: the window, its
  // numbers and the range of n/A0 over the points drawn; after a failed paint
  // that there is no curve.
  void accessibleDescriptionOfTheCurve_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<Texts>("changes");
    QTest::addColumn<QString>("about");  // %1, %2: the range, from the points
    QTest::newRow("Form2")
        << Window::Form2 << Texts{}
        << "Профиль концентрации n(x/L) при t = 0,1, h бесконечно: n/A0 от %1 до %2";
    QTest::newRow("Form3 x=1,5 clamped")
        << Window::Form3 << Texts{{"Edit6", "1,5"}}
        << "История концентрации n(t) при x = 1, t от 0 до 0,1, h бесконечно: n/A0 от %1 до %2";
    QTest::newRow("Form4 h=2")
        << Window::Form4 << Texts{{"Edit2", "2"}}
        << "Профиль концентрации n(x/L) при t = 0,1, h = 2: n/A0 от %1 до %2";
    QTest::newRow("Form5 t=0,3") << Window::Form5 << Texts{{"Edit7", "0,3"}}
                                 << "История концентрации n(t) при x = 0,5, t от 0 до 0,3, h = 1: "
                                    "n/A0 от %1 до %2";
    QTest::newRow("Form2 t empty") << Window::Form2 << Texts{{"Edit7", ""}}
                                   << "Профиль концентрации n(x/L), h бесконечно: кривой нет, "
                                      "построение не удалось";
    QTest::newRow("Form5 t=0") << Window::Form5 << Texts{{"Edit7", "0"}}
                               << "История концентрации n(t), конечное h: кривой нет, "
                                  "построение не удалось";
  }
  void accessibleDescriptionOfTheCurve() {
    QFETCH(Window, window);
    QFETCH(Texts, changes);
    QFETCH(QString, about);
    const Texts texts = WorkedExample(window, changes);
    QVERIFY(program_.Enter(window, texts));
    QVERIFY(program_.Open(window));
    PlotForm& plot = program_.Plot(window);
    QTRY_VERIFY(!plot.accessibleDescription().isEmpty());
    if (!about.contains("%1")) {
      QCOMPARE(plot.accessibleDescription(), about);
      return;
    }
    // These curves fall or rise all along: their ends are their extremes.
    const int last = Finite(window) ? 500 : 1000;
    const int first = PlottedPoint(window, texts, 0).y(),
              end = PlottedPoint(window, texts, last).y();
    const auto value = [](int y) { return QString::number((520 - y) / 500.0).replace('.', ','); };
    QCOMPARE(plot.accessibleDescription(),
             about.arg(value(std::max(first, end)), value(std::min(first, end))));
    QCOMPARE(plot.accessibleDescription(),
             QAccessible::queryAccessibleInterface(&plot)->text(QAccessible::Description));
  }

  // ---- The study tools -------------------------------------------------------

  // Space plays the curve and stops it; a play shows frames whose
  // description names their t (or x), and ends on the still picture.
  void playStartsAndStops_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("stop");
    QTest::newRow("Form2, Space") << Window::Form2 << "Space";
    QTest::newRow("Form3, Esc") << Window::Form3 << "Esc";
    QTest::newRow("Form4, menu") << Window::Form4 << "menu";
    QTest::newRow("Form5, a field changed") << Window::Form5 << "field";
    QTest::newRow("Form2, closed") << Window::Form2 << "close";
  }
  void playStartsAndStops() {
    QFETCH(Window, window);
    QFETCH(QString, stop);
    QVERIFY(program_.ShowCurve(window, WorkedExample(window)));
    PlotForm& plot = program_.Plot(window);
    QVERIFY(QTest::qWaitForWindowActive(&plot));
    const QString still = plot.Label1->Caption();
    const QImage picture = plot.Picture().copy();

    QTest::keyClick(&plot, Qt::Key_Space);
    QVERIFY(plot.Playing());
    QVERIFY(plot.PlayItem->isChecked());
    QVERIFY(QTest::qWaitFor([&] { return plot.FramesShown() >= 3; }, 5000));
    QVERIFY(plot.Label1->Caption() != still);
    QVERIFY(plot.Label1->Caption().contains(QChar(u'\r') + QString(Profile(window) ? "t=" : "x=")));

    if (stop == "Space") QTest::keyClick(&plot, Qt::Key_Space);
    if (stop == "Esc") QTest::keyClick(&plot, Qt::Key_Escape);
    if (stop == "menu") {
      QStringList items;
      QVERIFY(ClickMenuItem(plot, 5, items));
      QCOMPARE(items.value(5), QString("Анимация: t от 0"));
    }
    if (stop == "field") QVERIFY(program_.Retype("Edit3", "2"));
    if (stop == "close") plot.close();
    QVERIFY(QTest::qWaitFor([&] { return !plot.Playing(); }, 1000));
    QVERIFY(!plot.PlayItem->isChecked());
    if (stop == "close") return;
    QTest::qWait(60);
    // The still picture the window holds: a field changed is read at the
    // next show, as after any change.
    QVERIFY(QTest::qWaitFor([&] { return plot.Label1->Caption() == still; }, 5000));
    QCOMPARE(plot.Picture(), picture);
    QVERIFY2(program_.reports.isEmpty(), qPrintable(program_.reports.value(0).text));
  }

  // Left alone, a play runs to the field's value in about four seconds and
  // leaves the window on its still picture.
  void playEndsOnTheStillPicture() {
    QVERIFY(program_.ShowCurve(Window::Form5, WorkedExample(Window::Form5)));
    PlotForm& plot = program_.Plot(Window::Form5);
    QVERIFY(QTest::qWaitForWindowActive(&plot));
    const QString still = plot.Label1->Caption();
    const QImage picture = plot.Picture().copy();
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(&plot, Qt::Key_Space);
    QVERIFY(QTest::qWaitFor([&] { return !plot.Playing(); }, 10000));
    QVERIFY(clock.elapsed() >= 3900);
    // Never slower than a frame each FrameIntervalMs and the frame itself.
    QVERIFY2(plot.FramesShown() >= 30, qPrintable(QString::number(plot.FramesShown())));
    QVERIFY(QTest::qWaitFor([&] { return plot.Label1->Caption() == still; }, 5000));
    QCOMPARE(plot.Picture(), picture);
    QCOMPARE(program_.reports.size(), 0);
  }

  // Ctrl+K keeps the curve under the next one, in the first kept colour,
  // in what the window shows, saves and copies; Ctrl+Shift+K clears them.
  void keptCurveShownSavedAndCleared() {
    QVERIFY(program_.ShowCurve(Window::Form2, WorkedExample(Window::Form2)));
    PlotForm& plot = program_.Plot(Window::Form2);
    QVERIFY(QTest::qWaitForWindowActive(&plot));
    QTest::keyClick(&plot, Qt::Key_K, Qt::ControlModifier);
    QVERIFY(program_.Retype("Edit7", "0,3"));
    QVERIFY(program_.Open(Window::Form2));
    QVERIFY(QTest::qWaitFor([&] { return plot.Label1->Caption().endsWith("t=0,3"); }, 5000));
    const auto kept = [](const QImage& image) {
      int n = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == 0xFFE69F00 ? 1 : 0;
      return n;
    };
    QVERIFY(kept(plot.Picture()) > 100);
    QVERIFY(kept(LeftOfLabel1(Picture(plot))) > 100);
    QTemporaryDir folder;
    program_.dialog.answer = folder.filePath("kept.png");
    QTest::keyClick(&plot, Qt::Key_S, Qt::ControlModifier);
    Settle();
    QImage saved;
    QVERIFY(saved.load(program_.dialog.answer, "PNG"));
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
             plot.SavedPicture().convertToFormat(QImage::Format_RGB32));
    QVERIFY(kept(saved.convertToFormat(QImage::Format_RGB32)) > 100);

    QTest::keyClick(&plot, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    Settle();
    QCOMPARE(kept(plot.Picture()), 0);
    QCOMPARE(program_.reports.size(), 0);
  }

  // The series on the plot, from the window's menu: the partial sum of the
  // first k terms in its own colour beside the curve, gone with "Нет"; N
  // of the field in place of the 1000 terms, which the window then reads
  // (its error reported as the other fields').
  void seriesOnThePlotFromTheMenu_data() {
    QTest::addColumn<Window>("window");
    for (const Window window : {Window::Form2, Window::Form3, Window::Form4, Window::Form5})
      QTest::addRow("%s", PlotNames[int(window)]) << window;
  }
  void seriesOnThePlotFromTheMenu() {
    QFETCH(Window, window);
    QVERIFY(program_.ShowCurve(window, WorkedExample(window, {{"Edit7", "0,01"}})));
    PlotForm& plot = program_.Plot(window);
    QVERIFY(QTest::qWaitForWindowActive(&plot));
    const QImage specified = plot.Picture().copy();
    const auto purple = [](const QImage& picture) {
      int count = 0;
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
          count += picture.pixel(x, y) == plots::PartialSumColour;
      return count;
    };
    QCOMPARE(purple(specified), 0);
    QCOMPARE(int(plot.PartialItems.size()), 6);
    QCOMPARE(plot.PartialMenu->title(), QString("Первые k членов"));
    plot.PartialItems[1]->trigger();
    Settle();
    QVERIFY2(purple(plot.Picture()) > 20, qPrintable(QString::number(purple(plot.Picture()))));
    QVERIFY(plot.PartialItems[1]->isChecked() && !plot.PartialItems[0]->isChecked());
    QCOMPARE(plot.SavedPicture().text("Partial sum"), QString("первые k = 1 членов ряда"));
    plot.PartialItems[0]->trigger();
    Settle();
    QCOMPARE(plot.Picture(), specified);

    QCOMPARE(plot.TermsFromFieldItem->text(), QString("Членов ряда: N из поля, до 100000"));
    QVERIFY(program_.Retype("Edit8", "3"));
    QVERIFY(plot.SavedPicture().text("N").isEmpty());
    plot.TermsFromFieldItem->trigger();
    Settle();
    // The curve of 3 terms records the N it read.
    QTRY_COMPARE(plot.SavedPicture().text("N"), QString("3"));
    QCOMPARE(program_.reports.size(), 0);
    QVERIFY(program_.Retype("Edit8", ""));
    QVERIFY(program_.Open(window));
    QTRY_COMPARE(program_.reports.size(), 1);
    QCOMPARE(program_.reports[0].text, QString("'' is not a valid integer value."));
    plot.TermsFromFieldItem->trigger();
    Settle();
    QTRY_COMPARE(plot.Picture(), specified);
  }

  // A profile's axis is x/L: its reading names x/L and x, here with L = 2.
  void readingOfAProfileNamesXOverLAndX_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("abscissa");
    QTest::newRow("Form2, middle") << Window::Form2 << 290 << "x/L=0,5\rx=1";
    QTest::newRow("Form4, 0,35") << Window::Form4 << 215 << "x/L=0,35\rx=0,7";
    QTest::newRow("Form2, right edge") << Window::Form2 << 540 << "x/L=1\rx=2";
  }
  void readingOfAProfileNamesXOverLAndX() {
    QFETCH(Window, window);
    QFETCH(int, column);
    QFETCH(QString, abscissa);
    QVERIFY(program_.ShowCurve(window, WorkedExample(window, {{"Edit1", "2"}})));
    PlotForm& plot = program_.Plot(window);
    QVERIFY(QTest::qWaitForWindowActive(&plot));
    const auto kind =
        window == Window::Form2 ? fields::View::ProfileInfiniteH : fields::View::ProfileFiniteH;
    const fields::Inputs in = plots::ReadPlotInputs(kind, program_.Form1());
    MovePointer(plot, QPoint(column, 300));
    QVERIFY(QTest::qWaitFor([&] { return plot.ReadingLabel->isVisible(); }, 2000));
    const double n = plots::ReadCurve(kind, in, plots::ReadingAbscissa(kind, in, column));
    QCOMPARE(plot.ReadingLabel->Caption(),
             abscissa + "   n=" + QString::fromStdString(number_text::FormatReal(n)));
  }

  // The pointer over the square reads n at the abscissa of its column, as
  // the series gives it there; Left and Right move the reading point.
  void readingFollowsThePointerAndTheKeys() {
    QVERIFY(program_.ShowCurve(Window::Form3, WorkedExample(Window::Form3)));
    PlotForm& plot = program_.Plot(Window::Form3);
    QVERIFY(QTest::qWaitForWindowActive(&plot));
    const fields::Inputs in =
        plots::ReadPlotInputs(fields::View::HistoryInfiniteH, program_.Form1());
    const auto expected = [&](int column) {
      const double u = plots::ReadingAbscissa(fields::View::HistoryInfiniteH, in, column);
      const double n = plots::ReadCurve(fields::View::HistoryInfiniteH, in, u);
      return QString("t=%1   n=%2")
          .arg(QString::fromStdString(number_text::FormatReal(u)),
               QString::fromStdString(number_text::FormatReal(n)));
    };
    MovePointer(plot, QPoint(215, 300));
    QVERIFY(QTest::qWaitFor([&] { return plot.ReadingLabel->isVisible(); }, 2000));
    QCOMPARE(plot.ReadingColumn(), std::optional<int>(215));
    QCOMPARE(plot.ReadingLabel->Caption(), expected(215));
    QTest::keyClick(&plot, Qt::Key_Left);
    QCOMPARE(plot.ReadingColumn(), std::optional<int>(214));
    QCOMPARE(plot.ReadingLabel->Caption(), expected(214));
    QTest::keyClick(&plot, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(plot.ReadingColumn(), std::optional<int>(224));
    QCOMPARE(plot.ReadingLabel->Caption(), expected(224));
    // Out of the square, no reading; the keys start one in the middle.
    MovePointer(plot, QPoint(700, 530));
    QVERIFY(!plot.ReadingLabel->isVisible());
    QTest::keyClick(&plot, Qt::Key_Right);
    QCOMPARE(plot.ReadingColumn(), std::optional<int>(290));
    QCOMPARE(plot.ReadingLabel->Caption(), expected(290));
    // The picture the window saves has no mark of the reading; the window
    // shows it.
    QVERIFY(LeftOfLabel1(Picture(plot)) != LeftOfLabel1(plot.Picture()));
  }

  // What the study tools do draws over the picture the window holds and
  // reads no field: with t changed or emptied in the main window, the
  // pointer, the keys and the kept curves leave the curve, its description
  // and the window's state as they were, and report nothing; the plot
  // button then reads the fields.
  void studyToolsReadNoField_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("t");
    QTest::addColumn<QString>("error");  // of the plot button's paint
    for (const Window window : {Window::Form2, Window::Form3, Window::Form4, Window::Form5}) {
      const char* name = PlotNames[int(window)];
      QTest::addRow("%s, t changed", name) << window << "0,3" << QString();
      QTest::addRow("%s, t emptied", name) << window << ""
                                           << "'' is not a valid floating point value.";
    }
  }
  void studyToolsReadNoField() {
    QFETCH(Window, window);
    QFETCH(QString, t);
    QFETCH(QString, error);
    QVERIFY(program_.ShowCurve(window, WorkedExample(window)));
    PlotForm& plot = program_.Plot(window);
    QVERIFY(QTest::qWaitForWindowActive(&plot));
    const auto kind = static_cast<fields::View>(static_cast<int>(window));
    const fields::Inputs shown = plots::ReadPlotInputs(kind, program_.Form1());
    const QString description = plot.Label1->Caption();
    const QString about = plot.accessibleDescription();
    const QImage picture = plot.Picture().copy();

    QVERIFY(program_.Retype("Edit7", t));
    for (const int column : {215, 300, 470}) MovePointer(plot, QPoint(column, 300));
    Settle();
    QTest::keyClick(&plot, Qt::Key_Left);
    QTest::keyClick(&plot, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(&plot, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    MovePointer(plot, QPoint(300, 300));
    Settle();
    QVERIFY2(program_.reports.isEmpty(), qPrintable(program_.reports.value(0).text));
    QCOMPARE(plot.Label1->Caption(), description);
    QCOMPARE(plot.accessibleDescription(), about);
    QCOMPARE(plot.Picture(), picture);
    QVERIFY(plot.ReadingLabel->isVisible());
    const double u = plots::ReadingAbscissa(kind, shown, 300);
    QVERIFY(plot.ReadingLabel->Caption().endsWith(
        "n=" + QString::fromStdString(number_text::FormatReal(plots::ReadCurve(kind, shown, u)))));

    QVERIFY(program_.Open(window));
    Settle();
    if (error.isEmpty()) {
      QTRY_VERIFY(plot.Label1->Caption().split(QChar(u'\r')).contains("t=0,3"));
      QVERIFY(plot.Picture() != picture);
      QCOMPARE(program_.reports.size(), 0);
    } else {
      QTRY_COMPARE(program_.reports.size(), 1);
      QCOMPARE(program_.reports[0].text, error);
    }
  }

  // The items' shortcuts follow the window's state whenever it changes, not
  // only when the menu opens.
  void shortcutsFollowTheWindowsState_data() {
    QTest::addColumn<QString>("order");
    QTest::newRow("menu with none kept, one kept, Ctrl+Shift+K clears") << "clear";
    QTest::newRow("eight kept, menu, cleared, Ctrl+K keeps") << "keep";
    QTest::newRow("opened on an error, menu, a curve drawn, Ctrl+E saves") << "save";
  }
  void shortcutsFollowTheWindowsState() {
    QFETCH(QString, order);
    const Window window = Window::Form2;
    PlotForm& plot = program_.Plot(window);
    const QRgb firstKept = plots::KeptCurveColours[0];
    if (order == "save") {
      QVERIFY(program_.Enter(window, WorkedExample(window, {{"Edit7", ""}})));
      QVERIFY(program_.Open(window));
      QTRY_COMPARE(program_.reports.size(), 1);
    } else {
      QVERIFY(program_.ShowCurve(window, WorkedExample(window)));
    }
    QVERIFY(QTest::qWaitForWindowActive(&plot));
    if (order == "keep") {
      for (int k = 0; k < int(plots::MaxKeptCurves); ++k)
        QTest::keyClick(&plot, Qt::Key_K, Qt::ControlModifier);
    }
    QVERIFY(OpenAndCloseMenu(plot));

    if (order == "clear") {
      QTest::keyClick(&plot, Qt::Key_K, Qt::ControlModifier);
      QVERIFY(program_.Retype("Edit7", "0,4"));
      QVERIFY(program_.Open(window));
      QTRY_VERIFY(plot.Label1->Caption().endsWith("t=0,4"));
      QVERIFY(Count(plot.Picture(), firstKept) > 100);
      QTest::keyClick(&plot, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
      QCOMPARE(Count(plot.Picture(), firstKept), 0);
    }
    if (order == "keep") {
      QTest::keyClick(&plot, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
      QCOMPARE(Count(plot.Picture(), firstKept), 0);
      QTest::keyClick(&plot, Qt::Key_K, Qt::ControlModifier);
      QVERIFY(program_.Retype("Edit7", "0,4"));
      QVERIFY(program_.Open(window));
      QTRY_VERIFY(plot.Label1->Caption().endsWith("t=0,4"));
      QVERIFY(Count(plot.Picture(), firstKept) > 100);
    }
    if (order == "save") {
      QVERIFY(program_.Retype("Edit7", "0,1"));
      QVERIFY(program_.Open(window));
      QTRY_VERIFY(!plot.Label1->Caption().isEmpty());
      QTemporaryDir folder;
      program_.dialog.answer = folder.filePath("curve.csv");
      QTest::keyClick(&plot, Qt::Key_E, Qt::ControlModifier);
      Settle();
      QCOMPARE(program_.dialog.asked, 1);
      QVERIFY(QFileInfo::exists(program_.dialog.answer));
    }
  }

  // The reading stands where it hides nothing the window draws: no pixel
  // of the picture but its background, not the description, inside the
  // window.
  void readingHidesNothing_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<int>("kept");
    for (const Window window : {Window::Form2, Window::Form3, Window::Form4, Window::Form5})
      QTest::addRow("%s", PlotNames[int(window)]) << window << 0;
    QTest::newRow("Form4, eight kept") << Window::Form4 << 8;
  }
  void readingHidesNothing() {
    QFETCH(Window, window);
    QFETCH(int, kept);
    QVERIFY(program_.ShowCurve(window, WorkedExample(window)));
    PlotForm& plot = program_.Plot(window);
    QVERIFY(QTest::qWaitForWindowActive(&plot));
    for (int k = 0; k < kept; ++k) {
      QVERIFY(program_.Retype("Edit7", QString("0,%1").arg(k + 2)));
      QVERIFY(program_.Open(window));
      QTRY_VERIFY(plot.Label1->Caption().contains(QString("t=0,%1").arg(k + 2)));
      QTest::keyClick(&plot, Qt::Key_K, Qt::ControlModifier);
    }
    for (const int column : {41, 290, 539}) {
      MovePointer(plot, QPoint(column, 300));
      Settle();
      QVERIFY(plot.ReadingLabel->isVisible());
      const QRect reading = plot.ReadingLabel->geometry();
      QVERIFY2(plot.rect().contains(reading), qPrintable(QString::number(column)));
      QVERIFY(!reading.intersects(plot.Label1->geometry()));
      const QImage picture = plot.Picture();
      for (int y = reading.top(); y <= reading.bottom(); ++y)
        for (int x = reading.left(); x <= reading.right(); ++x)
          QVERIFY2(picture.pixel(x, y) == colors::clBtnFace,
                   qPrintable(QString("the reading hides %1,%2").arg(x).arg(y)));
    }
  }

  // A reading is of the curve shown: when the curve changes it is read
  // again, for screen readers too; without a curve it goes.
  void readingFollowsTheCurve() {
    const Window window = Window::Form3;
    const auto kind = fields::View::HistoryInfiniteH;
    QVERIFY(program_.ShowCurve(window, WorkedExample(window)));
    PlotForm& plot = program_.Plot(window);
    QVERIFY(QTest::qWaitForWindowActive(&plot));
    QTest::keyClick(&plot, Qt::Key_Right);
    const QString first = plot.ReadingLabel->Caption();
    QVERIFY(program_.Retype("Edit7", "0,3"));
    QVERIFY(program_.Open(window));
    QTRY_VERIFY(plot.Label1->Caption().split(QChar(u'\r')).contains("t=0,3"));
    const fields::Inputs in = plots::ReadPlotInputs(kind, program_.Form1());
    const double u = plots::ReadingAbscissa(kind, in, 290);
    const QString expected =
        QString("t=%1   n=%2")
            .arg(QString::fromStdString(number_text::FormatReal(u)),
                 QString::fromStdString(number_text::FormatReal(plots::ReadCurve(kind, in, u))));
    QVERIFY(expected != first);
    QCOMPARE(plot.ReadingLabel->Caption(), expected);
    QCOMPARE(QAccessible::queryAccessibleInterface(plot.ReadingLabel)->text(QAccessible::Name),
             expected);

    QVERIFY(program_.Retype("Edit7", ""));
    QVERIFY(program_.Open(window));
    QTRY_COMPARE(program_.reports.size(), 1);
    QVERIFY(!plot.ReadingLabel->isVisible());
  }

  // Ctrl+E writes the curves as CSV through the save dialog; a write that
  // fails is reported once, as every error is.
  void dataSavedAsCsv() {
    QVERIFY(program_.ShowCurve(Window::Form2, WorkedExample(Window::Form2)));
    PlotForm& plot = program_.Plot(Window::Form2);
    QVERIFY(QTest::qWaitForWindowActive(&plot));
    QTemporaryDir folder;
    const QString path = folder.filePath("curve.csv");
    {
      QFile old(path);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old");
    }
    program_.dialog.answer = path;
    QTest::keyClick(&plot, Qt::Key_E, Qt::ControlModifier);
    Settle();
    QCOMPARE(program_.reports.size(), 0);
    QCOMPARE(program_.dialog.title, "Сохранить данные");
    QCOMPARE(program_.dialog.name, "профиль концентрации при t = 0,1.csv");
    QCOMPARE(program_.dialog.filter, "Данные CSV (*.csv)");
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const std::string csv = written.readAll().toStdString();
    // The window's own points, as the data export of the curve writes them.
    plots::PlottedCurve curve{
        fields::View::ProfileInfiniteH,
        true,
        plots::ReadPlotInputs(fields::View::ProfileInfiniteH, program_.Form1()),
        {}};
    plots::PlotPoints(curve.kind, curve.inputs,
                      [&](const plots::PlottedPoint& p) { curve.points.push_back(p); });
    QCOMPARE(QString::fromStdString(csv), QString::fromStdString(plots::CurveCsv(curve)));

    const QString missing = folder.filePath("missing/curve.csv");
    program_.dialog.answer = missing;
    QTest::keyClick(&plot, Qt::Key_E, Qt::ControlModifier);
    Settle();
    QCOMPARE(program_.reports.size(), 1);
    QVERIFY(program_.reports[0].text.startsWith(
        QString("Не удалось сохранить данные в файл '%1': ").arg(missing)));
    QVERIFY(!QFileInfo::exists(folder.filePath("missing")));
  }

  // The command line's --table, given the fields the window read, writes
  // the file the window's Ctrl+E writes, byte for byte.
  void commandLineTableIsTheExport_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<Texts>("changes");
    QTest::newRow("Form2") << Window::Form2 << Texts{};
    QTest::newRow("Form3, x beyond L") << Window::Form3 << Texts{{"Edit6", "2,5"}};
    QTest::newRow("Form4") << Window::Form4 << Texts{{"Edit2", "0,7"}};
    QTest::newRow("Form5") << Window::Form5 << Texts{{"Edit2", "3"}};
  }
  void commandLineTableIsTheExport() {
    QFETCH(Window, window);
    QFETCH(Texts, changes);
    QVERIFY(program_.ShowCurve(window, WorkedExample(window, changes)));
    PlotForm& plot = program_.Plot(window);
    QVERIFY(QTest::qWaitForWindowActive(&plot));
    QTemporaryDir folder;
    program_.dialog.answer = folder.filePath("curve.csv");
    QTest::keyClick(&plot, Qt::Key_E, Qt::ControlModifier);
    Settle();
    QCOMPARE(program_.reports.size(), 0);
    QFile written(program_.dialog.answer);
    QVERIFY(written.open(QIODevice::ReadOnly));

    std::vector<std::string> args{"--table", Profile(window) ? "profile" : "history"};
    if (Finite(window)) args.emplace_back("--finite");
    // The fields the window reads, as typed (before Form3's clamp of x).
    const Texts typed = WorkedExample(window, changes);
    const auto kind = static_cast<fields::View>(static_cast<int>(window));
    for (const fields::Control field : fields::RowOf(kind).reads) {
      const QString edit = QStringLiteral("Edit%1").arg(static_cast<int>(field) + 1);
      args.push_back(std::string(fields::RowOf(field).name) + "=" +
                     typed.value(edit).toStdString());
    }
    std::ostringstream out, err;
    const int status = app::RunCommandLine(args, out, err, [] { return false; });
    QVERIFY2(status == app::ExitDone, err.str().c_str());
    QCOMPARE(QString::fromStdString(out.str()), QString::fromUtf8(written.readAll()));
  }

 private:
  Program program_;
};

TOOLKIT_TEST_MAIN(PlotWindowsTest)
#include "plot_windows_test.moc"
