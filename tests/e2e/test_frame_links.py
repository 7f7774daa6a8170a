"""The link scripts in a subframe of the configured page: a trusted click on
an external link inside a frame of another origin is cancelled there and
posted to the top document as the frame-link message; the link-policy,
sign-in and bridge scripts run in the frame, the top-only scripts do not."""

from harness import E2ETestCase
from harness.pages import REPORT_FUNCTION

EXTERNAL = "http://external.test/landing"

# The top page: the frame fills the upper left corner. The page records
# every frame-link message; after the first one it asks the frame for its
# state (a barrier: the frame answers from the document that got the click)
# and reports both.
TOP = """<!doctype html><title>frame links</title>
<style>html, body { margin: 0 } iframe { position: fixed; left: 0; top: 0;
  width: 600px; height: 300px; border: 0 }</style>
<script>""" + REPORT_FUNCTION + """
const fn = name => typeof window[name];
// Taken before DOMContentLoaded, while the top document holds only what
// was injected at document start.
report('top', {
  policy: ['getRootDomain', 'createInternalUrlMatcher', 'handleProtocolLinkClick',
           'isAuthLink', 'isAuthPopup'].map(fn),
  native: typeof window.__ZORV_NATIVE__,
  openIsBuiltIn: /\\[native code\\]/.test(String(window.open)),
});
const messages = [];
window.addEventListener('message', e => {
  const frame = document.querySelector('iframe');
  const fromFrame = !!frame && e.source === frame.contentWindow;
  if (e.data && e.data.type === 'zorv:frame-external-link') {
    messages.push({data: e.data, keys: Object.keys(e.data), fromFrame: fromFrame});
    if (messages.length === 1) frame.contentWindow.postMessage('state?', '*');
  } else if (e.data && e.data.state) {
    report('message', {messages: messages, frame: e.data.state, fromFrame: fromFrame});
  }
});
</script>
<iframe src="http://other.test/frame"></iframe>"""

FRAME = ("""<!doctype html><title>frame</title>
<style>html, body { margin: 0 } a { display: block; width: 600px; height: 300px;
  background: #8ac }</style>
<a id="ext" href="%s">external</a>
<script>""" + REPORT_FUNCTION + """
let handlerSaw = 0;
document.getElementById('ext').addEventListener('click', () => { handlerSaw++; });
const fn = name => typeof window[name];
window.addEventListener('message', e => {
  if (e.data === 'state?') {
    e.source.postMessage({state: {handlerSaw: handlerSaw, href: location.href}}, '*');
  }
});
window.addEventListener('load', () => {
  const config = window.zorvConfig;
  report('frame', {
    policy: ['normalizePopupUrl', 'requestsPopupWindow', 'opensSignInPopups', 'getRootDomain',
             'createInternalUrlMatcher', 'handleProtocolLinkClick',
             'matchesAuthUrl', 'isAuthLink', 'isAuthPopup'].map(fn),
    configUrl: config && config.url,
    openReplaced: !/\\[native code\\]/.test(String(window.open)),
    topOnly: {
      native: typeof window.__ZORV_NATIVE__,
      injectStyle: typeof window.__ZORV_INJECT_STYLE__,
      toast: typeof window.zorvToast,
      find: typeof window.zorvFind,
    },
  });
});
</script>""") % EXTERNAL


class FrameLinks(E2ETestCase):

    def setUp(self):
        super().setUp()
        self.server.route("app.test", "/mine", body=TOP)
        self.server.route("other.test", "/frame", body=FRAME)
        self.server.route("external.test", "/landing", body="<p>landed</p>")

    def test_external_link_click_in_a_subframe_is_posted_to_the_top(self):
        app = self.start_app("basic")
        win = self.wait_for_window(app)

        top = self.page_report(app, "app.test", "top")
        self.assertEqual(top["policy"], ["function"] * 5, top)
        self.assertEqual(top["native"], "object", top)
        self.assertTrue(top["openIsBuiltIn"], "the bridge touched the top window's open: %s" % top)

        frame = self.page_report(app, "other.test", "frame")
        self.assertEqual(frame["policy"], ["function"] * 9, frame)
        self.assertEqual(frame["configUrl"], "http://app.test/mine", frame)
        self.assertTrue(frame["openReplaced"], frame)
        self.assertEqual(frame["topOnly"], {"native": "undefined", "injectStyle": "undefined",
                                            "toast": "undefined", "find": "undefined"}, frame)

        # A trusted click in the middle of the link, which fills the frame.
        x, y = win.position()
        self.session.run(["xdotool", "mousemove", "--sync", str(x + 300), str(y + 150), "click", "1"])

        r = self.page_report(app, "app.test", "message")
        self.assertEqual(r["messages"], [{
            "data": {"type": "zorv:frame-external-link", "url": EXTERNAL},
            "keys": ["type", "url"],
            "fromFrame": True,
        }], r)
        # The frame's own handler never saw the click and the frame stayed
        # where it was.
        self.assertTrue(r["fromFrame"], r)
        self.assertEqual(r["frame"], {"handlerSaw": 0, "href": "http://other.test/frame"}, r)
        self.assertEqual(self.server.requests_for("external.test", "/landing"), [])
        self.assertTrue(app.running(), app.status_text())
