'use strict';
// Link and window routing of the main page script, together with the shell
// service's and the URL opener's own link scripts that every page also has:
// each click and each window.open either stays in the app, opens an in-app
// window, or reaches the desktop's default handler exactly once.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadLinkPage, fakeFrameWindow } = require('./fake_dom');

const EXT = 'https://news.example/story';

function page(options) {
  return loadLinkPage(options).ready();
}

// What one click did: the addresses handed to the desktop, the engine
// windows asked for, the page's own navigations, whether the engine's
// default action was cancelled, whether the link's own handler saw the
// click, and the link's target once the click's timers ran.
async function clickOutcome(p, attributes, init = {}, pageHandler) {
  const { link, span } = p.link(attributes);
  let handlerSaw = false;
  link.addEventListener('click', (event) => {
    handlerSaw = true;
    if (pageHandler) pageHandler(event, link);
  });
  const event = p.click(span, init);
  await p.settle();
  return {
    shell: p.shellOpens(),
    engine: p.engineOpens.map((o) => o[0]),
    nav: p.navigations.slice(),
    prevented: event.defaultPrevented,
    handlerSaw,
    target: link.getAttribute('target'),
  };
}

// The routing matrix. `expect` lists only the fields a case is about; every
// case also checks that nothing else opened.
const CLICK_CASES = [
  { name: 'external link', attrs: { href: EXT },
    expect: { shell: [EXT], prevented: true, handlerSaw: false } },
  { name: 'external _blank link opens once (the shell body listener never sees it)',
    attrs: { href: EXT, target: '_blank' },
    expect: { shell: [EXT], prevented: true, handlerSaw: false, target: '_blank' } },
  { name: 'external _new link: the page still sees the click',
    attrs: { href: EXT, target: '_new' }, expect: { shell: [EXT], prevented: true, handlerSaw: true } },
  { name: 'internal _blank without new_window follows in this view and stays _self',
    attrs: { href: '/inbox/2', target: '_blank' }, expect: { prevented: false, handlerSaw: true, target: '_self' } },
  { name: 'internal _blank with new_window opens an in-app window', config: { new_window: true },
    attrs: { href: '/inbox/2', target: '_blank' },
    expect: { engine: ['https://app.test/inbox/2'], prevented: true, target: '_blank' } },
  { name: 'internal _blank with new_window that the page routes itself', config: { new_window: true },
    attrs: { href: '/inbox/2', target: '_blank' }, handler: (e) => e.preventDefault(),
    expect: { prevented: true, handlerSaw: true, target: '_blank' } },
  { name: 'sub-domain of the site counts as internal',
    attrs: { href: 'https://mail.app.test/x', target: '_blank' }, expect: { prevented: false, target: '_self' } },
  { name: 'internal same-tab link is left to the engine', attrs: { href: '/settings' },
    expect: { prevented: false, handlerSaw: true } },
  { name: 'mailto link goes out once', attrs: { href: 'mailto:a@b.example' },
    expect: { shell: ['mailto:a@b.example'], prevented: true, handlerSaw: true } },
  { name: 'mailto _blank link goes out once', attrs: { href: 'mailto:a@b.example', target: '_blank' },
    expect: { shell: ['mailto:a@b.example'], prevented: true } },
  { name: 'tel link goes out once', attrs: { href: 'tel:+15550100' },
    expect: { shell: ['tel:+15550100'], prevented: true } },
  { name: 'mailto link that the page cancels', attrs: { href: 'mailto:a@b.example' },
    handler: (e) => e.preventDefault(), expect: { prevented: true, handlerSaw: true } },
  { name: 'Ctrl+click on the site opens it in the browser', attrs: { href: '/inbox/3' }, init: { ctrlKey: true },
    expect: { shell: ['https://app.test/inbox/3'], prevented: true, handlerSaw: false } },
  { name: 'Ctrl+click on a link with a download value downloads',
    attrs: { href: '/files/report.pdf', download: 'r.pdf' }, init: { ctrlKey: true },
    expect: { prevented: true, handlerSaw: false }, downloads: ['https://app.test/files/report.pdf'] },
  { name: 'Ctrl+click on a file link without a download value opens it in the browser',
    attrs: { href: '/files/report.pdf' }, init: { ctrlKey: true },
    expect: { shell: ['https://app.test/files/report.pdf'], prevented: true } },
  { name: 'Ctrl+click on a fragment link is left to the page (the opener cancels it and is refused)',
    attrs: { href: '#top' }, init: { ctrlKey: true }, expect: { prevented: true, handlerSaw: true }, opener: 1 },
  { name: 'same-site sign-in link navigates this view',
    attrs: { href: '/oauth/authorize?client_id=1', target: '_blank' },
    expect: { nav: ['https://app.test/oauth/authorize?client_id=1'], prevented: true, handlerSaw: false } },
  { name: 'sign-in link with new_window still navigates this view on Linux', config: { new_window: true },
    attrs: { href: 'https://accounts.google.com/o/oauth2/auth?x=1' },
    expect: { nav: ['https://accounts.google.com/o/oauth2/auth?x=1'], prevented: true } },
  { name: 'another site\'s login page without a return address is an external link',
    attrs: { href: 'https://forum.example/login' }, expect: { shell: ['https://forum.example/login'], prevented: true } },
  { name: 'external image in the same tab is left to the engine', attrs: { href: 'https://cdn.example/a.png' },
    expect: { prevented: false } },
  { name: 'force_internal_navigation keeps external links in the view', config: { force_internal_navigation: true },
    attrs: { href: EXT }, expect: { prevented: false } },
  { name: 'force_internal_navigation navigates _blank links here', config: { force_internal_navigation: true },
    attrs: { href: EXT, target: '_blank' }, expect: { nav: [EXT], prevented: true } },
  { name: 'javascript: link belongs to the page', attrs: { href: 'javascript:void(0)' },
    expect: { prevented: false, handlerSaw: true } },
  { name: 'external link into a named frame is left alone', attrs: { href: EXT, target: 'content' },
    expect: { prevented: false, handlerSaw: true } },
  { name: 'external _top link is left alone', attrs: { href: EXT, target: '_top' }, expect: { prevented: false } },
  { name: 'blob: download is left to the engine', attrs: { href: 'blob:https://app.test/1', download: 'a.txt' },
    expect: { prevented: false } },
  // A bare download attribute does not make a download, but blob: and data:
  // addresses are never sent out: the engine keeps them.
  { name: 'blob: link with a bare download attribute is left to the engine',
    attrs: { href: 'blob:https://app.test/2', download: '' }, expect: { prevented: false, handlerSaw: true } },
  { name: 'data: link in a new tab is left to the engine',
    attrs: { href: 'data:application/octet-stream;base64,QQ==', target: '_blank', download: 'a.bin' },
    expect: { prevented: false, target: '_blank' } },
  { name: 'blob: link without download in the same tab is left to the engine',
    attrs: { href: 'blob:https://app.test/3' }, expect: { prevented: false } },
  { name: 'download link goes to the download command', attrs: { href: '/files/report.pdf' },
    expect: { prevented: true, handlerSaw: false }, downloads: ['https://app.test/files/report.pdf'] },
  { name: 'internal _blank download opens in the app (new-tab rules come first)',
    attrs: { href: '/files/report.pdf', target: '_blank' }, expect: { prevented: false, target: '_self' } },
  { name: 'external _blank download opens in the browser',
    attrs: { href: 'https://files.example/report.pdf', target: '_blank' },
    expect: { shell: ['https://files.example/report.pdf'], prevented: true } },
  { name: 'shift+click on an internal link: the opener cancels it and is refused',
    attrs: { href: '/settings' }, init: { shiftKey: true }, expect: { prevented: true }, opener: 1 },
];

