"""The tray icon in the real program, seen from a tray host's side: a fake
org.kde.StatusNotifierWatcher sees the item register; its menu is read and
clicked through com.canonical.dbusmenu and its icon clicked through the
item's Activate, as a panel does."""

import json
import os
import struct
import time
import urllib.parse
import zlib

from gi.repository import GLib

from harness import E2ETestCase, windows_of
from harness.desktop_bus import BusClient, FakeWatcher
from harness.pages import CALL_FUNCTION, report_json, reporting_page
from harness.procs import wait_until

PAGE = "<!doctype html><title>Mine</title><p>the service's page</p>"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"


def png(width, height, rgba):
    """A PNG file of one colour."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    row = b"\x00" + bytes(rgba) * width
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * height))
            + chunk(b"IEND", b""))


class TrayTestCase(E2ETestCase):

    def setUp(self):
        super().setUp()
        self.server.route("app.test", "/mine", body=PAGE)
        self.bus = BusClient(self.session)
        self.addCleanup(self.bus.close)

    def start_watcher(self):
        watcher = FakeWatcher(self.session).start()
        self.addCleanup(watcher.stop)
        return watcher

    def menu(self, item):
        """[(id, label)] of the menu's items, as a tray host reads them."""
        path = self.bus.get(item, "/StatusNotifierItem", ITEM, "Menu")
        revision, (root, props, children) = self.bus.call(item, path, MENU, "GetLayout", "(iias)", (0, -1, []))
        self.assertEqual(root, 0)
        self.assertEqual(props.get("children-display"), "submenu")
        return [(child[0], child[1]["label"]) for child in children]

    def click(self, item, label):
        path = self.bus.get(item, "/StatusNotifierItem", ITEM, "Menu")
        ids = {text: i for i, text in self.menu(item)}
        self.bus.call(item, path, MENU, "Event", "(isvu)", (ids[label], "clicked", GLib.Variant("i", 0), 0))

    def shown(self, app):
        return [w for w in windows_of(self.session, app.pid)]

    def wait_shown(self, app, count, timeout=10):
        try:
            return wait_until(lambda: len(self.shown(app)) == count, timeout, interval=0.1)
        except TimeoutError:
            self.fail("expected %d shown windows, have %d; stderr:\n%s"
                      % (count, len(self.shown(app)), app.stderr_text()))


