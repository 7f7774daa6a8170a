// Installed by the web-process extension in the top frame's main world and
// embedded into it at build time (extension_files.hpp). It is called with the
// document's send, label and frame-activation functions, the largest
// argument text and the refusal for a larger one (both from the bridge
// protocol's header), and
// answers true when it gave the window its bridge object, false when the
// window already had one (a window object that a new document took over).
(function (post, label, takeActivation, maxLength, tooLarge) {
  'use strict';
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var PromiseCtor = Promise;
  var toText = String;
  var freeze = Object.freeze;
  var defineProperty = Object.defineProperty;
  function send(command, args, options) {
    return new PromiseCtor(function (resolve, reject) {
      var name = typeof command === 'string' ? command : toText(command);
      var payload;
      try { payload = stringify(args === undefined ? {} : args); } catch (e) { reject(toText(e)); return; }
      if (typeof payload !== 'string') payload = 'null';
      if (payload.length > maxLength) { reject(tooLarge); return; }
      var settled = false;
      var refused = post(name, payload, function (ok, json) {
        if (settled) return;
        settled = true;
        var value;
        try { value = parse(json); } catch (e) { value = json; }
        (ok ? resolve : reject)(value);
      });
      if (typeof refused === 'string') { settled = true; reject(refused); }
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
