"""Downloads through the page command download_file: the program fetches the
file itself (with the page's cookies, user agent and a Referer of its own,
following redirects by hand), saves it in the download directory under a
free name, and leaves no file behind when the transfer fails or is cut off.

The program reaches the test origins through the loopback server: the web
views through the configured proxy, the download client through http_proxy
in its environment."""

import json
import os
import resource
import signal
import threading
import time
import urllib.parse

from harness import E2ETestCase, PROXY_URL, Response
from harness.procs import wait_until

SAVED = "Download successful, click to show in folder~"


def reporting_page(name, body):
    """A page that runs body (statements of an async function that fill the
    object r) after it has loaded and reports r to /report-<name>.
    `download(params)` calls the command and gives {ok, value} or {ok,
    error}; every toast the page shows is collected in r.toasts."""
    return """<!doctype html><title>downloads</title>
<script>
const toasts = [];
new MutationObserver(list => {
  for (const m of list) for (const n of m.addedNodes)
    if (n.nodeType === 1 && n.tagName === 'DIV' && n.textContent.endsWith('~')) toasts.push(n.textContent);
}).observe(document.documentElement, {childList: true, subtree: true});
async function download(params) {
  try {
    const v = await window.__ZORV_NATIVE__.core.invoke('download_file', {params});
    return {ok: true, value: v === undefined ? null : v};
  } catch (e) {
    return {ok: false, error: String(e)};
  }
}
async function zorvTestRun() {
  const r = {};
  const sleep = ms => new Promise(res => setTimeout(res, ms));
  try {
%s
  } catch (e) { r.uncaught = String(e); }
  await sleep(300);
  r.toasts = toasts;
  (new Image()).src = '/report-%s?x=' + encodeURIComponent(JSON.stringify(r));
}
window.addEventListener('load', () => setTimeout(zorvTestRun, 300));
</script>""" % (body, name)


class NativeDownloads(E2ETestCase):

    def setUp(self):
        super().setUp()
        self.downloads = os.path.join(self.session.home, "Downloads")

    def start(self, page, headers=None, preexec_fn=None):
        self.server.route("app.test", "/mine", body=page, headers=headers or {})
        self.server.route("app.test", "/report", status=204)
        app = self.start_app("basic", env={"http_proxy": PROXY_URL}, preexec_fn=preexec_fn)
        self.wait_for_window(app)
        return app

    def report(self, app, name="run", timeout=40):
        self.server.route("app.test", "/report-" + name, status=204)
        try:
            req = self.server.wait_for_request("app.test", "/report-" + name, timeout=timeout)
        except Exception as e:
            self.fail("no report %s (%s); program %s; stderr:\n%s"
                      % (name, e, app.status_text(), app.stderr_text()))
        return json.loads(urllib.parse.parse_qs(req.query)["x"][0])

    def saved(self):
        try:
            return sorted(os.listdir(self.downloads))
        except FileNotFoundError:
            return []

    def read(self, name):
        with open(os.path.join(self.downloads, name), "rb") as f:
            return f.read()

    def assert_ok(self, r, keys, app):
        self.assertNotIn("uncaught", r, r)
        for key in keys:
            self.assertEqual(r[key], {"ok": True, "value": None},
                             "%s: %s\nstderr:\n%s" % (key, r, app.stderr_text()))

    def test_cookies_user_agent_referer_and_free_names(self):
        for path in ("/files/report.pdf", "/other/notes.txt"):
            self.server.route("app.test", path, body=b"body of " + path.encode(), content_type="application/pdf")
        self.server.route("other.test", "/cdn/pic.zip", body=b"zip bytes", content_type="application/zip")
        app = self.start(reporting_page("run", """
    history.replaceState(null, '', '/mine?q=1#frag');
    r.ua = navigator.userAgent;
    const base = {language: 'en-US', user_agent: navigator.userAgent, page_url: location.href};
    r.first = await download({...base, url: 'http://app.test/files/report.pdf', filename: 'report.pdf'});
    r.second = await download({...base, url: 'http://app.test/files/report.pdf', filename: 'sub/dir/report.pdf'});
    r.path_limited = await download({...base, url: 'http://app.test/other/notes.txt', filename: ' notes.txt '});
    r.cross = await download({...base, url: 'http://other.test/cdn/pic.zip', filename: ''});
    r.foreign = await download({...base, url: 'http://app.test/files/report.pdf', filename: 'foreign.pdf',
                                page_url: 'http://bank.test/account'});
    r.bad_agent = await download({...base, url: 'http://app.test/other/notes.txt', filename: 'agent.txt',
                                  user_agent: 'Agent\\r\\nX-Injected: 1'});
"""), headers={"Set-Cookie": ["plain=1; Path=/", "secret=2; Path=/; HttpOnly", "scoped=3; Path=/files"]})
        r = self.report(app)
        self.assert_ok(r, ("first", "second", "path_limited", "cross", "foreign", "bad_agent"), app)

        self.assertEqual(self.saved(),
                         ["agent.txt", "download", "foreign.pdf", "notes.txt", "report-1.pdf", "report.pdf"])
        self.assertEqual(self.read("report.pdf"), b"body of /files/report.pdf")
        self.assertEqual(self.read("report-1.pdf"), b"body of /files/report.pdf")
        self.assertEqual(self.read("download"), b"zip bytes")

        reports = self.server.requests_for("app.test", "/files/report.pdf")
        self.assertEqual(len(reports), 3)
        first = reports[0]
        cookies = sorted(c.strip() for c in first.header("Cookie", "").split(";"))
        self.assertEqual(cookies, ["plain=1", "scoped=3", "secret=2"])
        self.assertEqual(first.header("User-Agent"), r["ua"])
        # The page's own address without its fragment.
        self.assertEqual(first.header("Referer"), "http://app.test/mine?q=1")
        # A page address of another origin than the window's gives none.
        self.assertIsNone(reports[2].header("Referer"))

        notes = self.server.requests_for("app.test", "/other/notes.txt")
        # The cookie limited to /files stays home.
        self.assertEqual(sorted(c.strip() for c in notes[0].header("Cookie", "").split(";")), ["plain=1", "secret=2"])
        # A user agent with a line break is left out; the download goes on.
        self.assertIsNone(notes[1].header("User-Agent"))
        self.assertIsNone(notes[1].header("X-Injected"))

        cross = self.server.requests_for("other.test", "/cdn/pic.zip")[0]
        self.assertEqual(cross.header("Referer"), "http://app.test/")
        self.assertIsNone(cross.header("Cookie"))

        self.assertEqual(r["toasts"].count("Start downloading~"), 6, r["toasts"])
        self.assertEqual(r["toasts"].count(SAVED), 6, r["toasts"])
        self.assertTrue(app.running())
