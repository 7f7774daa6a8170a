// The shell service's page script (top frame). Once the document is ready, a
// click on a link that opens in a new browsing context ("_blank") and leads to
// a web, mail or telephone address is handed to the service's open command,
// which passes it to the desktop's default handler, and the click's own
// action is cancelled. The page may have handled the click already: this
// listener runs on the body, after the handlers of the link and its
// ancestors, and does not ask.
(function () {
  'use strict';

  var OPENED_PREFIXES = ['http://', 'https://', 'mailto:', 'tel:'];

  function send(command, args) {
    var bridge = window.__ZORV_IPC__;
    if (!bridge || typeof bridge.send !== 'function') {
      return;
    }
    try {
      bridge.send(command, args).then(null, function () {});
    } catch (e) {
      // Nothing to report: the page keeps the cancelled click.
    }
  }

  function nearestLink(node) {
    for (var n = node; n; n = n.parentNode) {
      if (n.nodeName === 'A' || n.nodeName === 'a') {
        return n;
      }
    }
    return null;
  }

  function onClick(event) {
    var link = nearestLink(event.target);
    if (!link || link.target !== '_blank') {
      return;
    }
    var href = typeof link.href === 'string' ? link.href : '';
    var opened = OPENED_PREFIXES.some(function (prefix) {
      return href.indexOf(prefix) === 0;
    });
    if (!opened) {
      return;
    }
    event.preventDefault();
    send('plugin:shell|open', { path: href });
  }

  function install() {
    if (document.body) {
      document.body.addEventListener('click', onClick);
    }
  }

  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', install);
  } else {
    install();
  }
})();