test('click routing matrix: each link opens what it should, once', async () => {
  for (const c of CLICK_CASES) {
    const p = page({ config: c.config });
    const out = await clickOutcome(p, c.attrs, c.init, c.handler);
    const defaults = { shell: [], engine: [], nav: [] };
    const expected = Object.assign({}, defaults, c.expect);
    for (const key of Object.keys(expected)) {
      assert.deepEqual(out[key], expected[key], c.name + ': ' + key + ' ' + JSON.stringify(out));
    }
    const downloads = p.sent.filter((s) => s.command === 'download_file').map((s) => s.args.params.url);
    assert.deepEqual(downloads, c.downloads || [], c.name + ': downloads');
    assert.equal(p.openerCalls().length, c.opener || 0, c.name + ': opener calls');
  }
});

test('a _blank link without an address: the page fills it in during the click', async () => {
  const cases = [
    // what the page's handler does, then what opens
    { name: 'external, not handled', handler: (e, a) => { a.href = EXT; }, shell: [EXT], prevented: true },
    { name: 'external, handled', handler: (e, a) => { a.href = EXT; e.preventDefault(); }, shell: [], prevented: true },
    { name: 'internal, not handled, no new_window', handler: (e, a) => { a.href = '/next'; }, shell: [], prevented: false },
    { name: 'internal, not handled, new_window', config: { new_window: true }, handler: (e, a) => { a.href = '/next'; },
      engine: ['https://app.test/next'], prevented: true },
    { name: 'sign-in, not handled', handler: (e, a) => { a.href = '/login?client_id=1'; },
      nav: ['https://app.test/login?client_id=1'], prevented: true },
    { name: 'left without address', handler: () => {}, shell: [], prevented: false },
  ];
  for (const c of cases) {
    const p = page({ config: c.config });
    const out = await clickOutcome(p, { target: '_blank' }, {}, (e, a) => {
      // While the click runs the link points at this view.
      assert.equal(a.getAttribute('target'), '_self', c.name);
      c.handler(e, a);
    });
    assert.deepEqual(out.shell, c.shell || [], c.name);
    assert.deepEqual(out.engine, c.engine || [], c.name);
    assert.deepEqual(out.nav, c.nav || [], c.name);
    assert.equal(out.prevented, c.prevented, c.name);
    assert.equal(out.handlerSaw, true, c.name);
    assert.equal(out.target, '_blank', c.name + ': target restored');
    assert.equal(p.openerCalls().length, 0, c.name);
  }
});

