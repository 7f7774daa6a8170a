'use strict';
// The main page script's context menu, drag strip, middle click, clipboard
// keys and input-method guard, on a small document tree: which menu a right
// click gets by its target and what each item does, where the menu opens
// and how it looks, when the strip drags the window, which keys the
// clipboard handling takes and when the paste fallback pastes, and which
// keys the guard holds back.
const test = require('node:test');
const assert = require('node:assert/strict');
const vm = require('node:vm');
const { createDom, Clock, settle, makePage, runScript } = require('./fake_dom');

const LINUX = 'Linux x86_64';
const MAC = 'MacIntel';
const SHELL_OPEN = 'plugin:shell|open';

// A style object as the engine's: properties set with setProperty, read
// with getPropertyValue, and the inline background image as a property.
function makeStyle() {
  const values = new Map();
  return {
    backgroundImage: '',
    setProperty(name, value, priority) {
      values.set(name, { value: String(value), priority: priority || '' });
    },
    getPropertyValue(name) {
      return values.has(name) ? values.get(name).value : '';
    },
    getPropertyPriority(name) {
      return values.has(name) ? values.get(name).priority : '';
    },
  };
}

// What this page's elements have beyond the fake DOM's: the menu's size,
// select() on fields only, and ranges over an element's contents.
function addElementProperties(dom) {
  const proto = dom.Element.prototype;
  // The menu's size: 160 wide, 8 plus 30 per item high.
  proto.getBoundingClientRect = function () {
    const left = parseFloat(this.style.getPropertyValue('left')) || 0;
    const top = parseFloat(this.style.getPropertyValue('top')) || 0;
    return { left, top, width: 160, height: 8 + 30 * this.childNodes.length };
  };
  // Only fields have select().
  const select = proto.select;
  Object.defineProperty(proto, 'select', {
    get() {
      return this.tagName === 'INPUT' || this.tagName === 'TEXTAREA' ? select : undefined;
    },
    configurable: true,
  });
  dom.Range.prototype.selectNodeContents = function (node) {
    this.contentsOf = node;
  };
}

// A page with the main page script loaded and its DOMContentLoaded section
// run. `build(el)` adds the page's own elements first.
function loadPage(options = {}) {
  const {
    platform = LINUX, language = 'en-US', config = {}, clipboard, inject = true, execResult = true,
    href = 'https://app.test/inbox', build,
  } = options;
  const dom = createDom();
  const clock = new Clock();
  const { document } = dom;
  addElementProperties(dom);
  const create = document.createElement.bind(document);
  document.createElement = (tag) => {
    const element = create(tag);
    element.style = makeStyle();
    return element;
  };
  for (const element of [document.documentElement, document.head, document.body]) element.style = makeStyle();
  document.baseURI = href;

  const sent = [];
  const effects = [];
  const injected = [];
  const consoleLines = [];
  const media = { dark: false };
  const selection = {
    text: '',
    ranges: [],
    toString() {
      return this.text;
    },
    removeAllRanges() {
      this.ranges = [];
    },
    addRange(range) {
      this.ranges.push(range);
    },
  };
  document.execCommand = (command, showUi, value) => {
    effects.push(value === undefined ? ['execCommand', command] : ['execCommand', command, value]);
    return typeof execResult === 'function' ? execResult(command) : execResult;
  };
  const appWindow = {
    fullscreen: false,
    startDragging() {
      effects.push('startDragging');
      return Promise.resolve(null);
    },
    isFullscreen() {
      return Promise.resolve(appWindow.fullscreen);
    },
    setFullscreen(value) {
      effects.push(['setFullscreen', value]);
      return Promise.resolve(null);
    },
  };
  const globals = {
    URL,
    location: { href, origin: new URL(href).origin },
    navigator: { platform, language, userAgent: 'TestAgent/1.0', clipboard },
    console: {
      log: (...a) => consoleLines.push(['log', ...a]), warn: (...a) => consoleLines.push(['warn', ...a]),
      error: (...a) => consoleLines.push(['error', ...a]),
    },
    localStorage: { getItem: () => null, setItem() {} },
    innerWidth: 1200,
    innerHeight: 780,
    matchMedia: (query) => ({ matches: query === '(prefers-color-scheme: dark)' && media.dark }),
    getSelection: () => selection,
    zorvConfig: config,
    createInternalUrlMatcher: () => () => false,
    handleProtocolLinkClick() {},
    isAuthLink: () => false,
    __ZORV_NATIVE__: {
      core: {
        invoke(command, args) {
          sent.push([command, JSON.parse(JSON.stringify(args === undefined ? null : args))]);
          return Promise.resolve(null);
        },
      },
      window: { getCurrentWindow: () => appWindow },
    },
  };
  if (inject) {
    globals.__ZORV_INJECT_STYLE__ = (css, id) => {
      injected.push({ css, id });
      return {};
    };
  }
  const context = makePage(dom, clock, globals);
  context.top = context.window;
  // The page's clock is the test's.
  vm.runInContext('Date', context).now = () => clock.now;

  // el('a', {href: ...}, child...): an element with attributes and children.
  function el(tag, attributes = {}, ...children) {
    const element = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
    for (const child of children) {
      element.appendChild(typeof child === 'string' ? document.createTextNode(child) : child);
    }
    return element;
  }
  const elements = build ? build(el) : {};
  for (const element of Object.values(elements)) {
    if (!element.parentNode) document.body.appendChild(element);
  }
  runScript('event.js', context);
  document.dispatchEvent(new dom.Event('DOMContentLoaded'));

  // A trusted event (unless `isTrusted` is false) at the target, with its
  // fields; returns it.
  function fire(target, type, fields = {}, bubbles = true) {
    const event = new dom.Event(type, { bubbles, fields: Object.assign({ isTrusted: true }, fields) });
    target.dispatchEvent(event);
    return event;
  }

  function menu() {
    return document.getElementById('zorv-context-menu');
  }

  return {
    dom, document, context, clock, elements, el, sent, effects, injected, consoleLines, media, selection,
    appWindow, fire, menu,
    // The texts of a shown menu; null when no menu shows.
    menuItems() {
      const m = menu();
      if (!m || m.style.getPropertyValue('display') !== 'block') return null;
      return m.childNodes.map((item) => item.textContent);
    },
    rightClick(target, fields = {}) {
      return fire(target, 'contextmenu', Object.assign({ clientX: 100, clientY: 50 }, fields));
    },
    clickItem(text, fields = {}) {
      const item = menu().childNodes.find((node) => node.textContent === text);
      assert.ok(item, 'no item ' + text + ' in ' + JSON.stringify(this.menuItems()));
      return fire(item, 'click', fields);
    },
    shellOpens() {
      return sent.filter(([command]) => command === SHELL_OPEN).map(([, args]) => args.path);
    },
    downloads() {
      return sent.filter(([command]) => command === 'download_file').map(([, args]) => [args.params.url, args.params.filename]);
    },
  };
}

