#pragma once

// The application's default error report. Errors are exceptions; every event
// handler of the program runs through RunHandler or RunPaintHandler, whose
// catch is the one that reports, so no exception reaches Qt's event loop.
// The program's other catches only carry an exception to where it is
// reported: a piece's to the thread that combines the pieces
// (platform/parallel), a job's to its runner, a paint's to after the paint.

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QMessageBox;
class QWidget;

namespace toolkit {

// Runs one handler of an event of `window`, by default of the window active
// as it starts; returns false when it ended with an exception, which has
// then been reported over that window, active again afterwards (a dialog
// the handler opened may have left another window active).
bool RunHandler(const std::function<void()>& handler, QWidget* window = nullptr);

// The same for a paint, which must not open a modal box while the window is
// being painted: returns the message of the exception that ended it, for the
// caller to post once the paint is over. The command line, which has no box
// to show, runs its command through it as well.
std::optional<std::string> RunPaintHandler(const std::function<void()>& handler);

// Shows the report for `message` (UTF-8) and waits for OK; afterwards the
// floating-point error flags are clear. The report belongs to `window` and
// is placed over it, which is then activated again; by default to the
// active window, else the main form, as where no window is ever activated
// (a Wayland compositor without a seat).
void ReportError(const std::string& message, QWidget* window = nullptr);

// Queues the report; it is shown once the event loop runs again.
void PostError(const std::string& message);

// The message as the report shows it: a full stop is appended when the last
// character sorts after the full stop.
QString ErrorText(const QString& message);

// Shows the finished box. The default runs it modally; tests replace it to
// look at the box instead. Returns the previous presenter.
using ErrorPresenter = std::function<void(QMessageBox& box)>;
ErrorPresenter SetErrorPresenter(ErrorPresenter presenter);

}  // namespace toolkit
