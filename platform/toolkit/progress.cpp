#include "platform/toolkit/progress.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>
#include <QWindow>

#include "platform/toolkit/application.h"
#include "platform/toolkit/form.h"

namespace toolkit {
namespace {

// So short that nobody sees the windows stand still.
constexpr int InstantMs = 100;
constexpr int TickMs = 100;
// How often the event loop looks whether the job has ended.
constexpr int WatchMs = 10;

int Share(const parallel::JobState& state) {
  if (state.Total() <= 0) return 0;
  return static_cast<int>(state.Done() * ProgressRunner::Steps / state.Total());
}

// So wide that a title bar shows the whole title between its buttons. The
// title bar is not ours: Qt's own decoration on Wayland draws the title in
// the application's font at 14 pixels, centred on the whole width, and cuts
// it off 88 pixels from the right edge where its three buttons begin; a
// window manager's title bar on X11 is seldom larger. So the title is
// measured in the larger of that font and the dialog's, and the buttons'
// room is kept on both sides of it.
constexpr int TitleBarPixels = 14;
constexpr int TitleBarButtons = 96;

int TitleWidth(const QWidget& dialog) {
  QFont font = dialog.font();
  if (QFontInfo(font).pixelSize() < TitleBarPixels) font.setPixelSize(TitleBarPixels);
  return QFontMetrics(font).horizontalAdvance(dialog.windowTitle()) + 2 * TitleBarButtons;
}

// While the dialog shows, the other windows take no input, as under a modal
// dialog; but they are not blocked the way Qt blocks the windows under one:
// Qt drops the close of a blocked window before any handler sees it, however
// it comes (the window manager, Alt+F4, the title bar Qt draws on Wayland).
// So the main window's close goes through, and its quit cancels the job.
class InputOnlyFor final : public QObject {
 public:
  explicit InputOnlyFor(const QWidget& dialog) : dialog_(dialog) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~InputOnlyFor() override { QCoreApplication::instance()->removeEventFilter(this); }
  InputOnlyFor(const InputOnlyFor&) = delete;
  InputOnlyFor& operator=(const InputOnlyFor&) = delete;

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (!IsInput(event->type())) return false;
    // An error report that opens meanwhile (a plot window painted under the
    // dialog) takes its OK: it blocks the dialog until it is closed.
    const QWidget* report = QApplication::activeModalWidget();
    if (const auto* window = qobject_cast<const QWindow*>(target)) {
      return window != dialog_.windowHandle() && !(report && window == report->windowHandle());
    }
    // A shortcut's target is the shortcut, a child of its widget (the
    // dialog's Esc is one).
    for (const QObject* owner = target; owner; owner = owner->parent()) {
      if (const auto* widget = qobject_cast<const QWidget*>(owner)) {
        return widget->window() != &dialog_ && widget->window() != report;
      }
    }
    return true;
  }

 private:
  static bool IsInput(QEvent::Type type) {
    switch (type) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::InputMethod:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletMove:
      case QEvent::TabletRelease:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        return true;
      default:
        return false;
    }
  }

  const QWidget& dialog_;
};

}  // namespace

bool ProgressRunner::Run(const std::function<void(parallel::JobState&)>& job,
                         parallel::JobState& state) {
  const auto running = parallel::StartJob([&job, &state] { job(state); });

  if (!running->EndsWithin(InstantMs)) {
    QEventLoop loop;
    // The job is watched from here: no signal crosses from its thread.
    QTimer watch;
    watch.setInterval(WatchMs);
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
      if (running->Ended()) loop.quit();
    });
    watch.start();

    // Repaints go on; what the user types waits until the Compute is over,
    // and so does a close, which Qt counts as input: it closes the main
    // window once the dialog shows.
    bool dialogTime = false;
    QTimer::singleShot(DialogAfterMs - InstantMs, &loop, [&] {
      dialogTime = true;
      loop.quit();
    });
    if (!running->Ended()) loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!running->Ended() && dialogTime) {
      const Application* application = Application::Instance();
      // A child of the main window: transient for it, placed over it.
      QProgressDialog dialog(
          label_, cancel_, 0, Steps, application ? application->MainForm() : nullptr,
          Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
      dialog.setWindowTitle(title_);
      // The share in the ASCII digits of every other number of the program,
      // whatever the locale; named for screen readers.
      auto* bar = new QProgressBar(&dialog);
      bar->setLocale(QLocale::c());
      bar->setAccessibleName(label_);
      dialog.setBar(bar);
      dialog.setAutoClose(false);
      dialog.setAutoReset(false);
      dialog.setMinimumDuration(0);
      dialog.setMinimumWidth(TitleWidth(dialog));
      // The button and closing the dialog give canceled; Esc may only reject it.
      QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&state] { state.Cancel(); });
      QObject::connect(&dialog, &QDialog::rejected, &dialog, [&state] { state.Cancel(); });
      QTimer tick;
      tick.setInterval(TickMs);
      QObject::connect(&tick, &QTimer::timeout, &dialog, [&] { dialog.setValue(Share(state)); });
      dialog.setValue(Share(state));
      const InputOnlyFor input(dialog);
      dialog.show();
      tick.start();
      if (!running->Ended()) loop.exec();
    }
    // Still running: the application is quitting, and the job must end first.
    if (!running->Ended()) state.Cancel();
  }

  running->Finish();
  return !state.Cancelled();
}

}  // namespace toolkit