// One element of each kind a right click can land on.
function targets(el) {
  const imageInLink = el('img', { src: '/pics/in-link.jpg' });
  const bgChild = el('span', {}, 'label');
  const bg = el('div', { style: 'background-image: url("/pics/bg.png")' });
  const bgHolder = el('div', { style: 'background-image: url(https://cdn.test/hero.jpg)' }, bgChild);
  // The engine's inline style, as read back from the style attribute.
  bg.style.backgroundImage = 'url("/pics/bg.png")';
  bgHolder.style.backgroundImage = 'url("https://cdn.test/hero.jpg")';
  return {
    pdf: el('a', { href: 'https://files.test/report.pdf' }, 'report'),
    picLink: el('a', { href: 'https://files.test/cat.png' }, 'picture'),
    imageLink: el('a', { href: 'https://other.test/page' }, imageInLink),
    imageInLink,
    img: el('img', { src: 'https://cdn.test/a/photo.webp' }),
    blobImg: el('img', { src: 'blob:https://app.test/1f2e' }),
    dataImg: el('img', { src: 'data:image/png;base64,AAAA' }),
    noSrcImg: el('img', {}),
    video: el('video', { src: '/media/clip.mp4' }),
    bg,
    bgHolder,
    bgChild,
    text: el('p', {}, 'plain words'),
    field: el('input', { type: 'text' }),
    editor: el('div', { contenteditable: 'true' }, 'editable'),
    mail: el('a', { href: 'mailto:someone@example.test' }, 'mail'),
    script: el('a', { href: 'javascript:void(0)' }, 'script'),
    named: el('a', { name: 'anchor' }, 'no address'),
  };
}

test('menu items by what was right-clicked', async () => {
  const D = 'Download Image', V = 'Download Video', F = 'Download File', C = 'Copy Address', O = 'Open in Browser';
  // target, items (null: the engine's own menu), the address the items use
  const cases = [
    ['pdf', [F, C, O], 'https://files.test/report.pdf'],
    ['picLink', [C, O], 'https://files.test/cat.png'],                 // previewable media is no download
    ['imageInLink', [D, C, O], 'https://app.test/pics/in-link.jpg'],   // the image wins over its link
    ['img', [D, C, O], 'https://cdn.test/a/photo.webp'],
    ['blobImg', [D, C], 'blob:https://app.test/1f2e'],                 // never handed to the desktop
    ['dataImg', [D, C], 'data:image/png;base64,AAAA'],
    ['noSrcImg', null],
    ['video', [V, C, O], 'https://app.test/media/clip.mp4'],
    ['bg', [D, C, O], 'https://app.test/pics/bg.png'],                 // resolved against the page
    ['bgChild', [D, C, O], 'https://cdn.test/hero.jpg'],                // the nearest element with one
    ['text', null],
    ['field', null],
    ['editor', null],
    ['mail', [C, O], 'mailto:someone@example.test'],
    ['script', [C], 'javascript:void(0)'],
    ['named', null],
  ];
  for (const [name, items, address] of cases) {
    const page = loadPage({ build: targets });
    const event = page.rightClick(page.elements[name]);
    assert.deepEqual(page.menuItems(), items, name);
    assert.equal(event.defaultPrevented, items !== null, name);
    if (!items) continue;
    page.clickItem(C);
    // No asynchronous clipboard here: the address is copied through a field.
    const copied = page.effects.find((e) => e[0] === 'execCommand' && e[1] === 'copy');
    assert.ok(copied, name);
    if (items.includes(O)) {
      page.rightClick(page.elements[name]);
      page.clickItem(O);
      await settle();
      assert.deepEqual(page.shellOpens(), [address], name);
    }
  }
});

