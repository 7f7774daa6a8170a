"""The program's windows as the accessibility bus of the session shows them
(the texts of a dialog, the buttons of a header bar). A test class that reads
them lets the programs reach the bus:

    session_env = {"AT_SPI_BUS_ADDRESS": None, "NO_AT_BRIDGE": None}

    windows = accessible_windows(self.session, app.pid)
    # [{"role": "dialog", "name": ..., "shown": True,
    #   "named": [["label", "text"], ["push button", "Allow"], ...]}, ...]
"""

import json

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
