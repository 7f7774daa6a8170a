"""The main window stays hidden until its first page has loaded; the page is
laid out at the window's size all the same, so that it does not load at a
0x0 viewport (where pages pick their narrow layouts) and need a second
layout of the whole page when the window appears."""

import json
import os
import urllib.parse

from harness import E2ETestCase, Response

APP_ID = "com.zorv.a7442af"

# Reports the viewport while the load event runs: the window is still hidden then.
PAGE = """<!doctype html><title>size</title><script>
window.addEventListener('load', () => {
  const r = {width: innerWidth, height: innerHeight, visibility: document.visibilityState,
             narrow: matchMedia('(max-width: 600px)').matches};
  (new Image()).src = '/report?x=' + encodeURIComponent(JSON.stringify(r));
});
</script><p>size</p>"""


class HiddenLoad(E2ETestCase):

    def _viewport_at_load(self, saved_state=None):
        if saved_state is not None:
            directory = os.path.join(self.session.config_home, APP_ID)
            os.makedirs(directory, exist_ok=True)
            with open(os.path.join(directory, ".window-state.json"), "w") as f:
                json.dump({"zorv": saved_state}, f)
        self.server.route("app.test", "/mine", body=PAGE)
        self.server.route("app.test", "/report", handler=lambda req: Response(status=204))
        app = self.start_app("basic")
        req = self.server.wait_for_request("app.test", "/report", timeout=20)
        window = self.wait_for_window(app)
        return json.loads(urllib.parse.parse_qs(req.query)["x"][0]), window.inner_size()

    def _assert_laid_out_at(self, size, saved_state=None):
        seen, shown = self._viewport_at_load(saved_state)
        self.assertEqual(seen["visibility"], "hidden", "the window was shown before the load ended")
        self.assertEqual((seen["width"], seen["height"]), size, seen)
        self.assertFalse(seen["narrow"], seen)
        self.assertEqual(shown, size)

    def test_configured_size(self):
        self._assert_laid_out_at((1200, 780))

    def test_restored_size(self):
        self._assert_laid_out_at((900, 640), {"width": 900, "height": 640, "x": 40, "y": 40, "maximized": False,
                                              "visible": False, "decorated": True, "fullscreen": False})
