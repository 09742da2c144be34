"""A private desktop for driving the program as a user would.

One `Desktop` owns an Xvfb server, an accessibility bus on the D-Bus session the test runs in
(started by dbus-run-session), and the program itself. Input goes in as real X events through
xdotool (XTEST); what the windows show is read back through AT-SPI, as a screen reader reads it.
Every wait is bounded: a wait that runs out raises `Failure` with a message that says what was
expected and what was seen.
"""

import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

SCREEN = "1280x1024x24"


class Failure(Exception):
    """A flow did not see what it expected."""


def _kill_group(proc, grace_s=2.0):
    """Ends a process started in a session of its own, with everything it started."""
    if proc is None or proc.poll() is not None:
        return
    try:
        os.killpg(proc.pid, signal.SIGTERM)
        proc.wait(timeout=grace_s)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        try:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait(timeout=grace_s)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            pass


class _ClientMessage(ctypes.Structure):
    """XClientMessageEvent, padded to the size of an XEvent."""

    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
        ("pad", ctypes.c_long * 24),
    ]


class Node:
    """One accessible object with the few properties the flows read, taken at one moment."""

    def __init__(self, acc):
        self.acc = acc
        self.role = acc.get_role_name()
        self.name = acc.get_name() or ""
        ext = acc.get_extents(Atspi.CoordType.SCREEN)
        self.x, self.y, self.w, self.h = ext.x, ext.y, ext.width, ext.height
        states = acc.get_state_set()
        self.showing = states.contains(Atspi.StateType.SHOWING)
        self.focusable = states.contains(Atspi.StateType.FOCUSABLE)
        self.enabled = states.contains(Atspi.StateType.ENABLED)
        self.checked = states.contains(Atspi.StateType.CHECKED)
        self.child_count = acc.get_child_count()

    @property
    def centre(self):
        return self.x + self.w // 2, self.y + self.h // 2

    def __repr__(self):
        return f"{self.role} {self.name!r} at {self.x},{self.y} {self.w}x{self.h}"


