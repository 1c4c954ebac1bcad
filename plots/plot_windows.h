#pragma once

// The four plot windows. Each reads the main window's fields when it paints;
// Label1 carries the plot's description. The picture is drawn off-screen and
// redrawn only when the texts it was drawn from change. The window's menu
// saves the picture to a PNG file (Ctrl+S) or copies it (Ctrl+C); its
// accessible description says what the curve shows.

#include <QFont>
#include <QImage>
#include <QPoint>

class QAction;
class QContextMenuEvent;

#include "main_window/field_set.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"
#include "plots/plot_image.h"

namespace plots {

class PlotForm : public toolkit::Form {
  Q_OBJECT

 public:
  main_window::FieldSet& Fields() const { return fields_; }
  // The 800 x 550 picture the window shows under Label1, and saves.
  const QImage& Picture() const { return plot_.Image(); }

  toolkit::Label* Label1;
  QAction* SaveImageItem;
  QAction* CopyImageItem;

 protected:
  PlotForm(main_window::FieldSet& fields, PlotKind kind, const char* name, const char* caption,
           QPoint topLeft, const QFont& font, QPoint label1At);

  void FormActivate() override;
  void FormPaint() override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void SaveImageItemClick();
  void CopyImageItemClick();
  // What the curve of a successful paint shows, and the window's kind
  // after a failed one.
  QString About() const;
  QString Kind() const;

  main_window::FieldSet& fields_;
  PlotKind kind_;
  PlotImage plot_;
};

// n(x/L), infinite h.
class TForm2 : public PlotForm {
  Q_OBJECT

 public:
  explicit TForm2(main_window::FieldSet& fields);
};

// n(t), infinite h.
class TForm3 : public PlotForm {
  Q_OBJECT

 public:
  explicit TForm3(main_window::FieldSet& fields);
};

// n(x/L), finite h.
class TForm4 : public PlotForm {
  Q_OBJECT

 public:
  explicit TForm4(main_window::FieldSet& fields);
};

// n(t), finite h.
class TForm5 : public PlotForm {
  Q_OBJECT

 public:
  explicit TForm5(main_window::FieldSet& fields);
};

}  // namespace plots
