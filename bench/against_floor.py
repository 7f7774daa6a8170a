#!/usr/bin/env python3
"""The program side by side with the engine's floor (bench/floor_window.cpp:
a bare GTK 3 + WebKitGTK 4.1 window with the program's display variables),
on the same loopback pages through the same proxy, each run in a fresh
private session (Xvfb + openbox + the tests' bus, which starts no installed
desktop service, new XDG home). Runs alternate between the two, and the table
gives medians and ratios.

    cmake --build build --target bench-floor            # builds what it needs, runs the default
    ZORV_BUILD_DIR=build python3 bench/against_floor.py [options]

Sections (--only startup,heavy,scripts,calls,navs; default all):
  startup  process start to the first request, to the page's load event
           (reported by the page) and to the page visible (its colour on
           screen); the process tree's PSS, RSS and footprint (each physical
           page counted once) after load and after the idle time, and the
           tree's CPU while idle; for the program, the floor, the floor
           with the program's page scripts, and the floor keeping its
           window hidden until the page has loaded (floor@load), as the
           program keeps its main window.
  heavy    a page of 5,000 elements (--elements) and 20 same-origin frames:
           navigation start to load event (first load, median of the later
           ones) and the tree's CPU per load, split by process (the window's
           own, the engine's web and network processes), for the program,
           the floor, and the floor with the program's page scripts (and,
           with --with-extension, with its web-process extension as well,
           then also with the engine settings the program gives its views).
  scripts  the floor with the program's page scripts added one at a time in
           injection order: heavy-page load and CPU per step, and what each
           script takes to run at document start, in the top frame and per
           subframe (marks between the scripts).
  calls    the program only: set_title_bar_color (accepted and ignored on
           Linux, answered at once on the main thread, harmless when
           repeated) called N times in a row and N times at once from the
           granted page, timed in the page with performance.now().
  navs     the tree's memory after the first page and after 100
           navigations between two pages, and the private growth of the
           window's own process and of the web processes; for the program,
           the floor, and the floor with the program's page scripts.

Figures are noisy on a loaded machine: the load average is printed with
them. --quick is a smoke run (one round, short idle, few calls)."""

import argparse
import json
import os
import statistics
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
E2E = os.path.join(HERE, "..", "tests", "e2e")
sys.path.insert(0, E2E)

from harness import App, Response, Session, TestServer  # noqa: E402
from harness import procs  # noqa: E402
from harness.server import PROXY_URL  # noqa: E402
import run_isolated  # noqa: E402
import harness.server  # noqa: E402

# A page connection that a stopped program leaves half-read is no news here.
harness.server._ThreadingServer.handle_error = lambda self, request, client_address: None

# The variant's first address (its configuration's windows[0].url), set in main().
START_URL = None
HOST = None
START_PATH = None
PAGE_COLOUR = "1289a7"
CALL_COMMAND = "set_title_bar_color"
STARTUP_TIMEOUT = 40
PAGE_SIZE = os.sysconf("SC_PAGE_SIZE")

# -- pages ---------------------------------------------------------------------

