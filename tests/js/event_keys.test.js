'use strict';
// Navigation, zoom and keyboard shortcuts of the main page script: which key
// combination does what, the zoom steps and their bounds, how the stored zoom
// is read and restored, and the page's own history and location taking over
// when the native side refuses.
const test = require('node:test');
const assert = require('node:assert/strict');
const { FakeDocument, makeContext, runScript } = require('./fake_dom');

const tick = () => new Promise((resolve) => setImmediate(resolve));

// A local storage over a Map; `refuse` makes every access throw, as a
// storage the page may not use does.
function makeStorage(initial = {}, refuse = false) {
  const map = new Map(Object.entries(initial));
  return {
    map,
    getItem(key) {
      if (refuse) throw new Error('SecurityError: storage refused');
      return map.has(key) ? map.get(key) : null;
    },
    setItem(key, value) {
      if (refuse) throw new Error('SecurityError: storage refused');
      map.set(key, String(value));
    },
  };
}

// A page with the main page script loaded and its DOMContentLoaded section
// run. Key listeners are recorded with their target and phase, and
// `dispatch` sends an event through them as a browser would for a key typed
// into an element of the page: window and document capture, the page's own
// handler on the element, then document and window bubble.
function loadPage({
  platform = 'Linux x86_64', config = {}, stored, refuseStorage = false, answer, native = true,
  clipboard, fullscreenElement = null, href = 'https://app.test/inbox',
} = {}) {
  const document = new FakeDocument();
  const calls = [];
  const effects = [];
  const logs = [];
  const listeners = [];
  const record = (target) => (type, fn, options) => {
    const capture = options === true || Boolean(options && options.capture);
    listeners.push({ target, type, fn, capture });
  };
  document.addEventListener = record('document');
  document.body.scrollHeight = 4321;
  document.activeElement = document.body;
  document.fullscreenElement = fullscreenElement;
  document.exitFullscreen = () => { effects.push('exitFullscreen'); return Promise.resolve(); };
  document.execCommand = (command) => {
    const field = document.all('textarea')[0];
    effects.push(['execCommand', command, field && {
      value: field.value, readonly: field.attributes.readonly, style: field.style.cssText, selected: field.selected,
    }]);
    return true;
  };
  const createElement = document.createElement.bind(document);
  document.createElement = (tag) => {
    const el = createElement(tag);
    el.attributes = {};
    el.setAttribute = (name, value) => { el.attributes[name] = value; };
    el.select = () => { el.selected = true; };
    el.remove = () => el.parentNode && el.parentNode.removeChild(el);
    return el;
  };
  const appWindow = {
    fullscreen: false,
    close() { effects.push('close'); return Promise.resolve(null); },
    isFullscreen() { effects.push('isFullscreen'); return Promise.resolve(appWindow.fullscreen); },
    setFullscreen(value) { effects.push(['setFullscreen', value]); return Promise.resolve(null); },
  };
  const location = {
    href,
    reload() { effects.push('location.reload'); },
  };
  const history = {
    back() { effects.push('history.back'); },
    forward() { effects.push('history.forward'); },
  };
  const storage = makeStorage(stored === undefined ? {} : { htmlZoom: stored }, refuseStorage);
  const globals = {
    document, location, history, localStorage: storage, URL,
    navigator: { platform, language: 'en-US', userAgent: 'TestAgent/1.0', clipboard },
    console: {
      log: (...a) => logs.push(['log', ...a]), warn: (...a) => logs.push(['warn', ...a]),
      error: (...a) => logs.push(['error', ...a]),
    },
    zorvConfig: config,
    scrollTo: (x, y) => effects.push(['scrollTo', x, y]),
  };
  if (native) {
    globals.__ZORV_NATIVE__ = {
      core: {
        invoke(command, args) {
          // A copy in this realm: the page's objects have another Object.
          calls.push(args === undefined ? [command] : [command, JSON.parse(JSON.stringify(args))]);
          return answer ? answer(command, args) : Promise.resolve(null);
        },
      },
      window: { getCurrentWindow: () => appWindow },
    };
  }
  const context = makeContext(globals);
  context.addEventListener = record('window');
  context.createInternalUrlMatcher = () => () => false;
  runScript('event.js', context);
  // Without the native handle the section is not installed at all.
  let readyError = null;
  for (const l of listeners.filter((x) => x.type === 'DOMContentLoaded')) {
    try {
      l.fn.call(document, { type: 'DOMContentLoaded' });
    } catch (e) {
      readyError = e;
    }
  }
  if (native) assert.equal(readyError, null);

  function dispatch(type, init = {}, pageHandler) {
    const event = Object.assign({
      type, key: '', ctrlKey: false, shiftKey: false, altKey: false, metaKey: false, repeat: false,
      isTrusted: true, defaultPrevented: false, stopped: false, seenByPage: false,
    }, init);
    event.preventDefault = () => { event.defaultPrevented = true; };
    event.stopImmediatePropagation = () => { event.stopped = true; };
    const phase = (target, capture) => listeners.filter((l) => l.type === type && l.target === target && l.capture === capture);
    const path = [...phase('window', true), ...phase('document', true), 'page',
      ...phase('document', false), ...phase('window', false)];
    for (const step of path) {
      if (event.stopped) break;
      if (step === 'page') {
        event.seenByPage = true;
        if (pageHandler) pageHandler(event);
      } else {
        step.fn.call(step.target === 'window' ? context : document, event);
      }
    }
    return event;
  }

  // A key typed with Ctrl (or the given modifiers): press, then release.
  function type(key, mods = {}, pageHandler) {
    const down = dispatch('keydown', Object.assign({ key }, mods), pageHandler);
    const up = dispatch('keyup', Object.assign({ key }, mods));
    return { down, up };
  }

  return { context, document, calls, effects, logs, listeners, storage, appWindow, dispatch, type };
}

