"""The single-instance service: what other programs on the session bus get
from the single-instance object (no more than a person launching the program
could ask for), a launch made while the running instance is saving its state
at exit (it starts on its own once that instance has gone, never lost), and
a launch whose hand-over fails."""

import json
import os
import time

from gi.repository import Gio, GLib

from harness import E2ETestCase, describe_status, windows_of
from harness.app import variants_dir
from harness.desktop_bus import BusClient, BusFake, DBusError
from harness.procs import wait_until

APP_ID = "com.zorv.a7442af"
NAME = APP_ID + ".SingleInstance"
PATH = "/com/zorv/a7442af/SingleInstance"
IFACE = "org.SingleInstance.DBus"
PAGE = "<!doctype html><title>Mine</title><p>the service's page</p>"
# A hand-over acts at most once in this time (the tray's New Window too).
INTERVAL = 0.25
REFUSAL_LINE = "[Zorv] Refused launches handed over faster than"
# Every fsync of the program takes this long, as on slow storage: the saves
# of a close and of the exit (window state and last address, each through a
# temporary file and fsync) then take longer than a new launch needs to reach
# its hand-over. With 100 ms a launch here often came after the closing
# instance had gone, and the test caught the lost launch in one or two of six.
SLOW_FSYNC_MS = "300"


def slow_fsync_env():
    shim = os.path.join(variants_dir(), "zorv-slow-fsync.so")
    if not os.path.exists(shim):
        raise RuntimeError("%s is missing: build the target zorv-slow-fsync" % shim)
    return {"LD_PRELOAD": shim, "ZORV_SLOW_FSYNC_MS": SLOW_FSYNC_MS}


class _Base(E2ETestCase):

    def setUp(self):
        super().setUp()
        self.server.route("app.test", "/mine", body=PAGE)
        self.bus = BusClient(self.session)
        self.addCleanup(self.bus.close)

    def hand_over(self):
        """One call of the single-instance object, as a second launch makes
        it: None when taken, else the D-Bus error's name."""
        try:
            self.bus.call(NAME, PATH, IFACE, "ExecuteCallback", "(ass)", (["zorv-quarn"], "/"))
            return None
        except GLib.Error as e:
            return Gio.DBusError.get_remote_error(e) or str(e)

    def refusal_lines(self, app):
        return [l for l in app.stderr_text().splitlines() if l.startswith(REFUSAL_LINE)]


class Flood(_Base):

    def flood(self, calls=40):
        """calls hand-overs one after the other as fast as the bus answers;
        the answers and the time they took."""
        started = time.monotonic()
        answers = [self.hand_over() for _ in range(calls)]
        return answers, time.monotonic() - started

    def test_a_flood_of_calls_opens_no_more_windows_than_a_person_could(self):
        app = self.start_app("life_multi")
        self.wait_for_window(app)
        self.server.wait_for_request("app.test", "/mine", timeout=10)

        answers, took = self.flood()
        most = 1 + int(took / INTERVAL)
        taken = answers.count(None)
        self.assertGreaterEqual(taken, 1, answers)
        self.assertLessEqual(taken, most, "%d of 40 calls taken in %.2f s" % (taken, took))
        self.assertEqual(set(answers) - {None}, {"org.freedesktop.DBus.Error.LimitsExceeded"}, answers)
        # Each window taken loads the page: wait for those, then check that
        # no more come. A window opened by a call asks for its page about
        # 0.3 s after the call; a wrong one would show within a second.
        wait_until(lambda: len(self.server.requests_for("app.test", "/mine")) >= 1 + taken, 15,
                   message="the windows taken did not load their page")
        time.sleep(1.0)
        self.assertEqual(len(self.server.requests_for("app.test", "/mine")), 1 + taken,
                         "%d calls taken, pages loaded:\n%s" % (taken, self.server.describe()))
        self.assertEqual(len(self.refusal_lines(app)), 1, app.stderr_text())

        # After a pause the allowance is back: one more call, one more window.
        time.sleep(INTERVAL + 0.05)
        self.assertIsNone(self.hand_over())
        wait_until(lambda: len(self.server.requests_for("app.test", "/mine")) == 2 + taken, 15,
                   message="no window for a call after the pause")
        self.assertTrue(app.running())

    def test_without_multiple_windows_a_call_brings_the_window_back_and_a_flood_costs_nothing(self):
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        self.server.wait_for_request("app.test", "/mine", timeout=10)
        win.minimize()
        wait_until(lambda: not win.is_viewable(), 5, message="the window was not minimised")

        answers, took = self.flood()
        self.assertLessEqual(answers.count(None), 1 + int(took / INTERVAL), answers)
        self.assertEqual(set(answers) - {None}, {"org.freedesktop.DBus.Error.LimitsExceeded"}, answers)
        wait_until(win.is_viewable, 5, message="the window did not come back")
        self.assertEqual(len(self.refusal_lines(app)), 1, app.stderr_text())
        self.assertEqual([w.id for w in windows_of(self.session, app.pid)], [win.id])
        self.assertEqual(len(self.server.requests_for("app.test", "/mine")), 1)
        self.assertTrue(app.running())


