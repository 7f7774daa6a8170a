'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadFrame, MAC_NAVIGATOR } = require('./fake_dom');

const SITE = 'https://app.test/home';
const TYPE = 'zorv:frame-external-link';
const ALL = ['link_policy.js', 'auth_detect.js', 'frame_links.js'];

// A subframe of another origin (an embedded widget) inside the wrapped site.
function subframe(options = {}) {
  return loadFrame(Object.assign({
    scripts: ALL,
    href: 'https://widgets.example/frame/index.html',
    config: { url: SITE },
  }, options));
}

function postedUrls(frame) {
  return frame.posted.map((p) => p.data.url);
}

test('in the top frame the bridge changes nothing', () => {
  const frame = subframe({ top: 'self' });
  assert.equal(frame.window.open, frame.builtinOpen);
  assert.equal(frame.windowListeners.entries.length, 0);
  assert.equal(frame.documentListeners.entries.length, 0);
  const { link } = frame.link({ href: 'https://news.example/' });
  const event = frame.click(link);
  assert.equal(event.defaultPrevented, false);
  assert.deepEqual(frame.posted, []);
});

test('in a subframe: a capture listener on the document, a bubble listener on window, a new open', () => {
  const frame = subframe();
  assert.notEqual(frame.window.open, frame.builtinOpen);
  assert.deepEqual(frame.documentListeners.entries.map((e) => [e.type, e.capture]), [['click', true]]);
  assert.deepEqual(frame.windowListeners.entries.map((e) => [e.type, e.capture]), [['click', false]]);
});

test('the message has exactly a type and an absolute url, for the top window, any origin', () => {
  const frame = subframe();
  assert.equal(frame.window.open('https://news.example/a?b=c#d'), null);
  assert.deepEqual(frame.posted, [{
    data: { type: TYPE, url: 'https://news.example/a?b=c#d' },
    keys: ['type', 'url'],
    targetOrigin: '*',
  }]);
  assert.deepEqual(frame.opened, []);
});

// window.open(url, name, specs) in a subframe on Linux: either posted (and
// null returned) or handed to the built-in open with the normalised address.
const OPEN_CASES = [
  // args, posted address or null
  [['https://news.example/a'], 'https://news.example/a'],
  [['https://news.example/a', '_blank'], 'https://news.example/a'],
  [['https://news.example/a', '_BLANK', 'noopener'], 'https://news.example/a'],
  [['https://news.example/a', ''], 'https://news.example/a'],
  [['https://news.example/a', undefined, 'width=500,height=400'], 'https://news.example/a'],
  [['  https://news.example/a  '], 'https://news.example/a'],
  [['HTTP://NEWS.EXAMPLE:80/a'], 'http://news.example/a'],
  [['//news.example/p'], 'https://news.example/p'],
  [['/other/page'], 'https://widgets.example/other/page'],
  [['next.html'], 'https://widgets.example/frame/next.html'],
  [['mailto:someone@news.example'], 'mailto:someone@news.example'],
  [['tel:+1555'], 'tel:+1555'],
  [['https://user:pw@news.example/'], 'https://user:pw@news.example/'],
  [['https://app.test@news.example/'], 'https://app.test@news.example/'],
  // Named targets keep the built-in behaviour.
  [['https://news.example/a', 'preview'], null],
  [['https://news.example/a', 'login'], null],
  [['https://news.example/a', '_self'], null],
  [['https://news.example/a', '_top'], null],
  // The wrapped site, its sub-domains and sign-ins stay in the application.
  [['https://app.test/page'], null],
  [['https://mail.app.test/page'], null],
  [['https://accounts.google.com/o/oauth2/auth'], null],
  [['https://id.other.test/login?client_id=1'], null],
  // Blank, fragment and non-web addresses.
  [[], null],
  [[''], null],
  [['   '], null],
  [['#section'], null],
  [[' #x'], null],
  [['about:blank'], null],
  [['about:blank?x=1'], null],
  [['javascript:alert(1)'], null],
  [['java\tscript:alert(1)'], null],
  [[' JavaScript:alert(1)'], null],
  [['data:text/html,<script>alert(1)</script>'], null],
  [['file:///etc/passwd'], null],
  [['blob:https://widgets.example/0b7c'], null],
  [['ftp://news.example/'], null],
  [['intent://scan/#Intent;scheme=zxing;end'], null],
  [['http://['], null],
  [[null], null],
  [[42], null],
];

