"""Loads that fail without deserving our error page: a load cancelled by a
newer navigation and a failed about: address leave the web view as the
engine leaves it. A refused connection, for comparison, does show the page."""

import time

from harness import E2ETestCase
from harness.pages import reporting_page
from harness.procs import wait_until

# Our error page shows about half a second after a load fails (measured for a
# crashed page past its reload budget, screenshot included); twice that.
ERROR_PAGE_WITHIN = 1.0

BLANK = "<!doctype html><title>blank</title><body style='background:#fff'></body>"


def white_page(title, body):
    """A white page that runs body (async statements, which report what they
    saw through report(name, obj)) after load."""
    return reporting_page(None, body, title=title, body_attrs=' style="background:#fff"', delay_ms=200)


class LoadFailureCase(E2ETestCase):

    report_timeout = 15

    def button_brightness(self, win):
        """Mean brightness (0 dark .. 1 white) of the spot where the error
        page's dark "Try Again" button sits: 47 px below the window's middle."""
        w, h = win.inner_size()
        return win.mean_brightness(w // 2 - 15, h // 2 + 43, 30, 8)

    def assert_no_error_page(self, app, win):
        brightness = self.button_brightness(win)
        self.assertGreater(brightness, 0.9, "the error page's button shows (brightness %.2f); stderr:\n%s"
                           % (brightness, app.stderr_text()))


class ErrorPageShown(LoadFailureCase):

    def test_refused_connection_shows_the_button(self):
        # The probe's counterpart: the service of recovery_offline.json is down.
        app = self.start_app("recovery_offline")
        win = self.wait_for_window(app)
        try:
            wait_until(lambda: self.button_brightness(win) < 0.4, 10, interval=0.3)
        except TimeoutError:
            self.fail("the error page's button never showed (brightness %.2f); stderr:\n%s"
                      % (self.button_brightness(win), app.stderr_text()))


class NoErrorPage(LoadFailureCase):

    def test_load_cancelled_by_a_newer_navigation(self):
        slow = self.server.hold("app.test", "/slow", body=BLANK)
        self.server.route("app.test", "/mine", body=white_page("A", """
  location.href = '/slow';
  await sleep(700);           // the slow page has been asked for and is still loading
  location.href = '/c';
"""))
        self.server.route("app.test", "/c", body=white_page("C", """
  await report('c', {href: location.href, title: document.title});
  await sleep(1500);
  await report('c-later', {href: location.href, title: document.title});
"""))
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        self.assertTrue(slow.arrived.wait(15), "the slow page was never asked for:\n" + self.server.describe())
        c = self.page_report(app, "app.test", "c")
        self.assertEqual(c, {"href": "http://app.test/c", "title": "C"})
        self.assertGreater(self.server.wait_for_request("app.test", "/c", 1).time, slow.arrived_at)
        # The page stays: nothing replaced it once the cancelled load was reported.
        self.assertEqual(self.page_report(app, "app.test", "c-later"), c)
        self.assertFalse(slow.released.is_set())
        self.assert_no_error_page(app, win)
        self.assertTrue(app.running(), app.stderr_text())

    def test_failed_about_address(self):
        self.server.route("app.test", "/gone", status=204)
        self.server.route("app.test", "/mine", body=white_page("A", """
  addEventListener('pagehide', () => navigator.sendBeacon('/gone', location.href));
  await report('a', {href: location.href});
  location.href = 'about:nonexistent';
"""))
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        self.assertEqual(self.page_report(app, "app.test", "a"), {"href": "http://app.test/mine"})
        # The engine refuses the address (a policy failure) and then shows an
        # empty document under it; neither is ours to cover with the error page.
        try:
            self.server.wait_for_request("app.test", "/gone", timeout=10, method="POST")
        except TimeoutError:
            self.fail("the page was never replaced; stderr:\n" + app.stderr_text())
        # A check that nothing happens: our error page for this failure
        # would show by now.
        time.sleep(ERROR_PAGE_WITHIN)
        self.assert_no_error_page(app, win)
        self.assertTrue(app.running(), app.stderr_text())


if __name__ == "__main__":
    import unittest
    unittest.main()
