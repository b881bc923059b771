"""End-to-end tests of the real program: harness.

Each case runs in a Session of its own: a private Xvfb with a window manager, a session bus and an
accessibility (AT-SPI) bus, stand-in host windows and the program, all ended when the case ends,
however it ends. Controls are found the way a screen reader sees them, by role and accessible name;
they are pressed with the mouse at their centre and with the keyboard through xdotool, as a user
would. Pixels are read only to check the picture, inside the view whose place AT-SPI reports.

Adding a case: in the script of its group (host_notify_e2e.py, loading_e2e.py, startup_e2e.py,
view_e2e.py, edit_e2e.py, save_e2e.py, pointer_e2e.py, or a new one ending in `run_case()`), write a
function that takes the Session and decorate it with @case; its name with dashes for underscores
is the case's name (rows of a table register with add_case, as in host_notify_e2e.py). Start what
it needs with s.start_x() (a screen size, or no window manager, if the case needs that),
s.start_host(title) and s.start_hueset(argument); wait for the picture with hueset.view_place(),
which returns where the view is; find controls with hueset.control(role, name), press them with
.click() or s.key(...), read them with .name, .value, .text, .description, .enabled; check the
picture with s.settle(check) (expect_rect(view, want) is one) and fail with raise Fail(why). Then
add the name to its script's list in CMakeLists.txt beside this file, which registers it with
ctest as e2e.<name>. Run one with `ctest -R e2e.<name> -V`; set HUESET_E2E_SHOTS to a folder to
keep what s.keep_shot(label) sees.
`hueset_e2e.py demo ...` is the virtual session of scripts/demo.sh, and `hueset_e2e.py x-session
COMMAND...` runs a command in one (bench/host-search.sh).
"""

import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback
from dataclasses import dataclass
from pathlib import Path

try:
    from gi.repository import GLib

    # What AT-SPI raises when an object vanishes while it is read.
    _ObjectGone = GLib.Error
except ImportError:
    _ObjectGone = ()

SKIP = 77
# Below ctest's timeout, so that a stuck case still ends its servers and says where it stood.
CASE_SECONDS = 50
MAIN_TITLE = "Borvex - "
MESSAGE_TITLE = "提示"
# How the view's notice begins while the picture is opening.
OPENING = "正在打开图片"
NOBODY = 65534


class Fail(Exception):
    """A check did not hold: the case fails with this message."""


class TimedOut(Fail):
    """What was waited for did not come in time."""


class Skip(Exception):
    """Something the case needs is missing here: the case is skipped with this reason."""


_cases = {}


def add_case(name, function, unprivileged=False):
    """Registers a case: a function of the Session. With unprivileged=True the whole case runs as
    the user nobody when started by root, for whom file permissions hold as for any user (root
    ignores them)."""
    _cases[name] = (function, unprivileged)


def case(function=None, *, unprivileged=False):
    """A decorator that registers a function as the case named after it, dashes for underscores."""

    def register(f):
        add_case(f.__name__.replace("_", "-"), f, unprivileged)
        return f

    return register(function) if function else register


def require(*tools):
    for tool in tools:
        if not shutil.which(tool) and not os.access(tool, os.X_OK):
            raise Skip(f"{tool} is not installed")


def wait_until(what, probe, seconds=15, interval=0.05):
    """Calls probe until it returns something true, and returns that; fails saying `what` (or what
    it returns, when it is a function) when the time is up."""
    deadline = time.monotonic() + seconds
    vanished = None
    while True:
        try:
            result = probe()
        except _ObjectGone as error:
            # Windows come and go while they are looked at.
            result, vanished = None, error
        if result:
            return result
        if time.monotonic() > deadline:
            said = what() if callable(what) else what
            raise TimedOut(f"{said} (waited {seconds} s{f'; last AT-SPI error: {vanished}' if vanished else ''})")
        time.sleep(interval)


def _atspi():
    try:
        import pyatspi
    except ImportError:
        raise Skip("python3-pyatspi is not installed") from None
    return pyatspi


