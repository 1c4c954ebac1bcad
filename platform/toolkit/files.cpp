#include "platform/toolkit/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>
#include <QIdentityProxyModel>
#include <QImage>
#include <QImageWriter>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

#include "texts/texts.h"

namespace toolkit {
namespace {

namespace tt = texts::toolkit;

// Icons and types from names alone. Qt's own provider reads a file's
// first bytes to tell its type, on the thread of the window: a file whose
// read waits (/proc/kmsg) would hold the program for good.
class NameIconProvider final : public QFileIconProvider {
 public:
  // A kind's icon from the theme, else the style's.
  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override {
    if (info.isDir()) return icon(Folder);
    const QMimeType type =
        mimeTypes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    QIcon shown = QIcon::fromTheme(type.iconName());
    if (shown.isNull()) shown = QIcon::fromTheme(type.genericIconName());
    return shown.isNull() ? icon(File) : shown;
  }
  // Qt's own texts for these stay English in every language.
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QString::fromUtf8(tt::FolderType);
    const QString suffix = info.suffix();
    if (suffix.isEmpty()) return QString::fromUtf8(tt::FileType);
    return QString::fromUtf8(tt::FileTypeOf).arg(suffix.toUpper());
  }

 private:
  QMimeDatabase mimeTypes_;
};

// A file's size as Qt's Russian translation wrote it (Qt's own text is
// "KiB" in every language): whole bytes and kilobytes, megabytes to a
// tenth, and so on, in steps of 1024.
QString SizeText(qint64 bytes) {
  const QLocale russian(QLocale::Russian);
  constexpr qint64 Kilo = 1024;
  const struct {
    qint64 unit;
    int decimals;
    const char* text;
  } units[] = {{Kilo * Kilo * Kilo * Kilo, 3, tt::SizeTB},
               {Kilo * Kilo * Kilo, 2, tt::SizeGB},
               {Kilo * Kilo, 1, tt::SizeMB}};
  for (const auto& u : units) {
    if (bytes >= u.unit) {
      const double amount = static_cast<double>(bytes) / static_cast<double>(u.unit);
      return QString::fromUtf8(u.text).arg(russian.toString(amount, 'f', u.decimals));
    }
  }
  if (bytes >= Kilo) return QString::fromUtf8(tt::SizeKB).arg(russian.toString(bytes / Kilo));
  return QString::fromUtf8(tt::SizeBytes).arg(russian.toString(bytes));
}

// The dialog's columns of sizes, types and dates in Russian: the types as
// the provider names them (a folder the dialog passed through before the
// provider was set keeps Qt's name), the dates as a Russian reads them.
class RussianColumns final : public QIdentityProxyModel {
 public:
  RussianColumns(const QAbstractFileIconProvider& provider, QObject* parent)
      : QIdentityProxyModel(parent), provider_(provider) {}

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || index.column() == NameColumn) {
      return QIdentityProxyModel::data(index, role);
    }
    const QModelIndex file = mapToSource(index);
    switch (index.column()) {
      case SizeColumn:
        return files->isDir(file) ? QString() : SizeText(files->size(file));
      case TypeColumn:
        return provider_.type(files->fileInfo(file));
      case DateColumn:
        return QLocale(QLocale::Russian).toString(files->lastModified(file), QLocale::ShortFormat);
      default:
        return QIdentityProxyModel::data(index, role);
    }
  }

 private:
  // QFileSystemModel's columns.
  enum { NameColumn, SizeColumn, TypeColumn, DateColumn };
  const QAbstractFileIconProvider& provider_;
};

// The extension a name filter names first: "png" for "Изображения PNG (*.png)".
QString DefaultSuffix(const QString& filter) {
  static const QRegularExpression pattern(QStringLiteral(R"(\*\.([^\s;()*]+))"));
  return pattern.match(filter).captured(1);
}

