#!/usr/bin/env python3
"""Installs the build into a scratch root (DESTDIR) and makes the Debian
package, and checks that both put the program where the desktop finds it:

    check_install.py <build dir> <cmake> <cpack>

- <prefix>/bin/zorv-quarn, executable;
- the web-process extension where the program looks for it from there
  (../lib/zorv-quarn/web-extension/);
- <prefix>/share/applications/com.zorv.quarn.desktop, accepted by
  desktop-file-validate, starting that program with that icon;
- <prefix>/share/icons/hicolor/512x512/apps/com.zorv.quarn.png, a 512x512 PNG;
- the .deb holds the same files under /usr and depends on curl and wget.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

BUILD, CMAKE, CPACK = sys.argv[1:4]
DESKTOP_ID = "com.zorv.quarn"   # the shell document's desktop entry template
BINARY = "zorv-quarn"
EXPECTED = [
    "usr/bin/" + BINARY,
    "usr/lib/zorv-quarn/web-extension/libzorv-web-extension.so",
    "usr/share/applications/%s.desktop" % DESKTOP_ID,
    "usr/share/icons/hicolor/512x512/apps/%s.png" % DESKTOP_ID,
]


def run(argv, **kw):
    return subprocess.run(argv, capture_output=True, text=True, timeout=240, check=True, **kw)


def desktop_entry(path):
    fields = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            key, sep, value = line.strip().partition("=")
            if sep:
                fields[key] = value
    return fields


class Install(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="zorv-install-")
        cls.root = os.path.join(cls.tmp, "root")
        env = dict(os.environ, DESTDIR=cls.root)
        run([CMAKE, "--install", BUILD, "--prefix", "/usr"], env=env)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def path(self, rel):
        return os.path.join(self.root, rel)

    def test_files_where_they_belong(self):
        installed = sorted(os.path.relpath(os.path.join(d, f), self.root)
                           for d, _, files in os.walk(self.root) for f in files)
        self.assertEqual(installed, sorted(EXPECTED))
        self.assertTrue(os.access(self.path(EXPECTED[0]), os.X_OK))
        # The program finds its extension relative to itself.
        bindir = os.path.dirname(self.path(EXPECTED[0]))
        self.assertTrue(os.path.isfile(os.path.join(
            bindir, "../lib/zorv-quarn/web-extension/libzorv-web-extension.so")))

    def test_desktop_entry_is_valid_and_names_the_program_and_icon(self):
        entry = self.path(EXPECTED[2])
        validate = shutil.which("desktop-file-validate")
        if not validate:
            self.fail("desktop-file-validate is missing (desktop-file-utils; see tools/install-deps.sh)")
        result = subprocess.run([validate, entry], capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout.strip(), "", result.stdout)
        fields = desktop_entry(entry)
        self.assertEqual(fields["Type"], "Application")
        self.assertEqual(fields["Name"], "quarn")
        self.assertEqual(fields["Exec"], BINARY)
        self.assertEqual(fields["Icon"], DESKTOP_ID)
        # Windows are matched to the entry by their class (the program name).
        self.assertEqual(fields["StartupWMClass"], BINARY)
        self.assertNotIn("@", open(entry, encoding="utf-8").read(), "a placeholder was left in the entry")

    def test_program_loads_no_http_library_at_start(self):
        # The native downloads open it when the first one runs; linking it
        # would load it and its TLS libraries into every start.
        dynamic = run(["readelf", "-d", self.path("usr/bin/" + BINARY)]).stdout
        needed = [line.split("[", 1)[1].rstrip("]") for line in dynamic.splitlines() if "(NEEDED)" in line]
        self.assertIn("libwebkit2gtk-4.1.so.0", needed)
        self.assertFalse([n for n in needed if "curl" in n], needed)

    def test_icon_is_a_512_png(self):
        with open(self.path(EXPECTED[3]), "rb") as f:
            head = f.read(24)
        self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", head[16:24]), (512, 512))

    def test_debian_package(self):
        out = os.path.join(self.tmp, "deb")
        run([CPACK, "-G", "DEB", "-B", out], cwd=BUILD)
        debs = [f for f in os.listdir(out) if f.endswith(".deb")]
        self.assertEqual(len(debs), 1, debs)
        deb = os.path.join(out, debs[0])
        listing = run(["dpkg-deb", "-c", deb]).stdout
        files = sorted(line.split()[-1].lstrip("./") for line in listing.splitlines() if not line.startswith("d"))
        self.assertEqual(files, sorted(EXPECTED))
        fields = run(["dpkg-deb", "-f", deb, "Package", "Version", "Depends"]).stdout
        self.assertIn("Package: " + BINARY, fields)
        self.assertIn("Version: 1.0.0", fields)
        depends = [d.strip().split(" ")[0] for d in fields.split("Depends:", 1)[1].split(",")]
        for needed in ("curl", "wget", "libwebkit2gtk-4.1-0", "libgtk-3-0", "libcurl4"):
            self.assertIn(needed, depends)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