test('menu actions: downloads, copying, opening, and only on the user\'s own click', async () => {
  const writes = [];
  const clipboard = { writeText: (text) => { writes.push(text); return Promise.resolve(); } };
  const page = loadPage({ clipboard, build: targets });
  const { elements } = page;

  page.rightClick(elements.pdf);
  const synthetic = page.clickItem('Download File', { isTrusted: false });
  assert.equal(synthetic.defaultPrevented, true);
  await settle();
  assert.deepEqual(page.downloads(), [], 'a synthetic click downloads nothing');
  assert.deepEqual(page.menuItems(), ['Download File', 'Copy Address', 'Open in Browser'], 'and leaves the menu');

  const click = page.clickItem('Download File');
  assert.equal(click.defaultPrevented, true);
  assert.equal(page.menuItems(), null, 'the menu hides after its action');
  page.rightClick(elements.img);
  page.clickItem('Download Image');
  page.rightClick(elements.video);
  page.clickItem('Download Video');
  page.rightClick(elements.bgChild);
  page.clickItem('Copy Address');
  page.rightClick(elements.img);
  page.clickItem('Open in Browser');
  await settle();
  assert.deepEqual(page.downloads(), [
    ['https://files.test/report.pdf', 'report.pdf'],
    ['https://cdn.test/a/photo.webp', 'photo.webp'],
    ['https://app.test/media/clip.mp4', 'clip.mp4'],
  ]);
  assert.deepEqual(writes, ['https://cdn.test/hero.jpg']);
  assert.deepEqual(page.shellOpens(), ['https://cdn.test/a/photo.webp']);

  // A clipboard that refuses: copied through a field instead.
  const refusing = loadPage({ clipboard: { writeText: () => Promise.reject(new Error('denied')) }, build: targets });
  refusing.rightClick(refusing.elements.pdf);
  refusing.clickItem('Copy Address');
  await settle();
  assert.ok(refusing.effects.some((e) => e[0] === 'execCommand' && e[1] === 'copy'));
});

test('right clicks the menu leaves alone', () => {
  const page = loadPage({ build: targets });
  // A page's synthetic right click shows nothing.
  const synthetic = page.rightClick(page.elements.pdf, { isTrusted: false });
  assert.equal(synthetic.defaultPrevented, false);
  assert.equal(page.menu(), null);
  // A right click the page took first on the window stays the page's.
  page.context.addEventListener('contextmenu', (e) => e.preventDefault(), true);
  const taken = page.rightClick(page.elements.pdf);
  assert.equal(taken._stopped, false, 'the page\'s own handlers still see it');
  assert.equal(page.menu(), null);
});

test('a shown menu stops the right click, and hides on a click, Escape or the next right click', () => {
  const page = loadPage({ build: targets });
  const seen = [];
  page.elements.pdf.addEventListener('contextmenu', () => seen.push('link handler'));
  page.rightClick(page.elements.pdf);
  assert.deepEqual(seen, [], 'the page\'s handlers do not see a right click the menu took');
  assert.ok(page.menuItems());
  page.fire(page.elements.text, 'click');
  assert.equal(page.menuItems(), null);

  page.rightClick(page.elements.img);
  page.fire(page.document.body, 'keydown', { key: 'Enter' });
  assert.ok(page.menuItems());
  page.fire(page.document.body, 'keydown', { key: 'Escape' });
  assert.equal(page.menuItems(), null);

  page.rightClick(page.elements.img);
  page.rightClick(page.elements.text);
  assert.equal(page.menuItems(), null, 'the engine\'s menu does not show beside ours');
  // One menu element at a time.
  page.rightClick(page.elements.img);
  page.rightClick(page.elements.pdf);
  assert.equal(page.document.querySelectorAll('div').filter((d) => d.id === 'zorv-context-menu').length, 1);
});

