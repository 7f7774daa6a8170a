'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { FakeDocument, FakeCSSStyleSheet, makeContext, runScript } = require('./fake_dom');

const LINUX_UA = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/26.0 Safari/605.1.15';
const MAC_UA = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko)';

// The pure helpers, reached through the `module` object the script fills in.
function loadHelpers() {
  const module = { exports: {} };
  const context = makeContext({ module, document: new FakeDocument() });
  context.window.addEventListener = () => {};
  runScript('site_styles.js', context);
  return module.exports;
}

const helpers = loadHelpers();
const { SITE_STYLES, GLOBAL_CONTENT_CSS, DRAG_STRIP_CSS } = helpers;

function entryOf(host) {
  return SITE_STYLES.find((entry) => entry.hosts.includes(host));
}

// A top-level page on `hostname` with the site styles loaded. `ready` fires
// DOMContentLoaded on the window.
function loadPage({
  hostname = 'app.test',
  config = { site_styles: true },
  userAgent = LINUX_UA,
  platform = 'Linux x86_64',
  docOptions = {},
  inject,
  withInjector = false,
  hasImmersiveHeader,
  subframe = false,
  ready = true,
} = {}) {
  const document = new FakeDocument(docOptions);
  const windowListeners = {};
  const errors = [];
  const globals = {
    document,
    CSSStyleSheet: FakeCSSStyleSheet,
    location: { hostname },
    navigator: { userAgent, platform },
    console: { error: (...args) => errors.push(args) },
  };
  if (config !== undefined) {
    globals.zorvConfig = config;
  }
  if (hasImmersiveHeader !== undefined) {
    globals.hasImmersiveHeader = hasImmersiveHeader;
  }
  const context = makeContext(globals);
  context.window.top = subframe ? {} : context.window;
  context.window.addEventListener = (type, listener) => {
    (windowListeners[type] = windowListeners[type] || []).push(listener);
  };
  if (withInjector) {
    runScript('inject_style.js', context);
  }
  if (inject) {
    context.window.__ZORV_INJECT_STYLE__ = inject;
  }
  runScript('site_styles.js', context);
  const fire = () => (windowListeners.DOMContentLoaded || []).forEach((l) => l({ type: 'DOMContentLoaded' }));
  if (ready) {
    fire();
  }
  return { context, document, windowListeners, errors, fire };
}

function recordingInjector() {
  const calls = [];
  const inject = (css, id) => {
    calls.push({ css, id });
    return {};
  };
  return { calls, inject };
}

// --- Host matching ---------------------------------------------------------

const HOST_CASES = [
  // page host, listed name, matches
  ['x.com', 'x.com', true],
  ['mobile.x.com', 'x.com', true],
  ['a.b.x.com', 'x.com', true],
  ['notx.com', 'x.com', false], // ends with the name, but no dot before it
  ['x.com.evil.test', 'x.com', false],
  ['x.co', 'x.com', false],
  ['.x.com', 'x.com', true], // a dot then the name is all the rule asks
  ['com', 'x.com', false],
  ['', 'x.com', false],
  [undefined, 'x.com', false],
  ['chat.openai.com', 'openai.com', true],
  ['www.example.com', 'www.example.com', true],
  ['example.com', 'www.example.com', false], // the parent of a listed host is not covered
];

for (const [host, name, expected] of HOST_CASES) {
  test(`host ${JSON.stringify(host)} ${expected ? 'matches' : 'does not match'} ${name}`, () => {
    assert.equal(helpers.hostMatches(host, name), expected);
  });
}

// --- The table ---------------------------------------------------------------

test('the table has 13 entries with 18 host names, each listed once and none inside another', () => {
  assert.equal(SITE_STYLES.length, 13);
  const hosts = SITE_STYLES.flatMap((entry) => entry.hosts);
  assert.equal(hosts.length, 18);
  for (const entry of SITE_STYLES) {
    assert.ok(entry.hosts.length === 1 || entry.hosts.length === 2, entry.hosts.join());
    assert.ok(entry.content || entry.immersive, `entry ${entry.hosts} has no rules`);
  }
  // No page can match two entries through one host being a subdomain of
  // another entry's host (or the same host twice).
  for (const a of hosts) {
    for (const b of hosts) {
      if (a !== b) {
        assert.ok(!helpers.hostMatches(a, b), `${a} falls under ${b}`);
      }
    }
  }
  assert.equal(new Set(hosts).size, hosts.length);
});

