'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadFrame } = require('./fake_dom');

const SITE = 'https://app.test/home';
const DETECTED = '[Zorv] OAuth URL detected:';

// A frame of the wrapped site with both scripts loaded.
function signIn(options = {}) {
  return loadFrame(Object.assign({ config: { url: SITE }, href: 'https://app.test/inbox' }, options));
}

test('the three functions are replaceable window globals', () => {
  const frame = signIn();
  for (const name of ['matchesAuthUrl', 'isAuthLink', 'isAuthPopup']) {
    assert.equal(typeof frame.window[name], 'function', name);
    assert.equal(frame.run('typeof ' + name), 'function', name);
  }
  frame.run('let isAuthLink = 0;');
  assert.equal(frame.run('isAuthLink'), 0);
});

const CASES = [
  // url, expected; the page is https://app.test/inbox, the site https://app.test/home
  // Google's account host under the allowed endings.
  ['https://accounts.google.com/o/oauth2/v2/auth?x=1', true],
  ['https://accounts.google.com/', true],
  ['https://accounts.google.de/ServiceLogin', true],
  ['https://accounts.google.com.br/', true],
  ['https://accounts.google.co.jp/signin', true],
  ['https://ACCOUNTS.GOOGLE.COM/x', true],
  ['https://accounts.google.net/', false],
  ['https://accounts.google.org/', false],
  ['https://accounts.google.co.uk.evil.test/', false],
  ['https://accounts.google.com.evil.test/', false],
  ['https://xaccounts.google.com/', false],
  ['https://mail.google.com/', false],
  // Microsoft.
  ['https://login.microsoftonline.com/common/oauth2/v2.0/authorize', true],
  ['https://login.microsoftonline.com/', true],
  ['https://login.microsoftonline.com.evil.test/', false],
  // Apple: only with auth as first segment.
  ['https://appleid.apple.com/auth/authorize?client_id=x', true],
  ['https://appleid.apple.com/auth', true],
  ['https://appleid.apple.com/account/manage', false],
  ['https://appleid.apple.com/authx', false],
  ['https://appleid.apple.com/', false],
  // Facebook's OAuth dialog, first or after one segment.
  ['https://www.facebook.com/v19.0/dialog/oauth?x=1', true],
  ['https://facebook.com/dialog/oauth', true],
  ['https://facebook.com/dialog/oauth/', true],
  ['https://www.facebook.com/dialog/oauthx', false],
  ['https://www.facebook.com/a/b/dialog/oauth', false],
  ['https://m.facebook.com/dialog/oauth', false],
  ['https://www.facebook.com/somepage', false],
  // Enterprise identity vendors: tenant hosts only.
  ['https://acme.okta.com/app/x', true],
  ['https://acme-corp2.okta.com/', true],
  ['https://www.okta.com/login', false],
  ['https://okta.com/', false],
  ['https://a.b.okta.com/', false],
  ['https://tenant.auth0.com/authorize', true],
  ['https://www.auth0.com/', false],
  // Sign-in paths on the wrapped site (same root domain).
  ['https://app.test/oauth/authorize', true],
  ['https://app.test/oauth2', true],
  ['https://accounts.app.test/login', true],
  ['https://app.test/tenant/login', true],
  ['https://app.test/LOGIN', true],
  ['/signin?next=/', true],
  ['https://app.test/servicelogin', true],
  ['https://app.test/saml2/acs', true],
  ['https://app.test/saml/ssox', true],
  ['https://app.test/sso/oidc/start', true],
  ['https://app.test/adfs/ls/?wa=wsignin1.0', true],
  ['https://app.test/adfs/ls-x', true],
  ['https://app.test/adfs/lsx', false],
  ['https://app.test/login-tips', false],
  ['https://app.test/blog/login.html', false],
  ['https://app.test/settings/sso/providers', false],
  ['https://app.test/saml/docs', false],
  ['https://app.test/inbox', false],
  ['https://app.test/?next=/login', false],
  // Sign-in paths on another site: only with a sign-in key or a return address here.
  ['https://id.other.test/login', false],
  ['https://id.other.test/login?lang=en', false],
  ['https://id.other.test/login?client_id=abc', true],
  ['https://id.other.test/login?Client_ID=abc', true],
  ['https://id.other.test/saml2/sso?SAMLRequest=x', true],
  ['https://id.other.test/login?openid.mode=checkid_setup', true],
  ['https://id.other.test/login?next=https://app.test/cb', true],
  ['https://id.other.test/login?next=https%3A%2F%2Fmail.app.test%2Fcb', true],
  ['https://id.other.test/login?next=https%253A%252F%252Fapp.test%252Fcb', true],
  ['https://id.other.test/login?next=https://third.test/cb', false],
  ['https://id.other.test/login?next=ftp://app.test/cb', false],
  ['https://id.other.test/login?next=//app.test/cb', false],
  ['https://id.other.test/login?next=%E0%A4%A', false],
  ['https://id.other.test/login#client_id=abc', false],
  ['https://id.other.test/login?a=1&b=2&redirect_uri=x', true],
  // Query strings are never searched for provider hosts.
  ['https://other.test/?u=https://accounts.google.com/', false],
  ['https://other.test/page?redirect_uri=https://app.test/', false],
  // Only web addresses can be sign-ins.
  ['javascript://app.test/login?client_id=1%0Aalert(1)', false],
  ['data:text/html,<a href=/login>', false],
  ['file:///app.test/login', false],
  ['ftp://app.test/login', false],
  ['http://[', false],
  ['', false],
];

