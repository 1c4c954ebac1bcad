"""A private desktop for the end-to-end tests, and a user's hands on it.

Desktop starts, each on its own and each checked before the next: an X
server (Xvfb), a window manager (openbox), a D-Bus session bus, the
accessibility bus and its registry, then the program. Everything it started
is ended when the `with` block is left, however it is left. A part that does
not come up fails the test with a message naming it; every wait is bounded.

The session may be Wayland instead: weston on the X server in place of the
window manager (its X11 backend: the keys and clicks sent to its window are
its seat's), the program on Qt's Wayland platform; or weston headless, with
no X server and no seat, where nothing is ever activated.
"""

import argparse
import ctypes
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import time
import traceback

try:
    import pyatspi
    from gi.repository import Gio, GLib
except ImportError as error:
    sys.exit(f"FAILED: {error}: install the Debian package python3-pyatspi")

SCREEN = "1280x1024x24"
# weston on the X server: its output, and a strip of screen beside it that
# the pointer can leave it for.
WESTON_OUTPUT = (1280, 1024)
WESTON_SCREEN = "1344x1088x24"
START_TIMEOUT = 15  # seconds, for each part of the desktop to come up
ACTION_TIMEOUT = 20  # for what the program does after a key or a click
RUN_TIMEOUT = 110  # for the whole run, teardown excluded
TOOL_PACKAGES = {
    "Xvfb": "xvfb",
    "openbox": "openbox",
    "dbus-daemon": "dbus",
    "at-spi-bus-launcher": "at-spi2-core",
    "at-spi2-registryd": "at-spi2-core",
    "xdotool": "xdotool",
    "import": "imagemagick",
    "xwininfo": "x11-utils",
    "xprop": "x11-utils",
    "weston": "weston",
}
SESSIONS = ("openbox", "weston", "weston-headless")
WAYLAND_SOCKET = "wayland-e2e"
LIBEXEC = ["/usr/libexec", "/usr/lib/at-spi2-core"]

# A window manager with nothing of its own on the screen; Alt+F4 closes the
# focused window, the way a user closes one from the keyboard.
OPENBOX_RC = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <keyboard>
    <keybind key="A-F4"><action name="Close"/></keybind>
  </keyboard>
  <mouse></mouse>
</openbox_config>
"""


class Failure(Exception):
    """A check that did not hold, or a part that did not come up."""


class TimedOut(Failure):
    """What was waited for did not come."""


def wait_until(condition, what, timeout=ACTION_TIMEOUT):
    """The first true value of condition(), polled until `timeout`."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimedOut(f"gave up after {timeout} s waiting for {what}")
        time.sleep(0.05)


def wait_equal(read, wanted, what, timeout=ACTION_TIMEOUT):
    """Waits until read() == wanted; the failure shows the last value read."""
    seen = [None]

    def equal():
        seen[0] = read()
        return seen[0] == wanted
    try:
        wait_until(equal, what, timeout)
    except TimedOut as failure:
        raise Failure(f"{failure}\n  shown:    {seen[0]!r}\n  expected: {wanted!r}") from None


def check(condition, message):
    if not condition:
        raise Failure(message)


def find_tool(name):
    path = shutil.which(name) or next(
        (os.path.join(d, name) for d in LIBEXEC if os.access(os.path.join(d, name), os.X_OK)),
        None)
    if not path:
        raise Failure(f"{name} not found: install the Debian package {TOOL_PACKAGES[name]}")
    return path


def _die_with_parent():
    # Whatever ends this script (a test time-out kills it), ends these too.
    ctypes.CDLL(None).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def _read_line(stream, timeout):
    """One line from a pipe, or None when nothing came in time."""
    deadline = time.monotonic() + timeout
    data = b""
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream], [], [], left)[0]:
            return None
        chunk = os.read(stream.fileno(), 1)
        if not chunk:
            return None
        data += chunk
    return data.decode().strip()


