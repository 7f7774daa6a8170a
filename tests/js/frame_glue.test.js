'use strict';
// The web-process extension's frame glue (src/web_extension/frame_glue.js),
// loaded as the extension loads it: the file's function called with the
// extension's secret and recording fakes of its native functions, in a page
// of the fake DOM. What is tested here is the record keeping that decides
// which document asked for a new window: which record the extension's
// question finds, when a record is fixed, what never answers, what makes
// room, and what the extension hears while the user clicks.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const { createDom, Clock, makePage } = require('./fake_dom');

const GLUE_FILE = path.join(__dirname, '..', '..', 'src', 'web_extension', 'frame_glue.js');
const SECRET = 'f3b9c2d47a10e5';
// The natives, in the order the extension hands them over.
const NATIVES = ['activated', 'opening', 'opened', 'asking', 'asked', 'printing', 'leaving', 'shown', 'downloading',
  'clicking', 'clicked', 'recorded', 'dropped'];
const PAGE = 'https://app.test/inbox';
// The most records that wait for a question.
const MOST_RECORDS = 256;

const at = (address) => new URL(address, PAGE).href;

// A document of `href` with the glue installed; `baseTarget` adds a <base
// target>. The extension's recorded() counts the records of the process
// (`process`, shared by documents of one process); its form manager asks
// 'submitting' of each submission that sends a submit event.
function loadGlue({ href = PAGE, baseTarget = null, process = { records: 0 } } = {}) {
  const dom = createDom({ baseURI: href });
  const { document } = dom;
  if (baseTarget !== null) {
    document.head.appendChild(document.createElement('base')).setAttribute('target', baseTarget);
  }
  const clock = new Clock();
  const calls = [];
  const natives = {};
  for (const name of NATIVES) {
    natives[name] = (...args) => {
      calls.push([name, ...args]);
      return true;
    };
  }
  natives.recorded = () => {
    process.records += 1;
    calls.push(['recorded', process.records]);
    return process.records;
  };
  const engineWindow = () => undefined;
  const context = makePage(dom, clock, {
    EventTarget: dom.EventTarget,
    Node: dom.Node,
    URL,
    Document: dom.Document,
    HTMLElement: dom.HTMLElement,
    HTMLAnchorElement: dom.HTMLAnchorElement,
    HTMLAreaElement: dom.HTMLAreaElement,
    HTMLFormElement: dom.HTMLFormElement,
    HTMLButtonElement: dom.HTMLButtonElement,
    HTMLInputElement: dom.HTMLInputElement,
    SVGAElement: dom.SVGAElement,
    SVGAnimatedString: dom.SVGAnimatedString,
    ShadowRoot: dom.ShadowRoot,
    SubmitEvent: dom.SubmitEvent,
    KeyboardEvent: dom.KeyboardEvent,
    PageTransitionEvent: dom.PageTransitionEvent,
    open: engineWindow,
    alert: engineWindow,
    confirm: engineWindow,
    prompt: engineWindow,
    print: engineWindow,
  });
  // The window's own getters, as the engine has them.
  const origin = JSON.stringify(new URL(href).origin);
  vm.runInContext(`Object.defineProperty(window, 'origin', { get() { return ${origin}; } });
    Object.defineProperty(window, 'parent', { get() { return window; } });`, context);
  const source = fs.readFileSync(GLUE_FILE, 'utf8');
  const install = () => vm.runInContext(source, context, { filename: GLUE_FILE })(
    SECRET, ...NATIVES.map((name) => natives[name]));
  const result = install();
  const ask = (...args) => result.answer(SECRET, ...args);
  document.formManager = (form) => ask('submitting', form);

  const page = {
    dom,
    document,
    window: context.window,
    clock,
    calls,
    result,
    install,
    ask,
    // The extension's question: the number of the record, or -1.
    open(address, target) {
      return ask('open', address, target);
    },
    // The order of the record that answers, or -1.
    orderFor(address, target) {
      const record = ask('open', address, target);
      return record < 0 ? -1 : ask('order', record);
    },
    // What the extension does for a window request: the order of the record
    // that answers, which it takes; or -1.
    take(address, target) {
      const record = ask('open', address, target);
      return record < 0 ? -1 : ask('take', record);
    },
    // The arguments of each call of the native `name`.
    called(name) {
      return calls.filter((c) => c[0] === name).map((c) => c.slice(1));
    },
    element(tag, attributes = {}, parent = document.body) {
      const element = parent.appendChild(document.createElement(tag));
      for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
      return element;
    },
    // A link with a span inside it.
    link(attributes, parent = document.body) {
      const link = page.element('a', attributes, parent);
      const span = link.appendChild(document.createElement('span'));
      return { link, span };
    },
    // A shadow root the page made, on a host in the body.
    shadow(mode) {
      return page.element('div').attachShadow({ mode });
    },
    // A closed shadow root of the page's markup (a declarative one): the
    // engine makes it without attachShadow, so no listener of the glue's
    // is on it.
    markupShadow() {
      const host = page.element('div');
      host._shadow = new dom.ShadowRoot(document, host, 'closed');
      return host._shadow;
    },
    // The user's click: the engine dispatches it, trusted.
    userClick(node) {
      const event = new dom.Event('click', { bubbles: true, fields: { isTrusted: true, button: 0 } });
      node._dispatch(event);
      return event;
    },
    // A click event a script of the page makes.
    scriptEvent() {
      return new dom.Event('click', { bubbles: true, cancelable: true, fields: { button: 0 } });
    },
    run(code) {
      return vm.runInContext(code, context);
    },
  };
  return page;
}