test('an element of the page that carries the menu\'s id is never moved, hidden or removed', () => {
  const page = loadPage({ build: (el) => Object.assign(targets(el), { own: el('div', { id: 'zorv-context-menu' }) }) });
  const own = page.elements.own;
  page.rightClick(page.elements.pdf);
  page.rightClick(page.elements.img);
  page.fire(page.document.body, 'keydown', { key: 'Escape' });
  assert.equal(own.parentNode, page.document.body);
  assert.equal(own.style.getPropertyValue('display'), '');
  assert.equal(own.childNodes.length, 0);
});

test('the menu opens at the pointer, to the left of it or above it near the edges', () => {
  // pointer, expected top-left corner (the menu is 160 x 98 with three items)
  const cases = [
    [[100, 50], [100, 50]],
    [[1100, 50], [940, 50]],
    [[100, 700], [100, 602]],
    [[1150, 760], [990, 662]],
    [[1040, 682], [1040, 682]],   // exactly at the edges: still fits
    [[100, 50, 120], [0, 50]],    // a window narrower than the menu
  ];
  for (const [[x, y, width], [left, top]] of cases) {
    const page = loadPage({ build: targets });
    if (width) page.context.innerWidth = width;
    page.rightClick(page.elements.pdf, { clientX: x, clientY: y });
    const m = page.menu();
    assert.deepEqual([m.style.getPropertyValue('left'), m.style.getPropertyValue('top')], [left + 'px', top + 'px'],
      `${x},${y}`);
    assert.equal(m.style.getPropertyPriority('left'), 'important');
  }
});

test('the menu\'s look: one sheet through the injector, the theme at each showing, hover colours', () => {
  const page = loadPage({ build: targets });
  page.rightClick(page.elements.pdf);
  assert.equal(page.menu().className, 'zorv-context-menu-light');
  assert.equal(page.injected.length, 1);
  const { css, id } = page.injected[0];
  assert.equal(id, 'zorv-context-menu-style');
  for (const expected of [
    '#zorv-context-menu.zorv-context-menu-light {', 'background: #ffffff !important;',
    'border: 1px solid #e0e0e0 !important;', 'color: #333333 !important;',
    'box-shadow: 0 4px 16px rgba(0, 0, 0, 0.15) !important;',
    '#zorv-context-menu.zorv-context-menu-dark {', 'background: #2d2d2d !important;',
    'border: 1px solid #404040 !important;', 'color: #ffffff !important;',
    'box-shadow: 0 4px 16px rgba(0, 0, 0, 0.4) !important;',
    'position: fixed !important;', 'z-index: 999999 !important;', 'min-width: 120px !important;',
    'border-radius: 6px !important;', 'font-size: 13px !important;', 'padding: 4px 0 !important;',
    "font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, sans-serif !important;",
    '#zorv-context-menu.zorv-context-menu-dark > div {', 'padding: 8px 16px !important;',
    'line-height: 1.2 !important;', 'border-radius: 3px !important;', 'margin: 2px 4px !important;',
    'transition: background-color 0.1s ease !important;', 'white-space: nowrap !important;',
  ]) {
    assert.ok(css.includes(expected), expected);
  }
  const item = page.menu().childNodes[0];
  page.fire(item, 'mouseenter', {}, false);
  assert.equal(item.style.getPropertyValue('background-color'), '#d0d0d0');
  page.fire(item, 'mouseleave', {}, false);
  assert.equal(item.style.getPropertyValue('background-color'), 'transparent');

  // The desktop turns dark between two menus: the next one is dark.
  page.media.dark = true;
  page.rightClick(page.elements.img);
  assert.equal(page.menu().className, 'zorv-context-menu-dark');
  const darkItem = page.menu().childNodes[0];
  page.fire(darkItem, 'mouseenter', {}, false);
  assert.equal(darkItem.style.getPropertyValue('background-color'), '#404040');
  assert.equal(page.injected.length, 2, 'the injector keeps one sheet per id');
  assert.ok(page.injected.every((i) => i.id === 'zorv-context-menu-style'));

  // Without the injector, a style element in the head, once.
  const plain = loadPage({ inject: false, build: targets });
  plain.rightClick(plain.elements.pdf);
  plain.rightClick(plain.elements.img);
  const styles = plain.document.head.childNodes.filter((n) => n.tagName === 'STYLE');
  assert.equal(styles.length, 1);
  assert.equal(styles[0].id, 'zorv-context-menu-style');
});

test('menu texts follow the page language of the moment the document was parsed', () => {
  for (const [language, texts] of [
    ['zh-CN', ['下载文件', '复制地址', '浏览器打开']],
    ['en-HK', ['下载文件', '复制地址', '浏览器打开']],
    ['en-US', ['Download File', 'Copy Address', 'Open in Browser']],
  ]) {
    const page = loadPage({ language, build: targets });
    page.rightClick(page.elements.pdf);
    assert.deepEqual(page.menuItems(), texts, language);
  }
  const page = loadPage({ language: 'zh-TW', build: targets });
  page.rightClick(page.elements.img);
  assert.deepEqual(page.menuItems(), ['下载图片', '复制地址', '浏览器打开']);
  page.rightClick(page.elements.video);
  assert.equal(page.menuItems()[0], '下载视频');
});

