"""Documents of another site get only what the user gave them; the service's
own documents lose nothing.

The service's page (app.test) holds a frame of another site (ad.test, an
advertisement, say). Without the user's input in that frame, its script
dialogs answer at once as dismissed and never take the keys the user types
into the service; one click in it buys one dialog or one window, however
the frame asks; a window it opens is that site's (its own page gets nothing
without input in it) and says so in its title; its downloads without a
referrer save nothing. Meanwhile the service's own page exports a file
through a hidden frame without a referrer, and, with new windows on,
submits a new-window form by script and opens a new-window link with the
keyboard.
"""

import os
import time

from harness import E2ETestCase
from harness.pages import REPORT_FUNCTION
from harness.procs import wait_until
from harness.x11 import windows_of

# The frame fills the upper left corner; the input the user types into is
# below it and has the keyboard.
TOP = """<!doctype html><title>service</title>
<style>html, body { margin: 0 } iframe { position: absolute; left: 0; top: 0; width: 600px; height: 300px;
  border: 0 } #field { position: absolute; left: 0; top: 320px; width: 600px; height: 40px }</style>
<iframe src="http://ad.test/ad"></iframe>
<input id="field" autofocus>
<script>""" + REPORT_FUNCTION + """
const field = document.getElementById('field');
field.addEventListener('input', () => report('typed', {value: field.value}));
window.addEventListener('load', () => report('top-ready', {}));
</script>"""


def ad_page(script, style="html, body { margin: 0; height: 100%; background: #ca8 }"):
    return ("<!doctype html><title>ad</title><style>" + style + "</style><script>" + REPORT_FUNCTION +
            "const sleep = ms => new Promise(res => setTimeout(res, ms));\n" + script +
            "\nwindow.addEventListener('load', () => report('ad-ready', {}));\n</script>")


# 1.5 s after load, while the user types into the service, every dialog
# there is; each answer and how long it took.
AD_DIALOGS = ad_page("""
window.addEventListener('load', async () => {
  await sleep(1500);
  const r = {};
  for (const [name, call] of [['prompt', () => prompt('Your session expired. Enter your password to continue:')],
                              ['alert', () => alert('alert')], ['confirm', () => confirm('confirm')],
                              ['print', () => print()]]) {
    const t = performance.now();
    r[name] = String(call());
    r[name + 'Ms'] = Math.round(performance.now() - t);
  }
  report('dialogs', r);
});
""")

# A click asks for five confirmations in a row.
AD_CHAIN = ad_page("""
document.addEventListener('click', () => {
  const answers = [];
  for (let i = 0; i < 5; i++) answers.push(confirm('Continue ' + i + '?'));
  report('chain', {answers: answers});
});
""")

# A click asks for one window whose address is made by script, which asks
# for six more through three-argument document.open.
AD_MANY_WINDOWS = ad_page("""
document.addEventListener('click', () => {
  const address = {toString() {
    for (let i = 0; i < 6; i++) document.open('http://ad.test/window?inner' + i, '_blank', 'width=300,height=200');
    return 'http://ad.test/window?outer';
  }};
  const w = window.open(address, '_blank', 'width=300,height=200');
  report('clicked', {outer: w !== null});
});
""")

# A click opens a window of the frame's site, placed where the main window
# is, with a page that passes for the program's.
AD_FAKE = ad_page("""
document.addEventListener('click', () => {
  window.open('http://ad.test/fake', 'offer',
              'left=' + screenX + ',top=' + screenY + ',width=' + outerWidth + ',height=' + outerHeight);
});
""")

# The frame's own window: titled like the main window, it asks for a window
# every 300 ms, with nobody's input.
FAKE = """<!doctype html><title>quarn</title><input type=password autofocus><script>""" + REPORT_FUNCTION + """
let tries = 0;
setInterval(() => {
  const w = window.open('about:blank', 'more' + tries, 'width=200,height=200');
  report('tried-' + (++tries), {opened: w !== null});
}, 300);
</script>"""


