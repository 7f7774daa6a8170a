// Installed by the web-process extension in the main world of every frame,
// the top one included, before any script of the page, and embedded into it
// at build time (frame_glue_js.h). It is called with three functions of the
// extension, each bound to this frame:
//
//   activated()   the user gave this frame's document input (a trusted
//                 press of a mouse button, a key or a touch);
//   opening()     this frame is about to ask for a new window: true when it
//                 may (the shell is told who asks), false when it may not
//                 (a frame of another origin than the top document's that
//                 has no unused activation of its own), and window.open
//                 then answers null at once;
//   opened()      the request is over.
//
// It answers this document's origin, or null when the window object already
// has the glue (a window object that a new document took over).
//
// The page may replace window.open with anything it likes, or reach the
// engine's own some other way: the shell then sees a window request without
// its opening() and treats it as a request of nobody in particular. Nothing
// the page does can make a request look like that of another frame or of a
// user who pressed nothing.
(function (activated, opening, opened) {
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

  return apply(originOf, window, []);
})
