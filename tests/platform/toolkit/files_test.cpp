// Saving a picture or data: the file replaced whole, or left as it was with
// a message that says why in Russian.
//
// Some failures need what not every machine allows: root writes into any
// folder whatever its mode, so a folder is also made immutable where that
// may be done; a read-only or full disk is a small tmpfs, mounted where the
// test may mount (CTest runs it in a mount namespace of its own where it can,
// so nothing mounted outlives it). Where a case cannot be made it is
// skipped, saying why.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "platform/toolkit/files.h"
#include "tests/platform/toolkit/toolkit_test.h"
#include "tests/support/special_files.h"
#include "texts/texts.h"

namespace {

enum class Saved { Image, Data };

// Noise, which PNG cannot compress: its file is larger than the full disk.
QImage Noise() {
  QImage image(64, 64, QImage::Format_RGB32);
  QRandomGenerator random(16);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, random.generate());
  }
  return image;
}

QByteArray Bytes() {
  QByteArray bytes(40000, '\0');
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = char('a' + i % 26);
  return bytes;
}

// The message of what `save` throws; empty when it throws nothing.
template <class Save>
QString Thrown(Save save) {
  try {
    save();
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  }
  return {};
}

QString Save(Saved what, const QString& path) {
  if (what == Saved::Image) return Thrown([&] { toolkit::SaveImage(Noise(), path); });
  return Thrown([&] { toolkit::SaveData(Bytes(), path); });
}

QString Message(Saved what, const QString& path, const QString& reason) {
  const char* failed =
      what == Saved::Image ? texts::errors::SaveImageFailed : texts::errors::SaveDataFailed;
  return QString::fromUtf8(failed).arg(path, reason);
}

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A text chunk of a PNG file: its type (tEXt, zTXt or iTXt), keyword and,
// for iTXt, whether it is compressed and its language tag.
struct TextChunk {
  QByteArray type;
  QString keyword;
  bool compressed = false;
  QByteArray language;
};

// The text chunks of `png`, in their order.
QList<TextChunk> TextChunks(const QByteArray& png) {
  QList<TextChunk> chunks;
  for (qsizetype at = 8; at + 12 <= png.size();) {
    const auto length = static_cast<qsizetype>(qFromBigEndian<quint32>(png.constData() + at));
    const QByteArray type = png.mid(at + 4, 4);
    const QByteArray data = png.mid(at + 8, length);
    at += 12 + length;
    if (type != "tEXt" && type != "zTXt" && type != "iTXt") continue;
    const qsizetype end = data.indexOf('\0');
    TextChunk chunk{type, QString::fromLatin1(data.left(end)), false, {}};
    if (type == "iTXt") {
      chunk.compressed = data.at(end + 1) != 0;
      chunk.language = data.mid(end + 3, data.indexOf('\0', end + 3) - (end + 3));
    }
    chunks << chunk;
  }
  return chunks;
}

bool Writable(const QString& folder) {
  QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
  if (!probe.open(QIODevice::WriteOnly)) return false;
  probe.remove();
  return true;
}

bool SetImmutable(const QString& path, bool immutable) {
  const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  int flags = 0;
  bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(descriptor);
  return done;
}

}  // namespace

Q_DECLARE_METATYPE(Saved)

class FilesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
  }
  void cleanup() {
    for (const QString& path : immutable_) SetImmutable(path, false);
    immutable_.clear();
    for (const QString& path : mounted_) ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
    mounted_.clear();
    if (folder_) {
      for (const QString& path : {Path("locked"), Path("locked/curve"), Path("curve")}) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      }
    }
    folder_.reset();
  }

  // What is saved is in the file, whole; a file there before is replaced.
  void saveReplacesTheFile_data() {
    QTest::addColumn<Saved>("what");
    QTest::newRow("image") << Saved::Image;
    QTest::newRow("data") << Saved::Data;
  }
  void saveReplacesTheFile() {
    QFETCH(Saved, what);
    const QString path = Path("curve");
    QVERIFY(WriteFile(path, "before"));
    QCOMPARE(Save(what, path), QString());
    if (what == Saved::Image) {
      QImage saved;
      QVERIFY(saved.load(path, "PNG"));
      QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), Noise());
    } else {
      QCOMPARE(Contents(path), Bytes());
    }
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"curve"});
  }

  // What is no regular file is written to as it is and stays what it was:
  // a FIFO that a program reads gets the bytes, a null device takes them, a
  // full one says the disk is full, a FIFO no one reads says so at once. A
  // link to a file stays the same link; the file is replaced.
  void saveIntoWhatIsNoRegularFile_data() {
    QTest::addColumn<Saved>("what");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");  // empty where it is saved
    const QString full = QString::fromUtf8(texts::errors::DiskFull);
    const QString noReader = QString::fromUtf8(texts::errors::NoReader);
    for (const Saved what : {Saved::Image, Saved::Data}) {
      const char* kind = what == Saved::Image ? "image" : "data";
      const auto row = [&](const char* target, const QString& reason) {
        QTest::addRow("%s, %s", kind, target) << what << QString(target) << reason;
      };
      row("FIFO read", QString());
      row("FIFO no one reads", noReader);
      row("null device", QString());
      row("full device", full);
      row("link to a file", QString());
    }
  }
  void saveIntoWhatIsNoRegularFile() {
    QFETCH(Saved, what);
    QFETCH(QString, target);
    QFETCH(QString, reason);
    const QString path = Path("target");
    const std::string name = QFile::encodeName(path).toStdString();
    std::unique_ptr<test_support::FifoReader> reader;
    mode_t kind = S_IFIFO;
    if (target == "FIFO read") {
      reader = std::make_unique<test_support::FifoReader>(name);
      QVERIFY(reader->Ready());
    } else if (target == "FIFO no one reads") {
      QCOMPARE(::mkfifo(name.c_str(), 0600), 0);
    } else if (target.endsWith("device")) {
      kind = S_IFCHR;
      if (!test_support::MakeDevice(name, 1, target == "null device" ? 3 : 7))
        QSKIP("this user may not make a device node in the temporary folder");
    } else {
      kind = S_IFLNK;
      QVERIFY(WriteFile(Path("file"), "before"));
      QCOMPARE(::symlink("file", name.c_str()), 0);
    }

    QCOMPARE(Save(what, path), reason.isEmpty() ? QString() : Message(what, path, reason));
    QCOMPARE(test_support::KindOf(name), kind);
    QByteArray written;
    if (reader) written = QByteArray::fromStdString(reader->Stop());
    if (kind == S_IFLNK) {
      QCOMPARE(QFileInfo(path).symLinkTarget(), Path("file"));
      written = Contents(path);
    }
    if (reader || kind == S_IFLNK) {
      if (what == Saved::Image) {
        QCOMPARE(QImage::fromData(written, "PNG").convertToFormat(QImage::Format_RGB32), Noise());
      } else {
        QCOMPARE(written, Bytes());
      }
    }
    const QStringList left =
        kind == S_IFLNK ? QStringList{"file", "target"} : QStringList{"target"};
    QCOMPARE(QDir(folder_->path())
                 .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             left);
  }

  // A picture's texts are records: tEXt where they are Latin-1, else iTXt
  // tagged with the language they are in, uncompressed (Qt compresses a
  // long one); one chunk each, and each reads back as it was (the reader
  // drops a text chunk whose CRC is wrong).
  void imageTextsAreRecords() {
    const QString title = QStringLiteral(
        "Зависимость концентрации диффундирующего вещества от расстояния до непроницаемой границы");
    const QList<std::pair<QString, QString>> texts{{"Software", "diffusion_calculator 1.0.0"},
                                                   {"t", "0.1"},
                                                   {"Latin-1", QStringLiteral("café")},
                                                   {"Mode", QStringLiteral("Профиль, h = 1")},
                                                   {"Title", title}};
    QImage image = Noise();
    for (const auto& [key, text] : texts) image.setText(key, text);
    const QString path = Path("curve.png");
    QCOMPARE(Thrown([&] { toolkit::SaveImage(image, path); }), QString());

    const QList<TextChunk> chunks = TextChunks(Contents(path));
    QCOMPARE(chunks.size(), texts.size());
    QImage saved;
    QVERIFY(saved.load(path, "PNG"));
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), Noise());
    for (const auto& [key, text] : texts) {
      const auto chunk =
          std::find_if(chunks.begin(), chunks.end(),
                       [&key = key](const TextChunk& c) { return c.keyword == key; });
      QVERIFY2(chunk != chunks.end(), qPrintable(key));
      const bool latin1 = key != "Mode" && key != "Title";
      QCOMPARE(chunk->type, QByteArray(latin1 ? "tEXt" : "iTXt"));
      QCOMPARE(chunk->language, QByteArray(latin1 ? "" : "ru"));
      QVERIFY(!chunk->compressed);
      QCOMPARE(saved.text(key), text);
    }
  }

  // Each common failure named in Russian, the same for a picture and for
  // data; the file there before, if any, is left as it was, and nothing
  // else is left behind.
  void failedSaveSaysWhy_data() {
    QTest::addColumn<Saved>("what");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");
    const QString noFolder = QString::fromUtf8(texts::errors::NoSuchFolder);
    const QString noAccess = QString::fromUtf8(texts::errors::NoWriteAccess);
    const QString full = QString::fromUtf8(texts::errors::DiskFull);
    const QString tooLong = QString::fromLocal8Bit(std::strerror(ENAMETOOLONG));
    for (const Saved what : {Saved::Image, Saved::Data}) {
      const char* kind = what == Saved::Image ? "image" : "data";
      const auto row = [&](const char* failure, const QString& reason) {
        QTest::addRow("%s, %s", kind, failure) << what << QString(failure) << reason;
      };
      row("missing folder", noFolder);
      row("a file for a folder", noFolder);
      row("read-only folder", noAccess);
      row("read-only file", noAccess);
      row("read-only disk", noAccess);
      row("full disk", full);
      row("name too long", tooLong);
    }
  }
  void failedSaveSaysWhy() {
    QFETCH(Saved, what);
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    const QString path = Target(failure);
    if (QTest::currentTestFailed() || path.isEmpty()) return;
    const QFileInfo target(path);
    const QByteArray before = Contents(path);
    const QStringList around =
        QDir(target.absolutePath()).entryList(QDir::AllEntries | QDir::Hidden);

    QCOMPARE(Save(what, path), Message(what, path, reason));
    QCOMPARE(Contents(path), before);
    QCOMPARE(QDir(target.absolutePath()).entryList(QDir::AllEntries | QDir::Hidden), around);
  }

 private:
  QString Path(const QString& name) const { return folder_->filePath(name); }

  static bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
  }

  // The path a save of `failure` goes to, after the set-up that makes it
  // fail; empty, the test skipped or failed, where it cannot be made here.
  QString Target(const QString& failure) {
    if (failure == "missing folder") return Path("missing/curve");
    if (failure == "a file for a folder") {
      return WriteFile(Path("file"), "file") ? Path("file/curve") : Failed("cannot write a file");
    }
    if (failure == "read-only folder") {
      QDir().mkdir(Path("locked"));
      return Locked(Path("locked")) ? Path("locked/curve") : QString();
    }
    if (failure == "read-only file") {
      if (!WriteFile(Path("curve"), "before")) return Failed("cannot write a file");
      return Locked(Path("curve")) ? Path("curve") : QString();
    }
    if (failure == "read-only disk") {
      return Mount(Path("disk"), MS_RDONLY, "size=64k") ? Path("disk/curve") : QString();
    }
    if (failure == "full disk") {
      // One page: less than either file.
      return Mount(Path("disk"), 0, "size=4k") ? Path("disk/curve") : QString();
    }
    if (failure == "name too long") return Path(QString(300, u'n'));
    return Failed("no such failure");
  }

  static QString Failed(const char* why) {
    QTest::qFail(why, __FILE__, __LINE__);
    return {};
  }

  // Read-only by its mode, and immutable where this may be set: root writes
  // regardless of the mode.
  bool Locked(const QString& path) {
    const bool folder = QFileInfo(path).isDir();
    QFile::setPermissions(path, folder ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
    if (SetImmutable(path, true)) immutable_.push_back(path);
    const bool writable = folder ? Writable(path) : QFile(path).open(QIODevice::Append);
    if (writable) {
      QTest::qSkip(
          "this user writes into read-only files and folders and cannot make them immutable",
          __FILE__, __LINE__);
    }
    return !writable;
  }

  bool Mount(const QString& path, unsigned long flags, const char* options) {
    if (!QDir().mkdir(path)) {
      Failed("cannot make the mount point");
      return false;
    }
    if (::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", flags, options) != 0) {
      const QByteArray why = "cannot mount a small tmpfs here: " + QByteArray(std::strerror(errno));
      QTest::qSkip(why.constData(), __FILE__, __LINE__);
      return false;
    }
    mounted_.push_back(path);
    return true;
  }

  std::unique_ptr<QTemporaryDir> folder_;
  std::vector<QString> immutable_;
  std::vector<QString> mounted_;
};

TOOLKIT_TEST_MAIN(FilesTest)

#include "files_test.moc"
