"""Start-up: when the main window appears, how big it is and what it is
called, what the first request looks like, the data directory, start-up
failures of the embedded configuration, and quitting."""

import os
import shutil
import signal
import subprocess
import threading
import time

from harness import E2ETestCase, describe_status
from harness.procs import stop_group, wait_until
from harness.x11 import _close_after_reader, _xprop, send_client_message, windows_of

LINUX_USER_AGENT = ("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 "
                    "(KHTML, like Gecko) Version/26.0 Safari/605.1.15")
PAGE = "<!doctype html><title>Mine</title><p>the service's page</p>"

# The program shows its main window at the latest 3 s after start-up.
FALLBACK_REVEAL = 3.0


class MainWindowReveal(E2ETestCase):

    def test_window_appears_once_the_first_page_has_loaded(self):
        # Telling a reveal on load from the fallback needs a page that is
        # asked for well before the fallback is due. On a busy machine the
        # program may start too slowly for that; such an attempt proves
        # nothing about the cause of the reveal and is tried again.
        late, unproven = [], []
        for _ in range(3):
            verdict, note = self._reveal_on_load_attempt()
            if verdict == "revealed on load":
                return
            (late if verdict == "too late" else unproven).append(note)
        if unproven:
            self.fail("the finished load did not reveal the window:\n" + "\n".join(unproven + late))
        self.skipTest("the machine is too busy to tell a reveal on load from the fallback:\n"
                      + "\n".join(late))

    def _reveal_on_load_attempt(self):
        """Runs the program once, holding the page back for a while, and
        checks the window. Returns (verdict, note)."""
        gate = self.server.hold("app.test", "/mine", body=PAGE)
        app = self.start_app("basic")
        self.assertTrue(gate.arrived.wait(15),
                        "the page was never requested; stderr:\n" + app.stderr_text())
        fallback_due = app.started_at + FALLBACK_REVEAL  # at the earliest

        # Hold the answer for up to 1 s, ending at least 1 s before the
        # fallback could show the window on its own.
        hold_until = min(gate.arrived_at + 1.0, fallback_due - 1.0)
        time.sleep(max(0.0, hold_until - time.monotonic()))
        gate.release()
        early = [w for w in self.windows.windows_seen(since=app.started_at)
                 if w[0] < min(gate.released_at, fallback_due)]
        self.assertEqual(early, [], "a window was shown while the page was still loading")

        win = self.wait_for_window(app, timeout=10)
        shown_at = self.windows.shown_at(win)
        self.assertTrue(win.is_viewable())
        self.assertEqual(win.inner_size(), (1200, 780))
        self.assertEqual(win.title(), "quarn")
        # The product's icon, in sizes made from its 512x512 image, 128 pixels
        # the largest: the first two numbers of the property are the first
        # icon's width and height.
        icon = _xprop(self.session, ["-id", str(win.id), "-f", "_NET_WM_ICON", "32c", " $0 x $1\n",
                                     "_NET_WM_ICON"])
        self.assertIn("128 x 128", icon, "the window has no icon of its own")
        request = self.server.requests_for("app.test", "/mine")[-1]
        self.assertEqual(request.method, "GET")
        self.assertEqual(request.target, "http://app.test/mine",
                         "the page was not fetched through the configured proxy")
        self.assertEqual(request.header("User-Agent"), LINUX_USER_AGENT)
        app.stop()

        timing = ("page asked for %.2f s, delivered %.2f s, window shown %.2f s after start"
                  % (gate.arrived_at - app.started_at, gate.released_at - app.started_at,
                     shown_at - app.started_at))
        if hold_until - gate.arrived_at < 0.2:
            return "too late", timing
        self.assertGreater(shown_at, gate.released_at, timing)
        if shown_at >= fallback_due:
            return "not proven", timing
        return "revealed on load", timing

    def test_window_appears_after_3s_when_the_page_never_finishes(self):
        self.server.route_never_finishing("app.test", "/never")
        app = self.start_app("slow")

        request = self.server.wait_for_request("app.test", "/never", timeout=15)
        self.assertEqual(request.header("User-Agent"), LINUX_USER_AGENT)
        win = self.wait_for_window(app, timeout=12)
        shown_at = self.windows.shown_at(win)
        delay = shown_at - app.started_at
        self.assertGreaterEqual(delay, FALLBACK_REVEAL - 0.1,
                                "shown %.2f s after start, before the fallback reveal" % delay)
        self.assertLessEqual(delay, 8.0, "shown only %.2f s after start" % delay)
        self.assertTrue(win.is_viewable())
        self.assertEqual(win.inner_size(), (1200, 780))


