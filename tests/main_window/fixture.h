#pragma once

// The program's windows as start-up creates them, shown and activated, with
// the error report captured instead of shown.

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStringList>
#include <QTest>

#include <map>
#include <string>

#include "app/startup.h"
#include "fields/field_set.h"
#include "platform/numerics/number_text.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/error_report.h"
#include "tests/platform/toolkit/toolkit_test.h"

struct Reported {
  QString title;
  QString text;
};

class Fixture {
 public:
  // Returns false when the main window did not become active.
  bool Start(char separator) {
    separator_ = number_text::DecimalSeparator();
    number_text::SetDecimalSeparator(separator);
    previous_ = toolkit::SetErrorPresenter([this](QMessageBox& box) {
      reports.append({box.windowTitle(), box.text()});
    });
    forms = app::CreateForms();
    toolkit::Application::Instance()->SetMainForm(*forms.Form1);
    forms.Form1->Show();
    return QTest::qWaitForWindowActive(forms.Form1.get());
  }

  void Stop() {
    forms = {};
    reports.clear();
    toolkit::SetErrorPresenter(previous_);
    number_text::SetDecimalSeparator(separator_);
  }

  main_window::TForm1& Form1() { return *forms.Form1; }

  app::Forms forms;
  QList<Reported> reports;

 private:
  char separator_ = '.';
  toolkit::ErrorPresenter previous_;
};

// The progress dialog of a long Compute, while it shows. It is no modal
// window: the close of the main window must reach it.
inline QProgressDialog* ShownProgressDialog() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QProgressDialog*>(window);
    if (dialog && dialog->isVisible()) return dialog;
  }
  return nullptr;
}

// The fields as plain texts, to run the Compute command on the side.
class TextFields : public fields::FieldSet {
 public:
  explicit TextFields(const fields::FieldSet& source) {
    using fields::Control;
    for (Control control :
         {Control::Edit1, Control::Edit2, Control::Edit3, Control::Edit4, Control::Edit5,
          Control::Edit6, Control::Edit7, Control::Edit8, Control::Label10, Control::Label11}) {
      texts_[control] = source.Text(control);
    }
  }
  std::string Text(fields::Control control) const override { return texts_.at(control); }
  void SetText(fields::Control control, const std::string& text) override {
    texts_[control] = text;
  }

 private:
  std::map<fields::Control, std::string> texts_;
};
