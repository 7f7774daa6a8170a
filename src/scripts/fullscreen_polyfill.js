// Fullscreen polyfill: the web view gives pages no element fullscreen of its
// own, so a player's full-screen button would do nothing. This script gives
// pages the standard Fullscreen API (and the older WebKit-prefixed names) and
// carries it out with the window's native full screen: the window goes full
// screen and the element is laid over the whole page by a style sheet.
//
// The page is changed only once the window has agreed to go full screen, and
// it is put back as it was when the window leaves full screen, whichever way
// that happens (exitFullscreen, Escape, or the window leaving on its own,
// which a monitor notices).
//
// The API is installed at document start, before the page's own scripts look
// for it; the style sheet is added only on the first entry.
(function () {
  'use strict';

  if (window.__ZORV_FULLSCREEN_POLYFILL__) {
    return;
  }

  // On macOS the engine has a fullscreen of its own, which stays.
  var platform = (window.navigator && window.navigator.platform) || '';
  if (String(platform).indexOf('Mac') === 0 &&
      (document.fullscreenEnabled === true || document.webkitFullscreenEnabled === true)) {
    return;
  }

  window.__ZORV_FULLSCREEN_POLYFILL__ = true;

  var STYLE_ID = 'zorv-fullscreen-style';
  var ACTIVE_CLASS = 'zorv-fullscreen-active';
  var ELEMENT_CLASS = 'zorv-fullscreen-element';
  var MONITOR_MS = 500;
  var RETRY_MS = 100;
  var SAVED_PROPERTIES = [
    'position', 'top', 'left', 'width', 'height', 'maxWidth', 'maxHeight',
    'margin', 'padding', 'zIndex', 'background', 'objectFit'
  ];

  var FULLSCREEN_STYLE = [
    'body.' + ACTIVE_CLASS + ' {',
    '  overflow: hidden !important;',
    '}',
    '.' + ELEMENT_CLASS + ' {',
    '  position: fixed !important;',
    '  top: 0 !important;',
    '  left: 0 !important;',
    '  width: 100vw !important;',
    '  height: 100vh !important;',
    '  max-width: 100vw !important;',
    '  max-height: 100vh !important;',
    '  margin: 0 !important;',
    '  padding: 0 !important;',
    '  z-index: 2147483647 !important;',
    '  background: #000 !important;',
    '  object-fit: contain !important;',
    '}',
    '.' + ELEMENT_CLASS + ':not(html):not(body) video {',
    '  width: 100% !important;',
    '  height: 100% !important;',
    '  object-fit: contain !important;',
    '}',
    ''
  ].join('\n');

  var appWindow = null;
  var fullscreenElement = null;
  var savedStyles = null;
  var savedParent = null;
  var savedNextSibling = null;
  var wasInBody = false;
  var monitorId = null;

  function addStyle() {
    if (document.getElementById(STYLE_ID)) {
      return;
    }
    if (typeof window.__ZORV_INJECT_STYLE__ === 'function') {
      window.__ZORV_INJECT_STYLE__(FULLSCREEN_STYLE, STYLE_ID);
      return;
    }
    var style = document.createElement('style');
    style.id = STYLE_ID;
    style.textContent = FULLSCREEN_STYLE;
    var parent = document.head || document.body || document.documentElement;
    if (parent) {
      parent.appendChild(style);
    }
  }

  function saveStyles(element) {
    var saved = {};
    var style = element.style;
    if (style) {
      for (var i = 0; i < SAVED_PROPERTIES.length; i++) {
        saved[SAVED_PROPERTIES[i]] = style[SAVED_PROPERTIES[i]];
      }
    }
    return saved;
  }

  function restoreStyles(element, saved) {
    var style = element.style;
    if (!style || !saved) {
      return;
    }
    for (var i = 0; i < SAVED_PROPERTIES.length; i++) {
      var name = SAVED_PROPERTIES[i];
      if (style[name] !== saved[name]) {
        style[name] = saved[name] === undefined ? '' : saved[name];
      }
    }
  }

  function addClass(element, name) {
    if (element && element.classList) {
      element.classList.add(name);
    }
  }

  function removeClass(element, name) {
    if (element && element.classList) {
      element.classList.remove(name);
    }
  }

  function dispatchChange(element) {
    var names = ['fullscreenchange', 'webkitfullscreenchange'];
    for (var i = 0; i < names.length; i++) {
      document.dispatchEvent(new window.Event(names[i], { bubbles: true }));
      if (element && typeof element.dispatchEvent === 'function') {
        element.dispatchEvent(new window.Event(names[i], { bubbles: true }));
      }
    }
  }

  function stopMonitor() {
    if (monitorId !== null) {
      clearInterval(monitorId);
      monitorId = null;
    }
  }

  // Notices the window leaving full screen by other means (a window manager
  // key, the window's own toggle) and puts the page back.
  function startMonitor() {
    if (monitorId !== null) {
      return;
    }
    monitorId = setInterval(function () {
      Promise.resolve()
        .then(function () {
          return appWindow.isFullscreen();
        })
        .then(function (isFullscreen) {
          if (fullscreenElement && isFullscreen === false) {
            return exitFullscreen();
          }
        })
        .catch(function () {});
    }, MONITOR_MS);
  }

  // Puts the shown element back where and as it was, and forgets it. The
  // window is not asked anything. Returns the element that was shown.
  function restorePage() {
    var element = fullscreenElement;
    stopMonitor();
    removeClass(element, ELEMENT_CLASS);
    removeClass(document.body, ACTIVE_CLASS);
    restoreStyles(element, savedStyles);
    if (!wasInBody && savedParent) {
      if (savedNextSibling && savedNextSibling.parentNode === savedParent) {
        savedParent.insertBefore(element, savedNextSibling);
      } else if (savedParent.isConnected) {
        savedParent.appendChild(element);
      }
    }
    fullscreenElement = null;
    savedStyles = null;
    savedParent = null;
    savedNextSibling = null;
    wasInBody = false;
    return element;
  }

  function requestFullscreenFor(element) {
    if (!element || element.nodeType !== 1 || !element.isConnected) {
      return Promise.reject(new TypeError('Element is not in the document'));
    }
    if (!appWindow) {
      return Promise.reject(new TypeError('Fullscreen is not available'));
    }
    return Promise.resolve()
      .then(function () {
        return appWindow.setFullscreen(true);
      })
      .then(function () {
        var body = document.body;
        if (!element.isConnected) {
          // Removed while the window was going full screen: nothing to show.
          return;
        }
        if (fullscreenElement === element) {
          return;
        }
        if (fullscreenElement) {
          // Another element is shown: put it back before showing this one.
          restorePage();
        }
        fullscreenElement = element;
        savedStyles = saveStyles(element);
        wasInBody = element === document.documentElement || element === body ||
          (!!body && element.parentNode === body);
        if (!wasInBody) {
          savedParent = element.parentNode;
          savedNextSibling = element.nextSibling;
        }
        addStyle();
        addClass(element, ELEMENT_CLASS);
        addClass(body, ACTIVE_CLASS);
        if (!wasInBody && body) {
          body.appendChild(element);
        }
        startMonitor();
        dispatchChange(element);
      });
  }

  function exitFullscreen() {
    if (!fullscreenElement) {
      return Promise.resolve();
    }
    var element = restorePage();
    return Promise.resolve()
      .then(function () {
        return appWindow.setFullscreen(false);
      })
      .then(function () {
        dispatchChange(element);
      });
  }

  function defineGetter(target, name, getter) {
    Object.defineProperty(target, name, { get: getter, configurable: true, enumerable: true });
  }

  function defineMethod(target, name, fn) {
    Object.defineProperty(target, name, { value: fn, writable: true, configurable: true, enumerable: false });
  }

  function install() {
    var native = window.__ZORV_NATIVE__;
    try {
      appWindow = native.window.getCurrentWindow();
    } catch (e) {
      appWindow = null;
    }

    var enabled = function () {
      return true;
    };
    var current = function () {
      return fullscreenElement;
    };
    defineGetter(document, 'fullscreenEnabled', enabled);
    defineGetter(document, 'webkitFullscreenEnabled', enabled);
    defineGetter(document, 'fullscreenElement', current);
    defineGetter(document, 'webkitFullscreenElement', current);
    defineGetter(document, 'webkitCurrentFullScreenElement', current);

    var request = function () {
      return requestFullscreenFor(this);
    };
    var proto = window.Element.prototype;
    defineMethod(proto, 'requestFullscreen', request);
    defineMethod(proto, 'webkitRequestFullscreen', request);
    defineMethod(proto, 'webkitRequestFullScreen', request);

    var exit = function () {
      return exitFullscreen();
    };
    defineMethod(document, 'exitFullscreen', exit);
    defineMethod(document, 'webkitExitFullscreen', exit);
    defineMethod(document, 'webkitCancelFullScreen', exit);

    document.addEventListener('keydown', function (event) {
      if (event.key === 'Escape' && fullscreenElement) {
        exitFullscreen().catch(function () {});
      }
    }, true);
  }

  // The native handle is injected before this script; should it be missing
  // all the same, wait for it.
  function installWhenReady() {
    if (!window.__ZORV_NATIVE__) {
      setTimeout(installWhenReady, RETRY_MS);
      return;
    }
    install();
  }

  installWhenReady();
})();
