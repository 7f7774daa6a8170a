#!/usr/bin/env python3
"""Installs the build into a scratch root (DESTDIR) and makes the Debian
package, and checks that both put the program where the desktop finds it:

    check_install.py <build dir> <cmake> <cpack>

- <prefix>/bin/zorv-quarn, executable;
- the web-process extension where the program looks for it from there
  (../lib/zorv-quarn/web-extension/);
- <prefix>/share/applications/com.zorv.quarn.desktop, accepted by
  desktop-file-validate, starting that program, by its absolute path, with
  that icon; also from a prefix whose bin/ is not on the path;
- <prefix>/share/icons/hicolor/512x512/apps/com.zorv.quarn.png, a 512x512 PNG;
- the manual page, the copyright file and Debian's changelog;
- a release build carries the hardening of a Debian build;
- the program exports none of its own symbols;
- the .deb holds the same files under /usr, depends on curl and wget, and
  lintian (when installed) finds no error, warning or pedantic issue in it;
  of its informational tags, none about hardening or the desktop entry, and
  no spelling-error-in-binary whose word is written in the program's sources
  (the ones it reports today are pieces of correctly spelled messages as the
  compiler lays them out; see README.md, Installing).
"""

import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

BUILD, CMAKE, CPACK = sys.argv[1:4]
# The sources of what the package holds: a word of a spelling tag that is
# written here is a misspelling of ours.
SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SHIPPED_SOURCES = ("src", "resources")
# The system's interpreter, which has GIO's bindings (python3-gi).
SYSTEM_PYTHON = "/usr/bin/python3"
DESKTOP_ID = "com.zorv.quarn"   # the shell document's desktop entry template
BINARY = "zorv-quarn"
EXPECTED = [
    "usr/bin/" + BINARY,
    "usr/lib/zorv-quarn/web-extension/libzorv-web-extension.so",
    "usr/share/applications/%s.desktop" % DESKTOP_ID,
    "usr/share/icons/hicolor/512x512/apps/%s.png" % DESKTOP_ID,
    "usr/share/man/man1/%s.1.gz" % BINARY,
    "usr/share/doc/%s/copyright" % BINARY,
    "usr/share/doc/%s/changelog.gz" % BINARY,
]


def run(argv, **kw):
    return subprocess.run(argv, capture_output=True, text=True, timeout=240, check=True, **kw)


