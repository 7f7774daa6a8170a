(function (ns) {
  'use strict';

  // Step 10, the input-method guard. The Enter that confirms a candidate
  // arrives after the composition has ended, when the composing flag may
  // already be false; the engine marks it with the key code 229. It, and
  // the input method's "Process" keys, go no further than here, so the
  // page does not send a message or a form. The default is left alone:
  // the input method still commits, and other composing keys still reach
  // editors.
  ns.readySteps.push(function inputMethod() {
    function isInputMethodConfirmKey(event) {
      return (event.key === 'Enter' && event.keyCode === 229) || event.key === 'Process';
    }

    document.addEventListener('keydown', function (event) {
      if (isInputMethodConfirmKey(event)) {
        event.stopImmediatePropagation();
      }
    }, true);
  });
})(window.__ZORV_EVENT__);
