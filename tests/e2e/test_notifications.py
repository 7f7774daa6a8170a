"""Page notifications on the desktop and the launcher badge, against a
stand-in notification server (org.freedesktop.Notifications) and a listener
of the launcher entry's Update signal on the private bus."""

import os
import stat
import struct
import threading
import time
import urllib.parse

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

from harness import E2ETestCase
from harness.desktop_bus import BusClient, SlowNotifications
from harness.pages import call_function, reporting_page
from harness.procs import wait_until

# The desktop entry the package installs (the shell document's template).
DESKTOP_ID = "com.zorv.quarn"
APP_URI = "application://%s.desktop" % DESKTOP_ID

# outcome(n) waits for one of the events of a notification.
NOTIFICATION_HELPERS = call_function(error_type=False) + """
function outcome(n) {
  return new Promise(res => {
    n.addEventListener('show', () => res('show'));
    n.addEventListener('error', () => res('error'));
  });
}
"""


# A page that runs `body` (statements of an async function filling r, with
# call() and outcome()) once it has loaded and reports r to /report-done.
def page(body, markup=""):
    return reporting_page("done", body, title="notifications", markup=markup, script=NOTIFICATION_HELPERS)


# Statements for page(): wait for the focus (the window manager gives it when
# it handles the reveal's activation, late on a busy machine), report
# "focused", then wait until the focus is gone (r.background).
IN_THE_BACKGROUND = """
    for (let i = 0; i < 400 && !document.hasFocus(); i++) await sleep(50);
    await report('focused', {focused: document.hasFocus()});
    for (let i = 0; i < 400 && document.hasFocus(); i++) await sleep(50);
    r.background = !document.hasFocus();
"""


class FakeNotificationServer(dbus.service.Object):
    """Records what it is asked; its signals are sent from the loop thread.
    While `holding`, it answers no Notify until release() (a slow server)."""

    def __init__(self, bus, markup=True):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.markup = markup
        self.notified = []   # dicts of the Notify arguments, with the id given
        self.closed = []     # ids asked to close
        self.next_id = 40
        self.holding = False
        self.held = []       # answers not given yet

    def release(self):
        """Gives the held answers (in the loop thread)."""
        self.holding = False
        held, self.held = self.held, []
        for answer in held:
            answer()

    @dbus.service.method("org.freedesktop.Notifications", in_signature="", out_signature="as")
    def GetCapabilities(self):
        return ["body", "actions"] + (["body-markup"] if self.markup else [])

    @dbus.service.method("org.freedesktop.Notifications", in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("fake", "zorv-tests", "1", "1.2")

    @dbus.service.method("org.freedesktop.Notifications", in_signature="susssasa{sv}i", out_signature="u",
                         async_callbacks=("answer", "fail"))
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, timeout, answer, fail):
        self.next_id += 1
        image = hints.get("image-data")
        self.notified.append({
            "id": self.next_id, "app_name": str(app_name), "replaces_id": int(replaces_id),
            "app_icon": str(app_icon), "summary": str(summary), "body": str(body),
            "actions": [str(a) for a in actions],
            "hints": sorted(str(k) for k in hints.keys()),
            "desktop_entry": str(hints.get("desktop-entry", "")),
            "image": (int(image[0]), int(image[1]), len(image[6])) if image is not None else None,
            "timeout": int(timeout),
        })
        nid = self.next_id
        if self.holding:
            self.held.append(lambda: answer(nid))
        else:
            answer(nid)

    @dbus.service.method("org.freedesktop.Notifications", in_signature="u", out_signature="")
    def CloseNotification(self, nid):
        self.closed.append(int(nid))
        self.NotificationClosed(nid, 3)

    @dbus.service.signal("org.freedesktop.Notifications", signature="uu")
    def NotificationClosed(self, nid, reason):
        pass

    @dbus.service.signal("org.freedesktop.Notifications", signature="us")
    def ActionInvoked(self, nid, action):
        pass


