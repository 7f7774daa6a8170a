'use strict';
// The page scripts as files: each file (a script, a part of one, the
// services' and the extension's scripts) is a whole script that compiles on
// its own; the page-command names that the scripts send come from the
// command table; and the hand-offs between the files leave nothing behind
// in the page.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const { FakeDocument, makeContext, runScript, pageCommandsFile } = require('./fake_dom');

const ROOT = path.join(__dirname, '..', '..');

function jsFiles(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const file = path.join(dir, entry.name);
    if (entry.isDirectory()) return jsFiles(file);
    return entry.name.endsWith('.js') ? [file] : [];
  });
}

const PAGE_SCRIPT_FILES = [
  ...jsFiles(path.join(ROOT, 'src', 'scripts')),
  ...jsFiles(path.join(ROOT, 'src', 'platform', 'services')),
  ...jsFiles(path.join(ROOT, 'src', 'web_extension')),
];

test('every page-script file compiles on its own', () => {
  assert.ok(PAGE_SCRIPT_FILES.some((f) => f.endsWith(path.join('event', '400-ready.js'))));
  for (const file of PAGE_SCRIPT_FILES) {
    assert.doesNotThrow(() => new vm.Script(fs.readFileSync(file, 'utf8'), { filename: file }), file);
  }
});

function commandNames() {
  const context = makeContext({});
  vm.runInContext(fs.readFileSync(pageCommandsFile(), 'utf8'), context);
  return context.__ZORV_PAGE_COMMANDS__;
}

test('the page-command names come from the command table', () => {
  const names = commandNames();
  assert.equal(Object.isFrozen(names), true);
  assert.equal(Object.getPrototypeOf(names), null);
  // The table's names, each under its own name in upper case.
  const header = fs.readFileSync(path.join(ROOT, 'src', 'core', 'commands', 'page_commands.hpp'), 'utf8');
  const declared = [...header.matchAll(/kName = "([a-z_]+)"/g)].map((m) => m[1]);
  assert.deepEqual(Object.entries(names), declared.map((name) => [name.toUpperCase(), name]));
  // Every name a script sends through them is in the table.
  for (const file of PAGE_SCRIPT_FILES) {
    for (const [, key] of fs.readFileSync(file, 'utf8').matchAll(/\bcommands\.([A-Za-z_]+)/g)) {
      assert.ok(Object.prototype.hasOwnProperty.call(names, key), path.relative(ROOT, file) + ': commands.' + key);
    }
  }
});

test('the scripts that take the page-command names leave no hand-off in the page', () => {
  for (const name of ['event.js', 'theme_sync.js']) {
    const context = makeContext({
      document: new FakeDocument(), navigator: { platform: 'Linux x86_64', language: 'en-US' }, URL,
    });
    const before = new Set(Object.getOwnPropertyNames(context));
    runScript(name, context);
    const added = Object.getOwnPropertyNames(context).filter((n) => !before.has(n));
    assert.equal(added.includes('__ZORV_PAGE_COMMANDS__'), false, name);
    assert.equal(added.includes('__ZORV_EVENT__'), false, name);
    assert.equal(added.some((n) => /^__ZORV/.test(n)), false, name + ': ' + added.join(', '));
  }
});
