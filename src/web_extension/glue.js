// Installed by the web-process extension in the top frame's main world and
// embedded into it at build time (extension_files.hpp). It is called with the
// document's send function, the function that hands a document restored
// from the back/forward cache the answers kept for it, the label and
// frame-activation functions, the largest argument text and the refusal for
// a larger one, and the rejection of an answer that was not kept (all texts
// from the bridge protocol's header), and answers true when it gave the
// window its bridge object, false when the window already had one (a window
// object that a new document took over).
(function (post, restored, label, takeActivation, maxLength, tooLarge, lost) {
  'use strict';
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var PromiseCtor = Promise;
  var toText = String;
  var freeze = Object.freeze;
  var create = Object.create;
  var defineProperty = Object.defineProperty;
  // Each pageshow asks for the answers that came while the document was
  // hidden. The listener comes first and in the capture phase, so no
  // listener of the page runs before it or can stop it. It is added also
  // where the window keeps the bridge it had, for the new document.
  window.addEventListener('pageshow', function () { restored(); }, true);
  // The settle function of each call in flight, by id. No prototype: a
  // setter that the page puts on Object.prototype never sees one.
  var waiting = create(null);
  var lastId = 0;
  function settleLost(known) {
    var still = create(null);
    var ids;
    try { ids = parse(known); } catch (e) { return; }
    for (var i = 0; i < ids.length; i++) still[ids[i]] = true;
    for (var id in waiting) {
      if (still[id] !== true) answer(id, false, stringify(lost));
    }
  }
  // Called by the extension with a call's answer (ok, JSON text). Id 0:
  // some answers found no room while the document was hidden, and every
  // call that is not in the list (JSON text) of those still running or
  // answered is rejected.
  function answer(id, ok, json) {
    if (id === 0) { settleLost(json); return; }
    var settle = waiting[id];
    if (settle === undefined) return;
    delete waiting[id];
    settle(ok, json);
  }
  function send(command, args, options) {
    return new PromiseCtor(function (resolve, reject) {
      var name = typeof command === 'string' ? command : toText(command);
      var payload;
      try { payload = stringify(args === undefined ? {} : args); } catch (e) { reject(toText(e)); return; }
      if (typeof payload !== 'string') payload = 'null';
      if (payload.length > maxLength) { reject(tooLarge); return; }
      var id = ++lastId;
      waiting[id] = function (ok, json) {
        var value;
        try { value = parse(json); } catch (e) { value = json; }
        (ok ? resolve : reject)(value);
      };
      var refused = post(name, payload, id, answer);
      if (typeof refused === 'string') { delete waiting[id]; reject(refused); }
    });
  }
  var currentWindow = freeze(defineProperty({}, 'label', { get: function () { return label(); }, enumerable: true }));
  // Whether the subframe whose window is given has a user activation of its
  // own that nothing took yet; takes it (once per activation).
  function takeFrameActivation(frameWindow) {
    return takeActivation(frameWindow) === true;
  }
  var ipc = freeze({ send: send, takeFrameActivation: takeFrameActivation,
    metadata: freeze({ currentWindow: currentWindow }) });
  try {
    defineProperty(window, '__ZORV_IPC__', { value: ipc });
  } catch (e) {
    return false;
  }
  return true;
})
