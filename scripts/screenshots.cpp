// Renders windows of the program offscreen into PNG files:
//   screenshots Form1=docs/main_window.png [Form2=docs/form2.png ...]
// Form2Tools is Form2 with the study tools at work: the curves of
// t = 0,05, 0,1 and 0,2 kept under that of t = 0,5, and a reading.
// All show one example whose curves stand clear of the frame, L = 1, b = 5,
// D = 1, A0 = 1, x = 0.5, t = 0.5: the main window computed in infinite-h
// mode, Form2 and Form3 in that mode, Form4 and Form5 after "Ввести h" with
// h = 2; Form7, the eigenvalues, in finite-h mode too. The client areas are
// rendered, without the frame, once the window has painted.

#include <QDeadlineTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <map>

#include "app/startup.h"
#include "platform/numerics/number_text.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/error_report.h"

namespace {

using fields::Control;
using main_window::TForm1;

// Then lets the paints it caused run; false if it did not come in time.
bool WaitUntil(const std::function<bool()>& done) {
  const QDeadlineTimer deadline(5000);
  while (!done() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  QCoreApplication::processEvents();
  return done();
}

std::string Decimal(std::string text) {
  for (char& c : text) {
    if (c == '.') c = number_text::DecimalSeparator();
  }
  return text;
}

void EnterWorkedExample(TForm1& form) {
  form.SetText(Control::Edit1, "1");
  form.SetText(Control::Edit3, "5");
  form.SetText(Control::Edit4, "1");
  form.SetText(Control::Edit5, "1");
  form.SetText(Control::Edit6, Decimal("0.5"));
  form.SetText(Control::Edit7, Decimal("0.5"));
}

// The mode buttons, as a user presses them; "Ввести h" empties the h field.
void SetMode(TForm1& form, bool finite) {
  if (form.Edit2->isEnabled() == finite) return;
  if (finite) {
    form.Button4->click();
    form.SetText(Control::Edit2, "2");
  } else {
    form.Button5->click();
  }
}

// Keeps the curves of earlier times, then shows t = 0.5 with a reading in
// the middle of the square.
bool UseStudyTools(TForm1& form1, plots::PlotForm& form2) {
  for (const char* t : {"0.05", "0.1", "0.2", "0.5"}) {
    form1.SetText(Control::Edit7, Decimal(t));
    form2.Show();
    const std::string shown = "t=" + Decimal(t);
    if (!WaitUntil([&] { return form2.Label1->Caption().endsWith(QString::fromStdString(shown)); }))
      return false;
    if (std::string(t) != "0.5") form2.KeepCurveItem->trigger();
  }
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QCoreApplication::sendEvent(&form2, &right);
  return WaitUntil([&form2] { return form2.ReadingLabel->isVisible(); });
}

struct Window {
  toolkit::Form* form;
  const toolkit::Label* description;  // set by the first paint; none in the main window
  bool finite;
};

}  // namespace

int main(int argc, char** argv) {
  toolkit::Application application(argc, argv);
  // A report would wait for a click nobody gives.
  bool failed = false;
  toolkit::SetErrorPresenter([&failed](QMessageBox& box) {
    std::fprintf(stderr, "screenshots: %s\n", qPrintable(box.text()));
    failed = true;
  });
  const app::Forms forms = app::CreateForms();
  const std::map<QString, Window> windows{
      {QStringLiteral("Form1"), {forms.Form1.get(), nullptr, false}},
      {QStringLiteral("Form2"), {forms.Form2.get(), forms.Form2->Label1, false}},
      {QStringLiteral("Form3"), {forms.Form3.get(), forms.Form3->Label1, false}},
      {QStringLiteral("Form4"), {forms.Form4.get(), forms.Form4->Label1, true}},
      {QStringLiteral("Form5"), {forms.Form5.get(), forms.Form5->Label1, true}},
      {QStringLiteral("Form2Tools"), {forms.Form2.get(), forms.Form2->Label1, false}},
      {QStringLiteral("Form7"), {forms.Form7.get(), forms.Form7->Label1, true}}};

  const QStringList arguments = QCoreApplication::arguments().mid(1);
  if (arguments.isEmpty()) {
    std::fprintf(stderr, "usage: screenshots Form1=file.png [Form2=file.png ...]\n");
    return 2;
  }

  TForm1& form1 = *forms.Form1;
  application.SetMainForm(form1);
  form1.Show();
  WaitUntil([&form1] { return form1.isActiveWindow(); });
  EnterWorkedExample(form1);

  for (const QString& argument : arguments) {
    const QString name = argument.section(QLatin1Char('='), 0, 0);
    const QString file = argument.section(QLatin1Char('='), 1);
    const auto found = windows.find(name);
    if (found == windows.end() || file.isEmpty()) {
      std::fprintf(stderr, "screenshots: not a window=file pair: %s\n", qPrintable(argument));
      return 2;
    }
    const Window& window = found->second;
    SetMode(form1, window.finite);
    if (!window.description) form1.Button1->click();
    window.form->Show();
    const bool shown = WaitUntil([&window] {
      return window.form->isActiveWindow() &&
             (!window.description || !window.description->Caption().isEmpty());
    });
    const bool tools = name == QStringLiteral("Form2Tools");
    if (failed) return 1;
    if (!shown || (tools && !UseStudyTools(form1, *forms.Form2))) {
      std::fprintf(stderr, "screenshots: %s did not show its picture\n", qPrintable(name));
      return 1;
    }
    if (!window.form->grab().toImage().save(file)) {
      std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(file));
      return 1;
    }
    if (tools) forms.Form2->ClearKeptItem->trigger();
  }
  return 0;
}
