"""X helpers for the test session (xprop, xwininfo, xdotool).

A "client window" is a top-level window that the window manager manages,
i.e. one listed in the root window's _NET_CLIENT_LIST: with openbox that
means the program has mapped (shown) it.

    w = wait_for_window(session, app.pid, timeout=10)
    w.inner_size()     # (width, height) of the client area
    w.title()          # _NET_WM_NAME
    w.close()          # polite close through the window manager

    watcher = ClientListWatcher(session).start()   # records every change
    ...
    watcher.first_seen()   # (time, window id, pid) of the first window shown
"""

import ctypes
import ctypes.util
import os
import re
import subprocess
import threading
import time

from . import procs


def _xprop(session, args, check=False):
    return session.run(["xprop"] + args, check=check).stdout


def client_windows(session):
    """Ids of the windows the window manager manages, in its list order."""
    out = _xprop(session, ["-root", "_NET_CLIENT_LIST"])
    return [int(x, 16) for x in re.findall(r"0x[0-9a-fA-F]+", out)]


def window_pid(session, wid):
    out = _xprop(session, ["-id", str(wid), "_NET_WM_PID"])
    m = re.search(r"=\s*(\d+)", out)
    return int(m.group(1)) if m else None


def windows_of(session, pid):
    """Managed (shown) windows whose _NET_WM_PID is pid."""
    return [Window(session, w) for w in client_windows(session) if window_pid(session, w) == pid]


def wait_for_window(session, pid, timeout, app=None):
    """The first shown window of process pid; TimeoutError when none appears.

    With app given, fails at once when the program ends before that."""
    def found():
        if app is not None and not app.running():
            raise AssertionError("the program ended (%s) before showing a window; stderr:\n%s"
                                 % (app.status_text(), app.stderr_text()))
        wins = windows_of(session, pid)
        return wins[0] if wins else None
    return procs.wait_until(found, timeout, interval=0.05,
                            message="no window of pid %d shown within %.1f s" % (pid, timeout))


class Window:
    def __init__(self, session, wid):
        self.session = session
        self.id = wid

    def __repr__(self):
        return "Window(0x%x)" % self.id

    # -- queries ------------------------------------------------------------

    def info(self):
        """xwininfo's fields as a dict of str (e.g. "Width", "Map State")."""
        out = self.session.run(["xwininfo", "-id", str(self.id)], check=False).stdout
        fields = {}
        for line in out.splitlines():
            key, sep, value = line.strip().partition(":")
            if sep:
                fields[key.strip()] = value.strip()
        return fields

    def inner_size(self):
        """The size of the program's own window (its client area, without the
        window manager's frame)."""
        f = self.info()
        return int(f["Width"]), int(f["Height"])

    def position(self):
        """Absolute position of the client area's upper-left corner."""
        f = self.info()
        return int(f["Absolute upper-left X"]), int(f["Absolute upper-left Y"])

    def map_state(self):
        return self.info().get("Map State")

    def is_viewable(self):
        return self.map_state() == "IsViewable"

    def prop(self, name):
        """The raw text of one property as xprop prints it, or None if unset."""
        out = _xprop(self.session, ["-id", str(self.id), name])
        if "not found" in out or "no such atom" in out or "=" not in out:
            return None
        return out.split("=", 1)[1].strip()

    def title(self):
        raw = self.prop("_NET_WM_NAME")
        return _unquote(raw) if raw is not None else None

    def wm_class(self):
        raw = self.prop("WM_CLASS")
        return re.findall(r'"((?:[^"\\]|\\.)*)"', raw) if raw else []

    def pid(self):
        return window_pid(self.session, self.id)

    def net_wm_state(self):
        raw = self.prop("_NET_WM_STATE") or ""
        return set(s.strip() for s in raw.split(",") if s.strip())

    def mean_brightness(self, x, y, width, height):
        """Mean brightness (0 black .. 1 white) of a rectangle of the window's
        client area as shown now (a screenshot; takes a few tenths of a second)."""
        path = os.path.join(self.session.logs_dir, "probe-%d.png" % time.monotonic_ns())
        self.session.run(["import", "-window", str(self.id), path], timeout=20)
        out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (width, height, x, y),
                              "+repage", "-colorspace", "Gray", "-format", "%[fx:mean]", "info:"],
                             capture_output=True, text=True, timeout=20, check=True)
        return float(out.stdout.strip())

    # -- actions ------------------------------------------------------------

    def _xdotool(self, *args):
        self.session.run(["xdotool"] + [str(a) for a in args])

    def move(self, x, y):
        """Moves the window's frame (the window manager's decoration) to x, y;
        position() then reports the client area, inside the frame."""
        self._xdotool("windowmove", "--sync", self.id, x, y)

    def resize(self, width, height):
        self._xdotool("windowsize", "--sync", self.id, width, height)

    def activate(self):
        self._xdotool("windowactivate", "--sync", self.id)

    def minimize(self):
        self._xdotool("windowminimize", "--sync", self.id)

    def key(self, *keys):
        """Types key combinations (xdotool names, e.g. "ctrl+r") into this window."""
        self.activate()
        self._xdotool("key", "--clearmodifiers", *keys)

    def close(self):
        """Asks the window manager to close the window (_NET_CLOSE_WINDOW), as
        a click on the title bar's close button would."""
        send_client_message(self.session.display, self.id, "_NET_CLOSE_WINDOW", [0, 2, 0, 0, 0])