const CTRL = { ctrlKey: true };

test('the Ctrl shortcuts on key release', async () => {
  // [key, modifiers, platform, expected native calls, expected other effects]
  const cases = [
    ['[', CTRL, 'Linux', [['webview_navigate', { action: 'back' }]], []],
    [']', CTRL, 'Linux', [['webview_navigate', { action: 'forward' }]], []],
    ['r', CTRL, 'Linux', [['webview_navigate', { action: 'reload' }]], []],
    ['R', { ctrlKey: true, shiftKey: true }, 'Linux', [], []],           // case-sensitive
    ['[', { ctrlKey: true, altKey: true }, 'Linux', [['webview_navigate', { action: 'back' }]], []],
    ['+', { ctrlKey: true, shiftKey: true }, 'Linux', [['set_zoom', { percent: 110 }]], []],
    ['=', CTRL, 'Linux', [['set_zoom', { percent: 110 }]], []],
    ['-', CTRL, 'Linux', [['set_zoom', { percent: 90 }]], []],
    ['0', CTRL, 'Linux', [['set_zoom', { percent: 100 }]], []],
    ['ArrowUp', CTRL, 'Linux', [], [['scrollTo', 0, 0]]],
    ['ArrowDown', CTRL, 'Linux', [], [['scrollTo', 0, 4321]]],
    ['=', {}, 'Linux', [], []],                                          // no Ctrl
    ['=', { metaKey: true }, 'Linux', [], []],
    ['constructor', CTRL, 'Linux', [], []],                              // no inherited members
    ['toString', CTRL, 'Linux', [], []],
    ['__proto__', CTRL, 'Linux', [], []],
    ['x', CTRL, 'Linux', [], []],
    ['ArrowUp', { metaKey: true }, 'MacIntel', [], [['scrollTo', 0, 0]]],
    ['ArrowDown', { metaKey: true }, 'MacIntel', [], [['scrollTo', 0, 4321]]],
    ['[', { metaKey: true }, 'MacIntel', [], []],                        // the menu has it
    ['=', CTRL, 'MacIntel', [], []],
    ['=', CTRL, 'Win32', [['set_zoom', { percent: 110 }]], []],
  ];
  for (const [key, mods, platform, expectedCalls, expectedEffects] of cases) {
    const page = loadPage({ platform });
    const up = page.dispatch('keyup', Object.assign({ key }, mods));
    await tick();
    const label = `${platform} ${JSON.stringify(mods)} ${key}`;
    assert.deepEqual(page.calls, expectedCalls, label);
    assert.deepEqual(page.effects, expectedEffects, label);
    assert.equal(up.defaultPrevented, expectedCalls.length + expectedEffects.length > 0, label);
  }
});