def _matches(text, wanted):
    """Whether a name is the one wanted: the same text, or matched whole by a compiled pattern."""
    return wanted.fullmatch(text) if isinstance(wanted, re.Pattern) else text == wanted


def colour_near(got, want, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(got, want))


# --- Processes ------------------------------------------------------------------------------------

_libc = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1


def _die_with_harness():
    # A harness killed from outside (ctest's timeout) takes its servers and the program with it.
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def _end(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(3)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


# --- Screenshots ----------------------------------------------------------------------------------


@dataclass(frozen=True)
class Rect:
    x: int
    y: int
    width: int
    height: int

    @property
    def right(self):
        return self.x + self.width

    @property
    def bottom(self):
        return self.y + self.height

    @property
    def centre(self):
        return self.x + self.width // 2, self.y + self.height // 2


class Picture:
    """An RGB picture read from PPM: a screenshot, or a file converted by ImageMagick."""

    def __init__(self, ppm):
        fields = []
        at = 0
        while len(fields) < 4:
            while ppm[at : at + 1].isspace():
                at += 1
            if ppm[at : at + 1] == b"#":
                at = ppm.index(b"\n", at)
                continue
            end = at
            while not ppm[end : end + 1].isspace():
                end += 1
            fields.append(ppm[at:end])
            at = end
        magic, width, height, maximum = fields
        if magic != b"P6" or maximum != b"255":
            raise Fail(f"not an 8-bit PPM: {magic!r} {maximum!r}")
        self.width, self.height = int(width), int(height)
        self.data = ppm[at + 1 : at + 1 + 3 * self.width * self.height]
        self.ppm = ppm

    @classmethod
    def filled(cls, width, height, colour_at):
        """A picture whose pixel at (x, y) is colour_at(x, y)."""
        data = bytes(c for y in range(height) for x in range(width) for c in colour_at(x, y))
        return cls(b"P6\n%d %d\n255\n" % (width, height) + data)

    @classmethod
    def of_file(cls, path):
        converted = subprocess.run(["convert", str(path), "-depth", "8", "ppm:-"], capture_output=True)
        if converted.returncode != 0:
            raise Fail(f"{Path(path).name} cannot be read: {converted.stderr.decode(errors='replace')}")
        return cls(converted.stdout)

    @property
    def size(self):
        return self.width, self.height

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.data[at : at + 3])

    def crop(self, rect):
        rows = b"".join(
            self.data[3 * (y * self.width + rect.x) : 3 * (y * self.width + rect.right)]
            for y in range(rect.y, rect.bottom)
        )
        return Picture(b"P6\n%d %d\n255\n" % (rect.width, rect.height) + rows)

    def differing(self, other, distance):
        """How many pixels differ from those of a picture of the same size by more than a distance
        in RGB space."""
        if self.size != other.size:
            raise Fail(f"comparing a {self.size} picture with a {other.size} one")
        return sum(
            1
            for i in range(0, len(self.data), 3)
            if sum((a - b) ** 2 for a, b in zip(self.data[i : i + 3], other.data[i : i + 3])) > distance**2
        )


def picture_rect(shot, view):
    """The picture's rectangle in view coordinates on a screenshot, or None, found along the view's
    middle row and column (the program centres a picture 10 pixels right of and below the
    middle). Picture pixels are those with a channel under 128, so pictures for these cases have
    no light colours; runs of fewer than 3 of them are the crop frame's lines crossing."""

    def span(pixels):
        runs = []
        for at, pixel in enumerate(pixels):
            if min(pixel) < 128:
                if runs and runs[-1][1] == at:
                    runs[-1][1] = at + 1
                else:
                    runs.append([at, at + 1])
        runs = [r for r in runs if r[1] - r[0] >= 3]
        return (runs[0][0], runs[-1][1]) if runs else None

    row = view.y + view.height // 2 + 10
    column = view.x + view.width // 2 + 10
    across = span([shot.pixel(x, row) for x in range(view.x, view.right)])
    down = span([shot.pixel(column, y) for y in range(view.y, view.bottom)])
    if not across or not down:
        return None
    return Rect(across[0], down[0], across[1] - across[0], down[1] - down[0])


