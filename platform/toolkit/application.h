#pragma once

// The application object: reads the decimal separator from the system locale
// at start-up and whenever Qt announces a locale change, loads Qt's own
// Russian texts, starts the threads of the work pool, and ends the program
// when its main form closes. It sets no title of its own: the error report
// shows the executable's name.

#include <QApplication>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include "platform/toolkit/form.h"

namespace toolkit {

class Application : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv);

  static Application* Instance();

  void SetMainForm(Form& form);
  Form* MainForm() const { return mainForm_; }

  // Shows and activates the main form and runs the event loop.
  int Run(Form& main_form);

 protected:
  bool event(QEvent* event) override;

 private:
  QPointer<Form> mainForm_;
  QTranslator qtTexts_;
};

// A one-character ASCII separator as the locale gives it, else ".".
char DecimalSeparatorOf(const QLocale& locale);

}  // namespace toolkit
