// Navigation, zoom and the keyboard of a browser: history steps, reload,
// zoom, scrolling to the top or bottom, going home, closing the window,
// quitting, copying the page address and window full screen. Navigation and
// zoom ask the native side first and fall back on the page's own history
// and location when it refuses or fails.
(function (ns) {
  'use strict';
  // Taken before any script of the page runs, as every built-in called later.
  var apply = Reflect.apply;
  var hasOwnProperty = Object.prototype.hasOwnProperty;

  var expose = ns.expose;
  var isMacDesktop = ns.isMacDesktop;
  var isWindowsDesktop = ns.isWindowsDesktop;
  var isNonMacDesktop = ns.isNonMacDesktop;
  var commands = ns.commands;

  // The zoom as text ("110%"), per origin, in the page's local storage.
  var ZOOM_STORAGE_KEY = 'htmlZoom';
  var ZOOM_STEP = 10;
  var ZOOM_MIN = 30;
  var ZOOM_MAX = 200;
  var ZOOM_RESET = 100;

  // The key tables. Looked up as own properties only, so that a key named
  // like a member of Object.prototype ("constructor", "toString") is no
  // shortcut.
  function keyTable(entries) {
    var table = Object.create(null);
    Object.keys(entries).forEach(function (key) {
      table[key] = entries[key];
    });
    return Object.freeze(table);
  }

  // Ctrl with these keys on release, keyed by the key exactly as delivered.
  var shortcuts = keyTable({
    '[': function () { nativeNavigate('back'); },
    ']': function () { nativeNavigate('forward'); },
    '-': function () { zoomOut(); },
    '=': function () { zoomIn(); },
    '+': function () { zoomIn(); },
    '0': function () { setZoom(ZOOM_RESET + '%'); },
    r: function () { nativeNavigate('reload'); },
    ArrowUp: function () { window.scrollTo(0, 0); },
    ArrowDown: function () {
      var body = document.body;
      window.scrollTo(0, body ? body.scrollHeight : 0);
    }
  });

  // Ctrl alone, key lower-cased.
  var windowShortcuts = keyTable({
    w: function () { closeCurrentWindow(); },
    q: function () { quitApp(); },
    l: function () { copyPageAddress(); }
  });

  // Ctrl+Shift alone, key lower-cased.
  var shiftShortcuts = keyTable({
    h: function () { nativeNavigate('home'); }
  });

  // Alt alone, key exactly as delivered.
  var altShortcuts = keyTable({
    ArrowLeft: function () { nativeNavigate('back'); },
    ArrowRight: function () { nativeNavigate('forward'); }
  });

  function lookupKey(table, key) {
    return typeof key === 'string' && apply(hasOwnProperty, table, [key]) ? table[key] : null;
  }

  function ignore() {}

  // The native handle's invoke, or null where the page has none.
  function nativeInvoke() {
    var handle = window.__ZORV_NATIVE__;
    var core = handle && handle.core;
    return core && typeof core.invoke === 'function' ? core.invoke : null;
  }

  // Sends a command; a command that throws instead of rejecting counts as
  // rejected. Always a promise.
  function sendCommand(invoke, command, args) {
    try {
      return Promise.resolve(invoke(command, args));
    } catch (e) {
      return Promise.reject(e);
    }
  }

  function currentAppWindow() {
    var handle = window.__ZORV_NATIVE__;
    var windows = handle && handle.window;
    if (!windows || typeof windows.getCurrentWindow !== 'function') return null;
    try {
      return windows.getCurrentWindow() || null;
    } catch (e) {
      return null;
    }
  }

  function pageConfig() {
    return window.zorvConfig || {};
  }

  // The web view's own reload and history first: they work even where the
  // page's script context is not usable.
  function nativeNavigate(action) {
    var invoke = nativeInvoke();
    if (!invoke) {
      fallbackNavigate(action);
      return;
    }
    sendCommand(invoke, commands.WEBVIEW_NAVIGATE, { action: action }).catch(function () {
      fallbackNavigate(action);
    });
  }

  function fallbackNavigate(action) {
    if (action === 'reload') {
      window.location.reload();
    } else if (action === 'back') {
      window.history.back();
    } else if (action === 'forward') {
      window.history.forward();
    } else if (action === 'home') {
      var home = packagedHomeUrl();
      if (home) window.location.href = home;
    }
  }

  // The configured address; for a local application, its page under the
  // root from which the window shell serves the application's own files (a
  // bare file name would resolve against the site the window is on).
  function packagedHomeUrl() {
    var config = pageConfig();
    var url = config.url;
    if (!url || config.url_type !== 'local') return url;
    var root = isWindowsDesktop() ? 'http://zorv.localhost/' : 'zorv://localhost/';
    return root + url;
  }

  // The leading number of the value ("125%" gives 125); 100 for a value
  // without a finite one.
  function normalizeZoomPercent(zoom) {
    var percent = parseFloat(zoom);
    return isFinite(percent) ? percent : ZOOM_RESET;
  }

  // Not clamped here: the native side clamps the factor it applies.
  function setZoom(zoom) {
    var percent = normalizeZoomPercent(zoom);
    var invoke = nativeInvoke();
    if (invoke) sendCommand(invoke, commands.SET_ZOOM, { percent: percent }).catch(ignore);
    window.localStorage.setItem(ZOOM_STORAGE_KEY, percent + '%');
  }

  // One step from the stored zoom. A stored value beyond the bounds (a
  // configured 250, say) counts as the bound it is shown at, so that every
  // step changes what the user sees.
  function zoomCommon(change) {
    var current = normalizeZoomPercent(window.localStorage.getItem(ZOOM_STORAGE_KEY) || ZOOM_RESET + '%');
    current = Math.min(Math.max(current, ZOOM_MIN), ZOOM_MAX);
    setZoom(change(current) + '%');
  }

  function zoomIn() {
    zoomCommon(function (current) {
      return Math.min(current + ZOOM_STEP, ZOOM_MAX);
    });
  }

  function zoomOut() {
    zoomCommon(function (current) {
      return Math.max(current - ZOOM_STEP, ZOOM_MIN);
    });
  }

  function handleShortcut(event) {
    var action = lookupKey(shortcuts, event.key);
    if (!action) return;
    event.preventDefault();
    action();
  }

  // Ctrl shortcuts on key release (document, bubble). Shift, Alt and Meta are
  // not examined. On macOS the menu carries these; only Cmd+Up and Cmd+Down
  // are handled there.
  function handleWebShortcut(event) {
    if (isNonMacDesktop()) {
      if (event.ctrlKey) handleShortcut(event);
    } else if (isMacDesktop() && event.metaKey && (event.key === 'ArrowUp' || event.key === 'ArrowDown')) {
      handleShortcut(event);
    }
  }

  // Window shortcuts on key press (window, bubble): the page's own handlers
  // come first, and a key the page prevented stays the page's (a web
  // terminal or editor keeps Ctrl+W, Ctrl+L or Alt+Left). Held keys act once.
  function handleWindowShortcut(event) {
    if (!isNonMacDesktop() || event.defaultPrevented || event.repeat) return;
    var key = typeof event.key === 'string' ? event.key : '';
    var ctrl = event.ctrlKey, shift = event.shiftKey, alt = event.altKey, meta = event.metaKey;
    var action = null;
    if (ctrl && !shift && !alt && !meta) {
      action = lookupKey(windowShortcuts, key.toLowerCase());
    } else if (ctrl && shift && !alt && !meta) {
      // A window the page opened (a sign-in popup) is not the application's.
      if (!pageConfig().page_popup) action = lookupKey(shiftShortcuts, key.toLowerCase());
    } else if (alt && !ctrl && !shift && !meta) {
      action = lookupKey(altShortcuts, key);
    }
    if (!action) return;
    event.preventDefault();
    action();
  }

  // Raises the window's close request, so hiding on close still applies.
  function closeCurrentWindow() {
    currentAppWindow().close();
  }

  function quitApp() {
    var invoke = nativeInvoke();
    if (invoke) sendCommand(invoke, commands.QUIT_APP).catch(ignore);
  }

  function copyPageAddress() {
    var text = window.location.href;
    var clipboard = navigator.clipboard;
    if (!clipboard || typeof clipboard.writeText !== 'function') {
      copyTextWithSelection(text);
      return;
    }
    var written;
    try {
      written = Promise.resolve(clipboard.writeText(text));
    } catch (e) {
      written = Promise.reject(e);
    }
    written.catch(function () {
      copyTextWithSelection(text);
    });
  }

  // Copies through a hidden, read-only text field; the focus goes back to
  // where it was.
  function copyTextWithSelection(text) {
    var field = document.createElement('textarea');
    field.value = text;
    field.setAttribute('readonly', '');
    field.style.cssText = 'position:fixed;top:0;left:0;opacity:0;';
    var previous = document.activeElement;
    (document.body || document.documentElement).appendChild(field);
    try {
      field.select();
      document.execCommand('copy');
    } finally {
      field.remove();
      if (previous && previous !== document.body && previous.isConnected && typeof previous.focus === 'function') {
        previous.focus({ preventScroll: true });
      }
    }
  }

  // Leaves an element's full screen when the page shows one (under the
  // fullscreen polyfill that leaves window full screen too), else toggles
  // the window's. Always fulfils.
  function toggleNativeFullscreen(appWindow) {
    return Promise.resolve()
      .then(function () {
        return appWindow.isFullscreen();
      })
      .then(function (isFullscreen) {
        if (document.fullscreenElement && typeof document.exitFullscreen === 'function') {
          return document.exitFullscreen();
        }
        return appWindow.setFullscreen(!isFullscreen);
      })
      .catch(function (error) {
        console.warn('[Zorv] Failed to toggle native fullscreen:', error);
      });
  }

  // F11 (document, capture): trusted keys only, and handlers on the page's
  // elements never see it.
  function handleWindowFullscreenShortcut(event) {
    if (!event.isTrusted || event.repeat || event.key !== 'F11' || !isNonMacDesktop()) return;
    var appWindow = currentAppWindow();
    if (!appWindow) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    toggleNativeFullscreen(appWindow);
  }

  expose('nativeNavigate', nativeNavigate);
  expose('fallbackNavigate', fallbackNavigate);
  expose('packagedHomeUrl', packagedHomeUrl);
  expose('normalizeZoomPercent', normalizeZoomPercent);
  expose('setZoom', setZoom);
  expose('zoomCommon', zoomCommon);
  expose('zoomIn', zoomIn);
  expose('zoomOut', zoomOut);
  expose('handleShortcut', handleShortcut);
  expose('handleWebShortcut', handleWebShortcut);
  expose('handleWindowShortcut', handleWindowShortcut);
  expose('closeCurrentWindow', closeCurrentWindow);
  expose('quitApp', quitApp);
  expose('copyPageAddress', copyPageAddress);
  expose('copyTextWithSelection', copyTextWithSelection);
  expose('toggleNativeFullscreen', toggleNativeFullscreen);
  expose('handleWindowFullscreenShortcut', handleWindowFullscreenShortcut);

  ns.ZOOM_STORAGE_KEY = ZOOM_STORAGE_KEY;
  ns.ZOOM_RESET = ZOOM_RESET;
  ns.ignore = ignore;
  ns.pageConfig = pageConfig;
  ns.setZoom = setZoom;
  ns.toggleNativeFullscreen = toggleNativeFullscreen;
  ns.copyTextWithSelection = copyTextWithSelection;
  ns.handleWebShortcut = handleWebShortcut;
  ns.handleWindowShortcut = handleWindowShortcut;
  ns.handleWindowFullscreenShortcut = handleWindowFullscreenShortcut;
})(window.__ZORV_EVENT__);
