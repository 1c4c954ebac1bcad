/*
 * Builds the main window first, because each plot window's constructor takes it, then connects the
 * four back to it.
 */
#include "app/startup.h"

namespace app {

Forms CreateForms() {
  Forms forms;
  forms.Form1 = std::make_unique<main_window::TForm1>();
  forms.Form2 = std::make_unique<plots::TForm2>(*forms.Form1);
  forms.Form3 = std::make_unique<plots::TForm3>(*forms.Form1);
  forms.Form4 = std::make_unique<plots::TForm4>(*forms.Form1);
  forms.Form5 = std::make_unique<plots::TForm5>(*forms.Form1);
  forms.Form1->ConnectPlotForms(*forms.Form2, *forms.Form3, *forms.Form4, *forms.Form5);
  // Returning moves only the pointers; the windows keep their addresses, so references to them
  // stay valid.
  return forms;
}

}  // namespace app
