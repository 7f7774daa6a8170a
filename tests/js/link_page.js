'use strict';
// A top page with the scripts that route its links, in the order a web view
// gets them: the shell service's and the URL opener's scripts, then the
// page configuration, the link policy, sign-in detection, the subframe bridge,
// the native handle and the main page script. The native side is a recording
// page bridge; the engine's window.open, the page's address, the user
// activation and the clock are fakes the test controls.
//
// Clicks are dispatched in browser order: window and document capture, the
// ancestors from the top down, the target, the ancestors from the bottom up,
// document and window bubble; stopPropagation and stopImmediatePropagation
// end it as in a browser.

const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const { FakeClock, makeContext, runScript } = require('./fake_dom');

const SERVICE_SCRIPTS_DIR = path.join(__dirname, '..', '..', 'src', 'platform', 'services');
const SHELL_OPEN = 'plugin:shell|open';
const OPENER_OPEN = 'plugin:opener|open_url';
const REFUSED = (command) => 'Command ' + command + ' not allowed by ACL';

class Listeners {
  constructor() {
    this.entries = [];
  }

  add(type, listener, options) {
    const capture = options === true || !!(options && options.capture);
    this.entries.push({ type, listener, capture });
  }

  remove(type, listener, options) {
    const capture = options === true || !!(options && options.capture);
    this.entries = this.entries.filter((e) => !(e.type === type && e.listener === listener && e.capture === capture));
  }

  // Listeners of a phase; `null` for both (at the target).
  of(type, capture) {
    return this.entries.filter((e) => e.type === type && (capture === null || e.capture === capture))
      .map((e) => e.listener);
  }
}

class Element {
  constructor(doc, tagName, attributes = {}) {
    this.ownerDocument = doc;
    this.nodeName = String(tagName).toUpperCase();
    this.tagName = this.nodeName;
    this.attributes = Object.assign({}, attributes);
    this.parentNode = null;
    this.childNodes = [];
    this.style = {};
    this.listeners = new Listeners();
  }

  getAttribute(name) {
    return Object.prototype.hasOwnProperty.call(this.attributes, name) ? this.attributes[name] : null;
  }

  setAttribute(name, value) {
    this.attributes[name] = String(value);
  }

  hasAttribute(name) {
    return Object.prototype.hasOwnProperty.call(this.attributes, name);
  }

  appendChild(child) {
    if (child.parentNode) child.parentNode.removeChild(child);
    child.parentNode = this;
    this.childNodes.push(child);
    return child;
  }

  removeChild(child) {
    this.childNodes.splice(this.childNodes.indexOf(child), 1);
    child.parentNode = null;
    return child;
  }

  remove() {
    if (this.parentNode) this.parentNode.removeChild(this);
  }

  // 'a' (any link element) and 'a[href]' are all the scripts ask for.
  closest(selector) {
    if (selector !== 'a' && selector !== 'a[href]') {
      throw new Error('fixture supports a and a[href], not ' + selector);
    }
    for (let node = this; node && node.nodeName; node = node.parentNode) {
      if (node.nodeName === 'A' && (selector === 'a' || node.hasAttribute('href'))) return node;
    }
    return null;
  }

  // Reflected link properties, as HTMLAnchorElement has them.
  get href() {
    if (this.nodeName !== 'A') return undefined;
    const raw = this.getAttribute('href');
    if (raw === null) return '';
    try {
      return new URL(raw, this.ownerDocument.baseURI).href;
    } catch (e) {
      return raw;
    }
  }

  set href(value) {
    this.setAttribute('href', value);
  }

  get protocol() {
    try {
      return new URL(this.href).protocol;
    } catch (e) {
      return ':';
    }
  }

  get target() {
    return this.getAttribute('target') || '';
  }

  set target(value) {
    this.setAttribute('target', value);
  }

  get download() {
    return this.getAttribute('download') || '';
  }

  set download(value) {
    this.setAttribute('download', value);
  }

  addEventListener(type, listener, options) {
    this.listeners.add(type, listener, options);
  }

  click() {
    this.ownerDocument.page.click(this, { synthetic: true });
  }
}

// The engine's answers to navigator.userActivation, on prototypes like the
// engine's, so that the script can take the getters before the page runs.
function makeNavigatorClasses(activation) {
  class UserActivation {
    get isActive() {
      return activation.isActive;
    }
  }
  const userActivation = new UserActivation();
  class Navigator {
    get userActivation() {
      return userActivation;
    }
  }
  return { Navigator, UserActivation };
}

