// The game's service worker: everything the page needs is cached when it installs, so
// the game plays offline once it has loaded. The page registers it after its first frame,
// when it has fetched every file: they come from the browser's HTTP cache, so a first
// visit downloads each file once. A new build (a new cache name) replaces the old cache
// when it activates.
var CACHE = 'kittyheart-@VERSION@';
var FILES = @FILES@;

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    return Promise.all(FILES.map(function(file) {
      // What the HTTP cache holds, however old: the page has just fetched it.
      return fetch(new Request(file, {cache: 'force-cache'})).then(function(response) {
        if (!response.ok) throw new Error(file + ': ' + response.status);
        return cache.put(file, response);
      });
    }));
  }).then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(keys) {
    return Promise.all(keys.filter(function(k) { return k.indexOf('kittyheart-') === 0 && k !== CACHE; })
      .map(function(k) { return caches.delete(k); }));
  }).then(function() { return self.clients.claim(); }));
});

// Cached files first; anything else (the host's settings) from the network, with the
// cached copy when offline.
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
    return hit || fetch(event.request);
  }));
});
