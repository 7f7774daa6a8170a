'use strict';
// A small document tree for the page scripts that walk and change the page
// (the find panel, the fullscreen polyfill): text nodes, elements with
// attributes and classes, event propagation with capture and bubble phases,
// a tree walker, ranges that can wrap a piece of one text node, mutation
// observers delivered on demand, custom highlights and a clock with
// intervals and animation frames.
//
// createDom() makes a fresh set of classes every time, so that a script that
// patches Element.prototype in one test does not reach another test's page.

const vm = require('node:vm');
const { runScript } = require('./fake_dom');

function createDom(options = {}) {
  const observers = [];

  function queueMutation(type, target) {
    for (const observer of observers) {
      for (const { root, options: opts } of observer._targets) {
        const inside = opts.subtree ? root.contains(target) : root === target;
        if (!inside) {
          continue;
        }
        if ((type === 'childList' && opts.childList) || (type === 'characterData' && opts.characterData)) {
          observer._records.push({ type, target });
          break;
        }
      }
    }
  }

  class Event {
    constructor(type, init = {}) {
      this.type = type;
      this.bubbles = !!init.bubbles;
      this.cancelable = init.cancelable !== false;
      this.defaultPrevented = false;
      this.target = null;
      this.currentTarget = null;
      this._stopped = false;
      Object.assign(this, init.fields || {});
    }

    preventDefault() {
      if (this.cancelable) {
        this.defaultPrevented = true;
      }
    }

    stopPropagation() {
      this._stopped = true;
    }

    stopImmediatePropagation() {
      this._stopped = true;
      this._stoppedNow = true;
    }
  }

  // Listener bookkeeping shared by nodes and the window.
  class EventTarget {
    constructor() {
      this._listeners = [];
    }

    addEventListener(type, listener, capture) {
      const useCapture = typeof capture === 'object' ? !!(capture && capture.capture) : !!capture;
      if (!this._listeners.some((l) => l.type === type && l.listener === listener && l.capture === useCapture)) {
        this._listeners.push({ type, listener, capture: useCapture });
      }
    }

    removeEventListener(type, listener, capture) {
      const useCapture = typeof capture === 'object' ? !!(capture && capture.capture) : !!capture;
      this._listeners = this._listeners.filter(
        (l) => !(l.type === type && l.listener === listener && l.capture === useCapture));
    }

    _invoke(event, phase) {
      event.currentTarget = this;
      for (const l of this._listeners.slice()) {
        if (l.type !== event.type || event._stoppedNow) {
          continue;
        }
        if (phase === 'capture' && !l.capture) continue;
        if (phase === 'bubble' && l.capture) continue;
        l.listener.call(this, event);
      }
    }

    // Capture from the window down, the target, then bubbling back up.
    dispatchEvent(event) {
      event.target = this;
      const path = [];
      for (let node = this._parentForEvents(); node; node = node._parentForEvents()) {
        path.push(node);
      }
      for (let i = path.length - 1; i >= 0 && !event._stopped; i--) {
        path[i]._invoke(event, 'capture');
      }
      if (!event._stopped) {
        this._invoke(event, 'target');
      }
      if (event.bubbles) {
        for (let i = 0; i < path.length && !event._stopped; i++) {
          path[i]._invoke(event, 'bubble');
        }
      }
      return !event.defaultPrevented;
    }

    _parentForEvents() {
      return null;
    }
  }

  class Node extends EventTarget {
    constructor(doc) {
      super();
      this.ownerDocument = doc;
      this.parentNode = null;
      this.childNodes = [];
    }

    _parentForEvents() {
      return this.parentNode || (this === this.ownerDocument ? this.ownerDocument.defaultView : null);
    }

    get parentElement() {
      return this.parentNode && this.parentNode.nodeType === 1 ? this.parentNode : null;
    }

    get firstChild() {
      return this.childNodes[0] || null;
    }

    get nextSibling() {
      if (!this.parentNode) return null;
      const siblings = this.parentNode.childNodes;
      return siblings[siblings.indexOf(this) + 1] || null;
    }

    get previousSibling() {
      if (!this.parentNode) return null;
      const siblings = this.parentNode.childNodes;
      return siblings[siblings.indexOf(this) - 1] || null;
    }

    get isConnected() {
      let node = this;
      while (node.parentNode) {
        node = node.parentNode;
      }
      return node === this.ownerDocument;
    }

    contains(other) {
      for (let node = other; node; node = node.parentNode) {
        if (node === this) return true;
      }
      return false;
    }

    get textContent() {
      return this.childNodes.map((c) => c.textContent).join('');
    }

    set textContent(text) {
      for (const child of this.childNodes) {
        child.parentNode = null;
      }
      this.childNodes = [];
      if (text !== '' && text !== null && text !== undefined) {
        this.appendChild(this.ownerDocument.createTextNode(String(text)));
      } else {
        queueMutation('childList', this);
      }
    }

    insertBefore(child, reference) {
      if (child.contains(this)) {
        throw new Error('HierarchyRequestError');
      }
      if (reference && reference.parentNode !== this) {
        throw new Error('NotFoundError: reference is not a child');
      }
      if (child.parentNode) {
        child.parentNode.removeChild(child);
      }
      const index = reference ? this.childNodes.indexOf(reference) : this.childNodes.length;
      this.childNodes.splice(index, 0, child);
      child.parentNode = this;
      queueMutation('childList', this);
      return child;
    }

    appendChild(child) {
      return this.insertBefore(child, null);
    }

    removeChild(child) {
      const index = this.childNodes.indexOf(child);
      if (index < 0) {
        throw new Error('NotFoundError: not a child');
      }
      this.childNodes.splice(index, 1);
      child.parentNode = null;
      queueMutation('childList', this);
      return child;
    }

    replaceChild(child, old) {
      this.insertBefore(child, old);
      return this.removeChild(old);
    }

    remove() {
      if (this.parentNode) this.parentNode.removeChild(this);
    }

    // Merges adjacent text nodes and drops empty ones, in the whole subtree.
    normalize() {
      this.ownerDocument.normalizeCalls.push(this);
      const kept = [];
      for (const child of this.childNodes) {
        if (child.nodeType === 3) {
          const last = kept[kept.length - 1];
          if (child.data === '') {
            child.parentNode = null;
            continue;
          }
          if (last && last.nodeType === 3) {
            last._data += child.data;
            child.parentNode = null;
            continue;
          }
        } else {
          child.normalize();
        }
        kept.push(child);
      }
      this.childNodes = kept;
    }
  }

  class Text extends Node {
    constructor(doc, data) {
      super(doc);
      this.nodeType = 3;
      this._data = String(data);
    }

    get data() {
      return this._data;
    }

    set data(value) {
      this._data = String(value);
      queueMutation('characterData', this);
    }

    get nodeValue() {
      return this._data;
    }

    get textContent() {
      return this._data;
    }

    set textContent(value) {
      this.data = value;
    }

    normalize() {}

    splitText(offset) {
      const rest = new Text(this.ownerDocument, this._data.slice(offset));
      this._data = this._data.slice(0, offset);
      if (this.parentNode) {
        this.parentNode.insertBefore(rest, this.nextSibling);
      }
      return rest;
    }
  }

  class ClassList {
    constructor(element) {
      this._element = element;
    }

    _list() {
      return (this._element.getAttribute('class') || '').split(/\s+/).filter(Boolean);
    }

    contains(name) {
      return this._list().includes(name);
    }

    add(name) {
      const list = this._list();
      if (!list.includes(name)) {
        list.push(name);
        this._element.setAttribute('class', list.join(' '));
      }
    }

    remove(name) {
      const list = this._list().filter((n) => n !== name);
      this._element.setAttribute('class', list.join(' '));
    }
  }

  class Element extends Node {
    constructor(doc, tagName) {
      super(doc);
      this.nodeType = 1;
      this.tagName = String(tagName).toUpperCase();
      this._attributes = new Map();
      this.classList = new ClassList(this);
      this.style = {};
      this.hidden = false;
      this.value = '';
      this.scrolledIntoView = [];
      this.selected = 0;
    }

    get id() {
      return this.getAttribute('id') || '';
    }

    set id(value) {
      this.setAttribute('id', value);
    }

    get className() {
      return this.getAttribute('class') || '';
    }

    getAttribute(name) {
      return this._attributes.has(name) ? this._attributes.get(name) : null;
    }

    setAttribute(name, value) {
      this._attributes.set(name, String(value));
    }

    removeAttribute(name) {
      this._attributes.delete(name);
    }

    hasAttribute(name) {
      return this._attributes.has(name);
    }

    // Editable when an element on the way up says contenteditable="true"
    // (or an empty value) and none below it says "false".
    get isContentEditable() {
      for (let node = this; node && node.nodeType === 1; node = node.parentNode) {
        const value = node.getAttribute('contenteditable');
        if (value === 'true' || value === '') return true;
        if (value === 'false') return false;
      }
      return false;
    }

    // Only "tag[attr]" and "[attr]" selectors, which is all the scripts use.
    querySelectorAll(selector) {
      const m = /^([a-z]*)(?:\[([a-z-]+)\])?$/i.exec(selector);
      if (!m) {
        throw new Error('unsupported selector ' + selector);
      }
      const out = [];
      const walk = (node) => {
        for (const child of node.childNodes) {
          if (child.nodeType !== 1) continue;
          if ((!m[1] || child.tagName === m[1].toUpperCase()) && (!m[2] || child.hasAttribute(m[2]))) {
            out.push(child);
          }
          walk(child);
        }
      };
      walk(this);
      return out;
    }

    scrollIntoView(arg) {
      this.scrolledIntoView.push(arg);
      this.ownerDocument.scrolls.push({ element: this, arg });
    }

    focus() {
      this.ownerDocument.activeElement = this;
    }

    blur() {
      if (this.ownerDocument.activeElement === this) {
        this.ownerDocument.activeElement = this.ownerDocument.body;
      }
    }

    select() {
      this.selected++;
    }

    click() {
      this.dispatchEvent(new Event('click', { bubbles: true }));
    }
  }

  class Range {
    constructor() {
      this.startContainer = null;
      this.startOffset = 0;
      this.endContainer = null;
      this.endOffset = 0;
    }

    _check(node, offset) {
      const length = node.nodeType === 3 ? node.data.length : node.childNodes.length;
      if (offset < 0 || offset > length) {
        throw new Error('IndexSizeError: offset ' + offset + ' outside 0..' + length);
      }
    }

    setStart(node, offset) {
      this._check(node, offset);
      this.startContainer = node;
      this.startOffset = offset;
    }

    setEnd(node, offset) {
      this._check(node, offset);
      this.endContainer = node;
      this.endOffset = offset;
    }

    toString() {
      if (this.startContainer !== this.endContainer || this.startContainer.nodeType !== 3) {
        throw new Error('toString only for ranges inside one text node');
      }
      return this.startContainer.data.slice(this.startOffset, this.endOffset);
    }

    // Only for a range inside one text node, as the find panel makes them.
    surroundContents(wrapper) {
      const node = this.startContainer;
      if (node !== this.endContainer || node.nodeType !== 3 || !node.parentNode) {
        throw new Error('InvalidStateError');
      }
      if (Range.surroundThrows) {
        throw new Error('surroundContents refused');
      }
      const middle = node.splitText(this.startOffset);
      const after = middle.splitText(this.endOffset - this.startOffset);
      middle.parentNode.insertBefore(wrapper, after);
      wrapper.appendChild(middle);
      this.startContainer = wrapper.parentNode;
      this.endContainer = wrapper.parentNode;
      this.startOffset = wrapper.parentNode.childNodes.indexOf(wrapper);
      this.endOffset = this.startOffset + 1;
    }
  }
  Range.surroundThrows = false;

  class TreeWalker {
    constructor(root, whatToShow, filter) {
      this.root = root;
      this.whatToShow = whatToShow;
      this.filter = filter;
      this._nodes = [];
      const walk = (node) => {
        for (const child of node.childNodes) {
          if (child.nodeType === 3 && (whatToShow & 4)) {
            const verdict = filter && filter.acceptNode ? filter.acceptNode(child) : 1;
            if (verdict === 1) this._nodes.push(child);
          }
          walk(child);
        }
      };
      walk(root);
      this._index = -1;
    }

    nextNode() {
      this._index++;
      return this._nodes[this._index] || null;
    }
  }

  class Document extends Node {
    constructor() {
      super(null);
      this.ownerDocument = this;
      this.nodeType = 9;
      this.defaultView = null;
      this.documentElement = null;
      this.head = null;
      this.body = null;
      this.activeElement = null;
      this.scrolls = [];
      this.normalizeCalls = [];
      this.createdRanges = 0;
    }

    createElement(tagName) {
      return new Element(this, tagName);
    }

    createTextNode(text) {
      return new Text(this, text);
    }

    createRange() {
      this.createdRanges++;
      return new Range();
    }

    createTreeWalker(root, whatToShow, filter) {
      return new TreeWalker(root, whatToShow, filter);
    }

    getElementById(id) {
      const walk = (node) => {
        for (const child of node.childNodes) {
          if (child.nodeType === 1) {
            if (child.id === id) return child;
            const found = walk(child);
            if (found) return found;
          }
        }
        return null;
      };
      return walk(this);
    }

    querySelectorAll(selector) {
      return Element.prototype.querySelectorAll.call(this, selector);
    }
  }

  class MutationObserver {
    constructor(callback) {
      this._callback = callback;
      this._targets = [];
      this._records = [];
      observers.push(this);
    }

    observe(root, opts) {
      this._targets = this._targets.filter((t) => t.root !== root);
      this._targets.push({ root, options: opts });
    }

    disconnect() {
      this._targets = [];
      this._records = [];
    }

    takeRecords() {
      const records = this._records;
      this._records = [];
      return records;
    }
  }

  class Highlight {
    constructor(...ranges) {
      this.ranges = ranges.slice();
      this.priority = 0;
    }

    add(range) {
      this.ranges.push(range);
    }
  }

  const document = new Document();
  if (!options.noRoot) {
    document.documentElement = document.appendChild(new Element(document, 'html'));
    document.head = document.documentElement.appendChild(new Element(document, 'head'));
    document.body = document.documentElement.appendChild(new Element(document, 'body'));
    document.activeElement = document.body;
  }

  // Delivers the mutation records gathered so far, as the engine does at the
  // end of a task.
  function flushMutations() {
    for (const observer of observers) {
      const records = observer.takeRecords();
      if (records.length) {
        observer._callback(records, observer);
      }
    }
  }

  return {
    Event, Node, Text, Element, Range, TreeWalker, Document, MutationObserver, Highlight,
    document, flushMutations,
  };
}

