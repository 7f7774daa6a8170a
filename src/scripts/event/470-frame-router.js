(function (ns) {
  'use strict';

  // Step 8, the frame-link router: a frame's link opens in the browser
  // unless it belongs to the app or is a sign-in (its frame's activation
  // was taken when it came). Links that came before now go through the
  // checks again, in arrival order (their frame may be gone).
  ns.readySteps.push(function frameRouter(ready) {
    var isAuthLink = ns.isAuthLink;
    var routeFrameLink = ns.routeFrameLink;
    var forceInternalNavigation = ready.forceInternalNavigation;
    var isInternalUrl = ready.isInternalUrl;
    var handleExternalLink = ready.handleExternalLink;

    ns.startFrameLinkRouter(function (href) {
      if (forceInternalNavigation || isInternalUrl(href) || isAuthLink(href)) {
        return;
      }
      handleExternalLink(href);
    }).forEach(function (link) {
      routeFrameLink(link.source, link.href);
    });
  });
})(window.__ZORV_EVENT__);