START_PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>Mine</title>
<style>html,body{margin:0;height:100%%;background:#%s;color:#fff;font:16px sans-serif}</style></head>
<body><p>the service's page</p>
<script>addEventListener('load', function () { fetch('/report?ev=load', {method: 'POST', body: '{}'}); });</script>
</body></html>""" % PAGE_COLOUR

# Measures in the page: navigation start to the load event, the scripts'
# document-start marks of the top frame and of each frame, and the time the
# scripts' DOMContentLoaded listeners took (a capturing window listener runs
# first of all, a bubbling one added here runs after the scripts' own).
HEAVY_SCRIPT = """
var dclStart = 0, dclEnd = 0;
addEventListener('DOMContentLoaded', function () { dclStart = performance.now(); }, true);
addEventListener('DOMContentLoaded', function () { dclEnd = performance.now(); });
addEventListener('load', function () {
  setTimeout(function () {
    var nav = performance.getEntriesByType('navigation')[0] || {};
    var t = performance.timing;
    var frames = [];
    for (var k = 0; k < window.frames.length; k++) {
      try { frames.push(window.frames[k].__BENCH_MARKS__ || []); } catch (e) { frames.push([]); }
    }
    var i = Number(new URLSearchParams(location.search).get('i') || 0);
    var report = {i: i, load: nav.loadEventStart || (t.loadEventStart - t.navigationStart),
                  dcl: nav.domContentLoadedEventStart || (t.domContentLoadedEventStart - t.navigationStart),
                  dclHandlers: dclEnd - dclStart,
                  marksTop: window.__BENCH_MARKS__ || [], marksFrames: frames};
    fetch('/report', {method: 'POST', body: JSON.stringify(report)}).then(function () {
      if (i < LOADS) location.replace(location.pathname + '?i=' + (i + 1));
    });
  }, 0);
});
"""


def heavy_page(loads, elements=5000, frames=20):
    rows = []
    for k in range(elements // 5):
        rows.append('<div class="row r%d"><span>Item %d</span> <a href="/item/%d">open</a> '
                    '<em>%d</em><b>note</b></div>' % (k % 7, k, k, k * 3))
    frame_tags = "".join('<iframe src="/frame?f=%d" width="120" height="80"></iframe>' % f
                         for f in range(frames))
    return ("<!doctype html><html><head><meta charset='utf-8'><title>Heavy</title>"
            "<style>.row{padding:2px;border-bottom:1px solid #ddd}.r3 em{color:#a00}</style>"
            "<script>var LOADS = %d;%s</script></head><body>%s%s</body></html>"
            % (loads, HEAVY_SCRIPT, frame_tags, "".join(rows)))


FRAME_PAGE = ("<!doctype html><html><head><meta charset='utf-8'></head><body>"
              + "".join("<p>frame line %d <a href='/f/%d'>link</a></p>" % (k, k) for k in range(50))
              + "</body></html>")

ISOLATED = {"Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp"}

CALLS_PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>Calls</title></head><body>
<script>
function stats(a) {
  var s = Array.prototype.slice.call(a).sort(function (x, y) { return x - y; });
  function q(p) { return s[Math.min(s.length - 1, Math.floor(p * s.length))]; }
  return {n: s.length, p50: q(0.5), p99: q(0.99), max: s[s.length - 1],
          mean: s.reduce(function (x, y) { return x + y; }, 0) / s.length};
}
async function run() {
  var N = %(calls)d, cmd = '%(command)s', args = {red: 0, green: 0, blue: 0};
  var invoke = window.__ZORV_NATIVE__.core.invoke;
  for (var w = 0; w < 200; w++) await invoke(cmd, args);
  var seq = new Float64Array(N);
  var t0 = performance.now();
  for (var i = 0; i < N; i++) {
    var t = performance.now();
    await invoke(cmd, args);
    seq[i] = performance.now() - t;
  }
  var seqTotal = performance.now() - t0;
  var conc = new Float64Array(N);
  var c0 = performance.now();
  var all = [];
  for (var j = 0; j < N; j++) {
    (function (j) {
      var t = performance.now();
      all.push(invoke(cmd, args).then(function () { conc[j] = performance.now() - t; }));
    })(j);
  }
  await Promise.all(all);
  var concTotal = performance.now() - c0;
  return {seq: stats(seq), seqTotal: seqTotal, conc: stats(conc), concTotal: concTotal,
          isolated: !!window.crossOriginIsolated};
}
addEventListener('load', function () {
  run().then(function (r) { return r; }, function (e) { return {error: String(e)}; }).then(function (r) {
    fetch('/report', {method: 'POST', body: JSON.stringify(r)});
  });
});
</script></body></html>"""


def nav_page(name, navs):
    # Some weight per document, so that a document kept alive shows.
    rows = "".join("<li>%s entry %d <a href='/x/%d'>x</a></li>" % (name, k, k) for k in range(800))
    script = """
var i = Number(new URLSearchParams(location.search).get('i') || 0);
var kept = [];
for (var k = 0; k < 20000; k++) kept.push({k: k, s: 'v' + k});
window.__benchKept = kept;
addEventListener('load', function () {
  if (i === 0) {
    fetch('/go').then(function () { location.href = '/nav/%(other)s?i=1'; });
  } else if (i >= %(navs)d) {
    fetch('/report', {method: 'POST', body: JSON.stringify({i: i})});
  } else {
    setTimeout(function () { location.href = '/nav/%(other)s?i=' + (i + 1); }, 0);
  }
});
""" % {"other": "b" if name == "a" else "a", "navs": navs}
    return ("<!doctype html><html><head><meta charset='utf-8'><title>%s</title></head><body><ul>%s</ul>"
            "<script>%s</script></body></html>" % (name, rows, script))


def set_start_url(variant):
    """The pages are served where the variant's main window goes."""
    global START_URL, HOST, START_PATH
    import urllib.parse
    with open(os.path.join(E2E, "configs", variant + ".json")) as f:
        START_URL = json.load(f)["windows"][0]["url"]
    parts = urllib.parse.urlsplit(START_URL)
    HOST, START_PATH = parts.netloc.lower(), parts.path or "/"


# -- processes -----------------------------------------------------------------

def build_dir():
    d = os.environ.get("ZORV_BUILD_DIR")
    if not d:
        sys.exit("ZORV_BUILD_DIR must name the build directory")
    return os.path.abspath(d)


def tool(name):
    path = os.path.join(build_dir(), "bench", name)
    if not os.access(path, os.X_OK):
        sys.exit("%s is missing: cmake --build %s --target bench-floor-tools" % (path, build_dir()))
    return path


class Floor(App):
    """The floor window, run like the program (same session, logs, stop)."""

    def __init__(self, session, args):
        super().__init__(session, None, executable=tool("zorv-floor"), log_name="floor")
        self.args = list(args)

    def start(self):
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.started_at = time.monotonic()
            self.proc = procs.spawn([self.executable] + self.args, env=dict(self.session.env),
                                    stdout=out, stderr=err, cwd=self.session.home)
        return self


def extension_dir():
    """Where the build puts the program's web-process extension."""
    return os.path.join(build_dir(), "web-extension")


def start_side(side, session, variant, scripts=(), marks=False, extension=False, show_at_load=False,
               program_settings=False):
    if side == "program":
        return App(session, variant).start()
    args = ["--proxy", PROXY_URL, "--size", "1200x780"]
    if show_at_load:
        args.append("--show-at-load")
    if extension:
        args += ["--extension", extension_dir()]
    if program_settings:
        args.append("--program-settings")
    for all_frames, path in scripts:
        args += ["--script", ("all:" if all_frames else "top:") + path]
    if marks:
        args.append("--marks")
    return Floor(session, args + [START_URL]).start()


def process_tree(app):
    """The program and every process it started (its web and network processes)."""
    pids = [app.pid]
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            if int(fields[3]) == app.pid:
                pids.append(int(name))
        except (OSError, ValueError, IndexError):
            continue
    return pids


def memory_mib(app):
    """PSS, RSS and footprint of the tree in MiB.

    PSS divides each page among every process that maps it, machine-wide, so
    other programs on the same libraries (other WebKit programs, say) move
    it. The footprint counts each physical page that the tree maps once,
    whoever else maps it: what the tree would take alone. It needs the page
    frame numbers of /proc/PID/pagemap (root); None without them."""
    rss = pss = 0
    pids = process_tree(app)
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
    pages = distinct_pages(pids)
    return pss / 1024.0, rss / 1024.0, (pages * PAGE_SIZE / 1048576.0) if pages else None


def private_mib_of(pid):
    """The memory of one process that no other process maps (its private
    pages), in MiB: unlike its PSS, not moved by what other processes map or
    stop mapping."""
    kib = 0
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            if line.startswith(("Private_Clean:", "Private_Dirty:")):
                kib += int(line.split()[1])
    return kib / 1024.0


def own_private_mib(app):
    """The private memory of the window's own process, in MiB; None when it
    cannot be read."""
    try:
        return private_mib_of(app.pid)
    except OSError:
        return None


def role_private_mib(app, role):
    """The private memory of the tree's processes of one role ("web",
    "network"), in MiB."""
    total = 0.0
    for p in process_tree(app)[1:]:
        try:
            if process_role(p) == role:
                total += private_mib_of(p)
        except OSError:
            continue
    return total


def resident_ranges(pid):
    ranges, current = [], None
    with open("/proc/%d/smaps" % pid) as f:
        for line in f:
            first = line.split(None, 1)[0]
            if "-" in first and ":" not in first:
                start, end = first.split("-")
                current = (int(start, 16), int(end, 16))
            elif line.startswith("Rss:") and int(line.split()[1]) > 0:
                ranges.append(current)
    return ranges


def distinct_pages(pids):
    """Distinct physical pages mapped by the processes; 0 when the page frame
    numbers cannot be read (they read as 0 without root)."""
    import array
    present, mask = 1 << 63, (1 << 55) - 1
    frames = set()
    for pid in pids:
        try:
            ranges = resident_ranges(pid)
            with open("/proc/%d/pagemap" % pid, "rb") as pagemap:
                for start, end in ranges:
                    pagemap.seek(start // PAGE_SIZE * 8)
                    entries = array.array("Q")
                    entries.frombytes(pagemap.read((end - start) // PAGE_SIZE * 8))
                    frames.update(e & mask for e in entries if e & present)
        except (OSError, ValueError):
            continue
    frames.discard(0)
    return len(frames)


def process_role(pid):
    """"web", "network" or "other" from the process's name (the engine's
    helpers name themselves; the rest of the tree is small)."""
    try:
        with open("/proc/%d/comm" % pid) as f:
            name = f.read().strip()
    except OSError:
        return "other"
    if name.startswith("WebKitWebProc"):
        return "web"
    if name.startswith("WebKitNetwork"):
        return "network"
    return "other"


def process_ticks(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])  # utime, stime
    except (OSError, ValueError, IndexError):
        return 0


def cpu_seconds(app):
    ticks = sum(process_ticks(p) for p in process_tree(app))
    return ticks / os.sysconf("SC_CLK_TCK")


def cpu_split(app):
    """CPU seconds of the window's own process ("ui") and of the engine's
    web and network processes."""
    hz = os.sysconf("SC_CLK_TCK")
    out = {"ui": process_ticks(app.pid) / hz, "web": 0.0, "network": 0.0, "other": 0.0}
    for p in process_tree(app)[1:]:
        out[process_role(p)] += process_ticks(p) / hz
    return out


class Reports:
    """Collects what the pages POST to /report, in order. With `app` set,
    each report also gets the process tree's CPU seconds ("_cpu"), read
    before the page has its answer (and so before it goes on)."""

    def __init__(self, server):
        self.items = []
        self.app = None
        self.cond = threading.Condition()
        server.route(HOST, "/report", handler=self._add)

    def _add(self, req):
        try:
            body = json.loads(req.body.decode("utf-8") or "{}")
        except ValueError:
            body = {"bad": req.body[:200].decode("utf-8", "replace")}
        if self.app is not None:
            split = cpu_split(self.app)
            body["_cpu"] = sum(split.values())
            body["_cpu_split"] = split
        with self.cond:
            self.items.append((req.time, body))
            self.cond.notify_all()
        return Response(body="ok", content_type="text/plain")

    def wait(self, count, timeout, app):
        deadline = time.monotonic() + timeout
        with self.cond:
            while len(self.items) < count:
                if not app.running():
                    raise RuntimeError("the %s ended (%s):\n%s" % (app.log_name, app.status_text(),
                                                                 app.stderr_text()[-2000:]))
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError("%d of %d page reports within %.0f s" % (len(self.items), count, timeout))
                self.cond.wait(min(left, 0.2))
            return list(self.items)


def pixel_watch(session, timeout_s):
    watch = subprocess.Popen([tool("zorv-pixel-wait"), session.display, PAGE_COLOUR, str(int(timeout_s * 1000))],
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             start_new_session=True)
    if procs.read_line_from_fd(watch.stdout.fileno(), 10) != "ready":
        raise RuntimeError("the pixel watcher did not start")
    return watch


def pixel_time(watch, timeout_s):
    try:
        line = procs.read_line_from_fd(watch.stdout.fileno(), timeout_s)
        return float(line)
    finally:
        procs.stop_group(watch, grace=1.0)
        watch.stdout.close()


# -- sections ------------------------------------------------------------------

def run_startup(side, opts, scripts):
    """side: program, floor, floor+scripts (the floor with the program's
    page scripts: what they add to start-up, apart from the rest), or
    floor@load (the floor keeping its window hidden until the page has
    loaded, as the program keeps its main window: what showing the window
    only then costs)."""
    with Session() as session, TestServer() as server:
        server.route(HOST, START_PATH, body=START_PAGE)
        reports = Reports(server)
        watch = pixel_watch(session, STARTUP_TIMEOUT)
        if side == "floor+scripts":
            app = start_side("floor", session, opts.variant, [(a, p) for _, a, p in scripts])
        elif side == "floor@load":
            app = start_side("floor", session, opts.variant, show_at_load=True)
        else:
            app = start_side(side, session, opts.variant)
        try:
            asked = server.wait_for_request(HOST, START_PATH, STARTUP_TIMEOUT).time
            loaded = reports.wait(1, STARTUP_TIMEOUT, app)[0][0]
            visible = pixel_time(watch, STARTUP_TIMEOUT)
            # A moment for the reveal and first paint to settle, the same for both.
            time.sleep(0.5)
            pss_load, rss_load, foot_load = memory_mib(app)
            cpu0, t0 = cpu_seconds(app), time.monotonic()
            time.sleep(opts.idle)
            cpu1, t1 = cpu_seconds(app), time.monotonic()
            pss_idle, rss_idle, foot_idle = memory_mib(app)
        finally:
            app.stop()
        s = app.started_at
        return {"first request ms": (asked - s) * 1000, "page loaded ms": (loaded - s) * 1000,
                "page visible ms": (visible - s) * 1000,
                "PSS after load MiB": pss_load, "RSS after load MiB": rss_load, "footprint after load MiB": foot_load,
                "PSS after idle MiB": pss_idle, "RSS after idle MiB": rss_idle, "footprint after idle MiB": foot_idle,
                "idle CPU %": 100.0 * (cpu1 - cpu0) / (t1 - t0)}


def heavy_loads(side, opts, scripts=(), marks=False, extension=False, program_settings=False):
    """Reports of the first heavy-page load and the later ones."""
    with Session() as session, TestServer() as server:
        server.route(HOST, START_PATH, body=heavy_page(opts.heavy_loads, opts.elements), headers=ISOLATED)
        server.route(HOST, "/frame", body=FRAME_PAGE, headers=ISOLATED)
        reports = Reports(server)
        app = start_side(side, session, opts.variant, scripts, marks, extension,
                         program_settings=program_settings)
        reports.app = app
        try:
            items = reports.wait(opts.heavy_loads + 1, 30 + 10 * opts.heavy_loads, app)
        finally:
            app.stop()
        return [body for _, body in items]


def cpu_per_later_load(reports):
    """The process tree's CPU milliseconds per load after the first: less
    moved by a busy machine than the time a load takes."""
    if len(reports) < 2:
        return None
    return (reports[-1]["_cpu"] - reports[0]["_cpu"]) * 1000.0 / (len(reports) - 1)


def cpu_per_later_load_of(reports, role):
    """The same for one process of the tree (see cpu_split)."""
    if len(reports) < 2:
        return None
    return (reports[-1]["_cpu_split"][role] - reports[0]["_cpu_split"][role]) * 1000.0 / (len(reports) - 1)


def run_heavy(side, opts, scripts):
    """side: program, floor, or floor+scripts[+extension[+settings]] (the
    floor with the program's page scripts, its web-process extension and its
    engine settings, which split what the program adds to a page load)."""
    if side.startswith("floor+scripts"):
        reports = heavy_loads("floor", opts, [(a, p) for _, a, p in scripts],
                              extension="+extension" in side, program_settings=side.endswith("+settings"))
    else:
        reports = heavy_loads(side, opts)
    later = [r["load"] for r in reports[1:]]
    return {"heavy first load ms": reports[0]["load"],
            "heavy load ms (later loads)": statistics.median(later) if later else reports[0]["load"],
            "heavy load CPU ms (tree, later loads)": cpu_per_later_load(reports),
            "  of it the web process": cpu_per_later_load_of(reports, "web"),
            "  of it the UI process": cpu_per_later_load_of(reports, "ui"),
            "  of it the network process": cpu_per_later_load_of(reports, "network"),
            "heavy DOMContentLoaded handlers ms": statistics.median(r["dclHandlers"] for r in reports[1:] or reports)}


def run_calls(opts):
    with Session() as session, TestServer() as server:
        # Cross-origin isolated, the page gets a finer performance.now()
        # (the engine rounds it to 1 ms otherwise).
        server.route(HOST, START_PATH, body=CALLS_PAGE % {"calls": opts.calls, "command": CALL_COMMAND},
                     headers=ISOLATED)
        reports = Reports(server)
        app = start_side("program", session, opts.variant)
        try:
            body = reports.wait(1, 60 + opts.calls / 200.0, app)[0][1]
        finally:
            app.stop()
    if "error" in body:
        raise RuntimeError("the page's calls failed: %s" % body["error"])
    return body


def run_navs(side, opts, scripts=()):
    """side: program, floor, or floor+scripts (what the page scripts alone
    add to the growth)."""
    with Session() as session, TestServer() as server:
        server.route(HOST, START_PATH, body=nav_page("a", opts.navs))
        server.route(HOST, "/nav/a", body=nav_page("a", opts.navs))
        server.route(HOST, "/nav/b", body=nav_page("b", opts.navs))
        gate = server.hold(HOST, "/go", body="go", content_type="text/plain")
        reports = Reports(server)
        if side == "floor+scripts":
            app = start_side("floor", session, opts.variant, [(a, p) for _, a, p in scripts])
        else:
            app = start_side(side, session, opts.variant)
        try:
            if not gate.arrived.wait(STARTUP_TIMEOUT):
                raise TimeoutError("the first page did not load")
            time.sleep(opts.settle)
            first, own_first, web_first = memory_mib(app), own_private_mib(app), role_private_mib(app, "web")
            gate.release()
            reports.wait(1, 30 + opts.navs * 1.0, app)
            time.sleep(opts.settle)
            after, own_after, web_after = memory_mib(app), own_private_mib(app), role_private_mib(app, "web")
        finally:
            app.stop()
    return {"PSS after first page MiB": first[0], "RSS after first page MiB": first[1],
            "footprint after first page MiB": first[2],
            "PSS after the navigations MiB": after[0], "RSS after the navigations MiB": after[1],
            "footprint after the navigations MiB": after[2],
            "footprint growth over navigations MiB": after[2] - first[2] if first[2] and after[2] else None,
            "  the window's own process: private growth MiB":
                own_after - own_first if own_first is not None and own_after is not None else None,
            "  the web processes: private growth MiB":
                web_after - web_first if web_first is not None and web_after is not None else None}


def program_scripts(opts, workdir):
    """[(name, all_frames, path)] of the variant's page scripts, in order."""
    subprocess.run([tool("zorv-bench-scripts-" + opts.variant), workdir], check=True, timeout=30)
    out = []
    with open(os.path.join(workdir, "scripts.tsv")) as f:
        for line in f:
            name, frames, file = line.rstrip("\n").split("\t")
            out.append((name, frames == "all", os.path.join(workdir, file)))
    return out


def run_scripts(opts, rounds, scripts):
    """Heavy-page loads on the floor with the scripts added one at a time."""
    steps = [("none", [])] + [(scripts[i][0], scripts[:i + 1]) for i in range(len(scripts))]
    loads = {name: [] for name, _ in steps}
    cpu = {name: [] for name, _ in steps}
    marks_runs = []
    first_runs = []  # the first page of a new process: the scripts are compiled cold
    for r in range(rounds):
        order = steps if r % 2 == 0 else list(reversed(steps))
        for name, chosen in order:
            reports = heavy_loads("floor", opts, [(a, p) for _, a, p in chosen])
            loads[name].extend(x["load"] for x in reports[1:])
            cpu[name].append(cpu_per_later_load(reports))
            print("  scripts round %d: %-20s later loads %s ms, CPU %.0f ms a load" % (
                r + 1, name, " ".join("%.0f" % x["load"] for x in reports[1:]), cpu[name][-1]), flush=True)
        marked = heavy_loads("floor", opts, [(a, p) for _, a, p in scripts], marks=True)
        first_runs.append(marked[0])
        marks_runs.extend(marked[1:])
    return scripts, steps, loads, cpu, marks_runs, first_runs


def script_marks(scripts, marks_runs):
    """Per script: median time at document start in the top frame and per subframe (ms)."""
    out = {}
    for idx, (name, all_frames, _) in enumerate(scripts):
        top, sub = [], []
        for rep in marks_runs:
            m = rep["marksTop"]
            if len(m) > idx + 1:
                top.append(m[idx + 1] - m[idx])
            for fm in rep["marksFrames"]:
                if len(fm) > idx + 1:
                    sub.append(fm[idx + 1] - fm[idx])
        out[name] = (statistics.median(top) if top else None, statistics.median(sub) if sub else None)
    return out


# -- the run -------------------------------------------------------------------

def loadavg():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def median_of(runs, key):
    values = [r[key] for r in runs if r.get(key) is not None]
    return statistics.median(values) if values else None


def fmt(v, key):
    if v is None:
        return "-"
    return "%.2f" % v if ("CPU" in key or "call" in key) else "%.1f" % v


GOALS = {
    "page visible ms": 1.03, "PSS after load MiB": 1.03, "PSS after idle MiB": 1.05,
    "heavy load ms (later loads)": 1.10, "heavy load CPU ms (tree, later loads)": 1.05,
    "PSS after the navigations MiB": 1.10, "footprint after load MiB": 1.03, "footprint after idle MiB": 1.05,
    "footprint after the navigations MiB": 1.10, "footprint growth over navigations MiB": 1.20,
}


def print_sides(title, runs):
    """runs: {side: [result dict per run]}, "program" and "floor" first;
    every ratio is to the floor."""
    sides = list(runs)
    others = [x for x in sides if x != "floor"]
    print("\n%s\n(medians of %s runs; ratios: %s)" % (
        title, " and ".join("%d %s" % (len(runs[x]), x) for x in sides),
        ", ".join("r%d = %s / floor" % (i + 1, x) for i, x in enumerate(others))))
    header = "  %-38s" + " %13s" * len(sides) + " %6s" * len(others) + "  %s"
    print(header % (("",) + tuple(sides) + tuple("r%d" % (i + 1) for i in range(len(others))) + ("goal (r1)",)))
    keys = []
    for side in sides:
        for r in runs[side]:
            for k in r:
                if k not in keys:
                    keys.append(k)
    for k in keys:
        values = {x: median_of(runs[x], k) for x in sides}
        f = values["floor"]
        ratios = [values[x] / f if values[x] is not None and f else None for x in sides if x != "floor"]
        goal = GOALS.get(k)
        verdict = ""
        if goal and ratios[0] is not None:
            verdict = "<= %.2fx %s" % (goal, "met" if ratios[0] <= goal else "NOT met")
        print(header % ((k,) + tuple(fmt(values[x], k) for x in sides)
                        + tuple("%.2fx" % r if r is not None else "-" for r in ratios) + (verdict,)))


def interleaved(rounds, fn, label, sides=("program", "floor")):
    """{side: [fn(side) for each round]}, the sides in turn, their order
    reversed every other round."""
    runs = {side: [] for side in sides}
    for r in range(rounds):
        for side in (sides if r % 2 == 0 else tuple(reversed(sides))):
            res = fn(side)
            runs[side].append(res)
            print("  %s round %d %-7s %s" % (label, r + 1, side, ", ".join(
                "%s %s" % (k, fmt(v, k)) for k, v in res.items())), flush=True)
    return runs


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--rounds", type=int, default=8, help="runs of each side per section (default 8)")
    ap.add_argument("--script-rounds", type=int, default=3, help="rounds of the scripts section (default 3)")
    ap.add_argument("--idle", type=float, default=10.0, help="idle seconds before the second memory figure")
    ap.add_argument("--heavy-loads", type=int, default=10, help="heavy-page loads after the first, per run")
    ap.add_argument("--elements", type=int, default=5000,
                    help="elements of the heavy page's body, in rows of five (default 5000)")
    ap.add_argument("--with-extension", action="store_true",
                    help="heavy section: also the floor with the scripts and the program's web-process extension, "
                         "and with the program's engine settings as well")
    ap.add_argument("--calls", type=int, default=10000, help="page calls, in a row and at once")
    ap.add_argument("--call-runs", type=int, default=3, help="program runs of the calls section")
    ap.add_argument("--navs", type=int, default=100, help="navigations between two pages")
    ap.add_argument("--nav-rounds", type=int, default=3, help="rounds of the navigation section")
    ap.add_argument("--settle", type=float, default=2.0, help="seconds before a memory figure of the navs section")
    ap.add_argument("--variant", default="bench", help="program variant (tests/e2e/configs/<name>.json)")
    ap.add_argument("--only", default="startup,heavy,scripts,calls,navs", help="sections to run")
    ap.add_argument("--quick", action="store_true", help="one short round of each section (a smoke run)")
    ap.add_argument("--json", help="write every figure to this file")
    opts = ap.parse_args(argv)
    if opts.quick:
        opts.rounds = opts.script_rounds = opts.nav_rounds = opts.call_runs = 1
        opts.idle, opts.heavy_loads, opts.calls, opts.navs, opts.settle = 1.0, 2, 300, 6, 0.5
    sections = [s.strip() for s in opts.only.split(",") if s.strip()]
    set_start_url(opts.variant)
    unknown = set(sections) - {"startup", "heavy", "scripts", "calls", "navs"}
    if unknown:
        ap.error("unknown section(s): %s" % ", ".join(sorted(unknown)))

    started = time.monotonic()
    load_before = loadavg()
    print("machine: %d cores, load average %s at the start" % (os.cpu_count(), load_before), flush=True)
    results = {"load_before": load_before, "cores": os.cpu_count(), "variant": opts.variant}

    import tempfile
    scripts_dir = tempfile.TemporaryDirectory(prefix="zorv-bench-scripts-")
    scripts = program_scripts(opts, scripts_dir.name)
    if "startup" in sections:
        results["startup"] = interleaved(opts.rounds, lambda side: run_startup(side, opts, scripts), "startup",
                                         ("program", "floor", "floor+scripts", "floor@load"))
    if "heavy" in sections:
        sides = ("program", "floor", "floor+scripts") + (
            ("floor+scripts+extension", "floor+scripts+extension+settings") if opts.with_extension else ())
        results["heavy"] = interleaved(opts.rounds, lambda side: run_heavy(side, opts, scripts), "heavy", sides)
    if "navs" in sections:
        results["navs"] = interleaved(opts.nav_rounds, lambda side: run_navs(side, opts, scripts), "navs",
                                      ("program", "floor", "floor+scripts"))
    if "calls" in sections:
        runs = []
        for r in range(opts.call_runs):
            runs.append(run_calls(opts))
            print("  calls run %d: in a row p50 %.3f p99 %.3f max %.2f ms; at once p50 %.2f p99 %.2f ms, all in %.0f ms"
                  % (r + 1, runs[-1]["seq"]["p50"], runs[-1]["seq"]["p99"], runs[-1]["seq"]["max"],
                     runs[-1]["conc"]["p50"], runs[-1]["conc"]["p99"], runs[-1]["concTotal"]), flush=True)
        results["calls"] = runs
    if "scripts" in sections:
        results["scripts"] = run_scripts(opts, opts.script_rounds, scripts)

    load_after = loadavg()
    results["load_after"] = load_after
    print("\n== %s against the floor, variant '%s'; load average %s at the start, %s at the end; %.0f s"
          % ("zorv-quarn", opts.variant, load_before, load_after, time.monotonic() - started))
    for name, title in (("startup", "start-up, memory and idle CPU"),
                        ("heavy", "heavy page (%s elements, 20 frames): navigation start to load event"
                         % format(opts.elements, ",")),
                        ("navs", "memory over %d navigations between two pages" % opts.navs)):
        if name in results:
            print_sides(title, results[name])
    if "calls" in results:
        runs = results["calls"]
        med = lambda part, key: statistics.median(r[part][key] for r in runs)  # noqa: E731
        print("\npage command round trip (%s, %d calls, median of %d runs)" % (CALL_COMMAND, opts.calls, len(runs)))
        print("  in a row: p50 %.3f ms (goal <= 0.5), p99 %.3f ms (goal <= 2), max %.2f ms, mean %.3f ms"
              % (med("seq", "p50"), med("seq", "p99"), med("seq", "max"), med("seq", "mean")))
        print("  at once:  p50 %.2f ms, p99 %.2f ms, max %.2f ms; all %d answered in %.0f ms"
              % (med("conc", "p50"), med("conc", "p99"), med("conc", "max"), opts.calls,
                 statistics.median(r["concTotal"] for r in runs)))
    if "scripts" in results:
        scripts, steps, loads, cpu, marks_runs, first_runs = results["scripts"]
        marks = script_marks(scripts, marks_runs)
        first = script_marks(scripts, first_runs)
        print("\npage scripts on the floor, heavy page (1 top document, 20 frames), added one at a time in "
              "injection order:\nload time and the tree's CPU per load with the scripts up to that row; what each "
              "script takes to run at document start")
        row = "  %-20s %6s %9s %7s %9s %7s %10s %10s %12s"
        print(row % ("", "", "", "", "", "", "at document start, ms:", "", ""))
        print(row % ("script", "frames", "load ms", "step", "CPU ms", "step", "top frame", "subframe", "1st page top"))
        prev_load = prev_cpu = None
        for name, _ in steps:
            load = statistics.median(loads[name]) if loads[name] else None
            c = statistics.median(cpu[name]) if cpu[name] else None
            step = load - prev_load if load is not None and prev_load is not None else None
            cstep = c - prev_cpu if c is not None and prev_cpu is not None else None
            prev_load, prev_cpu = load, c
            frames = next(("all" if a else "top") for n, a, _ in scripts if n == name) if name != "none" else ""
            top, sub = marks.get(name, (None, None))
            cold = first.get(name, (None, None))[0]
            ms = lambda v: "%.3f" % v if v is not None else ""  # noqa: E731
            print(row % (name, frames, fmt(load, ""), ("%+.1f" % step) if step is not None else "",
                         fmt(c, ""), ("%+.1f" % cstep) if cstep is not None else "", ms(top), ms(sub), ms(cold)))
        print("  (a subframe runs only the 'all' scripts; 1st page: the first document of a new web process)")
        results["scripts"] = {"steps": [n for n, _ in steps], "loads": loads, "cpu": cpu, "marks": marks,
                              "first page marks": first}
    if opts.json:
        with open(opts.json, "w") as f:
            json.dump(results, f, indent=1, default=str)
    return 0


def isolated(argv):
    """Runs main() in a network namespace of its own (the loopback server's
    port is fixed), as the end-to-end tests do; else under their lock."""
    os.environ["ZORV_BUILD_DIR"] = build_dir()
    os.environ.setdefault("ZORV_VARIANTS_DIR", os.path.join(build_dir(), "variants"))
    os.environ["ZORV_VARIANTS_DIR"] = os.path.abspath(os.environ["ZORV_VARIANTS_DIR"])
    if os.environ.get("ZORV_BENCH_INSIDE"):
        if os.environ["ZORV_BENCH_INSIDE"] == "netns":
            subprocess.run(["ip", "link", "set", "lo", "up"], check=True, timeout=10)
            if run_isolated.private_x_socket_dir():
                os.environ["ZORV_E2E_PRIVATE_X"] = "1"
        return main(argv)
    env = dict(os.environ)
    run_isolated.become_subreaper()
    if run_isolated.can_unshare(["-n", "-m"]):
        env["ZORV_BENCH_INSIDE"] = "netns"
        argv_full = ["unshare", "-n", "-m", "--", sys.executable, os.path.abspath(__file__)] + argv
        lock = None
    else:
        import fcntl
        print("no network namespace here; waiting for %s" % run_isolated.LOCK_PATH, flush=True)
        lock = open(run_isolated.LOCK_PATH, "a")
        fcntl.flock(lock, fcntl.LOCK_EX)
        env["ZORV_BENCH_INSIDE"] = "shared"
        argv_full = [sys.executable, os.path.abspath(__file__)] + argv
    try:
        status = subprocess.call(argv_full, env=env)
    finally:
        run_isolated.kill_leftovers()
        if lock is not None:
            lock.close()
    return status


if __name__ == "__main__":
    sys.exit(isolated(sys.argv[1:]))
