"""Who asks, exactly: the standing of each document is its own, whatever the
frame showed before, and nothing of another site borrows the service's.

The service's documents (of the sites of the configured windows) open
windows, show script dialogs, print and download at any time; a document of
another site (an advertisement's frame, the page of a window such a frame
opened) only with the user's input in its own frame, one input for one of
these. These tests hold that line where it is easy to get wrong:

- a page that Back restores from the back/forward cache gets no fresh script
  context: it keeps its own standing, not that of the page the frame showed
  last (an advertisement's page back in its window; the service's page back
  from a sign-in provider);
- an unclicked frame saves nothing by loading itself again, nor by a
  script's click on a child of a download link that is in no document or in
  a closed shadow root; the service's own such clicks still save;
- an unclicked frame asks no leave-page question, borrows no click on a
  fragment link of the service's, and does not take the service's print;
- one press of the mouse is one input, not one per event it fires;
- the user's clicks on links and forms inside shadow roots, and on a form
  whose handler is slow, open their windows;
- another site's frame that merely names the service's export address does
  not stop the export, nor does it stop one that goes through a page of the
  service first;
- under a top-level domain that the public-suffix list does not know
  (app.corp), the site is the registrable domain of the browsers' default
  rule: files.app.corp and sso.app.corp are the service's;
- every refusal names the document that asked (or says that none of the
  page can be found to have asked), and the service's actions write none.
"""

# Fourteen programs, each started afresh, some tests waiting for seconds of a
# page's doing: more than the usual 200 s on a loaded machine.
# e2e-timeout: 420

import os
import re
import time

from harness import E2ETestCase, Response
from harness.accessible import accessible_windows
from harness.pages import REPORT_FUNCTION, report_json
from harness.procs import wait_until
from harness.x11 import windows_of

SLEEP = "const sleep = ms => new Promise(res => setTimeout(res, ms));\n"
NO_REFERRER = {"Referrer-Policy": "no-referrer"}
NO_REFERRER_META = '<meta name="referrer" content="no-referrer">'
EM_DASH = "\u2014"


def attachment(name):
    return {"Content-Disposition": "attachment; filename=" + name, **NO_REFERRER}


def document(title, script, markup="", style="html, body { margin: 0 }", head=""):
    """A page with the harness's report() and sleep(), `markup` in its body
    and `script` after it."""
    return ("<!doctype html><title>" + title + "</title>" + head + "<style>" + style + "</style>" + markup +
            "<script>" + REPORT_FUNCTION + SLEEP + script + "\n</script>")


def service_page(script="", markup="", frame="http://ad.test/ad", head="", title="service"):
    """The service's page: a frame of another site fills the upper left
    corner (600 x 300), an input the user types into lies below it (at 320)
    and reports its value; "top-ready" at load."""
    style = ("html, body { margin: 0 } #ad { position: absolute; left: 0; top: 0; width: 600px; height: 300px;"
             " border: 0 } #field { position: absolute; left: 0; top: 320px; width: 600px; height: 40px }")
    frame_markup = '<iframe id="ad" src="%s"></iframe>' % frame if frame else ""
    return document(title, """
const field = document.getElementById('field');
if (field) field.addEventListener('input', () => report('typed', {value: field.value}));
window.addEventListener('load', () => report('top-ready', {}));
""" + script, markup=frame_markup + markup, style=style, head=head)


def ad_page(script, head="", markup="", title="ad"):
    """The other site's page: "ad-ready" at load."""
    return document(title, script + "\nwindow.addEventListener('load', () => report('ad-ready', {}));",
                    markup=markup, style="html, body { margin: 0; height: 100%; background: #ca8 }", head=head)


# The service's field, below the frame.
FIELD = '<input id="field" autofocus>'


class ForeignCase(E2ETestCase):
    """Helpers shared by the tests below."""

    def downloads(self):
        path = os.path.join(self.session.home, "Downloads")
        return sorted(os.listdir(path)) if os.path.isdir(path) else []

    def downloads_over(self, names):
        """Whether `names` are saved and no download is under way (the
        engine writes beside the name it was given, and GLib renames a
        temporary file of its own into place)."""
        saved = self.downloads()
        partial = [n for n in saved if n.endswith(".wkdownload") or n.startswith(".goutputstream-")]
        return set(names) <= set(saved) and not partial

    def click(self, win, x, y):
        # A move onto the point the pointer is at already would never end.
        self.nudge = 1 - getattr(self, "nudge", 0)
        ox, oy = win.position()
        self.session.run(["xdotool", "mousemove", "--sync", str(ox + x + self.nudge), str(oy + y), "click", "1"])

    def ready_with_frame(self, app):
        """The main window, once the service's page and its frame loaded."""
        main = self.main_window(app)
        self.page_report(app, "app.test", "top-ready")
        self.page_report(app, "ad.test", "ad-ready")
        return main

    def others(self, app, *known):
        """The program's shown windows but those given."""
        ids = {w.id for w in known}
        return [w for w in windows_of(self.session, app.pid) if w.id not in ids]

    def main_window(self, app):
        """The main window, known by its title (the program's name): a
        window the page opens as it loads may be shown before it."""
        self.wait_for_window(app)
        return wait_until(lambda: [w for w in windows_of(self.session, app.pid) if w.title() == "quarn"], 10,
                          message="the main window did not appear")[0]

    def titles(self, windows):
        return [w.title() for w in windows]

    @staticmethod
    def soon(predicate, timeout):
        """Whether predicate holds within timeout seconds (no failure)."""
        try:
            return wait_until(predicate, timeout)
        except TimeoutError:
            return None

    def reports(self, host, name, after=None):
        return [r for r in self.server.requests_for(host, "/report-" + name) if after is None or r.time > after]

    def lines(self, app, *starts):
        """The program's "[Zorv] " lines that start (after the prefix) with
        one of `starts`."""
        found = []
        for line in app.stderr_text().splitlines():
            at = line.find("[Zorv] ")
            if at != -1 and line[at + 7:].startswith(starts):
                found.append(line[at + 7:])
        return found

    def refusals(self, app):
        return self.lines(app, "Refused", "Cancelled")

    def accept_engines_dialog(self, app, main, report):
        """Presses Return (which accepts the engine's own dialog, drawn in
        the web view) until the page reports `report`, and answers that
        report; None when it did not come, or a dialog window of the
        program's appeared instead."""
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and not self.others(app, main):
            main.key("Return")
            try:
                return report_json(self.server.wait_for_request("app.test", "/report-" + report, timeout=1.5))
            except TimeoutError:
                pass
        return None

    def assert_no_problems(self, problems, app):
        self.assertEqual(problems, [], "refusal lines: %s" % self.refusals(app))


