#include "plots/plot_windows.h"
#include "fields/controls.h"

#include <QActionGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QString>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/colors/colors.h"
#include "platform/numerics/number_text.h"
#include "platform/toolkit/appearance.h"
#include "platform/toolkit/error_report.h"
#include "platform/toolkit/files.h"
#include "platform/toolkit/menu.h"
#include "plots/plot_data.h"
#include "plots/plot_frame.h"
#include "plots/plot_picture.h"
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
// Form5's widest line ("dn/dx(L,t)=h*(A0*exp(-b*t)-n(L,t)), где") is 259
// pixels of Times New Roman 16: from 550 it would end beyond the window's
// 800. Nine pixels to the left it ends at the edge, clear of the square
// (up to 540) and of the axis name, which lies below the description.
constexpr QPoint Form5Label1At{541, 32};

using fields::Control;

// n/A0 of a row of the picture.
QString RowValue(int row) {
  // Rows grow downward from the axis: row Y0 gives 0 and row Y0 - FrameHeight gives 1. The cast to
  // double keeps the division from being done in integers.
  return QString::fromStdString(number_text::FormatReal(double(Y0 - row) / FrameHeight));
}

// Between the description and the reading, and round the axis name.
constexpr int ReadingGap = 6;
// Arms of 4 pixels on both sides of the centre make a cross 9 pixels wide and high.
constexpr int ReadingMarkArm = 4;

QString Shown(double value) { return QString::fromStdString(number_text::FormatReal(value)); }

double MillisecondsOf(const QElapsedTimer& clock) {
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

QFont TimesNewRoman16() { return toolkit::MakeFont(QStringLiteral("Times New Roman"), 16); }
QFont MsSansSerif11() { return toolkit::MakeFont(QStringLiteral("MS Sans Serif"), 11); }

}  // namespace

PlotForm::PlotForm(fields::FieldSet& fields, View kind, const char* name, const char* caption,
                   QPoint topLeft, const QFont& font, QPoint label1At)
    : fields_(fields), kind_(kind), still_(kind, font), frames_(kind, font) {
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

  ReadingLabel = new toolkit::Label(this);
  ReadingLabel->setObjectName(QStringLiteral("ReadingLabel"));
  ReadingLabel->setFont(TimesNewRoman16());
  ReadingLabel->SetColor(colors::clWindow);
  ReadingLabel->hide();

  SaveImageItem =
      toolkit::NewMenuItem(this, tx::SaveImage, QKeySequence::Save, &PlotForm::SaveImageItemClick);
  CopyImageItem =
      toolkit::NewMenuItem(this, tx::CopyImage, QKeySequence::Copy, &PlotForm::CopyImageItemClick);
  KeepCurveItem = toolkit::NewMenuItem(this, tx::KeepCurve, QKeySequence(Qt::CTRL | Qt::Key_K),
                                       &PlotForm::KeepCurveItemClick);
  ClearKeptItem =
      toolkit::NewMenuItem(this, tx::ClearKept, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K),
                           &PlotForm::ClearKeptItemClick);
  SaveDataItem = toolkit::NewMenuItem(this, tx::SaveData, QKeySequence(Qt::CTRL | Qt::Key_E),
                                      &PlotForm::SaveDataItemClick);
  // Space and Esc come through keyPressEvent: the item shows Space.
  PlayItem = toolkit::NewMenuItem(this, fields::ShapeOf(kind).playCaption, QKeySequence(),
                                  &PlotForm::PlayItemClick);
  PlayItem->setCheckable(true);
  PlayItem->setShortcut(QKeySequence(Qt::Key_Space));
  PlayItem->setShortcutContext(Qt::WidgetShortcut);

  PartialMenu = new QMenu(QString::fromUtf8(tx::PartialTerms), this);
  auto* partialGroup = new QActionGroup(this);
  for (const std::int32_t k : PartialChoices) {
    const std::string caption = k == 0   ? std::string(tx::PartialNone)
                                : k == 1 ? std::string(tx::PartialOne)
                                         : QString::fromUtf8(tx::PartialK).arg(k).toStdString();
    QAction* item = toolkit::NewMenuItem(*this, caption.c_str(), QKeySequence(),
                                         [this, k] { PartialItemClick(k); });
    item->setCheckable(true);
    item->setChecked(k == 0);
    partialGroup->addAction(item);
    PartialMenu->addAction(item);
    PartialItems.push_back(item);
  }
  TermsFromFieldItem = toolkit::NewMenuItem(this, tx::TermsFromField, QKeySequence(),
                                            &PlotForm::TermsFromFieldItemClick);
  TermsFromFieldItem->setCheckable(true);

  // The pointer is followed; the keys come to the window, which has no
  // control to take them.
  setMouseTracking(true);
  playTimer_.setSingleShot(true);
  playTimer_.setTimerType(Qt::PreciseTimer);
  connect(&playTimer_, &QTimer::timeout, this,
          [this] { toolkit::RunHandler([this] { PlayFrame(); }); });
  Recompose();
}

