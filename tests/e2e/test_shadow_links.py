"""New-tab links and forms of the service's page inside shadow roots go where
the same link or form goes in the page's own tree, with trusted clicks:
roots made open or closed by attachShadow, and closed roots of the page's
markup (<template shadowrootmode="closed">), which no script sees into.

Without new_window, a "_blank" link of the site is followed in the main
window, an external one opens in the desktop's browser, a sign-in stays in
the main window and a mail link goes to the mail program; a "_blank" form
opens nothing, in the page's tree as in a root. With new_window the site's
links open windows, wherever they sit. A link in another site's frame, or in
a frame the user clicked into, gets nothing from the page's routing."""

import time

from harness import E2ETestCase, FakeUrlHandler
from harness.pages import REPORT_FUNCTION
from harness.procs import wait_until
from harness.x11 import windows_of

PLACES = ["light", "open", "closed", "declarative"]
KINDS = ["internal", "external", "signin", "mail", "get", "post"]
CELL_W, CELL_H, GAP = 200, 40, 20
BLOCK = "display: block; width: %dpx; height: %dpx; margin: 0; padding: 0; border: 0; background: #8ac" % (
    CELL_W, CELL_H)
# A plain external link below the table: once it has reached the browser,
# every click before it has had its effect.
DONE = "https://external.test/done"
DONE_Y = len(KINDS) * (CELL_H + GAP) + CELL_H // 2


def cell(place, kind):
    """The markup of one link or form."""
    if kind == "internal":
        return '<a href="/mine?hit=%s-internal" target="_blank" style="%s">i</a>' % (place, BLOCK)
    if kind == "external":
        return '<a href="https://external.test/%s" target="_blank" style="%s">e</a>' % (place, BLOCK)
    if kind == "signin":
        return '<a href="/oauth/authorize?client_id=%s" target="_blank" style="%s">s</a>' % (place, BLOCK)
    if kind == "mail":
        return '<a href="mailto:%s@example.test" target="_blank" style="%s">m</a>' % (place, BLOCK)
    if kind == "get":
        return ('<form action="/mine" target="_blank" style="margin: 0"><input type="hidden" name="hit" '
                'value="%s-get"><button style="%s">g</button></form>' % (place, BLOCK))
    return ('<form action="/mine?hit=%s-post" method="post" target="_blank" style="margin: 0"><input '
            'type="hidden" name="x" value="1"><button style="%s">p</button></form>' % (place, BLOCK))


