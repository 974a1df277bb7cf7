// Keeps every file of one build of the site in a cache of its own and serves
// them without the network. A new build's worker takes only a whole build: every
// file as the build wrote it (its SHA-256), or it gives up and the old build
// stays; the page asks again later. A whole new build waits until the page tells
// it to take over, once the page has everything it needs, and the old build's
// cache goes when the new one is in use.
//
// The caches' names begin with the worker's scope, the site's address: copies of
// the site at other addresses of the same server (last year's beside this
// year's) keep caches of their own, and each worker removes only its own.
'use strict';

const BUILD = '@KISEKI_BUILD@';
const FILES = @KISEKI_SITE_FILES@;
const DIGESTS = @KISEKI_SITE_DIGESTS@;
const SCOPE = self.registration.scope;
const CACHES_OF_SCOPE = 'kiseki ' + SCOPE + ' ';  // a scope is a URL: no spaces in it
const CACHE = CACHES_OF_SCOPE + BUILD;

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// Every file of this build from the server, checked, before any goes into the cache.
async function fetchBuild() {
  const responses = await Promise.all(FILES.map(async (file) => {
    // 'reload': past the browser's HTTP cache, which may still hold the old build.
    const response = await fetch(new Request(file, { cache: 'reload' }));
    if (!response.ok) throw new Error(`${file}: ${response.status} ${response.statusText}`);
    if ((await sha256(await response.clone().arrayBuffer())) !== DIGESTS[file])
      throw new Error(`${file} on the server is not the file of this build`);
    return [file, response];
  }));
  const cache = await caches.open(CACHE);
  await Promise.all(responses.map(([file, response]) => cache.put(file, response)));
}

self.addEventListener('install', (event) => {
  event.waitUntil(fetchBuild().catch((error) => {
    console.warn(`kiseki: build ${BUILD} is not whole on the server, the kept build stays:`, error.message);
    throw error;
  }));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

// Whether a cache of a build that named its caches 'kiseki-<build>' holds this
// scope's files (the site's files all lie directly in its folder).
async function isEarlierCacheOfScope(name) {
  if (!/^kiseki-[0-9a-f]+$/.test(name)) return false;
  const requests = await (await caches.open(name)).keys();
  return requests.length > 0 && requests.every((request) =>
    request.url.startsWith(SCOPE) && !request.url.slice(SCOPE.length).includes('/'));
}

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name === CACHE) continue;
      if (name.startsWith(CACHES_OF_SCOPE) || (await isEarlierCacheOfScope(name))) await caches.delete(name);
    }
  })());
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