test('middle click opens web links in the browser, the app\'s own site included', async () => {
  const build = (el) => ({
    own: el('a', { href: '/settings' }, 'own'),
    external: el('a', { href: 'https://other.test/x' }, el('span', {}, 'inner')),
    script: el('a', { href: 'javascript:alert(1)' }, 'script'),
    hash: el('a', { href: '#top' }, 'hash'),
    download: el('a', { href: 'https://files.test/a.zip', download: 'a.zip' }, 'download'),
    mail: el('a', { href: 'mailto:a@b.test' }, 'mail'),
    text: el('p', {}, 'text'),
  });
  // target, button, trusted, opened
  const cases = [
    ['own', 1, true, 'https://app.test/settings'],
    ['external', 1, true, 'https://other.test/x'],
    ['own', 1, false, null],
    ['own', 2, true, null],
    ['script', 1, true, null],
    ['hash', 1, true, null],
    ['download', 1, true, null],
    ['mail', 1, true, null],
    ['text', 1, true, null],
  ];
  for (const [name, button, isTrusted, opened] of cases) {
    const page = loadPage({ build });
    let target = page.elements[name];
    if (name === 'external') target = target.childNodes[0];
    const event = page.fire(target, 'auxclick', { button, isTrusted });
    await settle();
    assert.deepEqual(page.shellOpens(), opened ? [opened] : [], `${name} ${button} ${isTrusted}`);
    assert.equal(event.defaultPrevented, Boolean(opened), name);
  }
});

test('the drag strip: made only for a window without its title bar, and which presses drag', async () => {
  // platform, configuration, own element with the id, strip present
  const cases = [
    [LINUX, { hide_window_decorations: true }, false, true],
    [LINUX, { hide_window_decorations: 'true' }, false, false],
    [LINUX, { hide_title_bar: true }, false, false],
    [LINUX, {}, false, false],
    [MAC, { hide_title_bar: true }, false, true],
    [MAC, { hide_window_decorations: true }, false, false],
    [LINUX, {}, true, true],   // the page's own element gets the listeners
  ];
  for (const [platform, config, own, present] of cases) {
    const page = loadPage({ platform, config, build: own ? (el) => ({ own: el('div', { id: 'zorv-top-dom' }) }) : null });
    const strips = page.document.querySelectorAll('div').filter((d) => d.id === 'zorv-top-dom');
    assert.equal(strips.length, present ? 1 : 0, JSON.stringify([platform, config, own]));
    assert.equal(page.context.hasImmersiveHeader(config), present && !own, 'hasImmersiveHeader');
    if (!present) continue;
    const strip = strips[0];
    // buttons, detail, trusted, drags
    for (const [buttons, detail, isTrusted, drags] of [
      [1, 1, true, true], [1, 2, true, false], [3, 1, true, false], [2, 1, true, false], [1, 1, false, false],
    ]) {
      page.effects.length = 0;
      const event = page.fire(strip, 'mousedown', { buttons, detail, isTrusted });
      await settle();
      assert.equal(event.defaultPrevented, true, 'a press on the strip never selects text');
      assert.deepEqual(page.effects, drags ? ['startDragging'] : [], JSON.stringify([buttons, detail, isTrusted]));
    }
    page.effects.length = 0;
    page.fire(strip, 'touchstart');
    page.fire(strip, 'dblclick');
    await settle();
    assert.deepEqual(page.effects, ['startDragging', ['setFullscreen', true]]);
  }
  // The site styles ask with the page configuration of the moment.
  const page = loadPage({ config: {} });
  page.context.zorvConfig = { hide_window_decorations: true };
  assert.equal(page.context.hasImmersiveHeader(), true);
  assert.equal(page.context.hasImmersiveHeader(null), false);
});

test('the input-method guard holds back only the candidate\'s Enter and Process keys', () => {
  // key, keyCode, held back
  const cases = [
    ['Enter', 229, true],
    ['Process', 229, true],
    ['Process', 0, true],
    ['Enter', 13, false],
    ['a', 229, false],
    ['Backspace', 229, false],
    ['Escape', 27, false],
  ];
  for (const [key, keyCode, held] of cases) {
    const page = loadPage();
    const seen = [];
    page.elements.editor = page.document.body.appendChild(page.el('div', { contenteditable: 'true' }));
    page.elements.editor.addEventListener('keydown', () => seen.push(key));
    page.context.addEventListener('keydown', () => seen.push('window ' + key));
    const event = page.fire(page.elements.editor, 'keydown', { key, keyCode });
    assert.deepEqual(seen, held ? [] : [key, 'window ' + key], `${key} ${keyCode}`);
    assert.equal(event.defaultPrevented, false, 'the input method still commits');
  }
});

