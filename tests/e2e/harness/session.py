"""A private desktop session: temporary HOME and XDG directories, an Xvfb
screen with openbox managing it, and a session bus of its own.

    with Session() as s:
        s.env          # environment for programs run in the session
        s.home, s.config_home, s.data_home, s.cache_home, s.runtime_dir
        s.display      # e.g. ":3"
        s.bus_address  # the private session bus
        s.service_dir  # the only directory of services that bus may start

The bus reads its configuration from session_bus_config() and no service
directory of the system: it starts no installed desktop service on demand,
so a notification server or portal installed on the machine can never answer
in place of a test's fake, or of its absence. A session whose programs reach
the accessibility bus (AT_SPI_BUS_ADDRESS removed from its environment) also
lets the bus start the system's accessibility bus launcher, the one
installed service it offers.

Everything is stopped (process groups killed) and the temporary directory
removed when the block ends, whatever happened inside it. Set
ZORV_E2E_KEEP_TMP=1 to keep the directory for a look afterwards.
"""

import os
import shutil
import subprocess
import tempfile
from xml.sax.saxutils import escape

from . import procs

SCREEN_WIDTH = 1920
SCREEN_HEIGHT = 1080

# Variables that would make the program see the developer's desktop instead
# of the test session; the session environment is built from scratch.
_PASSED_THROUGH = ("PATH", "USER", "LOGNAME", "TZ")

# Where the system keeps the service files of its session bus, for the few a
# session offers (see _offer_system_service).
_SYSTEM_SERVICE_DIRS = ("/usr/local/share/dbus-1/services", "/usr/share/dbus-1/services")

# The system's session bus configuration (/usr/share/dbus-1/session.conf)
# without its <standard_session_servicedirs/> and its includes: the same type,
# authentication, allow-everything policy and limits, one address, and one
# service directory of the session's own.
_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>%(listen)s</listen>
  <auth>EXTERNAL</auth>
  <servicedir>%(service_dir)s</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
  <limit name="max_incoming_bytes">1000000000</limit>
  <limit name="max_incoming_unix_fds">250000000</limit>
  <limit name="max_outgoing_bytes">1000000000</limit>
  <limit name="max_outgoing_unix_fds">250000000</limit>
  <limit name="max_message_size">1000000000</limit>
  <limit name="service_start_timeout">120000</limit>
  <limit name="auth_timeout">240000</limit>
  <limit name="pending_fd_timeout">150000</limit>
  <limit name="max_completed_connections">100000</limit>
  <limit name="max_incomplete_connections">10000</limit>
  <limit name="max_connections_per_user">100000</limit>
  <limit name="max_pending_service_starts">10000</limit>
  <limit name="max_names_per_connection">50000</limit>
  <limit name="max_match_rules_per_connection">50000</limit>
  <limit name="max_replies_per_connection">50000</limit>
