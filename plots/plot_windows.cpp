#include "plots/plot_windows.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QString>

#include <optional>
#include <utility>

#include "platform/colors/colors.h"
#include "platform/numerics/number_text.h"
#include "platform/toolkit/appearance.h"
#include "platform/toolkit/error_report.h"
#include "platform/toolkit/files.h"
#include "platform/toolkit/menu.h"
#include "plots/plot_frame.h"
#include "texts/texts.h"

namespace plots {
namespace {

namespace tx = texts::plots;

constexpr int Width = 808;
constexpr int Height = 578;
constexpr QPoint Form2At{-4, -2};
constexpr QPoint FormAt{-4, -4};
constexpr QPoint Form2Label1At{550, 10};
constexpr QPoint Label1At{550, 32};

using main_window::Control;

QString Number(const main_window::FieldSet& fields, Control field) {
  return QString::fromStdString(
      number_text::FormatReal(number_text::ParseReal(fields.Text(field))));
}

// n/A0 of a row of the picture.
QString RowValue(int row) {
  return QString::fromStdString(number_text::FormatReal(double(Y0 - row) / FrameHeight));
}

QFont TimesNewRoman16() { return toolkit::MakeFont(QStringLiteral("Times New Roman"), 16); }
QFont MsSansSerif11() { return toolkit::MakeFont(QStringLiteral("MS Sans Serif"), 11); }

}  // namespace

PlotForm::PlotForm(main_window::FieldSet& fields, PlotKind kind, const char* name,
                   const char* caption, QPoint topLeft, const QFont& font, QPoint label1At)
    : fields_(fields), kind_(kind), plot_(kind, font) {
  setObjectName(QLatin1String(name));
  setWindowTitle(QString::fromUtf8(caption));
  SetBounds(topLeft.x(), topLeft.y(), Width, Height);
  SetColor(colors::clBtnFace);
  SetTextColor(colors::clWindowText);
  setFont(font);

  Label1 = new toolkit::Label(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->move(label1At);
  Label1->setFont(TimesNewRoman16());

  SaveImageItem =
      toolkit::NewMenuItem(this, tx::SaveImage, QKeySequence::Save, &PlotForm::SaveImageItemClick);
  CopyImageItem =
      toolkit::NewMenuItem(this, tx::CopyImage, QKeySequence::Copy, &PlotForm::CopyImageItemClick);
}

// Brought to the front, the window shows the texts of the moment, as it does
// when it is shown.
void PlotForm::FormActivate() { update(); }

void PlotForm::FormPaint() {
  const PaintOutcome outcome = plot_.Paint(Fields());
  SetImage(plot_.Image());
  // The kept picture has the description it had.
  if (outcome.drawn) {
    const QString about =
        outcome.succeeded ? About() : QString::fromUtf8(tx::AboutNoCurve).arg(Kind());
    if (accessibleDescription() != about) setAccessibleDescription(about);
  }
  if (outcome.succeeded) {
    Label1->SetCaption(QString::fromStdString(outcome.description));
  } else if (outcome.report) {
    // Reported after the paint: a box opened from inside it would repaint
    // the window behind it and fail again.
    toolkit::PostError(outcome.error);
  }
}

// The paint has just read the same texts without an error.
QString PlotForm::About() const {
  const main_window::FieldSet& fields = Fields();
  QString shown;
  switch (kind_) {
    case PlotKind::ProfileInfiniteH:
      shown = QString::fromUtf8(tx::AboutProfileInfiniteH).arg(Number(fields, Control::Edit7));
      break;
    case PlotKind::ProfileFiniteH:
      shown = QString::fromUtf8(tx::AboutProfileFiniteH)
                  .arg(Number(fields, Control::Edit7), Number(fields, Control::Edit2));
      break;
    case PlotKind::HistoryInfiniteH:
      shown = QString::fromUtf8(tx::AboutHistoryInfiniteH)
                  .arg(Number(fields, Control::Edit6), Number(fields, Control::Edit7));
      break;
    case PlotKind::HistoryFiniteH:
      shown = QString::fromUtf8(tx::AboutHistoryFiniteH)
                  .arg(Number(fields, Control::Edit6), Number(fields, Control::Edit7),
                       Number(fields, Control::Edit2));
      break;
  }
  const std::optional<std::pair<int, int>> rows = plot_.CurveRows();
  if (!rows) return QString::fromUtf8(tx::AboutOutside).arg(shown);
  return QString::fromUtf8(tx::AboutRange)
      .arg(shown, RowValue(rows->second), RowValue(rows->first));
}

QString PlotForm::Kind() const {
  switch (kind_) {
    case PlotKind::ProfileInfiniteH:
      return QString::fromUtf8(tx::KindProfileInfiniteH);
    case PlotKind::ProfileFiniteH:
      return QString::fromUtf8(tx::KindProfileFiniteH);
    case PlotKind::HistoryInfiniteH:
      return QString::fromUtf8(tx::KindHistoryInfiniteH);
    case PlotKind::HistoryFiniteH:
      return QString::fromUtf8(tx::KindHistoryFiniteH);
  }
  return {};
}

void PlotForm::contextMenuEvent(QContextMenuEvent* event) {
  toolkit::PopupMenu(*this, {SaveImageItem, CopyImageItem}, event->globalPos());
}

void PlotForm::SaveImageItemClick() {
  const QString path = toolkit::GetSaveFileName(this, QString::fromUtf8(tx::SaveImageTitle),
                                                objectName() + QStringLiteral(".png"),
                                                QString::fromUtf8(tx::SaveImageFilter));
  if (!path.isEmpty()) toolkit::SaveImage(plot_.Image(), path);
}

void PlotForm::CopyImageItemClick() { QGuiApplication::clipboard()->setImage(plot_.Image()); }

TForm2::TForm2(main_window::FieldSet& fields)
    : PlotForm(fields, PlotKind::ProfileInfiniteH, "Form2", tx::CaptionProfile, Form2At,
               TimesNewRoman16(), Form2Label1At) {}

TForm3::TForm3(main_window::FieldSet& fields)
    : PlotForm(fields, PlotKind::HistoryInfiniteH, "Form3", tx::CaptionHistory, FormAt,
               TimesNewRoman16(), Label1At) {}

TForm4::TForm4(main_window::FieldSet& fields)
    : PlotForm(fields, PlotKind::ProfileFiniteH, "Form4", tx::CaptionProfile, FormAt,
               MsSansSerif11(), Label1At) {}

TForm5::TForm5(main_window::FieldSet& fields)
    : PlotForm(fields, PlotKind::HistoryFiniteH, "Form5", tx::CaptionHistory, FormAt,
               TimesNewRoman16(), Label1At) {}

}  // namespace plots
