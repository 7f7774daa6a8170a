'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { FakeDocument, Clock, makeContext, recordingNative, runScript } = require('./fake_dom');

const TOAST_STYLE =
  'max-width:60%;min-width: 80px;padding:0 12px;height: 32px;color: rgb(255, 255, 255);' +
  'line-height: 32px;text-align: center;border-radius: 8px;position: fixed; bottom:24px;' +
  'right: 28px;z-index: 999999;background: rgba(0, 0, 0,.8);font-size: 13px;';
const FADE = 'transform 0.5s ease-in, opacity 0.5s ease-in';

// A page with the toast script loaded; `ready` fires DOMContentLoaded.
function loadPage({ ready = true, native } = {}) {
  const document = new FakeDocument();
  const clock = new Clock();
  const globals = { document, setTimeout: clock.setTimeout, clearTimeout: clock.clearTimeout };
  if (native !== undefined) {
    globals.__ZORV_NATIVE__ = native;
  }
  const context = makeContext(globals);
  runScript('toast.js', context);
  if (ready) {
    document.dispatch('DOMContentLoaded');
  }
  return { context, document, clock };
}

function toasts(document) {
  return document.body.childNodes.filter((node) => node.tagName === 'DIV');
}

test('zorvToast exists only once DOMContentLoaded has fired', () => {
  const { context, document } = loadPage({ ready: false });
  assert.equal(context.window.zorvToast, undefined);
  document.dispatch('DOMContentLoaded');
  assert.equal(typeof context.window.zorvToast, 'function');
});

test('a toast is a div in the body with the message as markup and the pill style', () => {
  const { context, document } = loadPage();
  const result = context.window.zorvToast('<b>Download</b> finished');
  assert.equal(result, undefined);
  const [toast] = toasts(document);
  assert.equal(document.body.childNodes.length, 1);
  assert.equal(toast.innerHTML, '<b>Download</b> finished');
  assert.equal(toast.style.cssText, TOAST_STYLE);
  assert.equal(toast.style.cursor, undefined);
  assert.deepEqual(toast._listeners.filter((l) => l.type === 'click'), []);
});

const TIMINGS = [
  // action, moment of the fade, moment of removal
  [undefined, 3000, 3500],
  ['', 3000, 3500],
  ['reveal_download', 6000, 6500],
];

for (const [action, fadeAt, goneAt] of TIMINGS) {
  test(`toast with action ${JSON.stringify(action)} fades at ${fadeAt} ms and is gone at ${goneAt} ms`, () => {
    const { context, document, clock } = loadPage({ native: recordingNative() });
    context.window.zorvToast('Saved', action);
    const [toast] = toasts(document);

    clock.tick(fadeAt - 1);
    assert.equal(toast.style.opacity, undefined);
    assert.equal(toast.style.transition, undefined);

    clock.tick(1);
    assert.equal(toast.style.opacity, '0');
    assert.equal(toast.style.transition, FADE);
    assert.equal(toast.parentNode, document.body);

    clock.tick(goneAt - fadeAt - 1);
    assert.equal(toast.parentNode, document.body);
    clock.tick(1);
    assert.equal(toast.parentNode, null);
    assert.equal(document.body.childNodes.length, 0);
    assert.equal(clock.pending, 0);
  });
}

test('clicking an action toast invokes the command alone, every time, and keeps the toast', () => {
  const native = recordingNative();
  const { context, document, clock } = loadPage({ native });
  context.window.zorvToast('Download finished', 'reveal_download');
  const [toast] = toasts(document);
  assert.equal(toast.style.cursor, 'pointer');
  assert.equal(toast.style.cssText, TOAST_STYLE);

  clock.tick(1000);
  toast.click();
  toast.click();
  assert.deepEqual(native.calls, [['reveal_download'], ['reveal_download']]);
  assert.equal(toast.parentNode, document.body);
  clock.tick(5499);
  assert.equal(toast.parentNode, document.body);
});

test('a toast with an empty action text ignores clicks', () => {
  const native = recordingNative();
  const { context, document } = loadPage({ native });
  context.window.zorvToast('Start downloading~', '');
  const [toast] = toasts(document);
  toast.click();
  assert.equal(native.calls.length, 0);
});

test('a rejected action is swallowed', async () => {
  const native = recordingNative(() => Promise.reject(new Error('denied')));
  const { context, document } = loadPage({ native });
  const unhandled = [];
  const onUnhandled = (reason) => unhandled.push(reason);
  process.on('unhandledRejection', onUnhandled);
  try {
    context.window.zorvToast('Download finished', 'reveal_download');
    toasts(document)[0].click();
    await new Promise((resolve) => setImmediate(resolve));
    await new Promise((resolve) => setImmediate(resolve));
  } finally {
    process.off('unhandledRejection', onUnhandled);
  }
  assert.equal(native.calls.length, 1);
  assert.deepEqual(unhandled, []);
});

const MISSING_NATIVE = [
  ['no handle', undefined],
  ['handle without core', {}],
  ['core without invoke', { core: {} }],
];

for (const [name, native] of MISSING_NATIVE) {
  test(`${name}: clicking an action toast does nothing`, () => {
    const { context, document } = loadPage({ native });
    context.window.zorvToast('Download finished', 'reveal_download');
    assert.doesNotThrow(() => toasts(document)[0].click());
  });
}

test('with the real native handle and no bridge, the click stays silent', async () => {
  const { context, document } = loadPage({ ready: false });
  runScript('native_handle.js', context);
  document.dispatch('DOMContentLoaded');
  const unhandled = [];
  const onUnhandled = (reason) => unhandled.push(reason);
  process.on('unhandledRejection', onUnhandled);
  try {
    context.window.zorvToast('Download finished', 'reveal_download');
    toasts(document)[0].click();
    await new Promise((resolve) => setImmediate(resolve));
    await new Promise((resolve) => setImmediate(resolve));
  } finally {
    process.off('unhandledRejection', onUnhandled);
  }
  assert.deepEqual(unhandled, []);

  // With a bridge the click reaches it as the bare command.
  const sent = [];
  context.window.__ZORV_IPC__ = { send: (...args) => { sent.push(args); return Promise.resolve(null); } };
  toasts(document)[0].click();
  assert.deepEqual(sent, [['reveal_download', undefined, undefined]]);
});

test('two toasts in quick succession stack and leave on their own schedules', () => {
  const { context, document, clock } = loadPage({ native: recordingNative() });
  context.window.zorvToast('first');
  clock.tick(1000);
  context.window.zorvToast('second', 'reveal_download');
  const [first, second] = toasts(document);
  assert.equal(first.innerHTML, 'first');
  assert.equal(second.innerHTML, 'second'); // appended later: drawn on top
  assert.equal(first.style.cssText, second.style.cssText);

  clock.tick(2500); // t = 3500
  assert.deepEqual(toasts(document), [second]);
  clock.tick(3499); // t = 6999
  assert.equal(second.style.opacity, undefined);
  clock.tick(500); // t = 7499
  assert.deepEqual(toasts(document), [second]);
  assert.equal(second.style.opacity, '0');
  clock.tick(1); // t = 7500
  assert.deepEqual(toasts(document), []);
});
