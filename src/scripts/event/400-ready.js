// The DOMContentLoaded section. Its functions are private to it; a step
// that fails stops the steps after it.
//
// Each of the files 410-495 adds one step (ns.readySteps, in file-name
// order). At DOMContentLoaded the steps run in that order with the
// section's object `ready`: step 1 below puts the shared values there, and
// a step puts there what a later step, or a listener it installed, calls.
// The object of the document's section is also `ns.ready`.
(function (ns) {
  'use strict';

  var steps = [];
  ns.readySteps = steps;

  document.addEventListener('DOMContentLoaded', function () {
    // Step 1, the shared values. Without the native handle this fails and
    // nothing of the section is installed.
    var nativeHandle = window.__ZORV_NATIVE__;
    var appWindow = nativeHandle.window.getCurrentWindow();
    var invoke = nativeHandle.core.invoke;
    var zorvConfig = window.zorvConfig || {};
    var ready = Object.create(null);
    ready.appWindow = appWindow;
    ready.invoke = invoke;
    ready.zorvConfig = zorvConfig;
    ready.forceInternalNavigation = zorvConfig.force_internal_navigation === true;
    ready.matchesInternalUrl = window.createInternalUrlMatcher(zorvConfig.internal_url_regex);
    ns.ready = ready;
    for (var i = 0; i < steps.length; i++) {
      steps[i](ready);
    }
  });
})(window.__ZORV_EVENT__);
