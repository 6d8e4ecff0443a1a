// Runs before the game's main: the private folder /data comes back from IndexedDB (and
// from the journal of writes IndexedDB had not yet taken when the page went away), and
// the host's settings file beside the page is read into /config.
//
// Durability: a write has returned when its fsync (or the removal or renaming that
// commits it) has; at that moment the whole folder goes into a synchronous journal in
// localStorage, and to IndexedDB, which takes it asynchronously. The journal is dropped
// once IndexedDB holds a state at least as new.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  var JOURNAL = 'kittyheart-journal';
  var root = '/data';

  function toBase64(bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; i += 0x8000) {
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(s);
  }
  function fromBase64(text) {
    var s = atob(text);
    var bytes = new Uint8Array(s.length);
    for (var i = 0; i < s.length; i++) bytes[i] = s.charCodeAt(i);
    return bytes;
  }
  // Every file under /data, by path relative to it.
  function snapshot() {
    var files = {};
    (function walk(dir) {
      FS.readdir(dir).forEach(function(name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name;
        var mode = FS.stat(path).mode;
        if (FS.isDir(mode)) {
          walk(path);
        } else if (FS.isFile(mode)) {
          files[path.substring(root.length + 1)] = toBase64(FS.readFile(path));
        }
      });
    })(root);
    return files;
  }
  // The file system's own operations, for the page's use: the game's are watched below.
  var unlinkFile = FS.unlink;
  // The journal's files (checked by khJournalFiles) over what IndexedDB gave back:
  // written first, and only then is what the journal no longer has removed.
  function restore(files) {
    Object.keys(files).forEach(function(rel) {
      var parts = rel.split('/');
      var dir = root;
      for (var i = 0; i < parts.length - 1; i++) {
        dir += '/' + parts[i];
        try { FS.mkdir(dir); } catch (e) { /* exists */ }
      }
      FS.writeFile(root + '/' + rel, files[rel]);
    });
    (function clear(dir) {
      FS.readdir(dir).forEach(function(name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name;
        if (FS.isDir(FS.stat(path).mode)) {
          clear(path);
        } else if (!(path.substring(root.length + 1) in files)) {
          unlinkFile(path);
        }
      });
    })(root);
  }

  var journalOk = true;
  var generation = 0;
  var syncing = false;
  var again = false;
  function persist() {
    if (syncing) { again = true; return; }
    syncing = true;
    var upTo = generation;
    FS.syncfs(false, function(err) {
      syncing = false;
      if (err) {
        console.warn('kittyheart: IndexedDB did not take the private folder', err);
      } else if (upTo === generation) {
        // IndexedDB holds everything the journal did.
        try { localStorage.removeItem(JOURNAL); } catch (e) { /* no storage */ }
      }
      if (again) { again = false; persist(); }
      if (Module['khStoreIdle'] && !syncing) Module['khStoreIdle']();
    });
  }
  Module['khStore'] = {
    // A file (or folder) under /data was synced: its state is durable from now on.
    synced: function(path) {
      generation++;
      if (journalOk) {
        try {
          localStorage.setItem(JOURNAL, JSON.stringify({generation: generation, files: snapshot()}));
        } catch (e) {
          journalOk = false;  // full or refused: IndexedDB alone then
          console.warn('kittyheart: no journal for the private folder', e);
        }
      }
      persist();
    },
    pending: function() { return syncing || again; },
  };

  // A file's removal or renaming is a commit too: SQLite commits by deleting its journal,
  // the private folder by renaming a synced temporary file over the old one.
  var quiet = true;  // while the folder is read back
  ['unlink', 'rename'].forEach(function(op) {
    var original = FS[op];
    FS[op] = function(path) {
      var result = original.apply(FS, arguments);
      if (!quiet && typeof path == 'string' && path.indexOf(root + '/') === 0) {
        Module['khStore'].synced(path);
      }
      return result;
    };
  });

  FS.mkdir(root);
  FS.mount(IDBFS, {}, root);
  addRunDependency('kittyheart-data');
  FS.syncfs(true, function(err) {
    if (err) console.warn('kittyheart: the private folder could not be read from IndexedDB', err);
    var text = null;
    try { text = localStorage.getItem(JOURNAL); } catch (e) { journalOk = false; }
    if (text) {
      var files = khJournalFiles(text);
      if (!files) {
        console.warn('kittyheart: the journal of the private folder is damaged or empty; IndexedDB kept');
      } else {
        try {
          restore(files);
          persist();
        } catch (e) {
          console.warn('kittyheart: the journal of the private folder could not be written back', e);
        }
      }
    }
    // Stored data the browser may otherwise drop when space runs short.
    if (typeof navigator != 'undefined' && navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then(function(granted) {
        if (!granted) console.info('kittyheart: the browser keeps the saved progress only as long as it has room');
      }, function() { /* not offered here */ });
    }
    quiet = false;
    removeRunDependency('kittyheart-data');
  });

  FS.mkdir('/config');
  if (Module['khHostConfig']) FS.writeFile('/config/host-config.json', Module['khHostConfig']);
});
