// Native handle: the one global through which the page scripts reach the
// native side. It mirrors the shape of the shell's page API (core.invoke, the
// current window's operations, shell.open) under our own name, while the
// shell's own page API stays off because some sites treat it as the mark of an
// unofficial client.
//
// The handle keeps no reference to the shell's page bridge: every call looks up
// window.__ZORV_IPC__ afresh, so a bridge that is replaced or removed later is
// seen as it is at the time of the call.
(function () {
  'use strict';

  if (window.__ZORV_NATIVE__) {
    return;
  }

  var UNAVAILABLE = '[Zorv] native bridge unavailable';

  function invoke(command, args, options) {
    var bridge = window.__ZORV_IPC__;
    if (!bridge || typeof bridge.send !== 'function') {
      return Promise.reject(new Error(UNAVAILABLE));
    }
    return bridge.send(command, args, options);
  }

  // Label of the window that shows this page, read at the time of the call.
  function currentLabel() {
    var bridge = window.__ZORV_IPC__;
    var metadata = bridge ? bridge.metadata : undefined;
    var current = metadata ? metadata.currentWindow : undefined;
    return current ? current.label : undefined;
  }

  function windowCommand(operation, value) {
    var args = { label: currentLabel() };
    if (value !== undefined) {
      args.value = value;
    }
    return invoke('plugin:window|' + operation, args);
  }

  function deepFreeze(object) {
    if (object === null || (typeof object !== 'object' && typeof object !== 'function')) {
      return object;
    }
    if (Object.isFrozen(object)) {
      return object;
    }
    Object.freeze(object);
    Object.getOwnPropertyNames(object).forEach(function (name) {
      var descriptor = Object.getOwnPropertyDescriptor(object, name);
      if (descriptor && 'value' in descriptor) {
        deepFreeze(descriptor.value);
      }
    });
    return object;
  }

  var currentWindow = deepFreeze({
    close: function () {
      return windowCommand('close');
    },
    startDragging: function () {
      return windowCommand('start_dragging');
    },
    isFullscreen: function () {
      return windowCommand('is_fullscreen');
    },
    setFullscreen: function (fullscreen) {
      return windowCommand('set_fullscreen', fullscreen);
    },
    toggleMaximize: function () {
      return windowCommand('toggle_maximize');
    },
    maximize: function () {
      return windowCommand('maximize');
    },
    minimize: function () {
      return windowCommand('minimize');
    },
    setResizable: function (resizable) {
      return windowCommand('set_resizable', resizable);
    },
    theme: function () {
      return windowCommand('theme');
    }
  });

  var handle = deepFreeze({
    core: {
      invoke: invoke
    },
    window: {
      getCurrentWindow: function () {
        return currentWindow;
      }
    },
    shell: {
      open: function (path, openWith) {
        return invoke('plugin:shell|open', { path: path, 'with': openWith });
      }
    }
  });

  // Value only: not writable, not enumerable, not configurable.
  Object.defineProperty(window, '__ZORV_NATIVE__', { value: handle });
})();