test('synthetic key releases count as well', async () => {
  const page = loadPage();
  page.dispatch('keyup', { key: 'r', ctrlKey: true, isTrusted: false });
  await tick();
  assert.deepEqual(page.calls, [['webview_navigate', { action: 'reload' }]]);
});

test('releasing Ctrl before the key gives no shortcut', async () => {
  const page = loadPage();
  page.dispatch('keydown', { key: 'Control', ctrlKey: true });
  page.dispatch('keydown', { key: '=', ctrlKey: true });
  page.dispatch('keyup', { key: 'Control', ctrlKey: false });
  page.dispatch('keyup', { key: '=', ctrlKey: false });
  await tick();
  assert.deepEqual(page.calls, []);
  assert.equal(page.storage.map.size, 0);
});

test('the window shortcuts on key press', async () => {
  const H = { ctrlKey: true, shiftKey: true };
  const ALT = { altKey: true };
  // [key, modifiers, extra options, expected effects, expected native calls]
  const cases = [
    ['w', CTRL, {}, ['close'], []],
    ['W', CTRL, {}, ['close'], []],                                      // caps lock
    ['q', CTRL, {}, [], [['quit_app']]],
    ['l', CTRL, {}, [['execCommand', 'copy', {
      value: 'https://app.test/inbox', readonly: '', style: 'position:fixed;top:0;left:0;opacity:0;', selected: true,
    }]], []],
    ['H', H, {}, [], [['webview_navigate', { action: 'home' }]]],
    ['h', H, {}, [], [['webview_navigate', { action: 'home' }]]],
    ['H', H, { config: { page_popup: true } }, [], []],                  // a popup the page opened
    ['H', H, { config: { page_popup: 1 } }, [], []],                     // truthy counts
    ['w', H, {}, [], []],
    ['ArrowLeft', ALT, {}, [], [['webview_navigate', { action: 'back' }]]],
    ['ArrowRight', ALT, {}, [], [['webview_navigate', { action: 'forward' }]]],
    ['arrowleft', ALT, {}, [], []],                                      // exactly as delivered
    ['ArrowLeft', { altKey: true, shiftKey: true }, {}, [], []],
    ['ArrowLeft', { altKey: true, ctrlKey: true }, {}, [], []],
    ['w', { ctrlKey: true, altKey: true }, {}, [], []],
    ['w', { ctrlKey: true, metaKey: true }, {}, [], []],
    ['h', { ctrlKey: true, shiftKey: true, altKey: true }, {}, [], []],
    ['w', {}, {}, [], []],
    ['constructor', CTRL, {}, [], []],
    ['hasOwnProperty', CTRL, {}, [], []],
    ['w', { ctrlKey: true, repeat: true }, {}, [], []],                  // held down: once
    ['w', CTRL, { platform: 'MacIntel' }, [], []],
  ];
  for (const [key, mods, options, expectedEffects, expectedCalls] of cases) {
    const page = loadPage(options);
    const down = page.dispatch('keydown', Object.assign({ key }, mods));
    await tick();
    const label = `${JSON.stringify(options)} ${JSON.stringify(mods)} ${key}`;
    assert.deepEqual(page.effects, expectedEffects, label);
    assert.deepEqual(page.calls, expectedCalls, label);
    assert.equal(down.defaultPrevented, expectedEffects.length + expectedCalls.length > 0, label);
  }
});

test('the page gets window shortcuts first and keeps a key it prevented', async () => {
  const page = loadPage();
  const down = page.dispatch('keydown', { key: 'w', ctrlKey: true }, (e) => e.preventDefault());
  page.dispatch('keydown', { key: 'ArrowLeft', altKey: true }, (e) => e.preventDefault());
  await tick();
  assert.ok(down.seenByPage);
  assert.deepEqual(page.effects, []);
  assert.deepEqual(page.calls, []);
  // A page that only watches the key leaves it to the window.
  page.dispatch('keydown', { key: 'w', ctrlKey: true }, () => {});
  assert.deepEqual(page.effects, ['close']);
});

