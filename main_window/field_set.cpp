/*
 * Turns field texts into numbers and writes a limited x back. One switch ties a real field to its
 * Inputs member, so reading and lookup cannot disagree; N is handled apart.
 */
#include "main_window/field_set.h"

#include <stdexcept>

#include "platform/numerics/number_text.h"

namespace main_window {
namespace {

// Where the number of a real field goes.
double Inputs::*RealOf(Control field) {
  switch (field) {
    case Control::Edit1:
      return &Inputs::L;
    case Control::Edit2:
      return &Inputs::h;
    case Control::Edit3:
      return &Inputs::b;
    case Control::Edit4:
      return &Inputs::D;
    case Control::Edit5:
      return &Inputs::A0;
    case Control::Edit6:
      return &Inputs::x;
    case Control::Edit7:
      return &Inputs::t;
    default:
      // Edit8 lands here besides the labels: N is an int32, which a pointer to a double member
      // cannot address.
      throw std::logic_error("not a real field");
  }
}

}  // namespace

double ValueOf(const Inputs& in, Control field) {
  if (field == Control::Edit8) return in.N;
  return in.*RealOf(field);
}

Inputs ReadInputs(const FieldSet& form, const Control* fields, std::size_t count) {
  Inputs in;
  for (std::size_t k = 0; k < count; ++k) {
    const Control field = fields[k];
    if (field == Control::Edit8) {
      in.N = number_text::ParseInteger(form.Text(field));
    } else {
      double Inputs::*const real = RealOf(field);
      in.*real = number_text::ParseReal(form.Text(field));
    }
  }
  return in;
}

void ClampToLayer(FieldSet& form, double& x, double L) {
  // With L = 2, an x of 3 becomes 2 and Edit6 is rewritten; 2 or -1 keeps its text.
  if (x > L) {
    x = L;
    form.SetText(Control::Edit6, number_text::FormatReal(L));
  }
}

}  // namespace main_window
