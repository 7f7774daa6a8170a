'use strict';
// A very small stand-in for the browser objects the page scripts touch, plus a
// loader that runs a real script file from src/scripts in a node:vm context
// whose `window` is the context's own global, as in a page.

const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const SCRIPTS_DIR = path.join(__dirname, '..', '..', 'src', 'scripts');

class FakeElement {
  constructor(doc, tagName) {
    this.ownerDocument = doc;
    this.tagName = String(tagName).toUpperCase();
    this.id = '';
    this.childNodes = [];
    this.parentNode = null;
    this.textContent = '';
    this.innerHTML = '';
    this.style = {};
    this._listeners = {};
    this._sheet = null;
  }

  appendChild(child) {
    if (this.ownerDocument.refuseAppend) {
      throw new Error('append refused');
    }
    if (child.parentNode) {
      child.parentNode.removeChild(child);
    }
    child.parentNode = this;
    this.childNodes.push(child);
    return child;
  }

  removeChild(child) {
    const index = this.childNodes.indexOf(child);
    if (index < 0) {
      throw new Error('NotFoundError: not a child');
    }
    this.childNodes.splice(index, 1);
    child.parentNode = null;
    return child;
  }

  addEventListener(type, listener) {
    (this._listeners[type] = this._listeners[type] || []).push(listener);
  }

  dispatch(type) {
    for (const listener of this._listeners[type] || []) {
      listener.call(this, { type, target: this });
    }
  }

  click() {
    this.dispatch('click');
  }

  get isConnected() {
    let node = this;
    while (node.parentNode) {
      node = node.parentNode;
    }
    return node === this.ownerDocument.documentElement;
  }

  // Like a browser: a style element has a sheet once it is in the document,
  // unless the page's policy blocks inline styles.
  get sheet() {
    if (this.tagName !== 'STYLE') {
      return undefined;
    }
    if (!this.isConnected || this.ownerDocument.blockInlineStyles) {
      return null;
    }
    if (!this._sheet) {
      this._sheet = { ownerNode: this, cssText: this.textContent };
    }
    return this._sheet;
  }
}

class FakeDocument {
  // options: blockInlineStyles, noHead, noBody, noRoot, noAdoptedList
  constructor(options = {}) {
    this.blockInlineStyles = !!options.blockInlineStyles;
    this.refuseAppend = false;
    this._listeners = {};
    this.documentElement = null;
    this.head = null;
    this.body = null;
    if (!options.noRoot) {
      this.documentElement = new FakeElement(this, 'html');
      if (!options.noHead) {
        this.head = this.documentElement.appendChild(new FakeElement(this, 'head'));
      }
      if (!options.noBody) {
        this.body = this.documentElement.appendChild(new FakeElement(this, 'body'));
      }
    }
    this._adopted = [];
    this.adoptedReads = 0;
    if (!options.noAdoptedList) {
      // The browser hands out a fresh array each time and takes a copy of
      // what is assigned.
      Object.defineProperty(this, 'adoptedStyleSheets', {
        get() {
          this.adoptedReads++;
          if (this.adoptedGetterThrows) {
            throw new Error('adopted list unreadable');
          }
          return Object.freeze(this._adopted.slice());
        },
        set(list) {
          if (this.adoptedSetterIgnores) {
            return;
          }
          this._adopted = Array.from(list);
        },
        configurable: true,
      });
    }
  }

  createElement(tagName) {
    return new FakeElement(this, tagName);
  }

  getElementById(id) {
    const wanted = String(id);
    const walk = (node) => {
      if (node.id === wanted) {
        return node;
      }
      for (const child of node.childNodes) {
        const found = walk(child);
        if (found) {
          return found;
        }
      }
      return null;
    };
    return this.documentElement ? walk(this.documentElement) : null;
  }

  addEventListener(type, listener) {
    (this._listeners[type] = this._listeners[type] || []).push(listener);
  }

  dispatch(type) {
    for (const listener of this._listeners[type] || []) {
      listener.call(this, { type, target: this });
    }
  }

  // Every element in the tree with the given tag name, in document order.
  all(tagName) {
    const wanted = String(tagName).toUpperCase();
    const out = [];
    const walk = (node) => {
      if (node.tagName === wanted) {
        out.push(node);
      }
      node.childNodes.forEach(walk);
    };
    if (this.documentElement) {
      walk(this.documentElement);
    }
    return out;
  }
}

class FakeCSSStyleSheet {
  constructor() {
    this.cssText = '';
  }

  replaceSync(text) {
    if (FakeCSSStyleSheet.replaceThrows) {
      throw new Error('replaceSync refused');
    }
    this.cssText = String(text);
  }
}
FakeCSSStyleSheet.replaceThrows = false;

