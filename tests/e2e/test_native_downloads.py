"""Downloads through the page command download_file: the program fetches the
file itself (with the page's cookies, user agent and a Referer of its own,
following redirects by hand), saves it in the download directory under a
free name, and leaves no file behind when the transfer fails or is cut off.

The program reaches the test origins through the loopback server: the web
views through the configured proxy, the download client through http_proxy
in its environment."""

import glob
import json
import os
import resource
import signal
import threading
import time
import unittest

from harness import E2ETestCase, PROXY_URL, Response
from harness.pages import call_function, reporting_page
from harness.procs import wait_until

SAVED = "Download successful, click to show in folder~"


# `download(params)` calls the command and gives {ok, value} or {ok, error}.
DOWNLOAD = call_function(error_type=False) + """
const download = params => call('download_file', {params});
"""


def downloads_page(body):
    """A page that runs body (statements of an async function that fill the
    object r, with download()) after it has loaded and reports r to
    /report-run; every toast the page shows is collected in r.toasts."""
    return reporting_page("run", body, title="downloads", script=DOWNLOAD, toasts=True)


class NativeDownloads(E2ETestCase):
    report_timeout = 40

    def setUp(self):
        super().setUp()
        self.downloads = os.path.join(self.session.home, "Downloads")

    def start(self, page, headers=None, preexec_fn=None):
        self.server.route("app.test", "/mine", body=page, headers=headers or {})
        self.server.route("app.test", "/report", status=204)
        app = self.start_app("basic", env={"http_proxy": PROXY_URL}, preexec_fn=preexec_fn)
        self.wait_for_window(app)
        return app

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
        app = self.start(downloads_page("""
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
        r = self.page_report(app, "app.test", "run")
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

    def test_strict_cookies_stay_on_their_own_site(self):
        # The user has been to bank.test, which keeps a Strict and a Lax
        # cookie; a download that the page of app.test starts, straight or
        # through a redirect from another site, must not carry the Strict
        # one there, as a browser's request from app.test would not. The
        # page's own Strict cookie goes to its own site.
        for host, path in (("app.test", "/files/a.pdf"), ("bank.test", "/files/b.pdf"), ("bank.test", "/files/c.pdf")):
            self.server.route(host, path, body=b"body", content_type="application/pdf")
        self.server.route("evil.test", "/r", status=302, headers={"Location": "http://bank.test/files/c.pdf"})
        # Chains that come home to the page's own site: the Strict cookie
        # goes only when no hop left the site.
        self.server.route("app.test", "/files/d.pdf", body=b"body", content_type="application/pdf")
        self.server.route("app.test", "/files/e.pdf", body=b"body", content_type="application/pdf")
        self.server.route("evil.test", "/home", status=302, headers={"Location": "http://app.test/files/d.pdf"})
        self.server.route("app.test", "/hop", status=307, headers={"Location": "/files/e.pdf"})
        self.server.route("bank.test", "/set", body="<script>location.href = 'http://app.test/mine?back=1'</script>",
                          headers={"Set-Cookie": ["bank_strict=s; Path=/; SameSite=Strict",
                                                  "bank_lax=l; Path=/; SameSite=Lax"]})
        page = downloads_page("""
    if (!location.search.includes('back')) { location.href = 'http://bank.test/set'; await sleep(60000); }
    const base = {language: 'en-US', user_agent: navigator.userAgent, page_url: location.href};
    r.own = await download({...base, url: 'http://app.test/files/a.pdf', filename: 'a.pdf'});
    r.other = await download({...base, url: 'http://bank.test/files/b.pdf', filename: 'b.pdf'});
    r.redirected = await download({...base, url: 'http://evil.test/r', filename: 'c.pdf'});
    r.came_home = await download({...base, url: 'http://evil.test/home', filename: 'd.pdf'});
    r.stayed = await download({...base, url: 'http://app.test/hop', filename: 'e.pdf'});
""")
        app = self.start(page, headers={"Set-Cookie": ["app_strict=a; Path=/; SameSite=Strict"]})
        r = self.page_report(app, "app.test", "run")
        self.assert_ok(r, ("own", "other", "redirected", "came_home", "stayed"), app)

        def cookies(host, path):
            return sorted(c.strip() for c in self.server.requests_for(host, path)[0].header("Cookie", "").split(";")
                          if c.strip())
        self.assertEqual(cookies("app.test", "/files/a.pdf"), ["app_strict=a"])
        self.assertEqual(cookies("bank.test", "/files/b.pdf"), ["bank_lax=l"])
        self.assertEqual(cookies("bank.test", "/files/c.pdf"), ["bank_lax=l"])
        # The request that other site made come back carries no Strict
        # cookie of the page's own site; a chain that never left it does.
        self.assertEqual(cookies("app.test", "/files/d.pdf"), [])
        self.assertEqual(cookies("app.test", "/hop"), ["app_strict=a"])
        self.assertEqual(cookies("app.test", "/files/e.pdf"), ["app_strict=a"])

    def test_hostile_names_are_cleaned_and_long_ones_shortened(self):
        # Control characters (C0, DEL, C1) and bidirectional controls become
        # '_', as the engine makes them on its own road; a name too long for
        # the file system (over 255 bytes) is cut to fit, its extension and
        # its UTF-8 sequences whole, also when a counter is added.
        cases = [
            ("a\nb.txt", "a_b.txt"),
            ("tab\there.txt", "tab_here.txt"),
            ("esc\x1b[31m.txt", "esc_[31m.txt"),
            ("\u202egpj.exe", "_gpj.exe"),
            ("c1\u0085x.txt", "c1_x.txt"),
            ("del\x7f.txt", "del_.txt"),
            ("nul\x00x.txt", "nul_x.txt"),
            ("iso\u2066x\u2069 lrm\u200e rlm\u200f alm\u061c lre\u202a.txt", "iso_x_ lrm_ rlm_ alm_ lre_.txt"),
            ("x" * 300 + ".txt", "x" * 251 + ".txt"),
            ("x" * 300 + ".txt", "x" * 249 + "-1.txt"),
            ("\u00e9" * 200 + ".pdf", "\u00e9" * 125 + ".pdf"),
        ]
        self.server.route("app.test", "/file.bin", body=b"named", content_type="application/octet-stream")
        app = self.start(downloads_page("""
    const names = %s;
    r.calls = [];
    for (const name of names)
      r.calls.push(await download({url: 'http://app.test/file.bin', filename: name, language: 'en-US',
                                   page_url: location.href}));
    // The engine's road: a blob saved under a long name of the page's.
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob(['blob bytes']));
    a.download = '\\u00e8'.repeat(140) + '.bin';
    document.body.appendChild(a);
    a.click();
""" % json.dumps([name for name, _ in cases])))
        r = self.page_report(app, "app.test", "run")
        self.assertNotIn("uncaught", r, r)
        self.assertEqual(r["calls"], [{"ok": True, "value": None}] * len(cases), app.stderr_text())
        engine_name = "\u00e8" * 125 + ".bin"
        try:
            wait_until(lambda: engine_name in self.saved(), 20)
        except TimeoutError:
            self.fail("the engine's download was not saved: %s; stderr:\n%s" % (self.saved(), app.stderr_text()))
        self.assertEqual(sorted(self.saved()), sorted([saved for _, saved in cases] + [engine_name]))
        for name in self.saved():
            self.assertLessEqual(len(name.encode()), 255, name)
        self.assertEqual(self.read("x" * 249 + "-1.txt"), b"named")
        self.assertEqual(self.read(engine_name), b"blob bytes")

    def test_redirects_are_followed_by_hand(self):
        def hop(prefix, last):
            # /<prefix>/<k>/f answers with a Location relative to itself,
            # which only resolves right against that hop's own address.
            def handler(req):
                k = int(req.path.split("/")[2])
                if k < last:
                    return Response(status=302, headers={"Location": "../%d/f" % (k + 1)})
                return Response(body=b"after %d redirects" % k, content_type="application/octet-stream")
            for k in range(last + 1):
                self.server.route("app.test", "/%s/%d/f" % (prefix, k), handler=handler)
        hop("ten", 10)
        hop("eleven", 11)
        self.server.route("app.test", "/away", status=302, headers={"Location": "http://other.test/there"})
        self.server.route("other.test", "/there", status=307, headers={"Location": "http://app.test/back.bin"})
        self.server.route("app.test", "/back.bin", body=b"came back")
        self.server.route("app.test", "/to-ftp", status=301, headers={"Location": "ftp://app.test/x.bin"})
        self.server.route("app.test", "/to-file", status=308, headers={"Location": "file:///etc/passwd"})
        self.server.route("app.test", "/to-bytes", status=303, headers={"Location": "/caf\xe9.bin"})
        self.server.route("app.test", "/to-nowhere", status=302, headers={"Location": "http://[::1/x"})
        self.server.route("app.test", "/no-location", status=302)
        app = self.start(downloads_page("""
    const base = {language: 'en-US', user_agent: navigator.userAgent, page_url: location.href};
    const get = (path, filename) => download({...base, url: 'http://app.test' + path, filename});
    r.ten = await get('/ten/0/f', 'ten.bin');
    r.eleven = await get('/eleven/0/f', 'eleven.bin');
    r.away = await get('/away', 'away.bin');
    r.ftp = await get('/to-ftp', 'ftp.bin');
    r.file = await get('/to-file', 'passwd');
    r.bytes = await get('/to-bytes', 'bytes.bin');
    r.nowhere = await get('/to-nowhere', 'nowhere.bin');
    r.no_location = await get('/no-location', 'nl.bin');
"""))
        r = self.page_report(app, "app.test", "run")
        self.assert_ok(r, ("ten", "away"), app)
        self.assertEqual(self.read("ten.bin"), b"after 10 redirects")
        self.assertEqual(self.read("away.bin"), b"came back")
        self.assertEqual(r["eleven"], {"ok": False, "error": "Download exceeded 10 redirects"})
        self.assertEqual(len(self.server.requests_for("app.test", "/eleven/10/f")), 1)
        self.assertEqual(self.server.requests_for("app.test", "/eleven/11/f"), [])
        for key in ("ftp", "file"):
            self.assertEqual(r[key], {"ok": False, "error": "Downloads require an HTTP(S) URL"}, key)
        self.assertEqual(r["bytes"], {"ok": False,
                                      "error": "Invalid download redirect: failed to convert header to a str"})
        self.assertFalse(r["nowhere"]["ok"])
        self.assertTrue(r["nowhere"]["error"].startswith("Invalid download redirect: "), r["nowhere"])
        self.assertEqual(r["no_location"], {"ok": False, "error": "Download failed with HTTP status 302 Found"})
        self.assertEqual(self.saved(), ["away.bin", "ten.bin"])

        # Each hop's Referer comes from the one before: the page's address
        # on its own origin, then only the origin, which stays so when the
        # chain comes home.
        self.assertEqual(self.server.requests_for("app.test", "/away")[0].header("Referer"), "http://app.test/mine")
        self.assertEqual(self.server.requests_for("other.test", "/there")[0].header("Referer"), "http://app.test/")
        self.assertEqual(self.server.requests_for("app.test", "/back.bin")[0].header("Referer"), "http://app.test/")
        self.assertEqual(self.server.requests_for("app.test", "/ten/10/f")[0].header("Referer"), "http://app.test/mine")
        self.assertEqual(r["toasts"].count("Download failed~"), 6, r["toasts"])

    def test_failed_and_cut_off_transfers_leave_no_file(self):
        body = b"0123456789" * 20000
        self.server.route("app.test", "/missing.pdf", status=404, body="gone")
        self.server.route("app.test", "/odd.pdf", status=499, body="odd")
        for cut in ("short", "mid-chunk", "chunk-boundary", "reset"):
            self.server.route("app.test", "/cut/%s.bin" % cut, Response(body=body, cut=cut,
                                                                      content_type="application/octet-stream"))
        self.server.route("app.test", "/whole.bin", Response(body=body, content_type="application/octet-stream"))
        self.server.route("app.test", "/empty", status=204)
        app = self.start(downloads_page("""
    const base = {language: 'en-US', user_agent: navigator.userAgent, page_url: location.href};
    const get = (url, filename) => download({...base, url, filename});
    r.missing = await get('http://app.test/missing.pdf', 'missing.pdf');
    r.odd = await get('http://app.test/odd.pdf', 'odd.pdf');
    for (const cut of ['short', 'mid-chunk', 'chunk-boundary', 'reset'])
      r[cut] = await get('http://app.test/cut/' + cut + '.bin', cut + '.bin');
    r.whole = await get('http://app.test/whole.bin', 'whole.bin');
    r.empty = await get('http://app.test/empty', 'empty.bin');
    r.relative = await get('/whole.bin', 'relative.bin');
    r.scheme = await get('file:///etc/passwd', 'passwd');
    r.unreachable = await get('http://127.0.0.1:9/x.bin', 'unreachable.bin');
    r.chinese = await download({url: 'http://app.test/missing.pdf', filename: 'x.pdf', language: 'zh-CN'});
"""))
        r = self.page_report(app, "app.test", "run")
        self.assert_ok(r, ("whole", "empty"), app)
        self.assertEqual(r["missing"], {"ok": False, "error": "Download failed with HTTP status 404 Not Found"})
        self.assertEqual(r["odd"], {"ok": False, "error": "Download failed with HTTP status 499 <unknown status code>"})
        for cut in ("short", "mid-chunk", "chunk-boundary", "reset"):
            self.assertFalse(r[cut]["ok"], cut)
            self.assertTrue(r[cut]["error"].startswith("Failed to get chunk: "), (cut, r[cut]))
        self.assertEqual(r["relative"], {"ok": False, "error": "Invalid URL: relative URL without a base"})
        self.assertEqual(r["scheme"], {"ok": False, "error": "Downloads require an HTTP(S) URL"})
        self.assertFalse(r["unreachable"]["ok"])
        self.assertEqual(self.saved(), ["empty.bin", "whole.bin"])
        self.assertEqual(self.read("whole.bin"), body)
        self.assertEqual(self.read("empty.bin"), b"")

        # A cut-off body shows no toast of its own; the refused address and
        # the relative one none at all beyond the start.
        toasts = r["toasts"]
        self.assertEqual(toasts.count("Start downloading~"), 11, toasts)
        self.assertEqual(toasts.count(SAVED), 2, toasts)
        self.assertEqual(toasts.count("Download failed~"), 4, toasts)  # 404, 499, file:, unreachable
        self.assertEqual(toasts.count("开始下载中~"), 1, toasts)
        self.assertEqual(toasts.count("下载失败~"), 1, toasts)

    def test_same_name_at_once_while_page_commands_stay_quick(self):
        gate_arrivals = []
        release = threading.Event()
        count = [0]
        lock = threading.Lock()

        def held(req):
            with lock:
                count[0] += 1
                n = count[0]
            gate_arrivals.append(n)
            release.wait(30)
            return Response(body=b"copy %d" % n, content_type="application/pdf")
        self.server.route("app.test", "/slow/same.pdf", handler=held)
        self.server.route("app.test", "/quick.txt", body=b"quick")
        app = self.start(downloads_page("""
    const base = {language: 'en-US', user_agent: navigator.userAgent, page_url: location.href};
    const get = (url, filename) => download({...base, url, filename});
    const both = Promise.all([get('http://app.test/slow/same.pdf', 'same.pdf'),
                              get('http://app.test/slow/same.pdf', 'same.pdf')]);
    await sleep(500);
    // Another download finishes while both wait for their server.
    r.quick = await get('http://app.test/quick.txt', 'quick.txt');
    r.rounds = [];
    for (let i = 0; i < 10; i++) {
      const t0 = performance.now();
      await window.__ZORV_NATIVE__.core.invoke('set_title_bar_color', {red: 1, green: 2, blue: 3});
      r.rounds.push(performance.now() - t0);
    }
    (new Image()).src = '/report?release';
    r.both = await both;
"""))
        self.server.wait_for_request("app.test", "/report", timeout=30)
        wait_until(lambda: len(gate_arrivals) == 2, 10)
        release.set()
        r = self.page_report(app, "app.test", "run")
        self.assert_ok(r, ("quick",), app)
        self.assertEqual(r["both"], [{"ok": True, "value": None}] * 2, app.stderr_text())
        self.assertEqual(self.saved(), ["quick.txt", "same-1.pdf", "same.pdf"])
        self.assertEqual(sorted([self.read("same.pdf"), self.read("same-1.pdf")]), [b"copy 1", b"copy 2"])
        self.assertLess(max(r["rounds"]), 250, r["rounds"])

    def test_a_write_failure_removes_the_partial_file(self):
        limit = 2 << 20

        def limited():
            # Writes past the limit fail with EFBIG instead of a signal.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
        piece = b"y" * 65536
        self.server.route("app.test", "/big.iso", Response(stream=lambda: iter([piece] * 128),
                                                           stream_length=len(piece) * 128,
                                                           content_type="application/octet-stream"))
        app = self.start(downloads_page("""
    r.big = await download({url: 'http://app.test/big.iso', filename: 'big.iso', language: 'en-US',
                            page_url: location.href});
"""), preexec_fn=limited)
        r = self.page_report(app, "app.test", "run")
        self.assertFalse(r["big"]["ok"], r)
        self.assertTrue(r["big"]["error"].startswith("Failed to write chunk: File too large"), r["big"])
        self.assertEqual(self.saved(), [])
        self.assertIn("Cannot save to the download directory~", r["toasts"])
        self.assertNotIn("Download failed~", r["toasts"])
        self.assertTrue(app.running())

    def test_a_download_cut_off_by_the_programs_end_leaves_no_file(self):
        self.server.route("app.test", "/endless.bin", Response(body=b"z" * 300000, hold_open=True,
                                                               content_type="application/octet-stream"))
        app = self.start(downloads_page("""
    download({url: 'http://app.test/endless.bin', filename: 'endless.bin', page_url: location.href});
"""))
        path = os.path.join(self.downloads, "endless.bin")
        try:
            wait_until(lambda: os.path.exists(path) and os.path.getsize(path) >= 300000, 20)
        except TimeoutError:
            self.fail("the download never started; stderr:\n" + app.stderr_text())
        self.assertEqual(app.terminate(), 0)
        self.assertEqual(self.saved(), [])

    def test_an_engine_download_keeps_its_name_from_the_command(self):
        # The engine's download has its name while its body is still on the
        # way; a download of the same name through the command meanwhile
        # gets the next one.
        release = threading.Event()
        first = b"e" * 8192

        def engine_body():
            yield first
            release.wait(20)
            yield first
        self.server.route("app.test", "/attachment", Response(
            stream=engine_body, stream_length=2 * len(first), content_type="application/octet-stream",
            headers={"Content-Disposition": 'attachment; filename="cross.bin"'}))
        self.server.route("app.test", "/direct/cross.bin", body=b"through the command",
                          content_type="application/octet-stream")
        go = self.server.hold("app.test", "/go", status=204)
        app = self.start(downloads_page("""
    const frame = document.createElement('iframe');
    frame.src = '/attachment';
    document.body.appendChild(frame);
    await fetch('/go');
    r.command = await download({url: 'http://app.test/direct/cross.bin', filename: 'cross.bin',
                                page_url: location.href});
"""))
        try:
            wait_until(lambda: "cross.bin" in self.saved(), 20)
        except TimeoutError:
            self.fail("the engine never named its download: %s; stderr:\n%s" % (self.saved(), app.stderr_text()))
        go.release()
        r = self.page_report(app, "app.test", "run")
        self.assert_ok(r, ("command",), app)
        release.set()
        try:
            wait_until(lambda: self.saved() == ["cross-1.bin", "cross.bin"] and self.read("cross.bin") == first * 2, 20)
        except TimeoutError:
            self.fail("saved %s; stderr:\n%s" % (self.saved(), app.stderr_text()))
        self.assertEqual(self.read("cross-1.bin"), b"through the command")

    def test_stalled_servers_hold_up_no_other_download(self):
        # 70 downloads from a server that takes the request and never
        # answers; a small download from another server meanwhile is saved
        # at once. Then the stalled server answers and all 70 are saved.
        stalled = self.server.hold("stall.test", "/never.bin", body=b"late", content_type="application/octet-stream")
        self.server.route("app.test", "/quick.txt", body=b"quick")
        self.server.route("app.test", "/asked", handler=lambda req: Response(
            body=str(len(self.server.requests_for("stall.test", "/never.bin"))).encode(), content_type="text/plain"))
        app = self.start(downloads_page("""
    const base = {language: 'en-US', page_url: location.href};
    // A call refused for too many downloads in a short time asks again.
    const patient = async params => {
      for (;;) {
        const res = await download(params);
        if (res.ok || !/in a short time/.test(res.error)) return res;
        await sleep(200);
      }
    };
    for (let i = 0; i < 70; i++) patient({...base, url: 'http://stall.test/never.bin', filename: 'never.bin'});
    const waited = performance.now();
    do {
      await sleep(100);
      r.asked = Number(await (await fetch('/asked')).text());
    } while (r.asked < 70 && performance.now() - waited < 20000);
    const t0 = performance.now();
    r.quick = await Promise.race([patient({...base, url: 'http://app.test/quick.txt', filename: 'quick.txt'}),
                                  sleep(15000).then(() => 'still waiting')]);
    r.quick_ms = performance.now() - t0;
"""))
        r = self.page_report(app, "app.test", "run")
        self.assertEqual(r["asked"], 70, "the stalled server was not asked 70 times: %s" % r)
        self.assertEqual(r["quick"], {"ok": True, "value": None}, "%s\nstderr:\n%s" % (r, app.stderr_text()))
        self.assertLess(r["quick_ms"], 5000, r)
        self.assertEqual(self.read("quick.txt"), b"quick")
        stalled.release()
        try:
            wait_until(lambda: len(self.saved()) == 71, 30)
        except TimeoutError:
            self.fail("saved %d files; stderr:\n%s" % (len(self.saved()), app.stderr_text()[-3000:]))
        self.assertEqual(self.read("never-69.bin"), b"late")

    def test_downloads_beyond_the_windows_allowance_are_refused(self):
        # 64 at once, then two a second; the 65th call made at once is
        # refused, with one line however many follow it.
        gate = self.server.hold("app.test", "/held.bin", body=b"held")
        app = self.start(downloads_page("""
    const calls = [];
    for (let i = 0; i < 64 + 20; i++)
      calls.push(download({url: 'http://app.test/held.bin', filename: 'held.bin', page_url: location.href}));
    r.refused = (await Promise.all(calls.slice(64))).map(x => x.error);
    // The allowance refills: one more a little later.
    await sleep(700);
    calls.push(download({url: 'http://app.test/held.bin', filename: 'held.bin', page_url: location.href}));
    r.toasts_before = toasts.length;
"""))
        r = self.page_report(app, "app.test", "run")
        self.assertEqual(r["refused"], ["Too many downloads in a short time"] * 20, r)
        wait_until(lambda: len(self.server.requests_for("app.test", "/held.bin")) == 65, 20)
        lines = [line for line in app.stderr_text().splitlines() if "Refused downloads" in line]
        self.assertEqual(lines, ["[Zorv] Refused downloads of window zorv: more than 64 at once or 2 a second"])
        # A refused call shows no toast: only the admitted ones started.
        self.assertEqual(r["toasts"].count("Start downloading~"), 65, r["toasts"])
        gate.release()
        try:
            wait_until(lambda: len(self.saved()) == 65, 30)
        except TimeoutError:
            self.fail("saved %d files; stderr:\n%s" % (len(self.saved()), app.stderr_text()[-3000:]))


ROUTER_PARTS = glob.glob(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "scripts",
                                      "event", "450-*.js"))


@unittest.skipUnless(ROUTER_PARTS, "the main page script routes no link clicks yet")
class LinkClickDownloads(E2ETestCase):

    def test_a_click_on_a_link_to_a_pdf_saves_it_through_the_command(self):
        self.server.route("app.test", "/mine", body="""<!doctype html><title>files</title>
<a id="file" href="/files/report.pdf"
   style="display:block;position:fixed;left:0;top:0;width:100%;height:100%;font-size:40px">the report</a>
<script>
const toasts = [];
new MutationObserver(list => {
  for (const m of list) for (const n of m.addedNodes)
    if (n.nodeType === 1 && n.tagName === 'DIV' && n.textContent.endsWith('~')) {
      toasts.push(n.textContent);
      if (n.textContent.startsWith('Download successful'))
        (new Image()).src = '/report-click?x=' + encodeURIComponent(JSON.stringify({toasts, href: location.href}));
    }
}).observe(document.documentElement, {childList: true, subtree: true});
// Runs after the main page script's own DOMContentLoaded section, which was
// added before any script of the page.
document.addEventListener('DOMContentLoaded', () => { (new Image()).src = '/ready'; });
</script>""", headers={"Set-Cookie": "sid=s3cret; Path=/; HttpOnly"})
        self.server.route("app.test", "/files/report.pdf", body=b"%PDF-1.4 clicked", content_type="application/pdf")
        self.server.route("app.test", "/ready", status=204)
        app = self.start_app("basic", env={"http_proxy": PROXY_URL})
        win = self.wait_for_window(app)
        self.server.wait_for_request("app.test", "/ready", timeout=10)
        x, y = win.position()
        self.session.run(["xdotool", "mousemove", "--sync", str(x + 300), str(y + 200), "click", "1"])
        # The page reports once the download's revealable toast shows.
        r = self.page_report(app, "app.test", "click")
        # The command's road: its starting toast, then the revealable one;
        # the page stayed where it was.
        self.assertEqual(r["toasts"][0], "Start downloading~", r)
        self.assertEqual(r["href"], "http://app.test/mine")
        with open(os.path.join(self.session.home, "Downloads", "report.pdf"), "rb") as f:
            self.assertEqual(f.read(), b"%PDF-1.4 clicked")
        fetched = self.server.requests_for("app.test", "/files/report.pdf")
        self.assertEqual(len(fetched), 1, fetched)
        self.assertEqual(fetched[0].header("Cookie"), "sid=s3cret")
        self.assertEqual(fetched[0].header("Referer"), "http://app.test/mine")