class Forger(dbus.service.Object):
    """Another peer on the bus that sends the server's signals."""

    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/Notifications")

    @dbus.service.signal("org.freedesktop.Notifications", signature="us")
    def ActionInvoked(self, nid, action):
        pass


class NotificationTestCase(E2ETestCase):
    report_timeout = 25
    # Whether a stand-in server owns org.freedesktop.Notifications.
    with_server = True

    def setUp(self):
        super().setUp()
        dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
        self.loop = GLib.MainLoop()
        self.bus = dbus.bus.BusConnection(self.session.bus_address)
        self.badges = []   # (app_uri, count, visible) of each Update
        self.badge_times = []  # when each arrived (monotonic)
        self.bus.add_signal_receiver(self._on_update, signal_name="Update",
                                     dbus_interface="com.canonical.Unity.LauncherEntry")
        if self.with_server:
            self.name = dbus.service.BusName("org.freedesktop.Notifications", self.bus)
            self.fake = FakeNotificationServer(self.bus)
        self.extra_buses = []
        self.thread = threading.Thread(target=self.loop.run, daemon=True)
        self.thread.start()
        self.addCleanup(self._stop_loop)

    def _stop_loop(self):
        # libdbus is not used from two threads at once: the connections are
        # closed in the loop's own thread, then the loop ends.
        def shut():
            for bus in self.extra_buses + [self.bus]:
                bus.close()
            self.loop.quit()
        self.in_loop(shut)
        self.thread.join(5)

    def _on_update(self, uri, props):
        self.badge_times.append(time.monotonic())
        self.badges.append((str(uri), int(props.get("count", 0)), bool(props.get("count-visible", False))))

    def assert_few_badge_signals(self, first, last):
        """The Updates from index first to last (inclusive) came at most one
        per 100 ms (with a little slack for the listener's own delays)."""
        n = last - first + 1
        elapsed = self.badge_times[last] - self.badge_times[first]
        self.assertLessEqual(n, elapsed / 0.1 + 2, "%d signals in %.3f s" % (n, elapsed))

    def in_loop(self, fn, *args):
        """Runs fn in the bus's loop thread (where dbus-python objects live)."""
        done = threading.Event()

        def run():
            fn(*args)
            done.set()
            return False
        GLib.idle_add(run)
        self.assertTrue(done.wait(5))

    def wait_for(self, predicate, timeout, what, app):
        try:
            return wait_until(predicate, timeout)
        except TimeoutError:
            self.fail("%s did not happen; stderr:\n%s" % (what, app.stderr_text()))

    def start_focused(self, wait_showing=False):
        """Starts the program on a page made with IN_THE_BACKGROUND and
        returns (app, main window) once the reveal has activated the window
        and the page has had the focus: a window minimised before would be
        brought back by the activation. `wait_showing`: the window is first
        waited for to be viewable."""
        requests = self.watch_root_messages()
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        if wait_showing:
            self.wait_for(lambda: win.is_viewable(), 10, "the window showing", app)
        self.wait_for(lambda: requests.seen("_NET_ACTIVE_WINDOW", win), 5, "the window's activation", app)
        self.assertTrue(self.page_report(app, "app.test", "focused")["focused"])
        return app, win


