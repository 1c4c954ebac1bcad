#include "platform/toolkit/progress.h"

#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <cstring>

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

// The window manager's request to close the main window arrives while a
// modal dialog blocks that window, and Qt refuses it then; it also waits
// while input is held back. For as long as a job runs, the request closes
// the main window all the same, which ends the program once the job has
// stopped.
class MainWindowCloseRequests final : public QAbstractNativeEventFilter {
 public:
  MainWindowCloseRequests() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    const Application* application = Application::Instance();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection() ||
        !application || !application->MainForm()) {
      return;
    }
    main_ = application->MainForm();
    deleteWindow_ = Atom(x11->connection(), "WM_DELETE_WINDOW");
    if (deleteWindow_ != XCB_ATOM_NONE) qGuiApp->installNativeEventFilter(this);
  }
  ~MainWindowCloseRequests() override {
    if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || !main_) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->format != 32 || client->data.data32[0] != deleteWindow_ ||
        client->window != static_cast<xcb_window_t>(main_->winId())) {
      return false;
    }
    QMetaObject::invokeMethod(main_, &QWidget::close, Qt::QueuedConnection);
    return true;
  }

 private:
  static xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
  }

  QPointer<Form> main_;
  xcb_atom_t deleteWindow_ = XCB_ATOM_NONE;
};

}  // namespace

bool ProgressRunner::Run(const std::function<void(parallel::JobState&)>& job,
                         parallel::JobState& state) {
  const auto running = parallel::StartJob([&job, &state] { job(state); });

  if (!running->EndsWithin(InstantMs)) {
    const MainWindowCloseRequests closeRequests;
    QEventLoop loop;
    // The job is watched from here: no signal crosses from its thread.
    QTimer watch;
    watch.setInterval(WatchMs);
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
      if (running->Ended()) loop.quit();
    });
    watch.start();

    // Repaints go on; what the user types waits until the Compute is over.
    bool dialogTime = false;
    QTimer::singleShot(DialogAfterMs - InstantMs, &loop, [&] {
      dialogTime = true;
      loop.quit();
    });
    if (!running->Ended()) loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!running->Ended() && dialogTime) {
      const Application* application = Application::Instance();
      QProgressDialog dialog(label_, cancel_, 0, Steps,
                             application ? application->MainForm() : nullptr);
      dialog.setWindowTitle(QCoreApplication::applicationName());
      dialog.setWindowModality(Qt::ApplicationModal);
      dialog.setAutoClose(false);
      dialog.setAutoReset(false);
      dialog.setMinimumDuration(0);
      // The button and closing the dialog give canceled; Esc may only reject it.
      QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&state] { state.Cancel(); });
      QObject::connect(&dialog, &QDialog::rejected, &dialog, [&state] { state.Cancel(); });
      QTimer tick;
      tick.setInterval(TickMs);
      QObject::connect(&tick, &QTimer::timeout, &dialog, [&] { dialog.setValue(Share(state)); });
      dialog.setValue(Share(state));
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
