'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { createDom, Clock, makePage, settle, runScript } = require('./fake_dom');

// The native window as the polyfill sees it: records the calls; answers
// according to `answers` (set: 'ok' or 'fail'; full: true, false or 'fail').
function fakeWindow() {
  const win = {
    calls: [],
    answers: { set: 'ok', full: true },
    setFullscreen(value) {
      win.calls.push(['setFullscreen', value]);
      return win.answers.set === 'ok' ? Promise.resolve(null) : Promise.reject('refused');
    },
    isFullscreen() {
      win.calls.push(['isFullscreen']);
      return win.answers.full === 'fail' ? Promise.reject('no window') : Promise.resolve(win.answers.full);
    },
  };
  return win;
}

function loadPolyfill({ inject = true, native = true, platform = 'Linux x86_64', engineFullscreen } = {}) {
  const dom = createDom();
  const clock = new Clock();
  const win = fakeWindow();
  const injected = [];
  const globals = { navigator: { userAgent: 'Mozilla/5.0', platform } };
  if (native) {
    globals.__ZORV_NATIVE__ = { window: { getCurrentWindow: () => win } };
  }
  if (inject) {
    globals.__ZORV_INJECT_STYLE__ = (css, id) => {
      injected.push({ css, id });
      return {};
    };
  }
  if (engineFullscreen !== undefined) {
    dom.document.fullscreenEnabled = engineFullscreen;
  }
  const page = makePage(dom, clock, globals);
  runScript('fullscreen_polyfill.js', page);
  const { document } = dom;

  // Every change event as [type, what it was dispatched on, the element
  // the document reported at that moment].
  const events = [];
  const name = (node) => (node === document ? 'document' : node.id || node.tagName);
  for (const type of ['fullscreenchange', 'webkitfullscreenchange']) {
    document.addEventListener(type, (event) => {
      events.push([type, name(event.target), document.fullscreenElement && name(document.fullscreenElement)]);
    });
  }

  function el(tag, id, ...children) {
    const element = document.createElement(tag);
    if (id) element.id = id;
    children.forEach((c) => element.appendChild(c));
    return element;
  }

  return { dom, clock, page, document, win, injected, events, el, body: document.body };
}

// body > #before, #outer > (#left, #inner > #video, #right), #after
function playerPage(p) {
  const video = p.el('video', 'video');
  video.style.width = '50%';
  video.style.position = 'relative';
  const inner = p.el('div', 'inner', video);
  const outer = p.el('div', 'outer', p.el('span', 'left'), inner, p.el('span', 'right'));
  p.body.appendChild(p.el('p', 'before'));
  p.body.appendChild(outer);
  p.body.appendChild(p.el('p', 'after'));
  return { video, inner, outer };
}

const ids = (node) => node.childNodes.map((c) => c.id || c.tagName);

// --- Installation ----------------------------------------------------------------

test('installs the API at document start, without touching the page', () => {
  const p = loadPolyfill();
  const { document, page } = p;
  assert.equal(page.window.__ZORV_FULLSCREEN_POLYFILL__, true);
  for (const getter of ['fullscreenEnabled', 'webkitFullscreenEnabled']) {
    assert.equal(document[getter], true, getter);
  }
  for (const getter of ['fullscreenElement', 'webkitFullscreenElement', 'webkitCurrentFullScreenElement']) {
    assert.equal(document[getter], null, getter);
    assert.equal(Object.getOwnPropertyDescriptor(document, getter).configurable, true);
  }
  const proto = p.dom.Element.prototype;
  for (const method of ['requestFullscreen', 'webkitRequestFullscreen', 'webkitRequestFullScreen']) {
    assert.equal(typeof proto[method], 'function', method);
    assert.equal(Object.getOwnPropertyDescriptor(proto, method).enumerable, false);
  }
  for (const method of ['exitFullscreen', 'webkitExitFullscreen', 'webkitCancelFullScreen']) {
    assert.equal(typeof document[method], 'function', method);
  }
  assert.equal(p.injected.length, 0);
  assert.equal(document.getElementById('zorv-fullscreen-style'), null);
  assert.equal(p.clock.pending, 0);
  assert.deepEqual(p.win.calls, []);
});

test('on Linux the API reads enabled whatever the engine says', () => {
  const p = loadPolyfill({ engineFullscreen: false });
  assert.equal(p.document.fullscreenEnabled, true);
});

test('a second copy in the same document changes nothing', () => {
  const p = loadPolyfill();
  const request = p.dom.Element.prototype.requestFullscreen;
  runScript('fullscreen_polyfill.js', p.page);
  assert.equal(p.dom.Element.prototype.requestFullscreen, request);
});