class TrayWithHost(TrayTestCase):

    def test_item_registers_and_its_menu_drives_the_windows(self):
        watcher = self.start_watcher()
        with open(os.path.join(self.session.home, "tray-icon.png"), "wb") as f:
            f.write(png(16, 16, (255, 0, 0, 255)))
        app = self.start_app("tray")
        self.wait_for_window(app)
        item = watcher.wait_for_item()
        self.assertTrue(item.startswith("org.kde.StatusNotifierItem-%d-" % app.pid), item)
        # Only the application's own tray: the configured one never shows.
        self.assertEqual(len(watcher.registered()), 1, watcher.registered())

        self.assertEqual([label for _, label in self.menu(item)], ["New Window", "Hide", "Show", "Quit"])
        # The configured picture, red, as ARGB in network byte order.
        pixmaps = self.bus.get(item, "/StatusNotifierItem", ITEM, "IconPixmap")
        self.assertEqual([(w, h) for w, h, _ in pixmaps], [(16, 16)])
        self.assertEqual(bytes(pixmaps[0][2][:8]), bytes([255, 255, 0, 0] * 2))
        self.assertEqual(self.bus.get(item, "/StatusNotifierItem", ITEM, "Title"), "quarn")
        self.assertNotIn("No tray", app.stderr_text())

        self.click(item, "Hide")
        self.wait_shown(app, 0)
        self.click(item, "Show")
        self.wait_shown(app, 1)
        # A left click on the icon toggles: hide, then show again.
        self.bus.call(item, "/StatusNotifierItem", ITEM, "Activate", "(ii)", (10, 10))
        self.wait_shown(app, 0)
        self.bus.call(item, "/StatusNotifierItem", ITEM, "Activate", "(ii)", (10, 10))
        self.wait_shown(app, 1)
        # Other clicks do nothing.
        self.bus.call(item, "/StatusNotifierItem", ITEM, "SecondaryActivate", "(ii)", (10, 10))
        self.bus.call(item, "/StatusNotifierItem", ITEM, "ContextMenu", "(ii)", (10, 10))
        self.click(item, "New Window")
        self.wait_shown(app, 2)
        self.assertTrue(app.running())

    def test_quit_saves_the_window_state_and_the_address_and_exits_0(self):
        watcher = self.start_watcher()
        app = self.start_app("tray")
        win = self.wait_for_window(app)
        win.resize(900, 640)
        wait_until(lambda: win.inner_size() == (900, 640), 10)
        item = watcher.wait_for_item()
        self.click(item, "Quit")
        self.assertEqual(app.wait(15), 0, app.stderr_text())

        state_file = os.path.join(self.session.config_home, "com.zorv.a7442af", ".window-state.json")
        with open(state_file) as f:
            state = json.load(f)
        self.assertIn("zorv", state, state)
        self.assertEqual((state["zorv"]["width"], state["zorv"]["height"]), (900, 640), state)
        with open(os.path.join(self.session.data_home, "com.zorv.a7442af", "last-url.txt")) as f:
            self.assertEqual(f.read().strip(), "http://app.test/mine")

    def test_menu_texts_follow_the_locale(self):
        cases = [
            ("zh_TW.UTF-8", ["隱藏", "顯示", "結束"]),
            ("zh_CN.UTF-8", ["隐藏", "显示", "退出"]),
            ("C.UTF-8", ["Hide", "Show", "Quit"]),
        ]
        watcher = self.start_watcher()
        for lang, labels in cases:
            with self.subTest(lang=lang):
                before = len(watcher.registered())
                app = self.start_app("tray_single", env={"LANG": lang})
                self.wait_for_window(app)
                item = wait_until(lambda: watcher.registered()[before:], 15)[0]
                self.assertEqual([label for _, label in self.menu(item)], labels)
                # A configured picture that is missing: the window icon, and no line.
                sizes = [(w, h) for w, h, _ in self.bus.get(item, "/StatusNotifierItem", ITEM, "IconPixmap")]
                self.assertIn((512, 512), sizes)
                self.assertNotIn("No tray icon", app.stderr_text())
                app.stop()

    def test_unknown_menu_ids_are_errors_and_change_nothing(self):
        watcher = self.start_watcher()
        app = self.start_app("tray_single")
        self.wait_for_window(app)
        item = watcher.wait_for_item()
        path = self.bus.get(item, "/StatusNotifierItem", ITEM, "Menu")
        for bad in (99, -1):
            with self.assertRaises(Exception):
                self.bus.call(item, path, MENU, "Event", "(isvu)", (bad, "clicked", GLib.Variant("i", 0), 0))
        errors = self.bus.call(item, path, MENU, "EventGroup", "(a(isvu))", ([(42, "clicked", GLib.Variant("i", 0), 0)],))
        self.assertEqual(errors, ([42],))
        # An event other than a click on Quit does nothing.
        ids = {text: i for i, text in self.menu(item)}
        self.bus.call(item, path, MENU, "Event", "(isvu)", (ids["Quit"], "hovered", GLib.Variant("i", 0), 0))
        self.bus.call(item, path, MENU, "Event", "(isvu)", (0, "clicked", GLib.Variant("i", 0), 0))
        self.assertEqual(len(self.shown(app)), 1)
        self.assertTrue(app.running())


# What one call of the menu may ask, and how often an item acts.
MAX_IDS = 256
MAX_EVENTS = 32
CLICK_INTERVAL = 0.25


# Each window's page says which window it is in.
LABEL_PAGE = """<!doctype html><title>Mine</title><p>the service's page</p><script>
addEventListener('load', () => {
  const ipc = window.__ZORV_IPC__, meta = ipc && ipc.metadata, current = meta && meta.currentWindow;
  (new Image()).src = '/label?l=' + encodeURIComponent(current ? current.label : '');
});
</script>"""