const ENTRY_CASES = [
  // page host, first host of the entry it gets (null: none)
  ['x.com', 'x.com'],
  ['twitter.com', 'x.com'],
  ['mobile.twitter.com', 'x.com'],
  ['music.youtube.com', 'youtube.com'],
  ['www.youtube.com', 'youtube.com'],
  ['www.notion.so', 'notion.so'],
  ['chatgpt.com', 'chatgpt.com'],
  ['chat.openai.com', 'chatgpt.com'],
  ['web.wechat.com', 'wx.qq.com'],
  ['www.example.com', 'www.example.com'],
  ['example.com', null],
  ['qq.com', null],
  ['openai.com', null],
  ['notyoutube.com', null],
  ['youtube.com.app.test', null],
  ['app.test', null],
  ['', null],
];

for (const [host, entryHost] of ENTRY_CASES) {
  test(`a page on ${JSON.stringify(host)} gets ${entryHost ? 'the rules listed for ' + entryHost : 'no site rules'}`, () => {
    const entries = helpers.siteStyleEntries(host);
    assert.deepEqual(Array.from(entries, (e) => e.hosts[0]), entryHost ? [entryHost] : []);
  });
}

// A small CSS reader: top-level rules, @media blocks with their rules, and
// each rule's declarations. It fails on unbalanced braces, empty selectors
// and declarations that are not "name: value".
function readCss(css) {
  const rules = [];
  let pos = 0;
  const skipSpace = () => {
    while (pos < css.length && /\s/.test(css[pos])) pos++;
  };
  const readBlock = (media) => {
    for (;;) {
      skipSpace();
      if (pos >= css.length || css[pos] === '}') return;
      const open = css.indexOf('{', pos);
      assert.ok(open > pos, `no block after ${JSON.stringify(css.slice(pos, pos + 40))}`);
      const prelude = css.slice(pos, open).trim();
      pos = open + 1;
      if (prelude.startsWith('@media')) {
        assert.equal(media, null, 'nested @media');
        readBlock(prelude.slice(6).trim());
        skipSpace();
        assert.equal(css[pos], '}', 'unclosed @media');
        pos++;
        continue;
      }
      const close = css.indexOf('}', pos);
      assert.ok(close >= 0, `unclosed rule ${prelude}`);
      const body = css.slice(pos, close);
      assert.ok(!body.includes('{'), `nested block in ${prelude}`);
      pos = close + 1;
      const selectors = prelude.split(/,\s*/);
      assert.ok(selectors.every((s) => s.length > 0), `empty selector in ${prelude}`);
      const declarations = body.split(';').map((d) => d.trim()).filter(Boolean);
      for (const d of declarations) {
        assert.match(d, /^-?[a-z][a-z-]*\s*:\s*\S/, `declaration ${JSON.stringify(d)} of ${prelude}`);
      }
      rules.push({ media, selectors, declarations });
    }
  };
  readBlock(null);
  skipSpace();
  assert.equal(pos, css.length, `text left over: ${JSON.stringify(css.slice(pos, pos + 40))}`);
  return rules;
}

const RULE_COUNTS = [
  // entry host, content rules, immersive rules
  ['chatgpt.com', 0, 1],
  ['x.com', 28, 0],
  ['grok.com', 0, 2],
  ['chat.deepseek.com', 0, 2],
  ['gemini.google.com', 0, 1],
  ['notion.so', 0, 1],
  ['excalidraw.com', 0, 1],
  ['youtube.com', 1, 3],
  ['xiaohongshu.com', 4, 3],
  ['wx.qq.com', 2, 1],
  ['www.example.com', 1, 0],
  ['qwerty.kaiyi.cool', 1, 0],
];

for (const [host, contentCount, immersiveCount] of RULE_COUNTS) {
  test(`the rules for ${host} are well formed: ${contentCount} content, ${immersiveCount} immersive`, () => {
    const entry = entryOf(host);
    assert.ok(entry, host);
    assert.equal(readCss(entry.content || '').length, contentCount);
    assert.equal(readCss(entry.immersive || '').length, immersiveCount);
  });
}

test('the microblogging rules keep their media conditions', () => {
  const rules = readCss(entryOf('x.com').content);
  const byMedia = {};
  for (const rule of rules) {
    byMedia[rule.media] = (byMedia[rule.media] || 0) + 1;
  }
  assert.deepEqual(byMedia, {
    null: 5,
    'only screen and (min-width: 1000px)': 13,
    'only screen and (min-width: 1000px) and (max-width: 1264px)': 3,
    'only screen and (min-width: 1265px)': 7,
  });
});

