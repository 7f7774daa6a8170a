(function (ns) {
  'use strict';

  // The middle button on a web link opens it in the browser, the app's own
  // site included, as a browser opens it in a new tab. Only the user's own
  // clicks: a page's synthetic one launches nothing.
  ns.readySteps.push(function middleClick(ready) {
    var openLinkInBrowser = ready.openLinkInBrowser;

    function openMiddleClickedLink(event) {
      if (!event || event.button !== 1 || event.isTrusted !== true) {
        return;
      }
      var target = event.target;
      if (!target || typeof target.closest !== 'function') {
        return;
      }
      openLinkInBrowser(event, target.closest('a'));
    }

    document.addEventListener('auxclick', openMiddleClickedLink, true);
  });
})(window.__ZORV_EVENT__);
