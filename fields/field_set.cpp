/*
 * Moves numbers between a form's texts and Inputs, with each field's row in Controls choosing the
 * member and the parser.
 */
#include "fields/field_set.h"

#include "fields/controls.h"
#include "platform/numerics/number_text.h"

namespace fields {

double ValueOf(const Inputs& in, Control field) {
  const ControlRow& row = RowOf(field);
  if (row.integer) return in.N;
  // Only field controls may come here: a result label's row has a null member pointer.
  return in.*row.number;
}

Inputs ReadInputs(const FieldSet& form, FieldList fields) {
  Inputs in;
  for (const Control field : fields) {
    const ControlRow& row = RowOf(field);
    if (row.integer) {
      in.N = number_text::ParseInteger(form.Text(field));
    } else {
      in.*row.number = number_text::ParseReal(form.Text(field));
    }
  }
  return in;
}

void ClampToLayer(FieldSet& form, double& x, double L) {
  if (x > L) {
    x = L;
    form.SetText(Control::Edit6, number_text::FormatReal(L));
  }
}

}  // namespace fields