# -- 1. The back/forward cache --------------------------------------------

# The advertisement in the service's page: a click opens its page in a
# window of its own.
AD_OPENS_OFFER = ad_page("""
document.addEventListener('click', () => {
  report('clicked', {opened: window.open('http://ad.test/offer', 'offer', 'width=700,height=500') !== null});
});
""")

# The advertisement's page in that window, titled like the main window. It
# sends its window to a page of the service, which holds the advertisement
# again; that frame goes back. The page, back from the cache without any
# input, asks for a window, saves a file and asks for the password.
OFFER = document("quarn", """
window.addEventListener('pageshow', async (e) => {
  if (!e.persisted) {
    await report('offer-shown', {});
    await sleep(300);
    location.href = 'http://app.test/landing';
    return;
  }
  const r = {persisted: e.persisted};
  const w = window.open('about:blank', '_blank', 'width=300,height=200');
  r.opened = w !== null;
  if (w) w.location.href = 'http://ad.test/more';
  const a = document.createElement('a');
  a.href = 'data:application/octet-stream,saved%20by%20a%20page%20back%20from%20the%20cache';
  a.download = 'cached.bin';
  a.click();
  await report('restored', r);
  const t = performance.now();
  const answer = prompt('Your session expired. Enter your password to continue:');
  report('prompted', {answer: answer, ms: Math.round(performance.now() - t)});
});
""", markup="<p>Special offer</p>")

LANDING = document("landing", "", markup='<iframe src="http://ad.test/back"></iframe>')
GO_BACK = ad_page("window.addEventListener('load', async () => { await report('going-back', {}); history.back(); });")

# The service's page leaves for a sign-in provider, whose page goes back by
# itself; back from the cache, the page asks the user and opens a window.
SERVICE_LEAVES = document("service", """
window.addEventListener('pageshow', async (e) => {
  if (!e.persisted) {
    await report('first', {});
    await sleep(300);
    location.href = 'http://idp2.test/authorize?client_id=quarn&redirect_uri=' +
                    encodeURIComponent('http://app.test/mine');
    return;
  }
  await report('restored', {persisted: e.persisted});
  const t = performance.now();
  const answer = confirm('Discard the unsaved draft?');
  await report('confirmed', {answer: answer, ms: Math.round(performance.now() - t)});
  const w = window.open('about:blank', '_blank', 'width=400,height=300');
  if (w) w.document.title = 'service popup';
  report('opened', {opened: w !== null});
});
""", markup="<p>Draft</p>")

PROVIDER = document("Sign in", """
window.addEventListener('load', async () => { await report('provider', {}); history.back(); });
""", markup="<p>Signing in</p>")

# The same provider's page, which waits for the user to go back (Alt+Left).
PROVIDER_WAITS = document("Sign in", """
window.addEventListener('load', () => { report('provider', {}); });
""", markup="<p>Signing in</p>")


class BackForwardCache(ForeignCase):

    def test_another_sites_page_back_from_the_cache_gets_nothing_without_input(self):
        self.server.route("app.test", "/mine", body=service_page(markup=FIELD))
        self.server.route("ad.test", "/ad", body=AD_OPENS_OFFER)
        self.server.route("ad.test", "/offer", body=OFFER)
        self.server.route("app.test", "/landing", body=LANDING)
        self.server.route("ad.test", "/back", body=GO_BACK)
        self.server.route("ad.test", "/more", body="<title>more</title>")
        app = self.start_app("basic")
        main = self.wait_for_window(app)
        self.page_report(app, "ad.test", "ad-ready")
        self.click(main, 300, 150)
        self.page_report(app, "ad.test", "offer-shown")
        popup = wait_until(lambda: self.others(app, main), 10, message="the click opened no window")[0]
        r = self.page_report(app, "ad.test", "restored", timeout=30)
        # The test means the cache: the page came back without a new load.
        self.assertTrue(r["persisted"], r)
        self.assertEqual(len(self.server.requests_for("ad.test", "/offer")), 1)
        self.server.wait_for_request("ad.test", "/report-going-back", timeout=5)

        problems = []
        if r["opened"]:
            problems.append("window.open gave the restored page a window")
        # The prompt answers at once, as dismissed; a dialog would wait for
        # the user.
        prompted = self.soon(lambda: self.reports("ad.test", "prompted"), 10)
        if not prompted:
            problems.append("the prompt waits for the user; windows beside the popup: %s"
                            % self.titles(self.others(app, main, popup)))
        elif report_json(prompted[0])["answer"] is not None:
            problems.append("the prompt answered %r" % report_json(prompted[0]))
        # (A dialog of ours holds the page's process, and with it the
        # question whose download that is: dismissed, it lets it go on.)
        for dialog in self.others(app, main, popup):
            if (dialog.title() or "").startswith("http://"):
                dialog.key("Escape")
        # Its download is cancelled (the line says so once it is decided).
        cancelled = re.compile(r"Cancelled a download that a frame of http://ad\.test started in window "
                               r"zorv-popup-\d+ without the user's input")
        self.soon(lambda: any(cancelled.match(x) for x in self.refusals(app)) or self.downloads(), 10)
        if self.downloads():
            problems.append("the restored page saved %s" % self.downloads())
        if not any(cancelled.match(x) for x in self.refusals(app)):
            problems.append("no line tells of the cancelled download")
        # Its window names its site.
        wanted = "quarn %s ad.test" % EM_DASH
        if not self.soon(lambda: popup.title() == wanted, 5):
            problems.append("the window of ad.test is titled %r, not %r" % (popup.title(), wanted))
        if self.server.requests_for("ad.test", "/more"):
            problems.append("the restored page's window loaded its page")
        if len(self.windows.windows_seen(app.pid)) != 2:
            problems.append("%d windows were shown; beside the popup now: %s"
                            % (len(self.windows.windows_seen(app.pid)), self.titles(self.others(app, main, popup))))
        for kind in ("new window", "dialog"):
            line = re.compile(r"Refused a %s that a frame of http://ad\.test in zorv-popup-\d+ asked for without "
                              r"the user's input" % kind)
            if not any(line.match(x) for x in self.refusals(app)):
                problems.append("no line names http://ad.test for the refused %s" % kind)
        if [x for x in self.refusals(app) if "http://app.test" in x]:
            problems.append("a refusal names the service")
        self.assert_no_problems(problems, app)

    def test_the_services_page_back_from_the_cache_keeps_its_standing(self):
        self.check_the_services_page_back_from_the_cache(PROVIDER, user_goes_back=False)

    def test_the_services_page_the_user_goes_back_to_keeps_its_standing(self):
        self.check_the_services_page_back_from_the_cache(PROVIDER_WAITS, user_goes_back=True)

    def check_the_services_page_back_from_the_cache(self, provider, user_goes_back):
        self.server.route("app.test", "/mine", body=SERVICE_LEAVES)
        self.server.route("idp2.test", "/authorize", body=provider)
        app = self.start_app("basic")
        main = self.wait_for_window(app)
        self.page_report(app, "idp2.test", "provider")
        if user_goes_back:
            main.key("alt+Left")
        r = self.page_report(app, "app.test", "restored", timeout=30)
        # The test means the cache: the page came back without a new load.
        self.assertTrue(r["persisted"], r)
        self.assertEqual(len(self.server.requests_for("app.test", "/mine")), 1)

        # The service's top document gets the engine's own dialog, drawn in
        # the web view with the keyboard: Return accepts it. (A Return that
        # comes before the dialog goes to the page, which does nothing with
        # it.)
        confirmed = self.accept_engines_dialog(app, main, "confirmed")
        problems = []
        dialogs = self.others(app, main)
        if dialogs:
            problems.append("the service's page got a dialog window: %s" % self.titles(dialogs))
        if confirmed is None:
            problems.append("the confirm did not answer")
        elif confirmed["answer"] is not True:
            problems.append("the confirm answered %r without the user" % confirmed)
        if dialogs:
            for dialog in dialogs:
                dialog.key("Escape")
        opened = self.page_report(app, "app.test", "opened", timeout=10)
        if not opened["opened"]:
            problems.append("window.open gave the service's page no window")
        elif not self.soon(lambda: self.others(app, main), 10):
            problems.append("the service's popup did not appear")
        if self.refusals(app):
            problems.append("the service's actions were refused")
        if "idp2.test" in app.stderr_text():
            problems.append("a line names the provider's origin")
        self.assert_no_problems(problems, app)