def cache_value(name):
    with open(os.path.join(BUILD, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            key, sep, value = line.rstrip("\n").partition("=")
            if sep and key.split(":")[0] == name:
                return value
    return ""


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
        # The installed program by its absolute path (DESTDIR only stages).
        self.assertEqual(fields["Exec"], "/usr/bin/" + BINARY)
        self.assertEqual(fields["TryExec"], "/usr/bin/" + BINARY)
        self.assertEqual(fields["Icon"], DESKTOP_ID)
        self.assertIn("web;", fields["Keywords"])
        # Windows are matched to the entry by their class (the program name).
        self.assertEqual(fields["StartupWMClass"], BINARY)
        with open(entry, encoding="utf-8") as f:
            self.assertNotIn("@", f.read(), "a placeholder was left in the entry")

    def test_program_loads_no_http_library_at_start(self):
        # The native downloads open it when the first one runs; linking it
        # would load it and its TLS libraries into every start.
        dynamic = run(["readelf", "-d", self.path("usr/bin/" + BINARY)]).stdout
        needed = [line.split("[", 1)[1].rstrip("]") for line in dynamic.splitlines() if "(NEEDED)" in line]
        self.assertIn("libwebkit2gtk-4.1.so.0", needed)
        self.assertFalse([n for n in needed if "curl" in n], needed)

    def test_program_exports_nothing_of_its_own(self):
        # No symbol of the program takes the place of a library's own (see
        # cmake/program_exports.map): what it defines in its dynamic symbol
        # table is local, or a library's data that the program holds a copy
        # of (a copy relocation, such as stderr's).
        program = self.path("usr/bin/" + BINARY)
        copies = {line.split()[4].split("@")[0]
                  for line in run(["readelf", "-rW", program]).stdout.splitlines() if "_COPY" in line}
        exported = []
        for line in run(["readelf", "--dyn-syms", "-W", program]).stdout.splitlines():
            fields = line.split()
            if len(fields) < 8 or not fields[0].rstrip(":").isdigit():
                continue
            bind, ndx, name = fields[4], fields[6], fields[7].split("@")[0]
            if ndx != "UND" and bind != "LOCAL" and name not in copies:
                exported.append(name)
        self.assertEqual(exported, [])

    def test_icon_is_a_512_png(self):
        with open(self.path(EXPECTED[3]), "rb") as f:
            head = f.read(24)
        self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", head[16:24]), (512, 512))

    def test_manual_page_copyright_and_changelog(self):
        with gzip.open(self.path(EXPECTED[4]), "rt", encoding="utf-8") as f:
            page = f.read()
        self.assertIn(".TH \"ZORV\\-QUARN\" \"1\"", page)
        self.assertIn("zorv\\-quarn \\- ", page)
        self.assertNotIn("@", page, "a placeholder was left in the manual page")
        with open(self.path(EXPECTED[5]), encoding="utf-8") as f:
            copyright_file = f.read()
        self.assertTrue(copyright_file.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        with gzip.open(self.path(EXPECTED[6]), "rt", encoding="utf-8") as f:
            changelog = f.read()
        self.assertTrue(changelog.startswith(BINARY + " (1.0.0) unstable; urgency=medium\n"), changelog)
        maintainer = re.search(r"^ -- (.*>)  ", changelog, re.M)
        self.assertTrue(maintainer, changelog)
        self.assertNotIn("@localhost", maintainer.group(1))

    def test_release_build_is_hardened(self):
        if cache_value("CMAKE_BUILD_TYPE") not in ("Release", "RelWithDebInfo", "MinSizeRel"):
            self.skipTest("not a release build")
        if cache_value("ZORV_HARDENING") in ("OFF", "0", "NO", "FALSE"):
            self.skipTest("built with ZORV_HARDENING off")
        program = self.path(EXPECTED[0])
        extension = self.path(EXPECTED[1])
        for binary in (program, extension):
            dynamic = run(["readelf", "-d", binary]).stdout
            self.assertRegex(dynamic, r"\(FLAGS\)\s+BIND_NOW", binary)
            self.assertIn("GNU_RELRO", run(["readelf", "-lW", binary]).stdout, binary)
        self.assertIn("DYN", run(["readelf", "-h", program]).stdout)  # position-independent
        imports = run(["readelf", "--dyn-syms", "-W", program]).stdout
        self.assertRegex(imports, r"__\w+_chk\b", "no fortified function is called")

    def test_debian_package(self):
        out = os.path.join(self.tmp, "deb")
        # The package of the tree as built, like the install above: with the
        # Makefiles' generator cpack would first make their "preinstall"
        # target, a serial check of every target of the tree (tests
        # included) that takes minutes on a busy machine and could rebuild
        # the program under the other tests. A generator without that step
        # makes cpack install the built files at once.
        run([CPACK, "-G", "DEB", "-B", out, "-D", "CPACK_CMAKE_GENERATOR=Ninja"], cwd=BUILD)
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
        self.check_lintian(deb)

    def check_lintian(self, deb):
        lintian = shutil.which("lintian")
        if not lintian:
            print("lintian is not installed (see tools/install-deps.sh): the package is not checked with it")
            return
        # --pedantic adds the P: tags, --display-info the I: tags. Errors,
        # warnings and pedantic tags fail; of the informational ones, those
        # about hardening and the desktop entry do, and a spelling error in
        # a binary does when its word is written in our sources.
        result = subprocess.run([lintian, "--pedantic", "--display-info", "--tag-display-limit", "0", deb],
                                capture_output=True, text=True, timeout=400)
        tags = [line for line in result.stdout.splitlines() if re.match(r"^[EWPI]: ", line)]
        failing = [t for t in tags if not t.startswith("I: ")
                   or re.match(r"^I: \S+ hardening-|^I: \S+ desktop-entry-|^I: \S+ binary-has-unneeded-section", t)]
        for tag in tags:
            spelling = re.match(r"^I: \S+ spelling-error-in-binary (\S+) ", tag)
            written = spelling and written_in_sources(spelling.group(1))
            if written:
                failing.append("%s (written in %s)" % (tag, written))
        self.assertIn(result.returncode, (0, 1), result.stdout + result.stderr)  # 1: tags were found
        self.assertEqual(failing, [], "\n" + result.stdout)


def written_in_sources(word):
    """The first file of the shipped sources that holds `word` as a word of
    its own (any case), or None. A misspelling lintian finds in a binary
    that is nowhere in them was made by joining bytes, not written."""
    pattern = re.compile(rb"(?<![A-Za-z])%s(?![A-Za-z])" % re.escape(word.encode()), re.I)
    for top in SHIPPED_SOURCES:
        for d, _, files in os.walk(os.path.join(SOURCE, top)):
            for name in sorted(files):
                path = os.path.join(d, name)
                with open(path, "rb") as f:
                    text = f.read()
                if b"\0" not in text and pattern.search(text):  # text files only (not the icons)
                    return os.path.relpath(path, SOURCE)
    return None


class InstallToAPrefixOffThePath(unittest.TestCase):
    """`cmake --install --prefix ~/.local` where ~/.local/bin is not on the
    path: the menu still lists the entry (its TryExec is found) and starts
    the installed program (its Exec names it by its path). The prefix holds
    characters that the Exec key must quote or escape. (Not '%': GIO checks
    the Exec program before it expands "%%", so it hides such an entry.)"""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="zorv-install-")
        cls.prefix = os.path.join(cls.tmp, "my apps $HOME \"x\"", ".local")
        run([CMAKE, "--install", BUILD, "--prefix", cls.prefix])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_menu_entry_starts_the_installed_program(self):
        program = os.path.join(self.prefix, "bin", BINARY)
        entry = os.path.join(self.prefix, "share", "applications", DESKTOP_ID + ".desktop")
        self.assertTrue(os.access(program, os.X_OK))
        validate = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True, timeout=30)
        self.assertEqual((validate.returncode, validate.stdout.strip()), (0, ""), validate.stdout + validate.stderr)
        # How the desktop reads the entry (GIO), with a path that lacks the
        # prefix's bin/ and any other copy of the program.
        script = """
import sys
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib
try:
    info = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])
except TypeError:  # the constructor gave NULL
    info = None
if info is None:
    print("HIDDEN")
    sys.exit(0)
line = info.get_commandline().replace("%%", "%")
ok, argv = GLib.shell_parse_argv(line)
print("ARGV0=" + argv[0])
"""
        env = dict(os.environ, PATH="/usr/bin:/bin")
        result = subprocess.run([SYSTEM_PYTHON, "-c", script, entry], capture_output=True, text=True,
                                timeout=60, env=env)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.strip(), "ARGV0=" + program)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
