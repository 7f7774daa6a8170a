// Theme sync: a page that marks itself dark or light carries the
// application's windows with it. The marks are the ones pages commonly use:
// the class "dark" or "light" on the root element or the body, a data-theme
// attribute of "dark" or "light" on either, or the root's inline
// color-scheme. Whenever one is present the page command update_theme_mode
// is sent with "dark" or "light" (dark wins when both are found); a page
// without marks never sends anything and the windows keep the theme that the
// configuration and the desktop give them.
//
// Only the attributes of the root element and the body are observed, and a
// burst of changes yields a single check 200 ms after the last one. The
// script defines no global.
(function () {
  'use strict';
  // Taken before any script of the page runs, as every built-in called later.
  var apply = Reflect.apply;

  var FIRST_CHECK_DELAY_MS = 500;
  var DEBOUNCE_MS = 200;
  var WATCHED_ATTRIBUTES = ['class', 'data-theme', 'style'];
  var DARK_QUERY = '(prefers-color-scheme: dark)';

  // The page commands' names, made at build time from the application's
  // command table and handed over by the script that the build puts in
  // front of this one.
  var commands = window.__ZORV_PAGE_COMMANDS__;
  delete window.__ZORV_PAGE_COMMANDS__;

  // Taken now, before any script of the page runs: libraries that wrap the
  // timers or the observer (to track their own work) never see ours.
  var setTimer = window.setTimeout;
  var clearTimer = window.clearTimeout;
  var Observer = window.MutationObserver;
  var matchMedia = window.matchMedia;

  function hasClass(element, name) {
    var list = element && element.classList;
    return !!(list && typeof list.contains === 'function' && list.contains(name));
  }

  function themeAttributeIs(element, value) {
    return !!(element && typeof element.getAttribute === 'function' &&
      element.getAttribute('data-theme') === value);
  }

  function inlineColorSchemeIs(element, value) {
    var style = element && element.style;
    return !!(style && style.colorScheme === value);
  }

  function marked(root, body, value) {
    return hasClass(root, value) || hasClass(body, value) ||
      themeAttributeIs(root, value) || themeAttributeIs(body, value) ||
      inlineColorSchemeIs(root, value);
  }

  // "dark", "light" or null from the marks of the root element and the body.
  function detectThemeMode(root, body) {
    if (marked(root, body, 'dark')) {
      return 'dark';
    }
    if (marked(root, body, 'light')) {
      return 'light';
    }
    return null;
  }

  function checkTheme() {
    var mode = detectThemeMode(document.documentElement, document.body);
    if (!mode) {
      return;
    }
    var native = window.__ZORV_NATIVE__;
    if (!native || !native.core || typeof native.core.invoke !== 'function') {
      return;
    }
    // Nobody waits for the answer; a refusal must not surface as an
    // unhandled rejection in the page (its error reporting would see it).
    Promise.resolve(native.core.invoke(commands.UPDATE_THEME_MODE, { mode: mode })).catch(function () {});
  }

  var pendingCheck = null;

  function scheduleCheck() {
    if (pendingCheck !== null) {
      apply(clearTimer, window, [pendingCheck]);
    }
    pendingCheck = apply(setTimer, window, [function () {
      pendingCheck = null;
      checkTheme();
    }, DEBOUNCE_MS]);
  }

  function start() {
    apply(setTimer, window, [checkTheme, FIRST_CHECK_DELAY_MS]);

    if (typeof Observer === 'function') {
      var observer = new Observer(scheduleCheck);
      var options = { attributes: true, attributeFilter: WATCHED_ATTRIBUTES };
      var root = document.documentElement;
      var body = document.body;
      if (root) {
        observer.observe(root, options);
      }
      if (body && body !== root) {
        observer.observe(body, options);
      }
    }

    if (typeof matchMedia === 'function') {
      var query = apply(matchMedia, window, [DARK_QUERY]);
      if (query && typeof query.addEventListener === 'function') {
        query.addEventListener('change', function () {
          checkTheme();
        });
      } else if (query && typeof query.addListener === 'function') {
        query.addListener(function () {
          checkTheme();
        });
      }
    }
  }

  // Tests load this file with a `module` object to reach the detection.
  // In a page `module` is undefined and this does nothing.
  if (typeof module !== 'undefined' && module && module.exports) {
    module.exports.detectThemeMode = detectThemeMode;
  }

  // Top document only: a subframe's marks say nothing about the window.
  if (window.top !== window) {
    return;
  }
  document.addEventListener('DOMContentLoaded', start);
})();
