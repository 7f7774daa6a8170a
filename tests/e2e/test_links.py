"""Where links and popups go, with trusted clicks: external links reach the
desktop's default handler exactly once, links of the site and sign-ins stay
in the app, pages get real popup windows (titled by their page, never saved
in the window state), a refused popup never loads, and links inside
subframes open once per user click while forged frame messages open
nothing."""

# Eight programs; the flood of popups alone waits for 44 windows to be
# built, a second or more each on a loaded machine.
# e2e-timeout: 300

import json
import math
import os

from harness import E2ETestCase, FakeUrlHandler
from harness.pages import REPORT_FUNCTION
from harness.procs import wait_until
from harness.x11 import windows_of

APP_ID = "com.zorv.a7442af"
SENTINEL = "https://sentinel.test/done"

# One block per case; the test clicks the middle of each.
MATRIX = """<!doctype html><title>links</title>
<style>html, body { margin: 0 } .c { position: absolute; left: 20px; width: 300px; height: 36px;
  display: block; background: #8ac }</style>
<a class="c" style="top: 10px" href="https://external.test/plain">plain</a>
<a class="c" style="top: 60px" href="https://external.test/blank" target="_blank">blank</a>
<a class="c" style="top: 110px" href="mailto:someone@example.test">mail</a>
<a class="c" style="top: 160px" href="tel:+15550100" target="_blank">tel</a>
<a class="c" style="top: 210px" href="/mine?ctrl">ctrl</a>
<div class="c" style="top: 260px" id="open">window.open</div>
<a class="c" style="top: 310px" href="/mine?internal" target="_blank" id="internal">internal</a>
<a class="c" style="top: 360px" href="/oauth/authorize?client_id=abc">sign-in</a>
<script>""" + REPORT_FUNCTION + """
document.getElementById('open').addEventListener('click', () => {
  const w = window.open('https://external.test/open');
  report('open', {isNull: w === null});
});
window.addEventListener('load', () => report('ready', {
  href: location.href, target: document.getElementById('internal').getAttribute('target'),
  popup: window.zorvConfig && window.zorvConfig.page_popup === true }));
</script>"""

ROWS = {"plain": 10, "blank": 60, "mail": 110, "tel": 160, "ctrl": 210, "open": 260,
        "internal": 310, "signin": 360}

# After the sign-in page loads, it hands one last address to the shell: once
# that arrives, every earlier launch has arrived too.
SENTINEL_PAGE = """<!doctype html><title>sign-in</title><script>
window.addEventListener('load', () => {
  window.__ZORV_NATIVE__.core.invoke('plugin:shell|open', {path: '%s'});
});
</script>""" % SENTINEL


class LinkTestCase(E2ETestCase):

    def setUp(self):
        super().setUp()
        self.handler = FakeUrlHandler(self.session)

    def click(self, win, x, y, modifier=None):
        ox, oy = win.position()
        args = ["xdotool", "mousemove", "--sync", str(ox + x), str(oy + y)]
        if modifier:
            args += ["keydown", modifier, "click", "1", "keyup", modifier]
        else:
            args += ["click", "1"]
        self.session.run(args)

    def wait_opened(self, app, address, timeout=10):
        try:
            return self.handler.wait_for(address, timeout)
        except TimeoutError as e:
            self.fail("%s; stderr:\n%s" % (e, app.stderr_text()))

    def program_windows(self, app, count, timeout=15):
        return wait_until(lambda: len(windows_of(self.session, app.pid)) >= count and windows_of(self.session, app.pid),
                          timeout, message="fewer than %d windows of the program" % count)


