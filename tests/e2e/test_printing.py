"""Printing: the service prints from any of its own documents, every time;
another site's document prints only with its own input.

The service's click prints a receipt, as web shops and point-of-sale pages
do: from a hidden frame it writes the receipt into (a new about:blank frame
or the same one each time), from a frame of its own address (srcdoc, blob:),
from the page itself right after it changed its title and address, or
from the page's document opened anew with the receipt. Each print must reach
the print dialog; the engine may hand the program its print request before
the messages the page's process sent before it (seen on this engine for
about one print in four after such page activity), so the tries are many.
"""

# Two programs and 44 print dialogs, each waited for and closed: more than
# the usual 200 s on a loaded machine.
# e2e-timeout: 300

import time

from harness import E2ETestCase
from harness.pages import REPORT_FUNCTION
from harness.procs import wait_until
from harness.x11 import windows_of
from test_foreign_exact import service_page

# The receipts, in the order of the clicks: the hidden frame written anew
# most often, then each other kind of the service's own documents, and last
# the page's own document opened anew.
KINDS = ["written"] * 20 + ["reused", "srcdoc", "blob", "top"] * 5 + ["opened"] * 3

# The service's page: a click anywhere prints the next receipt. The kinds:
# - written: a new hidden about:blank frame, the receipt written into it
#   (document.open, write, close), its print() called at once;
# - reused: the same hidden frame each time, written anew;
# - srcdoc, blob: a new hidden frame that loads the receipt, printed when
#   loaded;
# - top: the page itself, right after it changed its title and address;
# - opened: the page's document opened anew and the receipt written into
#   it, whose own script prints (and whose click does the same again).
# "tried-N" tells that the click's print call returned (a print dialog holds
# the call until it closes).
RECEIPT_PAGE = (
    "'<h1>Receipt ' + i + '</h1><script>(function (j) { print(); report(\\'tried-\\' + j, {});' +"
    " ' document.addEventListener(\\'click\\', () => openAnew(j + 1)); })(' + i + ');<' + '/script>'")
SERVICE = """<!doctype html><title>shop</title>
<style>html, body { margin: 0; height: 100%; }</style>
<p>Thank you for your order.</p>
<iframe id="reused" style="position: absolute; width: 0; height: 0; border: 0"></iframe>
<script>""" + REPORT_FUNCTION + """
const KINDS = """ + repr(KINDS) + """;
let n = 0;
function hiddenFrame() {
  const f = document.createElement('iframe');
  f.style.cssText = 'position: absolute; width: 0; height: 0; border: 0';
  return f;
}
function write(w, i) {
  const d = w.document;
  d.open();
  d.write('<h1>Receipt ' + i + '</h1><p>1 x coffee</p>');
  d.close();
}
function printLoaded(f, i) {
  f.onload = () => {
    f.contentWindow.print();
    report('tried-' + i, {});
  };
  document.body.appendChild(f);
}
// (The window keeps its functions when its document is opened anew.)
function openAnew(i) {
  document.open();
  document.write(""" + RECEIPT_PAGE + """);
  document.close();
}
document.addEventListener('click', () => {
  const i = ++n;
  const kind = KINDS[i - 1];
  if (kind === 'written') {
    const f = hiddenFrame();
    document.body.appendChild(f);
    write(f.contentWindow, i);
    f.contentWindow.print();
    f.remove();
  } else if (kind === 'reused') {
    const w = document.getElementById('reused').contentWindow;
    write(w, i);
    w.print();
  } else if (kind === 'srcdoc') {
    const f = hiddenFrame();
    f.srcdoc = '<h1>Receipt ' + i + '</h1>';
    printLoaded(f, i);
    return;
  } else if (kind === 'blob') {
    const f = hiddenFrame();
    f.src = URL.createObjectURL(new Blob(['<h1>Receipt ' + i + '</h1>'], {type: 'text/html'}));
    printLoaded(f, i);
    return;
  } else if (kind === 'top') {
    document.title = 'shop ' + i;
    history.replaceState(null, '', '#receipt-' + i);
    print();
  } else {
    openAnew(i);
    return;
  }
  report('tried-' + i, {});
});
window.addEventListener('load', () => report('top-ready', {}));
</script>"""