def centre(place, kind):
    return (PLACES.index(place) * (CELL_W + GAP) + CELL_W // 2,
            KINDS.index(kind) * (CELL_H + GAP) + CELL_H // 2)


def box(x, y):
    return "position: absolute; left: %dpx; top: %dpx; width: %dpx; height: %dpx" % (x, y, CELL_W, CELL_H)


def table_page():
    """Each place a column, each kind a row; "ready" with the address at load."""
    markup, script = [], []
    for place in PLACES:
        for kind in KINDS:
            x, y = centre(place, kind)
            where = box(x - CELL_W // 2, y - CELL_H // 2)
            if place == "light":
                markup.append('<div style="%s">%s</div>' % (where, cell(place, kind)))
            elif place == "declarative":
                markup.append('<div style="%s"><template shadowrootmode="closed">%s</template></div>'
                              % (where, cell(place, kind)))
            else:
                host = "%s-%s" % (place, kind)
                markup.append('<div id="%s" style="%s"></div>' % (host, where))
                script.append("document.getElementById('%s').attachShadow({mode: '%s'}).innerHTML = '%s';"
                              % (host, place, cell(place, kind)))
    markup.append('<a href="%s" style="%s; %s">done</a>' % (DONE, box(0, DONE_Y - CELL_H // 2), BLOCK))
    return ("<!doctype html><title>shadow links</title><style>html, body { margin: 0 }</style>" + "".join(markup)
            + "<script>" + REPORT_FUNCTION + "\n".join(script)
            + "\nwindow.addEventListener('load', () => report('ready', {href: location.href}));\n</script>")


class ShadowLinkCase(E2ETestCase):

    def setUp(self):
        super().setUp()
        self.handler = FakeUrlHandler(self.session)

    def click(self, win, x, y):
        ox, oy = win.position()
        self.session.run(["xdotool", "mousemove", "--sync", str(ox + x), str(oy + y), "click", "1"])

    def wait_opened(self, app, address):
        try:
            return self.handler.wait_for(address, 15)
        except TimeoutError as e:
            self.fail("%s; stderr:\n%s" % (e, app.stderr_text()))

    def hits(self, suffix):
        """The places whose link or form of that kind reached the server."""
        return sorted(q[len("hit="):-len(suffix)] for q in (r.query for r in self.server.requests
                                                            if r.host == "app.test" and r.path == "/mine")
                      if q.startswith("hit=") and q.endswith(suffix))


class WithoutNewWindow(ShadowLinkCase):

    def test_links_and_forms_in_shadow_roots_go_where_the_same_in_the_page_go(self):
        page = table_page()
        self.server.route("app.test", "/mine", body=page)
        self.server.route("app.test", "/oauth/authorize", body=page)
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        self.page_report(app, "app.test", "ready")
        expected_opened = []
        for kind in KINDS:
            for place in PLACES:
                with self.subTest(kind=kind, place=place):
                    win.activate()
                    before = time.monotonic()
                    self.click(win, *centre(place, kind))
                    if kind == "internal":
                        # Followed in the main window.
                        ready = self.page_report(app, "app.test", "ready", after=before)
                        self.assertEqual(ready["href"], "http://app.test/mine?hit=%s-internal" % place)
                    elif kind == "signin":
                        ready = self.page_report(app, "app.test", "ready", after=before)
                        self.assertEqual(ready["href"], "http://app.test/oauth/authorize?client_id=%s" % place)
                    elif kind in ("external", "mail"):
                        address = ("https://external.test/%s" if kind == "external" else "mailto:%s@example.test")
                        expected_opened.append(address % place)
                        self.assertEqual(self.wait_opened(app, address % place), expected_opened)
        # The forms have had their effect once the link after them has.
        self.click(win, CELL_W // 2, DONE_Y)
        self.assertEqual(self.wait_opened(app, DONE), expected_opened + [DONE])
        time.sleep(0.5)  # (short: only to see that nothing more comes)
        self.assertEqual(self.hits("-get"), [])
        self.assertEqual(self.hits("-post"), [])
        self.assertEqual(self.handler.opened(), expected_opened + [DONE])
        self.assertEqual(len(self.windows.windows_seen(app.pid)), 1, "a window other than the main one appeared")
        self.assertEqual([r.target for r in self.server.requests if r.host == "external.test"
                          and r.method != "CONNECT"], [])
        self.assertTrue(app.running(), app.status_text())


# The service's page with, at its left edge, a frame of another site and a
# frame of its own, each 600 x 100 and holding a new-tab link in a closed
# root of its markup (100 px high, 40 down), and a plain block below them.
FRAMED_TOP = """<!doctype html><title>framed</title><style>html, body { margin: 0 } iframe { position: absolute;
  left: 0; width: 600px; height: 100px; border: 0 } #plain { position: absolute; left: 0; top: 240px;
  width: 600px; height: 60px; background: #ca8 }</style>
<iframe id="ad" style="top: 0" src="http://ad.test/frame"></iframe>
<iframe id="own" style="top: 120px" src="http://app.test/frame"></iframe>
<div id="plain">plain</div>
<a href="%s" style="position: absolute; left: 0; top: 320px; width: 600px; height: 60px; display: block;
  background: #8ac">done</a>
<script>%s
window.addEventListener('load', () => report('ready', {href: location.href}));
</script>""" % (DONE, REPORT_FUNCTION)


def framed_link(href):
    return ("""<!doctype html><style>html, body { margin: 0 }</style><div><template shadowrootmode="closed">
<a href="%s" target="_blank" style="display: block; width: 600px; height: 100px; background: #a8c">link</a>
</template></div><script>%s
window.addEventListener('load', () => report('frame', {}));
</script>""" % (href, REPORT_FUNCTION))


class FramesWithoutNewWindow(ShadowLinkCase):

    def test_a_frames_hidden_link_is_not_the_page_s(self):
        self.server.route("app.test", "/mine", body=FRAMED_TOP)
        self.server.route("ad.test", "/frame", body=framed_link("https://external.test/from-ad"))
        self.server.route("app.test", "/frame", body=framed_link("http://app.test/mine?from=own-frame"))
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        self.page_report(app, "app.test", "ready")
        self.page_report(app, "ad.test", "frame")
        self.page_report(app, "app.test", "frame")
        win.activate()
        # A click of the page on nothing, then one on each frame's link: the
        # frames' links are not the page's to route.
        self.click(win, 300, 270)
        self.click(win, 300, 170)
        self.click(win, 300, 50)
        self.click(win, 300, 350)
        self.assertEqual(self.wait_opened(app, DONE), [DONE])
        time.sleep(0.5)  # (short: only to see that nothing more comes)
        self.assertEqual(self.handler.opened(), [DONE])
        self.assertEqual([r.query for r in self.server.requests_for("app.test", "/mine")], [""])
        self.assertEqual(len(self.windows.windows_seen(app.pid)), 1, "a window other than the main one appeared")


class WithNewWindow(ShadowLinkCase):

    def test_the_sites_links_in_shadow_roots_still_open_windows(self):
        page = table_page()
        self.server.route("app.test", "/mine", body=page)
        app = self.start_app("links_new_window")
        win = self.wait_for_window(app)
        self.page_report(app, "app.test", "ready")
        for count, place in enumerate(PLACES, start=2):
            with self.subTest(place=place):
                win.activate()
                self.click(win, *centre(place, "internal"))
                wait_until(lambda: self.hits("-internal") == sorted(PLACES[:count - 1]), 15,
                           message="no request of the %s link: %s" % (place, self.hits("-internal")))
                wait_until(lambda: len(windows_of(self.session, app.pid)) >= count, 15,
                           message="the %s link opened no window" % place)
        self.assertEqual(len(windows_of(self.session, app.pid)), len(PLACES) + 1)
        self.assertEqual(self.handler.opened(), [])
