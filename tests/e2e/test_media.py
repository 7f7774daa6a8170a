"""Camera and microphone requests of a page: the program asks in a modal
dialog of its own, remembers Allow and Don't Allow for the rest of the run,
asks again after the dialog was closed without a choice, and lets a page
list the media devices only once something was allowed."""

import json
import time
import urllib.parse

from harness import E2ETestCase, Response, TestServer, Window
from harness.procs import wait_until

# Pages get camera and microphone only in a secure context, which a plain
# http address is only on the loopback interface: configs/mock_media_loopback.json
# shows http://127.0.0.1:47802/mine, served here without a proxy.
SITE_PORT = 47802
SITE = "127.0.0.1:%d" % SITE_PORT

# The page runs body (an async function's statements) after load. report(name, obj)
# sends obj to /report-<name> of the page's origin as soon as a step is done.
PAGE = """<!doctype html><title>media</title>
<script>
function report(name, obj) {
  (new Image()).src = '/report-' + name + '?x=' + encodeURIComponent(JSON.stringify(obj));
}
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
async function zorvTestRun() {
%s
}
window.addEventListener('load', () => setTimeout(() => zorvTestRun().catch(
  e => report('uncaught', {error: String(e)})), 300));
</script>"""

ASK_TWICE = """
  report('devices-before', await devices());
  report('first', await camera());
  report('second', await camera());
  report('devices-after', await devices());
"""

STEPS = ("devices-before", "first", "second", "devices-after", "uncaught")


class MediaTestCase(E2ETestCase):

    def setUp(self):
        super().setUp()
        self.site = TestServer(port=SITE_PORT)
        self.addCleanup(self.site.stop)
        self.site.start()
        for name in STEPS:
            self.site.route(SITE, "/report-" + name, handler=lambda req: Response(status=204))

    def start_page(self, body, env=None):
        self.site.route(SITE, "/mine", body=PAGE % body)
        app = self.start_app("mock_media_loopback", env=env)
        main = self.wait_for_window(app)
        return app, main

    def report(self, app, name, timeout=20):
        try:
            req = self.site.wait_for_request(SITE, "/report-" + name, timeout=timeout)
        except TimeoutError as e:
            self.fail("no report %s (%s); program %s; stderr:\n%s"
                      % (name, e, app.status_text(), app.stderr_text()))
        return json.loads(urllib.parse.parse_qs(req.query)["x"][0])

    def has_report(self, name):
        return bool(self.site.requests_for(SITE, "/report-" + name))

    def new_windows(self, app, main, since=None):
        return [Window(self.session, wid) for _, wid, _ in self.windows.windows_seen(app.pid, since)
                if wid != main.id]

    def wait_for_dialog(self, app, main, since=None, timeout=15):
        """The program's next window besides its main one: the prompt."""
        try:
            dialog = wait_until(lambda: (self.new_windows(app, main, since) or [None])[-1], timeout)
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


if __name__ == "__main__":
    import unittest
    unittest.main()


# Prints, as JSON, the texts of the labels and buttons of the windows that
# process argv[1] shows, as the accessibility bus reports them.
READ_TEXTS = """
import json, sys
import gi
gi.require_version('Atspi', '2.0')
from gi.repository import Atspi
pid = int(sys.argv[1])
found = {'labels': [], 'buttons': []}
def walk(node, depth=0):
    if node is None or depth > 40:
        return
    role = node.get_role()
    if role == Atspi.Role.LABEL and node.get_name():
        found['labels'].append(node.get_name())
    elif role == Atspi.Role.PUSH_BUTTON and node.get_name():
        found['buttons'].append(node.get_name())
    for i in range(node.get_child_count()):
        walk(node.get_child_at_index(i), depth + 1)
desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is not None and app.get_process_id() == pid:
        for j in range(app.get_child_count()):
            win = app.get_child_at_index(j)
            if win.get_role() in (Atspi.Role.ALERT, Atspi.Role.DIALOG):
                walk(win)
print(json.dumps(found))
"""