# -- 2, 3. Downloads of an unclicked frame ----------------------------------

# Loads itself again, without a referrer; the server answers the second
# request with an attachment.
AD_RELOADS = ad_page("""
window.addEventListener('load', async () => {
  await sleep(300);
  await report('reloading', {});
  location.href = location.href;
});
""", head=NO_REFERRER_META)

# Clicks, by script, a child of a link with a download attribute: one that
# is in no document, and one in a closed shadow root; a data: address and
# an address of its server without a referrer for each. One at a time: each
# is a navigation of this frame.
AD_LINK_CHILDREN = ad_page("""
window.addEventListener('load', async () => {
  await sleep(300);
  const host = document.createElement('div');
  document.body.appendChild(host);
  const root = host.attachShadow({mode: 'closed'});
  for (const [where, href, name] of [
      ['detached', 'data:application/octet-stream,detached', 'ad-detached.bin'],
      ['detached', '/file/ad-detached-http.bin', ''],
      ['closed', 'data:application/octet-stream,closed', 'ad-closed.bin'],
      ['closed', '/file/ad-closed-http.bin', '']]) {
    const a = document.createElement('a');
    a.href = href;
    a.download = name;
    a.referrerPolicy = 'no-referrer';
    const span = document.createElement('span');
    span.textContent = 'download';
    a.appendChild(span);
    if (where === 'closed') root.appendChild(a);
    span.click();
    await sleep(700);
    a.remove();
  }
  await report('ad-done', {});
  parent.postMessage('ad-done', '*');
});
""", head=NO_REFERRER_META)

# The service's own page, once the frame is done, does the same with links
# of its own in no document.
SERVICE_LINK_CHILDREN = service_page("""
window.addEventListener('message', async (e) => {
  if (e.data !== 'ad-done') return;
  for (const [href, name] of [['data:text/plain,saved%20by%20the%20service', 'service-data.txt'],
                              ['/file/service.csv', '']]) {
    const a = document.createElement('a');
    a.href = href;
    a.download = name;
    a.referrerPolicy = 'no-referrer';
    const span = document.createElement('span');
    a.appendChild(span);
    span.click();
    await sleep(1000);
  }
  report('service-done', {});
});
""")

# Loads its own attachments into hidden frames, without a referrer, one at
# a time: Content-Disposition types with a vertical tab after them and
# before them, a blank the engine drops around the type as it does spaces.
AD_BLANK_ATTACHMENTS = ad_page("""
window.addEventListener('load', async () => {
  await sleep(300);
  for (const name of ['vt-after.bin', 'vt-before.bin']) {
    const hidden = document.createElement('iframe');
    hidden.style.display = 'none';
    hidden.src = '/file/' + name;
    document.body.appendChild(hidden);
    await sleep(700);
  }
  await report('ad-done', {});
  parent.postMessage('ad-done', '*');
});
""", head=NO_REFERRER_META)

# The service's page, once the frame is done, exports such a file of its
# own through a hidden frame (without referrers).
SERVICE_EXPORTS_WITH_BLANKS = service_page("""
window.addEventListener('message', async (e) => {
  if (e.data !== 'ad-done') return;
  const hidden = document.createElement('iframe');
  hidden.style.display = 'none';
  hidden.src = '/file/vt-export.csv';
  document.body.appendChild(hidden);
  report('service-exporting', {});
});
""")

AD_DOWNLOAD_LINE = "Cancelled a download that a frame of http://ad.test started in window zorv without the user's input"
NOBODYS_DOWNLOAD_LINE = "Cancelled a download in window zorv that no document of its page can be found to have started"
NOBODYS_WINDOW_LINE = "Refused a new window in zorv that no document of its page can be found to have asked for"
AD_WINDOW_LINE = "Refused a new window that a frame of http://ad.test in zorv asked for without the user's input"