def _close_after_reader(pipe, thread):
    """Closes a stopped tool's output once the thread reading it has seen
    its end: closing it under a read in progress makes that read fail."""
    if thread is not None:
        thread.join(5)
        if thread.is_alive():
            return
    pipe.close()


def _unquote(raw):
    m = re.match(r'^"(.*)"$', raw, re.S)
    if not m:
        return raw
    return re.sub(r"\\(.)", r"\1", m.group(1))


# -- client messages through libX11 -------------------------------------------

class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


_CLIENT_MESSAGE = 33
_SUBSTRUCTURE_REDIRECT_AND_NOTIFY = (1 << 20) | (1 << 19)


def send_client_message(display, wid, message_type, data):
    """Sends an EWMH client message about window wid to the root window."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError("cannot open display %s" % display)
    try:
        ev = _XEvent()
        ev.xclient.type = _CLIENT_MESSAGE
        ev.xclient.send_event = 1
        ev.xclient.window = wid
        ev.xclient.message_type = x11.XInternAtom(dpy, message_type.encode(), 0)
        ev.xclient.format = 32
        for i, v in enumerate(data[:5]):
            ev.xclient.data[i] = v
        root = x11.XDefaultRootWindow(dpy)
        if not x11.XSendEvent(dpy, root, 0, _SUBSTRUCTURE_REDIRECT_AND_NOTIFY, ctypes.byref(ev)):
            raise RuntimeError("XSendEvent failed")
        x11.XFlush(dpy)
    finally:
        x11.XCloseDisplay(dpy)


# -- watching the list of shown windows --------------------------------------

class Appearance:
    """One stretch of time during which a window was listed (shown)."""

    def __init__(self, wid, shown_at):
        self.id = wid
        self.shown_at = shown_at
        self.pid = None          # _NET_WM_PID, looked up just after it was listed
        self.gone_at = None      # when it left the list (hidden or destroyed)

    def __repr__(self):
        return "Appearance(0x%x, pid=%s, shown_at=%.3f, gone_at=%s)" % (
            self.id, self.pid, self.shown_at, self.gone_at)


class ClientListWatcher:
    """Records every change of the window manager's client list, as it
    happens (xprop -spy), with the process id of each newly listed window.

    Use it to tell when a window appeared, or that none ever did, even for a
    program that shows a window only briefly. X reuses window ids across
    programs, so each listing of a window is its own Appearance.

    The reading lags behind the window manager on a busy machine: catch_up()
    (called by windows_seen) waits until every change made before the call
    is recorded. It changes a root property of its own and waits for the
    watcher to read that change, which the server reports after all earlier
    ones."""

    _MARK = "ZORV_E2E_LIST_MARK"

    def __init__(self, session):
        self.session = session
        self.changes = []        # [(monotonic time, [window ids])]
        self.appearances = []    # [Appearance] in the order they were listed
        self._current = {}       # window id -> its Appearance while listed
        self._lock = threading.Condition()
        self._ready = threading.Event()
        self._marks_set = 0      # the last value catch_up gave the mark
        self._mark_read = 0      # the last value of it the watcher read
        self._proc = None
        self._thread = None

    def _set_mark(self, value):
        _xprop(self.session, ["-root", "-f", self._MARK, "32c", "-set", self._MARK, str(value)], check=True)

    def start(self):
        # The mark exists before xprop starts: it watches only known atoms.
        self._set_mark(0)
        self._proc = subprocess.Popen(
            ["xprop", "-root", "-spy", "_NET_CLIENT_LIST", self._MARK], env=self.session.env,
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            start_new_session=True)
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()
        # xprop prints the current value first; after that every change is seen.
        if not self._ready.wait(10):
            self.stop()
            raise RuntimeError("xprop -spy printed nothing")
        return self

    def _read(self):
        for line in self._proc.stdout:
            now = time.monotonic()
            if line.startswith(self._MARK.encode()):
                m = re.search(rb"=\s*(\d+)", line)
                with self._lock:
                    self._mark_read = int(m.group(1)) if m else self._mark_read
                    self._lock.notify_all()
                continue
            ids = [int(x, 16) for x in re.findall(rb"0x[0-9a-fA-F]+", line)]
            new = []
            with self._lock:
                self.changes.append((now, ids))
                for wid in list(self._current):
                    if wid not in ids:
                        self._current.pop(wid).gone_at = now
                for wid in ids:
                    if wid not in self._current:
                        a = Appearance(wid, now)
                        self._current[wid] = a
                        self.appearances.append(a)
                        new.append(a)
            self._ready.set()
            for a in new:
                a.pid = window_pid(self.session, a.id)

    def stop(self):
        if self._proc is not None:
            procs.stop_group(self._proc, grace=1.0)
            _close_after_reader(self._proc.stdout, self._thread)
            self._proc = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
        return False

    def catch_up(self, timeout=10):
        """Waits until every change of the list made before this call is
        recorded, with the pid of each window newly listed (the pids are
        looked up before the next line is read)."""
        if self._proc is None:
            return  # stopped: nothing more is recorded
        with self._lock:
            self._marks_set += 1
            mark = self._marks_set
        self._set_mark(mark)
        with self._lock:
            if not self._lock.wait_for(lambda: self._mark_read >= mark, timeout):
                raise TimeoutError("the client list watcher did not catch up within %.1f s" % timeout)

    def windows_seen(self, pid=None, since=None):
        """[(time shown, window id, pid)] of every window listed before the
        call, optionally only of process pid and only those shown at or
        after since."""
        self.catch_up()
        with self._lock:
            items = [(a.shown_at, a.id, a.pid) for a in self.appearances]
        return [i for i in items
                if (pid is None or i[2] == pid) and (since is None or i[0] >= since)]

    def first_seen(self, pid=None, since=None):
        seen = self.windows_seen(pid, since)
        return seen[0] if seen else None

    def shown_at(self, window, timeout=5):
        """When the window (a Window or an id) was last listed; waits for the
        watcher to catch up when it has not read that change yet."""
        wid = getattr(window, "id", window)

        def lookup():
            with self._lock:
                a = self._current.get(wid)
            return a.shown_at if a else None
        return procs.wait_until(lookup, timeout, interval=0.02,
                                message="window 0x%x is not listed" % wid)


# -- watching requests to the window manager ----------------------------------

class RootMessageWatcher:
    """Records the client messages that programs send to the root window,
    i.e. their requests to the window manager (_NET_ACTIVE_WINDOW when a
    program activates one of its windows, _NET_WM_STATE, _NET_CLOSE_WINDOW,
    ...), as they happen (xev on the root window).

        messages = RootMessageWatcher(session).start()
        ...
        messages.wait_for("_NET_ACTIVE_WINDOW", window=win, timeout=5)

    A request shows whether the program asked for something, even when the
    window manager had nothing left to change (activating a window that
    already has the focus changes no property)."""

    _MARK = "ZORV_E2E_WATCHING"

    def __init__(self, session):
        self.session = session
        self.messages = []       # [(monotonic time read, message type, window id)]
        self._lock = threading.Condition()
        self._proc = None
        self._thread = None

    def start(self, timeout=10):
        # Line-buffered: xev writes to a pipe here.
        self._proc = subprocess.Popen(
            ["stdbuf", "-oL", "xev", "-root", "-event", "substructure"], env=self.session.env,
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            start_new_session=True)
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()
        # Every message sent after our own mark is seen: xev is listening.
        deadline = time.monotonic() + timeout
        while not self.seen(self._MARK):
            if time.monotonic() >= deadline:
                self.stop()
                raise RuntimeError("xev does not report messages to the root window")
            send_client_message(self.session.display, 0, self._MARK, [])
            with self._lock:
                self._lock.wait(0.2)
        return self

    def _read(self):
        window = None
        for line in self._proc.stdout:
            text = line.decode("utf-8", "replace")
            m = re.match(r"ClientMessage event, .*\bwindow (0x[0-9a-fA-F]+)", text)
            if m:
                window = int(m.group(1), 16)
                continue
            m = re.match(r"\s+message_type 0x[0-9a-fA-F]+ \(([^)]*)\)", text)
            if m and window is not None:
                with self._lock:
                    self.messages.append((time.monotonic(), m.group(1), window))
                    self._lock.notify_all()
            window = None

    def stop(self):
        if self._proc is not None:
            procs.stop_group(self._proc, grace=1.0)
            _close_after_reader(self._proc.stdout, self._thread)
            self._proc = None

    def catch_up(self, timeout=10):
        """Waits until every message sent before this call is recorded: the
        server delivers them in order, so once a mark sent now is read, all
        earlier ones are."""
        count = len(self.seen(self._MARK))
        send_client_message(self.session.display, 0, self._MARK, [])
        procs.wait_until(lambda: len(self.seen(self._MARK)) > count, timeout, interval=0.02,
                         message="the root message watcher did not catch up within %.1f s" % timeout)

    def seen(self, message_type, window=None, since=None):
        """[time] of each message of that type (about that window, a Window
        or an id; read at or after since)."""
        wid = getattr(window, "id", window)
        with self._lock:
            return [t for t, kind, w in self.messages
                    if kind == message_type and (wid is None or w == wid)
                    and (since is None or t >= since)]

    def wait_for(self, message_type, window=None, timeout=5, since=None):
        """The time of the first such message; waits for it (TimeoutError)."""
        return procs.wait_until(
            lambda: (self.seen(message_type, window, since) or [None])[0], timeout, interval=0.02,
            message="no %s request%s within %.1f s" % (
                message_type, " about window 0x%x" % getattr(window, "id", window)
                if window is not None else "", timeout))