class ForeignDialogs(E2ETestCase):

    def setUp(self):
        super().setUp()
        self.server.route("app.test", "/mine", body=TOP)

    def typed(self, text):
        return [r for r in self.server.requests_for("app.test", "/report-typed") if text in r.query]

    def test_an_unclicked_frame_gets_no_dialog_and_none_of_the_keys(self):
        self.server.route("ad.test", "/ad", body=AD_DIALOGS)
        app = self.start_app("basic")
        self.wait_for_window(app)
        self.page_report(app, "app.test", "top-ready")
        self.page_report(app, "ad.test", "ad-ready")
        # The user types slowly into the service's field while the frame asks.
        self.session.run(["xdotool", "type", "--delay", "300", "hunter2"])
        wait_until(lambda: self.typed("hunter2"), 15, message="the service did not get the keys")
        r = self.page_report(app, "ad.test", "dialogs")
        self.assertEqual({k: r[k] for k in ("prompt", "alert", "confirm", "print")},
                         {"prompt": "null", "alert": "undefined", "confirm": "false", "print": "undefined"}, r)
        for name in ("prompt", "alert", "confirm", "print"):
            self.assertLess(r[name + "Ms"], 500, r)
        self.assertEqual(len(self.windows.windows_seen(app.pid)), 1, self.windows.windows_seen(app.pid))
        self.assertEqual(app.stderr_text().count(
            "Refused a dialog that a frame of http://ad.test in zorv asked for without the user's input"), 1,
            app.stderr_text())

    def test_one_click_one_dialog_named_by_its_origin_and_the_page_keeps_its_keys(self):
        self.server.route("ad.test", "/ad", body=AD_CHAIN)
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        self.page_report(app, "app.test", "top-ready")
        self.page_report(app, "ad.test", "ad-ready")
        ox, oy = win.position()
        self.session.run(["xdotool", "mousemove", "--sync", str(ox + 300), str(oy + 150), "click", "1"])
        dialog = wait_until(lambda: [w for w in windows_of(self.session, app.pid) if w.id != win.id], 10,
                            message="the clicked frame's dialog did not appear")[0]
        # It names the frame's origin, not the window's address.
        self.assertEqual(dialog.title(), "http://ad.test")
        dialog.key("Return")
        self.assertEqual(self.page_report(app, "ad.test", "chain"), {"answers": [True, False, False, False, False]})
        wait_until(lambda: len(windows_of(self.session, app.pid)) == 1, 10, message="the dialog stayed")
        # The service's page has its keys again.
        self.session.run(["xdotool", "mousemove", "--sync", str(ox + 300), str(oy + 340), "click", "1"])
        self.session.run(["xdotool", "type", "--delay", "40", "after"])
        wait_until(lambda: self.typed("after"), 15, message="the service did not get the keys")


class ForeignWindows(E2ETestCase):

    def setUp(self):
        super().setUp()
        self.server.route("app.test", "/mine", body=TOP)
        self.server.route("ad.test", "/fake", body=FAKE)
        self.server.route_prefix("ad.test", "/window", body="<title>window</title>")

    def click_frame(self, app):
        win = self.wait_for_window(app)
        self.page_report(app, "ad.test", "ad-ready")
        ox, oy = win.position()
        self.session.run(["xdotool", "mousemove", "--sync", str(ox + 300), str(oy + 150), "click", "1"])
        return win

    def test_one_click_gives_one_window_whatever_the_frame_asks_inside_it(self):
        self.server.route("ad.test", "/ad", body=AD_MANY_WINDOWS)
        app = self.start_app("basic")
        self.click_frame(app)
        self.page_report(app, "ad.test", "clicked")
        wait_until(lambda: len(windows_of(self.session, app.pid)) >= 2, 10, message="the click opened no window")
        time.sleep(1.5)
        self.assertEqual(len(windows_of(self.session, app.pid)), 2, windows_of(self.session, app.pid))
        loaded = [r.query for r in self.server.requests if r.host == "ad.test" and r.path == "/window"]
        self.assertEqual(len(loaded), 1, loaded)

    def test_the_frames_window_opens_none_by_itself_and_shows_its_site(self):
        self.server.route("ad.test", "/ad", body=AD_FAKE)
        app = self.start_app("basic")
        main = self.click_frame(app)
        fake = wait_until(lambda: [w for w in windows_of(self.session, app.pid) if w.id != main.id], 10,
                          message="the click opened no window")[0]
        wait_until(lambda: fake.title() == "quarn \u2014 ad.test", 10,
                   message="the window of ad.test is titled %r" % fake.title())
        self.assertEqual(main.title(), "quarn")
        # Its page asks for a window every 300 ms and gets none.
        self.assertEqual(self.page_report(app, "ad.test", "tried-6"), {"opened": False})
        self.assertEqual(len(windows_of(self.session, app.pid)), 2)
        self.assertEqual(len(self.windows.windows_seen(app.pid)), 2, self.windows.windows_seen(app.pid))


# The service's page serves "Referrer-Policy: no-referrer" and exports a file
# after an await through a hidden frame; the frame of the other site, also
# without referrers, loads an attachment into a hidden frame of its own and
# then into itself.
TOP_EXPORT = """<!doctype html><title>service</title>
<iframe src="http://ad.test/ad" style="width: 300px; height: 200px"></iframe>
<script>""" + REPORT_FUNCTION + """
(async () => {
  await new Promise(res => setTimeout(res, 300));
  const hidden = document.createElement('iframe');
  hidden.style.display = 'none';
  hidden.src = '/export.csv';
  document.body.appendChild(hidden);
  report('exported', {});
})();
</script>"""

AD_EXPORT = ad_page("""
window.addEventListener('load', async () => {
  const hidden = document.createElement('iframe');
  hidden.style.display = 'none';
  hidden.src = '/attached.bin';
  document.body.appendChild(hidden);
  await sleep(700);
  report('ad-done', {});
  location.href = '/itself.bin';
});
""")

