"""The service's own calls are matched by their order, however long they run.

The engine asks the program for a dialog, a print, a window or the
leave-page question in the course of the page's call (between the frame
glue's announcement of it and its end), but a page's code may run for
seconds in between: a `beforeunload` handler that saves a draft, a message
or an address made by script. None of that may lose the service's call:
its leave-page question is still asked (and the draft not lost), its
confirm still shows the engine's own dialog, its print still prints and
its window still opens. A frame of another site nobody clicked still gets
none of them.
"""

# e2e-timeout: 240

import time

from test_foreign_exact import FIELD, ForeignCase, ad_page, service_page

# The page's code that holds the page for 1.5 s.
BUSY = "function busy(ms) { const end = Date.now() + ms; while (Date.now() < end) {} }\n"

# The service's page: the user types a draft into the field; leaving the
# page (the link to /next, at 400) saves it for 1.5 s and then asks to stay.
SERVICE_DRAFT = service_page(BUSY + """
window.addEventListener('beforeunload', (e) => {
  (new Image()).src = '/report-saving?x=' + encodeURIComponent(JSON.stringify({value: field.value}));
  busy(1500);
  e.preventDefault();
  e.returnValue = 'Your draft is not saved yet.';
  return e.returnValue;
});
document.addEventListener('keydown', (e) => {
  if (e.key === 'F2') report('still-here', {value: field.value});
});
""", markup=FIELD + """<a id="next" href="/next" style="position: absolute; left: 0; top: 400px; width: 600px;
  height: 40px; display: block; background: #8ac">next</a>""")

# The frame nobody clicked, whose own leaving takes as long and asks the
# same; it leaves every 3 s.
AD_SLOW_LEAVE = ad_page(BUSY + """
window.addEventListener('beforeunload', (e) => {
  busy(1500);
  e.preventDefault();
  e.returnValue = 'Leave Page to sign in again.';
  return e.returnValue;
});
let tries = Number(location.search.slice(1)) || 0;
window.addEventListener('load', () => {
  setTimeout(async () => {
    await report('leaving', {n: ++tries});
    location.href = '/ad?' + tries;
  }, 3000);
});
""", markup="<p>offer</p>")

# The service's calls whose text the engine takes from the page's code
# after the call began (a message, an argument, a window's features made by
# script): each takes 1.5 s. F3 asks the confirm, F4 prints, F5 opens a
# window.
SERVICE_SLOW_CALLS = service_page(BUSY + """
const slow = (text) => ({ toString() { busy(1500); return text; } });
document.addEventListener('keydown', (e) => {
  if (e.key === 'F3') {
    setTimeout(() => report('confirmed', {answer: confirm(slow('Save the changes?'))}), 0);
  } else if (e.key === 'F4') {
    setTimeout(() => report('printed', {answer: document.execCommand('print', false, slow(''))}), 0);
  } else if (e.key === 'F5') {
    setTimeout(() => report('opened', {opened: window.open('/opened', 'w', slow('width=400,height=300')) !== null}),
               0);
  }
});
""", frame=None)


class LeavePageQuestion(ForeignCase):

    def test_the_services_slow_leave_page_handler_keeps_its_question(self):
        self.server.route("app.test", "/mine", body=SERVICE_DRAFT)
        self.server.route("app.test", "/next", body="<title>next</title>next")
        self.server.route("ad.test", "/ad", body=AD_SLOW_LEAVE)
        app = self.start_app("basic")
        main = self.ready_with_frame(app)
        self.session.run(["xdotool", "type", "--delay", "40", "my draft"])
        # The frame, unclicked, leaves on its own with its slow handler:
        # asked nothing, it goes.
        self.page_report(app, "ad.test", "leaving", timeout=20)
        self.soon(lambda: len(self.server.requests_for("ad.test", "/ad")) >= 2, 15)
        before = time.monotonic()
        self.click(main, 200, 420)
        self.server.wait_for_request("app.test", "/report-saving", timeout=10, after=before)
        # The handler runs for 1.5 s; then the question holds the page
        # (short: only to see that the page does not go).
        time.sleep(3)
        problems = []
        if self.server.requests_for("app.test", "/next"):
            problems.append("the page was left without the question")
        else:
            # The engine's own question, drawn in the web view: Escape stays.
            main.key("Escape")
            time.sleep(0.5)
            main.key("F2")
            try:
                kept = self.page_report(app, "app.test", "still-here", timeout=10)
                if kept["value"] != "my draft":
                    problems.append("the draft is %r" % kept["value"])
            except AssertionError:
                problems.append("the page did not answer after Stay")
            if self.server.requests_for("app.test", "/next"):
                problems.append("the page was left after Stay")
        if self.others(app, main):
            problems.append("a dialog window of the program's: %s" % self.titles(self.others(app, main)))
        lines = self.lines(app, "Refused a leave-page question")
        if [line for line in lines if "http://ad.test" not in line]:
            problems.append("the service's question was refused: %s" % lines)
        if not self.soon(lambda: self.lines(app, "Refused a leave-page question that a frame of http://ad.test"), 10):
            problems.append("no line names http://ad.test for its refused question")
        self.assert_no_problems(problems, app)


class SlowCalls(ForeignCase):

    def start(self, variant="basic"):
        self.server.route("app.test", "/mine", body=SERVICE_SLOW_CALLS)
        self.server.route("app.test", "/opened", body="<title>opened</title>opened")
        app = self.start_app(variant)
        main = self.main_window(app)
        self.page_report(app, "app.test", "top-ready")
        return app, main

    def test_the_services_slow_confirm_shows_the_engines_dialog(self):
        app, main = self.start()
        main.key("F3")
        # The engine's own dialog, drawn in the web view: Return accepts it.
        confirmed = self.accept_engines_dialog(app, main, "confirmed")
        self.assertEqual(self.others(app, main), [])
        self.assertEqual(confirmed, {"answer": True}, "lines: %s" % self.refusals(app))
        self.assertEqual(self.refusals(app), [])

    def test_the_services_slow_print_prints(self):
        app, main = self.start()
        main.key("F4")
        dialogs = self.soon(lambda: self.others(app, main), 15) or []
        self.assertEqual(self.titles(dialogs), ["Print"], "lines: %s" % self.refusals(app))
        dialogs[0].key("Escape")
        self.page_report(app, "app.test", "printed", timeout=10)
        self.assertEqual(self.refusals(app), [])

    def test_the_services_slow_window_open_opens(self):
        # (Without new_window the main page script sends the page itself to
        # its own address.)
        app, main = self.start("links_new_window")
        main.key("F5")
        self.assertEqual(self.page_report(app, "app.test", "opened", timeout=15), {"opened": True})
        self.assertTrue(self.soon(lambda: self.others(app, main), 10), "no window appeared")
        self.server.wait_for_request("app.test", "/opened", timeout=10)
        self.assertEqual(self.refusals(app), [])