class MenuLimits(TrayTestCase):

    def setUp(self):
        super().setUp()
        self.server.route("app.test", "/mine", body=LABEL_PAGE)
        self.server.route("app.test", "/label", status=204)

    def opened(self):
        """The numbers of the further windows ("zorv-N") whose pages loaded."""
        out = set()
        for req in self.server.requests_for("app.test", "/label"):
            label = urllib.parse.parse_qs(req.query).get("l", [""])[0]
            if label.startswith("zorv-"):
                out.add(int(label[len("zorv-"):]))
        return out

    def windows_after_marker(self, item, path, new_window, expected):
        """Clicks New Window once more, after the click interval: its window
        is numbered after every window the clicks before it opened. Waits
        until the windows up to `expected` (the marker's own number when
        nothing more was opened) have loaded, and returns how many further
        windows there are then."""
        time.sleep(CLICK_INTERVAL + 0.05)  # a click the limit must not swallow
        self.bus.call(item, path, MENU, "Event", "(isvu)", (new_window, "clicked", GLib.Variant("i", 0), 0))
        def loaded():
            seen = self.opened()
            return seen and max(seen) >= expected and seen == set(range(1, max(seen) + 1))
        wait_until(loaded, 20, message="windows 1 to %d did not all load: %s" % (expected, sorted(self.opened())))
        time.sleep(0.5)  # a check that no window numbered after them loads
        wait_until(loaded, 20, message="windows did not all load: %s" % sorted(self.opened()))
        return max(self.opened())

    def test_clicks_open_no_more_windows_than_a_person_could(self):
        watcher = self.start_watcher()
        app = self.start_app("tray")
        self.wait_for_window(app)
        item = watcher.wait_for_item()
        path = self.bus.get(item, "/StatusNotifierItem", ITEM, "Menu")
        new_window = {text: i for i, text in self.menu(item)}["New Window"]
        click = (new_window, "clicked", GLib.Variant("i", 0), 0)

        # Too many events in one group: refused whole, nothing opens.
        with self.assertRaises(GLib.Error) as refused:
            self.bus.call(item, path, MENU, "EventGroup", "(a(isvu))", ([click] * 60,))
        self.assertIn("InvalidArgs", str(refused.exception))
        self.assertIn("at most %d events" % MAX_EVENTS, str(refused.exception))
        self.assertEqual(self.windows_after_marker(item, path, new_window, 1), 1)

        # One group of clicks on New Window is one click.
        time.sleep(CLICK_INTERVAL + 0.05)
        self.assertEqual(self.bus.call(item, path, MENU, "EventGroup", "(a(isvu))", ([click] * MAX_EVENTS,)), ([],))
        self.assertEqual(self.windows_after_marker(item, path, new_window, 3), 3)

        # Clicks as fast as the bus takes them: one per interval at most.
        time.sleep(CLICK_INTERVAL + 0.05)
        started = time.monotonic()
        for _ in range(20):
            self.bus.call(item, path, MENU, "Event", "(isvu)", click)
        took = time.monotonic() - started
        most = 1 + int(took / CLICK_INTERVAL)
        total = self.windows_after_marker(item, path, new_window, 5)
        self.assertLessEqual(total - 4, most, "%d windows for 20 clicks in %.2f s" % (total - 4, took))
        self.assertTrue(app.running())

    def beats(self, since):
        """The page's reports of its slowest page command, made after `since`."""
        return [report_json(req) for req in self.server.requests_for("app.test", "/report-beat")
                if req.time > since]

    def test_calls_asking_too_much_are_refused_at_once(self):
        # The page times a page command (answered on the main loop) every
        # 10 ms and reports the slowest of each 200 ms: a menu call that
        # holds the main loop shows there.
        self.server.route("app.test", "/mine", body=reporting_page(None, """
    let slowest = 0, since = performance.now();
    for (;;) {
      const t = performance.now();
      await call('close_notification', {id: 'ping'});
      slowest = Math.max(slowest, performance.now() - t);
      if (performance.now() - since >= 200) {
        report('beat', {ms: Math.round(slowest)});
        slowest = 0;
        since = performance.now();
      }
      await sleep(10);
    }
""", script=CALL_FUNCTION))
        watcher = self.start_watcher()
        app = self.start_app("tray")
        self.wait_for_window(app)
        item = watcher.wait_for_item()
        path = self.bus.get(item, "/StatusNotifierItem", ITEM, "Menu")
        wait_until(lambda: self.beats(0), 20, message="the page does not time its commands")
        million = [1] * 1000000
        names = ["label"] * 10000
        cases = [
            # (method, signature, arguments, what the refusal says)
            ("GetGroupProperties", "(aias)", (million, []), "at most %d ids" % MAX_IDS),
            ("GetGroupProperties", "(aias)", ([1], names), "at most %d property names" % MAX_IDS),
            ("AboutToShowGroup", "(ai)", (million,), "at most %d ids" % MAX_IDS),
            ("GetLayout", "(iias)", (0, -1, names), "at most %d property names" % MAX_IDS),
        ]
        for method, signature, args, text in cases:
            with self.subTest(method=method, text=text):
                params = GLib.Variant(signature, args)
                started = time.monotonic()
                with self.assertRaises(GLib.Error) as refused:
                    self.bus.conn.call_sync(item, path, MENU, method, params, None, 0, 10000, None)
                # The time includes carrying megabytes through the bus.
                took = time.monotonic() - started
                self.assertIn("InvalidArgs", str(refused.exception))
                self.assertIn(text, str(refused.exception))
                self.assertLess(took, 5.0, "%s took %.2f s" % (method, took))
                # Two reports after the answer cover the whole call.
                ended = time.monotonic()
                wait_until(lambda: len(self.beats(ended)) >= 2, 20, message="the page stopped reporting")
                slowest = max(b["ms"] for b in self.beats(started))
                self.assertLess(slowest, 1000, "a page command waited %d ms during %s" % (slowest, method))
        # Calls within the bounds are answered as before.
        props = self.bus.call(item, path, MENU, "GetGroupProperties", "(aias)", ([0, 1, 2, 99] * 64, ["label"]))[0]
        self.assertEqual(len(props), 3 * 64)
        self.assertEqual(props[1], (1, {"label": "New Window"}))
        self.assertEqual(len(self.menu(item)), 4)
        self.assertTrue(app.running())


