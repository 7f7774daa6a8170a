"""Camera and microphone requests of a page: the program asks in a modal
dialog of its own, remembers Allow and Don't Allow for the rest of the run,
asks again after the dialog was closed without a choice, and lets a page
list the media devices only once something was allowed."""

from harness import E2ETestCase, TestServer, Window
from harness.accessible import accessible_windows
from harness.pages import REPORT_PREFIX, answer_probes, reporting_page
from harness.procs import wait_until

# Pages get camera and microphone only in a secure context, which a plain
# http address is only on the loopback interface: configs/mock_media_loopback.json
# shows http://127.0.0.1:47802/mine, served here without a proxy.
SITE_PORT = 47802
SITE = "127.0.0.1:%d" % SITE_PORT

# What the pages run: camera() and devices() give what a request for the
# camera and a listing of the media devices ended in.
MEDIA_HELPERS = """
async function camera() {
  try {
    const s = await navigator.mediaDevices.getUserMedia({video: true});
    const r = {ok: true, tracks: s.getTracks().map(t => t.kind)};
    s.getTracks().forEach(t => t.stop());
    return r;
  } catch (e) {
    return {ok: false, error: e && e.name};
  }
}
async function devices() {
  try {
    const list = await navigator.mediaDevices.enumerateDevices();
    return {ok: true, count: list.length,
            labelled: list.filter(d => d.label).length,
            kinds: list.map(d => d.kind)};
  } catch (e) {
    return {ok: false, error: e && e.name};
  }
}
"""


def media_page(body):
    """Runs body (statements that report each step through report(name, obj))
    after load."""
    return reporting_page(None, body, title="media", script=MEDIA_HELPERS)


# The engine itself remembers answers for the document that asked, so the
# program's own memory shows in a new document of the same site: /again.
ASK_TWICE = """
  await report('devices-before', await devices());
  await report('first', await camera());
  await report('second', await camera());
  location.href = '/again';
"""
ASK_ONCE = """
  await report('first', await camera());
  location.href = '/again';
"""
AGAIN = """
  await report('again', await camera());
  await report('devices-after', await devices());
"""

