#pragma once

// The window "Собственные значения": the eigenvalues of the series with
// their coefficients as the Compute uses them, for the fields and the mode
// in force, a row for each term K (the first ShownRows of N; its CSV holds
// all N). It reads the fields when it is shown and when its item is used
// again, never on its own. Rows are selectable; Ctrl+C copies the selected
// ones as tab-separated text; its menu saves the CSV (Ctrl+E).

#include <QString>

#include <cstdint>
#include <optional>

#include "fields/field_set.h"
#include "fields/views.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"

class QAction;
class QTableWidget;

namespace plots {

class TForm7 : public toolkit::Form {
  Q_OBJECT

 public:
  explicit TForm7(fields::FieldSet& fields);

  static constexpr std::int64_t ShownRows = 1000;

  // What the table shows of the fields last read; none when they failed.
  toolkit::Label* Label1;
  QTableWidget* Table1;
  QAction* CopyItem;
  QAction* SaveDataItem;

  // The text Ctrl+C puts on the clipboard: the selected rows, a line each,
  // their cells as shown, separated by tabs.
  QString SelectedText() const;

 protected:
  void PaintAgain() override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CopyItemClick();
  void SaveDataItemClick();
  // Reads the fields and fills the table: the error is reported after it.
  void Fill();

  fields::FieldSet& fields_;
  // What the table was filled from.
  fields::View view_ = fields::View::EigenInfiniteH;
  std::optional<fields::Inputs> inputs_;
};

}  // namespace plots
