#!/usr/bin/env python3
"""Time from process start to the main window on screen, and the memory of
the whole process tree (the program and its web processes), for the program
built around tests/e2e/configs/basic.json, against the loopback test server.

    ZORV_BUILD_DIR=build python3 bench/window_startup.py [runs]

Prints one line per run and the median. Runs inside its own network
namespace like the end-to-end tests (tests/e2e/run_isolated.py)."""

import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from harness import App, Session, TestServer  # noqa: E402
from harness.x11 import wait_for_window  # noqa: E402

PAGE = "<!doctype html><title>Mine</title><p>the service's page</p>"


def tree(pid):
    """The pids of a process and its descendants."""
    children = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
            children.setdefault(ppid, []).append(int(name))
        except (OSError, ValueError, IndexError):
            continue
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(children.get(p, []))
    return out


def memory_kib(pids):
    rss = pss = 0
    for p in pids:
        try:
            with open("/proc/%d/smaps_rollup" % p) as f:
                for line in f:
                    if line.startswith("Rss:"):
                        rss += int(line.split()[1])
                    elif line.startswith("Pss:"):
                        pss += int(line.split()[1])
        except OSError:
            continue
    return rss, pss


def one_run():
    with Session() as session, TestServer() as server:
        server.route("app.test", "/mine", body=PAGE)
        app = App(session, "basic")
        try:
            app.start()
            req = server.wait_for_request("app.test", "/mine", timeout=20)
            asked = req.time
            wait_for_window(session, app.pid, 20, app=app)
            shown = time.monotonic() - app.started_at
            if asked is not None:
                print("  page asked for after %4.0f ms" % ((asked - app.started_at) * 1000))
            time.sleep(2)  # let the page settle before measuring memory
            rss, pss = memory_kib(tree(app.pid))
            return shown, rss, pss
        finally:
            app.stop()


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    results = []
    for i in range(runs):
        shown, rss, pss = one_run()
        results.append((shown, rss, pss))
        print("run %d: window after %4.0f ms, process tree RSS %6.1f MiB, PSS %6.1f MiB"
              % (i + 1, shown * 1000, rss / 1024, pss / 1024))
    print("median: window after %4.0f ms, RSS %6.1f MiB, PSS %6.1f MiB"
          % (statistics.median(r[0] for r in results) * 1000,
             statistics.median(r[1] for r in results) / 1024,
             statistics.median(r[2] for r in results) / 1024))


if __name__ == "__main__":
    main()
