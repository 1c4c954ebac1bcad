// The program: the five windows, the main one shown, until it closes; or,
// asked by its arguments, the command line, decided before any application
// object exists so that it needs no display. Without a display the windows
// cannot open: Qt's fatal message of that start becomes one line saying so.
//
// A request to end from outside (SIGTERM at logout or from a service manager,
// SIGINT, SIGHUP) closes the main window as the user would, so that a running
// Compute is cancelled and the program returns 0 from its event loop. The
// signal handler only writes a byte to a pipe; the event loop reads it.

#include <QByteArray>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QSocketNotifier>
#include <QString>
#include <QtGlobal>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/startup.h"
#include "platform/numerics/number_text.h"
#include "platform/toolkit/application.h"
#include "texts/texts.h"

namespace {

constexpr int EndSignals[] = {SIGTERM, SIGINT, SIGHUP};

int endPipe[2] = {-1, -1};

extern "C" void OnEndSignal(int) {
  const int saved = errno;
  const char byte = 0;
  // Non-blocking: a full pipe already holds a request.
  if (write(endPipe[1], &byte, 1) < 0) {
  }
  errno = saved;
}

// Before the application object, so that a request during start-up is kept
// in the pipe until the event loop runs. False if the pipe cannot be made:
// the signals then keep their default action.
bool CatchEndSignals() {
  if (pipe2(endPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction action = {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : EndSignals) sigaction(signal, &action, nullptr);
  return true;
}

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) { interrupted = 1; }

// The numbers as the windows would read and write them in this locale;
// Ctrl+C cancels the work, and a second one ends the program at once.
int CommandLine(const std::vector<std::string>& args) {
  number_text::SetDecimalSeparator(toolkit::DecimalSeparatorOf(QLocale::system()));
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  return app::RunCommandLine(args, std::cout, std::cerr, [] { return interrupted != 0; });
}

// Qt's messages while the application object is made are held back: a
// start without any platform to open writes lines of its own and ends in a
// fatal message, which becomes one line that there is no display. Once the
// start has succeeded, they are written as Qt would have written them.
struct HeldMessage {
  QtMsgType type;
  QByteArray file, function, category;
  int line;
  QString text;
};

std::mutex startMutex;
bool starting = true;
std::vector<HeldMessage> held;
QtMessageHandler qtHandler = nullptr;

const char* OrNull(const QByteArray& text) { return text.isNull() ? nullptr : text.constData(); }

void OnStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  std::unique_lock<std::mutex> lock(startMutex);
  if (starting && type == QtFatalMsg) {
    std::fprintf(stderr, "%s: %s\n", texts::Program, texts::command_line::NoDisplay);
    std::_Exit(app::ExitFailed);
  }
  if (starting) {
    held.push_back({type, QByteArray(context.file), QByteArray(context.function),
                    QByteArray(context.category), context.line, text});
    return;
  }
  lock.unlock();
  qtHandler(type, context, text);
}

void HoldStartMessages() { qtHandler = qInstallMessageHandler(OnStartMessage); }

void PassHeldMessages() {
  std::vector<HeldMessage> messages;
  {
    const std::lock_guard<std::mutex> lock(startMutex);
    starting = false;
    messages = std::move(held);
  }
  for (const HeldMessage& m : messages) {
    const QMessageLogContext context(OrNull(m.file), m.line, OrNull(m.function),
                                     OrNull(m.category));
    qtHandler(m.type, context, m.text);
  }
  qInstallMessageHandler(qtHandler);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!app::OpensWindows(args)) return CommandLine(args);

  const bool catching = CatchEndSignals();
  HoldStartMessages();
  toolkit::Application application(argc, argv);
  PassHeldMessages();
  // Matches the windows to the desktop entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(DIFFUSION_APP_ID));
  QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(DIFFUSION_APP_ID)));
  const app::Forms forms = app::CreateForms();

  QSocketNotifier* endRequests = nullptr;
  if (catching) {
    endRequests = new QSocketNotifier(endPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(endRequests, &QSocketNotifier::activated, forms.Form1.get(), [&forms] {
      char bytes[16];
      while (read(endPipe[0], bytes, sizeof bytes) > 0) {
      }
      forms.Form1->close();
    });
  }
  return application.Run(*forms.Form1);
}
