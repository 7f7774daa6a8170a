"""The usual fixture of an end-to-end test: one private session, the
loopback server and a watcher of shown windows per test method.

    class MyTest(E2ETestCase):
        def test_something(self):
            self.server.route("app.test", "/mine", body="<p>hi</p>")
            app = self.start_app("basic")          # configs/basic.json
            win = self.wait_for_window(app)
            ...

Programs started with start_app are stopped after the test. When a test
fails, a screenshot and the logs (program output, Xvfb, openbox, bus) are
copied to $ZORV_BUILD_DIR/e2e-artifacts/<test id>/.
"""

import os
import shutil
import unittest

from .app import App
from .server import TestServer
from .session import Session
from .x11 import ClientListWatcher, RootMessageWatcher, wait_for_window


class E2ETestCase(unittest.TestCase):
    # Extra session environment for every test of the class (None removes).
    session_env = {}

    def setUp(self):
        self.session = Session(env=self.session_env)
        self.addCleanup(self.session.stop)
        self.session.start()
        self.addCleanup(self._keep_artifacts_on_failure)
        self.server = TestServer()
        self.addCleanup(self.server.stop)
        self.server.start()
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
