(function (ns) {
  'use strict';

  var expose = ns.expose;
  var NativeURL = ns.NativeURL;

  // The frame-link receiver. The subframe bridge posts the external links of
  // subframes to the top document:
  //
  //   {type: 'zorv:frame-external-link', url: <absolute address>}
  //
  // Any frame may post anything, an advertiser's included, and the origin
  // is not looked at: a message can only ever open an external web, mail or
  // telephone address, never navigate this page or open a window of the
  // application. It opens one only when the user's input went to the frame
  // that sent it: the page bridge keeps, for each subframe, whether the user
  // gave that frame's document input (a trusted press) that no link took
  // yet, and one input opens one link. A click in this document or in
  // another frame is none of the sender's, and a second click in the same
  // frame opens its link.
  var FRAME_LINK_MESSAGE = 'zorv:frame-external-link';
  var FRAME_LINK_SCHEMES = ['http:', 'https:', 'mailto:', 'tel:'];
  // Before DOMContentLoaded links wait here; a frame gets no more than this.
  var FRAME_LINK_QUEUE_LIMIT = 16;

  var openFrameLink = null;
  var pendingFrameLinks = [];

  // The bridge as the extension made it, before any page script ran.
  var frameActivationBridge = window.__ZORV_IPC__;

  // Takes the sender frame's own activation for one link.
  function takeFrameActivation(source) {
    try {
      return Boolean(frameActivationBridge) && typeof frameActivationBridge.takeFrameActivation === 'function' &&
        frameActivationBridge.takeFrameActivation(source) === true;
    } catch (e) {
      return false;
    }
  }

  // Whether `source` is a frame inside `parent` (the page by default), at any
  // depth.
  function isDescendantFrame(source, parent) {
    var root = parent === undefined ? window : parent;
    if (!source || !root) {
      return false;
    }
    var stack = [root];
    var visited = 0;
    while (stack.length > 0 && visited < 10000) {
      var current = stack.pop();
      visited++;
      var frames;
      var count;
      try {
        frames = current.frames;
        count = frames.length;
      } catch (e) {
        continue;
      }
      for (var i = 0; i < count; i++) {
        var child;
        try {
          child = frames[i];
        } catch (e) {
          continue;
        }
        if (!child || child === current) {
          continue;
        }
        if (child === source) {
          return true;
        }
        stack.push(child);
      }
    }
    return false;
  }

  function isFrameLinkAddress(href) {
    try {
      return FRAME_LINK_SCHEMES.indexOf(new NativeURL(href).protocol) !== -1;
    } catch (e) {
      return false;
    }
  }

  function routeFrameLink(source, href) {
    try {
      if (!isDescendantFrame(source)) {
        return;
      }
      var address = new NativeURL(href);
      if (FRAME_LINK_SCHEMES.indexOf(address.protocol) === -1) {
        return;
      }
      if (openFrameLink) {
        openFrameLink(address.href);
      } else if (pendingFrameLinks.length < FRAME_LINK_QUEUE_LIMIT) {
        pendingFrameLinks.push({ source: source, href: address.href });
      }
    } catch (error) {
      console.error('[Zorv] Failed to route frame link:', error);
    }
  }

  window.addEventListener('message', function (event) {
    var data = event.data;
    if (!event.isTrusted || !data || typeof data !== 'object' || data.type !== FRAME_LINK_MESSAGE ||
        typeof data.url !== 'string' || !event.source || event.source === window) {
      return;
    }
    // Without the sender's own activation now, the link is dropped rather
    // than kept for later. A message that could never open anything takes
    // no activation.
    if (!isFrameLinkAddress(data.url) || !isDescendantFrame(event.source) || !takeFrameActivation(event.source)) {
      return;
    }
    routeFrameLink(event.source, data.url);
  });

  window.addEventListener('pagehide', function () {
    pendingFrameLinks.length = 0;
  });

  expose('isDescendantFrame', isDescendantFrame);
  expose('routeFrameLink', routeFrameLink);

  ns.FRAME_LINK_MESSAGE = FRAME_LINK_MESSAGE;
  ns.routeFrameLink = routeFrameLink;
  // Step 8 of the DOMContentLoaded section: from now on `router` opens the
  // frame links; the links that came before are handed back, in arrival
  // order, to go through the checks again.
  ns.startFrameLinkRouter = function startFrameLinkRouter(router) {
    openFrameLink = router;
    return pendingFrameLinks.splice(0);
  };
})(window.__ZORV_EVENT__);