class TrayWithoutHost(TrayTestCase):

    def test_no_host_gives_one_line_and_the_icon_appears_when_a_host_starts(self):
        app = self.start_app("tray_single")
        self.wait_for_window(app)
        wait_until(lambda: "No tray host" in app.stderr_text(), 10)
        self.assertEqual(app.stderr_text().count("[Zorv] No tray host"), 1, app.stderr_text())
        watcher = self.start_watcher()
        item = watcher.wait_for_item()
        self.assertEqual([label for _, label in self.menu(item)], ["Hide", "Show", "Quit"])
        self.assertTrue(app.running())

    def test_no_session_bus_ends_the_program_only_with_the_tray_on(self):
        # A bus address that leads nowhere: nothing can be exported, so the
        # tray cannot be built. Everything else copes without a bus.
        nowhere = "unix:path=" + os.path.join(self.session.home, "no-bus")
        app = self.start_app("tray_single", env={"DBUS_SESSION_BUS_ADDRESS": nowhere})
        status = app.wait(20)
        stderr = app.stderr_text()
        self.assertEqual(status, 1, "ended with %s; stderr:\n%s" % (app.status_text(), stderr))
        failed = [l for l in stderr.splitlines() if l.startswith("Failed to setup app: ")]
        self.assertEqual(len(failed), 1, stderr)
        self.assertIn("session bus", failed[0])
        self.assertEqual(self.windows.windows_seen(), [], "a window was shown")

        # The tray off: the same start without a bus shows the window.
        app = self.start_app("basic", env={"DBUS_SESSION_BUS_ADDRESS": nowhere})
        self.wait_for_window(app)
        self.assertIsNone(app.ends_within(1))  # a check that it keeps running
        self.assertNotIn("Failed to setup app", app.stderr_text())

    def test_tray_off_registers_nothing(self):
        watcher = self.start_watcher()
        app = self.start_app("basic")
        self.wait_for_window(app)
        self.server.wait_for_request("app.test", "/mine", 10)
        # The item's name is taken while the set-up hook runs, before the
        # window is shown.
        self.assertFalse(self.bus.has_owner("org.kde.StatusNotifierItem-%d-1" % app.pid))
        self.assertEqual(watcher.registered(), [])