test('matchesAuthUrl: provider endpoints and sign-ins to this site', () => {
  const frame = signIn();
  for (const [url, expected] of CASES) {
    frame.console.lines.length = 0;
    assert.equal(frame.window.matchesAuthUrl(url), expected, url);
    // isAuthLink is the same test with the frame's address as base.
    assert.equal(frame.window.isAuthLink(url), expected, 'isAuthLink ' + url);
    const logged = frame.console.lines.filter((l) => l.args[0] === DETECTED);
    assert.equal(logged.length, expected ? 2 : 0, url);
    if (expected) {
      assert.equal(logged[0].level, 'log');
      assert.equal(logged[0].args[1], url);
    }
  }
});

test('the site is the base address and the configured address', () => {
  // Base given explicitly: its root domain counts, the frame address does not.
  const frame = signIn({ href: 'https://unrelated.test/' });
  assert.equal(frame.window.matchesAuthUrl('https://x.base.test/login', 'https://base.test/a'), true);
  assert.equal(frame.window.matchesAuthUrl('https://unrelated.test/login', 'https://base.test/a'), false);
  // The configured site counts whatever the base.
  assert.equal(frame.window.matchesAuthUrl('https://app.test/login', 'https://base.test/a'), true);
  // Relative addresses resolve against the given base.
  assert.equal(frame.window.matchesAuthUrl('/login', 'https://base.test/a'), true);
  assert.equal(frame.window.matchesAuthUrl('/login', 'not a url'), false);
  // isAuthLink takes the frame's address at the time of the call.
  assert.equal(frame.window.isAuthLink('https://unrelated.test/login'), true);
  frame.window.location.href = 'https://moved.test/';
  assert.equal(frame.window.isAuthLink('https://unrelated.test/login'), false);
  assert.equal(frame.window.isAuthLink('https://moved.test/login'), true);
});

test('without a page configuration only the base address makes the site', () => {
  for (const config of [undefined, null, {}, { url: '' }, { url: 'not a url' }]) {
    const frame = signIn({ config });
    const label = JSON.stringify(config);
    assert.equal(frame.window.isAuthLink('https://app.test/login'), true, label);
    assert.equal(frame.window.isAuthLink('https://id.other.test/login?next=https://app.test/'), true, label);
    assert.equal(frame.window.isAuthLink('https://id.other.test/login'), false, label);
  }
  // A frame without a host name contributes nothing.
  const blank = signIn({ config: {}, href: 'about:blank' });
  assert.equal(blank.window.isAuthLink('https://id.other.test/login'), false);
  assert.equal(blank.window.isAuthLink('https://accounts.google.com/'), true);
});

test('isAuthPopup: the sign-in window names, exactly, or the address', () => {
  const frame = signIn();
  const cases = [
    // url, name, expected
    ['about:blank', 'login', true],
    ['', 'AppleAuthentication', true],
    ['https://other.test/', 'oauth2', true],
    [undefined, 'oauth', true],
    ['https://other.test/', 'google-auth', true],
    ['https://other.test/', 'auth-popup', true],
    ['https://other.test/', 'signin', true],
    ['https://other.test/', 'Login', false],
    ['https://other.test/', 'appleauthentication', false],
    ['https://other.test/', ' login', false],
    ['https://other.test/', '_blank', false],
    ['https://accounts.google.com/', 'Login', true],
    ['https://accounts.google.com/', undefined, true],
    ['https://app.test/login', null, true],
    ['https://other.test/login', '', false],
  ];
  for (const [url, name, expected] of cases) {
    assert.equal(frame.window.isAuthPopup(url, name), expected, `${url} / ${name}`);
  }
});

test('a page replacing getRootDomain does not change the sign-in answers', () => {
  const frame = signIn();
  frame.run('window.getRootDomain = function () { return "app.test"; }');
  assert.equal(frame.window.isAuthLink('https://id.other.test/login'), false);
  assert.equal(frame.window.isAuthLink('https://mail.app.test/login'), true);
});
