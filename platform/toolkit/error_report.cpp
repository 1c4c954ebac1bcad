/*
 * Turns an exception that escapes a handler into a critical message box. RunPaintHandler catches
 * it and returns its text; RunHandler passes that text to ReportError at once, while PostError
 * queues the report for the event loop. Boxes are shown through one replaceable presenter.
 */
#include "platform/toolkit/error_report.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <exception>
#include <optional>
#include <utility>

#include "platform/numerics/fpu.h"
#include "platform/toolkit/application.h"
#include "texts/texts.h"

namespace toolkit {
namespace {

void RunModally(QMessageBox& box) { box.exec(); }

QWidget* ReportParent(QWidget* window) {
  if (window) return window->window();
  if (QWidget* active = QApplication::activeWindow()) return active;
  const Application* application = Application::Instance();
  return application ? application->MainForm() : nullptr;
}

ErrorPresenter& Presenter() {
  static ErrorPresenter presenter = RunModally;
  return presenter;
}

}  // namespace

bool RunHandler(const std::function<void()>& handler, QWidget* window) {
  // Taken before the handler runs, since it may delete the window; the pointer then reads null and
  // ReportParent picks another.
  const QPointer<QWidget> owner = window ? window : QApplication::activeWindow();
  const std::optional<std::string> failure = RunPaintHandler(handler);
  if (failure) ReportError(*failure, owner);
  return !failure;
}

std::optional<std::string> RunPaintHandler(const std::function<void()>& handler) {
  // The flags are sticky, and Qt's own arithmetic runs between handlers.
  fpu::ClearFloatErrors();
  try {
    handler();
  } catch (const std::exception& error) {
    // The text is copied into the result while the exception still exists.
    return error.what();
  } catch (...) {
    return texts::errors::Unknown;
  }
  return std::nullopt;
}

void ReportError(const std::string& message, QWidget* window) {
  const QPointer<QWidget> parent = ReportParent(window);
  {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                    ErrorText(QString::fromStdString(message)), QMessageBox::Ok, parent);
    Presenter()(box);
  }
  // Closing the box need not give the activation back to the window it
  // belongs to.
  if (window && parent && parent->isVisible()) parent->activateWindow();
  fpu::ClearFloatErrors();
}

// The lambda keeps its own copy of the message, as it runs after the caller returns; the parent
// window is chosen only then.
void PostError(const std::string& message) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [message] { ReportError(message); }, Qt::QueuedConnection);
}

QString ErrorText(const QString& message) {
  // "Disk full" gains a full stop, as 'l' sorts after '.' (0x2E); "Stop!" stays, '!' being 0x21.
  // The empty check must precede back().
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

ErrorPresenter SetErrorPresenter(ErrorPresenter presenter) {
  return std::exchange(Presenter(), std::move(presenter));
}

}  // namespace toolkit
