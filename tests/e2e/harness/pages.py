"""Test pages that tell the test what they saw, and the page-side snippets
they are made of.

A page reports an object by asking for an image at /report-<name>?x=<JSON>
of its own origin; E2ETestCase.page_report waits for that request and
decodes it. Every TestServer of a test answers those requests (and the
snapshots below) with 204 unless the test routes them itself.

    page = reporting_page("zoom", '''
        r.before = window.innerWidth;
        r.call = await call('set_zoom', {percent: 150});
    ''', script=CALL_FUNCTION)
    self.server.route("app.test", "/mine", body=page)
    ...
    r = self.page_report(app, "app.test", "zoom")

The snippets are JavaScript without <script> tags, free of "%" so that they
can stand in templates that are %-formatted:

- REPORT_FUNCTION: `report(name, obj)` sends obj to /report-<name>; the
  promise it gives settles once the server has answered, so a navigation
  after an awaited report cannot cancel it.
- CALL_FUNCTION / call_function(error_type=False): `async call(name, args)`
  invokes a page command through the native handle and gives {ok: true,
  value} (value null for none) or {ok: false, type, error}: the type of what
  the call threw and its text (without `type` for error_type=False).
- COLLECT_TOASTS: `toasts`, the text of every toast the page shows (a div
  whose text ends in "~"), in order.
- STATE_LOOP: every 50 ms, sends the page's own `zorvSnapshot()` to
  /state?t=<time>&x=<JSON> when it changed; E2ETestCase.page_states and
  wait_page_state read them.
"""

import json
import urllib.parse

REPORT_PREFIX = "/report-"
STATE_PATH = "/state"

REPORT_FUNCTION = """
function report(name, obj) {
  return new Promise(done => {
    const img = new Image();
    img.onload = img.onerror = done;
    img.src = '/report-' + name + '?x=' + encodeURIComponent(JSON.stringify(obj));
  });
}
"""


def call_function(error_type=True):
    """The page-side `call(name, args)` (see the module's text)."""
    return """
async function call(name, args) {
  try {
    const v = await window.__ZORV_NATIVE__.core.invoke(name, args);
    return {ok: true, value: v === undefined ? null : v};
  } catch (e) {
    return {ok: false, """ + ("type: typeof e, " if error_type else "") + """error: String(e)};
  }
}
"""


CALL_FUNCTION = call_function()

COLLECT_TOASTS = """
const toasts = [];
new MutationObserver(list => {
  for (const m of list) for (const n of m.addedNodes)
    if (n.nodeType === 1 && n.tagName === 'DIV' && n.textContent.endsWith('~')) toasts.push(n.textContent);
}).observe(document.documentElement, {childList: true, subtree: true});
"""

STATE_LOOP = """
let zorvLast = '';
setInterval(() => {
  const s = JSON.stringify(zorvSnapshot());
  if (s !== zorvLast) {
    zorvLast = s;
    (new Image()).src = '/state?t=' + (performance.timeOrigin + performance.now()) +
      '&x=' + encodeURIComponent(s);
  }
}, 50);
"""


def reporting_page(name, body, *, title="test", head="", markup="", root_attrs="", body_attrs="",
                   script="", prelude="", toasts=False, delay_ms=300):
    """A page that, delay_ms after its load, runs body (statements of an async
    function that fill the object `r`) and reports r to /report-<name> of its
    origin. An exception the body does not catch ends it and is reported as
    r.uncaught (its text).

    With name None the body reports what it wants itself through report(),
    and an exception it does not catch is reported to /report-uncaught as
    {error}.

    The body (and script) may use `sleep(ms)` and REPORT_FUNCTION's
    `report(name, obj)`. The keywords shape the rest of the page:
      title       the document's title;
      head        markup in the head, after the title;
      markup      markup in the body, before the page's script;
      root_attrs  attributes of the root element, e.g. ' class="dark"';
      body_attrs  attributes of the body element;
      script      more script at the top level before the run, such as
                  CALL_FUNCTION or helpers of the test's own;
      prelude     statements run before body, outside its try, with r;
      toasts      collect the toasts (COLLECT_TOASTS) and report them as
                  r.toasts 300 ms after the body ended.
    """
    if name is None:
        ending = "  if ('uncaught' in r) report('uncaught', {error: r.uncaught});\n"
    else:
        ending = ("  await sleep(300);\n  r.toasts = toasts;\n" if toasts else "") + \
                 "  report(" + json.dumps(name) + ", r);\n"
    return ("<!doctype html><html" + root_attrs + "><head><title>" + title + "</title>" + head +
            "</head><body" + body_attrs + ">\n" + markup + "\n<script>\n"
            "const sleep = ms => new Promise(res => setTimeout(res, ms));\n" +
            REPORT_FUNCTION + (COLLECT_TOASTS if toasts else "") + script + """
async function zorvTestRun() {
  const r = {};
""" + prelude + """
  try {
""" + body + """
  } catch (e) { r.uncaught = String(e); }
""" + ending + """}
window.addEventListener('load', () => setTimeout(zorvTestRun, """ + str(int(delay_ms)) + """));
</script></body></html>""")


def report_json(req):
    """The object a page sent in the x parameter of a request (a report or a
    snapshot)."""
    return json.loads(urllib.parse.parse_qs(req.query)["x"][0])


def answer_probes(server):
    """Makes server answer the pages' reports and snapshots on every host with
    204 (a route of the test's own for one of them comes first)."""
    server.route_prefix(None, REPORT_PREFIX, status=204)
    server.route(None, STATE_PATH, status=204)
