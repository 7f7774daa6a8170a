"""Following the desktop: a fake desktop portal on the session bus answers
the colour scheme (through ReadOne, or only through the older Read) and
then signals changes; the page's (prefers-color-scheme: dark) follows,
also the first change of a portal that has just started (started by the
program's read, or again while the program runs). Without a portal the
program says so once and goes on. A GTK settings.ini naming a dark theme
that is not installed is repaired to its base theme in its dark variant."""

import os
import re
import urllib.parse

from gi.repository import GLib

from harness import E2ETestCase, Response
from harness.desktop_bus import BusClient, FakePortal, OnDemand
from harness.procs import wait_until

# Reports the media query at load and at every change, numbered.
PAGE = """<!doctype html><title>scheme</title><p>scheme</p>
<script>
const dark = window.matchMedia('(prefers-color-scheme: dark)');
let n = 0;
const report = () => { (new Image()).src = '/scheme?n=' + (n++) + '&dark=' + dark.matches; };
dark.addEventListener('change', report);
report();
// The window's own GTK preference, as the native handle reports it.
window.addEventListener('load', async () => {
  const theme = await window.__ZORV_NATIVE__.window.getCurrentWindow().theme();
  (new Image()).src = '/window-theme?theme=' + theme;
});
</script>"""


class ColorSchemeTestCase(E2ETestCase):

    def setUp(self):
        super().setUp()
        self.server.route("app.test", "/mine", body=PAGE)
        self.server.route("app.test", "/scheme", handler=lambda req: Response(status=204))
        self.server.route("app.test", "/window-theme", handler=lambda req: Response(status=204))

    def start_portal(self, scheme, read_one=True):
        portal = FakePortal(self.session, scheme, read_one=read_one).start()
        self.addCleanup(portal.stop)
        return portal

    def reports(self):
        """The page's reports of the media query, in order."""
        out = {}
        for req in self.server.requests_for("app.test", "/scheme"):
            q = urllib.parse.parse_qs(req.query)
            out[int(q["n"][0])] = q["dark"][0] == "true"
        return [out[i] for i in sorted(out)]

    def wait_for_scheme(self, app, dark, count=None, timeout=15):
        """Waits until the page's last report is `dark` (and, with count, it
        has made exactly that many reports)."""
        def done():
            r = self.reports()
            return r and r[-1] == dark and (count is None or len(r) == count)
        try:
            wait_until(done, timeout, interval=0.05)
        except TimeoutError:
            self.fail("the page reported %s, waiting for dark=%s; stderr:\n%s"
                      % (self.reports(), dark, app.stderr_text()))

    def start(self, variant="basic"):
        app = self.start_app(variant)
        self.wait_for_window(app)
        self.server.wait_for_request("app.test", "/scheme", 15)
        return app

    def window_theme(self):
        req = self.server.wait_for_request("app.test", "/window-theme", 15)
        return urllib.parse.parse_qs(req.query)["theme"][0]

    def write_gtk_settings(self, text):
        d = os.path.join(self.session.config_home, "gtk-3.0")
        os.makedirs(d, exist_ok=True)
        with open(os.path.join(d, "settings.ini"), "w") as f:
            f.write(text)


class Portal(ColorSchemeTestCase):

    def test_read_one_then_changes(self):
        portal = self.start_portal(1)
        app = self.start()
        self.wait_for_scheme(app, True)
        self.assertEqual(portal.calls_of("ReadOne"), [("org.freedesktop.appearance", "color-scheme")])
        self.assertEqual(portal.calls_of("Read"), [])
        portal.change(2)
        self.wait_for_scheme(app, False)
        portal.change(1)
        self.wait_for_scheme(app, True)
        # No preference as a change: the desktop's own setting (light here).
        portal.change(0)
        self.wait_for_scheme(app, False)
        self.assertNotIn("color scheme", app.stderr_text())

    def test_only_read_with_its_value_wrapped_twice(self):
        portal = self.start_portal(1, read_one=False)
        app = self.start()
        self.wait_for_scheme(app, True)
        self.assertEqual(len(portal.calls_of("Read")), 1)
        portal.change(2)
        self.wait_for_scheme(app, False)
        self.assertNotIn("color scheme", app.stderr_text())

    def test_values_that_change_nothing(self):
        # No preference at start leaves the theme alone.
        portal = self.start_portal(0)
        app = self.start()
        self.wait_for_scheme(app, False, count=1)
        # Neither an unknown value, another key of the namespace, nor the
        # key in another namespace does anything; the real change after
        # them is the first change the page sees (they are handled in order).
        portal.change(3)
        portal.change(1, key="contrast")
        portal.change(1, ns="org.example.other")
        portal.change(1)
        self.wait_for_scheme(app, True)
        self.assertEqual(self.reports(), [False, True])

    def test_a_malformed_change_from_the_portal_is_skipped_with_one_line(self):
        # The portal itself sends the value unwrapped (u where a variant
        # belongs): the follower says so once and keeps following.
        portal = self.start_portal(2)
        app = self.start()
        self.wait_for_scheme(app, False, count=1)
        bad = GLib.Variant("(ssu)", ("org.freedesktop.appearance", "color-scheme", 1))
        portal.emit_variant("org.freedesktop.portal.Settings", "SettingChanged", bad)
        portal.change(1)
        self.wait_for_scheme(app, True)
        portal.emit_variant("org.freedesktop.portal.Settings", "SettingChanged", bad)
        portal.change(2)
        self.wait_for_scheme(app, False)
        self.assertEqual(self.reports(), [False, True, False])
        lines = [l for l in app.stderr_text().splitlines() if "color scheme" in l]
        self.assertEqual(lines, ["[Zorv] Ignoring a malformed desktop color scheme change: "
                                 "SettingChanged with the body type (ssu), expected (ssv)"])

    def test_another_peer_cannot_speak_for_the_portal(self):
        # Any program on the session bus may send the portal's signal to
        # each connection directly: neither a forged value nor a malformed
        # body is taken, and the portal's own next change still arrives.
        portal = self.start_portal(2)
        app = self.start()
        self.wait_for_scheme(app, False, count=1)
        names = self.session.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                                  "--object-path", "/org/freedesktop/DBus",
                                  "--method", "org.freedesktop.DBus.ListNames"]).stdout
        peers = re.findall(r"'(:[0-9.]+)'", names)
        self.assertTrue(peers, names)
        for body in (["org.freedesktop.appearance", "color-scheme", "<uint32 1>"],
                     ["org.freedesktop.appearance"]):
            for peer in peers:
                self.session.run(["gdbus", "emit", "--session", "--dest", peer,
                                  "--object-path", "/org/freedesktop/portal/desktop",
                                  "--signal", "org.freedesktop.portal.Settings.SettingChanged"] + body,
                                 check=False)
        # Signals are handled in order: the portal's own change comes after
        # the forged ones, so the page's next report tells.
        portal.change(1)
        self.wait_for_scheme(app, True)
        self.assertEqual(self.reports(), [False, True])
        self.assertNotIn("color scheme", app.stderr_text())


