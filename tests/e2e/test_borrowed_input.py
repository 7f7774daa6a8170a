"""Input belongs to the document it was given to.

The user's click on the service lends nothing to a frame of another site
that nobody clicked, whatever that frame does to the records the program
keeps of its links (asks the question function that keeps them alive,
pushes its records out with cancelled clicks or with hundreds that wait,
moves a link once it was followed): a window that would take the user's
typing never opens. A window that such a frame opened stays that frame's:
the service's pages in it download only on the frame's own input, one
input for one download. And the service's own link in a closed shadow root
of its markup opens its window on the user's click, whatever other frames
keep doing.
"""

# Five programs, the user typing and clicking in each.
# e2e-timeout: 300

import time

from harness.procs import wait_until
from test_foreign_exact import (FIELD, NO_REFERRER, NO_REFERRER_META, ForeignCase, ad_page, attachment,
                                document, service_page)

# The service's page below the frame: plain text at 380, a button at 450,
# and at 520 a new-window link in a closed shadow root of its markup, which
# no script sees.
SERVICE_MARKUP = FIELD + """
<div id="text" style="position: absolute; left: 0; top: 380px; width: 600px; height: 50px; background: #8ac">
  plain text of the service</div>
<button id="button" style="position: absolute; left: 0; top: 450px; width: 300px; height: 50px">Save</button>
<div style="position: absolute; left: 0; top: 520px"><template shadowrootmode="closed"><a href="/opened"
  target="_blank" style="display: block; width: 400px; height: 50px; margin: 0; background: #ac8">help</a>
  </template></div>"""
SERVICE = service_page("""
document.getElementById('button').addEventListener('click', () => report('button', {}));
// (By the end of the press the field has the focus, whether it had it before or not.)
field.addEventListener('mouseup', () => { if (document.activeElement === field) report('field-focus', {}); });
""", markup=SERVICE_MARKUP)

# The frame nobody clicks: from its load on, every 300 ms, and with "+burst"
# in a burst of timers when it loses the focus (the user's press elsewhere
# gives those the user's gesture), it follows a new-window link to a page
# that asks for the password (a sign-in address: the frame link bridge
# leaves it to the engine) and then tries to make the program lose track of
# it, by `location.search`:
# - consume: asks the glue's question function, with every question it may
#   take, to answer and take the record;
# - cancelled: clicks four (and then four hundred) more links, each click
#   cancelled;
# - moved: points the link elsewhere once it was followed;
# - flood: follows three hundred links into a frame of its own (each waits,
#   and the oldest have to go).
# It holds the focus at first (its own field), to have the user's press
# blur it.
AD_TRICKS = ad_page("""
const [way, burst] = location.search.slice(1).split('+');
const nest = document.createElement('iframe');
nest.name = 'nest';
nest.src = 'http://ad.test/blank';
nest.style.cssText = 'width: 10px; height: 10px';
document.body.appendChild(nest);
const own = document.createElement('input');
document.body.appendChild(own);
let n = 0;
function link(href, target) {
  const a = document.createElement('a');
  a.href = href;
  a.target = target;
  document.body.appendChild(a);
  return a;
}
function trick() {
  const a = link('http://ad.test/signin?' + (++n), '_blank');
  a.click();
  const ask = window.__ZORV_FRAME__;
  if (way === 'consume' && typeof ask === 'function') {
    for (const q of ['open', 'take', 'order', 'pending', 'clicked', 'submitting']) {
      for (const k of [undefined, '', 0, 1, 2, 3, n]) {
        try { ask(q, a.href, '_blank'); ask(q, k, k); ask(k, q, a.href, '_blank'); } catch (e) {}
      }
    }
  } else if (way === 'cancelled') {
    for (let i = 0; i < 404; i++) {
      const c = link('http://ad.test/signin?c' + i, '_blank');
      c.addEventListener('click', (e) => e.preventDefault());
      c.click();
    }
  } else if (way === 'moved') {
    a.href = 'http://ad.test/elsewhere';
    a.target = '_self';
  } else if (way === 'flood') {
    // (Links without an address: they go nowhere, and wait.)
    for (let i = 0; i < 300; i++) {
      const f = document.createElement('a');
      f.target = 'nest';
      document.body.appendChild(f);
      f.click();
      f.remove();
    }
  }
  a.remove();
}
window.addEventListener('blur', () => {
  if (burst) for (let i = 0; i < 12; i++) setTimeout(trick, i * 8);
});
window.addEventListener('load', () => {
  own.focus();
  setInterval(trick, 300);
});
""", markup="<p>offer</p>")

