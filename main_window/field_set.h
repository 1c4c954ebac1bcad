#pragma once

// The main window's fields and result labels as the commands and the plots
// see them: texts only, read and written at the moment they act.

#include <string>

namespace main_window {

enum class Control { Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Label10, Label11 };

class FieldSet {
 public:
  virtual std::string Text(Control control) const = 0;
  virtual void SetText(Control control, const std::string& text) = 0;

 protected:
  ~FieldSet() = default;
};

}  // namespace main_window