test('a link whose address does not parse keeps its default action', async () => {
  const p = page();
  const { span } = p.link({ href: 'http://[broken' });
  assert.throws(() => p.click(span), /Invalid URL/);
  assert.deepEqual(p.shellOpens(), []);
});

test('a refused shell open leaves the click cancelled and reports it', async () => {
  const p = page({ answer: (command) => Promise.reject('Command ' + command + ' not allowed by ACL') });
  const out = await clickOutcome(p, { href: EXT });
  assert.equal(out.prevented, true);
  assert.deepEqual(p.shellOpens(), [EXT]);  // asked once, refused
  const errors = p.consoleLines.filter((l) => l.level === 'error');
  assert.deepEqual(errors.map((l) => l.args.slice(0, 2)), [['Failed to open URL with shell:', EXT]]);
});

test('Ctrl on Linux and Meta on macOS open links in the browser', async () => {
  const linuxMeta = await clickOutcome(page(), { href: '/a' }, { metaKey: true });
  assert.deepEqual(linuxMeta.shell, []);
  const mac = await clickOutcome(page({ navigator: 'mac' }), { href: '/a' }, { metaKey: true });
  assert.deepEqual(mac.shell, ['https://app.test/a']);
});

test('window.open', async () => {
  const cases = [
    // args, config, what opened, what it returns: 'engine' | 'page' | null
    { args: [], engine: [['about:blank', undefined, undefined]], returns: 'engine' },
    { args: ['   '], engine: [['about:blank', undefined, undefined]], returns: 'engine' },
    { args: ['about:blank?step=1', 'w'], engine: [['about:blank?step=1', 'w', undefined]], returns: 'engine' },
    { args: ['ABOUT:BLANK#x'], engine: [['ABOUT:BLANK#x', undefined, undefined]], returns: 'engine' },
    { args: ['#section'], nav: ['https://app.test/inbox?tab=1#section'], returns: 'page' },
    { args: [EXT], shell: [EXT], returns: null },
    { args: [EXT, '_blank', 'width=500,height=400'], shell: [EXT], returns: null },
    { args: ['mailto:a@b.example'], shell: ['mailto:a@b.example'], returns: null },
    { args: ['/next?x=1'], nav: ['https://app.test/next?x=1'], returns: 'page' },
    { args: ['?page=2'], nav: ['https://app.test/inbox?page=2'], returns: 'page' },
    { args: ['/next'], config: { new_window: true }, engine: [['https://app.test/next', undefined, undefined]],
      returns: 'engine' },
    { args: [EXT, 'x'], config: { force_internal_navigation: true }, engine: [[EXT, 'x', undefined]],
      returns: 'engine' },
    { args: ['javascript:void(0)'], engine: [['javascript:void(0)', undefined, undefined]], returns: 'engine' },
    { args: ['https://accounts.google.com/o/oauth2/auth', '_blank', 'width=500,height=600'],
      nav: ['https://accounts.google.com/o/oauth2/auth'], returns: 'page' },
    { args: ['/account', 'login'], nav: ['https://app.test/account'], returns: 'page' },
    // Apple's sign-in needs a real popup: the engine is asked first.
    { args: ['https://appleid.apple.com/auth/authorize?x=1', 'AppleAuthentication', 'width=1,height=1'],
      engine: [['https://appleid.apple.com/auth/authorize?x=1', 'AppleAuthentication', 'width=1,height=1']],
      returns: 'engine' },
    { args: ['https://appleid.apple.com/auth/authorize?x=1', 'AppleAuthentication'], engineGives: null,
      engine: [['https://appleid.apple.com/auth/authorize?x=1', 'AppleAuthentication', undefined]],
      nav: ['https://appleid.apple.com/auth/authorize?x=1'], returns: 'page' },
    { args: ['data:text/html,hi'], returns: null, warned: true },
  ];
  for (const c of cases) {
    const label = JSON.stringify(c.args) + ' ' + JSON.stringify(c.config || {});
    const p = page({ href: 'https://app.test/inbox?tab=1', config: c.config,
      engineOpen: 'engineGives' in c ? () => c.engineGives : undefined });
    const result = p.window.open(...c.args);
    await p.settle();
    assert.deepEqual(p.engineOpens, c.engine || [], label + ' engine');
    assert.deepEqual(p.navigations, c.nav || [], label + ' nav');
    assert.deepEqual(p.shellOpens(), c.shell || [], label + ' shell');
    if (c.returns === 'engine') assert.equal(result && result.engineWindow, true, label);
    else if (c.returns === 'page') assert.equal(result, p.window, label);
    else assert.equal(result, null, label);
    const warned = p.consoleLines.some((l) => l.level === 'warn' && l.args[0] === 'Cannot open special URL with shell:');
    assert.equal(warned, !!c.warned, label + ' warning');
  }
});

