"""Recovering from trouble: a page that cannot be reached shows our error
page, whose button tries again; a crashed web content process reloads the
page, but not endlessly."""

import os
import signal
import time

from harness import E2ETestCase, Response, TestServer
from harness.procs import wait_until, web_processes

PAGE = "<!doctype html><title>Mine</title><p>the service's page</p>"
# Asks for /loaded each time it has finished loading.
LOADED = PAGE + "<script>addEventListener('load', () => { (new Image()).src = '/loaded'; });</script>"


def wait_for_error_page(test, app, win, timeout=10):
    """Waits for our error page: its dark "Try Again" button sits 47 px below
    the middle of the window (on a white page)."""
    def showing():
        w, h = win.inner_size()
        return win.mean_brightness(w // 2 - 15, h // 2 + 43, 30, 8) < 0.4
    try:
        wait_until(showing, timeout, interval=0.2)
    except TimeoutError:
        test.fail("our error page never showed; stderr:\n" + app.stderr_text())


# The service of configs/recovery_offline.json, reached without a proxy.
SERVICE_PORT = 47802
SERVICE_HOST = "127.0.0.1:%d" % SERVICE_PORT


class ErrorPage(E2ETestCase):

    def test_try_again_loads_the_page_once_the_service_is_back(self):
        app = self.start_app("recovery_offline")
        win = self.wait_for_window(app, timeout=10)
        wait_for_error_page(self, app, win)  # the refused connection has failed the load
        self.assertEqual(win.title(), "quarn")
        self.assertTrue(app.running())

        # The service comes up; nothing asks for the page until the button
        # does. A check that nothing happens: a retry of its own (a loop or
        # a timer) would reach the service within a second.
        service = TestServer(port=SERVICE_PORT)
        self.addCleanup(service.stop)
        service.start()
        service.route(SERVICE_HOST, "/mine", body=PAGE)
        time.sleep(1.0)
        self.assertEqual(service.requests, [], "the page was asked for without the button")

        # "Try Again" sits 47 px below the middle of the 1200x780 window.
        x, y = win.position()
        w, h = win.inner_size()
        win.activate()
        self.session.run(["xdotool", "mousemove", "--sync", str(x + w // 2), str(y + h // 2 + 47),
                          "click", "1"])
        try:
            service.wait_for_request(SERVICE_HOST, "/mine", timeout=8)
        except TimeoutError:
            self.fail("\"Try Again\" did not load the page again; stderr:\n" + app.stderr_text())
        self.assertTrue(app.running())


class WebProcessCrash(E2ETestCase):

    def test_two_crashes_reload_the_page_and_a_third_does_not(self):
        self.server.route("app.test", "/mine", body=LOADED)
        self.server.route("app.test", "/loaded", status=204)
        app = self.start_app("basic")
        win = self.wait_for_window(app)

        for crash in (1, 2, 3):
            with self.subTest(crash=crash):
                # The page has finished loading (again) before it crashes.
                try:
                    wait_until(lambda: len(self.server.requests_for("app.test", "/loaded")) >= crash, 10)
                except TimeoutError:
                    self.fail("the page did not finish loading:\n%s\nstderr:\n%s"
                              % (self.server.describe(), app.stderr_text()))
                try:
                    victims = wait_until(lambda: web_processes(app), 10)
                except TimeoutError:
                    self.fail("no web content process of the program is running")
                before = len(self.server.requests_for("app.test", "/mine"))
                for pid in victims:
                    os.kill(pid, signal.SIGKILL)
                if crash < 3:
                    try:
                        wait_until(lambda: len(self.server.requests_for(
                            "app.test", "/mine")) > before, 10)
                    except TimeoutError:
                        self.fail("crash %d did not reload the page:\n%s\nstderr:\n%s"
                                  % (crash, self.server.describe(), app.stderr_text()))
                else:
                    # Past the reload budget the program shows our error page
                    # instead of reloading.
                    wait_for_error_page(self, app, win)
                    self.assertEqual(len(self.server.requests_for("app.test", "/mine")), before,
                                     "the third crash within a minute reloaded the page again")
                self.assertTrue(app.running(), "the program ended (%s); stderr:\n%s"
                                % (app.status_text(), app.stderr_text()))


# Reports the window label the page bridge gives, once it has one.
LABEL_PAGE = """<!doctype html><title>label</title><script>
window.addEventListener('load', async () => {
  let label = null;
  for (let i = 0; i < 40 && label === null; i++) {
    label = window.__ZORV_IPC__.metadata.currentWindow.label;
    if (label === null) await new Promise(r => setTimeout(r, 50));
  }
  (new Image()).src = '/label?x=' + encodeURIComponent(String(label));
});
</script>"""


class LabelAfterCrash(E2ETestCase):

    def test_the_reloaded_page_knows_its_window(self):
        self.server.route("app.test", "/mine", body=LABEL_PAGE)
        self.server.route("app.test", "/label", handler=lambda req: Response(status=204))
        app = self.start_app("basic")
        self.wait_for_window(app)
        first = self.server.wait_for_request("app.test", "/label", timeout=10)
        self.assertEqual(first.query, "x=zorv")
        for pid in wait_until(lambda: web_processes(app), 10):
            os.kill(pid, signal.SIGKILL)
        wait_until(lambda: len(self.server.requests_for("app.test", "/label")) > 1, 15)
        self.assertEqual([r.query for r in self.server.requests_for("app.test", "/label")],
                         ["x=zorv", "x=zorv"])


if __name__ == "__main__":
    import unittest
    unittest.main()
