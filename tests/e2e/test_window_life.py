"""A window's life across runs: its saved size and place, a damaged state
file, the last address visited, a second launch, and hiding on close."""

import json
import os
import subprocess
import time

from harness import E2ETestCase, describe_status
from harness.procs import wait_until

APP_ID = "com.zorv.a7442af"
PAGE = "<!doctype html><title>Mine</title><p>the service's page</p>"
OTHER = "<!doctype html><title>Other</title><p>another page</p>"
# The frame openbox draws around the client area: the client's place may be
# off by this much from the frame's place that was saved.
FRAME_SLACK = 40
# Reports the page's size to /size whenever it changes. The web view takes a
# new size only once the program has handled the window's configure event, so
# a report tells that the program has seen the window's new size (and every
# X event before it: they are handled in order).
REPORTS_SIZE = """<script>
addEventListener('resize', () => { (new Image()).src = '/size?' + innerWidth + 'x' + innerHeight; });
</script>"""
# Makes a page call once the page has loaded and then asks for /settled. The
# messages of a web process reach the program in order, so when the answer is
# back the program has also learnt the document's address, which it was told
# at the commit, before the call.
SETTLES = """<script>
addEventListener('load', async () => {
  try { await window.__ZORV_NATIVE__.window.getCurrentWindow().theme(); } catch (e) {}
  (new Image()).src = '/settled';
});
</script>"""


class _Base(E2ETestCase):

    def setUp(self):
        super().setUp()
        self.server.route("app.test", "/mine", body=PAGE)
        self.server.route("app.test", "/other", body=OTHER)
        self.server.route("app.test", "/size", status=204)
        self.server.route("app.test", "/settled", status=204)

    @property
    def state_path(self):
        return os.path.join(self.session.config_home, APP_ID, ".window-state.json")

    @property
    def last_url_path(self):
        return os.path.join(self.session.data_home, APP_ID, "last-url.txt")

    def write_file(self, path, text):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    def quit(self, app):
        status = app.terminate(timeout=10)
        self.assertEqual(status, 0, "ended with %s; stderr:\n%s"
                         % (describe_status(status), app.stderr_text()))

    def _second_launch(self, variant):
        second = self.start_app(variant, log_name="app-second")
        status = second.wait(timeout=10)
        self.assertEqual(status, 0, "the second launch ended with %s; stderr:\n%s"
                         % (describe_status(status), second.stderr_text()))
        self.assertLess(second.ended_at - second.started_at, 8.0)
        self.assertEqual(self.windows.windows_seen(pid=second.pid), [],
                         "the second launch showed a window of its own")

    def wait_for_size(self, win, size, timeout=5):
        try:
            wait_until(lambda: win.inner_size() == size, timeout)
        except TimeoutError:
            pass
        self.assertEqual(win.inner_size(), size)

    def wait_for_page_size(self, app, grown, timeout=10):
        """Waits for a size report of a REPORTS_SIZE page that grown(width,
        height) accepts; the program has handled that resize."""
        def reported():
            for r in self.server.requests_for("app.test", "/size"):
                width, _, height = r.query.partition("x")
                if grown(int(width), int(height)):
                    return r
            return None
        try:
            wait_until(reported, timeout)
        except TimeoutError:
            self.fail("the page never had the new size; reports: %s; stderr:\n%s" % (
                [r.query for r in self.server.requests_for("app.test", "/size")], app.stderr_text()))