test('on a Mac whose engine has fullscreen, the engine keeps it', () => {
  const p = loadPolyfill({ platform: 'MacIntel', engineFullscreen: true });
  assert.equal(p.page.window.__ZORV_FULLSCREEN_POLYFILL__, undefined);
  assert.equal(p.dom.Element.prototype.requestFullscreen, undefined);
  assert.equal(p.document.fullscreenEnabled, true);

  const q = loadPolyfill({ platform: 'MacIntel', engineFullscreen: false });
  assert.equal(q.page.window.__ZORV_FULLSCREEN_POLYFILL__, true);
  assert.equal(typeof q.dom.Element.prototype.requestFullscreen, 'function');
});

test('without the native handle it tries again every 100 ms', () => {
  const p = loadPolyfill({ native: false });
  assert.equal(p.page.window.__ZORV_FULLSCREEN_POLYFILL__, true);
  assert.equal(p.dom.Element.prototype.requestFullscreen, undefined);
  p.clock.tick(300);
  assert.equal(p.dom.Element.prototype.requestFullscreen, undefined);
  p.page.window.__ZORV_NATIVE__ = { window: { getCurrentWindow: () => p.win } };
  p.clock.tick(99);
  assert.equal(p.dom.Element.prototype.requestFullscreen, undefined);
  p.clock.tick(1);
  assert.equal(typeof p.dom.Element.prototype.requestFullscreen, 'function');
  assert.equal(p.clock.pending, 0);
});

// --- Entering and leaving --------------------------------------------------------------

test('a nested video goes full screen over the page and comes back to its place', async () => {
  const p = loadPolyfill();
  const { video, inner } = playerPage(p);

  const entered = video.requestFullscreen({ navigationUI: 'hide' });
  // Nothing changes before the window agreed.
  assert.equal(video.parentNode, inner);
  assert.equal(p.document.fullscreenElement, null);
  await entered;

  assert.deepEqual(p.win.calls, [['setFullscreen', true]]);
  assert.equal(p.document.fullscreenElement, video);
  assert.equal(p.document.webkitFullscreenElement, video);
  assert.equal(p.document.webkitCurrentFullScreenElement, video);
  assert.equal(video.classList.contains('zorv-fullscreen-element'), true);
  assert.equal(p.body.classList.contains('zorv-fullscreen-active'), true);
  assert.deepEqual(ids(p.body), ['before', 'outer', 'after', 'video']);
  assert.deepEqual(p.injected.map((i) => i.id), ['zorv-fullscreen-style']);
  assert.deepEqual(p.events, [
    ['fullscreenchange', 'document', 'video'],
    ['fullscreenchange', 'video', 'video'],
    ['webkitfullscreenchange', 'document', 'video'],
    ['webkitfullscreenchange', 'video', 'video'],
  ]);

  // The player changes the video's inline style while it is shown.
  video.style.width = '100px';
  video.style.zIndex = '5';
  p.events.length = 0;
  p.win.calls.length = 0;

  await p.document.exitFullscreen();
  assert.deepEqual(p.win.calls, [['setFullscreen', false]]);
  assert.equal(p.document.fullscreenElement, null);
  assert.deepEqual(ids(inner), ['video']);
  assert.deepEqual(ids(p.body), ['before', 'outer', 'after']);
  assert.equal(video.style.width, '50%');
  assert.equal(video.style.position, 'relative');
  assert.equal(video.style.zIndex, '');
  assert.equal(video.classList.contains('zorv-fullscreen-element'), false);
  assert.equal(p.body.classList.contains('zorv-fullscreen-active'), false);
  assert.deepEqual(p.events, [
    ['fullscreenchange', 'document', null],
    ['fullscreenchange', 'video', null],
    ['webkitfullscreenchange', 'document', null],
    ['webkitfullscreenchange', 'video', null],
  ]);
  assert.equal(p.clock.pending, 0);

  // Every entry hands the injector the same sheet under the same id (the
  // injector keeps one per id).
  await video.webkitRequestFullScreen();
  await p.document.webkitExitFullscreen();
  assert.equal(p.injected.length, 2);
  assert.deepEqual(p.injected[1], p.injected[0]);
});

test('an element between two siblings returns between the same siblings', async () => {
  const p = loadPolyfill();
  const { outer } = playerPage(p);
  const inner = p.document.getElementById('inner');
  await inner.webkitRequestFullscreen();
  assert.deepEqual(ids(outer), ['left', 'right']);
  await p.document.webkitCancelFullScreen();
  assert.deepEqual(ids(outer), ['left', 'inner', 'right']);
});

const BODY_LEVEL = [
  ['the document element', (p) => p.document.documentElement],
  ['the body', (p) => p.body],
  ['a child of the body', (p) => p.document.getElementById('outer')],
];

