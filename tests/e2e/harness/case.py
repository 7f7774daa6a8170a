"""The usual fixture of an end-to-end test: one private session, the
loopback server and a watcher of shown windows per test method.

    class MyTest(E2ETestCase):
        def test_something(self):
            self.server.route("app.test", "/mine", body="<p>hi</p>")
            app = self.start_app("basic")          # configs/basic.json
            win = self.wait_for_window(app)
            ...

Pages built with harness.pages report objects that page_report waits for;
pages with its STATE_LOOP send snapshots that page_states and
wait_page_state read.

Programs started with start_app are stopped after the test. When a test
fails, a screenshot and the logs (program output, Xvfb, openbox, bus) are
copied to $ZORV_BUILD_DIR/e2e-artifacts/<test id>/.
"""

import os
import shutil
import unittest
import urllib.parse

from .app import App
from .pages import REPORT_PREFIX, STATE_PATH, answer_probes, report_json
from .procs import wait_until
from .server import TestServer
from .session import Session
from .x11 import ClientListWatcher, RootMessageWatcher, wait_for_window


class E2ETestCase(unittest.TestCase):
    # Extra session environment for every test of the class (None removes).
    session_env = {}
    # Seconds page_report waits when it is not told.
    report_timeout = 20

    def setUp(self):
        self.session = Session(env=self.session_env)
        self.addCleanup(self.session.stop)
        self.session.start()
        self.addCleanup(self._keep_artifacts_on_failure)
        self.server = TestServer()
        self.addCleanup(self.server.stop)
        self.server.start()
        answer_probes(self.server)
        self.windows = ClientListWatcher(self.session)
        self.addCleanup(self.windows.stop)
        self.windows.start()

    def tearDown(self):
        if self._failed():
            self.session.screenshot(os.path.join(self.session.logs_dir, "screen.png"))

    def start_app(self, variant, env=None, **kw):
        """Starts the program built from configs/<variant>.json; stopped after the test."""
        app = App(self.session, variant, env=env, **kw)
        self.addCleanup(app.stop)
        return app.start()

    def wait_for_window(self, app, timeout=15):
        """The first window the program shows; fails when it ends or none appears."""
        return wait_for_window(self.session, app.pid, timeout, app=app)

    def watch_root_messages(self):
        """A RootMessageWatcher (requests to the window manager, such as a
        window's activation) started now; stopped after the test."""
        watcher = RootMessageWatcher(self.session).start()
        self.addCleanup(watcher.stop)
        return watcher

    # -- what pages tell ------------------------------------------------------

    def page_report(self, app, host, name, timeout=None, *, after=None, server=None):
        """The object a page reported to /report-<name> of host, decoded: the
        first such report (made after the monotonic time `after`), waited for
        up to timeout seconds (report_timeout when None). When none comes the
        test fails with the program's status and stderr. server: another
        TestServer than self.server."""
        server = server or self.server
        try:
            req = server.wait_for_request(host, REPORT_PREFIX + name,
                                          self.report_timeout if timeout is None else timeout, after=after)
        except TimeoutError as e:
            self.fail("no report %s from %s (%s); program %s; stderr:\n%s"
                      % (name, host, e, app.status_text(), app.stderr_text()))
        return report_json(req)

    def page_states(self, host="app.test"):
        """Every snapshot pages of host sent to /state, oldest first."""
        stamped = []
        for req in self.server.requests_for(host, STATE_PATH):
            stamped.append((float(urllib.parse.parse_qs(req.query)["t"][0]), report_json(req)))
        return [s for _, s in sorted(stamped, key=lambda p: p[0])]

    def latest_page_state(self, host="app.test"):
        states = self.page_states(host)
        return states[-1] if states else None

    def wait_page_state(self, app, what, predicate, timeout=10, host="app.test", history=None):
        """Waits until the latest snapshot satisfies predicate and gives it.
        Else the test fails, naming `what`, with the latest snapshot (and
        history(all snapshots), when given), the program's status and stderr."""
        def met():
            s = self.latest_page_state(host)
            return s if s and predicate(s) else None
        try:
            return wait_until(met, timeout, interval=0.05)
        except TimeoutError:
            seen = "; seen: %s" % (history(self.page_states(host)),) if history else ""
            self.fail("%s: not seen within %s s; latest state %s%s; program %s; stderr:\n%s"
                      % (what, timeout, self.latest_page_state(host), seen, app.status_text(), app.stderr_text()))

    # -- failure artifacts ---------------------------------------------------

    def _failed(self):
        # The outcome's own flag is reset inside tearDown and cleanups; the
        # result's lists tell whether this test (or one of its subtests) failed.
        result = getattr(getattr(self, "_outcome", None), "result", None)
        if result is None:
            return False
        for test, _ in list(getattr(result, "failures", [])) + list(getattr(result, "errors", [])):
            if getattr(test, "test_case", test) is self:
                return True
        return False

    def _keep_artifacts_on_failure(self):
        if not self._failed():
            return
        base = os.environ.get("ZORV_BUILD_DIR")
        if not base:
            return
        dest = os.path.join(base, "e2e-artifacts", self.id())
        shutil.rmtree(dest, ignore_errors=True)
        shutil.copytree(self.session.logs_dir, dest, dirs_exist_ok=True)
        with open(os.path.join(dest, "requests.txt"), "w") as f:
            f.write(self.server.describe() + "\n")
        print("\n[e2e] logs of the failed test: %s" % dest)
