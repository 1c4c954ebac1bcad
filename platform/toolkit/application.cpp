#include "platform/toolkit/application.h"

#include <QLibraryInfo>

#include "platform/numerics/number_text.h"
#include "platform/parallel/parallel.h"
#include "platform/toolkit/form.h"

namespace toolkit {
namespace {

void ReadDecimalSeparator() {
  number_text::SetDecimalSeparator(DecimalSeparatorOf(QLocale::system()));
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  ReadDecimalSeparator();
  // The file dialog, the standard buttons and the fields' context menus are
  // Qt's: in Russian like every other text, whatever the system's language.
  // Without Debian's qt6-translations-l10n they stay English.
  if (qtTexts_.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                    QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    installTranslator(&qtTexts_);
  }
  // Threads started when the first action needs them are placed on the
  // cores as the moment has them, often all on the one the window's own
  // work keeps busy; started now they are spread out and waiting.
  parallel::StartThreads();
}

Application* Application::Instance() {
  return qobject_cast<Application*>(QCoreApplication::instance());
}

void Application::SetMainForm(Form& form) { mainForm_ = &form; }

int Application::Run(Form& main_form) {
  SetMainForm(main_form);
  main_form.Show();
  return exec();
}

bool Application::event(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) ReadDecimalSeparator();
  return QApplication::event(event);
}

char DecimalSeparatorOf(const QLocale& locale) {
  const QString point = locale.decimalPoint();
  if (point.size() == 1 && point.front().unicode() > 0x20 && point.front().unicode() < 0x7F) {
    return static_cast<char>(point.front().unicode());
  }
  return '.';
}

}  // namespace toolkit