test('window.open posts external destinations and keeps every other call', () => {
  for (const [args, expected] of OPEN_CASES) {
    const frame = subframe();
    const result = frame.window.open(...args);
    const label = JSON.stringify(args);
    if (expected === null) {
      assert.deepEqual(frame.posted, [], label);
      assert.equal(frame.opened.length, 1, label);
      assert.deepEqual(result, { opened: frame.opened[0][0] }, label);
      // Name and features are passed on as given.
      assert.equal(frame.opened[0][1], args[1], label);
      assert.equal(frame.opened[0][2], args[2], label);
    } else {
      assert.equal(result, null, label);
      assert.deepEqual(postedUrls(frame), [expected], label);
      assert.deepEqual(frame.opened, [], label);
    }
  }
});

test('window.open without an address opens about:blank through the built-in open', () => {
  for (const args of [[], [undefined, 'x'], ['', '_blank'], ['  \n', undefined, 'width=9']]) {
    const frame = subframe();
    frame.window.open(...args);
    assert.equal(frame.opened[0][0], 'about:blank', JSON.stringify(args));
  }
  // null stays null (the built-in open makes of it what a browser makes).
  const frame = subframe();
  frame.window.open(null);
  assert.equal(frame.opened[0][0], null);
});

test('window.open calls the built-in open on the frame window and returns its result', () => {
  const calls = [];
  const frame = subframe({
    open(...args) {
      calls.push({ self: this, args });
      return null;
    },
  });
  assert.equal(frame.window.open('https://app.test/x', 'n', 'f'), null);
  assert.equal(calls[0].self, frame.window);
  assert.deepEqual(calls[0].args, ['https://app.test/x', 'n', 'f']);
});

test('a relative address is resolved against the frame base, not the frame address', () => {
  const frame = subframe({ baseURI: 'https://cdn.widgets.example/base/' });
  frame.window.open('x.html');
  assert.deepEqual(postedUrls(frame), ['https://cdn.widgets.example/base/x.html']);
  // A frame of the wrapped site: relative addresses are internal.
  const own = subframe({ href: 'https://app.test/embed/1' });
  own.window.open('/settings');
  assert.deepEqual(own.posted, []);
  assert.deepEqual(own.opened[0], ['/settings', undefined, undefined]);
});

test('internal means the configured site, whatever the frame address', () => {
  const frame = subframe({ href: 'https://news.example/frame' });
  frame.window.open('https://news.example/other');
  assert.deepEqual(postedUrls(frame), ['https://news.example/other']);
  // An invalid pattern is reported once, when the frame starts, then the
  // host rule applies.
  const bad = subframe({ config: { url: SITE, internal_url_regex: '[' } });
  assert.equal(bad.console.lines.length, 1);
  assert.equal(bad.console.lines[0].args[0], '[Zorv] Invalid internal_url_regex pattern:');
  bad.window.open('https://mail.app.test/');
  bad.window.open('https://news.example/');
  assert.deepEqual(postedUrls(bad), ['https://news.example/']);
  assert.equal(bad.console.lines.length, 1);
  // A valid pattern decides alone.
  const pattern = subframe({ config: { url: SITE, internal_url_regex: '^https://news\\.example/' } });
  pattern.window.open('https://news.example/x');
  pattern.window.open('https://mail.app.test/');
  assert.deepEqual(postedUrls(pattern), ['https://mail.app.test/']);
});

test('with force_internal_navigation nothing is ever posted', () => {
  const frame = subframe({ config: { url: SITE, force_internal_navigation: true } });
  frame.window.open('https://news.example/');
  frame.window.open('mailto:a@news.example');
  for (const href of ['https://news.example/', 'mailto:a@news.example', 'tel:1']) {
    const { link } = frame.link({ href });
    assert.equal(frame.click(link).defaultPrevented, false, href);
  }
  assert.deepEqual(frame.posted, []);
  assert.equal(frame.opened.length, 2);
});

test('without a page configuration every web address is external', () => {
  for (const config of [undefined, null]) {
    const frame = subframe({ config });
    frame.window.open('https://app.test/');
    assert.deepEqual(postedUrls(frame), ['https://app.test/'], String(config));
  }
});