class Notifications(NotificationTestCase):

    def test_notification_arrives_once_is_replaced_by_tag_and_closes(self):
        frame = """<iframe id="f" src="/frame"></iframe>"""
        self.server.route("app.test", "/frame", body="<!doctype html><p>frame</p>")
        self.server.route("app.test", "/mine", body=page("""
    // The engine's own class, in a same-origin frame: never shown.
    const F = document.getElementById('f').contentWindow.Notification;
    r.framePermission = F ? await F.requestPermission() : 'none';
    if (F) { try { new F('from the frame'); } catch (e) {} }
    r.permission = Notification.permission;
    const a = new Notification('Hello <b>there</b>', {body: 'Body & <i>more</i>', icon: '/icon.png', tag: 't'});
    r.a = await outcome(a);
    report('step', {});
    await sleep(600);
    const b = new Notification('Second', {body: 'replaces the first', tag: 't'});
    // Listened to at once: the desktop's answer for b may come before a's close.
    const bOutcome = outcome(b);
    r.aClosed = await new Promise(res => { a.onclose = () => res(true); setTimeout(() => res(false), 3000); });
    r.b = await bOutcome;
    b.close();
    await sleep(800);
""", markup=frame))
        app = self.start_app("basic")
        self.wait_for_window(app)
        r = self.page_report(app, "app.test", "done")
        self.assertEqual(r.get("a"), "show", r)
        self.assertEqual(r.get("b"), "show", r)
        self.assertTrue(r.get("aClosed"), r)
        self.assertEqual(r["permission"], "granted", r)
        self.assertNotEqual(r["framePermission"], "granted", r)

        n = self.fake.notified
        self.assertEqual([x["summary"] for x in n], ["Hello <b>there</b>", "Second"],
                         "each notification once, none from the frame: %s" % n)
        first = n[0]
        # The server reads markup: the page's text is escaped, never markup.
        self.assertEqual(first["body"], "Body &amp; &lt;i&gt;more&lt;/i&gt;")
        self.assertEqual(first["app_name"], "quarn")
        self.assertEqual(first["desktop_entry"], DESKTOP_ID)
        self.assertEqual(first["actions"], ["default", "Open"])
        self.assertEqual(first["replaces_id"], 0)
        # The application's icon as a file of its own, never the page's
        # address, and no pixels in the message.
        self.assertEqual(first["app_icon"],
                         "file://" + os.path.join(self.session.cache_home, "com.zorv.a7442af", "notification-icon.png"))
        self.assertIsNone(first["image"])
        self.assertEqual(self.server.requests_for("app.test", "/icon.png"), [])
        # The tag replaced the first; close() withdrew the second.
        self.assertEqual(self.fake.closed, [n[0]["id"], n[1]["id"]])

    def test_click_brings_the_window_forward_and_badge_counts_until_return(self):
        # The page starts before its window may have the focus (the window
        # manager gives it when it handles the activation, late on a busy
        # machine): it waits for the focus, tells the test, which minimises
        # the window, and raises its notification once the focus is gone.
        self.server.route("app.test", "/mine", body=page(IN_THE_BACKGROUND + """
    const n = new Notification('In the background', {body: 'click me'});
    n.onclick = () => report('clicked', {focused: document.hasFocus()});
    r.shown = await outcome(n);
    report('shown', r);
    await new Promise(res => window.addEventListener('focus', res));
    await sleep(500);
"""))
        app, win = self.start_focused(wait_showing=True)
        win.minimize()
        shown = self.page_report(app, "app.test", "shown")
        self.assertTrue(shown["background"], shown)
        self.assertEqual(shown["shown"], "show", shown)
        nid = self.fake.notified[0]["id"]
        self.wait_for(lambda: (APP_URI, 1, True) in self.badges, 10, "the unread count", app)

        # Another peer forging the server's click: nothing happens.
        def forge():
            bus = dbus.bus.BusConnection(self.session.bus_address)
            self.extra_buses.append(bus)
            Forger(bus).ActionInvoked(dbus.UInt32(nid), "default")
        self.in_loop(forge)
        # A check that nothing happens: the server's own click below reaches
        # the page within a few hundredths of a second.
        time.sleep(0.5)
        self.assertEqual(self.server.requests_for("app.test", "/report-clicked"), [])
        self.assertFalse(win.is_viewable(), "a forged click brought the window forward")

        # The server's own click brings it forward; the page counts the
        # return to the window as a click on its notification. The unread
        # count stays until the user interacts with the page: a key press.
        self.in_loop(self.fake.ActionInvoked, dbus.UInt32(nid), "default")
        clicked = self.page_report(app, "app.test", "clicked", timeout=10)
        self.assertTrue(clicked["focused"], clicked)
        self.assertTrue(win.is_viewable())
        self.assertEqual(self.badges, [(APP_URI, 1, True)])
        win.key("shift")
        self.wait_for(lambda: self.badges and self.badges[-1] == (APP_URI, 0, False), 10,
                      "the badge clearing", app)
        self.assertEqual(self.badges, [(APP_URI, 1, True), (APP_URI, 0, False)])

    def test_a_return_to_the_window_before_a_slow_server_answers_is_no_unread_notification(self):
        # The page raises a notification in the background; the server takes
        # its time, and the user comes back to the window before it answers.
        # The user has seen the page since: the notification raises no badge
        # (the page's own badge, set next, is the only update) and the next
        # return to the window does not click it.
        self.server.route("app.test", "/mine", body=page(IN_THE_BACKGROUND + """
    const returned = new Promise(res => window.addEventListener('focus', res));
    const n = new Notification('Slow', {body: 'answered late'});
    let clicks = 0;
    n.onclick = () => clicks++;
    const shown = outcome(n);
    await returned;
    await report('returned', {});
    r.shown = await shown;
    // The next return: a focus after the window lost it.
    const again = new Promise(res => {
      let left = false;
      window.addEventListener('blur', () => { left = true; });
      window.addEventListener('focus', () => { if (left) res(); });
    });
    await navigator.setAppBadge(7);
    await again;
    r.clicks = clicks;
"""))
        app, win = self.start_focused()
        self.fake.holding = True
        win.minimize()
        self.wait_for(lambda: self.fake.notified, 10, "the notification reaching the server", app)
        win.activate()
        self.page_report(app, "app.test", "returned")
        self.in_loop(self.fake.release)
        self.wait_for(lambda: self.badges, 10, "the page's badge", app)
        self.assertEqual(self.badges, [(APP_URI, 7, True)])

        win.minimize()
        win.activate()
        r = self.page_report(app, "app.test", "done")
        self.assertTrue(r["background"], r)
        self.assertEqual(r["shown"], "show", r)
        self.assertEqual(r["clicks"], 0, r)

    def test_commands_ids_badge_and_the_service_commands(self):
        self.server.route("app.test", "/mine", body=page("""
    const p = (id) => ({params: {id: id, title: 't', body: 'b', icon: ''}});
    r.badId = await call('send_notification', p('bad id'));
    r.emptyId = await call('send_notification', p(''));
    r.longId = await call('send_notification', p('x'.repeat(65)));
    r.closeBad = await call('close_notification', {id: 'a.b'});
    r.closeUnknown = await call('close_notification', {id: 'never-shown'});
    r.noParams = await call('send_notification', {});
    r.sent = await call('send_notification', p('zorv-9-direct'));
    r.big = await call('send_notification',
                       {params: {id: 'zorv-10-big', title: 'T'.repeat(5000), body: '\u00e9'.repeat(20000), icon: ''}});
    // Badge calls apart by more than the 100 ms in which updates are merged,
    // so that each value reaches the desktop.
    const badge = async (name, args) => { const a = await call(name, args); await sleep(250); return a; };
    r.inc1 = await badge('increment_dock_badge', {});
    r.inc2 = await badge('increment_dock_badge', {});
    r.label = await badge('set_dock_badge_label', {label: ' 12 '});
    r.longLabel = await badge('set_dock_badge_label', {label: 'a'.repeat(17)});
    r.inc3 = await badge('increment_dock_badge', {});
    r.float = await badge('set_dock_badge', {count: 5.5});
    r.word = await badge('set_dock_badge_label', {label: 'new'});
    await navigator.setAppBadge(7);
    await sleep(250);
    await navigator.clearAppBadge();
    r.granted = await call('plugin:notification|is_permission_granted', {});
    r.request = await Notification.requestPermission();
    r.notify = await call('plugin:notification|notify', {options: {id: 5, title: 'From the service', body: 'x'}});
    r.active = await call('plugin:notification|get_active', {});
    r.cancel = await call('plugin:notification|cancel', {notifications: [5]});
    r.badNotify = await call('plugin:notification|notify', {options: {title: 3}});
    r.listener = await call('plugin:notification|register_listener', {});
    await sleep(500);
"""))
        app = self.start_app("basic")
        self.wait_for_window(app)
        r = self.page_report(app, "app.test", "done")
        chars = "Notification id must be alphanumeric, '-' or '_'"
        length = "Notification id must be 1-64 characters"
        self.assertEqual(r["badId"], {"ok": False, "error": chars}, r)
        self.assertEqual(r["emptyId"], {"ok": False, "error": length}, r)
        self.assertEqual(r["longId"], {"ok": False, "error": length}, r)
        self.assertEqual(r["closeBad"], {"ok": False, "error": chars}, r)
        self.assertEqual(r["closeUnknown"], {"ok": True, "value": None}, r)
        self.assertFalse(r["noParams"]["ok"], r)
        self.assertIn("`params`", r["noParams"]["error"], r)
        self.assertEqual(r["sent"], {"ok": True, "value": {"nativeClick": False, "suppressed": False}}, r)
        self.assertEqual(r["longLabel"], {"ok": False, "error": "Badge label must be 16 characters or fewer"}, r)
        self.assertFalse(r["float"]["ok"], r)
        for key in ("inc1", "inc2", "label", "inc3", "word"):
            self.assertEqual(r[key], {"ok": True, "value": None}, (key, r))
        self.assertEqual(r["granted"], {"ok": True, "value": True}, r)
        self.assertEqual(r["request"], "granted", r)
        self.assertEqual(r["notify"], {"ok": True, "value": None}, r)
        self.assertEqual(r["active"], {"ok": True, "value": [{"id": 5}]}, r)
        self.assertEqual(r["cancel"], {"ok": True, "value": None}, r)
        self.assertFalse(r["badNotify"]["ok"], r)
        self.assertFalse(r["listener"]["ok"], r)

        # Only the valid ids and the service's notification reached the desktop,
        # a huge title and body cut to their bounds at a character boundary.
        n = self.fake.notified
        self.assertEqual(r["big"]["ok"], True, r)
        self.assertEqual([x["summary"][:3] for x in n], ["t", "TTT", "Fro"])
        title, body = n[1]["summary"].encode(), n[1]["body"].encode()
        self.assertTrue(1000 <= len(title) <= 1024 + 3 and n[1]["summary"].endswith("\u2026"), len(title))
        self.assertTrue(16000 <= len(body) <= 16384 + 3 and n[1]["body"].endswith("\u2026"), len(body))
        self.assertEqual(n[2]["summary"], "From the service")
        self.assertEqual(self.fake.closed, [n[2]["id"]])
        self.assertEqual([(c, v) for _, c, v in self.badges],
                         [(1, True), (2, True), (12, True), (1, True), (0, False), (7, True), (0, False)])
        self.assertTrue(all(uri == APP_URI for uri, _, _ in self.badges), self.badges)

    def test_a_flood_of_badge_calls_sends_few_signals_and_always_the_last_value(self):
        go = self.server.hold("app.test", "/go", body="go")
        self.server.route("app.test", "/mine", body=page("""
    // Sends every call at once, then waits for all answers.
    const burst = async (calls) => {
      const started = performance.now();
      const answers = await Promise.all(calls.map(([name, args]) => call(name, args)));
      return {calls: calls.length, ms: performance.now() - started,
              wrong: answers.filter(a => !(a.ok && a.value === null)).slice(0, 3)};
    };
    r.increments = await burst(Array.from({length: 3000}, () => ['increment_dock_badge', {}]));
    report('increments', r);
    await fetch('/go');
    // Every badge command, clears among them, and a clear last.
    const mixed = [];
    for (let i = 1; i <= 500; i++)
      mixed.push(['set_dock_badge', {count: i}], ['increment_dock_badge', {}],
                 ['set_dock_badge_label', {label: String(i)}], ['clear_dock_badge', {}]);
    r.mixed = await burst(mixed);
"""))
        app = self.start_app("basic")
        self.wait_for_window(app)
        first = self.page_report(app, "app.test", "increments")["increments"]
        self.assertEqual(first["wrong"], [], first)
        # The final count reaches the desktop after the flood, in a few signals.
        self.wait_for(lambda: self.badges and self.badges[-1] == (APP_URI, 3000, True), 5, "the final count", app)
        n = len(self.badges)
        self.assert_few_badge_signals(0, n - 1)
        self.assertLessEqual(n, first["ms"] / 100 + 4, (n, first))
        go.release()

        r = self.page_report(app, "app.test", "done")
        self.assertEqual(r["mixed"]["wrong"], [], r)
        # Every call has been handled: what follows is at most the trailing
        # signal, and it carries the clear.
        self.wait_for(lambda: self.badges[-1] == (APP_URI, 0, False), 5, "the final clear", app)
        self.assert_few_badge_signals(n, len(self.badges) - 1)
        self.assertLessEqual(len(self.badges) - n, r["mixed"]["ms"] / 100 + 4, (len(self.badges) - n, r))
        self.assertTrue(all(uri == APP_URI for uri, _, _ in self.badges), self.badges)