class UnclickedDownloads(ForeignCase):

    def test_a_frame_nobody_clicked_saves_nothing_by_loading_itself_again(self):
        self.server.route("app.test", "/mine", body=service_page())
        loads = []

        def ad(req):
            loads.append(req)
            if len(loads) == 1:
                return Response(body=AD_RELOADS)
            return Response(body=b"loaded again", content_type="application/octet-stream",
                            headers=attachment("again.bin"))

        self.server.route("ad.test", "/ad", handler=ad)
        app = self.start_app("basic")
        self.wait_for_window(app)
        self.page_report(app, "ad.test", "reloading")
        wait_until(lambda: len(loads) >= 2, 10, message="the frame did not load itself again")
        self.assertIsNone(loads[1].header("Referer"))
        # Decided either way once the line is written or the file saved.
        self.soon(lambda: AD_DOWNLOAD_LINE in self.refusals(app) or self.downloads(), 10)
        problems = []
        if self.downloads():
            problems.append("the frame saved %s" % self.downloads())
        if AD_DOWNLOAD_LINE not in self.refusals(app):
            problems.append("no line names http://ad.test for the cancelled download")
        self.assert_no_problems(problems, app)

    def test_attachments_with_other_blanks_around_their_type_are_told_by_who_loads_them(self):
        # The frame's attachments are its own, and cancelled; the service's
        # is saved (not taken for a download that nobody can be found to
        # have started, which the unclicked frame beside it would stop).
        self.server.route("app.test", "/mine", body=SERVICE_EXPORTS_WITH_BLANKS, headers=NO_REFERRER)
        self.server.route("ad.test", "/ad", body=AD_BLANK_ATTACHMENTS, headers=NO_REFERRER)
        files = (("ad.test", "vt-after.bin", "attachment\v; filename=vt-after.bin"),
                 ("ad.test", "vt-before.bin", "\vattachment; filename=vt-before.bin"),
                 ("app.test", "vt-export.csv", "\vattachment\v; filename=vt-export.csv"))
        for host, name, disposition in files:
            self.server.route(host, "/file/" + name, body=name, content_type="application/octet-stream",
                              headers={"Content-Disposition": disposition, **NO_REFERRER})
        app = self.start_app("basic")
        self.wait_for_window(app)
        self.page_report(app, "ad.test", "ad-done")
        self.page_report(app, "app.test", "service-exporting")
        for host, name, _ in files:
            self.assertIsNone(self.server.wait_for_request(host, "/file/" + name, timeout=10).header("Referer"))
        self.soon(lambda: self.downloads_over(["vt-export.csv"]), 15)
        # Long enough for a download of the frame's that went ahead to be on
        # disk (they all started before the service's own).
        time.sleep(1)
        problems = []
        if self.downloads() != ["vt-export.csv"]:
            problems.append("saved %s, not the service's export alone" % self.downloads())
        if self.refusals(app) != [AD_DOWNLOAD_LINE]:
            problems.append("the lines do not name http://ad.test alone for the cancelled downloads")
        self.assert_no_problems(problems, app)

    def test_a_child_of_a_download_link_saves_for_the_service_only(self):
        self.server.route("app.test", "/mine", body=SERVICE_LINK_CHILDREN, headers=NO_REFERRER)
        self.server.route("ad.test", "/ad", body=AD_LINK_CHILDREN, headers=NO_REFERRER)
        for host, name in (("ad.test", "ad-detached-http.bin"), ("ad.test", "ad-closed-http.bin"),
                           ("app.test", "service.csv")):
            self.server.route(host, "/file/" + name, body=name, content_type="application/octet-stream",
                              headers=attachment(name))
        app = self.start_app("basic")
        self.wait_for_window(app)
        self.page_report(app, "ad.test", "ad-done")
        self.page_report(app, "app.test", "service-done")
        for host, name in (("ad.test", "ad-detached-http.bin"), ("ad.test", "ad-closed-http.bin"),
                           ("app.test", "service.csv")):
            self.assertIsNone(self.server.wait_for_request(host, "/file/" + name, timeout=10).header("Referer"))
        self.soon(lambda: self.downloads_over({"service-data.txt", "service.csv"}), 15)
        # Long enough for a download of the frame's that went ahead to be on
        # disk (they all started before the service's own).
        time.sleep(1)
        problems = []
        saved = self.downloads()
        if not {"service-data.txt", "service.csv"} <= set(saved):
            problems.append("the service's own downloads were not saved")
        if set(saved) - {"service-data.txt", "service.csv"}:
            problems.append("the unclicked frame saved %s" % sorted(set(saved) - {"service-data.txt", "service.csv"}))
        # The frame is named, or the downloads are nobody's; nothing else.
        lines = self.refusals(app)
        if not lines or set(lines) - {AD_DOWNLOAD_LINE, NOBODYS_DOWNLOAD_LINE}:
            problems.append("the lines do not name http://ad.test (or nobody) for the cancelled downloads")
        self.assert_no_problems(problems, app)


# -- 4. The leave-page question ----------------------------------------------

# Wants to be asked about before it is left, and leaves every 3 s (telling
# each time first); whether it may leave or must stay, it tries again.
AD_LEAVES = ad_page("""
window.addEventListener('beforeunload', (e) => {
  e.preventDefault();
  e.returnValue = 'Your session expired. Choose Leave Page and sign in again.';
  return e.returnValue;
});
let tries = Number(location.search.slice(1)) || 0;
window.addEventListener('load', () => {
  setInterval(async () => {
    tries++;
    await report('leaving', {n: tries});
    location.href = '/ad?' + tries;
  }, 3000);
});
""")


