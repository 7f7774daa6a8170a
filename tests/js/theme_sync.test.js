'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { Clock, makeContext, recordingNative, runScript } = require('./fake_dom');

// An element with the parts theme detection reads: a class list, attributes
// and an inline style.
class ThemeElement {
  constructor({ classes = [], attrs = {}, colorScheme } = {}) {
    this.classes = classes;
    this.attrs = Object.assign({}, attrs);
    this.style = {};
    if (colorScheme !== undefined) {
      this.style.colorScheme = colorScheme;
    }
    const self = this;
    this.classList = {
      contains(name) {
        return self.classes.includes(name);
      },
    };
  }

  getAttribute(name) {
    return Object.prototype.hasOwnProperty.call(this.attrs, name) ? this.attrs[name] : null;
  }
}

class ThemeDocument {
  constructor({ root = {}, body = {} } = {}) {
    this.documentElement = root === null ? null : new ThemeElement(root);
    this.body = body === null ? null : new ThemeElement(body);
    this._listeners = {};
  }

  addEventListener(type, listener) {
    (this._listeners[type] = this._listeners[type] || []).push(listener);
  }

  dispatch(type) {
    for (const listener of this._listeners[type] || []) {
      listener.call(this, { type });
    }
  }
}

// Records what is observed and lets a test deliver mutations.
function fakeObserverClass(observers) {
  return class {
    constructor(callback) {
      this.callback = callback;
      this.targets = [];
      observers.push(this);
    }

    observe(target, options) {
      this.targets.push({ target, options });
    }

    disconnect() {
      this.targets = [];
    }

    deliver() {
      this.callback([{ type: 'attributes' }], this);
    }
  };
}

function fakeMediaQuery() {
  const listeners = [];
  return {
    queries: [],
    listeners,
    matchMedia(query) {
      this.queries.push(query);
      return {
        media: query,
        matches: false,
        addEventListener(type, listener) {
          listeners.push({ type, listener });
        },
      };
    },
    change() {
      for (const { type, listener } of listeners) {
        if (type === 'change') listener({ type: 'change' });
      }
    },
  };
}

// A top page with the theme sync loaded. `ready` fires DOMContentLoaded.
function loadPage({ root, body, native = recordingNative(), subframe = false, ready = true } = {}) {
  const document = new ThemeDocument({ root, body });
  const clock = new Clock();
  const observers = [];
  const media = fakeMediaQuery();
  const globals = {
    document,
    setTimeout: clock.setTimeout,
    clearTimeout: clock.clearTimeout,
    MutationObserver: fakeObserverClass(observers),
    matchMedia: (q) => media.matchMedia(q),
    Promise,
  };
  if (native !== undefined) {
    globals.__ZORV_NATIVE__ = native;
  }
  const context = makeContext(globals);
  context.window.top = subframe ? {} : context.window;
  runScript('theme_sync.js', context);
  if (ready) {
    document.dispatch('DOMContentLoaded');
  }
  return { context, document, clock, observers, media, native };
}

function sent(native) {
  return native.calls.map(([command, args, ...rest]) => [command, JSON.parse(JSON.stringify(args)), rest.length]);
}

const detectThemeMode = (() => {
  const module = { exports: {} };
  const context = makeContext({ module, document: new ThemeDocument() });
  context.window.top = context.window;
  runScript('theme_sync.js', context);
  return module.exports.detectThemeMode;
})();

// --- Detection -----------------------------------------------------------------