// Brought to the front, the window shows the texts of the moment, as it does
// when it is shown.
void PlotForm::FormActivate() { PaintAgain(); }

// Shown, or brought to the front: the next paint reads the fields.
void PlotForm::PaintAgain() {
  readFields_ = true;
  update();
}

void PlotForm::FormPaint() {
  // A play draws its frames itself.
  const bool read = std::exchange(readFields_, false);
  if (Playing() || !read) {
    SetPicture();
    UpdateItems();
    return;
  }
  const PaintOutcome outcome = still_.Paint(Fields(), TermsFromFieldItem->isChecked());
  if (outcome.drawn) Recompose();
  // A reading is of the curve shown.
  if (outcome.drawn && readingColumn_) Read(*readingColumn_);
  SetPicture();
  UpdateItems();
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

// The curve of a successful paint, its numbers as the description shows
// them, those the view names.
QString PlotForm::About() const {
  const fields::ViewRow& view = fields::RowOf(kind_);
  QString shown = QString::fromUtf8(view.about);
  for (const Control field : view.aboutFields)
    shown = shown.arg(Shown(fields::ValueOf(still_.Curve().inputs, field)));
  const std::optional<std::pair<int, int>> rows = still_.CurveRows();
  if (!rows) return QString::fromUtf8(tx::AboutOutside).arg(shown);
  return QString::fromUtf8(tx::AboutRange)
      .arg(shown, RowValue(rows->second), RowValue(rows->first));
}

QString PlotForm::Kind() const { return QString::fromUtf8(fields::RowOf(kind_).kind); }

// A disabled item's shortcut does nothing: the states follow every change.
void PlotForm::UpdateItems() {
  const bool drawn = LiveDrawn();
  KeepCurveItem->setEnabled(drawn);
  ClearKeptItem->setEnabled(!kept_.Empty());
  SaveDataItem->setEnabled(drawn);
  PlayItem->setEnabled(drawn || Playing());
}

void PlotForm::contextMenuEvent(QContextMenuEvent* event) {
  UpdateItems();
  QList<QAction*> items{SaveImageItem,
                        CopyImageItem,
                        KeepCurveItem,
                        ClearKeptItem,
                        SaveDataItem,
                        PlayItem,
                        PartialMenu->menuAction(),
                        TermsFromFieldItem};
  items += WindowItems();
  toolkit::PopupMenu(*this, items, event->globalPos());
}

void PlotForm::SaveImageItemClick() {
  const QString path =
      toolkit::GetSaveFileName(this, QString::fromUtf8(tx::SaveImageTitle), FileName("png"),
                               QString::fromUtf8(tx::SaveImageFilter));
  if (!path.isEmpty()) toolkit::SaveImage(SavedPicture(), path);
}

void PlotForm::CopyImageItemClick() { QGuiApplication::clipboard()->setImage(SavedPicture()); }

QImage PlotForm::SavedPicture() const {
  QImage picture = shown_.Image().copy();
  // The description column as the window shows it, at a ratio of 1.
  Label1->render(&picture, Label1->pos(), QRegion(), QWidget::DrawWindowBackground);
  // What it shows, for whoever reads the file.
  picture.setText(QStringLiteral("Software"),
                  QString::fromUtf8(texts::Program) + QStringLiteral(" " DIFFUSION_VERSION));
  picture.setText(QStringLiteral("Title"), windowTitle());
  if (LiveDrawn()) {
    const PlottedCurve& curve = LiveCurve();
    picture.setText(QStringLiteral("Mode"), Kind());
    const auto value = [](const PlottedCurve& c, Control field) {
      return QString::fromStdString(number_text::FormatRoundTrip(fields::ValueOf(c.inputs, field)));
    };
    for (const Control field : ReadsOf(curve)) {
      picture.setText(QString::fromUtf8(fields::RowOf(field).name), value(curve, field));
    }
    if (const PlottedCurve* partial = Partial())
      picture.setText(QStringLiteral("Partial sum"), PartialLabel(*partial));
    int k = 0;
    for (const PlottedCurve& kept : kept_.Curves()) {
      QStringList values;
      for (const Control field : fields::RowOf(kind_).reads) {
        values << QString::fromUtf8(fields::RowOf(field).name) + QLatin1Char('=') +
                      value(kept, field);
      }
      picture.setText(QStringLiteral("Kept %1").arg(++k), values.join(QStringLiteral("; ")));
    }
  }
  return picture;
}

void PlotForm::KeepCurveItemClick() {
  if (LiveDrawn()) {
    kept_.Keep(LiveCurve());
    Recompose();
    ShowPicture();
  }
  UpdateItems();
}

void PlotForm::ClearKeptItemClick() {
  kept_.Clear();
  Recompose();
  ShowPicture();
  UpdateItems();
}

void PlotForm::SaveDataItemClick() {
  if (!LiveDrawn()) return;
  const QString path =
      toolkit::GetSaveFileName(this, QString::fromUtf8(tx::SaveDataTitle), FileName("csv"),
                               QString::fromUtf8(tx::SaveDataFilter));
  if (path.isEmpty()) return;
  toolkit::SaveData(QByteArray::fromStdString(CurveCsv(LiveCurve(), kept_.Curves(), Partial())),
                    path);
}

void PlotForm::PartialItemClick(std::int32_t terms) {
  for (std::size_t k = 0; k < PartialItems.size(); ++k)
    PartialItems[k]->setChecked(PartialChoices[k] == terms);
  still_.SetPartialTerms(terms);
  Recompose();
  ShowPicture();
}

// The curve then sums another number of terms: it is drawn anew, from the
// fields.
void PlotForm::TermsFromFieldItemClick() {
  StopPlay();
  PaintAgain();
}

const PlottedCurve* PlotForm::Partial() const {
  if (frames_.Showing() || still_.Partial().points.empty()) return nullptr;
  return &still_.Partial();
}

void PlotForm::PlayItemClick() {
  if (Playing()) {
    StopPlay();
  } else {
    StartPlay();
  }
}

std::vector<std::string> PlotForm::ReadTexts() const {
  std::vector<std::string> texts{std::string(1, number_text::DecimalSeparator())};
  for (const Control field : ReadsOf(still_.Curve())) texts.push_back(Fields().Text(field));
  return texts;
}

// From the still picture of the fields as they are: its curve must be there.
void PlotForm::StartPlay() {
  if (frames_.Showing() || !LiveDrawn()) {
    PlayItem->setChecked(false);
    return;
  }
  play_ = std::make_unique<PlotPlay>(kind_, still_.Curve().inputs, still_.Curve().terms);
  playTexts_ = ReadTexts();
  PlayItem->setChecked(true);
  UpdateItems();
  playClock_.start();
  PlayFrame();
}

void PlotForm::StopPlay() {
  playTimer_.stop();
  PlayItem->setChecked(false);
  if (!play_) return;
  play_.reset();
  frames_.End();
  Recompose();
  // The still picture and its description again, as the window holds them.
  if (still_.Drawn()) Label1->SetCaption(QString::fromStdString(still_.Description()));
  if (readingColumn_) Read(*readingColumn_);
  ShowPicture();
  UpdateItems();
}

void PlotForm::PlayFrame() {
  if (!play_) return;
  if (ReadTexts() != playTexts_) {
    StopPlay();
    return;
  }
  const double started = MillisecondsOf(playClock_);
  const double fraction = started / PlotPlay::DurationMs;
  const PaintOutcome outcome = frames_.Paint(*play_, play_->ValueAt(fraction), still_);
  Recompose();
  ++framesShown_;
  ShowPicture();
  if (!outcome.succeeded) {
    StopPlay();
    // Reported after the frame, as a still paint's error.
    if (outcome.report) toolkit::PostError(outcome.error);
    return;
  }
  Label1->SetCaption(QString::fromStdString(outcome.description));
  if (readingColumn_) ShowReading(*readingColumn_);
  if (fraction >= 1) {
    StopPlay();
    return;
  }
  // Frames at the display's rate, each timed from its start; a frame is
  // never queued behind another, and a slow one only makes the next later.
  const double interval = FrameIntervalMs(screen() ? screen()->refreshRate() : 0);
  playTimer_.start(NextFrameDelayMs(started, MillisecondsOf(playClock_), interval));
}

void PlotForm::ShowReading(int column) {
  Read(column);
  ShowPicture();
}

void PlotForm::Read(int column) {
  column = std::clamp(column, X0, X0 + FrameWidth);
  readingColumn_ = column;
  readingPoint_.reset();
  if (!LiveDrawn()) {
    ReadingLabel->hide();
    return;
  }
  const fields::Inputs& in = LiveCurve().inputs;
  const double u = ReadingAbscissa(kind_, in, column);
  QString abscissa = QString::fromUtf8(fields::ShapeOf(kind_).abscissaLabel) + Shown(u);
  // The axis of a profile is x/L: the reading names both.
  if (IsProfile(kind_)) {
    abscissa = QString::fromUtf8(tx::ReadingAcrossLayer)
                   .arg(QString::fromStdString(number_text::FormatReal(ReadingFraction(column))),
                        abscissa);
  }
  QString text;
  std::optional<QPoint> point;
  // A reading is no action of the user's: its error is shown in its place.
  const std::optional<std::string> failure = toolkit::RunPaintHandler([&] {
    const double n = ReadCurve(kind_, in, u, LiveCurve().terms);
    text = QString::fromUtf8(tx::Reading).arg(abscissa, Shown(n));
    const fpu::ext row = Y0 - Up(in, n);
    if (row > -1e6 && row < 1e6) point = QPoint(column, static_cast<int>(row));
  });
  if (failure) {
    text = QString::fromUtf8(tx::ReadingFailed)
               .arg(abscissa, toolkit::ErrorText(QString::fromStdString(*failure)));
  }
  readingPoint_ = point;
  ReadingLabel->SetCaption(text);
  PlaceReading();
  ReadingLabel->show();
}

// Under the description, right of the square and its tick labels; where the
// description leaves no room above the axis name, below the axis name.
void PlotForm::PlaceReading() {
  const QSize size = ReadingLabel->size();
  const int left = std::max(AxisNameLeft, std::min(Label1->x(), width() - size.width()));
  int top = Label1->geometry().bottom() + 1 + ReadingGap;
  if (top + size.height() + ReadingGap > AxisNameTop) {
    top = AxisNameTop + QFontMetrics(font()).height() + 1;
  }
  ReadingLabel->move(left, std::max(0, std::min(top, height() - size.height())));
}

void PlotForm::HideReading() {
  if (!readingColumn_ && !ReadingLabel->isVisible()) return;
  readingColumn_.reset();
  readingPoint_.reset();
  ReadingLabel->hide();
  ShowPicture();
}

void PlotForm::Recompose() { shown_.Update(LiveImage(), LiveCurve(), kept_, font(), Partial()); }

void PlotForm::ShowPicture() {
  SetPicture();
  update();
}

void PlotForm::SetPicture() {
  // At the screen's own resolution where it has more pixels than the
  // picture; a window on a screen of ratio 1 shows the picture itself.
  // A still paint that met a field it could not read drew no frame.
  const bool framed = frames_.Showing() || still_.Curve().read;
  const QImage& picture =
      shown_.AtRatio(devicePixelRatioF(), kind_, font(), framed, LiveCurve(), kept_, Partial());
  if (!readingPoint_) {
    SetImage(picture);
    return;
  }
  QImage marked = picture.copy();
  QPainter painter(&marked);
  painter.setPen(QColor::fromRgb(colors::OkabeItoBlue));
  const QPoint p = *readingPoint_;
  painter.drawLine(p - QPoint(ReadingMarkArm, 0), p + QPoint(ReadingMarkArm, 0));
  painter.drawLine(p - QPoint(0, ReadingMarkArm), p + QPoint(0, ReadingMarkArm));
  painter.end();
  SetImage(marked);
}

// Shown, resized, restored or uncovered, the window is painted as the
// system asks: from the fields.
void PlotForm::showEvent(QShowEvent* event) {
  readFields_ = true;
  if (QWindow* window = windowHandle()) window->installEventFilter(this);
  toolkit::Form::showEvent(event);
}

void PlotForm::resizeEvent(QResizeEvent* event) {
  readFields_ = true;
  toolkit::Form::resizeEvent(event);
}

void PlotForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) readFields_ = true;
  toolkit::Form::changeEvent(event);
}