// The ways a script activates a link: each returns the link, made with
// `attributes`, after `before(link)` let the page add its handlers.
const SCRIPT_CLICKS = {
  'click()': (p, attributes, before) => {
    const { link } = p.link(attributes);
    before(link);
    link.click();
    return link;
  },
  'dispatched click': (p, attributes, before) => {
    const { link } = p.link(attributes);
    before(link);
    link.dispatchEvent(p.scriptEvent());
    return link;
  },
  'click() of a span in the link': (p, attributes, before) => {
    const { link, span } = p.link(attributes);
    before(link);
    span.click();
    return link;
  },
  'dispatched click of a span in the link': (p, attributes, before) => {
    const { link, span } = p.link(attributes);
    before(link);
    span.dispatchEvent(p.scriptEvent());
    return link;
  },
  'click() of an area': (p, attributes, before) => {
    const area = p.element('area', attributes);
    before(area);
    area.click();
    return area;
  },
  'dispatched click of an SVG link': (p, attributes, before) => {
    const svg = p.document.body.appendChild(p.document.createElementNS('http://www.w3.org/2000/svg', 'svg'));
    const link = svg.appendChild(p.document.createElementNS('http://www.w3.org/2000/svg', 'a'));
    for (const [name, value] of Object.entries(attributes)) link.setAttribute(name, value);
    before(link);
    link.dispatchEvent(p.scriptEvent());
    return link;
  },
  'click() in an open shadow root': (p, attributes, before) => {
    const { link } = p.link(attributes, p.shadow('open'));
    before(link);
    link.click();
    return link;
  },
  'click() in a closed shadow root': (p, attributes, before) => {
    const { link } = p.link(attributes, p.shadow('closed'));
    before(link);
    link.click();
    return link;
  },
  'click() of a span in a link in a closed shadow root': (p, attributes, before) => {
    const { link, span } = p.link(attributes, p.shadow('closed'));
    before(link);
    span.click();
    return link;
  },
};
// Links whose clicks no listener of the glue's sees: in no document, or in
// a closed shadow root of the page's markup. Only the watched methods see
// them (and so not whether a handler cancelled them).
const UNSEEN_CLICKS = {
  'click() of a link in no document': (p, attributes, before) => {
    const link = p.document.createElement('a');
    for (const [name, value] of Object.entries(attributes)) link.setAttribute(name, value);
    before(link);
    link.click();
    return link;
  },
  'click() of a span in a link in no document': (p, attributes, before) => {
    const link = p.document.createElement('a');
    for (const [name, value] of Object.entries(attributes)) link.setAttribute(name, value);
    const span = link.appendChild(p.document.createElement('span'));
    before(link);
    span.click();
    return link;
  },
  "dispatched click of a span in a link in the markup's closed shadow root": (p, attributes, before) => {
    const { link, span } = p.link(attributes, p.markupShadow());
    before(link);
    span.dispatchEvent(p.scriptEvent());
    return link;
  },
};
const ALL_SCRIPT_CLICKS = Object.assign({}, SCRIPT_CLICKS, UNSEEN_CLICKS);

function setTarget(element, target) {
  element.setAttribute('target', target);
}

test('the glue answers its origin, its question function and its parent, once per window object', () => {
  const p = loadGlue({ href: 'https://app.test:8443/mail/inbox?x=1' });
  assert.equal(p.result.origin, 'https://app.test:8443');
  assert.equal(p.result.parent, p.window);
  assert.equal(typeof p.result.answer, 'function');
  assert.equal(p.window.__ZORV_FRAME__, p.result.answer);

  // The page can neither replace nor remove it.
  const attempt = p.run(`(function () {
    var replaced = function () { return 7; };
    window.__ZORV_FRAME__ = replaced;
    var deleted = delete window.__ZORV_FRAME__;
    var redefined = true;
    try { Object.defineProperty(window, '__ZORV_FRAME__', { value: replaced }); } catch (e) { redefined = false; }
    return [deleted, redefined];
  })()`);
  assert.deepEqual([...attempt], [false, false]);
  assert.equal(p.window.__ZORV_FRAME__, p.result.answer);

  // A new document that takes over the window keeps the glue it has: a
  // second install answers null and adds nothing.
  const { link } = p.link({ href: '/a', target: '_blank' });
  link.click();
  assert.equal(p.install(), null);
  assert.equal(p.window.__ZORV_FRAME__, p.result.answer);
  assert.equal(p.orderFor('https://app.test:8443/a', '_blank'), 1);
  p.userClick(p.link({ href: '/b', target: '_blank' }).link);
  assert.equal(p.called('clicking').length, 1);
  assert.deepEqual(p.called('recorded'), [[1], [2]]);
});

