#pragma once

// The toolkit's windows and controls as Qt's accessibility (AT-SPI on Linux)
// shows them. A Form is a frame, as a top-level window is to screen readers.
// A Label is static text: its name and its text are the caption with line
// feeds, its selection that of the mouse.

#include <QString>

namespace toolkit {

class Label;

// Registers the interfaces; once is enough, more are harmless.
void InstallAccessibleInterfaces();

// Tells the screen readers that the label's text was `before` and is now
// what it shows.
void NotifyTextChanged(Label& label, const QString& before);
void NotifySelectionChanged(Label& label);

}  // namespace toolkit
