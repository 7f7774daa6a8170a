(function (ns) {
  'use strict';
  // Taken before any script of the page runs, as every built-in called later.
  var apply = Reflect.apply;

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

    // Every click, in the capture phase on the document: before the page's
    // handlers and the shell's body listener.
    function detectAnchorElementClick(event) {
      var target = event.target;
      if (!target || typeof target.closest !== 'function') {
        return;
      }
      var anchor = target.closest('a');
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
      handleProtocolLinkClick(event, handleExternalLink);
    });
    window.addEventListener('click', openUnhandledBlankLink);
    document.addEventListener('click', detectAnchorElementClick, true);

    ready.newWindowEnabled = newWindowEnabled;
    ready.handleExternalLink = handleExternalLink;
    ready.isInternalUrl = isInternalUrl;
    ready.openLinkInBrowser = openLinkInBrowser;
  });
})(window.__ZORV_EVENT__);
