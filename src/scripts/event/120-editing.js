// Editable elements and the clipboard keys on Windows and Linux: copy, cut
// and select-all are done here, and a text-only paste takes over when the
// web view pastes nothing on Ctrl+V. Only trusted keys count: a page's own
// synthetic key events never make this script copy, cut, select or paste.
// Also the test for a window whose page runs up to the top edge, which
// the site styles use too.
(function (ns) {
  'use strict';

  var expose = ns.expose;
  var isMacDesktop = ns.isMacDesktop;
  var isNonMacDesktop = ns.isNonMacDesktop;

  var NON_TEXT_INPUT_TYPES = Object.freeze(['button', 'checkbox', 'color', 'file', 'hidden', 'image', 'radio',
    'range', 'reset', 'submit']);
  // A press whose release the window never saw (the user switched windows
  // mid-press) leaves an armed fallback behind; it is dropped after this.
  var CLIPBOARD_PASTE_FALLBACK_TTL_MS = 5000;
  var PLAIN_TEXT_PASTE_MS = 100;

  // The element armed for a text paste on the release of V, and when.
  var clipboardPasteFallbackTarget;
  var clipboardPasteFallbackArmedAt = 0;
  var pasteAsPlainTextPending = false;

  // Taken now, before any script of the page can replace them.
  var clockNow = Date.now;
  var NativeEvent = window.Event;

  // macOS: no title bar; elsewhere (Linux): no window decorations.
  function hasImmersiveHeader(config) {
    var settings = config === undefined ? window.zorvConfig || {} : config || {};
    return isMacDesktop() ? settings.hide_title_bar === true : settings.hide_window_decorations === true;
  }

  function isEditableElement(element) {
    if (!element) return false;
    return element.tagName === 'INPUT' || element.tagName === 'TEXTAREA' || element.isContentEditable === true;
  }

  function hasSelectedText() {
    var selection = typeof window.getSelection === 'function' ? window.getSelection() : null;
    return Boolean(selection) && String(selection) !== '';
  }

  function isTextInputElement(element) {
    if (!element || element.tagName !== 'INPUT') return false;
    var type = String(element.type || 'text').toLowerCase();
    return NON_TEXT_INPUT_TYPES.indexOf(type) === -1;
  }

  // A field's own text, or the contents of a content-editable element alone.
  function selectEditableElement(element) {
    if (!element) return false;
    if (typeof element.select === 'function') {
      element.select();
      return true;
    }
    if (element.isContentEditable === true) {
      var selection = typeof window.getSelection === 'function' ? window.getSelection() : null;
      if (!selection) return false;
      var range = document.createRange();
      range.selectNodeContents(element);
      selection.removeAllRanges();
      selection.addRange(range);
      return true;
    }
    return false;
  }

  function canPasteIntoEditableElement(element) {
    if (!isEditableElement(element)) return false;
    if (element.tagName === 'INPUT') {
      return isTextInputElement(element) && !element.disabled && !element.readOnly;
    }
    if (element.tagName === 'TEXTAREA') {
      return !element.disabled && !element.readOnly;
    }
    return true;
  }

  // The editor's own insertion first (undo and the page's input events keep
  // working); a text field's range replacement where that does nothing.
  function insertTextIntoEditableElement(element, text) {
    if (typeof text !== 'string' || text === '') return false;
    var inserted = false;
    try {
      inserted = document.execCommand('insertText', false, text);
    } catch (e) {
      inserted = false;
    }
    if (inserted) return true;
    if (!element) return false;
    if ((isTextInputElement(element) || element.tagName === 'TEXTAREA') && typeof element.setRangeText === 'function') {
      try {
        var start = typeof element.selectionStart === 'number' ? element.selectionStart : String(element.value).length;
        var end = typeof element.selectionEnd === 'number' ? element.selectionEnd : start;
        element.setRangeText(text, start, end, 'end');
      } catch (e) {
        // A field without a text selection (email, number): nothing pasted.
        return false;
      }
      element.dispatchEvent(new NativeEvent('input', { bubbles: true }));
      return true;
    }
    return false;
  }

  // The clipboard's text into the element, when the page may read the
  // clipboard at all. The read takes a while: the text goes in only when the
  // element still has the focus then, never into whatever has it now.
  function pasteClipboardText(element) {
    var clipboard = navigator.clipboard;
    if (!clipboard || typeof clipboard.readText !== 'function') return Promise.resolve(false);
    var read;
    try {
      read = Promise.resolve(clipboard.readText());
    } catch (e) {
      return Promise.resolve(false);
    }
    return read.then(function (text) {
      if (document.activeElement !== element || !canPasteIntoEditableElement(element)) return false;
      return insertTextIntoEditableElement(element, text);
    }, function () {
      return false;
    });
  }

  // Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+A on key press (document, capture). True
  // when the key was handled here. A key the page already took (a listener
  // on the window that prevented it) stays the page's.
  function handleClipboardShortcut(event) {
    if (!event || event.isTrusted !== true || event.defaultPrevented || !isNonMacDesktop()) return false;
    if (!event.ctrlKey || event.metaKey || event.altKey || event.shiftKey) return false;
    var key = typeof event.key === 'string' ? event.key.toLowerCase() : '';
    var element = document.activeElement;
    if (key === 'c') {
      if (!isEditableElement(element) && !hasSelectedText()) return false;
      document.execCommand('copy');
      event.preventDefault();
      return true;
    }
    if (key === 'x') {
      if (!isEditableElement(element)) return false;
      document.execCommand('cut');
      event.preventDefault();
      return true;
    }
    if (key === 'v') {
      if (!canPasteIntoEditableElement(element)) return false;
      // The web view's own paste runs (it keeps images, files and rich
      // text); the fallback waits for the key's release. A held key never
      // arms again: after a paste event disarmed it, that would paste twice.
      if (!event.repeat) {
        clipboardPasteFallbackTarget = element;
        clipboardPasteFallbackArmedAt = clockNow();
      } else if (clipboardPasteFallbackTarget === element) {
        clipboardPasteFallbackArmedAt = clockNow();
      }
      return true;
    }
    if (key === 'a') {
      if (!isEditableElement(element) || !selectEditableElement(element)) return false;
      event.preventDefault();
      return true;
    }
    return false;
  }

  // The release of V (document, capture): pastes the clipboard's text when
  // the press armed the fallback and no paste event came since.
  function handleClipboardPasteFallback(event) {
    if (!event || event.isTrusted !== true || !isNonMacDesktop()) return false;
    if (typeof event.key !== 'string' || event.key.toLowerCase() !== 'v') return false;
    var target = clipboardPasteFallbackTarget;
    var armedAt = clipboardPasteFallbackArmedAt;
    clipboardPasteFallbackTarget = undefined;
    if (!target || clockNow() - armedAt > CLIPBOARD_PASTE_FALLBACK_TTL_MS) return false;
    if (document.activeElement !== target || !canPasteIntoEditableElement(target)) return false;
    pasteClipboardText(target);
    return true;
  }

  // Every paste event (document, capture): the web view pasted, so the
  // fallback stands down. Right after triggerPasteAsPlainText the paste is
  // taken over and only its plain text goes in.
  function handlePaste(event) {
    clipboardPasteFallbackTarget = undefined;
    if (!pasteAsPlainTextPending) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    var data = event.clipboardData;
    var text = data && typeof data.getData === 'function' ? data.getData('text/plain') : '';
    if (text) document.execCommand('insertText', false, text);
  }

  // A paste of plain text only, for the page to call. The engine decides
  // whether a script may paste at all.
  function triggerPasteAsPlainText() {
    pasteAsPlainTextPending = true;
    try {
      document.execCommand('paste');
    } finally {
      setTimeout(function () {
        pasteAsPlainTextPending = false;
      }, PLAIN_TEXT_PASTE_MS);
    }
  }

  expose('NON_TEXT_INPUT_TYPES', NON_TEXT_INPUT_TYPES);
  expose('CLIPBOARD_PASTE_FALLBACK_TTL_MS', CLIPBOARD_PASTE_FALLBACK_TTL_MS);
  expose('hasImmersiveHeader', hasImmersiveHeader);
  expose('isEditableElement', isEditableElement);
  expose('hasSelectedText', hasSelectedText);
  expose('isTextInputElement', isTextInputElement);
  expose('selectEditableElement', selectEditableElement);
  expose('canPasteIntoEditableElement', canPasteIntoEditableElement);
  expose('insertTextIntoEditableElement', insertTextIntoEditableElement);
  expose('pasteClipboardText', pasteClipboardText);
  expose('handleClipboardShortcut', handleClipboardShortcut);
  expose('handleClipboardPasteFallback', handleClipboardPasteFallback);
  expose('handlePaste', handlePaste);
  expose('triggerPasteAsPlainText', triggerPasteAsPlainText);

  ns.hasImmersiveHeader = hasImmersiveHeader;
  ns.handleClipboardShortcut = handleClipboardShortcut;
  ns.handleClipboardPasteFallback = handleClipboardPasteFallback;
  ns.handlePaste = handlePaste;
})(window.__ZORV_EVENT__);