class StopAtFirstMap:
    """Stops a process (SIGSTOP) as soon as the window manager maps a new
    top-level window, as xev on the root window reports it, on a thread of
    its own; resume() lets it go on."""

    def __init__(self, session):
        self.session = session
        self.pid = None
        self.stopped = threading.Event()
        self._resumed = False
        self._proc = None
        self._thread = None

    def start(self, pid_ready):
        """Starts watching; pid_ready() starts the process and gives its pid."""
        self._proc = subprocess.Popen(
            ["stdbuf", "-oL", "xev", "-root", "-event", "substructure"], env=self.session.env,
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            start_new_session=True)
        # xev is listening once it reports a message of ours to the root
        # window; only then is the process started.
        seen = threading.Event()

        def mark():
            while not seen.is_set():
                send_client_message(self.session.display, 0, "ZORV_E2E_MAP_WATCH", [])
                seen.wait(0.2)
        threading.Thread(target=mark, daemon=True).start()
        for line in self._proc.stdout:
            if line.startswith(b"ClientMessage event"):
                break
        seen.set()
        self.pid = pid_ready()
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()
        return self

    def _read(self):
        mapped = False
        for line in self._proc.stdout:
            if line.startswith(b"MapNotify event"):
                mapped = True
            elif mapped and b"override NO" in line:
                os.kill(self.pid, signal.SIGSTOP)
                self.stopped.set()
                return
            elif not line.strip():
                mapped = False

    def resume(self):
        if self.stopped.is_set() and not self._resumed:
            self._resumed = True
            os.kill(self.pid, signal.SIGCONT)

    def stop(self):
        self.resume()
        if self._proc is not None:
            stop_group(self._proc, grace=1.0)
            _close_after_reader(self._proc.stdout, self._thread)
            self._proc = None


class RevealFocus(E2ETestCase):

    def test_the_late_focus_of_the_reveal_leaves_a_minimised_window_alone(self):
        # The reveal shows the window and focuses it a moment later, which on
        # a busy machine may be after the user minimised it. The program is
        # held still from the moment its window is mapped, the window is
        # minimised meanwhile, and then the program goes on: its focus must
        # not bring the window back. An attempt where the focus came before
        # the program was held proves nothing and is tried again.
        self.server.route("app.test", "/mine", body=PAGE)
        late = []
        for _ in range(3):
            note = self._minimised_before_the_focus_attempt()
            if note is None:
                return
            late.append(note)
        self.skipTest("the program focused its window before it could be held:\n" + "\n".join(late))

    def _minimised_before_the_focus_attempt(self):
        """One run of the program; None when it was held before its focus,
        else what happened."""
        requests = self.watch_root_messages()
        stopper = StopAtFirstMap(self.session)
        self.addCleanup(stopper.stop)
        app = None

        def launch():
            nonlocal app
            app = self.start_app("life_hide")
            return app.pid
        stopper.start(launch)
        self.assertTrue(stopper.stopped.wait(15), "no window was mapped; stderr:\n" + app.stderr_text())
        win = self.wait_for_window(app)
        requests.catch_up()
        if requests.seen("_NET_ACTIVE_WINDOW", win):
            stopper.stop()
            app.stop()
            return "focused at once"
        wait_until(win.is_viewable, 10)
        win.minimize()
        # Minimised as the window manager tells, before the program goes on.
        wait_until(lambda: "_NET_WM_STATE_HIDDEN" in win.net_wm_state(), 10)
        stopper.resume()

        # With hide on close, closing the window runs a task after the
        # reveal's focus on the same thread: once the window is hidden, the
        # focus was decided.
        win.close()
        try:
            wait_until(lambda: not windows_of(self.session, app.pid), 10)
        except TimeoutError:
            self.fail("closing did not hide the window; stderr:\n" + app.stderr_text())
        requests.catch_up()
        self.assertEqual(requests.seen("_NET_ACTIVE_WINDOW", win), [], "the reveal brought the minimised window back")
        return None