for (const [name, pick] of BODY_LEVEL) {
  test(`${name} is not moved`, async () => {
    const p = loadPolyfill();
    playerPage(p);
    const element = pick(p);
    const parent = element.parentNode;
    const before = ids(parent);
    await element.requestFullscreen();
    assert.equal(element.parentNode, parent);
    assert.deepEqual(ids(parent), before);
    assert.equal(element.classList.contains('zorv-fullscreen-element'), true);
    await p.document.exitFullscreen();
    assert.equal(element.classList.contains('zorv-fullscreen-element'), false);
    assert.deepEqual(ids(parent), before);
  });
}

test('a refused entry leaves the page as it was and rejects', async () => {
  const p = loadPolyfill();
  const { video, inner } = playerPage(p);
  p.win.answers.set = 'fail';
  await assert.rejects(video.requestFullscreen(), (e) => e === 'refused');
  assert.equal(video.parentNode, inner);
  assert.equal(p.document.fullscreenElement, null);
  assert.equal(video.classList.contains('zorv-fullscreen-element'), false);
  assert.equal(p.body.classList.contains('zorv-fullscreen-active'), false);
  assert.deepEqual(p.events, []);
  assert.equal(p.clock.pending, 0);
  assert.equal(p.injected.length, 0);
});

test('a failed exit restores the page, sends no event and rejects', async () => {
  const p = loadPolyfill();
  const { video, inner } = playerPage(p);
  await video.requestFullscreen();
  p.events.length = 0;
  p.win.answers.set = 'fail';
  await assert.rejects(p.document.exitFullscreen(), (e) => e === 'refused');
  assert.equal(video.parentNode, inner);
  assert.equal(p.document.fullscreenElement, null);
  assert.deepEqual(p.events, []);
  assert.equal(p.clock.pending, 0);
});

test('exit with nothing shown resolves at once and asks the window nothing', async () => {
  const p = loadPolyfill();
  for (const exit of ['exitFullscreen', 'webkitExitFullscreen', 'webkitCancelFullScreen']) {
    assert.equal(await p.document[exit](), undefined);
  }
  assert.deepEqual(p.win.calls, []);
  assert.deepEqual(p.events, []);
});

test('an element that is not in the document is refused without asking the window', async () => {
  const p = loadPolyfill();
  const loose = p.el('div', 'loose');
  await assert.rejects(loose.requestFullscreen(), (e) => e.name === 'TypeError');
  assert.deepEqual(p.win.calls, []);
  assert.equal(loose.parentNode, null);
});

test('an element removed while the window was going full screen is not shown', async () => {
  const p = loadPolyfill();
  const { video } = playerPage(p);
  const pending = video.requestFullscreen();
  video.remove();
  await pending;
  assert.equal(p.document.fullscreenElement, null);
  assert.equal(video.parentNode, null);
  assert.deepEqual(p.events, []);
});

test('a second element asking while one is shown takes its place; the first goes back', async () => {
  const p = loadPolyfill();
  const { video, inner } = playerPage(p);
  const left = p.document.getElementById('left');
  await video.requestFullscreen();
  video.style.width = '1px';
  await left.requestFullscreen();
  assert.equal(p.document.fullscreenElement, left);
  assert.equal(video.parentNode, inner);
  assert.equal(video.style.width, '50%');
  assert.equal(video.classList.contains('zorv-fullscreen-element'), false);
  assert.equal(p.body.classList.contains('zorv-fullscreen-active'), true);
  await p.document.exitFullscreen();
  assert.deepEqual(ids(p.document.getElementById('outer')), ['left', 'inner', 'right']);
  assert.equal(p.body.classList.contains('zorv-fullscreen-active'), false);
});

test('the same element asking again changes nothing and sends no event', async () => {
  const p = loadPolyfill();
  const { video } = playerPage(p);
  await video.requestFullscreen();
  p.events.length = 0;
  await video.requestFullscreen();
  assert.equal(p.document.fullscreenElement, video);
  assert.deepEqual(p.events, []);
  p.clock.tick(500);
  await settle();
  assert.equal(p.win.calls.filter((c) => c[0] === 'isFullscreen').length, 1); // one monitor
});

// --- Where the old place is gone ----------------------------------------------------------

test('the old next sibling removed: the element is appended to its old parent', async () => {
  const p = loadPolyfill();
  const { inner, outer } = playerPage(p);
  await inner.requestFullscreen();
  p.document.getElementById('right').remove();
  await p.document.exitFullscreen();
  assert.deepEqual(ids(outer), ['left', 'inner']);
});

