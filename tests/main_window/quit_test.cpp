// Closing the main window while a long Compute runs ends the program. On an
// X server the close request comes as the window manager sends it, a
// WM_DELETE_WINDOW message to the main window, which Qt alone refuses while
// the progress dialog blocks that window.

#include <xcb/xcb.h>
#include <QApplication>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <cstring>

#include "tests/main_window/fixture.h"

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// What the window manager does when the user closes the window.
void RequestClose(QWidget& window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11->connection();
  xcb_client_message_event_t message;
  std::memset(&message, 0, sizeof message);
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(window.winId());
  message.type = Atom(connection, "WM_PROTOCOLS");
  message.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
}

}  // namespace

class QuitTest : public QObject {
  Q_OBJECT

 private slots:
  void closingTheMainWindowEndsALongCompute() {
    QVERIFY(fixture_.Start('.'));
    main_window::TForm1& form = fixture_.Form1();
    for (QLineEdit* field : {form.Edit1, form.Edit3, form.Edit4, form.Edit6})
      field->setText(QStringLiteral("1"));
    form.Edit7->setText(QStringLiteral("0.1"));
    form.Edit8->setText(QStringLiteral("2147483647"));
    form.Label10->SetCaption(QStringLiteral("earlier"));

    bool dialogShown = false;
    bool computeReturned = false;
    bool quitting = false;
    connect(qApp, &QCoreApplication::aboutToQuit, this, [&] { quitting = true; });
    auto* watch = new QTimer(this);
    watch->setInterval(10);
    connect(watch, &QTimer::timeout, this, [&] {
      if (!ShownProgressDialog()) return;
      watch->stop();
      dialogShown = true;
      if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        RequestClose(form);
      } else {
        form.close();
      }
    });
    watch->start();
    // Should the request be lost, the Compute would run for minutes: end it
    // as a failure instead.
    QTimer::singleShot(20000, this, [] { QCoreApplication::exit(1); });
    // The program's own event loop, as main runs it.
    QTimer::singleShot(0, this, [&] {
      QTest::mouseClick(form.Button1, Qt::LeftButton);
      computeReturned = true;
    });
    QCOMPARE(QCoreApplication::exec(), 0);

    QVERIFY(dialogShown);
    QVERIFY(computeReturned);
    QVERIFY(quitting);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.Label10->Caption(), QStringLiteral("earlier"));
    QVERIFY(fixture_.reports.isEmpty());
    fixture_.Stop();
  }

 private:
  Fixture fixture_;
};

TOOLKIT_TEST_MAIN(QuitTest)
#include "quit_test.moc"