test('without the secret the question function answers -1 and changes nothing', () => {
  const p = loadGlue();
  const { link } = p.link({ href: '/doc?id=1', target: '_blank' });
  link.click();
  const form = p.element('form', { action: '/search', target: 'results' });
  const record = p.open(at('/doc?id=1'), '_blank');
  assert.ok(record >= 1);
  p.window.form = form;

  const keys = ['undefined', '""', '"guess"', JSON.stringify(SECRET + ' '), JSON.stringify(SECRET.toUpperCase()),
    `new String(${JSON.stringify(SECRET)})`, `{ toString: function () { return ${JSON.stringify(SECRET)}; } }`,
    `[${JSON.stringify(SECRET)}]`, '0'];
  const questions = [
    `'open', ${JSON.stringify(at('/doc?id=1'))}, '_blank'`,
    `'open', ${JSON.stringify(at('/doc?id=1#x'))}, '_BLANK'`,
    `'order', ${record}`,
    `'take', ${record}`,
    "'take', 1",
    "'order', 0",
    "'submitting', form",
    '',
  ];
  for (const key of keys) {
    for (const question of questions) {
      const answer = p.run(`window.__ZORV_FRAME__(${key}${question ? ', ' + question : ''})`);
      assert.equal(answer, -1, `key ${key}, question ${question}`);
    }
  }
  // Nothing was taken, hidden or added: the extension's question still
  // finds the record, with its order, and the form made no record.
  assert.deepEqual(p.called('recorded'), [[1]]);
  assert.deepEqual(p.called('dropped'), []);
  assert.equal(p.open(at('/doc?id=1'), '_blank'), record);
  assert.equal(p.ask('order', record), 1);
  assert.equal(p.open(at('/search'), 'results'), -1);
  assert.equal(p.take(at('/doc?id=1'), '_blank'), 1);
});

test('a link that went ahead answers for its address and browsing context', () => {
  // href, target attribute (null: none), base target, asked address and
  // target, whether the record answers
  const cases = [
    ['/a', '_blank', null, '/a', '_blank', true],
    ['/a', '_BLANK', null, '/a', '_blank', true],               // keywords in any case
    ['/a', '_blank', null, '/a', '_Blank', true],
    ['/a', 'report', null, '/a', 'report', true],
    ['/a', 'Report', null, '/a', 'report', false],             // other names exactly
    ['/a', '_blank', null, '/a', 'w', false],
    ['/a#top', '_blank', null, '/a', '_blank', true],          // the fragment does not count for links
    ['/a', '_blank', null, '/a#part', '_blank', true],
    ['/a?x=1', '_blank', null, '/a?x=1', '_blank', true],
    ['/a?x=1', '_blank', null, '/a?x=2', '_blank', false],     // the query does
    ['/a?x=1', '_blank', null, '/a', '_blank', false],
    ['/a', '_blank', null, '/b', '_blank', false],
    ['a', '_blank', null, '/a', '_blank', true],               // resolved against the document
    ['https://other.test/x', 'pane', null, 'https://other.test/x', 'pane', true],
    ['/a', null, '_blank', '/a', '_blank', true],              // the base target
    ['/a', 'w', '_blank', '/a', '_blank', false],              // its own target first
    ['/a', 'w', '_blank', '/a', 'w', true],
  ];
  // A link that names no new browsing context answers no question at all.
  const opensNothing = [
    ['/a', null, null, '/a', ''],
    ['/a', '', '_blank', '/a', ''],
    ['/a', '', '_blank', '/a', '_blank'],
    ['/a', null, '_self', '/a', '_self'],
    ['/a', '_self', null, '/a', '_self'],
    ['/a', '_parent', null, '/a', '_parent'],
    ['/a', '_top', null, '/a', '_top'],
    ['/a', '_TOP', null, '/a', '_top'],
    ['/a', '_Self', null, '/a', '_self'],
    ['/a', '_self', null, '/a', '_blank'],
  ];
  const clicks = {
    "the user's click, once over": (p, link) => {
      p.userClick(link);
      p.clock.tick(0);
    },
    'click()': (p, link) => link.click(),
  };
  for (const [href, target, baseTarget, address, asked, answers] of cases.concat(opensNothing)) {
    for (const [how, click] of Object.entries(clicks)) {
      const p = loadGlue({ baseTarget });
      const attributes = target === null ? { href } : { href, target };
      const { link } = p.link(attributes);
      click(p, link);
      const name = `${JSON.stringify(attributes)} base ${baseTarget} asked ${address} ${asked}, ${how}`;
      const record = p.open(at(address), asked);
      assert.equal(record >= 0, answers === true, name);
      if (answers) assert.equal(p.ask('order', record), 1, name);
      if (answers === undefined) {
        assert.deepEqual([p.ask('order', 1), p.ask('take', 1)], [-1, -1], name);
      }
    }
  }
});