class Desktop:
    def __init__(self, program, work, session="openbox"):
        check(session in SESSIONS, f"no session {session!r}")
        self.program = program
        self.work = work
        self.session = session
        self.wayland = session != "openbox"
        self.processes = []  # (name, Popen), in the order started
        self.env = dict(os.environ)
        self.app = None
        self.pid = None

    # -- starting and ending ------------------------------------------------

    def __enter__(self):
        os.makedirs(self.work, exist_ok=True)
        home = os.path.join(self.work, "home")
        runtime = os.path.join(self.work, "runtime")
        for d in (home, runtime):
            os.makedirs(d, exist_ok=True)
        os.chmod(runtime, 0o700)
        for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY",
                     "SESSION_MANAGER", "XAUTHORITY"):
            self.env.pop(name, None)
        self.env.update(HOME=home, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"), LC_ALL="C.UTF-8", LANG="C.UTF-8")
        signal.signal(signal.SIGTERM, self._on_signal)
        signal.signal(signal.SIGALRM, self._on_signal)
        signal.alarm(RUN_TIMEOUT)
        try:
            if self.session != "weston-headless":
                self._start_x_server()
            if self.wayland:
                self._start_compositor()
            else:
                self._start_window_manager()
            self._start_session_bus()
            self._start_accessibility()
            self._start_program()
        except BaseException:
            self.__exit__(*sys.exc_info())
            raise
        return self

    def __exit__(self, kind, value, tb):
        signal.alarm(0)
        for name, process in reversed(self.processes):
            self._end(process)
        self.processes = []
        return False

    def _on_signal(self, number, frame):
        raise Failure("the run took longer than %d s" % RUN_TIMEOUT if number == signal.SIGALRM
                      else "ended by a signal")

    def _spawn(self, name, command, **kwargs):
        log = open(os.path.join(self.work, name + ".log"), "wb")
        kwargs.setdefault("stdout", log)
        kwargs.setdefault("env", self.env)
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stderr=log,
                                   start_new_session=True, preexec_fn=_die_with_parent, **kwargs)
        log.close()
        self.processes.append((name, process))
        return process

    @staticmethod
    def _end(process):
        if process.poll() is not None:
            return
        try:
            os.killpg(process.pid, signal.SIGTERM)  # the group it leads: it and its children
        except ProcessLookupError:
            return
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait(5)

    def log_tail(self, name, lines=15):
        try:
            with open(os.path.join(self.work, name + ".log"), errors="replace") as log:
                return "".join(log.readlines()[-lines:])
        except OSError:
            return ""

    def _fail_start(self, what, name):
        raise Failure(f"{what} did not come up; the end of {name}.log:\n{self.log_tail(name)}")

    def _start_x_server(self):
        ready_read, ready_write = os.pipe()
        try:
            screen = WESTON_SCREEN if self.wayland else SCREEN
            server = self._spawn("xvfb", [find_tool("Xvfb"), "-displayfd", str(ready_write), "-screen", "0",
                                          screen, "-nolisten", "tcp", "-noreset"], pass_fds=(ready_write,))
        finally:
            os.close(ready_write)
        with os.fdopen(ready_read, "rb", buffering=0) as ready:
            number = _read_line(ready, START_TIMEOUT)
        if not number or server.poll() is not None:
            self._fail_start("the X server (Xvfb)", "xvfb")
        self.display = ":" + number
        self.env["DISPLAY"] = self.display
        if self.x(["xprop", "-root", "-len", "0", "_NET_SUPPORTED"], check=False).returncode != 0:
            self._fail_start(f"the X server (Xvfb) on {self.display} accepting connections", "xvfb")

    def _start_window_manager(self):
        rc = os.path.join(self.work, "openbox-rc.xml")
        with open(rc, "w") as f:
            f.write(OPENBOX_RC)
        wm = self._spawn("openbox", [find_tool("openbox"), "--config-file", rc, "--sm-disable"])

        def managing():
            check(wm.poll() is None, "the window manager (openbox) exited: " + self.log_tail("openbox"))
            out = self.x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False).stdout
            return "window id" in out
        try:
            wait_until(managing, "the window manager (openbox) to manage the screen", START_TIMEOUT)
        except TimedOut:
            self._fail_start("the window manager (openbox)", "openbox")

    def _start_compositor(self):
        headless = self.session == "weston-headless"
        backend = "headless-backend.so" if headless else "x11-backend.so"
        # No idle time: an idle weston fades the screen out and locks it.
        weston = self._spawn("weston", [find_tool("weston"), "--backend=" + backend, "--use-pixman",
                                        "--width=%d" % WESTON_OUTPUT[0], "--height=%d" % WESTON_OUTPUT[1],
                                        "--socket=" + WAYLAND_SOCKET, "--no-config", "--idle-time=0"])
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], WAYLAND_SOCKET)

        def listening():
            check(weston.poll() is None, "the compositor (weston) exited: " + self.log_tail("weston"))
            # The shell's client draws the desktop once the compositor runs.
            return os.path.exists(socket) and "launching" in self.log_tail("weston", 100)
        try:
            wait_until(listening, "the compositor (weston) to listen", START_TIMEOUT)
        except TimedOut:
            self._fail_start("the compositor (weston)", "weston")
        self.env["WAYLAND_DISPLAY"] = WAYLAND_SOCKET
        if not headless:
            self._enter_compositor()

    def _enter_compositor(self):
        """Moves the pointer out of weston's window and back in: weston's X11
        backend moves its pointer by the X pointer's motion from where it last
        entered, so the two agree only after an entry."""
        def mapped():
            return "Weston Compositor" in self.x(["xwininfo", "-root", "-children"], check=False).stdout
        wait_until(mapped, "weston's window on the X server", START_TIMEOUT)
        self.x(["xdotool", "mousemove", str(WESTON_OUTPUT[0] + 30), str(WESTON_OUTPUT[1] + 30)])
        time.sleep(0.1)
        self.x(["xdotool", "mousemove", str(WESTON_OUTPUT[0] // 2), str(WESTON_OUTPUT[1] // 2)])
        time.sleep(0.1)

    def _start_session_bus(self):
        bus = self._spawn("dbus", [find_tool("dbus-daemon"), "--session", "--nofork", "--nopidfile",
                                   "--print-address=1"], stdout=subprocess.PIPE)
        address = _read_line(bus.stdout, START_TIMEOUT)
        if not address or bus.poll() is not None:
            self._fail_start("the D-Bus session bus (dbus-daemon)", "dbus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def _start_accessibility(self):
        def connect(address):
            flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                     | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
            return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)

        def call(connection, name, path, interface, method, args, reply):
            # No activation: what answers must be what was started here.
            return connection.call_sync(name, path, interface, method, args,
                                        GLib.VariantType(reply) if reply else None,
                                        Gio.DBusCallFlags.NO_AUTO_START, 2000, None)

        def owned(connection, name):
            return call(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                        "NameHasOwner", GLib.Variant("(s)", (name,)), "(b)").unpack()[0]

        session = connect(self.env["DBUS_SESSION_BUS_ADDRESS"])
        launcher = self._spawn("at-spi-bus", [find_tool("at-spi-bus-launcher"), "--launch-immediately"])

        def a11y_address():
            check(launcher.poll() is None, "the accessibility bus launcher exited: " + self.log_tail("at-spi-bus"))
            if not owned(session, "org.a11y.Bus"):
                return None
            return call(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                        "(s)").unpack()[0]
        try:
            address = wait_until(a11y_address, "the accessibility bus (at-spi-bus-launcher)", START_TIMEOUT)
        except TimedOut:
            self._fail_start("the accessibility bus (at-spi-bus-launcher)", "at-spi-bus")
        # Only for the registry and this script: Qt 6.4 given the address this
        # way connects before it listens and never registers; it asks the
        # session bus instead.
        os.environ["AT_SPI_BUS_ADDRESS"] = address
        # What an assistive technology announces; Qt then exposes its tree.
        call(session, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
             GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))), None)
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"

        a11y = connect(address)
        registry = self._spawn("at-spi-registry", [find_tool("at-spi2-registryd")],
                               env=dict(self.env, AT_SPI_BUS_ADDRESS=address))

        def registered():
            check(registry.poll() is None,
                  "the accessibility registry exited: " + self.log_tail("at-spi-registry"))
            return owned(a11y, "org.a11y.atspi.Registry")
        try:
            wait_until(registered, "the accessibility registry (at-spi2-registryd)", START_TIMEOUT)
        except TimedOut:
            self._fail_start("the accessibility registry (at-spi2-registryd)", "at-spi-registry")
        for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
            if name in self.env:
                os.environ[name] = self.env[name]

    def _start_program(self):
        self.env["QT_QPA_PLATFORM"] = "wayland" if self.wayland else "xcb"
        self.process = self._spawn("program", [self.program])
        self.pid = self.process.pid

        def shown():
            check(self.process.poll() is None,
                  f"the program exited with {self.process.returncode}: " + self.log_tail("program"))
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == self.pid:
                    app.set_cache_mask(pyatspi.cache.NONE)  # every read asks the program
                    if self.frames(app):
                        return app
            return None
        self.app = wait_until(shown, "the program's main window in the accessibility tree", START_TIMEOUT)

    # -- the accessibility tree ---------------------------------------------

    @staticmethod
    def frames(app):
        """The program's top-level windows, as the application's children."""
        return [child for child in (app.getChildAtIndex(i) for i in range(app.childCount)) if child is not None]

    def window(self, name, active=False):
        """The program's shown top-level window of that name (the active one
        if `active`), or None."""
        wanted = pyatspi.STATE_ACTIVE if active else pyatspi.STATE_SHOWING
        for frame in self.frames(self.app):
            if frame.name == name and frame.getState().contains(wanted):
                return frame
        return None

    # -- the X server ------------------------------------------------------

    def x(self, command, check=True, timeout=ACTION_TIMEOUT, binary=False):
        """An X client tool on this desktop's display."""
        text = {} if binary else {"encoding": "utf-8", "errors": "replace"}
        result = subprocess.run([find_tool(command[0]), *command[1:]], env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=timeout, **text)
        if check and result.returncode != 0:
            raise Failure(f"{' '.join(command)} failed: {result.stderr}")
        return result

    def key(self, *keys):
        self.x(["xdotool", "key", "--delay", "20", *keys])

    def type(self, text):
        self.key(*typed_keys(text))

    def click(self, x, y):
        if not self.wayland:
            self.x(["xdotool", "mousemove", str(x), str(y), "click", "1"])
            return
        # weston takes a button where it last saw the pointer: the move first.
        self.x(["xdotool", "mousemove", str(x), str(y)])
        time.sleep(0.1)
        self.x(["xdotool", "click", "1"])

    def active_window(self):
        """(X window id, title) of the window the window manager has active."""
        ident = self.x(["xdotool", "getactivewindow"], check=False).stdout.strip()
        if not ident.isdigit():
            return None, ""
        return int(ident), self.x(["xdotool", "getwindowname", ident], check=False).stdout.rstrip("\n")

    def client_origin(self, window):
        """The screen position of a window's client area."""
        out = self.x(["xwininfo", "-id", str(window)]).stdout
        values = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
        return int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])

    def screenshot(self):
        """The whole screen: (width, height, RGB bytes)."""
        return read_ppm(self.x(["import", "-window", "root", "-depth", "8", "ppm:-"], binary=True).stdout)

    def restart_program(self):
        """The program once more, after it has ended."""
        check(self.process.poll() is not None, "the program is still running")
        self._start_program()