class RoutingMatrix(LinkTestCase):

    def test_each_link_opens_what_it_should_once(self):
        self.server.route("app.test", "/mine", body=MATRIX)
        self.server.route("app.test", "/oauth/authorize", body=SENTINEL_PAGE)
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        ready = self.page_report(app, "app.test", "ready")
        self.assertEqual(ready["href"], "http://app.test/mine", ready)
        self.assertFalse(ready["popup"], "the main window is no popup: %s" % ready)
        win.activate()

        expected = []
        for name, address, modifier in (
                ("plain", "https://external.test/plain", None),
                ("blank", "https://external.test/blank", None),
                ("mail", "mailto:someone@example.test", None),
                ("tel", "tel:+15550100", None),
                ("ctrl", "http://app.test/mine?ctrl", "ctrl"),
                ("open", "https://external.test/open", None)):
            self.click(win, 170, ROWS[name] + 18, modifier)
            expected.append(address)
            self.wait_opened(app, address)
        self.assertTrue(self.page_report(app, "app.test", "open")["isNull"], "window.open of an external address")

        # A "_blank" link of the site is followed in this window.
        before = self.server.requests[-1].time
        self.click(win, 170, ROWS["internal"] + 18)
        again = self.page_report(app, "app.test", "ready", after=before)
        self.assertEqual(again["href"], "http://app.test/mine?internal", again)
        self.assertEqual(again["target"], "_blank", again)

        # A sign-in of the site stays in the app; its page ends the run.
        self.click(win, 170, ROWS["signin"] + 18)
        self.server.wait_for_request("app.test", "/oauth/authorize", timeout=10)
        opened = self.wait_opened(app, SENTINEL)
        self.assertEqual(opened, expected + [SENTINEL])

        self.assertEqual(len(self.windows.windows_seen(app.pid)), 1, "a window other than the main one appeared")
        self.assertEqual(self.server.requests_for("external.test", "/plain"), [])
        self.assertEqual([r.target for r in self.server.requests if r.host == "external.test"], [])
        self.assertEqual([r for r in self.server.requests_for("app.test", "/mine") if r.query == "ctrl"], [])
        self.assertTrue(app.running(), app.status_text())


POPUP_OPENER = """<!doctype html><title>opener</title>
<style>html, body { margin: 0 } #go { position: absolute; left: 0; top: 0; width: 400px; height: 200px;
  background: #8ac }</style>
<div id="go">open a popup</div>
<script>""" + REPORT_FUNCTION + """
window.addEventListener('message', (e) => {
  if (e.data && e.data.fromPopup) report('answer', e.data);
});
document.getElementById('go').addEventListener('click', () => {
  const w = window.open('about:blank', '_blank', 'left=60,top=80,width=520,height=340');
  report('opened', {got: w !== null && w !== window});
  w.location.href = '/popup-page';
});
window.addEventListener('load', () => report('ready', {}));
</script>"""

POPUP_PAGE = """<!doctype html><title>Popup Page Title</title><script>""" + REPORT_FUNCTION + """
window.addEventListener('load', async () => {
  const keys = Object.keys(window.zorvConfig || {});
  const r = {hasOpener: !!window.opener, popup: window.zorvConfig && window.zorvConfig.page_popup,
             width: window.innerWidth, height: window.innerHeight,
             order: ['new_window', 'page_popup', 'password_autosave'].map((k) => keys.indexOf(k))};
  try {
    await window.__ZORV_NATIVE__.core.invoke('set_zoom', {percent: 100});
    r.call = 'ok';
  } catch (e) { r.call = String(e); }
  report('popup', r);
  window.opener.postMessage({fromPopup: true}, '*');
});
</script>"""


