// The URL opener's page script (top frame). A plain click with the main
// button that nobody cancelled, on a link that opens in a new browsing
// context (the link's target or the document's base target is "_blank"), or
// any such click with Ctrl or Shift held, on a web, mail or telephone
// address, is cancelled and handed to the opener's open-URL command. Clicks
// with Meta or Alt are left alone. Registered on the window at injection, so
// it runs at the end of the bubbling phase, before listeners that the page
// adds to the window later.
(function () {
  'use strict';

  var OPENED_PROTOCOLS = ['http:', 'https:', 'mailto:', 'tel:'];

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
      if ((n.nodeName === 'A' || n.nodeName === 'a') && typeof n.href === 'string' && n.href !== '') {
        return n;
      }
    }
    return null;
  }

  function baseTarget() {
    var base = document.querySelector('base[target]');
    return base ? base.target : '';
  }

  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) {
      return;
    }
    var link = nearestLink(event.target);
    if (!link) {
      return;
    }
    var newContext = link.target === '_blank' || baseTarget() === '_blank';
    if (!newContext && !event.ctrlKey && !event.shiftKey) {
      return;
    }
    if (OPENED_PROTOCOLS.indexOf(link.protocol) === -1) {
      return;
    }
    event.preventDefault();
    send('plugin:opener|open_url', { url: link.href });
  });
})();