# The advertisement's frame (upper left, 600 x 300) prints on the user's
# click, right after changing its title and address; a second print a
# moment later has no input of its own.
AD = """<!doctype html><title>ad</title>
<style>html, body { margin: 0; height: 100%; background: #ca8 }</style>
<script>""" + REPORT_FUNCTION + """
const sleep = ms => new Promise(res => setTimeout(res, ms));
document.addEventListener('click', async () => {
  document.title = 'ad clicked';
  history.replaceState(null, '', '#clicked');
  const t = performance.now();
  print();
  const clickedMs = Math.round(performance.now() - t);
  await sleep(500);
  const u = performance.now();
  const again = String(print());
  report('ad-printed', {clickedMs: clickedMs, again: again, againMs: Math.round(performance.now() - u)});
});
window.addEventListener('load', () => report('ad-ready', {}));
</script>"""

SERVICE_WITH_AD = service_page()


class Printing(E2ETestCase):

    def click(self, win, x, y):
        # A move onto the point the pointer is at already would never end.
        self.nudge = 1 - getattr(self, "nudge", 0)
        ox, oy = win.position()
        self.session.run(["xdotool", "mousemove", "--sync", str(ox + x + self.nudge), str(oy + y), "click", "1"])

    def others(self, app, main):
        return [w for w in windows_of(self.session, app.pid) if w.id != main.id]

    def close_print_dialog(self, app, main, what, report=None):
        """Waits for the print dialog, checks its title and closes it;
        fails naming `what` when none comes (and whether the page's call
        returned: its report `report` came)."""
        try:
            dialogs = wait_until(lambda: self.others(app, main), 15)
        except TimeoutError:
            told = ""
            if report is not None:
                returned = self.server.requests_for("app.test", "/report-" + report)
                told = " (the print call returned)" if returned else " (the print call did not return)"
            self.fail("no print dialog for %s%s; stderr: %s" % (what, told, app.stderr_text()[-3000:]))
        self.assertEqual([d.title() for d in dialogs], ["Print"], what)
        dialogs[0].key("Escape")
        wait_until(lambda: not self.others(app, main), 15, message="the print dialog for %s stayed" % what)

    def test_every_receipt_of_the_service_reaches_the_print_dialog(self):
        self.server.route("app.test", "/mine", body=SERVICE)
        app = self.start_app("basic")
        main = self.wait_for_window(app)
        self.page_report(app, "app.test", "top-ready")
        for i, kind in enumerate(KINDS, start=1):
            self.click(main, 400, 400)
            self.close_print_dialog(app, main, "receipt %d (%s)" % (i, kind), "tried-%d" % i)
            self.page_report(app, "app.test", "tried-%d" % i)
        self.assertNotIn("Refused", app.stderr_text())

    def test_another_sites_frame_prints_once_for_one_click(self):
        self.server.route("app.test", "/mine", body=SERVICE_WITH_AD)
        self.server.route("ad.test", "/ad", body=AD)
        app = self.start_app("basic")
        main = self.wait_for_window(app)
        self.page_report(app, "app.test", "top-ready")
        self.page_report(app, "ad.test", "ad-ready")
        self.click(main, 300, 150)
        self.close_print_dialog(app, main, "the advertisement's click")
        r = self.page_report(app, "ad.test", "ad-printed")
        # The second print, with no input of its own, answered at once.
        self.assertEqual(r["again"], "undefined", r)
        self.assertLess(r["againMs"], 500, r)
        # A dialog it got would have held its call (short: only to see that
        # none came).
        time.sleep(1)
        self.assertEqual(self.others(app, main), [])
        self.assertEqual(app.stderr_text().count(
            "Refused a dialog that a frame of http://ad.test in zorv asked for without the user's input"), 1,
            app.stderr_text())