test('window.open on macOS opens sized sign-in popups straight away', async () => {
  const p = page({ navigator: 'mac' });
  const result = p.window.open('https://accounts.google.com/o/oauth2/auth', 'g', 'width=500,height=600');
  assert.deepEqual(p.engineOpens, [['https://accounts.google.com/o/oauth2/auth', 'g', 'width=500,height=600']]);
  assert.equal(result.engineWindow, true);
  // A sized popup of the site's own without new_window, too.
  const own = page({ navigator: 'mac' });
  own.window.open('/popup', 'p', 'popup');
  assert.deepEqual(own.engineOpens, [['https://app.test/popup', 'p', 'popup']]);
});

test('before DOMContentLoaded window.open and clicks are the engine\'s', async () => {
  const p = loadLinkPage();
  const result = p.window.open(EXT);
  assert.equal(result.engineWindow, true);
  assert.deepEqual(p.engineOpens.map((o) => o[0]), [EXT]);
  const { span } = p.link({ href: EXT });
  const event = p.click(span);
  await p.settle();
  assert.equal(event.defaultPrevented, false);
  assert.deepEqual(p.shellOpens(), []);
});

test('the policy functions are taken before the page runs', async () => {
  const p = loadLinkPage();
  // A page that declares functions of the same names.
  p.run('window.isAuthLink = function () { throw new Error("page function"); };' +
    'window.handleProtocolLinkClick = function () { throw new Error("page function"); };');
  p.ready();
  const out = await clickOutcome(p, { href: 'mailto:a@b.example' });
  assert.deepEqual(out.shell, ['mailto:a@b.example']);
  const signIn = await clickOutcome(p, { href: '/oauth/authorize?client_id=1' });
  assert.deepEqual(signIn.nav, ['https://app.test/oauth/authorize?client_id=1']);
});

test('a page that replaces the script\'s own globals, or adds to Object.prototype, changes no routing', async () => {
  const p = loadLinkPage();
  // The functions the parts share are the namespace's, not the page's.
  p.run('["shouldBypassZorvLinkHandling", "navigateInCurrentWindow", "openAuthNavigation", "isDownloadableFile",' +
    ' "isPreviewableMedia", "getFilenameFromUrl", "routeFrameLink", "isMacDesktop"].forEach(function (name) {' +
    '  window[name] = function () { throw new Error("page function"); }; });' +
    '["downloadFile", "handleExternalLink", "isInternalUrl", "originalWindowOpen", "commands", "DOWNLOAD_FILE",' +
    ' "readySteps", "ready"].forEach(function (name) { Object.prototype[name] = "page value"; });');
  assert.equal(p.run('typeof window.__ZORV_EVENT__ + typeof window.__ZORV_PAGE_COMMANDS__'), 'undefinedundefined');
  p.ready();
  const external = await clickOutcome(p, { href: EXT });
  assert.deepEqual(external.shell, [EXT]);
  const signIn = await clickOutcome(p, { href: '/oauth/authorize?client_id=1' });
  assert.deepEqual(signIn.nav, ['https://app.test/oauth/authorize?client_id=1']);
  await clickOutcome(p, { href: 'https://app.test/files/report.pdf' });
  const downloads = p.sent.filter((s) => s.command === 'download_file').map((s) => s.args.params);
  assert.deepEqual(downloads.map((d) => [d.url, d.filename]), [['https://app.test/files/report.pdf', 'report.pdf']]);
});