// Qt's own dialog, in the program's language on every desktop (a
// platform's, GTK's, speaks the desktop's), giving a name typed without an
// extension the one of the chosen type: built here rather than by
// QFileDialog::getSaveFileName, so that Qt's confirmation of a replace sees
// the name with it.
QString AskSaveFileName(QWidget* parent, const QString& title, const QString& name,
                        const QString& filter) {
  NameIconProvider provider;
  const QFileInfo proposed(name);
  QFileDialog dialog(parent, title, proposed.absolutePath(), filter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Before the event loop runs: the folder's files are given their icons
  // and types there.
  dialog.setIconProvider(&provider);
  dialog.setProxyModel(new RussianColumns(provider, &dialog));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(DefaultSuffix(dialog.selectedNameFilter()));
  QObject::connect(
      &dialog, &QFileDialog::filterSelected, &dialog,
      [&dialog](const QString& chosen) { dialog.setDefaultSuffix(DefaultSuffix(chosen)); });
  dialog.selectFile(proposed.fileName());
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

SaveFileDialog& Dialog() {
  static SaveFileDialog dialog = AskSaveFileName;
  return dialog;
}

[[noreturn]] void Fail(const char* message, const QString& path, const QString& reason) {
  throw std::runtime_error(QString::fromUtf8(message).arg(path, reason).toStdString());
}

// The reason a message gives for the system's error `error`: the commonest
// in Russian, any other in the system's own words. A read-only disk is no
// write access too.
QString Reason(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return QString::fromUtf8(texts::errors::NoSuchFolder);
    case EACCES:
    case EPERM:
    case EROFS:
      return QString::fromUtf8(texts::errors::NoWriteAccess);
    case ENOSPC:
    case EDQUOT:
      return QString::fromUtf8(texts::errors::DiskFull);
    default:
      return qt_error_string(error);
  }
}

// Why `file` did not open, or did not replace the file. QSaveFile keeps
// only a text, and some of its refusals are its own checks, with no errno:
// the system is asked again about the folder and the file, and its answer
// read at once.
QString Refusal(const QSaveFile& file) {
  const QFileInfo target(file.fileName());
  // Its "." is asked for: a file where the folder should be is ENOTDIR.
  const QByteArray folder = QFile::encodeName(target.absolutePath() + QStringLiteral("/."));
  if (::access(folder.constData(), W_OK | X_OK) != 0) return Reason(errno);
  if (target.exists() &&
      ::access(QFile::encodeName(target.absoluteFilePath()).constData(), W_OK) != 0) {
    return Reason(errno);
  }
  return file.errorString();
}

// Writes all of `bytes` to `descriptor` and syncs them: 0, or the errno of
// the call that failed. A full disk shows in write or, where the space is
// taken late, in fsync.
int WriteAll(int descriptor, const QByteArray& bytes) {
  for (qsizetype done = 0; done < bytes.size();) {
    const ssize_t written =
        ::write(descriptor, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    done += written;
  }
  return 0;
}

// What cannot be synced (a FIFO, a terminal, some file systems) says EINVAL
// or EROFS; it has lost nothing.
int Sync(int descriptor) {
  if (::fsync(descriptor) != 0 && errno != EINVAL && errno != EROFS) return errno;
  return 0;
}

// The parts `write` makes, each written to `descriptor` as it comes; a
// failure throws `failed` with the reason.
void WriteParts(int descriptor, const WriteData& write, const QString& path, const char* failed) {
  write([&](const QByteArray& part) {
    if (const int error = WriteAll(descriptor, part)) Fail(failed, path, Reason(error));
  });
}

// Writes to a temporary file beside `path`, which replaces the file only
// once all of it is on the disk; a link to it stays a link (its file is
// replaced). The parts go to the descriptor itself: the commit would tell
// a full disk by a text only. A failure, or an exception of `write`, leaves
// the file as it was.
void Replace(const WriteData& write, const QString& path, const char* failed) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) Fail(failed, path, Refusal(file));
  WriteParts(file.handle(), write, path, failed);
  if (const int error = Sync(file.handle())) Fail(failed, path, Reason(error));
  if (!file.commit()) Fail(failed, path, Refusal(file));
}

bool IsFifo(const QByteArray& name) {
  struct stat target {};
  return ::stat(name.constData(), &target) == 0 && S_ISFIFO(target.st_mode);
}

// Writes `bytes` into the device or FIFO `path` names, as it is; false,
// having written nothing, where it has become a regular file meanwhile.
bool WriteInPlace(const WriteData& write, const QString& path, const char* failed,
                  const WaitForReader& wait) {
  const QByteArray name = QFile::encodeName(path);
  // Never blocked in open: a FIFO that no one reads would hold the program
  // there for good, past the signals that end it. Waiting for a reader is
  // asking again, while `wait` says so.
  constexpr auto AskAgain = std::chrono::milliseconds(10);
  int descriptor = -1;
  int error = 0;
  for (;;) {
    descriptor = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    error = errno;
    if (descriptor >= 0) break;
    if (error == EINTR) continue;
    if (error != ENXIO || !wait || !IsFifo(name) || !wait()) break;
    std::this_thread::sleep_for(AskAgain);
  }
  if (descriptor < 0) {
    Fail(failed, path,
         error == ENXIO && IsFifo(name) ? QString::fromUtf8(texts::errors::NoReader)
                                        : Reason(error));
  }
  struct stat opened {};
  if (::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode)) {
    ::close(descriptor);
    return false;
  }
  // The writes may wait, for a reader that is there.
  const int flags = ::fcntl(descriptor, F_GETFL);
  error = flags >= 0 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0 ? 0 : errno;
  // Closed whatever ends the writes; a failed close is a failed write.
  struct Closing {
    int descriptor;
    ~Closing() {
      if (descriptor >= 0) ::close(descriptor);
    }
  } closing{descriptor};
  if (error != 0) Fail(failed, path, Reason(error));
  WriteParts(descriptor, write, path, failed);
  if (const int synced = Sync(descriptor)) Fail(failed, path, Reason(synced));
  if (::close(std::exchange(closing.descriptor, -1)) != 0 && errno != EINTR)
    Fail(failed, path, Reason(errno));
  return true;
}