// Clicks in a subframe whose page has its own click handler on the link.
// expected: the address posted, or null for a click left to the browser.
const CLICK_CASES = [
  [{ href: 'https://news.example/story' }, 'https://news.example/story'],
  [{ href: 'https://news.example/story', target: '_blank' }, 'https://news.example/story'],
  [{ href: 'https://news.example/story', target: '_new' }, 'https://news.example/story'],
  [{ href: 'https://news.example/story', target: '_self' }, 'https://news.example/story'],
  [{ href: '../up.html' }, 'https://widgets.example/up.html'],
  [{ href: ' //news.example/x ' }, 'https://news.example/x'],
  [{ href: 'https://news.example/story', target: 'content' }, null],
  [{ href: 'https://news.example/story', target: '_top' }, null],
  [{ href: 'https://news.example/story', target: '_parent' }, null],
  [{ href: 'https://news.example/file.zip', download: '' }, null],
  [{ href: 'https://app.test/inbox' }, null],
  [{ href: 'https://accounts.google.com/' }, null],
  [{ href: 'https://appleid.apple.com/auth/authorize' }, null],
  [{ href: '#top' }, null],
  [{ href: '' }, null],
  [{ href: 'javascript:void(0)' }, null],
  [{ href: 'data:text/plain,hi' }, null],
  [{ href: 'file:///etc/passwd' }, null],
  [{ href: 'http://[' }, null],
  [{ name: 'anchor' }, null],
];

test('a click on an external link is cancelled, hidden from the page and posted', () => {
  for (const [attributes, expected] of CLICK_CASES) {
    for (const on of ['link', 'span']) {
      const frame = subframe();
      const { link, span } = frame.link(attributes);
      let pageSaw = 0;
      link.addEventListener('click', () => pageSaw++);
      const event = frame.click(on === 'link' ? link : span);
      const label = JSON.stringify(attributes) + ' on ' + on;
      assert.deepEqual(postedUrls(frame), expected === null ? [] : [expected], label);
      assert.equal(event.defaultPrevented, expected !== null, label);
      assert.equal(pageSaw, expected === null ? 1 : 0, label);
    }
  }
});

test('an external link is posted even when the page prevented the click before', () => {
  const frame = subframe();
  frame.windowListeners.add('click', (event) => event.preventDefault(), true);
  const { link } = frame.link({ href: 'https://news.example/' });
  frame.click(link);
  assert.deepEqual(postedUrls(frame), ['https://news.example/']);
});

test('mailto: and tel: links are posted after the page handlers, unless cancelled', () => {
  const cases = [
    // attributes, page cancels, expected
    [{ href: 'mailto:someone@news.example' }, false, 'mailto:someone@news.example'],
    [{ href: 'TEL:+1 555' }, false, 'tel:+1 555'],
    [{ href: 'mailto:someone@news.example', target: '_blank' }, false, 'mailto:someone@news.example'],
    [{ href: 'mailto:someone@news.example' }, true, null],
    [{ href: 'mailto:someone@news.example', target: 'compose' }, false, null],
    [{ href: 'mailto:someone@news.example', download: 'x' }, false, null],
  ];
  for (const [attributes, cancels, expected] of cases) {
    const frame = subframe();
    const { link, span } = frame.link(attributes);
    let pageSaw = 0;
    link.addEventListener('click', (event) => {
      pageSaw++;
      // The page ran before anything was posted.
      assert.deepEqual(frame.posted, []);
      if (cancels) {
        event.preventDefault();
      }
    });
    const event = frame.click(span);
    const label = JSON.stringify([attributes, cancels]);
    assert.equal(pageSaw, 1, label);
    assert.deepEqual(postedUrls(frame), expected === null ? [] : [expected], label);
    assert.equal(event.defaultPrevented, cancels || expected !== null, label);
    assert.equal(event.stopped, false, label);
  }
});

test('page globals of the same names, URL included, do not change what the bridge posts', () => {
  const frame = subframe();
  frame.run('window.isAuthPopup = function () { return true; };' +
    'window.createInternalUrlMatcher = function () { return function () { return true; }; };' +
    'window.normalizePopupUrl = function () { return "javascript:alert(1)"; };' +
    'window.URL = function () { return { href: "javascript:alert(1)", protocol: "https:", hostname: "app.test" }; };');
  frame.window.open('https://news.example/');
  frame.window.open('https://app.test/');
  frame.window.open('https://accounts.google.com/');
  const { link } = frame.link({ href: 'mailto:a@news.example' });
  frame.click(link);
  assert.deepEqual(postedUrls(frame), ['https://news.example/', 'mailto:a@news.example']);
});

