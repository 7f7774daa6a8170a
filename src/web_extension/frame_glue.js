// Installed by the web-process extension in the main world of every
// document of every frame, the top one included, before any script of the
// page (the window-object-cleared of its window), and embedded into it at
// build time (extension_files.hpp). It is called with functions of the
// extension, each bound to this document:
//
//   activated()   the user gave this document input (one press of a mouse
//                 button or a touch, or a key going down);
//   opening()     this document is about to ask for a new window: true when
//                 it may (the shell is told who asks), false when it may not
//                 (another site's document that has no unused activation of
//                 its own), and window.open then answers null at once;
//   opened()      the request is over;
//   asking()      the same for a script dialog (alert, confirm, prompt):
//                 false answers the call at once as dismissed;
//   asked()       the dialog is over;
//   printing()    this document is about to print (window.print,
//                 execCommand('print')): true when it may, false when it
//                 may not (nothing is printed). The decision is all here:
//                 the UI process cannot tell which document a print
//                 request of the engine comes from;
//   leaving()     the engine asks this document whether its frame may be
//                 left (beforeunload): a navigation of the frame starts;
//   shown()       Back showed this document again from the back/forward
//                 cache;
//   downloading(address)
//                 the user or a script of this document asks a link with a
//                 download attribute to follow itself. The shell takes the
//                 download that follows as this document's.
//
// It answers {origin, answer, parent}: this document's origin, the function
// by which the extension asks the document what it did (see `answer`
// below) and the window of the frame's parent (null for a top frame); or
// null when the window object already has the glue (a window object that a
// new document took over).
//
// Nothing the page does can make a request look like that of another
// document or of a user who pressed nothing: the built-ins used here are
// taken before any script of the page runs, and what they are asked about
// is read with the engine's own getters.
(function (activated, opening, opened, asking, asked, printing, leaving, shown, downloading) {
  'use strict';
  var defineProperty = Object.defineProperty;
  var getOwnPropertyDescriptor = Object.getOwnPropertyDescriptor;
  var getPrototypeOf = Object.getPrototypeOf;
  var apply = Reflect.apply;
  var bind = Function.prototype.bind;
  var ProxyOf = Proxy;
  var NotConstructor = TypeError;
  var dateNow = Date.now;
  var setTimer = window.setTimeout;
  var addEventListener = EventTarget.prototype.addEventListener;
  var getter = function (proto, name) {
    var d = proto && getOwnPropertyDescriptor(proto, name);
    return d && d.get ? d.get : function () { throw new NotConstructor(name); };
  };
  // A getter of the window itself or of one of its prototypes.
  var windowGetter = function (name, fallback) {
    for (var o = window; o; o = getPrototypeOf(o)) {
      var d = getOwnPropertyDescriptor(o, name);
      if (d && d.get) return d.get;
    }
    return fallback;
  };
  var originOf = windowGetter('origin', function () { return 'null'; });
  var parentOf = windowGetter('parent', function () { return null; });
  var isTrusted = function (event) { return event.isTrusted === true; };
  var now = function () { return apply(dateNow, Date, []); };
  var indexOf = String.prototype.indexOf;
  var substring = String.prototype.substring;
  var toLowerCase = String.prototype.toLowerCase;
  var lower = function (text) { return apply(toLowerCase, text, []); };

  // The extension holds the answer function weakly (a script object held by
  // the extension would keep its whole document alive); the window holds it
  // for as long as the document lives. Calling it tells a document nothing
  // it does not know, and marks nothing of another document's.
  try {
    defineProperty(window, '__ZORV_FRAME__', { value: answer });
  } catch (e) {
    return null;
  }

  function listen(target, type, handler) {
    apply(addEventListener, target, [type, handler, { capture: true, passive: true }]);
  }

  // The user's input, as the engine counts a user activation: one press is
  // one input. A press of the mouse (or a touch) fires pointerdown, then
  // mousedown (or touchend, and then mousedown too) and the ups: only the
  // pointerdown counts, and the rest of its events up to the mouseup belong
  // to it. A key counts when it goes down, not again while it repeats.
  var pressing = false;
  var repeatOf = getter(window.KeyboardEvent && KeyboardEvent.prototype, 'repeat');
  listen(window, 'pointerdown', function (event) {
    if (!isTrusted(event)) return;
    pressing = true;
    activated();
  });
  var pressOnly = function (event) {
    if (isTrusted(event) && !pressing) activated();
  };
  listen(window, 'mousedown', pressOnly);
  listen(window, 'touchend', pressOnly);
  listen(window, 'mouseup', function (event) {
    if (isTrusted(event)) pressing = false;
  });
  listen(window, 'keydown', function (event) {
    if (!isTrusted(event)) return;
    var repeated = false;
    try { repeated = apply(repeatOf, event, []) === true; } catch (e) { repeated = false; }
    if (!repeated) activated();
  });

  // The engine dispatches beforeunload when a navigation of this frame (or
  // of an ancestor) is about to start, and may then ask the user whether to
  // leave; pageshow of a document restored from the back/forward cache says
  // that it is the frame's document again. Both come from the engine alone.
  listen(window, 'beforeunload', function (event) {
    if (isTrusted(event)) leaving();
  });
  var persistedOf = getter(window.PageTransitionEvent && PageTransitionEvent.prototype, 'persisted');
  listen(window, 'pageshow', function (event) {
    if (!isTrusted(event)) return;
    var persisted = false;
    try { persisted = apply(persistedOf, event, []) === true; } catch (e) { persisted = false; }
    if (persisted) shown();
  });

  // A function of the window (window.open, alert, ...) replaced by one that
  // asks first, and tells when the call is over (`done`, when given). Made
  // to look like the built-in it stands for (a bound function prints as
  // native code): pages that check it see nothing unusual.
  function guardWindowFunction(name, ask, done, refused) {
    var engine = window[name];
    if (typeof engine !== 'function') return;
    var guarded = apply(bind, function () {
      if (new.target !== undefined) throw new NotConstructor(name + ' is not a constructor');
      if (ask() !== true) return refused;
      try {
        return apply(engine, window, arguments);
      } finally {
        if (done !== null) done();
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
  guardWindowFunction('print', printing, null, undefined);
  var documentURL = getter(Document.prototype, 'URL');
  // execCommand('print') prints too. The command is read once (its text may
  // come from the page's own toString) and handed on as read.
  watchMethod(Document.prototype, 'execCommand', function (engine, self, args) {
    if (args.length === 0) return apply(engine, self, args);
    var command = '' + args[0];
    var given = [command, args[1], args[2]];
    if (lower(command) !== 'print' || tryGet(documentURL, self) === null) {
      return apply(engine, self, args.length > 1 ? given : [command]);
    }
    if (printing() !== true) return false;
    return apply(engine, self, given);
  });

  var anchorHref = getter(HTMLAnchorElement.prototype, 'href');
  var areaHref = getter(HTMLAreaElement.prototype, 'href');
  var svgHref = getter(window.SVGAElement && SVGAElement.prototype, 'href');
  var svgTarget = getter(window.SVGAElement && SVGAElement.prototype, 'target');
  var animVal = getter(window.SVGAnimatedString && SVGAnimatedString.prototype, 'animVal');
  var hasAttribute = Element.prototype.hasAttribute;
  var getAttribute = Element.prototype.getAttribute;
  var eventType = getter(Event.prototype, 'type');
  var eventTarget = getter(Event.prototype, 'target');
  var defaultPrevented = getter(Event.prototype, 'defaultPrevented');
  var composedPath = Event.prototype.composedPath;
  var submitter = getter(window.SubmitEvent && SubmitEvent.prototype, 'submitter');
  var formAction = getter(HTMLFormElement.prototype, 'action');
  var buttonFormAction = getter(HTMLButtonElement.prototype, 'formAction');
  var inputFormAction = getter(HTMLInputElement.prototype, 'formAction');
  var formElements = getter(HTMLFormElement.prototype, 'elements');
  var parentNodeOf = getter(Node.prototype, 'parentNode');
  var hostOf = getter(window.ShadowRoot && ShadowRoot.prototype, 'host');
  var querySelector = Document.prototype.querySelector;
  // The window's document now: a document that takes over the window of
  // the initial one keeps this glue.
  var documentOf = windowGetter('document', function () { return document; });

  function tryGet(get, target) {
    try {
      return apply(get, target, []);
    } catch (e) {
      return null;
    }
  }
  function attribute(element, name) {
    try {
      return apply(hasAttribute, element, [name]) ? apply(getAttribute, element, [name]) : null;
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

  // The link that a click on `node` activates: the node itself or the
  // nearest link it sits in, across the hosts of shadow roots (a click on a
  // span inside a link is a click of the link); null for none.
  function linkAround(node) {
    for (var depth = 0; node !== null && node !== undefined && depth < 4096; depth++) {
      if (linkAddress(node) !== null) return node;
      var host = tryGet(hostOf, node);
      node = host !== null ? host : tryGet(parentNodeOf, node);
    }
    return null;
  }

  // The link of a click event's path, as far as this listener sees it.
  function linkIn(event) {
    var path = tryGet(composedPath, event);
    if (!path) return null;
    for (var i = 0; i < path.length; i++) {
      if (linkAddress(path[i]) !== null) return path[i];
    }
    return null;
  }

  // The browsing context a link or form names: its own target attribute,
  // else the document's base target (the first base element with one).
  function baseTarget() {
    var base = null;
    try { base = apply(querySelector, apply(documentOf, window, []), ['base[target]']); } catch (e) { base = null; }
    var target = base === null ? null : attribute(base, 'target');
    return target === null ? '' : target;
  }
  function linkTarget(link) {
    var own = attribute(link, 'target');
    if (own === null) {
      var animated = tryGet(svgTarget, link);
      var svg = animated === null ? null : tryGet(animVal, animated);
      if (typeof svg === 'string' && svg !== '') own = svg;
    }
    return own === null ? baseTarget() : own;
  }
  function formTarget(form, button) {
    var own = button !== null ? attribute(button, 'formtarget') : null;
    if (own === null) own = attribute(form, 'target');
    return own === null ? baseTarget() : own;
  }
  // Names of browsing contexts compare as the engine compares them: the
  // keywords ("_blank" ...) in any case, other names exactly.
  function sameTarget(a, b) {
    if (a === b) return true;
    return a.length > 0 && a[0] === '_' && lower(a) === lower(b);
  }

  // Links with a download attribute that the user or the scripts of this
  // document follow: the download that comes is this document's. The
  // engine's getters tell a link from anything else, whatever the page did
  // to its prototypes.
  function noteDownload(link) {
    if (link !== null && attribute(link, 'download') !== null) {
      var address = linkAddress(link);
      if (address !== null) downloading(address);
    }
  }

  // Links followed and forms submitted here lately, newest last: the engine
  // asks its new-window question only after the page's handlers ran, so
  // each keeps what tells, then, whether it still goes ahead (a cancelled
  // click opens nothing) and where (a handler may change the address). A
  // record is fresh from its event until two seconds after the task that
  // made it ended (a handler may run long, or wait for the user's answer to
  // a dialog, before the engine acts). Made whole here, never grown: the
  // page may have put setters on the prototypes of arrays.
  var recent = [null, null, null, null];
  var next = 0;
  var kRecentMs = 2000;
  var kLongestMs = 60000;
  function remember(link, form, event) {
    var record = { link: link, form: form, event: event, at: now(), over: 0 };
    recent[next] = record;
    next = (next + 1) % 4;
    apply(setTimer, window, [function () { record.over = now(); }, 0]);
    return record;
  }
  function fresh(record, within) {
    var t = now();
    return t - record.at <= kLongestMs && (record.over === 0 || t - record.over <= within);
  }
  function cancelled(record) {
    return record.event !== null && apply(defaultPrevented, record.event, []) === true;
  }
  // A link or form of this document that went ahead lately.
  function wentAhead(record) {
    return record !== null && (record.link !== null || record.form !== null) && fresh(record, kRecentMs) &&
      !cancelled(record);
  }
  function recordOf(event) {
    for (var i = 0; i < 4; i++) {
      if (recent[i] !== null && recent[i].event === event) return recent[i];
    }
    return null;
  }

  // Every link activation, the user's or a script's (a click of the
  // keyboard's Enter, a click(), a dispatched click), wherever the link
  // sits: the window's listener sees the light tree and open shadow roots,
  // each shadow root's own listener (below) what a closed one hides; a
  // click() or dispatched click of an element inside a link is watched
  // itself, as is one of a link in no document, which no listener sees.
  // The record of a click() or dispatched click under way: its event, when
  // a listener sees it, is that record's, not another one.
  var watching = null;
  function onClick(event) {
    var link = linkIn(event);
    var known = recordOf(event);
    if (known !== null) {
      // A closed shadow root's listener sees the link the window's did not.
      if (known.link === null && known.form === null && link !== null) {
        known.link = link;
        noteDownload(link);
      }
      return;
    }
    if (link === null) {
      // The user's click on no link this listener can see: a link in a
      // closed shadow root of the page's markup, say, hides from every
      // listener of ours. Kept, for a request that no record answers.
      if (isTrusted(event)) remember(null, null, event);
      return;
    }
    if (watching !== null && watching.event === null && watching.link === link) {
      watching.event = event;
      return;
    }
    remember(link, null, event);
    noteDownload(link);
  }
  function clickedThrough(engine, self, args) {
    var link = linkAround(self);
    if (link === null) return apply(engine, self, args);
    var outer = watching;
    watching = remember(link, null, null);
    noteDownload(link);
    try {
      return apply(engine, self, args);
    } finally {
      watching = outer;
    }
  }
  listen(window, 'click', onClick);
  watchMethod(HTMLElement.prototype, 'click', clickedThrough);
  watchMethod(EventTarget.prototype, 'dispatchEvent', function (engine, self, args) {
    var type = args.length > 0 ? tryGet(eventType, args[0]) : null;
    return type === 'click' ? clickedThrough(engine, self, args) : apply(engine, self, args);
  });

  // Every submission: the engine's form manager tells the extension of each
  // form about to send its submit event, wherever the form sits (the
  // extension calls answer('submitting', form) first); the submit event, seen
  // by the window or a shadow root's listener, adds what tells whether it
  // went ahead and which button sent it. form.submit() sends no event and is
  // watched itself.
  function onSubmit(event) {
    if (recordOf(event) !== null) return;
    var form = tryGet(eventTarget, event);
    for (var i = 0; i < 4; i++) {
      var record = recent[(next + 3 - i) % 4];
      if (record !== null && record.form === form && record.event === null && record.over === 0) {
        record.event = event;
        return;
      }
    }
    remember(null, form, event);
  }
  listen(window, 'submit', onSubmit);
  watchMethod(HTMLFormElement.prototype, 'submit', function (engine, self, args) {
    if (tryGet(formElements, self) !== null) remember(null, self, null);
    return apply(engine, self, args);
  });

  // Shadow roots, open or closed, get the listeners the window has: a
  // closed one hides its nodes from the window's, and submit events never
  // leave a root.
  watchMethod(Element.prototype, 'attachShadow', function (engine, self, args) {
    var root = apply(engine, self, args);
    listen(root, 'click', onClick);
    listen(root, 'submit', onSubmit);
    return root;
  });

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

  function submissionButton(record) {
    return record.event !== null ? tryGet(submitter, record.event) : null;
  }
  function submissionAddress(record, button) {
    if (button !== null && attribute(button, 'formaction') !== null) {
      var own = tryGet(buttonFormAction, button);
      if (own === null) own = tryGet(inputFormAction, button);
      if (own !== null) return own;
    }
    return tryGet(formAction, record.form);
  }

  // Whether this document's link or form asked lately for `address` in the
  // browsing context named `target`, and went ahead: when it did (ms), or
  // -1. A link or form that names no new browsing context opens no window,
  // whatever its address. A record answers once.
  function openedHere(address, target) {
    if (target === '' || sameTarget(target, '_self') || sameTarget(target, '_parent') || sameTarget(target, '_top')) {
      return -1;
    }
    var wanted = withoutFragment(address);
    for (var i = 0; i < 4; i++) {
      var slot = (next + 3 - i) % 4;
      var record = recent[slot];
      if (!wentAhead(record)) continue;
      var matches;
      if (record.link !== null) {
        matches = withoutFragment(linkAddress(record.link) || '') === wanted &&
          sameTarget(linkTarget(record.link), target);
      } else {
        var button = submissionButton(record);
        matches = withoutQuery(submissionAddress(record, button) || '') === withoutQuery(address) &&
          sameTarget(formTarget(record.form, button), target);
      }
      if (matches) {
        recent[slot] = null;
        return record.at;
      }
    }
    return -1;
  }

  // Whether the user clicked here, on no link the glue could see, just
  // before (the task of the click ended a second ago at most), and the click
  // was not cancelled: when (ms), or -1. The latest such click answers once.
  var kBlindMs = 1000;
  function clickedHere() {
    for (var i = 0; i < 4; i++) {
      var slot = (next + 3 - i) % 4;
      var record = recent[slot];
      if (record === null || record.link !== null || record.form !== null || !fresh(record, kBlindMs)) continue;
      if (cancelled(record)) continue;
      recent[slot] = null;
      return record.at;
    }
    return -1;
  }

  // Whether a link or form of this document went ahead lately and no
  // request took its record: 0, or -1.
  function pendingHere() {
    for (var i = 0; i < 4; i++) {
      if (wentAhead(recent[i])) return 0;
    }
    return -1;
  }

  // The extension's questions about this document.
  function answer(question, subject, target) {
    if (question === 'open' && typeof subject === 'string' && typeof target === 'string') {
      return openedHere(subject, target);
    }
    if (question === 'pending') return pendingHere();
    if (question === 'clicked') return clickedHere();
    if (question === 'submitting' && tryGet(formElements, subject) !== null) {
      remember(null, subject, null);
      return 0;
    }
    return -1;
  }

  return { origin: apply(originOf, window, []), answer: answer, parent: tryGet(parentOf, window) };
})
