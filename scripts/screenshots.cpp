// Renders windows of the program offscreen into PNG files:
//   screenshots Form1=docs/main_window.png [Form2=docs/form2.png ...]
// The main window shows a worked example, computed; the client areas are
// rendered, without the frame.

#include <QDeadlineTimer>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <map>

#include "application.h"
#include "number_text.h"
#include "startup.h"

namespace {

void WaitUntilActive(const QWidget& window) {
  const QDeadlineTimer deadline(2000);
  while (!window.isActiveWindow() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  QCoreApplication::processEvents();
}

void EnterWorkedExample(main_window::TForm1& form) {
  using main_window::Control;
  const char separator = number_text::DecimalSeparator();
  const auto decimal = [separator](std::string text) {
    for (char& c : text) {
      if (c == '.') c = separator;
    }
    return text;
  };
  form.SetText(Control::Edit1, "1");
  form.SetText(Control::Edit3, "1");
  form.SetText(Control::Edit4, "1");
  form.SetText(Control::Edit6, decimal("0.5"));
  form.SetText(Control::Edit7, decimal("0.1"));
  form.Button1->click();
}

}  // namespace

int main(int argc, char** argv) {
  toolkit::Application application(argc, argv);
  const main_window::Forms forms = main_window::CreateForms();
  const std::map<QString, toolkit::Form*> windows{{QStringLiteral("Form1"), forms.Form1.get()},
                                                  {QStringLiteral("Form2"), forms.Form2.get()},
                                                  {QStringLiteral("Form3"), forms.Form3.get()},
                                                  {QStringLiteral("Form4"), forms.Form4.get()},
                                                  {QStringLiteral("Form5"), forms.Form5.get()}};

  application.SetMainForm(*forms.Form1);
  forms.Form1->Show();
  WaitUntilActive(*forms.Form1);
  EnterWorkedExample(*forms.Form1);

  const QStringList arguments = QCoreApplication::arguments().mid(1);
  if (arguments.isEmpty()) {
    std::fprintf(stderr, "usage: screenshots Form1=file.png [Form2=file.png ...]\n");
    return 2;
  }
  for (const QString& argument : arguments) {
    const QString name = argument.section(QLatin1Char('='), 0, 0);
    const QString file = argument.section(QLatin1Char('='), 1);
    const auto window = windows.find(name);
    if (window == windows.end() || file.isEmpty()) {
      std::fprintf(stderr, "screenshots: not a window=file pair: %s\n", qPrintable(argument));
      return 2;
    }
    window->second->Show();
    WaitUntilActive(*window->second);
    if (!window->second->grab().toImage().save(file)) {
      std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