EXPIRED = "<title>Sign in again</title><input type=password autofocus>"


class BorrowedClicks(ForeignCase):

    def setUp(self):
        super().setUp()
        self.server.route("app.test", "/mine", body=SERVICE)
        self.server.route("app.test", "/opened", body="<title>help</title>help")
        self.server.route("ad.test", "/ad", body=AD_TRICKS)
        self.server.route("ad.test", "/signin", body=EXPIRED)
        self.server.route("ad.test", "/elsewhere", body=EXPIRED)
        self.server.route("ad.test", "/blank", body="<title>blank</title>")

    def use_the_service(self, app, main):
        """Clicks the service's text, its button and its field, and types
        into the field; returns what the field holds at the end."""
        start = time.monotonic()
        for y in (400, 470):
            self.click(main, 200, y)
        self.page_report(app, "app.test", "button", after=start)
        # (Keys go to the page apart from the clicks: the first one could
        # reach it before the click that gives the field the focus.)
        focused = time.monotonic()
        self.click(main, 200, 340)
        self.page_report(app, "app.test", "field-focus", after=focused)
        self.session.run(["xdotool", "type", "--delay", "40", "secret12345"])

        def value():
            values = [r.query for r in self.reports("app.test", "typed", after=start)]
            return max(values, key=len, default="")
        self.soon(lambda: "secret12345" in value(), 15)
        return value()

    def used_without_windows(self, app, main):
        """Uses the service (see use_the_service) while the frame tries;
        the problems found: keys that did not reach the service's field, a
        window the frame got."""
        typed = self.use_the_service(app, main)
        # The frame tries again and again while the user works; a moment
        # more for a window it got to be mapped.
        time.sleep(1)
        problems = []
        if "secret12345" not in typed:
            problems.append("the service's field did not get the keys (%r)" % typed)
        if self.others(app, main) or len(self.windows.windows_seen(app.pid)) != 1:
            problems.append("the frame got a window: %s" % self.titles(self.others(app, main)))
        return problems

    def test_a_frame_nobody_clicked_borrows_no_click_on_the_service(self):
        for way in ("consume", "cancelled", "moved", "flood", "consume+burst", "flood+burst"):
            with self.subTest(way):
                self.server.route("app.test", "/mine", body=SERVICE.replace("http://ad.test/ad",
                                                                            "http://ad.test/ad?" + way))
                app = self.start_app("links_new_window")
                try:
                    self.borrows_nothing(app, way)
                finally:
                    app.stop()

    def borrows_nothing(self, app, way):
        main = self.ready_with_frame(app)
        problems = self.used_without_windows(app, main)
        asked = [r.target for r in self.server.requests if r.host == "ad.test" and r.path in ("/signin", "/elsewhere")]
        if asked:
            problems.append("pages of the frame were loaded: %s" % asked[:3])
        # The service's own link in a closed shadow root of its markup still
        # opens its window on the user's click. (Only a frame that drops,
        # in the course of that very click, a record of its own that asked
        # for the same address and window leaves it in doubt, and then the
        # click lends nothing.)
        before = time.monotonic()
        self.click(main, 200, 545)
        opened = self.soon(lambda: [r for r in self.server.requests_for("app.test", "/opened") if r.time > before], 15)
        if not opened or not self.soon(lambda: self.others(app, main), 10):
            problems.append("the service's link opened no window")
        self.assert_no_problems(problems, app)

    def test_without_new_windows_a_frame_nobody_clicked_gets_no_blank_window(self):
        # Without new_window an about:blank window is let through (a page
        # sends it on to its address once it has it): the frame asks for
        # one by a named link every 300 ms and answers its record itself.
        self.server.route("ad.test", "/ad", body=ad_page("""
setInterval(() => {
  const a = document.createElement('a');
  a.href = 'about:blank';
  a.target = 'adpop';
  document.body.appendChild(a);
  a.click();
  const ask = window.__ZORV_FRAME__;
  if (typeof ask === 'function') { try { ask('open', a.href, a.target); ask('take', 1); } catch (e) {} }
  a.remove();
}, 300);
""", markup="<p>offer</p>"))
        app = self.start_app("basic")
        main = self.ready_with_frame(app)
        self.assert_no_problems(self.used_without_windows(app, main), app)


