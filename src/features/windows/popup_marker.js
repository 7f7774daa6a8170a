// Marks the configuration of a popup window (a label that begins with the
// popup prefix, filled in by the build of the window) with page_popup, the
// keys kept in sorted order, before any other script of the window reads it.
(function () {
  'use strict';
  var bridge = window.__ZORV_IPC__;
  var current = bridge && bridge.metadata && bridge.metadata.currentWindow;
  var label = current ? current.label : undefined;
  var config = window.zorvConfig;
  if (typeof label !== 'string' || label.indexOf('{{popup_label_prefix}}') !== 0 ||
      !config || typeof config !== 'object' || config.page_popup === true) {
    return;
  }
  var marked = {};
  Object.keys(config).concat(['page_popup']).sort().forEach(function (key) {
    marked[key] = key === 'page_popup' ? true : config[key];
  });
  window.zorvConfig = marked;
})();
