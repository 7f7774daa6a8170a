(function (ns) {
  'use strict';

  var expose = ns.expose;
  var NativeURL = ns.NativeURL;

  // A file name from the last path segment of an address.
  // Percent-decoded, except where decoding fails or would bring in a path
  // separator, a character that Windows refuses in file names, or a control
  // or format character: then the segment stays as it is.
  function decodeFilenameSegment(segment) {
    var decoded;
    try {
      decoded = decodeURIComponent(segment);
    } catch (e) {
      return segment;
    }
    return /[\\/:*?"<>|\p{Cc}\p{Cf}]/u.test(decoded) ? segment : decoded;
  }

  // A name for saving an address: its last path segment when that has a dot,
  // else a timestamped image name. Never throws; never empty.
  function getFilenameFromUrl(url) {
    var timestamp = new Date().toISOString().replace(/[:.]/g, '-');
    var parsed;
    try {
      parsed = new NativeURL(url);
    } catch (e) {
      return 'image-' + timestamp + '.png';
    }
    var path = parsed.pathname;
    var candidate = decodeFilenameSegment(path.slice(path.lastIndexOf('/') + 1));
    if (candidate && candidate.indexOf('.') !== -1) return candidate;
    var text = String(url);
    var ext;
    if (text.startsWith('data:image/')) {
      var rest = text.slice(11);
      var end = rest.search(/[;,]/);
      ext = (end === -1 ? rest : rest.slice(0, end)).split('+')[0];
      if (ext === 'jpeg') ext = 'jpg';
    } else if (text.includes('jpg') || text.includes('jpeg')) {
      ext = 'jpg';
    } else if (text.includes('png')) {
      ext = 'png';
    } else if (text.includes('gif')) {
      ext = 'gif';
    } else if (text.includes('webp')) {
      ext = 'webp';
    } else if (text.includes('svg')) {
      ext = 'svg';
    } else {
      ext = 'png';
    }
    return 'image-' + timestamp + '.' + ext;
  }

  expose('decodeFilenameSegment', decodeFilenameSegment);
  expose('getFilenameFromUrl', getFilenameFromUrl);

  ns.getFilenameFromUrl = getFilenameFromUrl;
})(window.__ZORV_EVENT__);
