// The closing of the main page script: every file has taken the namespace,
// and the page does not get it.
(function () {
  'use strict';

  delete window.__ZORV_EVENT__;
})();
