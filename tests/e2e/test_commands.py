"""Page commands as a page of the configured service sees them: argument
errors, the navigation and title-bar commands, the shell's window commands
acting on the calling window only, toasts, and a local page of the
application's own assets being admitted."""

from harness import E2ETestCase
from harness.accessible import FocusWatcher
from harness.pages import CALL_FUNCTION, reporting_page


class CommandsTestCase(E2ETestCase):
    report_timeout = 25


class PageCommands(CommandsTestCase):

    def test_answers_and_argument_errors(self):
        self.server.route("app.test", "/mine", body=reporting_page("commands", """
    await sleep(500);
    r.badAction = await call('webview_navigate', {action: 'Reload'});
    r.emptyAction = await call('webview_navigate', {action: ''});
    r.back = await call('webview_navigate', {action: 'back'});
    r.red256 = await call('set_title_bar_color', {red: 256, green: 0, blue: 0});
    r.blueFloat = await call('set_title_bar_color', {red: 0, green: 0, blue: 255.5});
    r.colour = await call('set_title_bar_color', {red: 0, green: 128, blue: 255});
    r.zoomText = await call('set_zoom', {percent: '150'});
    r.badgeFloat = await call('set_dock_badge', {count: 5.5});
    r.reveal = await call('reveal_download', {});
    r.unknownCase = await call('Set_Zoom', {percent: 100});
    r.hide = await call('plugin:window|hide', {label: 'zorv'});
    r.isFullscreen = await call('plugin:window|is_fullscreen', {label: 'zorv'});
    r.otherLabel = await call('plugin:window|minimize', {label: 'zorv-7'});
    r.theme = await call('plugin:window|theme', {label: 'zorv'});
    r.openFile = await call('plugin:shell|open', {path: 'file:///etc/passwd', with: '/bin/sh'});
    r.label = window.__ZORV_IPC__.metadata.currentWindow.label;
    try { r.handleFullscreen = await window.__ZORV_NATIVE__.window.getCurrentWindow().isFullscreen(); }
    catch (e) { r.handleFullscreen = 'error: ' + String(e); }
""", script=CALL_FUNCTION))
        app = self.start_app("basic")
        self.wait_for_window(app)
        r = self.page_report(app, "app.test", "commands")
        self.assertNotIn("uncaught", r)
        unknown = "Unknown webview_navigate action '%s' (expected reload|back|forward|home)"
        self.assertEqual(r["badAction"], {"ok": False, "type": "string", "error": unknown % "Reload"})
        self.assertEqual(r["emptyAction"]["error"], unknown % "")
        self.assertEqual(r["back"], {"ok": True, "value": None})
        for key, name in (("red256", "red"), ("blueFloat", "blue")):
            self.assertFalse(r[key]["ok"], key)
            self.assertIn("`%s`" % name, r[key]["error"])
            self.assertIn("set_title_bar_color", r[key]["error"])
        self.assertEqual(r["colour"], {"ok": True, "value": None})
        self.assertFalse(r["zoomText"]["ok"])
        self.assertIn("`percent`", r["zoomText"]["error"])
        self.assertFalse(r["badgeFloat"]["ok"])
        self.assertIn("`count`", r["badgeFloat"]["error"])
        self.assertEqual(r["reveal"]["error"], "No finished download to show")
        self.assertEqual(r["unknownCase"]["error"], "Command Set_Zoom not allowed by ACL")
        self.assertEqual(r["hide"]["error"], "Command plugin:window|hide not allowed by ACL")
        self.assertEqual(r["isFullscreen"], {"ok": True, "value": False})
        self.assertFalse(r["otherLabel"]["ok"])
        self.assertIn(r["theme"]["value"], ("light", "dark"))
        self.assertFalse(r["openFile"]["ok"])
        self.assertEqual(r["label"], "zorv")
        self.assertIs(r["handleFullscreen"], False)
        self.assertTrue(app.running())

    def test_toast_shows_in_the_page(self):
        self.server.route("app.test", "/mine", body=reporting_page("toast", """
    await sleep(300);
    r.defined = typeof window.zorvToast;
    window.zorvToast('<b>hello</b>', 'reveal_download');
    const el = Array.from(document.body.children).pop();
    r.html = el.innerHTML;
    r.cursor = el.style.cursor;
    r.bottom = el.style.bottom;
    await sleep(3500);
    r.stillThere = el.isConnected;
    await sleep(3200);
    r.goneLater = !el.isConnected;
"""))
        app = self.start_app("basic")
        self.wait_for_window(app)
        r = self.page_report(app, "app.test", "toast", timeout=30)
        self.assertEqual(r.get("defined"), "function", r)
        self.assertEqual(r["html"], "<b>hello</b>")
        self.assertEqual(r["cursor"], "pointer")
        self.assertEqual(r["bottom"], "24px")
        self.assertTrue(r["stillThere"])
        self.assertTrue(r["goneLater"])


class LocalPage(CommandsTestCase):

    def test_local_page_is_admitted(self):
        app = self.start_app("local")
        self.wait_for_window(app)
        r = self.page_report(app, "app.test", "local")
        self.assertEqual(r["protocol"], "zorv:")
        self.assertEqual(r["type"], "object")
        self.assertTrue(r["alias"], r)
        self.assertTrue(r["ok"], r)
        self.assertNotEqual(r["before"], r["after"])


class LocalDialog(CommandsTestCase):
    # The keyboard focus is read through the accessibility bus.
    session_env = {"AT_SPI_BUS_ADDRESS": None, "NO_AT_BRIDGE": None}

    def test_the_local_pages_own_dialog_is_the_engines(self):
        # The service's top document on the asset scheme gets the engine's
        # own dialog, drawn in the window (no window of the program's own,
        # captioned "zorv://localhost says"), and it takes the keys: once its
        # button has the focus (the dialog is shown, and the window has the
        # keyboard), Return answers it.
        focus = FocusWatcher(self.session).start()
        self.addCleanup(focus.stop)
        app = self.start_app("local_dialogs")
        win = self.wait_for_window(app)
        self.page_report(app, "app.test", "asking")
        win.activate()
        focus.wait_focused(app.pid, "push button", "OK", timeout=20)
        win.key("Return")
        self.assertEqual(self.page_report(app, "app.test", "answered"), {"answer": True})
        self.assertEqual(len(self.windows.windows_seen(app.pid)), 1, self.windows.windows_seen(app.pid))
