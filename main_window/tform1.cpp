/*
 * Builds the main window and ties its keys and buttons to the Compute command and the plot
 * windows. The form is itself the field set that Compute reads and writes, through Text, SetText
 * and SetNote. Whether Edit2 is enabled decides the mode, and with it which evaluation runs and
 * which plot opens. Accepted typing and mode changes clear the results, so that the labels do not
 * show values for other inputs. ConnectPlotForms has to run before a plot button is used.
 */
#include "main_window/tform1.h"

#include <QPoint>
#include <QRect>

#include "fields/controls.h"
#include "main_window/compute.h"
#include "platform/colors/colors.h"
#include "platform/numerics/number_text.h"
#include "platform/toolkit/appearance.h"
#include "texts/texts.h"

namespace main_window {
namespace {

namespace tx = texts::main_window;
using fields::Control;
using namespace toolkit;
using namespace colors;

// Left, top, width and height. Take the size from width() and height(): QRect's right() is left +
// width - 1, here 803 and not 804.
constexpr QRect FormBounds{-4, -4, 808, 578};
const QString FontFamily = QStringLiteral("Arial");
constexpr int FontHeight = 21;
constexpr int LargeFontHeight = 27;

// Client coordinates. Labels given only a position size themselves to the
// text set at run time.
constexpr QPoint Label1At{8, 0};
constexpr QPoint Label2At{8, 80};
constexpr QRect Label3Bounds{24, 232, 24, 24};
constexpr QRect Label5Bounds{232, 232, 23, 24};
constexpr QRect Label6Bounds{408, 232, 27, 24};
constexpr QRect Label7Bounds{616, 232, 37, 24};
constexpr QRect Label8Bounds{400, 280, 22, 24};
constexpr QRect Label9Bounds{600, 280, 18, 24};
constexpr QPoint Label10At{8, 328};
constexpr QPoint Label11At{16, 424};
constexpr QRect Label4Bounds{192, 192, 408, 24};
constexpr QRect Label12Bounds{192, 272, 39, 32};
constexpr QRect Edit1Bounds{48, 224, 145, 32};
constexpr QRect Edit3Bounds{264, 224, 121, 32};
constexpr QRect Edit4Bounds{440, 224, 161, 32};
constexpr QRect Edit5Bounds{656, 224, 121, 32};
constexpr QRect Edit6Bounds{424, 272, 169, 32};
constexpr QRect Edit7Bounds{624, 272, 169, 32};
constexpr QRect Edit8Bounds{600, 184, 185, 32};
constexpr QRect Button1Bounds{24, 504, 137, 33};
constexpr QRect Button2Bounds{264, 504, 193, 33};
constexpr QRect Button3Bounds{520, 504, 201, 33};
constexpr QRect Edit2Bounds{232, 272, 153, 32};
constexpr QRect Button4Bounds{80, 272, 105, 33};
constexpr QRect Button5Bounds{16, 272, 57, 33};

// Backspace and Enter reach the key handlers as characters, so the filters must let them through
// by name.
constexpr QChar Backspace(u'\b');
constexpr QChar Enter(u'\r');

// The form is the Qt parent and deletes the label with itself; the same holds for the fields and
// buttons made below.
Label* NewLabel(QWidget* form, const char* name, QPoint at) {
  auto* label = new Label(form);
  label->setObjectName(QLatin1String(name));
  label->move(at);
  return label;
}

Label* NewLabel(QWidget* form, const char* name, const QRect& bounds, const char* caption) {
  auto* label = NewLabel(form, name, bounds.topLeft());
  // Auto-sizing goes off before the size and caption are set, so that the caption does not change
  // the given box.
  label->SetAutoSize(false);
  label->resize(bounds.size());
  label->SetCaption(QString::fromUtf8(caption));
  return label;
}

// Some start texts depend on the mode, so the caller names the mode it is entering.
QString StartCaption(Control control, bool finiteH) {
  return QString::fromUtf8(fields::StartText(control, finiteH));
}

// A field with the accessible name of its row.
Edit* NewEdit(QWidget* form, const char* name, const QRect& bounds, Control control,
              const QString& text) {
  auto* edit = new Edit(form);
  edit->setObjectName(QLatin1String(name));
  edit->setGeometry(bounds);
  edit->setText(text);
  edit->setAccessibleName(QString::fromUtf8(fields::RowOf(control).accessibleName));
  return edit;
}

Button* NewButton(QWidget* form, const char* name, const QRect& bounds, const char* caption) {
  auto* button = new Button(form);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(bounds);
  button->setText(QString::fromUtf8(caption));
  return button;
}

// Only ASCII digits pass. QChar::isDigit would also accept the digits of other scripts.
bool IsDigit(QChar key) { return key >= u'0' && key <= u'9'; }

}  // namespace

// Creates the controls first, then links the tab order and the handlers, which need them all to
// exist. Label1, Label2 and N stay empty until FormActivate.
TForm1::TForm1() : runner_(tx::ProgramName, tx::Progress, tx::ProgressCancel) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf8(tx::Caption));
  SetBounds(FormBounds.left(), FormBounds.top(), FormBounds.width(), FormBounds.height());
  SetColor(clBtnFace);
  SetTextColor(clWindowText);
  // Child widgets without a font of their own take the form's, so only Label12 and Button5 are
  // given the larger one.
  setFont(MakeFont(FontFamily, FontHeight));

  Label1 = NewLabel(this, "Label1", Label1At);
  Label1->SetColor(clYellow);
  Label1->SetTextColor(clRed);
  Label2 = NewLabel(this, "Label2", Label2At);
  Label2->SetColor(clLime);
  Label2->SetTextColor(clBlack);
  Label3 = NewLabel(this, "Label3", Label3Bounds, tx::LabelL);
  Label5 = NewLabel(this, "Label5", Label5Bounds, tx::LabelB);
  Label6 = NewLabel(this, "Label6", Label6Bounds, tx::LabelD);
  Label7 = NewLabel(this, "Label7", Label7Bounds, tx::LabelA0);
  Label8 = NewLabel(this, "Label8", Label8Bounds, tx::LabelX);
  Label9 = NewLabel(this, "Label9", Label9Bounds, tx::LabelT);
  Label10 = NewLabel(this, "Label10", Label10At);
  Label11 = NewLabel(this, "Label11", Label11At);
  Label11->SetColor(clRed);
  Label11->SetTextColor(clYellow);
  // The results, to be copied.
  Label10->SetSelectable(true);
  Label11->SetSelectable(true);
  Label4 = NewLabel(this, "Label4", Label4Bounds, tx::LabelN);
  Label12 = NewLabel(this, "Label12", Label12Bounds, tx::LabelH);
  Label12->SetColor(clAqua);
  Label12->SetTextColor(clBlue);
  Label12->setFont(MakeFont(FontFamily, LargeFontHeight));

  Edit1 = NewEdit(this, "Edit1", Edit1Bounds, Control::Edit1, StartCaption(Control::Edit1, false));
  Edit3 = NewEdit(this, "Edit3", Edit3Bounds, Control::Edit3, StartCaption(Control::Edit3, false));
  Edit4 = NewEdit(this, "Edit4", Edit4Bounds, Control::Edit4, StartCaption(Control::Edit4, false));
  Edit5 = NewEdit(this, "Edit5", Edit5Bounds, Control::Edit5, StartCaption(Control::Edit5, false));
  Edit6 = NewEdit(this, "Edit6", Edit6Bounds, Control::Edit6, StartCaption(Control::Edit6, false));
  Edit7 = NewEdit(this, "Edit7", Edit7Bounds, Control::Edit7, StartCaption(Control::Edit7, false));
  // N is written when the window is first activated.
  Edit8 = NewEdit(this, "Edit8", Edit8Bounds, Control::Edit8, QString());
  Edit8->SetColor(clYellow);
  Edit8->SetTextColor(clRed);
  Button1 = NewButton(this, "Button1", Button1Bounds, tx::Compute);
  Button2 = NewButton(this, "Button2", Button2Bounds, tx::ProfilePlot);
  Button3 = NewButton(this, "Button3", Button3Bounds, tx::HistoryPlot);
  Edit2 = NewEdit(this, "Edit2", Edit2Bounds, Control::Edit2, StartCaption(Control::Edit2, false));
  // Disabled means infinite h: the window starts in that mode, and FiniteH reads it from here.
  Edit2->setEnabled(false);
  Button4 = NewButton(this, "Button4", Button4Bounds, tx::EnterH);
  Button4->SetTextColor(clBlue);
  Button5 = NewButton(this, "Button5", Button5Bounds, tx::BackToInfiniteH);
  Button5->SetTextColor(clBlue);
  Button5->setFont(MakeFont(FontFamily, LargeFontHeight));

  // Each call puts its second widget right after its first, so the chain is built from front to
  // end. Edit2 comes after the three command buttons, next to the buttons that switch the mode.
  setTabOrder(Edit1, Edit3);
  setTabOrder(Edit3, Edit4);
  setTabOrder(Edit4, Edit5);
  setTabOrder(Edit5, Edit6);
  setTabOrder(Edit6, Edit7);
  setTabOrder(Edit7, Edit8);
  setTabOrder(Edit8, Button1);
  setTabOrder(Button1, Button2);
  setTabOrder(Button2, Button3);
  setTabOrder(Button3, Edit2);
  setTabOrder(Edit2, Button4);
  setTabOrder(Button4, Button5);

  Edit1->SetOnKeyPress(this, &TForm1::Edit1KeyPress);
  Edit2->SetOnKeyPress(this, &TForm1::Edit2KeyPress);
  Edit3->SetOnKeyPress(this, &TForm1::Edit3KeyPress);
  Edit4->SetOnKeyPress(this, &TForm1::Edit4KeyPress);
  Edit5->SetOnKeyPress(this, &TForm1::Edit5KeyPress);
  Edit6->SetOnKeyPress(this, &TForm1::Edit6KeyPress);
  Edit7->SetOnKeyPress(this, &TForm1::Edit7KeyPress);
  Edit8->SetOnKeyPress(this, &TForm1::Edit8KeyPress);
  Button1->SetOnClick(this, &TForm1::Button1Click);
  Button2->SetOnClick(this, &TForm1::Button2Click);
  Button3->SetOnClick(this, &TForm1::Button3Click);
  Button4->SetOnClick(this, &TForm1::Button4Click);
  Button5->SetOnClick(this, &TForm1::Button5Click);

  // The order must be that of fields::Index, which Text and SetText use as the subscript, and not
  // the order of creation, where Edit2 comes late.
  edits_ = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8};
  // Results are numbered on from the fields: with eight fields, Label10 has index 8 and sits at 8
  // - 8 = 0, Label11 at 1.
  results_ = {Label10, Label11};
}

