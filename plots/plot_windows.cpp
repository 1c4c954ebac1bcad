#include "plot_windows.h"

#include <QString>

#include "appearance.h"
#include "error_report.h"
#include "texts.h"

namespace plots {
namespace {

namespace t = texts::plots;

constexpr int Width = 808;
constexpr int Height = 578;
constexpr QPoint Form2At{-4, -2};
constexpr QPoint FormAt{-4, -4};
constexpr QPoint Form2Label1At{550, 10};
constexpr QPoint Label1At{550, 32};

QFont TimesNewRoman16() { return toolkit::MakeFont(QStringLiteral("Times New Roman"), 16); }
QFont MsSansSerif11() { return toolkit::MakeFont(QStringLiteral("MS Sans Serif"), 11); }

}  // namespace

PlotForm::PlotForm(main_window::FieldSet& fields, PlotKind kind, const char* name,
                   const char* caption, QPoint topLeft, const QFont& font, QPoint label1At)
    : fields_(fields), plot_(kind, font) {
  setObjectName(QLatin1String(name));
  setWindowTitle(QString::fromUtf8(caption));
  SetBounds(topLeft.x(), topLeft.y(), Width, Height);
  SetColor(toolkit::clBtnFace);
  SetTextColor(toolkit::clWindowText);
  setFont(font);

  Label1 = new toolkit::Label(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->move(label1At);
  Label1->setFont(TimesNewRoman16());
}

void PlotForm::FormPaint() {
  const PaintOutcome outcome = plot_.Paint(Fields());
  SetImage(plot_.Image());
  if (outcome.succeeded) {
    Label1->SetCaption(QString::fromStdString(outcome.description));
  } else if (outcome.report) {
    // Reported after the paint: a box opened from inside it would repaint
    // the window behind it and fail again.
    toolkit::PostError(outcome.error);
  }
}

TForm2::TForm2(main_window::FieldSet& fields)
    : PlotForm(fields, PlotKind::ProfileInfiniteH, "Form2",
               t::CaptionProfile, Form2At, TimesNewRoman16(), Form2Label1At) {}

TForm3::TForm3(main_window::FieldSet& fields)
    : PlotForm(fields, PlotKind::HistoryInfiniteH, "Form3",
               t::CaptionHistory, FormAt, TimesNewRoman16(), Label1At) {}

TForm4::TForm4(main_window::FieldSet& fields)
    : PlotForm(fields, PlotKind::ProfileFiniteH, "Form4",
               t::CaptionProfile, FormAt, MsSansSerif11(), Label1At) {}

TForm5::TForm5(main_window::FieldSet& fields)
    : PlotForm(fields, PlotKind::HistoryFiniteH, "Form5",
               t::CaptionHistory, FormAt, TimesNewRoman16(), Label1At) {}

}  // namespace plots
