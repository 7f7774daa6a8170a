(function (ns) {
  'use strict';

  // Step 9, the zoom this origin last had, or the configured one. Whatever
  // the shortcuts setting says; a storage the page may not use is logged
  // and the steps go on.
  ns.readySteps.push(function zoom() {
    var setDefaultZoom = ns.setDefaultZoom;

    try {
      setDefaultZoom();
    } catch (e) {
      console.log('[Zorv] Failed to restore zoom:', e);
    }
  });
})(window.__ZORV_EVENT__);