class BrokenConfiguration(E2ETestCase):

    CASES = [
        # (variant, what standard error must hold)
        ("malformed", [r"Failed to parse zorv config: .*\bwidth\b"]),
        ("nowindows", [r"\bindex 0\b"]),
    ]

    def test_start_up_stops_without_a_window(self):
        for variant, patterns in self.CASES:
            with self.subTest(variant=variant):
                app = self.start_app(variant)
                status = app.wait(timeout=20)
                stderr = app.stderr_text()
                self.assertTrue(status == -signal.SIGABRT or status > 0,
                                "%s: expected an abnormal end, got %s; stderr:\n%s"
                                % (variant, describe_status(status), stderr))
                for pattern in patterns:
                    self.assertRegex(stderr, pattern)
                # A check that nothing happens: a window mapped just before
                # the end would be listed (and the watcher have read it) by now.
                time.sleep(0.3)
                self.assertEqual(self.windows.windows_seen(), [], "%s showed a window" % variant)
                self.assertEqual(self.server.requests, [], "%s loaded a page" % variant)
                self.assertFalse(os.path.exists(os.path.join(self.session.config_home, "quarn")),
                                 "%s created the web views' data directory" % variant)


class DataDirectoryAndQuit(E2ETestCase):

    def setUp(self):
        super().setUp()
        self.server.route("app.test", "/mine", body=PAGE)

    def test_data_directory_follows_xdg_config_home(self):
        home = self.session.home
        cases = [
            # (XDG_CONFIG_HOME for the program, where the directory must be)
            ("session default", self.session.config_home, os.path.join(home, ".config", "quarn")),
            ("unset", None, os.path.join(home, ".config", "quarn")),
            ("absolute", os.path.join(home, "elsewhere"), os.path.join(home, "elsewhere", "quarn")),
            ("relative", "relative-config", os.path.join(home, ".config", "quarn")),
        ]
        for name, xdg_config_home, expected in cases:
            with self.subTest(name):
                for d in (os.path.join(home, ".config", "quarn"),
                          os.path.join(home, "elsewhere", "quarn"),
                          os.path.join(home, "relative-config")):
                    shutil.rmtree(d, ignore_errors=True)
                app = self.start_app("basic", env={"XDG_CONFIG_HOME": xdg_config_home},
                                     log_name="app-basic-" + name.replace(" ", "-"))
                self.wait_for_window(app)
                self.assertTrue(os.path.isdir(expected), "%s: no directory %s" % (name, expected))
                if expected != os.path.join(home, ".config", "quarn"):
                    self.assertFalse(os.path.exists(os.path.join(home, ".config", "quarn")))
                # A relative value is not taken relative to the working directory (HOME).
                self.assertFalse(os.path.exists(os.path.join(home, "relative-config")))
                self.assertEqual(app.terminate(timeout=10), 0)

    def test_sigterm_ends_the_program_with_status_0(self):
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        self.assertTrue(win.is_viewable())
        status = app.terminate(timeout=10)
        self.assertEqual(status, 0, "ended with %s; stderr:\n%s"
                         % (describe_status(status), app.stderr_text()))
        try:
            wait_until(lambda: self.windows.changes[-1][1] == [], 5)
        except TimeoutError:
            pass
        self.assertEqual(self.windows.changes[-1][1], [],
                         "a window is still listed after the program ended")


if __name__ == "__main__":
    import unittest
    unittest.main()
