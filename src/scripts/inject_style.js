// Style injector: window.__ZORV_INJECT_STYLE__(css, id) adds a style sheet to
// the page at most once per id, and still takes effect on pages whose Content
// Security Policy blocks inline style elements.
//
// A plain style element is tried first so that the css keeps its place in the
// document's cascade. Only when the element gets no sheet does the css go into
// a constructable sheet appended to document.adoptedStyleSheets. Css with an
// import rule never takes that way, because the synchronous replace of a
// constructable sheet drops import rules silently.
(function () {
  'use strict';
  // Taken before any script of the page runs, as every built-in called later.
  var apply = Reflect.apply;
  var arrayIndexOf = Array.prototype.indexOf;
  var arraySlice = Array.prototype.slice;
  var arrayConcat = Array.prototype.concat;

  // --- Import-rule scanner -------------------------------------------------

  function isHexDigit(code) {
    return (code >= 0x30 && code <= 0x39) ||
      (code >= 0x41 && code <= 0x46) ||
      (code >= 0x61 && code <= 0x66);
  }

  // Tab, line feed, form feed, carriage return, space.
  function isWhiteSpace(code) {
    return code === 0x09 || code === 0x0a || code === 0x0c || code === 0x0d || code === 0x20;
  }

  function isNameCode(code) {
    return (code >= 0x41 && code <= 0x5a) ||
      (code >= 0x61 && code <= 0x7a) ||
      (code >= 0x30 && code <= 0x39) ||
      code === 0x5f || code === 0x2d ||
      code >= 0x80;
  }

  // Reads an escape whose backslash is at `start`. Returns
  // { end, text } with `end` just past the escape and `text` the decoded
  // character, or null when no escape starts there.
  function readEscape(css, start) {
    var length = css.length;
    var pos = start + 1;
    while (pos < length && pos - (start + 1) < 6 && isHexDigit(css.charCodeAt(pos))) {
      pos++;
    }
    if (pos > start + 1) {
      var value = parseInt(css.slice(start + 1, pos), 16);
      if (pos < length && isWhiteSpace(css.charCodeAt(pos))) {
        pos++;
      }
      var text = (value === 0 || value > 0x10ffff) ? '\ufffd' : String.fromCodePoint(value);
      return { end: pos, text: text };
    }
    if (start + 1 < length) {
      var next = css.charCodeAt(start + 1);
      if (next !== 0x0a && next !== 0x0d && next !== 0x0c) {
        return { end: start + 2, text: css.charAt(start + 1) };
      }
    }
    return null;
  }

  // True when the css holds an @import rule outside comments and strings,
  // whatever the case of the keyword and however its letters are escaped.
  function cssHasImportRule(css) {
    css = String(css);
    var length = css.length;
    var pos = 0;
    while (pos < length) {
      var ch = css.charAt(pos);

      if (ch === '/' && css.charAt(pos + 1) === '*') {
        var close = css.indexOf('*/', pos + 2);
        pos = close < 0 ? length : close + 2;
        continue;
      }

      if (ch === '"' || ch === '\'') {
        var scan = pos + 1;
        var closed = false;
        while (scan < length) {
          var inner = css.charAt(scan);
          if (inner === '\\') {
            scan += 2;
          } else if (inner === ch) {
            closed = true;
            break;
          } else {
            scan++;
          }
        }
        // An unclosed quote starts no token; the scan goes on after it.
        pos = closed ? scan + 1 : pos + 1;
        continue;
      }

      if (ch === '\\') {
        var escape = readEscape(css, pos);
        pos = escape ? escape.end : pos + 1;
        continue;
      }

      if (ch === '@') {
        var namePos = pos + 1;
        var name = '';
        while (namePos < length) {
          var code = css.charCodeAt(namePos);
          if (isNameCode(code)) {
            name += css.charAt(namePos);
            namePos++;
          } else if (code === 0x5c) {
            var nameEscape = readEscape(css, namePos);
            if (!nameEscape) {
              break;
            }
            name += nameEscape.text;
            namePos = nameEscape.end;
          } else {
            break;
          }
        }
        if (namePos > pos + 1) {
          if (name.toLowerCase() === 'import') {
            return true;
          }
          pos = namePos;
          continue;
        }
      }

      pos++;
    }
    return false;
  }

  // --- Injection -------------------------------------------------------------

  // Sheets adopted by the fallback path, by id. Style elements are not kept
  // here; they are found again by id in the document.
  var adoptedById = new Map();

  function listIncludes(list, item) {
    return apply(arrayIndexOf, list, [item]) !== -1;
  }

  // Puts the css into a constructable sheet and appends it to the document's
  // adopted sheets. Returns the sheet, or null when that cannot be done.
  function adoptSheet(css, id) {
    try {
      if (typeof window.CSSStyleSheet !== 'function') {
        return null;
      }
      var current = document.adoptedStyleSheets;
      if (!current) {
        return null;
      }
      if (cssHasImportRule(css)) {
        return null;
      }
      var sheet = new window.CSSStyleSheet();
      sheet.replaceSync(css);
      document.adoptedStyleSheets = apply(arrayConcat, apply(arraySlice, current, []), [[sheet]]);
      if (!listIncludes(document.adoptedStyleSheets, sheet)) {
        return null;
      }
      if (id) {
        adoptedById.set(id, sheet);
      }
      return sheet;
    } catch (e) {
      return null;
    }
  }

  function injectStyle(css, id) {
    if (id) {
      var existing = document.getElementById(id);
      if (existing) {
        return existing;
      }
      if (adoptedById.has(id)) {
        var known = adoptedById.get(id);
        var stillAdopted = false;
        try {
          stillAdopted = listIncludes(document.adoptedStyleSheets, known);
        } catch (e) {
          stillAdopted = false;
        }
        if (stillAdopted) {
          return known;
        }
        adoptedById.delete(id);
      }
    }

    var style = document.createElement('style');
    if (id) {
      style.id = id;
    }
    style.textContent = css;
    var parent = document.head || document.body || document.documentElement;
    if (parent) {
      parent.appendChild(style);
    }
    if (style.sheet) {
      return style;
    }

    var sheet = adoptSheet(css, id);
    if (!sheet) {
      return style;
    }
    if (style.parentNode) {
      style.parentNode.removeChild(style);
    }
    return sheet;
  }

  // The scanner is pure; tests load this file with a `module` object to reach
  // it. In a page `module` is undefined and this does nothing.
  if (typeof module !== 'undefined' && module && module.exports) {
    module.exports.cssHasImportRule = cssHasImportRule;
  }

  if (typeof window.__ZORV_INJECT_STYLE__ === 'function') {
    return;
  }
  window.__ZORV_INJECT_STYLE__ = injectStyle;
})();
