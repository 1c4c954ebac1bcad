#pragma once

// Long work under the user's control. The job runs on a thread of its own;
// one that ends within a moment shows nothing. After about half a second a
// progress dialog over the main window shows the share done and lets the
// user cancel (its button, Esc or closing it); until then no window takes
// input, and while it shows only the dialog does; meanwhile every window goes
// on painting, moving and resizing. Quitting the application cancels too, and
// so does closing the main window, however the close comes.

#include <QString>

#include "platform/parallel/parallel.h"

namespace toolkit {

class ProgressRunner final : public parallel::JobRunner {
 public:
  // The dialog's title, its label and the caption of its cancel button
  // (UTF-8).
  ProgressRunner(const char* title, const char* label, const char* cancel)
      : title_(QString::fromUtf8(title)),
        label_(QString::fromUtf8(label)),
        cancel_(QString::fromUtf8(cancel)) {}

  // Returns once the job has ended, false when it was cancelled; rethrows
  // the job's exception after the dialog has closed.
  bool Run(const std::function<void(parallel::JobState&)>& job, parallel::JobState& state) override;

  // A job still running after this long gets the dialog.
  static constexpr int DialogAfterMs = 500;
  // The dialog's scale: the share of the work done, in tenths of a percent.
  static constexpr int Steps = 1000;

 private:
  QString title_;
  QString label_;
  QString cancel_;
};

}  // namespace toolkit