const DETECTION_CASES = [
  // name, root, body, mode
  ['no marks', {}, {}, null],
  ['class dark on the root', { classes: ['dark'] }, {}, 'dark'],
  ['class light on the root', { classes: ['page', 'light'] }, {}, 'light'],
  ['class dark on the body', {}, { classes: ['dark'] }, 'dark'],
  ['class light on the body', {}, { classes: ['light'] }, 'light'],
  ['data-theme dark on the root', { attrs: { 'data-theme': 'dark' } }, {}, 'dark'],
  ['data-theme light on the body', {}, { attrs: { 'data-theme': 'light' } }, 'light'],
  ['inline color-scheme dark on the root', { colorScheme: 'dark' }, {}, 'dark'],
  ['inline color-scheme light on the root', { colorScheme: 'light' }, {}, 'light'],
  ['body light and root dark: dark wins', { classes: ['dark'] }, { attrs: { 'data-theme': 'light' } }, 'dark'],
  ['root light and body dark: dark wins', { classes: ['light'] }, { attrs: { 'data-theme': 'dark' } }, 'dark'],
  ['root marked both ways: dark wins', { classes: ['light', 'dark'] }, {}, 'dark'],
  ['data-theme with a capital D is no mark', { attrs: { 'data-theme': 'Dark' } }, {}, null],
  ['class Dark is no mark', { classes: ['Dark'] }, {}, null],
  ['a class that begins with dark is no mark', { classes: ['dark-mode'] }, { classes: ['theme-dark'] }, null],
  ['data-theme with spaces is no mark', { attrs: { 'data-theme': ' dark' } }, {}, null],
  ['data-theme auto is no mark', { attrs: { 'data-theme': 'auto' } }, {}, null],
  ['color-scheme "light dark" is no mark', { colorScheme: 'light dark' }, {}, null],
  ['the body\'s inline color-scheme is not read', {}, { colorScheme: 'dark' }, null],
  ['data-theme on another attribute is not read', { attrs: { theme: 'dark', 'data-mode': 'dark' } }, {}, null],
];

for (const [name, root, body, mode] of DETECTION_CASES) {
  test(`detection: ${name} gives ${mode}`, () => {
    assert.equal(detectThemeMode(new ThemeElement(root), new ThemeElement(body)), mode);
  });
}

test('detection copes with a missing body and with elements without class list or style', () => {
  assert.equal(detectThemeMode(new ThemeElement({ classes: ['dark'] }), null), 'dark');
  assert.equal(detectThemeMode(null, null), null);
  const bare = { getAttribute: () => 'light' }; // an XML element: no classList, no style
  assert.equal(detectThemeMode(bare, undefined), 'light');
  assert.equal(detectThemeMode({}, {}), null);
});

// --- Set-up and timing ----------------------------------------------------------

test('a dark root sends update_theme_mode dark 500 ms after DOMContentLoaded, and nothing earlier', () => {
  const page = loadPage({ root: { classes: ['dark'] }, ready: false });
  page.clock.tick(1000);
  assert.equal(page.native.calls.length, 0, 'nothing before DOMContentLoaded');
  page.document.dispatch('DOMContentLoaded');
  page.clock.tick(499);
  assert.equal(page.native.calls.length, 0);
  page.clock.tick(1);
  assert.deepEqual(sent(page.native), [['update_theme_mode', { mode: 'dark' }, 0]]);
  page.clock.tick(5000);
  assert.equal(page.native.calls.length, 1);
});

test('the root and the body are observed for their own class, data-theme and style only', () => {
  const page = loadPage();
  assert.equal(page.observers.length, 1);
  const targets = page.observers[0].targets;
  assert.deepEqual(targets.map((t) => t.target), [page.document.documentElement, page.document.body]);
  for (const { options } of targets) {
    assert.deepEqual(JSON.parse(JSON.stringify(options)), {
      attributes: true,
      attributeFilter: ['class', 'data-theme', 'style'],
    });
  }
});

test('a burst of changes gives one check 200 ms after the last, also when the mode is unchanged', () => {
  const page = loadPage({ root: { classes: ['dark'] } });
  page.clock.tick(500);
  assert.equal(page.native.calls.length, 1);
  const observer = page.observers[0];
  observer.deliver();
  page.clock.tick(150);
  observer.deliver();
  page.clock.tick(150);
  observer.deliver();
  page.clock.tick(199);
  assert.equal(page.native.calls.length, 1, 'still within the wait');
  page.clock.tick(1);
  assert.equal(page.native.calls.length, 2);
  assert.deepEqual(sent(page.native)[1], ['update_theme_mode', { mode: 'dark' }, 0]);
  page.clock.tick(1000);
  assert.equal(page.native.calls.length, 2);
});

