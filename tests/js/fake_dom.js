'use strict';
// The fake browser for the page-script tests: one small document tree, the
// window around it, a clock, and the loaders that run the real scripts of
// src/scripts (and the services' scripts) in a node:vm context whose global
// is the page's `window`.
//
// The tree: text nodes, elements with attributes, the properties the engine
// reflects from them (addresses resolved against the document's base), simple
// selectors, events with capture and bubble phases through the window
// (across the hosts of shadow roots, with the target and composedPath()
// each listener sees, as the engine gives them), shadow roots, a tree walker, ranges that can wrap a piece of one text node, mutation
// observers delivered on demand, custom highlights, style sheets of style
// elements and the adopted list. createDom() makes a fresh set of classes
// every time, so that a script that patches Element.prototype in one test
// does not reach another test's page.
//
// For the extension's frame glue, which reads what it needs with the
// engine's getters: the kinds of element (links, areas, SVG links, forms
// and their buttons and inputs) and of event (submit, keyboard, page
// transition) with getters that answer only for their kind, the parent
// node, a shadow root's host and an event's type, target and cancellation
// as getters of the prototypes, and what the engine does at the end of a
// click that nobody cancelled: a link is followed (its document's
// `followed`), a submit button submits its form (`submissions`, after the
// document's `formManager` heard of it and the submit event, which does
// not leave a shadow root, was sent). A script's click() and the engine's
// own events do not go through the page's dispatchEvent.
//
// Pages built on it: makePage() (a document in a window with the clock),
// FakeDocument (a lone document for scripts that need little more),
// loadLinkPage() (a top page with the scripts that route its links and a
// recording page bridge) and loadFrame() (a frame of a given address with
// the link scripts).

