// The game's service worker: what the start screen needs is cached when it installs, each
// level's package when the page first fetches it, and every other level's package when
// the page says it is idle, so that the game plays offline, all four levels once that is
// done. The page registers it after its first frame, when it has fetched the start
// screen's files: they come from the browser's HTTP cache, so a first visit downloads
// each file once. A new build (a new cache name) replaces the old cache when it activates.
var CACHE = 'kittyheart-@VERSION@';
var FILES = @FILES@;
var LEVEL_FILES = @LEVEL_FILES@;

// What the HTTP cache holds, however old: the page has just fetched it (or is fetching).
function fromHttpCache(file) {
  return fetch(new Request(file, {cache: 'force-cache'})).then(function(response) {
    if (!response.ok) throw new Error(file + ': ' + response.status);
    return response;
  });
}

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    return Promise.all(FILES.map(function(file) {
      return fromHttpCache(file).then(function(response) { return cache.put(file, response); });
    }));
  }).then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(keys) {
    return Promise.all(keys.filter(function(k) { return k.indexOf('kittyheart-') === 0 && k !== CACHE; })
      .map(function(k) { return caches.delete(k); }));
  }).then(function() { return self.clients.claim(); }));
});

function isLevelFile(url) {
  return LEVEL_FILES.some(function(file) { return url.pathname.endsWith('/' + file); });
}

// The level packages not cached yet, one after the other (the page may be fetching one
// for a level being opened: that one comes from the HTTP cache, or the network once).
function cacheLevels() {
  return caches.open(CACHE).then(function(cache) {
    return LEVEL_FILES.reduce(function(before, file) {
      return before.then(function() {
        return cache.match(file).then(function(hit) {
          if (hit) return;
          return fromHttpCache(file).then(function(response) { return cache.put(file, response); });
        });
      });
    }, Promise.resolve());
  });
}

// The page's word that it is idle: every level is cached, then the page hears so.
self.addEventListener('message', function(event) {
  if (!event.data || event.data.type !== 'kh-cache-levels') return;
  var source = event.source;
  event.waitUntil(cacheLevels().then(function() {
    if (source) source.postMessage({type: 'kh-levels-cached'});
  }, function(e) {
    if (source) source.postMessage({type: 'kh-levels-not-cached', reason: String(e)});
  }));
});

// Cached files first; a level package from the network is kept for offline; anything
// else (the host's settings) from the network, with the cached copy when offline.
self.addEventListener('fetch', function(event) {
  if (event.request.method !== 'GET') return;
  var url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  if (url.pathname.endsWith('/host-config.json')) {
    event.respondWith(fetch(event.request).then(function(response) {
      var copy = response.clone();
      caches.open(CACHE).then(function(cache) { cache.put(event.request, copy); });
      return response;
    }).catch(function() { return caches.match(event.request); }));
    return;
  }
  event.respondWith(caches.match(event.request, {ignoreSearch: true}).then(function(hit) {
    if (hit) return hit;
    return fetch(event.request).then(function(response) {
      if (response.ok && isLevelFile(url)) {
        var copy = response.clone();
        event.waitUntil(caches.open(CACHE).then(function(cache) { return cache.put(url.pathname, copy); }));
      }
      return response;
    });
  }));
});