test('the global rule and the drag strip are well formed', () => {
  assert.deepEqual(readCss(GLOBAL_CONTENT_CSS), [
    { media: null, selectors: ['html::-webkit-scrollbar'], declarations: ['display: none !important'] },
  ]);
  const strip = readCss(DRAG_STRIP_CSS);
  assert.deepEqual(strip.map((r) => r.selectors), [['#zorv-top-dom:active'], ['#zorv-top-dom']]);
  assert.ok(strip[1].declarations.includes('-webkit-app-region: drag'));
  assert.ok(strip[1].declarations.includes('height: 20px'));
});

// --- Which sheets a page gets -----------------------------------------------

const SHEET_CASES = [
  // name, host, config, user agent, immersive header, expected content, expected top padding
  ['a blank page', '', {}, LINUX_UA, false, () => GLOBAL_CONTENT_CSS, () => null],
  ['an unlisted host', 'app.test', {}, LINUX_UA, false, () => GLOBAL_CONTENT_CSS, () => null],
  ['a listed host', 'x.com', { site_styles: true }, LINUX_UA, false,
    () => GLOBAL_CONTENT_CSS + '\n' + entryOf('x.com').content, () => null],
  ['a subdomain of a listed host', 'mobile.x.com', {}, LINUX_UA, false,
    () => GLOBAL_CONTENT_CSS + '\n' + entryOf('x.com').content, () => null],
  ['a missing configuration', 'x.com', undefined, LINUX_UA, false,
    () => GLOBAL_CONTENT_CSS + '\n' + entryOf('x.com').content, () => null],
  ['a null configuration', 'x.com', null, LINUX_UA, false,
    () => GLOBAL_CONTENT_CSS + '\n' + entryOf('x.com').content, () => null],
  ['site styles switched off', 'x.com', { site_styles: false }, LINUX_UA, false,
    () => GLOBAL_CONTENT_CSS, () => null],
  ['site styles off only when exactly false', 'x.com', { site_styles: 0 }, LINUX_UA, false,
    () => GLOBAL_CONTENT_CSS + '\n' + entryOf('x.com').content, () => null],
  ['an entry without content rules', 'grok.com', {}, LINUX_UA, false,
    () => GLOBAL_CONTENT_CSS + '\n', () => null],
  ['an immersive header on Linux', 'youtube.com', {}, LINUX_UA, true,
    () => GLOBAL_CONTENT_CSS + '\n' + entryOf('youtube.com').content, () => DRAG_STRIP_CSS],
  ['an immersive header with a Mac user agent', 'www.youtube.com', {}, MAC_UA, true,
    () => GLOBAL_CONTENT_CSS + '\n' + entryOf('youtube.com').content,
    () => entryOf('youtube.com').immersive + '\n' + DRAG_STRIP_CSS],
  ['"mac" in any case counts', 'grok.com', {}, 'something MAC-like', true,
    () => GLOBAL_CONTENT_CSS + '\n', () => entryOf('grok.com').immersive + '\n' + DRAG_STRIP_CSS],
  ['the switch leaves the immersive rules alone', 'grok.com', { site_styles: false }, MAC_UA, true,
    () => GLOBAL_CONTENT_CSS, () => entryOf('grok.com').immersive + '\n' + DRAG_STRIP_CSS],
  ['an immersive header on an unlisted host with a Mac user agent', 'app.test', {}, MAC_UA, true,
    () => GLOBAL_CONTENT_CSS, () => '\n' + DRAG_STRIP_CSS],
  ['a Mac user agent without an immersive header', 'grok.com', {}, MAC_UA, false,
    () => GLOBAL_CONTENT_CSS + '\n', () => null],
];

for (const [name, host, config, ua, immersive, content, topPadding] of SHEET_CASES) {
  test(`sheets for ${name}`, () => {
    const sheets = helpers.buildSiteStyleSheets(host, config, ua, immersive);
    assert.equal(sheets.content, content());
    assert.equal(sheets.topPadding, topPadding());
  });
}

// --- In the page ---------------------------------------------------------------

test('nothing is added before DOMContentLoaded; then the content sheet goes through the injector', () => {
  const { calls, inject } = recordingInjector();
  const page = loadPage({ hostname: 'x.com', inject, ready: false });
  assert.equal(calls.length, 0);
  page.fire();
  assert.deepEqual(calls, [{ css: GLOBAL_CONTENT_CSS + '\n' + entryOf('x.com').content, id: 'zorv-content-style' }]);
});