test('a submission that went ahead answers whatever its query and fragment', () => {
  // form attributes, how it was sent, the asked address (null: where the
  // engine sent it) and target, whether the record answers
  const submitButton = (p, form, attributes = {}) => p.element('button', attributes, form);
  const hows = {
    'submit()': (p, form) => form.submit(),
    'requestSubmit()': (p, form) => form.requestSubmit(),
    'click() of its button': (p, form) => submitButton(p, form).click(),
    "the user's click on its button": (p, form) => p.userClick(submitButton(p, form)),
  };
  const cases = [
    [{ action: '/search?mode=all', target: '_blank' }, null, '_blank', true],
    [{ action: '/search?mode=all', target: '_blank' }, '/search', '_blank', true],
    [{ action: '/search', target: '_blank' }, '/search?q=zorv#results', '_blank', true],
    [{ action: '/search', target: '_BLANK' }, null, '_blank', true],
    [{ action: '/search', target: 'results' }, null, 'results', true],
    [{ action: '/search', target: 'Results' }, null, 'results', false],
    [{ action: '/search', target: '_blank' }, '/find', '_blank', false],
    [{ action: '/search', target: '_blank' }, null, 'w', false],
    [{ target: '_blank' }, PAGE + '?q=1', '_blank', true],      // no action: the document's address
    [{ action: '/search', target: '_self' }, null, '_self', false],
    [{ action: '/search' }, null, '', false],
    [{ action: '/search', target: '_top' }, null, '_top', false],
  ];
  for (const [attributes, address, target, answers] of cases) {
    for (const [how, send] of Object.entries(hows)) {
      const p = loadGlue();
      const form = p.element('form', attributes);
      p.element('input', { name: 'q' }, form).value = 'zorv';
      send(p, form);
      const name = `${JSON.stringify(attributes)} asked ${address} ${target}, ${how}`;
      assert.equal(p.document.submissions.length, 1, name);
      const asked = address === null ? p.document.submissions[0].address : at(address);
      const record = p.open(asked, target);
      assert.equal(record >= 0, answers, name);
      if (answers) assert.equal(p.ask('order', record), 1, name);
    }
  }

  // A button's own action and browsing context are the submission's.
  for (const how of ['requestSubmit(button)', "the user's click on the button"]) {
    const p = loadGlue();
    const form = p.element('form', { action: '/search', target: 'results' });
    const button = submitButton(p, form, { formaction: '/other?x=1', formtarget: 'pane' });
    if (how === 'requestSubmit(button)') form.requestSubmit(button);
    else p.userClick(button);
    assert.deepEqual(p.document.submissions, [{ address: at('/other'), target: 'pane' }], how);
    assert.ok(p.open(at('/other?y=2'), 'pane') >= 0, how);
    assert.equal(p.open(at('/search'), 'results'), -1, how);
  }
});

test('the latest record that went ahead answers first, and a taken record answers nothing more', () => {
  const p = loadGlue();
  const links = ['/same', '/same', '/other'].map((href) => p.link({ href, target: '_blank' }).link);
  links[0].click();
  p.userClick(links[1]);
  links[2].click();
  const cancelled = p.link({ href: '/same', target: '_blank' }).link;
  cancelled.addEventListener('click', (event) => event.preventDefault());
  cancelled.click();
  p.link({ href: '/same', target: '_self' }).link.click();
  assert.deepEqual(p.called('recorded'), [[1], [2], [3], [4], [5]]);

  const latest = p.open(at('/same'), '_blank');
  assert.equal(p.ask('order', latest), 2);
  assert.equal(p.ask('order', latest), 2, 'asking the order takes nothing');
  assert.equal(p.ask('take', latest), 2);
  assert.equal(p.ask('order', latest), -1);
  assert.equal(p.ask('take', latest), -1);
  assert.equal(p.take(at('/same'), '_blank'), 1);
  assert.equal(p.take(at('/same'), '_blank'), -1);
  assert.equal(p.take(at('/other'), '_blank'), 3);
  assert.equal(p.take(at('/other'), '_blank'), -1);

  // Numbers that name no record that waits: none, the cancelled one's, the
  // one that opens nothing, and what is not a record number.
  for (const subject of [0, -1, 4, 5, 6, 99, 1.5, NaN, Infinity, '1', null, undefined]) {
    assert.equal(p.ask('order', subject), -1, String(subject));
    assert.equal(p.ask('take', subject), -1, String(subject));
  }
  for (const question of ['', 'opened', 'OPEN', 'submit', 'dropped']) {
    assert.equal(p.ask(question, at('/same'), '_blank'), -1, question);
  }
});

