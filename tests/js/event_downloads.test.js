'use strict';
// Page downloads of the main page script: which addresses are downloads,
// how files are named, and where a download goes (the native command, or the
// engine when the command is refused or the page asks for it).
const test = require('node:test');
const assert = require('node:assert/strict');
const { FakeDocument, makeContext, runScript, eventNamespace } = require('./fake_dom');

const REFUSAL = 'Command download_file not allowed by ACL';

function loadPage({ language = 'en-US', href = 'https://app.test/inbox', answer, notification } = {}) {
  const document = new FakeDocument();
  const calls = [];
  const errors = [];
  const clicked = [];
  const native = {
    core: {
      invoke(command, args) {
        calls.push([command, args]);
        return answer ? answer(command, args) : Promise.resolve(null);
      },
    },
    window: { getCurrentWindow: () => ({}) },
  };
  const location = new URL(href);
  const globals = {
    document, URL, navigator: { platform: 'Linux x86_64', language, userAgent: 'TestAgent/1.0' },
    location, console: { error: (...a) => errors.push(a), warn() {}, log() {} },
    __ZORV_NATIVE__: native, zorvConfig: {},
    addEventListener() {},
  };
  if (notification) globals.Notification = notification;
  const context = makeContext(globals);
  context.createInternalUrlMatcher = () => () => false;
  // Anchors report their clicks; the fake element has no download property.
  const createElement = document.createElement.bind(document);
  document.createElement = (tag) => {
    const el = createElement(tag);
    if (String(tag).toLowerCase() === 'a') {
      el.click = () => clicked.push({ href: el.href, download: el.download, display: el.style.display,
        attached: el.parentNode === document.body });
      el.remove = () => el.parentNode && el.parentNode.removeChild(el);
    }
    return el;
  };
  runScript('event.js', context);
  return { context, document, calls, errors, clicked };
}

test('which addresses are downloads', () => {
  const { context } = loadPage();
  const cases = [
    ['https://app.test/files/report.pdf', true],
    ['https://app.test/files/report.pdf?download=0', true],  // the value is not read
    ['https://app.test/photo.png?download', false],           // previewable media wins
    ['https://app.test/clip.MP4', false],
    ['https://app.test/view?attachment=', true],
    ['https://app.test/docs/1.5/intro', false],                // extension "5/intro"
    ['https://app.test/files/download/latest', true],          // path marker
    ['https://app.test/Download/latest', true],
    ['https://app.test/assets/app.js', false],
    ['https://app.test/data.json', false],
    ['https://app.test/archive.tar.gz', true],
    ['not an address', false],
    ['/relative/report.pdf', false],
  ];
  for (const [url, expected] of cases) assert.equal(context.isDownloadableFile(url), expected, url);
  assert.equal(context.getExtension('https://app.test/docs/1.5/intro'), '5/intro');
  assert.equal(context.getExtension('https://app.test/README'), '');
  assert.equal(context.ALL_DOWNLOADABLE_EXTENSIONS.length, 61);
  assert.equal(context.PREVIEWABLE_MEDIA_EXTENSIONS.length, 25);
});

test('file names from addresses', () => {
  const { context } = loadPage();
  const stamp = /^image-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d-\d{3}Z\./;
  const named = [
    ['https://app.test/f/%E6%8A%A5%E5%91%8A.txt', '报告.txt'],
    ['https://app.test/f/a%2Fb.txt', 'a%2Fb.txt'],          // decoding would bring a slash
    ['https://app.test/f/a%3Ab.txt', 'a%3Ab.txt'],
    ['https://app.test/f/bad%E0%A4%A.txt', 'bad%E0%A4%A.txt'],  // decoding fails
    ['https://app.test/f/x%E2%80%8Ey.txt', 'x%E2%80%8Ey.txt'],  // a format character
    ['https://app.test/f/photo.jpg?size=2', 'photo.jpg'],
  ];
  for (const [url, expected] of named) assert.equal(context.getFilenameFromUrl(url), expected, url);
  const stamped = [
    ['https://app.test/f/', 'png'],
    ['https://app.test/f/thumbnail', 'png'],
    ['https://app.test/image?fmt=jpeg', 'jpg'],
    ['https://app.test/image?fmt=webp', 'webp'],
    ['https://app.test/gifs/x', 'gif'],
    ['data:image/svg+xml;base64,AAAA', 'svg'],
    ['data:image/jpeg,xyz', 'jpg'],
    ['data:image/png', 'png'],
    ['::not an address::', 'png'],
    ['https://cdn.test/video/stream', 'png'],
  ];
  for (const [url, ext] of stamped) {
    const name = context.getFilenameFromUrl(url);
    assert.match(name, stamp, url);
    assert.ok(name.endsWith('.' + ext), url + ' -> ' + name);
  }
});

