#include "platform/toolkit/files.h"

#include <QFileDialog>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include <stdexcept>
#include <utility>

#include "texts/texts.h"

namespace toolkit {
namespace {

SaveFileDialog& Dialog() {
  static SaveFileDialog dialog = [](QWidget* parent, const QString& title, const QString& name,
                                    const QString& filter) {
    return QFileDialog::getSaveFileName(parent, title, name, filter);
  };
  return dialog;
}

[[noreturn]] void Fail(const char* message, const QString& path, const QString& reason) {
  throw std::runtime_error(QString::fromUtf8(message).arg(path, reason).toStdString());
}

}  // namespace

SaveFileDialog SetSaveFileDialog(SaveFileDialog dialog) {
  return std::exchange(Dialog(), std::move(dialog));
}

QString GetSaveFileName(QWidget* parent, const QString& title, const QString& name,
                        const QString& filter) {
  return Dialog()(parent, title, name, filter);
}

void SaveImage(const QImage& image, const QString& path) {
  const char* failed = texts::errors::SaveImageFailed;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) Fail(failed, path, file.errorString());
  QImageWriter writer(&file, "png");
  if (!writer.write(image)) {
    // The device's own reason, when writing to it failed.
    Fail(failed, path,
         writer.error() == QImageWriter::DeviceError ? file.errorString() : writer.errorString());
  }
  if (!file.commit()) Fail(failed, path, file.errorString());
}

void SaveData(const QByteArray& bytes, const QString& path) {
  const char* failed = texts::errors::SaveDataFailed;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) Fail(failed, path, file.errorString());
  if (file.write(bytes) != bytes.size()) Fail(failed, path, file.errorString());
  if (!file.commit()) Fail(failed, path, file.errorString());
}

}  // namespace toolkit
