(function (ns) {
  'use strict';

  // Step 3, the keyboard shortcuts, unless the configuration leaves every
  // key to the page. F11 first, in the capture phase, so that no handler
  // of the page sees it; the Ctrl shortcuts on key release; the window
  // shortcuts after the page's own key handlers.
  ns.readySteps.push(function shortcuts(ready) {
    var handleWindowFullscreenShortcut = ns.handleWindowFullscreenShortcut;
    var handleWebShortcut = ns.handleWebShortcut;
    var handleWindowShortcut = ns.handleWindowShortcut;
    var zorvConfig = ready.zorvConfig;

    if (zorvConfig.disabled_web_shortcuts !== true) {
      document.addEventListener('keydown', handleWindowFullscreenShortcut, true);
      document.addEventListener('keyup', handleWebShortcut, false);
      window.addEventListener('keydown', handleWindowShortcut, false);
    }
  });
})(window.__ZORV_EVENT__);