// options:
//   href: the page's address;  config: window.zorvConfig
//   navigator: 'linux' | 'mac'
//   engineOpen(url, name, specs) -> what the engine's window.open returns
//                                   (default: a new window object)
//   answer(command, args) -> a promise for the bridge's answer (default:
//                            shell open resolves, the opener is refused)
//   scripts: override the list of scripts
function loadLinkPage(options = {}) {
  const href = options.href || 'https://app.test/inbox';
  const clock = new FakeClock();
  const activation = { isActive: false };
  const { Navigator, UserActivation } = makeNavigatorClasses(activation);
  const navigator = new Navigator();
  if (options.navigator === 'mac') {
    navigator.platform = 'MacIntel';
    navigator.userAgent = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)';
  } else {
    navigator.platform = 'Linux x86_64';
    navigator.userAgent = 'Mozilla/5.0 (X11; Linux x86_64)';
  }
  navigator.language = 'en-US';

  const sent = [];
  const engineOpens = [];
  const navigations = [];
  const consoleLines = [];
  const windowListeners = new Listeners();
  const documentListeners = new Listeners();

  let currentHref = href;
  const location = {
    get href() {
      return currentHref;
    },
    set href(value) {
      navigations.push(String(value));
    },
    get origin() {
      return new URL(currentHref).origin;
    },
    get pathname() {
      return new URL(currentHref).pathname;
    },
  };

  const document = {
    readyState: 'loading',
    baseURI: options.baseURI || href,
    baseTarget: options.baseTarget || '',
    addEventListener: (type, listener, opts) => documentListeners.add(type, listener, opts),
    removeEventListener: (type, listener, opts) => documentListeners.remove(type, listener, opts),
    createElement: (tag) => new Element(document, tag),
    querySelector(selector) {
      if (selector === 'base[target]') return document.baseTarget ? { target: document.baseTarget } : null;
      return null;
    },
    getElementById(id) {
      const walk = (node) => {
        if (node.getAttribute('id') === id) return node;
        for (const child of node.childNodes) {
          const found = walk(child);
          if (found) return found;
        }
        return null;
      };
      return walk(document.documentElement);
    },
  };
  document.documentElement = new Element(document, 'html');
  document.body = document.documentElement.appendChild(new Element(document, 'body'));

  const answer = options.answer || ((command) => (command === OPENER_OPEN
    ? Promise.reject(REFUSED(command)) : Promise.resolve(null)));
  const frameActivations = new Map();
  const ipc = {
    send(command, args) {
      sent.push({ command, args: JSON.parse(JSON.stringify(args === undefined ? {} : args)) });
      return answer(command, args);
    },
    // The bridge's record of the subframes' own activations: one per
    // activate(frame), each taken once.
    takeFrameActivation(frameWindow) {
      const left = frameActivations.get(frameWindow) || 0;
      if (left === 0) return false;
      frameActivations.set(frameWindow, left - 1);
      return true;
    },
    metadata: { currentWindow: { label: 'zorv' } },
  };
  const engineOpen = function open(url, name, specs) {
    engineOpens.push([url, name, specs]);
    if (options.engineOpen) return options.engineOpen(url, name, specs);
    return { engineWindow: true, url };
  };
  const record = (level) => (...args) => consoleLines.push({ level, args: args.map(String) });

  const globals = {
    URL,
    Promise,
    Navigator,
    UserActivation,
    navigator,
    location,
    document,
    console: { log: record('log'), warn: record('warn'), error: record('error'), info: record('info') },
    setTimeout: clock.setTimeout,
    clearTimeout: clock.clearTimeout,
    performance: { now: () => clock.now },
    open: engineOpen,
    close() {},
    __ZORV_IPC__: ipc,
    frames: [],
    addEventListener: (type, listener, opts) => windowListeners.add(type, listener, opts),
    removeEventListener: (type, listener, opts) => windowListeners.remove(type, listener, opts),
  };
  const context = makeContext(globals);
  context.top = context.window;

  const config = Object.assign({ url: 'https://app.test/', new_window: false, force_internal_navigation: false,
    internal_url_regex: '' }, options.config || {});
  const configScript = 'window.zorvConfig = ' + JSON.stringify(config);
  const scripts = options.scripts || ['shell_links.js', 'opener_links.js', configScript, 'link_policy.js',
    'auth_detect.js', 'frame_links.js', 'native_handle.js', 'event.js'];
  for (const name of scripts) {
    if (!name.endsWith('.js')) {
      vm.runInContext(name, context);
    } else if (fs.existsSync(path.join(SERVICE_SCRIPTS_DIR, name))) {
      vm.runInContext(fs.readFileSync(path.join(SERVICE_SCRIPTS_DIR, name), 'utf8'), context, { filename: name });
    } else {
      runScript(name, context);
    }
  }

  const page = {
    context,
    window: context.window,
    document,
    clock,
    activation,
    sent,
    engineOpens,
    navigations,
    consoleLines,
    windowListeners,
    documentListeners,

    // The user gives the subframe whose window is `frameWindow` input.
    activate(frameWindow) {
      frameActivations.set(frameWindow, (frameActivations.get(frameWindow) || 0) + 1);
      return page;
    },

    // The page's DOMContentLoaded.
    ready() {
      document.readyState = 'interactive';
      for (const listener of documentListeners.of('DOMContentLoaded', null)) listener.call(document, { type: 'DOMContentLoaded' });
      return page;
    },

    // A link (attributes as given) with a span inside, in the body or in
    // `parent`.
    link(attributes, parent = document.body) {
      const a = parent.appendChild(new Element(document, 'a', attributes));
      const span = a.appendChild(new Element(document, 'span'));
      return { link: a, span };
    },

    element(tag, attributes, parent = document.body) {
      return parent.appendChild(new Element(document, tag, attributes));
    },

    // Dispatches a click; `init` sets the event's fields (button, ctrlKey,
    // shiftKey, metaKey, altKey, isTrusted). Returns the event.
    click(target, init = {}) {
      const event = {
        type: 'click',
        target,
        isTrusted: init.synthetic ? false : init.isTrusted !== false,
        button: init.button || 0,
        ctrlKey: !!init.ctrlKey,
        shiftKey: !!init.shiftKey,
        metaKey: !!init.metaKey,
        altKey: !!init.altKey,
        defaultPrevented: false,
        stopped: false,
        immediate: false,
        preventDefault() {
          event.defaultPrevented = true;
        },
        stopPropagation() {
          event.stopped = true;
        },
        stopImmediatePropagation() {
          event.stopped = true;
          event.immediate = true;
        },
      };
      const ancestors = [];
      for (let node = target.parentNode; node && node.nodeName; node = node.parentNode) ancestors.push(node);
      const run = (listeners) => {
        for (const listener of listeners) {
          listener.call(null, event);
          if (event.immediate) return false;
        }
        return !event.stopped;
      };
      const stages = [
        () => run(windowListeners.of('click', true)),
        () => run(documentListeners.of('click', true)),
        ...ancestors.slice().reverse().map((node) => () => run(node.listeners.of('click', true))),
        () => run(target.listeners.of('click', null)),
        ...ancestors.map((node) => () => run(node.listeners.of('click', false))),
        () => run(documentListeners.of('click', false)),
        () => run(windowListeners.of('click', false)),
      ];
      for (const stage of stages) {
        if (!stage()) break;
      }
      return event;
    },

    // A trusted input event in this document (keydown, mousedown, ...).
    input(type) {
      const event = { type, isTrusted: true };
      for (const listener of windowListeners.of(type, true)) listener.call(null, event);
    },

    // A message event on the window.
    message(data, source, init = {}) {
      const event = { type: 'message', data, source, origin: init.origin || 'https://ads.example',
        isTrusted: init.isTrusted !== false };
      for (const listener of windowListeners.of('message', null)) listener.call(null, event);
    },

    pagehide() {
      for (const listener of windowListeners.of('pagehide', null)) listener.call(null, { type: 'pagehide' });
    },

    // Lets timers and promise reactions run.
    async settle(ms = 0) {
      for (let i = 0; i < 5; i++) await new Promise((resolve) => setImmediate(resolve));
      clock.tick(ms);
      for (let i = 0; i < 5; i++) await new Promise((resolve) => setImmediate(resolve));
    },

    // What reached the desktop's default handler through the shell.
    shellOpens() {
      return sent.filter((s) => s.command === SHELL_OPEN).map((s) => s.args.path);
    },

    openerCalls() {
      return sent.filter((s) => s.command === OPENER_OPEN).map((s) => s.args.url);
    },

    run(code) {
      return vm.runInContext(code, context);
    },
  };
  document.page = page;
  return page;
}

// A frame window for the page's frame tree: `frames` as the engine gives
// them (indexable, with a length).
function fakeFrameWindow(children = []) {
  const win = { frames: children };
  win.postMessage = () => {};
  return win;
}

module.exports = { loadLinkPage, fakeFrameWindow, Element, SHELL_OPEN, OPENER_OPEN, REFUSED };
