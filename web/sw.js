// The page's service worker: keeps the site's files in a cache named for their contents, so that
// a visit without the network still starts the program, and a new build, found at a visit, is
// taken at the next one. The build writes the list of files with their SHA-256, and those of the
// first visit, into this file.
'use strict';
var FILES = @LX_SITE_FILES@;
var FIRST_VISIT = ["@LX_FIRST_VISIT@"];
var CACHE_PREFIX = 'lernox-pro-';
var CACHE = CACHE_PREFIX + '@LX_SITE_HASH@';

function hex(digest) {
  return Array.from(new Uint8Array(digest), function (byte) {
    return byte.toString(16).padStart(2, '0');
  }).join('');
}

// A file fetched (the HTTP cache asks the server whether it is still the same, so that the page's
// own first load is not fetched twice) and kept once it is checked against its hash: a server
// caught between two builds leaves the cache as it was.
function keep(cache, name) {
  return fetch(new Request(name, { cache: 'no-cache' })).then(function (response) {
    if (!response.ok) throw new Error(name + ': ' + response.status);
    return response
      .clone()
      .arrayBuffer()
      .then(function (bytes) {
        return crypto.subtle.digest('SHA-256', bytes);
      })
      .then(function (digest) {
        if (hex(digest) !== FILES[name]) throw new Error(name + ' is of another build');
        return cache.put(name, response.clone()).then(function () {
          return response;
        });
      });
  });
}

// The files of the first visit are all kept before the worker takes over.
self.addEventListener('install', function (event) {
  event.waitUntil(
    caches
      .open(CACHE)
      .then(function (cache) {
        return Promise.all(
          FIRST_VISIT.map(function (name) {
            return keep(cache, name);
          })
        );
      })
      .then(function () {
        return self.skipWaiting();
      })
  );
});

self.addEventListener('activate', function (event) {
  event.waitUntil(
    caches
      .keys()
      .then(function (names) {
        return Promise.all(
          names
            .filter(function (name) {
              return name.indexOf(CACHE_PREFIX) === 0 && name !== CACHE;
            })
            .map(function (name) {
              return caches.delete(name);
            })
        );
      })
      .then(function () {
        return self.clients.claim();
      })
  );
});

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  var scope = self.registration.scope;
  if (event.request.url.indexOf(scope) !== 0) return;
  var name = event.request.url.substring(scope.length).split(/[?#]/)[0] || 'index.html';
  if (!Object.prototype.hasOwnProperty.call(FILES, name)) return;
  event.respondWith(
    caches.open(CACHE).then(function (cache) {
      return cache.match(name).then(function (kept) {
        return (
          kept ||
          keep(cache, name).catch(function () {
            return fetch(event.request);
          })
        );
      });
    })
  );
});
