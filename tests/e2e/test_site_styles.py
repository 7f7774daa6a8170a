"""Site styles in the real engine: a listed site gets its rules even when its
Content-Security-Policy forbids inline styles, the drag strip is styled in a
window without decorations, and the wrapped service's page loses its footer
and its root scroll bar."""

from harness import E2ETestCase
from harness.pages import reporting_page

# Runs body (an async function's statements filling r) a little after the
# page's load and reports r to /report-<name> of the page's origin. The
# policy of the x.com page allows inline scripts and images, not styles.
def styles_page(name, body, markup):
    return reporting_page(name, body, title="styles", markup=markup,
                          head="\n<style>#inline-probe { color: rgb(255, 0, 0); }</style>\n")


# What the page reads about the sheets the program added.
SHEETS_PROBE = """
    document.getElementById('tall').style.height = '3000px';
    await sleep(100);
    const cs = (sel, prop) => {
      const el = document.querySelector(sel);
      return el ? getComputedStyle(el).getPropertyValue(prop) : 'missing';
    };
    r.styleElements = Array.from(document.querySelectorAll('style[id^="zorv-"]')).map(s => s.id);
    r.adopted = Array.from(document.adoptedStyleSheets || []).map(s => {
      let count = 0;
      const walk = rules => {
        for (const rule of Array.from(rules)) {
          if (rule.type === CSSRule.MEDIA_RULE) walk(rule.cssRules); else count++;
        }
      };
      walk(s.cssRules);
      return {rules: count, text: Array.from(s.cssRules).map(x => x.cssText).join('\\n').slice(0, 120)};
    });
    r.inlineProbeColor = cs('#inline-probe', 'color');
    // The root scroll bar: with our rule it takes no room; without it, the
    // engine's own bar shows (checked by taking our sheets away).
    r.scrollbarWith = window.innerWidth - document.documentElement.clientWidth;
    r.rootScrollbarDisplay = getComputedStyle(document.documentElement, '::-webkit-scrollbar').display;
"""

REMOVE_OURS_AND_MEASURE = """
    document.adoptedStyleSheets = [];
    for (const s of document.querySelectorAll('style[id^="zorv-"]')) s.remove();
    // The engine keeps the root's scroll bar until it is built again.
    document.documentElement.style.overflow = 'hidden';
    document.documentElement.offsetWidth;
    document.documentElement.style.overflow = '';
    await sleep(100);
    r.scrollbarWithout = window.innerWidth - document.documentElement.clientWidth;
"""

# Scroll bars that take room (the engine's overlay bars take none), so that
# a hidden root scroll bar can be told from an overlay one.
CLASSIC_SCROLLBARS = {"GTK_OVERLAY_SCROLLING": "0"}

# Made tall from script: a strict policy also blocks style attributes.
TALL = '<div id="tall"></div>'

X_MARKUP = """
<div id="zorv-top-dom"></div>
<div id="react-root">
  <main role="main">
    <div data-testid="primaryColumn"><div><div><article id="plain">post</article></div></div></div>
    <div data-testid="placementTracking"><article id="promoted">ad</article></div>
    <div data-testid="sidebarColumn" id="sidebar">side</div>
  </main>
</div>
<p id="inline-probe">probe</p>
""" + TALL


class StrictPolicy(E2ETestCase):

    def test_listed_site_under_strict_policy_gets_its_rules_as_adopted_sheets(self):
        self.server.route("x.com", "/home", body=styles_page("csp", SHEETS_PROBE + """
    r.promoted = cs('#promoted', 'display');
    r.plain = cs('#plain', 'display');
    r.sidebar = cs('#sidebar', 'visibility');
    r.column = cs('[data-testid="primaryColumn"]', 'width');
    r.stripPosition = cs('#zorv-top-dom', 'position');
    r.stripHeight = cs('#zorv-top-dom', 'height');
    r.stripZ = cs('#zorv-top-dom', 'z-index');
""" + REMOVE_OURS_AND_MEASURE, X_MARKUP),
            headers={"Content-Security-Policy": "style-src 'self'"})
        app = self.start_app("styles_csp", env=CLASSIC_SCROLLBARS)
        self.wait_for_window(app)
        r = self.page_report(app, "x.com", "csp")
        self.assertNotIn("uncaught", r, r)
        # The policy is in force: the page's own inline style is blocked.
        self.assertEqual(r["inlineProbeColor"], "rgb(0, 0, 0)", r)
        # Both sheets ended as adopted sheets; no blocked element is left.
        self.assertEqual(r["styleElements"], [], r)
        self.assertEqual(len(r["adopted"]), 2, r)
        # Every rule was parsed: the global rule and the site's 28.
        self.assertEqual(r["adopted"][0]["rules"], 1 + 28, r)
        self.assertIn("-webkit-scrollbar", r["adopted"][0]["text"], r)
        self.assertEqual(r["adopted"][1]["rules"], 2, r)
        # The site's rules apply, those under a media condition included
        # (the window is 1200 wide).
        self.assertEqual(r["promoted"], "none", r)
        self.assertEqual(r["plain"], "block", r)
        self.assertEqual(r["sidebar"], "hidden", r)
        self.assertEqual(r["column"], "700px", r)
        # The drag strip's look, for a window without decorations.
        self.assertEqual((r["stripPosition"], r["stripHeight"], r["stripZ"]), ("fixed", "20px", "99999"), r)
        # The root scroll bar is not drawn while our rule is there; it comes
        # back without it.
        self.assertEqual(r["rootScrollbarDisplay"], "none", r)
        self.assertEqual(r["scrollbarWith"], 0, r)
        self.assertGreater(r["scrollbarWithout"], 0, r)


class WrappedService(E2ETestCase):

    def test_service_page_loses_footer_and_root_scroll_bar(self):
        host = "www.example.com"
        self.server.route(host, "/mine", body=styles_page("service", SHEETS_PROBE + """
    r.footer = cs('#footer-wrapper', 'display');
    r.outside = cs('#other-footer', 'display');
    r.promoted = cs('#promoted', 'display');
""" + REMOVE_OURS_AND_MEASURE, """
<div id="page"><div id="footer-wrapper">footer</div></div>
<div id="other-footer">not inside #page</div>
<div id="react-root"><div data-testid="placementTracking"><article id="promoted">x</article></div></div>
<p id="inline-probe">probe</p>
""" + TALL))
        app = self.start_app("styles_service", env=CLASSIC_SCROLLBARS)
        self.wait_for_window(app)
        r = self.page_report(app, host, "service")
        self.assertNotIn("uncaught", r, r)
        # No policy here: the sheet is a style element; a decorated window
        # gets no drag-strip sheet.
        self.assertEqual(r["inlineProbeColor"], "rgb(255, 0, 0)", r)
        self.assertEqual(r["styleElements"], ["zorv-content-style"], r)
        self.assertEqual(r["adopted"], [], r)
        self.assertEqual(r["footer"], "none", r)
        self.assertEqual(r["outside"], "block", r)
        # Rules of other sites stay off this one.
        self.assertEqual(r["promoted"], "block", r)
        self.assertEqual(r["rootScrollbarDisplay"], "none", r)
        self.assertEqual(r["scrollbarWith"], 0, r)
        # Without our rule the engine draws a bar that takes room, so the
        # zero above is the rule's doing.
        self.assertGreater(r["scrollbarWithout"], 0, r)
