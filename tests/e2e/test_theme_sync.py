"""Theme sync in the real program: a page that marks its root element dark
turns the application's theme dark, and back to light when it marks itself
light; a page without marks leaves the theme alone.

Two observables, both read in the page: the window operation `theme` of the
native handle (it reports GTK's application-wide prefer-dark setting, which
update_theme_mode sets), and the engine's own (prefers-color-scheme: dark)
media query, which WebKitGTK derives from that same GTK setting."""

from harness import E2ETestCase
from harness.pages import reporting_page

# What the run has before its body: theme() (the window's theme), dark (the
# media query, its changes collected in r.changes), themeBecomes and
# mediaBecomes.
THEME_PRELUDE = """
  const theme = () => window.__ZORV_NATIVE__.window.getCurrentWindow().theme();
  const dark = window.matchMedia('(prefers-color-scheme: dark)');
  r.changes = [];
  dark.addEventListener('change', e => r.changes.push(e.matches));
  // Waits until the window's theme is `want`; the time it took, or -1.
  async function themeBecomes(want, limit) {
    const start = performance.now();
    while (performance.now() - start < limit) {
      if (await theme() === want) return Math.round(performance.now() - start);
      await sleep(50);
    }
    return -1;
  }
  // Waits until the media query matches `want`; the time it took, or -1.
  async function mediaBecomes(want, limit) {
    const start = performance.now();
    while (performance.now() - start < limit) {
      if (dark.matches === want) return Math.round(performance.now() - start);
      await sleep(20);
    }
    return -1;
  }
"""


# Runs body (an async function's statements filling r) 50 ms after the page
# has loaded and reports r to /report-<name>.
def theme_page(name, body, root_attrs):
    return reporting_page(name, body, title="theme", markup="<p>theme</p>", root_attrs=root_attrs,
                          prelude=THEME_PRELUDE, delay_ms=50)


class ThemeSyncTestCase(E2ETestCase):
    report_timeout = 30


class PageMarks(ThemeSyncTestCase):

    def test_dark_root_makes_the_theme_dark_and_light_brings_it_back(self):
        self.server.route("app.test", "/mine", body=theme_page("marks", """
    // The page is served with class "dark" on its root; the first check
    // comes 500 ms after DOMContentLoaded.
    r.darkAfter = await themeBecomes('dark', 5000);
    r.mediaDarkAfter = await mediaBecomes(true, 3000);
    // The page switches itself to light: the observer sees the root's class.
    document.documentElement.classList.remove('dark');
    document.documentElement.classList.add('light');
    r.lightAfter = await themeBecomes('light', 5000);
    r.mediaLightAfter = await mediaBecomes(false, 3000);
""", ' class="dark"'))
        app = self.start_app("basic")
        self.wait_for_window(app)
        r = self.page_report(app, "app.test", "marks")
        self.assertNotIn("uncaught", r, r)
        self.assertGreaterEqual(r["darkAfter"], 0, r)
        self.assertGreaterEqual(r["mediaDarkAfter"], 0, r)
        # The light mark arrives through the debounced observer (200 ms).
        self.assertGreaterEqual(r["lightAfter"], 150, r)
        self.assertGreaterEqual(r["mediaLightAfter"], 0, r)
        self.assertEqual(r["changes"], [True, False], r)

    def test_page_without_marks_leaves_the_theme_alone(self):
        self.server.route("app.test", "/mine", body=theme_page("none", """
    r.before = await theme();
    // Look-alikes that are no marks: a class that only begins with dark, a
    // data-theme spelled with a capital D, a dark inline scheme on the body.
    document.documentElement.classList.add('dark-mode');
    document.body.setAttribute('data-theme', 'Dark');
    document.body.style.colorScheme = 'dark';
    await sleep(1500);
    r.after = await theme();
    // A real mark set on the body's data-theme does count.
    document.body.setAttribute('data-theme', 'dark');
    r.darkAfter = await themeBecomes('dark', 5000);
    r.mediaDarkAfter = await mediaBecomes(true, 3000);
""", ' class="page"'))
        app = self.start_app("basic")
        self.wait_for_window(app)
        r = self.page_report(app, "app.test", "none")
        self.assertNotIn("uncaught", r, r)
        self.assertEqual((r["before"], r["after"]), ("light", "light"), r)
        self.assertGreaterEqual(r["darkAfter"], 0, r)
        self.assertGreaterEqual(r["mediaDarkAfter"], 0, r)
        self.assertEqual(r["changes"], [True], r)
