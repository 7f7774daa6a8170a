"""The page bridge follows the document the top frame shows, whatever
happens to window objects.

- A popup of the service's own site that a page opens with an address
  starts with an initial about:blank document whose window object the
  engine keeps for the page that follows: that page calls its commands from
  its first script on.
- A page that Back restores from the back/forward cache calls its commands
  again, and the page that went into the cache in its place runs none while
  it is hidden, not even through a send function it handed to another
  window.
- A call still running when its page goes into the cache settles when Back
  brings the page back: with its answer, or, beyond what is kept for a
  hidden page, with a clear error; what it started (a download) finishes
  while the page is hidden.
"""

import os

from harness import E2ETestCase, PROXY_URL
from harness.pages import CALL_FUNCTION, COLLECT_TOASTS, REPORT_FUNCTION

REFUSED = "Command set_zoom not allowed by ACL"

# Calls a granted command at script start, at DOMContentLoaded, at load, and
# 1 s and 3 s after the load, then reports every answer.
POPUP_PAGE = """<!doctype html><title>popup</title><script>""" + REPORT_FUNCTION + CALL_FUNCTION + """
const calls = {};
const pending = [];
function at(name) { pending.push(call('set_zoom', {percent: 100}).then(v => { calls[name] = v; })); }
at('start');
document.addEventListener('DOMContentLoaded', () => at('ready'));
window.addEventListener('load', () => {
  at('load');
  setTimeout(() => at('later'), 1000);
  setTimeout(async () => {
    at('last');
    await Promise.all(pending);
    report('popup', {calls: calls, opener: !!window.opener, popup: !!(window.zorvConfig && window.zorvConfig.page_popup)});
  }, 3000);
});
</script>"""

OPENER = """<!doctype html><title>opener</title><script>
window.addEventListener('load', () => { window.open(%s, 'p', 'width=500,height=400'); });
</script>"""


class SameSitePopup(E2ETestCase):

    def test_popup_of_the_site_opened_with_its_address_calls_from_its_first_script(self):
        self.server.route("app.test", "/mine", body=OPENER % "'/popup'")
        self.server.route("app.test", "/popup", body=POPUP_PAGE)
        app = self.start_app("links_new_window")
        self.wait_for_window(app)
        r = self.page_report(app, "app.test", "popup")
        self.assertTrue(r["opener"] and r["popup"], r)
        for when in ("start", "ready", "load", "later", "last"):
            self.assertEqual(r["calls"].get(when), {"ok": True, "value": None}, "%s: %s" % (when, r))

    def test_popup_of_another_origin_is_still_refused(self):
        # An address of another site opens in the browser: the page opens a
        # blank popup and sends it there.
        self.server.route("app.test", "/mine", body="""<!doctype html><title>opener</title><script>
window.addEventListener('load', () => {
  const w = window.open('about:blank', 'p', 'width=500,height=400');
  w.location.href = 'http://other.test/popup';
});
</script>""")
        self.server.route("other.test", "/popup", body=POPUP_PAGE)
        app = self.start_app("links_new_window")
        self.wait_for_window(app)
        r = self.page_report(app, "other.test", "popup")
        for when in ("start", "ready", "load", "later", "last"):
            self.assertEqual(r["calls"].get(when), {"ok": False, "type": "string", "error": REFUSED},
                             "%s: %s" % (when, r))


# The main window shows /a, then /b, then Back brings /a out of the cache. A
# popup of the site (the holder) takes /b's send function while /b is shown
# and calls it once /a is back; /a calls through its own bridge at once on
# its return. A hidden document's promises never settle (the cache holds its
# tasks), so what its calls did is seen in the window: each asks for 150 %.
PAGE_A = """<!doctype html><title>a</title><script>""" + REPORT_FUNCTION + CALL_FUNCTION + """
window.addEventListener('pageshow', async (e) => {
  if (!e.persisted) {
    const first = await call('set_zoom', {percent: 100});
    await report('a-first', {call: first});
    window.open('/holder', 'holder', 'width=300,height=200');
    return;
  }
  const again = await call('set_zoom', {percent: 100});
  const raw = await new Promise(done => window.__ZORV_IPC__.send('set_zoom', {percent: 100}).then(
      () => done('ok'), (e) => done(String(e))));
  report('a-restored', {persisted: e.persisted, call: again, raw: raw});
});
</script>"""

PAGE_B = """<!doctype html><title>b</title><script>""" + REPORT_FUNCTION + CALL_FUNCTION + """
window.addEventListener('load', async () => {
  report('b-shown', {call: await call('set_zoom', {percent: 100})});
});
</script>"""

HOLDER = """<!doctype html><title>holder</title><script>""" + REPORT_FUNCTION + """
const sleep = ms => new Promise(res => setTimeout(res, ms));
(async () => {
  // /a is shown: send the main window on to /b.
  opener.location.href = '/b';
  while (!(opener.location.pathname === '/b' && opener.document.readyState === 'complete')) await sleep(50);
  await sleep(300);
  const kept = opener.__ZORV_IPC__.send;
  const shown = await new Promise(done => kept('set_zoom', {percent: 100}).then(() => done('ok'), e => done(String(e))));
  opener.history.back();
  while (!(opener.location.pathname === '/a' && opener.document.readyState === 'complete')) await sleep(20);
  await sleep(300);
  const before = opener.innerWidth;
  let thrown = 0;
  for (let i = 0; i < 20; i++) {
    try { kept('set_zoom', {percent: 150}); } catch (e) { thrown++; }
  }
  // Long enough for a call that went out to come back with its zoom.
  await sleep(1500);
  report('holder', {shown: shown, before: before, after: opener.innerWidth, thrown: thrown});
})().catch(e => report('uncaught', {error: String(e)}));
</script>"""


