#pragma once

// The main window's controls as the program's vocabulary: one row each, in
// the order of Control, for every place that names a field or gives it its
// first text (the window, the command line, the CSV header, the legend, the
// saved picture's records, the screen readers).

#include <cstddef>

#include "fields/field_set.h"
#include "texts/texts.h"

namespace fields {

struct ControlRow {
  Control id;
  // Where the field's number goes; null for N (an integer) and the labels.
  double Inputs::*number;
  bool integer;  // N, read with ParseInteger
  bool result;   // a result label, not a field
  // The name the command line, the CSV header, the legend and the picture's
  // records give it ("L", …, "N"); empty for the labels.
  const char* name;
  // What a screen reader says of the field; null for the labels.
  const char* accessibleName;
  // Its text once the window has started (infinite h), and after
  // "Ввести h" (finite h).
  const char* startInfiniteH;
  const char* startFiniteH;
};

inline constexpr ControlRow Controls[ControlCount] = {
    {Control::Edit1, &Inputs::L, false, false, texts::fields::SymbolL, texts::fields::NameL, "",
     ""},
    {Control::Edit2, &Inputs::h, false, false, texts::fields::SymbolH, texts::fields::NameH,
     texts::main_window::HInfinite, ""},
    {Control::Edit3, &Inputs::b, false, false, texts::fields::SymbolB, texts::fields::NameB, "",
     ""},
    {Control::Edit4, &Inputs::D, false, false, texts::fields::SymbolD, texts::fields::NameD, "",
     ""},
    {Control::Edit5, &Inputs::A0, false, false, texts::fields::SymbolA0, texts::fields::NameA0,
     texts::main_window::InitialA0, texts::main_window::InitialA0},
    {Control::Edit6, &Inputs::x, false, false, texts::fields::SymbolX, texts::fields::NameX, "",
     ""},
    {Control::Edit7, &Inputs::t, false, false, texts::fields::SymbolT, texts::fields::NameT, "",
     ""},
    {Control::Edit8, nullptr, true, false, texts::fields::SymbolN, texts::fields::NameN,
     texts::main_window::TermsInfiniteH, texts::main_window::TermsFiniteH},
    {Control::Label10, nullptr, false, true, "", nullptr, "", ""},
    {Control::Label11, nullptr, false, true, "", nullptr, "", ""},
};

// Row k is the row of the control k.
constexpr bool InControlOrder() {
  for (std::size_t k = 0; k < ControlCount; ++k)
    if (Index(Controls[k].id) != k) return false;
  return true;
}
static_assert(InControlOrder(), "the rows of Controls follow Control");

inline const ControlRow& RowOf(Control control) { return Controls[Index(control)]; }

// The text the field holds in a freshly started window of that mode.
inline const char* StartText(Control control, bool finiteH) {
  return finiteH ? RowOf(control).startFiniteH : RowOf(control).startInfiniteH;
}

}  // namespace fields
