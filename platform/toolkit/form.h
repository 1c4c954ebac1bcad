#pragma once

// A top-level window: caption, outer position and size, background colour,
// font, an activation hook and a paint hook. Closing it hides it; closing the
// application's main form ends the program, whatever else is open.

#include <QImage>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QWidget>

#include <optional>
#include <string>

class QAction;

namespace toolkit {

class Form : public QWidget {
  Q_OBJECT

 public:
  Form();

  // Left and top of the outer frame on the screen; width and height of the
  // whole window, frame and title bar included, in logical pixels. The frame
  // the platform adds is known only once the window is shown, on some
  // platforms only after the first paint; the client area is fitted to it
  // then, in device pixels where the platform gives the frame in them.
  void SetBounds(int left, int top, int width, int height);

  void SetColor(QColor color);
  QColor Color() const;
  void SetTextColor(QColor color);
  QColor TextColor() const;

  // Makes the window visible and brings it to the front, active; a window
  // already visible is painted again, as showing it paints it. Where the
  // platform does not bring it to the front (a compositor without an
  // activation protocol), the window asks for the user's attention instead.
  void Show();

  // Fits the client area so that the outer frame has the bounds, once the
  // platform knows the frame.
  void FitToFrame();

  // How long Show waits for the activation before it asks for attention.
  static constexpr int AttentionAfterMs = 300;

  // An item the window's context menu offers after its own (those that
  // open the program's other windows); its shortcut works in this window.
  void AddWindowItem(QAction* item);
  const QList<QAction*>& WindowItems() const { return windowItems_; }

 protected:
  // Each time the window becomes the active one. The first show stands for
  // the first activation, which may never come (a compositor without a seat,
  // or one that refuses it): the hook runs then, before the window is on the
  // screen, and the first field of the tab order has the window's focus.
  virtual void FormActivate() {}
  // At every paint, before the image is copied to the window. An error here is
  // reported once the paint has finished, and not again while the following
  // paints fail with the same message.
  virtual void FormPaint() {}
  // Asks for a paint as showing the window does: Show calls it for a window
  // that is visible already.
  virtual void PaintAgain() { update(); }

  // What paintEvent copies to the client area at (0, 0); shared, not copied.
  void SetImage(const QImage& image) { image_ = image; }

  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // The window items, where the window has no menu of its own.
  void contextMenuEvent(QContextMenuEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The frame in device pixels.
  void Fit(const QMargins& frame);
  // Once the event loop runs again: a frame that arrives late comes with a
  // move, a resize or the first paint.
  void FitLater();

  QRect bounds_;
  // The frame the client area was last fitted to, and whether that was the
  // platform's.
  QMargins fittedFrame_;
  bool framed_ = false;
  bool fitQueued_ = false;
  // Shown once, so the first activation is the one that show stood for.
  bool shown_ = false;
  bool firstActivation_ = true;

  QImage image_;
  std::optional<std::string> paintFailure_;
  QList<QAction*> windowItems_;
};

}  // namespace toolkit
