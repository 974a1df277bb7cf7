// Keeps every file of one build of the site in a cache of its own and serves
// them without the network. A new build's worker fills its cache and waits; the
// page tells it to take over once the page has everything it needs, and the old
// build's cache goes when the new one is in use.
'use strict';

const BUILD = '@KISEKI_BUILD@';
const FILES = @KISEKI_SITE_FILES@;
const CACHE = 'kiseki-' + BUILD;

self.addEventListener('install', (event) => {
  // 'reload': past the browser's HTTP cache, which may still hold the old build.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })))));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) =>
    Promise.all(names.filter((name) => name.startsWith('kiseki-') && name !== CACHE).map((name) => caches.delete(name)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // A load of the page, whatever its query (?time=N): the page of this build.
    const page = request.mode === 'navigate' && /\/(index\.html)?$/.test(new URL(request.url).pathname);
    const cached = page
      ? await cache.match('index.html')
      : await cache.match(request, { ignoreSearch: true });
    return cached || fetch(request);
  })());
});