test('the address inside an inline background image', async () => {
  // the inline background image as the engine gives it back, the address opened
  const cases = [
    ['url("https://cdn.test/a.png")', 'https://cdn.test/a.png'],
    ["url('https://cdn.test/b.png')", 'https://cdn.test/b.png'],
    ['url(https://cdn.test/c.png)', 'https://cdn.test/c.png'],
    ['url(  https://cdn.test/d.png  )', 'https://cdn.test/d.png'],
    ['url("https://cdn.test/e(1).png")', 'https://cdn.test/e(1).png'],
    ['linear-gradient(red, blue), url("/f.png")', 'https://app.test/f.png'],
    ['url("https://cdn.test/g.png"), url("https://cdn.test/h.png")', 'https://cdn.test/g.png'],
    ['url(/relative/i.png)', 'https://app.test/relative/i.png'],
    ['none', null],
    ['url("unclosed', null],
    ['linear-gradient(red, blue)', null],
  ];
  for (const [value, opened] of cases) {
    const page = loadPage({ build: (el) => ({ bg: el('div', { style: 'background-image: ' + value }) }) });
    page.elements.bg.style.backgroundImage = value;
    page.rightClick(page.elements.bg);
    if (!opened) {
      assert.equal(page.menuItems(), null, value);
      continue;
    }
    page.clickItem('Open in Browser');
    await settle();
    assert.deepEqual(page.shellOpens(), [opened], value);
  }
});

// Clipboard keys. `focus` names the element that has the focus.
function editingPage(options = {}) {
  return loadPage(Object.assign({
    build: (el) => ({
      field: el('input', { type: 'text' }),
      email: el('input', { type: 'email' }),
      checkbox: el('input', { type: 'checkbox' }),
      disabled: el('input', { type: 'text', disabled: '' }),
      readonly: el('input', { type: 'text', readonly: '' }),
      area: el('textarea', {}),
      lockedArea: el('textarea', { readonly: '' }),
      editor: el('div', { contenteditable: 'true' }, 'editable'),
      inner: el('div', { contenteditable: 'true' }, el('b', { id: 'bold' }, 'bold')),
      text: el('p', {}, 'plain'),
    }),
  }, options));
}

function press(page, key, fields = {}) {
  const target = page.document.activeElement || page.document.body;
  const down = page.fire(target, 'keydown', Object.assign({ key, ctrlKey: true }, fields));
  return down;
}

function release(page, key, fields = {}) {
  const target = page.document.activeElement || page.document.body;
  return page.fire(target, 'keyup', Object.assign({ key }, fields));
}

test('Ctrl+C, Ctrl+X and Ctrl+A: what the script does for each focus and modifier', () => {
  // focus, selected text, key, extra fields, platform, command run, key prevented
  const cases = [
    ['text', 'chosen', 'c', {}, LINUX, 'copy', true],
    ['text', '', 'c', {}, LINUX, null, false],          // nothing selected: the web view's
    ['field', '', 'c', {}, LINUX, 'copy', true],
    ['field', '', 'C', {}, LINUX, 'copy', true],        // Caps Lock
    ['text', '', 'x', {}, LINUX, null, false],
    ['area', '', 'x', {}, LINUX, 'cut', true],
    ['editor', '', 'x', {}, LINUX, 'cut', true],
    ['text', 'chosen', 'c', { shiftKey: true }, LINUX, null, false],
    ['text', 'chosen', 'c', { altKey: true }, LINUX, null, false],
    ['text', 'chosen', 'c', { metaKey: true }, LINUX, null, false],
    ['text', 'chosen', 'c', { ctrlKey: false }, LINUX, null, false],
    ['text', 'chosen', 'c', { isTrusted: false }, LINUX, null, false],   // a page's synthetic key
    ['field', '', 'x', { isTrusted: false }, LINUX, null, false],
    ['text', 'chosen', 'c', {}, MAC, null, false],
    ['text', 'chosen', 'c', {}, 'Win32', 'copy', true],
  ];
  for (const [focus, selected, key, fields, platform, command, prevented] of cases) {
    const page = editingPage({ platform });
    page.elements[focus].focus();
    page.selection.text = selected;
    page.effects.length = 0;
    const event = press(page, key, fields);
    const name = JSON.stringify([focus, selected, key, fields, platform]);
    assert.deepEqual(page.effects, command ? [['execCommand', command]] : [], name);
    assert.equal(event.defaultPrevented, prevented, name);
  }
});

