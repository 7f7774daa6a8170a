#!/usr/bin/env python3
"""Runs one end-to-end test file in isolation:

    python3 run_isolated.py test_startup.py [unittest arguments, e.g. -k slow]

The test's loopback server listens on a fixed port (the proxy address compiled
into the test documents), so each run gets a network namespace of its own
(`unshare -n`, loopback brought up) and, where possible, a mount namespace
with a private /tmp/.X11-unix, so that its X server cannot clash with another
run's. Where no namespace can be made the run takes an exclusive lock on
/tmp/zorv-e2e.lock instead, so runs follow each other.

The file runs as `python3 -m unittest -v <file>`; its exit status is passed
through. ZORV_E2E_NO_NETNS=1 forces the lock instead of the namespace. The
whole run is bounded (ZORV_E2E_TIMEOUT seconds, default 200), and
any process the test left behind is killed at the end.
"""

import ctypes
import fcntl
import os
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
LOCK_PATH = "/tmp/zorv-e2e.lock"
PR_SET_CHILD_SUBREAPER = 36


def test_python():
    """The interpreter for the tests: the system one carries python3-dbus and
    python3-gi, which a version manager's interpreter may lack."""
    explicit = os.environ.get("ZORV_E2E_PYTHON")
    if explicit:
        return explicit
    if os.access("/usr/bin/python3", os.X_OK):
        return "/usr/bin/python3"
    return sys.executable


def can_unshare(flags):
    try:
        return subprocess.run(["unshare"] + flags + ["true"], stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=10).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


def become_subreaper():
    """Orphaned descendants are re-parented to this process, so that they can
    be found and ended after the test."""
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        return libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0
    except (OSError, AttributeError):
        return False


def children_of(pid):
    kids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry, "rb") as f:
                stat = f.read()
        except OSError:
            continue
        # The command name is in parentheses and may hold spaces.
        fields = stat[stat.rfind(b")") + 2:].split()
        if len(fields) > 1 and int(fields[1]) == pid:
            kids.append(int(entry))
    return kids


def kill_leftovers():
    """Kills (by process id) every process still parented to this one."""
    me = os.getpid()
    for _ in range(50):
        kids = children_of(me)
        if not kids:
            return
        for pid in kids:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + 2
        while time.monotonic() < deadline:
            try:
                pid, _ = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                break
            if pid == 0:
                time.sleep(0.05)


def run_outer(test_file, unittest_args):
    timeout = float(os.environ.get("ZORV_E2E_TIMEOUT", "200"))
    become_subreaper()
    inner = [test_python(), os.path.abspath(__file__), "--inside"]
    lock = None
    use_netns = not os.environ.get("ZORV_E2E_NO_NETNS")
    if use_netns and can_unshare(["-n", "-m"]):
        argv = ["unshare", "-n", "-m", "--"] + inner + ["--netns-mnt", test_file] + unittest_args
    elif use_netns and can_unshare(["-n"]):
        argv = ["unshare", "-n", "--"] + inner + ["--netns", test_file] + unittest_args
    else:
        print("[run_isolated] no network namespace here; waiting for %s" % LOCK_PATH, flush=True)
        lock = open(LOCK_PATH, "a")
        fcntl.flock(lock, fcntl.LOCK_EX)
        argv = inner + ["--shared-net", test_file] + unittest_args
    try:
        child = subprocess.Popen(argv, cwd=HERE, start_new_session=True)
        try:
            status = child.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            print("[run_isolated] %s still running after %.0f s: stopping it" % (test_file, timeout),
                  flush=True)
            for sig, grace in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
                try:
                    os.killpg(child.pid, sig)
                except ProcessLookupError:
                    pass
                try:
                    child.wait(timeout=grace)
                    break
                except subprocess.TimeoutExpired:
                    pass
            status = 124
        try:
            os.killpg(child.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
        kill_leftovers()
    finally:
        if lock is not None:
            lock.close()
    if status < 0:
        status = 128 - status
    return status


def private_x_socket_dir():
    """In a mount namespace of our own: an empty /tmp/.X11-unix for this run's
    X server only. True when it is in place."""
    try:
        os.makedirs("/tmp/.X11-unix", mode=0o1777, exist_ok=True)
        return subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=1777,size=1m", "zorv-e2e-x11",
                               "/tmp/.X11-unix"], stdin=subprocess.DEVNULL,
                              timeout=10).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


def run_inner(mode, test_file, unittest_args):
    env = dict(os.environ)
    if mode in ("--netns", "--netns-mnt"):
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True, timeout=10)
    if mode == "--netns-mnt" and private_x_socket_dir():
        # Nobody else sees this namespace's X sockets: lock files are not needed.
        env["ZORV_E2E_PRIVATE_X"] = "1"
    try:
        import resource
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))  # aborts are expected in some tests
    except (ImportError, ValueError, OSError):
        pass
    env["PYTHONPATH"] = HERE + (os.pathsep + env["PYTHONPATH"] if env.get("PYTHONPATH") else "")
    env.setdefault("PYTHONUNBUFFERED", "1")
    os.chdir(HERE)
    argv = [sys.executable, "-m", "unittest", "-v", os.path.abspath(test_file)] + unittest_args
    os.execve(sys.executable, argv, env)


def main(argv):
    if len(argv) >= 3 and argv[0] == "--inside":
        run_inner(argv[1], argv[2], argv[3:])
        return 2  # not reached
    if not argv or argv[0].startswith("-"):
        print(__doc__, file=sys.stderr)
        return 2
    return run_outer(argv[0], argv[1:])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
