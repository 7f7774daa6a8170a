'use strict';
// The notification and badge bridge of the main page script: the page's
// Notification class, clicks approximated by a return to the window, the
// automatic badge count and the page's own badge calls.
const test = require('node:test');
const assert = require('node:assert/strict');
const { FakeDocument, Clock, makeContext, runScript } = require('./fake_dom');

const ID_RULE = /^[A-Za-z0-9_-]{1,64}$/;

// A page whose native calls wait until the test settles them.
function loadPage({ focused = false, native = true, eventTarget = true, href = 'https://app.test/inbox' } = {}) {
  const document = new FakeDocument();
  document.hasFocus = () => page.focused;
  const clock = new Clock();
  const calls = [];
  const warnings = [];
  const errors = [];
  const windowListeners = {};
  const globals = {
    document, URL, location: new URL(href), setTimeout: clock.setTimeout, clearTimeout: clock.clearTimeout,
    navigator: { platform: 'Linux x86_64', language: 'en-US' },
    console: { warn: (...a) => warnings.push(a), error: (...a) => errors.push(a), log() {} },
    zorvConfig: {},
    addEventListener: (type, fn) => (windowListeners[type] = windowListeners[type] || []).push(fn),
  };
  if (eventTarget) Object.assign(globals, { EventTarget, Event });
  if (native) {
    globals.__ZORV_NATIVE__ = {
      core: {
        invoke(command, args) {
          return new Promise((resolve, reject) => calls.push({ command, args, resolve, reject }));
        },
      },
      window: { getCurrentWindow: () => ({}) },
    };
  }
  const context = makeContext(globals);
  context.createInternalUrlMatcher = () => () => false;
  vmDateNow(context, () => clock.now);
  runScript('event.js', context);
  const page = {
    context, document, clock, calls, warnings, errors, focused,
    sent: (command) => calls.filter((c) => c.command === command),
    names: () => calls.map((c) => c.command),
    focus() {
      for (const fn of windowListeners.focus || []) fn({ type: 'focus', target: context.window });
    },
    click() {
      document.dispatch('click');
    },
    // Lets promise callbacks run.
    settle: () => new Promise((r) => setImmediate(r)),
  };
  return page;
}

function vmDateNow(context, now) {
  const vm = require('node:vm');
  vm.runInContext('Date', context).now = now;
}

// Creates a notification and records the events it dispatches.
function notify(page, title, options) {
  const n = new page.context.Notification(title, options);
  n.seen = [];
  for (const type of ['show', 'click', 'close', 'error']) n.addEventListener(type, () => n.seen.push(type));
  return n;
}

function lastSend(page) {
  const sends = page.sent('send_notification');
  return sends[sends.length - 1];
}

const SHOWN = { nativeClick: false, suppressed: false };

// The page's objects come from another realm: compared as plain data.
const plain = (value) => JSON.parse(JSON.stringify(value));

test('installs at once, reports "granted" and lets the page change it', async () => {
  const page = loadPage();
  const N = page.context.Notification;
  assert.equal(N.name, 'ZorvNotification');
  assert.equal(N.permission, 'granted');
  let told;
  assert.equal(await N.requestPermission((p) => (told = p)), 'granted');
  assert.equal(told, 'granted');
  assert.equal(typeof page.context.__zorvNotificationClick, 'function');
  assert.equal(typeof page.context.navigator.setAppBadge, 'function');

  N.permission = 'denied';
  assert.equal(N.permission, 'denied');
  assert.equal(await N.requestPermission(), 'denied');
  // The download error report then falls back to the console.
  page.context.showDownloadError('a.pdf');
  assert.equal(page.sent('send_notification').length, 0);
  assert.deepEqual(page.errors, [['Download failed: a.pdf']]);
});

test('the download error report goes through the bridge while permitted', () => {
  const page = loadPage();
  page.context.showDownloadError('a.pdf');
  assert.deepEqual(lastSend(page).args.params.title, 'Download Error');
  assert.deepEqual(lastSend(page).args.params.body, 'Download failed: a.pdf');
});