class MediaTestCase(E2ETestCase):

    def setUp(self):
        super().setUp()
        self.site = TestServer(port=SITE_PORT)
        self.addCleanup(self.site.stop)
        self.site.start()
        answer_probes(self.site)

    def start_page(self, body, env=None):
        self.site.route(SITE, "/mine", body=media_page(body))
        self.site.route(SITE, "/again", body=media_page(AGAIN))
        app = self.start_app("mock_media_loopback", env=env)
        main = self.wait_for_window(app)
        return app, main

    def report(self, app, name):
        return self.page_report(app, SITE, name, server=self.site)

    def has_report(self, name):
        return bool(self.site.requests_for(SITE, REPORT_PREFIX + name))

    def new_windows(self, app, main):
        return [Window(self.session, wid) for _, wid, _ in self.windows.windows_seen(app.pid)
                if wid != main.id]

    def wait_for_dialog(self, app, main, nth=1, timeout=15):
        """The nth window the program showed besides its main one: a prompt."""
        def found():
            wins = self.new_windows(app, main)
            return wins[nth - 1] if len(wins) >= nth else None
        try:
            dialog = wait_until(found, timeout)
        except TimeoutError:
            self.fail("no prompt appeared; program %s; stderr:\n%s"
                      % (app.status_text(), app.stderr_text()))
        # Shown and ready for input before anything is typed into it.
        wait_until(dialog.is_viewable, 5)
        return dialog

    def press(self, dialog, button):
        """Clicks one of the prompt's two buttons, which share its bottom
        edge in equal halves: "Don't Allow" on the left, "Allow" on the right."""
        x, y = dialog.position()
        w, h = dialog.inner_size()
        bx = x + (w // 4 if button == "deny" else 3 * w // 4)
        dialog.activate()
        self.session.run(["xdotool", "mousemove", "--sync", str(bx), str(y + h - 18), "click", "1"])

    def dismiss(self, dialog):
        """Closes the prompt without a choice (Escape)."""
        dialog.key("Escape")


class Prompt(MediaTestCase):

    def prompts(self, app, main):
        return self.new_windows(app, main)

    def test_allow_grants_this_and_later_requests_and_device_labels(self):
        app, main = self.start_page(ASK_TWICE)
        before = self.report(app, "devices-before")
        dialog = self.wait_for_dialog(app, main)
        self.assertEqual(dialog.prop("_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DIALOG")
        transient = self.session.run(["xprop", "-id", str(dialog.id), "WM_TRANSIENT_FOR"]).stdout
        self.assertIn("window id # 0x%x" % main.id, transient)
        self.assertFalse(self.has_report("first"), "the request was answered before the prompt")
        self.press(dialog, "allow")

        self.assertEqual(self.report(app, "first"), {"ok": True, "tracks": ["video"]})
        self.assertEqual(self.report(app, "second"), {"ok": True, "tracks": ["video"]})
        self.assertEqual(self.report(app, "again"), {"ok": True, "tracks": ["video"]})
        after = self.report(app, "devices-after")
        self.assertEqual(len(self.prompts(app, main)), 1, "a later request asked again")
        # Before anything was allowed the page may list devices, but without names.
        self.assertTrue(before["ok"], before)
        self.assertEqual(before["labelled"], 0, before)
        self.assertTrue(after["ok"], after)
        self.assertGreater(after["labelled"], 0, after)
        self.assertFalse(self.has_report("uncaught"))

    def test_dont_allow_refuses_this_and_later_requests(self):
        app, main = self.start_page(ASK_TWICE)
        dialog = self.wait_for_dialog(app, main)
        self.press(dialog, "deny")

        self.assertEqual(self.report(app, "first"), {"ok": False, "error": "NotAllowedError"})
        self.assertEqual(self.report(app, "second"), {"ok": False, "error": "NotAllowedError"})
        self.assertEqual(self.report(app, "again"), {"ok": False, "error": "NotAllowedError"})
        after = self.report(app, "devices-after")
        self.assertEqual(len(self.prompts(app, main)), 1, "a later request asked again")
        # A refusal does not open the device list.
        self.assertEqual(after.get("labelled"), 0, after)
        self.assertTrue(app.running(), app.stderr_text())

    def test_closing_the_prompt_refuses_once_and_asks_again(self):
        app, main = self.start_page(ASK_ONCE)
        first = self.wait_for_dialog(app, main)
        self.dismiss(first)
        self.assertEqual(self.report(app, "first"), {"ok": False, "error": "NotAllowedError"})
        wait_until(lambda: not first.is_viewable(), 5)

        second = self.wait_for_dialog(app, main, nth=2)
        self.assertFalse(self.has_report("again"), "the next request was answered without asking")
        self.press(second, "allow")
        self.assertEqual(self.report(app, "again"), {"ok": True, "tracks": ["video"]})
        self.report(app, "devices-after")
        self.assertEqual(len(self.prompts(app, main)), 2)


class PromptTexts(MediaTestCase):
    # The prompt's texts are read through the accessibility bus.
    session_env = {"AT_SPI_BUS_ADDRESS": None, "NO_AT_BRIDGE": None}

    CASES = [
        ("C.UTF-8", "127.0.0.1 wants to use your camera", ["Don't Allow", "Allow"]),
        ("zh_CN.UTF-8", "127.0.0.1 想使用摄像头", ["不允许", "允许"]),
        # Traditional Chinese gets the same (simplified) texts.
        ("zh_TW.UTF-8", "127.0.0.1 想使用摄像头", ["不允许", "允许"]),
    ]

    def read_texts(self, app):
        """The prompt's texts once its buttons are in the accessible tree
        (which fills in a moment after the window is shown)."""
        def read():
            windows = accessible_windows(self.session, app.pid)
            if windows is None:
                return None  # the bus was not ready yet
            named = [n for w in windows if w["role"] in ("alert", "dialog") for n in w["named"]]
            texts = {"labels": [name for role, name in named if role == "label"],
                     "buttons": [name for role, name in named if role == "push button"]}
            return texts if texts["buttons"] else None
        try:
            return wait_until(read, 15, interval=0.3)
        except TimeoutError:
            self.fail("the prompt's texts could not be read; stderr:\n" + app.stderr_text())

    def test_texts_follow_the_language(self):
        for lang, message, buttons in self.CASES:
            with self.subTest(lang=lang):
                app, main = self.start_page(ASK_TWICE, env={"LANG": lang})
                self.wait_for_dialog(app, main)
                self.assertEqual(self.read_texts(app), {"labels": [message], "buttons": buttons})
                app.stop()


if __name__ == "__main__":
    import unittest
    unittest.main()
