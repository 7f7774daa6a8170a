"""The fullscreen polyfill in the real program: an element's
requestFullscreen makes the window itself full screen, the change events come
with document.fullscreenElement already set, and Escape (or the window leaving
full screen by other means) brings the window and the element back; a page
that may not use the window operations is left as it was."""

import ctypes
import ctypes.util

from harness import E2ETestCase
from harness.pages import REPORT_FUNCTION
from harness.procs import wait_until
from harness.x11 import send_client_message

FULLSCREEN = "_NET_WM_STATE_FULLSCREEN"

# body > #before, #outer > (#left, #inner > video#v, #right), #after.
# On load (with player_page(wait=True), once /go has answered) the page asks
# for #v in full screen and reports "entered"; when the element has left full
# screen it reports "exited".
PLAYER_PAGE = """<!doctype html><title>player</title>
<p id="before">before</p>
<div id="outer"><span id="left">L</span><div id="inner"><video id="v" style="width: 50%%"></video></div><span id="right">R</span></div>
<p id="after">after</p>
<script>
const log = [];
const name = (n) => n === document ? 'document' : (n && n.id) || null;
for (const type of ['fullscreenchange', 'webkitfullscreenchange']) {
  document.addEventListener(type, (e) => log.push([type, name(e.target), name(document.fullscreenElement)]));
}
const v = document.getElementById('v');
const place = () => ({parent: name(v.parentNode) || v.parentNode.tagName,
                      outer: Array.from(document.getElementById('outer').children).map(name),
                      inner: Array.from(document.getElementById('inner').children).map(name),
                      className: v.className, body: document.body.className, width: v.style.width,
                      position: getComputedStyle(v).position});
""" + REPORT_FUNCTION + """
document.addEventListener('fullscreenchange', (e) => {
  if (e.target === v && !document.fullscreenElement) {
    setTimeout(() => report('exited', Object.assign({log: log.slice()}, place())), 0);
  }
});
window.addEventListener('load', () => setTimeout(async () => {
  if (%(wait)s) await fetch('/go');
  const r = {enabled: document.fullscreenEnabled};
  try {
    await v.requestFullscreen();
    r.ok = true;
  } catch (e) { r.ok = false; r.error = String(e); }
  report('entered', Object.assign(r, {log: log.slice(), fullscreenElement: name(document.fullscreenElement)}, place()));
}, %(delay)d));
</script>"""


def player_page(delay=300, wait=False):
    return PLAYER_PAGE % {"delay": delay, "wait": "true" if wait else "false"}


def intern_atom(display, name):
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError("cannot open display %s" % display)
    try:
        return x11.XInternAtom(dpy, name.encode(), 0)
    finally:
        x11.XCloseDisplay(dpy)


class FullscreenTestCase(E2ETestCase):

    def wait_fullscreen(self, app, win, wanted, timeout=10):
        try:
            wait_until(lambda: (FULLSCREEN in win.net_wm_state()) == wanted, timeout)
        except TimeoutError:
            self.fail("the window's full screen state never became %s (state %s); stderr:\n%s"
                      % (wanted, win.net_wm_state(), app.stderr_text()))

    def assert_entered(self, r):
        self.assertTrue(r.get("ok"), r)
        self.assertTrue(r["enabled"], r)
        self.assertEqual(r["fullscreenElement"], "v", r)
        # Each change event already sees the element as the full-screen one.
        self.assertEqual(r["log"], [
            ["fullscreenchange", "document", "v"],
            ["fullscreenchange", "v", "v"],
            ["webkitfullscreenchange", "document", "v"],
            ["webkitfullscreenchange", "v", "v"],
        ], r)
        self.assertEqual(r["parent"], "BODY", r)
        self.assertEqual(r["inner"], [], r)
        self.assertEqual(r["className"], "zorv-fullscreen-element", r)
        self.assertEqual(r["body"], "zorv-fullscreen-active", r)
        self.assertEqual(r["position"], "fixed", r)

    def assert_exited(self, r):
        self.assertEqual(r["log"][4:], [
            ["fullscreenchange", "document", None],
            ["fullscreenchange", "v", None],
            ["webkitfullscreenchange", "document", None],
            ["webkitfullscreenchange", "v", None],
        ], r)
        self.assertEqual(r["parent"], "inner", r)
        self.assertEqual(r["outer"], ["left", "inner", "right"], r)
        self.assertEqual(r["className"], "", r)
        self.assertEqual(r["body"], "", r)
        self.assertEqual(r["width"], "50%", r)
        self.assertNotEqual(r["position"], "fixed", r)


class Fullscreen(FullscreenTestCase):

    def test_element_fullscreen_is_window_fullscreen_and_escape_returns(self):
        # The page asks once the test has seen the window as it starts.
        go = self.server.hold("app.test", "/go", body="go")
        self.server.route("app.test", "/mine", body=player_page(wait=True))
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        self.assertNotIn(FULLSCREEN, win.net_wm_state())
        go.release()
        self.assert_entered(self.page_report(app, "app.test", "entered"))
        self.wait_fullscreen(app, win, True)
        wait_until(lambda: win.inner_size() == (1920, 1080), 10,
                   message="the window never covered the screen: %s" % (win.inner_size(),))

        win.key("Escape")
        self.assert_exited(self.page_report(app, "app.test", "exited"))
        self.wait_fullscreen(app, win, False)
        self.assertTrue(app.running(), app.status_text())

    def test_window_leaving_fullscreen_by_other_means_puts_the_element_back(self):
        self.server.route("app.test", "/mine", body=player_page())
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        self.assert_entered(self.page_report(app, "app.test", "entered"))
        self.wait_fullscreen(app, win, True)

        # The window manager takes the window out of full screen
        # (_NET_WM_STATE_REMOVE = 0, source indication 2 = pager).
        atom = intern_atom(self.session.display, FULLSCREEN)
        send_client_message(self.session.display, win.id, "_NET_WM_STATE", [0, atom, 0, 2, 0])
        self.wait_fullscreen(app, win, False)
        self.assert_exited(self.page_report(app, "app.test", "exited", timeout=5))

    def test_page_refused_the_window_operations_is_left_as_it_was(self):
        self.server.route("app.test", "/mine", body="<script>location.href = 'http://other.test/player';</script>")
        self.server.route("other.test", "/player", body=player_page())
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        r = self.page_report(app, "other.test", "entered")
        self.assertFalse(r["ok"], r)
        self.assertIn("not allowed", r["error"], r)
        self.assertEqual(r["log"], [], r)
        self.assertIsNone(r["fullscreenElement"], r)
        self.assertEqual(r["parent"], "inner", r)
        self.assertEqual(r["className"], "", r)
        self.assertEqual(r["body"], "", r)
        self.assertNotIn(FULLSCREEN, win.net_wm_state())