test("a script's click is fixed as the engine followed it when its call returns", () => {
  for (const [how, click] of Object.entries(ALL_SCRIPT_CLICKS)) {
    const p = loadGlue();
    const link = click(p, { href: 'https://app.test/first', target: '_blank' }, () => {});
    assert.deepEqual(p.document.followed, [{ address: at('/first'), target: '_blank' }], how);
    assert.deepEqual(p.called('recorded'), [[1]], how);
    // What the page changes afterwards is not what the engine asked for.
    link.setAttribute('href', 'https://app.test/later');
    setTarget(link, 'later');
    assert.equal(p.open(at('/later'), 'later'), -1, how);
    assert.equal(p.open(at('/later'), '_blank'), -1, how);
    assert.equal(p.open(at('/first'), 'later'), -1, how);
    assert.equal(p.orderFor(at('/first'), '_blank'), 1, how);
    // Nor does naming no new browsing context afterwards withdraw it.
    setTarget(link, '_self');
    assert.equal(p.take(at('/first'), '_blank'), 1, how);
  }
});

test('an SVG link answers for its address resolved as the engine follows it', () => {
  const p = loadGlue({ href: 'https://app.test/mail/inbox' });
  const svg = p.document.body.appendChild(p.document.createElementNS('http://www.w3.org/2000/svg', 'svg'));
  const link = svg.appendChild(p.document.createElementNS('http://www.w3.org/2000/svg', 'a'));
  link.setAttribute('href', 'compose?to=a#top');
  link.setAttribute('target', '_blank');
  link.dispatchEvent(p.scriptEvent());
  assert.equal(p.open('compose?to=a', '_blank'), -1);
  assert.notEqual(p.open('https://app.test/mail/compose?to=a', '_blank'), -1);
});

test("what a click's handler changes during the click is what counts", () => {
  for (const [how, click] of Object.entries(ALL_SCRIPT_CLICKS)) {
    const p = loadGlue();
    const link = click(p, { href: 'https://app.test/first', target: '_blank' }, (element) => {
      element.addEventListener('click', () => {
        element.setAttribute('href', 'https://app.test/chosen');
        setTarget(element, 'pane');
      });
    });
    assert.deepEqual(p.document.followed, [{ address: at('/chosen'), target: 'pane' }], how);
    link.setAttribute('href', 'https://app.test/later');
    setTarget(link, '_blank');
    assert.equal(p.open(at('/first'), '_blank'), -1, how);
    assert.equal(p.open(at('/later'), '_blank'), -1, how);
    assert.equal(p.orderFor(at('/chosen'), 'pane'), 1, how);
  }
});

test('a click that a handler cancelled answers nothing', () => {
  // Where the page's handler sits: on the link, or on the document
  // (bubbling; a closed root's link is the host there).
  const places = {
    'on the link': (link) => link,
    'on the document': (link) => link.ownerDocument,
  };
  for (const [how, click] of Object.entries(SCRIPT_CLICKS)) {
    for (const [where, place] of Object.entries(places)) {
      const p = loadGlue();
      const link = click(p, { href: 'https://app.test/first', target: '_blank' }, (element) => {
        place(element).addEventListener('click', (event) => event.preventDefault());
      });
      const name = `${how}, cancelled ${where}`;
      assert.deepEqual(p.document.followed, [], name);
      assert.equal(p.open(at('/first'), '_blank'), -1, name);
      link.setAttribute('href', 'https://app.test/later');
      assert.equal(p.open(at('/later'), '_blank'), -1, name);
      for (let record = 0; record < 4; record++) assert.equal(p.ask('take', record), -1, name);
    }
  }
  // The user's click, cancelled, answers nothing either.
  const p = loadGlue();
  const { link } = p.link({ href: '/first', target: '_blank' });
  link.addEventListener('click', (event) => event.preventDefault());
  p.userClick(link);
  p.clock.tick(0);
  assert.equal(p.open(at('/first'), '_blank'), -1);
});

