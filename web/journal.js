// The journal of the private folder (pre.js) read back without trusting it: a journal
// that does not parse, holds no file, or names a file outside /data ("../", an absolute
// or empty step, a file where another needs a folder) or holds bytes that are not
// base64 is refused whole, so that it can never empty or overwrite what IndexedDB kept.
// Returns {relative path: Uint8Array}, or null.
function khJournalFiles(text) {
  var journal;
  try {
    journal = JSON.parse(text);
  } catch (e) {
    return null;
  }
  if (!journal || typeof journal != 'object' || !journal.files ||
      typeof journal.files != 'object' || Array.isArray(journal.files)) {
    return null;
  }
  var names = Object.keys(journal.files);
  if (names.length === 0) return null;
  var base64 = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/;
  var out = Object.create(null);
  var folders = Object.create(null);
  for (var i = 0; i < names.length; i++) {
    var rel = names[i];
    var parts = rel.split('/');
    if (rel.length > 1024 || rel.indexOf('\0') >= 0) return null;
    for (var j = 0; j < parts.length; j++) {
      if (parts[j] === '' || parts[j] === '.' || parts[j] === '..') return null;
      if (j < parts.length - 1) folders[parts.slice(0, j + 1).join('/')] = true;
    }
    var value = journal.files[rel];
    if (typeof value != 'string' || !base64.test(value)) return null;
    var s = atob(value);
    var bytes = new Uint8Array(s.length);
    for (var k = 0; k < s.length; k++) bytes[k] = s.charCodeAt(k);
    out[rel] = bytes;
  }
  for (var name in out) {
    if (folders[name]) return null;  // a file where another file needs a folder
  }
  return out;
}

if (typeof Module == 'undefined' && typeof module != 'undefined' && module.exports) {
  module.exports = {khJournalFiles: khJournalFiles};
}
