#pragma once

// The main window's fields and result labels as the commands and the plots
// see them: texts only, read and written at the moment they act.

#include <string>

#include "platform/numerics/number_text.h"

namespace main_window {

enum class Control { Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Label10, Label11 };

class FieldSet {
 public:
  virtual std::string Text(Control control) const = 0;
  virtual void SetText(Control control, const std::string& text) = 0;

 protected:
  ~FieldSet() = default;
};

inline double ReadReal(const FieldSet& form, Control field) {
  return number_text::ParseReal(form.Text(field));
}

// x is limited to the layer from above only; the field then shows L.
inline void ClampToLayer(FieldSet& form, double& x, double L) {
  if (x > L) {
    x = L;
    form.SetText(Control::Edit6, number_text::FormatReal(L));
  }
}

}  // namespace main_window
