'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { makeContext, runScript, FakeDocument, createDom, Clock, makePage } = require('./fake_dom');

const LINUX_UA = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15';
const MAC_UA = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15';

// The pure helpers, reached through the `module` object the script fills in
// when one exists.
function loadHelpers() {
  const module = { exports: {} };
  runScript('find.js', makeContext({ module, document: new FakeDocument() }));
  return module.exports;
}

// A page with the find script loaded. `highlights` false leaves out custom
// highlights (marks are used instead); `inject` false leaves out the style
// injector.
function loadFind(options = {}) {
  const { highlights = true, inject = true, ua = LINUX_UA } = options;
  const config = 'config' in options ? options.config : { enable_find: true };
  const dom = createDom();
  const clock = new Clock();
  const injected = [];
  const globals = {
    MutationObserver: dom.MutationObserver,
    NodeFilter: { SHOW_TEXT: 4, FILTER_ACCEPT: 1, FILTER_REJECT: 2 },
    navigator: { userAgent: ua, platform: 'Linux x86_64' },
  };
  if (config !== undefined) {
    globals.zorvConfig = config;
  }
  if (highlights) {
    globals.CSS = { highlights: new Map() };
    globals.Highlight = dom.Highlight;
  }
  if (inject) {
    globals.__ZORV_INJECT_STYLE__ = (css, id) => {
      injected.push({ css, id });
      return {};
    };
  }
  const page = makePage(dom, clock, globals);
  runScript('find.js', page);
  const { document } = dom;

  // el('p', {hidden: true}, 'text', el(...)): attributes by name, `hidden`
  // and `value` as properties.
  function el(tag, attrs = {}, ...children) {
    const element = document.createElement(tag);
    for (const [name, value] of Object.entries(attrs)) {
      if (name === 'hidden' || name === 'value') {
        element[name] = value;
      } else {
        element.setAttribute(name, value);
      }
    }
    for (const child of children) {
      element.appendChild(typeof child === 'string' ? document.createTextNode(child) : child);
    }
    return element;
  }

  function key(target, init) {
    const event = new dom.Event('keydown', { bubbles: true, fields: init });
    target.dispatchEvent(event);
    return event;
  }

  function type(text) {
    const input = panelParts().input;
    input.value = text;
    input.dispatchEvent(new dom.Event('input', { bubbles: true }));
  }

  function panelParts() {
    const panel = document.getElementById('zorv-find-panel');
    if (!panel) return {};
    const [input, counter, prev, next, close, status] = panel.childNodes;
    return { panel, input, counter, prev, next, close, status };
  }

  return {
    dom, clock, page, document, injected, el, key, type, panelParts,
    find: page.window.zorvFind,
    body: document.body,
  };
}

function report(overrides) {
  return Object.assign({ enabled: true, isOpen: false, query: '', matchCount: 0, activeIndex: -1, truncated: false }, overrides);
}

// --- Pure helpers -------------------------------------------------------------

const SHORTCUTS = [
  // event, user agent, action
  [{ key: 'f', ctrlKey: true }, LINUX_UA, 'open'],
  [{ key: 'F', ctrlKey: true }, LINUX_UA, 'open'], // Caps Lock
  [{ key: 'F', ctrlKey: true, shiftKey: true }, LINUX_UA, ''],
  [{ key: 'g', ctrlKey: true }, LINUX_UA, 'next'],
  [{ key: 'G', ctrlKey: true, shiftKey: true }, LINUX_UA, 'previous'],
  [{ key: 'g', ctrlKey: true, shiftKey: true }, LINUX_UA, 'previous'],
  [{ key: 'f' }, LINUX_UA, ''],
  [{ key: 'f', shiftKey: true }, LINUX_UA, ''],
  [{ key: 'f', ctrlKey: true, altKey: true }, LINUX_UA, ''],
  [{ key: 'f', ctrlKey: true, metaKey: true }, LINUX_UA, ''],
  [{ key: 'f', metaKey: true }, LINUX_UA, ''],
  [{ key: 'g', ctrlKey: true, altKey: true }, LINUX_UA, ''],
  [{ key: 'h', ctrlKey: true }, LINUX_UA, ''],
  [{ key: 'Enter', ctrlKey: true }, LINUX_UA, ''],
  [{ ctrlKey: true }, LINUX_UA, ''],
  [{ key: 'f', ctrlKey: true }, MAC_UA, ''],
  [{ key: 'g', ctrlKey: true }, 'Mozilla/5.0 (MACINTOSH)', ''],
  [{ key: 'f', ctrlKey: true }, 'something with mac os x inside', ''],
];

