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
//                 download that follows as this document's;
//   clicking()    a trusted click starts to be dispatched to this document;
//   clicked()     from a task after it: the click and all it did are over
//                 (a link it activated has asked the engine for its window);
//   recorded()    a link or form of this document went to the engine (see
//                 `remember`): answers the record's place in the order of
//                 all records of the process;
//   dropped(order, address, target)
//                 this document made so many records, none of them
//                 answered yet, that the oldest had to go: each of those,
//                 by its place in the order of records and where it asked
//                 to go.
//
// It answers {origin, answer, parent}: this document's origin, the function
// by which the extension asks the document what it did (see `answer`
// below) and the window of the frame's parent (null for a top frame); or
// null when the window object already has the glue (a window object that a
// new document took over). The window keeps `answer` for as long as the
// document lives; it answers only the extension, which calls it with
// `secret` (a text no page sees), and tells anyone else nothing.
//
// Nothing the page does can make a request look like that of another
// document or of a user who pressed nothing: the built-ins used here are
// taken before any script of the page runs, and what they are asked about
// is read with the engine's own getters.
(function (secret, activated, opening, opened, asking, asked, printing, leaving, shown, downloading, clicking, clicked,
  recorded, dropped) {
  'use strict';
  var defineProperty = Object.defineProperty;
  var getOwnPropertyDescriptor = Object.getOwnPropertyDescriptor;
  var getPrototypeOf = Object.getPrototypeOf;
  var apply = Reflect.apply;
  var bind = Function.prototype.bind;
  var ProxyOf = Proxy;
  var NotConstructor = TypeError;
  var setTimer = window.setTimeout;
  var ObjectCreate = Object.create;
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
  var indexOf = String.prototype.indexOf;
  var substring = String.prototype.substring;
  var toLowerCase = String.prototype.toLowerCase;
  var lower = function (text) { return apply(toLowerCase, text, []); };

  // The extension holds the answer function weakly (a script object held by
  // the extension would keep its whole document alive); the window holds it
  // for as long as the document lives. Without the extension's secret it
  // answers nothing and changes nothing: a page that calls it neither
  // learns, takes, hides nor adds a record.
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
  var baseOf = getter(window.Node && Node.prototype, 'baseURI');
  var NativeURL = window.URL;
  var urlHref = getter(NativeURL && NativeURL.prototype, 'href');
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
  // anything else: absolute, as the engine follows it (an SVG link gives
  // its attribute as written, resolved here against its base).
  function linkAddress(element) {
    var href = tryGet(anchorHref, element);
    if (href === null) href = tryGet(areaHref, element);
    if (href === null) {
      var animated = tryGet(svgHref, element);
      href = animated === null ? null : tryGet(animVal, animated);
      if (typeof href === 'string') href = absolute(href, element);
    }
    return typeof href === 'string' ? href : null;
  }
  function absolute(address, element) {
    var base = tryGet(baseOf, element);
    try {
      return apply(urlHref, new NativeURL(address, base === null ? undefined : base), []);
    } catch (e) {
      return address;
    }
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

  // Links followed and forms submitted here, until a question of the
  // extension takes each: the engine asks its new-window question only
  // after the page's handlers ran, so a record keeps what tells, then,
  // whether it went ahead (a cancelled click opens nothing) and where (a
  // handler may change the address). A record that a script's call made
  // (a click(), a dispatched click, form.submit(), requestSubmit()) is
  // fixed as the engine used it once that call returns: the engine follows
  // a link, and makes a form's submission, within the call, and whatever
  // the page changes later is not what it asked for. Records are kept in
  // an object without a prototype, by a number of their own (the page may
  // have put setters on the prototypes of arrays and objects).
  var records = ObjectCreate(null);
  var firstRecord = 1;
  var nextRecord = 1;
  var liveRecords = 0;
  // Records a script's call under way made, fixed when the outermost ends.
  var scriptCalls = 0;
  var unfixed = ObjectCreate(null);
  var unfixedCount = 0;
  // A record waits until a question takes it, or until it is known to
  // ask for no window (a cancelled click, a link or form that names no new
  // browsing context); more than kMostRecords waiting make room by dropping
  // the oldest of them, which the extension hears of.
  var kMostRecords = 256;

  function opensNothing(target) {
    return target === '' || sameTarget(target, '_self') || sameTarget(target, '_parent') || sameTarget(target, '_top');
  }
  // (A click cancelled is cancelled for good.)
  function spent(record) {
    return record.taken || (record.link === null && record.form === null) || cancelled(record) ||
      (record.fixed !== null && opensNothing(record.fixed.target));
  }
  function makeRoom() {
    if (liveRecords < kMostRecords) return;
    for (var k = firstRecord; k < nextRecord; k++) {
      var r = records[k];
      if (r !== undefined && spent(r)) {
        delete records[k];
        liveRecords--;
      }
    }
    // Every record still waits: the oldest go, and the extension knows
    // that a request of this document for where each asked to go may now go
    // unanswered.
    while (liveRecords >= kMostRecords) {
      while (records[firstRecord] === undefined) firstRecord++;
      var gone = records[firstRecord];
      delete records[firstRecord];
      liveRecords--;
      firstRecord++;
      var where = destination(gone);
      dropped(gone.order, where.address || '', where.target || '');
    }
    while (firstRecord < nextRecord && records[firstRecord] === undefined) firstRecord++;
  }
  function remember(link, form, event) {
    makeRoom();
    var record = { link: link, form: form, event: event, order: 0, taken: false, fixed: null };
    if (link !== null || form !== null) record.order = recorded();
    records[nextRecord] = record;
    if (scriptCalls > 0) {
      unfixed[unfixedCount] = record;
      unfixedCount++;
    }
    nextRecord++;
    liveRecords++;
    return record;
  }
  function cancelled(record) {
    if (record.fixed !== null) return record.fixed.cancelled;
    return record.event !== null && apply(defaultPrevented, record.event, []) === true;
  }
  // A link or form of this document that went ahead and that no question
  // took yet.
  function wentAhead(record) {
    return record !== undefined && !spent(record);
  }
  function recordOf(event) {
    for (var k = nextRecord - 1; k >= firstRecord; k--) {
      var record = records[k];
      if (record !== undefined && record.event === event) return record;
    }
    return null;
  }
  // Where a record asked to go, and in which browsing context: as fixed,
  // else as the link or form says now.
  function destination(record) {
    if (record.fixed !== null) return record.fixed;
    if (record.link !== null) {
      return { address: linkAddress(record.link), target: linkTarget(record.link), cancelled: false };
    }
    var button = submissionButton(record);
    return { address: submissionAddress(record, button), target: formTarget(record.form, button), cancelled: false };
  }
  // A script's call of the engine's under way: the records made from its
  // start are fixed as it ends (the outermost call of nested ones fixes
  // them all).
  function scriptCallStarts() {
    scriptCalls++;
  }
  function fix(record) {
    if (record.fixed !== null) return;
    var where = destination(record);
    where.cancelled = cancelled(record);
    record.fixed = where;
  }
  function scriptCallEnds() {
    scriptCalls--;
    if (scriptCalls !== 0) return;
    for (var i = 0; i < unfixedCount; i++) {
      fix(unfixed[i]);
      delete unfixed[i];
    }
    unfixedCount = 0;
  }
  function scriptCall(engine, self, args) {
    scriptCallStarts();
    try {
      return apply(engine, self, args);
    } finally {
      scriptCallEnds();
    }
  }

  // The user's click, announced to the extension for as long as it is
  // dispatched and a task beyond: a link in a closed shadow root of the
  // page's markup hides from every listener of ours, and the engine's
  // request for its window is then known by its order (see the extension).
  // The link the click followed is fixed then, as it went.
  var clickUnderWay = null;
  function announceClick(event) {
    if (!isTrusted(event) || clickUnderWay === event) return;
    clickUnderWay = event;
    clicking();
    apply(setTimer, window, [function () {
      if (clickUnderWay === event) clickUnderWay = null;
      var record = recordOf(event);
      if (record !== null && record.link !== null) fix(record);
      clicked();
    }, 0]);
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
    announceClick(event);
    var link = linkIn(event);
    var known = recordOf(event);
    if (known !== null) {
      // A closed shadow root's listener sees the link the window's did not.
      if (known.link === null && known.form === null && link !== null) {
        known.link = link;
        known.order = recorded();
        noteDownload(link);
      }
      return;
    }
    if (link === null) {
      // The user's click on no link this listener can see: a closed shadow
      // root's listener may see one yet.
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
    if (link === null) return scriptCall(engine, self, args);
    var outer = watching;
    scriptCallStarts();
    try {
      watching = remember(link, null, null);
      noteDownload(link);
      return apply(engine, self, args);
    } finally {
      watching = outer;
      scriptCallEnds();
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
  // extension asks answer('submitting', form) first); the submit event, seen
  // by the window or a shadow root's listener, adds what tells whether it
  // went ahead and which button sent it. form.submit() sends no event and is
  // watched itself; so is requestSubmit(), whose submission is fixed as it
  // returns.
  function onSubmit(event) {
    if (recordOf(event) !== null) return;
    var form = tryGet(eventTarget, event);
    for (var k = nextRecord - 1; k >= firstRecord; k--) {
      var record = records[k];
      if (record !== undefined && record.form === form && record.event === null && record.fixed === null) {
        record.event = event;
        return;
      }
    }
    remember(null, form, event);
  }
  listen(window, 'submit', onSubmit);
  watchMethod(HTMLFormElement.prototype, 'submit', function (engine, self, args) {
    scriptCallStarts();
    try {
      if (tryGet(formElements, self) !== null) remember(null, self, null);
      return apply(engine, self, args);
    } finally {
      scriptCallEnds();
    }
  });
  watchMethod(HTMLFormElement.prototype, 'requestSubmit', scriptCall);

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

  // The record of this document whose link or form asked for `address` in
  // the browsing context named `target`, went ahead and was not taken: the
  // latest such (its number), or -1. A link or form that names no new
  // browsing context opens no window, whatever its address.
  function openedHere(address, target) {
    if (opensNothing(target)) return -1;
    var wanted = withoutFragment(address);
    for (var k = nextRecord - 1; k >= firstRecord; k--) {
      var record = records[k];
      if (!wentAhead(record)) continue;
      var where = destination(record);
      var matches;
      if (record.link !== null) {
        matches = withoutFragment(where.address || '') === wanted && sameTarget(where.target, target);
      } else {
        matches = withoutQuery(where.address || '') === withoutQuery(address) && sameTarget(where.target, target);
      }
      if (matches) return k;
    }
    return -1;
  }

  // The extension's questions about this document, with its secret:
  // ('open', address, target): the number of the record that asked for
  // that window (see openedHere), or -1; ('order', number): that record's
  // place in the order of the process's records, or -1; ('take', number):
  // that record is answered, and answers no other request;
  // ('submitting', form): the engine is about to send the form's submit
  // event. Anybody else is told nothing.
  function answer(key, question, subject, target) {
    if (key !== secret) return -1;
    if (question === 'open' && typeof subject === 'string' && typeof target === 'string') {
      return openedHere(subject, target);
    }
    if ((question === 'order' || question === 'take') && typeof subject === 'number') {
      var record = records[subject];
      if (record === undefined || !wentAhead(record)) return -1;
      if (question === 'take') record.taken = true;
      return record.order;
    }
    if (question === 'submitting' && tryGet(formElements, subject) !== null) {
      remember(null, subject, null);
      return 0;
    }
    return -1;
  }

  return { origin: apply(originOf, window, []), answer: answer, parent: tryGet(parentOf, window) };
})
