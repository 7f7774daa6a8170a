"""Pages release their memory: a document that used the page bridge is freed
once the top frame has moved on, like any other, also when an answer for it
came after it had left (kept for it in case Back brings it out of the
back/forward cache)."""

import os
import threading
import time

from harness import PROXY_URL, E2ETestCase, Response
from harness.procs import resident_kib, wait_until, web_processes

PAGES = 40
LIMIT_MIB = 600

# Holds 30 MB, calls the bridge (one call answered, one still on its way when
# the page leaves, and a download whose answer comes a second after it left),
# then moves on to the next page; the last one reports.
HEAVY = """<!doctype html><title>heavy</title><script>
const n = Number(new URLSearchParams(location.search).get('n'));
window.held = [];
for (let i = 0; i < 30; i++) window.held.push(new Uint8Array(1 << 20).fill(n & 0xff));
window.addEventListener('load', async () => {
  const invoke = window.__ZORV_NATIVE__.core.invoke;
  try { await invoke('set_zoom', {percent: 100}); } catch (e) {}
  invoke('webview_navigate', {action: 'nowhere'}).catch(() => {});
  invoke('download_file', {params: {url: 'http://app.test/slow.bin', filename: 'slow.bin', language: 'en-US',
                                    user_agent: navigator.userAgent, page_url: location.href}}).catch(() => {});
  if (n >= %(pages)d) { (new Image()).src = '/done'; return; }
  location.href = '/heavy?n=' + (n + 1);
});
</script>"""


class DocumentMemory(E2ETestCase):

    def test_web_process_memory_stays_bounded_over_navigations(self):
        self.server.route("app.test", "/mine", body="<script>location.href = '/heavy?n=1'</script>")
        self.server.route("app.test", "/heavy", body=HEAVY % {"pages": PAGES})
        self.server.route("app.test", "/done", handler=lambda req: Response(status=204))
        answered = []
        lock = threading.Lock()

        def slow(req):
            time.sleep(1)  # the server's latency: the page has left by then
            with lock:
                answered.append(req)
            return Response(body=b"slow", content_type="application/octet-stream")
        self.server.route("app.test", "/slow.bin", handler=slow)
        app = self.start_app("basic", env={"http_proxy": PROXY_URL})
        self.wait_for_window(app)
        self.server.wait_for_request("app.test", "/done", timeout=120)
        # Every download saved: its answer went to a page that had left.
        downloads = os.path.join(self.session.home, "Downloads")
        wait_until(lambda: len(answered) == PAGES and len(os.listdir(downloads)) == PAGES, timeout=30)
        pids = wait_until(lambda: web_processes(app), timeout=5)
        # The collector runs on its own schedule; give it time to catch up
        # with the last pages before judging (a loaded machine delays it).
        def settled():
            sizes = [resident_kib(p) or 0 for p in pids]
            return max(sizes) < LIMIT_MIB * 1024 and sizes
        try:
            sizes = wait_until(settled, timeout=30, interval=0.5)
        except TimeoutError:
            sizes = [resident_kib(p) or 0 for p in pids]
        loads = len(self.server.requests_for("app.test", "/heavy"))
        print("\n[memory] %d pages; web process resident sizes: %s MiB"
              % (loads, [round(s / 1024) for s in sizes]))
        self.assertEqual(loads, PAGES)
        self.assertLess(max(sizes), LIMIT_MIB * 1024,
                        "the web process kept the pages: %s KiB" % sizes)