test('the find shortcut action of a key', async (t) => {
  const { getFindShortcutAction } = loadHelpers();
  for (const [event, ua, expected] of SHORTCUTS) {
    await t.test(`${JSON.stringify(event)} on ${ua}`, () => {
      assert.equal(getFindShortcutAction(event, ua), expected);
    });
  }
});

const OCCURRENCES = [
  // text, query, limit, ranges, more
  ['Hello hello HELLO', 'hello', 10, [[0, 5], [6, 11], [12, 17]], false],
  ['Hello hello HELLO', 'HeLLo', 10, [[0, 5], [6, 11], [12, 17]], false],
  ['aaaa', 'aa', 10, [[0, 2], [2, 4]], false], // no overlap
  ['aaa', 'aa', 10, [[0, 2]], false],
  ['abc', 'x', 10, [], false],
  ['abc', '', 10, [], false],
  ['abab', 'ab', 1, [[0, 2]], true],
  ['abab', 'ab', 2, [[0, 2], [2, 4]], false],
  ['ab', 'ab', 0, [], true],
  ['xy', 'ab', 0, [], false],
  ['Straße STRASSE', 'straße', 10, [[0, 6]], false],
  // U+0130 lower-cases to two code units; offsets still point into the text.
  ['x\u0130y\u0130', 'y', 10, [[2, 3]], false],
  ['x\u0130y\u0130', '\u0130', 10, [[1, 2], [3, 4]], false],
  ['\u0130stanbul', 'istanbul', 10, [], false],
  ['\u0130stanbul', 'i\u0307stanbul', 10, [[0, 8]], false],
  ['a\u0130b', 'i', 10, [[1, 2]], false], // half of the expansion maps to the whole character
  ['\u{1F600}x\u0130X', 'x', 10, [[2, 3], [4, 5]], false], // surrogate pairs keep their width
];

test('occurrences of a query in one text', async (t) => {
  const { findOccurrences } = loadHelpers();
  for (const [text, query, limit, ranges, more] of OCCURRENCES) {
    await t.test(`${JSON.stringify(query)} in ${JSON.stringify(text)} (limit ${limit})`, () => {
      const result = findOccurrences(text, query, limit);
      assert.deepEqual(JSON.parse(JSON.stringify(result.ranges)), ranges);
      assert.equal(result.more, more);
      for (const [start, end] of result.ranges) {
        assert.ok(start >= 0 && start < end && end <= text.length);
      }
    });
  }
});

const COUNTERS = [
  // activeIndex, count, truncated, text
  [-1, 0, false, '0/0'],
  [0, 3, false, '1/3'],
  [2, 3, false, '3/3'],
  [0, 1000, true, '1/1000+'],
  [-1, 1000, true, '0/1000+'],
];

test('counter text', () => {
  const { counterText } = loadHelpers();
  for (const [activeIndex, count, truncated, text] of COUNTERS) {
    assert.equal(counterText(activeIndex, count, truncated), text);
  }
});

test('status text', () => {
  const { statusText } = loadHelpers();
  assert.equal(statusText('abc', 0), 'No results');
  assert.equal(statusText('abc', 2), '');
  assert.equal(statusText('', 0), '');
});

// --- Installation ---------------------------------------------------------------

const DISABLED_CONFIGS = [
  ['enable_find false', { enable_find: false }],
  ['enable_find truthy but not true', { enable_find: 1 }],
  ['no enable_find', {}],
  ['no configuration', undefined],
  ['null configuration', null],
];

