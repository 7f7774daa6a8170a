'use strict';
// The link scripts of the shell's own services on their own: the shell
// service's body listener and the URL opener's window listener.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadLinkPage } = require('./fake_dom');

const EXT = 'https://news.example/story';

function clickWith(script, attributes, init = {}, options = {}) {
  const p = loadLinkPage(Object.assign({ scripts: [script] }, options)).ready();
  const { link, span } = p.link(attributes);
  if (options.pageCancels) link.addEventListener('click', (e) => e.preventDefault());
  const event = p.click(span, init);
  return { sent: p.sent.map((s) => [s.command, s.args]), prevented: event.defaultPrevented };
}

test('shell service: "_blank" links to web, mail and telephone addresses', () => {
  const open = (path) => [['plugin:shell|open', { path }]];
  const cases = [
    [{ href: EXT, target: '_blank' }, {}, open(EXT)],
    [{ href: 'http://news.example/', target: '_blank' }, {}, open('http://news.example/')],
    [{ href: 'mailto:a@b.example', target: '_blank' }, {}, open('mailto:a@b.example')],
    [{ href: 'tel:+1555', target: '_blank' }, {}, open('tel:+1555')],
    [{ href: '/local', target: '_blank' }, {}, open('https://app.test/local')],
    // Whether or not the page handled the click.
    [{ href: EXT, target: '_blank' }, { pageCancels: true }, open(EXT)],
    [{ href: EXT }, {}, []],
    [{ href: EXT, target: '_self' }, {}, []],
    [{ href: EXT, target: '_new' }, {}, []],
    [{ href: 'ftp://files.example/x', target: '_blank' }, {}, []],
    [{ href: 'javascript:void(0)', target: '_blank' }, {}, []],
    [{ href: 'file:///etc/passwd', target: '_blank' }, {}, []],
    [{ target: '_blank' }, {}, []],
  ];
  for (const [attributes, options, sent] of cases) {
    const out = clickWith('shell_links.js', attributes, {}, options);
    const label = JSON.stringify(attributes) + JSON.stringify(options);
    assert.deepEqual(out.sent, sent, label);
    assert.equal(out.prevented, sent.length > 0 || !!options.pageCancels, label);
  }
});

test('shell service: listens on the body once the document is ready', () => {
  const p = loadLinkPage({ scripts: ['shell_links.js'] });
  assert.equal(p.document.body._listeners.length, 0);
  p.ready();
  assert.deepEqual(p.document.body._listeners.map((e) => [e.type, e.capture]), [['click', false]]);
  // A document that is ready already gets the listener at once.
  const late = loadLinkPage({ scripts: ['window.document.readyState = "complete"', 'shell_links.js'] });
  assert.equal(late.document.body._listeners.length, 1);
});

test('URL opener: which clicks it cancels and hands to its command', () => {
  const cases = [
    // attributes, event fields, page options, whether the opener takes it
    [{ href: EXT, target: '_blank' }, {}, {}, true],
    [{ href: EXT }, {}, {}, false],
    [{ href: EXT }, { ctrlKey: true }, {}, true],
    [{ href: EXT }, { shiftKey: true }, {}, true],
    [{ href: EXT }, {}, { baseTarget: '_blank' }, true],
    [{ href: 'mailto:a@b.example', target: '_blank' }, {}, {}, true],
    [{ href: EXT, target: '_blank' }, { metaKey: true }, {}, false],
    [{ href: EXT, target: '_blank' }, { altKey: true }, {}, false],
    [{ href: EXT, target: '_blank' }, { button: 1 }, {}, false],
    [{ href: EXT, target: '_blank' }, {}, { pageCancels: true }, false],
    [{ href: 'ftp://files.example/x', target: '_blank' }, {}, {}, false],
    [{ href: 'javascript:void(0)' }, { ctrlKey: true }, {}, false],
  ];
  for (const [attributes, init, options, taken] of cases) {
    const out = clickWith('opener_links.js', attributes, init, options);
    const label = JSON.stringify([attributes, init, options]);
    const expected = taken ? [['plugin:opener|open_url', { url: new URL(attributes.href, 'https://app.test/inbox').href }]] : [];
    assert.deepEqual(out.sent, expected, label);
    assert.equal(out.prevented, taken || !!options.pageCancels, label);
  }
});

test('a refused or missing bridge leaves only the cancelled click', async () => {
  for (const script of ['shell_links.js', 'opener_links.js']) {
    const refused = loadLinkPage({ scripts: [script], answer: () => Promise.reject('refused') }).ready();
    const { span } = refused.link({ href: EXT, target: '_blank' });
    assert.equal(refused.click(span).defaultPrevented, true, script);
    await refused.settle();

    const bare = loadLinkPage({ scripts: ['delete window.__ZORV_IPC__', script] }).ready();
    const link = bare.link({ href: EXT, target: '_blank' });
    assert.equal(bare.click(link.span).defaultPrevented, true, script);
  }
});