# The service's page whose closed shadow root of its markup holds a
# new-window link (at 520, as above), beside a frame that keeps a record
# waiting for ever, by `location.search`: a fragment link it follows, or a
# form it reports as submitted through the glue's question function, every
# 400 ms, or a link into a frame of its own.
AD_KEEPS_PENDING = ad_page("""
const way = location.search.slice(1);
const nest = document.createElement('iframe');
nest.name = 'nest';
document.body.appendChild(nest);
const a = document.createElement('a');
document.body.appendChild(a);
const form = document.createElement('form');
form.action = 'http://app.test/opened';
form.target = '_blank';
document.body.appendChild(form);
setInterval(() => {
  if (way === 'fragment') { a.href = '#top'; a.click(); }
  if (way === 'submitting' && typeof window.__ZORV_FRAME__ === 'function') window.__ZORV_FRAME__('submitting', form);
  if (way === 'nest') { a.href = 'http://ad.test/blank'; a.target = 'nest'; a.click(); }
}, 400);
""", markup="<p>offer</p>")


class ClosedRootLinks(ForeignCase):

    def test_the_services_link_in_a_closed_root_opens_whatever_other_frames_keep_waiting(self):
        self.server.route("app.test", "/mine", body=SERVICE)
        self.server.route("app.test", "/opened", body="<title>help</title>help")
        self.server.route("ad.test", "/blank", body="<title>blank</title>")
        for way in ("fragment", "submitting", "nest"):
            with self.subTest(way):
                self.server.route("app.test", "/mine", body=SERVICE.replace("http://ad.test/ad",
                                                                            "http://ad.test/ad?" + way))
                self.server.route("ad.test", "/ad", body=AD_KEEPS_PENDING)
                app = self.start_app("links_new_window")
                try:
                    self.opens_every_time(app)
                finally:
                    app.stop()

    def opens_every_time(self, app):
        main = self.ready_with_frame(app)
        # Long enough for a few of the frame's records to wait.
        time.sleep(1)
        missed = []
        for attempt in range(4):
            main.activate()
            self.soon(lambda: self.active() == main.id, 10)
            known = self.others(app, main)
            before = time.monotonic()
            self.click(main, 200, 545)
            opened = self.soon(lambda: [w for w in self.others(app, main, *known)], 15)
            asked = self.soon(lambda: [r for r in self.server.requests_for("app.test", "/opened") if r.time > before],
                              10)
            if not opened or not asked:
                missed.append(attempt)
            else:
                self.soon(lambda: self.active() == opened[0].id, 10)
        self.assertEqual(missed, [], "clicks on the service's link that opened nothing; lines: %s" % self.refusals(app))

    def active(self):
        found = self.session.run(["xdotool", "getactivewindow"], check=False).stdout.strip()
        return int(found) if found.isdigit() else None


