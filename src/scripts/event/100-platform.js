(function (ns) {
  'use strict';

  var expose = ns.expose;

  // The platform text: the user-agent data's platform, else
  // navigator.platform, else the user agent. On Linux the engine has no
  // user-agent data and the platform text names Linux.
  function getDesktopPlatform() {
    var data = navigator.userAgentData;
    return (data && data.platform) || navigator.platform || navigator.userAgent;
  }

  function isMacDesktop() {
    return /mac/i.test(getDesktopPlatform());
  }

  function isWindowsDesktop() {
    return /win/i.test(getDesktopPlatform());
  }

  function isNonMacDesktop() {
    return /win|linux/i.test(getDesktopPlatform());
  }

  function getUserLanguage() {
    return navigator.language || navigator.userLanguage;
  }

  // Texts shown by this script are Chinese when this holds.
  function isChineseLanguage(language) {
    var lang = language === undefined ? getUserLanguage() : language;
    return Boolean(lang) &&
      (lang.startsWith('zh') || lang.includes('CN') || lang.includes('TW') || lang.includes('HK'));
  }

  expose('getDesktopPlatform', getDesktopPlatform);
  expose('isMacDesktop', isMacDesktop);
  expose('isWindowsDesktop', isWindowsDesktop);
  expose('isNonMacDesktop', isNonMacDesktop);
  expose('getUserLanguage', getUserLanguage);
  expose('isChineseLanguage', isChineseLanguage);

  ns.getDesktopPlatform = getDesktopPlatform;
  ns.isMacDesktop = isMacDesktop;
  ns.isWindowsDesktop = isWindowsDesktop;
  ns.isNonMacDesktop = isNonMacDesktop;
  ns.getUserLanguage = getUserLanguage;
  ns.isChineseLanguage = isChineseLanguage;
})(window.__ZORV_EVENT__);