// Only the addresses are kept, so the four windows must live as long as the plot buttons can be
// clicked.
void TForm1::ConnectPlotForms(Form& form2, Form& form3, Form& form4, Form& form5) {
  Form2 = &form2;
  Form3 = &form3;
  Form4 = &form4;
  Form5 = &form5;
}

// The row of the control tells whether it is a result label or a field; the index is then taken
// within the matching array.
std::string TForm1::Text(Control control) const {
  if (fields::RowOf(control).result)
    return results_[fields::Index(control) - edits_.size()]->Caption().toStdString();
  return edits_[fields::Index(control)]->text().toStdString();
}

// Text set from code is not a key press, so when Compute writes the limited x into Edit6 the key
// handlers do not run and the results are not cleared.
void TForm1::SetText(Control control, const std::string& text) {
  const QString value = QString::fromStdString(text);
  if (fields::RowOf(control).result) {
    results_[fields::Index(control) - edits_.size()]->SetCaption(value);
  } else {
    edits_[fields::Index(control)]->setText(value);
  }
}

// The mode has no variable of its own. Enabling or disabling Edit2 for any other reason would
// switch the evaluation and the plots as well.
bool TForm1::FiniteH() const { return Edit2->isEnabled(); }

// Only result labels carry a note; for a field the call does nothing.
void TForm1::SetNote(Control control, const std::string& note) {
  if (fields::RowOf(control).result)
    results_[fields::Index(control) - edits_.size()]->SetNote(QString::fromStdString(note));
}

