#include "platform/toolkit/form.h"

#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/toolkit/accessibility.h"
#include "platform/toolkit/appearance.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/error_report.h"
#include "platform/toolkit/menu.h"

namespace toolkit {
namespace {

// Until the platform knows the real frame: a classic Windows frame, which
// makes an 808 x 578 window 800 x 550 inside (logical pixels).
constexpr QMargins AssumedFrame{4, 24, 4, 4};

int Scaled(int length, qreal ratio) { return qRound(length * ratio); }

QRect Scaled(const QRect& r, qreal ratio) {
  return {Scaled(r.x(), ratio), Scaled(r.y(), ratio), Scaled(r.width(), ratio),
          Scaled(r.height(), ratio)};
}

QMargins Scaled(const QMargins& m, qreal ratio) {
  return {Scaled(m.left(), ratio), Scaled(m.top(), ratio), Scaled(m.right(), ratio),
          Scaled(m.bottom(), ratio)};
}

xcb_connection_t* X11Connection() {
  const auto* x11 =
      qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t FrameExtentsAtom(xcb_connection_t* connection) {
  static const char name[] = "_NET_FRAME_EXTENTS";
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The frame a window manager has put round `window`, as it states it in the
// window's _NET_FRAME_EXTENTS (left, right, top, bottom); none before it has
// framed the window, or without a window manager.
QMargins FrameExtents(xcb_connection_t* connection, xcb_window_t window) {
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(connection,
                             xcb_get_property(connection, 0, window, FrameExtentsAtom(connection),
                                              XCB_ATOM_CARDINAL, 0, 4),
                             nullptr);
  QMargins frame;
  if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
    const auto* extents = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    frame = QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
  }
  std::free(reply);
  return frame;
}

// Tells a form when the window manager states its frame.
class FrameExtentsChanges final : public QAbstractNativeEventFilter {
 public:
  explicit FrameExtentsChanges(xcb_connection_t* connection)
      : atom_(FrameExtentsAtom(connection)) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
    if (notify->atom != atom_) return false;
    // After Qt has seen the event too.
    if (auto* form = qobject_cast<Form*>(QWidget::find(notify->window))) {
      QMetaObject::invokeMethod(form, &Form::FitToFrame, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  xcb_atom_t atom_;
};

// Qt asks the window manager, at a device pixel ratio above 1, to resize the
// window only in steps of the ratio; a frame of an odd number of device
// pixels at ratio 2 then leaves no client size that fits the outer one.
void AllowAnyDeviceSize(xcb_connection_t* connection, xcb_window_t window) {
  constexpr std::uint32_t ResizeIncrement = 1U << 6;  // PResizeInc of WM_SIZE_HINTS
  constexpr std::uint32_t Length = 18;                // the property's 32-bit fields
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(connection,
                             xcb_get_property(connection, 0, window, XCB_ATOM_WM_NORMAL_HINTS,
                                              XCB_ATOM_WM_SIZE_HINTS, 0, Length),
                             nullptr);
  if (reply && reply->format == 32 &&
      xcb_get_property_value_length(reply) == static_cast<int>(Length * 4)) {
    std::uint32_t hints[Length];
    std::memcpy(hints, xcb_get_property_value(reply), sizeof hints);
    if (hints[0] & ResizeIncrement) {
      hints[0] &= ~ResizeIncrement;
      xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                          XCB_ATOM_WM_SIZE_HINTS, 32, Length, hints);
    }
  }
  std::free(reply);
}

void WatchFrameExtents(xcb_connection_t* connection) {
  static QPointer<QCoreApplication> watching;
  if (watching == QCoreApplication::instance()) return;
  watching = QCoreApplication::instance();
  static FrameExtentsChanges* changes = nullptr;
  if (!changes) changes = new FrameExtentsChanges(connection);
  qGuiApp->installNativeEventFilter(changes);
}

}  // namespace

Form::Form() {
  setAutoFillBackground(true);
  InstallAccessibleInterfaces();
}

void Form::SetBounds(int left, int top, int width, int height) {
  bounds_ = QRect(left, top, width, height);
  Fit(Scaled(AssumedFrame, devicePixelRatio()));
}

// The frame is the platform's once the window is shown. Under X11 it is the
// window manager's as the manager states it, in device pixels, which it does
// once it has framed the window; Qt's own measure of it may be taken while
// the frame is still being built. Under Wayland it is the decoration Qt
// draws, made after the window is shown and before its first paint. Fitted
// to the first frame there is, once: what the user makes of the window
// afterwards stays. A window manager lets go of the window while it is
// hidden and frames it again, alike, when it is shown.
void Form::FitToFrame() {
  fitQueued_ = false;
  const QWindow* window = windowHandle();
  if (framed_ || bounds_.isNull() || !isVisible() || !window || !window->handle() ||
      windowState() != Qt::WindowNoState) {
    return;
  }
  QMargins frame = Scaled(window->frameMargins(), devicePixelRatio());
  if (xcb_connection_t* connection = X11Connection()) {
    WatchFrameExtents(connection);
    frame = FrameExtents(connection, static_cast<xcb_window_t>(window->winId()));
  }
  if (frame == fittedFrame_) return;
  framed_ = !frame.isNull();
  Fit(frame);
}

void Form::FitLater() {
  if (framed_ || fitQueued_) return;
  fitQueued_ = true;
  QMetaObject::invokeMethod(this, &Form::FitToFrame, Qt::QueuedConnection);
}

void Form::Fit(const QMargins& frame) {
  fittedFrame_ = frame;
  // The outer frame in device pixels, less the frame as the platform draws
  // it; Qt's geometry is in whole logical pixels.
  const qreal ratio = devicePixelRatio();
  const QRect client = Scaled(bounds_, ratio).marginsRemoved(frame);
  const QRect logical = Scaled(client, 1 / ratio);
  if (xcb_connection_t* connection = X11Connection()) {
    // Only ever the client area's geometry, in one request: a window manager
    // may join a resize with the frame position that follows it and read the
    // position as the client area's.
    const QWindow* window = windowHandle();
    if (Scaled(logical, ratio) == client || !window || !window->handle()) {
      setGeometry(logical);
      return;
    }
    // A frame of an odd number of device pixels at ratio 2 leaves a client
    // area no logical size gives: the X server has it in device pixels.
    const auto id = static_cast<xcb_window_t>(window->winId());
    AllowAnyDeviceSize(connection, id);
    const std::uint32_t values[] = {
        static_cast<std::uint32_t>(client.x()), static_cast<std::uint32_t>(client.y()),
        static_cast<std::uint32_t>(client.width()), static_cast<std::uint32_t>(client.height())};
    xcb_configure_window(connection, id,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(connection);
    return;
  }
  resize(logical.size());
  // A resize passes the position on as the client area's; the frame's again.
  if (QWindow* window = windowHandle(); window && window->handle()) {
    window->setFramePosition(bounds_.topLeft());
  } else {
    move(bounds_.topLeft());  // a top-level position is that of its frame
  }
}

void Form::SetColor(QColor color) { SetPaletteColor(*this, QPalette::Window, color); }
QColor Form::Color() const { return palette().color(QPalette::Active, QPalette::Window); }
void Form::SetTextColor(QColor color) { SetPaletteColor(*this, QPalette::WindowText, color); }
QColor Form::TextColor() const { return palette().color(QPalette::Active, QPalette::WindowText); }

void Form::Show() {
  const bool shown = isVisible();
  show();
  raise();
  // Qt asks for the activation with the platform's token where it has one
  // (Wayland's activation protocol).
  activateWindow();
  if (shown) PaintAgain();
  // weston 10, for one, neither raises nor activates a window on request.
  QTimer::singleShot(AttentionAfterMs, this, [this] {
    if (isVisible() && !isActiveWindow()) QApplication::alert(this);
  });
}

void Form::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    if (std::exchange(firstActivation_, false) && shown_) return;
    RunHandler([this] { FormActivate(); });
  }
}

void Form::AddWindowItem(QAction* item) {
  windowItems_.append(item);
  addAction(item);
}

void Form::contextMenuEvent(QContextMenuEvent* event) {
  if (windowItems_.isEmpty()) {
    QWidget::contextMenuEvent(event);
    return;
  }
  PopupMenu(*this, windowItems_, event->globalPos());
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

void Form::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  FitLater();
}

void Form::paintEvent(QPaintEvent*) {
  FitLater();
  std::optional<std::string> failure = RunPaintHandler([this] { FormPaint(); });
  // The box of each report would otherwise cause the next failing paint.
  if (failure && failure != paintFailure_) PostError(*failure);
  paintFailure_ = std::move(failure);
  if (image_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

void Form::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitLater();
}

void Form::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!std::exchange(shown_, true)) {
    if (!focusWidget()) focusNextChild();
    RunHandler([this] { FormActivate(); });
  }
  FitToFrame();
}

}  // namespace toolkit