test('form.submit() and requestSubmit() are fixed as the engine sent them when their call returns', () => {
  const hows = {
    'submit()': (p, form) => form.submit(),
    'requestSubmit()': (p, form) => form.requestSubmit(),
    'requestSubmit(button)': (p, form, button) => form.requestSubmit(button),
    'click() of its submit button': (p, form, button) => button.click(),
    'dispatched click of its submit button': (p, form, button) => button.dispatchEvent(p.scriptEvent()),
  };
  const places = {
    'in the document': (p) => p.document.body,
    'in a closed shadow root': (p) => p.shadow('closed'),
    // Only the form manager tells of the submission.
    "in the markup's closed shadow root": (p) => p.markupShadow(),
  };
  for (const [how, send] of Object.entries(hows)) {
    for (const [where, place] of Object.entries(places)) {
      const name = `${how} ${where}`;
      const p = loadGlue();
      const form = p.element('form', { action: '/search', target: 'results' }, place(p));
      p.element('input', { name: 'q' }, form).value = 'zorv';
      const button = p.element('button', {}, form);
      send(p, form, button);
      assert.deepEqual(p.document.submissions, [{ address: at('/search?q=zorv'), target: 'results' }], name);
      assert.deepEqual(p.called('recorded'), [[1]], name);
      form.setAttribute('action', '/later');
      setTarget(form, '_blank');
      button.setAttribute('formaction', '/button');
      button.setAttribute('formtarget', 'pane');
      for (const [address, target] of [['/later', '_blank'], ['/button', 'pane'], ['/search', '_blank']]) {
        assert.equal(p.open(at(address), target), -1, `${name}: ${address} ${target}`);
      }
      assert.equal(p.take(at('/search?q=other'), 'results'), 1, name);
    }
  }
});

test('a submission that a submit handler cancelled answers nothing', () => {
  const hows = {
    'requestSubmit()': (p, form) => form.requestSubmit(),
    'click() of its submit button': (p, form, button) => button.click(),
    "the user's click on its submit button": (p, form, button) => p.userClick(button),
  };
  const places = {
    'in the document': (p) => p.document.body,
    'in an open shadow root': (p) => p.shadow('open'),
    'in a closed shadow root': (p) => p.shadow('closed'),
  };
  for (const [how, send] of Object.entries(hows)) {
    for (const [where, place] of Object.entries(places)) {
      const name = `${how} ${where}`;
      const p = loadGlue();
      const form = p.element('form', { action: '/search', target: '_blank' }, place(p));
      const button = p.element('button', {}, form);
      form.addEventListener('submit', (event) => event.preventDefault());
      send(p, form, button);
      p.clock.tick(0);
      assert.deepEqual(p.document.submissions, [], name);
      assert.equal(p.open(at('/search'), '_blank'), -1, name);
    }
  }
});

test('records that ask for no window, however many, never push out one that waits', () => {
  const fillers = {
    'cancelled click()': (p) => {
      const { link } = p.link({ href: '/x', target: '_blank' });
      link.addEventListener('click', (event) => event.preventDefault());
      link.click();
    },
    "the user's cancelled click": (p) => {
      const { link } = p.link({ href: '/x', target: '_blank' });
      link.addEventListener('click', (event) => event.preventDefault());
      p.userClick(link);
      p.clock.tick(0);
    },
    'click() of a link to _self': (p) => p.link({ href: '/x', target: '_self' }).link.click(),
    'click() of a link with no target': (p) => p.link({ href: '/x' }).link.click(),
    'cancelled requestSubmit()': (p) => {
      const form = p.element('form', { action: '/x', target: '_blank' });
      form.addEventListener('submit', (event) => event.preventDefault());
      form.requestSubmit();
    },
    "the user's click on no link": (p) => {
      p.userClick(p.element('div'));
      p.clock.tick(0);
    },
    'a record taken': (p) => {
      p.link({ href: '/taken', target: '_blank' }).link.click();
      assert.ok(p.take(at('/taken'), '_blank') > 0);
    },
  };
  // One fewer than the most that wait: the oldest a script's, the next the
  // user's, the rest a script's.
  for (const [filler, add] of Object.entries(fillers)) {
    const p = loadGlue();
    p.link({ href: '/kept', target: '_blank' }).link.click();
    p.userClick(p.link({ href: '/also', target: 'w' }).link);
    p.clock.tick(0);
    for (let i = 3; i < MOST_RECORDS; i++) p.link({ href: `/more/${i}`, target: '_blank' }).link.click();
    for (let i = 0; i < 4 * MOST_RECORDS; i++) add(p);
    assert.deepEqual(p.called('dropped'), [], filler);
    assert.equal(p.orderFor(at('/kept'), '_blank'), 1, filler);
    assert.equal(p.orderFor(at('/also'), 'w'), 2, filler);
    for (let i = 3; i < MOST_RECORDS; i++) assert.equal(p.orderFor(at(`/more/${i}`), '_blank'), i, filler);
  }
});

