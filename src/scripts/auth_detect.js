// Sign-in detection: tells sign-in addresses and sign-in popups apart from
// other links, so that sign-in flows stay in the application while other
// external links go to the system browser. Runs at document start in every
// frame, right after the link policy, whose getRootDomain it uses.
//
// Like the link policy, the three functions are properties of `window` that
// page code may replace; nothing runs at injection beyond defining them.
(function () {
  'use strict';

  // The engine's URL parser, taken before any page script may replace it.
  var NativeURL = window.URL;

  // Taken once, so that a page global of the same name cannot change the
  // answers of this script.
  var rootDomainOf = typeof window.getRootDomain === 'function' ? window.getRootDomain : null;

  // Query keys of OAuth, OpenID Connect, SAML, WS-Federation and OpenID 2
  // requests, compared with the lower-cased key.
  var AUTH_QUERY_KEYS = [
    'client_id', 'redirect_uri', 'response_type', 'code_challenge',
    'samlrequest', 'samlresponse', 'relaystate',
    'wtrealm', 'wreply', 'logintorp',
    'openid.mode', 'openid.return_to'
  ];

  // Window names that sign-in libraries give their popups (case matters).
  var AUTH_WINDOW_NAMES = [
    'AppleAuthentication', 'oauth2', 'oauth', 'google-auth', 'auth-popup', 'signin', 'login'
  ];

  // Identity providers' own sign-in endpoints, by host and path.
  var GOOGLE_ACCOUNTS_HOST = /^accounts\.google\.(?:com|[a-z]{2}|com\.[a-z]{2}|co\.[a-z]{2})$/;
  var MICROSOFT_LOGIN_HOST = 'login.microsoftonline.com';
  var APPLE_ACCOUNT_HOST = 'appleid.apple.com';
  var APPLE_AUTH_PATH = /^\/auth(?:\/|$)/;
  var FACEBOOK_HOST = /^(?:www\.)?facebook\.com$/;
  var FACEBOOK_OAUTH_PATH = /^\/(?:[^/]+\/)?dialog\/oauth(?:\/|$)/;
  // A tenant of an enterprise identity vendor: one label in front of the
  // vendor's domain, not the vendor's own www site.
  var VENDOR_TENANT_HOST = /^(?!www\.)[a-z0-9-]+\.(?:okta\.com|auth0\.com)$/;

  // Paths that start or finish a sign-in, matched in the lower-cased path.
  var SIGN_IN_PATHS = [
    /\/(?:oauth2?|auth|authorize|signin|login|servicelogin)(?:\/|$)/,
    /\/saml2?\/(sso|acs|login|metadata|consume|redirect|callback|continue)/,
    /\/sso\/(saml|oidc|oauth|login|authorize|redirect|callback|acs|start|continue|metadata)/,
    /\/adfs\/ls\b/
  ];

  function isProviderEndpoint(host, path) {
    return GOOGLE_ACCOUNTS_HOST.test(host) ||
      host === MICROSOFT_LOGIN_HOST ||
      (host === APPLE_ACCOUNT_HOST && APPLE_AUTH_PATH.test(path)) ||
      (FACEBOOK_HOST.test(host) && FACEBOOK_OAUTH_PATH.test(path)) ||
      VENDOR_TENANT_HOST.test(host);
  }

  function isSignInPath(path) {
    return SIGN_IN_PATHS.some(function (pattern) {
      return pattern.test(path);
    });
  }

  function rootDomain(hostname) {
    return rootDomainOf ? rootDomainOf(hostname) : String(hostname).toLowerCase();
  }

  // Root domain of an absolute address, or null when it does not parse or
  // has no host.
  function rootDomainOfAddress(text) {
    if (text === undefined || text === null || text === '') {
      return null;
    }
    try {
      var root = rootDomain(new NativeURL(text).hostname);
      return root === '' ? null : root;
    } catch (e) {
      return null;
    }
  }

  // An absolute http or https address written in a query value, as it is or
  // decoded once more; null when there is none.
  function webAddressIn(value) {
    var candidates = [value];
    try {
      candidates.push(decodeURIComponent(value));
    } catch (e) {
      // The value stays as it is.
    }
    for (var i = 0; i < candidates.length; i++) {
      try {
        var parsed = new NativeURL(candidates[i]);
        if (parsed.protocol === 'http:' || parsed.protocol === 'https:') {
          return parsed;
        }
      } catch (e) {
        // Not an absolute address.
      }
    }
    return null;
  }

  // A sign-in path counts only when the sign-in is for this site: the address
  // is on the site itself, or its query carries a sign-in key or a return
  // address on the site.
  function signsInToThisSite(address, baseUrl) {
    var site = [];
    [baseUrl, (window.zorvConfig || {}).url].forEach(function (text) {
      var root = rootDomainOfAddress(text);
      if (root !== null) {
        site.push(root);
      }
    });
    if (site.indexOf(rootDomain(address.hostname)) !== -1) {
      return true;
    }
    var entries = Array.from(address.searchParams.entries());
    for (var i = 0; i < entries.length; i++) {
      if (AUTH_QUERY_KEYS.indexOf(entries[i][0].toLowerCase()) !== -1) {
        return true;
      }
      var named = webAddressIn(entries[i][1]);
      if (named && site.indexOf(rootDomain(named.hostname)) !== -1) {
        return true;
      }
    }
    return false;
  }

  // True when the address is a sign-in: an identity provider's endpoint, or a
  // sign-in path that signs in to this site. Only web addresses can be
  // sign-ins; a javascript:, data: or file: address never is.
  function matchesAuthUrl(url, baseUrl) {
    if (baseUrl === undefined || baseUrl === null) {
      baseUrl = window.location.href;
    }
    var address;
    try {
      address = new NativeURL(url, baseUrl);
    } catch (e) {
      return false;
    }
    if (address.protocol !== 'http:' && address.protocol !== 'https:') {
      return false;
    }
    var host = address.hostname.toLowerCase();
    var path = address.pathname.toLowerCase();
    var found;
    try {
      found = isProviderEndpoint(host, path) ||
        (isSignInPath(path) && signsInToThisSite(address, baseUrl));
    } catch (e) {
      return false;
    }
    if (found) {
      console.log('[Zorv] OAuth URL detected:', url);
    }
    return found;
  }

  function isAuthLink(url) {
    return matchesAuthUrl(url);
  }

  function isAuthPopup(url, name) {
    if (typeof name === 'string' && AUTH_WINDOW_NAMES.indexOf(name) !== -1) {
      return true;
    }
    return matchesAuthUrl(url);
  }

  var globals = {
    matchesAuthUrl: matchesAuthUrl,
    isAuthLink: isAuthLink,
    isAuthPopup: isAuthPopup
  };
  Object.keys(globals).forEach(function (name) {
    if (typeof window[name] !== 'function') {
      window[name] = globals[name];
    }
  });
})();