class Popups(LinkTestCase):

    def test_popup_window_takes_the_page_title_and_is_not_saved(self):
        self.server.route("app.test", "/mine", body=POPUP_OPENER)
        self.server.route("app.test", "/popup-page", body=POPUP_PAGE)
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        self.page_report(app, "app.test", "ready")
        self.click(win, 200, 100)

        self.assertTrue(self.page_report(app, "app.test", "opened")["got"])
        popup = self.page_report(app, "app.test", "popup")
        self.assertEqual(popup["hasOpener"], True, popup)
        self.assertEqual(popup["popup"], True, popup)
        self.assertTrue(0 <= popup["order"][0] < popup["order"][1] < popup["order"][2], popup)
        self.assertEqual(popup["call"], "ok", "the site's own popup has the site's rights: %s" % popup)
        self.assertEqual((popup["width"], popup["height"]), (520, 340), popup)
        self.page_report(app, "app.test", "answer")

        wins = self.program_windows(app, 2)
        others = [w for w in wins if w.id != win.id]
        self.assertEqual(len(others), 1, wins)
        titled = wait_until(lambda: others[0].title() == "Popup Page Title", 10,
                            message="popup title is %r" % others[0].title())
        self.assertTrue(titled)
        self.assertEqual(others[0].inner_size(), (520, 340))

        self.assertEqual(app.terminate(), 0, app.stderr_text())
        with open(os.path.join(self.session.config_home, APP_ID, ".window-state.json")) as f:
            state = json.load(f)
        self.assertEqual(sorted(state), ["zorv"], state)

    def test_popup_without_size_is_refused_and_loads_nothing(self):
        # Scripts that run before DOMContentLoaded meet the engine's own
        # window.open; without new_window only a sized popup is admitted.
        self.server.route("app.test", "/mine", body="""<!doctype html><title>early</title>
<script>""" + REPORT_FUNCTION + """
const a = window.open('/unsized-popup');
const b = window.open('/sized-popup', '_blank', 'width=420,height=300');
setTimeout(() => report('early', {a: a !== null, aClosed: !!a && a.closed, b: b !== null}), 500);
</script>""")
        self.server.route("app.test", "/unsized-popup", body="<title>unsized</title>")
        self.server.route("app.test", "/sized-popup", body="""<!doctype html><title>Sized</title><script>""" +
                          REPORT_FUNCTION + """
window.addEventListener('load', () => report('sized', {w: innerWidth, h: innerHeight}));
</script>""")
        app = self.start_app("basic")
        self.wait_for_window(app)
        sized = self.page_report(app, "app.test", "sized")
        self.assertEqual((sized["w"], sized["h"]), (420, 300), sized)
        early = self.page_report(app, "app.test", "early")
        self.assertTrue(early["aClosed"], "the refused popup was left open: %s" % early)
        self.assertEqual(self.server.requests_for("app.test", "/unsized-popup"), [])
        wins = self.program_windows(app, 2)
        self.assertEqual(len(wins), 2, wins)
        self.assertEqual(len(self.windows.windows_seen(app.pid)), 2, self.windows.windows_seen(app.pid))
        self.assertIn("Sized", [w.title() for w in wins])

    def test_popup_of_another_origin_has_no_rights(self):
        rights_page = """<!doctype html><title>rights</title><script>""" + REPORT_FUNCTION + """
window.addEventListener('load', async () => {
  let r;
  try { await window.__ZORV_NATIVE__.core.invoke('set_zoom', {percent: 100}); r = 'ok'; }
  catch (e) { r = String(e); }
  report('rights', {call: r, popup: window.zorvConfig && window.zorvConfig.page_popup});
});
</script>"""
        self.server.route("app.test", "/mine", body="""<!doctype html><title>opener</title><script>
window.addEventListener('load', () => {
  const w = window.open('about:blank', '_blank', 'width=300,height=200');
  w.location.href = 'http://other.test/rights';
});
</script>""")
        self.server.route("other.test", "/rights", body=rights_page)
        app = self.start_app("basic")
        self.wait_for_window(app)
        r = self.page_report(app, "other.test", "rights")
        self.assertEqual(r, {"call": "Command set_zoom not allowed by ACL", "popup": True})

    def test_a_page_cannot_open_windows_without_end(self):
        # Any page may ask for about:blank windows without a click, and each
        # is a window with a web view. A burst gets a few; a page that asks
        # steadily, slower than the rate, gets at most 20 open at once, and
        # one that closes makes room again.
        self.server.route("app.test", "/mine", body="""<!doctype html><title>flood</title>
<script>""" + REPORT_FUNCTION + """
const sleep = ms => new Promise(res => setTimeout(res, ms));
window.addEventListener('load', async () => {
  let burst = 0;
  const started = performance.now();
  for (let i = 0; i < 60; i++) if (window.open('about:blank')) burst++;
  report('burst', {opened: burst, ms: performance.now() - started});
  await sleep(2500);
  const opened = [];
  for (let i = 0; i < 24; i++) {
    const w = window.open('about:blank');
    if (w) opened.push(w);
    await sleep(550);
  }
  report('steady', {opened: opened.length});
  opened[0].close();
  let tries = 0;
  (function retry() {
    const w = window.open('about:blank');
    if (w || ++tries > 100) report('again', {opened: !!w, tries: tries});
    else setTimeout(retry, 100);
  })();
});
</script>""")
        app = self.start_app("basic")
        self.wait_for_window(app)
        report = self.page_report(app, "app.test", "burst")
        burst = report["opened"]
        # Four at once, then two a second: each request waits for its window
        # to be built, which takes longer on a loaded machine, so the burst
        # earns what its own duration refilled.
        allowed = 4 + math.ceil(report["ms"] / 500) + 1
        self.assertTrue(1 <= burst <= min(allowed, 20), "a burst of 60 requests opened %d windows in %d ms"
                        % (burst, report["ms"]))
        # The steady requests fill up what the burst left: 20 popups in all.
        # (Each waits for its window to be built: on a loaded machine a
        # second or more, 24 times.)
        self.assertEqual(self.page_report(app, "app.test", "steady", timeout=90)["opened"], 20 - burst)
        self.assertTrue(self.page_report(app, "app.test", "again")["opened"], "a closed popup made no room")
        self.assertLessEqual(len(windows_of(self.session, app.pid)), 21)
        self.assertTrue(app.running(), app.status_text())