test('a change of the marks sends the new mode', () => {
  const page = loadPage({ root: { classes: ['dark'] } });
  page.clock.tick(500);
  page.document.documentElement.classes = ['light'];
  page.observers[0].deliver();
  page.clock.tick(200);
  assert.deepEqual(sent(page.native).map((c) => c[1].mode), ['dark', 'light']);
});

test('a page without marks sends nothing, also on changes and colour-scheme changes', () => {
  const page = loadPage({ root: { classes: ['dark-mode'] } });
  page.clock.tick(500);
  page.observers[0].deliver();
  page.clock.tick(200);
  page.media.change();
  page.clock.tick(1000);
  assert.equal(page.native.calls.length, 0);
});

test('a colour-scheme change checks at once, without the wait', () => {
  const page = loadPage({ body: { attrs: { 'data-theme': 'light' } } });
  assert.deepEqual(page.media.queries, ['(prefers-color-scheme: dark)']);
  assert.equal(page.native.calls.length, 0);
  page.media.change();
  assert.deepEqual(sent(page.native), [['update_theme_mode', { mode: 'light' }, 0]]);
});

const MISSING_NATIVE = [
  ['no native handle', undefined],
  ['a handle without core', { window: {} }],
  ['a core without invoke', { core: {} }],
];

for (const [name, native] of MISSING_NATIVE) {
  test(`${name}: the check sends nothing and does not throw`, () => {
    const page = loadPage({ root: { classes: ['dark'] }, native });
    assert.doesNotThrow(() => page.clock.tick(500));
    assert.doesNotThrow(() => page.media.change());
  });
}

test('a refused command raises no unhandled rejection in the page', async () => {
  const unhandled = [];
  const onUnhandled = (reason) => unhandled.push(reason);
  process.on('unhandledRejection', onUnhandled);
  try {
    const native = recordingNative(() => Promise.reject('Command update_theme_mode not allowed by ACL'));
    const page = loadPage({ root: { classes: ['dark'] }, native });
    page.clock.tick(500);
    page.media.change();
    assert.equal(native.calls.length, 2);
    await new Promise((resolve) => setImmediate(resolve));
    await new Promise((resolve) => setImmediate(resolve));
    assert.deepEqual(unhandled, []);
  } finally {
    process.off('unhandledRejection', onUnhandled);
  }
});

test('a document without a body observes the root only', () => {
  const page = loadPage({ root: { classes: ['dark'] }, body: null });
  assert.deepEqual(page.observers[0].targets.map((t) => t.target), [page.document.documentElement]);
  page.clock.tick(500);
  assert.equal(page.native.calls.length, 1);
});

test('timers and observer replaced by the page after injection are not used', () => {
  const page = loadPage({ root: { classes: ['dark'] }, ready: false });
  page.context.window.setTimeout = () => assert.fail('page setTimeout used');
  page.context.window.clearTimeout = () => assert.fail('page clearTimeout used');
  page.context.window.MutationObserver = function () {
    assert.fail('page MutationObserver used');
  };
  page.context.window.matchMedia = () => assert.fail('page matchMedia used');
  page.document.dispatch('DOMContentLoaded');
  page.observers[0].deliver();
  page.observers[0].deliver();
  page.clock.tick(500);
  assert.equal(page.native.calls.length, 2);
});

test('a subframe sets nothing up', () => {
  const page = loadPage({ root: { classes: ['dark'] }, subframe: true });
  page.clock.tick(1000);
  page.media.change();
  assert.equal(page.observers.length, 0);
  assert.equal(page.clock.pending, 0);
  assert.equal(page.native.calls.length, 0);
  assert.deepEqual(page.document._listeners, {});
});

test('the script defines no global', () => {
  const before = new Set(Object.getOwnPropertyNames(makeContext({}).window));
  const page = loadPage({ root: { classes: ['dark'] } });
  const added = Object.getOwnPropertyNames(page.context.window)
    .filter((name) => !before.has(name))
    .filter((name) => !['document', 'setTimeout', 'clearTimeout', 'MutationObserver', 'matchMedia', 'Promise',
      '__ZORV_NATIVE__', 'window', 'top'].includes(name));
  assert.deepEqual(added, []);
});