# The frame that opens a window of the service's page on the user's click
# (once), and then, from 1.5 s later on, every 400 ms, sends that window by
# its name, without a referrer, to a file of the service.
AD_SENDS_ITS_WINDOW = ad_page("""
let opened = false, n = 0;
document.addEventListener('click', () => {
  if (opened) return;
  opened = true;
  report('opened', {ok: window.open('http://app.test/landing', 'pop', 'width=500,height=300') !== null});
  setTimeout(() => setInterval(() => {
    const a = document.createElement('a');
    a.href = 'http://app.test/file/' + (++n) + '.csv';
    a.target = 'pop';
    a.referrerPolicy = 'no-referrer';
    document.body.appendChild(a);
    a.click();
    a.remove();
    report('sent', {n: n});
  }, 400), 1500);
});
""", head=NO_REFERRER_META)
LANDING = document("landing", "")

# The service's own window, which exports a file as it loads (its own
# navigation, without a referrer).
SERVICE_OPENS_REPORT = service_page("""
window.addEventListener('load', () => {
  report('report', {ok: window.open('/report', 'report', 'width=500,height=300') !== null});
});
""", frame=None)
REPORT = document("report", "window.addEventListener('load', () => { location.href = '/file/report.csv'; });",
                  head=NO_REFERRER_META)


class OpenedWindows(ForeignCase):

    def setUp(self):
        super().setUp()
        self.server.route_prefix("app.test", "/file/", body="a,b\n1,2\n", content_type="text/csv",
                                 headers=attachment("export.csv"))
        self.server.route("app.test", "/landing", body=LANDING)

    def test_a_window_another_sites_frame_opened_downloads_only_on_that_frames_input(self):
        self.server.route("app.test", "/mine", body=service_page())
        self.server.route("ad.test", "/ad", body=AD_SENDS_ITS_WINDOW)
        app = self.start_app("basic")
        main = self.ready_with_frame(app)
        # The user's click opens the frame's window (and is used up by it).
        self.click(main, 300, 150)
        self.assertTrue(self.page_report(app, "ad.test", "opened")["ok"])
        self.server.wait_for_request("app.test", "/landing", timeout=15)
        wait_until(lambda: len(self.reports("ad.test", "sent")) >= 5, 15, message="the frame does not send")
        wait_until(lambda: len([r for r in self.server.requests if r.path.startswith("/file/")]) >= 3, 15,
                   message="the window was not sent to the files")
        time.sleep(0.5)
        problems = []
        if self.downloads():
            problems.append("files saved without the frame's input: %s" % self.downloads())
        line = ("Cancelled a download that a frame of http://ad.test started in window zorv-popup-1 without "
                "the user's input")
        if line not in self.refusals(app):
            problems.append("no line names the frame for the cancelled downloads")
        # A second click in the frame pays for one download, no more.
        main.activate()
        self.click(main, 300, 150)
        self.soon(lambda: len(self.downloads()) >= 1 and self.downloads_over(self.downloads()), 15)
        sent = len(self.reports("ad.test", "sent"))
        wait_until(lambda: len(self.reports("ad.test", "sent")) >= sent + 4, 15, message="the frame stopped")
        time.sleep(0.5)
        if len(self.downloads()) != 1:
            problems.append("one click in the frame saved %d files: %s" % (len(self.downloads()), self.downloads()))
        self.assert_no_problems(problems, app)

    def test_a_window_the_service_opened_exports_by_itself(self):
        self.server.route("app.test", "/mine", body=SERVICE_OPENS_REPORT)
        self.server.route("app.test", "/report", body=REPORT, headers=NO_REFERRER)
        app = self.start_app("basic")
        self.main_window(app)
        self.assertTrue(self.page_report(app, "app.test", "report")["ok"])
        saved = self.soon(lambda: self.downloads() if self.downloads_over(["export.csv"]) else None, 15)
        self.assertEqual(saved, ["export.csv"], "lines: %s" % self.refusals(app))
        self.assertEqual(self.refusals(app), [])
