#!/usr/bin/env python3
"""A 1 GiB download through the page command download_file, from the loopback
test server, timed end to end beside `curl -o` of the same body in the same
run. Prints the throughput of both and their ratio, the growth of the
program's peak RSS during the download, and the round trips of a page
command sent every 100 ms while the download runs.

    ZORV_BUILD_DIR=build python3 bench/download_bench.py [size in MiB, default 1024]

Goals: at least 0.9 of curl's throughput, RSS growth under 64 MiB, no page
command slower than 50 ms. Runs in a network namespace of its own (the test
server's port is fixed), like the end-to-end tests."""

import json
import os
import shutil
import subprocess
import sys
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from harness import App, PROXY_URL, Response, Session, TestServer  # noqa: E402
from harness.x11 import wait_for_window  # noqa: E402

PIECE = b"\x5a" * (1 << 20)

PAGE = """<!doctype html><title>bench</title><script>
window.addEventListener('load', async () => {
  const invoke = window.__ZORV_NATIVE__.core.invoke;
  await fetch('/go');
  const rounds = [];
  let done = false;
  const pinger = (async () => {
    while (!done) {
      const t0 = performance.now();
      await invoke('set_title_bar_color', {red: 1, green: 2, blue: 3});
      rounds.push(performance.now() - t0);
      await new Promise(res => setTimeout(res, 100));
    }
  })();
  const t0 = performance.now();
  let result;
  try {
    await invoke('download_file', {params: {url: 'http://app.test/big.bin', filename: 'big.bin',
                                            page_url: location.href}});
    result = 'ok';
  } catch (e) {
    result = String(e);
  }
  const ms = performance.now() - t0;
  done = true;
  await pinger;
  (new Image()).src = '/report?x=' + encodeURIComponent(JSON.stringify({result, ms, rounds}));
});
</script>"""


def status_kib(pid, key):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def body(pieces):
    for _ in range(pieces):
        yield PIECE


def curl_seconds(server_url, out, size):
    t0 = time.monotonic()
    subprocess.run(["curl", "-s", "-f", "-o", out, "--proxy", server_url, "http://app.test/big.bin"], check=True)
    seconds = time.monotonic() - t0
    if os.path.getsize(out) != size:
        raise RuntimeError("curl saved %d bytes" % os.path.getsize(out))
    os.unlink(out)
    return seconds


def run(mib):
    size = mib << 20
    with Session() as session, TestServer() as server:
        server.route("app.test", "/mine", body=PAGE)
        server.route("app.test", "/report", status=204)
        server.route("app.test", "/big.bin", handler=lambda req: Response(
            stream=lambda: body(mib), stream_length=size, content_type="application/octet-stream"))
        go = server.hold("app.test", "/go", status=204)

        curl_before = curl_seconds(server.url, os.path.join(session.home, "curl.bin"), size)

        app = App(session, "basic", env={"http_proxy": PROXY_URL})
        try:
            app.start()
            wait_for_window(session, app.pid, 20, app=app)
            go.arrived.wait(20)
            time.sleep(1)  # let the page settle
            # Peak RSS from here on: the kernel's high-water mark is reset.
            with open("/proc/%d/clear_refs" % app.pid, "w") as f:
                f.write("5")
            rss_before = status_kib(app.pid, "VmRSS")
            go.release()
            req = server.wait_for_request("app.test", "/report", timeout=600)
            peak = status_kib(app.pid, "VmHWM")
            report = json.loads(urllib.parse.parse_qs(req.query)["x"][0])
        finally:
            app.stop()

        saved = os.path.join(session.home, "Downloads", "big.bin")
        if report["result"] != "ok" or os.path.getsize(saved) != size:
            raise RuntimeError("the download failed: %s" % report["result"])
        os.unlink(saved)
        curl_after = curl_seconds(server.url, os.path.join(session.home, "curl.bin"), size)

    curl_s = min(curl_before, curl_after)
    ours_s = report["ms"] / 1000
    rounds = report["rounds"]
    print("body: %d MiB" % mib)
    print("curl -o:        %6.2f s  %7.1f MiB/s  (runs: %.2f s, %.2f s)"
          % (curl_s, mib / curl_s, curl_before, curl_after))
    print("download_file:  %6.2f s  %7.1f MiB/s" % (ours_s, mib / ours_s))
    print("throughput ratio (download_file / curl): %.2f   goal >= 0.90" % (curl_s / ours_s))
    print("peak RSS growth during the download: %.1f MiB   goal < 64 MiB" % ((peak - rss_before) / 1024))
    print("page command round trips: %d, worst %.1f ms, median %.1f ms   goal <= 50 ms"
          % (len(rounds), max(rounds), sorted(rounds)[len(rounds) // 2]))


def main():
    mib = int(sys.argv[1]) if len(sys.argv) > 1 and sys.argv[1].isdigit() else 1024
    if os.environ.get("ZORV_BENCH_INSIDE") != "1" and shutil.which("unshare"):
        # A network namespace of its own, loopback up.
        script = "ip link set lo up 2>/dev/null || ifconfig lo up; exec \"$0\" \"$@\""
        env = dict(os.environ, ZORV_BENCH_INSIDE="1")
        sys.exit(subprocess.call(["unshare", "-n", "sh", "-c", script, sys.executable, __file__, str(mib)], env=env))
    run(mib)


if __name__ == "__main__":
    main()