class Geometry(_Base):

    def test_size_and_place_come_back_at_the_next_start(self):
        self.server.route("app.test", "/mine", body=PAGE + REPORTS_SIZE)
        app = self.start_app("basic", log_name="app-first")
        win = self.wait_for_window(app)
        # Moved first, resized last: the page's new size tells that the
        # program has handled both.
        win.move(150, 120)
        win.resize(900, 600)
        self.wait_for_size(win, (900, 600))
        moved_to = win.position()
        self.wait_for_page_size(app, lambda w, h: (w, h) == (900, 600))
        self.quit(app)

        with open(self.state_path) as f:
            state = json.load(f)
        self.assertIn("zorv", state)
        self.assertEqual((state["zorv"]["width"], state["zorv"]["height"]), (900, 600), state)
        self.assertFalse(state["zorv"]["maximized"])

        app = self.start_app("basic", log_name="app-second")
        win = self.wait_for_window(app)
        self.wait_for_size(win, (900, 600))
        x, y = win.position()
        self.assertLessEqual(abs(x - moved_to[0]), FRAME_SLACK, (x, y, moved_to))
        self.assertLessEqual(abs(y - moved_to[1]), FRAME_SLACK, (x, y, moved_to))
        self.quit(app)

    def test_a_place_off_every_monitor_is_dropped_but_the_size_kept(self):
        self.write_file(self.state_path, json.dumps({"zorv": {
            "width": 700, "height": 500, "x": 5000, "y": 5000, "maximized": False,
            "visible": True, "decorated": True, "fullscreen": False}}))
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        self.wait_for_size(win, (700, 500))
        x, y = win.position()
        self.assertTrue(0 <= x < 1920 and 0 <= y < 1080,
                        "the window was placed at %d,%d, off the 1920x1080 screen" % (x, y))

    def test_a_damaged_state_file_does_not_stop_start_up(self):
        self.write_file(self.state_path, "{not json")
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        self.assertTrue(win.is_viewable())
        self.assertEqual(win.inner_size(), (1200, 780))
        self.server.wait_for_request("app.test", "/mine", timeout=10)
        # The test session has no desktop portal, which the program notes too.
        lines = [l for l in app.stderr_text().splitlines()
                 if l.startswith("[Zorv] ") and "Desktop color scheme is unavailable" not in l]
        self.assertEqual(len(lines), 1, "expected one note about the state file:\n"
                         + app.stderr_text())


class LastAddress(_Base):

    def test_the_last_address_is_saved_and_opened_at_the_next_start(self):
        self.server.route("app.test", "/mine", body=PAGE.replace(
            "<p>", "<script>setTimeout(() => location.href = '/other', 300)</script><p>"))
        self.server.route("app.test", "/other", body=OTHER + SETTLES)
        app = self.start_app("basic", log_name="app-first")
        self.wait_for_window(app)
        self.server.wait_for_request("app.test", "/settled", timeout=10)
        self.quit(app)
        with open(self.last_url_path, "rb") as f:
            self.assertEqual(f.read(), b"http://app.test/other")

        self.server.route("app.test", "/mine", body=PAGE)
        before = len(self.server.requests)
        app = self.start_app("basic", log_name="app-second")
        self.wait_for_window(app)
        wait_until(lambda: len(self.server.requests) > before, 10)
        first = self.server.requests[before]
        self.assertEqual((first.host, first.path), ("app.test", "/other"), self.server.describe())
        # A check that nothing happens: the window is shown once the first
        # page has loaded, and a load of the configured page as well would
        # follow at once.
        time.sleep(0.5)
        self.assertNotIn("/mine", [r.path for r in self.server.requests[before:]],
                         "the configured page was opened as well:\n" + self.server.describe())

    def test_an_unusable_last_address_starts_at_the_configured_page(self):
        cases = [
            # (name, how to spoil the file, what standard error must hold)
            ("ftp address", lambda p: self.write_file(p, "ftp://app.test/other"), None),
            ("directory", lambda p: os.makedirs(p), "[Zorv] Could not read the last URL:"),
        ]
        for name, spoil, note in cases:
            with self.subTest(name):
                path = self.last_url_path
                if os.path.isdir(path):
                    os.rmdir(path)
                elif os.path.exists(path):
                    os.remove(path)
                spoil(path)
                before = len(self.server.requests)
                app = self.start_app("basic", log_name="app-" + name.replace(" ", "-"))
                self.wait_for_window(app)
                wait_until(lambda: len(self.server.requests) > before, 10)
                first = self.server.requests[before]
                self.assertEqual((first.host, first.path), ("app.test", "/mine"),
                                 self.server.describe())
                if note:
                    self.assertIn(note, app.stderr_text())
                app.stop()


