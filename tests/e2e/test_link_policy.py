"""The link policy and sign-in detection in the real engine: in the top frame
and in a frame of another origin, they answer with the engine's own URL
parser and the page configuration, and a page that declares one of their
names for itself still runs."""

from harness import E2ETestCase
from harness.pages import reporting_page

# [expression, expected answer], evaluated in the frame. The globals are
# reached through window: a page's own declaration of a name shadows it.
CASES = r"""[
  ["window.getRootDomain('a.b.example.co.uk')", "example.co.uk"],
  ["window.getRootDomain('co.uk')", "co.uk"],
  ["window.getRootDomain('example.co.uk')", "example.co.uk"],
  ["window.getRootDomain('LOCALHOST')", "localhost"],
  ["window.getRootDomain('10.1.2.3')", "2.3"],
  ["window.createInternalUrlMatcher('')('http://x.y.app.test/p', 'http://app.test/')", true],
  ["window.createInternalUrlMatcher('')('http://elsewhere.test/p', 'http://app.test/')", false],
  ["window.createInternalUrlMatcher('^http://only\\.')('http://only.test/', 'http://app.test/')", true],
  ["window.normalizePopupUrl('   ')", "about:blank"],
  ["window.normalizePopupUrl(null)", null],
  ["window.requestsPopupWindow('_blank', 'width = 500, height=600')", true],
  ["window.requestsPopupWindow('_SELF', 'width=500')", false],
  ["window.requestsPopupWindow('x', 'noopener=0,width=5')", true],
  ["window.requestsPopupWindow('x', 'popup=0,width=5')", false],
  ["window.opensSignInPopups()", false],
  ["window.matchesAuthUrl('https://accounts.google.co.uk/signin')", true],
  ["window.matchesAuthUrl('https://accounts.google.org/signin')", false],
  ["window.matchesAuthUrl('https://appleid.apple.com/auth/authorize')", true],
  ["window.matchesAuthUrl('https://appleid.apple.com/account')", false],
  ["window.matchesAuthUrl('/tenant/login', 'http://app.test/mine')", true],
  ["window.matchesAuthUrl('http://app.test/login-tips', 'http://app.test/mine')", false],
  ["window.matchesAuthUrl('https://unrelated.example/login', 'http://app.test/mine')", false],
  ["window.matchesAuthUrl('https://unrelated.example/login?CLIENT_ID=1', 'http://app.test/mine')", true],
  ["window.matchesAuthUrl('https://unrelated.example/login?next=http%253A%252F%252Fapp.test%252Fhome', 'http://app.test/mine')", true],
  ["window.isAuthPopup('about:blank', 'login')", true],
  ["window.isAuthPopup('about:blank', 'Login')", false]
]"""

# Runs the cases once the page has loaded and reports the wrong answers.
RUN = """
    const cases = %s;
    const answers = cases.map(([expr]) => { try { return (0, eval)(expr); } catch (e) { return 'threw ' + e; } });
    r.wrong = cases.map((c, i) => [c[0], answers[i], c[1]]).filter(c => c[1] !== c[2]);
    r.count = cases.length;
    r.pageOwn = typeof pageOwn === 'undefined' ? null : pageOwn;
""" % CASES


def page(name, markup=""):
    return reporting_page(name, RUN, title=name, markup=markup, delay_ms=0)


class LinkPolicyInTheEngine(E2ETestCase):

    def test_answers_in_the_top_frame_and_a_cross_origin_frame(self):
        # The page declares one of the policy's names for itself: its own
        # script still runs, and the policy keeps its answers.
        declares = "<script>let getRootDomain = (h) => 'the page'; var pageOwn = getRootDomain('x');</script>"
        top = page("top", declares + '<iframe src="http://other.test/frame"></iframe>')
        self.server.route("app.test", "/mine", body=top)
        self.server.route("other.test", "/frame", body=page("frame"))
        app = self.start_app("basic")
        self.wait_for_window(app)
        for host, name in (("app.test", "top"), ("other.test", "frame")):
            r = self.page_report(app, host, name)
            self.assertEqual(r["count"], 26, r)
            self.assertEqual(r["wrong"], [], "%s: %s" % (name, r))
        self.assertEqual(self.page_report(app, "app.test", "top")["pageOwn"], "the page")
