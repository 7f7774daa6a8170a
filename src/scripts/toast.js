// Toast: window.zorvToast(msg, action) shows a short message as a dark pill at
// the bottom right of the page. The native side calls it to report downloads.
// A toast with an action (a page command name) is clickable, runs that command
// on click and stays twice as long. Toasts are independent: each call adds its
// own pill, and nothing keeps track of them.
(function () {
  'use strict';

  var TOAST_STYLE =
    'max-width:60%;min-width: 80px;padding:0 12px;height: 32px;' +
    'color: rgb(255, 255, 255);line-height: 32px;text-align: center;' +
    'border-radius: 8px;position: fixed; bottom:24px;right: 28px;' +
    'z-index: 999999;background: rgba(0, 0, 0,.8);font-size: 13px;';
  var SHOW_MS = 3000;
  var SHOW_WITH_ACTION_MS = 6000;
  var FADE_SECONDS = 0.5;

  function runAction(action) {
    var native = window.__ZORV_NATIVE__;
    if (!native || !native.core || typeof native.core.invoke !== 'function') {
      return;
    }
    Promise.resolve(native.core.invoke(action)).catch(function () {});
  }

  document.addEventListener('DOMContentLoaded', function () {
    window.zorvToast = function (msg, action) {
      var toast = document.createElement('div');
      toast.innerHTML = msg;
      toast.style.cssText = TOAST_STYLE;
      if (action) {
        toast.style.cursor = 'pointer';
        toast.addEventListener('click', function () {
          runAction(action);
        });
      }
      document.body.appendChild(toast);

      setTimeout(function () {
        toast.style.transition =
          'transform ' + FADE_SECONDS + 's ease-in, opacity ' + FADE_SECONDS + 's ease-in';
        toast.style.opacity = '0';
        setTimeout(function () {
          if (toast.parentNode) {
            toast.parentNode.removeChild(toast);
          }
        }, FADE_SECONDS * 1000);
      }, action ? SHOW_WITH_ACTION_MS : SHOW_MS);
    };
  });
})();