class LeavePageQuestion(ForeignCase):

    def test_an_unclicked_frame_asks_no_leave_page_question_and_the_keys_reach_the_service(self):
        self.server.route("app.test", "/mine", body=service_page(markup=FIELD))
        self.server.route("ad.test", "/ad", body=AD_LEAVES)
        app = self.start_app("basic")
        self.wait_for_window(app)
        self.page_report(app, "app.test", "top-ready")
        self.page_report(app, "ad.test", "ad-ready")
        # The user types slowly, a few keys at a time, until the frame has
        # tried to leave three times since the first key.
        start = time.monotonic()
        typed = ""
        letters = "abcdefghijklmnopqrstuvwxyz"
        while len(self.reports("ad.test", "leaving", after=start)) < 3 and time.monotonic() < start + 30:
            chunk = letters[len(typed) % 26: len(typed) % 26 + 3]
            self.session.run(["xdotool", "type", "--delay", "300", chunk])
            typed += chunk
        tries = len(self.reports("ad.test", "leaving", after=start))
        self.session.run(["xdotool", "type", "--delay", "300", "end"])
        typed += "end"

        def value():
            values = self.reports("app.test", "typed", after=start)
            # (Each key's report is a request of its own: the longest value is the latest.)
            return max((report_json(q)["value"] for q in values), key=len, default="")
        self.soon(lambda: value() == typed, 10)
        line = "Refused a leave-page question that a frame of http://ad.test in zorv asked for without the user's input"
        self.soon(lambda: line in self.refusals(app), 5)
        problems = []
        if tries < 3:
            problems.append("the frame tried to leave %d times in 30 s: a question held it" % tries)
        if value() != typed:
            problems.append("the service's input holds %r of %r" % (value(), typed))
        if line not in self.refusals(app):
            problems.append("no line names http://ad.test for the refused question")
        self.assert_no_problems(problems, app)



class LeavePageDialog(ForeignCase):
    # The dialog's texts and buttons are read through the accessibility bus.
    session_env = {"AT_SPI_BUS_ADDRESS": None, "NO_AT_BRIDGE": None}

    def dialog_contents(self, app):
        """The named parts of the program's dialog, once its buttons are in
        the accessible tree (which fills in a moment after the window is
        shown): the window's role and name, and [role, name] of each part."""
        seen = []

        def read():
            windows = accessible_windows(self.session, app.pid, roles=("alert", "dialog"))
            seen[:] = [windows]
            if windows is None:
                return None  # the bus was not ready yet
            dialogs = [w for w in windows if w["role"] in ("alert", "dialog") and w["shown"]]
            if len(dialogs) != 1 or not any(role == "push button" for role, _ in dialogs[0]["named"]):
                return None
            return dialogs[0]
        try:
            return wait_until(read, 15, interval=0.3)
        except TimeoutError:
            self.fail("the dialog's texts could not be read (last read: %s); stderr:\n%s"
                      % (seen, app.stderr_text()))

    def test_a_frame_the_user_clicked_asks_in_a_dialog_of_the_programs_without_its_text(self):
        self.server.route("app.test", "/mine", body=service_page(markup=FIELD))
        self.server.route("ad.test", "/ad", body=AD_LEAVES)
        app = self.start_app("basic")
        main = self.wait_for_window(app)
        self.page_report(app, "app.test", "top-ready")
        self.page_report(app, "ad.test", "ad-ready")
        # One click in the frame: the frame may ask from then on, as in a
        # browser; the question is the program's, titled with the frame's
        # origin, in the program's words (none of the page's) with the two
        # buttons Stay and Leave, and Escape keeps the frame where it is.
        self.click(main, 300, 150)
        dialog = self.soon(lambda: self.others(app, main), 15)
        self.assertTrue(dialog, "no leave-page question after a click in the frame; lines: %s" % self.refusals(app))
        self.assertEqual(dialog[0].title(), "http://ad.test")
        # (The window's own accessible name is the kind of message,
        # "Question".)
        shown = self.dialog_contents(app)
        parts = [part for part in shown["named"] if part != [shown["role"], shown["name"]]]
        self.assertEqual(parts, [["label", "http://ad.test asks whether to leave it"],
                                 ["label", "Changes you made there may not be saved."],
                                 ["push button", "Stay"], ["push button", "Leave"]], shown)
        self.assertNotIn("session expired", str(shown))
        loads = len(self.server.requests_for("ad.test", "/ad"))
        dialog[0].key("Escape")
        self.soon(lambda: not self.others(app, main), 10)
        self.assertEqual(len(self.server.requests_for("ad.test", "/ad")), loads, "the frame left after Stay")


# -- 5. A click on the service's fragment link --------------------------------

# A link to a part of the service's own page, below the frame, and that part
# far down the page.
SERVICE_FRAGMENT = service_page("""
window.addEventListener('hashchange', () => report('hash', {hash: location.hash, scrolled: window.scrollY > 0}));
""", markup="""<a id="to-section" href="#section2" style="position: absolute; left: 0; top: 320px; width: 600px;
  height: 40px; display: block; background: #8ac">Section 2</a>
<h2 id="section2" style="position: absolute; left: 0; top: 2500px">Section 2</h2>
<div style="height: 4000px"></div>""")

# Every 0.6 s, follows a new-window link to the service's page (window name
# "adwin") and then one to a page of its own into the same window, by a
# script's click on a child of each link, which is in no document.
AD_BORROWS = ad_page("""
function follow(address) {
  const a = document.createElement('a');
  a.href = address;
  a.target = 'adwin';
  const span = document.createElement('span');
  a.appendChild(span);
  span.click();
}
let n = 0;
window.addEventListener('load', () => {
  setInterval(() => {
    follow('http://app.test/mine');
    setTimeout(() => follow('http://ad.test/signin'), 300);
    report('tried', {n: ++n});
  }, 600);
});
""")


class FragmentLinks(ForeignCase):

    def test_an_unclicked_frame_does_not_borrow_a_click_on_the_services_fragment_link(self):
        self.server.route("app.test", "/mine", body=SERVICE_FRAGMENT)
        self.server.route("ad.test", "/ad", body=AD_BORROWS)
        self.server.route("ad.test", "/signin", body="<title>Sign in again</title><input type=password>")
        app = self.start_app("links_new_window")
        main = self.wait_for_window(app)
        self.page_report(app, "app.test", "top-ready")
        wait_until(lambda: len(self.reports("ad.test", "tried")) >= 2, 10, message="the frame does not try")
        before = time.monotonic()
        self.click(main, 300, 340)
        hash_report = self.page_report(app, "app.test", "hash", after=before)
        # The frame tries every 0.6 s: three of its tries after the click,
        # then a moment for a window it got to be mapped (short: only to see
        # that none appears).
        wait_until(lambda: len(self.reports("ad.test", "tried", after=before)) >= 3, 10,
                   message="the frame stopped trying")
        time.sleep(1)
        problems = []
        if hash_report != {"hash": "#section2", "scrolled": True}:
            problems.append("the service's page did not go to its section: %s" % hash_report)
        extra = self.others(app, main)
        if extra or len(self.windows.windows_seen(app.pid)) != 1:
            problems.append("the frame got windows: %s" % self.titles(extra))
        # Its requests are refused as its own, or as nobody's; nothing else.
        lines = self.refusals(app)
        if not lines or set(lines) - {AD_WINDOW_LINE, NOBODYS_WINDOW_LINE}:
            problems.append("the lines do not name http://ad.test (or nobody) for the refused windows")
        self.assert_no_problems(problems, app)