test('a key the page already prevented on the window stays the page\'s', () => {
  const page = editingPage();
  page.elements.field.focus();
  page.context.addEventListener('keydown', (e) => e.preventDefault(), true);
  press(page, 'c');
  press(page, 'a');
  assert.deepEqual(page.effects, []);
  assert.equal(page.elements.field.selected, 0);
});

test('Ctrl+A selects the field\'s text or the editor\'s contents, else is the web view\'s', () => {
  const field = editingPage();
  field.elements.field.focus();
  assert.equal(press(field, 'a').defaultPrevented, true);
  assert.equal(field.elements.field.selected, 1);

  const editor = editingPage();
  editor.elements.editor.focus();
  editor.selection.ranges = ['an earlier range'];
  assert.equal(press(editor, 'a').defaultPrevented, true);
  assert.equal(editor.selection.ranges.length, 1);
  assert.equal(editor.selection.ranges[0].contentsOf, editor.elements.editor, 'only the editor\'s contents');

  const outside = editingPage();
  outside.elements.text.focus();
  assert.equal(press(outside, 'a').defaultPrevented, false);

  // A content-editable element where the page has no selection object.
  const none = editingPage();
  none.context.getSelection = () => null;
  none.elements.editor.focus();
  assert.equal(press(none, 'a').defaultPrevented, false);
});

test('Ctrl+V: the web view pastes first; the fallback pastes text only when no paste came', async () => {
  const texts = [];
  const clipboard = { readText: () => { texts.push('read'); return Promise.resolve('from clipboard'); } };

  // A paste event between press and release: pasted once, by the web view.
  const pasted = editingPage({ clipboard });
  pasted.elements.field.focus();
  const down = press(pasted, 'v');
  assert.equal(down.defaultPrevented, false, 'the web view\'s own paste runs');
  const paste = pasted.fire(pasted.elements.field, 'paste', { clipboardData: { getData: () => 'x' } });
  assert.equal(paste.defaultPrevented, false);
  release(pasted, 'v');
  await settle();
  assert.deepEqual(texts, []);
  assert.deepEqual(pasted.effects, []);

  // No paste event: the clipboard's text at the key's release (even with
  // Ctrl already up).
  const fallback = editingPage({ clipboard });
  fallback.elements.area.focus();
  press(fallback, 'v');
  release(fallback, 'V');
  await settle();
  assert.deepEqual(fallback.effects, [['execCommand', 'insertText', 'from clipboard']]);
  // A second release pastes nothing more.
  release(fallback, 'v');
  await settle();
  assert.equal(fallback.effects.length, 1);
});

test('the paste fallback stands down when it would paste into the wrong place or twice', async () => {
  const clipboard = { readText: () => Promise.resolve('from clipboard') };
  const scenarios = {
    'released after 5 s': (page) => {
      press(page, 'v');
      return { releaseAfter: 5001 };
    },
    'focus moved before the release': (page) => {
      press(page, 'v');
      page.elements.area.focus();
      return {};
    },
    'a synthetic press': (page) => {
      press(page, 'v', { isTrusted: false });
      return {};
    },
    'a synthetic release': (page) => {
      press(page, 'v');
      return { releaseFields: { isTrusted: false } };
    },
    'the field became read-only': (page) => {
      press(page, 'v');
      page.elements.field.setAttribute('readonly', '');
      return {};
    },
    'a held key repeats after the paste event': (page) => {
      press(page, 'v');
      page.fire(page.elements.field, 'paste', {});
      press(page, 'v', { repeat: true });
      press(page, 'v', { repeat: true });
      return {};
    },
    'focus moved while the clipboard was read': (page) => {
      press(page, 'v');
      return { afterRelease: () => page.elements.area.focus() };
    },
  };
  for (const [name, scenario] of Object.entries(scenarios)) {
    const page = editingPage({ clipboard });
    page.elements.field.focus();
    const { releaseAfter = 0, releaseFields = {}, afterRelease } = scenario(page);
    page.clock.tick(releaseAfter);
    release(page, 'v', releaseFields);
    if (afterRelease) afterRelease();
    await settle();
    assert.deepEqual(page.effects, [], name);
  }

  // The limit itself: released 5 s after the press still pastes, and a
  // repeat of the held key keeps the armed fallback fresh.
  const page = editingPage({ clipboard });
  page.elements.field.focus();
  press(page, 'v');
  page.clock.tick(4000);
  press(page, 'v', { repeat: true });
  page.clock.tick(5000);
  release(page, 'v');
  await settle();
  assert.deepEqual(page.effects, [['execCommand', 'insertText', 'from clipboard']]);
});

