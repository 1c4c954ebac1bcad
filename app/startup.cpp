/*
 * Builds the main window first, since the other windows are constructed from a reference to it,
 * then links them and returns the whole set to the caller, who owns it.
 */
#include "app/startup.h"

#include <QKeySequence>

#include <initializer_list>

#include "platform/toolkit/menu.h"
#include "texts/texts.h"

namespace app {

Forms CreateForms() {
  Forms forms;
  forms.Form1 = std::make_unique<main_window::TForm1>();
  forms.Form2 = std::make_unique<plots::TForm2>(*forms.Form1);
  forms.Form3 = std::make_unique<plots::TForm3>(*forms.Form1);
  forms.Form4 = std::make_unique<plots::TForm4>(*forms.Form1);
  forms.Form5 = std::make_unique<plots::TForm5>(*forms.Form1);
  forms.Form1->ConnectPlotForms(*forms.Form2, *forms.Form3, *forms.Form4, *forms.Form5);

  // The series term by term, in the menus of the windows above.
  forms.Form7 = std::make_unique<plots::TForm7>(*forms.Form1);
  // The menu actions capture this plain pointer, not the local `forms`, which ends with this call;
  // moving a unique_ptr leaves the window at the same address.
  plots::TForm7* const form7 = forms.Form7.get();
  for (toolkit::Form* form : std::initializer_list<toolkit::Form*>{
           forms.Form1.get(), forms.Form2.get(), forms.Form3.get(), forms.Form4.get(),
           forms.Form5.get()}) {
    // Each of the five windows gets its own item, yet all five show the same Form7.
    form->AddWindowItem(toolkit::NewMenuItem(*form, texts::series::EigenItem,
                                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
                                             [form7] { form7->Show(); }));
  }
  return forms;
}

}  // namespace app
