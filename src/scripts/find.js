// Find panel: window.zorvFind, a find-in-page bar of our own in the top right
// corner. Ctrl+F opens it, Ctrl+G / Shift+Ctrl+G (or Enter / Shift+Enter in
// its field) step through the matches, Escape closes it. Matching is
// case-insensitive over the text of the page's body, less scripts, styles,
// form fields, editable regions and subtrees marked hidden. Matches are shown
// with custom highlights where the engine has them, else wrapped in marks.
//
// Nothing is built and nothing in the page is read while the script is
// injected: the panel, its style sheet and the document observer are made on
// the first open, so pages where nobody searches pay for a key listener only.
(function () {
  'use strict';
  // Taken before any script of the page runs, as every built-in called later.
  var apply = Reflect.apply;
  var arraySlice = Array.prototype.slice;

  if (window.__ZORV_FIND_SCRIPT__) {
    return;
  }
  window.__ZORV_FIND_SCRIPT__ = true;

  var PANEL_ID = 'zorv-find-panel';
  var STYLE_ID = 'zorv-find-style';
  var MARK_ATTR = 'data-zorv-find';
  var ACTIVE_ATTR = 'data-zorv-find-active';
  var COUNTER_ATTR = 'data-zorv-find-counter';
  var STATUS_ATTR = 'data-zorv-find-status';
  var MATCH_HIGHLIGHT = 'zorv-find-match';
  var ACTIVE_HIGHLIGHT = 'zorv-find-active';
  var MAX_MATCHES = 1000;
  var SEARCH_DEBOUNCE_MS = 120;
  var SKIPPED_TAGS = ['script', 'style', 'noscript', 'input', 'textarea', 'select', 'option'];

  var FONT_STACK = '-apple-system, BlinkMacSystemFont, "Segoe UI", sans-serif';

  var FIND_STYLE = [
    '#' + PANEL_ID + ' {',
    '  position: fixed;',
    '  top: 14px;',
    '  right: 14px;',
    '  z-index: 2147483647;',
    '  display: none;',
    '  align-items: center;',
    '  gap: 6px;',
    '  box-sizing: border-box;',
    '  min-width: 278px;',
    '  max-width: min(420px, calc(100vw - 28px));',
    '  padding: 8px;',
    '  border: 1px solid rgba(0, 0, 0, 0.14);',
    '  border-radius: 8px;',
    '  background: rgba(255, 255, 255, 0.96);',
    '  color: #1f2328;',
    '  box-shadow: 0 10px 26px rgba(0, 0, 0, 0.18);',
    '  font: 13px/1.4 ' + FONT_STACK + ';',
    '  -webkit-backdrop-filter: blur(16px);',
    '  backdrop-filter: blur(16px);',
    '}',
    '#' + PANEL_ID + '[data-visible="true"] {',
    '  display: flex;',
    '  flex-direction: row;',
    '}',
    '#' + PANEL_ID + ' input {',
    '  flex: 1 1 auto;',
    '  min-width: 0;',
    '  height: 28px;',
    '  box-sizing: border-box;',
    '  border: 1px solid rgba(0, 0, 0, 0.16);',
    '  border-radius: 6px;',
    '  padding: 0 8px;',
    '  background: #fff;',
    '  color: #1f2328;',
    '  font: inherit;',
    '  outline: none;',
    '}',
    '#' + PANEL_ID + ' input:focus {',
    '  border-color: #3b82f6;',
    '  box-shadow: 0 0 0 2px rgba(59, 130, 246, 0.16);',
    '}',
    '#' + PANEL_ID + ' [' + COUNTER_ATTR + '] {',
    '  flex: 0 0 auto;',
    '  min-width: 42px;',
    '  color: #5f6b7a;',
    '  text-align: center;',
    '  font-size: 12px;',
    '  white-space: nowrap;',
    '}',
    '#' + PANEL_ID + ' button {',
    '  width: 28px;',
    '  height: 28px;',
    '  padding: 0;',
    '  border: none;',
    '  border-radius: 6px;',
    '  background: transparent;',
    '  color: #30363d;',
    '  font: 15px/1 ' + FONT_STACK + ';',
    '  cursor: pointer;',
    '}',
    '#' + PANEL_ID + ' button:hover {',
    '  background: rgba(0, 0, 0, 0.08);',
    '}',
    '#' + PANEL_ID + ' [' + STATUS_ATTR + '] {',
    '  position: absolute;',
    '  left: 10px;',
    '  top: calc(100% + 4px);',
    '  color: #d1242f;',
    '  font-size: 12px;',
    '  white-space: nowrap;',
    '}',
    'mark[' + MARK_ATTR + '] {',
    '  background: rgba(255, 214, 10, 0.58);',
    '  color: inherit;',
    '  padding: 0;',
    '}',
    'mark[' + MARK_ATTR + '][' + ACTIVE_ATTR + '] {',
    '  background: rgba(255, 149, 0, 0.9);',
    '  color: inherit;',
    '}',
    // Separate rules: an engine without custom highlights drops only these.
    '::highlight(' + MATCH_HIGHLIGHT + ') {',
    '  background-color: rgba(255, 214, 10, 0.58);',
    '  color: inherit;',
    '}',
    '::highlight(' + ACTIVE_HIGHLIGHT + ') {',
    '  background-color: rgba(255, 149, 0, 0.9);',
    '  color: inherit;',
    '}',
    '@media (prefers-color-scheme: dark) {',
    '  #' + PANEL_ID + ' {',
    '    border-color: rgba(255, 255, 255, 0.16);',
    '    background: rgba(31, 35, 40, 0.94);',
    '    color: #f0f3f6;',
    '    box-shadow: 0 10px 26px rgba(0, 0, 0, 0.36);',
    '  }',
    '  #' + PANEL_ID + ' input {',
    '    border-color: rgba(255, 255, 255, 0.18);',
    '    background: rgba(255, 255, 255, 0.08);',
    '    color: #f0f3f6;',
    '  }',
    '  #' + PANEL_ID + ' [' + COUNTER_ATTR + '] {',
    '    color: #b7c0cc;',
    '  }',
    '  #' + PANEL_ID + ' button {',
    '    color: #f0f3f6;',
    '  }',
    '  #' + PANEL_ID + ' button:hover {',
    '    background: rgba(255, 255, 255, 0.12);',
    '  }',
    '}',
    ''
  ].join('\n');

  // --- Pure helpers -----------------------------------------------------------

  // "open", "next", "previous" or "" for a key event. Macs are left alone
  // (their menu owns these keys), and so are Alt and Meta combinations.
  function getFindShortcutAction(event, userAgent) {
    if (!event) {
      return '';
    }
    if (userAgent === undefined) {
      userAgent = (window.navigator && window.navigator.userAgent) || '';
    }
    if (!event.ctrlKey || event.metaKey || event.altKey) {
      return '';
    }
    if (/macintosh|mac os x/i.test(String(userAgent))) {
      return '';
    }
    var key = typeof event.key === 'string' ? event.key.toLowerCase() : '';
    if (key === 'f') {
      return event.shiftKey ? '' : 'open';
    }
    if (key === 'g') {
      return event.shiftKey ? 'previous' : 'next';
    }
    return '';
  }

  function lowerCase(text) {
    return String(text).toLocaleLowerCase();
  }

  // Lower-cases `text` for matching. Where lower-casing keeps the length (the
  // usual case) offsets carry over unchanged and `starts`/`ends` are null.
  // Otherwise each code point is lower-cased on its own and every unit of the
  // folded text remembers the code point it came from, so that offsets found
  // in the folded text can be mapped back inside the original text.
  function foldText(text) {
    text = String(text);
    var whole = lowerCase(text);
    if (whole.length === text.length) {
      return { text: whole, starts: null, ends: null };
    }
    var folded = '';
    var starts = [];
    var ends = [];
    for (var i = 0; i < text.length;) {
      var codePoint = text.codePointAt(i);
      var width = codePoint > 0xffff ? 2 : 1;
      var piece = lowerCase(String.fromCodePoint(codePoint));
      for (var k = 0; k < piece.length; k++) {
        starts.push(i);
        ends.push(i + width);
      }
      folded += piece;
      i += width;
    }
    return { text: folded, starts: starts, ends: ends };
  }

  // Lower-cases the query the way foldText treated the text it is matched in.
  function foldQuery(query, folded) {
    return folded.starts ? foldText(query).text : lowerCase(query);
  }

  // Non-overlapping occurrences of the folded needle in one text, as
  // [start, end] offsets of the original text, at most `limit` of them.
  // `more` tells whether a further occurrence exists past the limit.
  function findOccurrences(text, query, limit) {
    var folded = foldText(text);
    var needle = foldQuery(query, folded);
    var found = [];
    var more = false;
    if (!needle || limit <= 0) {
      return { ranges: found, more: needle ? folded.text.indexOf(needle) !== -1 : false };
    }
    var lastEnd = 0;
    var pos = 0;
    for (;;) {
      var at = folded.text.indexOf(needle, pos);
      if (at === -1) {
        break;
      }
      pos = at + Math.max(needle.length, 1);
      var start = at;
      var end = at + needle.length;
      if (folded.starts) {
        start = folded.starts[at];
        end = folded.ends[end - 1];
        // Two matches that fall into one expanded character would overlap
        // in the original text; keep the first.
        if (start < lastEnd) {
          continue;
        }
      }
      if (found.length >= limit) {
        more = true;
        break;
      }
      found.push([start, end]);
      lastEnd = end;
    }
    return { ranges: found, more: more };
  }

  function counterText(activeIndex, count, truncated) {
    var current = activeIndex >= 0 ? activeIndex + 1 : 0;
    return current + '/' + count + (truncated ? '+' : '');
  }

  function statusText(query, count) {
    return query && count === 0 ? 'No results' : '';
  }

  // --- State ------------------------------------------------------------------

  var config = window.zorvConfig;
  var enabled = !!config && config.enable_find === true;

  var panel = null;
  var input = null;
  var counter = null;
  var status = null;
  var matches = [];
  var activeIndex = -1;
  var query = '';
  var truncated = false;
  var marks = [];
  var observer = null;
  var searchTimer = null;
  var isOpen = false;

  function getState() {
    return {
      enabled: enabled,
      isOpen: isOpen,
      query: query,
      matchCount: matches.length,
      activeIndex: activeIndex,
      truncated: truncated
    };
  }

  // --- Searchable text --------------------------------------------------------

  function isSkippedElement(element) {
    if (element.id === PANEL_ID) {
      return true;
    }
    var tag = String(element.tagName || '').toLowerCase();
    if (SKIPPED_TAGS.indexOf(tag) !== -1) {
      return true;
    }
    if (element.isContentEditable === true) {
      return true;
    }
    var getAttribute = typeof element.getAttribute === 'function';
    if (getAttribute && element.getAttribute('contenteditable') === 'true') {
      return true;
    }
    if (element.hidden === true) {
      return true;
    }
    return getAttribute && element.getAttribute('aria-hidden') === 'true';
  }

  // True when the element or one of its ancestors is skipped. `memo` keeps
  // the answer per element for one walk, so each element is looked at once.
  function shouldSkipElement(element, memo) {
    var path = [];
    var answer = false;
    var node = element;
    while (node && node.nodeType === 1) {
      if (memo && memo.has(node)) {
        answer = memo.get(node);
        break;
      }
      path.push(node);
      if (isSkippedElement(node)) {
        answer = true;
        break;
      }
      node = node.parentNode;
    }
    if (memo) {
      for (var i = 0; i < path.length; i++) {
        memo.set(path[i], answer);
      }
    }
    return answer;
  }

  function getSearchableTextNodes() {
    var body = document.body;
    if (!body || typeof document.createTreeWalker !== 'function') {
      return [];
    }
    var filter = window.NodeFilter;
    var showText = filter ? filter.SHOW_TEXT : 4;
    var accept = filter ? filter.FILTER_ACCEPT : 1;
    var reject = filter ? filter.FILTER_REJECT : 2;
    var memo = new Map();
    var walker = document.createTreeWalker(body, showText, {
      acceptNode: function (node) {
        if (!node.data) {
          return reject;
        }
        return shouldSkipElement(node.parentNode, memo) ? reject : accept;
      }
    });
    var nodes = [];
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
      nodes.push(node);
    }
    return nodes;
  }

  function collectMatches(text) {
    var found = [];
    var more = false;
    if (!lowerCase(text)) {
      return { matches: found, truncated: false };
    }
    var nodes = getSearchableTextNodes();
    for (var i = 0; i < nodes.length; i++) {
      var node = nodes[i];
      var result = findOccurrences(node.data, text, MAX_MATCHES - found.length);
      for (var k = 0; k < result.ranges.length; k++) {
        var match = { node: node, start: result.ranges[k][0], end: result.ranges[k][1], range: null, mark: null };
        try {
          var range = document.createRange();
          range.setStart(node, match.start);
          range.setEnd(node, match.end);
          match.range = range;
        } catch (e) {
          continue;
        }
        found.push(match);
      }
      if (result.more) {
        more = true;
        break;
      }
    }
    return { matches: found, truncated: more };
  }

  // --- Highlighting -----------------------------------------------------------

  function supportsCustomHighlights() {
    var css = window.CSS;
    return !!(css && css.highlights && typeof window.Highlight === 'function');
  }

  function setActiveHighlight() {
    if (supportsCustomHighlights()) {
      window.CSS.highlights.delete(ACTIVE_HIGHLIGHT);
      var active = matches[activeIndex];
      if (active && active.range) {
        var highlight = new window.Highlight(active.range);
        // Painted over the highlight of all matches.
        highlight.priority = 1;
        window.CSS.highlights.set(ACTIVE_HIGHLIGHT, highlight);
      }
    }
    for (var i = 0; i < matches.length; i++) {
      var mark = matches[i].mark;
      if (!mark) {
        continue;
      }
      if (i === activeIndex) {
        mark.setAttribute(ACTIVE_ATTR, '');
      } else {
        mark.removeAttribute(ACTIVE_ATTR);
      }
    }
  }

  function applyHighlights() {
    if (supportsCustomHighlights()) {
      var all = new window.Highlight();
      for (var i = 0; i < matches.length; i++) {
        all.add(matches[i].range);
      }
      window.CSS.highlights.set(MATCH_HIGHLIGHT, all);
    } else {
      wrapMatches();
    }
    setActiveHighlight();
  }

  // Wraps each match in a mark. Within a text node the matches are wrapped
  // from the last to the first, so that splitting the node for one mark
  // leaves the offsets of the earlier matches valid.
  function wrapMatches() {
    var byNode = new Map();
    for (var i = 0; i < matches.length; i++) {
      var list = byNode.get(matches[i].node);
      if (!list) {
        list = [];
        byNode.set(matches[i].node, list);
      }
      list.push(matches[i]);
    }
    byNode.forEach(function (list) {
      list.sort(function (a, b) {
        return b.start - a.start;
      });
      for (var k = 0; k < list.length; k++) {
        var match = list[k];
        var mark = document.createElement('mark');
        mark.setAttribute(MARK_ATTR, '');
        try {
          match.range.surroundContents(mark);
        } catch (e) {
          continue;
        }
        match.mark = mark;
        marks.push(mark);
      }
    });
  }

  function removeHighlights() {
    if (supportsCustomHighlights()) {
      window.CSS.highlights.delete(MATCH_HIGHLIGHT);
      window.CSS.highlights.delete(ACTIVE_HIGHLIGHT);
    }
    var found;
    if (typeof document.querySelectorAll === 'function') {
      found = apply(arraySlice, document.querySelectorAll('mark[' + MARK_ATTR + ']'), []);
    } else {
      found = marks.slice();
    }
    marks = [];
    var parents = [];
    for (var i = 0; i < found.length; i++) {
      var mark = found[i];
      var parent = mark.parentNode;
      if (!parent) {
        continue;
      }
      parent.replaceChild(document.createTextNode(mark.textContent), mark);
      if (parents.indexOf(parent) === -1) {
        parents.push(parent);
      }
    }
    for (var p = 0; p < parents.length; p++) {
      parents[p].normalize();
    }
    for (var m = 0; m < matches.length; m++) {
      matches[m].mark = null;
    }
  }

  function scrollToActive() {
    var match = matches[activeIndex];
    if (!match) {
      return;
    }
    var target = match.mark;
    if (!target && match.range) {
      var start = match.range.startContainer;
      target = start ? start.parentElement || start.parentNode : null;
    }
    if (target && typeof target.scrollIntoView === 'function') {
      target.scrollIntoView({ block: 'center', inline: 'nearest' });
    }
  }

  // --- Panel ------------------------------------------------------------------

  function updateCounter() {
    if (counter) {
      counter.textContent = counterText(activeIndex, matches.length, truncated);
    }
    if (status) {
      status.textContent = statusText(query, matches.length);
    }
  }

  function injectStyle() {
    if (document.getElementById(STYLE_ID)) {
      return;
    }
    if (typeof window.__ZORV_INJECT_STYLE__ === 'function') {
      window.__ZORV_INJECT_STYLE__(FIND_STYLE, STYLE_ID);
      return;
    }
    var style = document.createElement('style');
    style.id = STYLE_ID;
    style.textContent = FIND_STYLE;
    var parent = document.head || document.body || document.documentElement;
    if (parent) {
      parent.appendChild(style);
    }
  }

  function makeButton(text, title, action) {
    var button = document.createElement('button');
    button.type = 'button';
    button.textContent = text;
    button.title = title;
    button.setAttribute('aria-label', title);
    button.addEventListener('click', function () {
      action();
    });
    return button;
  }

  function onInputKeyDown(event) {
    // Enter and Escape that confirm or cancel an input method's composition
    // belong to the input method.
    if (event.isComposing) {
      return;
    }
    if (event.key === 'Enter') {
      event.preventDefault();
      event.stopPropagation();
      if (event.shiftKey) {
        previous();
      } else {
        next();
      }
    } else if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      close();
    }
  }

  function attachPanel() {
    var parent = document.body || document.documentElement;
    if (parent) {
      parent.appendChild(panel);
    }
  }

  function ensurePanel() {
    if (panel) {
      // A page that re-renders its whole body takes the panel (and maybe
      // the style) with it: put them back.
      if (!panel.isConnected) {
        injectStyle();
        attachPanel();
      }
      return;
    }
    injectStyle();

    panel = document.createElement('div');
    panel.id = PANEL_ID;
    panel.setAttribute('role', 'search');
    panel.setAttribute('aria-label', 'Find in page');

    input = document.createElement('input');
    input.type = 'search';
    input.setAttribute('autocomplete', 'off');
    input.setAttribute('spellcheck', 'false');
    input.placeholder = 'Find';
    input.setAttribute('aria-label', 'Find in page');
    input.addEventListener('keydown', onInputKeyDown);
    input.addEventListener('input', function () {
      debounceSearch(input.value);
    });

    counter = document.createElement('span');
    counter.setAttribute(COUNTER_ATTR, '');
    counter.textContent = '0/0';

    status = document.createElement('span');
    status.setAttribute(STATUS_ATTR, '');

    panel.appendChild(input);
    panel.appendChild(counter);
    panel.appendChild(makeButton('<', 'Find Previous', previous));
    panel.appendChild(makeButton('>', 'Find Next', next));
    panel.appendChild(makeButton('x', 'Close Find', close));
    panel.appendChild(status);
    attachPanel();
  }

  // --- Document observer --------------------------------------------------------

  function insidePanel(node) {
    return !!(panel && node && (node === panel || panel.contains(node)));
  }

  function onMutations(records) {
    if (!isOpen || !query) {
      return;
    }
    for (var i = 0; i < records.length; i++) {
      if (!insidePanel(records[i].target)) {
        debounceSearch(query);
        return;
      }
    }
  }

  function startObserving() {
    if (!document.body || typeof window.MutationObserver !== 'function') {
      return;
    }
    if (!observer) {
      observer = new window.MutationObserver(onMutations);
    }
    observer.observe(document.body, { childList: true, characterData: true, subtree: true });
  }

  function stopObserving() {
    if (observer) {
      observer.disconnect();
    }
  }

  // --- Operations ---------------------------------------------------------------

  function cancelPendingSearch() {
    if (searchTimer !== null) {
      clearTimeout(searchTimer);
      searchTimer = null;
    }
  }

  function runSearch(text) {
    cancelPendingSearch();
    query = text === undefined ? query : (text === null ? '' : String(text));
    stopObserving();
    try {
      removeHighlights();
      if (!query) {
        matches = [];
        activeIndex = -1;
        truncated = false;
        updateCounter();
        return getState();
      }
      var result = collectMatches(query);
      matches = result.matches;
      truncated = result.truncated;
      activeIndex = matches.length ? 0 : -1;
      applyHighlights();
      updateCounter();
      scrollToActive();
      return getState();
    } finally {
      if (isOpen) {
        startObserving();
      }
    }
  }

  function debounceSearch(text) {
    cancelPendingSearch();
    searchTimer = setTimeout(function () {
      searchTimer = null;
      runSearch(text);
    }, SEARCH_DEBOUNCE_MS);
  }

  function step(delta) {
    // What the field holds counts, even while its search is still pending
    // (Enter typed right after the query).
    if (input && input.value !== query && (searchTimer !== null || !query)) {
      runSearch(input.value);
    }
    if (!matches.length) {
      return getState();
    }
    activeIndex = (activeIndex + delta + matches.length) % matches.length;
    setActiveHighlight();
    updateCounter();
    scrollToActive();
    return getState();
  }

  function next() {
    return step(1);
  }

  function previous() {
    return step(-1);
  }

  function focusField() {
    var field = input;
    var focus = function () {
      if (!isOpen || !field) {
        return;
      }
      field.focus();
      field.select();
    };
    if (typeof window.requestAnimationFrame === 'function') {
      window.requestAnimationFrame(focus);
    } else {
      setTimeout(focus, 0);
    }
  }

  function open() {
    if (!enabled) {
      return getState();
    }
    ensurePanel();
    panel.setAttribute('data-visible', 'true');
    isOpen = true;
    startObserving();
    focusField();
    if (input.value) {
      return runSearch(input.value);
    }
    updateCounter();
    return getState();
  }

  function close() {
    cancelPendingSearch();
    isOpen = false;
    if (panel) {
      panel.removeAttribute('data-visible');
    }
    // A hidden field keeping the focus would go on taking keys.
    if (input && document.activeElement === input && typeof input.blur === 'function') {
      input.blur();
    }
    removeHighlights();
    stopObserving();
    matches = [];
    activeIndex = -1;
    truncated = false;
    updateCounter();
    return getState();
  }

  function search(text) {
    text = text === undefined || text === null ? '' : String(text);
    if (input) {
      input.value = text;
    }
    return runSearch(text);
  }

  // --- Install ------------------------------------------------------------------

  var api;
  if (enabled) {
    api = {
      open: open,
      close: close,
      next: next,
      previous: previous,
      search: search,
      getState: getState,
      getFindShortcutAction: function (event) {
        return getFindShortcutAction(event);
      }
    };
  } else {
    api = {
      open: getState,
      close: getState,
      next: getState,
      previous: getState,
      search: function () {
        return getState();
      },
      getState: getState,
      getFindShortcutAction: function () {
        return '';
      }
    };
  }

  // The page may replace window.zorvFind; the keys keep using our own object.
  var actions = { open: open, next: next, previous: previous };

  function handleFindShortcut(event) {
    if (event.defaultPrevented) {
      return;
    }
    var action = getFindShortcutAction(event);
    if (!action) {
      return;
    }
    event.preventDefault();
    actions[action]();
  }

  window.zorvFind = api;
  if (enabled) {
    window.addEventListener('keydown', handleFindShortcut, false);
  }

  // Tests load this file with a `module` object to reach the pure helpers; in
  // a page `module` is undefined and this does nothing.
  if (typeof module !== 'undefined' && module && module.exports) {
    module.exports.getFindShortcutAction = getFindShortcutAction;
    module.exports.findOccurrences = findOccurrences;
    module.exports.counterText = counterText;
    module.exports.statusText = statusText;
    module.exports.FIND_STYLE = FIND_STYLE;
  }
})();
