"""What a page stores stays stored across an exit: local storage and cookies
written just before the program ends are there at the next start."""

from harness import E2ETestCase, Response
from harness.pages import reporting_page

# Writes, then reports; with quit, asks the program to quit right after.
WRITE = """<!doctype html><title>write</title><script>
window.addEventListener('load', () => setTimeout(() => {
  localStorage.setItem('kept', 'v-%(token)s');
  document.cookie = 'session=s-%(token)s; max-age=86400; path=/';
  (new Image()).src = '/written';
  if (%(quit)s) window.__ZORV_NATIVE__.core.invoke('quit_app', {});
}, 300));
</script>"""

READ = reporting_page("read", """
    r.kept = localStorage.getItem('kept');
    r.cookie = document.cookie;
""", title="read")


class StoredByPages(E2ETestCase):

    def setUp(self):
        super().setUp()
        self.server.route("app.test", "/written", handler=lambda req: Response(status=204))

    def _write_then_end(self, token, quit_from_page):
        self.server.route("app.test", "/mine",
                          body=WRITE % {"token": token, "quit": "true" if quit_from_page else "false"})
        app = self.start_app("basic")
        self.wait_for_window(app)
        self.server.wait_for_request("app.test", "/written", timeout=20)
        if quit_from_page:
            app.wait(15)
        else:
            app.terminate()
        self.assertEqual(app.returncode, 0, app.stderr_text())

    def _read_back(self):
        self.server.route("app.test", "/mine", body=READ)
        app = self.start_app("basic")
        self.wait_for_window(app)
        return self.page_report(app, "app.test", "read")

    def test_written_just_before_sigterm(self):
        self._write_then_end("term", quit_from_page=False)
        r = self._read_back()
        self.assertEqual(r["kept"], "v-term")
        self.assertIn("session=s-term", r["cookie"])

    def test_written_just_before_quit_app(self):
        self._write_then_end("quit", quit_from_page=True)
        r = self._read_back()
        self.assertEqual(r["kept"], "v-quit")
        self.assertIn("session=s-quit", r["cookie"])