class PopupsWithNewWindow(LinkTestCase):

    def test_internal_blank_link_opens_an_in_app_window(self):
        self.server.route("app.test", "/mine", body="""<!doctype html><title>main</title>
<style>html, body { margin: 0 } a { position: absolute; left: 0; top: 0; width: 400px; height: 200px;
  background: #8ac; display: block }</style>
<a href="/inside" target="_blank" id="l">inside</a><script>""" + REPORT_FUNCTION + """
document.getElementById('l').addEventListener('click', () =>
  setTimeout(() => report('target', {target: document.getElementById('l').getAttribute('target')}), 50));
window.addEventListener('load', () => report('ready', {}));
</script>""")
        self.server.route("app.test", "/inside", body="<!doctype html><title>Inside Page</title><p>inside")
        app = self.start_app("links_new_window")
        win = self.wait_for_window(app)
        self.page_report(app, "app.test", "ready")
        self.click(win, 200, 100)
        self.server.wait_for_request("app.test", "/inside", timeout=10)
        self.assertEqual(self.page_report(app, "app.test", "target")["target"], "_blank")
        wins = self.program_windows(app, 2)
        popup = [w for w in wins if w.id != win.id][0]
        wait_until(lambda: popup.title() == "Inside Page", 10, message="the popup's title stayed")
        self.assertEqual(win.title(), "quarn")
        self.assertEqual(self.handler.opened(), [])


FRAME_TOP = """<!doctype html><title>frames</title>
<style>html, body { margin: 0 } iframe { position: absolute; left: 0; top: 0; width: 600px;
  height: 300px; border: 0 } #done { position: absolute; left: 0; top: 320px; width: 600px;
  height: 60px; display: block; background: #ca8 }</style>
<iframe src="http://other.test/frame"></iframe>
<a id="done" href="%s">done</a>""" % SENTINEL

# Left half: a block whose click posts forged messages; right half: a real
# external link. At load the frame posts a valid message without any click.
FRAME = """<!doctype html><title>frame</title>
<style>html, body { margin: 0 } div, a { position: absolute; top: 0; width: 300px; height: 300px;
  display: block } div { left: 0; background: #a8c } a { left: 300px; background: #8ac }</style>
<div id="forge">forge</div><a href="https://external.test/real">real</a>
<script>""" + REPORT_FUNCTION + """
const TYPE = 'zorv:frame-external-link';
document.getElementById('forge').addEventListener('click', () => {
  for (const url of ['file:///etc/passwd', 'javascript:alert(1)', '/relative', 'data:text/html,x'])
    window.top.postMessage({type: TYPE, url: url}, '*');
  for (let i = 0; i < 5; i++) window.top.postMessage({type: TYPE, url: 'https://external.test/burst'}, '*');
});
window.addEventListener('load', () => {
  window.top.postMessage({type: TYPE, url: 'https://external.test/no-click'}, '*');
  report('posted', {});
});
</script>"""


class FrameLinks(LinkTestCase):

    def setUp(self):
        super().setUp()
        self.server.route("app.test", "/mine", body=FRAME_TOP)
        self.server.route("other.test", "/frame", body=FRAME)

    def test_a_subframe_link_opens_once(self):
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        self.page_report(app, "other.test", "posted")
        self.click(win, 450, 150)
        self.wait_opened(app, "https://external.test/real")
        self.click(win, 300, 350)
        self.assertEqual(self.wait_opened(app, SENTINEL), ["https://external.test/real", SENTINEL])
        self.assertEqual([r.target for r in self.server.requests if r.host == "external.test"], [])

    def test_forged_frame_messages_open_nothing_and_a_burst_opens_once(self):
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        # The message posted without a click is in by now.
        self.page_report(app, "other.test", "posted")
        self.click(win, 150, 150)
        self.wait_opened(app, "https://external.test/burst")
        self.click(win, 300, 350)
        self.assertEqual(self.wait_opened(app, SENTINEL), ["https://external.test/burst", SENTINEL])
        self.assertTrue(app.running(), app.status_text())
