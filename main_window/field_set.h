#pragma once

// The main window's fields and result labels as the commands and the plots
// see them: texts only, read and written at the moment they act.

#include <cstddef>
#include <cstdint>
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

// The numbers of the fields, each read from its own: L (Edit1), h (Edit2),
// b (Edit3), D (Edit4), A0 (Edit5), x (Edit6), t (Edit7), N (Edit8).
struct Inputs {
  double L = 0, h = 0, b = 0, D = 0, A0 = 0, x = 0, t = 0;
  std::int32_t N = 0;
};

// The number `in` holds for a field (N as a double).
double ValueOf(const Inputs& in, Control field);

// Reads `fields` in their order, each with ParseReal (N with ParseInteger):
// a command states which fields it reads as such a list, and the first in it
// that does not convert is the error reported. The others keep 0.
Inputs ReadInputs(const FieldSet& form, const Control* fields, std::size_t count);
template <std::size_t count>
Inputs ReadInputs(const FieldSet& form, const Control (&fields)[count]) {
  return ReadInputs(form, fields, count);
}

// x is limited to the layer from above only; the field then shows L.
void ClampToLayer(FieldSet& form, double& x, double L);

}  // namespace main_window
