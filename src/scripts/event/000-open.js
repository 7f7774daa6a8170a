// Main page script: navigation, zoom and keyboard shortcuts, link and window
// routing, page downloads, the page's notifications and badge, clipboard keys,
// the context menu and the drag strip. Runs at document start in the top
// frame of every page, after the link policy, the native handle, the find
// panel, the toast and the fullscreen polyfill.
//
// It is written as one file per concern in this folder; the build joins them
// in file-name order into the one script that pages receive. Each file is a
// whole script of its own: one function, run at once, that takes the
// namespace the files share and gives it what later files use.
//
//   000        this opening: the namespace and the page-command names
//   100-199    top-level functions and constants (platform and language;
//              navigation, zoom and shortcuts; editable elements and the
//              clipboard; downloads; sign-in navigation)
//   200-299    the delayed window close (macOS only)
//   300-399    the frame-link receiver and its listeners
//   400-499    the DOMContentLoaded section: 400 registers it and reads the
//              shared values, then its steps in order (drag strip,
//              shortcuts, clipboard, downloads, link routing, window.open,
//              frame-link router, zoom, input-method guard, context menu),
//              each file adding one (450 also wraps attachShadow at
//              injection, so that roots made before then are routed too)
//   500-599    the notification and badge bridge
//   600-699    setDefaultZoom and the download name functions
//   999        this script's closing: the namespace leaves the page
//
// The namespace is handed from file to file through the window property
// __ZORV_EVENT__, which this opening defines and the closing deletes; no
// script of the page runs in between, so the page never sees it, and what
// the files keep there stays private to them. A file takes what it needs
// from the namespace when it runs (the steps of the DOMContentLoaded section
// when they run): it never looks a function up on `window`, where a page
// could replace it.
//
// Every top-level function becomes a global of the page (later scripts call
// some of them, the site styles `hasImmersiveHeader` for one). They are set
// as ordinary, replaceable properties of `window` rather than declared at the
// top level of a classic script: a declaration would make any script of the
// page that declares the same name with let, const or class fail at once.
// The functions of the DOMContentLoaded section are private to it.
(function () {
  'use strict';

  var ns = Object.create(null);

  ns.expose = function expose(name, value) {
    Object.defineProperty(window, name, { value: value, writable: true, configurable: true, enumerable: true });
  };

  // The page commands' names, made at build time from the application's
  // command table and handed over by the script that the build puts in
  // front of this one.
  ns.commands = window.__ZORV_PAGE_COMMANDS__;
  delete window.__ZORV_PAGE_COMMANDS__;

  Object.defineProperty(window, '__ZORV_EVENT__', { value: ns, configurable: true });
})();