test('the window close stays the engine\'s on Linux and waits on macOS', async () => {
  const scripts = ['window.__closed = 0', 'window.close = function () { window.__closed++; }',
    'link_policy.js', 'auth_detect.js', 'event.js'];
  const linux = loadLinkPage({ scripts });
  linux.window.close();
  assert.equal(linux.run('window.__closed'), 1);

  const mac = loadLinkPage({ navigator: 'mac', scripts });
  mac.window.close();
  mac.window.close();
  assert.equal(mac.run('window.__closed'), 0);
  mac.clock.tick(149);
  assert.equal(mac.run('window.__closed'), 0);
  mac.clock.tick(1);
  assert.equal(mac.run('window.__closed'), 1);
  mac.window.close();
  mac.clock.tick(1000);
  assert.equal(mac.run('window.__closed'), 1, 'a close once started is not repeated');
});

// The frame-link receiver: a page with one frame (another origin), which has
// one nested frame.
function framedPage(options = {}) {
  const nested = fakeFrameWindow();
  const frame = fakeFrameWindow([nested]);
  const p = loadLinkPage(options);
  p.context.frames.push(frame);
  return { p, frame, nested };
}

const MSG = (url) => ({ type: 'zorv:frame-external-link', url });

test('frame links open once per activation of the frame that sent them', async () => {
  const { p, frame, nested } = framedPage();
  p.ready();
  p.activate(frame);
  p.message(MSG(EXT), frame);
  p.message(MSG(EXT + '/again'), frame);
  p.message(MSG(EXT + '/nested'), nested);
  await p.settle();
  assert.deepEqual(p.shellOpens(), [EXT], 'one per activation, and only the frame that had it');

  // Input in the top document is none of a frame's.
  p.input('mousedown');
  p.activation.isActive = true;
  p.message(MSG('mailto:a@b.example'), frame);
  await p.settle();
  assert.deepEqual(p.shellOpens(), [EXT]);

  // A second click in the same frame opens its link, at once; a click in the
  // nested frame opens the nested frame's.
  p.activate(frame);
  p.message(MSG('tel:+15550100'), frame);
  p.activate(nested);
  p.message(MSG(EXT + '/nested'), nested);
  await p.settle();
  assert.deepEqual(p.shellOpens(), [EXT, 'tel:+15550100', EXT + '/nested']);
});

test('frame messages that open nothing', async () => {
  const outsider = fakeFrameWindow();
  const cases = [
    ['no activation', MSG(EXT), 'frame', { active: false }],
    ['file address', MSG('file:///etc/passwd'), 'frame'],
    ['javascript address', MSG('javascript:alert(1)'), 'frame'],
    ['data address', MSG('data:text/html,x'), 'frame'],
    ['relative address', MSG('/landing'), 'frame'],
    ['blob address', MSG('blob:https://app.test/1'), 'frame'],
    ['ftp address', MSG('ftp://files.example/x'), 'frame'],
    ['url not text', { type: 'zorv:frame-external-link', url: { href: EXT } }, 'frame'],
    ['type differs', { type: 'zorv:frame-external-link ', url: EXT }, 'frame'],
    ['the page itself', MSG(EXT), 'self'],
    ['a window outside the page', MSG(EXT), 'outsider'],
    ['no source', MSG(EXT), 'none'],
    ['untrusted event', MSG(EXT), 'frame', { isTrusted: false }],
    ['the app\'s own site', MSG('https://app.test/other'), 'frame'],
    ['a sign-in', MSG('https://accounts.google.com/o/oauth2/auth'), 'frame'],
    ['forced internal navigation', MSG(EXT), 'frame', { config: { force_internal_navigation: true } }],
  ];
  for (const [name, data, from, opts = {}] of cases) {
    const { p, frame } = framedPage({ config: opts.config });
    p.ready();
    const source = { frame, self: p.window, outsider, none: null }[from];
    if (opts.active !== false) {
      for (const w of [frame, p.window, outsider]) p.activate(w);
    }
    p.message(data, source, { isTrusted: opts.isTrusted });
    await p.settle();
    assert.deepEqual(p.shellOpens(), [], name);
    assert.deepEqual(p.engineOpens, [], name);
    assert.deepEqual(p.navigations, [], name);
  }
});

