'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const vm = require('node:vm');
const { makeContext, runScript } = require('./fake_dom');

const UNAVAILABLE = '[Zorv] native bridge unavailable';

// A page bridge that records every send and answers with a marker promise.
function makeBridge(label = 'zorv') {
  const bridge = {
    calls: [],
    send(command, args, options) {
      const answer = Promise.resolve({ answered: command });
      bridge.calls.push({ command, args, options, argc: arguments.length, self: this, answer });
      return answer;
    },
  };
  if (label !== null) {
    bridge.metadata = { currentWindow: { label } };
  }
  return bridge;
}

function install(bridge) {
  const context = makeContext(bridge === undefined ? {} : { __ZORV_IPC__: bridge });
  runScript('native_handle.js', context);
  return { context, handle: context.window.__ZORV_NATIVE__ };
}

// The args object comes from the script's realm; copy it into ours so that
// strict deep equality compares keys and values only.
function plain(args) {
  return args === undefined ? undefined : { ...args };
}

test('the handle is a value-only, deeply frozen global', () => {
  const { context, handle } = install(makeBridge());
  const descriptor = Object.getOwnPropertyDescriptor(context.window, '__ZORV_NATIVE__');
  assert.equal(descriptor.value, handle);
  assert.equal(descriptor.writable, false);
  assert.equal(descriptor.enumerable, false);
  assert.equal(descriptor.configurable, false);
  assert.equal(descriptor.get, undefined);

  const current = handle.window.getCurrentWindow();
  for (const object of [handle, handle.core, handle.window, handle.shell, current,
    handle.core.invoke, current.setFullscreen, handle.shell.open]) {
    assert.ok(Object.isFrozen(object));
  }
  assert.deepEqual(Object.keys(handle).sort(), ['core', 'shell', 'window']);
  assert.deepEqual(Object.keys(handle.core), ['invoke']);
  assert.deepEqual(Object.keys(handle.window), ['getCurrentWindow']);
  assert.deepEqual(Object.keys(handle.shell), ['open']);
  assert.deepEqual(Object.keys(current).sort(), [
    'close', 'isFullscreen', 'maximize', 'minimize', 'setFullscreen',
    'setResizable', 'startDragging', 'theme', 'toggleMaximize',
  ]);
});

test('page code cannot replace, delete or extend the handle', () => {
  const { context, handle } = install(makeBridge());
  const attempts = [
    'window.__ZORV_NATIVE__ = {}',
    'window.__ZORV_NATIVE__.core = {}',
    'window.__ZORV_NATIVE__.extra = 1',
    'window.__ZORV_NATIVE__.core.invoke = function () {}',
    'window.__ZORV_NATIVE__.window.getCurrentWindow().close = function () {}',
    'window.__ZORV_NATIVE__.window.getCurrentWindow().extra = 1',
    'window.__ZORV_NATIVE__.shell.open = function () {}',
  ];
  for (const code of attempts) {
    assert.throws(() => vm.runInContext('"use strict";' + code, context),
      (err) => err.name === 'TypeError', code);
    vm.runInContext(code, context); // sloppy mode: silently ignored
  }
  try {
    vm.runInContext('delete window.__ZORV_NATIVE__', context);
  } catch (e) {
    // strict engines may throw; the property must survive either way
  }
  assert.equal(context.window.__ZORV_NATIVE__, handle);
  assert.equal(Object.keys(handle).length, 3);
  assert.equal(handle.window.getCurrentWindow().extra, undefined);
  assert.equal(vm.runInContext('typeof window.__ZORV_NATIVE__.core.invoke', context), 'function');
});

test('getCurrentWindow returns the same object on every call', () => {
  const { handle } = install(makeBridge());
  const first = handle.window.getCurrentWindow();
  assert.equal(handle.window.getCurrentWindow(), first);
  assert.equal(handle.window.getCurrentWindow(), first);
});