class Refusals(NotificationTestCase):

    def test_page_without_the_grant_gets_the_refusal(self):
        self.server.route("app.test", "/mine", body=page("    location.href = 'http://other.test/page';"))
        self.server.route("other.test", "/page", body=page("""
    r.send = await call('send_notification', {params: {id: 'zorv-1-a', title: 't', body: 'b', icon: ''}});
    r.badge = await call('increment_dock_badge', {});
    r.notify = await call('plugin:notification|notify', {options: {title: 'x'}});
    const n = new Notification('not granted');
    r.outcome = await outcome(n);
    r.badgeCall = await navigator.setAppBadge(3).then(() => 'fulfilled');
    await sleep(500);
"""))
        app = self.start_app("basic")
        self.wait_for_window(app)
        r = self.page_report(app, "other.test", "done")
        self.assertEqual(r["send"], {"ok": False, "error": "Command send_notification not allowed by ACL"}, r)
        self.assertEqual(r["badge"], {"ok": False, "error": "Command increment_dock_badge not allowed by ACL"}, r)
        self.assertEqual(r["notify"], {"ok": False, "error": "Command plugin:notification|notify not allowed by ACL"}, r)
        self.assertEqual(r["outcome"], "error", r)
        self.assertEqual(r["badgeCall"], "fulfilled", r)
        self.assertEqual(self.fake.notified, [])
        self.assertEqual(self.badges, [])