test('a frame without the policy helpers installs no bridge', () => {
  const frame = subframe({ scripts: ['frame_links.js'] });
  assert.equal(frame.window.open, frame.builtinOpen);
  assert.equal(frame.documentListeners.entries.length, 0);
});

test('where sign-in popups are opened, a sized sign-in popup opens at its address', () => {
  const cases = [
    // args, built-in open calls, posted
    [['https://accounts.google.com/o/oauth2/auth', '', 'width=500,height=600'],
      [['https://accounts.google.com/o/oauth2/auth', '', 'width=500,height=600']], []],
    [['  /login?x=1 ', 'w', 'popup'],
      [['https://widgets.example/login?x=1', 'w', 'popup']], []],
    // Internal addresses open there too, unless new windows are enabled.
    [['https://app.test/share', 'share', 'width=400'],
      [['https://app.test/share', 'share', 'width=400']], []],
    // A sized popup to an unrelated site is not a named target: posted.
    [['https://news.example/', 'share', 'width=400'], [], ['https://news.example/']],
    // Unsized with a name: the built-in open, as given.
    [['https://news.example/', 'share', ''], [['https://news.example/', 'share', '']], []],
  ];
  for (const [args, opens, posts] of cases) {
    const frame = subframe({ navigator: MAC_NAVIGATOR });
    frame.window.open(...args);
    const label = JSON.stringify(args);
    assert.deepEqual(frame.opened, opens, label);
    assert.deepEqual(postedUrls(frame), posts, label);
  }
  // With new_window an internal sized popup is not opened straight away; it
  // goes the ordinary way: internal, so the built-in open with the address
  // as the page gave it.
  const frame = subframe({ navigator: MAC_NAVIGATOR, config: { url: SITE, new_window: true } });
  frame.window.open(' https://app.test/share', '', 'width=400');
  assert.deepEqual(frame.opened, [[' https://app.test/share', '', 'width=400']]);
  assert.deepEqual(frame.posted, []);
});

test('on Linux a sized sign-in popup is never opened straight away', () => {
  const frame = subframe();
  frame.window.open('  https://accounts.google.com/x ', 'share', 'width=500');
  // Named target: built-in open with the normalised (not resolved) address.
  assert.deepEqual(frame.opened, [['  https://accounts.google.com/x ', 'share', 'width=500']]);
  const external = subframe();
  assert.deepEqual(external.window.open('https://news.example/', 'share', 'width=500'), { opened: 'https://news.example/' });
  assert.deepEqual(external.posted, []);
});

test('a failed sized sign-in popup falls back to the ordinary rules', () => {
  const opened = [];
  const frame = subframe({
    navigator: MAC_NAVIGATOR,
    open(...args) {
      opened.push(args);
      return opened.length === 1 ? null : { second: true };
    },
  });
  const result = frame.window.open('https://accounts.google.com/x', '', 'width=500');
  assert.deepEqual(opened, [
    ['https://accounts.google.com/x', '', 'width=500'],
    ['https://accounts.google.com/x', '', 'width=500'],
  ]);
  assert.deepEqual(result, { second: true });
  assert.deepEqual(frame.posted, []);
});

// The page may replace Function.prototype.call; the built-in open is
// called without it. (The fake's built-in open belongs to this realm.)
test('a replaced Function.prototype.call neither breaks window.open nor sees its calls', () => {
  const frame = subframe();
  const call = Function.prototype.call;
  let seen = 0;
  try {
    // eslint-disable-next-line no-extend-native
    Function.prototype.call = function () { seen += 1; throw new Error('the page\'s call'); };
    frame.window.open('https://news.example/a', 'preview');
    frame.window.open('https://app.test/page');
  } finally {
    // eslint-disable-next-line no-extend-native
    Function.prototype.call = call;
  }
  assert.equal(seen, 0);
  assert.deepEqual(frame.opened.map((args) => args[0]), ['https://news.example/a', 'https://app.test/page']);
});
