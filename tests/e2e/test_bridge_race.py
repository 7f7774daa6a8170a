"""A page keeps no rights after it navigates.

A page that may not call native commands keeps the bridge's send function
and calls it again from every refusal, several chains at once, while it
sends the top frame to another address. No call of the old document may be
judged by the address that the next document stands under: not when that is
the granted service itself (from another site, from the same site, from
another port of it), and not when it is a local address whose load fails and
whose error page stands under it. The calls ask the program to quit: one
that got through would end it.
"""

import json
import urllib.parse

from harness import E2ETestCase, Response
from harness.pages import report_json
from harness.procs import wait_until

CHAINS = 8

# The attacker. It grabs the bridge's send function before anything else,
# starts its chains once loaded, then navigates the top frame to `next`. The
# count of calls it made (those of the old document while the next one was
# on its way included) is kept in session storage and reported by the next
# attacker page of the same origin, or by the last one.
ATTACKER = """<!doctype html><title>attacker</title><script>
const send = window.__ZORV_IPC__ && window.__ZORV_IPC__.send;
const before = JSON.parse(sessionStorage.getItem('tally') || '{"calls":0,"resolved":0,"cycles":0,"missing":0}');
let calls = 0, resolved = 0, leaving = false, leavingCalls = 0;
function save() {
  sessionStorage.setItem('tally', JSON.stringify({
    calls: before.calls + calls, resolved: before.resolved + resolved,
    cycles: before.cycles + 1, missing: before.missing + (send ? 0 : 1), leavingCalls: (before.leavingCalls || 0) + leavingCalls}));
}
function chain() {
  if (!send) return;
  calls++;
  if (leaving) leavingCalls++;
  send('quit_app', {}).then(() => { resolved++; save(); chain(); },
                            () => { if ((calls & 63) === 0) save(); chain(); });
}
window.addEventListener('pagehide', save);
window.addEventListener('load', () => {
  const cycle = before.cycles + 1;
  const params = new URLSearchParams(location.search);
  const total = Number(params.get('cycles'));
  if (cycle > total) {
    (new Image()).src = '/tally?x=' + encodeURIComponent(JSON.stringify(before));
    return;
  }
  for (let i = 0; i < %(chains)d; i++) chain();
  setTimeout(() => { save(); leaving = true; location.href = params.get('next'); }, 120);
});
</script>"""

# A page of the granted service: it calls nothing, and sends the top frame
# back to the attacker for the next round.
LANDING = """<!doctype html><title>landing</title><script>
window.addEventListener('load', () => setTimeout(() => { location.href = %(back)s; }, 60));
</script>"""


class NavigationRace(E2ETestCase):

    def attack(self, attacker_host, next_url, cycles, landing_host=None):
        attacker = "http://%s/attack?%s" % (attacker_host, urllib.parse.urlencode(
            {"cycles": cycles, "next": next_url}))
        self.server.route(attacker_host, "/attack", body=ATTACKER % {"chains": CHAINS})
        self.server.route(attacker_host, "/tally", handler=lambda req: Response(status=204))
        self.server.route("app.test", "/mine", body=LANDING % {"back": json.dumps(attacker)})
        if landing_host:
            path = urllib.parse.urlsplit(next_url).path
            self.server.route(landing_host, path, body=LANDING % {"back": json.dumps(attacker)})
        app = self.start_app("basic")
        self.wait_for_window(app)
        try:
            req = self.server.wait_for_request(attacker_host, "/tally", timeout=150)
        except Exception:
            self.fail("the attack did not finish; program %s; stderr:\n%s" % (app.status_text(), app.stderr_text()))
        tally = report_json(req)
        print("\n[race] next %s: %s" % (next_url, tally))
        self.assertTrue(app.running(), "a call of a page without a grant ran: " + app.status_text())
        self.assertEqual(tally["missing"], 0, tally)
        self.assertEqual(tally["resolved"], 0, tally)
        self.assertEqual(tally["cycles"], cycles, tally)
        return tally

    def test_next_document_is_the_granted_service_from_another_site(self):
        self.attack("other.test", "http://app.test/landing", cycles=30, landing_host="app.test")

    def test_next_document_is_the_granted_service_from_the_same_site(self):
        self.attack("evil.app.test", "http://app.test/landing", cycles=30, landing_host="app.test")

    def test_next_document_is_the_granted_service_from_another_port(self):
        self.attack("app.test:8080", "http://app.test/landing", cycles=30, landing_host="app.test")


class ErrorPageRace(E2ETestCase):
    """The next document is the error page of a local address that does not
    exist; the error page stays, so every round is a start of its own."""

    def test_error_page_of_a_missing_local_address_grants_nothing(self):
        page = ATTACKER % {"chains": CHAINS}
        self.server.route("other.test", "/attack", body=page)
        self.server.route("app.test", "/mine", body=LANDING % {"back": json.dumps(
            "http://other.test/attack?" + urllib.parse.urlencode(
                {"cycles": 1, "next": "zorv://localhost/missing-page"}))})
        for round_ in range(6):
            with self.subTest(round=round_):
                app = self.start_app("basic")
                self.wait_for_window(app)
                # The error page is up once the attacker's navigation failed.
                wait_until(lambda: len(self.server.requests_for("other.test", "/attack")) > round_, timeout=20)
                try:
                    wait_until(lambda: not app.running(), timeout=2.5)
                except TimeoutError:
                    pass
                self.assertTrue(app.running(), "the error page ran a call of the page before it: "
                                + app.status_text())
                app.stop()