test('fields that take no paste arm nothing', async () => {
  const clipboard = { readText: () => Promise.resolve('from clipboard') };
  for (const name of ['disabled', 'readonly', 'checkbox', 'lockedArea', 'text']) {
    const page = editingPage({ clipboard });
    page.elements[name].focus();
    press(page, 'v');
    release(page, 'v');
    await settle();
    assert.deepEqual(page.effects, [], name);
  }
  // A clipboard the page may not read, or none at all: nothing, no error.
  for (const clip of [undefined, { readText: () => Promise.reject(new Error('denied')) },
    { readText: () => { throw new Error('denied'); } }]) {
    const page = editingPage({ clipboard: clip });
    page.elements.field.focus();
    press(page, 'v');
    release(page, 'v');
    await settle();
    assert.deepEqual(page.effects, []);
  }
});

test('text insertion: the editor first, else the field\'s range, else nothing', () => {
  const page = editingPage({ execResult: false });
  const { context, elements } = page;
  const inputs = [];
  const ranged = [];
  const withRange = (element, start, end) => {
    element.value = 'abcdef';
    element.selectionStart = start;
    element.selectionEnd = end;
    element.setRangeText = (...args) => ranged.push([element.getAttribute('type') || element.tagName, ...args]);
    element.addEventListener('input', (e) => inputs.push(e.bubbles));
  };
  withRange(elements.field, 2, 4);
  withRange(elements.area, 3, undefined);
  withRange(elements.email, null, null);
  elements.email.setRangeText = () => { throw new Error('InvalidStateError'); };

  assert.equal(context.insertTextIntoEditableElement(elements.field, ''), false);
  assert.equal(context.insertTextIntoEditableElement(elements.field, 'XY'), true);
  assert.equal(context.insertTextIntoEditableElement(elements.area, 'Z'), true);
  assert.equal(context.insertTextIntoEditableElement(elements.email, 'Q'), false);
  assert.equal(context.insertTextIntoEditableElement(elements.editor, 'E'), false);
  assert.deepEqual(ranged, [['text', 'XY', 2, 4, 'end'], ['TEXTAREA', 'Z', 3, 3, 'end']]);
  assert.deepEqual(inputs, [true, true], 'a bubbling input event after each');

  elements.area.selectionStart = null;
  assert.equal(context.insertTextIntoEditableElement(elements.area, 'W'), true);
  assert.deepEqual(ranged[2], ['TEXTAREA', 'W', 6, 6, 'end'], 'no selection: at the end of the value');

  const editor = editingPage({ execResult: true });
  assert.equal(editor.context.insertTextIntoEditableElement(editor.elements.editor, 'E'), true);
  assert.deepEqual(editor.effects, [['execCommand', 'insertText', 'E']]);
});

test('which elements are editable and which take a paste', () => {
  const page = editingPage();
  const { context, elements } = page;
  // element, editable, text input, takes a paste
  const cases = [
    ['field', true, true, true],
    ['email', true, true, true],
    ['checkbox', true, false, false],
    ['disabled', true, true, false],
    ['readonly', true, true, false],
    ['area', true, false, true],
    ['lockedArea', true, false, false],
    ['editor', true, false, true],
    ['text', false, false, false],
  ];
  for (const [name, editable, textInput, pastes] of cases) {
    const element = elements[name];
    assert.equal(context.isEditableElement(element), editable, name);
    assert.equal(context.isTextInputElement(element), textInput, name);
    assert.equal(context.canPasteIntoEditableElement(element), pastes, name);
  }
  assert.equal(context.isEditableElement(elements.inner.childNodes[0]), true, 'inside a content-editable element');
  assert.equal(context.isEditableElement(null), false);
  for (const type of ['button', 'color', 'file', 'hidden', 'image', 'radio', 'range', 'reset', 'submit']) {
    assert.equal(context.isTextInputElement(page.el('input', { type: type.toUpperCase() })), false, type);
  }
  for (const type of ['search', 'password', 'url', 'tel', 'number', '']) {
    assert.equal(context.isTextInputElement(page.el('input', { type })), true, type);
  }
});

test('a plain-text paste takes over the paste events of the next 100 ms', () => {
  const page = editingPage();
  page.elements.editor.focus();
  page.context.triggerPasteAsPlainText();
  assert.deepEqual(page.effects, [['execCommand', 'paste']]);
  const data = { getData: (type) => (type === 'text/plain' ? 'plain text' : '<b>rich</b>') };
  const seen = [];
  page.elements.editor.addEventListener('paste', () => seen.push('page'));
  const taken = page.fire(page.elements.editor, 'paste', { clipboardData: data });
  assert.equal(taken.defaultPrevented, true);
  assert.deepEqual(seen, []);
  assert.deepEqual(page.effects[1], ['execCommand', 'insertText', 'plain text']);
  // Nothing to insert: prevented all the same.
  page.fire(page.elements.editor, 'paste', { clipboardData: { getData: () => '' } });
  assert.equal(page.effects.length, 2);
  page.clock.tick(100);
  const later = page.fire(page.elements.editor, 'paste', { clipboardData: data });
  assert.equal(later.defaultPrevented, false);
  assert.deepEqual(seen, ['page']);
});