// Timers on a clock that only moves when told to: timeouts, intervals and
// animation frames.
class Clock {
  constructor() {
    this.now = 0;
    this._timers = [];
    this._frames = [];
    this._nextId = 1;
    this.setTimeout = (fn, ms) => this._add(fn, ms, false);
    this.setInterval = (fn, ms) => this._add(fn, ms, true);
    this.clearTimeout = (id) => {
      this._timers = this._timers.filter((t) => t.id !== id);
    };
    this.clearInterval = this.clearTimeout;
    this.requestAnimationFrame = (fn) => {
      this._frames.push(fn);
      return this._frames.length;
    };
  }

  _add(fn, ms, repeat) {
    const id = this._nextId++;
    const every = Math.max(Number(ms) || 0, repeat ? 1 : 0);
    this._timers.push({ id, fn, at: this.now + every, every, repeat });
    return id;
  }

  tick(ms) {
    const end = this.now + ms;
    for (;;) {
      const due = this._timers
        .filter((t) => t.at <= end)
        .sort((a, b) => a.at - b.at || a.id - b.id)[0];
      if (!due) break;
      this.now = due.at;
      if (due.repeat) {
        due.at += due.every;
      } else {
        this._timers = this._timers.filter((t) => t !== due);
      }
      due.fn();
    }
    this.now = end;
  }

