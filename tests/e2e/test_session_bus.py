"""The tests' private session bus starts no installed desktop service on
demand: a notification server or a portal installed on the machine (dunst,
xdg-desktop-portal, ...) must never answer in place of a test's fake, or of
its absence. The one installed service it offers is the accessibility bus
launcher, to a session whose programs reach the accessibility bus."""

import os

from harness import E2ETestCase
from harness.desktop_bus import BusClient

DBUS = ("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus")


class BusCase(E2ETestCase):

    def activatable_names(self):
        bus = BusClient(self.session)
        self.addCleanup(bus.close)
        return sorted(bus.call(*DBUS, "ListActivatableNames")[0])


class PlainSession(BusCase):

    def test_the_bus_can_start_no_service(self):
        self.assertEqual(self.activatable_names(), ["org.freedesktop.DBus"])


class AccessibleSession(BusCase):
    session_env = {"AT_SPI_BUS_ADDRESS": None, "NO_AT_BRIDGE": None}

    def test_only_the_accessibility_bus_is_offered(self):
        if not os.path.exists("/usr/share/dbus-1/services/org.a11y.Bus.service"):
            self.skipTest("at-spi2-core is not installed")
        self.assertEqual(self.activatable_names(), ["org.a11y.Bus", "org.freedesktop.DBus"])
