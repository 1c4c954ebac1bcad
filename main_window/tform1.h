#pragma once

// The main window: the fields, the mode buttons, the Compute command and the
// plot buttons.

#include <QChar>

#include <array>
#include <cstdint>
#include <string>

#include "fields/field_set.h"
#include "main_window/term_sum.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"
#include "platform/toolkit/progress.h"

namespace main_window {

class TForm1 : public toolkit::Form, public fields::FieldSet {
  Q_OBJECT

 public:
  TForm1();

  // The windows the plot buttons show: the profile and history plots for
  // infinite h, then for finite h.
  void ConnectPlotForms(toolkit::Form& form2, toolkit::Form& form3, toolkit::Form& form4,
                        toolkit::Form& form5);

  std::string Text(fields::Control control) const override;
  void SetText(fields::Control control, const std::string& text) override;
  bool FiniteH() const override;
  void SetNote(fields::Control control, const std::string& note) override;

  toolkit::Label* Label1;
  toolkit::Label* Label2;
  toolkit::Label* Label3;
  toolkit::Label* Label5;
  toolkit::Label* Label6;
  toolkit::Label* Label7;
  toolkit::Label* Label8;
  toolkit::Label* Label9;
  toolkit::Label* Label10;
  toolkit::Label* Label11;
  toolkit::Label* Label4;
  toolkit::Label* Label12;
  toolkit::Edit* Edit1;
  toolkit::Edit* Edit3;
  toolkit::Edit* Edit4;
  toolkit::Edit* Edit5;
  toolkit::Edit* Edit6;
  toolkit::Edit* Edit7;
  toolkit::Edit* Edit8;
  toolkit::Button* Button1;
  toolkit::Button* Button2;
  toolkit::Button* Button3;
  toolkit::Edit* Edit2;
  toolkit::Button* Button4;
  toolkit::Button* Button5;

 protected:
  void FormActivate() override;

 private:
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Edit1KeyPress(QChar& key);
  void Edit2KeyPress(QChar& key);
  void Edit3KeyPress(QChar& key);
  void Edit4KeyPress(QChar& key);
  void Edit5KeyPress(QChar& key);
  void Edit6KeyPress(QChar& key);
  void Edit7KeyPress(QChar& key);
  void Edit8KeyPress(QChar& key);

  // The rule of the seven number fields; true for Enter, whose action differs.
  bool NumberFieldKey(const toolkit::Edit& field, QChar& key);
  // The N the window starts with.
  static std::int32_t StartTerms();
  void Compute();
  void ClearResults();

  // The fields by Control, then the result labels: what Text and SetText
  // read and write.
  std::array<toolkit::Edit*, fields::Index(fields::Control::Label10)> edits_{};
  std::array<toolkit::Label*, fields::ControlCount - fields::Index(fields::Control::Label10)>
      results_{};
  bool activated_ = false;
  EigenpairCache cache_{StartTerms()};
  toolkit::ProgressRunner runner_;
  toolkit::Form* Form2 = nullptr;
  toolkit::Form* Form3 = nullptr;
  toolkit::Form* Form4 = nullptr;
  toolkit::Form* Form5 = nullptr;
};

}  // namespace main_window
