"""The user's download directory (XDG_DOWNLOAD_DIR in user-dirs.dirs, read
for each download) while the file is edited: downloads of both roads, the
engine's and the page command's, started while the file is replaced over
and over, each land whole in a directory the file named at that moment,
and a download after the last edit goes where the file then says."""

import os
import threading

from harness import E2ETestCase, PROXY_URL, Response
from harness.pages import call_function, reporting_page
from harness.procs import wait_until

DOWNLOADS = 24  # of each road: within the window's allowance, with the last two

# The page waits at /go (held until the test edits the file), then starts a
# download of each road every 15 ms; once the command's downloads have
# answered it waits at /final (held until the test has named the last
# directory) and starts one more of each.
PAGE_BODY = """
  const base = {language: 'en-US', user_agent: navigator.userAgent, page_url: location.href};
  // Each in a frame of its own, whose response is an attachment (links
  // clicked in one document in quick succession would cancel one another).
  const engine = name => {
    const frame = document.createElement('iframe');
    frame.style.display = 'none';
    frame.src = '/attach/' + name;
    document.body.appendChild(frame);
  };
  const native = name => call('download_file', {params: {...base, url: 'http://app.test/files/' + name,
                                                         filename: name}});
  await fetch('/go');
  const calls = [];
  for (let i = 0; i < %(n)d; i++) {
    engine('engine-' + i + '.txt');
    calls.push(native('native-' + i + '.txt'));
    await sleep(15);
  }
  r.first = await Promise.all(calls);
  await fetch('/final');
  engine('engine-last.txt');
  r.last = await native('native-last.txt');
""" % {"n": DOWNLOADS}


class DownloadDirectoryEdits(E2ETestCase):
    report_timeout = 60

    def name_download_dir(self, path, serial=0):
        """Replaces user-dirs.dirs as an editor does: a new file renamed over it."""
        config = self.session.config_home
        os.makedirs(config, exist_ok=True)
        new = os.path.join(config, "user-dirs.dirs.new-%d" % serial)
        with open(new, "w") as f:
            f.write('XDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_DOWNLOAD_DIR="%s"\n' % path)
        os.rename(new, os.path.join(config, "user-dirs.dirs"))

    def test_downloads_started_while_user_dirs_changes_land_where_it_said(self):
        home = self.session.home
        first, second, last = (os.path.join(home, d) for d in ("first", "second", "last"))
        self.name_download_dir(first)
        self.server.route_prefix("app.test", "/files/", handler=lambda req: self.file_body(req))
        self.server.route_prefix("app.test", "/attach/", handler=lambda req: self.file_body(req, attachment=True))
        go = self.server.hold("app.test", "/go", status=204)
        final = self.server.hold("app.test", "/final", status=204)
        self.server.route("app.test", "/mine", body=reporting_page(
            "run", PAGE_BODY, title="download dir", script=call_function(error_type=False), toasts=True))
        app = self.start_app("basic", env={"http_proxy": PROXY_URL})
        self.wait_for_window(app)

        # The file changes all the while the downloads start, between two
        # directories, as fast as it can be replaced.
        stop = threading.Event()
        edits = [0]

        def edit():
            while not stop.is_set():
                edits[0] += 1
                self.name_download_dir(second if edits[0] % 2 else first, edits[0])
        editor = threading.Thread(target=edit, daemon=True)
        self.assertTrue(go.arrived.wait(20), "the page never started; stderr:\n" + app.stderr_text())
        editor.start()
        self.addCleanup(stop.set)
        go.release()
        self.assertTrue(final.arrived.wait(40), "the downloads never answered; stderr:\n" + app.stderr_text())
        expected = ["%s-%d.txt" % (road, i) for road in ("engine", "native") for i in range(DOWNLOADS)]

        def placed(names, dirs):
            """Where each name is, once every one of them is whole in one of dirs."""
            where = {}
            for d in dirs:
                try:
                    entries = os.listdir(d)
                except FileNotFoundError:
                    continue
                if any(e.endswith(".wkdownload") for e in entries):
                    return None
                for name in entries:
                    with open(os.path.join(d, name), "rb") as f:
                        if f.read() != self.content(name):
                            return None
                    where.setdefault(name, []).append(os.path.basename(d))
            return where if all(n in where for n in names) else None
        try:
            wait_until(lambda: placed(expected, (first, second)), 30)
        except TimeoutError:
            pass
        stop.set()
        editor.join(10)
        where = placed(expected, (first, second))
        self.assertIsNotNone(where, "not every download arrived whole: first %s, second %s; stderr:\n%s" % (
            sorted(os.listdir(first)) if os.path.isdir(first) else None,
            sorted(os.listdir(second)) if os.path.isdir(second) else None, app.stderr_text()))
        self.assertEqual(sorted(where), sorted(expected))
        for name, dirs in where.items():
            self.assertEqual(len(dirs), 1, "%s saved twice: %s" % (name, dirs))
        used = sorted({dirs[0] for dirs in where.values()})
        print("%d edits; %s" % (edits[0], {d: sum(1 for v in where.values() if v[0] == d) for d in used}))
        # Edits applied while the downloads ran (each of 48 picks one of two
        # directories, over a thousand edits or so meanwhile).
        self.assertEqual(used, ["first", "second"])
        self.assertFalse(os.path.exists(os.path.join(home, "Downloads")), "a download went to the fallback")

        # The next downloads after the last edit go where it says.
        self.name_download_dir(last)
        final.release()
        r = self.page_report(app, "app.test", "run")
        self.assertNotIn("uncaught", r, r)
        self.assertEqual(r["first"], [{"ok": True, "value": None}] * DOWNLOADS, r)
        self.assertEqual(r["last"], {"ok": True, "value": None}, r)
        wait_until(lambda: placed(["engine-last.txt", "native-last.txt"], (last,)), 20)
        self.assertEqual(sorted(os.listdir(last)), ["engine-last.txt", "native-last.txt"])
        self.assertNotIn("Download failed~", r["toasts"])
        self.assertNotIn("Cannot save to the download directory~", r["toasts"])
        self.assertNotIn("Failed to resolve download dir", app.stderr_text())
        self.assertTrue(app.running())

    @staticmethod
    def content(name):
        return ("bytes of " + name).encode()

    def file_body(self, req, attachment=False):
        name = req.path.rsplit("/", 1)[1]
        headers = {"Content-Disposition": 'attachment; filename="%s"' % name} if attachment else {}
        return Response(body=self.content(name), content_type="application/octet-stream", headers=headers)