def truncated_half(n):
    return int(n / 2)


def centred(view, width, height):
    """Where the view shows a picture of WIDTH by HEIGHT pixels at a chosen scale: centred 10
    pixels right of and below the view's middle."""
    return Rect(truncated_half(view.width - width) + 10, truncated_half(view.height - height) + 10, width, height)


def expect_rect(view, want):
    """A check for s.settle: the picture shows at WANT (view coordinates), each edge within one pixel."""

    def check(shot):
        got = picture_rect(shot, view)
        if not got:
            return "no picture on the view's middle row or column"
        edges = lambda r: (r.x, r.y, r.right, r.bottom)
        if any(abs(a - b) > 1 for a, b in zip(edges(got), edges(want))):
            return f"picture at {edges(got)}, expected {edges(want)} in a {view.width}x{view.height} view"
        return None

    return check


# --- X11 client messages --------------------------------------------------------------------------


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def send_client_message(display, window, type_name):
    """Sends a client message of the given type to a window and waits until the X server has
    queued it: everything the server took earlier reaches that window's client first."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_XEvent)]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise Fail(f"cannot open display {display}")
    try:
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x11.XInternAtom(connection, type_name.encode(), 0)
        event.xclient.format = 32
        x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
        x11.XSync(connection, 0)
    finally:
        x11.XCloseDisplay(connection)


# --- Controls over AT-SPI -------------------------------------------------------------------------


class Control:
    """One accessible object of the program: a window, a button, a slider, the view..."""

    def __init__(self, session, accessible):
        self.session = session
        self.accessible = accessible

    def __repr__(self):
        return f"{self.role} '{self.name}'"

    @property
    def role(self):
        return self.accessible.getRoleName()

    @property
    def name(self):
        self.accessible.clearCache()
        return self.accessible.name

    @property
    def description(self):
        self.accessible.clearCache()
        return self.accessible.description

    @property
    def rect(self):
        e = self.accessible.queryComponent().getExtents(_atspi().DESKTOP_COORDS)
        return Rect(e.x, e.y, e.width, e.height)

    def _has(self, state):
        self.accessible.clearCache()
        return self.accessible.getState().contains(state)

    @property
    def enabled(self):
        return self._has(_atspi().STATE_ENABLED)

    @property
    def showing(self):
        return self._has(_atspi().STATE_SHOWING)

    @property
    def focused(self):
        return self._has(_atspi().STATE_FOCUSED)

    @property
    def value(self):
        return self.accessible.queryValue().currentValue

    @property
    def value_range(self):
        v = self.accessible.queryValue()
        return v.minimumValue, v.maximumValue

    @property
    def text(self):
        return self.accessible.queryText().getText(0, -1)

    def children(self):
        return [Control(self.session, c) for c in self.accessible if c is not None]

    def next(self):
        """The control after this one in its parent (a slider's value label, for one)."""
        index = self.accessible.getIndexInParent()
        return Control(self.session, self.accessible.parent.getChildAtIndex(index + 1))

    def descendants(self):
        for child in self.children():
            yield child
            yield from child.descendants()

    def find(self, role, name):
        """The first descendant with this role and name (a compiled pattern matches names), or None."""
        for control in self.descendants():
            if control.role == role and _matches(control.name, name):
                return control
        return None

    def control(self, role, name, seconds=15):
        """Waits for a descendant with this role and name, shown on screen, and returns it."""

        def probe():
            self.accessible.clearCache()
            found = self.find(role, name)
            return found if found and found.showing else None

        return wait_until(f"no {role} '{getattr(name, 'pattern', name)}' in {self}", probe, seconds)

    def click(self, repeat=1):
        """A left click at the control's centre, as a user would."""
        self.session.click(*self.rect.centre, repeat=repeat)

    def do_action(self, name):
        """Performs one of the control's accessible actions, where the click itself is not what is
        tested."""
        action = self.accessible.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if name not in names:
            raise Fail(f"{self} has no action {name} (only {names})")
        action.doAction(names.index(name))


class Hueset:
    """The program under test, running in the session."""

    def __init__(self, session, process):
        self.session = session
        self.process = process
        self._app = None

    @property
    def app(self):
        """The program's accessible application, found by its process id."""
        if self._app is None:

            def probe():
                desktop = self.session.desktop
                desktop.clearCache()
                for app in desktop:
                    if app is not None and app.get_process_id() == self.process.pid:
                        return app
                self.expect_running()
                return None

            self._app = Control(self.session, wait_until("the program did not show up over AT-SPI", probe))
        return self._app

    def window(self, role, name, seconds=15):
        """Waits for a top-level window of the program (a frame, dialog or alert) and returns it."""

        def probe():
            self.expect_running()
            self.app.accessible.clearCache()
            for window in self.app.children():
                if window.role == role and _matches(window.name, name):
                    return window
            return None

        return wait_until(f"no {role} '{getattr(name, 'pattern', name)}' appeared", probe, seconds)

    def windows(self):
        self.app.accessible.clearCache()
        return self.app.children()

    def main_window(self):
        return self.window("frame", re.compile(re.escape(MAIN_TITLE) + ".*"))

    def control(self, role, name, seconds=15):
        """A control of the main window, once it shows."""
        return self.main_window().control(role, name, seconds)

    @property
    def view(self):
        return self.control("filler", "图片")

    def opened(self):
        """Waits until the picture has opened, which it does in the background (until then the
        program refuses to produce a result), and returns the view."""
        view = self.view
        wait_until(lambda: f"the view still says: {view.description}", lambda: OPENING not in view.description)
        return view

    def view_place(self):
        """The view's place on screen, once the main window fills the screen and the picture has
        opened: the window opens maximized, and before the window manager has made it so, the
        view is elsewhere."""
        frame = self.main_window()
        screen = self.session.screen_size()
        wait_until(lambda: f"the main window stands at {frame.rect} on a {screen} screen",
                   lambda: (frame.rect.width, frame.rect.height) == screen)
        return self.opened().rect

    def message(self):
        """Waits for a message box and returns it and what it says (its labels, one a line)."""

        def probe():
            for window in self.windows():
                if window.role in ("alert", "dialog") and window.name == MESSAGE_TITLE:
                    return window
            self.expect_running()
            return None

        box = wait_until("no message box appeared", probe)
        text = "\n".join(c.name for c in box.descendants() if c.role == "label")
        return box, text

    def gone(self, role, name, seconds=15):
        """Waits until the program shows no window with this role and name."""
        wait_until(f"the {role} '{name}' stayed", lambda: not any(
            w.role == role and w.name == name and w.showing for w in self.windows()), seconds)

    def expect_running(self):
        if self.process.poll() is not None:
            raise Fail(f"the program ended with status {self.process.returncode}")

    def expect_editing(self):
        """The program runs on with its main window shown and no message or dialog over it."""
        self.expect_running()
        windows = self.windows()
        if not any(w.role == "frame" and w.name.startswith(MAIN_TITLE) and w.showing for w in windows):
            raise Fail("the main window is gone")
        shown = [w for w in windows if w.role in ("alert", "dialog") and w.showing]
        if shown:
            raise Fail(f"still shown: {shown}")

    def wait(self, seconds=15):
        """Waits for the program to end and returns its status."""
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            raise Fail(f"the program did not end within {seconds} s") from None


class Host:
    """A stand-in host window: what it receives is printed to its log, one message a line."""

    def __init__(self, session, title, log, window):
        self.session = session
        self.title = title
        self.log = log
        self.window = window
        self._syncs = 0

    def messages(self):
        """Everything the host received until now, in order. A marker sent through the X server
        arrives after anything the server took before it, so nothing sent earlier is missed."""
        self._syncs += 1
        marker = f"HUESET_E2E_SYNC_{self._syncs}"
        send_client_message(self.session.display, self.window, marker)

        def received():
            lines = self.log.read_text().splitlines()
            return lines if any(line.startswith(marker + " ") for line in lines) else None

        lines = wait_until(f"host '{self.title}' did not answer", received)
        return [line for line in lines if line != "ready" and not line.startswith("HUESET_E2E_SYNC_")]

    def expect(self, *messages):
        got = self.messages()
        if got != list(messages):
            raise Fail(f"host '{self.title}' received {got}, expected {list(messages)}")


class Session:
    """Everything one case runs in; ends it all when the case ends."""

    def __init__(self, name, hueset, standin_host):
        self.name = name
        self.hueset_path = hueset
        self.standin_host_path = standin_host
        self.work = Path(tempfile.mkdtemp(prefix="hueset-e2e-"))
        self.env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS")}
        runtime = self.work / "runtime"
        runtime.mkdir(mode=0o700)
        self.env["XDG_RUNTIME_DIR"] = str(runtime)
        self.display = None
        self._processes = []
        self._logs = []
        self._desktop = None
        self._window_manager = None

    # Starting and ending processes.

    def spawn(self, name, command, **options):
        """Starts a process that lives until the case ends, its output in NAME.out and NAME.err."""
        out, err = self.work / f"{name}.out", self.work / f"{name}.err"
        options.setdefault("stdout", open(out, "ab"))
        options.setdefault("stderr", open(err, "ab"))
        options.setdefault("env", self.env)
        process = subprocess.Popen(command, preexec_fn=_die_with_harness, **options)
        self._processes.append(process)
        self._logs += [out, err]
        return process

    def close(self):
        for process in reversed(self._processes):
            _end(process)
        for folder, _, _ in os.walk(self.work):
            os.chmod(folder, 0o700)
        shutil.rmtree(self.work, ignore_errors=True)

    def dump_logs(self):
        for log in self._logs:
            if log.exists() and log.stat().st_size:
                print(f"--- {log.name}")
                print(log.read_text(errors="replace"))

    # The X session.

    def start_x(self, screen="1280x800", window_manager=True):
        """Xvfb with a screen of this size (WIDTHxHEIGHT), a window manager (the program needs one
        to be shown maximized, and it turns Alt+F4 into a close request) unless told otherwise, a
        session bus and the accessibility bus."""
        require("Xvfb", "matchbox-window-manager", "xdotool", "xprop", "xwininfo", "import", "convert",
                "dbus-daemon", "/usr/libexec/at-spi-bus-launcher")
        _atspi()
        for attempt in range(3):
            if self._start_xvfb(screen):
                break
        else:
            raise Fail("Xvfb did not start")
        self.env["DISPLAY"] = self.display
        self.env["QT_QPA_PLATFORM"] = "xcb"
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        if window_manager:
            self._window_manager = self.spawn("wm", ["matchbox-window-manager", "-use_titlebar", "no"])
            wait_until(f"the window manager did not start on {self.display}",
                       lambda: "window id" in self._run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]))
        self._start_buses()

    def stop_window_manager(self):
        """Ends the window manager; what it wrote on the root window stays behind."""
        _end(self._window_manager)

    def _start_xvfb(self, screen):
        # Xvfb picks a free display itself and writes its number once it accepts connections.
        # Servers started at the same moment by parallel cases can still collide, so the display
        # is checked. -noreset: otherwise the server resets when that check disconnects.
        reading, writing = os.pipe()
        process = self.spawn("xvfb", ["Xvfb", "-displayfd", str(writing), "-screen", "0", f"{screen}x24",
                                      "-nolisten", "tcp", "-noreset"], pass_fds=(writing,))
        os.close(writing)
        number = b""
        deadline = time.monotonic() + 10
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            if select.select([reading], [], [], 0.5)[0]:
                chunk = os.read(reading, 16)
                if not chunk:
                    break
                number += chunk
        os.close(reading)
        if number.strip().isdigit():
            self.display = f":{number.strip().decode()}"
            checked = subprocess.run(["xprop", "-display", self.display, "-root", "-len", "0"],
                                     capture_output=True)
            if checked.returncode == 0 and process.poll() is None:
                return True
        _end(process)
        return False

    def _start_buses(self):
        try:
            from gi.repository import Gio, GLib
        except ImportError:
            raise Skip("python3-gi is not installed") from None
        bus = self.spawn("session-bus", ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise Fail("the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.spawn("at-spi", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        connection = Gio.DBusConnection.new_for_address_sync(
            address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)

        def a11y_bus_up():
            reply = connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                         "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)),
                                         GLib.VariantType("(b)"), Gio.DBusCallFlags.NONE, -1, None)
            return reply.unpack()[0]

        wait_until("the accessibility bus did not start", a11y_bus_up)
        connection.close_sync(None)
        # The AT-SPI library reads where the buses are from the environment when first used.
        os.environ.update({k: self.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})

    @property
    def desktop(self):
        if self._desktop is None:
            self._desktop = _atspi().Registry.getDesktop(0)
        return self._desktop

    def _run(self, command, **options):
        return subprocess.run(command, env=self.env, capture_output=True, text=True, **options).stdout

    # Files.

    def path(self, relative):
        path = self.work / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        return path

    def convert(self, relative, *arguments):
        """Makes a picture with ImageMagick's convert and returns its path."""
        require("convert")
        path = self.path(relative)
        made = subprocess.run(["convert", *arguments, str(path)], capture_output=True, text=True)
        if made.returncode != 0:
            raise Fail(f"could not make {relative}: {made.stderr}")
        return path

    # Hosts and the program.

    def start_host(self, title, net_wm_name="utf8"):
        """A stand-in host window with this title, shown and ready to receive. Its _NET_WM_NAME is
        typed UTF8_STRING as it should be, STRING ("string") as some programs write it, or left
        out ("none") as older programs do."""
        name = f"host-{len(self._processes)}"
        log = self.work / f"{name}.out"
        before = set(self._windows_titled(title))
        self.spawn(name, [self.standin_host_path, "--title", title, "--net-wm-name", net_wm_name,
                          "--timeout", str(CASE_SECONDS)])
        wait_until(f"stand-in host '{title}' did not start", lambda: "ready" in log.read_text().split())
        window = wait_until(f"stand-in host '{title}' has no window",
                            lambda: next(iter(set(self._windows_titled(title)) - before), None))
        return Host(self, title, log, window)

    def _windows_titled(self, title):
        """X windows with exactly this title (the title has no regular-expression characters)."""
        # An anchored pattern misses some of several windows with the same title, so the titles
        # are compared here.
        found = self._run(["xdotool", "search", "--name", title]).split()
        return [int(w) for w in found if self._run(["xdotool", "getwindowname", w]).rstrip("\n") == title]

    def start_hueset(self, *arguments, env=None):
        """Starts the program; it cannot outlive the case."""
        return Hueset(self, self.spawn("hueset", [self.hueset_path, *arguments],
                                       env={**self.env, **(env or {})}))

    # The keyboard and the mouse.

    def click(self, x, y, repeat=1):
        self.xdotool("mousemove", str(x), str(y), "click", "--repeat", str(repeat), "--delay", "80", "1")

    def key(self, *keys, delay=12):
        """Types keys into the focused window."""
        self.xdotool("key", "--clearmodifiers", "--delay", str(delay), *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "30", text)

    def key_in(self, title, *keys):
        """Activates the program's window with this title (a regular expression) and types the keys
        into it."""
        window = self.x_window(title)
        self.xdotool("windowactivate", "--sync", str(window), check=False)
        self.key(*keys)

    def xprop(self, *arguments):
        return self._run(["xprop", *arguments])

    def xdotool(self, *arguments, check=True):
        done = subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True, text=True)
        if check and done.returncode != 0:
            raise Fail(f"xdotool {' '.join(arguments)}: {done.stderr.strip()}")
        return done.stdout

    def x_window(self, title):
        """The X window of a visible window whose title matches, once there is one."""
        return wait_until(f"no window titled '{title}'", lambda: next(iter(
            self._run(["xdotool", "search", "--onlyvisible", "--name", title]).split()), None))

    def ask_to_close(self, title):
        """Asks a window to close the way a window manager does, for a display without one."""
        asked = subprocess.run([self.standin_host_path, "--close", str(self.x_window(title))], env=self.env,
                               capture_output=True, text=True)
        if asked.returncode != 0:
            raise Fail(f"could not ask window '{title}' to close: {asked.stderr.strip()}")

    def close_box(self, title):
        """Clicks the close box of a window: the window manager's button at the right end of the
        title bar, which is a window of its own above the client in the frame."""
        client = self.x_window(title)
        parent = re.search(r"Parent window id: (0x[0-9a-f]+)", self._run(["xwininfo", "-children", "-id", client]))
        tree = self._run(["xwininfo", "-tree", "-id", parent.group(1)]) if parent else ""
        geometry = re.compile(r"^\s*0x[0-9a-f]+ .*?\s(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$")
        boxes = [tuple(map(int, m.groups())) for m in map(geometry.match, tree.splitlines()) if m]
        client_info = self._run(["xwininfo", "-id", client])
        client_top = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", client_info).group(1))
        # (width, height, x, y) of the windows in the frame; the buttons lie on the title bar, above the client.
        buttons = [b for b in boxes if b[3] + b[1] <= client_top and b[0] < 40]
        if not buttons:
            raise Fail(f"no close box above window '{title}' in:\n{tree}")
        width, height, x, y = max(buttons, key=lambda b: b[2])
        self.click(x + width // 2, y + height // 2)

    # The screen.

    def screen_size(self):
        width, height = self.xdotool("getdisplaygeometry").split()
        return int(width), int(height)

    def shot(self):
        """A screenshot of the whole screen."""
        taken = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env, capture_output=True)
        if taken.returncode != 0:
            raise Fail(f"could not take a screenshot: {taken.stderr.decode(errors='replace')}")
        return Picture(taken.stdout)

    def settle(self, check, seconds=10):
        """Takes screenshots until check(shot) passes on one (returns None) and returns that
        screenshot; a check that does not pass returns why, which the failure says."""
        why = [None]

        def probe():
            shot = self.shot()
            why[0] = check(shot)
            return shot if why[0] is None else None

        try:
            return wait_until("", probe, seconds, interval=0.1)
        except TimedOut:
            raise Fail(why[0]) from None

    def still(self):
        """Waits until two screenshots a moment apart are the same, so that what the program was
        asked to draw is on the screen, and returns the last."""
        previous = [self.shot()]

        def probe():
            time.sleep(0.15)
            shot = self.shot()
            same = shot.data == previous[0].data
            previous[0] = shot
            return shot if same else None

        return wait_until("the screen did not settle", probe, seconds=10, interval=0)

    def keep_shot(self, label, shot=None):
        """Keeps a screenshot (a new one unless given) as CASE-LABEL.png in $HUESET_E2E_SHOTS, to
        look at what a case saw."""
        folder = os.environ.get("HUESET_E2E_SHOTS")
        if folder:
            shot = shot or self.shot()
            subprocess.run(["convert", "ppm:-", str(Path(folder) / f"{self.name}-{label}.png")], input=shot.ppm)