// setTimeout/clearTimeout on a clock that only moves when told to.
class FakeClock {
  constructor() {
    this.now = 0;
    this._timers = [];
    this._nextId = 1;
    this.setTimeout = (fn, ms) => {
      const id = this._nextId++;
      this._timers.push({ id, fn, at: this.now + (Number(ms) || 0) });
      return id;
    };
    this.clearTimeout = (id) => {
      this._timers = this._timers.filter((t) => t.id !== id);
    };
  }

  // Moves the clock forward, running each timer at its own time in order.
  tick(ms) {
    const end = this.now + ms;
    for (;;) {
      const due = this._timers
        .filter((t) => t.at <= end)
        .sort((a, b) => a.at - b.at || a.id - b.id)[0];
      if (!due) {
        break;
      }
      this._timers = this._timers.filter((t) => t !== due);
      this.now = due.at;
      due.fn();
    }
    this.now = end;
  }

  get pending() {
    return this._timers.length;
  }
}

// The page scripts as the build reads them (src/scripts/scripts.list): for
// each name, whether the build puts the page-command names in front of it.
function scriptRows() {
  const rows = new Map();
  for (const line of fs.readFileSync(path.join(SCRIPTS_DIR, 'scripts.list'), 'utf8').split('\n')) {
    const fields = line.trim().split(/\s+/);
    if (fields[0] === '' || fields[0].startsWith('#')) continue;
    rows.set(fields[0], { takesCommands: fields[4] === 'commands' });
  }
  return rows;
}

// The script that hands over the page-command names, as the build made it
// from the command table: $ZORV_PAGE_COMMANDS_JS, else the one in
// $ZORV_BUILD_DIR or ./build.
function pageCommandsFile() {
  if (process.env.ZORV_PAGE_COMMANDS_JS) return process.env.ZORV_PAGE_COMMANDS_JS;
  const build = process.env.ZORV_BUILD_DIR || path.join(__dirname, '..', '..', 'build');
  return path.join(build, 'generated', 'scripts', 'page_commands.js');
}

// The files of a script, each a whole script, in the order the build joins
// them: the page-command names when the script takes them, then the file
// `<name>.js`, or the folder's parts in file-name order.
function scriptFiles(name) {
  const base = name.replace(/\.js$/, '');
  const row = scriptRows().get(base);
  const files = row && row.takesCommands ? [pageCommandsFile()] : [];
  const folder = path.join(SCRIPTS_DIR, base);
  if (fs.existsSync(folder) && fs.statSync(folder).isDirectory()) {
    for (const part of fs.readdirSync(folder).filter((p) => p.endsWith('.js')).sort()) {
      files.push(path.join(folder, part));
    }
  } else {
    files.push(path.join(SCRIPTS_DIR, base + '.js'));
  }
  return files;
}

// The text the build embeds for a script.
function readScript(name) {
  return scriptFiles(name).map((file) => {
    const text = fs.readFileSync(file, 'utf8');
    return text.endsWith('\n') ? text : text + '\n';
  }).join('');
}

// The namespace that the parts of the main page script shared while they
// ran in a context (they delete its hand-off at the end), by context.
const namespaces = new WeakMap();

function eventNamespace(context) {
  return namespaces.get(context);
}

// Creates a context whose global carries `globals`, with `window` being the
// global itself.
function makeContext(globals = {}) {
  const context = vm.createContext(Object.assign({}, globals));
  context.window = vm.runInContext('this', context);
  // Like a page's window, an event target (unless the test brings its own).
  if (typeof context.addEventListener !== 'function') {
    const listeners = {};
    context.addEventListener = (type, listener) => {
      (listeners[type] = listeners[type] || []).push(listener);
    };
    context.removeEventListener = (type, listener) => {
      listeners[type] = (listeners[type] || []).filter((l) => l !== listener);
    };
  }
  return context;
}

// Runs each file of a script in the context, one after the other, as the
// engine runs the joined text.
function runScript(name, context) {
  for (const file of scriptFiles(name)) {
    vm.runInContext(fs.readFileSync(file, 'utf8'), context, { filename: file });
    if (Object.prototype.hasOwnProperty.call(context, '__ZORV_EVENT__')) {
      namespaces.set(context, context.__ZORV_EVENT__);
    }
  }
  return context;
}

// A native handle whose invoke records its arguments and answers with
// `answer()`.
function recordingNative(answer = () => Promise.resolve(null)) {
  const calls = [];
  return {
    calls,
    core: {
      invoke(...args) {
        calls.push(args);
        return answer();
      },
    },
  };
}

module.exports = {
  FakeElement,
  FakeDocument,
  FakeCSSStyleSheet,
  FakeClock,
  makeContext,
  recordingNative,
  runScript,
  readScript,
  eventNamespace,
  pageCommandsFile,
};
