'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const vm = require('node:vm');
const { FakeDocument, FakeCSSStyleSheet, makeContext, runScript } = require('./fake_dom');

// The scanner is reached through the `module` object the script fills in
// when one exists; in a page there is none.
function loadScanner() {
  const module = { exports: {} };
  runScript('inject_style.js', makeContext({ module, document: new FakeDocument() }));
  assert.equal(typeof module.exports.cssHasImportRule, 'function');
  return module.exports.cssHasImportRule;
}

// Loads the injector into a page made of a fake document; `withSheets` false
// leaves out the constructable CSSStyleSheet.
function loadPage(docOptions = {}, { withSheets = true } = {}) {
  const document = new FakeDocument(docOptions);
  const globals = { document };
  if (withSheets) {
    globals.CSSStyleSheet = FakeCSSStyleSheet;
  }
  const context = makeContext(globals);
  runScript('inject_style.js', context);
  return { context, document, inject: context.window.__ZORV_INJECT_STYLE__ };
}

test.afterEach(() => {
  FakeCSSStyleSheet.replaceThrows = false;
});

const IMPORT_CASES = [
  // css, has an import rule
  ['', false],
  ['a { color: red }', false],
  ['@import url(a.css);', true],
  ['@import"a.css";', true],
  ['@import', true],
  ['@IMPORT url(a.css);', true],
  ['@ImPoRt "a.css";', true],
  ['a{} /* note */ @import url(a.css);', true],
  ['a::before { content: "x" } @import url(a.css);', true],
  ['@\\69mport url(a.css);', true], // \69 is "i"
  ['@\\000069 mport url(a.css);', true], // six digits, one space eaten
  ['@\\69 mport', true],
  ['@\\49MPORT', true], // upper-case I, then lower-cased
  ['@\\69\\6d port', true],
  ['@i\\mport', true], // "m" is not a hex digit: plain escape
  ['@\\i\\m\\p\\o\\r\\t', true],
  ['@import\u007f', true], // U+007F is no name character
  ['"@import url(a.css)', true], // an unclosed quote starts no string
  ['\\\\@import url(a.css);', true], // escaped backslash, then the keyword
  ['\\"@import url(a.css);', true], // escaped quote starts no string
  ["'it\\'s' @import url(a.css);", true],
  ['@media print { a { } } @import url(a.css);', true],
  ['/* @import url(a.css); */ a {}', false],
  ['/* unclosed comment @import url(a.css);', false],
  ['/**/@importer', false],
  ['"@import url(a.css)"', false],
  ["'@import url(a.css)'", false],
  ['"a\\"@import"', false], // the escaped quote does not end the string
  ["'a\"@import'", false], // the other quote does not end the string
  ['url("@import")', false],
  ['\\@import url(a.css);', false], // right after a backslash
  ['@importer url(a.css);', false],
  ['@imports', false],
  ['@import-x', false],
  ['@import_', false],
  ['@import\u00e9', false], // non-ASCII name characters belong to the name
  ['@import\u00a0', false],
  ['@import\\2c', false], // an escaped comma is part of the name
  ['@ import url(a.css);', false],
  ['@\\\nimport', false], // backslash before a line end is no escape
  ['@\\69\r\nmport', false], // only one white-space character is eaten
  ['@\\0000069mport', false], // at most six hex digits: U+0006, then "9mport"
  ['@\\0import', false], // U+0000 becomes U+FFFD
  ['@\\110000', false], // beyond U+10FFFF: U+FFFD, no exception
  ['@\\FFFFFF import', false],
  ['@media screen { @font-face { } }', false],
];

test('import-rule scanner', async (t) => {
  const hasImport = loadScanner();
  for (const [css, expected] of IMPORT_CASES) {
    await t.test(JSON.stringify(css), () => {
      assert.equal(hasImport(css), expected);
    });
  }
});

test('a normal page gets a style element in the head', () => {
  const { document, inject } = loadPage();
  const css = 'body { color: red }';
  const result = inject(css, 'zorv-find-style');
  assert.equal(result.tagName, 'STYLE');
  assert.equal(result.id, 'zorv-find-style');
  assert.equal(result.textContent, css);
  assert.equal(result.parentNode, document.head);
  assert.equal(document.adoptedStyleSheets.length, 0);
});

