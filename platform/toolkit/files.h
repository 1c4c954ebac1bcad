#pragma once

// Saving to a file the user chooses.

#include <QString>

#include <functional>

class QByteArray;
class QImage;
class QWidget;

namespace toolkit {

// Asks for the name of the file to save to, offering `name` (in its folder,
// else the current one); empty when the user cancels. The default is Qt's
// own file dialog in Russian on every desktop, which adds the extension of
// the chosen type to a name typed without one and tells icons and types by
// names alone; tests replace it so as not to block. Returns the previous
// dialog.
using SaveFileDialog = std::function<QString(QWidget* parent, const QString& title,
                                             const QString& name, const QString& filter)>;
SaveFileDialog SetSaveFileDialog(SaveFileDialog dialog);

QString GetSaveFileName(QWidget* parent, const QString& title, const QString& name,
                        const QString& filter);

// Writes `image` to `path` as PNG, its texts as records (tEXt where they
// are Latin-1, else iTXt in UTF-8 tagged with the texts' language). A
// regular file (or the one a link points to) is replaced only once the
// whole image is written; a device or a FIFO is written to as it is, a
// FIFO only while a program reads it. A failure throws with its reason, in
// Russian for a missing folder, no write access, a full disk or a FIFO no
// one reads, else in the system's words, and leaves a file as it was.
void SaveImage(const QImage& image, const QString& path);

// Whether to go on waiting for a FIFO's reader; none: do not wait.
using WaitForReader = std::function<bool()>;

// The same for `bytes`, written as they are. A FIFO no one reads yet fails
// at once, as a window cannot wait; with `wait` (the command line, as
// `sort -o` does) the write waits for a reader while `wait` says so.
void SaveData(const QByteArray& bytes, const QString& path, const WaitForReader& wait = {});

// Makes the data in parts, handing each to its argument as it comes.
using WriteData = std::function<void(const std::function<void(const QByteArray&)>& put)>;

// The same for data too large to hold: each part is written as `write`
// makes it. A file is still replaced only once all are written; an
// exception of `write` (an interrupt) leaves it as it was.
void SaveDataInParts(const WriteData& write, const QString& path, const WaitForReader& wait = {});

}  // namespace toolkit