def _alarm(signum, frame):
    raise Fail(f"the case did not end within {CASE_SECONDS} s")


def _as_nobody(script, arguments):
    """Runs this case again as the user nobody and returns its status."""
    require("setpriv")
    home = Path(tempfile.mkdtemp(prefix="hueset-e2e-nobody-"))
    try:
        os.chown(home, NOBODY, NOBODY)
        as_nobody = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups",
                     "env", f"HOME={home}", f"TMPDIR={home}", "XDG_RUNTIME_DIR="]
        for path, test in ((arguments[1], "-x"), (arguments[2], "-x"), (script, "-r")):
            if subprocess.run([*as_nobody, "test", test, path]).returncode != 0:
                raise Skip(f"the user nobody cannot use {path}")
        return subprocess.run([*as_nobody, sys.executable, "-B", script, *arguments],
                              preexec_fn=_die_with_harness).returncode
    finally:
        shutil.rmtree(home, ignore_errors=True)


def _run(name, function, hueset, standin_host):
    """Runs one case in a session of its own and returns its exit status."""
    signal.signal(signal.SIGALRM, _alarm)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    signal.alarm(CASE_SECONDS)
    session = Session(name, hueset, standin_host)
    try:
        function(session)
        print(f"PASS: {name}")
        return 0
    except Skip as skip:
        print(f"SKIP: {skip}")
        return SKIP
    except Fail as failure:
        print(f"FAIL: {failure}")
        # Where in the case it failed.
        frames = traceback.extract_tb(failure.__traceback__)
        print("".join(traceback.format_list([f for f in frames[1:] if f.filename != __file__])), end="")
        session.dump_logs()
        return 1
    except Exception:
        traceback.print_exc()
        session.dump_logs()
        return 1
    finally:
        signal.alarm(0)
        session.close()


