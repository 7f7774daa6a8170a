'use strict';
// The frame of the main page script: its shared platform and language
// functions, how its globals are set, and the DOMContentLoaded section's
// dependence on the native handle.
const test = require('node:test');
const assert = require('node:assert/strict');
const { FakeDocument, makeContext, runScript } = require('./fake_dom');

function loadPage({ navigator = { platform: 'Linux x86_64', language: 'en-US' }, native, extra = {} } = {}) {
  const document = new FakeDocument();
  const globals = Object.assign({ document, navigator, console, addEventListener() {} }, extra);
  if (native !== undefined) globals.__ZORV_NATIVE__ = native;
  const context = makeContext(globals);
  context.createInternalUrlMatcher = () => () => false;
  runScript('event.js', context);
  return { context, document };
}

test('platform text and tests', () => {
  const cases = [
    [{ platform: 'Linux x86_64' }, { mac: false, win: false, nonMac: true }],
    [{ platform: 'MacIntel' }, { mac: true, win: false, nonMac: false }],
    [{ platform: 'Win32' }, { mac: false, win: true, nonMac: true }],
    [{ userAgentData: { platform: 'macOS' }, platform: 'Linux' }, { mac: true, win: false, nonMac: false }],
    [{ platform: '', userAgent: 'Mozilla/5.0 (X11; Linux x86_64)' }, { mac: false, win: false, nonMac: true }],
  ];
  for (const [navigator, expected] of cases) {
    const { context } = loadPage({ navigator });
    assert.deepEqual(
      { mac: context.isMacDesktop(), win: context.isWindowsDesktop(), nonMac: context.isNonMacDesktop() },
      expected, JSON.stringify(navigator));
  }
});

test('Chinese texts for zh and for the Chinese regions', () => {
  const { context } = loadPage();
  const cases = [
    ['zh', true], ['zh-CN', true], ['zh-TW', true], ['en-HK', true], ['en-CN', true],
    ['en-US', false], ['', false], [null, false], ['ZH-cn', false], ['en-cn', false],
  ];
  for (const [language, expected] of cases) {
    assert.equal(Boolean(context.isChineseLanguage(language)), expected, String(language));
  }
  // Without an argument (or with undefined) the page's language counts.
  assert.equal(context.isChineseLanguage(), false);
  const zh = loadPage({ navigator: { platform: 'Linux', language: 'zh-CN' } }).context;
  assert.equal(zh.isChineseLanguage(), true);
  assert.equal(zh.isChineseLanguage(undefined), true);
  assert.equal(zh.getUserLanguage(), 'zh-CN');
});

test('globals are plain properties that a page may replace', () => {
  const { context } = loadPage();
  const descriptor = Object.getOwnPropertyDescriptor(context, 'getDesktopPlatform');
  assert.equal(descriptor.configurable, true);
  assert.equal(descriptor.writable, true);
  // A page script declaring the same name with let does not fail.
  assert.doesNotThrow(() => require('node:vm').runInContext('let getDesktopPlatform = 1;', context));
});

test('the DOMContentLoaded section needs the native handle', () => {
  const errors = [];
  const { document } = loadPage({ native: undefined, extra: { console: { error: (...a) => errors.push(a) } } });
  assert.throws(() => document.dispatch('DOMContentLoaded'), { name: 'TypeError' });
});
