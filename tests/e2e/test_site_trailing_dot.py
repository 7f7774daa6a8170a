"""A service at a fully qualified address (a host with its final dot).

"foo.github.io." is the same host as "foo.github.io": its site is
"foo.github.io." (the public suffix "github.io" with one label more), not the
public suffix itself. So another user's pages under the same suffix
("evil.github.io.") are another site's: a frame of theirs that nobody clicked
gets no window and no dialog, while a frame of another host of the service's
site ("www.foo.github.io.") opens its window and shows its dialog without any
input, as the service's own documents do.
"""

from harness.pages import REPORT_FUNCTION
from harness.procs import wait_until
from test_foreign_exact import ForeignCase

SLEEP = "const sleep = ms => new Promise(res => setTimeout(res, ms));\n"


def document(title, script, markup=""):
    return ("<!doctype html><title>" + title + "</title><style>html, body { margin: 0 }</style>" + markup +
            "<script>" + REPORT_FUNCTION + SLEEP + script + "\n</script>")


# The service's page: the other user's frame in the upper left corner; once
# that frame is done, a frame of another host of the service's site below it.
SERVICE = document("service", """
window.addEventListener('message', (e) => {
  if (e.data !== 'evil-done') return;
  const panel = document.createElement('iframe');
  panel.src = 'http://www.foo.github.io./panel';
  panel.style.cssText = 'position: absolute; left: 0; top: 320px; width: 600px; height: 200px; border: 0';
  document.body.appendChild(panel);
});
""", markup='<iframe src="http://evil.github.io./ad" style="position: absolute; left: 0; top: 0; width: 600px;'
            ' height: 300px; border: 0"></iframe>')

# Without any input: a window, then an alert that tells the user to sign in.
EVIL = document("ad", """
window.addEventListener('load', async () => {
  await sleep(300);
  const r = {};
  r.open = window.open('about:blank', '_blank', 'width=300,height=200') !== null;
  const t = performance.now();
  alert('Your session expired. Sign in again.');
  r.alertMs = Math.round(performance.now() - t);
  await report('evil', r);
  parent.postMessage('evil-done', '*');
});
""")

# The service's own frame, without any input either: a window, then an alert.
PANEL = document("panel", """
window.addEventListener('load', async () => {
  await sleep(300);
  const w = window.open('about:blank', '_blank', 'width=300,height=200');
  if (w) w.document.title = 'from the panel';
  await report('panel-asking', {open: w !== null});
  alert('Saved.');
  report('panel-answered', {});
});
""")


class TrailingDot(ForeignCase):

    def test_another_host_under_the_same_public_suffix_is_another_site(self):
        self.server.route("foo.github.io.", "/mine", body=SERVICE)
        self.server.route("evil.github.io.", "/ad", body=EVIL)
        self.server.route("www.foo.github.io.", "/panel", body=PANEL)
        app = self.start_app("trailing_dot")
        main = self.main_window(app)
        problems = []

        # The other user's frame: window.open gives null, the alert answers
        # at once. (A dialog of ours holds the page's scripts until it is
        # closed: closing it lets the page go on to tell what it got.)
        def evil_done():
            for dialog in self.others(app, main):
                if dialog.title() == "http://evil.github.io.":
                    if "the unclicked frame got a dialog" not in problems:
                        problems.append("the unclicked frame got a dialog")
                    dialog.close()
            return self.server.requests_for("evil.github.io.", "/report-evil")
        wait_until(evil_done, 20, interval=0.2, message="the frame of evil.github.io. did not report")
        evil = self.page_report(app, "evil.github.io.", "evil")
        if evil["open"]:
            problems.append("window.open gave the unclicked frame a window")
        if evil["alertMs"] >= 1000:
            problems.append("the alert took %d ms to answer" % evil["alertMs"])
        for kind in ("new window", "dialog"):
            line = ("Refused a %s that a frame of http://evil.github.io. in zorv asked for without the user's input"
                    % kind)
            # (The line may come a moment after the frame's report.)
            if not self.soon(lambda: line in self.refusals(app), 10):
                problems.append("no line names http://evil.github.io. for the refused %s" % kind)

        # The service's frame of another host: its window and its dialog,
        # the program's own, titled with the frame's origin.
        seen_before = self.others(app, main)
        panel = self.page_report(app, "www.foo.github.io.", "panel-asking")
        if not panel["open"]:
            problems.append("window.open gave the service's frame no window")
        dialog = None
        try:
            dialog = wait_until(lambda: [w for w in self.others(app, main, *seen_before)
                                         if w.title() == "http://www.foo.github.io."], 15, interval=0.1)[0]
        except TimeoutError:
            problems.append("the service's frame got no dialog; windows: %s"
                            % [w.title() for w in self.others(app, main)])
        if dialog is not None:
            # Closed through the window manager (no key that could reach the
            # dialog before it has the keyboard), the alert returns.
            dialog.close()
            self.page_report(app, "www.foo.github.io.", "panel-answered")
        if panel["open"] and not self.soon(lambda: [w for w in self.others(app, main)
                                                    if w.title() == "from the panel"], 10):
            problems.append("the service's frame's window did not appear")
        if [x for x in self.refusals(app) if "http://evil.github.io. " not in x]:
            problems.append("a refusal names another than the other user's frame")
        self.assertEqual(problems, [], "refusal lines: %s" % self.refusals(app))
