
  // The DOMContentLoaded section. Its functions are private to it; a step
  // that fails stops the steps after it.
  document.addEventListener('DOMContentLoaded', function () {
    // Step 1, the shared values. Without the native handle this fails and
    // nothing of the section is installed.
    var nativeHandle = window.__ZORV_NATIVE__;
    var appWindow = nativeHandle.window.getCurrentWindow();
    var invoke = nativeHandle.core.invoke;
    var zorvConfig = window.zorvConfig || {};
    var forceInternalNavigation = zorvConfig.force_internal_navigation === true;
    var matchesInternalUrl = window.createInternalUrlMatcher(zorvConfig.internal_url_regex);
