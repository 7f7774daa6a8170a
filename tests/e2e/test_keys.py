"""The browser keys of the main page script in the real program, typed as
trusted keys: Ctrl+= / Ctrl+- / Ctrl+0 zoom the web view and the level is
kept in the page's storage across a reload and a restart; Alt+Left/Right and
Ctrl+[ / Ctrl+] step through the history and Ctrl+Shift+H goes home; F11
toggles the window's full screen unseen by the page; Ctrl+L copies the
address; Ctrl+W closes the window and Ctrl+Q quits. With
disabled_web_shortcuts true the keys stay the page's, while the configured
zoom is still applied."""

import sys

from harness import E2ETestCase
from harness.pages import STATE_LOOP
from harness.procs import wait_until

FULLSCREEN = "_NET_WM_STATE_FULLSCREEN"

# Every document reports its state to /state whenever it changes: its own
# id, its path, how often it was shown, the layout width (1200 CSS pixels at
# 100 %), the stored zoom, and the keys its own handlers saw (on window, in
# the bubble phase, with whether the default was prevented).
STATE_PROBE = """
<script>
const zorvDoc = Math.random().toString(36).slice(2);
let zorvShows = 0;
const zorvKeys = [];
window.addEventListener('pageshow', () => { zorvShows++; });
for (const type of ['keydown', 'keyup']) {
  window.addEventListener(type, (e) => {
    if (['Control', 'Shift', 'Alt'].includes(e.key)) return;
    zorvKeys.push([type, e.key, e.defaultPrevented]);
  });
}
function zorvSnapshot() {
  let stored;
  try { stored = localStorage.getItem('htmlZoom'); } catch (e) { stored = 'error: ' + e; }
  return {doc: zorvDoc, path: location.pathname, shows: zorvShows, width: window.innerWidth,
          stored: stored, keys: zorvKeys.slice(), scrollY: Math.round(window.scrollY),
          fullscreen: document.fullscreenElement ? document.fullscreenElement.id : null};
}
""" + STATE_LOOP + """
</script>
"""

PAGE = "<!doctype html><title>%s</title><h1>%s</h1>" + STATE_PROBE

# The first page moves on to /two once per tab, so that there is a history.
FIRST_PAGE = ("<!doctype html><title>one</title><h1>one</h1>"
              "<script>if (!sessionStorage.getItem('went')) { sessionStorage.setItem('went', '1');"
              " window.addEventListener('load', () => setTimeout(() => { location.href = '/two'; }, 300)); }"
              "</script>" + STATE_PROBE)

# Shows an element full screen once loaded.
PLAYER_PAGE = ("<!doctype html><title>player</title><div id='player'>player</div>"
               "<script>window.addEventListener('load', () => setTimeout(() =>"
               " document.getElementById('player').requestFullscreen(), 300));</script>" + STATE_PROBE)

TALL_PAGE = ("<!doctype html><title>tall</title><div style='height: 5000px'>tall</div>"
             "<p id='end'>end</p>" + STATE_PROBE)


def width_at(percent):
    """innerWidth of the 1200-pixel view at a zoom percent, as a range."""
    exact = 1200 * 100.0 / percent
    return (int(exact) - 1, int(exact) + 1)


class KeysTestCase(E2ETestCase):

    def wait_state(self, app, what, predicate, timeout=10):
        """Waits until the latest state reported satisfies predicate; a
        failure lists the (doc, path, width, stored) of every state."""
        return self.wait_page_state(app, what, predicate, timeout, history=lambda states: [
            (s["doc"], s["path"], s["width"], s["stored"]) for s in states])

    def wait_zoom(self, app, percent, doc=None):
        low, high = width_at(percent)
        return self.wait_state(
            app, "zoom %d%%" % percent,
            lambda s: s["stored"] == "%d%%" % percent and low <= s["width"] <= high
            and (doc is None or s["doc"] == doc))

    def ctrl(self, win, *keys):
        """Ctrl with each key, released before Ctrl as a person types it
        (xdotool's own "ctrl+x" lets go of Ctrl first, and a key released
        without Ctrl is no shortcut)."""
        win.activate()
        argv = ["xdotool"]
        for key in keys:
            argv += ["keydown", "ctrl", "keydown", key, "keyup", key, "keyup", "ctrl"]
        self.session.run(argv)

    def clipboard_text(self):
        """The clipboard's text as another program on the display reads it."""
        script = ("import gi; gi.require_version('Gtk', '3.0');"
                  "from gi.repository import Gtk, Gdk;"
                  "t = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_text();"
                  "print(repr(t))")
        out = self.session.run([sys.executable, "-c", script], timeout=15).stdout.strip()
        return None if out == "None" else out.strip("'\"")