test('frame links before DOMContentLoaded wait for the router', async () => {
  // Opened at DOMContentLoaded.
  const early = framedPage();
  early.p.activate(early.frame);
  early.p.message(MSG(EXT), early.frame);
  assert.deepEqual(early.p.shellOpens(), []);
  early.p.ready();
  await early.p.settle();
  assert.deepEqual(early.p.shellOpens(), [EXT]);

  // The page was hidden in between.
  const hidden = framedPage();
  hidden.p.activate(hidden.frame);
  hidden.p.message(MSG(EXT), hidden.frame);
  hidden.p.pagehide();
  hidden.p.ready();
  await hidden.p.settle();
  assert.deepEqual(hidden.p.shellOpens(), []);

  // The frame was removed in between.
  const removed = framedPage();
  removed.p.activate(removed.frame);
  removed.p.message(MSG(EXT), removed.frame);
  removed.p.context.frames.length = 0;
  removed.p.ready();
  await removed.p.settle();
  assert.deepEqual(removed.p.shellOpens(), []);

  // Sent without an activation: dropped, not kept for a later click.
  const idle = framedPage();
  idle.p.message(MSG(EXT), idle.frame);
  idle.p.activate(idle.frame);
  idle.p.ready();
  await idle.p.settle();
  assert.deepEqual(idle.p.shellOpens(), []);
});

test('a page cannot fake the user activation for frame links', async () => {
  const { p, frame } = framedPage();
  p.run('Object.defineProperty(navigator, "userActivation", { value: { isActive: true } });');
  p.run('window.__ZORV_IPC__ = { send() {}, takeFrameActivation() { return true; } };');
  p.ready();
  p.message(MSG(EXT), frame);
  await p.settle();
  assert.deepEqual(p.shellOpens(), []);
});

test('isDescendantFrame walks the whole frame tree', () => {
  const deep = fakeFrameWindow();
  const middle = fakeFrameWindow([fakeFrameWindow(), deep]);
  const { p } = framedPage();
  p.context.frames.push(middle);
  assert.equal(p.window.isDescendantFrame(deep), true);
  assert.equal(p.window.isDescendantFrame(middle), true);
  assert.equal(p.window.isDescendantFrame(fakeFrameWindow()), false);
  assert.equal(p.window.isDescendantFrame(p.window), false);
  assert.equal(p.window.isDescendantFrame(deep, middle), true);
  // A frame whose frames cannot be read is skipped.
  const locked = { get frames() { throw new Error('SecurityError'); } };
  p.context.frames.push(locked);
  assert.equal(p.window.isDescendantFrame(fakeFrameWindow()), false);
});

test('sign-in helpers', () => {
  const p = page();
  const w = p.window;
  const bypass = [['javascript:void(0)', true], ['  JavaScript:x', true], ['#top', true], [' #', true],
    ['', false], ['/a#b', false], [null, false], [42, false]];
  for (const [raw, expected] of bypass) assert.equal(w.shouldBypassZorvLinkHandling(raw), expected, String(raw));
  assert.equal(w.normalizeAnchorHref('  /a  '), '/a');
  assert.equal(w.normalizeAnchorHref(undefined), '');
  assert.equal(w.canNavigateAuthUrl(' About:Blank '), false);
  assert.equal(w.canNavigateAuthUrl(''), false);
  assert.equal(w.canNavigateAuthUrl('/login'), true);
  assert.equal(w.shouldNavigateAuthInCurrentWindow(), true);
  assert.equal(w.isAppleAuthPopup('/x', 'AppleAuthentication'), true);
  assert.equal(w.isAppleAuthPopup('https://APPLEID.apple.com/account', ''), true);
  assert.equal(w.isAppleAuthPopup('https://appleid.apple.com.evil.example/', ''), false);
  assert.equal(w.isAppleAuthPopup('http://[bad', ''), false);
});

// The page may replace Function.prototype.call; the engine's open is called
// without it. (The fake's engine open belongs to this realm.)
test('a replaced Function.prototype.call neither breaks window.open nor sees its calls', async () => {
  const p = page({ href: 'https://app.test/inbox', config: { new_window: true } });
  const call = Function.prototype.call;
  let seen = 0;
  let result;
  try {
    // eslint-disable-next-line no-extend-native
    Function.prototype.call = function () { seen += 1; throw new Error('the page\'s call'); };
    result = p.window.open('/next');
  } finally {
    // eslint-disable-next-line no-extend-native
    Function.prototype.call = call;
  }
  await p.settle();
  assert.equal(seen, 0);
  assert.deepEqual(p.engineOpens, [['https://app.test/next', undefined, undefined]]);
  assert.equal(result && result.engineWindow, true);
});

