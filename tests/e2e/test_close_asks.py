"""Closing a window asks its page first, as a browser closing a tab does.

A close that would end the page (the main window without hide-on-close, a
popup) runs the page's beforeunload handlers, and a page with unsaved work
asks its leave-page question: Stay keeps the window and the work, Leave
closes it. The close request is still handled first (the last address is
saved), hide-on-close hides without asking, the program's own exits ask
nothing, a frame of another site that nobody clicked asks nothing, a page
whose web process does not answer does not hold its window, and a popup
that its page closes closes once, after one question. A page whose handlers
run longer than the engine waits for them is waited for, and still asks.

The question of the user's close is asked in a dialog of the program's
(Escape and its default button answer Stay, Alt+L Leave), however long the
page's handlers take. The question of a page's own window.close() is the
engine's: it draws it over the page and dims the rest of it (a white page
that turns grey shows it; Escape answers Stay, Return Leave).
"""

import os
import signal
import time

from harness import E2ETestCase, describe_status
from harness.pages import REPORT_FUNCTION, report_json
from harness.procs import wait_until, web_processes
from harness.x11 import windows_of

APP_ID = "com.zorv.a7442af"


def document(title, script, markup=""):
    """A white page with the harness's report(), `markup` in its body and
    `script` after it."""
    return ("<!doctype html><title>" + title + "</title>"
            "<style>html, body { margin: 0; height: 100%; background: #fff }</style>" + markup +
            "<script>" + REPORT_FUNCTION + script + "\n</script>")


def draft_page(title, beacon, extra="", busy_ms=0):
    """A page with a draft the user types into (its value reported as
    "typed"): its beforeunload handler tells the server that it ran (a
    beacon to `beacon`, which outlives the page), then runs for `busy_ms`
    (saving the draft, say), and asks the leave-page question while the
    draft holds text. "ready" at load, once the program has heard of the
    handler.

    The engine closes at once, without running any handler, a page that
    it believes has no beforeunload handler; it learns of one by a message
    of the page's web process, which a busy program may still have to read
    when the user closes the window. A call to the program, whose messages
    come after it in order, is answered only once it was read."""
    return document(title, """
const draft = document.getElementById('draft');
draft.addEventListener('input', () => report('typed', {value: draft.value}));
addEventListener('beforeunload', event => {
  navigator.sendBeacon('""" + beacon + """', draft.value);
  const end = Date.now() + """ + str(busy_ms) + """;
  while (Date.now() < end) {}
  if (draft.value) { event.preventDefault(); event.returnValue = 'unsaved'; }
});
addEventListener('load', () => window.__ZORV_NATIVE__.core.invoke('set_zoom', {percent: 100})
  .then(() => report('ready', {}), error => report('ready', {error: String(error)})));
""" + extra, markup='<textarea id="draft" autofocus></textarea>')


DRAFT = draft_page("Mine", "/beforeunload")
# The same page, whose handler takes 1.5 s before it asks: far longer than
# the engine waits for a page's answer to a close.
SLOW_MS = 1500
SLOW_DRAFT = draft_page("Mine", "/beforeunload", busy_ms=SLOW_MS)
# A page without a beforeunload handler of its own.
PLAIN = document("Mine", "addEventListener('load', () => report('ready', {}));")