class LaunchWhileClosing(_Base):
    """The user closes the window and starts the program again at once,
    while the closing instance still saves its state (slow fsync)."""

    def relaunch_while_closing(self, variant):
        env = slow_fsync_env()
        for delay in (0, 0.05, 0.1):
            with self.subTest(delay=delay):
                name = "%s-%dms" % (variant, delay * 1000)
                app = self.start_app(variant, env=env, log_name="app-closed-" + name)
                self.wait_for_window(app).close()
                # The scenario itself: a launch this long after the close.
                time.sleep(delay)
                launch = self.start_app(variant, env=env, log_name="app-launch-" + name)
                status = app.wait(timeout=20)
                self.assertEqual(status, 0, "the closed instance ended with %s; stderr:\n%s"
                                 % (describe_status(status), app.stderr_text()))
                # Fails at once when the launch has ended: it was lost.
                self.wait_for_window(launch, timeout=20)
                self.assertTrue(launch.running())
                notes = [l for l in launch.stderr_text().splitlines()
                         if l.startswith("[Zorv] ") and "Desktop color scheme is unavailable" not in l]
                self.assertEqual(notes, [], launch.stderr_text())
                # The state files were written whole, one instance after
                # the other.
                self.assertEqual(launch.terminate(), 0, launch.stderr_text())
                with open(os.path.join(self.session.config_home, APP_ID, ".window-state.json")) as f:
                    self.assertIn("zorv", json.load(f))
                with open(os.path.join(self.session.data_home, APP_ID, "last-url.txt"), "rb") as f:
                    self.assertEqual(f.read(), b"http://app.test/mine")

    def test_a_launch_while_the_program_saves_at_exit_starts_it_again(self):
        self.relaunch_while_closing("basic")

    def test_with_multiple_windows_a_launch_while_the_program_saves_at_exit_starts_it_again(self):
        self.relaunch_while_closing("life_multi")


class FakeInstance(BusFake):
    """Owns the single-instance name and answers every hand-over with the
    D-Bus error `error`."""

    name = NAME
    path = PATH
    xml = """<node><interface name="org.SingleInstance.DBus">
      <method name="ExecuteCallback">
        <arg type="as" name="args" direction="in"/><arg type="s" name="cwd" direction="in"/>
      </method>
    </interface></node>"""

    def __init__(self, session, error):
        super().__init__(session)
        self.error = error

    def on_call(self, method, params, sender):
        raise DBusError(self.error, "refused by the test")


class FailedHandOver(_Base):

    def fake(self, error):
        fake = FakeInstance(self.session, error).start()
        self.addCleanup(fake.stop)
        return fake

    def test_a_launch_that_an_owner_does_not_take_starts_once_the_name_is_free(self):
        fake = self.fake("org.freedesktop.DBus.Error.Failed")
        app = self.start_app("basic")
        wait_until(lambda: fake.calls_of("ExecuteCallback"), 10, message="no hand-over reached the owner")
        # It waits for the name, not for a time: it neither ends nor shows a
        # window while the name is taken.
        self.assertIsNone(app.ends_within(0.5), app.stderr_text())
        self.assertEqual(self.windows.windows_seen(pid=app.pid), [])
        fake.stop()
        self.wait_for_window(app)
        self.assertTrue(app.running())

    def test_a_launch_that_the_owner_refuses_on_purpose_ends_with_a_line(self):
        self.fake("org.freedesktop.DBus.Error.LimitsExceeded")
        app = self.start_app("basic")
        status = app.wait(timeout=10)
        self.assertEqual(status, 0, app.stderr_text())
        self.assertIn("[Zorv] The running instance refused this launch: refused by the test", app.stderr_text())
        self.assertEqual(self.windows.windows_seen(pid=app.pid), [])

    def test_a_launch_gives_up_with_a_line_when_the_name_stays_taken(self):
        self.fake("org.freedesktop.DBus.Error.Failed")
        app = self.start_app("basic")
        status = app.wait(timeout=20)
        self.assertEqual(status, 1, app.stderr_text())
        self.assertIn("did not take this launch (refused by the test) and did not end within 10 s",
                      app.stderr_text())
        self.assertEqual(self.windows.windows_seen(pid=app.pid), [])
