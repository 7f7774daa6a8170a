"""The find panel in the real program: Ctrl+F opens it, typing counts the
matches, Enter steps, Escape closes it and leaves no highlight; a page whose
Content-Security-Policy blocks inline styles still gets the panel styled;
without enable_find there is no panel at all."""

from harness import E2ETestCase
from harness.pages import STATE_LOOP, reporting_page

# The page reports a snapshot of the panel and the highlights to /state each
# time it changes.
STATE_PROBE = """
<script>
function zorvSnapshot() {
  const panel = document.getElementById('zorv-find-panel');
  const part = (attr) => panel && panel.querySelector('[' + attr + ']');
  const reg = window.CSS && CSS.highlights;
  const all = reg && reg.get('zorv-find-match');
  const active = reg && reg.get('zorv-find-active');
  const activeRange = active ? Array.from(active)[0] : null;
  return {
    panel: !!panel,
    visible: panel ? panel.getAttribute('data-visible') : null,
    display: panel ? getComputedStyle(panel).display : null,
    counter: part('data-zorv-find-counter') ? part('data-zorv-find-counter').textContent : null,
    status: part('data-zorv-find-status') ? part('data-zorv-find-status').textContent : null,
    focused: document.activeElement ? document.activeElement.tagName : null,
    value: panel ? panel.querySelector('input').value : null,
    highlights: reg ? Array.from(reg.keys()).sort() : null,
    matches: all ? all.size : 0,
    active: activeRange ? activeRange.startContainer.parentNode.id + ':' + activeRange.startOffset : null,
    marks: document.querySelectorAll('mark').length,
    text: document.getElementById('content').textContent,
  };
}
""" + STATE_LOOP + """
</script>
"""

FIND_PAGE = """<!doctype html><title>find</title>
<div id="content"><p id="p1">An apple a day.</p>
<p id="p2">Apple pie and <b id="b">APPLE</b> juice.</p>
<input value="apple in a field"><textarea>apple</textarea></div>
""" + STATE_PROBE


