// Qt's own texts as the application object makes them: Russian, whatever the
// system's language (the test runs in the C locale). They are Qt's
// translations, so the expected texts are those of Debian's
// qt6-translations-l10n.

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <memory>

#include "platform/toolkit/controls.h"
#include "platform/toolkit/files.h"
#include "platform/toolkit/form.h"
#include "tests/platform/toolkit/toolkit_test.h"

using toolkit::Edit;
using toolkit::Form;

Q_DECLARE_METATYPE(QDialogButtonBox::StandardButton)

class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY2(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                           QStringLiteral("/qtbase_ru.qm")),
             "no qtbase_ru.qm: install the Debian package qt6-translations-l10n");
  }
  void init() {
    form_ = std::make_unique<Form>();
    form_->SetBounds(0, 0, 400, 200);
  }
  void cleanup() { form_.reset(); }

  // The error report's OK stays as it is: the translation keeps it.
  void standardButtonsAreRussian_data() {
    QTest::addColumn<QDialogButtonBox::StandardButton>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("Ok") << QDialogButtonBox::Ok << QStringLiteral("OK");
    QTest::newRow("Cancel") << QDialogButtonBox::Cancel << QStringLiteral("Отмена");
    QTest::newRow("Save") << QDialogButtonBox::Save << QStringLiteral("Сохранить");
    QTest::newRow("Close") << QDialogButtonBox::Close << QStringLiteral("Закрыть");
    QTest::newRow("Yes") << QDialogButtonBox::Yes << QStringLiteral("&Да");
    QTest::newRow("No") << QDialogButtonBox::No << QStringLiteral("&Нет");
  }
  void standardButtonsAreRussian() {
    QFETCH(QDialogButtonBox::StandardButton, button);
    QFETCH(QString, text);
    const QDialogButtonBox box(button);
    QCOMPARE(box.button(button)->text(), text);
  }

  // The menu a field offers on a right click, its shortcuts aside.
  void fieldContextMenuIsRussian() {
    auto* edit = new Edit(form_.get());
    edit->setText(QStringLiteral("0,5"));
    edit->selectAll();
    const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    QStringList items;
    for (const QAction* action : menu->actions()) {
      if (!action->isSeparator()) items << action->text().section(u'\t', 0, 0);
    }
    QCOMPARE(items, QStringList({"&Отменить действие", "&Повторить действие", "&Вырезать",
                                 "&Копировать", "В&ставить", "Удалить", "Выделить всё"}));
  }

  // The dialog the save asks with, as it opens, cancelled.
  void saveDialogIsRussian() {
    QStringList labels;
    QTimer::singleShot(0, this, [&labels] {
      QVERIFY(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000));
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      for (const QFileDialog::DialogLabel label :
           {QFileDialog::LookIn, QFileDialog::FileName, QFileDialog::FileType, QFileDialog::Accept,
            QFileDialog::Reject}) {
        labels << dialog->labelText(label);
      }
      dialog->reject();
    });
    const QString chosen =
        toolkit::GetSaveFileName(form_.get(), QStringLiteral("Сохранить изображение"),
                                 QStringLiteral("curve.png"), QStringLiteral("PNG (*.png)"));
    QCOMPARE(chosen, QString());
    QCOMPARE(labels,
             QStringList({"Перейти к:", "&Имя файла:", "Типы файлов:", "&Сохранить", "Отмена"}));
  }

 private:
  std::unique_ptr<Form> form_;
};

TOOLKIT_TEST_MAIN(ApplicationTest)

#include "application_test.moc"
