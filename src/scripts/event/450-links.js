(function (ns) {
  'use strict';
  // Taken before any script of the page runs, as every built-in called later.
  var apply = Reflect.apply;
  var defineProperty = Object.defineProperty;
  var ProxyOf = Proxy;
  function builtin(type, name) {
    return typeof type === 'function' && type.prototype ? type.prototype[name] : undefined;
  }
  var composedPathOf = builtin(window.Event, 'composedPath');
  var matchesOf = builtin(window.Element, 'matches');
  var addListener = builtin(window.Node, 'addEventListener');

  // The click listener of shadow roots, once the routing is ready (step 6).
  var shadowRootClick = null;

  // Shadow roots made by attachShadow get a capture listener for clicks of
  // their own, from the start: a closed root shows the document's listener
  // only its host, never the link inside. (Roots of the page's markup,
  // `<template shadowrootmode>`, are made without attachShadow: see
  // routeUnseenNewTabLink.) A proxy keeps the method's name, length and
  // native text.
  var attachShadow = builtin(window.Element, 'attachShadow');
  if (typeof attachShadow === 'function' && typeof addListener === 'function') {
    var onShadowRootClick = function (event) {
      if (shadowRootClick) {
        shadowRootClick(event);
      }
    };
    defineProperty(Element.prototype, 'attachShadow', {
      value: new ProxyOf(attachShadow, {
        apply: function (engine, self, args) {
          var root = apply(engine, self, args);
          apply(addListener, root, ['click', onShadowRootClick, true]);
          return root;
        },
      }),
      writable: true,
      enumerable: true,
      configurable: true,
    });
  }

  // The link a click activates, as far as a listener sees it: the first link
  // of the event's path, which reaches into open shadow roots (the event's
  // target is only their host); a closed root that the listener is not in
  // shows its host alone.
  function anchorOf(event, target) {
    var path = null;
    try {
      path = apply(composedPathOf, event, []);
    } catch (e) {
      path = null;
    }
    if (!path || path.length === 0 || typeof matchesOf !== 'function') {
      return target.closest('a');
    }
    for (var i = 0; i < path.length; i++) {
      var node = path[i];
      if (node && node.nodeType === 1 && apply(matchesOf, node, ['a'])) {
        return node;
      }
    }
    return null;
  }

  var unseenNewTabLinkRouter = null;

  // A new-tab link of this page that no listener of the routing could see (in
  // a closed shadow root of the page's markup) made the engine ask for a
  // window, which the application refused (new_window is off): it goes
  // where the routing sends the same link when it sees it. The application
  // calls this with the address and the browsing context the link named.
  ns.expose('routeUnseenNewTabLink', function routeUnseenNewTabLink(url, target) {
    if (unseenNewTabLinkRouter) {
      unseenNewTabLinkRouter(url, target);
    }
  });

  // Step 6, link routing. Decides where each click on a link of this page
  // leads: the same web view, an in-app window, or the desktop's default
  // handler through the shell's open command. The shell service's own
  // script opens every "_blank" web link from a listener on the body;
  // routing stops such a click before it gets there, or points the link
  // at "_self" for the duration of the click.
  ns.readySteps.push(function links(ready) {
    var NativeURL = ns.NativeURL;
    var FRAME_LINK_MESSAGE = ns.FRAME_LINK_MESSAGE;
    var isMacDesktop = ns.isMacDesktop;
    var isPreviewableMedia = ns.isPreviewableMedia;
    var getFilenameFromUrl = ns.getFilenameFromUrl;
    var shouldBypassZorvLinkHandling = ns.shouldBypassZorvLinkHandling;
    var isAuthLink = ns.isAuthLink;
    var handleProtocolLinkClick = ns.handleProtocolLinkClick;
    var navigateInCurrentWindow = ns.navigateInCurrentWindow;
    var openAuthNavigation = ns.openAuthNavigation;
    var invoke = ready.invoke;
    var zorvConfig = ready.zorvConfig;
    var forceInternalNavigation = ready.forceInternalNavigation;
    var matchesInternalUrl = ready.matchesInternalUrl;
    var nativeDownloadAnchors = ready.nativeDownloadAnchors;
    var isSpecialDownload = ready.isSpecialDownload;
    var isDownloadRequired = ready.isDownloadRequired;
    var downloadFile = ready.downloadFile;

    var SIGN_IN_WINDOW_FEATURES = 'width=1200,height=800,scrollbars=yes,resizable=yes';
    // The new-tab link of the click in progress: {event, anchor, url}.
    var pendingBlankLink = null;

    function newWindowEnabled() {
      return Boolean(zorvConfig.new_window);
    }

    function stopClick(event) {
      event.preventDefault();
      event.stopImmediatePropagation();
    }

    function handleExternalLink(url) {
      if (isSpecialDownload(url)) {
        console.warn('Cannot open special URL with shell:', url);
        return;
      }
      if (window.top !== window) {
        window.top.postMessage({ type: FRAME_LINK_MESSAGE, url: url }, '*');
        return;
      }
      Promise.resolve()
        .then(function () {
          return invoke('plugin:shell|open', { path: url });
        })
        .then(null, function (error) {
          console.error('Failed to open URL with shell:', url, error);
        });
    }

    function isInternalUrl(url) {
      return matchesInternalUrl(url, window.location.href);
    }

    // The gesture that opens a link in the browser, as a browser opens it in
    // a new tab.
    function opensInBrowser(event) {
      return isMacDesktop() ? Boolean(event.metaKey) : Boolean(event.ctrlKey);
    }

    // Opens a web link in the browser, the app's own site included; a
    // download link keeps downloading. False when it changed nothing.
    function openLinkInBrowser(event, anchor) {
      if (!anchor || !anchor.href || anchor.download) {
        return false;
      }
      if (shouldBypassZorvLinkHandling(anchor.getAttribute('href') || '')) {
        return false;
      }
      var address;
      try {
        address = new NativeURL(anchor.href);
      } catch (e) {
        return false;
      }
      if (address.protocol !== 'http:' && address.protocol !== 'https:') {
        return false;
      }
      stopClick(event);
      handleExternalLink(address.href);
      return true;
    }

    function restoreTargetSoon(anchor, target) {
      setTimeout(function () {
        anchor.target = target;
      }, 0);
    }

    // A "_blank" link without an address: pages often give it one while the
    // click runs and then handle the click themselves. It points at "_self"
    // for this click; openUnhandledBlankLink routes it when nobody did.
    function holdAddresslessNewTabLink(event, anchor) {
      var target = anchor.target;
      anchor.target = '_self';
      pendingBlankLink = { event: event, anchor: anchor, url: null };
      restoreTargetSoon(anchor, target);
    }

    // A new-tab link to the app's own site stays in the app. The page may
    // still route the click itself; otherwise the engine follows it here, or
    // with new_window openUnhandledBlankLink opens an in-app window.
    function keepInternalNewTabLinkInApp(event, anchor, url) {
      var target = anchor.target;
      anchor.target = '_self';
      if (newWindowEnabled()) {
        pendingBlankLink = { event: event, anchor: anchor, url: url };
        restoreTargetSoon(anchor, target);
      }
    }

    function routeLateNewTabLink(event, anchor) {
      var address;
      try {
        address = new NativeURL(anchor.href);
      } catch (e) {
        return;
      }
      if (address.protocol !== 'http:' && address.protocol !== 'https:') {
        return;
      }
      var url = address.href;
      if (forceInternalNavigation || isAuthLink(url)) {
        event.preventDefault();
        navigateInCurrentWindow(url);
      } else if (isInternalUrl(url)) {
        if (newWindowEnabled()) {
          event.preventDefault();
          apply(ready.originalWindowOpen, window, [url, '_blank']);
        }
      } else {
        event.preventDefault();
        handleExternalLink(url);
      }
    }

    // The last listener of a click: a held new-tab link that nobody handled.
    function openUnhandledBlankLink(event) {
      var pending = pendingBlankLink;
      pendingBlankLink = null;
      if (!pending || pending.event !== event || event.defaultPrevented) {
        return;
      }
      if (pending.url) {
        event.preventDefault();
        apply(ready.originalWindowOpen, window, [pending.url, '_blank']);
        return;
      }
      routeLateNewTabLink(event, pending.anchor);
    }

    // Clicks the routing saw, by event: the link it found, or null. The
    // document's listener sees each click first; a closed shadow root's own
    // listener sees the link inside it afterwards.
    var clickAnchors = new WeakMap();
    // The user's latest click that the document's listener saw and in which
    // no listener found a link: a link of a closed shadow root of the
    // page's markup, maybe.
    var unseenClick = null;

    // Every click, in the capture phase on the document: before the page's
    // handlers and the shell's body listener.
    function detectAnchorElementClick(event) {
      var target = event.target;
      if (!target || typeof target.closest !== 'function') {
        return;
      }
      var anchor = anchorOf(event, target);
      clickAnchors.set(event, anchor);
      unseenClick = anchor === null && event.isTrusted === true ? event : null;
      routeAnchorClick(event, anchor);
    }

    // A click that the document's listener saw and found no link in, as a
    // shadow root's listener sees it: inside a closed root, the link.
    function detectShadowAnchorClick(event) {
      if (!clickAnchors.has(event) || clickAnchors.get(event) !== null) {
        return;
      }
      var target = event.target;
      var anchor = target && typeof target.closest === 'function' ? anchorOf(event, target) : null;
      if (anchor === null) {
        return;
      }
      clickAnchors.set(event, anchor);
      if (unseenClick === event) {
        unseenClick = null;
      }
      routeAnchorClick(event, anchor);
    }

    // The click as the protocol-link listener reads it: with the link the
    // routing found when that lies in a shadow root, where the click's
    // target (the host) does not lead.
    function protocolClickView(event) {
      var anchor = clickAnchors.get(event);
      var target = event.target;
      if (!anchor || (target && typeof target.closest === 'function' && target.closest('a') === anchor)) {
        return event;
      }
      return {
        target: anchor,
        get defaultPrevented() {
          return event.defaultPrevented;
        },
        preventDefault: function () {
          event.preventDefault();
        },
      };
    }

    // routeUnseenNewTabLink: the address goes through the rules above as a
    // link with that address and target would, clicked by the user; what
    // the engine does with a click nobody cancelled follows (a link pointed
    // at "_self" is followed here; a new-tab link asks for a window, which
    // the application refuses without new_window). Only once for the
    // user's latest click in this document that found no link and that
    // nobody cancelled, never while the user's focus is in a frame (the
    // click was that frame's), and never with new_window: a call opens
    // nothing that a click on a link could not, and one click opens one link.
    function routeUnseenLink(url, target) {
      var click = unseenClick;
      unseenClick = null;
      if (!click || click.defaultPrevented || newWindowEnabled() || typeof url !== 'string' ||
          typeof target !== 'string' || focusInFrame()) {
        return;
      }
      var anchor = document.createElement('a');
      anchor.setAttribute('href', url);
      anchor.setAttribute('target', target);
      var prevented = false;
      var linkClick = {
        target: anchor,
        button: 0,
        ctrlKey: false,
        metaKey: false,
        shiftKey: false,
        altKey: false,
        get defaultPrevented() {
          return prevented;
        },
        preventDefault: function () {
          prevented = true;
        },
        stopPropagation: function () {},
        stopImmediatePropagation: function () {},
      };
      routeAnchorClick(linkClick, anchor);
      handleProtocolLinkClick(linkClick, handleExternalLink);
      if (!prevented && anchor.target === '_self') {
        navigateInCurrentWindow(anchor.href);
      }
    }

    function focusInFrame() {
      var focused = document.activeElement;
      var name = focused && typeof focused.tagName === 'string' ? focused.tagName.toUpperCase() : '';
      return name === 'IFRAME' || name === 'FRAME' || name === 'OBJECT' || name === 'EMBED';
    }

    // The routing of a click on `anchor` (null: no link).
    function routeAnchorClick(event, anchor) {
      if (anchor && nativeDownloadAnchors.has(anchor)) {
        return;
      }
      if (opensInBrowser(event) && openLinkInBrowser(event, anchor)) {
        return;
      }
      if (anchor && !anchor.href && anchor.target === '_blank') {
        holdAddresslessNewTabLink(event, anchor);
        return;
      }
      if (!anchor || !anchor.href) {
        return;
      }
      if (shouldBypassZorvLinkHandling(anchor.getAttribute('href') || '')) {
        return;
      }
      // An address that does not parse ends the routing here; the engine's
      // default action follows.
      var url = new NativeURL(anchor.href).href;
      if (/^(?:mailto|tel):/i.test(url)) {
        return;
      }
      var filename = anchor.download || getFilenameFromUrl(url);
      if (isAuthLink(url)) {
        console.log('[Zorv] Handling OAuth navigation in-app:', url);
        stopClick(event);
        if (newWindowEnabled()) {
          openAuthNavigation(ready.originalWindowOpen, url, '_blank', SIGN_IN_WINDOW_FEATURES);
        } else {
          navigateInCurrentWindow(url);
        }
        return;
      }
      // blob: and data: addresses exist only in this page (the origin in a
      // blob: address is not its host): whatever the target, the engine
      // downloads or shows them. Opened outside they would be refused, and
      // the click lost.
      if (isSpecialDownload(url)) {
        return;
      }
      var linkTarget = anchor.target;
      if (linkTarget === '_blank' || linkTarget === '_new') {
        if (forceInternalNavigation) {
          stopClick(event);
          navigateInCurrentWindow(url);
        } else if (isInternalUrl(url)) {
          keepInternalNewTabLinkInApp(event, anchor, url);
        } else if (linkTarget === '_blank') {
          stopClick(event);
          handleExternalLink(url);
        } else {
          // "_new": the page's own handlers still see the click.
          event.preventDefault();
          handleExternalLink(url);
        }
        return;
      }
      if (isDownloadRequired(url, anchor)) {
        stopClick(event);
        downloadFile(url, filename);
        return;
      }
      if (linkTarget === '' || linkTarget === '_self') {
        if (isPreviewableMedia(url) || isInternalUrl(url) || forceInternalNavigation) {
          return;
        }
        stopClick(event);
        handleExternalLink(url);
      }
    }

    window.addEventListener('click', function (event) {
      handleProtocolLinkClick(protocolClickView(event), handleExternalLink);
    });
    window.addEventListener('click', openUnhandledBlankLink);
    document.addEventListener('click', detectAnchorElementClick, true);
    shadowRootClick = detectShadowAnchorClick;
    unseenNewTabLinkRouter = routeUnseenLink;

    ready.newWindowEnabled = newWindowEnabled;
    ready.handleExternalLink = handleExternalLink;
    ready.isInternalUrl = isInternalUrl;
    ready.openLinkInBrowser = openLinkInBrowser;
  });
})(window.__ZORV_EVENT__);