</busconfig>
"""


def session_bus_config(listen, service_dir):
    """The configuration of every private session bus the tests and the
    benchmarks start: listening on `listen` (a D-Bus address such as
    unix:path=/x/bus) and starting on demand only the services whose files
    are in `service_dir`."""
    return _BUS_CONFIG % {"listen": escape(listen), "service_dir": escape(service_dir)}


class Session:
    def __init__(self, env=None, screen=(SCREEN_WIDTH, SCREEN_HEIGHT), window_manager=True):
        """env: extra variables for the session (a value of None removes one);
        LANG is C.UTF-8 unless env gives another."""
        self._extra_env = dict(env or {})
        self._screen = screen
        self._window_manager = window_manager
        self._procs = []
        self.tmp = None
        self.env = None
        self.display = None
        self.bus_address = None
        self.service_dir = None
        self.xvfb = self.openbox = self.dbus = None

    # -- life cycle ---------------------------------------------------------

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def start(self):
        self.tmp = tempfile.mkdtemp(prefix="zorv-e2e-")
        self.logs_dir = self._mkdir("logs")
        self.home = self._mkdir("home")
        self.config_home = self._mkdir("home/.config")
        self.data_home = self._mkdir("home/.local/share")
        self.cache_home = self._mkdir("home/.cache")
        self.runtime_dir = self._mkdir("home/.runtime", mode=0o700)

        env = {k: os.environ[k] for k in _PASSED_THROUGH if k in os.environ}
        env.setdefault("PATH", "/usr/local/bin:/usr/bin:/bin")
        env.update({
            "HOME": self.home,
            "XDG_CONFIG_HOME": self.config_home,
            "XDG_DATA_HOME": self.data_home,
            "XDG_CACHE_HOME": self.cache_home,
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "AT_SPI_BUS_ADDRESS": "unix:path=/nonexistent",
            "NO_AT_BRIDGE": "1",
            "GDK_BACKEND": "x11",
            "LANG": "C.UTF-8",
            # The proxy is configured in the program; libcurl would also read these.
            "no_proxy": "", "NO_PROXY": "",
        })
        for key, value in self._extra_env.items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value
        self.env = env

        self._start_xvfb()
        if self._window_manager:
            self._start_openbox()
        self.service_dir = self._mkdir("bus-services")
        if "AT_SPI_BUS_ADDRESS" not in env:
            # GTK asks the session bus for the accessibility bus then.
            self._offer_system_service("org.a11y.Bus")
        self._start_dbus()
        return self

    def stop(self):
        # Last started, first stopped.
        for proc in reversed(self._procs):
            procs.stop_group(proc, grace=2.0)
            if proc.stdout is not None:
                proc.stdout.close()
        self._procs = []
        for f in getattr(self, "_logs", []):
            f.close()
        self._logs = []
        if self.tmp and not os.environ.get("ZORV_E2E_KEEP_TMP"):
            shutil.rmtree(self.tmp, ignore_errors=True)

    # -- helpers ------------------------------------------------------------

    def _mkdir(self, rel, mode=0o755):
        path = os.path.join(self.tmp, rel)
        os.makedirs(path, exist_ok=True)
        os.chmod(path, mode)
        return path

    def log_file(self, name):
        """An open file in the session's log directory (closed at stop)."""
        f = open(os.path.join(self.logs_dir, name), "wb")
        self._logs = getattr(self, "_logs", []) + [f]
        return f

    def _spawn(self, name, argv, **kw):
        log = self.log_file(name + ".log")
        proc = procs.spawn(argv, env=self.env, stdout=kw.pop("stdout", log), stderr=log, **kw)
        self._procs.append(proc)
        return proc

    def _start_xvfb(self):
        # run_isolated.py gives each run a private X socket directory when it
        # can; then there is nothing to lock against. Otherwise Xvfb picks a
        # free display number itself, and may lose a race for it: try again.
        private = bool(os.environ.get("ZORV_E2E_PRIVATE_X"))
        for attempt in range(3):
            rfd, wfd = os.pipe()
            try:
                self.xvfb = self._spawn("xvfb-%d" % attempt, [
                    "Xvfb", "-displayfd", str(wfd),
                    "-screen", "0", "%dx%dx24" % self._screen,
                    "-nolisten", "tcp", "-noreset"] + (["-nolock"] if private else []),
                    pass_fds=(wfd,))
                os.close(wfd)
                wfd = None
                number = procs.read_line_from_fd(rfd, timeout=15).strip()
                break
            except (EOFError, TimeoutError) as e:
                procs.stop_group(self.xvfb, grace=1.0)
                if attempt == 2:
                    with open(os.path.join(self.logs_dir, "xvfb-%d.log" % attempt), "rb") as f:
                        log = f.read().decode("utf-8", "replace")
                    raise RuntimeError("Xvfb did not start (%s):\n%s" % (e, log)) from e
            finally:
                os.close(rfd)
                if wfd is not None:
                    os.close(wfd)
        self.display = ":" + number
        self.env["DISPLAY"] = self.display

    def _start_openbox(self):
        self.openbox = self._spawn("openbox", ["openbox", "--sm-disable"])

        def wm_ready():
            if self.openbox.poll() is not None:
                raise RuntimeError("openbox ended with status %s" % self.openbox.returncode)
            out = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False).stdout
            return "window id #" in out

        procs.wait_until(wm_ready, timeout=15, message="openbox did not take the screen")

    def _offer_system_service(self, name):
        """Lets the session bus start the installed service that owns `name`
        (a copy of the system's service file in the session's service
        directory); nothing when none is installed."""
        for directory in _SYSTEM_SERVICE_DIRS:
            try:
                entries = sorted(os.listdir(directory))
            except OSError:
                continue
            for entry in entries:
                if not entry.endswith(".service"):
                    continue
                try:
                    with open(os.path.join(directory, entry), encoding="utf-8") as f:
                        text = f.read()
                except (OSError, UnicodeDecodeError):
                    continue
                if "Name=" + name in (line.strip() for line in text.splitlines()):
                    with open(os.path.join(self.service_dir, name + ".service"), "w", encoding="utf-8") as f:
                        f.write(text)
                    return

    def _start_dbus(self):
        config = os.path.join(self.tmp, "bus.conf")
        with open(config, "w", encoding="utf-8") as f:
            f.write(session_bus_config("unix:path=" + os.path.join(self.runtime_dir, "bus"), self.service_dir))
        self.dbus = self._spawn("dbus", [
            "dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=1"],
            stdout=subprocess.PIPE)
        self.bus_address = procs.read_line_from_fd(self.dbus.stdout.fileno(), timeout=15).strip()
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address

    # -- running things in the session --------------------------------------

    def run(self, argv, timeout=15, check=True, env=None):
        """Runs a short command in the session; returns CompletedProcess (text)."""
        full_env = dict(self.env)
        full_env.update(env or {})
        return subprocess.run(argv, env=full_env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=timeout, check=check)

    def screenshot(self, path):
        """Saves the whole screen as an image (for debugging); never raises."""
        try:
            self.run(["import", "-window", "root", path], timeout=20)
            return path
        except Exception:  # noqa: BLE001 - a debugging aid must not fail a test
            return None