test('core.invoke passes its three arguments unchanged and returns what send returns', () => {
  const bridge = makeBridge();
  const { handle } = install(bridge);
  const args = { url: 'https://example.com/a.zip' };
  const options = { headers: {} };
  const result = handle.core.invoke('download_file', args, options);
  assert.equal(bridge.calls.length, 1);
  const call = bridge.calls[0];
  assert.equal(call.command, 'download_file');
  assert.equal(call.args, args);
  assert.equal(call.options, options);
  assert.equal(call.self, bridge);
  assert.equal(result, call.answer);

  // Whatever send gives back is handed through, promise or not.
  bridge.send = () => 42;
  assert.equal(handle.core.invoke('x'), 42);
});

const WINDOW_MEMBERS = [
  // member, call arguments, operation, expected arguments object
  ['close', [], 'close', { label: 'zorv-popup-3' }],
  ['startDragging', [], 'start_dragging', { label: 'zorv-popup-3' }],
  ['isFullscreen', [], 'is_fullscreen', { label: 'zorv-popup-3' }],
  ['setFullscreen', [true], 'set_fullscreen', { label: 'zorv-popup-3', value: true }],
  ['setFullscreen', [false], 'set_fullscreen', { label: 'zorv-popup-3', value: false }],
  ['setFullscreen', [], 'set_fullscreen', { label: 'zorv-popup-3' }],
  ['setFullscreen', [undefined], 'set_fullscreen', { label: 'zorv-popup-3' }],
  ['toggleMaximize', [], 'toggle_maximize', { label: 'zorv-popup-3' }],
  ['maximize', [], 'maximize', { label: 'zorv-popup-3' }],
  ['minimize', [], 'minimize', { label: 'zorv-popup-3' }],
  ['setResizable', [false], 'set_resizable', { label: 'zorv-popup-3', value: false }],
  ['setResizable', [true], 'set_resizable', { label: 'zorv-popup-3', value: true }],
  ['setResizable', [null], 'set_resizable', { label: 'zorv-popup-3', value: null }],
  ['setResizable', [], 'set_resizable', { label: 'zorv-popup-3' }],
  ['theme', [], 'theme', { label: 'zorv-popup-3' }],
];

for (const [member, callArgs, operation, expected] of WINDOW_MEMBERS) {
  test(`window member ${member}(${callArgs.map(String).join(', ')}) sends plugin:window|${operation}`, () => {
    const bridge = makeBridge('zorv-popup-3');
    const { handle } = install(bridge);
    const result = handle.window.getCurrentWindow()[member](...callArgs);
    assert.equal(bridge.calls.length, 1);
    const call = bridge.calls[0];
    assert.equal(call.command, `plugin:window|${operation}`);
    assert.deepStrictEqual(plain(call.args), expected);
    assert.equal(call.options, undefined);
    assert.equal(result, call.answer);
  });
}

test('shell.open sends path and with, the latter even when not given', () => {
  const bridge = makeBridge();
  const { handle } = install(bridge);
  handle.shell.open('https://example.com/', 'firefox');
  handle.shell.open('mailto:someone@example.com');
  assert.equal(bridge.calls.length, 2);
  assert.equal(bridge.calls[0].command, 'plugin:shell|open');
  assert.deepStrictEqual(plain(bridge.calls[0].args), { path: 'https://example.com/', with: 'firefox' });
  assert.equal(bridge.calls[0].options, undefined);
  assert.deepStrictEqual(Object.keys(bridge.calls[1].args), ['path', 'with']);
  assert.deepStrictEqual(plain(bridge.calls[1].args),
    { path: 'mailto:someone@example.com', with: undefined });
});