test('listeners in their order, and none with disabled_web_shortcuts true', () => {
  const keys = (page) => page.listeners.filter((l) => l.type === 'keydown' || l.type === 'keyup')
    .map((l) => [l.target, l.type, l.capture]);
  // The clipboard keys, the input-method guard and the context menu's
  // Escape stay whatever the setting says.
  const always = [
    ['document', 'keydown', true],
    ['document', 'keyup', true],
    ['document', 'keydown', true],
    ['document', 'keydown', false],
  ];
  assert.deepEqual(keys(loadPage()), [
    ['document', 'keydown', true],
    ['document', 'keyup', false],
    ['window', 'keydown', false],
    ...always,
  ]);
  assert.deepEqual(keys(loadPage({ config: { disabled_web_shortcuts: true } })), always);
  // Only exactly true counts.
  assert.equal(keys(loadPage({ config: { disabled_web_shortcuts: 'true' } })).length, 7);
  assert.equal(keys(loadPage({ config: { disabled_web_shortcuts: 1 } })).length, 7);
  // Without a page configuration at all the keys are on.
  assert.equal(keys(loadPage({ config: undefined })).length, 7);
});

test('disabled shortcuts leave the keys to the page but still restore the zoom', async () => {
  const page = loadPage({ config: { disabled_web_shortcuts: true }, stored: '130%' });
  await tick();
  assert.deepEqual(page.calls, [['set_zoom', { percent: 130 }]]);
  const { down, up } = page.type('=', CTRL);
  page.type('w', CTRL);
  page.dispatch('keydown', { key: 'F11' });
  await tick();
  assert.equal(down.defaultPrevented || up.defaultPrevented, false);
  assert.deepEqual(page.calls, [['set_zoom', { percent: 130 }]]);
  assert.deepEqual(page.effects, []);
});

test('zoom steps and their bounds', async () => {
  const page = loadPage();
  const zoomKey = (key) => page.dispatch('keyup', { key, ctrlKey: true });
  zoomKey('=');
  await tick();
  assert.deepEqual(page.calls, [['set_zoom', { percent: 110 }]]);
  assert.equal(page.storage.map.get('htmlZoom'), '110%');
  for (let i = 0; i < 10; i++) zoomKey('=');
  await tick();
  // Nine more steps end at 200, and there it stays.
  assert.deepEqual(page.calls.map((c) => c[1].percent), [110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 200]);
  assert.equal(page.storage.map.get('htmlZoom'), '200%');
  zoomKey('0');
  assert.equal(page.storage.map.get('htmlZoom'), '100%');

  // [stored, key, stored after]
  const cases = [
    ['35%', '-', '30%'],
    ['30%', '-', '30%'],
    ['250%', '=', '200%'],     // from a configured 250
    ['250%', '-', '190%'],     // shown at 200: the step is seen
    ['10%', '=', '40%'],       // shown at 30
    ['abc', '=', '110%'],      // unreadable counts as 100
    ['', '-', '90%'],
    ['125.5%', '=', '135.5%'],
    ['Infinity%', '=', '110%'],
    ['-Infinity%', '-', '90%'],
  ];
  for (const [stored, key, expected] of cases) {
    const p = loadPage({ stored });
    p.calls.length = 0;
    p.dispatch('keyup', { key, ctrlKey: true });
    assert.equal(p.storage.map.get('htmlZoom'), expected, `${stored} ${key}`);
    assert.deepEqual(p.calls.at(-1), ['set_zoom', { percent: parseFloat(expected) }], `${stored} ${key}`);
  }
});

test('the zoom value read from text', () => {
  const { context } = loadPage();
  const cases = [
    ['125%', 125], ['125', 125], [125, 125], [' 90.5%', 90.5], ['1e2%', 100], ['-20%', -20], ['0%', 0],
    ['abc', 100], ['', 100], ['%', 100], [null, 100], [undefined, 100], [NaN, 100],
    ['Infinity%', 100], [Infinity, 100], ['1e400%', 100],
  ];
  for (const [value, expected] of cases) {
    assert.equal(context.normalizeZoomPercent(value), expected, String(value));
  }
});

test('setZoom sends the number, stores it, and does not clamp', async () => {
  const cases = [
    ['150%', 150, '150%'], [250, 250, '250%'], ['zoom', 100, '100%'], ['5%', 5, '5%'],
  ];
  for (const [value, sent, stored] of cases) {
    const page = loadPage();
    page.context.setZoom(value);
    assert.deepEqual(page.calls, [['set_zoom', { percent: sent }]], String(value));
    assert.equal(page.storage.map.get('htmlZoom'), stored);
  }
});