class ZoomKeys(KeysTestCase):

    def test_zoom_keys_and_the_level_across_a_reload_and_a_restart(self):
        self.server.route("app.test", "/mine", body=PAGE % ("zoom", "zoom"))
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        first = self.wait_state(app, "first page", lambda s: s["width"] == 1200)
        self.assertIsNone(first["stored"], first)

        self.ctrl(win, "equal")
        self.wait_zoom(app, 110)
        self.ctrl(win, "equal")
        self.wait_zoom(app, 120)
        self.ctrl(win, "minus")
        self.wait_zoom(app, 110)
        self.ctrl(win, "0")
        self.wait_zoom(app, 100)
        self.ctrl(win, "equal", "equal", "equal")
        zoomed = self.wait_zoom(app, 130, doc=first["doc"])
        # The page saw its keys, the zoom keys' releases prevented.
        self.assertIn(["keyup", "=", True], zoomed["keys"], zoomed)
        self.assertIn(["keyup", "-", True], zoomed["keys"], zoomed)

        # Ctrl+R reloads: a new document, at the stored level.
        self.ctrl(win, "r")
        reloaded = self.wait_state(app, "reloaded", lambda s: s["doc"] != first["doc"])
        self.wait_zoom(app, 130, doc=reloaded["doc"])
        self.assertEqual(len(self.server.requests_for("app.test", "/mine")), 2)

        # Ctrl+Q quits (the storage is written out); the next run's fresh
        # web view starts at 100 % and the document restores 130 %.
        win.key("ctrl+q")
        app.wait(15)
        self.assertEqual(app.returncode, 0, app.stderr_text())
        before = len(self.page_states())
        again = self.start_app("basic")
        win = self.wait_for_window(again)
        restored = self.wait_state(again, "restored after a restart",
                                   lambda s: len(self.page_states()) > before and s["doc"] != reloaded["doc"]
                                   and s["stored"] == "130%" and width_at(130)[0] <= s["width"] <= width_at(130)[1])
        self.assertNotEqual(restored["doc"], reloaded["doc"])
        # And the steps go on from there.
        self.ctrl(win, "minus")
        self.wait_zoom(again, 120, doc=restored["doc"])

    def test_disabled_shortcuts_leave_the_keys_to_the_page_and_still_zoom(self):
        self.server.route("app.test", "/mine", body=PAGE % ("off", "off"))
        app = self.start_app("keys_off")
        win = self.wait_for_window(app)
        # The configured 150 % is applied and stored all the same.
        first = self.wait_zoom(app, 150)
        self.ctrl(win, "equal", "0", "r")
        win.key("alt+Left", "ctrl+w", "F11")
        seen = self.wait_state(app, "the page saw every key",
                               lambda s: ["keyup", "F11", False] in s["keys"])
        self.assertEqual(seen["doc"], first["doc"], "Ctrl+R reloaded the page: %s" % seen)
        self.assertEqual(seen["keys"], [
            ["keydown", "=", False], ["keyup", "=", False],
            ["keydown", "0", False], ["keyup", "0", False],
            ["keydown", "r", False], ["keyup", "r", False],
            ["keydown", "ArrowLeft", False], ["keyup", "ArrowLeft", False],
            ["keydown", "w", False], ["keyup", "w", False],
            ["keydown", "F11", False], ["keyup", "F11", False],
        ], seen)
        self.assertEqual(seen["stored"], "150%", seen)
        self.assertTrue(width_at(150)[0] <= seen["width"] <= width_at(150)[1], seen)
        self.assertNotIn(FULLSCREEN, win.net_wm_state())
        self.assertTrue(app.running(), app.status_text())
        self.assertTrue(win.is_viewable())


