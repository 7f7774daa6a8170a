"""Downloads the engine starts itself: the file lands in the download
directory under the first free name, the page shows a toast, and the
toast's action shows the file in the desktop's file manager (a stand-in
owning org.freedesktop.FileManager1 on the private bus)."""

import os
import threading
import time

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

from harness import E2ETestCase, Response
from harness.procs import wait_until

# The page downloads a blob as report.pdf, waits for the finishing toast and
# clicks it; it reports the toast's text to the test server.
PAGE = """<!doctype html><title>downloads</title><script>
window.addEventListener('load', () => setTimeout(() => {
  const blob = new Blob(['%PDF-1.4 the report'], {type: 'application/pdf'});
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = 'report.pdf';
  document.body.appendChild(a);
  a.click();
  const started = Date.now();
  const poll = setInterval(() => {
    const toast = Array.from(document.body.querySelectorAll('div'))
      .find(d => d.textContent.indexOf('Download') === 0);
    if (toast) {
      clearInterval(poll);
      (new Image()).src = '/toast?text=' + encodeURIComponent(toast.textContent)
        + '&pointer=' + (toast.style.cursor === 'pointer');
      toast.click();
    } else if (Date.now() - started > 15000) {
      clearInterval(poll);
      (new Image()).src = '/toast?text=none';
    }
  }, 100);
}, 300));
</script>"""


# Downloads without a usable name: for the download attributes "", ".." and
# "..." the engine suggests no name at all, and for a data: address with an
# empty attribute it makes one up from the address itself.
NAMELESS = """<!doctype html><title>nameless</title><script>
const cases = [
  [() => URL.createObjectURL(new Blob(['blob one'])), ''],
  [() => URL.createObjectURL(new Blob(['blob two'])), '..'],
  [() => URL.createObjectURL(new Blob(['blob three'])), '...'],
  [() => 'data:application/octet-stream;base64,' + btoa('data four'), ''],
];
window.addEventListener('load', () => {
  let i = 0;
  const next = () => {
    if (i === cases.length) return;
    const [href, name] = cases[i++];
    const a = document.createElement('a');
    a.href = href();
    a.setAttribute('download', name);
    document.body.appendChild(a);
    a.click();
    setTimeout(next, 500);
  };
  setTimeout(next, 300);
});
</script>"""