test('download routing: command, engine fallback on refusal, error report', async () => {
  const cases = [
    { name: 'command succeeds', answer: () => Promise.resolve(null), engine: 0, errors: 0 },
    { name: 'refused with Command prefix', answer: () => Promise.reject(REFUSAL), engine: 1, errors: 0 },
    { name: 'refused without prefix', answer: () => Promise.reject('download_file not allowed by ACL'), engine: 1, errors: 0 },
    { name: 'another command refused', answer: () => Promise.reject('Command set_zoom not allowed by ACL'), engine: 0, errors: 2 },
    { name: 'transfer failed', answer: () => Promise.reject('Download failed with HTTP status 404 Not Found'), engine: 0, errors: 2 },
    { name: 'invoke throws', answer: () => { throw new Error('boom'); }, engine: 0, errors: 2 },
  ];
  for (const c of cases) {
    const page = loadPage({ answer: c.answer });
    const downloadImage = captureReadySection(page);
    await downloadImage('https://cdn.test/pics/cat.jpg');
    assert.equal(page.clicked.length, c.engine, c.name);
    assert.equal(page.errors.length, c.errors, c.name + ': ' + JSON.stringify(page.errors));
    assert.equal(page.calls.length, 1, c.name);
    const [command, args] = page.calls[0];
    assert.equal(command, 'download_file');
    assert.deepEqual(Object.keys(args.params), ['url', 'filename', 'language', 'user_agent', 'page_url'], c.name);
    assert.deepEqual(JSON.parse(JSON.stringify(args.params)), {
      url: 'https://cdn.test/pics/cat.jpg', filename: 'cat.jpg', language: 'en-US',
      user_agent: 'TestAgent/1.0', page_url: 'https://app.test/inbox',
    });
    if (c.engine) {
      assert.deepEqual({ ...page.clicked[0] }, { href: 'https://cdn.test/pics/cat.jpg', download: 'cat.jpg', display: 'none',
        attached: true });
      assert.equal(page.document.body.childNodes.length, 0, 'the hidden anchor is removed again');
    }
  }
});

test('special addresses and zorvNativeDownloads go to the engine', async () => {
  const page = loadPage();
  const downloadImage = captureReadySection(page);
  await downloadImage('blob:https://app.test/1234');
  await downloadImage('data:image/png;base64,AAAA');
  assert.equal(page.calls.length, 0);
  assert.equal(page.clicked.length, 2);
  // Relative addresses are resolved against the page before naming.
  page.context.zorvNativeDownloads = true;
  await downloadImage('/media/photo.png');
  await downloadImage('//cdn.test/x/y.gif');
  assert.equal(page.clicked[2].href, 'https://app.test/media/photo.png');
  assert.equal(page.clicked[2].download, 'photo.png');
  // Another origin still takes the command, even with the flag set.
  assert.equal(page.calls.length, 1);
  assert.equal(page.calls[0][1].params.url, 'https://cdn.test/x/y.gif');
});

test('the error report is a notification where the page may show one', () => {
  const shown = [];
  class PageNotification {
    constructor(title, options) { shown.push([title, options.body]); }
  }
  PageNotification.permission = 'granted';
  for (const [language, title, body] of [['zh-CN', '下载错误', '下载失败: a.pdf'], ['en-HK', '下载错误', '下载失败: a.pdf'],
    ['en-US', 'Download Error', 'Download failed: a.pdf']]) {
    shown.length = 0;
    const page = loadPage({ language, notification: PageNotification });
    page.context.showDownloadError('a.pdf');
    assert.deepEqual(shown, [[title, body]], language);
  }
  const quiet = loadPage();
  quiet.context.showDownloadError('a.pdf');
  assert.deepEqual(quiet.errors, [['Download failed: a.pdf']]);
});

test('the download promise fulfils even when the report or the fallback fails', async () => {
  class Broken {
    constructor() { throw new Error('no notifications here'); }
  }
  Broken.permission = 'granted';
  const failing = loadPage({ answer: () => Promise.reject('Download failed with HTTP status 500 Internal Server Error'),
    notification: Broken });
  await captureReadySection(failing)('https://cdn.test/a.png');
  assert.equal(failing.errors.length, 2);

  const refused = loadPage({ answer: () => Promise.reject(REFUSAL) });
  const downloadImage = captureReadySection(refused);
  refused.document.body = null;  // a document without a body
  await downloadImage('https://cdn.test/b.png');
  assert.equal(refused.errors.length, 1);
});

function captureReadySection(page) {
  page.document.dispatch('DOMContentLoaded');
  return eventNamespace(page.context).ready.downloadImage;
}

test('download test of a link', () => {
  const page = loadPage();
  page.document.dispatch('DOMContentLoaded');
  const { isDownloadRequired, isSpecialDownload } = eventNamespace(page.context).ready;
  assert.equal(isDownloadRequired('https://app.test/page', { download: '' }), false);  // bare attribute
  assert.equal(isDownloadRequired('https://app.test/page', { download: 'x.txt' }), true);
  assert.equal(isDownloadRequired('https://app.test/a.zip', null), true);
  assert.equal(isSpecialDownload('blob:https://app.test/1'), true);
  assert.equal(isSpecialDownload('data:text/plain,x'), true);
  assert.equal(isSpecialDownload('DATA:text/plain,x'), false);
  assert.equal(isSpecialDownload(undefined), false);
});
