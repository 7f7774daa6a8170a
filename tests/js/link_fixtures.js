'use strict';
// Small stand-ins for the link scripts: links and spans that know their
// ancestors, a document and a window that keep click listeners by phase, a
// click dispatcher in browser order, a recording console, and a loader that
// runs the link scripts into a frame of a given address.

const vm = require('node:vm');
const { makeContext, runScript } = require('./fake_dom');

class FakeNode {
  constructor(tagName, attributes = {}, parent = null) {
    this.tagName = String(tagName).toUpperCase();
    this.attributes = Object.assign({}, attributes);
    this.parentNode = parent;
    this.baseURI = 'about:blank';
    this.listeners = [];
  }

  getAttribute(name) {
    return Object.prototype.hasOwnProperty.call(this.attributes, name) ? this.attributes[name] : null;
  }

  hasAttribute(name) {
    return Object.prototype.hasOwnProperty.call(this.attributes, name);
  }

  // The scripts only ask for the nearest link: 'a[href]'.
  closest(selector) {
    if (selector !== 'a[href]') {
      throw new Error('fixture supports a[href] only, not ' + selector);
    }
    for (let node = this; node; node = node.parentNode) {
      if (node.tagName === 'A' && node.hasAttribute('href')) {
        return node;
      }
    }
    return null;
  }

  // Like HTMLAnchorElement.href: resolved against the base, or the raw text
  // when it does not resolve.
  get href() {
    if (this.tagName !== 'A') {
      return undefined;
    }
    const raw = this.getAttribute('href');
    if (raw === null) {
      return '';
    }
    try {
      return new URL(raw, this.baseURI).href;
    } catch (e) {
      return raw;
    }
  }

  addEventListener(type, listener) {
    this.listeners.push({ type, listener });
  }
}

// An `a` element with the given attributes and a span inside it, so that a
// click can start below the link.
function makeLink(attributes, baseURI) {
  const link = new FakeNode('a', attributes);
  link.baseURI = baseURI;
  const span = new FakeNode('span', {}, link);
  span.baseURI = baseURI;
  return { link, span };
}

// Keeps listeners by type and phase, for `window` and `document`.
class ListenerTable {
  constructor() {
    this.entries = [];
  }

  add(type, listener, options) {
    const capture = options === true || !!(options && options.capture);
    this.entries.push({ type, listener, capture });
  }

  list(type, capture) {
    return this.entries.filter((e) => e.type === type && e.capture === capture).map((e) => e.listener);
  }
}

function makeClick(target) {
  const event = {
    type: 'click',
    target,
    isTrusted: true,
    defaultPrevented: false,
    stopped: false,
    immediateStopped: false,
    preventDefault() {
      event.defaultPrevented = true;
    },
    stopPropagation() {
      event.stopped = true;
    },
    stopImmediatePropagation() {
      event.stopped = true;
      event.immediateStopped = true;
    },
  };
  return event;
}

// Dispatches a click in browser order: window capture, document capture, the
// nodes from the target up (at target and bubbling), document bubble, window
// bubble. `seen` lists the page handlers that ran.
function click(frame, target) {
  const event = makeClick(target);
  const path = [];
  for (let node = target; node; node = node.parentNode) {
    path.push(node);
  }
  const stages = [
    [frame.windowListeners, true],
    [frame.documentListeners, true],
  ];
  const run = (listeners, thisArg) => {
    for (const listener of listeners) {
      listener.call(thisArg, event);
      if (event.immediateStopped) {
        return false;
      }
    }
    return !event.stopped;
  };
  for (const [table, capture] of stages) {
    if (!run(table.list('click', capture), null)) {
      return event;
    }
  }
  for (const node of path) {
    const own = node.listeners.filter((l) => l.type === 'click').map((l) => l.listener);
    if (!run(own, node)) {
      return event;
    }
  }
  if (!run(frame.documentListeners.list('click', false), null)) {
    return event;
  }
  run(frame.windowListeners.list('click', false), null);
  return event;
}

function recordingConsole() {
  const lines = [];
  const record = (level) => (...args) => lines.push({ level, args });
  return { lines, log: record('log'), warn: record('warn'), error: record('error'), info: record('info') };
}

const LINUX_NAVIGATOR = { platform: 'Linux x86_64', userAgent: 'Mozilla/5.0 (X11; Linux x86_64)' };
const MAC_NAVIGATOR = { platform: 'MacIntel', userAgent: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)' };

// Loads the given scripts into a fresh frame.
//   href: the frame's address (also its document base unless baseURI is given)
//   config: window.zorvConfig (undefined leaves it out)
//   top: 'self' for the top frame, otherwise a recording parent window
//   navigator, open: the frame's navigator (null: none) and built-in window.open
function loadFrame({
  scripts = ['link_policy.js', 'auth_detect.js'],
  href = 'https://app.test/inbox',
  baseURI,
  config,
  top = 'parent',
  navigator = LINUX_NAVIGATOR,
  open,
} = {}) {
  const windowListeners = new ListenerTable();
  const documentListeners = new ListenerTable();
  const posted = [];
  const opened = [];
  const console = recordingConsole();
  const document = {
    baseURI: baseURI || href,
    addEventListener: (type, listener, options) => documentListeners.add(type, listener, options),
  };
  const builtinOpen = open || function (...args) {
    opened.push(args);
    return { opened: args[0] };
  };
  const globals = {
    URL,
    console,
    document,
    location: { href },
    open: builtinOpen,
    addEventListener: (type, listener, options) => windowListeners.add(type, listener, options),
  };
  if (config !== undefined) {
    globals.zorvConfig = config;
  }
  if (navigator !== null) {
    globals.navigator = navigator;
  }
  const context = makeContext(globals);
  const parent = {
    postMessage(data, targetOrigin) {
      // Copied out of the frame's realm so that deepEqual sees plain values.
      posted.push({ data: JSON.parse(JSON.stringify(data)), keys: Object.keys(data), targetOrigin });
    },
  };
  context.top = top === 'self' ? context.window : parent;
  for (const name of scripts) {
    runScript(name, context);
  }
  const frame = {
    context,
    window: context.window,
    document,
    console,
    posted,
    opened,
    builtinOpen,
    windowListeners,
    documentListeners,
    baseURI: document.baseURI,
    link(attributes) {
      return makeLink(attributes, document.baseURI);
    },
    click(target) {
      return click(frame, target);
    },
    run(code) {
      return vm.runInContext(code, context);
    },
  };
  return frame;
}

module.exports = {
  FakeNode,
  makeLink,
  loadFrame,
  recordingConsole,
  LINUX_NAVIGATOR,
  MAC_NAVIGATOR,
};