class NoServer(NotificationTestCase):
    with_server = False

    def test_no_server_fails_the_page_cleanly_with_one_line(self):
        self.server.route("app.test", "/mine", body=page("""
    const started = Date.now();
    r.first = await outcome(new Notification('one'));
    r.second = await outcome(new Notification('two'));
    r.call = await call('send_notification', {params: {id: 'zorv-3-x', title: 't', body: 'b', icon: ''}});
    r.ms = Date.now() - started;
"""))
        app = self.start_app("basic")
        self.wait_for_window(app)
        r = self.page_report(app, "app.test", "done")
        self.assertEqual(r["first"], "error", r)
        self.assertEqual(r["second"], "error", r)
        self.assertEqual(r["call"], {"ok": False,
                                     "error": "Failed to show notification: no notification server on the session bus"}, r)
        self.assertLess(r["ms"], 3000, r)
        lines = [l for l in app.stderr_text().splitlines() if "notification server" in l]
        self.assertEqual(lines, ["[Zorv] No notification server on the session bus: desktop notifications are not shown"],
                         app.stderr_text())
        self.assertTrue(app.running())


def rss_bytes(pid):
    """The resident memory of the process itself (not its children)."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) * 1024
    except (FileNotFoundError, ProcessLookupError):
        pass
    return 0


class RssSampler:
    """Samples a process's resident memory every 20 ms on a thread of its own."""

    def __init__(self, pid):
        self.pid = pid
        self.most = 0
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)

    def _run(self):
        while not self._stop.is_set():
            self.most = max(self.most, rss_bytes(self.pid))
            self._stop.wait(0.02)

    def start(self):
        self._thread.start()
        return self

    def stop(self):
        self._stop.set()
        self._thread.join(5)
        return self.most


