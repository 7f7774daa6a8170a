"""On Wayland a decorated window gets a GTK header bar of the program's own,
with the window's title and the buttons its resizability allows; on X11 the
window manager decorates it and there is none. The header bar is read
through the accessibility bus; the compositor is a headless weston."""

import os
import shutil
import unittest

from harness import E2ETestCase
from harness import procs
from harness.accessible import accessible_windows
from harness.procs import wait_until

SOCKET = "wayland-e2e"

PAGE = "<!doctype html><title>Mine</title><p>the service's page</p>"


@unittest.skipUnless(shutil.which("weston"), "weston is not installed")
class HeaderBar(E2ETestCase):
    session_env = {"AT_SPI_BUS_ADDRESS": None, "NO_AT_BRIDGE": None}

    def setUp(self):
        super().setUp()
        self.server.route("app.test", "/mine", body=PAGE)

    def start_weston(self):
        log = open(os.path.join(self.session.logs_dir, "weston.log"), "wb")
        self.addCleanup(log.close)
        weston = procs.spawn(["weston", "--backend=headless-backend.so", "--socket=" + SOCKET,
                              "--idle-time=0"], env=self.session.env, stdout=log, stderr=log)
        self.weston = weston
        self.addCleanup(self.stop_weston)
        socket = os.path.join(self.session.runtime_dir, SOCKET)
        wait_until(lambda: os.path.exists(socket) or weston.poll() is not None, 15)
        self.assertIsNone(weston.poll(), "weston ended; see weston.log")

    def forget_window_state(self):
        """Drops the window state the last run saved, which would otherwise
        bring back its decorations in the next run."""
        for root, _, files in os.walk(self.session.config_home):
            if ".window-state.json" in files:
                os.unlink(os.path.join(root, ".window-state.json"))

    def stop_weston(self):
        procs.stop_group(self.weston, grace=3.0)
        try:
            os.unlink(os.path.join(self.session.runtime_dir, SOCKET))
        except FileNotFoundError:
            pass

    def tree(self, app):
        """The windows' named accessibles outside the page, each window's
        preceded by ("shown", its name) when it is on screen; None when the
        bus could not be read (it is not always ready at once)."""
        windows = accessible_windows(self.session, app.pid, depth=30)
        if windows is None:
            return None
        tree = []
        for w in windows:
            if w["shown"]:
                tree.append(("shown", w["name"]))
            tree.extend(tuple(x) for x in w["named"])
        return tree

    def wait_for_tree(self, app, ready, timeout=20):
        last = []

        def check():
            if not app.running():
                raise AssertionError("the program ended (%s); stderr:\n%s"
                                     % (app.status_text(), app.stderr_text()))
            tree = self.tree(app)
            if tree is None:
                return False
            last[:] = tree
            return ready(last)
        try:
            wait_until(check, timeout, interval=0.5)
        except TimeoutError:
            self.fail("accessible tree never ready: %s\nstderr:\n%s" % (last, app.stderr_text()))
        return last

    def start_on_wayland(self, variant):
        self.start_weston()
        app = self.start_app(variant, env={"GDK_BACKEND": "wayland", "WAYLAND_DISPLAY": SOCKET,
                                           "DISPLAY": None})
        self.server.wait_for_request("app.test", "/mine", 20)
        return app

    def header_bar(self, app):
        """(title labels, button names) once the window is shown. The window
        is in the tree from the start, hidden; its header bar gets its
        buttons when the window is realised, before it is shown."""
        return split(self.wait_for_tree(app, lambda t: ("shown", "quarn") in t))

    def test_buttons_follow_the_configuration(self):
        cases = [
            ("basic", (["quarn"], ["Minimize", "Maximize", "Close"])),
            ("wayland_fixed", (["quarn"], ["Minimize", "Close"])),
            # A window without decorations gets no header bar at all.
            ("wayland_undecorated", ([], [])),
        ]
        for variant, expected in cases:
            with self.subTest(variant=variant):
                app = self.start_on_wayland(variant)
                self.assertEqual(self.header_bar(app), expected, app.stderr_text())
                app.stop()
                self.stop_weston()
                self.forget_window_state()

    def test_buttons_follow_resizability_changes(self):
        self.server.route("app.test", "/mine", body=TOGGLE_PAGE)
        app = self.start_on_wayland("basic")
        self.assertEqual(self.header_bar(app), (["quarn"], ["Minimize", "Maximize", "Close"]))
        for step, buttons in (("fixed", ["Minimize", "Close"]),
                              ("resizable", ["Minimize", "Maximize", "Close"])):
            with self.subTest(step=step):
                self.server.route("app.test", "/go-" + step, status=204)
                got = self.wait_for_tree(app, lambda t: split(t)[1] == buttons)
                self.assertEqual(split(got), (["quarn"], buttons))
                self.assertTrue(self.server.requests_for("app.test", "/done-" + step),
                                "the page's command did not come back")

    def test_no_header_bar_on_x11(self):
        app = self.start_app("basic")
        self.wait_for_window(app)
        self.assertEqual(self.header_bar(app), ([], []))


def split(tree):
    """(labels, push buttons) of the window outside the page."""
    return ([n for r, n in tree if r == "label"], [n for r, n in tree if r == "push button"])


# After load, waits for /go-fixed to answer, makes the window fixed in size,
# then waits for /go-resizable and makes it resizable again.
TOGGLE_PAGE = """<!doctype html><title>Mine</title><script>
const sleep = ms => new Promise(res => setTimeout(res, ms));
async function waitFor(path) {
  for (;;) {
    try { if ((await fetch(path)).status === 204) return; } catch (e) {}
    await sleep(200);
  }
}
window.addEventListener('load', async () => {
  const w = window.__ZORV_NATIVE__.window.getCurrentWindow();
  await waitFor('/go-fixed');
  await w.setResizable(false);
  await fetch('/done-fixed');
  await waitFor('/go-resizable');
  await w.setResizable(true);
  await fetch('/done-resizable');
});
</script>"""


if __name__ == "__main__":
    unittest.main()