const PARENTS = [
  ['head', {}, (doc) => doc.head],
  ['body when there is no head', { noHead: true }, (doc) => doc.body],
  ['document element when there is neither', { noHead: true, noBody: true }, (doc) => doc.documentElement],
];

for (const [name, options, expectedParent] of PARENTS) {
  test(`the style element is appended to the ${name}`, () => {
    const { document, inject } = loadPage(options);
    const result = inject('a{}');
    assert.equal(result.parentNode, expectedParent(document));
  });
}

test('a document without any element: unattached element gets no sheet, the css is adopted', () => {
  const { document, inject } = loadPage({ noRoot: true });
  const result = inject('a { color: red }', 'x');
  assert.ok(result instanceof FakeCSSStyleSheet);
  assert.deepEqual(Array.from(document.adoptedStyleSheets), [result]);
  assert.equal(inject('b{}', 'x'), result);
});

test('the same id twice keeps the first css and returns the same element', () => {
  const { document, inject } = loadPage();
  const first = inject('a { color: red }', 'zorv-s');
  const second = inject('a { color: blue }', 'zorv-s');
  assert.equal(second, first);
  assert.equal(first.textContent, 'a { color: red }');
  assert.equal(document.all('style').length, 1);
});

test('any page element carrying the id blocks the injection', () => {
  const { document, inject } = loadPage();
  const div = document.body.appendChild(document.createElement('div'));
  div.id = 'zorv-s';
  assert.equal(inject('a{}', 'zorv-s'), div);
  assert.equal(document.all('style').length, 0);
});

const NO_IDS = [undefined, null, '', 0, false];

test('without a truthy id every call adds a further style element', () => {
  const { document, inject } = loadPage();
  const results = NO_IDS.map((id) => inject('a{}', id));
  assert.equal(new Set(results).size, NO_IDS.length);
  assert.equal(document.all('style').length, NO_IDS.length);
  for (const element of results) {
    assert.equal(element.id, '');
  }
});

test('blocked inline styles: css without import ends as an adopted sheet', () => {
  const { document, inject } = loadPage({ blockInlineStyles: true });
  const pageSheet = new FakeCSSStyleSheet();
  document.adoptedStyleSheets = [pageSheet];

  const css = 'a { color: red }';
  const sheet = inject(css, 'zorv-s');
  assert.ok(sheet instanceof FakeCSSStyleSheet);
  assert.equal(sheet.cssText, css);
  assert.deepEqual(Array.from(document.adoptedStyleSheets), [pageSheet, sheet]);
  assert.equal(document.all('style').length, 0);

  // Same id again: the adopted sheet, untouched, and nothing new.
  assert.equal(inject('a { color: blue }', 'zorv-s'), sheet);
  assert.equal(sheet.cssText, css);
  assert.equal(document.adoptedStyleSheets.length, 2);
  assert.equal(document.all('style').length, 0);
});

test('blocked inline styles without id: each call adopts a new sheet', () => {
  const { document, inject } = loadPage({ blockInlineStyles: true });
  const a = inject('a{}');
  const b = inject('a{}');
  assert.notEqual(a, b);
  assert.deepEqual(Array.from(document.adoptedStyleSheets), [a, b]);
  assert.equal(document.all('style').length, 0);
});

for (const css of ['@import url(a.css); a{}', '@IMPORT "a.css";', '/* x */ @\\69mport "a.css";']) {
  test(`blocked inline styles with an import rule keep the blocked element: ${JSON.stringify(css)}`, () => {
    const { document, inject } = loadPage({ blockInlineStyles: true });
    const result = inject(css, 'zorv-s');
    assert.equal(result.tagName, 'STYLE');
    assert.equal(result.parentNode, document.head);
    assert.equal(result.textContent, css);
    assert.equal(document.adoptedStyleSheets.length, 0);
    // Found again by id afterwards.
    assert.equal(inject('b{}', 'zorv-s'), result);
  });
}