// What `path` names, through its links, is replaced when it is a regular
// file or nothing yet; anything else (a device, a FIFO, standard output)
// is written to as it is: replacing it would put a regular file there.
void Write(const WriteData& write, const QString& path, const char* failed,
           const WaitForReader& wait = {}) {
  struct stat target {};
  if (::stat(QFile::encodeName(path).constData(), &target) == 0 && !S_ISREG(target.st_mode) &&
      !S_ISDIR(target.st_mode) && WriteInPlace(write, path, failed, wait)) {
    return;
  }
  Replace(write, path, failed);
}

WriteData Whole(const QByteArray& bytes) {
  return [&bytes](const std::function<void(const QByteArray&)>& put) { put(bytes); };
}

// CRC-32 as PNG has it (ISO 3309), a bit at a time: the records are a few
// hundred bytes.
quint32 Crc32(const QByteArray& bytes) {
  quint32 crc = 0xFFFFFFFFU;
  for (const char byte : bytes) {
    crc ^= static_cast<unsigned char>(byte);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1U) ^ (0xEDB88320U & (0U - (crc & 1U)));
  }
  return ~crc;
}

QByteArray BigEndian(quint32 value) {
  QByteArray bytes(4, '\0');
  qToBigEndian(value, bytes.data());
  return bytes;
}

QByteArray Chunk(const char* type, const QByteArray& data) {
  const QByteArray typed = QByteArray(type, 4) + data;
  return BigEndian(static_cast<quint32>(data.size())) + typed + BigEndian(Crc32(typed));
}

// A record of the picture: tEXt where its text is Latin-1, as every reader
// takes it; else iTXt, uncompressed UTF-8 tagged with the language it is
// in. Qt's writer tags it "UTF-8", which names no language, and cannot be
// told otherwise.
QByteArray TextChunk(const QString& key, const QString& text) {
  const QByteArray keyword = key.left(79).toLatin1();
  if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; })) {
    return Chunk("tEXt", keyword + '\0' + text.toLatin1());
  }
  // The keyword, no compression, the language, no translated keyword.
  return Chunk("iTXt", keyword + QByteArray(3, '\0') + texts::Language + QByteArray(2, '\0') +
                           text.toUtf8());
}

// A PNG's signature and its header chunk (IHDR, 13 bytes of data), which
// come first; the records may follow at once.
constexpr qsizetype AfterHeader = 8 + 4 + 4 + 13 + 4;

}  // namespace

SaveFileDialog SetSaveFileDialog(SaveFileDialog dialog) {
  return std::exchange(Dialog(), std::move(dialog));
}

QString GetSaveFileName(QWidget* parent, const QString& title, const QString& name,
                        const QString& filter) {
  return Dialog()(parent, title, name, filter);
}

void SaveImage(const QImage& image, const QString& path) {
  // Qt writes the pixels alone, the records are written here.
  QImage pixels(image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                image.format());
  pixels.setColorTable(image.colorTable());
  pixels.setDotsPerMeterX(image.dotsPerMeterX());
  pixels.setDotsPerMeterY(image.dotsPerMeterY());
  QByteArray records;
  for (const QString& key : image.textKeys()) records += TextChunk(key, image.text(key));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(pixels)) Fail(texts::errors::SaveImageFailed, path, writer.errorString());
  png.insert(AfterHeader, records);
  Write(Whole(png), path, texts::errors::SaveImageFailed);
}

void SaveData(const QByteArray& bytes, const QString& path, const WaitForReader& wait) {
  Write(Whole(bytes), path, texts::errors::SaveDataFailed, wait);
}

void SaveDataInParts(const WriteData& write, const QString& path, const WaitForReader& wait) {
  Write(write, path, texts::errors::SaveDataFailed, wait);
}

}  // namespace toolkit