for (const [name, config] of DISABLED_CONFIGS) {
  test(`stand-by object with ${name}`, () => {
    const f = loadFind({ config });
    const state = report({ enabled: false });
    for (const action of ['open', 'close', 'next', 'previous', 'getState']) {
      assert.deepEqual({ ...f.find[action]() }, state, action);
    }
    assert.deepEqual({ ...f.find.search('x') }, state);
    assert.equal(f.find.getFindShortcutAction({ key: 'f', ctrlKey: true }), '');
    assert.equal(f.page.window._listeners.length, 0);
    const event = f.key(f.body, { key: 'f', ctrlKey: true });
    assert.equal(event.defaultPrevented, false);
    assert.equal(f.document.getElementById('zorv-find-panel'), null);
  });
}

test('injection builds nothing and reads nothing of the page', () => {
  const f = loadFind();
  assert.equal(f.page.window.__ZORV_FIND_SCRIPT__, true);
  assert.deepEqual(f.page.window._listeners.map((l) => [l.type, l.capture]), [['keydown', false]]);
  assert.equal(f.document.getElementById('zorv-find-panel'), null);
  assert.equal(f.injected.length, 0);
  assert.equal(f.clock.pending, 0);
  assert.equal(f.document.createdRanges, 0);
  assert.deepEqual({ ...f.find.getState() }, report());
});

test('a second copy in the same document changes nothing', () => {
  const f = loadFind();
  const first = f.page.window.zorvFind;
  runScript('find.js', f.page);
  assert.equal(f.page.window.zorvFind, first);
  assert.equal(f.page.window._listeners.length, 1);
});

// --- The panel --------------------------------------------------------------------

