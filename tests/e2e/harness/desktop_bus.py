"""Fakes of desktop services on the session's private bus, and a client for
talking to the program over that bus (GIO through python3-gi).

    watcher = FakeWatcher(session).start()        # org.kde.StatusNotifierWatcher
    portal = FakePortal(session, scheme=1).start() # org.freedesktop.portal.Desktop
    stub = OnDemand(session, FakePortal.name)      # the bus may start it on demand
    server = SlowNotifications(session, 0.05).start()  # org.freedesktop.Notifications
    bus = BusClient(session)
    bus.call(name, path, iface, "Method", "(ii)", (0, 0))

Each fake runs on a thread of its own with its own main context and bus
connection; stop() (registered as a cleanup by the tests) ends both.
"""

import collections
import os
import signal
import threading

from gi.repository import Gio, GLib

from .procs import wait_until

_FLAGS = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
          | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)


class BusClient:
    """A plain connection for the test's own calls (thread-safe, blocking)."""

    def __init__(self, session):
        self.conn = Gio.DBusConnection.new_for_address_sync(session.bus_address, _FLAGS, None, None)

    def call(self, name, path, iface, method, signature=None, args=None, timeout=10):
        params = GLib.Variant(signature, args) if signature else None
        reply = self.conn.call_sync(name, path, iface, method, params, None,
                                    Gio.DBusCallFlags.NO_AUTO_START, int(timeout * 1000), None)
        return reply.unpack() if reply is not None else None

    def get(self, name, path, iface, prop):
        return self.call(name, path, "org.freedesktop.DBus.Properties", "Get", "(ss)", (iface, prop))[0]

    def has_owner(self, name):
        return self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "NameHasOwner", "(s)", (name,))[0]

    def close(self):
        self.conn.close_sync(None)


class BusFake:
    """Owns `name` and serves one interface at `path` (described by `xml`).
    Subclasses answer methods in on_call(method, params) -> GLib.Variant or
    None, and may raise GLib.Error-like DBusError to answer an error."""

    name = None
    path = None
    xml = None

    def __init__(self, session):
        self.session = session
        self.calls = []          # [(method, unpacked params)]
        self._lock = threading.Lock()
        self._ready = threading.Event()
        self._error = None
        self._thread = None
        self._loop = None
        self._ctx = None
        self.conn = None

    def start(self):
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()
        if not self._ready.wait(10):
            raise RuntimeError("%s did not start" % self.name)
        if self._error:
            raise self._error
        return self

    def _run(self):
        try:
            self._ctx = GLib.MainContext.new()
            self._ctx.push_thread_default()
            self.conn = Gio.DBusConnection.new_for_address_sync(self.session.bus_address, _FLAGS, None, None)
            info = Gio.DBusNodeInfo.new_for_xml(self.xml)
            for iface in info.interfaces:
                self.conn.register_object(self.path, iface, self._on_call, None, None)
            owned = self.conn.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                        "org.freedesktop.DBus", "RequestName",
                                        GLib.Variant("(su)", (self.name, 4)), None,
                                        Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
            if owned != 1:
                raise RuntimeError("could not own %s (%d)" % (self.name, owned))
            self.on_owned()
            self._loop = GLib.MainLoop.new(self._ctx, False)
        except Exception as e:  # noqa: BLE001 - reported to start()
            self._error = e
            self._ready.set()
            return
        self._ready.set()
        self._loop.run()

    def _on_call(self, conn, sender, path, iface, method, params, invocation):
        with self._lock:
            self.calls.append((method, params.unpack()))
        try:
            reply = self.on_call(method, params, sender)
        except DBusError as e:
            invocation.return_dbus_error(e.name, e.message)
            return
        invocation.return_value(reply)
        self.answered(method)

    def on_call(self, method, params, sender):
        return None

    def answered(self, method):
        """Runs on the fake's thread right after it answered a call of
        `method` with a value (not with an error)."""

    def on_owned(self):
        """Runs on the fake's thread right after it took its name, before it
        answers any call (those the bus kept for it while starting it too)."""

    def calls_of(self, method):
        with self._lock:
            return [p for m, p in self.calls if m == method]

    def emit(self, iface, name, signature, args):
        """Emits a signal from the fake's own thread."""
        self.emit_variant(iface, name, GLib.Variant(signature, args) if signature else None)

    def emit_variant(self, iface, name, variant):
        """Emits a signal with its arguments as they are (a tuple Variant, or
        None) from the fake's own thread."""
        done = threading.Event()

        def send():
            self._send(iface, name, variant)
            done.set()
            return False
        self._ctx.invoke_full(GLib.PRIORITY_DEFAULT, send)
        if not done.wait(10):
            raise TimeoutError("the signal %s was not sent" % name)

    def _send(self, iface, name, variant):
        """Emits a signal at once; on the fake's own thread only."""
        self.conn.emit_signal(None, self.path, iface, name, variant)
        self.conn.flush_sync(None)

    def stop(self):
        if self._loop is not None:
            loop, conn = self._loop, self.conn

            def quit_():
                conn.close_sync(None)
                loop.quit()
                return False
            self._ctx.invoke_full(GLib.PRIORITY_DEFAULT, quit_)
            self._thread.join(5)
            self._loop = None


