// Site styles: once the top document has been parsed, adds
//   - "zorv-content-style": the rule every page gets (the page's own root
//     scroll bar is not drawn), followed by the content rules of the sites
//     in the table below that the page belongs to;
//   - "zorv-top-padding-style": only in windows whose page runs up to the top
//     edge (no title bar): the look of the drag strip that the main page
//     script adds, preceded on macOS by the matched sites' rules that make
//     room for the window buttons.
// A site's rules apply on that host and its subdomains only, so a service
// wrapped in this program never gets rules written for another one.
//
// The sheets go through __ZORV_INJECT_STYLE__, which still works on pages
// whose Content Security Policy forbids inline style elements. Nothing here
// reads layout; before DOMContentLoaded the script only adds one listener.
(function () {
  'use strict';

  var CONTENT_STYLE_ID = 'zorv-content-style';
  var TOP_PADDING_STYLE_ID = 'zorv-top-padding-style';

  var GLOBAL_CONTENT_CSS = 'html::-webkit-scrollbar { display: none !important; }';

  var DRAG_STRIP_CSS = [
    '#zorv-top-dom:active { cursor: grabbing; cursor: -webkit-grabbing; }',
    '#zorv-top-dom { position: fixed; background: transparent; top: 0; width: 100%; height: 20px;' +
      ' cursor: grab; -webkit-app-region: drag; user-select: none; -webkit-user-select: none;' +
      ' z-index: 99999; }'
  ].join('\n');

  // Per-site rules, in the order they are applied. `content` applies on every
  // platform (unless site styles are switched off); `immersive` only on macOS
  // and only when the page runs under the window buttons.
  var SITE_STYLES = [
    {
      // An AI chat assistant.
      hosts: ['chatgpt.com', 'chat.openai.com'],
      immersive: '#app-shell-sidebar > div { padding-top: 24px; }'
    },
    {
      // A microblogging network: no promoted posts or side panels, one
      // centred column on wide windows.
      hosts: ['x.com', 'twitter.com'],
      content: [
        '#react-root [data-testid="placementTracking"] article,',
        '#react-root a[href*="quick_promote_web"] { display: none !important; }',
        '#react-root [data-testid="GrokDrawer"],',
        '#react-root [data-testid="chat-drawer-root"] { visibility: hidden !important; }',
        '#react-root [data-testid="primaryColumn"] > div > div { position: relative !important; }',
        '#react-root [data-testid="sidebarColumn"] { visibility: hidden !important; width: 0 !important;' +
          ' margin: 0 !important; padding: 0 !important; z-index: 1 !important; }',
        '#react-root [data-testid="primaryColumn"] [aria-label="Grok"] div:has(> div > div[role="link"])' +
          ' { max-width: 100% !important; }',
        '@media only screen and (min-width: 1000px) {',
        '  #react-root main[role="main"] { align-items: center !important; overflow-x: clip !important; }',
        '  #react-root [data-testid="primaryColumn"] { width: 700px !important; max-width: 700px !important;' +
          ' margin: 0 auto !important; }',
        '  #react-root [data-testid="primaryColumn"] > div > div:last-child,',
        '  #react-root [data-testid="primaryColumn"] > div > div:last-child div { max-width: unset !important; }',
        '  #react-root div[aria-label][role="group"][id^="id__"] { margin-right: 81px !important; }',
        '  #react-root header[role="banner"] { position: fixed !important; left: 0 !important; }',
        '  #react-root header[role="banner"] > div > div > div { justify-content: center !important;' +
          ' padding-top: 0; overflow-x: hidden; }',
        '  #react-root form[role="search"] > div:nth-child(1) > div { background-color: transparent !important; }',
        '  #react-root h1[role="heading"] { padding-top: 4px !important; }',
        '  #react-root header[role="banner"] nav[role="navigation"]:hover > * > div' +
          ' { backdrop-filter: blur(12px) !important; }',
        '  #react-root header[role="banner"] nav[role="navigation"] > a { position: relative; }',
        '  #react-root header[role="banner"] nav[role="navigation"] > a::before { content: "";' +
          ' position: absolute; top: 0px; right: -40px; bottom: 0px; left: 0px; }',
        '  #react-root [data-testid="SideNav_AccountSwitcher_Button"] { bottom: 18px !important;' +
          ' left: 1px !important; }',
        '  #react-root [data-testid="SideNav_NewTweet_Button"] { display: none; }',
        '}',
        '@media only screen and (min-width: 1000px) and (max-width: 1264px) {',
        '  #react-root [data-testid="sidebarColumn"] form[role="search"] { visibility: visible !important;' +
          ' position: fixed !important; top: 12px !important; right: 16px !important; left: auto !important;' +
          ' width: 182px !important; }',
        '  #react-root [data-testid="sidebarColumn"] form[role="search"]' +
          ' input[data-testid="SearchBox_Search_Input"] { width: 100% !important; }',
        '  #react-root [data-testid="sidebarColumn"] form[role="search"]:focus-within { width: 280px !important;' +
          ' backdrop-filter: blur(12px) !important; }',
        '}',
        '@media only screen and (min-width: 1265px) {',
        '  #react-root [data-testid="sidebarColumn"] form[role="search"] { visibility: visible !important;' +
          ' position: fixed !important; top: 12px !important; right: 16px !important; left: auto !important;' +
          ' width: 182px !important; }',
        '  #react-root [data-testid="sidebarColumn"] form[role="search"]' +
          ' input[data-testid="SearchBox_Search_Input"] { width: 100% !important; }',
        '  #react-root [data-testid="sidebarColumn"] form[role="search"]:focus-within { width: 374px !important;' +
          ' backdrop-filter: blur(12px) !important; }',
        '  #react-root div[style*="left: -12px"] { left: unset !important; }',
        '  #react-root div[style="left: -8px; width: 306px;"] { left: unset !important; width: 374px !important; }',
        '  #react-root .searchFilters { visibility: visible !important; position: fixed; top: 12px;' +
          ' right: 16px; width: 240px; }',
        '  #react-root .searchFilters > div > div:first-child { display: none; }',
        '}'
      ].join('\n')
    },
    {
      // An AI chat assistant.
      hosts: ['grok.com'],
      immersive: [
        '.flex.w-full.h-full.overflow-hidden { padding-top: 20px; }',
        '#grok-app-root [data-sidebar="sidebar"] { padding-top: 24px; }'
      ].join('\n')
    },
    {
      // An AI chat assistant.
      hosts: ['chat.deepseek.com'],
      immersive: [
        'body:not(.rtl) ._5a20a69 { margin-left: 84px; }',
        '.b8812f16 { padding-top: 16px; }'
      ].join('\n')
    },
    {
      // An AI chat assistant.
      hosts: ['gemini.google.com'],
      immersive: '.side-nav-menu-button { margin-left: 76px !important; }'
    },
    {
      // A notes and wiki workspace.
      hosts: ['notion.so', 'notion.com'],
      immersive: '#notion-app .notion-sidebar,\n#notion-app .notion-topbar' +
        ' { padding-top: 20px; box-sizing: content-box; }'
    },
    {
      // An online whiteboard.
      hosts: ['excalidraw.com'],
      immersive: '#root > .excalidraw-app> .excalidraw-container .App-menu.App-menu_top { margin-top: 15px; }'
    },
    {
      // A video site (its music player is a subdomain).
      hosts: ['youtube.com'],
      content: '#masthead-ad { display: none !important; }',
      immersive: [
        '#layout > ytmusic-nav-bar { padding-top: 20px; }',
        'ytd-masthead>#container.style-scope.ytd-masthead { padding-top: 12px; }',
        '#background.ytd-masthead { height: 68px; }'
      ].join('\n')
    },
    {
      // A lifestyle content platform.
      hosts: ['xiaohongshu.com'],
      content: [
        '#app > header > div > div.menu,',
        '#app > div.layout > div.main-container > div.side-bar > li.divider { display: none !important; }',
        '#app > header .right .avatar.logged-in { opacity: 0; transition: opacity 0.3s; }',
        '#app > header .right .avatar.logged-in:hover { opacity: 1; }',
        '#global > div.header-container.showSearchBoxOrHeaderFixed > header > div.right > div > div.dropdown-nav' +
          ' { display: none; }'
      ].join('\n'),
      immersive: [
        '#app > div.layout > div.header-container.showSearchBoxOrHeaderFixed > header > a { padding-top: 10px; }',
        '#header-area .logoIcon .user-info { padding-top: 20px; }',
        '#global > div.header-container > .mask-paper { padding-top: 20px; }'
      ].join('\n')
    },
    {
      // A web messaging client.
      hosts: ['wx.qq.com', 'web.wechat.com'],
      content: [
        '.download_entry,\n.lang,\n.copyright { display: none !important; }',
        '.panel.give_me .nav_view { top: 164px !important; }'
      ].join('\n'),
      immersive: '.main > div > div.panel.give_me > div.header { padding-top: 30px; }'
    },
    {
      // The web service this application wraps (the host of its address).
      hosts: ['www.example.com'],
      content: '#page #footer-wrapper { display: none !important; }'
    },
    {
      // A typing-practice site.
      hosts: ['qwerty.kaiyi.cool'],
      content: '#root > main > footer.justify-center.ease-in { visibility: hidden !important; }'
    },
    {
      // A small web application. Placeholder names: the hosts this rule was
      // written for are still to be filled in.
      hosts: ['small-app.example.net', 'small-app.example.org'],
      content: '#root > div > div.fixed.top-0.left-0.w-64.h-screen.p-10.pb-0.flex.flex-col.justify-between' +
        ' > div > div.space-y-4 > a:nth-child(3) { display: none !important; }'
    }
  ];

  // True when `host` is `name` or one of its subdomains.
  function hostMatches(host, name) {
    host = String(host || '');
    if (!host) {
      return false;
    }
    var suffix = '.' + name;
    return host === name ||
      (host.length >= suffix.length && host.slice(-suffix.length) === suffix);
  }

  // The table's entries that apply to `host`, in table order.
  function siteStyleEntries(host) {
    return SITE_STYLES.filter(function (entry) {
      return entry.hosts.some(function (name) {
        return hostMatches(host, name);
      });
    });
  }

  // The texts of one kind ('content' or 'immersive') of `entries`, one line
  // apart; an entry without such a text adds an empty line.
  function joinRules(entries, kind) {
    return entries.map(function (entry) {
      return entry[kind] || '';
    }).join('\n');
  }

  // Site styles are on unless the configuration switches them off explicitly.
  function siteStylesOn(config) {
    return !(config && config.site_styles === false);
  }

  function isMacUserAgent(userAgent) {
    return /mac/i.test(String(userAgent || ''));
  }

  // The two sheets' texts for a page on `host`: `content` always, and
  // `topPadding` (null when none) under an immersive header.
  function buildSiteStyleSheets(host, config, userAgent, immersiveHeader) {
    var entries = siteStyleEntries(host);
    var content = GLOBAL_CONTENT_CSS;
    if (siteStylesOn(config) && entries.length) {
      content += '\n' + joinRules(entries, 'content');
    }
    var topPadding = null;
    if (immersiveHeader) {
      topPadding = isMacUserAgent(userAgent) ?
        joinRules(entries, 'immersive') + '\n' + DRAG_STRIP_CSS :
        DRAG_STRIP_CSS;
    }
    return { content: content, topPadding: topPadding };
  }

  // The main page script's test when it is there; the same rule otherwise
  // (macOS: no title bar; elsewhere: no window decorations).
  function hasImmersiveHeaderFor(config) {
    var settings = config && typeof config === 'object' ? config : {};
    if (typeof window.hasImmersiveHeader === 'function') {
      return !!window.hasImmersiveHeader(settings);
    }
    var nav = window.navigator || {};
    var platform = (nav.userAgentData && nav.userAgentData.platform) || nav.platform || nav.userAgent || '';
    return /mac/i.test(String(platform)) ?
      settings.hide_title_bar === true :
      settings.hide_window_decorations === true;
  }

  function addStyleSheet(css, id) {
    if (typeof window.__ZORV_INJECT_STYLE__ === 'function') {
      window.__ZORV_INJECT_STYLE__(css, id);
      return;
    }
    var style = document.createElement('style');
    style.id = id;
    style.textContent = css;
    var parent = document.head || document.documentElement;
    if (parent) {
      parent.appendChild(style);
    }
  }

  function addStyleSheetReporting(css, id) {
    try {
      addStyleSheet(css, id);
    } catch (e) {
      console.error('[Zorv] Failed to add the style sheet ' + id + ':', e);
    }
  }

  function applySiteStyles() {
    var config = window.zorvConfig;
    var immersive = false;
    try {
      immersive = hasImmersiveHeaderFor(config);
    } catch (e) {
      immersive = false;
    }
    var nav = window.navigator || {};
    var sheets = buildSiteStyleSheets(window.location.hostname, config, nav.userAgent, immersive);
    addStyleSheetReporting(sheets.content, CONTENT_STYLE_ID);
    if (sheets.topPadding !== null) {
      addStyleSheetReporting(sheets.topPadding, TOP_PADDING_STYLE_ID);
    }
  }

  // Tests load this file with a `module` object to reach the pure helpers.
  // In a page `module` is undefined and this does nothing.
  if (typeof module !== 'undefined' && module && module.exports) {
    module.exports.SITE_STYLES = SITE_STYLES;
    module.exports.GLOBAL_CONTENT_CSS = GLOBAL_CONTENT_CSS;
    module.exports.DRAG_STRIP_CSS = DRAG_STRIP_CSS;
    module.exports.hostMatches = hostMatches;
    module.exports.siteStyleEntries = siteStyleEntries;
    module.exports.buildSiteStyleSheets = buildSiteStyleSheets;
  }

  // Top document only: subframes are not styled.
  if (window.top !== window) {
    return;
  }
  window.addEventListener('DOMContentLoaded', applySiteStyles);
})();