  frames() {
    const frames = this._frames;
    this._frames = [];
    frames.forEach((fn) => fn(this.now));
  }

  get pending() {
    return this._timers.length;
  }

  pendingDelays() {
    return this._timers.map((t) => t.at - this.now);
  }
}

// Lets the promise jobs queued so far (and those they queue) run.
function settle() {
  return new Promise((resolve) => setImmediate(resolve));
}

// A vm context that is a page: the global is `window`, with the dom's classes
// and document, the clock's timers and whatever `globals` adds.
function makePage(dom, clock, globals = {}) {
  const context = vm.createContext(Object.assign({
    document: dom.document,
    Element: dom.Element,
    Node: dom.Node,
    Text: dom.Text,
    Event: dom.Event,
    setTimeout: clock.setTimeout,
    clearTimeout: clock.clearTimeout,
    setInterval: clock.setInterval,
    clearInterval: clock.clearInterval,
    requestAnimationFrame: clock.requestAnimationFrame,
    navigator: { userAgent: 'Mozilla/5.0 (X11; Linux x86_64)', platform: 'Linux x86_64' },
  }, globals));
  context.window = vm.runInContext('this', context);
  dom.document.defaultView = context.window;
  // The window takes part in event propagation above the document.
  const windowListeners = new dom.Node(dom.document);
  context.window.addEventListener = windowListeners.addEventListener.bind(windowListeners);
  context.window.removeEventListener = windowListeners.removeEventListener.bind(windowListeners);
  context.window._invoke = windowListeners._invoke.bind(windowListeners);
  context.window._parentForEvents = () => null;
  Object.defineProperty(context.window, '_listeners', { get: () => windowListeners._listeners });
  return context;
}

function runIn(context, name) {
  return runScript(name, context);
}

module.exports = { createDom, Clock, settle, makePage, runIn };