class DBusError(Exception):
    def __init__(self, name, message):
        super().__init__(message)
        self.name = name
        self.message = message


class FakeWatcher(BusFake):
    """org.kde.StatusNotifierWatcher: records the items that register."""

    name = "org.kde.StatusNotifierWatcher"
    path = "/StatusNotifierWatcher"
    xml = """<node><interface name="org.kde.StatusNotifierWatcher">
      <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
      <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    </interface></node>"""

    def registered(self):
        return [p[0] for p in self.calls_of("RegisterStatusNotifierItem")]

    def wait_for_item(self, timeout=15):
        return wait_until(lambda: self.registered(), timeout,
                          message="no StatusNotifierItem registered within %.1f s" % timeout)[0]


class FakePortal(BusFake):
    """org.freedesktop.portal.Desktop's Settings, answering color-scheme.
    With read_one=False it knows only the deprecated Read (as portals
    before version 2 do), which wraps the value twice. A portal that has
    just started may change the scheme at once: `change_when_owned` is a
    scheme it changes to (and signals) right after taking its name, before
    it answers a call; `change_after_read` one it changes to right after it
    answered its first read."""

    name = "org.freedesktop.portal.Desktop"
    path = "/org/freedesktop/portal/desktop"
    xml = """<node><interface name="org.freedesktop.portal.Settings">
      <method name="ReadOne">
        <arg name="namespace" type="s" direction="in"/><arg name="key" type="s" direction="in"/>
        <arg name="value" type="v" direction="out"/>
      </method>
      <method name="Read">
        <arg name="namespace" type="s" direction="in"/><arg name="key" type="s" direction="in"/>
        <arg name="value" type="v" direction="out"/>
      </method>
      <signal name="SettingChanged">
        <arg name="namespace" type="s"/><arg name="key" type="s"/><arg name="value" type="v"/>
      </signal>
    </interface></node>"""

    def __init__(self, session, scheme, read_one=True, change_when_owned=None, change_after_read=None):
        super().__init__(session)
        self.scheme = scheme
        self.read_one = read_one
        self.change_when_owned = change_when_owned
        self.change_after_read = change_after_read

    def on_owned(self):
        if self.change_when_owned is not None:
            self._change_now(self.change_when_owned)

    def answered(self, method):
        if self.change_after_read is not None and method in ("ReadOne", "Read"):
            scheme, self.change_after_read = self.change_after_read, None
            self._change_now(scheme)

    def _change_now(self, scheme):
        self.scheme = scheme
        self._send("org.freedesktop.portal.Settings", "SettingChanged",
                   GLib.Variant("(ssv)", ("org.freedesktop.appearance", "color-scheme", GLib.Variant("u", scheme))))

    def on_call(self, method, params, sender):
        ns, key = params.unpack()
        if method == "ReadOne" and not self.read_one:
            raise DBusError("org.freedesktop.DBus.Error.UnknownMethod", "No such method ReadOne")
        if (ns, key) != ("org.freedesktop.appearance", "color-scheme"):
            raise DBusError("org.freedesktop.portal.Error.NotFound", "Requested setting not found")
        value = GLib.Variant("u", self.scheme)
        if method == "Read":
            value = GLib.Variant("v", value)
        return GLib.Variant.new_tuple(GLib.Variant("v", value))

    def change(self, scheme, key="color-scheme", ns="org.freedesktop.appearance"):
        self.scheme = scheme
        self.emit("org.freedesktop.portal.Settings", "SettingChanged", "(ssv)",
                  (ns, key, GLib.Variant("u", scheme)))


