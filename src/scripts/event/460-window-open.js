(function (ns) {
  'use strict';
  // Taken before any script of the page runs, as every built-in called later.
  var apply = Reflect.apply;

  // Step 7, window.open. Blank popups keep a window of their own, sign-ins
  // stay in the app, external addresses go to the browser, and the app's
  // own addresses open in this web view unless new_window asks for windows.
  ns.readySteps.push(function windowOpen(ready) {
    var NativeURL = ns.NativeURL;
    var normalizePopupUrl = ns.normalizePopupUrl;
    var shouldBypassZorvLinkHandling = ns.shouldBypassZorvLinkHandling;
    var opensSignInPopups = ns.opensSignInPopups;
    var requestsPopupWindow = ns.requestsPopupWindow;
    var isAuthPopup = ns.isAuthPopup;
    var openAuthNavigation = ns.openAuthNavigation;
    var navigateInCurrentWindow = ns.navigateInCurrentWindow;
    var zorvConfig = ready.zorvConfig;
    var forceInternalNavigation = ready.forceInternalNavigation;
    var matchesInternalUrl = ready.matchesInternalUrl;
    var newWindowEnabled = ready.newWindowEnabled;
    var handleExternalLink = ready.handleExternalLink;
    var isInternalUrl = ready.isInternalUrl;

    var originalWindowOpen = window.open;

    function pageBaseAddress() {
      return window.location.origin + window.location.pathname;
    }

    function resolveAgainstPage(url) {
      try {
        return new NativeURL(url, pageBaseAddress()).href;
      } catch (e) {
        return null;
      }
    }

    // The app's own site, for a sized popup: in the top window the page's
    // address decides, in a frame the configured address.
    function isOwnSiteAddress(url) {
      if (window.top === window) {
        return isInternalUrl(url);
      }
      return matchesInternalUrl(url, zorvConfig.url || window.location.href);
    }

    function engineOpen(url, name, specs) {
      return apply(originalWindowOpen, window, [url, name, specs]);
    }

    window.open = function open(url, name, specs) {
      url = normalizePopupUrl(url);
      var normalized = String(url).trim();

      // A two-stage popup (opened blank, sent somewhere later) needs a window
      // of its own: given this page's window, the page's later assignment of
      // the popup's location would take the app away.
      if (/^about:blank(?:[?#]|$)/i.test(normalized)) {
        return engineOpen(url, name, specs);
      }
      if (normalized.charAt(0) === '#') {
        return navigateInCurrentWindow(new NativeURL(normalized, window.location.href).href);
      }
      if (shouldBypassZorvLinkHandling(url)) {
        return engineOpen(url, name, specs);
      }

      // Sized popups open straight at their address, so that they keep their
      // opener on sites with a cross-origin opener policy. Never on Linux.
      if (opensSignInPopups() && requestsPopupWindow(name, specs)) {
        var popupAddress = '';
        try {
          popupAddress = new NativeURL(normalized, window.location.href).href;
        } catch (e) {
          popupAddress = '';
        }
        if (/^https?:/.test(popupAddress) &&
            (isAuthPopup(popupAddress, name) || (!newWindowEnabled() && isOwnSiteAddress(popupAddress)))) {
          var popup = engineOpen(popupAddress, name, specs);
          if (popup) {
            return popup;
          }
        }
      }

      if (isAuthPopup(url, name)) {
        var signIn = resolveAgainstPage(url);
        return openAuthNavigation(originalWindowOpen, signIn === null ? url : signIn, name, specs);
      }

      var resolved = resolveAgainstPage(url);
      if (resolved === null) {
        return engineOpen(url, name, specs);
      }
      if (!isInternalUrl(resolved)) {
        if (forceInternalNavigation) {
          return engineOpen(resolved, name, specs);
        }
        handleExternalLink(resolved);
        return null;
      }
      if (!newWindowEnabled()) {
        // An engine window would be sent to the browser and strand sign-in
        // callbacks.
        return navigateInCurrentWindow(resolved);
      }
      return engineOpen(resolved, name, specs);
    };

    ready.originalWindowOpen = originalWindowOpen;
  });
})(window.__ZORV_EVENT__);
