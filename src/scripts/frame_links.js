// Subframe link bridge. Subframes get neither the native handle nor the main
// page script, so a frame cannot open an address in the system browser by
// itself. In every subframe this script catches the links and window.open
// calls that lead to an external site and posts them to the top document,
// whose main page script opens them:
//
//   window.top.postMessage({type: 'zorv:frame-external-link', url}, '*')
//
// Only absolute http:, https:, mailto: and tel: addresses that are neither on
// the wrapped site nor sign-ins are ever posted; everything else keeps the
// frame's normal behaviour. The top document treats the message as untrusted
// (any frame can post anything) and checks it again.
//
// Does nothing in the top frame.
(function () {
  'use strict';
  // Taken before any script of the page runs, as every built-in called later.
  var apply = Reflect.apply;

  if (window.top === window) {
    return;
  }

  // The engine's URL parser, taken before any page script may replace it.
  var NativeURL = window.URL;
  var MESSAGE_TYPE = 'zorv:frame-external-link';
  var FORWARDED_SCHEMES = ['http:', 'https:', 'mailto:', 'tel:'];
  var NEW_TAB_TARGETS = ['_blank', '_new', '_self'];

  // The policy helpers of this frame, taken now so that page globals of the
  // same names cannot change what is posted. Without them there is no bridge.
  var normalizePopupUrl = window.normalizePopupUrl;
  var requestsPopupWindow = window.requestsPopupWindow;
  var opensSignInPopups = window.opensSignInPopups;
  var createInternalUrlMatcher = window.createInternalUrlMatcher;
  var handleProtocolLinkClick = window.handleProtocolLinkClick;
  var isAuthPopup = window.isAuthPopup;
  if ([normalizePopupUrl, requestsPopupWindow, opensSignInPopups, createInternalUrlMatcher,
    handleProtocolLinkClick, isAuthPopup].some(function (f) { return typeof f !== 'function'; })) {
    return;
  }

  var config = window.zorvConfig || {};
  var siteUrl = config.url;
  var forceInternal = config.force_internal_navigation === true;
  var newWindow = config.new_window === true;
  var isInternal = createInternalUrlMatcher(config.internal_url_regex);
  var builtinOpen = window.open;
  var topWindow = window.top;

  // Platform answer, worked out on first use rather than at injection.
  var signInPopups = null;
  function platformOpensSignInPopups() {
    if (signInPopups === null) {
      signInPopups = opensSignInPopups() === true;
    }
    return signInPopups;
  }

  function resolve(raw) {
    try {
      return new NativeURL(raw, document.baseURI);
    } catch (e) {
      return null;
    }
  }

  // The absolute address to hand to the top document, or null when the
  // address is not a known external destination.
  function externalDestination(raw, name) {
    if (forceInternal || typeof raw !== 'string') {
      return null;
    }
    var trimmed = raw.trim();
    if (trimmed === '' || trimmed.charAt(0) === '#') {
      return null;
    }
    var address = resolve(raw);
    if (!address || FORWARDED_SCHEMES.indexOf(address.protocol) === -1) {
      return null;
    }
    if (isAuthPopup(address.href, name)) {
      return null;
    }
    if (isInternal(address.href, siteUrl)) {
      return null;
    }
    return address.href;
  }

  // Where a sized sign-in popup of this frame opens straight away, or null.
  // Never on Linux, where sign-in popups are not opened.
  function signInPopupAddress(url, name, specs) {
    if (!platformOpensSignInPopups() || !requestsPopupWindow(name, specs)) {
      return null;
    }
    if (typeof url !== 'string') {
      return null;
    }
    var address = resolve(url.trim());
    if (!address || (address.protocol !== 'http:' && address.protocol !== 'https:')) {
      return null;
    }
    if (isAuthPopup(address.href, name) || (!newWindow && isInternal(address.href, siteUrl))) {
      return address.href;
    }
    return null;
  }

  // Posts an address to the top document; anything but an absolute address of
  // a forwarded scheme is dropped here, whatever the caller passed.
  function post(href) {
    var address;
    try {
      address = new NativeURL(href);
    } catch (e) {
      return;
    }
    if (FORWARDED_SCHEMES.indexOf(address.protocol) === -1 || !topWindow) {
      return;
    }
    topWindow.postMessage({ type: MESSAGE_TYPE, url: address.href }, '*');
  }

  window.open = function open(url, name, specs) {
    url = normalizePopupUrl(url);
    var popup = signInPopupAddress(url, name, specs);
    if (popup) {
      var opened = apply(builtinOpen, window, [popup, name, specs]);
      if (opened) {
        return opened;
      }
    }
    var target = name === undefined || name === null ? '' : String(name);
    if (target !== '' && target.toLowerCase() !== '_blank' &&
        !(platformOpensSignInPopups() && requestsPopupWindow(name, specs))) {
      // A named target may navigate a frame of the page; the caller needs the
      // window object that the built-in open returns.
      return apply(builtinOpen, window, [url, name, specs]);
    }
    var destination = externalDestination(url, target);
    if (!destination) {
      return apply(builtinOpen, window, [url, name, specs]);
    }
    post(destination);
    return null;
  };

  // mailto: and tel: links, after the page's own handlers had their chance.
  window.addEventListener('click', function (event) {
    handleProtocolLinkClick(event, post);
  });

  // Other external links, before the page's handlers see the click.
  document.addEventListener('click', function (event) {
    var node = event.target;
    var link = node && typeof node.closest === 'function' ? node.closest('a[href]') : null;
    if (!link || link.hasAttribute('download')) {
      return;
    }
    var target = link.getAttribute('target') || '';
    if (target !== '' && NEW_TAB_TARGETS.indexOf(target) === -1) {
      return;
    }
    var destination = externalDestination(link.getAttribute('href'), '');
    if (!destination || /^(?:mailto|tel):/i.test(destination)) {
      return;
    }
    event.preventDefault();
    event.stopImmediatePropagation();
    post(destination);
  }, true);
})();
