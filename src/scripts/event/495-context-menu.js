(function (ns) {
  'use strict';

  // Step 11, the context menu. A right click on an image, a video or a link
  // shows the application's own menu (download, copy the address, open in
  // the browser); anywhere else the engine shows its own. The menu is made
  // with DOM calls only (no markup from page text) and its look is a style
  // sheet through the style injector, which pages with a strict content
  // security policy still take; where it sits and whether it shows are
  // set through the element's style object, which such a policy leaves
  // alone. The texts keep the language of this moment; the light or dark
  // look follows the desktop at each showing.
  ns.readySteps.push(function contextMenu(ready) {
    var NativeURL = ns.NativeURL;
    var isChineseLanguage = ns.isChineseLanguage;
    var ignore = ns.ignore;
    var copyTextWithSelection = ns.copyTextWithSelection;
    var isDownloadableFile = ns.isDownloadableFile;
    var getFilenameFromUrl = ns.getFilenameFromUrl;
    var invoke = ready.invoke;
    var downloadImage = ready.downloadImage;
    var downloadFile = ready.downloadFile;

    var isChinese = isChineseLanguage();
    var menuTexts = isChinese ? {
      downloadImage: '下载图片',
      downloadVideo: '下载视频',
      downloadFile: '下载文件',
      copyAddress: '复制地址',
      openInBrowser: '浏览器打开'
    } : {
      downloadImage: 'Download Image',
      downloadVideo: 'Download Video',
      downloadFile: 'Download File',
      copyAddress: 'Copy Address',
      openInBrowser: 'Open in Browser'
    };

    var MENU_THEMES = {
      dark: {
        name: 'dark',
        background: '#2d2d2d',
        border: '1px solid #404040',
        color: '#ffffff',
        shadow: '0 4px 16px rgba(0, 0, 0, 0.4)',
        hover: '#404040'
      },
      light: {
        name: 'light',
        background: '#ffffff',
        border: '1px solid #e0e0e0',
        color: '#333333',
        shadow: '0 4px 16px rgba(0, 0, 0, 0.15)',
        hover: '#d0d0d0'
      }
    };

    var MENU_CONFIG = {
      id: 'zorv-context-menu',
      styleId: 'zorv-context-menu-style',
      minWidth: '120px',
      borderRadius: '6px',
      fontSize: '13px',
      zIndex: '999999',
      fontFamily: "-apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, sans-serif",
      itemPadding: '8px 16px',
      itemLineHeight: '1.2',
      itemBorderRadius: '3px',
      itemTransition: 'background-color 0.1s ease'
    };

    // The schemes that "Open in Browser" hands to the desktop's handler.
    var BROWSER_SCHEMES = ['http:', 'https:', 'mailto:', 'tel:'];

    // This document's menu: only this element is ever moved, hidden or
    // removed, never an element of the page that happens to carry the id.
    var contextMenu = null;

    function getTheme() {
      var dark = false;
      try {
        dark = typeof window.matchMedia === 'function' &&
          window.matchMedia('(prefers-color-scheme: dark)').matches === true;
      } catch (e) {
        dark = false;
      }
      return dark ? MENU_THEMES.dark : MENU_THEMES.light;
    }

    function declarations(list) {
      return list.map(function (pair) {
        return pair[0] + ': ' + pair[1] + ' !important;';
      }).join(' ');
    }

    // The look of the menu and its items in one theme, scoped by the
    // theme's class.
    function getMenuStyles(theme) {
      var menu = '#' + MENU_CONFIG.id + '.zorv-context-menu-' + theme.name;
      return [
        menu + ' { ' + declarations([
          ['position', 'fixed'],
          ['box-sizing', 'border-box'],
          ['margin', '0'],
          ['background', theme.background],
          ['border', theme.border],
          ['box-shadow', theme.shadow],
          ['color', theme.color],
          ['border-radius', MENU_CONFIG.borderRadius],
          ['padding', '4px 0'],
          ['min-width', MENU_CONFIG.minWidth],
          ['width', 'auto'],
          ['height', 'auto'],
          ['font-family', MENU_CONFIG.fontFamily],
          ['font-size', MENU_CONFIG.fontSize],
          ['text-align', 'left'],
          ['z-index', MENU_CONFIG.zIndex],
          ['user-select', 'none'],
          ['-webkit-user-select', 'none'],
          ['pointer-events', 'auto'],
          ['visibility', 'visible'],
          ['opacity', '1'],
          ['transform', 'none']
        ]) + ' }',
        menu + ' > div { ' + declarations([
          ['display', 'block'],
          ['padding', MENU_CONFIG.itemPadding],
          ['cursor', 'pointer'],
          ['user-select', 'none'],
          ['-webkit-user-select', 'none'],
          ['font-weight', '400'],
          ['line-height', MENU_CONFIG.itemLineHeight],
          ['transition', MENU_CONFIG.itemTransition],
          ['white-space', 'nowrap'],
          ['border-radius', MENU_CONFIG.itemBorderRadius],
          ['margin', '2px 4px'],
          ['border-bottom', 'none'],
          ['color', theme.color]
        ]) + ' }'
      ].join('\n');
    }

    function addMenuStyles() {
      var css = getMenuStyles(MENU_THEMES.light) + '\n' + getMenuStyles(MENU_THEMES.dark);
      try {
        if (typeof window.__ZORV_INJECT_STYLE__ === 'function') {
          window.__ZORV_INJECT_STYLE__(css, MENU_CONFIG.styleId);
          return;
        }
        if (document.getElementById(MENU_CONFIG.styleId)) return;
        var style = document.createElement('style');
        style.id = MENU_CONFIG.styleId;
        style.textContent = css;
        (document.head || document.documentElement).appendChild(style);
      } catch (e) {
        console.warn('[Zorv] Failed to add the context menu style:', e);
      }
    }

    function setStyle(element, property, value) {
      element.style.setProperty(property, value, 'important');
    }

    var menuTheme = MENU_THEMES.light;

    function createContextMenu() {
      menuTheme = getTheme();
      addMenuStyles();
      var menu = document.createElement('div');
      menu.id = MENU_CONFIG.id;
      menu.className = 'zorv-context-menu-' + menuTheme.name;
      setStyle(menu, 'display', 'none');
      (document.body || document.documentElement).appendChild(menu);
      return menu;
    }

    // An item runs its action on the user's own click only: a page cannot
    // click the menu on the user's behalf.
    function createMenuItem(text, action) {
      var item = document.createElement('div');
      item.textContent = text;
      var hover = menuTheme.hover;
      item.addEventListener('mouseenter', function () {
        setStyle(item, 'background-color', hover);
      });
      item.addEventListener('mouseleave', function () {
        setStyle(item, 'background-color', 'transparent');
      });
      item.addEventListener('click', function (event) {
        event.preventDefault();
        event.stopPropagation();
        if (event.isTrusted !== true) return;
        action();
        hideContextMenu();
      });
      return item;
    }

    // At the pointer; to its left or above it where the menu would leave the
    // window.
    function showContextMenu(x, y, items) {
      if (contextMenu) contextMenu.remove();
      contextMenu = createContextMenu();
      items.forEach(function (entry) {
        contextMenu.appendChild(createMenuItem(entry.text, entry.action));
      });
      setStyle(contextMenu, 'left', x + 'px');
      setStyle(contextMenu, 'top', y + 'px');
      setStyle(contextMenu, 'display', 'block');
      var box = contextMenu.getBoundingClientRect();
      var left = x;
      var top = y;
      if (x + box.width > window.innerWidth) left = x - box.width;
      if (y + box.height > window.innerHeight) top = y - box.height;
      setStyle(contextMenu, 'left', Math.max(0, left) + 'px');
      setStyle(contextMenu, 'top', Math.max(0, top) + 'px');
    }

    // Hidden, not removed: the next menu replaces it.
    function hideContextMenu() {
      if (contextMenu) setStyle(contextMenu, 'display', 'none');
    }

    // The first address of a CSS value holding url(...), without quotes;
    // empty when it holds none.
    function cssUrl(value) {
      var text = typeof value === 'string' ? value : '';
      var start = text.indexOf('url(');
      if (start === -1) return '';
      var rest = text.slice(start + 4).replace(/^\s+/, '');
      var quote = rest.charAt(0);
      if (quote === '"' || quote === "'") {
        var end = rest.indexOf(quote, 1);
        return end === -1 ? '' : rest.slice(1, end);
      }
      var close = rest.indexOf(')');
      return (close === -1 ? '' : rest.slice(0, close)).replace(/\s+$/, '');
    }

    function inlineBackgroundUrl(element) {
      var style = element && element.style;
      return style ? cssUrl(style.backgroundImage) : '';
    }

    // A written address made absolute against the document, as the engine
    // itself reads it; as written when it does not resolve.
    function absoluteAddress(address) {
      try {
        return new NativeURL(address, document.baseURI || window.location.href).href;
      } catch (e) {
        return address;
      }
    }

    function getMediaInfo(element) {
      var none = { isMedia: false, url: '', type: '' };
      if (!element || element.nodeType !== 1) return none;
      var url = '';
      var type = 'image';
      if (element.tagName === 'IMG') {
        url = element.src;
      } else if (element.tagName === 'VIDEO') {
        url = element.src || element.currentSrc;
        type = 'video';
      } else {
        url = inlineBackgroundUrl(element);
        if (!url && typeof element.closest === 'function') {
          url = inlineBackgroundUrl(element.closest('[style*="background-image"]'));
        }
        if (url) url = absoluteAddress(url);
      }
      if (typeof url !== 'string' || url === '') return none;
      return { isMedia: true, url: url, type: type };
    }

    // The absolute address when "Open in Browser" may hand it to the
    // desktop, else null: blob:, data:, file:, javascript: and the like
    // never leave the page.
    function browserAddress(url) {
      var parsed;
      try {
        parsed = new NativeURL(url);
      } catch (e) {
        return null;
      }
      return BROWSER_SCHEMES.indexOf(parsed.protocol) === -1 ? null : parsed.href;
    }

    function copyAddress(url) {
      var clipboard = navigator.clipboard;
      if (!clipboard || typeof clipboard.writeText !== 'function') {
        // Pages of plain http have no asynchronous clipboard.
        copyTextWithSelection(url);
        return;
      }
      Promise.resolve()
        .then(function () {
          return clipboard.writeText(url);
        })
        .then(null, function () {
          copyTextWithSelection(url);
        });
    }

    function openInBrowser(address) {
      Promise.resolve()
        .then(function () {
          return invoke('plugin:shell|open', { path: address });
        })
        .then(null, ignore);
    }

    // The items for an image or video ('media', {type, url}) or a link
    // ('link', {url}), in their order.
    function buildMenuItems(kind, data) {
      var url = data.url;
      var items = [];
      if (kind === 'media') {
        items.push({
          text: data.type === 'video' ? menuTexts.downloadVideo : menuTexts.downloadImage,
          action: function () {
            downloadImage(url);
          }
        });
      } else if (kind === 'link') {
        if (isDownloadableFile(url)) {
          items.push({
            text: menuTexts.downloadFile,
            action: function () {
              downloadFile(url, getFilenameFromUrl(url));
            }
          });
        }
      } else {
        return items;
      }
      items.push({
        text: menuTexts.copyAddress,
        action: function () {
          copyAddress(url);
        }
      });
      var address = browserAddress(url);
      if (address) {
        items.push({
          text: menuTexts.openInBrowser,
          action: function () {
            openInBrowser(address);
          }
        });
      }
      return items;
    }

    // A right click: the menu for media, else for a link; elsewhere the
    // engine's menu. A right click that a listener of the page on the window
    // already took stays the page's.
    function handleContextMenu(event) {
      hideContextMenu();
      if (!event || event.isTrusted !== true || event.defaultPrevented) return;
      var target = event.target;
      if (!target || typeof target.closest !== 'function') return;
      var media = getMediaInfo(target);
      var items;
      if (media.isMedia) {
        items = buildMenuItems('media', media);
      } else {
        var anchor = target.closest('a');
        var href = anchor ? anchor.href : '';
        if (typeof href !== 'string' || href === '') return;
        items = buildMenuItems('link', { url: href });
      }
      event.preventDefault();
      event.stopPropagation();
      showContextMenu(event.clientX, event.clientY, items);
    }

    document.addEventListener('contextmenu', handleContextMenu, true);
    document.addEventListener('click', function () {
      hideContextMenu();
    }, false);
    document.addEventListener('keydown', function (event) {
      if (event.key === 'Escape') hideContextMenu();
    }, false);
  });
})(window.__ZORV_EVENT__);
