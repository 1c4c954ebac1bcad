#pragma once

// A top-level window: caption, outer position and size, background colour,
// font, an activation hook and a paint hook. Closing it hides it; closing the
// application's main form ends the program, whatever else is open.

#include <QImage>
#include <QMargins>
#include <QRect>
#include <QWidget>

#include <optional>
#include <string>

namespace toolkit {

class Form : public QWidget {
  Q_OBJECT

 public:
  Form();

  // Left and top of the outer frame on the screen; width and height of the
  // whole window, frame and title bar included. The frame a window manager
  // adds is known only once the window is shown; the client area is fitted
  // to it then.
  void SetBounds(int left, int top, int width, int height);

  void SetColor(QColor color);
  QColor Color() const;
  void SetTextColor(QColor color);
  QColor TextColor() const;

  // Makes the window visible and brings it to the front, active; a window
  // already visible is painted again, as showing it paints it.
  void Show();

  // Fits the client area so that the outer frame has the bounds, once the
  // platform knows the frame.
  void FitToFrame();

 protected:
  // Each time the window becomes the active one.
  virtual void FormActivate() {}
  // At every paint, before the image is copied to the window. An error here is
  // reported once the paint has finished, and not again while the following
  // paints fail with the same message.
  virtual void FormPaint() {}

  // What paintEvent copies to the client area at (0, 0); shared, not copied.
  void SetImage(const QImage& image) { image_ = image; }

  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Fit(const QMargins& frame);

  QRect bounds_;
  // The frame the client area was last fitted to, and whether that was the
  // platform's.
  QMargins fitted_frame_;
  bool framed_ = false;

  QImage image_;
  std::optional<std::string> paint_failure_;
};

}  // namespace toolkit
