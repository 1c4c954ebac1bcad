/*
 * Builds the application before the forms, because Qt widgets need it first.
 */
#include "application.h"
#include "startup.h"

int main(int argc, char** argv) {
  toolkit::Application application(argc, argv);
  const main_window::Forms forms = main_window::CreateForms();
  return application.Run(*forms.Form1);
}
