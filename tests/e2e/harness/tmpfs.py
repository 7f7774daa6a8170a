"""A small file system that fills up: a tmpfs mounted for one test.

    mount_small_tmpfs(self, path, size="1m")

Only in a mount namespace of the test run's own (run_isolated.py makes one
with `unshare -m` where it can); elsewhere the mount would be seen by the
whole machine, and the test is skipped instead.
"""

import os
import subprocess
import unittest


def private_mount_namespace():
    """True when this process has a mount namespace of its own, not that of
    the process that started it (run_isolated.py's outer process)."""
    try:
        return os.readlink("/proc/self/ns/mnt") != os.readlink("/proc/%d/ns/mnt" % os.getppid())
    except OSError:
        return False


def mount_small_tmpfs(case, path, size="1m"):
    """Mounts a tmpfs of `size` at path (made when missing) until the test
    ends; skips the test where that cannot be done privately."""
    if not private_mount_namespace():
        raise unittest.SkipTest("no mount namespace of the run's own for a small tmpfs")
    os.makedirs(path, exist_ok=True)
    done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%s,mode=0755" % size, "zorv-e2e-small", path],
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=10)
    if done.returncode != 0:
        raise unittest.SkipTest("cannot mount a tmpfs: %s" % done.stdout.decode(errors="replace").strip())
    case.addCleanup(subprocess.run, ["umount", "-l", path], stdin=subprocess.DEVNULL, timeout=10)