class FakeFileManager(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/FileManager1")
        self.shown = []

    @dbus.service.method("org.freedesktop.FileManager1", in_signature="ass", out_signature="")
    def ShowItems(self, uris, startup_id):
        self.shown.extend(str(u) for u in uris)


class EngineDownloads(E2ETestCase):

    def setUp(self):
        super().setUp()
        dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
        self.loop = GLib.MainLoop()
        self.bus = dbus.bus.BusConnection(self.session.bus_address)
        self.name = dbus.service.BusName("org.freedesktop.FileManager1", self.bus)
        self.file_manager = FakeFileManager(self.bus)
        thread = threading.Thread(target=self.loop.run, daemon=True)
        thread.start()
        self.addCleanup(self.loop.quit)
        self.addCleanup(self.bus.close)
        self.server.route("app.test", "/toast", handler=lambda req: Response(status=204))

    def test_blob_download_gets_a_free_name_and_its_toast_reveals_it(self):
        downloads = os.path.join(self.session.home, "Downloads")
        os.makedirs(downloads, exist_ok=True)
        with open(os.path.join(downloads, "report.pdf"), "w") as f:
            f.write("an older file the download must not replace")

        self.server.route("app.test", "/mine", body=PAGE)
        app = self.start_app("basic")
        self.wait_for_window(app)
        req = self.server.wait_for_request("app.test", "/toast", timeout=25)
        self.assertIn("text=Download%20successful%2C%20click%20to%20show%20in%20folder~", req.target)
        self.assertIn("pointer=true", req.target)

        saved = os.path.join(downloads, "report-1.pdf")
        with open(saved) as f:
            self.assertEqual(f.read(), "%PDF-1.4 the report")
        with open(os.path.join(downloads, "report.pdf")) as f:
            self.assertEqual(f.read(), "an older file the download must not replace")

        try:
            wait_until(lambda: self.file_manager.shown, 10)
        except TimeoutError:
            self.fail("the file manager was never asked; stderr:\n" + app.stderr_text())
        self.assertEqual(self.file_manager.shown, ["file://" + saved])
        self.assertTrue(app.running())

    def test_nameless_downloads_are_called_download(self):
        downloads = os.path.join(self.session.home, "Downloads")
        self.server.route("app.test", "/mine", body=NAMELESS)
        app = self.start_app("basic")
        self.wait_for_window(app)

        def saved():
            try:
                return sorted(os.listdir(downloads))
            except FileNotFoundError:
                return []
        expected = ["download", "download-1", "download-2", "download-3"]

        def finished():
            """Four files or more, each with all of one download's bytes."""
            names = saved()
            if len(names) < 4:
                return False
            for name in names:
                try:
                    with open(os.path.join(downloads, name)) as f:
                        if f.read() not in ("blob one", "blob two", "blob three", "data four"):
                            return False
                except (FileNotFoundError, IsADirectoryError):
                    return False
            return True
        try:
            wait_until(finished, 20)
        except TimeoutError:
            pass
        self.assertEqual(saved(), expected, "stderr:\n" + app.stderr_text())
        contents = set()
        for name in expected:
            with open(os.path.join(downloads, name)) as f:
                contents.add(f.read())
        self.assertEqual(contents, {"blob one", "blob two", "blob three", "data four"})
        self.assertTrue(app.running())


# Two downloads of one name under way together, each held by the server
# after its first bytes (a page of the service's site on an origin that may not use the download
# command, so both go to the engine).
TWINS = """<!doctype html><title>twins</title><script>
window.addEventListener('load', () => setTimeout(() => {
  let n = 0;
  const click = () => {
    const a = document.createElement('a');
    a.href = '/twin/' + n++;
    a.download = 'twin.pdf';
    document.body.appendChild(a);
    a.click();
    if (n < 2) setTimeout(click, 300);
  };
  click();
}, 300));
</script>"""

# A page of the service's site on an origin (another port) that may not use the download
# command: its download goes to the engine, and the server cuts the body off.
CUT = """<!doctype html><title>cut</title><script>
window.addEventListener('load', () => setTimeout(() => {
  const a = document.createElement('a');
  a.href = '/cut/' + location.hash.slice(1);
  a.download = 'report.pdf';
  document.body.appendChild(a);
  a.click();
  const poll = setInterval(() => {
    const toast = Array.from(document.body.querySelectorAll('div')).find(d => d.textContent.endsWith('~'));
    if (toast) {
      clearInterval(poll);
      (new Image()).src = '/toast?text=' + encodeURIComponent(toast.textContent);
    }
  }, 100);
}, 300));
</script>"""


class EngineDownloadNames(E2ETestCase):

    def downloads(self):
        return os.path.join(self.session.home, "Downloads")

    def saved(self):
        try:
            return sorted(os.listdir(self.downloads()))
        except FileNotFoundError:
            return []

    def test_two_downloads_of_one_name_at_once_get_two_names(self):
        release = threading.Event()
        arrived = []

        def held(req):
            arrived.append(req.path)
            return Response(stream=lambda path=req.path: self._held_body(path, release),
                            stream_length=2 * len(self._piece(req.path)), content_type="application/pdf")
        self.server.route("app.test", "/mine", body="<script>location.replace('http://app.test:8080/twins')</script>")
        self.server.route("app.test:8080", "/twins", body=TWINS)
        for n in (0, 1):
            self.server.route("app.test:8080", "/twin/%d" % n, handler=held)
        app = self.start_app("basic")
        self.wait_for_window(app)
        # Both names are taken while both bodies are still on their way (the
        # engine writes beside them, in files of its own, until the end).
        names = ["twin-1.pdf", "twin.pdf"]
        try:
            wait_until(lambda: len(arrived) == 2 and all(n in self.saved() for n in names), 20)
        except TimeoutError:
            self.fail("saved %s, asked for %s; stderr:\n%s" % (self.saved(), arrived, app.stderr_text()))
        release.set()

        def complete():
            return self.saved() == names and {self._read(n) for n in names} == {
                self._piece(p) * 2 for p in ("/twin/0", "/twin/1")}
        try:
            wait_until(complete, 20)
        except TimeoutError:
            self.fail("saved %s; stderr:\n%s" % (self.saved(), app.stderr_text()))

    @staticmethod
    def _piece(path):
        # Enough for the engine to look at before it decides where it goes.
        return path.encode() * 1024

    @classmethod
    def _held_body(cls, path, release):
        yield cls._piece(path)
        release.wait(20)
        yield cls._piece(path)

    def _read(self, name):
        with open(os.path.join(self.downloads(), name), "rb") as f:
            return f.read()

    def test_a_cut_off_engine_download_leaves_no_file(self):
        # Between two chunks the engine cannot tell a cut from the end.
        self.server.route("app.test:8080", "/page", body=CUT)
        self.server.route("app.test:8080", "/toast", status=204)
        for cut in ("short", "mid-chunk", "reset"):
            with self.subTest(cut=cut):
                self.server.route("app.test:8080", "/cut/" + cut, Response(body=b"%PDF" + b"x" * 200000, cut=cut,
                                                                      content_type="application/pdf"))
                self.server.route("app.test", "/mine",
                                  body="<script>location.replace('http://app.test:8080/page#%s')</script>" % cut)
                app = self.start_app("basic")
                self.wait_for_window(app)
                req = self.server.wait_for_request("app.test:8080", "/toast", timeout=25)
                self.assertIn("text=Download%20failed~", req.target)
                self.assertEqual(self.saved(), [], app.stderr_text())
                app.stop()
                self.server._requests.clear()

    def test_the_programs_end_frees_the_name_of_an_unfinished_download(self):
        release = threading.Event()
        self.server.route("app.test", "/mine", body="<script>location.replace('http://app.test:8080/twins')</script>")
        self.server.route("app.test:8080", "/twins", body=TWINS)
        for n in (0, 1):
            self.server.route("app.test:8080", "/twin/%d" % n, handler=lambda req: Response(
                stream=lambda path=req.path: self._held_body(path, release),
                stream_length=2 * len(self._piece(req.path)), content_type="application/pdf"))
        app = self.start_app("basic")
        self.wait_for_window(app)
        try:
            wait_until(lambda: {"twin.pdf", "twin-1.pdf"} <= set(self.saved()), 20)
        except TimeoutError:
            self.fail("saved %s; stderr:\n%s" % (self.saved(), app.stderr_text()))
        self.assertEqual(app.terminate(), 0)
        # The engine's own processes may outlive the program for a moment and
        # would still finish the transfers if the bodies came now.
        app.stop()
        self.assertEqual([n for n in self.saved() if not n.endswith(".wkdownload")], [])
        release.set()
