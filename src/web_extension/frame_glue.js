// Installed by the web-process extension in the main world of every frame,
// the top one included, before any script of the page, and embedded into it
// at build time (extension_files.hpp). It is called with functions of the
// extension, each bound to this frame:
//
//   activated()   the user gave this frame's document input (a trusted
//                 press of a mouse button, a key or a touch);
//   opening()     this frame is about to ask for a new window: true when it
//                 may (the shell is told who asks), false when it may not
//                 (another site's document that has no unused activation of
//                 its own), and window.open then answers null at once;
//   opened()      the request is over;
//   asking()      the same for a script dialog (alert, confirm, prompt):
//                 false answers the call at once as dismissed;
//   asked()       the dialog is over;
//   printing()    the same for window.print, which the engine may carry out
//                 later (once the document has loaded): false prints
//                 nothing;
//   foreign(o)    whether a document of origin o is another site's than the
//                 service's;
//   downloading(address)
//                 the user or a script of this frame (another site's) asks
//                 a link with a download attribute to follow itself. The
//                 shell takes the download that follows as this frame's.
//
// It answers {origin, answer}: this document's origin, and the function by
// which the extension asks the document what it did (see `answer` below);
// or null when the window object already has the glue (a window object that
// a new document took over).
//
// Nothing the page does can make a request look like that of another frame
// or of a user who pressed nothing: the built-ins used here are taken before
// any script of the page runs, and what they are asked about is read with
// the engine's own getters.
(function (activated, opening, opened, asking, asked, printing, foreign, downloading) {
  'use strict';
  var defineProperty = Object.defineProperty;
  var getOwnPropertyDescriptor = Object.getOwnPropertyDescriptor;
  var apply = Reflect.apply;
  var bind = Function.prototype.bind;
  var ProxyOf = Proxy;
  var NotConstructor = TypeError;
  var dateNow = Date.now;
  var addEventListener = EventTarget.prototype.addEventListener;
  var getter = function (proto, name) {
    var d = proto && getOwnPropertyDescriptor(proto, name);
    return d && d.get ? d.get : function () { throw new NotConstructor(name); };
  };
  var originOf = (function () {
    for (var o = window; o; o = Object.getPrototypeOf(o)) {
      var d = getOwnPropertyDescriptor(o, 'origin');
      if (d && d.get) return d.get;
    }
    return function () { return 'null'; };
  })();
  var isTrusted = function (event) { return event.isTrusted === true; };
  var now = function () { return apply(dateNow, Date, []); };
  var indexOf = String.prototype.indexOf;
  var substring = String.prototype.substring;

  // The extension holds the answer function weakly (a script object held by
  // the extension would keep its whole document alive); the window holds it
  // for as long as the document lives. Calling it tells a document nothing
  // it does not know, and marks nothing of another frame's.
  try {
    defineProperty(window, '__ZORV_FRAME__', { value: answer });
  } catch (e) {
    return null;
  }

  // The events by which the engine itself counts a user activation.
  ['mousedown', 'pointerdown', 'keydown', 'touchend'].forEach(function (type) {
    apply(addEventListener, window, [type, function (event) {
      if (isTrusted(event)) activated();
    }, { capture: true, passive: true }]);
  });

  // A function of the window (window.open, alert, ...) replaced by one that
  // asks first. Made to look like the built-in it stands for (a bound
  // function prints as native code): pages that check it see nothing
  // unusual.
  function guardWindowFunction(name, ask, done, refused) {
    var engine = window[name];
    if (typeof engine !== 'function') return;
    var guarded = apply(bind, function () {
      if (new.target !== undefined) throw new NotConstructor(name + ' is not a constructor');
      if (ask() !== true) return refused;
      try {
        return apply(engine, window, arguments);
      } finally {
        done();
      }
    }, [undefined]);
    defineProperty(guarded, 'name', { value: name });
    defineProperty(guarded, 'length', { value: engine.length });
    defineProperty(window, name, { value: guarded, writable: true, enumerable: true, configurable: true });
  }

  // A method of a prototype with `before` run ahead of the engine's own
  // (which keeps answering as it did). A proxy keeps the method's name,
  // length and native text.
  function watchMethod(proto, name, before) {
    var original = proto && proto[name];
    if (typeof original !== 'function') return;
    var watched = new ProxyOf(original, {
      apply: function (target, self, args) {
        return before(target, self, args);
      },
    });
    defineProperty(proto, name, { value: watched, writable: true, enumerable: true, configurable: true });
  }

  guardWindowFunction('open', opening, opened, null);
  // document.open with three arguments is window.open by another name.
  watchMethod(Document.prototype, 'open', function (engine, self, args) {
    if (args.length < 3) return apply(engine, self, args);
    if (opening() !== true) return null;
    try {
      return apply(engine, self, args);
    } finally {
      opened();
    }
  });
  guardWindowFunction('alert', asking, asked, undefined);
  guardWindowFunction('confirm', asking, asked, false);
  guardWindowFunction('prompt', asking, asked, null);
  guardWindowFunction('print', printing, function () {}, undefined);

  var anchorHref = getter(HTMLAnchorElement.prototype, 'href');
  var areaHref = getter(HTMLAreaElement.prototype, 'href');
  var svgHref = getter(window.SVGAElement && SVGAElement.prototype, 'href');
  var animVal = getter(window.SVGAnimatedString && SVGAnimatedString.prototype, 'animVal');
  var hasAttribute = Element.prototype.hasAttribute;
  var eventType = getter(Event.prototype, 'type');
  var eventTarget = getter(Event.prototype, 'target');
  var defaultPrevented = getter(Event.prototype, 'defaultPrevented');
  var composedPath = Event.prototype.composedPath;
  var submitter = getter(window.SubmitEvent && SubmitEvent.prototype, 'submitter');
  var formAction = getter(HTMLFormElement.prototype, 'action');
  var buttonFormAction = getter(HTMLButtonElement.prototype, 'formAction');
  var inputFormAction = getter(HTMLInputElement.prototype, 'formAction');
  var formOf = getter(HTMLFormElement.prototype, 'elements');
  var isConnected = getter(Node.prototype, 'isConnected');
  var querySelectorAll = Document.prototype.querySelectorAll;
  var nodeListLength = getter(NodeList.prototype, 'length');
  var sources = [
    getter(HTMLIFrameElement.prototype, 'src'), getter(HTMLFrameElement.prototype, 'src'),
    getter(HTMLObjectElement.prototype, 'data'), getter(HTMLEmbedElement.prototype, 'src'),
  ];
  // The window's document now: a document that takes over the window of
  // the initial one keeps this glue.
  var documentOf = (function () {
    var d = getOwnPropertyDescriptor(window, 'document');
    return d && d.get ? d.get : function () { return document; };
  })();

  function tryGet(get, target) {
    try {
      return apply(get, target, []);
    } catch (e) {
      return null;
    }
  }

  // The address of a link (an anchor, an area, an SVG link), or null for
  // anything else.
  function linkAddress(element) {
    var href = tryGet(anchorHref, element);
    if (href === null) href = tryGet(areaHref, element);
    if (href === null) {
      var animated = tryGet(svgHref, element);
      href = animated === null ? null : tryGet(animVal, animated);
    }
    return typeof href === 'string' ? href : null;
  }

  // The address without its fragment, and without its query for a form
  // (whose fields make the query of a GET submission).
  function cutAt(address, mark) {
    var at = apply(indexOf, address, [mark]);
    return at === -1 ? address : apply(substring, address, [0, at]);
  }
  function withoutFragment(address) {
    return cutAt(address, '#');
  }
  function withoutQuery(address) {
    return cutAt(cutAt(address, '#'), '?');
  }

  // Links with a download attribute that the user or the scripts of a
  // document of another site than the service's follow: the download that
  // comes is this frame's. The engine's getters tell a link from anything
  // else, whatever the page did to its prototypes.
  var origin = apply(originOf, window, []);
  var watchDownloads = foreign(origin) === true;
  function noteDownload(element) {
    if (!watchDownloads || !apply(hasAttribute, element, ['download'])) return;
    var address = linkAddress(element);
    if (address !== null) downloading(address);
  }
  if (watchDownloads) {
    watchMethod(EventTarget.prototype, 'dispatchEvent', function (engine, self, args) {
      var type = args.length > 0 ? tryGet(eventType, args[0]) : null;
      if (type === 'click' && linkAddress(self) !== null) noteDownload(self);
      return apply(engine, self, args);
    });
  }

  // Links followed and forms submitted here lately, newest last: the engine
  // asks its new-window question only after the page's handlers ran, so
  // each keeps what tells, then, whether it still goes ahead (a cancelled
  // click opens nothing) and where (a handler may change the address).
  // Made whole here, never grown: the page may have put setters on the
  // prototypes of arrays.
  var recent = [null, null, null, null];
  var next = 0;
  var kRecentMs = 2000;
  function remember(link, form, event) {
    recent[next] = { link: link, form: form, event: event, at: now() };
    next = (next + 1) % 4;
  }

  function linkIn(event) {
    var path = tryGet(composedPath, event);
    if (!path) return null;
    for (var i = 0; i < path.length; i++) {
      if (linkAddress(path[i]) !== null) return path[i];
    }
    return null;
  }

  // Every link activation and every submission, the user's or a script's
  // (a click of the keyboard's Enter, a click(), a dispatched click, a
  // submit event); form.submit() fires no event, and a link in no document
  // is clicked without the window seeing it: both are watched themselves.
  apply(addEventListener, window, ['click', function (event) {
    var link = linkIn(event);
    if (link === null) return;
    remember(link, null, event);
    noteDownload(link);
  }, { capture: true, passive: true }]);
  apply(addEventListener, window, ['submit', function (event) {
    remember(null, tryGet(eventTarget, event), event);
  }, { capture: true, passive: true }]);
  watchMethod(HTMLFormElement.prototype, 'submit', function (engine, self, args) {
    if (tryGet(formOf, self) !== null) remember(null, self, null);
    return apply(engine, self, args);
  });
  // A link in no document is followed without any listener of the window
  // seeing its click.
  watchMethod(HTMLElement.prototype, 'click', function (engine, self, args) {
    if (linkAddress(self) !== null) {
      if (tryGet(isConnected, self) === false) remember(self, null, null);
      noteDownload(self);
    }
    return apply(engine, self, args);
  });

  function submissionAddress(record) {
    var button = record.event ? tryGet(submitter, record.event) : null;
    if (button !== null && apply(hasAttribute, button, ['formaction'])) {
      var own = tryGet(buttonFormAction, button);
      if (own === null) own = tryGet(inputFormAction, button);
      if (own !== null) return own;
    }
    return tryGet(formAction, record.form);
  }

  // Whether this document's link or form asked for `address` lately and
  // went ahead: when it was (ms), or -1. A record answers once.
  function openedHere(address) {
    var wanted = withoutFragment(address);
    for (var i = 0; i < 4; i++) {
      var slot = (next + 3 - i) % 4;
      var record = recent[slot];
      if (record === null || now() - record.at > kRecentMs) continue;
      if (record.event !== null && apply(defaultPrevented, record.event, []) === true) continue;
      var matches = record.link !== null
        ? withoutFragment(linkAddress(record.link) || '') === wanted
        : withoutQuery(submissionAddress(record) || '') === withoutQuery(address);
      if (matches) {
        recent[slot] = null;
        return record.at;
      }
    }
    return -1;
  }

  // Whether this document holds a frame (an iframe, frame, object or embed)
  // whose address is `address`: 0 when it does, else -1.
  function holdsFrame(address) {
    var wanted = withoutFragment(address);
    var list = apply(querySelectorAll, apply(documentOf, window, []), ['iframe, frame, object, embed']);
    var count = apply(nodeListLength, list, []);
    for (var i = 0; i < count; i++) {
      for (var j = 0; j < sources.length; j++) {
        var source = tryGet(sources[j], list[i]);
        if (typeof source === 'string' && source !== '' && withoutFragment(source) === wanted) return 0;
      }
    }
    return -1;
  }

  // The extension's questions about this document.
  function answer(question, address) {
    if (typeof address !== 'string') return -1;
    if (question === 'open') return openedHere(address);
    if (question === 'frame') return holdsFrame(address);
    return -1;
  }

  return { origin: origin, answer: answer };
})
