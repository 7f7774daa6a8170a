"""The main page script's context menu, drag strip, middle click and
clipboard keys in the real program, with trusted clicks and keys: a right
click on a link, an image or a video shows the application's own menu (also
under a strict content security policy), on plain text the engine's; the
menu's items copy the address, open it in the browser and download the
image into the download directory; a window without decorations is moved by
its drag strip and a double click there toggles full screen; a middle click
sends a link to the browser; Ctrl+C, Ctrl+A and Ctrl+V do what a user
expects, once."""

import json
import os
import struct
import sys
import time
import zlib

from harness import E2ETestCase, FakeUrlHandler, PROXY_URL
from harness.pages import STATE_LOOP
from harness.procs import wait_until

FULLSCREEN = "_NET_WM_STATE_FULLSCREEN"


def png(width, height):
    """A plain PNG image of the given size."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\x00" + b"\x80\xa0\xc0" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


PNG = png(4, 4)

# Where each target sits (CSS pixels from the page's top left); the test
# clicks the middle of each. The top 20 pixels stay free for the drag strip.
TARGETS = {
    "pdf": (40, 36), "piclink": (90, 36), "img": (140, 60), "video": (220, 60), "bg": (300, 40),
    "text": (360, 30), "field": (410, 30), "editor": (460, 30), "own": (510, 36), "js": (560, 36),
}

PAGE_CSS = "html, body { margin: 0; height: 100%; overflow: hidden; }\n" + "".join(
    "#%s { position: absolute; left: 20px; top: %dpx; width: 300px; height: %dpx; display: block;"
    " background: #8ac; margin: 0; }\n" % (name, top, height) for name, (top, height) in TARGETS.items()) + (
    "#piclink img, #img { width: 300px; height: 60px; }\n"
    "#inline-probe { color: rgb(255, 0, 0); }\n"
    "#corner { position: fixed; right: 0; bottom: 0; width: 200px; height: 100px; background: #ca8; }\n")

# Every state change goes to /state: the menu as the page sees it, the
# right clicks, middle clicks and keys that reached the page's own
# listeners, the field and editor, the drag strip, and the download error
# reports (the page's own Notification stands in for the desktop's).
PAGE = """<!doctype html><html><head><title>extras</title>
<link rel="stylesheet" href="/page.css">
<style>#inline-probe { color: rgb(0, 128, 0); }</style>
</head><body>
<a id="pdf" href="http://files.test/report.pdf">report</a>
<a id="piclink" href="https://files.test/cat.png">picture link</a>
<a href="https://external.test/page" id="imglink"><img id="img" src="/pics/cat.png" alt="cat"></a>
<video id="video" src="/clip.mp4"></video>
<div id="bg">background</div>
<p id="text">Plain words to select</p>
<input id="field" type="text" value="">
<div id="editor" contenteditable="true">editable words</div>
<a id="own" href="/other">own site</a>
<a id="js" href="javascript:void(0)">script link</a>
<p id="inline-probe">probe</p>
<a id="corner" href="https://files.test/corner.zip">corner</a>
<script>
document.getElementById('bg').style.backgroundImage = 'url("/pics/bg.png")';
const zorvSeen = {ctx: [], aux: [], keys: [], notes: []};
window.addEventListener('contextmenu', (e) => zorvSeen.ctx.push([e.target.id || e.target.tagName, e.defaultPrevented]));
window.addEventListener('auxclick', (e) => zorvSeen.aux.push([e.button, e.target.id || e.target.tagName]), true);
window.addEventListener('keydown', (e) => {
  if (!['Control', 'Shift', 'Alt'].includes(e.key)) zorvSeen.keys.push([e.key, e.defaultPrevented]);
});
window.addEventListener('load', () => {
  window.Notification = function (title, options) { zorvSeen.notes.push([title, options && options.body]); };
  window.Notification.permission = 'granted';
});
function zorvSnapshot() {
  const m = document.getElementById('zorv-context-menu');
  let menu = null;
  if (m) {
    const cs = getComputedStyle(m);
    const box = m.getBoundingClientRect();
    const items = Array.from(m.children);
    menu = {shown: cs.display !== 'none', items: items.map((c) => c.textContent),
            left: Math.round(box.left), top: Math.round(box.top), width: Math.round(box.width),
            height: Math.round(box.height), background: cs.backgroundColor, color: cs.color,
            position: cs.position, border: cs.borderTopWidth + ' ' + cs.borderTopStyle + ' ' + cs.borderTopColor,
            radius: cs.borderTopLeftRadius, fontSize: cs.fontSize, zIndex: cs.zIndex,
            itemPadding: items.length ? getComputedStyle(items[0]).padding : null,
            itemBoxes: items.map((c) => { const b = c.getBoundingClientRect();
              return [Math.round(b.left + b.width / 2), Math.round(b.top + b.height / 2)]; })};
  }
  const strip = document.getElementById('zorv-top-dom');
  const sel = window.getSelection();
  return {href: location.href, menu: menu, ctx: zorvSeen.ctx, aux: zorvSeen.aux, keys: zorvSeen.keys,
          notes: zorvSeen.notes, field: document.getElementById('field').value,
          editor: document.getElementById('editor').textContent, selection: sel ? String(sel) : '',
          strip: strip ? {height: getComputedStyle(strip).height, position: getComputedStyle(strip).position} : null,
          clipboardApi: !!navigator.clipboard, width: window.innerWidth,
          nativeDownloads: window.zorvNativeDownloads === true,
          inlineProbe: getComputedStyle(document.getElementById('inline-probe')).color};
}
""" + STATE_LOOP + """</script></body></html>"""

STRICT_POLICY = {"Content-Security-Policy": "style-src 'self'"}

ENGLISH_ITEMS = {
    "pdf": ["Download File", "Copy Address", "Open in Browser"],
    "piclink": ["Copy Address", "Open in Browser"],
    "img": ["Download Image", "Copy Address", "Open in Browser"],
    "video": ["Download Video", "Copy Address", "Open in Browser"],
    "bg": ["Download Image", "Copy Address", "Open in Browser"],
}


class ExtrasTestCase(E2ETestCase):

    def setUp(self):
        super().setUp()
        self.handler = FakeUrlHandler(self.session)
        self.server.route("app.test", "/page.css", body=PAGE_CSS, content_type="text/css")
        for path in ("/pics/cat.png", "/pics/bg.png"):
            self.server.route("app.test", path, body=PNG, content_type="image/png")

    def serve_page(self, headers=None, engine_downloads=False):
        body = PAGE
        if engine_downloads:
            body = body.replace("<script>", "<script>window.zorvNativeDownloads = true;", 1)
        self.server.route("app.test", "/mine", body=body, headers=headers or {})

    def start(self, variant="basic", env=None):
        app = self.start_app(variant, env=env)
        win = self.wait_for_window(app)
        self.wait_page_state(app, "page loaded", lambda s: s["width"] > 0)
        win.activate()
        return app, win

    def pointer(self, win, x, y, *actions):
        """Moves the pointer to (x, y) of the page, then runs xdotool actions."""
        ox, oy = win.position()
        self.session.run(["xdotool", "mousemove", "--sync", str(ox + x), str(oy + y)] + list(actions))

    def at(self, name):
        top, height = TARGETS[name]
        return 170, top + height // 2

    def right_click(self, win, name):
        x, y = self.at(name)
        self.pointer(win, x, y, "click", "3")

    def menu_shown(self, app, items, what):
        return self.wait_page_state(app, what,
                                    lambda s: s["menu"] and s["menu"]["shown"] and s["menu"]["items"] == items)

    def menu_hidden(self, app, what):
        return self.wait_page_state(app, what, lambda s: not s["menu"] or not s["menu"]["shown"])

    def click_item(self, win, state, text):
        menu = state["menu"]
        x, y = menu["itemBoxes"][menu["items"].index(text)]
        self.pointer(win, x, y, "click", "1")

    def clipboard_text(self):
        script = ("import gi; gi.require_version('Gtk', '3.0');"
                  "from gi.repository import Gtk, Gdk;"
                  "t = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_text();"
                  "print(json.dumps(t))")
        out = self.session.run([sys.executable, "-c", "import json;" + script], timeout=15).stdout.strip()
        return json.loads(out) if out else None


class ContextMenu(ExtrasTestCase):

    def test_items_for_links_images_videos_and_none_on_text(self):
        self.serve_page()
        app, win = self.start()
        for name, items in ENGLISH_ITEMS.items():
            self.right_click(win, name)
            state = self.menu_shown(app, items, "menu for %s" % name)
            x, y = self.at(name)
            self.assertEqual((state["menu"]["left"], state["menu"]["top"]), (x, y), state["menu"])
            win.key("Escape")
            self.menu_hidden(app, "Escape hides the menu of %s" % name)
        # The page's own listeners never saw the right clicks the menu took.
        self.assertEqual(self.latest_page_state()["ctx"], [], self.latest_page_state())

        # Plain text: the engine's own menu, and the page sees the event.
        self.right_click(win, "text")
        state = self.wait_page_state(app, "the page saw the right click on text", lambda s: s["ctx"])
        self.assertEqual(state["ctx"], [["text", False]], state)
        self.assertFalse(state["menu"]["shown"], state)
        win.key("Escape")
        # No drag strip in a window with decorations.
        self.assertIsNone(state["strip"], state)
        self.assertTrue(app.running(), app.status_text())

    def test_menu_near_the_corner_opens_to_the_left_and_above(self):
        self.serve_page()
        app, win = self.start()
        width, height = win.inner_size()
        x, y = width - 20, height - 10
        self.pointer(win, x, y, "click", "3")
        m = self.menu_shown(app, ENGLISH_ITEMS["pdf"], "menu in the corner")["menu"]
        self.assertEqual((m["left"] + m["width"], m["top"] + m["height"]), (x, y), m)

    def test_strict_policy_still_gets_a_styled_menu(self):
        self.serve_page(STRICT_POLICY)
        app, win = self.start()
        self.right_click(win, "pdf")
        menu = self.menu_shown(app, ENGLISH_ITEMS["pdf"], "menu under a strict policy")
        # The policy is in force: the page's own inline style is blocked.
        self.assertEqual(menu["inlineProbe"], "rgb(255, 0, 0)", menu)
        m = menu["menu"]
        x, y = self.at("pdf")
        self.assertEqual((m["left"], m["top"]), (x, y), m)
        self.assertEqual(m["position"], "fixed", m)
        self.assertEqual(m["background"], "rgb(255, 255, 255)", m)
        self.assertEqual(m["color"], "rgb(51, 51, 51)", m)
        self.assertEqual(m["border"], "1px solid rgb(224, 224, 224)", m)
        self.assertEqual(m["radius"], "6px", m)
        self.assertEqual(m["fontSize"], "13px", m)
        self.assertEqual(m["zIndex"], "999999", m)
        self.assertEqual(m["itemPadding"], "8px 16px", m)
        self.assertGreaterEqual(m["width"], 120, m)


class MenuActions(ExtrasTestCase):

    def test_copy_address_and_open_in_browser(self):
        self.serve_page()
        app, win = self.start()
        self.right_click(win, "pdf")
        state = self.menu_shown(app, ENGLISH_ITEMS["pdf"], "menu for the pdf link")
        self.click_item(win, state, "Copy Address")
        self.menu_hidden(app, "the menu closes after its action")
        wait_until(lambda: self.clipboard_text() == "http://files.test/report.pdf", 10,
                   message="the address did not reach the clipboard")

        self.right_click(win, "img")
        state = self.menu_shown(app, ENGLISH_ITEMS["img"], "menu for the image")
        self.click_item(win, state, "Open in Browser")
        opened = self.handler.wait_for("http://app.test/pics/cat.png")
        self.assertEqual(opened, ["http://app.test/pics/cat.png"])
        self.assertEqual(self.latest_page_state()["href"], "http://app.test/mine")
        self.assertTrue(app.running(), app.status_text())

    def test_download_image_through_the_engine_saves_into_the_download_directory(self):
        # A page that asks for the engine's downloads (zorvNativeDownloads)
        # gets its own images saved by the web view's download handler.
        self.serve_page(engine_downloads=True)
        app, win = self.start()
        downloads = os.path.join(self.session.home, "Downloads")
        self.right_click(win, "bg")
        state = self.menu_shown(app, ENGLISH_ITEMS["bg"], "menu for the background image")
        self.wait_page_state(app, "engine downloads asked for", lambda s: s["nativeDownloads"])
        self.click_item(win, state, "Download Image")
        saved = os.path.join(downloads, "bg.png")
        try:
            wait_until(lambda: os.path.isfile(saved) and os.path.getsize(saved) == len(PNG), 15)
        except TimeoutError:
            self.fail("bg.png was not saved; downloads: %s; state %s; stderr:\n%s"
                      % (os.listdir(downloads) if os.path.isdir(downloads) else None, self.latest_page_state(),
                         app.stderr_text()))
        with open(saved, "rb") as f:
            self.assertEqual(f.read(), PNG)
        self.assertEqual(self.latest_page_state()["notes"], [])
        self.assertEqual(len(self.server.requests_for("app.test", "/pics/bg.png")), 2)

    def test_download_items_save_through_the_download_command(self):
        self.serve_page()
        self.server.route("files.test", "/report.pdf", body=b"%PDF-1.4 from the menu",
                          content_type="application/pdf")
        app, win = self.start(env={"http_proxy": PROXY_URL})
        downloads = os.path.join(self.session.home, "Downloads")
        self.right_click(win, "img")
        state = self.menu_shown(app, ENGLISH_ITEMS["img"], "menu for the image")
        self.click_item(win, state, "Download Image")
        self.right_click(win, "pdf")
        state = self.menu_shown(app, ENGLISH_ITEMS["pdf"], "menu for the pdf link")
        self.click_item(win, state, "Download File")
        expected = {"cat.png": PNG, "report.pdf": b"%PDF-1.4 from the menu"}

        def saved():
            found = {}
            try:
                for name in os.listdir(downloads):
                    with open(os.path.join(downloads, name), "rb") as f:
                        found[name] = f.read()
            except OSError:
                return None
            return found if found == expected else None
        try:
            wait_until(saved, 15)
        except TimeoutError:
            self.fail("not saved: %s; state %s; stderr:\n%s"
                      % (os.listdir(downloads) if os.path.isdir(downloads) else None, self.latest_page_state(),
                         app.stderr_text()))
        self.assertEqual(self.latest_page_state()["notes"], [])
        self.assertEqual(len(self.server.requests_for("files.test", "/report.pdf")), 1)


class DragStrip(ExtrasTestCase):

    def test_strip_drags_the_window_and_a_double_click_toggles_full_screen(self):
        self.serve_page()
        app, win = self.start("undecorated")
        state = self.wait_page_state(app, "the strip", lambda s: s["strip"])
        self.assertEqual(state["strip"], {"height": "20px", "position": "fixed"}, state)

        # Pressed, moved and let go: the window follows.
        before = win.position()
        ox, oy = before
        self.session.run(["xdotool", "mousemove", "--sync", str(ox + 400), str(oy + 10), "mousedown", "1"])
        for step in range(1, 11):
            self.session.run(["xdotool", "sleep", "0.05", "mousemove", str(ox + 400 + 12 * step),
                              str(oy + 10 + 9 * step)])
        self.session.run(["xdotool", "mouseup", "1"])
        # The window manager takes the move over from wherever the pointer is
        # when the request reaches it: on a loaded machine that may be a step
        # or two into the drag. The window ends where it settles.
        followed = {(ox + 12 * n, oy + 9 * n) for n in (8, 9, 10)}

        def settled():
            p = win.position()
            time.sleep(0.3)
            return p if p in followed and win.position() == p else None
        try:
            moved = wait_until(settled, 10)
        except TimeoutError:
            self.fail("the window did not follow the drag: %s, then %s; stderr:\n%s"
                      % (before, win.position(), app.stderr_text()))

        # A quick click (released before the request reaches the window)
        # starts no move: the pointer goes on without the window.
        mx, my = moved
        self.session.run(["xdotool", "mousemove", "--sync", str(mx + 300), str(my + 8), "click", "1"])
        self.session.run(["xdotool", "sleep", "0.3", "mousemove", str(mx + 600), str(my + 300), "sleep", "0.3"])
        self.assertEqual(win.position(), moved)

        # A double click toggles full screen, and back. (The second double
        # click lands elsewhere on the strip, or the engine would count it
        # as the third and fourth clicks of one series.)
        for expected, at in ((True, 500), (False, 700)):
            x, y = win.position()
            self.session.run(["xdotool", "mousemove", "--sync", str(x + at), str(y + 10),
                              "click", "--repeat", "2", "--delay", "80", "1", "mousemove", str(x + 5), str(y + 400)])
            wait_until(lambda: (FULLSCREEN in win.net_wm_state()) == expected, 10,
                       message="a double click on the strip did not %s full screen: %s"
                       % ("enter" if expected else "leave", win.net_wm_state()))
            # The page has its new size: the window is settled.
            self.wait_page_state(app, "the page's width in and out of full screen",
                                 lambda s: (s["width"] == 1920) == expected)
        self.assertTrue(app.running(), app.status_text())


class MiddleClick(ExtrasTestCase):

    def test_middle_click_sends_a_web_link_to_the_browser(self):
        self.serve_page()
        app, win = self.start()
        x, y = self.at("js")
        self.pointer(win, x, y, "click", "2")
        self.wait_page_state(app, "the page saw the middle click on the script link", lambda s: len(s["aux"]) == 1)
        x, y = self.at("own")
        self.pointer(win, x, y, "click", "2")
        opened = self.handler.wait_for("http://app.test/other")
        self.assertEqual(opened, ["http://app.test/other"])
        # The page reports its state on its own time, maybe after the opener.
        state = self.wait_page_state(app, "the page saw the middle click on its own link",
                                     lambda s: len(s["aux"]) == 2)
        self.assertEqual(state["aux"], [[1, "js"], [1, "own"]], state)
        self.assertEqual(state["href"], "http://app.test/mine", state)
        self.assertEqual(self.server.requests_for("app.test", "/other"), [])


class ClipboardKeys(ExtrasTestCase):

    def ctrl(self, win, key):
        win.activate()
        self.session.run(["xdotool", "keydown", "ctrl", "keydown", key, "keyup", key, "keyup", "ctrl"])

    def test_copy_select_all_and_paste_once(self):
        self.serve_page()
        app, win = self.start()
        # Text selected outside any field: copied, and the key prevented.
        x, y = self.at("text")
        self.pointer(win, 22, y, "click", "--repeat", "3", "--delay", "60", "1")
        self.wait_page_state(app, "the paragraph selected", lambda s: s["selection"].startswith("Plain words"))
        self.ctrl(win, "c")
        state = self.wait_page_state(app, "Ctrl+C seen", lambda s: ["c", True] in s["keys"])
        wait_until(lambda: (self.clipboard_text() or "").startswith("Plain words to select"), 10,
                   message="the selection did not reach the clipboard")

        # Ctrl+A in the editor selects its words only.
        x, y = self.at("editor")
        self.pointer(win, x, y, "click", "1")
        self.ctrl(win, "a")
        state = self.wait_page_state(app, "Ctrl+A in the editor", lambda s: s["selection"] == "editable words")

        # Ctrl+V into the text field pastes once.
        x, y = self.at("field")
        self.pointer(win, x, y, "click", "1")
        self.ctrl(win, "v")
        state = self.wait_page_state(app, "pasted", lambda s: s["field"] != "")
        self.assertEqual(state["field"].strip(), "Plain words to select", state)
        self.assertTrue(app.running(), app.status_text())
