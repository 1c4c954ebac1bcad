#pragma once

// The program's windows, created in their order: the main window first, then
// the four plot windows, which stay hidden until a plot button shows them.

#include <memory>

#include "main_window/tform1.h"
#include "plots/eigen_window.h"
#include "plots/plot_windows.h"

namespace app {

// Destroyed in reverse: the plot windows read the main window's fields.
struct Forms {
  std::unique_ptr<main_window::TForm1> Form1;
  std::unique_ptr<plots::TForm2> Form2;
  std::unique_ptr<plots::TForm3> Form3;
  std::unique_ptr<plots::TForm4> Form4;
  std::unique_ptr<plots::TForm5> Form5;
  // The eigenvalues, opened from every other window's menu.
  std::unique_ptr<plots::TForm7> Form7;
};

Forms CreateForms();

}  // namespace app
