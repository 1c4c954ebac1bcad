#pragma once

// What the window tests share: QTEST_MAIN with the program's own application
// object (its locale handling and its main-form rule), and typing.

#include <QTest>

#include "platform/toolkit/application.h"

#define TOOLKIT_TEST_MAIN(TestClass)                 \
  int main(int argc, char** argv) {                  \
    toolkit::Application application(argc, argv);    \
    application.setAttribute(Qt::AA_Use96Dpi, true); \
    TestClass test;                                  \
    return QTest::qExec(&test, argc, argv);          \
  }

// Types characters as key presses with that text, the way a keyboard does.
inline void Type(QWidget* widget, QChar character) {
  QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(character.toUpper().unicode()),
                      QString(character), Qt::NoModifier);
}

inline void Type(QWidget* widget, const QString& characters) {
  for (QChar character : characters) Type(widget, character);
}
