"""A flood of downloads from a frame of another origin inside the service's
page, which nobody clicked: hidden frames whose responses are attachments
and synthetic clicks on links with a download attribute, 2,000 in all.
Nothing is saved (a frame of another origin downloads only on the user's
input in it), one line tells of the refusals, and the page's own commands
stay answered within 50 ms meanwhile. The window's downloads are also
rate-limited (a burst and then a steady rate), which this flood no longer
reaches."""

import os
import time

from harness import E2ETestCase, Response
from harness.pages import reporting_page
from harness.procs import wait_until

# The frame: every 10 ms a hidden frame whose response is an attachment and
# a synthetic click on a link with a download attribute, 1,000 of each.
# Each hidden frame goes after 8 s (the engine gives a page at most 1,000
# frames). It tells the top page when it has asked for them all.
FLOOD = """<!doctype html><title>ad</title><script>
window.addEventListener('load', async () => {
  const sleep = ms => new Promise(res => setTimeout(res, ms));
  const started = performance.now();
  for (let i = 0; i < 1000; i++) {
    const f = document.createElement('iframe');
    f.style.display = 'none';
    f.src = '/attach/' + i;
    document.body.appendChild(f);
    setTimeout(() => f.remove(), 8000);
    const a = document.createElement('a');
    a.href = '/click/' + i;
    a.download = 'clicked.bin';
    document.body.appendChild(a);
    a.click();
    a.remove();
    await sleep(10);
  }
  parent.postMessage({flood: 'done', ms: performance.now() - started}, '*');
});
</script>"""


class DownloadFlood(E2ETestCase):
    report_timeout = 90

    def test_an_unclicked_frames_flood_saves_nothing_and_commands_stay_quick(self):
        self.server.route_prefix("other.test", "/attach/", Response(
            body=b"attached", content_type="application/octet-stream",
            headers={"Content-Disposition": 'attachment; filename="attached.bin"'}))
        self.server.route_prefix("other.test", "/click/", Response(body=b"clicked",
                                                                   content_type="application/octet-stream"))
        self.server.route("other.test", "/ad", body=FLOOD)

        def asked_so_far():
            return sum(1 for q in self.server.requests if q.host == "other.test" and
                       (q.path.startswith("/attach/") or q.path.startswith("/click/")))
        self.server.route("app.test", "/asked", handler=lambda req: Response(body=str(asked_so_far()).encode(),
                                                                             content_type="text/plain"))
        self.server.route("app.test", "/mine", body=reporting_page("flood", """
    const flood = new Promise(res => window.addEventListener('message', e => {
      if (e.data && e.data.flood === 'done') res(e.data.ms);
    }));
    // Done once the frame has made all its frames and the server has been
    // asked for no further download for a second.
    let done = false;
    (async () => {
      await flood;
      let last = -1;
      for (;;) {
        r.asked = Number(await (await fetch('/asked')).text());
        if (r.asked === last) break;
        last = r.asked;
        await sleep(1000);
      }
      done = true;
    })();
    const frame = document.createElement('iframe');
    frame.src = 'http://other.test/ad';
    document.body.appendChild(frame);
    // The round trip of a granted command, one after another, while the
    // flood lasts and a second after; before each, how long a message the
    // page sends itself takes (the page's own event loop).
    r.rounds = [];
    r.lags = [];
    const channel = new MessageChannel();
    const tick = () => new Promise(res => { channel.port1.onmessage = res; channel.port2.postMessage(0); });
    let end = Infinity;
    while (performance.now() < end) {
      const l0 = performance.now();
      await tick();
      r.lags.push(performance.now() - l0);
      const t0 = performance.now();
      await window.__ZORV_NATIVE__.core.invoke('set_title_bar_color', {red: 1, green: 2, blue: 3});
      r.rounds.push(performance.now() - t0);
      if (done && end === Infinity) end = performance.now() + 1000;
      await sleep(10);
    }
    r.flood_ms = await flood;
"""))
        app = self.start_app("basic")
        self.wait_for_window(app)
        started = time.monotonic()
        r = self.page_report(app, "app.test", "flood")
        self.assertNotIn("uncaught", r, r)

        downloads = os.path.join(self.session.home, "Downloads")

        def saved():
            try:
                return len(os.listdir(downloads))
            except FileNotFoundError:
                return 0
        # Once no new file came for two seconds.
        last = [saved(), time.monotonic()]

        def settled():
            n = saved()
            if n != last[0]:
                last[:] = [n, time.monotonic()]
            return time.monotonic() - last[1] > 2
        wait_until(settled, 60)
        files = saved()
        asked = asked_so_far()

        def spread(values):
            v = sorted(values)
            return "median %.1f ms, 80%% %.1f, 90%% %.1f, worst %s" % (
                v[len(v) // 2], v[len(v) * 4 // 5], v[len(v) * 9 // 10], [round(x) for x in v[-3:]])
        rounds = sorted(r["rounds"])
        excess = sorted(t - lag for t, lag in zip(r["rounds"], r["lags"]))
        summary = "%d files of %d downloads asked of the server; flood %.1f s; %d round trips: %s; " \
                  "the page's own event loop just before each: %s; the difference: %s" % (
                      files, asked, r["flood_ms"] / 1000, len(rounds), spread(rounds), spread(r["lags"]),
                      spread(excess))
        print(summary)
        # The engine drops some of the frame's requests on its own (a frame
        # removed before its turn came, more of them on a busy machine); far
        # more downloads than the allowance came, of which at most the
        # allowance's worth (counted up to now) were saved.
        self.assertGreater(asked, 500, summary)
        self.assertEqual(files, 0, summary)
        # Page commands stay answered within 50 ms. A round trip also waits
        # for the page's own event loop, which the flood in its frame keeps
        # busy: a message to itself just before each shows how long, and
        # that stall, of the engine's, is not counted against the program.
        # (Before: median 62 ms, four in five within 91 ms beyond the
        # page's own stall.)
        self.assertLess(rounds[len(rounds) // 2], 50, summary)
        self.assertLess(excess[len(excess) * 4 // 5], 50, summary)
        refusals = [line for line in app.stderr_text().splitlines() if "download" in line.lower()]
        self.assertTrue(refusals, summary)
        self.assertTrue(all(line.startswith("[Zorv] Cancelled a download that a frame of http://other.test started "
                                            "in window zorv without the user's input") for line in refusals), refusals)
        # One line in ten seconds.
        self.assertLessEqual(len(refusals), 1 + (time.monotonic() - started) / 10, refusals)
        self.assertTrue(app.running())
