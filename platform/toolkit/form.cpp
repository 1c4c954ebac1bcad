#include "form.h"

#include <QCloseEvent>
#include <QPainter>
#include <QWindow>

#include <utility>

#include "appearance.h"
#include "application.h"
#include "error_report.h"

namespace toolkit {
namespace {

// Until the platform knows the real frame: a classic Windows frame, which
// makes an 808 x 578 window 800 x 550 inside.
constexpr QMargins AssumedFrame{4, 24, 4, 4};

}  // namespace

Form::Form() { setAutoFillBackground(true); }

void Form::SetBounds(int left, int top, int width, int height) {
  bounds_ = QRect(left, top, width, height);
  move(left, top);  // a top-level position is that of its frame
  resize(ClientSize());
}

QSize Form::ClientSize() const {
  const QWindow* window = windowHandle();
  const QMargins frame = window && window->handle() ? window->frameMargins() : AssumedFrame;
  return bounds_.size().shrunkBy(frame);
}

void Form::SetColor(QColor color) { SetPaletteColor(*this, QPalette::Window, color); }
QColor Form::Color() const { return palette().color(QPalette::Active, QPalette::Window); }
void Form::SetTextColor(QColor color) { SetPaletteColor(*this, QPalette::WindowText, color); }
QColor Form::TextColor() const { return palette().color(QPalette::Active, QPalette::WindowText); }

void Form::Show() {
  show();
  raise();
  activateWindow();
}

void Form::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    RunHandler([this] { FormActivate(); });
  }
}

void Form::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  const Application* application = Application::Instance();
  // Quitting closes the other windows; not from inside this close.
  if (application && application->MainForm() == this) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
  }
}

void Form::paintEvent(QPaintEvent*) {
  std::optional<std::string> failure = RunPaintHandler([this] { FormPaint(); });
  // The box of each report would otherwise cause the next failing paint.
  if (failure && failure != paint_failure_) PostError(*failure);
  paint_failure_ = std::move(failure);
  if (image_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

void Form::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The frame is known once the platform window exists; keep the outer size.
  // The resize passes the position on as the client area's, hence the frame
  // position again.
  if (!placed_ && !bounds_.isNull() && windowHandle()) {
    placed_ = true;
    resize(ClientSize());
    windowHandle()->setFramePosition(bounds_.topLeft());
  }
}

}  // namespace toolkit
