// The save dialog as the user meets it, on a folder the test makes, where
// the system's language is English (the test runs in it): Qt's own dialog
// in Russian, a name typed without an extension saved with the type's, and
// icons and types told by the names alone, so that no file of the folder is
// opened while the dialog shows it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QAbstractFileIconProvider>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <memory>

#include "platform/toolkit/files.h"
#include "platform/toolkit/form.h"
#include "tests/platform/toolkit/toolkit_test.h"

namespace {

const QString AnyFile = QStringLiteral("Все файлы (*)");
const QString PngFiles = QStringLiteral("Изображения PNG (*.png)");

bool WriteFile(const QString& path, qint64 size) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.resize(size);
}

// The index of `folder` in what the dialog's views show.
QModelIndex Folder(QFileDialog& dialog, const QString& folder) {
  auto* files = dialog.findChild<QFileSystemModel*>();
  if (!files) return {};
  QAbstractProxyModel* proxy = dialog.proxyModel();
  return proxy ? proxy->mapFromSource(files->index(folder)) : files->index(folder);
}

int Rows(QFileDialog& dialog, const QString& folder) {
  const QModelIndex parent = Folder(dialog, folder);
  return parent.isValid() ? parent.model()->rowCount(parent) : -1;
}

// The row of `name` in `folder`.
QModelIndex Row(QFileDialog& dialog, const QString& folder, const QString& name) {
  const QModelIndex parent = Folder(dialog, folder);
  for (int row = 0; row < Rows(dialog, folder); ++row) {
    const QModelIndex index = parent.model()->index(row, 0, parent);
    if (index.data().toString() == name) return index;
  }
  return {};
}

}  // namespace

class FileDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    form_ = std::make_unique<toolkit::Form>();
    form_->SetBounds(0, 0, 400, 200);
    form_->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  void cleanup() {
    form_.reset();
    folder_.reset();
  }

  // A name typed without an extension gets the one of the chosen type, as
  // the name Qt asks before it replaces a file; one with an extension is
  // kept as it is.
  void typedNameGetsTheTypesExtension_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("there");  // a file of the saved name is there
    QTest::addColumn<QString>("saved");
    QTest::newRow("m0") << "m0" << false << "m0.png";
    QTest::newRow("m0.png") << "m0.png" << false << "m0.png";
    QTest::newRow("m0.jpg") << "m0.jpg" << false << "m0.jpg";
    QTest::newRow("m0, m0.png there") << "m0" << true << "m0.png";
  }
  void typedNameGetsTheTypesExtension() {
    QFETCH(QString, typed);
    QFETCH(bool, there);
    QFETCH(QString, saved);
    if (there) QVERIFY(WriteFile(Path(saved), 10));
    QString asked;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      answer.stop();
      asked = box->text();
      box->button(QMessageBox::Yes)->click();
    });
    const QString chosen = Ask(PngFiles, [&](QFileDialog& dialog) {
      auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name);
      name->setText(typed);
      answer.start(10);
      QTest::keyClick(name, Qt::Key_Return);
    });
    QCOMPARE(chosen, Path(saved));
    QCOMPARE(!asked.isEmpty(), there);
    if (there) QVERIFY2(asked.contains(saved), qPrintable(asked));
  }

  // The columns of types and sizes in Russian, as the header and the
  // dates, where Qt's own texts would be English: "Folder", "PNG image",
  // "1.46 KiB".
  void columnsAreRussian_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");  // -1: a folder
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("shownSize");
    QTest::newRow("folder") << "sub" << qint64(-1) << "Папка"
                            << "";
    QTest::newRow("bytes") << "m0" << qint64(5) << "Файл"
                           << "5 байт";
    QTest::newRow("kilobytes") << "curve.png" << qint64(1500) << "Файл PNG"
                               << "1 КБ";
    QTest::newRow("megabytes") << "data.csv" << qint64(1572864) << "Файл CSV"
                               << "1,5 МБ";
  }
  void columnsAreRussian() {
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(QString, type);
    QFETCH(QString, shownSize);
    QVERIFY(size < 0 ? QDir(folder_->path()).mkdir(name) : WriteFile(Path(name), size));
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    Ask(AnyFile, [&](QFileDialog& dialog) {
      QTRY_VERIFY(Row(dialog, folder_->path(), name).isValid());
      const QModelIndex row = Row(dialog, folder_->path(), name);
      QCOMPARE(row.siblingAtColumn(1).data().toString(), shownSize);
      QCOMPARE(row.siblingAtColumn(2).data().toString(), type);
      const QString date = row.siblingAtColumn(3).data().toString();
      QVERIFY2(!date.isEmpty() && !latin.match(date).hasMatch(), qPrintable(date));
      auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
      QVERIFY(view);
      for (int column = 0; column < 4; ++column) {
        const QString title = view->model()->headerData(column, Qt::Horizontal).toString();
        QVERIFY2(!latin.match(title).hasMatch(), qPrintable(title));
      }
    });
  }

  // A file whose open would wait (one under a write lease here, as
  // /proc/kmsg waits in its read) and a FIFO no one writes: the dialog
  // lists the file (it shows no FIFO) among the others, and its provider
  // gives the icons and types of both at once, without opening them; the
  // lease is never broken. Asked on a thread the
  // test ends by lifting the lease, so that a provider that opens them
  // fails the test rather than holding it.
  void nothingIsOpenedToTellATypeOrAnIcon() {
    const QString leased = Path("leased");
    const QString fifo = Path("fifo");
    QVERIFY(WriteFile(leased, 100));
    QVERIFY(WriteFile(Path("curve.png"), 100));
    QVERIFY(QDir(folder_->path()).mkdir(QStringLiteral("sub")));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A broken lease is signalled with SIGIO, which would end the test.
    const auto previous = std::signal(SIGIO, SIG_IGN);
    const int lease = ::open(QFile::encodeName(leased).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(lease >= 0);
    if (::fcntl(lease, F_SETLEASE, F_WRLCK) != 0) {
      ::close(lease);
      std::signal(SIGIO, previous);
      QSKIP("this user may not take a lease on a file in the temporary folder");
    }
    Ask(AnyFile, [&](QFileDialog& dialog) {
      QTRY_COMPARE(Rows(dialog, folder_->path()), 3);
      QAbstractFileIconProvider* provider = dialog.iconProvider();
      QVERIFY(provider);
      std::future<void> asked = std::async(std::launch::async, [&] {
        for (const QString& path : {leased, fifo}) {
          provider->icon(QFileInfo(path));
          provider->type(QFileInfo(path));
        }
      });
      if (asked.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ::fcntl(lease, F_SETLEASE, F_UNLCK);
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        asked.wait();
        if (writer >= 0) ::close(writer);
        QFAIL("the provider opened a file to tell its icon or type");
      }
      QCOMPARE(::fcntl(lease, F_GETLEASE), F_WRLCK);
    });
    const int held = ::fcntl(lease, F_GETLEASE);
    ::close(lease);
    std::signal(SIGIO, previous);
    QCOMPARE(held, F_WRLCK);
  }

 private:
  QString Path(const QString& name) const { return folder_->filePath(name); }

  // Opens the save dialog on the test's folder, runs `act` on it once it
  // shows, closes it if `act` left it open, and returns what it gave back.
  QString Ask(const QString& filter, const std::function<void(QFileDialog&)>& act) {
    QTimer::singleShot(0, this, [&act] {
      const auto shown = [] {
        return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      };
      QVERIFY(QTest::qWaitFor([&] { return shown() != nullptr; }, 5000));
      QFileDialog* dialog = shown();
      act(*dialog);
      if (dialog->isVisible()) dialog->reject();
    });
    // Whatever happened, the dialog goes.
    QTimer closer;
    closer.setSingleShot(true);
    connect(&closer, &QTimer::timeout, this, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    closer.start(30000);
    return toolkit::GetSaveFileName(form_.get(), QStringLiteral("Сохранить изображение"),
                                    Path(QStringLiteral("curve.png")), filter);
  }

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<toolkit::Form> form_;
};

TOOLKIT_TEST_MAIN(FileDialogTest)

#include "file_dialog_test.moc"
