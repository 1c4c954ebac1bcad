// The windows under a window manager, which adds its own frame once a window
// is shown: left, top, width and height of every window are still those of
// its outer frame, in device pixels the logical ones scaled, whatever the
// scale factor. Run on an X server with a window manager (the `_wm` tests).

#include <xcb/xcb.h>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "tests/main_window/fixture.h"

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

bool RootHas(xcb_connection_t* connection, xcb_atom_t property, xcb_atom_t type) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, root, property, type, 0, 1), nullptr);
  const bool has = reply && xcb_get_property_value_length(reply) > 0;
  std::free(reply);
  return has;
}

// Whether a window manager runs on the display and has said what it
// supports, the frame extents among it, which Qt reads when it starts.
bool WindowManagerRuns(xcb_connection_t* connection) {
  return RootHas(connection, Atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW) &&
         RootHas(connection, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
}

// The outer frame as the X server has it, in device pixels: the client
// window's place on the screen with the frame the window manager states.
QRect DeviceFrame(const QWidget& form) {
  xcb_connection_t* connection =
      qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  const auto window = static_cast<xcb_window_t>(form.winId());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
  xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
      connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
  xcb_get_property_reply_t* extents = xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, window, Atom(connection, "_NET_FRAME_EXTENTS"),
                       XCB_ATOM_CARDINAL, 0, 4),
      nullptr);
  QRect frame;
  if (geometry && place && extents && xcb_get_property_value_length(extents) == 16) {
    const auto* e = static_cast<const std::uint32_t*>(xcb_get_property_value(extents));
    const int left = int(e[0]), right = int(e[1]), top = int(e[2]), bottom = int(e[3]);
    frame = QRect(place->dst_x - left, place->dst_y - top, geometry->width + left + right,
                  geometry->height + top + bottom);
  }
  std::free(geometry);
  std::free(place);
  std::free(extents);
  return frame;
}

// Whether the window manager has put `state` in the window's _NET_WM_STATE.
bool HasState(const QWidget& form, const char* state) {
  xcb_connection_t* connection =
      qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, static_cast<xcb_window_t>(form.winId()),
                       Atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 32),
      nullptr);
  bool has = false;
  if (reply && reply->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const xcb_atom_t wanted = Atom(connection, state);
    has = std::find(atoms, atoms + xcb_get_property_value_length(reply) / 4, wanted) !=
          atoms + xcb_get_property_value_length(reply) / 4;
  }
  std::free(reply);
  return has;
}

QRect Scaled(const QRect& r, qreal ratio) {
  return {qRound(r.x() * ratio), qRound(r.y() * ratio), qRound(r.width() * ratio),
          qRound(r.height() * ratio)};
}

QString Text(const QRect& r) {
  return QStringLiteral("%1, %2 %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The window manager is started next to the test; Qt should find it running.
bool WaitForWindowManager(std::chrono::seconds bound) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  bool runs = false;
  if (!xcb_connection_has_error(connection)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!(runs = WindowManagerRuns(connection)) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  xcb_disconnect(connection);
  return runs;
}

}  // namespace

class WindowManagerTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(fixture_.Start(',')); }
  void cleanup() { fixture_.Stop(); }

  // The frame is the window manager's, and the outer rectangle the layout's;
  // again after the window has been closed and shown, at ratio 1.
  void outerFrameIsTheLayouts_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QRect>("frame");
    QTest::newRow("Form1") << 1 << QRect(-4, -4, 808, 578);
    QTest::newRow("Form2") << 2 << QRect(-4, -2, 808, 578);
    QTest::newRow("Form3") << 3 << QRect(-4, -4, 808, 578);
    QTest::newRow("Form4") << 4 << QRect(-4, -4, 808, 578);
    QTest::newRow("Form5") << 5 << QRect(-4, -4, 808, 578);
  }
  void outerFrameIsTheLayouts() {
    QFETCH(int, number);
    QFETCH(QRect, frame);
    toolkit::Form* forms[] = {fixture_.forms.Form1.get(), fixture_.forms.Form2.get(),
                              fixture_.forms.Form3.get(), fixture_.forms.Form4.get(),
                              fixture_.forms.Form5.get()};
    toolkit::Form& form = *forms[number - 1];
    for (int shown = 1; shown <= 2; ++shown) {
      form.Show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      QTRY_VERIFY2(Fitted(form, frame),
                   qPrintable(QStringLiteral("shown %1 time(s): %2").arg(shown).arg(Seen(form))));
      // Shown again, a window keeps the whole logical size Qt gives it,
      // which a fractional ratio rounds.
      if (number == 1 || form.devicePixelRatio() != 1) break;
      QVERIFY(form.close());
      QVERIFY(!form.isVisible());
    }
  }

  // A plot window keeps room for its whole 800 x 550 picture.
  void plotPictureFits() {
    plots::PlotForm& plot = *fixture_.forms.Form3;
    plot.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    QTRY_VERIFY2(Fitted(plot, QRect(-4, -4, 808, 578)), qPrintable(Seen(plot)));
    QVERIFY(plot.width() >= plot.Picture().width());
    QVERIFY(plot.height() >= plot.Picture().height());
  }

  // A window the window manager does not activate (as a compositor without
  // an activation protocol does not) asks for the user's attention instead.
  void windowNotActivatedAsksForAttention() {
    plots::PlotForm& plot = *fixture_.forms.Form2;
    plot.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    plot.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    QTRY_VERIFY(HasState(plot, "_NET_WM_STATE_DEMANDS_ATTENTION"));
    QVERIFY(!plot.isActiveWindow());
    QVERIFY(!HasState(fixture_.Form1(), "_NET_WM_STATE_DEMANDS_ATTENTION"));
  }

  // Once fitted, the size the user gives a window stays.
  void resizeAfterwardsStays() {
    main_window::TForm1& form = fixture_.Form1();
    QTRY_VERIFY2(Fitted(form, QRect(-4, -4, 808, 578)), qPrintable(Seen(form)));
    form.resize(600, 400);
    QTRY_COMPARE(form.size(), QSize(600, 400));
    QTest::qWait(200);
    QCOMPARE(form.size(), QSize(600, 400));
  }

 private:
  // The frame is the window manager's, and the outer rectangle `frame` in
  // device pixels, scaled; in logical pixels too, where they are whole.
  static bool Fitted(const QWidget& form, const QRect& frame) {
    const qreal ratio = form.devicePixelRatio();
    const QMargins margins = form.windowHandle()->frameMargins();
    if (margins.isNull() || DeviceFrame(form) != Scaled(frame, ratio)) return false;
    return ratio != 1 ||
           (form.size() == frame.size().shrunkBy(margins) && form.frameGeometry() == frame);
  }

  static QString Seen(const QWidget& form) {
    return QStringLiteral("at ratio %1: device frame %2, frame %3, client %4")
        .arg(form.devicePixelRatio())
        .arg(Text(DeviceFrame(form)), Text(form.frameGeometry()), Text(form.geometry()));
  }

  Fixture fixture_;
};

int main(int argc, char** argv) {
  if (!WaitForWindowManager(std::chrono::seconds(10))) {
    std::fprintf(stderr, "no window manager on the display within 10 s\n");
    return 1;
  }
  toolkit::Application application(argc, argv);
  application.setAttribute(Qt::AA_Use96Dpi, true);
  WindowManagerTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_manager_test.moc"
