'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadFrame, runScript, LINUX_NAVIGATOR, MAC_NAVIGATOR } = require('./fake_dom');

const SITE = 'https://app.test/home';

function policy(options = {}) {
  return loadFrame(Object.assign({ scripts: ['link_policy.js'], config: { url: SITE } }, options));
}

test('the policy functions are replaceable window globals that do not block page declarations', () => {
  const frame = policy();
  const names = ['normalizePopupUrl', 'requestsPopupWindow', 'opensSignInPopups', 'getRootDomain',
    'createInternalUrlMatcher', 'handleProtocolLinkClick'];
  for (const name of names) {
    assert.equal(typeof frame.window[name], 'function', name);
    assert.equal(frame.run('typeof ' + name), 'function', name);
  }
  // Nothing else leaks into the page's global scope.
  assert.equal(frame.run('typeof MULTI_PART_PUBLIC_SUFFIXES'), 'undefined');
  // A later page script may declare the same names with let/const/class, or
  // assign its own function.
  frame.run('let getRootDomain = 1; const normalizePopupUrl = 2; class isOneOf {}');
  assert.equal(frame.run('getRootDomain'), 1);
  frame.run('window.requestsPopupWindow = function () { return "page"; }');
  assert.equal(frame.run('requestsPopupWindow()'), 'page');
});

test('a handle that exists already is kept', () => {
  const frame = policy();
  const own = frame.window.getRootDomain;
  frame.run('window.getRootDomain = function mine() {}');
  const mine = frame.window.getRootDomain;
  runScript('link_policy.js', frame.context);
  assert.equal(frame.window.getRootDomain, mine);
  assert.notEqual(mine, own);
});

test('normalizePopupUrl turns a missing or blank address into about:blank', () => {
  const { window } = policy();
  const cases = [
    [undefined, 'about:blank'],
    ['', 'about:blank'],
    ['  \t\n', 'about:blank'],
    [null, null],
    ['https://x.test/', 'https://x.test/'],
    [' /path ', ' /path '],
    [0, 0],
  ];
  for (const [input, expected] of cases) {
    assert.equal(window.normalizePopupUrl(input), expected, String(input));
  }
  const object = { toString: () => '' };
  assert.equal(window.normalizePopupUrl(object), object);
});

test('requestsPopupWindow: sized popups that keep their opener', () => {
  const { window } = policy();
  const cases = [
    // name, specs, expected
    ['_blank', 'width=500,height=600', true],
    ['_blank', 'width = 500 , height = 600', true],
    ['', ' width\t=\t500 ', true],
    [undefined, 'height=1', true],
    [null, 'innerWidth=300', true],
    ['auth', 'innerheight=2', true],
    ['x', 'WIDTH=500', true],
    ['x', 'width=500px', true],
    ['x', 'width=+5', true],
    ['x', 'width=0', false],
    ['x', 'width=-10,height=0', false],
    ['x', 'width=abc', false],
    ['x', 'width', false],
    ['x', 'left=10,top=10', false],
    ['x', 'popup=0,width=500', false],
    ['x', 'popup=no,width=500', false],
    ['x', 'popup=false,width=500', false],
    ['x', 'popup', true],
    ['x', 'popup=1', true],
    ['x', 'popup=yes', true],
    ['x', 'popup=0,popup=1', true],
    ['x', 'popup=1,popup=0', false],
    ['x', 'noopener,width=500', false],
    ['x', 'noreferrer,width=500', false],
    ['x', 'noopener,popup', false],
    ['x', 'noopener=0,width=500', true],
    ['x', 'noopener=no,width=500', true],
    ['x', 'noopener=yes,width=500', false],
    ['x', 'width=500=7', true],
    ['x', ',,, width=500 ,,', true],
    ['_self', 'width=500', false],
    ['_SELF', 'width=500,height=500', false],
    ['_Top', 'popup', false],
    ['_parent', 'width=500', false],
    ['x', '', false],
    ['x', undefined, false],
    ['x', null, false],
    ['x', 42, false],
  ];
  for (const [name, specs, expected] of cases) {
    assert.equal(window.requestsPopupWindow(name, specs), expected, `${name} / ${specs}`);
  }
});

test('opensSignInPopups is false on Linux platforms only', () => {
  const cases = [
    [LINUX_NAVIGATOR, false],
    [MAC_NAVIGATOR, true],
    [{ userAgentData: { platform: 'Linux' }, platform: 'MacIntel' }, false],
    [{ userAgentData: { platform: 'Windows' }, platform: 'Linux x86_64' }, true],
    [{ userAgentData: { platform: '' }, platform: 'Win32' }, true],
    [{ platform: '', userAgent: 'Mozilla/5.0 (X11; LINUX x86_64)' }, false],
    [{ platform: 'Android; linux armv8l' }, false],
    [{}, true],
  ];
  for (const [navigator, expected] of cases) {
    assert.equal(policy({ navigator }).window.opensSignInPopups(), expected, JSON.stringify(navigator));
  }
  // Without any navigator at all.
  assert.equal(policy({ navigator: null }).window.opensSignInPopups(), true);
});