def typed_keys(text):
    """The keys that type a number's text."""
    names = {".": "period", ",": "comma"}
    return [names.get(c, c) for c in text]


def read_ppm(data):
    """Width, height and the RGB bytes of a binary PPM (P6, maxval 255)."""
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    check(fields[0] == b"P6" and fields[3] == b"255", "not an 8-bit binary PPM image")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + 3 * width * height]


class Expect:
    """The program's own code, run in-process by e2e_expect."""

    def __init__(self, path, env, work):
        self.path = path
        self.env = dict(env, QT_QPA_PLATFORM="offscreen")
        self.work = work

    def _run(self, *arguments):
        result = subprocess.run([self.path, *arguments], env=self.env, capture_output=True, encoding="utf-8",
                                timeout=ACTION_TIMEOUT)
        if result.returncode != 0:
            raise Failure(f"e2e_expect {' '.join(arguments)} failed: {result.stderr}")
        return json.loads(result.stdout)

    def texts(self):
        return self._run("texts")

    def compute(self, finite, fields):
        return self._run("compute", "finite" if finite else "infinite",
                         *(f"{k}={v}" for k, v in fields.items()))

    def csv(self, form, fields):
        return self._run("csv", form, *(f"{k}={v}" for k, v in fields.items()))

    def plot(self, form, fields):
        file = os.path.join(self.work, f"expected-{form}.ppm")
        result = self._run("plot", form, file, *(f"{k}={v}" for k, v in fields.items()))
        with open(file, "rb") as f:
            result["image"] = read_ppm(f.read())
        return result


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--expect", required=True)
    parser.add_argument("--work", required=True)
    return parser.parse_args()


def run(steps, args, session):
    """Runs the steps in order on one desktop; the first failure ends the run."""
    with Desktop(args.program, args.work, session) as desktop:
        expect = Expect(args.expect, desktop.env, args.work)
        state = {}
        for step in steps:
            started = time.monotonic()
            try:
                step(desktop, expect, state)
            except Failure as failure:
                print(f"FAILED {step.__name__}: {failure}", flush=True)
                return 1
            except Exception:
                print(f"FAILED {step.__name__} with an error:", flush=True)
                traceback.print_exc()
                return 1
            print(f"passed {step.__name__} ({time.monotonic() - started:.1f} s)", flush=True)
    return 0


def main(steps, session="openbox"):
    args = arguments()
    try:
        sys.exit(run(steps, args, session))
    except Failure as failure:
        print(f"FAILED: {failure}", flush=True)
        sys.exit(1)
