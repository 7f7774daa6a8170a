"""The program's windows as the accessibility bus of the session shows them
(the texts of a dialog, the buttons of a header bar), and where its keyboard
focus goes. A test class that reads them lets the programs reach the bus:

    session_env = {"AT_SPI_BUS_ADDRESS": None, "NO_AT_BRIDGE": None}

    windows = accessible_windows(self.session, app.pid)
    # [{"role": "dialog", "name": ..., "shown": True,
    #   "named": [["label", "text"], ["push button", "Allow"], ...]}, ...]

    focus = FocusWatcher(self.session).start()   # before the program starts
    self.addCleanup(focus.stop)
    ...
    focus.wait_focused(app.pid, "push button", "OK", timeout=15)
"""

import json
import subprocess
import threading
import time

from . import procs
from .x11 import _close_after_reader

# Runs in the system's interpreter (it has the Atspi bindings): prints the
# top-level windows of process argv[1] (those of the role names in the JSON
# list argv[3], or all of them when it is empty) with every named accessible
# below each (the window itself included) down to depth argv[2], leaving out
# the web content.
READ_WINDOWS = """
import json, sys
import gi
gi.require_version('Atspi', '2.0')
from gi.repository import Atspi
pid, limit, roles = int(sys.argv[1]), int(sys.argv[2]), json.loads(sys.argv[3])
def walk(node, found, depth=0):
    if node is None or depth > limit:
        return
    if node.get_role() in (Atspi.Role.DOCUMENT_WEB, Atspi.Role.EMBEDDED):
        return
    name = node.get_name()
    if name:
        found.append([node.get_role_name(), name])
    for i in range(node.get_child_count()):
        walk(node.get_child_at_index(i), found, depth + 1)
windows = []
desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is not None and app.get_process_id() == pid:
        for j in range(app.get_child_count()):
            window = app.get_child_at_index(j)
            if window is None or (roles and window.get_role_name() not in roles):
                continue
            found = []
            walk(window, found)
            windows.append({'role': window.get_role_name(), 'name': window.get_name(),
                            'shown': window.get_state_set().contains(Atspi.StateType.SHOWING),
                            'named': found})
print(json.dumps(windows))
"""


def accessible_windows(session, pid, depth=40, roles=None):
    """Each top-level window of process pid: its role name, name, whether it
    is shown, and [role name, name] of every named accessible below it (the
    window first, when named) down to depth, outside the web content. None
    when the bus could not be read (it is not always ready at once).

    roles: only the windows of these role names (such as "dialog"), the
    others left unread. (Reading a window that holds a web view waits for
    its web process, which a script dialog holds while it is shown.)"""
    out = session.run(["/usr/bin/python3", "-c", READ_WINDOWS, str(pid), str(depth), json.dumps(list(roles or []))],
                      timeout=20, check=False)
    if out.returncode != 0:
        return None
    return json.loads(out.stdout)


# Runs in the system's interpreter: prints "ready" once it listens, then one
# line per change of the keyboard focus of any accessible of any program:
# JSON [process id, role name, name, focused].
WATCH_FOCUS = """
import json
import gi
gi.require_version('Atspi', '2.0')
from gi.repository import Atspi
def changed(event):
    try:
        source = event.source
        print(json.dumps([source.get_process_id(), source.get_role_name(), source.get_name(),
                          bool(event.detail1)]), flush=True)
    except Exception:
        pass  # gone meanwhile
listener = Atspi.EventListener.new(changed)
listener.register('object:state-changed:focused')
print('ready', flush=True)
Atspi.event_main()
"""


class FocusWatcher:
    """Records, as it happens, which accessible of which program gets or
    loses the keyboard focus. An accessible is focused when it is the focus
    of a window that has the keyboard (the window manager gave it the
    focus): keys typed then reach it. Start it before the program, so that
    no change goes unseen."""

    def __init__(self, session):
        self.session = session
        self.changes = []  # [(monotonic time read, pid, role name, name, focused)]
        self._lock = threading.Condition()
        self._proc = None
        self._thread = None

    def start(self, timeout=20):
        self._proc = subprocess.Popen(["/usr/bin/python3", "-c", WATCH_FOCUS], env=self.session.env,
                                      stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                      text=True, start_new_session=True)
        self._ready = False
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()
        with self._lock:
            if not self._lock.wait_for(lambda: self._ready or self._proc.poll() is not None, timeout) \
                    or not self._ready:
                self.stop()
                raise RuntimeError("the accessibility bus reports no focus changes")
        return self

    def _read(self):
        for line in self._proc.stdout:
            with self._lock:
                if line.strip() == "ready":
                    self._ready = True
                else:
                    try:
                        pid, role, name, focused = json.loads(line)
                    except ValueError:
                        continue
                    self.changes.append((time.monotonic(), pid, role, name, focused))
                self._lock.notify_all()
        with self._lock:
            self._lock.notify_all()

    def focused(self, pid, role, name):
        """Whether that accessible of process pid has the focus now (as far
        as the changes read so far tell)."""
        with self._lock:
            latest = [c[4] for c in self.changes if c[1:4] == (pid, role, name)]
            return bool(latest) and latest[-1]

    def wait_focused(self, pid, role, name, timeout):
        """Waits until that accessible of process pid has the focus;
        TimeoutError naming the changes seen when it does not."""
        with self._lock:
            if not self._lock.wait_for(lambda: self.focused(pid, role, name), timeout):
                seen = [c[1:] for c in self.changes if c[1] == pid]
                raise TimeoutError("the %s %r did not get the focus; changes seen: %s" % (role, name, seen))

    def stop(self):
        procs.stop_group(self._proc)
        if self._proc is not None and self._proc.stdout is not None:
            _close_after_reader(self._proc.stdout, self._thread)