test('at most 16 frame links wait for the router', async () => {
  const { p, frame } = framedPage();
  for (let i = 0; i < 20; i += 1) {
    p.activate(frame);
    p.message(MSG(EXT + '/' + i), frame);
  }
  p.ready();
  await p.settle();
  assert.deepEqual(p.shellOpens(), Array.from({ length: 16 }, (_, i) => EXT + '/' + i));
});

// ---- Links in shadow roots ---------------------------------------------------

// A host in the body with a shadow root of the given mode (made through the
// page's attachShadow, as the page's own scripts make it), `depth` roots deep;
// the innermost root.
function shadowRoot(p, mode, depth = 1) {
  let parent = p.document.body;
  for (let i = 0; i < depth; i++) {
    const host = parent.appendChild(p.document.createElement('div'));
    parent = host.attachShadow({ mode: Array.isArray(mode) ? mode[i] : mode });
  }
  return parent;
}

// What a click on a link of `attributes` does when the link sits where
// `place` puts it: 'light', or in a shadow root of a mode ('open', 'closed',
// or a list of modes from the outside in for roots in roots).
async function placedClickOutcome(place, c) {
  const p = page({ config: c.config });
  const parent = place === 'light' ? undefined : shadowRoot(p, place, Array.isArray(place) ? place.length : 1);
  const { link, span } = p.link(c.attrs, parent);
  let handlerSaw = false;
  link.addEventListener('click', (event) => {
    handlerSaw = true;
    if (c.handler) c.handler(event, link);
  });
  const event = p.click(span, c.init);
  await p.settle();
  return {
    shell: p.shellOpens(),
    opener: p.openerCalls(),
    engine: p.engineOpens.map((o) => o[0]),
    nav: p.navigations.slice(),
    downloads: p.sent.filter((s) => s.command === 'download_file').map((s) => s.args.params.url),
    prevented: event.defaultPrevented,
    handlerSaw,
    target: link.getAttribute('target'),
  };
}

// The click routing matrix, each case with its link in shadow roots: routed
// exactly as the same link in the page's own tree. (The cases where the URL
// opener's own script cancels the click are that script's: it reads the
// click's target, which is the host for a link in a shadow root.)
test('links in open and closed shadow roots are routed as the same link outside them', async () => {
  const places = ['open', 'closed', ['closed', 'closed'], ['open', 'closed'], ['closed', 'open']];
  const cases = CLICK_CASES.filter((c) => !c.opener).concat([
    { name: 'addressless _blank link that the page fills in', attrs: { target: '_blank' },
      handler: (e, a) => { a.href = EXT; } },
    { name: 'internal _blank link with new_window that the page leaves', config: { new_window: true },
      attrs: { href: '/inbox/2', target: '_blank' } },
    { name: 'tel _blank link', attrs: { href: 'tel:+15550100', target: '_blank' } },
  ]);
  for (const c of cases) {
    const light = await placedClickOutcome('light', c);
    for (const place of places) {
      const shadow = await placedClickOutcome(place, c);
      assert.deepEqual(shadow, light, c.name + ' in ' + JSON.stringify(place));
    }
  }
});

test('a click in a closed shadow root on no link is routed once, as nothing', async () => {
  const p = page();
  const root = shadowRoot(p, 'closed');
  const button = root.appendChild(p.document.createElement('button'));
  const event = p.click(button);
  await p.settle();
  assert.equal(event.defaultPrevented, false);
  assert.deepEqual([p.shellOpens(), p.engineOpens, p.navigations], [[], [], []]);
});

test('attachShadow still makes the page\'s roots, closed ones hidden from the host', () => {
  const p = page();
  const host = p.element('div');
  const root = host.attachShadow({ mode: 'closed' });
  assert.equal(root.host, host);
  assert.equal(root.mode, 'closed');
  assert.equal(host.shadowRoot, null);
  assert.throws(() => host.attachShadow({ mode: 'open' }), /NotSupportedError/);
  assert.equal(p.window.Element.prototype.attachShadow.name, 'attachShadow');
});

// ---- Links the routing cannot see ------------------------------------------