test('nothing is installed without the native handle or a usable EventTarget', () => {
  for (const options of [{ native: false }, { eventTarget: false }]) {
    const page = loadPage(options);
    assert.equal(page.context.Notification, undefined, JSON.stringify(options));
    assert.equal(page.context.navigator.setAppBadge, undefined);
  }
});

test('a notification sends its fields, with defaults and the icon made absolute', () => {
  const page = loadPage();
  const cases = [
    [[undefined, undefined], { title: '', body: '', icon: '', silent: false }],
    [['Hi', { body: 'there', icon: '/img/a.png', silent: 1 }],
      { title: 'Hi', body: 'there', icon: 'https://app.test/img/a.png', silent: true }],
    [[42, { body: null, icon: 'https://cdn.test/b.png' }], { title: '42', body: '', icon: 'https://cdn.test/b.png', silent: false }],
    [['x', { icon: 'icons/c.png' }], { title: 'x', body: '', icon: 'icons/c.png', silent: false }],
  ];
  for (const [args, expected] of cases) {
    const n = new page.context.Notification(...args);
    const { params } = lastSend(page).args;
    assert.match(params.id, ID_RULE);
    assert.equal(params.id, n._id);
    const { id, ...rest } = params;
    assert.deepEqual(rest, expected, JSON.stringify(args));
  }
  const ids = page.sent('send_notification').map((c) => c.args.params.id);
  assert.deepEqual(ids.map((id) => id.split('-')[1]), ['1', '2', '3', '4']);
  assert.equal(new Set(ids).size, ids.length);

  const n = new page.context.Notification('t', { tag: 'x', data: { a: 1 } });
  assert.equal(n.dir, 'auto');
  assert.equal(n.tag, 'x');
  assert.deepEqual(plain(n.data), { a: 1 });
  assert.equal(n.timestamp, page.clock.now);
  assert.deepEqual(Object.keys(n).includes('_id'), false);
});

test('a notification with the same tag closes the older one first', async () => {
  const page = loadPage();
  const first = notify(page, 'one', { tag: 'chat' });
  const other = notify(page, 'other', { tag: 'mail' });
  const second = notify(page, 'two', { tag: 'chat' });
  const firstId = first._id;
  // Order of the native calls: the withdrawal before the new notification.
  assert.deepEqual(page.names(), ['send_notification', 'send_notification', 'close_notification', 'send_notification']);
  assert.deepEqual(plain(page.calls[2].args), { id: firstId });
  // The close event is a task of its own, not dispatched inside the constructor.
  assert.deepEqual(first.seen, []);
  page.clock.tick(0);
  assert.deepEqual(first.seen, ['close']);
  assert.deepEqual(other.seen, []);
  // The old one is no click target any more.
  page.context.__zorvNotificationClick(firstId);
  assert.deepEqual(first.seen, ['close']);
  page.context.__zorvNotificationClick(second._id);
  assert.deepEqual(second.seen, ['click']);
});

test('the 201st live notification closes the first', () => {
  const page = loadPage();
  const all = [];
  for (let i = 0; i < 201; i++) all.push(notify(page, 'n' + i));
  const closes = page.sent('close_notification');
  assert.equal(closes.length, 1);
  assert.equal(closes[0].args.id, all[0]._id);
  page.clock.tick(0);
  assert.deepEqual(all[0].seen, ['close']);
  assert.deepEqual(all[1].seen, []);
});

test('closed before the reply: withdrawn again after it, and never shown', async () => {
  const page = loadPage();
  const n = notify(page, 'late');
  n.close();
  n.close();  // a second close does nothing
  assert.equal(page.sent('close_notification').length, 1);
  page.sent('send_notification')[0].resolve(SHOWN);
  await page.settle();
  assert.deepEqual(page.sent('close_notification').map((c) => c.args.id), [n._id, n._id]);
  page.clock.tick(0);
  assert.deepEqual(n.seen, ['close']);
  assert.equal(page.sent('increment_dock_badge').length, 0);
});