test('the first open builds the panel and its style once', () => {
  const f = loadFind();
  const state = f.find.open();
  assert.deepEqual({ ...state }, report({ isOpen: true }));
  const { panel, input, counter, prev, next, close, status } = f.panelParts();
  assert.equal(panel.parentNode, f.body);
  assert.equal(panel.getAttribute('role'), 'search');
  assert.equal(panel.getAttribute('aria-label'), 'Find in page');
  assert.equal(panel.getAttribute('data-visible'), 'true');
  assert.equal(panel.childNodes.length, 6);
  assert.equal(input.tagName, 'INPUT');
  assert.equal(input.type, 'search');
  assert.equal(input.getAttribute('autocomplete'), 'off');
  assert.equal(input.getAttribute('spellcheck'), 'false');
  assert.equal(input.placeholder, 'Find');
  assert.equal(input.getAttribute('aria-label'), 'Find in page');
  assert.equal(counter.tagName, 'SPAN');
  assert.equal(counter.getAttribute('data-zorv-find-counter'), '');
  assert.equal(counter.textContent, '0/0');
  assert.deepEqual([prev, next, close].map((b) => [b.tagName, b.type, b.textContent, b.title, b.getAttribute('aria-label')]), [
    ['BUTTON', 'button', '<', 'Find Previous', 'Find Previous'],
    ['BUTTON', 'button', '>', 'Find Next', 'Find Next'],
    ['BUTTON', 'button', 'x', 'Close Find', 'Close Find'],
  ]);
  assert.equal(status.tagName, 'SPAN');
  assert.equal(status.getAttribute('data-zorv-find-status'), '');
  assert.equal(status.textContent, '');

  assert.equal(f.injected.length, 1);
  assert.equal(f.injected[0].id, 'zorv-find-style');
  assert.match(f.injected[0].css, /#zorv-find-panel \{[^}]*z-index: 2147483647;/);

  // Focus and selection wait for the next frame.
  assert.equal(input.selected, 0);
  f.clock.frames();
  assert.equal(f.document.activeElement, input);
  assert.equal(input.selected, 1);

  f.find.close();
  f.find.open();
  assert.equal(f.injected.length, 1);
  assert.equal(f.body.querySelectorAll('div').filter((d) => d.id === 'zorv-find-panel').length, 1);
});

test('a panel the page took away is put back on the next open', () => {
  const f = loadFind({ inject: false });
  f.body.appendChild(f.el('p', {}, 'fig'));
  f.find.open();
  const { panel } = f.panelParts();
  f.find.close();
  // The page re-renders: its body and head are emptied.
  f.body.childNodes.slice().forEach((node) => node.remove());
  f.document.head.childNodes.slice().forEach((node) => node.remove());
  f.body.appendChild(f.el('p', {}, 'fig fig'));
  assert.equal(f.find.open().matchCount, 0);
  assert.equal(panel.parentNode, f.body);
  assert.equal(f.document.getElementById('zorv-find-style').parentNode, f.document.head);
  assert.equal(f.find.search('fig').matchCount, 2);
});

test('without the style injector the style is a style element in the head', () => {
  const f = loadFind({ inject: false });
  f.find.open();
  const style = f.document.getElementById('zorv-find-style');
  assert.equal(style.tagName, 'STYLE');
  assert.equal(style.parentNode, f.document.head);
  assert.match(style.textContent, /::highlight\(zorv-find-active\)/);
});

test('an element of the page with the style id keeps the style from being added', () => {
  const f = loadFind();
  f.document.head.appendChild(f.el('style', { id: 'zorv-find-style' }));
  f.find.open();
  assert.equal(f.injected.length, 0);
});

test('the style sheet carries the panel and highlight rules, light and dark', () => {
  const { FIND_STYLE } = loadHelpers();
  for (const fragment of [
    'top: 14px;', 'right: 14px;', 'min-width: 278px;', 'max-width: min(420px, calc(100vw - 28px));',
    'border: 1px solid rgba(0, 0, 0, 0.14);', 'background: rgba(255, 255, 255, 0.96);',
    'box-shadow: 0 10px 26px rgba(0, 0, 0, 0.18);', 'backdrop-filter: blur(16px);',
    '[data-visible="true"] {\n  display: flex;', 'border-color: #3b82f6;',
    'box-shadow: 0 0 0 2px rgba(59, 130, 246, 0.16);', 'min-width: 42px;', 'color: #d1242f;',
    'background: rgba(255, 214, 10, 0.58);', 'background-color: rgba(255, 149, 0, 0.9);',
    '@media (prefers-color-scheme: dark)', 'background: rgba(31, 35, 40, 0.94);',
    'box-shadow: 0 10px 26px rgba(0, 0, 0, 0.36);', 'background: rgba(255, 255, 255, 0.12);',
  ]) {
    assert.ok(FIND_STYLE.includes(fragment), fragment);
  }
  assert.ok(!/@import/i.test(FIND_STYLE));
});

// --- Searching --------------------------------------------------------------------

function fillPage(f) {
  const { el, body } = f;
  body.appendChild(el('p', {}, 'Apple one, ', el('b', {}, 'apple'), ' two'));
  body.appendChild(el('input', { value: 'apple in a field' }));
  body.appendChild(el('textarea', {}, 'apple in a text area'));
  body.appendChild(el('script', {}, 'var apple = 1;'));
  body.appendChild(el('style', {}, '.apple {}'));
  body.appendChild(el('noscript', {}, 'apple'));
  body.appendChild(el('select', {}, el('option', {}, 'apple')));
  body.appendChild(el('div', { contenteditable: 'true' }, el('span', {}, 'apple editable')));
  body.appendChild(el('div', { contenteditable: '' }, el('span', {}, 'apple editable too')));
  body.appendChild(el('div', { hidden: true }, 'apple hidden'));
  body.appendChild(el('div', { 'aria-hidden': 'true' }, el('i', {}, 'apple aria')));
  body.appendChild(el('div', { style: 'display:none' }, 'APPLE styled away'));
}

test('text of fields, scripts, editable and hidden subtrees is not searched', () => {
  const f = loadFind();
  fillPage(f);
  const state = f.find.search('apple');
  assert.deepEqual({ ...state }, report({ query: 'apple', matchCount: 3, activeIndex: 0 }));
  const ranges = f.page.window.CSS.highlights.get('zorv-find-match').ranges;
  assert.deepEqual(ranges.map((r) => r.toString()), ['Apple', 'apple', 'APPLE']);
});

test('the panel itself is never searched', () => {
  const f = loadFind();
  f.body.appendChild(f.el('p', {}, 'No results here'));
  f.find.open();
  f.find.search('Find Previous');
  f.find.search('no results');
  assert.equal(f.find.getState().matchCount, 1);
  assert.equal(f.panelParts().counter.textContent, '1/1');
  f.find.search('1/1');
  assert.equal(f.find.getState().matchCount, 0);
});

test('a search without a body or a tree walker finds nothing', () => {
  const f = loadFind();
  f.body.appendChild(f.el('p', {}, 'abc'));
  f.document.createTreeWalker = undefined;
  assert.equal(f.find.search('abc').matchCount, 0);
});

test('without NodeFilter the walker is asked for text nodes with the plain numbers', () => {
  const f = loadFind();
  delete f.page.window.NodeFilter;
  f.body.appendChild(f.el('p', {}, 'abc abc'));
  assert.equal(f.find.search('abc').matchCount, 2);
});

test('counter, status and stepping around the ends', () => {
  const f = loadFind();
  f.body.appendChild(f.el('p', {}, 'cat cat'));
  f.body.appendChild(f.el('p', {}, 'cat'));
  f.find.open();
  const { counter, status } = f.panelParts();
  const steps = [
    [() => f.find.search('CAT'), '1/3', 0],
    [() => f.find.next(), '2/3', 1],
    [() => f.find.next(), '3/3', 2],
    [() => f.find.next(), '1/3', 0],
    [() => f.find.previous(), '3/3', 2],
    [() => f.find.previous(), '2/3', 1],
  ];
  for (const [action, text, index] of steps) {
    assert.equal(action().activeIndex, index);
    assert.equal(counter.textContent, text);
    assert.equal(status.textContent, '');
    const active = f.page.window.CSS.highlights.get('zorv-find-active');
    assert.equal(active.ranges.length, 1);
    assert.equal(active.priority, 1);
    assert.equal(active.ranges[0], f.page.window.CSS.highlights.get('zorv-find-match').ranges[index]);
  }

  f.find.search('dog');
  assert.equal(counter.textContent, '0/0');
  assert.equal(status.textContent, 'No results');
  assert.equal(f.page.window.CSS.highlights.has('zorv-find-match'), true);
  assert.equal(f.page.window.CSS.highlights.has('zorv-find-active'), false);
  assert.deepEqual({ ...f.find.next() }, report({ isOpen: true, query: 'dog' }));

  f.find.search('');
  assert.equal(counter.textContent, '0/0');
  assert.equal(status.textContent, '');
  assert.equal(f.page.window.CSS.highlights.size, 0);
});

test('the current match is scrolled into view, centred', () => {
  const f = loadFind();
  const second = f.el('p', {}, 'zebra');
  f.body.appendChild(f.el('p', {}, 'zebra'));
  f.body.appendChild(second);
  f.find.search('zebra');
  f.find.next();
  const last = f.document.scrolls[f.document.scrolls.length - 1];
  assert.equal(last.element, second);
  assert.deepEqual({ ...last.arg }, { block: 'center', inline: 'nearest' });
});

const CAPS = [
  // occurrences in the page, counter, truncated
  [1500, '1/1000+', true],
  [1000, '1/1000', false],
  [999, '1/999', false],
];

for (const [count, text, truncated] of CAPS) {
  test(`${count} occurrences: ${text}`, () => {
    const f = loadFind();
    // Spread over several text nodes, with the cap inside one of them.
    for (let i = 0; i < count; i += 300) {
      f.body.appendChild(f.el('p', {}, 'ox '.repeat(Math.min(300, count - i))));
    }
    f.find.open();
    const state = f.find.search('ox');
    assert.equal(state.matchCount, Math.min(count, 1000));
    assert.equal(state.truncated, truncated);
    assert.equal(f.panelParts().counter.textContent, text);
  });
}

test('typing searches once, 120 ms after the last key', () => {
  const f = loadFind();
  f.body.appendChild(f.el('p', {}, 'abc'));
  f.find.open();
  f.type('a');
  f.clock.tick(50);
  f.type('ab');
  f.clock.tick(50);
  f.type('abc');
  assert.equal(f.find.getState().query, '');
  f.clock.tick(119);
  assert.equal(f.find.getState().query, '');
  const rangesBefore = f.document.createdRanges;
  f.clock.tick(1);
  assert.equal(f.find.getState().query, 'abc');
  assert.equal(f.document.createdRanges - rangesBefore, 1);
  assert.equal(f.clock.pending, 0);
});

test('Enter right after typing steps through what was typed', () => {
  const f = loadFind();
  f.body.appendChild(f.el('p', {}, 'one two two two'));
  f.find.open();
  f.find.search('one');
  f.type('two');
  const event = f.key(f.panelParts().input, { key: 'Enter' });
  assert.equal(event.defaultPrevented, true);
  assert.deepEqual({ ...f.find.getState() }, report({ isOpen: true, query: 'two', matchCount: 3, activeIndex: 1 }));
  assert.equal(f.clock.pending, 0);
});

test('next with an empty query searches the field first', () => {
  const f = loadFind();
  f.body.appendChild(f.el('p', {}, 'kiwi kiwi'));
  f.find.open();
  f.panelParts().input.value = 'kiwi';
  const state = f.find.next();
  assert.equal(state.query, 'kiwi');
  assert.equal(state.activeIndex, 1);
});

// --- Keys -----------------------------------------------------------------------

test('Ctrl+F opens, Ctrl+G and Shift+Ctrl+G step, the default is prevented', () => {
  const f = loadFind();
  f.body.appendChild(f.el('p', {}, 'fig fig fig'));
  const open = f.key(f.body, { key: 'f', ctrlKey: true });
  assert.equal(open.defaultPrevented, true);
  assert.equal(open._stopped, false);
  assert.equal(f.find.getState().isOpen, true);
  f.find.search('fig');
  f.key(f.body, { key: 'g', ctrlKey: true });
  assert.equal(f.find.getState().activeIndex, 1);
  f.key(f.body, { key: 'G', ctrlKey: true, shiftKey: true });
  f.key(f.body, { key: 'G', ctrlKey: true, shiftKey: true });
  assert.equal(f.find.getState().activeIndex, 2);
});

test('a page that handles Ctrl+F itself keeps it', () => {
  const f = loadFind();
  f.body.addEventListener('keydown', (event) => event.preventDefault());
  f.key(f.body, { key: 'f', ctrlKey: true });
  assert.equal(f.find.getState().isOpen, false);
  assert.equal(f.document.getElementById('zorv-find-panel'), null);
});

const IGNORED_KEYS = [
  ['Ctrl+Alt+F', LINUX_UA, { key: 'f', ctrlKey: true, altKey: true }],
  ['Meta+F', LINUX_UA, { key: 'f', metaKey: true }],
  ['Ctrl+Meta+F', LINUX_UA, { key: 'f', ctrlKey: true, metaKey: true }],
  ['Ctrl+F on macOS', MAC_UA, { key: 'f', ctrlKey: true }],
  ['Ctrl+G on macOS', MAC_UA, { key: 'g', ctrlKey: true }],
];

for (const [name, ua, init] of IGNORED_KEYS) {
  test(`${name} does nothing`, () => {
    const f = loadFind({ ua });
    const event = f.key(f.body, init);
    assert.equal(event.defaultPrevented, false);
    assert.equal(f.find.getState().isOpen, false);
  });
}

test('Enter, Shift+Enter and Escape in the field stay in the panel', () => {
  const f = loadFind();
  f.body.appendChild(f.el('p', {}, 'nut nut nut'));
  const seenByPage = [];
  f.page.window.addEventListener('keydown', (event) => seenByPage.push(event.key));
  f.find.open();
  f.find.search('nut');
  const { input, panel } = f.panelParts();

  const enter = f.key(input, { key: 'Enter' });
  assert.equal(enter.defaultPrevented, true);
  assert.equal(f.find.getState().activeIndex, 1);
  f.key(input, { key: 'Enter', shiftKey: true });
  f.key(input, { key: 'Enter', shiftKey: true });
  assert.equal(f.find.getState().activeIndex, 2);

  // An input method confirming its text with Enter keeps the key.
  const composing = f.key(input, { key: 'Enter', isComposing: true });
  assert.equal(composing.defaultPrevented, false);
  assert.equal(f.find.getState().activeIndex, 2);

  f.clock.frames();
  const escape = f.key(input, { key: 'Escape' });
  assert.equal(escape.defaultPrevented, true);
  assert.deepEqual({ ...f.find.getState() }, report({ query: 'nut' }));
  assert.equal(panel.hasAttribute('data-visible'), false);
  assert.notEqual(f.document.activeElement, input);
  assert.deepEqual(seenByPage, ['Enter']); // only the composing one went on
});

test('Ctrl+F in the field reopens, selects the text again and searches again', () => {
  const f = loadFind();
  f.body.appendChild(f.el('p', {}, 'pear'));
  f.find.open();
  f.type('pear');
  f.clock.tick(120);
  f.clock.frames();
  const { input } = f.panelParts();
  assert.equal(input.selected, 1);
  const ranges = f.document.createdRanges;
  f.key(input, { key: 'f', ctrlKey: true });
  f.clock.frames();
  assert.equal(input.selected, 2);
  assert.equal(f.document.createdRanges, ranges + 1);
  assert.equal(f.find.getState().activeIndex, 0);
});

test('the buttons step and close', () => {
  const f = loadFind();
  f.body.appendChild(f.el('p', {}, 'yam yam'));
  f.find.open();
  f.find.search('yam');
  const { prev, next, close } = f.panelParts();
  next.click();
  assert.equal(f.find.getState().activeIndex, 1);
  prev.click();
  prev.click();
  assert.equal(f.find.getState().activeIndex, 1);
  close.click();
  assert.equal(f.find.getState().isOpen, false);
});

// --- Closing and reopening ----------------------------------------------------------

test('close removes the highlights and keeps the query; opening searches again', () => {
  const f = loadFind();
  f.body.appendChild(f.el('p', {}, 'plum plum'));
  f.find.open();
  f.type('plum');
  f.clock.tick(120);
  f.find.next();
  const closed = f.find.close();
  assert.deepEqual({ ...closed }, report({ query: 'plum' }));
  assert.equal(f.page.window.CSS.highlights.size, 0);
  assert.equal(f.panelParts().counter.textContent, '0/0');
  assert.equal(f.panelParts().input.value, 'plum');
  const reopened = f.find.open();
  assert.deepEqual({ ...reopened }, report({ isOpen: true, query: 'plum', matchCount: 2, activeIndex: 0 }));
});

test('close cancels a pending search', () => {
  const f = loadFind();
  f.body.appendChild(f.el('p', {}, 'lime'));
  f.find.open();
  f.type('lime');
  f.find.close();
  f.clock.tick(500);
  assert.equal(f.page.window.CSS.highlights.size, 0);
  assert.equal(f.find.getState().query, '');
});

test('search works while the panel is closed, without watching the page', () => {
  const f = loadFind();
  f.body.appendChild(f.el('p', {}, 'fig'));
  assert.equal(f.find.search('fig').matchCount, 1);
  f.body.appendChild(f.el('p', {}, 'fig'));
  f.dom.flushMutations();
  f.clock.tick(1000);
  assert.equal(f.find.getState().matchCount, 1);
});

// --- Watching the page ----------------------------------------------------------------

test('a change of the page while open searches again 120 ms later', () => {
  const f = loadFind();
  f.body.appendChild(f.el('p', {}, 'date date'));
  f.find.open();
  f.find.search('date');
  f.find.next();
  f.body.appendChild(f.el('p', {}, 'date'));
  f.dom.flushMutations();
  assert.equal(f.find.getState().matchCount, 2);
  f.clock.tick(119);
  assert.equal(f.find.getState().matchCount, 2);
  f.clock.tick(1);
  assert.deepEqual({ ...f.find.getState() }, report({ isOpen: true, query: 'date', matchCount: 3, activeIndex: 0 }));
});

test('changes inside the panel, with no query, or while closed cause no search', () => {
  const f = loadFind();
  f.body.appendChild(f.el('p', {}, 'lemon'));
  f.find.open();
  f.body.appendChild(f.el('p', {}, 'lemon'));
  f.dom.flushMutations(); // no query yet
  assert.equal(f.clock.pending, 0);

  f.find.search('lemon');
  f.panelParts().status.textContent = 'changed';
  f.panelParts().panel.appendChild(f.el('span', {}, 'lemon'));
  f.dom.flushMutations();
  assert.equal(f.clock.pending, 0);

  f.find.next(); // the counter changes inside the panel
  f.dom.flushMutations();
  assert.equal(f.clock.pending, 0);

  f.find.close();
  f.body.appendChild(f.el('p', {}, 'lemon'));
  f.dom.flushMutations();
  assert.equal(f.clock.pending, 0);
});

test('the search\'s own marks cause no further search', () => {
  const f = loadFind({ highlights: false });
  f.body.appendChild(f.el('p', {}, 'mango mango'));
  f.find.open();
  f.find.search('mango');
  f.find.next();
  f.dom.flushMutations();
  assert.equal(f.clock.pending, 0);
});

// --- Marks, where the engine has no custom highlights -----------------------------------

test('without custom highlights matches are marked, and closing restores the text', () => {
  const f = loadFind({ highlights: false });
  const p = f.el('p', {}, 'One banana, two BANANA', f.el('b', {}, 'banana'), ' end');
  f.body.appendChild(p);
  const before = p.childNodes.map((n) => [n.nodeType, n.textContent]);
  f.find.open();
  f.find.search('banana');

  const marks = f.document.querySelectorAll('mark[data-zorv-find]');
  assert.deepEqual(marks.map((m) => m.textContent), ['banana', 'BANANA', 'banana']);
  assert.deepEqual(marks.map((m) => m.hasAttribute('data-zorv-find-active')), [true, false, false]);
  assert.equal(p.textContent, 'One banana, two BANANAbanana end');
  assert.equal(f.document.scrolls[f.document.scrolls.length - 1].element, marks[0]);

  f.find.previous();
  assert.deepEqual(marks.map((m) => m.hasAttribute('data-zorv-find-active')), [false, false, true]);

  f.find.close();
  assert.equal(f.document.querySelectorAll('mark').length, 0);
  assert.deepEqual(p.childNodes.map((n) => [n.nodeType, n.textContent]), before);
  assert.equal(p.childNodes[1].childNodes.length, 1);
});

test('a new search replaces the marks of the last one', () => {
  const f = loadFind({ highlights: false });
  const p = f.el('p', {}, 'red green red');
  f.body.appendChild(p);
  f.find.search('red');
  f.find.search('green');
  const marks = f.document.querySelectorAll('mark[data-zorv-find]');
  assert.deepEqual(marks.map((m) => m.textContent), ['green']);
  f.find.search('');
  assert.deepEqual(p.childNodes.map((n) => n.textContent), ['red green red']);
});

test('a match that cannot be wrapped gets no mark and is still counted', () => {
  const f = loadFind({ highlights: false });
  f.body.appendChild(f.el('p', {}, 'kiwi'));
  f.dom.Range.surroundThrows = true;
  try {
    const state = f.find.search('kiwi');
    assert.equal(state.matchCount, 1);
    assert.equal(f.document.querySelectorAll('mark').length, 0);
    // Scrolling falls back to the text's parent element.
    assert.equal(f.document.scrolls[0].element.tagName, 'P');
  } finally {
    f.dom.Range.surroundThrows = false;
  }
});