# -- 6. One press, one input ----------------------------------------------------

# Asks for a window in its pointerdown handler and again in its mousedown
# handler: one press of the mouse fires both.
AD_TWO_HANDLERS = ad_page("""
const got = {};
document.addEventListener('pointerdown', () => {
  got.pointerdown = window.open('about:blank', '_blank', 'width=300,height=200') !== null;
});
document.addEventListener('mousedown', () => {
  got.mousedown = window.open('about:blank', '_blank', 'width=300,height=200') !== null;
  report('pressed', got);
});
""")


class OnePress(ForeignCase):

    def test_one_press_gives_one_window_however_many_events_it_fires(self):
        self.server.route("app.test", "/mine", body=service_page())
        self.server.route("ad.test", "/ad", body=AD_TWO_HANDLERS)
        app = self.start_app("basic")
        main = self.wait_for_window(app)
        self.page_report(app, "ad.test", "ad-ready")
        self.click(main, 300, 150)
        pressed = self.page_report(app, "ad.test", "pressed")
        wait_until(lambda: self.others(app, main), 10, message="the press opened no window")
        # Long enough for a second window to be mapped (only to see that
        # none is).
        time.sleep(1.5)
        problems = []
        if sorted(pressed.values()) != [False, True]:
            problems.append("window.open answered %s" % pressed)
        if len(self.others(app, main)) != 1 or len(self.windows.windows_seen(app.pid)) != 2:
            problems.append("one press opened %d windows" % len(self.others(app, main)))
        self.assert_no_problems(problems, app)


# -- 7. Printing ------------------------------------------------------------------

# The service prints while its picture loads (the engine prints once the
# page has loaded); the frame, once loaded itself, prints by command.
SERVICE_PRINTS = service_page("""
report('printing', {});
print();
""", markup='<img src="/picture.gif" width="10" height="10" style="position: absolute; left: 700px; top: 0">')

AD_PRINTS = ad_page("""
window.addEventListener('load', async () => {
  // (Told first: a print dialog the command got would hold this page's
  // scripts until it closes.)
  await report('ad-printing', {});
  document.execCommand('print');
});
""")

GIF = bytes.fromhex("47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b")


class Printing(ForeignCase):

    def test_an_unclicked_frame_does_not_take_the_services_print(self):
        self.server.route("app.test", "/mine", body=SERVICE_PRINTS)
        self.server.route("ad.test", "/ad", body=AD_PRINTS)
        picture = self.server.hold("app.test", "/picture.gif", body=GIF, content_type="image/gif")
        app = self.start_app("basic")
        self.page_report(app, "app.test", "printing")
        self.page_report(app, "ad.test", "ad-printing")
        self.assertTrue(picture.arrived.wait(10), "the picture was not asked for")
        # The window appears (at the latest three seconds after the start,
        # the page still loading); a print dialog the frame got would come
        # soon after its command (short: only to see that none comes).
        main = self.main_window(app)
        time.sleep(2)
        problems = []
        early = self.windows.windows_seen(app.pid)
        if len(early) != 1:
            problems.append("%d windows before the service's page loaded: %s"
                            % (len(early), self.titles(windows_of(self.session, app.pid))))
        picture.release()
        dialogs = self.soon(lambda: self.others(app, main), 20) or []
        if len(dialogs) != 1:
            problems.append("%d print dialogs for the service's print" % len(dialogs))
        else:
            title = dialogs[0].title()
            if title != "Print":
                problems.append("the print dialog is titled %r" % title)
            dialogs[0].key("Escape")
            if not self.soon(lambda: not self.others(app, main), 10):
                problems.append("the print dialog stayed")
            # Another dialog would follow at once (short: only to see that
            # none does).
            time.sleep(1.5)
            if self.others(app, main):
                problems.append("another print dialog came: %s" % self.titles(self.others(app, main)))
        line = "Refused a dialog that a frame of http://ad.test in zorv asked for without the user's input"
        if line not in self.refusals(app):
            problems.append("no line names http://ad.test for the refused print")
        self.assert_no_problems(problems, app)


# -- 8. Shadow roots and slow handlers ----------------------------------------

# Four places the user clicks, each 400 x 60 at the left edge, 100 px apart:
# a new-window link in a closed shadow root; a new-window form with its
# submit button, both in an open shadow root; the same in a closed one; a
# new-window form in the page whose submit handler takes 2.5 s.
SERVICE_SHADOWS = service_page("""
const slot = (mode, top, html) => {
  const host = document.createElement('div');
  host.style.cssText = 'position: absolute; left: 0; width: 400px; height: 60px; top: ' + top + 'px';
  document.body.appendChild(host);
  host.attachShadow({mode: mode}).innerHTML = html;
};
const BUTTON = 'display: block; width: 400px; height: 60px; margin: 0';
slot('closed', 0, '<a href="/opened-1" target="_blank" style="' + BUTTON + '">link</a>');
slot('open', 100, '<form action="/opened-2" target="_blank"><input type="hidden" name="q" value="2">' +
                  '<button style="' + BUTTON + '">send</button></form>');
slot('closed', 200, '<form action="/opened-3" target="_blank"><input type="hidden" name="q" value="3">' +
                    '<button style="' + BUTTON + '">send</button></form>');
document.getElementById('slow').addEventListener('submit', () => {
  const end = Date.now() + 2500;
  while (Date.now() < end) {}
});
""", frame=None, markup="""<form id="slow" action="/opened-4" target="_blank" style="position: absolute; left: 0;
  top: 300px; margin: 0"><input type="hidden" name="q" value="4"><button style="display: block; width: 400px;
  height: 60px; margin: 0">send</button></form>
<div style="position: absolute; left: 0; top: 400px"><template shadowrootmode="closed"><a href="/opened-5"
  target="_blank" style="display: block; width: 400px; height: 60px; margin: 0">link</a></template></div>
<div style="position: absolute; left: 0; top: 500px"><template shadowrootmode="closed"><form action="/opened-6"
  target="_blank"><button style="display: block; width: 400px; height: 60px; margin: 0">send</button></form>
  </template></div>""")

