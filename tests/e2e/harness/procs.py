"""Small process helpers shared by the fixtures.

Every helper process is started in a session (and so a process group) of its
own, so that stopping it also stops whatever it started.
"""

import os
import signal
import subprocess
import time


def spawn(argv, env=None, stdout=None, stderr=None, pass_fds=(), cwd=None, preexec_fn=None):
    """Starts argv in a new session; stdin is /dev/null. preexec_fn runs in
    the child before the program (resource limits, signal dispositions)."""
    return subprocess.Popen(
        argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
        stdout=stdout if stdout is not None else subprocess.DEVNULL,
        stderr=stderr if stderr is not None else subprocess.DEVNULL,
        pass_fds=pass_fds, start_new_session=True, preexec_fn=preexec_fn)


def _signal_group(pid, sig):
    try:
        os.killpg(pid, sig)
    except (ProcessLookupError, PermissionError):
        pass


def stop_group(proc, grace=3.0):
    """Stops proc and its process group: SIGTERM, then SIGKILL after grace.

    Returns the main process's exit status (negative for a signal)."""
    if proc is None:
        return None
    if proc.poll() is None:
        _signal_group(proc.pid, signal.SIGTERM)
        try:
            proc.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            pass
    # Whatever is left of the group goes too, even when the leader is gone.
    _signal_group(proc.pid, signal.SIGKILL)
    try:
        proc.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        pass
    return proc.returncode


def wait_until(predicate, timeout, interval=0.05, message=None):
    """Polls predicate until it returns a true value; returns that value.

    Raises TimeoutError (with message) when timeout seconds pass first."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise TimeoutError(message or "condition not met within %.1f s" % timeout)
        time.sleep(interval)


def read_line_from_fd(fd, timeout):
    """Reads one line (without the line end) from a pipe, bounded in time."""
    import select
    data = b""
    deadline = time.monotonic() + timeout
    while b"\n" not in data:
        left = deadline - time.monotonic()
        if left <= 0:
            raise TimeoutError("no line on the pipe within %.1f s (read %r)" % (timeout, data))
        ready, _, _ = select.select([fd], [], [], left)
        if not ready:
            continue
        chunk = os.read(fd, 4096)
        if not chunk:
            raise EOFError("pipe closed before a full line (read %r)" % data)
        data += chunk
    return data.split(b"\n", 1)[0].decode()


def _session_of(pid):
    with open("/proc/%d/stat" % pid) as f:
        stat = f.read()
    # Fields after the command name (which may hold spaces) in parentheses.
    return int(stat.rsplit(")", 1)[1].split()[3])


def web_processes(app):
    """Ids of the web content processes the program started (they share its session)."""
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        pid = int(name)
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                cmd = f.read()
            if b"WebKitWebProcess" in cmd and _session_of(pid) == app.pid:
                found.append(pid)
        except (FileNotFoundError, ProcessLookupError, IndexError, ValueError):
            continue
    return found


def resident_kib(pid):
    """The resident set of a process in KiB (VmRSS), or None when it is gone."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except (FileNotFoundError, ProcessLookupError):
        return None
    return None
