#pragma once

// The main window's fields and result labels as the commands and the plots
// see them: texts only, read and written at the moment they act.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fields {

// The eight fields and the two result labels, by the main window's names.
enum class Control { Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Label10, Label11 };
inline constexpr std::size_t ControlCount = 10;

constexpr std::size_t Index(Control control) { return static_cast<std::size_t>(control); }

class FieldSet {
 public:
  virtual std::string Text(Control control) const = 0;
  virtual void SetText(Control control, const std::string& text) = 0;
  // The boundary mode in force: finite h where h is entered (in the main
  // window, Edit2 enabled).
  virtual bool FiniteH() const { return false; }
  // What a result label says about itself, for its tooltip and screen
  // readers (lines joined by CR); empty clears it. Nowhere to show it
  // outside the window.
  virtual void SetNote(Control /*label*/, const std::string& /*note*/) {}

 protected:
  ~FieldSet() = default;
};

// The numbers of the fields, each read from its own: L (Edit1), h (Edit2),
// b (Edit3), D (Edit4), A0 (Edit5), x (Edit6), t (Edit7), N (Edit8).
struct Inputs {
  double L = 0, h = 0, b = 0, D = 0, A0 = 0, x = 0, t = 0;
  std::int32_t N = 0;
};

// The fields a command reads, in its order.
struct FieldList {
  const Control* first = nullptr;
  std::size_t count = 0;
  const Control* begin() const { return first; }
  const Control* end() const { return first + count; }
  std::size_t size() const { return count; }
  Control operator[](std::size_t k) const { return first[k]; }
};

template <std::size_t count>
constexpr FieldList ListOf(const Control (&fields)[count]) {
  return {fields, count};
}

// The number `in` holds for a field (N as a double).
double ValueOf(const Inputs& in, Control field);

// Reads `fields` in their order, each with ParseReal (N with ParseInteger):
// the first in it that does not convert is the error reported. The others
// keep 0.
Inputs ReadInputs(const FieldSet& form, FieldList fields);

// x is limited to the layer from above only; the field then shows L.
void ClampToLayer(FieldSet& form, double& x, double L);

}  // namespace fields