FLOOD = 10000
SERVER_DELAY = 0.05
# The most calls the program has at the notification server at once.
SERVER_CALLS = 4
TOO_MANY = "Failed to show notification: too many notifications are waiting for the notification server"

# The page sends FLOOD notifications at once (the first %d) and times page
# commands while they are answered and right after; then it sends more one
# after the other (the second %d).
FLOOD_PAGE = """
    const started = performance.now();
    const calls = [];
    for (let i = 0; i < %d; i++)
      calls.push(call('send_notification',
                      {params: {id: 'flood-' + i, title: 'Message ' + i, body: 'text', icon: '/avatar.png'}}));
    let done = false;
    const all = Promise.all(calls).then(x => { done = true; return x; });
    // Page commands while the flood is answered.
    r.during = [];
    while (!done) {
      const t = performance.now();
      await call('close_notification', {id: 'during-flood'});
      r.during.push(Math.round(performance.now() - t));
      await sleep(20);
    }
    const results = await all;
    r.ms = performance.now() - started;
    r.answered = results.length;
    r.shown = results.filter(x => x.ok).length;
    r.errors = {};
    for (const x of results) if (!x.ok) r.errors[x.error] = (r.errors[x.error] || 0) + 1;
    // A page command right after.
    const t0 = performance.now();
    r.after = await call('close_notification', {id: 'after-flood'});
    r.afterMs = performance.now() - t0;
    r.then = 0;
    for (let i = 0; i < %d; i++) {
      const x = await call('send_notification', {params: {id: 'then-' + i, title: 'Then ' + i, body: '', icon: ''}});
      r.then += x.ok ? 1 : 0;
    }
"""