test('getRootDomain keeps the registrable part of a host', () => {
  const { window } = policy();
  const cases = [
    ['mail.app.test', 'app.test'],
    ['a.b.c.example.com', 'example.com'],
    ['APP.Example.COM', 'example.com'],
    ['www.shop.example.co.uk', 'example.co.uk'],
    ['shop.example.co.uk', 'example.co.uk'],
    ['example.co.uk', 'example.co.uk'],
    ['co.uk', 'co.uk'],
    ['x.y.example.com.au', 'example.com.au'],
    ['docs.team.github.io', 'team.github.io'],
    ['alice.github.io', 'alice.github.io'],
    ['bob.gitlab.io', 'bob.gitlab.io'],
    ['preview.site.pages.dev', 'site.pages.dev'],
    ['10.20.30.40', '30.40'],
    ['localhost', 'localhost'],
    ['LocalHost', 'localhost'],
    ['localhost.', 'localhost.'],
    ['.app.', '.app.'],
    ['app.test.', 'app.test'],
    ['a..b.test', 'b.test'],
    ['[::1]', '[::1]'],
    ['', ''],
    [undefined, ''],
    [null, ''],
  ];
  for (const [host, expected] of cases) {
    assert.equal(window.getRootDomain(host), expected, String(host));
  }
});

test('the internal-address test without a pattern compares hosts and root domains', () => {
  const frame = policy();
  const cases = [
    ['https://app.test/a', 'https://app.test/home', true],
    ['http://mail.app.test/a', 'https://www.app.test/', true],
    ['https://app.test:8443/', 'https://app.test/', true],
    ['https://10.0.5.6/', 'http://192.168.5.6/', true],
    ['https://10.0.5.6/', 'http://10.0.5.7/', false],
    ['https://other.test/', 'https://app.test/', false],
    ['https://app.test.evil.test/', 'https://app.test/', false],
    ['https://app.test@evil.test/', 'https://app.test/', false],
    ['https://a.example.co.uk/', 'https://b.example.co.uk/', true],
    ['https://a.co.uk/', 'https://b.co.uk/', false],
    ['https://alice.github.io/', 'https://bob.github.io/', false],
    ['mailto:someone@app.test', 'https://app.test/', false],
    ['mailto:someone@app.test', 'about:blank', true],
    ['tel:+123', 'file:///home/x', true],
    ['/relative', 'https://app.test/', false],
    ['https://app.test/', '', false],
    ['https://app.test/', undefined, false],
    ['http://[', 'https://app.test/', false],
  ];
  for (const pattern of [undefined, '', null, 42]) {
    const isInternal = frame.window.createInternalUrlMatcher(pattern);
    for (const [url, base, expected] of cases) {
      assert.equal(isInternal(url, base), expected, `${pattern}: ${url} against ${base}`);
    }
  }
  assert.deepEqual(frame.console.lines, []);
});

test('a pattern replaces the host rule; an invalid one is reported on every call and ignored', () => {
  const frame = policy();
  const docs = frame.window.createInternalUrlMatcher('^https://(docs|app)\\.test/');
  assert.equal(docs('https://docs.test/guide', 'https://app.test/'), true);
  // The hosts are not compared at all.
  assert.equal(docs('https://mail.app.test/', 'https://app.test/'), false);
  assert.equal(docs('https://APP.test/', 'https://app.test/'), false);
  // Matches anywhere in the text, relative texts included; stateless.
  const anywhere = frame.window.createInternalUrlMatcher('inbox');
  for (let i = 0; i < 3; i++) {
    assert.equal(anywhere('/mail/inbox/1', 'https://app.test/'), true);
  }
  assert.equal(anywhere('https://x.test/outbox', 'https://x.test/'), false);
  assert.deepEqual(frame.console.lines, []);

  for (const bad of ['[', '(?<', 'a{2,1}', '\\']) {
    frame.console.lines.length = 0;
    const first = frame.window.createInternalUrlMatcher(bad);
    const second = frame.window.createInternalUrlMatcher(bad);
    assert.equal(frame.console.lines.length, 2, bad);
    for (const line of frame.console.lines) {
      assert.equal(line.level, 'error');
      assert.equal(line.args[0], '[Zorv] Invalid internal_url_regex pattern:');
      assert.equal(line.args[1].name, 'SyntaxError');
    }
    // The host rule applies instead, and the matcher itself logs nothing.
    assert.equal(first('https://mail.app.test/', 'https://app.test/'), true);
    assert.equal(second('https://other.test/[', 'https://app.test/'), false);
    assert.equal(frame.console.lines.length, 2);
  }
});