test('a sheet the page removed from its list is replaced on the next call', () => {
  const { document, inject } = loadPage({ blockInlineStyles: true });
  const first = inject('a{}', 'zorv-s');
  document.adoptedStyleSheets = [];

  const second = inject('b{}', 'zorv-s');
  assert.ok(second instanceof FakeCSSStyleSheet);
  assert.notEqual(second, first);
  assert.equal(second.cssText, 'b{}');
  assert.deepEqual(Array.from(document.adoptedStyleSheets), [second]);

  // Once inline styles are allowed, a removed sheet gives way to an element.
  document.adoptedStyleSheets = [];
  document.blockInlineStyles = false;
  const third = inject('c{}', 'zorv-s');
  assert.equal(third.tagName, 'STYLE');
  assert.equal(third.textContent, 'c{}');
});

test('an unreadable adopted list drops the entry and falls back to the element', () => {
  const { document, inject } = loadPage({ blockInlineStyles: true });
  const sheet = inject('a{}', 'zorv-s');
  assert.ok(sheet instanceof FakeCSSStyleSheet);

  document.adoptedGetterThrows = true;
  const result = inject('b{}', 'zorv-s');
  assert.equal(result.tagName, 'STYLE');
  assert.equal(result.parentNode, document.head);

  // The stale entry is gone: with the list readable again and the element
  // removed, the next call adopts a new sheet instead of returning the old one.
  document.adoptedGetterThrows = false;
  document.head.removeChild(result);
  const next = inject('c{}', 'zorv-s');
  assert.ok(next instanceof FakeCSSStyleSheet);
  assert.notEqual(next, sheet);
});

const NO_FALLBACK = [
  ['no constructable sheets', {}, { withSheets: false }, null],
  ['no adopted list', { noAdoptedList: true }, {}, null],
  ['replaceSync throws', {}, {}, () => { FakeCSSStyleSheet.replaceThrows = true; }],
  ['the list ignores the assignment', {}, {}, (doc) => { doc.adoptedSetterIgnores = true; }],
];

for (const [name, docOptions, pageOptions, arrange] of NO_FALLBACK) {
  test(`blocked inline styles, ${name}: the blocked element stays and is returned`, () => {
    const { document, inject } = loadPage({ blockInlineStyles: true, ...docOptions }, pageOptions);
    if (arrange) {
      arrange(document);
    }
    const result = inject('a{}', 'zorv-s');
    assert.equal(result.tagName, 'STYLE');
    assert.equal(result.parentNode, document.head);
    assert.equal(result.id, 'zorv-s');
    if (!docOptions.noAdoptedList) {
      assert.equal(document._adopted.length, 0);
    }
  });
}

test('failures of the element path reach the caller', () => {
  const { document, inject } = loadPage();
  document.refuseAppend = true;
  assert.throws(() => inject('a{}', 'zorv-s'), /append refused/);
});

test('installation keeps an existing injector function and replaces anything else', () => {
  const document = new FakeDocument();
  const mine = () => 'mine';
  const kept = makeContext({ document, CSSStyleSheet: FakeCSSStyleSheet, __ZORV_INJECT_STYLE__: mine });
  runScript('inject_style.js', kept);
  assert.equal(kept.window.__ZORV_INJECT_STYLE__, mine);

  const replaced = makeContext({ document, CSSStyleSheet: FakeCSSStyleSheet, __ZORV_INJECT_STYLE__: true });
  runScript('inject_style.js', replaced);
  assert.equal(typeof replaced.window.__ZORV_INJECT_STYLE__, 'function');

  // A second run keeps the first function and its map.
  const page = loadPage({ blockInlineStyles: true });
  const sheet = page.inject('a{}', 'zorv-s');
  runScript('inject_style.js', page.context);
  assert.equal(page.context.window.__ZORV_INJECT_STYLE__, page.inject);
  assert.equal(page.context.window.__ZORV_INJECT_STYLE__('b{}', 'zorv-s'), sheet);
});

test('in a page the script defines only the injector, as a plain property', () => {
  const context = makeContext({ document: new FakeDocument(), CSSStyleSheet: FakeCSSStyleSheet });
  const before = vm.runInContext('Object.getOwnPropertyNames(this)', context);
  runScript('inject_style.js', context);
  const after = vm.runInContext('Object.getOwnPropertyNames(this)', context);
  assert.deepStrictEqual(Array.from(after.filter((n) => !before.includes(n))), ['__ZORV_INJECT_STYLE__']);
  const descriptor = Object.getOwnPropertyDescriptor(context.window, '__ZORV_INJECT_STYLE__');
  assert.equal(descriptor.writable, true);
  assert.equal(typeof descriptor.value, 'function');
});
