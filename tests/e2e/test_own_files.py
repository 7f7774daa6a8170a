"""The program's own files in the user's directories (the window state and the
last address) are handled safely whatever is found at their place: a symbolic
link is replaced, not written through; a FIFO or a link to an endless device
neither blocks the start nor fills memory; an address too long to keep is
neither saved nor restored; temporary files that a killed save left behind
are removed at the next start."""

import os
import stat
import time

from harness import E2ETestCase, Response, describe_status
from harness.procs import wait_until

APP_ID = "com.zorv.a7442af"
PAGE = "<!doctype html><title>Mine</title><p>the service's page</p>"
# How long a start with a broken state file may take to show its window.
WINDOW_WITHIN = 10
AN_HOUR_AGO = time.time() - 3600


class _Base(E2ETestCase):

    def setUp(self):
        super().setUp()
        self.server.route("app.test", "/mine", body=PAGE)
        os.makedirs(self.config_dir, exist_ok=True)
        os.makedirs(self.data_dir, exist_ok=True)

    @property
    def config_dir(self):
        return os.path.join(self.session.config_home, APP_ID)

    @property
    def data_dir(self):
        return os.path.join(self.session.data_home, APP_ID)

    @property
    def state_path(self):
        return os.path.join(self.config_dir, ".window-state.json")

    @property
    def last_url_path(self):
        return os.path.join(self.data_dir, "last-url.txt")

    def quit(self, app):
        status = app.terminate(timeout=10)
        self.assertEqual(status, 0, "ended with %s; stderr:\n%s"
                         % (describe_status(status), app.stderr_text()))

    def first_request_after(self, before):
        wait_until(lambda: len(self.server.requests) > before, 10)
        first = self.server.requests[before]
        return first.host, first.path

    def assert_regular_file_holding(self, path, data):
        st = os.lstat(path)
        self.assertTrue(stat.S_ISREG(st.st_mode), "%s is not a regular file" % path)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), data)


class LastAddressFile(_Base):

    def test_a_link_at_the_file_is_replaced_and_its_target_kept(self):
        target = os.path.join(self.session.home, "notes.txt")
        with open(target, "w") as f:
            f.write("the user's own notes")
        os.symlink(target, self.last_url_path)

        app = self.start_app("basic")
        self.wait_for_window(app)
        self.server.wait_for_request("app.test", "/mine", timeout=10)
        self.quit(app)

        with open(target) as f:
            self.assertEqual(f.read(), "the user's own notes", "the link's target was overwritten")
        self.assert_regular_file_holding(self.last_url_path, b"http://app.test/mine")

    def test_a_3mb_saved_address_is_not_restored(self):
        with open(self.last_url_path, "w") as f:
            f.write("http://app.test/long?" + "x" * 3000000)
        self.server.route("app.test", "/long", body=PAGE)
        before = len(self.server.requests)
        app = self.start_app("basic")
        self.wait_for_window(app)
        self.assertEqual(self.first_request_after(before), ("app.test", "/mine"), self.server.describe())
        # A check that nothing happens: the window shows once the first page
        # has loaded, and a late load of the long address would follow at once.
        time.sleep(0.5)
        self.assertEqual(self.server.requests_for("app.test", "/long"), [], self.server.describe())
        self.assertIn("[Zorv] Could not read the last URL:", app.stderr_text())
        self.assertTrue(app.running())

    def test_a_3mb_address_is_not_saved(self):
        # The long address is only a fragment: the page stays where it is and
        # the server never sees it.
        self.server.route("app.test", "/mine", body="""<!doctype html><title>Mine</title><script>
window.addEventListener('load', () => setTimeout(async () => {
  location.hash = 'x'.repeat(3000000);
  // The messages of a web process reach the program in order: once this
  // page call is answered, the program knows the new address.
  try { await window.__ZORV_NATIVE__.window.getCurrentWindow().theme(); } catch (e) {}
  (new Image()).src = '/long-set?' + location.href.length;
}, 300));
</script>""")
        self.server.route("app.test", "/long-set", handler=lambda req: Response(status=204))
        with open(self.last_url_path, "w") as f:
            f.write("http://app.test/mine")
        app = self.start_app("basic")
        self.wait_for_window(app)
        req = self.server.wait_for_request("app.test", "/long-set", timeout=10)
        self.assertGreater(int(req.query), 3000000)
        self.quit(app)
        # The address saved before stays: the long one was not written.
        self.assert_regular_file_holding(self.last_url_path, b"http://app.test/mine")


class WindowStateFile(_Base):

    def test_a_fifo_or_a_link_to_an_endless_device_still_gives_a_window(self):
        cases = [
            ("FIFO", lambda p: os.mkfifo(p, 0o600)),
            ("link to /dev/zero", lambda p: os.symlink("/dev/zero", p)),
        ]
        for name, make in cases:
            with self.subTest(name):
                if os.path.lexists(self.state_path):
                    os.remove(self.state_path)
                make(self.state_path)
                app = self.start_app("basic", log_name="app-" + name.split()[0].lower())
                win = self.wait_for_window(app, timeout=WINDOW_WITHIN)
                self.assertEqual(win.inner_size(), (1200, 780))
                self.assertIn("[Zorv] Ignoring the saved window state:", app.stderr_text())
                self.quit(app)
                # The exit's save put a regular file in its place.
                st = os.lstat(self.state_path)
                self.assertTrue(stat.S_ISREG(st.st_mode), name)
                with open(self.state_path) as f:
                    self.assertIn('"zorv"', f.read())


class LeftoverTemporaryFiles(_Base):

    def test_our_leftovers_are_removed_at_start_and_nothing_else(self):
        ours = [
            os.path.join(self.config_dir, ".window-state.json.tmp-Ab12Cd"),
            os.path.join(self.config_dir, ".window-state.json.tmp-zz99YY"),
            os.path.join(self.data_dir, "last-url.txt.tmp-Qw12Er"),
        ]
        outside = os.path.join(self.session.home, "outside.txt")
        others = [
            os.path.join(self.config_dir, "notes.txt.tmp-Ab12Cd"),          # another file's
            os.path.join(self.config_dir, ".window-state.json.tmp-short"),  # not our pattern
            os.path.join(self.data_dir, "last-url.txt.tmp-Qw12Er.bak"),
            os.path.join(self.data_dir, ".window-state.json.tmp-Ab12Cd"),   # not in its directory
            outside,
        ]
        for path in ours + others:
            with open(path, "w") as f:
                f.write("left over")
            os.utime(path, (AN_HOUR_AGO, AN_HOUR_AGO))
        link = os.path.join(self.data_dir, "last-url.txt.tmp-Ln12Kk")
        os.symlink(outside, link)
        os.utime(link, (AN_HOUR_AGO, AN_HOUR_AGO), follow_symlinks=False)

        app = self.start_app("basic")
        self.wait_for_window(app)
        self.server.wait_for_request("app.test", "/mine", timeout=10)
        for path in ours:
            self.assertFalse(os.path.lexists(path), "%s is still there" % path)
        for path in others + [link]:
            self.assertTrue(os.path.lexists(path), "%s was removed" % path)
        with open(outside) as f:
            self.assertEqual(f.read(), "left over")


if __name__ == "__main__":
    import unittest
    unittest.main()
