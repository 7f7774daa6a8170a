"""A private desktop session: temporary HOME and XDG directories, an Xvfb
screen with openbox managing it, and a session bus of its own.

    with Session() as s:
        s.env          # environment for programs run in the session
        s.home, s.config_home, s.data_home, s.cache_home, s.runtime_dir
        s.display      # e.g. ":3"
        s.bus_address  # the private session bus

Everything is stopped (process groups killed) and the temporary directory
removed when the block ends, whatever happened inside it. Set
ZORV_E2E_KEEP_TMP=1 to keep the directory for a look afterwards.
"""

import os
import shutil
import subprocess
import tempfile

from . import procs

SCREEN_WIDTH = 1920
SCREEN_HEIGHT = 1080

# Variables that would make the program see the developer's desktop instead
# of the test session; the session environment is built from scratch.
_PASSED_THROUGH = ("PATH", "USER", "LOGNAME", "TZ")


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

    def _start_dbus(self):
        socket = os.path.join(self.runtime_dir, "bus")
        self.dbus = self._spawn("dbus", [
            "dbus-daemon", "--config-file=/usr/share/dbus-1/session.conf",
            "--address=unix:path=" + socket, "--nofork", "--print-address=1"],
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