class BackForwardCache(E2ETestCase):

    def test_back_restores_the_page_rights_and_the_hidden_page_runs_nothing(self):
        self.server.route("app.test", "/mine", body="<script>location.replace('/a')</script>")
        self.server.route("app.test", "/a", body=PAGE_A)
        self.server.route("app.test", "/b", body=PAGE_B)
        self.server.route("app.test", "/holder", body=HOLDER)
        app = self.start_app("links_new_window")
        self.wait_for_window(app)
        self.assertEqual(self.page_report(app, "app.test", "a-first")["call"], {"ok": True, "value": None})
        self.assertEqual(self.page_report(app, "app.test", "b-shown")["call"], {"ok": True, "value": None})
        restored = self.page_report(app, "app.test", "a-restored")
        # The test means the cache: the page came back without a new load.
        self.assertTrue(restored["persisted"], restored)
        self.assertEqual(len(self.server.requests_for("app.test", "/a")), 1)
        self.assertEqual(restored["call"], {"ok": True, "value": None}, restored)
        self.assertEqual(restored["raw"], "ok", restored)
        holder = self.page_report(app, "app.test", "holder")
        self.assertEqual(holder["shown"], "ok", holder)
        self.assertEqual(holder["thrown"], 0, holder)
        self.assertEqual(holder["before"], 1200, holder)
        self.assertEqual(holder["after"], 1200, "a call of the hidden page ran: %s" % holder)


SAVED = "Download successful, click to show in folder~"
LOST = "page call answer lost: too many answers came while the page was in the back/forward cache"
# Answers kept for one hidden page.
KEPT = 32

# /a?n=N starts N downloads of an address that the server holds, leaves for
# /b once the program has started them all (their start toasts), reports its
# return from the cache and, once they have all settled, every answer.
CACHED_A = """<!doctype html><title>a</title><script>""" + REPORT_FUNCTION + CALL_FUNCTION + COLLECT_TOASTS + """
const sleep = ms => new Promise(res => setTimeout(res, ms));
const count = Number(new URLSearchParams(location.search).get('n'));
window.addEventListener('pageshow', async (e) => {
  if (e.persisted) { report('a-restored', {persisted: true}); return; }
  const params = {url: 'http://app.test/slow/late.bin', filename: 'late.bin', language: 'en-US',
                  user_agent: navigator.userAgent, page_url: location.href};
  const answers = [];
  for (let i = 0; i < count; i++) answers.push(call('download_file', {params}));
  while (toasts.filter(t => t === 'Start downloading~').length < count) await sleep(50);
  location.href = '/b?n=' + count;
  report('a-answers', {answers: await Promise.all(answers)});
});
</script>"""

# Reports its load and the finish toasts of the downloads of /a, which reach
# the page the window shows; goes back when the test lets it.
CACHED_B = """<!doctype html><title>b</title><script>""" + REPORT_FUNCTION + COLLECT_TOASTS + """
const sleep = ms => new Promise(res => setTimeout(res, ms));
const count = Number(new URLSearchParams(location.search).get('n'));
window.addEventListener('load', async () => {
  await report('b-shown', {});
  while (toasts.filter(t => t === '""" + SAVED + """').length < count) await sleep(50);
  await report('b-saved', {toasts: toasts.length});
  await fetch('/go-back');
  history.back();
});
</script>"""


class CallAcrossTheCache(E2ETestCase):
    report_timeout = 40

    def run_calls(self, count):
        """/a starts `count` downloads and goes to /b; the server answers
        them once /b is shown, and Back brings /a out of the cache when
        every file is saved. Gives the answers /a reported."""
        downloads = os.path.join(self.session.home, "Downloads")
        self.server.route("app.test", "/mine", body="<script>location.replace('/a?n=%d')</script>" % count)
        self.server.route("app.test", "/a", body=CACHED_A)
        self.server.route("app.test", "/b", body=CACHED_B)
        files = self.server.hold("app.test", "/slow/late.bin", body=b"late bytes",
                                 content_type="application/octet-stream")
        back = self.server.hold("app.test", "/go-back", status=204)
        app = self.start_app("basic", env={"http_proxy": PROXY_URL})
        self.wait_for_window(app)
        self.page_report(app, "app.test", "b-shown")
        # The files are saved while /a is in the cache.
        files.release()
        self.assertEqual(self.page_report(app, "app.test", "b-saved")["toasts"], count)
        names = sorted(os.listdir(downloads))
        self.assertEqual(len(names), count, names)
        for name in names:
            with open(os.path.join(downloads, name), "rb") as f:
                self.assertEqual(f.read(), b"late bytes", name)
        self.assertEqual(self.server.requests_for("app.test", "/report-a-answers"), [],
                         "the calls settled while the page was hidden")
        self.server.wait_for_request("app.test", "/go-back", timeout=10)
        back.release()
        restored = self.page_report(app, "app.test", "a-restored")
        # The cache brought the page back: it was loaded once.
        self.assertTrue(restored["persisted"], restored)
        self.assertEqual(len(self.server.requests_for("app.test", "/a")), 1)
        answers = self.page_report(app, "app.test", "a-answers", timeout=5)["answers"]
        self.assertEqual(len(answers), count, answers)
        return answers

    def test_a_call_running_when_its_page_goes_into_the_cache_settles_on_its_return(self):
        self.assertEqual(self.run_calls(1), [{"ok": True, "value": None}])

    def test_answers_beyond_what_a_hidden_page_keeps_settle_with_an_error(self):
        answers = self.run_calls(KEPT + 8)
        self.assertEqual(answers.count({"ok": True, "value": None}), KEPT, answers)
        self.assertEqual(answers.count({"ok": False, "type": "string", "error": LOST}), 8, answers)