class FindPanel(E2ETestCase):

    def test_counter_steps_with_enter_and_escape_leaves_no_highlight(self):
        self.server.route("app.test", "/mine", body=FIND_PAGE)
        app = self.start_app("find")
        win = self.wait_for_window(app)
        first = self.wait_page_state(app, "page loaded", lambda s: True)
        self.assertFalse(first["panel"], "the panel exists before any Ctrl+F: %s" % first)
        text = first["text"]

        win.key("ctrl+f")
        self.wait_page_state(app, "panel open and focused",
                             lambda s: s["visible"] == "true" and s["display"] == "flex"
                             and s["focused"] == "INPUT" and s["counter"] == "0/0")

        self.session.run(["xdotool", "type", "--delay", "40", "apple"])
        s = self.wait_page_state(app, "1/3 after typing", lambda s: s["counter"] == "1/3")
        self.assertEqual(s["value"], "apple", s)
        self.assertEqual(s["status"], "", s)
        self.assertEqual(s["matches"], 3, s)
        self.assertEqual(s["active"], "p1:3", s)

        win.key("Return")
        s = self.wait_page_state(app, "2/3 after Enter", lambda s: s["counter"] == "2/3")
        self.assertEqual(s["active"], "p2:0", s)
        self.assertEqual(s["matches"], 3, s)

        win.key("shift+Return")
        self.wait_page_state(app, "1/3 after Shift+Enter", lambda s: s["counter"] == "1/3")

        win.key("Escape")
        s = self.wait_page_state(app, "panel closed", lambda s: s["visible"] is None)
        self.assertEqual(s["display"], "none", s)
        self.assertEqual(s["highlights"], [], s)
        self.assertEqual(s["marks"], 0, s)
        self.assertEqual(s["counter"], "0/0", s)
        self.assertNotEqual(s["focused"], "INPUT", s)
        self.assertEqual(s["text"], text, s)

        # Opening again repeats the search of the text kept in the field.
        win.key("ctrl+f")
        s = self.wait_page_state(app, "reopened with the old query",
                                 lambda s: s["visible"] == "true" and s["counter"] == "1/3")
        self.assertEqual(s["value"], "apple", s)

        # The field's text was selected again: typing replaces it. A query
        # with no match.
        self.session.run(["xdotool", "type", "--delay", "40", "zz"])
        s = self.wait_page_state(app, "no results", lambda s: s["counter"] == "0/0" and s["value"] == "zz")
        self.assertEqual(s["status"], "No results", s)
        self.assertTrue(app.running(), app.status_text())

    def test_strict_content_security_policy_still_styles_the_panel(self):
        page = reporting_page("csp", """
    r.probe = getComputedStyle(document.getElementById('probe')).position;
    r.type = typeof window.zorvFind;
    r.state = zorvFind.search('kiwi');
    r.opened = zorvFind.open();
    const panel = document.getElementById('zorv-find-panel');
    const cs = getComputedStyle(panel);
    r.panel = {position: cs.position, display: cs.display, zIndex: cs.zIndex, top: cs.top,
               right: cs.right, background: cs.backgroundColor, radius: cs.borderTopLeftRadius,
               boxSizing: cs.boxSizing};
    const counter = getComputedStyle(panel.querySelector('[data-zorv-find-counter]'));
    r.counter = {text: panel.querySelector('[data-zorv-find-counter]').textContent,
                 minWidth: counter.minWidth, fontSize: counter.fontSize};
    r.button = getComputedStyle(panel.querySelector('button')).width;
    r.styleElement = !!document.getElementById('zorv-find-style');
    r.inlineStyles = document.querySelectorAll('style').length;
    r.adopted = document.adoptedStyleSheets.length;
""", title="csp", head="<style>#probe { position: fixed; }</style>",
                              markup='<div id="probe">probe</div><p>kiwi and kiwi</p>')
        self.server.route("app.test", "/mine", body=page,
                          headers={"Content-Security-Policy": "style-src 'self'"})
        app = self.start_app("find")
        self.wait_for_window(app)
        r = self.page_report(app, "app.test", "csp")
        self.assertNotIn("uncaught", r, r)
        # The policy is in force: the page's own inline style is blocked.
        self.assertEqual(r["probe"], "static", r)
        self.assertEqual(r["type"], "object", r)
        self.assertEqual(r["state"]["matchCount"], 2, r)
        self.assertEqual(r["panel"], {
            "position": "fixed", "display": "flex", "zIndex": "2147483647", "top": "14px",
            "right": "14px", "background": "rgba(255, 255, 255, 0.96)", "radius": "8px",
            "boxSizing": "border-box"}, r)
        self.assertEqual(r["counter"], {"text": "1/2", "minWidth": "42px", "fontSize": "12px"}, r)
        self.assertEqual(r["button"], "28px", r)
        # The sheet is adopted; no blocked style element is left behind.
        self.assertFalse(r["styleElement"], r)
        self.assertEqual(r["inlineStyles"], 1, r)
        self.assertGreaterEqual(r["adopted"], 1, r)


class FindDisabled(E2ETestCase):

    def test_without_enable_find_there_is_no_panel(self):
        self.server.route("app.test", "/mine", body=FIND_PAGE + """
<script>
window.addEventListener('keydown', (e) => {
  if (e.ctrlKey && e.key === 'f') {
    const r = {type: typeof window.zorvFind, flag: typeof window.__ZORV_FIND_SCRIPT__,
               prevented: e.defaultPrevented,
               panel: !!document.getElementById('zorv-find-panel')};
    (new Image()).src = '/report-off?x=' + encodeURIComponent(JSON.stringify(r));
  }
});
</script>""")
        app = self.start_app("basic")
        win = self.wait_for_window(app)
        self.wait_page_state(app, "page loaded", lambda s: True)
        win.key("ctrl+f")
        r = self.page_report(app, "app.test", "off")
        self.assertEqual(r, {"type": "undefined", "flag": "undefined", "prevented": False,
                             "panel": False})