def alive(pid):
    """Whether the process runs (a zombie does not)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


class _Case(E2ETestCase):

    def setUp(self):
        super().setUp()
        for host in ("app.test", "ad.test"):
            for path in ("/beforeunload", "/popup-beforeunload", "/ad-beforeunload"):
                self.server.route(host, path, status=204)

    @property
    def last_url_path(self):
        return os.path.join(self.session.data_home, APP_ID, "last-url.txt")

    def asked(self, path="/beforeunload", host="app.test"):
        """How many times a page's beforeunload handler ran (its beacons)."""
        return len(self.server.requests_for(host, path))

    def page_ready(self, app, after=None):
        """Waits for the service's page to report "ready" (a draft page: its
        call to the program answered)."""
        self.assertEqual(self.page_report(app, "app.test", "ready", after=after), {})

    def type_draft(self, app, win, text, expected, host="app.test"):
        """Types `text` into the focused draft of `win` and waits until the
        page reports the draft as `expected` (after the typing began)."""
        since = time.monotonic()
        win.activate()
        self.session.run(["xdotool", "type", "--delay", "60", text])

        def typed():
            return any(report_json(r) == {"value": expected} and r.time >= since
                       for r in self.server.requests_for(host, "/report-typed"))
        try:
            wait_until(typed, 10)
        except TimeoutError:
            self.fail("the draft never held %r: %s; stderr:\n%s" % (
                expected, [report_json(r) for r in self.server.requests_for(host, "/report-typed")],
                app.stderr_text()))

    def dimmed(self, app, win):
        """Whether the engine's question dims the window's white page (a strip
        below the question, which sits in the middle)."""
        if win.id not in [w.id for w in windows_of(self.session, app.pid)]:
            return False
        w, h = win.inner_size()
        return win.mean_brightness(0, h * 3 // 4, w, 20) < 0.75

    def wait_for_engine_question(self, app, win, what):
        """Waits for the engine's leave-page question over `win`'s page while
        `win` stays."""
        def asked_or_gone():
            if win.id not in [w.id for w in windows_of(self.session, app.pid)]:
                raise AssertionError("%s: the window closed without a question (program %s); stderr:\n%s"
                                     % (what, "running" if app.running() else app.status_text(),
                                        app.stderr_text()))
            return self.dimmed(app, win)
        try:
            wait_until(asked_or_gone, 15, interval=0.2)
        except TimeoutError:
            self.fail("%s: no leave-page question; stderr:\n%s" % (what, app.stderr_text()))

    def wait_for_question(self, app, win, what, others=()):
        """Waits for the program's leave-page question over `win` (a dialog
        window of the program's, none of `others`) while `win` stays, and
        returns it."""
        known = {win.id} | {w.id for w in others}

        def asked_or_gone():
            shown = windows_of(self.session, app.pid)
            if win.id not in [w.id for w in shown]:
                raise AssertionError("%s: the window closed without a question (program %s); stderr:\n%s"
                                     % (what, "running" if app.running() else app.status_text(),
                                        app.stderr_text()))
            return [w for w in shown if w.id not in known]
        try:
            dialog = wait_until(asked_or_gone, 15, interval=0.2)[0]
        except TimeoutError:
            self.fail("%s: no leave-page question; stderr:\n%s" % (what, app.stderr_text()))
        self.assertFalse(self.dimmed(app, win), "%s: the engine asked too" % what)
        return dialog

    def wait_gone(self, app, dialog, what):
        try:
            wait_until(lambda: dialog.id not in [w.id for w in windows_of(self.session, app.pid)], 10,
                       interval=0.2)
        except TimeoutError:
            self.fail("the question stayed after %s; stderr:\n%s" % (what, app.stderr_text()))

    def assert_ends(self, app, what, timeout=15):
        status = app.ends_within(timeout)
        if status is None:
            self.fail("%s: the program still runs; stderr:\n%s" % (what, app.stderr_text()))
        self.assertEqual(status, 0, "%s: the program ended with %s; stderr:\n%s"
                         % (what, describe_status(status), app.stderr_text()))


class MainWindow(_Case):

    def draft_asked(self, what, page=DRAFT, log_name=None):
        """The main window's page with a draft typed, asked by a close."""
        self.server.route("app.test", "/mine", body=page)
        app = self.start_app("basic", log_name=log_name)
        win = self.wait_for_window(app)
        self.page_ready(app, after=app.started_at)
        self.type_draft(app, win, "draft", "draft")
        win.close()
        return app, win, self.wait_for_question(app, win, what)

    def test_closing_asks_the_page_stay_keeps_the_draft_and_leave_ends_the_program(self):
        cases = [
            ("a quick handler", DRAFT),
            # Longer than the engine waits for the page's answer: the
            # window waits for the handler, and still asks.
            ("a slow handler", SLOW_DRAFT),
        ]
        for name, page in cases:
            with self.subTest(name):
                before = self.asked()
                app, win, dialog = self.draft_asked("the first close", page, "app-" + name.replace(" ", "-"))
                # Named by the page that asks, and none of its text.
                self.assertEqual(dialog.title(), "http://app.test")
                # The close request was handled before the page was asked.
                with open(self.last_url_path, "rb") as f:
                    self.assertEqual(f.read(), b"http://app.test/mine")

                # Stay: the window and the page with its draft stay.
                dialog.key("Escape")
                self.wait_gone(app, dialog, "Stay")
                self.assertTrue(app.running(), "the program ended after Stay (%s); stderr:\n%s"
                                % (app.status_text(), app.stderr_text()))
                self.assertTrue(win.is_viewable(), "the window went after Stay")
                self.type_draft(app, win, "!", "draft!")
                self.assertEqual(self.asked(), before + 1)

                # Leave: the window closes, and with it the program.
                win.close()
                self.wait_for_question(app, win, "the second close").key("alt+l")
                self.assert_ends(app, "after Leave")
                self.assertEqual(self.asked(), before + 2)

    def test_stay_holds_when_the_page_takes_the_answer_late(self):
        # After the answer the engine waits only a moment for the page to
        # take it, and then closes the page whatever the answer was. A page
        # slow to take a Stay (its web process stopped for a while here; a
        # busy machine does the same) keeps its window and its draft.
        app, win, dialog = self.draft_asked("the close")
        pids = wait_until(lambda: web_processes(app), 10)
        try:
            for pid in pids:
                os.kill(pid, signal.SIGSTOP)
            dialog.key("Escape")
            self.wait_gone(app, dialog, "Stay")
            # A check that nothing happens: the engine's close comes 50 ms
            # after the answer.
            time.sleep(0.5)
        finally:
            for pid in pids:
                os.kill(pid, signal.SIGCONT)
        self.assertTrue(app.running(), "the program ended after Stay (%s); stderr:\n%s"
                        % (app.status_text(), app.stderr_text()))
        self.assertTrue(win.is_viewable(), "the window went after Stay")
        self.type_draft(app, win, "!", "draft!")
        # A further close asks again.
        win.close()
        self.wait_for_question(app, win, "the second close").key("alt+l")
        self.assert_ends(app, "after Leave")
        self.assertEqual(self.asked(), 2)

    def test_a_launch_while_the_question_shows_is_taken_and_the_window_stays(self):
        # A launch handed over while the page is asked waits for its answer
        # (the program may be about to end); a question on screen is an
        # answer for that: the running program takes the launch.
        app, win, dialog = self.draft_asked("the close")
        launch = self.start_app("basic", log_name="app-launch")
        status = launch.wait(timeout=15)
        self.assertEqual(status, 0, "the launch ended with %s; stderr:\n%s"
                         % (describe_status(status), launch.stderr_text()))
        self.assertEqual(self.windows.windows_seen(pid=launch.pid), [], "the launch showed a window of its own")
        # The window came forward with the question still on it.
        self.assertIn(dialog.id, [w.id for w in windows_of(self.session, app.pid)],
                      "the question went with the launch")
        dialog.key("Escape")
        self.wait_gone(app, dialog, "Stay")
        self.type_draft(app, win, "!", "draft!")
        self.assertTrue(app.running(), "the program ended (%s)" % app.status_text())

    def test_a_page_that_does_not_ask_closes_at_once(self):
        cases = [
            # (name, page, whether the page's own handler runs)
            ("no handler of its own", PLAIN, False),
            ("a handler that asks nothing", DRAFT, True),
        ]
        for name, page, handler in cases:
            with self.subTest(name):
                self.server.route("app.test", "/mine", body=page)
                before = self.asked()
                app = self.start_app("basic", log_name="app-" + name.replace(" ", "-"))
                win = self.wait_for_window(app)
                self.page_ready(app, after=app.started_at)
                # The user gave the page input (the engine asks no question
                # of a page nobody used).
                win.activate()
                self.session.run(["xdotool", "key", "Tab"])
                win.close()
                self.assert_ends(app, name)
                if handler:
                    # (The server may see the handler's beacon a moment
                    # after the program ended.)
                    try:
                        wait_until(lambda: self.asked() == before + 1, 5)
                    except TimeoutError:
                        self.fail("the page was not asked: %d beacons" % (self.asked() - before))

    def test_the_programs_own_exit_asks_nothing(self):
        self.server.route("app.test", "/mine", body=DRAFT)
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        self.page_ready(app)
        self.type_draft(app, win, "draft", "draft")
        status = app.terminate(timeout=10)
        self.assertEqual(status, 0, "ended with %s; stderr:\n%s" % (describe_status(status), app.stderr_text()))
        self.assertEqual(self.asked(), 0, "the page was asked at the program's exit")

    def test_a_web_process_that_does_not_answer_does_not_hold_the_window(self):
        # A stopped web process looks like a page whose handlers run long:
        # the window waits for it until the engine finds the process
        # unresponsive (which it checks on the user's input in the page), or
        # until the user closes it again. A process that is gone ends the
        # window at once.
        cases = [
            # (name, signal, what the user does after the first close)
            ("gone", signal.SIGKILL, None),
            ("stopped, closed again", signal.SIGSTOP, "close"),
            ("stopped, a key in the page", signal.SIGSTOP, "key"),
        ]
        for name, sig, then in cases:
            with self.subTest(name):
                self.server.route("app.test", "/mine", body=DRAFT)
                app = self.start_app("basic", log_name="app-" + name.replace(" ", "-").replace(",", ""))
                win = self.wait_for_window(app)
                self.page_ready(app, after=app.started_at)
                self.type_draft(app, win, "draft", "draft")
                pids = wait_until(lambda: web_processes(app), 10)
                try:
                    for pid in pids:
                        os.kill(pid, sig)
                    if sig == signal.SIGKILL:
                        wait_until(lambda: not any(alive(pid) for pid in pids), 10)
                    win.close()
                    if then == "close":
                        win.close()
                    elif then == "key":
                        win.key("Tab")
                    self.assert_ends(app, name)
                finally:
                    for pid in pids:
                        try:
                            os.kill(pid, signal.SIGKILL)
                        except ProcessLookupError:
                            pass


class SlowHandler(_Case):
    """A page whose beforeunload handler runs longer than the engine waits
    for its answer to a close: the window waits for the handler."""

    def test_a_slow_handler_that_asks_nothing_closes_the_window_once_it_is_done(self):
        self.server.route("app.test", "/mine", body=SLOW_DRAFT)
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        self.page_ready(app)
        win.activate()
        self.session.run(["xdotool", "key", "Tab"])
        started = time.monotonic()
        win.close()

        def ended():
            others = [w for w in windows_of(self.session, app.pid) if w.id != win.id]
            if others:
                raise AssertionError("a question of a page that asks nothing: %s" % [w.title() for w in others])
            return not app.running()
        try:
            wait_until(ended, 15, interval=0.1)
        except TimeoutError:
            self.fail("the program still runs; stderr:\n" + app.stderr_text())
        took = time.monotonic() - started
        self.assertEqual(app.returncode, 0, "the program ended with %s; stderr:\n%s"
                         % (app.status_text(), app.stderr_text()))
        # The handler starts after the close was asked for and runs 1.5 s:
        # a window that ended sooner did not wait for it.
        self.assertGreaterEqual(took, SLOW_MS / 1000 - 0.05, "the window ended before the page's handler was done")
        self.assertEqual(self.asked(), 1, "the page was not asked")


class HideOnClose(_Case):

    def test_hiding_on_close_asks_nothing_and_saves_the_last_address(self):
        self.server.route("app.test", "/mine", body=DRAFT)
        requests = self.watch_root_messages()
        app = self.start_app("life_hide")
        win = self.wait_for_window(app)
        # The reveal activates the window a moment after showing it, which
        # would show a window that was hidden in between again.
        requests.wait_for("_NET_ACTIVE_WINDOW", win, timeout=5)
        self.page_ready(app)
        self.type_draft(app, win, "draft", "draft")
        win.close()
        try:
            wait_until(lambda: not win.is_viewable(), 10)
        except TimeoutError:
            self.fail("the window is still shown after closing it; stderr:\n" + app.stderr_text())
        with open(self.last_url_path, "rb") as f:
            self.assertEqual(f.read(), b"http://app.test/mine")
        # A check that nothing happens: a page asked would have sent its
        # beacon before the window went.
        self.assertIsNone(app.ends_within(0.5), "the program ended (%s); stderr:\n%s"
                          % (app.status_text(), app.stderr_text()))
        self.assertEqual(self.asked(), 0, "the page was asked before the window was hidden")
        self.assertEqual(app.terminate(timeout=10), 0)
        self.assertEqual(self.asked(), 0, "the page was asked at the program's exit")


# The service's page: the user's draft below a frame of another site; the
# service's handler asks nothing. The frame's handler asks its question
# every time.
SERVICE_WITH_FRAME = document("Mine", """
const draft = document.getElementById('draft');
draft.addEventListener('input', () => report('typed', {value: draft.value}));
addEventListener('beforeunload', () => navigator.sendBeacon('/beforeunload', draft.value));
addEventListener('load', () => report('ready', {}));
""", markup='<iframe src="http://ad.test/ad" style="width: 600px; height: 300px; border: 0"></iframe>'
            '<textarea id="draft" autofocus></textarea>')
AD_ASKS = document("ad", """
addEventListener('beforeunload', event => {
  navigator.sendBeacon('/ad-beforeunload');
  event.preventDefault();
  event.returnValue = 'stay with the ad';
});
addEventListener('load', () => report('ad-ready', {}));
""")


class ForeignFrame(_Case):

    def test_an_unclicked_frame_of_another_site_asks_nothing_and_the_window_closes(self):
        self.server.route("app.test", "/mine", body=SERVICE_WITH_FRAME)
        self.server.route("ad.test", "/ad", body=AD_ASKS)
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        self.page_ready(app)
        self.page_report(app, "ad.test", "ad-ready")
        # The user types into the service's page, never into the frame (the
        # engine asks no question of a page nobody used).
        self.type_draft(app, win, "draft", "draft")
        # The frame's handler runs, and its question does not hold the
        # window (the engine shows none for a frame of another origin than
        # the page that closes).
        win.close()
        self.assert_ends(app, "closing past the frame")
        self.assertEqual(self.asked("/ad-beforeunload", "ad.test"), 1, "the frame was not asked")


# Opens a popup of its own page on a click (the size lets it through).
OPENS_POPUP = document("Mine", """
document.addEventListener('click', () => {
  const popup = window.open('about:blank', '_blank', 'width=600,height=400');
  report('opened', {opened: popup !== null});
  popup.location.href = '/popup';
});
addEventListener('load', () => report('opener-ready', {}));
""")
# The popup's draft: its page closes the popup when the draft ends with '.'.
POPUP = draft_page("Popup", "/popup-beforeunload", extra="""
draft.addEventListener('input', () => { if (draft.value.endsWith('.')) window.close(); });
""")


class Popups(_Case):

    def open_popup(self, app):
        self.server.route("app.test", "/mine", body=OPENS_POPUP)
        self.server.route("app.test", "/popup", body=POPUP)
        requests = self.watch_root_messages()
        main = self.wait_for_window(app)
        self.page_report(app, "app.test", "opener-ready")
        # The reveal ends by activating the main window, which would raise
        # it over a popup shown before.
        requests.wait_for("_NET_ACTIVE_WINDOW", main, timeout=5)
        x, y = main.position()
        self.session.run(["xdotool", "mousemove", "--sync", str(x + 300), str(y + 300), "click", "1"])
        self.assertEqual(self.page_report(app, "app.test", "opened"), {"opened": True})
        self.page_ready(app)

        def popups():
            return [w for w in windows_of(self.session, app.pid) if w.id != main.id]
        try:
            popup = wait_until(popups, 15)[0]
        except TimeoutError:
            self.fail("the popup did not appear; stderr:\n" + app.stderr_text())
        return main, popup, popups

    def test_closing_a_popup_asks_its_page(self):
        app = self.start_app("basic")
        main, popup, popups = self.open_popup(app)
        self.type_draft(app, popup, "note", "note")
        popup.close()
        self.wait_for_question(app, popup, "closing the popup", others=[main]).key("alt+l")
        try:
            wait_until(lambda: not popups(), 10)
        except TimeoutError:
            self.fail("the popup stayed after Leave; stderr:\n" + app.stderr_text())
        self.assertEqual(self.asked("/popup-beforeunload"), 1)
        self.assertTrue(app.running(), "the program ended (%s)" % app.status_text())
        self.assertTrue(main.is_viewable())

    def test_a_popup_that_its_page_closes_closes_once_after_one_question(self):
        app = self.start_app("basic")
        main, popup, popups = self.open_popup(app)
        self.type_draft(app, popup, "note", "note")
        # The page closes its window: the engine asks the page's question.
        self.session.run(["xdotool", "type", "."])
        self.wait_for_engine_question(app, popup, "the page's window.close()")
        popup.key("Return")
        try:
            wait_until(lambda: not popups(), 10)
        except TimeoutError:
            self.fail("the popup stayed after Leave; stderr:\n" + app.stderr_text())
        # A check that nothing more happens: a second question would have
        # sent its beacon before the window went; the server may see it a
        # moment later.
        time.sleep(0.5)
        self.assertEqual(self.asked("/popup-beforeunload"), 1, "the page was asked more than once")
        self.assertTrue(app.running(), "the program ended (%s)" % app.status_text())
        self.assertTrue(main.is_viewable())


if __name__ == "__main__":
    import unittest
    unittest.main()
