#pragma once

// The four plot windows. Each reads the main window's fields when it paints;
// Label1 carries the plot's description. The picture is drawn off-screen and
// redrawn only when the texts it was drawn from change. The window's menu
// saves the picture to a PNG file (Ctrl+S) or copies it (Ctrl+C); its
// accessible description says what the curve shows.
//
// The study tools, in the menu and on keys: a play of the curve as t (a
// profile) or x (a history) runs up to the field's value (Space; Esc, a
// change of a field it reads or closing the window stop it); kept curves
// beside the live one (Ctrl+K, cleared by Ctrl+Shift+K); the value of n
// read at the abscissa under the pointer, or moved along the axis with
// Left and Right; the points of the curves saved as CSV (Ctrl+E).

#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QContextMenuEvent;
class QKeyEvent;
class QMouseEvent;

#include "fields/field_set.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"
#include "plots/kept_curves.h"
#include "plots/play_frames.h"
#include "plots/plot_play.h"
#include "plots/shown_picture.h"
#include "plots/still_picture.h"

namespace plots {

class PlotForm : public toolkit::Form {
  Q_OBJECT

 public:
  fields::FieldSet& Fields() const { return fields_; }
  // The 800 x 550 picture the window shows under Label1, at a ratio of 1.
  const QImage& Picture() const { return shown_.Image(); }
  // What the window saves and copies: the picture with the description
  // column, as the window shows them at a ratio of 1, and text chunks of
  // the program, the title, the mode and every field value used.
  QImage SavedPicture() const;

  toolkit::Label* Label1;
  // The value read off the curve, beside the reading point.
  toolkit::Label* ReadingLabel;
  QAction* SaveImageItem;
  QAction* CopyImageItem;
  QAction* KeepCurveItem;
  QAction* ClearKeptItem;
  QAction* SaveDataItem;
  QAction* PlayItem;
  // The series on the plot: the partial sum of the first k terms beside
  // the curve (a submenu of k = 1, 2, 3, 5, 10 and none), and N of Edit8 in
  // place of the specified 1000 terms.
  QMenu* PartialMenu;
  std::vector<QAction*> PartialItems;  // none, then k = 1, 2, 3, 5, 10
  QAction* TermsFromFieldItem;
  static constexpr std::int32_t PartialChoices[] = {0, 1, 2, 3, 5, 10};

  bool Playing() const { return play_ != nullptr; }
  // Frames shown by plays since the window was made.
  int FramesShown() const { return framesShown_; }
  // The pixel column of the reading point, when there is one.
  std::optional<int> ReadingColumn() const { return readingColumn_; }

 protected:
  PlotForm(fields::FieldSet& fields, View kind, const char* name, const char* caption,
           QPoint topLeft, const QFont& font, QPoint label1At);

  void FormActivate() override;
  void FormPaint() override;
  void PaintAgain() override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void SaveImageItemClick();
  void CopyImageItemClick();
  void KeepCurveItemClick();
  void ClearKeptItemClick();
  void SaveDataItemClick();
  void PlayItemClick();
  void PartialItemClick(std::int32_t terms);
  void TermsFromFieldItemClick();
  // The partial sum shown beside the live curve: none while a play shows a
  // frame.
  const PlottedCurve* Partial() const;

  void StartPlay();
  void StopPlay();
  void PlayFrame();
  // The texts of the fields a paint of this window reads.
  std::vector<std::string> ReadTexts() const;
  // The reading at pixel column `column` of the curve the window holds, and
  // its mark; ShowReading shows it at once.
  void Read(int column);
  void ShowReading(int column);
  void HideReading();
  // Where the reading hides nothing the window draws: under the description.
  void PlaceReading();
  // The items, and so their shortcuts, as the window's state allows them.
  void UpdateItems();
  // The picture, with the reading point marked when there is one: set for
  // the paint under way, or shown by a paint to come, which then reads no
  // field.
  void SetPicture();
  void ShowPicture();
  // The curve shown, the frame's while a play shows one, else the still one:
  // its picture, and whether it was drawn whole.
  const QImage& LiveImage() const { return frames_.Showing() ? frames_.Image() : still_.Image(); }
  const PlottedCurve& LiveCurve() const {
    return frames_.Showing() ? frames_.Curve() : still_.Curve();
  }
  bool LiveDrawn() const { return frames_.Showing() ? frames_.Drawn() : still_.Drawn(); }
  // After the live picture or the kept curves changed.
  void Recompose();
  // What a saved file is proposed to be called: the curve and its t or x.
  QString FileName(const char* extension) const;
  // What the curve of a successful paint shows, and the window's kind
  // after a failed one.
  QString About() const;
  QString Kind() const;

  fields::FieldSet& fields_;
  View kind_;
  // The still picture, the frames of a play, the curves kept beside them,
  // and what the window shows of them.
  StillPicture still_;
  PlayFrames frames_;
  KeptCurves kept_;
  ShownPicture shown_;

  // Whether the next paint reads the fields: only the paints the system
  // asks for do (shown, resized, restored, uncovered) and the plot button's;
  // what the study tools draw over the picture the window holds reads none.
  bool readFields_ = true;

  std::unique_ptr<PlotPlay> play_;
  std::vector<std::string> playTexts_;
  QTimer playTimer_;
  QElapsedTimer playClock_;
  int framesShown_ = 0;

  std::optional<int> readingColumn_;
  // The point read, in the picture's pixels, for its mark.
  std::optional<QPoint> readingPoint_;
};

// n(x/L), infinite h.
class TForm2 : public PlotForm {
  Q_OBJECT

 public:
  explicit TForm2(fields::FieldSet& fields);
};

// n(t), infinite h.
class TForm3 : public PlotForm {
  Q_OBJECT

 public:
  explicit TForm3(fields::FieldSet& fields);
};

// n(x/L), finite h.
class TForm4 : public PlotForm {
  Q_OBJECT

 public:
  explicit TForm4(fields::FieldSet& fields);
};

// n(t), finite h.
class TForm5 : public PlotForm {
  Q_OBJECT

 public:
  explicit TForm5(fields::FieldSet& fields);
};

}  // namespace plots