// A link in a closed shadow root of the page's markup: no script sees into
// it, and the document's listener sees the click on its host alone. The
// engine asks for a window for it; without new_window the application hands
// the address and the named browsing context back to the page.
async function unseenLinkOutcome(options, url, target, before) {
  const p = page(options);
  const host = p.element('div');
  if (before) before(p, host);
  else p.click(host);
  p.window.routeUnseenNewTabLink(url, target);
  await p.settle();
  return { shell: p.shellOpens(), nav: p.navigations.slice(), engine: p.engineOpens.map((o) => o[0]),
    downloads: p.sent.filter((s) => s.command === 'download_file').map((s) => s.args.params.url),
    opener: p.openerCalls() };
}

test('a new-tab link no listener saw goes where the same link would', async () => {
  const cases = [
    // name, url, target, options, expected
    ['internal link: followed in this view', 'https://app.test/inbox/2', '_blank', {},
      { nav: ['https://app.test/inbox/2'] }],
    ['external link: the browser', EXT, '_blank', {}, { shell: [EXT] }],
    ['external _new link: the browser', EXT, '_new', {}, { shell: [EXT] }],
    ['sign-in: in this view', 'https://app.test/oauth/authorize?client_id=1', '_blank', {},
      { nav: ['https://app.test/oauth/authorize?client_id=1'] }],
    ['another site\'s sign-in: in this view', 'https://accounts.google.com/o/oauth2/auth?x=1', '_blank', {},
      { nav: ['https://accounts.google.com/o/oauth2/auth?x=1'] }],
    ['mailto link: the mail program', 'mailto:a@b.example', '_blank', {}, { shell: ['mailto:a@b.example'] }],
    ['external link with force_internal_navigation: this view', EXT, '_blank',
      { config: { force_internal_navigation: true } }, { nav: [EXT] }],
    ['internal file link: followed in this view (new-tab rules first)', 'https://app.test/files/r.pdf', '_blank',
      {}, { nav: ['https://app.test/files/r.pdf'] }],
    ['data: link: left to the engine, which gets no window', 'data:text/plain,x', '_blank', {}, {}],
    ['a named browsing context: the engine\'s, no window', 'https://app.test/inbox/2', 'reader', {}, {}],
    ['a named browsing context, external: no window', EXT, 'reader', {}, {}],
    ['a named browsing context to a file: downloaded, as the link would be',
      'https://app.test/files/r.pdf', 'reader', {}, { downloads: ['https://app.test/files/r.pdf'] }],
  ];
  for (const [name, url, target, options, expected] of cases) {
    const out = await unseenLinkOutcome(options, url, target);
    assert.deepEqual(out, Object.assign({ shell: [], nav: [], engine: [], downloads: [], opener: [] }, expected), name);
  }
});

test('a hand-back opens something only for the user\'s own click here that saw no link', async () => {
  const none = { shell: [], nav: [], engine: [], downloads: [], opener: [] };
  const cases = [
    ['no click at all', (p) => {}],
    ['a click of the page\'s script', (p, host) => p.click(host, { isTrusted: false })],
    ['a click on a link the routing saw', (p) => { p.click(p.link({ href: '/inbox/3', target: 'x' }).span); }],
    ['a click on a link in a closed root made by attachShadow', (p) => {
      p.click(p.link({ href: '/inbox/3', target: 'x' }, shadowRoot(p, 'closed')).span);
    }],
    ['a click the page cancelled', (p, host) => {
      host.addEventListener('click', (e) => e.preventDefault());
      p.click(host);
    }],
    ['a click followed by one on a link', (p, host) => {
      p.click(host);
      p.click(p.link({ href: '/inbox/3', target: 'x' }).span);
    }],
    ['the user\'s focus is in a frame', (p, host) => {
      p.click(host);
      p.document.activeElement = p.element('iframe');
    }],
    ['with new_window (the application opens the window)', (p, host) => {
      p.context.zorvConfig.new_window = true;
      p.click(host);
    }],
  ];
  for (const [name, before] of cases) {
    const out = await unseenLinkOutcome({}, EXT, '_blank', before);
    assert.deepEqual(out, none, name);
  }

  // One click, one link.
  const p = page();
  p.click(p.element('div'));
  p.window.routeUnseenNewTabLink(EXT, '_blank');
  p.window.routeUnseenNewTabLink(EXT + '/again', '_blank');
  p.window.routeUnseenNewTabLink('https://app.test/inbox/2', '_blank');
  await p.settle();
  assert.deepEqual([p.shellOpens(), p.navigations], [[EXT], []]);

  // Before DOMContentLoaded nothing is routed, as no click is.
  const early = loadLinkPage();
  early.click(early.element('div'));
  early.window.routeUnseenNewTabLink(EXT, '_blank');
  await early.settle();
  assert.deepEqual(early.shellOpens(), []);
});