test('a refused notification dispatches error and is forgotten; a failed withdrawal is a warning', async () => {
  const page = loadPage();
  const n = notify(page, 'x');
  lastSend(page).reject('Notification id must be 1-64 characters');
  await page.settle();
  assert.deepEqual(n.seen, ['error']);
  n.close();
  assert.equal(page.sent('close_notification').length, 0);
  assert.deepEqual(page.warnings, []);

  const m = notify(page, 'y');
  m.close();
  page.sent('close_notification')[0].reject('boom');
  await page.settle();
  assert.deepEqual(page.warnings, [['[Zorv] Failed to withdraw notification:', 'boom']]);
});

// Each case: what happens between the notification's creation and the
// return to the window, and whether that return clicks it.
test('a return to the window clicks the newest background notification, narrowly', async () => {
  const cases = [
    ['returns within a minute', (p) => p.clock.tick(60000), ['show', 'click']],
    ['returns after a minute', (p) => p.clock.tick(60001), ['show']],
    ['the user clicked in the page first', (p) => p.click(), ['show']],
    ['the user pressed a key first', (p) => p.document.dispatch('keydown'), ['show']],
    ['raised while the page had focus', null, ['show'], { focused: true }],
  ];
  for (const [name, between, expected, options] of cases) {
    const page = loadPage(options);
    const n = notify(page, name);
    lastSend(page).resolve(SHOWN);
    await page.settle();
    if (between) between(page);
    page.focus();
    page.focus();  // one shot
    assert.deepEqual(n.seen, expected, name);
  }
});

test('a reply that arrives after a newer notification was made sets no focus click', async () => {
  const page = loadPage();
  const older = notify(page, 'older');
  const newer = notify(page, 'newer');
  page.sent('send_notification')[0].resolve(SHOWN);
  await page.settle();
  page.focus();
  assert.deepEqual(older.seen, ['show']);
  assert.deepEqual(newer.seen, []);

  // Nor does one made after the older one's reply: the older is no
  // candidate any more.
  const shown = notify(page, 'shown');
  lastSend(page).resolve(SHOWN);
  await page.settle();
  notify(page, 'pending');
  page.focus();
  assert.deepEqual(shown.seen, ['show']);
});

test('a click reported by id clicks once and ends the pending focus click', async () => {
  const page = loadPage();
  const n = notify(page, 'x');
  lastSend(page).resolve({ nativeClick: true, suppressed: false });
  await page.settle();
  page.context.__zorvNotificationClick(n._id);
  page.context.__zorvNotificationClick('zorv-99-unknown');
  page.focus();
  assert.deepEqual(n.seen, ['show', 'click']);

  const m = notify(page, 'y');
  lastSend(page).resolve(SHOWN);
  await page.settle();
  page.context.__zorvNotificationClick(m._id);
  page.focus();
  assert.deepEqual(m.seen, ['show', 'click']);
});

test('a suppressed notification is forgotten without a show, and still counts for the clear', async () => {
  const page = loadPage();
  const n = notify(page, 'x');
  lastSend(page).resolve({ nativeClick: false, suppressed: true });
  await page.settle();
  assert.deepEqual(n.seen, []);
  assert.equal(page.sent('increment_dock_badge').length, 0);
  page.click();
  assert.equal(page.sent('clear_dock_badge').length, 1);
});

// Each case: how the user interacts, and how many clears the first two
// such interactions send (a return to the window alone clears nothing).
const INTERACTIONS = [
  ['click', (p) => p.click(), 1],
  ['key press', (p) => p.document.dispatch('keydown'), 1],
  ['return to the window', (p) => p.focus(), 0],
];

test('unread notifications count up the badge; the next click or key press clears it once', async () => {
  for (const [name, interact, clears] of INTERACTIONS) {
    const page = loadPage({ focused: true });
    for (let i = 0; i < 3; i++) notify(page, 'n' + i);
    page.sent('send_notification').forEach((c) => c.resolve(SHOWN));
    await page.settle();
    assert.equal(page.sent('increment_dock_badge').length, 3);
    interact(page);
    interact(page);
    assert.equal(page.sent('clear_dock_badge').length, clears, name);
  }
});