def run_case():
    """The command line of a case script: CASE HUESET STANDIN_HOST."""
    script = os.path.abspath(sys.argv[0])
    if len(sys.argv) != 4 or sys.argv[1] not in _cases:
        print(f"usage: {sys.argv[0]} CASE HUESET STANDIN_HOST; cases: {' '.join(_cases)}")
        sys.exit(2)
    name, hueset, standin_host = sys.argv[1:]
    function, unprivileged = _cases[name]
    if unprivileged and os.geteuid() == 0:
        try:
            sys.exit(_as_nobody(script, sys.argv[1:]))
        except Skip as skip:
            print(f"SKIP: {skip}")
            sys.exit(SKIP)
    sys.exit(_run(name, function, hueset, standin_host))


def demo(s, launch, screenshot):
    """The program on a virtual display, launched as the host launches it: a screenshot once it has
    drawn, then closed with Alt+F4; says what the host window was told."""
    # A full-HD screen, on which the sample shows whole at 100 % beside the panel.
    s.start_x(screen="1920x1080")
    host = s.start_host("Borvex  ")
    hueset = s.start_hueset(launch)
    hueset.view_place()
    subprocess.run(["convert", "ppm:-", screenshot], input=s.still().ppm, check=True)
    s.key_in(f"^{MAIN_TITLE}", "alt+F4")
    status = hueset.wait()
    print(f"Hueset ran under Xvfb ({s.display}) and ended with status {status}.")
    print(f"Screenshot: {screenshot}")
    print(f'The host window "Borvex  " was told: {" ".join(host.messages()) or "nothing"}')


def x_session(command):
    """Runs a command in a virtual X session like a case's, for measurements that need a display
    with a window manager, and returns its status."""
    session = Session("x-session", None, None)
    try:
        session.start_x()
        return subprocess.run(command, env=session.env).returncode
    except Skip as skip:
        print(f"SKIP: {skip}")
        return SKIP
    except Fail as failure:
        print(f"FAIL: {failure}")
        session.dump_logs()
        return 1
    finally:
        session.close()


if __name__ == "__main__":
    # For scripts/demo.sh: demo HUESET STANDIN_HOST LAUNCH SCREENSHOT
    # For bench/host-search.sh: x-session COMMAND...
    if len(sys.argv) > 2 and sys.argv[1] == "x-session":
        sys.exit(x_session(sys.argv[2:]))
    if len(sys.argv) != 6 or sys.argv[1] != "demo":
        print(f"usage: {sys.argv[0]} demo HUESET STANDIN_HOST LAUNCH SCREENSHOT\n"
              f"       {sys.argv[0]} x-session COMMAND...")
        sys.exit(2)
    _, _, hueset, standin_host, launch, screenshot = sys.argv
    sys.exit(_run("demo", lambda s: demo(s, launch, screenshot), hueset, standin_host))
