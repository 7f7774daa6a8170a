"""A download into a directory that fills up (a tmpfs of 1 MiB mounted on
the download directory): on both roads the download fails as one that
cannot be saved, the page learns it, and no partial file is left."""

import os

from harness import E2ETestCase, PROXY_URL, Response
from harness.desktop_bus import BusFake
from harness.pages import call_function, reporting_page
from harness.procs import wait_until
from harness.tmpfs import mount_small_tmpfs

BIG = 4 << 20  # bytes: four times what the directory holds


def big_body():
    piece = b"f" * 65536
    return Response(stream=lambda: iter([piece] * (BIG // len(piece))), stream_length=BIG,
                    content_type="application/zip")


class FakeNotifications(BusFake):
    """org.freedesktop.Notifications: records each Notify."""

    name = "org.freedesktop.Notifications"
    path = "/org/freedesktop/Notifications"
    xml = """<node><interface name="org.freedesktop.Notifications">
      <method name="GetCapabilities"><arg type="as" direction="out"/></method>
      <method name="GetServerInformation">
        <arg type="s" direction="out"/><arg type="s" direction="out"/>
        <arg type="s" direction="out"/><arg type="s" direction="out"/>
      </method>
      <method name="Notify">
        <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
        <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
        <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
      </method>
      <method name="CloseNotification"><arg type="u" direction="in"/></method>
      <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
      <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    </interface></node>"""

    def on_call(self, method, params, sender):
        from gi.repository import GLib
        if method == "GetCapabilities":
            return GLib.Variant("(as)", (["body", "actions"],))
        if method == "GetServerInformation":
            return GLib.Variant("(ssss)", ("fake", "zorv-tests", "1", "1.2"))
        if method == "Notify":
            return GLib.Variant("(u)", (len(self.calls_of("Notify")),))
        return None

    def shown(self):
        """(summary, body) of each notification asked for."""
        return [(p[3], p[4]) for p in self.calls_of("Notify")]


class FullDisk(E2ETestCase):
    report_timeout = 30

    def setUp(self):
        super().setUp()
        self.downloads = os.path.join(self.session.home, "Downloads")
        mount_small_tmpfs(self, self.downloads, "1m")

    def saved(self):
        return sorted(os.listdir(self.downloads))

    def test_the_download_command_fails_as_cannot_save_and_leaves_nothing(self):
        notifications = FakeNotifications(self.session).start()
        self.addCleanup(notifications.stop)
        self.server.route("app.test", "/files/big.zip", big_body())
        # First the command itself, then a click on a link to the same file,
        # after which the page tells the user in a notification of its own.
        self.server.route("app.test", "/mine", body=reporting_page("direct", """
    r.direct = await call('download_file', {params: {url: 'http://app.test/files/big.zip', filename: 'direct.zip',
                                                      language: 'en-US', page_url: location.href}});
""", markup="""<a id="big" href="/files/big.zip" style="display:block;position:fixed;left:0;top:0;
                width:100%;height:100%;font-size:40px">the big file</a>""",
            script=call_function(error_type=False), toasts=True))
        app = self.start_app("basic", env={"http_proxy": PROXY_URL})
        win = self.wait_for_window(app)
        r = self.page_report(app, "app.test", "direct")
        self.assertEqual(r["direct"], {"ok": False, "error": "Failed to write chunk: No space left on device"},
                         app.stderr_text())
        self.assertEqual(r["toasts"], ["Start downloading~", "Cannot save to the download directory~"])
        self.assertEqual(self.saved(), [])

        x, y = win.position()
        self.session.run(["xdotool", "mousemove", "--sync", str(x + 300), str(y + 200), "click", "1"])
        try:
            wait_until(lambda: notifications.shown(), 20)
        except TimeoutError:
            self.fail("no notification; stderr:\n" + app.stderr_text())
        self.assertEqual(notifications.shown(), [("Download Error", "Download failed: big.zip")])
        self.assertEqual(len(self.server.requests_for("app.test", "/files/big.zip")), 2)
        self.assertEqual(self.saved(), [])
        self.assertTrue(app.running())

    def test_an_engine_download_fails_and_leaves_nothing(self):
        # A page of the service's site that may not use the download command
        # (another port): the engine writes.
        self.server.route("app.test", "/mine", body="<script>location.replace('http://app.test:8080/page')</script>")
        self.server.route("app.test:8080", "/page", body=reporting_page("toast", """
    const frame = document.createElement('iframe');
    frame.src = '/big.zip';
    document.body.appendChild(frame);
    while (!toasts.length) await sleep(100);
    r.toasts = toasts;
""", toasts=True))
        response = big_body()
        response.headers = {"Content-Disposition": 'attachment; filename="big.zip"'}
        self.server.route("app.test:8080", "/big.zip", response)
        app = self.start_app("basic")
        self.wait_for_window(app)
        r = self.page_report(app, "app.test:8080", "toast")
        self.assertEqual(r["toasts"], ["Download failed~"], app.stderr_text())
        # The engine's own file beside ours goes too.
        try:
            wait_until(lambda: self.saved() == [], 10)
        except TimeoutError:
            self.fail("left behind: %s; stderr:\n%s" % (self.saved(), app.stderr_text()))
        self.assertTrue(app.running())