const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const SCRIPTS_DIR = path.join(__dirname, '..', '..', 'src', 'scripts');
const SERVICE_SCRIPTS_DIR = path.join(__dirname, '..', '..', 'src', 'platform', 'services');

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

  // The type, the target and whether it was cancelled are getters of the
  // prototype, as the engine's are (they answer only for an event); unlike
  // the engine's, an event is composed unless its init says otherwise.
  class Event {
    #type;
    #target = null;
    #defaultPrevented = false;

    constructor(type, init = {}) {
      this.#type = type;
      this.bubbles = !!init.bubbles;
      this.cancelable = init.cancelable !== false;
      this.composed = init.composed !== false;
      this.currentTarget = null;
      this._stopped = false;
      Object.assign(this, init.fields || {});
    }

    get type() {
      return this.#type;
    }

    set type(value) {
      this.#type = value;
    }

    get target() {
      return this.#target;
    }

    set target(value) {
      this.#target = value;
    }

    get defaultPrevented() {
      return this.#defaultPrevented;
    }

    set defaultPrevented(value) {
      this.#defaultPrevented = value;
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

    // Whether a listener stopped the propagation (also immediately).
    get stopped() {
      return this._stopped;
    }

    // The path as the listener running now sees it: nodes inside a closed
    // shadow root that the listener is not in are left out.
    composedPath() {
      const path = this._path || [];
      const from = this.currentTarget;
      return path.filter((node) => !hiddenFrom(node, from));
    }
  }

  // The shadow roots a node sits in, the innermost first.
  function shadowRootsAround(node) {
    const roots = [];
    for (let n = node; n;) {
      let top = n;
      while (top.parentNode) top = top.parentNode;
      if (!(top instanceof ShadowRoot)) break;
      roots.push(top);
      n = top.host;
    }
    return roots;
  }

  // Whether `node` lies in a closed shadow root that `from` is not in.
  function hiddenFrom(node, from) {
    const around = from ? shadowRootsAround(from) : [];
    return shadowRootsAround(node).some((root) => root.mode === 'closed' && root !== from && !around.includes(root));
  }

  // The target as a listener on `from` sees it: a node in a shadow root
  // that `from` is not in is seen as the root's host.
  function retarget(node, from) {
    const around = from ? shadowRootsAround(from) : [];
    for (let n = node; ;) {
      const roots = shadowRootsAround(n);
      const root = roots[0];
      if (!root || root === from || around.includes(root)) return n;
      n = root.host;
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
      if (event._origin) event.target = retarget(event._origin, this);
      for (const l of this._listeners.slice()) {
        if (l.type !== event.type || event._stoppedNow) {
          continue;
        }
        if (phase === 'capture' && !l.capture) continue;
        if (phase === 'bubble' && l.capture) continue;
        l.listener.call(this, event);
      }
    }

    // A script's dispatch: the engine's own, below.
    dispatchEvent(event) {
      return this._dispatch(event);
    }

    // Capture from the window down, the target, then bubbling back up (an
    // event that is not composed stops at its shadow root). A click that
    // no listener cancelled then runs the activation behaviour of the
    // nearest element on its path that has one (a link is followed, a
    // submit button submits its form), as the engine's default handlers do.
    _dispatch(event) {
      event.target = this;
      event._origin = this instanceof Node ? this : null;
      const path = [];
      for (let node = this; !(node instanceof ShadowRoot && !event.composed);) {
        node = node._parentForEvents();
        if (!node) break;
        path.push(node);
      }
      event._path = [this].concat(path);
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
      if (event.type === 'click' && !event.defaultPrevented) {
        const activated = event._path.find((node) => typeof node._activate === 'function');
        if (activated) activated._activate(event);
      }
      return !event.defaultPrevented;
    }

    _parentForEvents() {
      return null;
    }

    // An event of the engine's, of the type that does not bubble,
    // dispatched here; what the listeners left of it is returned.
    dispatch(type, fields) {
      const event = new Event(type, { fields });
      this._dispatch(event);
      return event;
    }
  }

  class Node extends EventTarget {
    #parent = null;

    constructor(doc) {
      super();
      this.ownerDocument = doc;
      this.childNodes = [];
    }

    // A getter of the prototype, as the engine's: it answers only for a node.
    get parentNode() {
      return this.#parent;
    }

    // The document's base address, for every node of it.
    get baseURI() {
      return this === this.ownerDocument ? this._baseURI : this.ownerDocument && this.ownerDocument.baseURI;
    }

    set baseURI(value) {
      this._baseURI = value;
    }

    set parentNode(node) {
      this.#parent = node;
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
      if (this.ownerDocument.refuseAppend) {
        throw new Error('append refused');
      }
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

  // A shadow root: a tree of its own whose events go on to its host.
  class ShadowRoot extends Node {
    #host;

    constructor(doc, host, mode) {
      super(doc);
      this.nodeType = 11;
      this.#host = host;
      this.mode = mode;
    }

    get host() {
      return this.#host;
    }

    _parentForEvents() {
      return this.host;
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

    set className(value) {
      this.setAttribute('class', value);
    }

    get nodeName() {
      return this.tagName;
    }

    // The properties the engine reflects from attributes. Addresses are
    // resolved against the document's base; one that does not resolve is
    // given as written.
    _address(name) {
      const raw = this.getAttribute(name);
      if (raw === null) return '';
      try {
        return new URL(raw, this.ownerDocument.baseURI).href;
      } catch (e) {
        return raw;
      }
    }

    get href() {
      return this.tagName === 'A' ? this._address('href') : undefined;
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

    get src() {
      return this._address('src');
    }

    set src(value) {
      this.setAttribute('src', value);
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

    get type() {
      return (this.getAttribute('type') || 'text').toLowerCase();
    }

    set type(value) {
      this.setAttribute('type', value);
    }

    get disabled() {
      return this.hasAttribute('disabled');
    }

    set disabled(value) {
      if (value) this.setAttribute('disabled', '');
      else this.removeAttribute('disabled');
    }

    get readOnly() {
      return this.hasAttribute('readonly');
    }

    set readOnly(value) {
      if (value) this.setAttribute('readonly', '');
      else this.removeAttribute('readonly');
    }

    // Simple selectors only, which is all the scripts use: "tag",
    // "tag[attr]", "[attr]" and '[attr*="text"]'.
    _matches(selector) {
      const m = /^([a-z]*)(?:\[([a-z-]+)(?:\*="([^"]*)")?\])?$/i.exec(selector);
      if (!m || (!m[1] && !m[2])) {
        throw new Error('unsupported selector ' + selector);
      }
      if (m[1] && this.tagName !== m[1].toUpperCase()) return false;
      if (!m[2]) return true;
      if (!this.hasAttribute(m[2])) return false;
      return m[3] === undefined || this.getAttribute(m[2]).includes(m[3]);
    }

    matches(selector) {
      return this._matches(selector);
    }

    closest(selector) {
      for (let node = this; node && node.nodeType === 1; node = node.parentNode) {
        if (node._matches(selector)) return node;
      }
      return null;
    }

    // A shadow root of the element; a closed one is not its shadowRoot.
    attachShadow(init) {
      if (this._shadow) throw new Error('NotSupportedError: already a host');
      this._shadow = new ShadowRoot(this.ownerDocument, this, init && init.mode === 'closed' ? 'closed' : 'open');
      return this._shadow;
    }

    get shadowRoot() {
      return this._shadow && this._shadow.mode === 'open' ? this._shadow : null;
    }

    // Like the engine's: a style element has a sheet once it is in the
    // document, unless the page's policy blocks inline styles.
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

    querySelectorAll(selector) {
      const out = [];
      const walk = (node) => {
        for (const child of node.childNodes) {
          if (child.nodeType !== 1) continue;
          if (child._matches(selector)) {
            out.push(child);
          }
          walk(child);
        }
      };
      walk(this);
      return out;
    }

    querySelector(selector) {
      return this.querySelectorAll(selector)[0] || null;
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

  }

  // The kinds of element whose getters and behaviour the scripts rely on
  // (the extension's glue tells a link or a form from anything else by the
  // engine's getters, which answer only for an element of their kind).
  // createElement makes the tag's kind, createElementNS an SVG element for
  // the SVG namespace.
  function brand(self, Kind) {
    if (!(self instanceof Kind)) throw new TypeError('Illegal invocation');
  }

  // The browsing context a link or a form names: its own target, else the
  // document's base target.
  function browsingContext(own, doc) {
    if (own !== null) return own;
    const base = doc.querySelector('base[target]');
    return base ? base.getAttribute('target') : '';
  }

  // The form an element sits in, or null.
  function formAround(element) {
    for (let node = element.parentNode; node; node = node.parentNode) {
      if (node instanceof HTMLFormElement) return node;
    }
    return null;
  }

  class HTMLElement extends Element {
    // A click of the page's own: not trusted. The engine dispatches it
    // itself, not through the page's dispatchEvent.
    click() {
      this._dispatch(new Event('click', { bubbles: true, fields: { isTrusted: false, button: 0 } }));
    }
  }

  // A link the engine follows is kept in its document's `followed`.
  function follow(link, address) {
    const doc = link.ownerDocument;
    doc.followed.push({ address, target: browsingContext(link.getAttribute('target'), doc) });
  }

  class HTMLAnchorElement extends HTMLElement {
    get href() {
      brand(this, HTMLAnchorElement);
      return this._address('href');
    }

    set href(value) {
      this.setAttribute('href', value);
    }

    _activate() {
      follow(this, this.href);
    }
  }

  class HTMLAreaElement extends HTMLElement {
    get href() {
      brand(this, HTMLAreaElement);
      return this._address('href');
    }

    set href(value) {
      this.setAttribute('href', value);
    }

    _activate() {
      follow(this, this.href);
    }
  }

  // A submission the engine makes is kept in its document's `submissions`:
  // the action (for GET, with the named fields as its query) and the
  // browsing context. Its form manager (the document's `formManager`, when
  // set) hears of each submission that sends a submit event before the
  // event.
  class HTMLFormElement extends HTMLElement {
    get action() {
      brand(this, HTMLFormElement);
      return this.getAttribute('action') ? this._address('action') : this.ownerDocument.URL;
    }

    set action(value) {
      this.setAttribute('action', value);
    }

    get elements() {
      brand(this, HTMLFormElement);
      const controls = [];
      const walk = (node) => {
        for (const child of node.childNodes) {
          if (child instanceof HTMLButtonElement || child instanceof HTMLInputElement) controls.push(child);
          walk(child);
        }
      };
      walk(this);
      return controls;
    }

    // The engine's: no submit event, no form manager.
    submit() {
      brand(this, HTMLFormElement);
      this._submit(null);
    }

    requestSubmit(submitter = null) {
      brand(this, HTMLFormElement);
      if (submitter !== null && submitter.form !== this) throw new Error('NotFoundError: not a button of the form');
      this._submitIfPossible(submitter);
    }

    _submitIfPossible(submitter) {
      const doc = this.ownerDocument;
      if (doc.formManager) doc.formManager(this);
      const event = new SubmitEvent('submit', { bubbles: true, cancelable: true, composed: false, submitter });
      this._dispatch(event);
      if (!event.defaultPrevented) this._submit(submitter);
    }

    _submit(submitter) {
      const own = submitter !== null && submitter.hasAttribute('formaction');
      const url = new URL(own ? submitter.formAction : this.action);
      if ((this.getAttribute('method') || 'get').toLowerCase() !== 'post') {
        const fields = new URLSearchParams();
        for (const control of this.elements) {
          if (control instanceof HTMLInputElement && control.hasAttribute('name')) {
            fields.append(control.getAttribute('name'), control.value);
          }
        }
        url.search = fields.toString();
      }
      const target = submitter !== null && submitter.hasAttribute('formtarget')
        ? submitter.getAttribute('formtarget') : this.getAttribute('target');
      this.ownerDocument.submissions.push({ address: url.href, target: browsingContext(target, this.ownerDocument) });
    }
  }

  // A submit button's click submits its form.
  function submitButtonActivated(button, types) {
    const form = button.form;
    if (form !== null && types.includes(button.type)) form._submitIfPossible(button);
  }

  class HTMLButtonElement extends HTMLElement {
    get type() {
      const type = (this.getAttribute('type') || '').toLowerCase();
      return type === 'button' || type === 'reset' ? type : 'submit';
    }

    set type(value) {
      this.setAttribute('type', value);
    }

    get form() {
      return formAround(this);
    }

    get formAction() {
      brand(this, HTMLButtonElement);
      return this.getAttribute('formaction') ? this._address('formaction') : this.ownerDocument.URL;
    }

    _activate() {
      submitButtonActivated(this, ['submit']);
    }
  }

  class HTMLInputElement extends HTMLElement {
    get form() {
      return formAround(this);
    }

    get formAction() {
      brand(this, HTMLInputElement);
      return this.getAttribute('formaction') ? this._address('formaction') : this.ownerDocument.URL;
    }

    _activate() {
      submitButtonActivated(this, ['submit', 'image']);
    }
  }

  class SVGAnimatedString {
    #value;

    constructor(value) {
      this.#value = value;
    }

    get baseVal() {
      return this.#value;
    }

    get animVal() {
      return this.#value;
    }
  }

  class SVGElement extends Element {}

  // An SVG link: its href and target are animated strings of the
  // attributes as written.
  class SVGAElement extends SVGElement {
    get href() {
      brand(this, SVGAElement);
      const raw = this.hasAttribute('href') ? this.getAttribute('href') : this.getAttribute('xlink:href');
      return new SVGAnimatedString(raw === null ? '' : raw);
    }

    get target() {
      brand(this, SVGAElement);
      return new SVGAnimatedString(this.getAttribute('target') || '');
    }

    _activate() {
      follow(this, this._address(this.hasAttribute('href') ? 'href' : 'xlink:href'));
    }
  }

  // The events whose own fields the scripts read with the engine's getters.
  class SubmitEvent extends Event {
    #submitter;

    constructor(type, init = {}) {
      super(type, init);
      this.#submitter = init.submitter || null;
    }

    get submitter() {
      return this.#submitter;
    }
  }

  class KeyboardEvent extends Event {
    #repeat;

    constructor(type, init = {}) {
      super(type, init);
      this.#repeat = !!init.repeat;
    }

    get repeat() {
      return this.#repeat;
    }
  }

  class PageTransitionEvent extends Event {
    #persisted;

    constructor(type, init = {}) {
      super(type, init);
      this.#persisted = !!init.persisted;
    }

    get persisted() {
      return this.#persisted;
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
      this.baseURI = options.baseURI;
      this.scrolls = [];
      this.normalizeCalls = [];
      this.createdRanges = 0;
      this.blockInlineStyles = !!options.blockInlineStyles;
      this.refuseAppend = false;
      // What the engine did: links followed, forms submitted (see below).
      this.followed = [];
      this.submissions = [];
      this.formManager = null;
      this._adopted = [];
      this.adoptedReads = 0;
      if (!options.noAdoptedList) {
        // The engine hands out a fresh array each time and takes a copy of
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

    // Every element with the tag name, in document order.
    all(tagName) {
      return this.querySelectorAll(String(tagName).toLowerCase());
    }

    createElement(tagName) {
      const Kind = HTML_KINDS[String(tagName).toLowerCase()] || HTMLElement;
      return new Kind(this, tagName);
    }

    createElementNS(namespace, name) {
      if (namespace !== SVG_NAMESPACE) return this.createElement(name);
      return name === 'a' ? new SVGAElement(this, name) : new SVGElement(this, name);
    }

    // The document's address (its base unless the dom was made with one).
    get URL() {
      return options.url || options.baseURI;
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

    querySelector(selector) {
      return Element.prototype.querySelector.call(this, selector);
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

  const HTML_KINDS = {
    a: HTMLAnchorElement,
    area: HTMLAreaElement,
    form: HTMLFormElement,
    button: HTMLButtonElement,
    input: HTMLInputElement,
  };
  const SVG_NAMESPACE = 'http://www.w3.org/2000/svg';

  const document = new Document();
  if (!options.noRoot) {
    document.documentElement = document.appendChild(document.createElement('html'));
    if (!options.noHead) {
      document.head = document.documentElement.appendChild(document.createElement('head'));
    }
    if (!options.noBody) {
      document.body = document.documentElement.appendChild(document.createElement('body'));
    }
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
    Event, EventTarget, Node, Text, Element, ShadowRoot, Range, TreeWalker, Document, MutationObserver, Highlight,
    HTMLElement, HTMLAnchorElement, HTMLAreaElement, HTMLFormElement, HTMLButtonElement, HTMLInputElement,
    SVGElement, SVGAElement, SVGAnimatedString, SubmitEvent, KeyboardEvent, PageTransitionEvent,
    document, flushMutations,
  };
}


// A document of its own, for the scripts that need no window around it:
// createDom(options).document (noRoot, noHead, noBody, blockInlineStyles,
// noAdoptedList, baseURI).
function FakeDocument(options = {}) {
  return createDom(options).document;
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

// Makes the context's global an event target at the top of the document's
// event path: the window takes part in propagation above the document.
function makeWindowTarget(context, dom) {
  const target = new dom.Node(dom.document);
  context.window.addEventListener = target.addEventListener.bind(target);
  context.window.removeEventListener = target.removeEventListener.bind(target);
  context.window._invoke = target._invoke.bind(target);
  context.window._parentForEvents = () => null;
  Object.defineProperty(context.window, '_listeners', { get: () => target._listeners, configurable: true });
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
  makeWindowTarget(context, dom);
  return context;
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
// global itself. Like a page's window it is an event target (unless the
// test brings its own), though not in a document's event path: that is
// makePage's.
function makeContext(globals = {}) {
  const context = vm.createContext(Object.assign({}, globals));
  context.window = vm.runInContext('this', context);
  if (typeof context.addEventListener !== 'function') {
    makeWindowTarget(context, createDom({ noRoot: true }));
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

// ---- Pages with the link scripts -------------------------------------------

const SHELL_OPEN = 'plugin:shell|open';
const OPENER_OPEN = 'plugin:opener|open_url';
const REFUSED = (command) => 'Command ' + command + ' not allowed by ACL';

const LINUX_NAVIGATOR = { platform: 'Linux x86_64', userAgent: 'Mozilla/5.0 (X11; Linux x86_64)' };
const MAC_NAVIGATOR = { platform: 'MacIntel', userAgent: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)' };

// A console whose lines are kept: {level, args}.
function recordingConsole(toText = false) {
  const lines = [];
  const record = (level) => (...args) => lines.push({ level, args: toText ? args.map(String) : args });
  return { lines, log: record('log'), warn: record('warn'), error: record('error'), info: record('info') };
}

// The listeners of a target, as {type, listener, capture} entries, with
// `add` for a listener of the test's own.
function listenerView(target) {
  return {
    get entries() {
      return target._listeners;
    },
    add(type, listener, options) {
      target.addEventListener(type, listener, options);
    },
  };
}

// A link (attributes as given) with a span inside, so that a click can start
// below the link; in the body, or in `parent`.
function appendLink(document, attributes, parent = document.body) {
  const link = parent.appendChild(document.createElement('a'));
  for (const [name, value] of Object.entries(attributes)) link.setAttribute(name, value);
  const span = link.appendChild(document.createElement('span'));
  return { link, span };
}

// A click as the user's (unless `isTrusted` is false or `synthetic` is set)
// on the target, with the event's fields (button, ctrlKey, shiftKey,
// metaKey, altKey), dispatched in browser order: window and document
// capture, the ancestors from the top down, the target, the ancestors from
// the bottom up, document and window bubble. Returns the event.
function clickOn(dom, target, init = {}) {
  const event = new dom.Event('click', { bubbles: true, fields: {
    isTrusted: init.synthetic ? false : init.isTrusted !== false,
    button: init.button || 0,
    ctrlKey: !!init.ctrlKey,
    shiftKey: !!init.shiftKey,
    metaKey: !!init.metaKey,
    altKey: !!init.altKey,
  } });
  target.dispatchEvent(event);
  return event;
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

// Runs the scripts in order: a name ending in .js is a page script of
// src/scripts or a service's script of src/platform/services; anything else
// is code run as it is.
function runScripts(context, scripts) {
  for (const name of scripts) {
    if (!name.endsWith('.js')) {
      vm.runInContext(name, context);
    } else if (fs.existsSync(path.join(SERVICE_SCRIPTS_DIR, name))) {
      vm.runInContext(fs.readFileSync(path.join(SERVICE_SCRIPTS_DIR, name), 'utf8'), context, { filename: name });
    } else {
      runScript(name, context);
    }
  }
}

// A top page with the scripts that route its links, in the order a web view
// gets them: the shell service's and the URL opener's scripts, then the
// page configuration, the link policy, sign-in detection, the subframe
// bridge, the native handle and the main page script. The native side is a
// recording page bridge; the engine's window.open, the page's address, the
// user activation and the clock are fakes the test controls.
//
// options:
//   href: the page's address;  config: window.zorvConfig
//   baseURI, baseTarget: the document's base address and <base target>
//   navigator: 'linux' | 'mac'
//   engineOpen(url, name, specs) -> what the engine's window.open returns
//                                   (default: a new window object)
//   answer(command, args) -> a promise for the bridge's answer (default:
//                            shell open resolves, the opener is refused)
//   scripts: override the list of scripts
function loadLinkPage(options = {}) {
  const href = options.href || 'https://app.test/inbox';
  const dom = createDom({ baseURI: options.baseURI || href, noHead: true });
  const { document } = dom;
  document.readyState = 'loading';
  if (options.baseTarget) {
    const base = document.documentElement.insertBefore(document.createElement('base'), document.body);
    base.setAttribute('target', options.baseTarget);
  }
  const clock = new Clock();
  const activation = { isActive: false };
  const { Navigator, UserActivation } = makeNavigatorClasses(activation);
  const navigator = new Navigator();
  Object.assign(navigator, options.navigator === 'mac' ? MAC_NAVIGATOR : LINUX_NAVIGATOR);
  navigator.language = 'en-US';

  const sent = [];
  const engineOpens = [];
  const navigations = [];
  const console = recordingConsole(true);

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

  const context = makePage(dom, clock, {
    URL,
    Promise,
    Navigator,
    UserActivation,
    navigator,
    location,
    console,
    performance: { now: () => clock.now },
    open: engineOpen,
    close() {},
    __ZORV_IPC__: ipc,
    frames: [],
  });
  context.top = context.window;

  const config = Object.assign({ url: 'https://app.test/', new_window: false, force_internal_navigation: false,
    internal_url_regex: '' }, options.config || {});
  runScripts(context, options.scripts || ['shell_links.js', 'opener_links.js',
    'window.zorvConfig = ' + JSON.stringify(config), 'link_policy.js', 'auth_detect.js', 'frame_links.js',
    'native_handle.js', 'event.js']);

  const page = {
    context,
    window: context.window,
    document,
    clock,
    activation,
    sent,
    engineOpens,
    navigations,
    consoleLines: console.lines,
    windowListeners: listenerView(context.window),
    documentListeners: listenerView(document),

    // The user gives the subframe whose window is `frameWindow` input.
    activate(frameWindow) {
      frameActivations.set(frameWindow, (frameActivations.get(frameWindow) || 0) + 1);
      return page;
    },

    // The page's DOMContentLoaded.
    ready() {
      document.readyState = 'interactive';
      document.dispatch('DOMContentLoaded');
      return page;
    },

    link(attributes, parent) {
      return appendLink(document, attributes, parent);
    },

    element(tag, attributes = {}, parent = document.body) {
      const element = parent.appendChild(document.createElement(tag));
      for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
      return element;
    },

    click(target, init) {
      return clickOn(dom, target, init);
    },

    // A trusted input event in this document (keydown, mousedown, ...), as
    // the window's capture listeners see it.
    input(type) {
      context.window._invoke(new dom.Event(type, { fields: { isTrusted: true } }), 'capture');
    },

    // A message event on the window.
    message(data, source, init = {}) {
      context.window._invoke(new dom.Event('message', { fields: { data, source,
        origin: init.origin || 'https://ads.example', isTrusted: init.isTrusted !== false } }), 'target');
    },

    pagehide() {
      context.window._invoke(new dom.Event('pagehide'), 'target');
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
  return page;
}

// A frame window for the page's frame tree: `frames` as the engine gives
// them (indexable, with a length).
function fakeFrameWindow(children = []) {
  const win = { frames: children };
  win.postMessage = () => {};
  return win;
}

// A frame of the given address with the given scripts.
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
  const dom = createDom({ baseURI: baseURI || href });
  const { document } = dom;
  const posted = [];
  const opened = [];
  const console = recordingConsole();
  const builtinOpen = open || function (...args) {
    opened.push(args);
    return { opened: args[0] };
  };
  const globals = { URL, console, location: { href }, open: builtinOpen };
  if (config !== undefined) {
    globals.zorvConfig = config;
  }
  if (navigator !== null) {
    globals.navigator = navigator;
  }
  const context = makePage(dom, new Clock(), globals);
  if (navigator === null) {
    delete context.navigator;
  }
  const parent = {
    postMessage(data, targetOrigin) {
      // Copied out of the frame's realm so that deepEqual sees plain values.
      posted.push({ data: JSON.parse(JSON.stringify(data)), keys: Object.keys(data), targetOrigin });
    },
  };
  context.top = top === 'self' ? context.window : parent;
  runScripts(context, scripts);
  const frame = {
    context,
    window: context.window,
    document,
    console,
    posted,
    opened,
    builtinOpen,
    windowListeners: listenerView(context.window),
    documentListeners: listenerView(document),
    baseURI: document.baseURI,
    link(attributes) {
      return appendLink(document, attributes);
    },
    click(target) {
      return clickOn(dom, target);
    },
    run(code) {
      return vm.runInContext(code, context);
    },
  };
  return frame;
}

module.exports = {
  createDom,
  Clock,
  settle,
  makePage,
  makeContext,
  FakeDocument,
  FakeCSSStyleSheet,
  recordingNative,
  runScript,
  readScript,
  eventNamespace,
  pageCommandsFile,
  loadLinkPage,
  fakeFrameWindow,
  loadFrame,
  recordingConsole,
  SHELL_OPEN,
  OPENER_OPEN,
  REFUSED,
  LINUX_NAVIGATOR,
  MAC_NAVIGATOR,
};