class Prompt(MediaTestCase):

    def prompts(self, app, main):
        return self.new_windows(app, main)

    def test_allow_grants_this_and_later_requests_and_device_labels(self):
        app, main = self.start_page(ASK_TWICE)
        before = self.report(app, "devices-before")
        dialog = self.wait_for_dialog(app, main)
        self.assertEqual(dialog.prop("_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DIALOG")
        self.assertIn("0x%x" % main.id, dialog.prop("WM_TRANSIENT_FOR") or "")
        self.assertFalse(self.has_report("first"), "the request was answered before the prompt")
        self.press(dialog, "allow")

        self.assertEqual(self.report(app, "first"), {"ok": True, "tracks": ["video"]})
        self.assertEqual(self.report(app, "second"), {"ok": True, "tracks": ["video"]})
        after = self.report(app, "devices-after")
        self.assertEqual(len(self.prompts(app, main)), 1, "the second request asked again")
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
        after = self.report(app, "devices-after")
        self.assertEqual(len(self.prompts(app, main)), 1, "the refused request asked again")
        # A refusal does not open the device list.
        self.assertEqual(after.get("labelled"), 0, after)
        self.assertTrue(app.running(), app.stderr_text())

    def test_closing_the_prompt_refuses_once_and_asks_again(self):
        app, main = self.start_page(ASK_TWICE)
        first = self.wait_for_dialog(app, main)
        self.dismiss(first)
        self.assertEqual(self.report(app, "first"), {"ok": False, "error": "NotAllowedError"})
        wait_until(lambda: not first.is_viewable(), 5)

        second = self.wait_for_dialog(app, main, since=self.windows.shown_at(first) + 0.001)
        self.assertFalse(self.has_report("second"), "the second request was answered without asking")
        self.press(second, "allow")
        self.assertEqual(self.report(app, "second"), {"ok": True, "tracks": ["video"]})
        self.report(app, "devices-after")
        self.assertEqual(len(self.prompts(app, main)), 2)


# Prints, as JSON, the texts of the labels and buttons of the dialogs that
# process argv[1] shows, as the accessibility bus reports them.
READ_TEXTS = """
import json, sys
import gi
gi.require_version('Atspi', '2.0')
from gi.repository import Atspi
pid = int(sys.argv[1])
found = {'labels': [], 'buttons': []}
def walk(node, depth=0):
    if node is None or depth > 40:
        return
    role = node.get_role()
    if role == Atspi.Role.LABEL and node.get_name():
        found['labels'].append(node.get_name())
    elif role == Atspi.Role.PUSH_BUTTON and node.get_name():
        found['buttons'].append(node.get_name())
    for i in range(node.get_child_count()):
        walk(node.get_child_at_index(i), depth + 1)
desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is not None and app.get_process_id() == pid:
        for j in range(app.get_child_count()):
            win = app.get_child_at_index(j)
            if win is not None and win.get_role() in (Atspi.Role.ALERT, Atspi.Role.DIALOG):
                walk(win)
print(json.dumps(found))
"""


class PromptTexts(MediaTestCase):
    # The prompt's texts are read through the accessibility bus.
    session_env = {"AT_SPI_BUS_ADDRESS": None, "NO_AT_BRIDGE": None}

    CASES = [
        ("C.UTF-8", "127.0.0.1 wants to use your camera", ["Don't Allow", "Allow"]),
        ("zh_CN.UTF-8", "127.0.0.1 \u60f3\u4f7f\u7528\u6444\u50cf\u5934", ["\u4e0d\u5141\u8bb8", "\u5141\u8bb8"]),
        # Traditional Chinese gets the same (simplified) texts.
        ("zh_TW.UTF-8", "127.0.0.1 \u60f3\u4f7f\u7528\u6444\u50cf\u5934", ["\u4e0d\u5141\u8bb8", "\u5141\u8bb8"]),
    ]

    def read_texts(self, app):
        out = self.session.run(["/usr/bin/python3", "-c", READ_TEXTS, str(app.pid)], timeout=20)
        return json.loads(out.stdout)

    def test_texts_follow_the_language(self):
        for lang, message, buttons in self.CASES:
            with self.subTest(lang=lang):
                app, main = self.start_page(ASK_TWICE, env={"LANG": lang})
                self.wait_for_dialog(app, main)
                # The accessible tree fills in a moment after the window is shown.
                texts = wait_until(lambda: (lambda t: t if t["buttons"] else None)(self.read_texts(app)),
                                   10, interval=0.3)
                self.assertEqual(texts, {"labels": [message], "buttons": buttons})
                app.stop()
                self.site.route(SITE, "/mine", body="")  # replaced by the next start_page


if __name__ == "__main__":
    import unittest
    unittest.main()
