(function (ns) {
  'use strict';

  var commands = ns.commands;
  // The access-control tables' refusal of the command; the shell's builds
  // differ only in the leading word.
  var DOWNLOAD_REFUSED = new RegExp('^(?:Command )?' + commands.DOWNLOAD_FILE + ' not allowed\\b');

  // Step 5, downloads. The hidden anchors this script clicks to start an
  // engine download; the click router lets clicks on them pass.
  ns.readySteps.push(function downloads(ready) {
    var NativeURL = ns.NativeURL;
    var isDownloadableFile = ns.isDownloadableFile;
    var getUserLanguage = ns.getUserLanguage;
    var showDownloadError = ns.showDownloadError;
    var getFilenameFromUrl = ns.getFilenameFromUrl;
    var invoke = ready.invoke;

    var nativeDownloadAnchors = new WeakSet();

    // blob: and data: addresses: their bytes exist only in the page, and the
    // native client could not fetch them.
    function isSpecialDownload(url) {
      return typeof url === 'string' && (url.startsWith('blob') || url.startsWith('data'));
    }

    // A bare download attribute gives an empty property and does not count.
    function isDownloadRequired(url, anchor) {
      return Boolean(anchor && anchor.download) || isDownloadableFile(url);
    }

    // Lets the engine download the address itself; the web view's download
    // handler names the file and saves it in the download directory.
    function triggerNativeDownload(url, filename) {
      var anchor = document.createElement('a');
      anchor.href = url;
      anchor.download = filename || '';
      anchor.style.display = 'none';
      nativeDownloadAnchors.add(anchor);
      document.body.appendChild(anchor);
      anchor.click();
      anchor.remove();
    }

    function hasPageOrigin(url) {
      try {
        return new NativeURL(url, window.location.href).origin === window.location.origin;
      } catch (e) {
        return false;
      }
    }

    // Downloads through the native command; a page that may not use it gets
    // the engine's download instead. The promise always fulfils.
    function downloadFile(url, filename) {
      if (window.zorvNativeDownloads === true && (isSpecialDownload(url) || hasPageOrigin(url))) {
        triggerNativeDownload(url, filename);
        return Promise.resolve();
      }
      var params = { url: url, filename: filename };
      var language = getUserLanguage();
      if (language !== undefined) params.language = language;
      params.user_agent = navigator.userAgent;
      params.page_url = window.location.href;
      return Promise.resolve()
        .then(function () {
          return invoke(commands.DOWNLOAD_FILE, { params: params });
        })
        .then(function () {}, function (error) {
          // The promise fulfils whatever happens here, also when the
          // fallback or the report fails in turn.
          try {
            if (DOWNLOAD_REFUSED.test(String(error))) {
              triggerNativeDownload(url, filename);
              return;
            }
            console.error('Failed to download file:', filename, error);
            showDownloadError(filename);
          } catch (e) {
            console.error('Failed to download file:', filename, e);
          }
        });
    }

    // The context menu's download of an image or a video.
    function downloadImage(imageUrl) {
      var address = imageUrl;
      if (!/^(?:http|data:|blob:)/.test(address)) {
        try {
          address = new NativeURL(address, window.location.href).href;
        } catch (e) {
          // Left as it is: the download reports what becomes of it.
        }
      }
      var filename = getFilenameFromUrl(address);
      if (isSpecialDownload(address)) {
        triggerNativeDownload(address, filename);
        return Promise.resolve();
      }
      return downloadFile(address, filename);
    }

    ready.nativeDownloadAnchors = nativeDownloadAnchors;
    ready.isSpecialDownload = isSpecialDownload;
    ready.isDownloadRequired = isDownloadRequired;
    ready.triggerNativeDownload = triggerNativeDownload;
    ready.downloadFile = downloadFile;
    ready.downloadImage = downloadImage;
  });
})(window.__ZORV_EVENT__);