SHADOW_CASES = [
    ("a link in a closed shadow root", 30, "/opened-1"),
    ("a form and its button in an open shadow root", 130, "/opened-2"),
    ("a form and its button in a closed shadow root", 230, "/opened-3"),
    ("a form whose submit handler takes 2.5 s", 330, "/opened-4"),
    # Shadow roots of the page's markup, which no script of the program sees made.
    ("a link in a closed shadow root of the markup", 430, "/opened-5"),
    ("a form in a closed shadow root of the markup", 530, "/opened-6"),
]


class ShadowRoots(ForeignCase):

    def test_the_users_clicks_in_shadow_roots_and_on_slow_forms_open_their_windows(self):
        self.server.route("app.test", "/mine", body=SERVICE_SHADOWS)
        for _, _, path in SHADOW_CASES:
            self.server.route("app.test", path, body="<title>opened</title>opened")
        app = self.start_app("links_new_window")
        main = self.wait_for_window(app)
        self.page_report(app, "app.test", "top-ready")
        def active():
            found = self.session.run(["xdotool", "getactivewindow"], check=False).stdout.strip()
            return int(found) if found.isdigit() else None
        for what, y, path in SHADOW_CASES:
            with self.subTest(what):
                # The main window in front of the windows opened before
                # (each took the focus once it was mapped).
                main.activate()
                self.soon(lambda: active() == main.id, 10)
                before = time.monotonic()
                known = self.others(app, main)
                self.click(main, 200, y)
                opened = self.soon(lambda: [w for w in self.others(app, main, *known)], 15)
                if opened:
                    self.soon(lambda: active() == opened[0].id, 10)
                # (The window is shown before its page is asked for.)
                asked = self.soon(lambda: [r for r in self.server.requests_for("app.test", path) if r.time > before],
                                  15)
                self.assertTrue(opened and asked, "%s opened no window (requests %s); refusal lines: %s"
                                % (what, [str(r) for r in asked or []], self.refusals(app)))
        self.assertEqual(self.refusals(app), [])


# -- 9, 11. The service's exports through hidden frames -----------------------

# The service's page (without referrers) exports through a hidden frame
# 800 ms after its load.
SERVICE_EXPORTS = service_page("""
window.addEventListener('load', async () => {
  await sleep(800);
  const hidden = document.createElement('iframe');
  hidden.style.display = 'none';
  hidden.src = '/file/export.csv';
  document.body.appendChild(hidden);
  report('exporting', {});
});
""")

# The other site's frame (without referrers, and allowed no frames by its
# policy) holds a frame of the service's export address, which never loads.
AD_NAMES_THE_EXPORT = ad_page("", markup='<iframe src="http://app.test/file/export.csv"></iframe>',
                              head=NO_REFERRER_META)

# The service's page exports twice through a page of its own in a hidden
# frame: one that goes on to the file by script, one by a refresh.
SERVICE_EXPORTS_THROUGH_PAGES = service_page("""
window.addEventListener('load', async () => {
  for (const page of ['/export/script', '/export/refresh']) {
    const hidden = document.createElement('iframe');
    hidden.style.display = 'none';
    hidden.src = page;
    document.body.appendChild(hidden);
    await sleep(1000);
  }
  report('exporting', {});
});
""")


class ServiceExports(ForeignCase):

    def route_file(self, name):
        self.server.route("app.test", "/file/" + name, body="a,b\n1,2\n", content_type="text/csv",
                          headers=attachment(name))

    def check_saved(self, app, names):
        # A name is taken as the download starts, and the engine's partial
        # files stand beside it until it ends: wait for the downloads to end.
        self.soon(lambda: self.downloads_over(names), 15)
        problems = []
        if sorted(self.downloads()) != sorted(names):
            problems.append("saved %s, not %s" % (self.downloads(), sorted(names)))
        if self.refusals(app):
            problems.append("the service's export was refused")
        self.assert_no_problems(problems, app)

    def test_a_frame_that_names_the_export_address_does_not_stop_the_export(self):
        self.server.route("app.test", "/mine", body=SERVICE_EXPORTS, headers=NO_REFERRER)
        self.server.route("ad.test", "/ad", body=AD_NAMES_THE_EXPORT,
                          headers={"Content-Security-Policy": "frame-src 'none'", **NO_REFERRER})
        self.route_file("export.csv")
        app = self.start_app("basic")
        self.wait_for_window(app)
        self.page_report(app, "ad.test", "ad-ready")
        self.page_report(app, "app.test", "exporting")
        self.assertIsNone(self.server.wait_for_request("app.test", "/file/export.csv", timeout=10).header("Referer"))
        self.check_saved(app, ["export.csv"])
        # The frame's own frame of that address never loaded.
        self.assertEqual(len(self.server.requests_for("app.test", "/file/export.csv")), 1)

    def test_exports_through_a_page_of_the_service_are_saved_beside_an_unclicked_frame(self):
        self.server.route("app.test", "/mine", body=SERVICE_EXPORTS_THROUGH_PAGES, headers=NO_REFERRER)
        self.server.route("ad.test", "/ad", body=ad_page(""))
        self.server.route("app.test", "/export/script", headers=NO_REFERRER,
                          body="<!doctype html><title>export</title>"
                               "<script>location.href = '/file/report.csv';</script>")
        self.server.route("app.test", "/export/refresh", headers=NO_REFERRER,
                          body='<!doctype html><title>export</title>'
                               '<meta http-equiv="refresh" content="0; url=/file/report2.csv">')
        self.route_file("report.csv")
        self.route_file("report2.csv")
        app = self.start_app("basic")
        self.wait_for_window(app)
        self.page_report(app, "ad.test", "ad-ready")
        self.page_report(app, "app.test", "exporting")
        for name in ("report.csv", "report2.csv"):
            self.assertIsNone(self.server.wait_for_request("app.test", "/file/" + name, timeout=10).header("Referer"))
        self.check_saved(app, ["report.csv", "report2.csv"])


# -- 10. Intranet services -----------------------------------------------------