class PortalJustStarted(ColorSchemeTestCase):
    """A portal that has just started may change the scheme at once: the
    desktop's bus starts the portal when the program first reads the scheme,
    or starts it again (a new owner of its name) while the program runs. The
    follower subscribes to the portal's well-known name, not to whoever owns
    it, before it reads, so the portal's first signal reaches it either way."""

    def test_started_by_the_read_it_changes_right_after_answering_it(self):
        stub = OnDemand(self.session, FakePortal.name)
        self.addCleanup(stub.stop)
        app = self.start()
        # The program's read made the bus start the portal; the page has
        # loaded light meanwhile (the window is shown after it), so the
        # portal takes its name late, as a slow one does.
        stub.wait_started(15)
        self.assertEqual(self.reports(), [False])
        # It answers light and changes to dark at once.
        portal = FakePortal(self.session, 2, change_after_read=1).start()
        self.addCleanup(portal.stop)
        stub.stop()
        self.wait_for_scheme(app, True)
        self.assertEqual(portal.calls_of("ReadOne"), [("org.freedesktop.appearance", "color-scheme")])
        portal.change(2)
        self.wait_for_scheme(app, False)
        self.assertEqual(self.reports(), [False, True, False])
        self.assertNotIn("color scheme", app.stderr_text())

    def test_started_again_it_changes_right_after_taking_its_name(self):
        first = FakePortal(self.session, 2).start()
        self.addCleanup(first.stop)
        app = self.start()
        self.wait_for_scheme(app, False, count=1)
        first.stop()
        bus = BusClient(self.session)
        self.addCleanup(bus.close)
        wait_until(lambda: not bus.has_owner(FakePortal.name), 10)
        second = FakePortal(self.session, 2, change_when_owned=1).start()
        self.addCleanup(second.stop)
        self.wait_for_scheme(app, True)
        second.change(2)
        self.wait_for_scheme(app, False)
        self.assertEqual(self.reports(), [False, True, False])
        self.assertEqual(second.calls_of("ReadOne"), [])
        self.assertNotIn("color scheme", app.stderr_text())


class NoPortal(ColorSchemeTestCase):

    def test_one_line_and_the_program_goes_on(self):
        app = self.start()
        wait_until(lambda: "color scheme" in app.stderr_text(), 10)
        lines = [l for l in app.stderr_text().splitlines() if "color scheme" in l]
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith("[Zorv] Desktop color scheme is unavailable: "), lines)
        self.assertEqual(self.reports(), [False])
        self.assertTrue(app.running())


class DarkThemeRepair(ColorSchemeTestCase):

    def test_a_missing_dark_theme_becomes_its_base_theme_in_dark(self):
        # Adwaita is built into GTK; Adwaita-dark is no theme of its own.
        self.write_gtk_settings("[Settings]\ngtk-theme-name=Adwaita-dark\n")
        app = self.start()
        self.wait_for_scheme(app, True)
        # The engine already takes a "-dark" name as dark; the window itself
        # (GTK's widgets) is dark only once the name is repaired.
        self.assertEqual(self.window_theme(), "dark")

    def test_an_installed_theme_is_left_alone(self):
        self.write_gtk_settings("[Settings]\ngtk-theme-name=Adwaita\n")
        app = self.start()
        self.wait_for_scheme(app, False, count=1)
        self.assertEqual(self.window_theme(), "light")

    def test_no_preference_returns_to_the_repaired_dark_variant(self):
        # The desktop's own choice is the repaired dark theme: a portal that
        # asks for light and then has no preference brings it back.
        self.write_gtk_settings("[Settings]\ngtk-theme-name=Adwaita-dark\n")
        portal = self.start_portal(2)
        app = self.start()
        self.wait_for_scheme(app, False)
        portal.change(0)
        self.wait_for_scheme(app, True)