class Desktop:
    def __init__(self, program, slowdown=1.0, log_name="program", locale="C.UTF-8"):
        self.program = program
        self.slowdown = slowdown
        self.log_name = log_name
        self.locale = locale
        self.tmp = tempfile.mkdtemp(prefix="e2e-")
        os.chmod(self.tmp, 0o700)
        self.xvfb = None
        self.a11y_bus = None
        self.proc = None
        self.log_path = os.path.join(self.tmp, f"{log_name}.log")
        self.xvfb_log_path = os.path.join(self.tmp, "xvfb.log")
        self.env = None
        self.waiting_for = "nothing"

    # ----- life cycle -------------------------------------------------------------------------

    def __enter__(self):
        try:
            return self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise

    def _start(self):
        self._start_xvfb()
        self.env = dict(
            os.environ,
            DISPLAY=self.display,
            XDG_RUNTIME_DIR=self.tmp,
            # The locale decides the decimal separator of the hit ratio.
            LANG=self.locale,
            LC_ALL=self.locale,
            QT_QPA_PLATFORM="xcb",
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
            QT_ACCESSIBILITY="1",
            NO_AT_BRIDGE="0",
        )
        os.environ.update(DISPLAY=self.display, XDG_RUNTIME_DIR=self.tmp)
        # A call to the bus's name before our launcher owns it makes the session bus start one
        # in its own environment: no display and no runtime directory, so a socket under
        # ~/.cache shared with every other test running at the same time. Give the session bus
        # this desktop's environment first, and wait for the name without calling it.
        subprocess.run(
            ["dbus-update-activation-environment", f"DISPLAY={self.display}",
             f"XDG_RUNTIME_DIR={self.tmp}"],
            env=self.env,
            check=True,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            timeout=10 * self.slowdown,
        )
        self.a11y_bus = subprocess.Popen(
            ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
            env=self.env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            start_new_session=True,
        )
        self._wait_for_a11y_bus()
        return self

    def __exit__(self, *exc):
        self.kill_program()
        _kill_group(self.a11y_bus)
        if self.xvfb is not None and self.xvfb.poll() is None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)
        return False

    def _start_xvfb(self):
        read_fd, write_fd = os.pipe()
        with open(self.xvfb_log_path, "wb") as log:
            self.xvfb = subprocess.Popen(
                # -noreset: by default the server resets whenever its last client leaves, and
                # refuses connections while it does (the bus launcher leaves before the program
                # comes, for one).
                ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", SCREEN, "-nolisten", "tcp",
                 "-noreset"],
                pass_fds=(write_fd,),
                stdout=subprocess.DEVNULL,
                stderr=log,
            )
        os.close(write_fd)
        # The server writes its number, then a newline, then closes the pipe; reading to the
        # end keeps the pipe open for the newline, whose failed write would end the server.
        received = b""
        deadline = time.monotonic() + 10 * self.slowdown
        while time.monotonic() < deadline:
            ready, _, _ = select.select([read_fd], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(read_fd, 32) if ready else b""
            received += chunk
            if not chunk or received.endswith(b"\n"):
                break
        os.close(read_fd)
        number = received.decode().strip()
        if not number:
            raise Failure(f"Xvfb did not start within {10 * self.slowdown:.0f} s")
        self.display = ":" + number

    def _wait_for_a11y_bus(self):
        def session_call(*args):
            return subprocess.run(
                ["dbus-send", "--session", "--print-reply", *args],
                env=self.env,
                capture_output=True,
                text=True,
                timeout=5,
            ).stdout

        def launcher_owns_name():
            return "true" in session_call(
                "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus")

        self.wait_until(launcher_owns_name, 10, "the accessibility bus launcher to start")

        def bus_address():
            out = session_call("--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")
            found = re.search(r'string "(unix:[^"]+)"', out)
            return found.group(1) if found else None

        address = self.wait_until(bus_address, 10, "the accessibility bus to give its address")

        def bus_answers():
            return subprocess.run(
                ["dbus-send", f"--bus={address}", "--print-reply", "--dest=org.freedesktop.DBus",
                 "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"],
                env=self.env,
                capture_output=True,
                timeout=5,
            ).returncode == 0

        self.wait_until(bus_answers, 10, "the accessibility bus to answer")
        # This process goes straight to it; the program asks the session bus as it always does
        # (Qt's bridge does not take the address from the environment).
        os.environ["AT_SPI_BUS_ADDRESS"] = address

    def start_program(self):
        """Starts the program; returns the time of exec as time.monotonic()."""
        log = open(self.log_path, "wb")
        started = time.monotonic()
        self.proc = subprocess.Popen(
            [self.program],
            env=self.env,
            stdin=subprocess.DEVNULL,
            stdout=log,
            stderr=subprocess.STDOUT,
            start_new_session=True,
        )
        log.close()
        return started

    def kill_program(self):
        _kill_group(self.proc)

    def wait_exit(self, timeout_s):
        """Waits for the program to end; returns its exit status (negative: killed by a signal)."""
        try:
            return self.proc.wait(timeout=timeout_s * self.slowdown)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {timeout_s * self.slowdown:.0f} s")

    def program_log(self, last_lines=60):
        try:
            with open(self.log_path, "rb") as f:
                lines = f.read().decode("utf-8", "replace").splitlines()
        except OSError:
            return ""
        return "\n".join(lines[-last_lines:])

    def xvfb_state(self):
        """For a failure report: whether the X server still runs, and the end of its output."""
        state = "running" if self.xvfb.poll() is None else f"ended with status {self.xvfb.returncode}"
        socket = os.path.exists(f"/tmp/.X11-unix/X{self.display[1:]}")
        try:
            with open(self.xvfb_log_path, "rb") as f:
                log = f.read().decode("utf-8", "replace")[-1500:]
        except OSError:
            log = ""
        return f"Xvfb on {self.display}: {state}, socket file {'present' if socket else 'missing'}\n{log}"

    def screenshot(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(
            ["import", "-window", "root", path],
            env=self.env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            timeout=20,
        )
        return path

    # ----- waiting ----------------------------------------------------------------------------

    def wait_until(self, probe, timeout_s, what, poll_s=0.05):
        """Calls probe until it returns something true; returns that. Raises Failure on timeout."""
        deadline = time.monotonic() + timeout_s * self.slowdown
        self.waiting_for = what
        last_error = None
        while True:
            try:
                value = probe()
                if value:
                    return value
            except (GLib.Error, RuntimeError) as e:
                last_error = e
            if time.monotonic() >= deadline:
                detail = f" (last error: {last_error})" if last_error else ""
                raise Failure(f"timed out after {timeout_s * self.slowdown:.0f} s waiting for {what}{detail}")
            if self.proc is not None and self.proc.poll() is not None:
                raise Failure(
                    f"the program ended (exit status {self.proc.returncode}) while waiting for {what}"
                )
            time.sleep(poll_s)

    # ----- X windows and input ----------------------------------------------------------------

    def _xdotool(self, *args, timeout_s=10):
        out = subprocess.run(
            ["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=timeout_s
        )
        return out.stdout.split()

    def windows(self, title):
        """X ids of the mapped windows whose title is exactly `title`."""
        return self._xdotool("search", "--onlyvisible", "--name", f"^{re.escape(title)}$")

    def wait_window(self, title, timeout_s=10):
        ids = self.wait_until(lambda: self.windows(title), timeout_s, f"the window {title!r}")
        return ids[0]

    def wait_window_gone(self, title, timeout_s=10):
        self.wait_until(lambda: not self.windows(title), timeout_s, f"the window {title!r} to close")

    def focus(self, window_id):
        """Gives the window the keyboard focus (there is no window manager to do it)."""
        self._xdotool("windowfocus", window_id)
        self.wait_until(
            lambda: self._xdotool("getwindowfocus") == [window_id],
            5,
            f"the keyboard focus on window {window_id}",
        )

    def keys(self, window_id, *keys, delay_ms=30):
        """Presses keys (xdotool names: Return, Escape, F5, alt+p) in the given window."""
        self.focus(window_id)
        self._xdotool("key", "--delay", str(delay_ms), *keys)

    def type_text(self, window_id, text):
        self.focus(window_id)
        self._xdotool("type", "--delay", "30", text)

    def close_box(self, window_id):
        """What a click on the window's close box does: the window manager's WM_DELETE_WINDOW
        request, sent to the window (there is no window manager to send it)."""
        xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XInternAtom.restype = ctypes.c_ulong
        xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        xlib.XFlush.argtypes = [ctypes.c_void_p]
        xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        dpy = xlib.XOpenDisplay(self.display.encode())
        if not dpy:
            raise Failure(f"cannot open the display {self.display}")
        try:
            event = _ClientMessage()
            event.type = 33  # ClientMessage
            event.window = int(window_id)
            event.message_type = xlib.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
            event.format = 32
            event.data[0] = xlib.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
            event.data[1] = 0  # CurrentTime
            xlib.XSendEvent(dpy, int(window_id), 0, 0, ctypes.byref(event))
            xlib.XFlush(dpy)
        finally:
            xlib.XCloseDisplay(dpy)

    def click(self, node, window_id=None, then=()):
        """A left click in the middle of an accessible object, by the real mouse; then (more
        xdotool key commands) follow in the same xdotool call, so they come right behind it."""
        if window_id is not None:
            self.focus(window_id)
        x, y = node.centre
        self._xdotool("mousemove", str(x), str(y))
        self.wait_until(
            lambda: self._xdotool("getmouselocation")[:2] == [f"x:{x}", f"y:{y}"],
            5,
            f"the mouse pointer at {x},{y}",
        )
        self._xdotool("click", "1", *then)

    # ----- the accessible tree ----------------------------------------------------------------

    def application(self):
        """The accessible application of the program, found by its process id."""
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == self.proc.pid:
                return app
        return None

    def sync(self, timeout_s=10):
        """Returns once the program has answered a question over the accessibility bus. It answers
        from its event loop, so a key press delivered before has been taken and a half-step it
        began has reached its message processing, the last thing before the next press counts."""

        def answered():
            app = self.application()
            if app is None:
                return False
            app.clear_cache()
            return app.get_child_count() >= 0

        self.wait_until(answered, timeout_s, "the program to answer over the accessibility bus")

    def a11y_window(self, title, timeout_s=10):
        """The accessible top-level window whose name is `title`, read afresh."""

        def find():
            app = self.application()
            if app is None:
                return None
            app.clear_cache()
            for i in range(app.get_child_count()):
                win = app.get_child_at_index(i)
                if win is not None and win.get_name() == title:
                    return win
            return None

        return self.wait_until(find, timeout_s, f"the window {title!r} in the accessibility tree")

    def tree(self, title):
        """All accessible objects of a window, depth first, each as a Node."""
        win = self.a11y_window(title)
        win.clear_cache()
        nodes = []

        def walk(acc, depth):
            if acc is None or depth > 40:
                return
            node = Node(acc)
            nodes.append(node)
            for i in range(node.child_count):
                walk(acc.get_child_at_index(i), depth + 1)

        walk(win, 0)
        return nodes

    def find(self, title, timeout_s=10, **match):
        """The first showing object of a window whose properties equal `match` (role, name)."""

        def probe():
            for node in self.tree(title):
                if node.showing and all(getattr(node, k) == v for k, v in match.items()):
                    return node
            return None

        return self.wait_until(probe, timeout_s, f"{match} in the window {title!r}")

    def row_texts(self, title, caption):
        """The texts of the labels on the same line as, and to the right of, a caption label:
        what a screen reader's 'read line' gives for a label and its values."""
        nodes = [n for n in self.tree(title) if n.showing and n.role == "label"]
        heads = [n for n in nodes if n.name == caption]
        if not heads:
            raise Failure(f"no label {caption!r} in the window {title!r}")
        head = heads[0]
        mid = head.y + head.h / 2
        right = [
            n
            for n in nodes
            if n is not head and n.x + n.w > head.x + head.w and n.y <= mid <= n.y + n.h
        ]
        return [n.name for n in sorted(right, key=lambda n: n.x)]