// Qt shows an uncovered window from its backing store, without a paint.
bool PlotForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed())
    PaintAgain();
  return toolkit::Form::eventFilter(watched, event);
}

void PlotForm::hideEvent(QHideEvent* event) {
  toolkit::Form::hideEvent(event);
  // A hidden window would otherwise go on computing frames, and would come back with a reading
  // where the pointer no longer is.
  toolkit::RunHandler([this] {
    StopPlay();
    HideReading();
  });
}

void PlotForm::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Ctrl, Alt and Meta combinations go to the base class. The keypad modifier passes because arrow
  // keys may carry it, and Shift because it lengthens the step.
  if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
    toolkit::Form::keyPressEvent(event);
    return;
  }
  switch (key) {
    case Qt::Key_Space:
      toolkit::RunHandler([this] { PlayItemClick(); });
      return;
    case Qt::Key_Escape:
      toolkit::RunHandler([this] { StopPlay(); });
      return;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      const int step = (event->modifiers() & Qt::ShiftModifier) ? 10 : 1;
      const int from = readingColumn_.value_or(X0 + FrameWidth / 2);
      // With no reading yet, the first press only shows one at the middle of the frame; later
      // presses move it by 1 column, or by 10 with Shift. ShowReading keeps the result inside the
      // frame.
      const int column = readingColumn_ ? from + (key == Qt::Key_Left ? -step : step) : from;
      toolkit::RunHandler([this, column] { ShowReading(column); });
      return;
    }
    default:
      toolkit::Form::keyPressEvent(event);
  }
}

