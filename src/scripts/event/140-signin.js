(function (ns) {
  'use strict';
  // Taken before any script of the page runs, as every built-in called later.
  var apply = Reflect.apply;

  var expose = ns.expose;
  var getDesktopPlatform = ns.getDesktopPlatform;
  var NativeURL = ns.NativeURL;

  // Sign-in navigation. Sign-in flows stay in the application: on Linux
  // (and macOS) they continue in the current web view, since the shell tears
  // a popup's web view down as soon as the popup closes itself.
  var APPLE_ACCOUNT_HOST = 'appleid.apple.com';

  // The link-policy and sign-in functions, taken at injection, before any
  // script of the page runs: a page that declares functions of the same
  // names does not change where links go.
  var normalizePopupUrl = window.normalizePopupUrl;
  var requestsPopupWindow = window.requestsPopupWindow;
  var opensSignInPopups = window.opensSignInPopups;
  var handleProtocolLinkClick = window.handleProtocolLinkClick;
  var isAuthLink = window.isAuthLink;
  var isAuthPopup = window.isAuthPopup;

  // The trimmed text of an href value; the empty text for anything else.
  function normalizeAnchorHref(raw) {
    return typeof raw === 'string' ? raw.trim() : '';
  }

  // javascript: and fragment links belong to the page: the link handling
  // leaves them alone.
  function shouldBypassZorvLinkHandling(rawHref) {
    var href = normalizeAnchorHref(rawHref).toLowerCase();
    return href !== '' && (href.startsWith('javascript:') || href.startsWith('#'));
  }

  function shouldNavigateAuthInCurrentWindow() {
    return /mac|linux/i.test(getDesktopPlatform());
  }

  function canNavigateAuthUrl(url) {
    var text = String(url === undefined || url === null ? '' : url).trim().toLowerCase();
    return text !== '' && text !== 'about:blank';
  }

  function isAppleAuthPopup(url, name) {
    if (name === 'AppleAuthentication') {
      return true;
    }
    try {
      return new NativeURL(url, window.location.href).hostname.toLowerCase() === APPLE_ACCOUNT_HOST;
    } catch (e) {
      return false;
    }
  }

  function navigateInCurrentWindow(url) {
    window.location.href = url;
    return window;
  }

  // Where a sign-in that asks for a window goes. Apple's sign-in needs a real
  // popup and gets one when the engine gives it; every other sign-in
  // continues in this web view on Linux and macOS.
  function openAuthNavigation(originalWindowOpen, url, name, specs) {
    var opened;
    if (isAppleAuthPopup(url, name)) {
      opened = apply(originalWindowOpen, window, [url, name, specs]);
      if (opened) {
        return opened;
      }
    }
    if (shouldNavigateAuthInCurrentWindow() && canNavigateAuthUrl(url)) {
      return navigateInCurrentWindow(url);
    }
    opened = apply(originalWindowOpen, window, [url, name, specs]);
    return opened || navigateInCurrentWindow(url);
  }

  expose('normalizeAnchorHref', normalizeAnchorHref);
  expose('shouldBypassZorvLinkHandling', shouldBypassZorvLinkHandling);
  expose('shouldNavigateAuthInCurrentWindow', shouldNavigateAuthInCurrentWindow);
  expose('canNavigateAuthUrl', canNavigateAuthUrl);
  expose('isAppleAuthPopup', isAppleAuthPopup);
  expose('navigateInCurrentWindow', navigateInCurrentWindow);
  expose('openAuthNavigation', openAuthNavigation);

  ns.normalizePopupUrl = normalizePopupUrl;
  ns.requestsPopupWindow = requestsPopupWindow;
  ns.opensSignInPopups = opensSignInPopups;
  ns.handleProtocolLinkClick = handleProtocolLinkClick;
  ns.isAuthLink = isAuthLink;
  ns.isAuthPopup = isAuthPopup;
  ns.shouldBypassZorvLinkHandling = shouldBypassZorvLinkHandling;
  ns.navigateInCurrentWindow = navigateInCurrentWindow;
  ns.openAuthNavigation = openAuthNavigation;
})(window.__ZORV_EVENT__);