test('the bridge and the label are looked up afresh at every call', () => {
  const { context, handle } = install(undefined);
  const current = handle.window.getCurrentWindow();

  // The bridge appears only after the script ran.
  const first = makeBridge('zorv');
  context.window.__ZORV_IPC__ = first;
  current.minimize();
  first.metadata.currentWindow.label = 'zorv-2';
  current.maximize();
  assert.deepStrictEqual(first.calls.map((c) => c.args.label), ['zorv', 'zorv-2']);

  // A replaced bridge takes the next calls.
  const second = makeBridge('zorv-popup-1');
  context.window.__ZORV_IPC__ = second;
  current.close();
  handle.core.invoke('quit_app');
  assert.equal(first.calls.length, 2);
  assert.deepStrictEqual(second.calls.map((c) => [c.command, c.args && c.args.label]),
    [['plugin:window|close', 'zorv-popup-1'], ['quit_app', undefined]]);
});

const MISSING_BRIDGES = [
  ['no bridge object', undefined],
  ['null bridge', null],
  ['bridge without send', { metadata: { currentWindow: { label: 'zorv' } } }],
  ['send that is not a function', { send: 'nope', metadata: { currentWindow: { label: 'zorv' } } }],
];

for (const [name, bridge] of MISSING_BRIDGES) {
  test(`${name}: every member rejects with the unavailable error`, async () => {
    const context = makeContext();
    if (bridge !== undefined) {
      context.__ZORV_IPC__ = bridge;
    }
    runScript('native_handle.js', context);
    const handle = context.window.__ZORV_NATIVE__;
    const ContextError = vm.runInContext('Error', context);
    const current = handle.window.getCurrentWindow();
    const calls = [
      () => handle.core.invoke('set_zoom', { zoom: 1 }),
      () => handle.shell.open('https://example.com/'),
      ...WINDOW_MEMBERS.map(([member, callArgs]) => () => current[member](...callArgs)),
    ];
    for (const call of calls) {
      let result;
      assert.doesNotThrow(() => { result = call(); });
      await assert.rejects(result, (err) => {
        assert.ok(err instanceof ContextError);
        assert.equal(err.message, UNAVAILABLE);
        return true;
      });
    }
  });
}

const MISSING_LABELS = [
  ['no metadata', {}],
  ['metadata without current window', { metadata: {} }],
  ['null current window', { metadata: { currentWindow: null } }],
  ['current window without label', { metadata: { currentWindow: {} } }],
];

for (const [name, extra] of MISSING_LABELS) {
  test(`${name}: the command is still sent, with an undefined label`, () => {
    const bridge = makeBridge(null);
    Object.assign(bridge, extra);
    const { handle } = install(bridge);
    handle.window.getCurrentWindow().setResizable(false);
    handle.window.getCurrentWindow().theme();
    assert.deepStrictEqual(bridge.calls.map((c) => c.command),
      ['plugin:window|set_resizable', 'plugin:window|theme']);
    assert.deepStrictEqual(plain(bridge.calls[0].args), { label: undefined, value: false });
    assert.deepStrictEqual(plain(bridge.calls[1].args), { label: undefined });
  });
}

test('a second run in the same document changes nothing', () => {
  const { context, handle } = install(makeBridge());
  assert.doesNotThrow(() => runScript('native_handle.js', context));
  assert.equal(context.window.__ZORV_NATIVE__, handle);
});

test('a handle already present is left alone', () => {
  const context = makeContext({ __ZORV_IPC__: makeBridge() });
  const existing = { mine: true };
  context.window.__ZORV_NATIVE__ = existing;
  runScript('native_handle.js', context);
  assert.equal(context.window.__ZORV_NATIVE__, existing);
  assert.ok(!Object.isFrozen(existing));
  assert.equal(Object.getOwnPropertyDescriptor(context.window, '__ZORV_NATIVE__').writable, true);
});

test('the script adds no other global', () => {
  const context = makeContext({ __ZORV_IPC__: makeBridge() });
  const before = vm.runInContext('Object.getOwnPropertyNames(this)', context);
  runScript('native_handle.js', context);
  const after = vm.runInContext('Object.getOwnPropertyNames(this)', context);
  assert.deepStrictEqual(Array.from(after.filter((n) => !before.includes(n))), ['__ZORV_NATIVE__']);
});
