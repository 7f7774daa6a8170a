'use strict';
// The notification service's page script: the page's Notification class on
// the service's "plugin:notification|" commands, and the permission that the
// service reports for each document.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const { FakeDocument, makeContext, runScript } = require('./fake_dom');

const SOURCE = fs.readFileSync(
  path.join(__dirname, '..', '..', 'src', 'platform', 'services', 'notification_page.js'), 'utf8');

function loadPage({ answer = () => Promise.resolve(null), bridge = true } = {}) {
  const sent = [];
  const globals = { EventTarget, Event, console, document: new FakeDocument() };
  if (bridge) {
    globals.__ZORV_IPC__ = {
      send(command, args) {
        sent.push([command, JSON.parse(JSON.stringify(args))]);
        return answer(command, args);
      },
    };
  }
  const context = makeContext(globals);
  vm.runInContext(SOURCE, context);
  return { context, sent, settle: () => new Promise((r) => setImmediate(r)) };
}

test('asks the service for the permission as the document loads', async () => {
  for (const [answer, expected] of [[true, 'granted'], [false, 'denied'], ['odd', 'default']]) {
    const page = loadPage({ answer: () => Promise.resolve(answer) });
    assert.deepEqual(page.sent, [['plugin:notification|is_permission_granted', {}]]);
    assert.equal(page.context.Notification.permission, 'default');
    await page.settle();
    assert.equal(page.context.Notification.permission, expected, String(answer));
  }
  // A page that may not ask, or has no bridge, stays at "default".
  for (const options of [{ answer: () => Promise.reject('Command not allowed by ACL') }, { bridge: false }]) {
    const page = loadPage(options);
    await page.settle();
    assert.equal(page.context.Notification.permission, 'default');
  }
});

test('a notification is sent to the service and reports show, error and close', async () => {
  let fail = false;
  const page = loadPage({
    answer: (command) => (command.endsWith('|notify') && fail ? Promise.reject('no server') : Promise.resolve(null)),
  });
  const seen = [];
  const n = new page.context.Notification('Hi', { body: 'there', icon: '/a.png', silent: 1 });
  n.onshow = () => seen.push('show');
  n.addEventListener('close', () => seen.push('close'));
  await page.settle();
  assert.deepEqual(page.sent[1], ['plugin:notification|notify',
    { options: { id: 1, title: 'Hi', body: 'there', icon: '/a.png', silent: true } }]);
  n.close();
  await page.settle();
  assert.deepEqual(page.sent[2], ['plugin:notification|cancel', { notifications: [1] }]);
  assert.deepEqual(seen, ['show', 'close']);

  fail = true;
  const m = new page.context.Notification();
  m.onerror = () => seen.push('error');
  await page.settle();
  assert.equal(page.sent[3][1].options.title, '');
  assert.equal(page.sent[3][1].options.id, 2);
  assert.deepEqual(seen, ['show', 'close', 'error']);
});

test('requestPermission takes the service\'s answer and tells the callback', async () => {
  const page = loadPage({ answer: (c) => Promise.resolve(c.endsWith('request_permission') ? 'granted' : null) });
  let told;
  assert.equal(await page.context.Notification.requestPermission((p) => (told = p)), 'granted');
  assert.equal(told, 'granted');
  assert.equal(page.context.Notification.permission, 'granted');
});

test('installs once, and the main page script can put its own class in its place', () => {
  const page = loadPage();
  const first = page.context.Notification;
  vm.runInContext(SOURCE, page.context);
  assert.equal(page.context.Notification, first);
  assert.equal(page.sent.length, 1);

  page.context.__ZORV_NATIVE__ = { core: { invoke: () => Promise.resolve(null) } };
  page.context.navigator = {};
  page.context.location = new URL('https://app.test/');
  page.context.addEventListener = () => {};
  page.context.createInternalUrlMatcher = () => () => false;
  runScript('event.js', page.context);
  assert.equal(page.context.Notification.name, 'ZorvNotification');
});