const IMMERSIVE_CASES = [
  // name, config, platform, user agent, hasImmersiveHeader global, gets the top-padding sheet
  ['Linux without decorations', { hide_window_decorations: true }, 'Linux x86_64', LINUX_UA, undefined, true],
  ['Linux with decorations', { hide_window_decorations: false }, 'Linux x86_64', LINUX_UA, undefined, false],
  ['Linux: decorations count only when exactly true', { hide_window_decorations: 'yes' }, 'Linux x86_64',
    LINUX_UA, undefined, false],
  ['Linux without a title bar only', { hide_title_bar: true }, 'Linux x86_64', LINUX_UA, undefined, false],
  ['macOS without a title bar', { hide_title_bar: true }, 'MacIntel', MAC_UA, undefined, true],
  ['macOS without decorations only', { hide_window_decorations: true }, 'MacIntel', MAC_UA, undefined, false],
  ['no configuration', undefined, 'Linux x86_64', LINUX_UA, undefined, false],
  ['the main page script says yes', {}, 'Linux x86_64', LINUX_UA, () => true, true],
  ['the main page script says no', { hide_window_decorations: true }, 'Linux x86_64', LINUX_UA, () => false, false],
  ['a throwing test counts as no', { hide_window_decorations: true }, 'Linux x86_64', LINUX_UA,
    () => { throw new Error('boom'); }, false],
  ['a global that is no function is not called', { hide_window_decorations: true }, 'Linux x86_64', LINUX_UA,
    'not a function', true],
];

for (const [name, config, platform, userAgent, hasImmersiveHeader, expected] of IMMERSIVE_CASES) {
  test(`top-padding sheet, ${name}: ${expected ? 'added' : 'not added'}`, () => {
    const { calls, inject } = recordingInjector();
    loadPage({ hostname: 'youtube.com', config, platform, userAgent, inject, hasImmersiveHeader });
    assert.equal(calls[0].id, 'zorv-content-style');
    const top = calls.filter((c) => c.id === 'zorv-top-padding-style');
    assert.equal(top.length, expected ? 1 : 0);
    assert.equal(calls.length, expected ? 2 : 1);
    if (expected) {
      const mac = /mac/i.test(userAgent);
      assert.equal(top[0].css, mac ? entryOf('youtube.com').immersive + '\n' + DRAG_STRIP_CSS : DRAG_STRIP_CSS);
    }
  });
}

test('the main page script\'s test receives the page configuration', () => {
  const seen = [];
  const config = { hide_window_decorations: true, site_styles: true };
  loadPage({ config, inject: () => {}, hasImmersiveHeader: (c) => (seen.push(c), false) });
  assert.equal(seen.length, 1);
  assert.equal(seen[0].hide_window_decorations, true);
});

test('without the injector, style elements with the ids go into the head', () => {
  const page = loadPage({ hostname: 'x.com', config: { hide_window_decorations: true } });
  const styles = page.document.all('style');
  assert.deepEqual(styles.map((s) => s.id), ['zorv-content-style', 'zorv-top-padding-style']);
  assert.ok(styles.every((s) => s.parentNode === page.document.head));
  assert.equal(styles[0].textContent, GLOBAL_CONTENT_CSS + '\n' + entryOf('x.com').content);
  assert.equal(styles[1].textContent, DRAG_STRIP_CSS);
});

test('without the injector and without a head, the style goes to the root element', () => {
  const page = loadPage({ docOptions: { noHead: true } });
  const [style] = page.document.all('style');
  assert.equal(style.parentNode, page.document.documentElement);
});

test('under a policy that blocks inline styles the sheets end as adopted sheets', () => {
  const page = loadPage({
    hostname: 'x.com',
    config: { hide_window_decorations: true },
    docOptions: { blockInlineStyles: true },
    withInjector: true,
  });
  assert.deepEqual(page.document.all('style'), []);
  const adopted = page.document.adoptedStyleSheets;
  assert.equal(adopted.length, 2);
  assert.equal(adopted[0].cssText, GLOBAL_CONTENT_CSS + '\n' + entryOf('x.com').content);
  assert.equal(adopted[1].cssText, DRAG_STRIP_CSS);
});

test('a sheet that cannot be added is reported and does not stop the other', () => {
  const added = [];
  const page = loadPage({
    config: { hide_window_decorations: true },
    inject: (css, id) => {
      if (id === 'zorv-content-style') throw new Error('refused');
      added.push(id);
    },
  });
  assert.deepEqual(added, ['zorv-top-padding-style']);
  assert.equal(page.errors.length, 1);
  assert.match(page.errors[0][0], /^\[Zorv\] .*zorv-content-style/);
});

test('a subframe gets nothing, not even a listener', () => {
  const { calls, inject } = recordingInjector();
  const page = loadPage({ hostname: 'x.com', inject, subframe: true });
  assert.deepEqual(page.windowListeners, {});
  assert.equal(calls.length, 0);
});