class OnDemand:
    """Lets the session bus start a service for `name` on demand, as a
    desktop's bus starts the portal for the first call to it. The program
    the bus starts only notes that it was started and waits; a fake the
    test starts then takes the name, and the bus hands it the calls it kept
    meanwhile. So the test decides when the service is "up", long after a
    program asked for it.

        stub = OnDemand(session, FakePortal.name)   # before the first call
        stub.wait_started(timeout)                  # someone called the name
        FakePortal(session, ...).start()            # the service is up
    """

    def __init__(self, session, name):
        self.name = name
        self._pid_file = os.path.join(session.tmp, name + ".started")
        script = os.path.join(session.tmp, name + ".on-demand.sh")
        with open(script, "w", encoding="utf-8") as f:
            # Waits long enough for any test; stop() ends it sooner.
            f.write("#!/bin/sh\necho $$ > '%s.tmp' && mv '%s.tmp' '%s'\nexec sleep 120\n"
                    % ((self._pid_file,) * 3))
        os.chmod(script, 0o755)
        with open(os.path.join(session.service_dir, name + ".service"), "w", encoding="utf-8") as f:
            f.write("[D-BUS Service]\nName=%s\nExec=%s\n" % (name, script))
        self._pid = None

    def started(self):
        return os.path.exists(self._pid_file)

    def wait_started(self, timeout):
        wait_until(self.started, timeout, message="nothing asked the bus for %s within %.1f s" % (self.name, timeout))
        with open(self._pid_file, encoding="utf-8") as f:
            self._pid = int(f.read())

    def stop(self):
        """Ends the program the bus started (once the fake has the name)."""
        if self._pid is not None:
            try:
                os.kill(self._pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            self._pid = None


class SlowNotifications(BusFake):
    """org.freedesktop.Notifications as a busy server: it works on one Notify
    at a time, `delay` seconds each, in the order they came, and holds the
    others meanwhile. It records the largest number of Notify calls it held
    at once (`most_held`), per caller (`most_held_by`), and what each Notify
    asked for (`notified`: sender, app_icon, summary, the hints' names and
    the image-path hint), without keeping image pixels."""

    name = "org.freedesktop.Notifications"
    path = "/org/freedesktop/Notifications"
    xml = """<node><interface name="org.freedesktop.Notifications">
      <method name="GetCapabilities"><arg type="as" direction="out"/></method>
      <method name="Notify">
        <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
        <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
        <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
      </method>
      <method name="CloseNotification"><arg type="u" direction="in"/></method>
      <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
      <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    </interface></node>"""

    def __init__(self, session, delay):
        super().__init__(session)
        self.delay = delay
        self.notified = []
        self.closed = []
        self.most_held = 0
        self.most_held_by = collections.Counter()
        self._held = collections.deque()   # (invocation, sender, id)
        self._held_by = collections.Counter()
        self._next_id = 0

    def _on_call(self, conn, sender, path, iface, method, params, invocation):
        # Called on the fake's own thread; Notify's arguments are read
        # piecemeal (its image-data would be a list of thousands of ints).
        if method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["body", "actions", "body-markup"],)))
        elif method == "CloseNotification":
            nid = params.get_child_value(0).get_uint32()
            with self._lock:
                self.closed.append(nid)
            invocation.return_value(None)
            conn.emit_signal(None, self.path, self.name, "NotificationClosed", GLib.Variant("(uu)", (nid, 3)))
        elif method == "Notify":
            hints = params.get_child_value(6)
            image_path = hints.lookup_value("image-path", None)
            self._next_id += 1
            with self._lock:
                self.notified.append({
                    "sender": sender, "id": self._next_id,
                    "app_icon": params.get_child_value(2).get_string(),
                    "summary": params.get_child_value(3).get_string(),
                    "hints": sorted(hints.keys()),
                    "image_path": image_path.get_string() if image_path is not None else None,
                    "bytes": params.get_size(),
                })
                self._held.append((invocation, sender, self._next_id))
                self._held_by[sender] += 1
                self.most_held = max(self.most_held, len(self._held))
                self.most_held_by[sender] = max(self.most_held_by[sender], self._held_by[sender])
                first = len(self._held) == 1
            if first:
                self._work_on_next()
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)

    def _work_on_next(self):
        def answer(*_):
            with self._lock:
                invocation, sender, nid = self._held.popleft()
                self._held_by[sender] -= 1
                more = bool(self._held)
            invocation.return_value(GLib.Variant("(u)", (nid,)))
            if more:
                self._work_on_next()
            return False
        source = GLib.timeout_source_new(int(self.delay * 1000))
        source.set_callback(answer)
        source.attach(self._ctx)

    def held(self):
        with self._lock:
            return len(self._held)

    def notified_by(self, sender):
        with self._lock:
            return [n for n in self.notified if n["sender"] == sender]
