
  // The frame-link receiver. The subframe bridge posts the external links of
  // subframes to the top document:
  //
  //   {type: 'zorv:frame-external-link', url: <absolute address>}
  //
  // Any frame may post anything, an advertiser's included, and the origin
  // is not looked at: a message can only ever open an external web, mail or
  // telephone address, never navigate this page or open a window of the
  // application. It opens one only while the user has just interacted with
  // the page (a click in a frame counts) and only one per interaction, so a
  // frame cannot launch the browser again and again on its own.
  var FRAME_LINK_MESSAGE = 'zorv:frame-external-link';
  var FRAME_LINK_SCHEMES = ['http:', 'https:', 'mailto:', 'tel:'];
  // Longer than the engine keeps a user activation: an activation seen this
  // long after a frame link was opened is a new one.
  var FRAME_LINK_ACTIVATION_MS = 5000;
  // Before DOMContentLoaded links wait here; a frame gets no more than this.
  var FRAME_LINK_QUEUE_LIMIT = 16;

  var openFrameLink = null;
  var pendingFrameLinks = [];
  var frameLinkOpenedAt = null;

  // The engine's own answers, taken before any page script may replace them.
  var readUserActivation = (function () {
    try {
      var navigatorGetter = Object.getOwnPropertyDescriptor(Navigator.prototype, 'userActivation').get;
      var activeGetter = Object.getOwnPropertyDescriptor(UserActivation.prototype, 'isActive').get;
      var nav = navigator;
      return function () {
        return activeGetter.call(navigatorGetter.call(nav)) === true;
      };
    } catch (e) {
      return function () {
        var activation = navigator.userActivation;
        return Boolean(activation) && activation.isActive === true;
      };
    }
  })();
  var monotonicNow = (function () {
    var perf = window.performance;
    var now = perf && perf.now;
    return typeof now === 'function' ? function () { return now.call(perf); } : Date.now;
  })();

  function hasUserActivation() {
    try {
      return readUserActivation();
    } catch (e) {
      return false;
    }
  }

  // Takes the current user activation for one frame link: there must be one,
  // and it must not be the one the previous frame link took.
  function takeFrameLinkActivation() {
    if (!hasUserActivation()) {
      return false;
    }
    var now = monotonicNow();
    if (frameLinkOpenedAt !== null && now - frameLinkOpenedAt < FRAME_LINK_ACTIVATION_MS) {
      return false;
    }
    frameLinkOpenedAt = now;
    return true;
  }

  // A click or touch in this document is a new activation (input inside a
  // frame is not seen here; the time limit above covers it).
  ['mousedown', 'pointerdown', 'pointerup', 'touchend'].forEach(function (type) {
    window.addEventListener(type, function (event) {
      if (event.isTrusted) {
        frameLinkOpenedAt = null;
      }
    }, true);
  });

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
    // Without a user activation now, the link is dropped rather than kept
    // for later.
    if (!hasUserActivation()) {
      return;
    }
    routeFrameLink(event.source, data.url);
  });

  window.addEventListener('pagehide', function () {
    pendingFrameLinks.length = 0;
  });

  expose('isDescendantFrame', isDescendantFrame);
  expose('routeFrameLink', routeFrameLink);