test('more than 256 waiting records drop the oldest, each told with its order and where it asked to go', () => {
  const p = loadGlue();
  const extra = 5;
  const sent = [];
  for (let i = 1; i <= MOST_RECORDS + extra; i++) {
    // Every few, a cancelled click or a submission between them.
    if (i % 3 === 0) {
      const { link } = p.link({ href: '/cancelled', target: '_blank' });
      link.addEventListener('click', (event) => event.preventDefault());
      link.click();
    }
    if (i % 50 === 0) {
      const form = p.element('form', { action: `/form/${i}`, target: 'results' });
      form.submit();
      sent.push({ address: at(`/form/${i}`), target: 'results', form: true });
      form.setAttribute('action', '/changed');
      continue;
    }
    const { link } = p.link({ href: `/page/${i}`, target: i % 2 ? '_blank' : 'pane' });
    link.click();
    sent.push({ address: at(`/page/${i}`), target: i % 2 ? '_blank' : 'pane' });
    // The record says where the click went, not where the link points now.
    link.setAttribute('href', '/changed');
  }
  const orders = p.called('recorded').map(([order]) => order);
  const waitingOrders = [];
  let n = 0;
  // The orders of the waiting records, in sending order: a cancelled
  // click took an order too.
  for (let i = 1; i <= MOST_RECORDS + extra; i++) {
    if (i % 3 === 0) n++;
    waitingOrders.push(orders[n++]);
  }
  const expectedDropped = sent.slice(0, extra).map((s, i) => [waitingOrders[i], s.address, s.target]);
  assert.deepEqual(p.called('dropped'), expectedDropped);
  sent.forEach((s, i) => {
    const order = p.orderFor(s.form ? s.address + '?q' : s.address, s.target);
    assert.equal(order, i < extra ? -1 : waitingOrders[i], `${s.address} ${s.target}`);
  });
});

test("the user's click is announced once as it starts and again from a task after it", () => {
  // how the click comes, its announcements right after the dispatch, and
  // once the tasks after it ran
  const clicks = {
    'on a link': (p) => p.userClick(p.link({ href: '/a', target: '_blank' }).span),
    'on no link': (p) => p.userClick(p.element('div')),
    'on a link in an open shadow root': (p) => p.userClick(p.link({ href: '/a' }, p.shadow('open')).span),
    'on a link in a closed shadow root': (p) => p.userClick(p.link({ href: '/a' }, p.shadow('closed')).span),
    "on a link in the markup's closed shadow root": (p) => p.userClick(p.link({ href: '/a' }, p.markupShadow()).span),
    'in a closed root inside a closed root': (p) => {
      const outer = p.shadow('closed');
      const host = outer.appendChild(p.document.createElement('div'));
      p.userClick(p.link({ href: '/a' }, host.attachShadow({ mode: 'closed' })).link);
    },
  };
  for (const [how, click] of Object.entries(clicks)) {
    const p = loadGlue();
    let seenByPage = null;
    p.document.body.addEventListener('click', () => {
      seenByPage = p.calls.map((c) => c[0]).filter((name) => name === 'clicking' || name === 'clicked');
    });
    click(p);
    assert.deepEqual(seenByPage, ['clicking'], how);
    assert.equal(p.called('clicking').length, 1, how);
    assert.equal(p.called('clicked').length, 0, how);
    p.clock.tick(0);
    assert.equal(p.called('clicking').length, 1, how);
    assert.equal(p.called('clicked').length, 1, how);
  }

  // Two clicks, two of each, in order.
  const p = loadGlue();
  const { link } = p.link({ href: '/a', target: '_blank' });
  p.userClick(link);
  p.clock.tick(0);
  p.userClick(link);
  p.clock.tick(0);
  assert.deepEqual(p.calls.map((c) => c[0]).filter((name) => name.startsWith('click')),
    ['clicking', 'clicked', 'clicking', 'clicked']);

  // A script's clicks are not the user's: nothing is announced.
  for (const [how, click] of Object.entries(ALL_SCRIPT_CLICKS)) {
    const q = loadGlue();
    click(q, { href: '/a', target: '_blank' }, () => {});
    q.element('div').click();
    q.element('div').dispatchEvent(q.scriptEvent());
    q.clock.tick(0);
    assert.deepEqual([q.called('clicking'), q.called('clicked')], [[], []], how);
  }
});