void TForm1::FormActivate() {
  // Only the activation at start-up: coming back from a plot window must keep
  // the N the user typed and the texts of the mode that Compute uses.
  if (activated_) return;
  activated_ = true;
  Label1->SetCaption(QString::fromUtf8(tx::StatementInfiniteH));
  Edit8->setText(StartCaption(Control::Edit8, false));
  Label2->SetCaption(QString::fromUtf8(tx::SchemeInfiniteH));
}

void TForm1::Button1Click() { Compute(); }

// Profiles: Form4 for finite h, Form2 for infinite h.
void TForm1::Button2Click() { (FiniteH() ? Form4 : Form2)->Show(); }

// Histories over time: Form5 for finite h, Form3 for infinite h.
void TForm1::Button3Click() { (FiniteH() ? Form5 : Form3)->Show(); }

// Enters the finite-h mode. The h field is emptied for the user to type in, and N is replaced by
// this mode's start value, so an N typed before is lost.
void TForm1::Button4Click() {
  // Must come before setFocus: Qt gives no focus to a disabled widget.
  Edit2->setEnabled(true);
  Edit2->clear();
  Edit2->setFocus();
  Label1->SetCaption(QString::fromUtf8(tx::StatementFiniteH));
  Edit8->setText(StartCaption(Control::Edit8, true));
  Label2->SetCaption(QString::fromUtf8(tx::SchemeFiniteH));
  ClearResults();
}