// A frame at https://app.test/inbox whose page may cancel clicks; returns
// what handleProtocolLinkClick did with a click on the link's inner span.
function protocolClick({ attributes, config = { url: SITE }, href, cancel = false, onTarget = 'span' }) {
  const frame = policy({ config, href });
  const opened = [];
  frame.windowListeners.add('click', (event) => {
    frame.window.handleProtocolLinkClick(event, (url) => opened.push(url));
  }, false);
  const { link, span } = frame.link(attributes);
  if (cancel) {
    link.addEventListener('click', (event) => event.preventDefault());
  }
  const event = frame.click(onTarget === 'span' ? span : link);
  return { opened, event, frame };
}

test('handleProtocolLinkClick hands uncancelled mailto: and tel: links to openExternal', () => {
  const cases = [
    // attributes, config, expected address (null: left alone)
    [{ href: 'mailto:friend@example.com' }, undefined, 'mailto:friend@example.com'],
    [{ href: 'MAILTO:Friend@Example.com?subject=Hi there' }, undefined,
      'mailto:Friend@Example.com?subject=Hi%20there'],
    [{ href: ' tel:+1-555-0100 ' }, undefined, 'tel:+1-555-0100'],
    [{ href: 'mailto:a@b.test', target: '_blank' }, undefined, 'mailto:a@b.test'],
    [{ href: 'mailto:a@b.test', target: '_new' }, undefined, 'mailto:a@b.test'],
    [{ href: 'mailto:a@b.test', target: '_self' }, undefined, 'mailto:a@b.test'],
    [{ href: 'mailto:a@b.test', target: '' }, undefined, 'mailto:a@b.test'],
    [{ href: 'mailto:a@b.test', target: '_top' }, undefined, null],
    [{ href: 'mailto:a@b.test', target: 'compose' }, undefined, null],
    [{ href: 'mailto:a@b.test', download: '' }, undefined, null],
    [{ href: 'https://other.test/' }, undefined, null],
    [{ href: 'javascript:void(0)' }, undefined, null],
    [{ href: 'mailto-help.html' }, undefined, null],
    [{ name: 'no-href' }, undefined, null],
    [{ href: 'mailto:a@b.test' }, { url: SITE, force_internal_navigation: true }, null],
    [{ href: 'mailto:a@b.test' }, { url: SITE, force_internal_navigation: 1 }, null],
    [{ href: 'mailto:a@b.test' }, { url: SITE, internal_url_regex: '^mailto:' }, null],
    [{ href: 'tel:123' }, { url: SITE, internal_url_regex: '^mailto:' }, 'tel:123'],
    [{ href: 'mailto:a@b.test' }, null, 'mailto:a@b.test'],
  ];
  for (const [attributes, config, expected] of cases) {
    const { opened, event } = protocolClick({ attributes, config });
    const label = JSON.stringify([attributes, config]);
    assert.deepEqual(opened, expected === null ? [] : [expected], label);
    assert.equal(event.defaultPrevented, expected !== null, label);
    assert.equal(event.stopped, false, label);
  }
});

test('handleProtocolLinkClick leaves clicks that the page cancelled alone', () => {
  const { opened, event } = protocolClick({ attributes: { href: 'mailto:a@b.test' }, cancel: true });
  assert.deepEqual(opened, []);
  assert.equal(event.defaultPrevented, true);
});

test('handleProtocolLinkClick takes the frame address as base when no site is configured', () => {
  // An empty configured address falls back to the frame's address; on a
  // page without a host name a mailto: address counts as internal.
  const blank = protocolClick({ attributes: { href: 'mailto:a@b.test' }, config: { url: '' }, href: 'about:blank' });
  assert.deepEqual(blank.opened, []);
  assert.equal(blank.event.defaultPrevented, false);
  const web = protocolClick({ attributes: { href: 'mailto:a@b.test' }, config: { url: '' } });
  assert.deepEqual(web.opened, ['mailto:a@b.test']);
});

test('handleProtocolLinkClick compiles the configured pattern at each click', () => {
  const { frame, opened } = protocolClick({ attributes: { href: 'mailto:a@b.test' },
    config: { url: SITE, internal_url_regex: '(' } });
  assert.deepEqual(opened, ['mailto:a@b.test']);
  assert.equal(frame.console.lines.length, 1);
  assert.equal(frame.console.lines[0].args[0], '[Zorv] Invalid internal_url_regex pattern:');
});

test('handleProtocolLinkClick ignores targets that are not elements', () => {
  const frame = policy();
  const opened = [];
  for (const target of [null, undefined, {}, { nodeType: 3 }]) {
    const event = { target, defaultPrevented: false, preventDefault() { this.defaultPrevented = true; } };
    frame.window.handleProtocolLinkClick(event, (url) => opened.push(url));
    assert.equal(event.defaultPrevented, false);
  }
  assert.deepEqual(opened, []);
});
