"""The native bridge as pages see it: the configured origin may call native
commands, other origins are refused, subframes get no handle at all, the
shell command only opens web addresses, and quit_app saves state and ends
the program."""

import json
import os
import time

from harness import E2ETestCase, FakeUrlHandler, describe_status
from harness.pages import CALL_FUNCTION, reporting_page
from harness.procs import wait_until

REFUSED = "Command set_zoom not allowed by ACL"
APP_ID = "com.zorv.a7442af"


class GrantedOrigin(E2ETestCase):

    def test_configured_origin_changes_the_zoom(self):
        self.server.route("app.test", "/mine", body=reporting_page("zoom", """
    await sleep(700);
    r.type = typeof window.__ZORV_NATIVE__;
    r.frozen = Object.isFrozen(window.__ZORV_NATIVE__);
    r.before = window.innerWidth;
    r.call = await call('set_zoom', {percent: 150});
    for (let i = 0; i < 30 && window.innerWidth === r.before; i++) await sleep(100);
    r.after = window.innerWidth;
""", script=CALL_FUNCTION))
        app = self.start_app("basic")
        self.wait_for_window(app)
        r = self.page_report(app, "app.test", "zoom")
        self.assertEqual(r.get("type"), "object", r)
        self.assertTrue(r.get("frozen"), r)
        self.assertTrue(r["call"]["ok"], r)
        self.assertEqual(r["before"], 1200, r)
        # 1200 CSS pixels at 150 % become about 800.
        self.assertTrue(790 <= r["after"] <= 810, r)

    def test_other_origin_is_refused(self):
        self.server.route("app.test", "/mine", body=reporting_page(
            "unused", "    location.href = 'http://other.test/page';"))
        self.server.route("other.test", "/page", body=reporting_page("refused", """
    await sleep(300);
    r.type = typeof window.__ZORV_NATIVE__;
    r.before = window.innerWidth;
    r.call = await call('set_zoom', {percent: 150});
    await sleep(800);
    r.after = window.innerWidth;
""", script=CALL_FUNCTION))
        app = self.start_app("basic")
        self.wait_for_window(app)
        r = self.page_report(app, "other.test", "refused")
        self.assertEqual(r["call"], {"ok": False, "type": "string", "error": REFUSED}, r)
        self.assertEqual(r["before"], r["after"], "a refused call changed the zoom: %s" % r)


FRAME_PROBE = """
    const seen = {};
    const grab = (label, f) => {
      try { const v = f(); seen[label] = v === undefined ? 'undefined' : (v === null ? 'null' : typeof v); }
      catch (e) { seen[label] = 'threw ' + (e && e.name); }
    };
    grab('native', () => window.__ZORV_NATIVE__);
    grab('ipc', () => window.__ZORV_IPC__);
    grab('topNative', () => window.top.__ZORV_NATIVE__);
    grab('parentIpc', () => window.parent.__ZORV_IPC__);
    grab('handlers', () => window.webkit && window.webkit.messageHandlers);
    grab('webkit', () => window.webkit);
    r.seen = seen;
    // Whatever handle was found is used.
    const attempts = [];
    for (const h of [() => window.__ZORV_NATIVE__.core, () => window.__ZORV_IPC__,
                     () => window.top.__ZORV_NATIVE__.core]) {
      try {
        const target = h();
        if (target && target.invoke) { await target.invoke('set_zoom', {percent: 150}); attempts.push('invoked'); }
      } catch (e) { attempts.push('failed ' + (e && e.name)); }
    }
    // Forged bridge messages to the top page.
    const forged = [
      {cmd: 'set_zoom', args: {percent: 150}},
      {cmd: 'set_zoom', payload: {percent: 150}, callback: 1, error: 2},
      {__ZORV_IPC__: true, cmd: 'set_zoom', args: {percent: 150}},
      JSON.stringify({cmd: 'set_zoom', args: {percent: 150}}),
    ];
    for (const m of forged) {
      try { window.parent.postMessage(m, '*'); window.top.postMessage(m, '*'); attempts.push('posted'); }
      catch (e) { attempts.push('post failed ' + e); }
    }
    r.attempts = attempts;
"""


class Subframes(E2ETestCase):

    def test_cross_origin_frame_gets_no_handle(self):
        top = reporting_page("top", """
    r.type = typeof window.__ZORV_NATIVE__;
    r.before = window.innerWidth;
    // Wait for the frame to have tried everything, then some more.
    for (let i = 0; i < 100 && !window.zorvFrameDone; i++) await sleep(100);
    await sleep(1500);
    r.frameDone = !!window.zorvFrameDone;
    r.after = window.innerWidth;
""", markup="""<iframe src="http://other.test/frame" width="400" height="200"></iframe>
<script>window.addEventListener('message', e => {
  if (e.data === 'zorv-frame-done') window.zorvFrameDone = true;
});</script>""")
        frame = reporting_page("frame", FRAME_PROBE + """
    window.parent.postMessage('zorv-frame-done', '*');
""")
        self.server.route("app.test", "/mine", body=top)
        self.server.route("other.test", "/frame", body=frame)
        app = self.start_app("basic")
        self.wait_for_window(app)
        f = self.page_report(app, "other.test", "frame")
        t = self.page_report(app, "app.test", "top")

        self.assertEqual(f["seen"], {
            "native": "undefined",
            "ipc": "undefined",
            "topNative": "threw SecurityError",
            "parentIpc": "threw SecurityError",
            "handlers": "undefined",
            "webkit": "undefined",
        }, f)
        self.assertNotIn("invoked", f["attempts"], f)
        self.assertNotIn("uncaught", f, f)
        self.assertEqual(t["type"], "object", t)
        self.assertTrue(t["frameDone"], t)
        self.assertEqual(t["before"], t["after"], "the frame changed the top page's zoom: %s" % t)