test('a notification whose reply comes after a click, key press or return to the window is not counted', async () => {
  // Raised in the background, as when the desktop answers late and the user
  // comes back meanwhile: seen already, so neither counted nor waiting for
  // a return to click it.
  for (const [name, interact] of INTERACTIONS) {
    const page = loadPage();
    const n = notify(page, 'late');
    interact(page);
    lastSend(page).resolve(SHOWN);
    await page.settle();
    assert.deepEqual(n.seen, ['show'], name);
    assert.equal(page.sent('increment_dock_badge').length, 0, name);
    page.focus();
    assert.deepEqual(n.seen, ['show'], name);

    // The next notification of the background counts again.
    notify(page, 'next');
    lastSend(page).resolve(SHOWN);
    await page.settle();
    assert.equal(page.sent('increment_dock_badge').length, 1, name);
  }
});

test('the page that sets its badge turns the automatic count off until it clears it', async () => {
  const page = loadPage();
  // Badge calls answer when the native side does; not waited for here.
  page.context.navigator.setAppBadge(5);
  notify(page, 'x');
  lastSend(page).resolve(SHOWN);
  await page.settle();
  page.click();
  assert.deepEqual(page.names(), ['set_dock_badge', 'send_notification']);

  page.context.navigator.clearAppBadge();
  notify(page, 'y');
  lastSend(page).resolve(SHOWN);
  await page.settle();
  assert.equal(page.sent('increment_dock_badge').length, 1);

  page.context.navigator.setAppBadge(0);
  assert.equal(page.names().at(-1), 'clear_dock_badge');
  notify(page, 'z');
  lastSend(page).resolve(SHOWN);
  await page.settle();
  assert.equal(page.sent('increment_dock_badge').length, 2);
});

test('setAppBadge counts and refusals', async () => {
  const cases = [
    [[5], ['set_dock_badge', { count: 5 }]],
    [[2.7], ['set_dock_badge', { count: 2 }]],
    [[123456], ['set_dock_badge', { count: 99999 }]],
    [[0.4], ['clear_dock_badge', {}]],
    [[-3], ['clear_dock_badge', {}]],
    [[], ['set_dock_badge_label', { label: '\u2022' }]],
  ];
  for (const [args, [command, sent]] of cases) {
    const page = loadPage();
    const answer = page.context.navigator.setAppBadge(...args);
    assert.equal(page.calls.length, 1);
    assert.equal(page.calls[0].command, command, JSON.stringify(args));
    assert.deepEqual(plain(page.calls[0].args), sent);
    page.calls[0].reject('Main window not found');  // badge failures are silent
    assert.equal(await answer, undefined);
  }
  for (const bad of ['5', NaN, Infinity, -Infinity, null, {}]) {
    const page = loadPage();
    await assert.rejects(page.context.navigator.setAppBadge(bad), (e) => {
      assert.equal(e.name, 'TypeError');
      assert.equal(e.message, 'Badge count must be a finite number.');
      return true;
    });
    assert.equal(page.calls.length, 0);
  }
});

test('on-properties add and replace one listener each', async () => {
  const page = loadPage();
  const n = new page.context.Notification('x');
  const seen = [];
  assert.equal(n.onshow, null);
  const first = () => seen.push('first');
  n.onshow = first;
  n.onshow = () => seen.push('second');
  assert.notEqual(n.onshow, first);
  n.onerror = () => seen.push('error');
  n.onerror = 'not a function';
  assert.equal(n.onerror, null);
  lastSend(page).resolve(SHOWN);
  await page.settle();
  assert.deepEqual(seen, ['second']);
  const proto = Object.getPrototypeOf(n);
  assert.ok(Object.getOwnPropertyDescriptor(proto, 'onclick').enumerable);
});
