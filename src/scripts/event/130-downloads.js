(function (ns) {
  'use strict';

  var expose = ns.expose;
  var isChineseLanguage = ns.isChineseLanguage;

  // Which link addresses are downloads. Extensions are lower case, without
  // the dot, compared exactly. Navigable web formats (json, xml, js, css,
  // html and the like) are in no group: documentation sites and single-page
  // applications serve them as pages.
  var DOWNLOADABLE_FILE_EXTENSIONS = {
    documents: ['pdf', 'doc', 'docx', 'xls', 'xlsx', 'ppt', 'pptx', 'txt', 'rtf', 'odt', 'ods', 'odp', 'pages',
      'numbers', 'key', 'epub', 'mobi'],
    archives: ['zip', 'rar', '7z', 'tar', 'gz', 'gzip', 'bz2', 'xz', 'lzma', 'deb', 'rpm', 'pkg', 'msi', 'exe', 'dmg',
      'apk', 'ipa'],
    data: ['csv', 'sql', 'db', 'sqlite'],
    scripts: ['sh', 'bat', 'ps1'],
    fonts: ['ttf', 'otf', 'woff', 'woff2', 'eot'],
    design: ['ai', 'psd', 'sketch', 'fig', 'xd'],
    system: ['iso', 'img', 'bin', 'torrent', 'jar', 'war', 'indd', 'fla', 'swf', 'raw']
  };
  var ALL_DOWNLOADABLE_EXTENSIONS = Object.keys(DOWNLOADABLE_FILE_EXTENSIONS).reduce(function (all, group) {
    return all.concat(DOWNLOADABLE_FILE_EXTENSIONS[group]);
  }, []);
  var PREVIEWABLE_MEDIA_EXTENSIONS = ['png', 'jpg', 'jpeg', 'gif', 'webp', 'svg', 'bmp', 'tiff', 'tif', 'avif', 'heic',
    'heif', 'mp4', 'webm', 'mov', 'm4v', 'mkv', 'avi', 'ogv', 'mp3', 'wav', 'ogg', 'flac', 'aac', 'm4a'];
  // Kept this narrow on purpose: "/assets/", "/dist/", "/files/" and the like
  // are roots of single-page applications, not downloads.
  var DOWNLOAD_PATH_PATTERNS = ['/download/'];

  // The engine's URL parser, taken before any script of the page runs.
  var NativeURL = window.URL;

  function parseAbsolute(url) {
    try {
      return new NativeURL(url);
    } catch (e) {
      return null;
    }
  }

  // Everything after the path's last dot (a dot in a directory name counts
  // too), lower case; empty without a dot or when the address does not parse.
  function getExtension(url) {
    var parsed = parseAbsolute(url);
    if (!parsed) return '';
    var path = parsed.pathname.toLowerCase();
    var dot = path.lastIndexOf('.');
    return dot === -1 ? '' : path.slice(dot + 1);
  }

  function isPreviewableMedia(url) {
    return PREVIEWABLE_MEDIA_EXTENSIONS.indexOf(getExtension(url)) !== -1;
  }

  function isDownloadableFile(url) {
    if (isPreviewableMedia(url)) return false;
    var parsed = parseAbsolute(url);
    if (!parsed) return false;
    if (parsed.searchParams.has('download') || parsed.searchParams.has('attachment')) return true;
    if (ALL_DOWNLOADABLE_EXTENSIONS.indexOf(getExtension(url)) !== -1) return true;
    var path = parsed.pathname.toLowerCase();
    return DOWNLOAD_PATH_PATTERNS.some(function (marker) {
      return path.indexOf(marker) !== -1;
    });
  }

  // Tells the user that a download failed: as a notification where the page
  // may show one (here the desktop's), else on the console.
  function showDownloadError(filename) {
    var chinese = isChineseLanguage();
    var message = chinese ? '下载失败: ' + filename : 'Download failed: ' + filename;
    var PageNotification = window.Notification;
    if (PageNotification && PageNotification.permission === 'granted') {
      new PageNotification(chinese ? '下载错误' : 'Download Error', { body: message });
    } else {
      console.error(message);
    }
  }

  expose('DOWNLOADABLE_FILE_EXTENSIONS', DOWNLOADABLE_FILE_EXTENSIONS);
  expose('ALL_DOWNLOADABLE_EXTENSIONS', ALL_DOWNLOADABLE_EXTENSIONS);
  expose('PREVIEWABLE_MEDIA_EXTENSIONS', PREVIEWABLE_MEDIA_EXTENSIONS);
  expose('DOWNLOAD_PATH_PATTERNS', DOWNLOAD_PATH_PATTERNS);
  expose('getExtension', getExtension);
  expose('isPreviewableMedia', isPreviewableMedia);
  expose('isDownloadableFile', isDownloadableFile);
  expose('showDownloadError', showDownloadError);

  ns.NativeURL = NativeURL;
  ns.isPreviewableMedia = isPreviewableMedia;
  ns.isDownloadableFile = isDownloadableFile;
  ns.showDownloadError = showDownloadError;
})(window.__ZORV_EVENT__);
