/*
 * Shows the eigenpairs for the current fields as a table and copies or saves them. Showing the
 * window, or using its item again, runs Fill, which reads the fields afresh, computes the rows and
 * rebuilds the table and its caption. Fill leaves view_ and inputs_ behind, and the CSV is
 * computed from these rather than from the fields, so it agrees with the table even if the fields
 * have changed since. An empty inputs_ means that the last fill failed and there is nothing to
 * save.
 */
#include "plots/eigen_window.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QTableWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/colors/colors.h"
#include "platform/numerics/number_text.h"
#include "platform/toolkit/appearance.h"
#include "platform/toolkit/error_report.h"
#include "platform/toolkit/files.h"
#include "platform/toolkit/menu.h"
#include "platform/toolkit/progress.h"
#include "plots/eigen_table.h"
#include "texts/texts.h"

namespace plots {
namespace {

namespace ts = texts::series;
namespace tp = texts::plots;

constexpr int Left = 60, Top = 40, Width = 760, Height = 578;
constexpr int Margin = 8;
constexpr int TableTop = 88;

QString Shown(double value) { return QString::fromStdString(number_text::FormatReal(value)); }

}  // namespace

TForm7::TForm7(fields::FieldSet& fields) : fields_(fields) {
  setObjectName(QStringLiteral("Form7"));
  setWindowTitle(QString::fromUtf8(ts::CaptionEigen));
  SetBounds(Left, Top, Width, Height);
  SetColor(colors::clBtnFace);
  SetTextColor(colors::clWindowText);
  setFont(toolkit::MakeFont(QStringLiteral("Times New Roman"), 16));

  Label1 = new toolkit::Label(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->move(Margin, Margin);
  Label1->SetSelectable(true);

  Table1 = new QTableWidget(this);
  Table1->setObjectName(QStringLiteral("Table1"));
  Table1->setAccessibleName(QString::fromUtf8(ts::TableEigen));
  // The number and order of the columns must match the cells of EigenRowTexts, which Fill places
  // by index.
  Table1->setColumnCount(5);
  Table1->setHorizontalHeaderLabels({QString::fromUtf8(ts::ShownK), QString::fromUtf8(ts::ShownW),
                                     QString::fromUtf8(ts::ShownBeta),
                                     QString::fromUtf8(ts::ShownA),
                                     QString::fromUtf8(ts::ShownDecay)});
  Table1->verticalHeader()->hide();
  Table1->horizontalHeader()->setStretchLastSection(true);
  Table1->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Table1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // With this policy Qt passes the table's context menu request on to its parent, so a right click
  // on a row reaches contextMenuEvent below.
  Table1->setContextMenuPolicy(Qt::NoContextMenu);
  // Comes to 760 - 8 - 16 = 736 wide and 578 - 30 - 88 - 8 = 452 high.
  Table1->setGeometry(Margin, TableTop, Width - 8 - 2 * Margin, Height - 30 - TableTop - Margin);

  CopyItem =
      toolkit::NewMenuItem(this, texts::toolkit::Copy, QKeySequence::Copy, &TForm7::CopyItemClick);
  // The table's own Ctrl+C copies one cell: the window's takes it first.
  CopyItem->setShortcutContext(Qt::WindowShortcut);
  SaveDataItem = toolkit::NewMenuItem(this, tp::SaveData, QKeySequence(Qt::CTRL | Qt::Key_E),
                                      &TForm7::SaveDataItemClick);
}

void TForm7::showEvent(QShowEvent* event) {
  toolkit::Form::showEvent(event);
  Fill();
}

// Its item used again while it is shown.
void TForm7::PaintAgain() {
  // The base version only asks for a repaint, which would show the old rows again.
  Fill();
  update();
}

// Forms all rows before touching the table, so an error halfway leaves an empty table and not a
// partly filled one.
void TForm7::Fill() {
  // Emptied first and set again only after the table is filled, so a failure leaves no inputs for
  // a CSV.
  inputs_.reset();
  view_ = fields::EigenView(fields_.FiniteH());
  const fields::ViewRow& row = fields::RowOf(view_);
  std::vector<EigenRow> rows;
  fields::Inputs in;
  const std::optional<std::string> failure = toolkit::RunPaintHandler([&] {
    // Cleared before and after the work, so that earlier float errors do not count against this
    // fill, nor its own against later code.
    fpu::ClearFloatErrors();
    in = fields::ReadInputs(fields_, row.reads);
    // N = 20 gives 20 rows, N = 5000 the first 1000. No job state is passed, so this part cannot
    // be cancelled; the cap bounds the wait.
    EigenRows(row.finiteH, in, std::min<std::int64_t>(in.N, ShownRows),
              [&rows](const parallel::Results<EigenRow>& formed) {
                rows.insert(rows.end(), formed.begin(), formed.end());
              });
  });
  fpu::ClearFloatErrors();
  Table1->clearContents();
  Table1->setRowCount(failure ? 0 : static_cast<int>(rows.size()));
  if (failure) {
    Label1->SetCaption(QString::fromUtf8(ts::AboutEigenNone));
    setAccessibleDescription(Label1->PlainText());
    // Reported once the show is over, as a plot window reports a paint's.
    toolkit::PostError(*failure);
    return;
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::vector<std::string> cells = EigenRowTexts(rows[r]);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(cells[c]));
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The table takes ownership of the item; clearContents deletes it at the next fill.
      Table1->setItem(static_cast<int>(r), static_cast<int>(c), item);
    }
  }
  Table1->resizeColumnsToContents();
  inputs_ = in;
  // All values are filled in by one call, so a percent sign within one is not taken for the place
  // of the next.
  const QString about =
      QString::fromUtf8(row.finiteH ? ts::AboutEigenFiniteH : ts::AboutEigenInfiniteH)
          .arg(Shown(in.L), Shown(in.D), Shown(in.t), QString::number(rows.size()),
               QString::number(in.N), Shown(in.h));
  Label1->SetCaption(about);
  setAccessibleDescription(Label1->PlainText());
}