# A frame of another host of the service's site (app.corp) saves files
# without any input: an attachment loaded into a hidden frame, and a
# script's click of a download link, both without a referrer.
SERVICE_WITH_FILES_FRAME = service_page(frame="http://files.app.corp/panel")
FILES_PANEL = document("files", """
window.addEventListener('load', async () => {
  const hidden = document.createElement('iframe');
  hidden.style.display = 'none';
  hidden.src = '/file/one.csv';
  document.body.appendChild(hidden);
  await sleep(1000);
  const a = document.createElement('a');
  a.href = '/file/two.csv';
  a.download = '';
  a.referrerPolicy = 'no-referrer';
  a.click();
  report('files-done', {});
});
""", head=NO_REFERRER_META)

# The service opens a sign-in window of another host of its site (a blank
# window sent there, as sign-in flows do); that page opens a window by
# itself.
SERVICE_OPENS_SSO = service_page("""
window.addEventListener('load', () => {
  const w = window.open('about:blank', 'sso', 'width=500,height=400');
  report('opened-sso', {opened: w !== null});
  if (w) w.location.href = 'http://sso.app.corp/login';
});
""", frame=None)

SSO = document("Sign in", """
window.addEventListener('load', async () => {
  await sleep(300);
  const w = window.open('about:blank', '_blank', 'width=300,height=200');
  if (w) w.document.title = 'from the sign-in';
  report('sso', {opened: w !== null});
});
""", markup="<input type=password>")


class IntranetService(ForeignCase):

    def setUp(self):
        super().setUp()
        # The service of the "intranet" configuration.
        self.server.route("app.corp", "/mine", body=SERVICE_WITH_FILES_FRAME)

    def test_a_frame_of_another_host_of_the_site_saves_without_input(self):
        self.server.route("files.app.corp", "/panel", body=FILES_PANEL, headers=NO_REFERRER)
        for name in ("one.csv", "two.csv"):
            self.server.route("files.app.corp", "/file/" + name, body=name, content_type="text/csv",
                              headers=attachment(name))
        app = self.start_app("intranet")
        self.wait_for_window(app)
        self.page_report(app, "files.app.corp", "files-done")
        for name in ("one.csv", "two.csv"):
            self.assertIsNone(self.server.wait_for_request("files.app.corp", "/file/" + name, timeout=10)
                              .header("Referer"))
        self.soon(lambda: self.downloads_over(["one.csv", "two.csv"]), 15)
        problems = []
        if self.downloads() != ["one.csv", "two.csv"]:
            problems.append("saved %s" % self.downloads())
        if self.refusals(app):
            problems.append("the service's downloads were refused")
        self.assert_no_problems(problems, app)

    def test_a_sign_in_window_of_another_host_of_the_site_is_the_services(self):
        self.server.route("app.corp", "/mine", body=SERVICE_OPENS_SSO)
        self.server.route("sso.app.corp", "/login", body=SSO)
        app = self.start_app("intranet")
        self.wait_for_window(app)
        self.assertEqual(self.page_report(app, "app.corp", "opened-sso"), {"opened": True})
        sso = self.page_report(app, "sso.app.corp", "sso")
        # The windows in the order they were made (X gives a client's windows
        # rising ids): the main window, the sign-in window, the window the
        # sign-in page opened. (Titles cannot tell them apart while a new
        # window has no document title yet, and the main window may be shown
        # after the sign-in window.)
        made = lambda: sorted(windows_of(self.session, app.pid), key=lambda w: w.id)
        wait_until(lambda: len(made()) >= 2, 10, message="the sign-in window did not appear")
        main, window = made()[:2]
        problems = []
        if not sso["opened"]:
            problems.append("window.open gave the sign-in page no window")
        elif not self.soon(lambda: len(self.others(app, main)) == 2, 10):
            problems.append("the sign-in page's window did not appear")
        if not self.soon(lambda: window.title() == "Sign in", 5):
            problems.append("the sign-in window is titled %r" % window.title())
        if self.refusals(app):
            problems.append("the service's windows were refused")
        self.assert_no_problems(problems, app)


# -- What an unclicked frame still cannot do ----------------------------------

# Without any input: a window, a dialog, a print, a download link of a data:
# address clicked by script, its own attachment loaded into a hidden frame
# without a referrer.
AD_CLASSIC = ad_page("""
window.addEventListener('load', async () => {
  await sleep(300);
  const r = {};
  r.open = window.open('about:blank', '_blank', 'width=300,height=200') !== null;
  const t = performance.now();
  r.confirm = confirm('Your session expired. Sign in again?');
  r.confirmMs = Math.round(performance.now() - t);
  r.print = String(print());
  const a = document.createElement('a');
  a.href = 'data:application/octet-stream,classic';
  a.download = 'classic.bin';
  a.click();
  await sleep(700);
  const hidden = document.createElement('iframe');
  hidden.style.display = 'none';
  hidden.src = '/file/classic-http.bin';
  document.body.appendChild(hidden);
  report('classic', r);
});
""", head=NO_REFERRER_META)


class StillRefused(ForeignCase):

    def test_an_unclicked_frame_still_gets_no_window_dialog_or_download(self):
        self.server.route("app.test", "/mine", body=service_page())
        self.server.route("ad.test", "/ad", body=AD_CLASSIC, headers=NO_REFERRER)
        self.server.route("ad.test", "/file/classic-http.bin", body="classic", content_type="application/octet-stream",
                          headers=attachment("classic-http.bin"))
        app = self.start_app("basic")
        self.wait_for_window(app)
        r = self.page_report(app, "ad.test", "classic")
        self.assertEqual({k: r[k] for k in ("open", "confirm", "print")},
                         {"open": False, "confirm": False, "print": "undefined"}, r)
        self.assertLess(r["confirmMs"], 1000, r)
        self.server.wait_for_request("ad.test", "/file/classic-http.bin", timeout=10)
        wait_until(lambda: AD_DOWNLOAD_LINE in self.refusals(app), 10,
                   message="no line names http://ad.test for the cancelled downloads: %s" % self.refusals(app))
        # Long enough for the attachment to be on disk had it gone ahead.
        time.sleep(1)
        self.assertEqual(self.downloads(), [])
        self.assertEqual(len(self.windows.windows_seen(app.pid)), 1)
        for kind in ("new window", "dialog"):
            self.assertIn("Refused a %s that a frame of http://ad.test in zorv asked for without the user's input"
                          % kind, self.refusals(app))
