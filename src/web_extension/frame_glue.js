// Installed by the web-process extension in the main world of every frame,
// the top one included, before any script of the page, and embedded into it
// at build time (extension_files.hpp). It is called with functions of the
// extension, each bound to this frame:
//
//   activated()   the user gave this frame's document input (a trusted
//                 press of a mouse button, a key or a touch);
//   opening()     this frame is about to ask for a new window: true when it
//                 may (the shell is told who asks), false when it may not
//                 (a frame of another origin than the top document's that
//                 has no unused activation of its own), and window.open
//                 then answers null at once;
//   opened()      the request is over;
//   foreign(o)    whether a document of origin o in this frame has another
//                 origin than the top document's;
//   downloading(address)
//                 a script of this frame (of another origin than the top
//                 document's) asks a link with a download attribute to
//                 follow itself: click() or a click event of its own making.
//                 The shell takes the download that follows as this frame's.
//
// It answers this document's origin, or null when the window object already
// has the glue (a window object that a new document took over).
//
// The page may replace window.open with anything it likes, or reach the
// engine's own some other way: the shell then sees a window request without
// its opening() and treats it as a request of nobody in particular. Nothing
// the page does can make a request look like that of another frame or of a
// user who pressed nothing.
(function (activated, opening, opened, foreign, downloading) {
  'use strict';
  var defineProperty = Object.defineProperty;
  var apply = Reflect.apply;
  var addEventListener = EventTarget.prototype.addEventListener;
  var originOf = (function () {
    for (var o = window; o; o = Object.getPrototypeOf(o)) {
      var d = Object.getOwnPropertyDescriptor(o, 'origin');
      if (d && d.get) return d.get;
    }
    return function () { return 'null'; };
  })();
  var isTrusted = function (event) { return event.isTrusted === true; };

  try {
    defineProperty(window, '__ZORV_FRAME__', { value: true });
  } catch (e) {
    return null;
  }

  // The events by which the engine itself counts a user activation.
  ['mousedown', 'pointerdown', 'keydown', 'touchend'].forEach(function (type) {
    apply(addEventListener, window, [type, function (event) {
      if (isTrusted(event)) activated();
    }, { capture: true, passive: true }]);
  });

  // The engine's window.open, asked through opening() and opened(). Made to
  // look like the built-in it stands for (a bound function prints as native
  // code): pages that check their window.open see nothing unusual.
  var engineOpen = window.open;
  var NotConstructor = TypeError;
  var open = apply(Function.prototype.bind, function () {
    if (new.target !== undefined) throw new NotConstructor('window.open is not a constructor');
    if (opening() !== true) return null;
    try {
      return apply(engineOpen, window, arguments);
    } finally {
      opened();
    }
  }, [undefined]);
  defineProperty(open, 'name', { value: 'open' });
  defineProperty(open, 'length', { value: engineOpen.length });
  defineProperty(window, 'open', { value: open, writable: true, enumerable: true, configurable: true });

  var origin = apply(originOf, window, []);
  if (foreign(origin) === true) watchLinkDownloads();

  // Links with a download attribute that this frame's scripts click. The
  // engine's getters tell an anchor or an area from anything else (they
  // throw for anything else), whatever the page did to its prototypes.
  function watchLinkDownloads() {
    var getter = function (proto, name) { return Object.getOwnPropertyDescriptor(proto, name).get; };
    var anchorHref = getter(HTMLAnchorElement.prototype, 'href');
    var areaHref = getter(HTMLAreaElement.prototype, 'href');
    var hasAttribute = Element.prototype.hasAttribute;
    var eventType = getter(Event.prototype, 'type');
    function downloadAddress(element) {
      var href = null;
      try { href = apply(anchorHref, element, []); } catch (e) {
        try { href = apply(areaHref, element, []); } catch (f) { return null; }
      }
      return apply(hasAttribute, element, ['download']) ? href : null;
    }
    // (Frames of other origins only, so plain functions: a bound one would
    // lose the element it is called on.)
    function wrap(proto, name, before) {
      var original = proto[name];
      var wrapped = function () {
        if (new.target !== undefined) throw new NotConstructor(name + ' is not a constructor');
        before(this, arguments);
        return apply(original, this, arguments);
      };
      defineProperty(wrapped, 'name', { value: name });
      defineProperty(wrapped, 'length', { value: original.length });
      defineProperty(proto, name, { value: wrapped, writable: true, enumerable: true, configurable: true });
    }
    wrap(HTMLElement.prototype, 'click', function (element) {
      var address = downloadAddress(element);
      if (address !== null) downloading(address);
    });
    wrap(EventTarget.prototype, 'dispatchEvent', function (target, args) {
      var type = null;
      try { type = apply(eventType, args[0], []); } catch (e) { return; }
      if (type !== 'click') return;
      var address = downloadAddress(target);
      if (address !== null) downloading(address);
    });
  }

  return origin;
})
