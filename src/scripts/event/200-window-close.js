(function (ns) {
  'use strict';
  // Taken before any script of the page runs, as every built-in called later.
  var apply = Reflect.apply;

  var expose = ns.expose;
  var isMacDesktop = ns.isMacDesktop;

  // A popup's page that closes itself right after answering its opener
  // would, on macOS, close while a bridge request of its load is still out,
  // and the engine's error for the cancelled request ends the application.
  // There the close waits a moment; elsewhere window.close stays the engine's.
  var WINDOW_CLOSE_DELAY_MS = 150;

  function deferWindowClose() {
    if (window.top !== window || !isMacDesktop()) {
      return;
    }
    var engineClose = window.close;
    var closing = false;
    window.close = function close() {
      if (closing) {
        return;
      }
      closing = true;
      setTimeout(function () {
        apply(engineClose, window, []);
      }, WINDOW_CLOSE_DELAY_MS);
    };
  }

  expose('WINDOW_CLOSE_DELAY_MS', WINDOW_CLOSE_DELAY_MS);
  expose('deferWindowClose', deferWindowClose);
  deferWindowClose();
})(window.__ZORV_EVENT__);