test('the old parent removed too: the element stays at the end of the body', async () => {
  const p = loadPolyfill();
  const { video, outer } = playerPage(p);
  await video.requestFullscreen();
  outer.remove();
  await p.document.exitFullscreen();
  assert.equal(video.parentNode, p.body);
  assert.deepEqual(ids(p.body), ['before', 'after', 'video']);
  assert.equal(video.classList.contains('zorv-fullscreen-element'), false);
});

// --- The window leaving full screen by itself, and Escape -----------------------------------

test('the window leaving full screen by other means puts the page back within 500 ms', async () => {
  const p = loadPolyfill();
  const { video, inner } = playerPage(p);
  await video.requestFullscreen();
  p.events.length = 0;

  p.clock.tick(500);
  await settle();
  assert.equal(p.document.fullscreenElement, video); // still full screen

  p.win.answers.full = 'fail';
  p.clock.tick(500);
  await settle();
  assert.equal(p.document.fullscreenElement, video); // a failed query is ignored

  p.win.answers.full = null;
  p.clock.tick(500);
  await settle();
  assert.equal(p.document.fullscreenElement, video); // only false counts

  p.win.answers.full = false;
  p.clock.tick(500);
  await settle();
  assert.equal(p.document.fullscreenElement, null);
  assert.equal(video.parentNode, inner);
  assert.deepEqual(p.events.map((e) => e[0] + ' ' + e[1]), [
    'fullscreenchange document', 'fullscreenchange video',
    'webkitfullscreenchange document', 'webkitfullscreenchange video',
  ]);
  assert.equal(p.clock.pending, 0);
  assert.deepEqual(p.win.calls, [
    ['setFullscreen', true], ['isFullscreen'], ['isFullscreen'], ['isFullscreen'], ['isFullscreen'],
    ['setFullscreen', false],
  ]);
});

test('Escape leaves full screen and still reaches the page; with nothing shown it does nothing', async () => {
  const p = loadPolyfill();
  const { video, inner } = playerPage(p);
  const seen = [];
  p.body.addEventListener('keydown', (event) => seen.push(event.key));

  const idle = new p.dom.Event('keydown', { bubbles: true, fields: { key: 'Escape' } });
  p.body.dispatchEvent(idle);
  assert.deepEqual(p.win.calls, []);

  await video.requestFullscreen();
  const escape = new p.dom.Event('keydown', { bubbles: true, fields: { key: 'Escape' } });
  video.dispatchEvent(escape);
  await settle();
  assert.equal(escape.defaultPrevented, false);
  assert.equal(p.document.fullscreenElement, null);
  assert.equal(video.parentNode, inner);
  assert.deepEqual(seen, ['Escape', 'Escape']);
  assert.deepEqual(p.win.calls, [['setFullscreen', true], ['setFullscreen', false]]);

  // A failing exit through Escape is swallowed (no unhandled rejection).
  await video.requestFullscreen();
  p.win.answers.set = 'fail';
  video.dispatchEvent(new p.dom.Event('keydown', { bubbles: true, fields: { key: 'Escape' } }));
  await settle();
  assert.equal(p.document.fullscreenElement, null);
});

// --- The style sheet ---------------------------------------------------------------------

test('without the style injector the sheet is a style element in the head', async () => {
  const p = loadPolyfill({ inject: false });
  const { video } = playerPage(p);
  await video.requestFullscreen();
  const style = p.document.getElementById('zorv-fullscreen-style');
  assert.equal(style.tagName, 'STYLE');
  assert.equal(style.parentNode, p.document.head);
  const css = style.textContent.replace(/\s+/g, ' ');
  assert.ok(css.includes('body.zorv-fullscreen-active { overflow: hidden !important; }'), css);
  for (const declaration of [
    'position: fixed', 'top: 0', 'left: 0', 'width: 100vw', 'height: 100vh', 'max-width: 100vw',
    'max-height: 100vh', 'margin: 0', 'padding: 0', 'z-index: 2147483647', 'background: #000',
    'object-fit: contain',
  ]) {
    assert.ok(css.includes(declaration + ' !important;'), declaration);
  }
  assert.ok(css.includes('.zorv-fullscreen-element:not(html):not(body) video { width: 100% !important; ' +
    'height: 100% !important; object-fit: contain !important; }'), css);
  assert.ok(css.indexOf('body.zorv') < css.indexOf('.zorv-fullscreen-element {'));
});

test('an element of the page with the style id keeps the sheet from being added', async () => {
  const p = loadPolyfill();
  const { video } = playerPage(p);
  p.document.head.appendChild(p.el('style', 'zorv-fullscreen-style'));
  await video.requestFullscreen();
  assert.equal(p.injected.length, 0);
});