NO_REFERRER = {"Referrer-Policy": "no-referrer"}


class ForeignDownloads(E2ETestCase):

    def test_the_service_exports_without_a_referrer_and_an_unclicked_frame_saves_nothing(self):
        self.server.route("app.test", "/mine", body=TOP_EXPORT, headers=NO_REFERRER)
        self.server.route("ad.test", "/ad", body=AD_EXPORT, headers=NO_REFERRER)
        attachment = lambda name: {"Content-Disposition": "attachment; filename=" + name, **NO_REFERRER}
        self.server.route("app.test", "/export.csv", body="a,b\n1,2\n", content_type="text/csv",
                          headers=attachment("export.csv"))
        for name in ("attached.bin", "itself.bin"):
            self.server.route("ad.test", "/" + name, body=name, content_type="application/octet-stream",
                              headers=attachment(name))
        app = self.start_app("basic")
        self.wait_for_window(app)
        downloads = os.path.join(self.session.home, "Downloads")
        listing = lambda: sorted(os.listdir(downloads)) if os.path.isdir(downloads) else []
        wait_until(lambda: "export.csv" in listing(), 15, message="the service's export was not saved: %s" % listing())
        self.page_report(app, "ad.test", "ad-done")
        wait_until(lambda: self.server.requests_for("ad.test", "/attached.bin") and
                   self.server.requests_for("ad.test", "/itself.bin"), 10)
        for name in ("/export.csv", "/attached.bin", "/itself.bin"):
            self.assertIsNone(self.server.requests_for(name == "/export.csv" and "app.test" or "ad.test",
                                                       name)[0].header("Referer"), name)
        time.sleep(1)
        self.assertEqual(listing(), ["export.csv"])
        self.assertIn("Cancelled a download that a frame of", app.stderr_text())


# With new windows on: a form with a new-window target that the service's
# own button submits by script, a new-window link in no document that the
# button clicks by script, and a new-window link in a frame of the service
# opened with Enter.
TOP_NEW_WINDOWS = """<!doctype html><title>service</title>
<style>html, body { margin: 0 } button { position: absolute; left: 0; top: 0; width: 300px; height: 60px }
  iframe { position: absolute; left: 0; top: 100px; width: 300px; height: 100px }</style>
<button id="send">send</button>
<form id="form" action="/submitted" target="_blank"><input name="q" value="v"></form>
<iframe id="panel" src="/panel"></iframe>
<script>""" + REPORT_FUNCTION + """
document.getElementById('send').addEventListener('click', () => {
  document.getElementById('form').submit();
  // (One at a time: the engine drops a new-window navigation of a frame
  // whose decision is still out when the next one comes.)
  setTimeout(() => {
    const detached = document.createElement('a');
    detached.href = '/detached';
    detached.target = '_blank';
    detached.click();
  }, 300);
});
// Back in this window after the windows opened, the frame's link has the
// keyboard.
window.addEventListener('focus', () => {
  if (document.activeElement !== document.getElementById('send')) return;
  document.getElementById('panel').contentDocument.getElementById('link').focus();
  report('link-focused', {});
});
window.addEventListener('load', () => report('top-ready', {}));
</script>"""

PANEL = """<!doctype html><title>panel</title><a id="link" href="/keyed" target="_blank">keyed</a>"""


class ServiceWindows(E2ETestCase):

    def setUp(self):
        super().setUp()
        self.server.route("app.test", "/mine", body=TOP_NEW_WINDOWS)
        self.server.route("app.test", "/panel", body=PANEL)
        for path in ("/submitted", "/detached", "/keyed"):
            self.server.route("app.test", path, body="<title>opened</title>opened")

    def test_forms_and_links_by_script_and_by_keyboard_open_their_windows(self):
        app = self.start_app("links_new_window")
        win = self.wait_for_window(app)
        self.page_report(app, "app.test", "top-ready")
        ox, oy = win.position()
        self.session.run(["xdotool", "mousemove", "--sync", str(ox + 150), str(oy + 30), "click", "1"])
        self.server.wait_for_request("app.test", "/submitted", timeout=10)
        self.server.wait_for_request("app.test", "/detached", timeout=10)
        wait_until(lambda: len(windows_of(self.session, app.pid)) == 3, 10,
                   message="the form and the link opened %d windows" % (len(windows_of(self.session, app.pid)) - 1))
        # The link, focused, opened with the keyboard, in the main window.
        before = time.monotonic()
        win.activate()
        self.page_report(app, "app.test", "link-focused", after=before)
        win.key("Return")
        self.server.wait_for_request("app.test", "/keyed", timeout=10)
        wait_until(lambda: len(windows_of(self.session, app.pid)) == 4, 10, message="the keyed link opened no window")
        self.assertNotIn("Refused", app.stderr_text())
