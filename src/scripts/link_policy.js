// Link and popup policy: pure helpers that the main page script and the
// subframe bridge call to decide where a link or a popup goes. Runs at
// document start in every frame, before the sign-in detection script.
//
// The helpers are globals of the frame (properties of `window`, so that page
// code may replace them, and so that a page declaring a name of its own with
// let/const/class does not fail on ours). Inside this file they call each
// other directly, so that a page replacing one does not change the others.
// Nothing here reads layout or does work at injection beyond defining them.
(function () {
  'use strict';

  // The engine's URL parser, taken before any page script may replace it.
  var NativeURL = window.URL;

  // Two-label public suffixes under which the registrable domain has three
  // labels, and the page-hosting domains where every site is its own
  // sub-domain.
  var MULTI_PART_PUBLIC_SUFFIXES = [
    'co.uk', 'org.uk', 'ac.uk', 'gov.uk',
    'com.au', 'net.au', 'org.au',
    'co.jp', 'ne.jp', 'or.jp',
    'co.kr', 'co.in', 'com.br', 'com.cn', 'com.tw', 'com.hk', 'com.sg',
    'github.io', 'gitlab.io', 'pages.dev'
  ];

  var LEAVING_TARGETS = ['_self', '_top', '_parent'];
  var OFF_VALUES = ['0', 'no', 'false'];
  var SIZE_FEATURES = ['width', 'height', 'innerwidth', 'innerheight'];

  function isOneOf(list, value) {
    return list.indexOf(value) !== -1;
  }

  // The window shell refuses an empty popup address before the new-window
  // handler sees it, so callers turn it into about:blank first.
  function normalizePopupUrl(url) {
    if (url === undefined) {
      return 'about:blank';
    }
    if (typeof url === 'string' && url.trim() === '') {
      return 'about:blank';
    }
    return url;
  }

  // Window features of window.open as a map from lower-cased key to
  // lower-cased value; a later key replaces an earlier one.
  function parseWindowFeatures(specs) {
    var features = new Map();
    specs.replace(/\s*=\s*/g, '=').split(/[\s,]+/).forEach(function (piece) {
      if (piece === '') {
        return;
      }
      var parts = piece.split('=');
      var key = parts[0].toLowerCase();
      var value = parts.length > 1 ? parts[1].toLowerCase() : '';
      features.set(key, value);
    });
    return features;
  }

  // True when a window.open call asks for a real, sized popup that keeps its
  // opener: such a flow (typically a sign-in) hands its result back through
  // window.opener and closes itself.
  function requestsPopupWindow(name, specs) {
    if (typeof specs !== 'string') {
      return false;
    }
    var target = String(name === undefined || name === null ? '' : name).toLowerCase();
    if (isOneOf(LEAVING_TARGETS, target)) {
      return false;
    }
    var features = parseWindowFeatures(specs);
    var isOn = function (key) {
      return features.has(key) && !isOneOf(OFF_VALUES, features.get(key));
    };
    if (isOn('noopener') || isOn('noreferrer')) {
      return false;
    }
    if (features.has('popup')) {
      return isOn('popup');
    }
    return SIZE_FEATURES.some(function (key) {
      return features.has(key) && parseInt(features.get(key), 10) > 0;
    });
  }

  // False on Linux: the shell's web-view layer tears a popup's web view down
  // as soon as the popup closes itself, so sign-ins stay in the current view.
  function opensSignInPopups() {
    var platform = '';
    try {
      var nav = typeof navigator !== 'undefined' ? navigator : null;
      if (nav) {
        platform = (nav.userAgentData && nav.userAgentData.platform) ||
          nav.platform || nav.userAgent || '';
      }
    } catch (e) {
      platform = '';
    }
    return !/linux/i.test(String(platform));
  }

  // The registrable part of a host name, by the simple rule of the last two
  // labels, or three under a known two-label suffix. IP addresses are not
  // special.
  function getRootDomain(hostname) {
    var host = String(hostname === undefined || hostname === null ? '' : hostname).toLowerCase();
    if (host === '') {
      return '';
    }
    var labels = host.split('.').filter(function (label) {
      return label !== '';
    });
    if (labels.length <= 1) {
      return host;
    }
    var lastTwo = labels.slice(-2).join('.');
    if (labels.length >= 3 && isOneOf(MULTI_PART_PUBLIC_SUFFIXES, lastTwo)) {
      return labels.slice(-3).join('.');
    }
    return lastTwo;
  }

  // Makes the test "does this address belong to the wrapped site?". With a
  // configured pattern the address text is matched against it; without one
  // (or with one that does not compile) the address and the base address
  // must share their host or their root domain.
  function createInternalUrlMatcher(pattern) {
    var expression = null;
    if (typeof pattern === 'string' && pattern !== '') {
      try {
        expression = new RegExp(pattern);
      } catch (error) {
        console.error('[Zorv] Invalid internal_url_regex pattern:', error);
      }
    }
    return function (url, baseUrl) {
      if (expression) {
        return expression.test(String(url));
      }
      var address;
      var base;
      try {
        address = new NativeURL(url);
        base = new NativeURL(baseUrl);
      } catch (e) {
        return false;
      }
      return address.hostname === base.hostname ||
        getRootDomain(address.hostname) === getRootDomain(base.hostname);
    };
  }

  // Nearest `a` element with an href attribute from the node upwards.
  function closestLink(node) {
    if (!node || typeof node.closest !== 'function') {
      return null;
    }
    return node.closest('a[href]');
  }

  // The link's absolute address (SVG links have no string href property).
  function linkAddress(link) {
    if (typeof link.href === 'string') {
      return link.href;
    }
    try {
      return new NativeURL(link.getAttribute('href'), document.baseURI).href;
    } catch (e) {
      return '';
    }
  }

  // A click on a mailto: or tel: link that the page left alone and that does
  // not belong to the wrapped site goes to openExternal. Registered on window
  // in the bubbling phase, so the page's own handlers may cancel it first.
  function handleProtocolLinkClick(event, openExternal) {
    if (!event || event.defaultPrevented) {
      return;
    }
    var link = closestLink(event.target);
    if (!link || link.hasAttribute('download')) {
      return;
    }
    var target = link.getAttribute('target') || '';
    if (target !== '' && target !== '_blank' && target !== '_new' && target !== '_self') {
      return;
    }
    var address = linkAddress(link);
    if (typeof address !== 'string' || !/^(?:mailto|tel):/i.test(address)) {
      return;
    }
    var config = window.zorvConfig || {};
    if (config.force_internal_navigation) {
      return;
    }
    var isInternal = createInternalUrlMatcher(config.internal_url_regex);
    if (isInternal(address, config.url || window.location.href)) {
      return;
    }
    var normalized;
    try {
      normalized = new NativeURL(address).href;
    } catch (e) {
      return;
    }
    event.preventDefault();
    openExternal(normalized);
  }

  var globals = {
    normalizePopupUrl: normalizePopupUrl,
    requestsPopupWindow: requestsPopupWindow,
    opensSignInPopups: opensSignInPopups,
    getRootDomain: getRootDomain,
    createInternalUrlMatcher: createInternalUrlMatcher,
    handleProtocolLinkClick: handleProtocolLinkClick
  };
  Object.keys(globals).forEach(function (name) {
    if (typeof window[name] !== 'function') {
      window[name] = globals[name];
    }
  });
})();