QString TForm7::SelectedText() const {
  std::vector<int> selected;
  for (const QModelIndex& index : Table1->selectionModel()->selectedRows())
    selected.push_back(index.row());
  // The selection model promises no order; sorted, rows picked as 4, 1 are copied as 1, 4.
  std::sort(selected.begin(), selected.end());
  QStringList lines;
  for (const int r : selected) {
    QStringList cells;
    // Fill sets an item in every cell of every row it makes, so item() is not null here.
    for (int c = 0; c < Table1->columnCount(); ++c) cells << Table1->item(r, c)->text();
    lines << cells.join(QLatin1Char('\t'));
  }
  // The last line ends in a newline too. Without a selection the text is empty, and CopyItemClick
  // then leaves the clipboard as it was.
  return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void TForm7::CopyItemClick() {
  const QString text = SelectedText();
  if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

void TForm7::SaveDataItemClick() {
  // Ctrl+E can come without the menu having been opened, so the case of no inputs is handled here
  // as well.
  if (!inputs_) return;
  QString name = QString::fromUtf8(ts::FileEigen).arg(Shown(inputs_->L));
  if (fields::IsFiniteH(view_)) name += QString::fromUtf8(tp::FileFiniteH).arg(Shown(inputs_->h));
  const QString path = toolkit::GetSaveFileName(this, QString::fromUtf8(tp::SaveDataTitle),
                                                name + QStringLiteral(".csv"),
                                                QString::fromUtf8(tp::SaveDataFilter));
  if (path.isEmpty()) return;
  // Every row up to N: with a large N that takes a while.
  std::string csv;
  // The job runs on a thread of its own while this window goes on handling events, and a Fill
  // meanwhile would change the members; the job reads these copies.
  const fields::Inputs in = *inputs_;
  const fields::View view = view_;
  toolkit::ProgressRunner runner(texts::main_window::ProgramName, ts::ProgressEigen,
                                 texts::main_window::ProgressCancel);
  parallel::JobState state(in.N);
  const bool done = runner.Run(
      [&](parallel::JobState& watched) {
        // The job's thread appends to csv without a lock: this thread reads it only after Run has
        // returned, when the job has ended.
        EigenCsv(
            view, in, [&csv](const std::string& part) { csv += part; }, &watched);
      },
      state);
  // A cancelled job leaves csv incomplete, so no file is written.
  if (done) toolkit::SaveData(QByteArray::fromStdString(csv), path);
}

// Replaces the base's menu, so the window items have to be appended here.
void TForm7::contextMenuEvent(QContextMenuEvent* event) {
  CopyItem->setEnabled(Table1->selectionModel()->hasSelection());
  SaveDataItem->setEnabled(inputs_.has_value());
  QList<QAction*> items{CopyItem, SaveDataItem};
  items += WindowItems();
  toolkit::PopupMenu(*this, items, event->globalPos());
}

}  // namespace plots