test('a refused set_zoom or no native side still stores the zoom', async () => {
  const refused = loadPage({ answer: () => Promise.reject('Command set_zoom not allowed by ACL') });
  refused.dispatch('keyup', { key: '=', ctrlKey: true });
  await tick();
  assert.equal(refused.storage.map.get('htmlZoom'), '110%');
  const throwing = loadPage({ answer: () => { throw new Error('bridge gone'); } });
  throwing.dispatch('keyup', { key: '=', ctrlKey: true });
  await tick();
  assert.equal(throwing.storage.map.get('htmlZoom'), '110%');
  const bare = loadPage({ native: false });
  bare.context.zoomIn();
  assert.equal(bare.storage.map.get('htmlZoom'), '110%');
});

test('the zoom restored at DOMContentLoaded', async () => {
  // [stored, configured zoom, expected calls, stored afterwards]
  const cases = [
    [undefined, 100, [], undefined],
    [undefined, undefined, [], undefined],
    [undefined, 0, [], undefined],
    [undefined, 150, [['set_zoom', { percent: 150 }]], '150%'],
    [undefined, 250, [['set_zoom', { percent: 250 }]], '250%'],
    ['80%', 150, [['set_zoom', { percent: 80 }]], '80%'],       // the stored zoom wins
    ['100%', 150, [['set_zoom', { percent: 100 }]], '100%'],
    ['garbage', 100, [['set_zoom', { percent: 100 }]], '100%'],
  ];
  for (const [stored, zoom, calls, after] of cases) {
    const page = loadPage({ stored, config: { zoom } });
    const label = `${stored} ${zoom}`;
    assert.deepEqual(page.calls, calls, label);
    assert.equal(page.storage.map.get('htmlZoom'), after, label);
  }
  // A page configuration that is null (the configuration could not be made).
  assert.deepEqual(loadPage({ config: null }).calls, []);
});

test('a storage the page may not use: logged at load, the zoom keys fail', () => {
  const page = loadPage({ refuseStorage: true, config: { zoom: 150 } });
  assert.equal(page.logs.length, 1);
  assert.equal(page.logs[0][0], 'log');
  assert.equal(page.logs[0][1], '[Zorv] Failed to restore zoom:');
  // The keys were installed all the same (steps 3 and 4 ran before the
  // zoom step).
  assert.equal(page.listeners.filter((l) => l.type === 'keyup').length, 2);
  // A step reads the storage before sending anything; a reset sends first.
  assert.throws(() => page.context.zoomIn(), /storage refused/);
  assert.deepEqual(page.calls, []);
  assert.throws(() => page.dispatch('keyup', { key: '0', ctrlKey: true }), /storage refused/);
  assert.deepEqual(page.calls, [['set_zoom', { percent: 100 }]]);
});

test('navigation falls back on the page history and location', async () => {
  const home = { url: 'https://app.test/', url_type: 'web' };
  const expected = {
    reload: ['location.reload'], back: ['history.back'], forward: ['history.forward'], home: [], nowhere: [],
  };
  const answers = {
    refused: () => Promise.reject('Command webview_navigate not allowed by ACL'),
    throws: () => { throw new Error('bridge gone'); },
  };
  for (const [how, answer] of Object.entries(answers)) {
    for (const action of Object.keys(expected)) {
      const page = loadPage({ answer, config: home, href: 'https://other.test/page' });
      page.context.nativeNavigate(action);
      await tick();
      assert.deepEqual(page.calls, [['webview_navigate', { action }]], `${how} ${action}`);
      assert.deepEqual(page.effects, expected[action], `${how} ${action}`);
      assert.equal(page.context.location.href, action === 'home' ? 'https://app.test/' : 'https://other.test/page');
    }
  }
  // Without the native handle the page's own navigation runs at once.
  const bare = loadPage({ native: false });
  bare.context.nativeNavigate('back');
  assert.deepEqual(bare.effects, ['history.back']);
  // An accepted command needs nothing more.
  const accepted = loadPage();
  accepted.context.nativeNavigate('reload');
  await tick();
  assert.deepEqual(accepted.effects, []);
});