class HistoryKeys(KeysTestCase):

    def test_history_steps_and_home(self):
        self.server.route("app.test", "/mine", body=FIRST_PAGE)
        self.server.route("app.test", "/two", body=PAGE % ("two", "two"))
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        self.wait_state(app, "moved on to /two", lambda s: s["path"] == "/two")

        def step(keys, path, what):
            count = len(self.page_states())
            if keys.startswith("ctrl+bracket"):
                self.ctrl(win, keys[len("ctrl+"):])
            else:
                win.key(keys)
            return self.wait_state(app, what, lambda s: len(self.page_states()) > count and s["path"] == path)

        step("alt+Left", "/mine", "Alt+Left back to /mine")
        step("alt+Right", "/two", "Alt+Right forward to /two")
        step("ctrl+bracketleft", "/mine", "Ctrl+[ back to /mine")
        step("ctrl+bracketright", "/two", "Ctrl+] forward to /two")
        # Home is the configured address, in the same tab (no new request
        # for /mine would mean a history step instead).
        requests = len(self.server.requests_for("app.test", "/mine"))
        step("ctrl+shift+h", "/mine", "Ctrl+Shift+H home")
        self.assertGreater(len(self.server.requests_for("app.test", "/mine")), requests)
        self.assertTrue(app.running(), app.status_text())


class WindowKeys(KeysTestCase):

    def test_f11_toggles_full_screen_unseen_and_ctrl_l_copies_the_address(self):
        self.server.route("app.test", "/mine", body=TALL_PAGE)
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        self.wait_state(app, "page loaded", lambda s: s["width"] == 1200)

        win.key("F11")
        wait_until(lambda: FULLSCREEN in win.net_wm_state(), 10,
                   message="F11 did not make the window full screen: %s" % win.net_wm_state())
        win.key("F11")
        wait_until(lambda: FULLSCREEN not in win.net_wm_state(), 10,
                   message="F11 did not leave full screen: %s" % win.net_wm_state())

        # Ctrl+Down and Ctrl+Up scroll to the bottom and back to the top.
        self.ctrl(win, "Down")
        self.wait_state(app, "scrolled to the bottom", lambda s: s["scrollY"] > 3000)
        self.ctrl(win, "Up")
        s = self.wait_state(app, "scrolled to the top", lambda s: s["scrollY"] == 0)
        # The page's own handlers never saw the F11 presses (only their
        # releases, which do nothing).
        self.assertNotIn(["keydown", "F11", False], s["keys"], s)
        self.assertEqual(s["keys"][:2], [["keyup", "F11", False], ["keyup", "F11", False]], s)

        win.key("ctrl+l")
        self.assertEqual(wait_until(lambda: self.clipboard_text(), 10), "http://app.test/mine")
        self.assertTrue(app.running(), app.status_text())

    def test_f11_with_an_element_in_full_screen_leaves_the_element(self):
        self.server.route("app.test", "/mine", body=PLAYER_PAGE)
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        self.wait_state(app, "element full screen", lambda s: s["fullscreen"] == "player")
        wait_until(lambda: FULLSCREEN in win.net_wm_state(), 10,
                   message="the window did not follow the element: %s" % win.net_wm_state())
        # Both the element and the window come back. (Which road F11 takes
        # here, the element's exit or the window's toggle that the polyfill
        # then follows, is the node tests' business.)
        win.key("F11")
        self.wait_state(app, "element left full screen", lambda s: s["fullscreen"] is None)
        wait_until(lambda: FULLSCREEN not in win.net_wm_state(), 10,
                   message="the window stayed full screen: %s" % win.net_wm_state())

    def test_ctrl_w_closes_the_window(self):
        self.server.route("app.test", "/mine", body=PAGE % ("close", "close"))
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        self.wait_state(app, "page loaded", lambda s: s["width"] == 1200)
        win.key("ctrl+w")
        # The last window closing ends the program in order.
        try:
            app.wait(15)
        except TimeoutError as e:
            self.fail("Ctrl+W did not close the window: %s" % e)
        self.assertEqual(app.returncode, 0, app.stderr_text())