test("the link the user's click followed is fixed once the click is over", () => {
  for (const where of ['in the document', 'in a closed shadow root']) {
    const p = loadGlue();
    const { link } = p.link({ href: '/first', target: '_blank' }, where === 'in the document'
      ? p.document.body : p.shadow('closed'));
    link.addEventListener('click', () => link.setAttribute('href', '/chosen'));
    p.userClick(link);
    assert.deepEqual(p.document.followed, [{ address: at('/chosen'), target: '_blank' }], where);
    // The engine's question comes while the click is under way.
    assert.equal(p.orderFor(at('/chosen'), '_blank'), 1, where);
    p.clock.tick(0);
    link.setAttribute('href', '/later');
    setTarget(link, 'w');
    assert.equal(p.open(at('/later'), 'w'), -1, where);
    assert.equal(p.open(at('/later'), '_blank'), -1, where);
    assert.equal(p.take(at('/chosen'), '_blank'), 1, where);
  }
});

test('each link or form record gets its order, a closed root\'s link once its listener sees it', () => {
  const process = { records: 40 };
  const p = loadGlue({ process });
  const other = loadGlue({ process });
  p.link({ href: '/one', target: '_blank' }).link.click();
  other.link({ href: '/two', target: '_blank' }).link.click();
  const form = p.element('form', { action: '/three', target: '_blank' });
  form.requestSubmit();
  p.userClick(p.element('div'));
  p.clock.tick(0);
  assert.deepEqual(p.called('recorded'), [[41], [43]], 'no order for a click on no link');
  assert.equal(p.orderFor(at('/one'), '_blank'), 41);
  assert.equal(other.orderFor(at('/two'), '_blank'), 42);
  assert.equal(p.orderFor(at('/three'), '_blank'), 43);

  // The user's click on a link that only a closed root's listener sees:
  // the window's listener makes a blind record, which takes no order; the
  // root's listener fills in the link, and the record takes its order then.
  for (const mode of ['closed', 'open']) {
    const q = loadGlue({ process: { records: 0 } });
    const root = q.shadow(mode);
    const { span } = q.link({ href: '/inside', target: '_blank' }, root);
    let ordersBeforeRoot = null;
    q.window.addEventListener('click', () => {
      ordersBeforeRoot = q.called('recorded').length;
    }, true);
    q.userClick(span);
    assert.equal(ordersBeforeRoot, mode === 'closed' ? 0 : 1, mode);
    assert.deepEqual(q.called('recorded'), [[1]], mode);
    assert.equal(q.orderFor(at('/inside'), '_blank'), 1, mode);
    q.clock.tick(0);
    // Filled in, it waits like any link's record.
    for (let i = 0; i < MOST_RECORDS; i++) {
      const { link } = q.link({ href: '/x', target: '_self' });
      link.click();
    }
    assert.equal(q.take(at('/inside'), '_blank'), 1, mode);
  }

  // A link that no listener sees leaves the user's click a blind record:
  // no order, no answer (the extension then goes by the click).
  const r = loadGlue();
  r.userClick(r.link({ href: '/hidden', target: '_blank' }, r.markupShadow()).span);
  r.clock.tick(0);
  assert.deepEqual(r.called('recorded'), []);
  assert.equal(r.open(at('/hidden'), '_blank'), -1);
  assert.deepEqual(r.document.followed, [{ address: at('/hidden'), target: '_blank' }]);
});

test("the user's input, leaving and Back are told from the engine's own events only", () => {
  // events (type, trusted, extra init) and the natives they call
  const cases = [
    [[['pointerdown', true], ['mousedown', true], ['mouseup', true]], ['activated']],
    [[['pointerdown', true], ['mouseup', true], ['pointerdown', true]], ['activated', 'activated']],
    [[['touchend', true]], ['activated']],
    [[['mousedown', true]], ['activated']],
    [[['keydown', true]], ['activated']],
    [[['keydown', true], ['keydown', true, { repeat: true }], ['keydown', true, { repeat: true }]], ['activated']],
    [[['pointerdown', false], ['mousedown', false], ['keydown', false], ['touchend', false]], []],
    [[['beforeunload', true]], ['leaving']],
    [[['beforeunload', false]], []],
    [[['pageshow', true, { persisted: true }]], ['shown']],
    [[['pageshow', true, { persisted: false }]], []],
    [[['pageshow', false, { persisted: true }]], []],
  ];
  const kinds = { keydown: 'KeyboardEvent', pageshow: 'PageTransitionEvent' };
  for (const [events, expected] of cases) {
    const p = loadGlue();
    for (const [type, trusted, init = {}] of events) {
      const Kind = p.dom[kinds[type] || 'Event'];
      const event = new Kind(type, Object.assign({ bubbles: true, fields: { isTrusted: trusted } }, init));
      if (type === 'beforeunload' || type === 'pageshow') p.window._invoke(event, 'target');
      else p.document.body._dispatch(event);
    }
    const told = p.calls.map((c) => c[0]).filter((name) => ['activated', 'leaving', 'shown'].includes(name));
    assert.deepEqual(told, expected, JSON.stringify(events));
  }
});