test('the home address', () => {
  // [platform, config, expected]
  const cases = [
    ['Linux x86_64', { url: 'https://app.test/start', url_type: 'web' }, 'https://app.test/start'],
    ['Linux x86_64', { url: 'index.html', url_type: 'local' }, 'zorv://localhost/index.html'],
    ['Win32', { url: 'index.html', url_type: 'local' }, 'http://zorv.localhost/index.html'],
    ['Linux x86_64', { url: 'index.html' }, 'index.html'],
    ['Linux x86_64', { url: '', url_type: 'local' }, ''],
    ['Linux x86_64', { url_type: 'local' }, undefined],
  ];
  for (const [platform, config, expected] of cases) {
    assert.equal(loadPage({ platform, config }).context.packagedHomeUrl(), expected, JSON.stringify(config));
  }
  // An empty home address goes nowhere.
  const page = loadPage({ native: false, config: { url: '', url_type: 'web' }, href: 'https://app.test/x' });
  page.context.fallbackNavigate('home');
  assert.equal(page.context.location.href, 'https://app.test/x');
});

test('F11 toggles the window and no handler of the page sees it', async () => {
  const page = loadPage();
  const event = page.dispatch('keydown', { key: 'F11' }, () => assert.fail('the page saw F11'));
  await tick();
  assert.ok(event.defaultPrevented && event.stopped && !event.seenByPage);
  assert.deepEqual(page.effects, ['isFullscreen', ['setFullscreen', true]]);
  page.appWindow.fullscreen = true;
  page.effects.length = 0;
  page.dispatch('keydown', { key: 'F11' });
  await tick();
  assert.deepEqual(page.effects, ['isFullscreen', ['setFullscreen', false]]);

  // [event, why] that leave F11 to the page.
  const ignored = [
    [{ key: 'F11', isTrusted: false }, 'synthetic'],
    [{ key: 'F11', repeat: true }, 'held down'],
    [{ key: 'f11' }, 'another key'],
  ];
  for (const [init, why] of ignored) {
    const p = loadPage();
    const e = p.dispatch('keydown', init);
    await tick();
    assert.ok(e.seenByPage && !e.defaultPrevented, why);
    assert.deepEqual(p.effects, [], why);
  }
  const mac = loadPage({ platform: 'MacIntel' });
  assert.ok(mac.dispatch('keydown', { key: 'F11' }).seenByPage);
});

test('F11 with an element in full screen leaves the element', async () => {
  const page = loadPage({ fullscreenElement: {} });
  page.appWindow.fullscreen = true;
  page.dispatch('keydown', { key: 'F11' });
  await tick();
  assert.deepEqual(page.effects, ['isFullscreen', 'exitFullscreen']);
});

test('a failed full-screen toggle is a console warning', async () => {
  const page = loadPage();
  page.appWindow.isFullscreen = () => Promise.reject('Command plugin:window|is_fullscreen not allowed by ACL');
  const result = page.context.toggleNativeFullscreen(page.appWindow);
  await result;
  assert.deepEqual(page.logs, [['warn', '[Zorv] Failed to toggle native fullscreen:',
    'Command plugin:window|is_fullscreen not allowed by ACL']]);
  // A window object whose call throws is reported the same way.
  page.appWindow.isFullscreen = () => { throw new Error('gone'); };
  await page.context.toggleNativeFullscreen(page.appWindow);
  assert.equal(page.logs.length, 2);
});

test('copying the page address', async () => {
  const written = [];
  const cases = [
    ['asynchronous clipboard', { writeText: (t) => { written.push(t); return Promise.resolve(); } }, 0],
    ['clipboard write rejects', { writeText: () => Promise.reject(new Error('NotAllowedError')) }, 1],
    ['clipboard write throws', { writeText: () => { throw new Error('no'); } }, 1],
    ['no clipboard', undefined, 1],
  ];
  for (const [name, clipboard, selectionCopies] of cases) {
    const page = loadPage({ clipboard, href: 'https://app.test/inbox?id=7#top' });
    const focused = page.document.body.appendChild(page.document.createElement('input'));
    let refocused = 0;
    focused.focus = () => { refocused++; };
    page.document.activeElement = focused;
    page.context.copyPageAddress();
    await tick();
    const copies = page.effects.filter((e) => e[0] === 'execCommand');
    assert.equal(copies.length, selectionCopies, name);
    if (selectionCopies) {
      assert.equal(copies[0][2].value, 'https://app.test/inbox?id=7#top', name);
      assert.equal(refocused, 1, name);
    }
    assert.deepEqual(page.document.all('textarea'), [], name);   // removed again
  }
  assert.deepEqual(written, ['https://app.test/inbox?id=7#top']);
});
