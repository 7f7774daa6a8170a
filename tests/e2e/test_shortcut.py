"""The activation shortcut in the real program: xdotool presses the
configured Ctrl+Alt+K (through XTEST, so the key grab sees it) and the
windows hide and show; a held key toggles once; a key another client holds,
a shortcut that does not parse and a session without X11 give their lines
and the program goes on."""

import ctypes
import ctypes.util
import os
import shutil
import time
import unittest

from harness import E2ETestCase, windows_of
from harness import procs
from harness.procs import wait_until

PAGE = "<!doctype html><title>Mine</title><p>the service's page</p>"


class ShortcutTestCase(E2ETestCase):

    def setUp(self):
        super().setUp()
        self.server.route("app.test", "/mine", body=PAGE)

    def shown(self, app):
        return len(windows_of(self.session, app.pid))

    def wait_shown(self, app, count, timeout=10):
        try:
            wait_until(lambda: self.shown(app) == count, timeout, interval=0.05)
        except TimeoutError:
            self.fail("expected %d shown windows, have %d; stderr:\n%s"
                      % (count, self.shown(app), app.stderr_text()))

    def xdotool(self, *args):
        self.session.run(["xdotool"] + list(args))

    def appearances(self, app):
        """The program's appearances up to now (the watcher caught up)."""
        self.windows.catch_up()
        return [a for a in self.windows.appearances if a.pid == app.pid]


class Toggle(ShortcutTestCase):

    def test_each_press_toggles_the_windows(self):
        app = self.start_app("tray")
        self.wait_for_window(app)
        for expected in (0, 1, 0, 1):
            # More than the 300 ms that keep a second report from counting.
            time.sleep(0.35)
            self.xdotool("key", "ctrl+alt+k")
            self.wait_shown(app, expected)
        # Caps Lock on: the shortcut still works.
        self.xdotool("key", "Caps_Lock")
        time.sleep(0.35)
        self.xdotool("key", "ctrl+alt+k")
        self.wait_shown(app, 0)
        self.xdotool("key", "Caps_Lock")
        # Other combinations of the key are not ours.
        self.xdotool("key", "ctrl+k")
        self.xdotool("key", "alt+k")
        time.sleep(0.35)
        self.xdotool("key", "ctrl+alt+k")
        self.wait_shown(app, 1)
        # Shown at start, then again after each second toggle.
        self.assertEqual(len(self.appearances(app)), 4, self.appearances(app))
        self.assertNotIn("shortcut", app.stderr_text())

    def test_a_held_key_toggles_once(self):
        app = self.start_app("tray")
        win = self.wait_for_window(app)
        time.sleep(0.35)
        # Held 1.6 s: the server repeats the key about 25 times.
        self.xdotool("keydown", "ctrl+alt+k")
        self.wait_shown(app, 0)
        time.sleep(1.6)
        self.xdotool("keyup", "ctrl+alt+k")
        # One more press brings the windows back: every report before it has
        # been handled by then, in order.
        time.sleep(0.35)
        self.xdotool("key", "ctrl+alt+k")
        self.wait_shown(app, 1)
        seen = self.appearances(app)
        self.assertEqual(len(seen), 2, seen)
        self.assertEqual(seen[0].id, win.id)
        self.assertIsNotNone(seen[0].gone_at)

    def test_presses_within_300_ms_count_once(self):
        app = self.start_app("tray")
        self.wait_for_window(app)
        time.sleep(0.35)
        # xdotool waits --delay after each of the six key events: the two
        # presses of K come about 120 ms apart.
        self.xdotool("key", "--delay", "20", "ctrl+alt+k", "ctrl+alt+k")
        self.wait_shown(app, 0)
        # Both presses are in, the second one ignored: one more press shows.
        time.sleep(0.35)
        self.xdotool("key", "ctrl+alt+k")
        self.wait_shown(app, 1)
        self.assertEqual(len(self.appearances(app)), 2, self.appearances(app))


class _X11:
    """Just enough of libX11 to grab a key as another client would."""

    def __init__(self, display):
        x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XStringToKeysym.restype = ctypes.c_ulong
        x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte
        x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XGrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int,
                               ctypes.c_int, ctypes.c_int]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x = x
        self.dpy = x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display %s" % display)

    def grab(self, keysym, modifiers):
        code = self.x.XKeysymToKeycode(self.dpy, self.x.XStringToKeysym(keysym.encode()))
        self.x.XGrabKey(self.dpy, code, modifiers, self.x.XDefaultRootWindow(self.dpy), 0, 1, 1)
        self.x.XSync(self.dpy, 0)

    def close(self):
        self.x.XCloseDisplay(self.dpy)


CONTROL_MASK, MOD1_MASK = 1 << 2, 1 << 3


class Failures(ShortcutTestCase):

    def test_a_key_another_client_holds_gives_the_bind_line(self):
        other = _X11(self.session.display)
        self.addCleanup(other.close)
        other.grab("k", CONTROL_MASK | MOD1_MASK)
        app = self.start_app("tray")
        self.wait_for_window(app)
        wait_until(lambda: "Failed to bind" in app.stderr_text(), 10)
        lines = [l for l in app.stderr_text().splitlines() if "shortcut" in l]
        self.assertEqual(lines, ["[Zorv] Failed to bind global shortcut 'Ctrl+Alt+K': "
                                 "Control+Alt+KeyK is already taken by another program"])
        # The program goes on; the other client keeps its key.
        time.sleep(0.35)
        self.xdotool("key", "ctrl+alt+k")
        self.server.wait_for_request("app.test", "/mine", 10)
        self.assertEqual(self.shown(app), 1)

    def test_a_shortcut_that_does_not_parse_gives_its_line(self):
        app = self.start_app("shortcut_invalid")
        self.wait_for_window(app)
        wait_until(lambda: "Invalid activation shortcut" in app.stderr_text(), 10)
        self.assertIn("[Zorv] Invalid activation shortcut 'Ctrl+Alt+Nope': unknown key 'Nope'\n",
                      app.stderr_text())
        self.assertNotIn("global shortcut", app.stderr_text())
        self.assertTrue(app.running())

    @unittest.skipUnless(shutil.which("weston"), "weston is not installed")
    def test_wayland_without_x11_gives_the_register_line(self):
        socket = "wayland-shortcut"
        log = open(os.path.join(self.session.logs_dir, "weston.log"), "wb")
        self.addCleanup(log.close)
        weston = procs.spawn(["weston", "--backend=headless-backend.so", "--socket=" + socket, "--idle-time=0"],
                             env=self.session.env, stdout=log, stderr=log)
        self.addCleanup(procs.stop_group, weston, 3.0)
        wait_until(lambda: os.path.exists(os.path.join(self.session.runtime_dir, socket)) or weston.poll() is not None,
                   15)
        self.assertIsNone(weston.poll(), "weston ended; see weston.log")
        app = self.start_app("tray", env={"GDK_BACKEND": "wayland", "WAYLAND_DISPLAY": socket, "DISPLAY": None})
        self.server.wait_for_request("app.test", "/mine", 20)
        wait_until(lambda: "global shortcut" in app.stderr_text(), 10)
        self.assertIn("[Zorv] Failed to register global shortcut plugin 'Ctrl+Alt+K': global-shortcut: "
                      "global shortcuts need an X11 display", app.stderr_text())
        self.assertIn("; continuing without it.\n", app.stderr_text())
        self.assertNotIn("Failed to bind", app.stderr_text())
        self.assertTrue(app.running())