void PlotForm::leaveEvent(QEvent* event) {
  toolkit::Form::leaveEvent(event);
  toolkit::RunHandler([this] { HideReading(); });
}

void PlotForm::mouseMoveEvent(QMouseEvent* event) {
  toolkit::Form::mouseMoveEvent(event);
  const QPoint at = event->position().toPoint();
  // All four edges count as inside, matching the columns ShowReading accepts.
  const bool over =
      at.x() >= X0 && at.x() <= X0 + FrameWidth && at.y() >= Y0 - FrameHeight && at.y() <= Y0;
  toolkit::RunHandler([this, over, at] {
    if (over) {
      ShowReading(at.x());
    } else if (readingColumn_) {
      HideReading();
    }
  });
}

QString PlotForm::FileName(const char* extension) const {
  const fields::ShapeRow& shape = fields::ShapeOf(kind_);
  QString name;
  if (LiveDrawn()) {
    const fields::Inputs& in = LiveCurve().inputs;
    name = QString::fromUtf8(shape.fileName).arg(Shown(fields::ValueOf(in, shape.fileField)));
    if (IsFiniteH(kind_)) name += QString::fromUtf8(tx::FileFiniteH).arg(Shown(in.h));
  } else {
    name = QString::fromUtf8(shape.fileNameNoCurve);
  }
  return name + QLatin1Char('.') + QLatin1String(extension);
}

TForm2::TForm2(fields::FieldSet& fields)
    : PlotForm(fields, View::ProfileInfiniteH, "Form2", tx::CaptionProfile, Form2At,
               TimesNewRoman16(), Form2Label1At) {}

TForm3::TForm3(fields::FieldSet& fields)
    : PlotForm(fields, View::HistoryInfiniteH, "Form3", tx::CaptionHistory, FormAt,
               TimesNewRoman16(), Label1At) {}

TForm4::TForm4(fields::FieldSet& fields)
    : PlotForm(fields, View::ProfileFiniteH, "Form4", tx::CaptionProfile, FormAt, MsSansSerif11(),
               Label1At) {}

TForm5::TForm5(fields::FieldSet& fields)
    : PlotForm(fields, View::HistoryFiniteH, "Form5", tx::CaptionHistory, FormAt, TimesNewRoman16(),
               Form5Label1At) {}

}  // namespace plots
