(function (ns) {
  'use strict';

  // Step 4, the clipboard keys and the paste fallback, whatever the
  // shortcuts setting says.
  ns.readySteps.push(function clipboard() {
    var handleClipboardShortcut = ns.handleClipboardShortcut;
    var handleClipboardPasteFallback = ns.handleClipboardPasteFallback;
    var handlePaste = ns.handlePaste;

    document.addEventListener('keydown', handleClipboardShortcut, true);
    document.addEventListener('keyup', handleClipboardPasteFallback, true);
    document.addEventListener('paste', handlePaste, true);
  });
})(window.__ZORV_EVENT__);
