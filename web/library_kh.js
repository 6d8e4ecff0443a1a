// The page's side of durable storage. A C++ fsync (every SQLite commit, every file the
// private folder writes) reaches fd_sync; under /data it hands the folder to the page's
// store (pre.js), which keeps it in IndexedDB and, until IndexedDB has it, in a
// synchronous journal, so that a reload right after a write that returned keeps it.
mergeInto(LibraryManager.library, {
  // The operating system as the game's device tables name them, from the user agent.
  kh_browser_os__deps: ['$stringToNewUTF8'],
  kh_browser_os: function() {
    var ua = (typeof navigator != 'undefined' && navigator.userAgent) || '';
    var os = 'Linux';
    var m;
    if ((m = /Android\s+([\d.]+)/.exec(ua))) {
      os = 'Android ' + m[1];
    } else if ((m = /(iPhone|iPad|iPod)[^)]*OS\s+([\d_]+)/.exec(ua))) {
      // The "like Mac OS X" of an iPhone's agent is left out: it is no desktop.
      os = 'iPhone OS ' + m[2].replace(/_/g, '.') + ' ' + m[1];
    } else if (/Macintosh/.test(ua) && navigator.maxTouchPoints > 1) {
      os = 'iPhone OS iPad';  // an iPad asking for desktop pages
    } else if (/Windows/.test(ua)) {
      os = 'Windows';
    } else if (/Macintosh|Mac OS X/.test(ua)) {
      os = 'Mac OS X';
    }
    return stringToNewUTF8(os);
  },
  // SDL's sound needs these two and does not say so (emscripten 3.1.6).
  kh_page_log__deps: ['$autoResumeAudioContext', '$dynCall'],
  kh_page_log: function(line) {
    var ring = Module['khLog'] = Module['khLog'] || [];
    ring.push(UTF8ToString(line));
    if (ring.length > 512) ring.shift();
  },
  // Analytics events: the console, and a ring of the latest 256 for the page's tests.
  kh_page_analytics: function(gameMs, key, dataJson, toRigKit) {
    var event = {gameMs: gameMs, key: UTF8ToString(key), data: JSON.parse(UTF8ToString(dataJson)),
                 toRigKit: !!toRigKit};
    var ring = Module['khAnalytics'] = Module['khAnalytics'] || [];
    ring.push(event);
    if (ring.length > 256) ring.shift();
    console.info('analytics', event.key, JSON.stringify(event.data));
  },
  kh_page_install_prompt: function() {
    var prompt = Module['khInstallPrompt'];
    if (!prompt) return 0;
    Module['khInstallPrompt'] = null;
    prompt.prompt();
    return 1;
  },
  kh_page_setting: function(name) {
    var value = Module[UTF8ToString(name)];
    return typeof value == 'number' ? value : (value ? 1 : 0);
  },
  kh_page_touch: function() {
    return typeof navigator != 'undefined' && navigator.maxTouchPoints > 0 ? 1 : 0;
  },
  kh_browser_language__deps: ['$stringToNewUTF8'],
  kh_browser_language: function() {
    return stringToNewUTF8((typeof navigator != 'undefined' && navigator.language) || 'en');
  },

  fd_sync__deps: ['$SYSCALLS', '$FS'],
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
      if (Module['khStore'] && stream.path && stream.path.indexOf('/data') === 0) {
        Module['khStore'].synced(stream.path);
      }
      if (stream.stream_ops && stream.stream_ops.fsync) {
        return -stream.stream_ops.fsync(stream);
      }
      return 0;
    } catch (e) {
      if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
  },
});
