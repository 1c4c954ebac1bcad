#pragma once

// The views of the problem, one row each: the Compute command in its two
// modes and the four plots. A row says what differs between them: the
// fields each reads in its order (the first that does not convert is the
// error reported), its shape, and the names it is shown and saved under.
// The windows index this table; what a view does beyond data is one
// function named in its row.

#include <cstddef>
#include <string>

#include "fields/field_set.h"
#include "texts/texts.h"

namespace fields {

// In the order of the plot windows, Form2 ... Form5, then the Compute.
enum class View {
  ProfileInfiniteH,  // Form2
  HistoryInfiniteH,  // Form3
  ProfileFiniteH,    // Form4
  HistoryFiniteH,    // Form5
  ComputeInfiniteH,
  ComputeFiniteH,
  // The series term by term: the eigenvalues with their coefficients (the
  // window "Собственные значения", --table eigen), and how the sums at the
  // Compute's point converge (--table convergence).
  EigenInfiniteH,
  EigenFiniteH,
  ConvergenceInfiniteH,
  ConvergenceFiniteH,
};
inline constexpr std::size_t ViewCount = 10;
inline constexpr View PlotViews[] = {View::ProfileInfiniteH, View::HistoryInfiniteH,
                                     View::ProfileFiniteH, View::HistoryFiniteH};

constexpr std::size_t Index(View view) { return static_cast<std::size_t>(view); }

// A value at one point (the Compute), across the layer at a time t (a
// profile, over x/L), or in time at a depth x (a history, over t).
// A table with a row for each term K of the series (Terms).
enum class Shape { Point, Profile, History, Terms };
inline constexpr std::size_t ShapeCount = 4;

constexpr std::size_t Index(Shape shape) { return static_cast<std::size_t>(shape); }

// What a plot's shape decides: its abscissa (its name in the CSV, its label
// in a reading), the field its play runs from 0 to the field's value (the
// menu item's text, the value's label), and the name a saved file is
// proposed under (`fileName` with the value of `fileField`, and for finite
// h the h; `fileNameNoCurve` without a curve). None for a point.
struct ShapeRow {
  Shape id;
  const char* abscissaName;
  const char* abscissaLabel;
  Control played;
  const char* playCaption;
  const char* playedLabel;
  const char* fileName;
  Control fileField;
  const char* fileNameNoCurve;
};

inline constexpr ShapeRow Shapes[ShapeCount] = {
    {Shape::Point, nullptr, nullptr, Control::Edit6, nullptr, nullptr, nullptr, Control::Edit6,
     nullptr},
    {Shape::Profile, texts::plots::DataX, texts::plots::ValueX, Control::Edit7,
     texts::plots::PlayProfile, texts::plots::ValueT, texts::plots::FileProfile, Control::Edit7,
     texts::plots::FileProfileNoCurve},
    {Shape::History, texts::plots::DataT, texts::plots::ValueT, Control::Edit6,
     texts::plots::PlayHistory, texts::plots::ValueX, texts::plots::FileHistory, Control::Edit6,
     texts::plots::FileHistoryNoCurve},
    {Shape::Terms, texts::series::DataK, nullptr, Control::Edit8, nullptr, nullptr, nullptr,
     Control::Edit8, nullptr},
};

// The description (Label1) of a plot whose curve was drawn from `in`;
// `lastU` is the abscissa of its last point.
using Describe = std::string (*)(const Inputs& in, double lastU);

struct ViewRow {
  View id;
  Shape shape;
  bool finiteH;
  FieldList reads;
  // x beyond L is taken as L, and Edit6 then shows L.
  bool clampsX;
  // A plot's points are i = 0 ... lastPoint.
  int lastPoint;
  // The sum of a point starts from A0·exp(-b·t) (Form4); else it is added last.
  bool sumFromBoundary;
  // What the plot is, in its CSV header, its picture's records and what a
  // screen reader is told when it has no curve.
  const char* kind;
  // What a screen reader is told of its curve: `about` with the values of
  // `aboutFields` for %1, %2, ...
  const char* about;
  FieldList aboutFields;
  // Whether the description names the played field (Form5's names no x: a
  // frame of its play adds it).
  bool describesPlayed;
  Describe describe;
};

// The descriptions of the four plots.
std::string DescribeProfileInfiniteH(const Inputs& in, double lastU);
std::string DescribeHistoryInfiniteH(const Inputs& in, double lastU);
std::string DescribeProfileFiniteH(const Inputs& in, double lastU);
std::string DescribeHistoryFiniteH(const Inputs& in, double lastU);

namespace detail {
inline constexpr Control ProfileInfiniteHReads[] = {Control::Edit1, Control::Edit3, Control::Edit4,
                                                    Control::Edit5, Control::Edit7};
inline constexpr Control HistoryInfiniteHReads[] = {Control::Edit1, Control::Edit3, Control::Edit4,
                                                    Control::Edit5, Control::Edit6, Control::Edit7};
inline constexpr Control ProfileFiniteHReads[] = {Control::Edit1, Control::Edit2, Control::Edit3,
                                                  Control::Edit4, Control::Edit5, Control::Edit7};
inline constexpr Control HistoryFiniteHReads[] = {Control::Edit1, Control::Edit2, Control::Edit3,
                                                  Control::Edit4, Control::Edit5, Control::Edit6,
                                                  Control::Edit7};
inline constexpr Control ComputeInfiniteHReads[] = {Control::Edit1, Control::Edit3, Control::Edit4,
                                                    Control::Edit5, Control::Edit6, Control::Edit7,
                                                    Control::Edit8};
inline constexpr Control ComputeFiniteHReads[] = {Control::Edit1, Control::Edit2, Control::Edit3,
                                                  Control::Edit4, Control::Edit5, Control::Edit6,
                                                  Control::Edit7, Control::Edit8};
// The eigenvalue table reads what its rows depend on, in the Compute's order.
inline constexpr Control EigenInfiniteHReads[] = {Control::Edit1, Control::Edit4, Control::Edit7,
                                                  Control::Edit8};
inline constexpr Control EigenFiniteHReads[] = {Control::Edit1, Control::Edit2, Control::Edit4,
                                                Control::Edit7, Control::Edit8};
inline constexpr Control AboutT[] = {Control::Edit7};
inline constexpr Control AboutTH[] = {Control::Edit7, Control::Edit2};
inline constexpr Control AboutXT[] = {Control::Edit6, Control::Edit7};
inline constexpr Control AboutXTH[] = {Control::Edit6, Control::Edit7, Control::Edit2};
}  // namespace detail

// clang-format off
inline constexpr ViewRow Views[ViewCount] = {
    // id, shape, finite h, reads, clamps x, last point, sum from the boundary,
    // kind, about, about fields, describes the played field, describe
    {View::ProfileInfiniteH, Shape::Profile, false, ListOf(detail::ProfileInfiniteHReads),
     false, 1000, false,
     texts::plots::KindProfileInfiniteH, texts::plots::AboutProfileInfiniteH,
     ListOf(detail::AboutT), true, DescribeProfileInfiniteH},
    {View::HistoryInfiniteH, Shape::History, false, ListOf(detail::HistoryInfiniteHReads),
     true, 1000, false,
     texts::plots::KindHistoryInfiniteH, texts::plots::AboutHistoryInfiniteH,
     ListOf(detail::AboutXT), true, DescribeHistoryInfiniteH},
    {View::ProfileFiniteH, Shape::Profile, true, ListOf(detail::ProfileFiniteHReads),
     false, 500, true,
     texts::plots::KindProfileFiniteH, texts::plots::AboutProfileFiniteH,
     ListOf(detail::AboutTH), true, DescribeProfileFiniteH},
    {View::HistoryFiniteH, Shape::History, true, ListOf(detail::HistoryFiniteHReads),
     false, 500, false,
     texts::plots::KindHistoryFiniteH, texts::plots::AboutHistoryFiniteH,
     ListOf(detail::AboutXTH), false, DescribeHistoryFiniteH},
    {View::ComputeInfiniteH, Shape::Point, false, ListOf(detail::ComputeInfiniteHReads),
     true, 0, false,
     nullptr, nullptr, {}, true, nullptr},
    {View::ComputeFiniteH, Shape::Point, true, ListOf(detail::ComputeFiniteHReads),
     true, 0, false,
     nullptr, nullptr, {}, true, nullptr},
    {View::EigenInfiniteH, Shape::Terms, false, ListOf(detail::EigenInfiniteHReads),
     false, 0, false,
     texts::series::KindEigenInfiniteH, nullptr, {}, true, nullptr},
    {View::EigenFiniteH, Shape::Terms, true, ListOf(detail::EigenFiniteHReads),
     false, 0, false,
     texts::series::KindEigenFiniteH, nullptr, {}, true, nullptr},
    {View::ConvergenceInfiniteH, Shape::Terms, false, ListOf(detail::ComputeInfiniteHReads),
     true, 0, false,
     texts::series::KindConvergenceInfiniteH, nullptr, {}, true, nullptr},
    {View::ConvergenceFiniteH, Shape::Terms, true, ListOf(detail::ComputeFiniteHReads),
     true, 0, false,
     texts::series::KindConvergenceFiniteH, nullptr, {}, true, nullptr},
};
// clang-format on

constexpr bool InViewOrder() {
  for (std::size_t k = 0; k < ViewCount; ++k)
    if (Index(Views[k].id) != k) return false;
  return true;
}
static_assert(InViewOrder(), "the rows of Views follow View");

constexpr bool InShapeOrder() {
  for (std::size_t k = 0; k < ShapeCount; ++k)
    if (Index(Shapes[k].id) != k) return false;
  return true;
}
static_assert(InShapeOrder(), "the rows of Shapes follow Shape");

inline const ViewRow& RowOf(View view) { return Views[Index(view)]; }
inline const ShapeRow& ShapeOf(View view) { return Shapes[Index(RowOf(view).shape)]; }

inline bool IsProfile(View view) { return RowOf(view).shape == Shape::Profile; }
inline bool IsFiniteH(View view) { return RowOf(view).finiteH; }
inline int LastPoint(View view) { return RowOf(view).lastPoint; }

// The Compute command's view in a mode.
inline View ComputeView(bool finiteH) {
  return finiteH ? View::ComputeFiniteH : View::ComputeInfiniteH;
}

// The tables of the series term by term in a mode.
inline View EigenView(bool finiteH) { return finiteH ? View::EigenFiniteH : View::EigenInfiniteH; }
inline View ConvergenceView(bool finiteH) {
  return finiteH ? View::ConvergenceFiniteH : View::ConvergenceInfiniteH;
}

namespace detail {
constexpr Control ProfileInfiniteHReadsN[] = {Control::Edit1, Control::Edit3, Control::Edit4,
                                              Control::Edit5, Control::Edit7, Control::Edit8};
constexpr Control HistoryInfiniteHReadsN[] = {Control::Edit1, Control::Edit3, Control::Edit4,
                                              Control::Edit5, Control::Edit6, Control::Edit7,
                                              Control::Edit8};
constexpr Control ProfileFiniteHReadsN[] = {Control::Edit1, Control::Edit2, Control::Edit3,
                                            Control::Edit4, Control::Edit5, Control::Edit7,
                                            Control::Edit8};
constexpr Control HistoryFiniteHReadsN[] = {Control::Edit1, Control::Edit2, Control::Edit3,
                                            Control::Edit4, Control::Edit5, Control::Edit6,
                                            Control::Edit7, Control::Edit8};
constexpr FieldList PlotReadsWithN[] = {ListOf(ProfileInfiniteHReadsN),
                                        ListOf(HistoryInfiniteHReadsN),
                                        ListOf(ProfileFiniteHReadsN), ListOf(HistoryFiniteHReadsN)};
}  // namespace detail

// The fields a plot reads when it sums N terms of Edit8 (the window's
// "Членов ряда: N из поля"): its own, then N, last as in the Compute.
inline FieldList ReadsWithTerms(View plot) { return detail::PlotReadsWithN[Index(plot)]; }

}  // namespace fields
