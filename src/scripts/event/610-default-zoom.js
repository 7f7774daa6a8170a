(function (ns) {
  'use strict';

  var expose = ns.expose;
  var ZOOM_STORAGE_KEY = ns.ZOOM_STORAGE_KEY;
  var ZOOM_RESET = ns.ZOOM_RESET;
  var setZoom = ns.setZoom;
  var pageConfig = ns.pageConfig;

  // The stored zoom wins; else a configured zoom other than 100. Otherwise
  // nothing is sent and the web view keeps the zoom it has.
  function setDefaultZoom() {
    var stored = window.localStorage.getItem(ZOOM_STORAGE_KEY);
    if (stored) {
      setZoom(stored);
      return;
    }
    var configured = pageConfig().zoom;
    if (configured && configured !== ZOOM_RESET) setZoom(configured + '%');
  }

  expose('setDefaultZoom', setDefaultZoom);

  ns.setDefaultZoom = setDefaultZoom;
})(window.__ZORV_EVENT__);