// Returns to infinite h and undoes what Button4Click set: the start text of h, the disabled field,
// the statement, the scheme and the start N. L, b, D, A0, x and t keep what was typed.
void TForm1::Button5Click() {
  Edit2->setText(StartCaption(Control::Edit2, false));
  Edit2->setEnabled(false);
  Label1->SetCaption(QString::fromUtf8(tx::StatementInfiniteH));
  Edit8->setText(StartCaption(Control::Edit8, false));
  Label2->SetCaption(QString::fromUtf8(tx::SchemeInfiniteH));
  ClearResults();
}

// Filters one key for a real-number field and returns true for Enter alone, leaving the caller to
// decide what Enter does. The key is changed in place: a null QChar drops it, and a separator may
// be replaced by another.
bool TForm1::NumberFieldKey(const Edit& field, QChar& key) {
  if (IsDigit(key) || key == Backspace) {
    ClearResults();
    return false;
  }
  // Either character stands for the separator the number reader expects. If that is a point, a
  // comma typed after 12 gives 12. with a point, while one typed into 1.5 is dropped. The results
  // are cleared in both cases.
  if (key == u'.' || key == u',') {
    ClearResults();
    key = QLatin1Char(number_text::DecimalSeparator());
    // The whole text counts, selection included: a separator typed over the
    // selected one is refused too.
    if (field.text().contains(key)) key = QChar();
    return false;
  }
  // Enter changes no text, so the results stay.
  if (key == Enter) return true;
  // Everything else is dropped, so a minus sign or an exponent letter cannot be typed.
  key = QChar();
  return false;
}

// Enter goes on to b in Edit3 and not to Edit2, which is disabled in the infinite-h mode.
void TForm1::Edit1KeyPress(QChar& key) {
  if (NumberFieldKey(*Edit1, key)) Edit3->setFocus();
}

// h is the last value the finite-h mode asks for, so Enter computes at once.
void TForm1::Edit2KeyPress(QChar& key) {
  if (NumberFieldKey(*Edit2, key)) Compute();
}

void TForm1::Edit3KeyPress(QChar& key) {
  if (NumberFieldKey(*Edit3, key)) Edit4->setFocus();
}

void TForm1::Edit4KeyPress(QChar& key) {
  if (NumberFieldKey(*Edit4, key)) Edit6->setFocus();
}

void TForm1::Edit5KeyPress(QChar& key) {
  if (NumberFieldKey(*Edit5, key)) Edit6->setFocus();
}

void TForm1::Edit6KeyPress(QChar& key) {
  if (NumberFieldKey(*Edit6, key)) Edit7->setFocus();
}

// t ends the walk through the fields by Enter; N keeps its value unless the user goes to it.
void TForm1::Edit7KeyPress(QChar& key) {
  if (NumberFieldKey(*Edit7, key)) Compute();
}

// N is a whole number: no separator.
void TForm1::Edit8KeyPress(QChar& key) {
  // Enter must not clear the results here: a Compute that fails or is cancelled leaves the old
  // ones standing.
  if (IsDigit(key) || key == Backspace) {
    ClearResults();
  } else if (key == Enter) {
    Compute();
  } else {
    key = QChar();
  }
}

// Parsed from the same text that FormActivate puts into Edit8, so the number and the field cannot
// drift apart. It is the infinite-h value, whatever the current mode.
std::int32_t TForm1::StartTerms() {
  return number_text::ParseInteger(fields::StartText(Control::Edit8, false));
}

// Both modes share one cache. It drops its pairs when the mode, L or, for finite h, h differs from
// the last run, so switching modes costs a new search but mixes no values.
void TForm1::Compute() {
  if (FiniteH()) {
    EvaluateFiniteH(*this, runner_, cache_);
  } else {
    EvaluateInfiniteH(*this, runner_, cache_);
  }
}

// What the labels said about their results goes with them.
void TForm1::ClearResults() {
  for (toolkit::Label* result : results_) {
    result->SetCaption(QString());
    result->SetNote(QString());
  }
}

}  // namespace main_window