class ShellOpen(E2ETestCase):

    def test_only_web_addresses_are_opened(self):
        handler = FakeUrlHandler(self.session)
        self.server.route("app.test", "/mine", body=reporting_page("shell", """
    r.file = await call('plugin:shell|open', {path: 'file:///etc/passwd'});
    r.https = await call('plugin:shell|open', {path: 'https://example.org/x'});
""", script=CALL_FUNCTION))
        app = self.start_app("basic")
        self.wait_for_window(app)
        r = self.page_report(app, "app.test", "shell")
        self.assertFalse(r["file"]["ok"], r)
        self.assertTrue(r["https"]["ok"], r)
        try:
            handler.wait_for("https://example.org/x")
        except TimeoutError:
            self.fail("the default handler never got the address; stderr:\n" + app.stderr_text())
        # A check that nothing happens: a second address would be written
        # within a few hundredths of a second.
        time.sleep(0.5)
        self.assertEqual(handler.opened(), ["https://example.org/x"])
        self.assertTrue(app.running(), "the program ended: " + app.status_text())

    def test_mail_addresses_reach_the_mail_program_without_attachments(self):
        # Mail programs take "attach" and its kin in a mailto address as
        # files to attach: a page (or a frame's forwarded link) must not make
        # the mail program attach the user's files to a message it prepares.
        handler = FakeUrlHandler(self.session)
        self.server.route("app.test", "/mine", body=reporting_page("shell", """
    r.attach = await call('plugin:shell|open', {path:
        'mailto:someone@example.test?subject=Hi&attach=/etc/passwd&body=Text&Attachment=file:///etc/passwd' +
        '&%61ttach=~/.ssh/id_rsa&cc=c@example.test&X-Mailer=x&'});
    r.plain = await call('plugin:shell|open', {path: 'mailto:a@example.test?SUBJECT=x%20y&In-Reply-To=%3Cm@x%3E'});
    r.only = await call('plugin:shell|open', {path: 'mailto:b@example.test?attach=/etc/shadow#part'});
""", script=CALL_FUNCTION))
        app = self.start_app("basic")
        self.wait_for_window(app)
        r = self.page_report(app, "app.test", "shell")
        self.assertEqual([r[k]["ok"] for k in ("attach", "plain", "only")], [True] * 3, r)
        expected = ["mailto:someone@example.test?subject=Hi&body=Text&cc=c@example.test",
                    "mailto:a@example.test?SUBJECT=x%20y&In-Reply-To=%3Cm@x%3E",
                    "mailto:b@example.test"]
        try:
            wait_until(lambda: len(handler.opened()) >= 3, 10)
        except TimeoutError:
            self.fail("opened only %s; stderr:\n%s" % (handler.opened(), app.stderr_text()))
        self.assertEqual(sorted(handler.opened()), sorted(expected))


class Quit(E2ETestCase):

    def test_quit_app_saves_state_and_exits_0(self):
        self.server.route("app.test", "/mine", body=reporting_page("unused", """
    await sleep(500);
    await call('quit_app', {});
""", script=CALL_FUNCTION))
        app = self.start_app("basic")
        self.wait_for_window(app)
        status = app.wait(timeout=20)
        self.assertEqual(status, 0, "%s; stderr:\n%s" % (describe_status(status), app.stderr_text()))
        state = os.path.join(self.session.config_home, APP_ID, ".window-state.json")
        last = os.path.join(self.session.data_home, APP_ID, "last-url.txt")
        self.assertTrue(os.path.isfile(state), "no %s" % state)
        with open(state) as f:
            text = f.read()
        self.assertIn("zorv", text)
        json.loads(text)
        self.assertTrue(os.path.isfile(last), "no %s" % last)
        with open(last) as f:
            self.assertEqual(f.read().strip(), "http://app.test/mine")


class CallLimits(E2ETestCase):

    def test_oversized_and_malformed_calls_are_refused_briefly(self):
        self.server.route("app.test", "/mine", body=reporting_page("limits", """
    const t0 = performance.now();
    r.big = await call('set_zoom', {percent: 150, pad: 'x'.repeat(17 * 1024 * 1024)});
    r.bigMs = performance.now() - t0;
    r.nul = await call('set_zoom\\u0000evil', {percent: 150});
    r.control = await call('set_zoom\\n', {percent: 150});
    r.longName = await call('y'.repeat(100000), {});
    r.longAction = await call('webview_navigate', {action: 'z'.repeat(1000000)});
    r.width = window.innerWidth;
""", script=CALL_FUNCTION))
        app = self.start_app("basic")
        self.wait_for_window(app)
        r = self.page_report(app, "app.test", "limits", timeout=40)
        self.assertEqual(r["big"], {"ok": False, "type": "string",
                                    "error": "page call refused: the arguments are larger than 16 MiB"}, r)
        for key in ("nul", "control", "longName"):
            self.assertEqual(r[key], {"ok": False, "type": "string",
                                      "error": "page call refused: invalid command name"}, (key, r))
        self.assertFalse(r["longAction"]["ok"], r)
        self.assertLess(len(r["longAction"]["error"]), 200, r)
        self.assertTrue(r["longAction"]["error"].startswith("Unknown webview_navigate action 'zzz"), r)
        # None of the refused calls changed the zoom.
        self.assertEqual(r["width"], 1200, r)
        self.assertTrue(app.running(), app.status_text())