class Flood(E2ETestCase):
    report_timeout = 120

    def flood(self, server, during=None, then=0):
        """Runs FLOOD_PAGE against `server`, with `then` notifications after
        the flood; `during` runs once the first has reached the server.
        Checks what holds for every server (the program's resident memory is
        sampled all along) and returns the page's report."""
        self.server.route("app.test", "/mine", body=reporting_page(
            "flood", FLOOD_PAGE % (FLOOD, then), script=call_function(error_type=False)))
        app = self.start_app("basic")
        rss = RssSampler(app.pid).start()
        self.addCleanup(rss.stop)
        self.wait_for_window(app)
        wait_until(lambda: server.notified, 60, message="no notification reached the server")
        if during:
            during()
        r = self.page_report(app, "app.test", "flood")
        most_rss = rss.stop()

        self.assertEqual(r.get("answered"), FLOOD, r)
        self.assertLess(r["ms"], 10000, r)
        self.assertEqual(r["after"], {"ok": True, "value": None}, r)
        self.assertLess(r["afterMs"], 50, r)
        # While the accepted ones wait for the server, the main loop answers
        # the page at once (the first command waited behind the flood's calls).
        self.assertTrue(r["during"], r)
        self.assertLess(max(r["during"][1:] or [0]), 500, r["during"])
        self.assertLess(most_rss, 300 * 1024 * 1024, "RSS went up to %d MB" % (most_rss >> 20))

        # The refused ones say why; the rest reached the server, each once,
        # at most SERVER_CALLS at a time.
        self.assertEqual(set(r["errors"]), {TOO_MANY}, r)
        self.assertGreaterEqual(r["shown"], 1, r)
        mine = [n for n in server.notified if n["summary"].startswith("Message ")]
        self.assertEqual(len(mine), r["shown"])
        program = {n["sender"] for n in mine}
        self.assertEqual(len(program), 1, program)
        self.assertLessEqual(server.most_held_by[program.pop()], SERVER_CALLS)
        # Nothing was withdrawn: what the program stops following is not
        # closed on the desktop.
        self.assertEqual(server.closed, [])

        # The icon is a file of the program's own, not pixels in each message.
        icons = {n["app_icon"] for n in mine}
        self.assertEqual(len(icons), 1, icons)
        icon = icons.pop()
        self.assertTrue(icon.startswith("file:///"), icon)
        path = urllib.parse.unquote(icon[len("file://"):])
        self.assertEqual(os.path.dirname(os.path.dirname(path)), self.session.cache_home, path)
        self.assertEqual(stat.S_IMODE(os.stat(os.path.dirname(path)).st_mode), 0o700)
        with open(path, "rb") as f:
            head = f.read(24)
        self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", head[16:24]), (128, 128))
        for n in mine:
            self.assertNotIn("image-data", n["hints"])
            self.assertLess(n["bytes"], 2048, n)
        self.assertTrue(app.running())
        return r

    def test_ten_thousand_at_once_against_a_slow_server(self):
        # A busy server: 50 ms per notification, one at a time. Another
        # program's notifications meanwhile are still shown in time.
        server = SlowNotifications(self.session, SERVER_DELAY).start()
        self.addCleanup(server.stop)
        other = BusClient(self.session)
        self.addCleanup(other.close)
        waits = []

        def notify_as_another_program():
            for i in range(3):
                t0 = time.monotonic()
                try:
                    other.call(SlowNotifications.name, SlowNotifications.path, SlowNotifications.name, "Notify",
                               "(susssasa{sv}i)", ("other", 0, "", "other %d" % i, "", [], {}, -1), timeout=5)
                    waits.append(time.monotonic() - t0)
                except GLib.Error as e:
                    waits.append(str(e))
        self.flood(server, notify_as_another_program)
        self.assertTrue(all(isinstance(w, float) and w < 2 for w in waits), waits)

    def test_ten_thousand_at_once_against_a_fast_server(self):
        # Answered as soon as asked: more are shown than the window follows,
        # and the oldest it stops following are left alone on the desktop.
        server = SlowNotifications(self.session, 0).start()
        self.addCleanup(server.stop)
        r = self.flood(server, then=300)
        self.assertEqual(r["then"], 300, r)
        self.assertEqual(len(server.notified), r["shown"] + 300)

    def test_a_server_that_never_answers_fails_them_all_after_one_wait(self):
        # The calls that wait their turn behind the ones at the server share
        # their wait: all fail after about one call's time-out, not one
        # time-out after another.
        server = SlowNotifications(self.session, 600).start()
        self.addCleanup(server.stop)
        self.server.route("app.test", "/mine", body=reporting_page("hung", """
    const started = performance.now();
    const calls = [];
    for (let i = 0; i < 40; i++)
      calls.push(call('send_notification', {params: {id: 'hung-' + i, title: 'Hung ' + i, body: '', icon: ''}}));
    const results = await Promise.all(calls);
    r.ms = performance.now() - started;
    r.errors = {};
    for (const x of results) r.errors[x.ok ? 'ok' : x.error] = (r.errors[x.ok ? 'ok' : x.error] || 0) + 1;
""", script=call_function(error_type=False)))
        app = self.start_app("basic")
        self.wait_for_window(app)
        r = self.page_report(app, "app.test", "hung", timeout=60)
        self.assertEqual(r["errors"], {
            "Failed to show notification: the notification server did not answer": 32, TOO_MANY: 8}, r)
        self.assertLess(r["ms"], 8000 + 4000, r)
        self.assertEqual(server.held(), SERVER_CALLS)
