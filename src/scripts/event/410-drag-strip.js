(function (ns) {
  'use strict';

  // Step 2, the drag strip: a window without a title bar is moved by the
  // top 20 pixels of its page (the site styles give the strip its place
  // and look), and a double click there toggles full screen. An element
  // of the page that carries the strip's id gets the same listeners. Only
  // the user's own presses count.
  ns.readySteps.push(function dragStrip(ready) {
    var ignore = ns.ignore;
    var hasImmersiveHeader = ns.hasImmersiveHeader;
    var toggleNativeFullscreen = ns.toggleNativeFullscreen;
    var appWindow = ready.appWindow;

    var DRAG_STRIP_ID = 'zorv-top-dom';

    function startWindowDrag() {
      Promise.resolve()
        .then(function () {
          return appWindow.startDragging();
        })
        .then(null, ignore);
    }

    var dragStrip = document.getElementById(DRAG_STRIP_ID);
    if (!dragStrip && hasImmersiveHeader()) {
      dragStrip = document.createElement('div');
      dragStrip.id = DRAG_STRIP_ID;
      (document.body || document.documentElement).appendChild(dragStrip);
    }
    if (dragStrip) {
      dragStrip.addEventListener('touchstart', function (event) {
        if (event.isTrusted) startWindowDrag();
      });
      dragStrip.addEventListener('mousedown', function (event) {
        event.preventDefault();
        // The primary button alone, and not the second press of a double
        // click (that one toggles full screen instead).
        if (event.isTrusted && event.buttons === 1 && event.detail !== 2) startWindowDrag();
      });
      dragStrip.addEventListener('dblclick', function (event) {
        if (event.isTrusted) toggleNativeFullscreen(appWindow);
      });
    }
  });
})(window.__ZORV_EVENT__);