class SecondLaunch(_Base):

    def test_a_second_launch_hands_over_and_opens_no_window(self):
        app = self.start_app("basic", log_name="app-first")
        win = self.wait_for_window(app)
        pages = len(self.server.requests_for("app.test", "/mine"))
        self._second_launch("basic")
        # A check that nothing happens. With multiple windows, the window a
        # second launch opens asks for its page about 0.3 s after that launch
        # has ended and is shown soon after; give a wrong one three times that.
        time.sleep(1.0)
        wins = self.windows.windows_seen()
        self.assertEqual([w[1] for w in wins], [win.id], "windows seen: %s" % wins)
        self.assertEqual(len(self.server.requests_for("app.test", "/mine")), pages,
                         "the page was loaded again:\n" + self.server.describe())
        self.assertTrue(app.running())
        self.assertTrue(win.is_viewable())

    def test_with_multiple_windows_a_second_launch_opens_another_window(self):
        app = self.start_app("life_multi", log_name="app-first")
        win = self.wait_for_window(app)
        self._second_launch("life_multi")

        def others():
            return [w for w in self.windows.windows_seen(pid=app.pid) if w[1] != win.id]
        try:
            wait_until(others, 15)
        except TimeoutError:
            self.fail("no second window; seen %s; stderr:\n%s"
                      % (self.windows.windows_seen(), app.stderr_text()))
        self.assertTrue(app.running())
        self.assertTrue(win.is_viewable())


class HideOnClose(_Base):

    def test_closing_hides_the_window_and_the_program_keeps_running(self):
        requests = self.watch_root_messages()
        app = self.start_app("life_hide")
        win = self.wait_for_window(app)
        # The reveal activates the window a moment after showing it, which
        # would show a window that was hidden in between again.
        requests.wait_for("_NET_ACTIVE_WINDOW", win, timeout=5)
        win.close()
        try:
            wait_until(lambda: not win.is_viewable(), 5)
        except TimeoutError:
            self.fail("the window is still shown after closing it; stderr:\n" + app.stderr_text())
        # A check that nothing happens: a program that took the close for its
        # last window's would end within a few tenths of a second.
        self.assertIsNone(app.ends_within(1.0), "the program ended (%s); stderr:\n%s"
                          % (app.status_text(), app.stderr_text()))
        # A second launch brings the hidden window back.
        self._second_launch("life_hide")
        try:
            wait_until(win.is_viewable, 5)
        except TimeoutError:
            self.fail("a second launch did not bring the hidden window back")
        self.quit(app)



class PlaceDoesNotCreep(_Base):

    def test_the_place_is_the_same_after_each_restart(self):
        self.server.route("app.test", "/mine", body=PAGE + REPORTS_SIZE)
        app = self.start_app("basic", log_name="app-0")
        win = self.wait_for_window(app)
        # Moved, then resized a little: the page's new size tells that the
        # program has handled the move as well.
        win.move(300, 200)
        win.resize(1180, 760)
        first = win.position()
        self.wait_for_page_size(app, lambda w, h: (w, h) == (1180, 760))
        self.quit(app)
        places = [first]
        requests = self.watch_root_messages()
        for i in range(1, 3):
            since = time.monotonic()
            app = self.start_app("basic", log_name="app-%d" % i)
            win = self.wait_for_window(app)
            # The place once the program is done showing the window: the
            # reveal ends by activating it.
            requests.wait_for("_NET_ACTIVE_WINDOW", win, timeout=5, since=since)
            places.append(win.position())
            self.quit(app)
        self.assertEqual(places[1], places[0], places)
        self.assertEqual(places[2], places[0], places)


MAXIMIZE = """<!doctype html><title>Mine</title><script>
window.addEventListener('load', () => setTimeout(
  () => window.__ZORV_NATIVE__.window.getCurrentWindow().maximize(), 500));
</script>""" + REPORTS_SIZE


class Maximized(_Base):

    def maximized(self, win):
        state = win.net_wm_state()
        return "_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state

    def test_a_maximised_window_comes_back_maximised_with_its_normal_size_kept(self):
        self.server.route("app.test", "/mine", body=MAXIMIZE)
        app = self.start_app("basic", log_name="app-first")
        win = self.wait_for_window(app)
        wait_until(lambda: self.maximized(win), 10)
        # Openbox marks the window maximised before it gives it the new size:
        # once the page has grown, the program has seen the new state.
        self.wait_for_page_size(app, lambda w, h: w > 1200 and h > 780)
        self.quit(app)
        with open(self.state_path) as f:
            state = json.load(f)["zorv"]
        self.assertTrue(state["maximized"], state)
        # The size kept is the one the window had before it was maximised.
        self.assertEqual((state["width"], state["height"]), (1200, 780), state)

        self.server.route("app.test", "/mine", body=PAGE)
        app = self.start_app("basic", log_name="app-second")
        win = self.wait_for_window(app)
        wait_until(lambda: self.maximized(win), 10)
        self.quit(app)

if __name__ == "__main__":
    import unittest
    unittest.main()
